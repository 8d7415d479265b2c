#pragma once

#include <QtCore/QtGlobal>

namespace quorvel {

// Size limits of the Ask exchange. Every stage names these, never the numbers.
namespace YouTubeAskLimits {
inline constexpr qint64 maximumResponseBytes = 33554432;
inline constexpr qint64 maximumFrameBytes = 4194304;
inline constexpr qint64 maximumFrames = 256;
inline constexpr qint64 maximumChipCharacters = 200;
inline constexpr qint64 maximumAnswerCharacters = 16000;
inline constexpr qint64 maximumUserInputCharacters = 16000;
inline constexpr qint64 maximumUserInputBytes = 65536;
inline constexpr qint64 maximumRequestBodyBytes = 2097152;
} // namespace YouTubeAskLimits

// Fixed bounds of the JSON stages and of the parsers' tree walks.
namespace YouTubeAskJSONBounds {
// The root sits at depth 0; nothing may sit deeper than this.
inline constexpr qint64 maximumDepth = 80;
inline constexpr qint64 maximumValues = 100000;
inline constexpr qint64 maximumContainerEntries = 2048;
// Longest continuation token or click-tracking value the parsers take, in characters.
inline constexpr qint64 maximumTokenCharacters = 65536;
} // namespace YouTubeAskJSONBounds

} // namespace quorvel
