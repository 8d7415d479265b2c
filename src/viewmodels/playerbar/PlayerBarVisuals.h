/*
 * Hands the slider numbers to QML and holds no state of its own: apart from iconBackground, each
 * getter and call forwards to PlayerBarSliderVisuals, so C++ and QML draw from one source. The
 * motion values are constant properties and need no change signal, while results that depend on
 * width or reduce motion are calls that take them as arguments.
 */
#pragma once

// The sliders' shared motion and shimmer numbers for QML, as the singleton
// PlayerBarVisuals of Tamro.ViewModels.

#include "PlayerBarValues.h"

#include <QColor>
#include <QEasingCurve>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class PlayerBarVisuals : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QEasingCurve thumbCurve READ thumbCurve CONSTANT)
    Q_PROPERTY(int thumbDuration READ thumbDuration CONSTANT)
    Q_PROPERTY(QEasingCurve trackCurve READ trackCurve CONSTANT)
    Q_PROPERTY(int trackDuration READ trackDuration CONSTANT)
    Q_PROPERTY(int shimmerPeriod READ shimmerPeriod CONSTANT)
public:
    // The default parent leaves the type default-constructible, so the QML engine can create the
    // singleton itself.
    explicit PlayerBarVisuals(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    QEasingCurve thumbCurve() const { return PlayerBarSliderVisuals::thumbAnimation().curve; }
    int thumbDuration() const { return PlayerBarSliderVisuals::thumbAnimation().durationMs; }
    QEasingCurve trackCurve() const { return PlayerBarSliderVisuals::trackAnimation().curve; }
    int trackDuration() const { return PlayerBarSliderVisuals::trackAnimation().durationMs; }
    int shimmerPeriod() const { return PlayerBarSliderVisuals::shimmerPeriodMs; }

    Q_INVOKABLE double shimmerBandWidth(double width) const { return PlayerBarSliderVisuals::shimmerBandWidth(width); }
    Q_INVOKABLE double shimmerOffset(double width, bool reduceMotion, bool atEnd) const
    {
        return PlayerBarSliderVisuals::shimmerOffset(width, reduceMotion, atEnd);
    }
    // An icon control's resting square: hover (enabled) 0.08, else selected
    // 0.06, else clear; white-based in the dark scheme.
    Q_INVOKABLE QColor iconBackground(bool hovered, bool selected, bool enabled, bool dark) const
    {
        // Hover wins over selection, and disabling cancels just the hover part: a disabled,
        // selected control under the pointer gets 0.06.
        const double alpha = (hovered && enabled) ? 0.08 : (selected ? 0.06 : 0.0);
        return dark ? QColor::fromRgbF(1, 1, 1, float(alpha)) : QColor::fromRgbF(0, 0, 0, float(alpha));
    }
    // Split from shimmerCentreOpacity because QML cannot read a std::pair; this is the pair's
    // first value.
    Q_INVOKABLE double shimmerEdgeOpacity(bool reduceMotion) const
    {
        return PlayerBarSliderVisuals::shimmerOpacities(reduceMotion).first;
    }
    Q_INVOKABLE double shimmerCentreOpacity(bool reduceMotion) const
    {
        return PlayerBarSliderVisuals::shimmerOpacities(reduceMotion).second;
    }
};

} // namespace tamro
