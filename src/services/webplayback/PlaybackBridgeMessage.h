#pragma once

// The page's bridge messages as native code reads them. A message is JSON
// text posted by a page script; a field that is absent, null or of another
// JSON type than expected reads as absent and the reader's default applies.

#include "models/JsonValue.h"
#include "models/Song.h"
#include "services/player/PlayerTypes.h"

#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

class QObject;

namespace tamro {

// What the transport vouches for beside the message text.
struct PlaybackBridgeSender
{
    // The web view the message came from, by identity.
    const QObject *webView = nullptr;
    // The message carried the token of the page's main frame.
    bool isMainFrame = false;
    // The page's current URL as the web view reports it.
    QUrl pageUrl;
};

namespace PlaybackBridgeMessageType {
inline constexpr QStringView stateUpdate = u"STATE_UPDATE";
inline constexpr QStringView trackEnded = u"TRACK_ENDED";
inline constexpr QStringView trackEndedIdentityDeadline = u"TRACK_ENDED_IDENTITY_DEADLINE";
inline constexpr QStringView queueInjectionResult = u"QUEUE_INJECTION_RESULT";
inline constexpr QStringView airPlayStatus = u"AIRPLAY_STATUS";
inline constexpr QStringView lyricsLine = u"LYRICS_LINE";
inline constexpr QStringView lyricsTime = u"LYRICS_TIME";
inline constexpr QStringView audioQualityStats = u"PLAYBACK_AUDIO_QUALITY_STATS";
inline constexpr QStringView remoteNext = u"REMOTE_NEXT";
inline constexpr QStringView remotePrevious = u"REMOTE_PREVIOUS";
} // namespace PlaybackBridgeMessageType

// The value readers of the bridge.
struct PlaybackBridgeReader
{
    // A finite number, integer or floating.
    static std::optional<double> finitePlaybackBridgeDouble(const JsonValue &value);
    // true or false; the numbers 0 and 1 read as false and true.
    static std::optional<bool> boolean(const JsonValue &value);
    static bool boolean(const JsonValue &value, bool fallback) { return boolean(value).value_or(fallback); }
    // An integral number within the signed 64-bit range.
    static std::optional<qint64> integer(const JsonValue &value);
    static std::optional<QString> string(const JsonValue &value);
    // A string trimmed of white space and line breaks; absent when empty or
    // not an id under the one id rule.
    static std::optional<QString> normalizedVideoId(const JsonValue &value);
    // "mediaVideoId" when the message has that key at all, else "videoId".
    static std::optional<QString> playbackVideoId(const JsonValue &body);
    // An absolute http(s) image address with a host and a real path; else "".
    static QString playbackBridgeThumbnailURLString(const JsonValue &value);
    static std::optional<LikeStatus> likeStatus(const JsonValue &value);
    // None when "mediaGeneration" does not decode or is 0.
    static std::optional<MusicPlaybackOccurrence> musicPlaybackOccurrence(const JsonValue &body,
                                                                          quint64 documentGeneration);
    // "mediaGeneration" as a positive signed 64-bit number, else 0.
    static qint64 mediaGenerationOrZero(const JsonValue &body);
};

} // namespace tamro
