#pragma once

// The shared motion vocabulary: five presets (curve and duration) and the
// record of staggered entrances already played in this process.

#include <QEasingCurve>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tamro {

struct AnimationPreset
{
    QEasingCurve curve;
    int durationMs = 0;
};

class AppAnimation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QEasingCurve quickCurve READ quickCurve CONSTANT)
    Q_PROPERTY(QEasingCurve standardCurve READ standardCurve CONSTANT)
    Q_PROPERTY(QEasingCurve smoothCurve READ smoothCurve CONSTANT)
    Q_PROPERTY(QEasingCurve springCurve READ springCurve CONSTANT)
    Q_PROPERTY(QEasingCurve snappyCurve READ snappyCurve CONSTANT)
    Q_PROPERTY(QEasingCurve easeInCurve READ easeInCurve CONSTANT)
    Q_PROPERTY(QEasingCurve toastCurve READ toastCurve CONSTANT)
    Q_PROPERTY(int toastDuration READ toastDuration CONSTANT)
    Q_PROPERTY(int quickDuration READ quickDuration CONSTANT)
    Q_PROPERTY(int standardDuration READ standardDuration CONSTANT)
    Q_PROPERTY(int smoothDuration READ smoothDuration CONSTANT)
    Q_PROPERTY(int springDuration READ springDuration CONSTANT)
    Q_PROPERTY(int snappyDuration READ snappyDuration CONSTANT)
public:
    // Ease-out 0.15 s; ease-in-out 0.25 s; ease-in-out 0.35 s; springs of
    // response 0.35 s / damping 0.7 and 0.25 s / 0.8 over their settling time.
    static const AnimationPreset &quick();
    static const AnimationPreset &standard();
    static const AnimationPreset &smooth();
    static const AnimationPreset &spring();
    static const AnimationPreset &snappy();
    // The toast's entrance: a critically damped spring of response 0.3 s.
    static const AnimationPreset &toast();
    // The ease-in of fade-ins.
    static const QEasingCurve &easeIn();

    // Step response of a damped spring (omega = 2 pi / response, zeta =
    // damping fraction) at `seconds`, and the time after which it stays
    // within 0.1 % of its target.
    static double springValue(double response, double damping, double seconds);
    static double springSettlingTime(double response, double damping);

    // The staggered entrance of an item: the delay in seconds of its entrance
    // animation, or nothing when it is shown at once (reduce motion, or the
    // key already played). A played entrance is recorded in the shared cache.
    Q_INVOKABLE double staggerDelay(int index, const QString &itemId);
    static std::optional<double> beginStaggeredEntrance(int index, const QString &itemId, bool reduceMotion);

    static AppAnimation *create(QQmlEngine *, QJSEngine *);

    QEasingCurve quickCurve() const { return quick().curve; }
    QEasingCurve standardCurve() const { return standard().curve; }
    QEasingCurve smoothCurve() const { return smooth().curve; }
    QEasingCurve springCurve() const { return spring().curve; }
    QEasingCurve snappyCurve() const { return snappy().curve; }
    QEasingCurve easeInCurve() const { return easeIn(); }
    QEasingCurve toastCurve() const { return toast().curve; }
    int toastDuration() const { return toast().durationMs; }
    int quickDuration() const { return quick().durationMs; }
    int standardDuration() const { return standard().durationMs; }
    int smoothDuration() const { return smooth().durationMs; }
    int springDuration() const { return spring().durationMs; }
    int snappyDuration() const { return snappy().durationMs; }

private:
    explicit AppAnimation(QObject *parent);
};

// Keys of the staggered entrances played in this process, never persisted.
// Past 500 keys the set is emptied before the next insert, so it never holds
// more than 501 and old items play their entrance once more.
class AnimationCache
{
public:
    static AnimationCache &shared();

    bool contains(const QString &key) const { return m_keys.contains(key); }
    void markAnimated(const QString &key);
    qsizetype count() const { return m_keys.size(); }
    void clear() { m_keys.clear(); }

private:
    QSet<QString> m_keys;
};

} // namespace tamro
