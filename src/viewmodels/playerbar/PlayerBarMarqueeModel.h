#pragma once

// The marquee's measuring and cycle bookkeeping: the text's width (whole
// points, measured only when the text or font changes), whether it scrolls,
// and a generation that moves only when the cycle must start again, so a
// re-layout that leaves the cycle as it was never restarts it. It runs the
// cycle itself: one clock (the time since the cycle began, on a plain timer)
// and the frame it gives, which the view only shows. Qt 6.4's animation
// timers keep wrong books around pause jobs: a looping group of pauses and
// animators restarted on each new cycle made them stop a stopped driver at
// page changes and crash in their walk over the pause jobs; even one
// open-ended animation job stopped beside them did the first.

#include "PlayerBarValues.h"

#include <QElapsedTimer>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class PlayerBarMarqueeModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY configurationChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY configurationChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY configurationChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft WRITE setRightToLeft NOTIFY configurationChanged)
    Q_PROPERTY(double viewWidth READ viewWidth WRITE setViewWidth NOTIFY configurationChanged)
    // The line is shown in its window (placed in one, and visible there).
    Q_PROPERTY(bool inWindow READ inWindow WRITE setInWindow NOTIFY configurationChanged)
    // The window it is in: hidden, minimised or not exposed, it keeps no clock.
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY configurationChanged)

    Q_PROPERTY(double textWidth READ textWidth NOTIFY measured)
    Q_PROPERTY(double textHeight READ textHeight NOTIFY measured)
    Q_PROPERTY(double leadingX READ leadingX NOTIFY configurationChanged)
    Q_PROPERTY(double step READ step NOTIFY configurationChanged)
    Q_PROPERTY(bool scrolling READ scrolling NOTIFY cycleChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY cycleChanged)
    Q_PROPERTY(int cycleGeneration READ cycleGeneration NOTIFY cycleChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    // The frame: the copies' translation and the mask's fade amounts.
    Q_PROPERTY(double offset READ offset NOTIFY frameChanged)
    Q_PROPERTY(double leadingFade READ leadingFade NOTIFY frameChanged)
    Q_PROPERTY(double trailingFade READ trailingFade NOTIFY frameChanged)

public:
    explicit PlayerBarMarqueeModel(QObject *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool on);
    bool rightToLeft() const { return m_rightToLeft; }
    void setRightToLeft(bool on);
    double viewWidth() const { return m_viewWidth; }
    void setViewWidth(double width);
    bool inWindow() const { return m_inWindow; }
    void setInWindow(bool on);
    QWindow *window() const { return m_window; }
    void setWindow(QWindow *window);
    // The window is on screen: visible, not minimised, exposed.
    bool windowShown() const { return m_windowShown; }

    double textWidth() const { return m_textWidth; }
    double textHeight() const { return m_textHeight; }
    double leadingX() const;
    double step() const;
    bool scrolling() const { return m_cycle.has_value(); }
    bool animating() const { return m_cycle.has_value() && m_inWindow && m_windowShown; }
    int cycleGeneration() const { return m_generation; }
    const std::optional<PlayerBarMarqueeCycle> &cycle() const { return m_cycle; }

    bool running() const;
    double offset() const { return m_frame.offset; }
    double leadingFade() const { return m_frame.leading; }
    double trailingFade() const { return m_frame.trailing; }
    const PlayerBarMarqueeCycle::Frame &frame() const { return m_frame; }

    // The cycle from its start again (a new title under the same text).
    Q_INVOKABLE void restart();
    // Shows the frame `milliseconds` into the cycle; the clock's tick calls it.
    void showTime(qint64 milliseconds);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void configurationChanged();
    void measured();
    void cycleChanged();
    void runningChanged();
    void frameChanged();

private:
    void measure();
    void updateCycle();
    void restartClock();
    void showFrame(const PlayerBarMarqueeCycle::Frame &frame);
    void updateWindowShown();

    QString m_text;
    QFont m_font;
    bool m_reduceMotion = false;
    bool m_rightToLeft = false;
    double m_viewWidth = 0;
    bool m_inWindow = false;
    QPointer<QWindow> m_window;
    bool m_windowShown = false;
    double m_textWidth = 0;
    double m_textHeight = 0;
    std::optional<PlayerBarMarqueeCycle> m_cycle;
    bool m_needsRestart = true;
    int m_generation = 0;
    PlayerBarMarqueeCycle::Frame m_frame;
    // The cycle's clock: its time since the start, read every frame on a
    // plain timer. No Qt animation job (and so nothing of Qt's animation
    // timer, whose books its pause jobs upset) takes part.
    QElapsedTimer m_elapsed;
    QTimer m_ticks;
};

} // namespace tamro
