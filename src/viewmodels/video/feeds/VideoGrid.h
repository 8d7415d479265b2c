#pragma once

// The columns of every video grid: as many 210-point columns with 16
// points between them as the width holds (at least one), each card at
// most 320 points wide.

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tamro {

namespace VideoGridColumns {
inline constexpr double minimumCardWidth = 210;
inline constexpr double maximumCardWidth = 320;
inline constexpr double spacing = 16;

// n = max(1, ⌊(W + 16) / 226⌋).
int columnCount(double width);
// min(320, (W − 16(n − 1)) / n), never below zero.
double cardWidth(double width);
} // namespace VideoGridColumns

class VideoGrid : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double spacing READ spacing CONSTANT)
public:
    Q_INVOKABLE static int columnCount(double width) { return VideoGridColumns::columnCount(width); }
    Q_INVOKABLE static double cardWidth(double width) { return VideoGridColumns::cardWidth(width); }
    static double spacing() { return VideoGridColumns::spacing; }

    static VideoGrid *create(QQmlEngine *, QJSEngine *);

private:
    explicit VideoGrid(QObject *parent);
};

} // namespace tamro
