#pragma once

// One placeholder shape: a faint base fill and over it either the shimmer
// (a moving three-stop gradient) or, under reduce motion, a flat 10 % fill.
// Every visible shape takes its phase from one ShimmerClock, so their
// highlights move in step and one timer repaints them all. A ShimmerSweep
// (the player bar's loading band) moves on the same timer: every loading
// shimmer draws at that pace on any scene graph, where an animation would
// draw as fast as the window can (unthrottled on the software one).

#include "async/Clock.h"

#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <vector>

class QPainter;

namespace tamro {

// What the clock moves: a shape or a sweep.
class ShimmerClient
{
public:
    // Whether the clock should move it now: shown, moving.
    virtual bool wantsFrames() const = 0;
    // One frame's step.
    virtual void advance() = 0;

protected:
    ~ShimmerClient() = default;
};

class ShimmerClock : public QObject
{
    Q_OBJECT
public:
    static ShimmerClock &shared();

    // The sweep's phase in [0, 1) for a sweep of `duration` seconds, from the
    // wall clock counted from 2001-01-01 00:00 UTC.
    double phase(double duration) const;
    // The wall clock's milliseconds.
    qint64 wallMilliseconds() const { return m_clock->wallMilliseconds(); }
    void setClock(const Clock *clock) { m_clock = clock ? clock : &Clock::system(); }

    // `object` is the client itself: it is dropped when it goes.
    void attach(QObject *object, ShimmerClient *client);
    void detach(ShimmerClient *client);
    // Starts or stops the frame timer as clients come, go, show and hide.
    void reconsider();
    bool isRunning() const { return m_timer.isActive(); }

private:
    ShimmerClock();
    void tick();

    struct Entry
    {
        QPointer<QObject> object;
        ShimmerClient *client;
    };

    const Clock *m_clock;
    QTimer m_timer;
    std::vector<Entry> m_clients;
};

// A band's sweep on the clock: `phase` runs from 0 to 1 in `duration`
// seconds from the moment it starts running, and again, while it runs.
class ShimmerSweep : public QObject, public ShimmerClient
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ isRunning WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(double duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(double phase READ phase NOTIFY phaseChanged)
public:
    explicit ShimmerSweep(QObject *parent = nullptr);
    ~ShimmerSweep() override;

    bool isRunning() const { return m_running; }
    void setRunning(bool running);
    double duration() const { return m_duration; }
    void setDuration(double seconds);
    double phase() const { return m_phase; }

    bool wantsFrames() const override { return m_running && m_duration > 0; }
    void advance() override;

signals:
    void runningChanged();
    void durationChanged();
    void phaseChanged();

private:
    void setPhase(double phase);

    bool m_running = false;
    double m_duration = 1;
    double m_phase = 0;
    qint64 m_startedAt = 0;
};

class SkeletonShape : public QQuickPaintedItem, public ShimmerClient
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Shape shape READ shape WRITE setShape NOTIFY appearanceChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY appearanceChanged)
    Q_PROPERTY(double animationDuration READ animationDuration WRITE setAnimationDuration NOTIFY appearanceChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY appearanceChanged)
    Q_PROPERTY(QColor baseColor READ baseColor WRITE setBaseColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor primaryColor READ primaryColor WRITE setPrimaryColor NOTIFY appearanceChanged)
    // A fixed phase for previews and tests; negative follows the clock.
    Q_PROPERTY(double phaseOverride READ phaseOverride WRITE setPhaseOverride NOTIFY appearanceChanged)
public:
    enum Shape { Rectangle, Circle, Capsule };
    Q_ENUM(Shape)

    explicit SkeletonShape(QQuickItem *parent = nullptr);
    ~SkeletonShape() override;

    Shape shape() const { return m_shape; }
    double cornerRadius() const { return m_cornerRadius; }
    double animationDuration() const { return m_duration; }
    bool reduceMotion() const { return m_reduceMotion; }
    QColor baseColor() const { return m_baseColor; }
    QColor primaryColor() const { return m_primaryColor; }
    double phaseOverride() const { return m_phaseOverride; }
    void setShape(Shape shape);
    void setCornerRadius(double radius);
    void setAnimationDuration(double seconds);
    void setReduceMotion(bool on);
    void setBaseColor(const QColor &color);
    void setPrimaryColor(const QColor &color);
    void setPhaseOverride(double phase);

    // Whether the clock should repaint it: shown, in a window, moving.
    bool wantsFrames() const override;
    void advance() override { update(); }

    void paint(QPainter *painter) override;
    // Nothing is painted while the shape or an item above it is fully
    // transparent (a shelf fading in starts at 0): it is painted when that
    // item's opacity rises.
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    // The same drawing into any painter, for the benchmark.
    static void paintShape(QPainter *painter, const QRectF &rect, Shape shape, double cornerRadius, double phase,
                           bool reduceMotion, const QColor &base, const QColor &primary);

signals:
    void appearanceChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void changed();
    // The items above it whose opacity is 0 now; their change repaints it.
    bool watchTransparentAncestors();

    Shape m_shape = Rectangle;
    double m_cornerRadius = 0;
    double m_duration = 1.5;
    bool m_reduceMotion = false;
    QColor m_baseColor = QColor(255, 255, 255, 20);
    QColor m_primaryColor = QColor(255, 255, 255);
    double m_phaseOverride = -1;
    std::vector<QMetaObject::Connection> m_transparencyWatch;
};

} // namespace tamro
