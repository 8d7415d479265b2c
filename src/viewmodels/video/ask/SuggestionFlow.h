#pragma once

// Lays its visible children out left to right in their order, starting a new
// row when the next child would cross the right edge; rows stack top to
// bottom and share no alignment beyond the leading edge. The first child of
// a row never wraps, however wide it is.

#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace tamro {

namespace FlowLayout {
// The size the children need within `maximumWidth` (infinity for an open width).
QSizeF measure(const QList<QSizeF> &sizes, qreal maximumWidth, qreal horizontalSpacing, qreal verticalSpacing);
// The top-left corner of each child inside a width.
QList<QPointF> place(const QList<QSizeF> &sizes, qreal width, qreal horizontalSpacing, qreal verticalSpacing);
} // namespace FlowLayout

class SuggestionFlow : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal horizontalSpacing READ horizontalSpacing WRITE setHorizontalSpacing NOTIFY spacingChanged)
    Q_PROPERTY(qreal verticalSpacing READ verticalSpacing WRITE setVerticalSpacing NOTIFY spacingChanged)

public:
    explicit SuggestionFlow(QQuickItem *parent = nullptr);

    qreal horizontalSpacing() const { return m_horizontalSpacing; }
    void setHorizontalSpacing(qreal spacing);
    qreal verticalSpacing() const { return m_verticalSpacing; }
    void setVerticalSpacing(qreal spacing);

signals:
    void spacingChanged();

protected:
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void watch(QQuickItem *child);
    QList<QQuickItem *> laidOutChildren() const;

    qreal m_horizontalSpacing = 8;
    qreal m_verticalSpacing = 8;
};

} // namespace tamro
