/*
 * Computes the values the player bar draws from: progress segments and markers, the hold after a
 * seek, slider visuals and the marquee of long text. Segments and markers travel as variant maps
 * and are rebuilt from them with non-finite positions set to 0. A seek hold starts in issued(), is
 * checked by reconcile() against the player's progress, and ends there or through expire(). For
 * the marquee, forText() fixes the timings, two keyframe lists share them, and frameAt() samples
 * both at one moment. Current time is passed in by the caller.
 */
#include "PlayerBarValues.h"

#include <QEasingCurve>
#include <QHashFunctions>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tamro {

namespace {

QString positionText(const QString &label, int index, int count)
{
    // The index is zero-based: label "Track", index 0 and count 12 give "Track 1/12".
    return label + QLatin1Char(' ') + QString::number(index + 1) + QLatin1Char('/') + QString::number(count);
}

std::optional<QString> optionalString(const QVariant &value)
{
    // Reverses variantOf(): an absent text travels as an invalid variant and comes back as absent,
    // not as an empty string.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

QVariant variantOf(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// Only finite fractions reach the geometry; anything else is 0.
double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

qreal thumbSpring(qreal progress)
{
    // An easing curve receives 0 to 1, while the spring wants seconds, so progress is stretched
    // over the settling time.
    const double settle = AppAnimation::springSettlingTime(PlayerBarSliderVisuals::thumbResponse,
                                                           PlayerBarSliderVisuals::thumbDamping);
    return AppAnimation::springValue(PlayerBarSliderVisuals::thumbResponse, PlayerBarSliderVisuals::thumbDamping,
                                     progress * settle);
}

} // namespace

QString PlayerBarProgressSegment::detailText() const
{
    QString text = positionText(itemLabel, index, count);
    if (!rangeText.isEmpty())
        text += QStringLiteral("  \u00B7  ") + rangeText;
    return text;
}

QString PlayerBarProgressSegment::accessibilityDescription() const
{
    QStringList parts{positionText(itemLabel, index, count), title};
    if (subtitle && !subtitle->isEmpty())
        parts << *subtitle;
    if (!rangeText.isEmpty())
        parts << rangeText;
    return parts.join(QStringLiteral(", "));
}

QVariantMap PlayerBarProgressSegment::toVariant() const
{
    // detailText is derived and goes out for display only; fromVariant() ignores it and the method
    // computes it again from the other fields.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("start"), start},
            {QStringLiteral("end"), end},
            {QStringLiteral("index"), index},
            {QStringLiteral("count"), count},
            {QStringLiteral("title"), title},
            {QStringLiteral("subtitle"), variantOf(subtitle)},
            {QStringLiteral("rangeText"), rangeText},
            {QStringLiteral("itemLabel"), itemLabel},
            {QStringLiteral("detailText"), detailText()}};
}

PlayerBarProgressSegment PlayerBarProgressSegment::fromVariant(const QVariantMap &map)
{
    PlayerBarProgressSegment segment;
    segment.id = map.value(QStringLiteral("id")).toString();
    segment.start = finiteOrZero(map.value(QStringLiteral("start")).toDouble());
    segment.end = finiteOrZero(map.value(QStringLiteral("end")).toDouble());
    segment.index = map.value(QStringLiteral("index")).toInt();
    segment.count = map.value(QStringLiteral("count")).toInt();
    segment.title = map.value(QStringLiteral("title")).toString();
    segment.subtitle = optionalString(map.value(QStringLiteral("subtitle")));
    segment.rangeText = map.value(QStringLiteral("rangeText")).toString();
    segment.itemLabel = map.value(QStringLiteral("itemLabel")).toString();
    return segment;
}

QVariantMap PlayerBarProgressMarker::toVariant() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("fraction"), fraction},
            {QStringLiteral("title"), variantOf(title)},
            {QStringLiteral("subtitle"), variantOf(subtitle)}};
}

PlayerBarProgressMarker PlayerBarProgressMarker::fromVariant(const QVariantMap &map)
{
    PlayerBarProgressMarker marker;
    marker.id = map.value(QStringLiteral("id")).toString();
    marker.fraction = finiteOrZero(map.value(QStringLiteral("fraction")).toDouble());
    marker.title = optionalString(map.value(QStringLiteral("title")));
    marker.subtitle = optionalString(map.value(QStringLiteral("subtitle")));
    return marker;
}

size_t qHash(const PlayerBarProgressSegment &s, size_t seed)
{
    // Presence is hashed beside the text because value_or() alone would make an absent subtitle
    // and an empty one look the same.
    return qHashMulti(seed, s.id, s.start, s.end, s.index, s.count, s.title, s.subtitle.has_value(),
                      s.subtitle.value_or(QString()), s.rangeText, s.itemLabel);
}

size_t qHash(const PlayerBarProgressMarker &m, size_t seed)
{
    return qHashMulti(seed, m.id, m.fraction, m.title.has_value(), m.title.value_or(QString()),
                      m.subtitle.has_value(), m.subtitle.value_or(QString()));
}

PlayerBarSeekHold PlayerBarSeekHold::issued(double seconds, Instant now)
{
    PlayerBarSeekHold hold;
    // A negative or NaN target becomes the start of the track; NaN would otherwise never match an
    // observed position in reconcile().
    hold.target = (seconds < 0 || std::isnan(seconds)) ? 0.0 : seconds;
    hold.issuedAt = now;
    return hold;
}

void PlayerBarSeekHold::reconcile(double observedProgress, Instant now)
{
    if (!target || !issuedAt)
        return;
    const double elapsed = std::chrono::duration<double>(now - *issuedAt).count();
    // Time alone ends the hold here, wherever the player is, so a seek that never lands can't
    // freeze the display.
    if (elapsed >= expirySeconds)
        end();
    else if (elapsed >= settleSeconds && std::abs(observedProgress - *target) <= toleranceSeconds)
        end();
}

void PlayerBarSeekHold::expire(const QUuid &forId)
{
    // The id ties a delayed expiry to the hold it was started for, so a timer from an earlier seek
    // leaves a hold with another id alone.
    if (target && id == forId)
        end();
}

void PlayerBarSeekHold::end()
{
    // Both fields go together, since reconcile() needs both. The id stays, but without a target a
    // later expire() has no effect.
    target.reset();
    issuedAt.reset();
}

const AnimationPreset &PlayerBarSliderVisuals::thumbAnimation()
{
    static const AnimationPreset preset = [] {
        QEasingCurve curve;
        curve.setCustomType(&thumbSpring);
        // The duration is the same settling time that thumbSpring() stretches over, in
        // milliseconds. Changing one without the other would play the spring too fast or too slow.
        return AnimationPreset{curve, int(std::lround(AppAnimation::springSettlingTime(thumbResponse, thumbDamping)
                                                      * 1000))};
    }();
    return preset;
}

const AnimationPreset &PlayerBarSliderVisuals::trackAnimation()
{
    static const AnimationPreset preset{AppAnimation::standard().curve, trackAnimationMs};
    return preset;
}

double PlayerBarSliderVisuals::shimmerBandWidth(double width)
{
    // About a third of the track, but at least 42: width 300 gives 102, while width 100 would give
    // 34 and is raised to 42.
    return std::max(0.34 * std::max(finiteOrZero(width), 0.0), 42.0);
}

double PlayerBarSliderVisuals::shimmerOffset(double width, bool reduceMotion, bool atEnd)
{
    const double w = std::max(finiteOrZero(width), 0.0);
    const double band = shimmerBandWidth(w);
    if (reduceMotion)
        return (w - band) / 2;
    // Both ends lie a quarter band outside the track. With width 300 and band 102 the offset runs
    // from -127.5, where the band's right edge is at -25.5, to 325.5. Reduced motion instead parks
    // the band in the middle, at 99.
    return atEnd ? w + 0.25 * band : -1.25 * band;
}

std::pair<double, double> PlayerBarSliderVisuals::shimmerOpacities(bool reduceMotion)
{
    return reduceMotion ? std::pair{0.28, 0.42} : std::pair{0.08, 0.4};
}

double PlayerBarSliderVisuals::thumbDiameter(bool dragging, bool hovering)
{
    return dragging ? 14 : (hovering ? 12 : 10);
}

std::optional<PlayerBarMarqueeCycle> PlayerBarMarqueeCycle::forText(double textWidth, double viewWidth,
                                                                    bool reduceMotion)
{
    // Text that overflows by no more than 1 stays still, so rounding in the measured width doesn't
    // start a scroll.
    if (!std::isfinite(textWidth) || !std::isfinite(viewWidth) || viewWidth <= 0 || reduceMotion
        || textWidth <= viewWidth + 1)
        return std::nullopt;
    PlayerBarMarqueeCycle cycle;
    cycle.travel = textWidth + gap;
    cycle.scrollDuration = std::max(0.1, cycle.travel / speed);
    // The time the text needs to move by its own width, without the gap. The 0.1 floors keep
    // either duration from reaching zero.
    cycle.leadingFadeDuration = std::max(0.1, textWidth / speed);
    return cycle;
}

std::vector<PlayerBarMarqueeCycle::Keyframe<double>> PlayerBarMarqueeCycle::scrollKeyframes(bool rightToLeft) const
{
    const double end = rightToLeft ? travel : -travel;
    // Two keys share the time at which the scroll ends, which makes the offset jump from its end
    // back to 0 instead of gliding back.
    return {{0, 0},
            {restSeconds, 0},
            {restSeconds + scrollDuration, end},
            {restSeconds + scrollDuration, 0},
            {period(), 0}};
}

std::vector<PlayerBarMarqueeCycle::Keyframe<PlayerBarMarqueeCycle::FadePhase>>
PlayerBarMarqueeCycle::fadeKeyframes() const
{
    const double fadeIn = restSeconds + fadeSeconds;
    // Both edges fade in as the scroll starts. Once the text has moved by its own width only the
    // gap is left at the leading edge, so that fade goes first; the trailing one lasts until the
    // scroll ends and then eases out by the end of the period.
    return {{0, FadePhase::inactive},
            {restSeconds, FadePhase::inactive},
            {fadeIn, FadePhase::bothEdges},
            {restSeconds + leadingFadeDuration, FadePhase::bothEdges},
            {fadeIn + leadingFadeDuration, FadePhase::trailingOnly},
            {restSeconds + scrollDuration, FadePhase::trailingOnly},
            {period(), FadePhase::inactive}};
}

namespace {

// The value of a keyframe list at `time`: the span that holds it, eased;
// spans of no length (the scroll's jump back) are never inside one.
template<class Value, class Read>
double sampleKeyframes(const std::vector<PlayerBarMarqueeCycle::Keyframe<Value>> &frames, double time, Read read,
                       const QEasingCurve &curve)
{
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        const auto &from = frames[i];
        const auto &to = frames[i + 1];
        // The end is exclusive, so at the exact time of the jump the later span wins and the
        // offset reads 0. It also keeps the division below from meeting a zero length.
        if (time >= from.time && time < to.time) {
            const double progress = curve.valueForProgress((time - from.time) / (to.time - from.time));
            return read(from.value) + (read(to.value) - read(from.value)) * progress;
        }
    }
    return frames.empty() ? 0.0 : read(frames.back().value);
}

} // namespace

PlayerBarMarqueeCycle::Frame PlayerBarMarqueeCycle::frameAt(double seconds, bool rightToLeft) const
{
    const double length = period();
    // Written as negated comparisons so that NaN is caught too; before the first delay is over the
    // default frame is returned.
    if (!(seconds >= firstDelaySeconds) || !std::isfinite(seconds) || !(length > 0))
        return {};
    // The first delay is taken off before wrapping, so it happens once, while the rest inside the
    // cycle repeats each round.
    const double time = std::fmod(seconds - firstDelaySeconds, length);
    const QEasingCurve linear(QEasingCurve::Linear);
    const QEasingCurve eased(QEasingCurve::InOutQuad);
    const auto fades = fadeKeyframes();
    Frame frame;
    // The scroll must stay linear: the fade times assume constant speed, and easing it would shift
    // the moment the text leaves the leading edge.
    frame.offset = sampleKeyframes(scrollKeyframes(rightToLeft), time, [](double value) { return value; }, linear);
    frame.leading = sampleKeyframes(fades, time, [](FadePhase phase) { return fadeUniforms(phase).first; }, eased);
    frame.trailing = sampleKeyframes(fades, time, [](FadePhase phase) { return fadeUniforms(phase).second; }, eased);
    return frame;
}

std::array<double, 4> PlayerBarMarqueeCycle::maskAlphas(FadePhase phase)
{
    switch (phase) {
    case FadePhase::bothEdges:
        // Each alpha belongs to the stop at the same index in maskLocations(), so the two switches
        // must change together.
        return {0, 1, 1, 0};
    case FadePhase::trailingOnly:
        return {1, 1, 1, 0};
    case FadePhase::inactive:
        break;
    }
    return {1, 1, 1, 1};
}

std::array<double, 4> PlayerBarMarqueeCycle::maskLocations(FadePhase phase)
{
    switch (phase) {
    case FadePhase::bothEdges:
        return {0, 0.18, 0.82, 1};
    case FadePhase::trailingOnly:
        // The first two stops coincide at 0, leaving no width for a leading fade.
        return {0, 0, 0.82, 1};
    case FadePhase::inactive:
        break;
    }
    return {0, 0, 1, 1};
}

std::pair<double, double> PlayerBarMarqueeCycle::fadeUniforms(FadePhase phase)
{
    // Leading strength first, then trailing, as numbers that frameAt() can blend: halfway from
    // bothEdges to trailingOnly gives 0.5 and 1.
    switch (phase) {
    case FadePhase::bothEdges:
        return {1, 1};
    case FadePhase::trailingOnly:
        return {0, 1};
    case FadePhase::inactive:
        break;
    }
    return {0, 0};
}

} // namespace tamro
