#pragma once

// Where a progress lane draws its parts, in points along a track W wide.
// Takes any input: a non-finite or negative fraction, width or duration
// counts as 0 before anything is converted, and a segment whose end is not
// after its start draws nothing.

#include "PlayerBarValues.h"

#include <QList>

#include <optional>

namespace tamro {

struct SegmentGeometry
{
    double x = 0;
    double width = 0;
    friend bool operator==(const SegmentGeometry &, const SegmentGeometry &) = default;
};

struct LaneGeometry
{
    static constexpr double segmentGap = 3;
    static constexpr double markerSnapPoints = 14;
    static constexpr double tooltipInsets = 22;
    static constexpr double accessibilityStep = 0.02;

    // A width, fraction or duration as the geometry reads it.
    static double sanitized(double value);
    // The fraction drawn: 0...1.
    static double clampedFraction(double fraction);

    // Adjacent segments sit `gap` apart; the outer ends touch the track's
    // ends; insets shrink so a segment keeps 1 pt when it had that much.
    static SegmentGeometry segment(const PlayerBarProgressSegment &segment, double trackWidth, double gap = segmentGap);
    // Progress within a segment, 0...1.
    static double segmentProgress(const PlayerBarProgressSegment &segment, double fraction);

    // 14 pt as a fraction of the width, held within 0.006...0.025.
    static double snapDistance(double trackWidth);
    // The closest marker within the snapping distance; ties go to the earlier.
    static std::optional<qsizetype> nearestMarker(const QList<PlayerBarProgressMarker> &markers, double fraction,
                                                  double trackWidth);
    // The last segment with start <= f < end.
    static std::optional<qsizetype> currentSegment(const QList<PlayerBarProgressSegment> &segments, double fraction);

    // A circle or capsule `size` wide centred on `fraction`, kept on the track.
    static double centredX(double fraction, double size, double trackWidth);
    static double fillWidth(double fraction, double trackWidth);

    // The tooltip centred over its segment and kept inside the track; wider
    // than the track it starts at 0.
    static double tooltipX(const PlayerBarProgressSegment &segment, double tooltipWidth, double trackWidth);
    static double tooltipMaxWidth(double trackWidth);

    // A pointer x in the lane's enlarged area (8 pt left of the track) as a
    // fraction of the track.
    static double pointerFraction(double x, double trackWidth);

    static QString accessibilityValue(bool isLive, const QString &elapsedText, const QString &remainingText,
                                      const std::optional<PlayerBarProgressSegment> &currentSegment);
};

} // namespace tamro
