#include <quorvel/YouTubeAskPlayerOffset.h>

#include <cmath>
#include <limits>

namespace quorvel::YouTubeAskPlayerOffset {

qint64 milliseconds(double seconds) noexcept
{
    if (!std::isfinite(seconds) || seconds <= 0) {
        return 0;
    }
    const double rounded = std::round(seconds * 1000.0); // halves away from zero
    // 2^63 is exactly representable; anything at or above it does not fit.
    if (rounded >= 9223372036854775808.0) {
        return std::numeric_limits<qint64>::max();
    }
    return qint64(rounded);
}

} // namespace quorvel::YouTubeAskPlayerOffset
