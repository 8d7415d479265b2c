#pragma once

// The small values the player bar's parts share: the segments and markers a
// progress lane draws, the held seek target, the sliders' motion and shimmer,
// and the marquee's scroll cycle with its fade mask. Plain values, no Qt
// object; the music bar, the mini player and the video bar build them.

#include "async/Clock.h"
#include "widgets/AppAnimation.h"

#include <QHash>
#include <QString>
#include <QUuid>
#include <QVariantMap>

#include <array>
#include <optional>
#include <vector>

namespace tamro {

// One sub-range of the playing item (a track of a mix, a chapter); it covers
// start <= f < end.
struct PlayerBarProgressSegment
{
    QString id;
    double start = 0;
    double end = 0;
    int index = 0;
    int count = 0;
    QString title;
    std::optional<QString> subtitle;
    QString rangeText;
    QString itemLabel;

    friend bool operator==(const PlayerBarProgressSegment &, const PlayerBarProgressSegment &) = default;

    // "Track 3/12  ·  4:05 – 7:30"; the range part only when there is one.
    QString detailText() const;
    // "Track 3/12, Intro, Artist, 4:05 – 7:30"; the title always, the rest
    // only when not empty.
    QString accessibilityDescription() const;

    QVariantMap toVariant() const;
    static PlayerBarProgressSegment fromVariant(const QVariantMap &map);
};

// A point on the track, such as a chapter start.
struct PlayerBarProgressMarker
{
    QString id;
    double fraction = 0;
    std::optional<QString> title;
    std::optional<QString> subtitle;

    friend bool operator==(const PlayerBarProgressMarker &, const PlayerBarProgressMarker &) = default;

    QVariantMap toVariant() const;
    static PlayerBarProgressMarker fromVariant(const QVariantMap &map);
};

size_t qHash(const PlayerBarProgressSegment &segment, size_t seed = 0);
size_t qHash(const PlayerBarProgressMarker &marker, size_t seed = 0);

// The target of the last committed seek, shown instead of the reported
// position until playback has caught up or the hold has run out.
struct PlayerBarSeekHold
{
    static constexpr double settleSeconds = 0.35;
    static constexpr double toleranceSeconds = 1.25;
    static constexpr double expirySeconds = 2.2;

    std::optional<double> target;
    std::optional<Instant> issuedAt;
    QUuid id = QUuid::createUuid();

    // A new hold for a seek to `seconds` (negative: 0) issued at `now`.
    static PlayerBarSeekHold issued(double seconds, Instant now);
    bool isHolding() const { return target.has_value(); }
    // Ends the hold once a report has come near the target after the settle
    // time, or after the expiry whatever the report. An instant before the
    // issue (a clock set back) and a NaN report keep it.
    void reconcile(double observedProgress, Instant now);
    // The expiry task's end: only the hold it was started for.
    void expire(const QUuid &forId);
    void end();
};

// Shimmer band and motion shared by the lane and the volume slider.
struct PlayerBarSliderVisuals
{
    static constexpr double thumbResponse = 0.24;
    static constexpr double thumbDamping = 0.72;
    static constexpr int trackAnimationMs = 150;
    static constexpr int shimmerPeriodMs = 1050;

    // Spring of response 0.24 s, damping 0.72; ease-in-out of 0.15 s.
    static const AnimationPreset &thumbAnimation();
    static const AnimationPreset &trackAnimation();

    // The sweeping band: max(0.34 W, 42) wide.
    static double shimmerBandWidth(double width);
    // Its leading x: centred and still under reduce motion, else from
    // -1.25 B (start) to W + 0.25 B (end of the sweep).
    static double shimmerOffset(double width, bool reduceMotion, bool atEnd);
    // Opacities (a, b) of the band's edge and centre stops.
    static std::pair<double, double> shimmerOpacities(bool reduceMotion);
    // Thumb diameter: 14 dragging, 12 hovering, 10 at rest.
    static double thumbDiameter(bool dragging, bool hovering);
};

// The marquee's endless scroll: a rest, the scroll by one text width plus the
// gap at 18 pt/s, the jump back, a short rest; the edges fade meanwhile.
struct PlayerBarMarqueeCycle
{
    static constexpr double gap = 24;
    static constexpr double speed = 18;
    static constexpr double restSeconds = 1.2;
    static constexpr double fadeSeconds = 0.18;
    static constexpr double tailSeconds = 0.2;
    static constexpr double firstDelaySeconds = 0.2;

    enum class FadePhase { inactive, bothEdges, trailingOnly };

    template<class Value>
    struct Keyframe
    {
        double time = 0;
        Value value{};
        friend bool operator==(const Keyframe &, const Keyframe &) = default;
    };

    double travel = 0;
    double scrollDuration = 0;
    double leadingFadeDuration = 0;

    friend bool operator==(const PlayerBarMarqueeCycle &, const PlayerBarMarqueeCycle &) = default;

    // The cycle of a text `textWidth` wide (whole points) in a view `viewWidth`
    // wide; none when the text stands still (no width, reduce motion, or it
    // overflows by 1 pt or less).
    static std::optional<PlayerBarMarqueeCycle> forText(double textWidth, double viewWidth, bool reduceMotion);

    double period() const { return scrollDuration + restSeconds + tailSeconds; }
    // Translation keyframes; right-to-left text moves the other way.
    std::vector<Keyframe<double>> scrollKeyframes(bool rightToLeft) const;
    std::vector<Keyframe<FadePhase>> fadeKeyframes() const;

    template<class Value>
    static std::vector<double> keyTimes(const std::vector<Keyframe<Value>> &frames, double period)
    {
        std::vector<double> times;
        times.reserve(frames.size());
        for (const auto &frame : frames)
            times.push_back(frame.time / period);
        return times;
    }

    // Where the line stands at one moment: the copies' translation and the
    // shader's fade amounts.
    struct Frame
    {
        double offset = 0;
        double leading = 0;
        double trailing = 0;
        friend bool operator==(const Frame &, const Frame &) = default;
    };
    // The frame `seconds` after the cycle began (the first period's delay
    // included): the scroll keyframes linear, the fade keyframes eased.
    Frame frameAt(double seconds, bool rightToLeft) const;

    // The mask's four stops per phase: alpha (1 black, 0 clear) and location.
    static std::array<double, 4> maskAlphas(FadePhase phase);
    static std::array<double, 4> maskLocations(FadePhase phase);
    // The shader's fade amounts (leading l, trailing t) that give a phase:
    // stops (0, 0.18 l, 1 - 0.18 t, 1), alphas (1 - l, 1, 1, 1 - t).
    static std::pair<double, double> fadeUniforms(FadePhase phase);
};

} // namespace tamro
