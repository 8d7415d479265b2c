#pragma once

// One placeholder shape: a faint base fill and over it either the shimmer
// (a moving three-stop gradient) or, under reduce motion, a flat 10 % fill.
// Every visible shape takes its phase from one ShimmerClock, so their
// highlights move in step and one timer repaints them all.

#include "async/Clock.h"

#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <vector>

class QPainter;

namespace tamro {

class SkeletonShape;

class ShimmerClock : public QObject
{
    Q_OBJECT
public:
    static ShimmerClock &shared();

    // The sweep's phase in [0, 1) for a sweep of `duration` seconds, from the
    // wall clock counted from 2001-01-01 00:00 UTC.
    double phase(double duration) const;
    void setClock(const Clock *clock) { m_clock = clock ? clock : &Clock::system(); }

    void attach(SkeletonShape *shape);
    void detach(SkeletonShape *shape);
    // Starts or stops the frame timer as shapes come and go.
    void reconsider();
    bool isRunning() const { return m_timer.isActive(); }

private:
    ShimmerClock();
    void tick();

    const Clock *m_clock;
    QTimer m_timer;
    std::vector<QPointer<SkeletonShape>> m_shapes;
};

class SkeletonShape : public QQuickPaintedItem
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
    bool wantsFrames() const;

    void paint(QPainter *painter) override;
    // The same drawing into any painter, for the benchmark.
    static void paintShape(QPainter *painter, const QRectF &rect, Shape shape, double cornerRadius, double phase,
                           bool reduceMotion, const QColor &base, const QColor &primary);

signals:
    void appearanceChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void changed();

    Shape m_shape = Rectangle;
    double m_cornerRadius = 0;
    double m_duration = 1.5;
    bool m_reduceMotion = false;
    QColor m_baseColor = QColor(255, 255, 255, 20);
    QColor m_primaryColor = QColor(255, 255, 255);
    double m_phaseOverride = -1;
};

} // namespace tamro
