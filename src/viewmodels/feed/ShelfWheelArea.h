#pragma once

// Lies over a shelf's row and takes its wheel events (never its clicks):
// the router decides per gesture whether they move the shelf sideways or the
// page up and down, and this moves that Flickable's content, clamped to its
// ends. Events are never sent on again.

#include "WheelRouter.h"

#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class ShelfWheelArea : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *shelf READ shelf WRITE setShelf NOTIFY targetsChanged)
    Q_PROPERTY(QQuickItem *page READ page WRITE setPage NOTIFY targetsChanged)

public:
    explicit ShelfWheelArea(QQuickItem *parent = nullptr);

    QQuickItem *shelf() const { return m_shelf; }
    void setShelf(QQuickItem *shelf);
    QQuickItem *page() const { return m_page; }
    void setPage(QQuickItem *page);

signals:
    void targetsChanged();

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    static void scroll(QQuickItem *flickable, Qt::Orientation orientation, double delta);

    QPointer<QQuickItem> m_shelf;
    QPointer<QQuickItem> m_page;
    WheelRouter m_router;
    QHash<int, QPointF> m_deltas;
    int m_nextId = 0;
};

} // namespace tamro
