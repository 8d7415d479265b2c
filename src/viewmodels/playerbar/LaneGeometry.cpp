/*
 * Converts fractions, widths and pointer positions into drawing coordinates and back. The
 * functions share no state, and widths go through sanitized first, so a track not yet laid out
 * counts as 0 wide. nearestMarker takes its limit from snapDistance. Both search functions return
 * an index into the caller's list, which holds only while that list is unchanged.
 */
#include "LaneGeometry.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace tamro {

double LaneGeometry::sanitized(double value)
{
    return std::isfinite(value) && value > 0 ? value : 0.0;
}

double LaneGeometry::clampedFraction(double fraction)
{
    // NaN must go first: the comparisons in std::clamp are false for it, so it would come back
    // unchanged. Infinities need no check and land on 0 or 1.
    if (std::isnan(fraction))
        return 0;
    return std::clamp(fraction, 0.0, 1.0);
}

SegmentGeometry LaneGeometry::segment(const PlayerBarProgressSegment &segment, double trackWidth, double gap)
{
    const double w = sanitized(trackWidth);
    const double start = std::isfinite(segment.start) ? segment.start : 0.0;
    const double end = std::isfinite(segment.end) ? segment.end : 0.0;
    const double g = sanitized(gap);
    if (end - start <= 0 || w <= 0)
        return {start * w, 0};
    // Neighbours give up half the gap each. The outer ends are known from the segment's own index
    // and count, so these must match its place in the list.
    const double leading = segment.index > 0 ? g / 2 : 0;
    const double trailing = segment.index == segment.count - 1 ? 0 : g / 2;
    const double raw = (end - start) * w;
    const double room = raw >= 1 ? raw - 1 : 0;
    const double insets = leading + trailing;
    // k scales both insets to the room left above 1 pt. With a gap of 3, a middle segment 2.5 pt
    // long has room 1.5, so k is 0.5, each inset is 0.75 and the width is 1. Below 1 pt, k is 0
    // and the segment keeps its raw width.
    const double k = insets > 0 ? std::min(insets, room) / insets : 0;
    return {start * w + leading * k, raw - leading * k - trailing * k};
}

double LaneGeometry::segmentProgress(const PlayerBarProgressSegment &segment, double fraction)
{
    const double length = segment.end - segment.start;
    // Written as a negation so that a NaN length also ends here.
    if (!(length > 0) || !std::isfinite(length))
        return 0;
    return std::clamp((clampedFraction(fraction) - segment.start) / length, 0.0, 1.0);
}

double LaneGeometry::snapDistance(double trackWidth)
{
    const double w = sanitized(trackWidth);
    if (w <= 0)
        return 0.025;
    // A 1000 pt track gives 0.014. Tracks up to 560 pt meet the upper limit, and 3000 pt would
    // give about 0.0047, so 0.006 is used.
    const double d = markerSnapPoints / w;
    return d >= 0.025 ? 0.025 : std::max(d, 0.006);
}

std::optional<qsizetype> LaneGeometry::nearestMarker(const QList<PlayerBarProgressMarker> &markers, double fraction,
                                                     double trackWidth)
{
    if (markers.isEmpty() || sanitized(trackWidth) <= 0 || !std::isfinite(fraction))
        return std::nullopt;
    const double limit = snapDistance(trackWidth);
    std::optional<qsizetype> best;
    double bestDistance = 0;
    for (qsizetype i = 0; i < markers.size(); ++i) {
        const double distance = std::abs(markers[i].fraction - fraction);
        // The negated test also skips a marker whose fraction is NaN.
        if (!(distance <= limit))
            continue;
        if (!best || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

std::optional<qsizetype> LaneGeometry::currentSegment(const QList<PlayerBarProgressSegment> &segments, double fraction)
{
    std::optional<qsizetype> current;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        // The end is exclusive, so a boundary shared by two segments belongs to the one starting
        // there, and fraction 1 is outside a segment ending at 1.
        if (segments[i].start <= fraction && fraction < segments[i].end)
            current = i;
    }
    return current;
}

double LaneGeometry::centredX(double fraction, double size, double trackWidth)
{
    const double w = sanitized(trackWidth);
    const double s = sanitized(size);
    const double f = std::isfinite(fraction) ? fraction : 0.0;
    // The inner max keeps the right limit from going negative, so an item wider than the track
    // sits at 0. Size 8 at fraction 1 on 100 pt gives 92, not 96.
    return std::min(std::max(0.0, f * w - s / 2), std::max(0.0, w - s));
}

double LaneGeometry::fillWidth(double fraction, double trackWidth)
{
    return clampedFraction(fraction) * sanitized(trackWidth);
}

double LaneGeometry::tooltipX(const PlayerBarProgressSegment &segment, double tooltipWidth, double trackWidth)
{
    const double w = sanitized(trackWidth);
    const double t = sanitized(tooltipWidth);
    const double middle = (segment.start + segment.end) / 2 * w;
    // The segment's ends were used unchecked, so NaN or infinity is caught here.
    if (!std::isfinite(middle))
        return 0;
    return std::min(std::max(0.0, middle - t / 2), std::max(0.0, w - t));
}

double LaneGeometry::tooltipMaxWidth(double trackWidth)
{
    return std::max(0.0, sanitized(trackWidth) - tooltipInsets);
}

double LaneGeometry::pointerFraction(double x, double trackWidth)
{
    const double w = sanitized(trackWidth);
    if (w <= 0 || !std::isfinite(x))
        return 0;
    // On a 200 pt track, x = 108 gives 0.5; positions beyond either end clamp to 0 or 1.
    return std::clamp((x - 8) / w, 0.0, 1.0);
}

QString LaneGeometry::accessibilityValue(bool isLive, const QString &elapsedText, const QString &remainingText,
                                         const std::optional<PlayerBarProgressSegment> &currentSegment)
{
    if (isLive)
        return QCoreApplication::translate("PlayerBarProgressLane", "Live stream");
    QString value = elapsedText + QStringLiteral(", ") + remainingText;
    if (currentSegment)
        value += QStringLiteral(". ") + QCoreApplication::translate("PlayerBarProgressLane", "Now Playing")
                 + QStringLiteral(": ") + currentSegment->accessibilityDescription();
    return value;
}

} // namespace tamro
