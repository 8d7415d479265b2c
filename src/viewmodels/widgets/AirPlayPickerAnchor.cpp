/*
 * Computes the centre of a tracked item in global coordinates on demand, so a moved item or window
 * needs no notification.
 */
#include "AirPlayPickerAnchor.h"

#include <QQuickWindow>

namespace tamro {

AirPlayPickerAnchor::AirPlayPickerAnchor(QObject *parent)
    : QObject(parent)
{
}

void AirPlayPickerAnchor::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    m_view = view;
    emit viewChanged();
}

std::optional<QPointF> AirPlayPickerAnchor::point() const
{
    // The QPointer turns null when the item is destroyed.
    if (!m_view || !m_view->window())
        return std::nullopt;
    return m_view->mapToGlobal(QPointF(m_view->width() / 2, m_view->height() / 2));
}

QVariant AirPlayPickerAnchor::screenPoint() const
{
    const std::optional<QPointF> value = point();
    return value ? QVariant(*value) : QVariant();
}

} // namespace tamro
