/*
 * Builds easing curves with durations and decides whether an item plays its staggered entrance.
 * Bezier presets have fixed times; spring presets sample a damped step response and last for its
 * settling time, so curve and duration must come from the same response and damping. Presets are
 * built on first use and then shared. Entrances go through a process-wide key cache, so a key
 * plays once until that cache is emptied.
 */
#include "AppAnimation.h"

#include "platform/desktop/DesktopPreferences.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointF>

#include <cmath>
#include <numbers>

namespace tamro {

namespace {

constexpr double kSpringResponse = 0.35;
constexpr double kSpringDamping = 0.7;
constexpr double kSnappyResponse = 0.25;
constexpr double kSnappyDamping = 0.8;
constexpr double kToastResponse = 0.3;
constexpr double kToastDamping = 1.0;
constexpr double kSettleTolerance = 0.001;
constexpr qsizetype kCacheLimit = 500;

QEasingCurve bezier(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

// QEasingCurve takes a plain function, so each spring gets its own.
qreal springProgress(qreal progress)
{
    // At the settling time the spring may still be up to 0.001 off its target; returning 1 makes
    // the animation finish exactly on its end value.
    if (progress >= 1)
        return 1;
    return AppAnimation::springValue(kSpringResponse, kSpringDamping,
                                     progress * AppAnimation::springSettlingTime(kSpringResponse, kSpringDamping));
}

qreal snappyProgress(qreal progress)
{
    if (progress >= 1)
        return 1;
    return AppAnimation::springValue(kSnappyResponse, kSnappyDamping,
                                     progress * AppAnimation::springSettlingTime(kSnappyResponse, kSnappyDamping));
}

qreal toastProgress(qreal progress)
{
    if (progress >= 1)
        return 1;
    return AppAnimation::springValue(kToastResponse, kToastDamping,
                                     progress * AppAnimation::springSettlingTime(kToastResponse, kToastDamping));
}

AnimationPreset springPreset(QEasingCurve::EasingFunction function, double response, double damping)
{
    QEasingCurve curve;
    curve.setCustomType(function);
    // The easing function scales progress by this same settling time, so the animation runs at the
    // spring's real speed. For the toast, response 0.3 and damping 1.0 settle after about 0.441 s,
    // giving 441 ms.
    return {curve, int(std::lround(AppAnimation::springSettlingTime(response, damping) * 1000))};
}

} // namespace

AppAnimation::AppAnimation(QObject *parent)
    : QObject(parent)
{
}

const AnimationPreset &AppAnimation::quick()
{
    static const AnimationPreset preset{bezier(0, 0, 0.58, 1), 150};
    return preset;
}

const AnimationPreset &AppAnimation::standard()
{
    static const AnimationPreset preset{bezier(0.42, 0, 0.58, 1), 250};
    return preset;
}

const AnimationPreset &AppAnimation::smooth()
{
    static const AnimationPreset preset{bezier(0.42, 0, 0.58, 1), 350};
    return preset;
}

const AnimationPreset &AppAnimation::spring()
{
    static const AnimationPreset preset = springPreset(&springProgress, kSpringResponse, kSpringDamping);
    return preset;
}

const AnimationPreset &AppAnimation::snappy()
{
    static const AnimationPreset preset = springPreset(&snappyProgress, kSnappyResponse, kSnappyDamping);
    return preset;
}

const AnimationPreset &AppAnimation::toast()
{
    static const AnimationPreset preset = springPreset(&toastProgress, kToastResponse, kToastDamping);
    return preset;
}

const QEasingCurve &AppAnimation::easeIn()
{
    static const QEasingCurve curve = bezier(0.42, 0, 1, 1);
    return curve;
}

double AppAnimation::springValue(double response, double damping, double seconds)
{
    const double omega = 2 * std::numbers::pi / response;
    const double decay = std::exp(-damping * omega * seconds);
    // Below 1 the spring oscillates around its target. From 1 upwards the critically damped
    // formula applies, which also avoids dividing by a damped frequency of zero.
    if (damping < 1) {
        const double damped = omega * std::sqrt(1 - damping * damping);
        return 1 - decay * (std::cos(damped * seconds) + damping * omega / damped * std::sin(damped * seconds));
    }
    return 1 - decay * (1 + omega * seconds);
}

double AppAnimation::springSettlingTime(double response, double damping)
{
    // The last moment the response is more than the tolerance off its
    // target, found in 1 ms steps over a span the envelope surely covers.
    const double omega = 2 * std::numbers::pi / response;
    // By this time the decay factor exp(-damping * omega * t) has fallen to 0.001 to the fourth
    // power, 1e-12, for damping up to 1. An oscillating spring crosses its target repeatedly, so
    // the scan cannot stop at the first value within tolerance.
    const double horizon = 4 * std::log(1 / kSettleTolerance) / (std::min(damping, 1.0) * omega);
    double settled = 0;
    for (double t = 0; t <= horizon; t += 0.001)
        if (std::abs(springValue(response, damping, t) - 1) > kSettleTolerance)
            settled = t + 0.001;
    return settled;
}

std::optional<double> AppAnimation::beginStaggeredEntrance(int index, const QString &itemId, bool reduceMotion)
{
    if (reduceMotion)
        return std::nullopt;
    // Items with an empty id share one key per index, whichever list they belong to.
    const QString key = itemId.isEmpty() ? QStringLiteral("stagger-%1").arg(index) : itemId;
    AnimationCache &cache = AnimationCache::shared();
    if (cache.contains(key))
        return std::nullopt;
    cache.markAnimated(key);
    // Each index adds 0.05 s up to a cap: index 3 waits 0.15 s, index 10 and later wait 0.5 s, and
    // a negative index waits 0 s.
    return std::min(0.5, std::max(0, index) * 0.05);
}

double AppAnimation::staggerDelay(int index, const QString &itemId)
{
    const std::optional<double> delay =
        beginStaggeredEntrance(index, itemId, DesktopPreferences::shared().reduceMotion());
    // -1 means no animation, because 0 is a real delay, that of the first item.
    return delay ? *delay : -1;
}

AppAnimation *AppAnimation::create(QQmlEngine *, QJSEngine *)
{
    static auto *instance = new AppAnimation(QCoreApplication::instance());
    // Keeps the QML engine from deleting the instance, which later calls return again and the
    // application object owns.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

AnimationCache &AnimationCache::shared()
{
    static AnimationCache cache;
    return cache;
}

void AnimationCache::markAnimated(const QString &key)
{
    if (m_keys.size() > kCacheLimit)
        m_keys.clear();
    m_keys.insert(key);
}

} // namespace tamro
