#pragma once

// Sizes of shared widgets that must not drift: the fixed spinner frame.

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tamro {

class WidgetMetrics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    enum ControlSize { Mini, Small, Regular, Large, ExtraLarge };
    Q_ENUM(ControlSize)

    // scale × 12, 16, 20, 24 or 32 by control size; anything else uses 20.
    Q_INVOKABLE static double progressFrameSize(int controlSize, double scale);

    static WidgetMetrics *create(QQmlEngine *, QJSEngine *);

private:
    explicit WidgetMetrics(QObject *parent);
};

} // namespace tamro
