#pragma once

// The marquee's measuring and cycle bookkeeping: the text's width (whole
// points, measured only when the text or font changes), whether it scrolls,
// and a generation that moves only when the animation must be rebuilt, so a
// re-layout that leaves the cycle as it was never restarts it.

#include "PlayerBarValues.h"

#include <QFont>
#include <QObject>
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
    Q_PROPERTY(bool inWindow READ inWindow WRITE setInWindow NOTIFY configurationChanged)

    Q_PROPERTY(double textWidth READ textWidth NOTIFY measured)
    Q_PROPERTY(double textHeight READ textHeight NOTIFY measured)
    Q_PROPERTY(double leadingX READ leadingX NOTIFY configurationChanged)
    Q_PROPERTY(double step READ step NOTIFY configurationChanged)
    Q_PROPERTY(bool scrolling READ scrolling NOTIFY cycleChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY cycleChanged)
    Q_PROPERTY(int cycleGeneration READ cycleGeneration NOTIFY cycleChanged)
    // Animator durations in ms, and the translation at the scroll's end.
    Q_PROPERTY(double travel READ travel NOTIFY cycleChanged)
    Q_PROPERTY(int scrollMs READ scrollMs NOTIFY cycleChanged)
    Q_PROPERTY(int leadingHoldMs READ leadingHoldMs NOTIFY cycleChanged)
    Q_PROPERTY(int leadingTailMs READ leadingTailMs NOTIFY cycleChanged)
    Q_PROPERTY(int trailingHoldMs READ trailingHoldMs NOTIFY cycleChanged)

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

    double textWidth() const { return m_textWidth; }
    double textHeight() const { return m_textHeight; }
    double leadingX() const;
    double step() const;
    bool scrolling() const { return m_cycle.has_value(); }
    bool animating() const { return m_cycle.has_value() && m_inWindow; }
    int cycleGeneration() const { return m_generation; }
    const std::optional<PlayerBarMarqueeCycle> &cycle() const { return m_cycle; }

    double travel() const;
    int scrollMs() const;
    int leadingHoldMs() const;
    int leadingTailMs() const;
    int trailingHoldMs() const;

signals:
    void configurationChanged();
    void measured();
    void cycleChanged();

private:
    void measure();
    void updateCycle();

    QString m_text;
    QFont m_font;
    bool m_reduceMotion = false;
    bool m_rightToLeft = false;
    double m_viewWidth = 0;
    bool m_inWindow = false;
    double m_textWidth = 0;
    double m_textHeight = 0;
    std::optional<PlayerBarMarqueeCycle> m_cycle;
    bool m_needsRestart = true;
    int m_generation = 0;
};

} // namespace tamro
