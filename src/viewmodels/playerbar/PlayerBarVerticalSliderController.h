#pragma once

// The volume slider's edit: a value 0...1 owned by the caller, edits framed
// by editingChanged(true/false), every actual change reported with the
// previous and the new value. Pointer y is in the slider's enlarged area
// (8 pt above the track's top).

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class PlayerBarVerticalSliderController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double value READ value WRITE setBoundValue NOTIFY valueChanged)
    Q_PROPERTY(double trackHeight READ trackHeight WRITE setTrackHeight NOTIFY layoutChanged)
    Q_PROPERTY(bool isDragging READ isDragging NOTIFY layoutChanged)
    Q_PROPERTY(bool isHovering READ isHovering WRITE setHovering NOTIFY layoutChanged)
    Q_PROPERTY(double fillHeight READ fillHeight NOTIFY layoutChanged)
    Q_PROPERTY(double thumbDiameter READ thumbDiameter NOTIFY layoutChanged)
    // The thumb's distance from the bottom.
    Q_PROPERTY(double thumbOffset READ thumbOffset NOTIFY layoutChanged)
    Q_PROPERTY(int percent READ percent NOTIFY layoutChanged)

public:
    static constexpr double accessibilityStep = 0.05;

    explicit PlayerBarVerticalSliderController(QObject *parent = nullptr);

    double value() const { return m_value; }
    // The caller's side of the binding: no callback.
    void setBoundValue(double value);
    double trackHeight() const { return m_trackHeight; }
    void setTrackHeight(double height);
    bool isDragging() const { return m_dragging; }
    bool isHovering() const { return m_hovering; }
    void setHovering(bool on);

    double fillHeight() const;
    double thumbDiameter() const;
    double thumbOffset() const;
    // clamp(value) x 100, truncated: 0.755 is 75.
    int percent() const;

    Q_INVOKABLE void dragMoved(double y);
    Q_INVOKABLE void dragEnded();
    // +1 increments by 0.05, -1 decrements, anything else nothing.
    Q_INVOKABLE void adjust(int direction);

signals:
    void valueChanged();
    void layoutChanged();
    void editingChanged(bool editing);
    void valueEdited(double previous, double value);

private:
    void setValue(double value);
    void setDragging(bool on);
    double clampedValue() const;

    double m_value = 0;
    double m_trackHeight = 0;
    bool m_dragging = false;
    bool m_hovering = false;
};

} // namespace tamro
