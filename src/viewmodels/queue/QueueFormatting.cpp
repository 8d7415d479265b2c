#include "QueueFormatting.h"

#include <algorithm>
#include <cmath>

namespace tamro {

QString formatQueueDuration(std::optional<double> seconds)
{
    if (!seconds || !std::isfinite(*seconds))
        return {};
    // 2^63 is exactly representable; anything at or beyond it (or below
    // -2^63) would overflow the conversion.
    constexpr double limit = 9223372036854775808.0;
    if (*seconds >= limit || *seconds < -limit)
        return {};
    const qint64 whole = qint64(*seconds);
    return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
}

std::array<double, 3> waveformBarHeights(double t, double h)
{
    return {std::min(std::abs(std::sin(4 * t)) * 8 + 4, h), std::min(std::abs(std::sin(3 * t + 1)) * 10 + 4, h),
            std::min(std::abs(std::sin(5 * t + 2)) * 6 + 4, h)};
}

} // namespace tamro
