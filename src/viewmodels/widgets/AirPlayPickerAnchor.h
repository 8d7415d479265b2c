#pragma once

// Where the route picker should open: the anchor item's centre in screen
// coordinates, read at the moment of the press, if the item is in a window.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tamro {

class AirPlayPickerAnchor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
public:
    explicit AirPlayPickerAnchor(QObject *parent = nullptr);

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

    std::optional<QPointF> point() const;
    // The point for QML, or undefined.
    Q_INVOKABLE QVariant screenPoint() const;

signals:
    void viewChanged();

private:
    QPointer<QQuickItem> m_view;
};

} // namespace tamro
