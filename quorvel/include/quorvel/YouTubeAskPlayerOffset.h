#pragma once

#include <QtCore/QtGlobal>

namespace quorvel::YouTubeAskPlayerOffset {

// Whole milliseconds for a player position in seconds: 0 for a position that
// cannot be told (not finite, zero or negative), saturated at the 64-bit maximum.
qint64 milliseconds(double seconds) noexcept;

} // namespace quorvel::YouTubeAskPlayerOffset
