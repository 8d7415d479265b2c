#pragma once

// The now-playing bars' decisions. The view sets its inputs; equal inputs
// change nothing. Bar geometry follows spacing, width and height; the
// animation record (animating, reduce motion, in a window, bar count,
// height) decides when the bars' animations are rebuilt, and each rebuild
// raises `rebuildCount`. The motion itself runs in render-thread animators.

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tamro {

class EqualizerBarsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isAnimating READ isAnimating WRITE setIsAnimating NOTIFY configurationChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY configurationChanged)
    Q_PROPERTY(int barCount READ barCount WRITE setBarCount NOTIFY configurationChanged)
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY configurationChanged)
    Q_PROPERTY(double barWidth READ barWidth WRITE setBarWidth NOTIFY configurationChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY configurationChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY configurationChanged)
    Q_PROPERTY(bool inWindow READ inWindow WRITE setInWindow NOTIFY recordChanged)
    Q_PROPERTY(double height READ height WRITE setHeight NOTIFY recordChanged)
    Q_PROPERTY(double viewWidth READ viewWidth WRITE setViewWidth NOTIFY layoutChanged)
    Q_PROPERTY(int rebuildCount READ rebuildCount NOTIFY rebuilt)
    Q_PROPERTY(bool animationsRunning READ animationsRunning NOTIFY rebuilt)
    Q_PROPERTY(double idealWidth READ idealWidth NOTIFY configurationChanged)
public:
    explicit EqualizerBarsState(QObject *parent = nullptr);

    struct Configuration
    {
        bool isAnimating = false;
        bool reduceMotion = false;
        int barCount = 0;
        double spacing = 0;
        double barWidth = 0;
        double cornerRadius = 0;
        QColor color;
        // Lengths compare exactly; a NaN never equals.
        bool operator==(const Configuration &) const = default;
    };
    struct AnimationRecord
    {
        bool isAnimating = false;
        bool reduceMotion = false;
        bool isInWindow = false;
        int barCount = 0;
        double height = 0;
        bool operator==(const AnimationRecord &) const = default;
    };

    // Returns false when the configuration equals the stored one.
    bool configure(const Configuration &configuration);

    bool isAnimating() const { return m_configuration.isAnimating; }
    bool reduceMotion() const { return m_configuration.reduceMotion; }
    int barCount() const { return m_configuration.barCount; }
    double spacing() const { return m_configuration.spacing; }
    double barWidth() const { return m_configuration.barWidth; }
    double cornerRadius() const { return m_configuration.cornerRadius; }
    QColor color() const { return m_configuration.color; }
    bool inWindow() const { return m_inWindow; }
    double height() const { return m_height; }
    double viewWidth() const { return m_viewWidth; }
    int rebuildCount() const { return m_rebuildCount; }
    // Animations run only while animating, in a window, without reduce motion.
    bool animationsRunning() const;
    // n × width + (n − 1) × spacing, 0 for no bars.
    double idealWidth() const;

    void setIsAnimating(bool on);
    void setReduceMotion(bool on);
    void setBarCount(int count);
    void setSpacing(double value);
    void setBarWidth(double value);
    void setCornerRadius(double value);
    void setColor(const QColor &value);
    void setInWindow(bool on);
    void setHeight(double value);
    void setViewWidth(double value);

    // Per bar (index from 0): centre x in the view (group centred), the
    // height it stands at, its animation's peak, rise time and start delay.
    Q_INVOKABLE double barCenterX(int index) const;
    Q_INVOKABLE double standingHeight(int index) const;
    Q_INVOKABLE double baseHeight() const { return 0.3 * m_height; }
    Q_INVOKABLE double peakHeight(int index) const;
    Q_INVOKABLE double riseTime(int index) const;
    Q_INVOKABLE double startDelay(int index) const { return 0.15 * index; }

signals:
    void configurationChanged();
    void recordChanged();
    void layoutChanged();
    // The bars' heights and animations were built again.
    void rebuilt();

private:
    void updateAnimations();

    Configuration m_configuration;
    bool m_configured = false;
    bool m_inWindow = false;
    double m_height = 0;
    double m_viewWidth = 0;
    std::optional<AnimationRecord> m_record;
    int m_rebuildCount = 0;
};

} // namespace tamro
