/*
 * Turns a control size and a scale into a spinner frame size, and gives QML engines one common
 * instance to ask.
 */
#include "WidgetMetrics.h"

#include <QCoreApplication>
#include <QJSEngine>

namespace tamro {

WidgetMetrics::WidgetMetrics(QObject *parent)
    : QObject(parent)
{
}

double WidgetMetrics::progressFrameSize(int controlSize, double scale)
{
    double base = 20;
    switch (controlSize) {
    case Mini:
        base = 12;
        break;
    case Small:
        base = 16;
        break;
    case Regular:
        base = 20;
        break;
    case Large:
        base = 24;
        break;
    case ExtraLarge:
        base = 32;
        break;
    }
    return scale * base;
}

WidgetMetrics *WidgetMetrics::create(QQmlEngine *, QJSEngine *)
{
    // Parented to the application, which deletes it; C++ ownership keeps an engine from deleting
    // the object other engines may share.
    static auto *instance = new WidgetMetrics(QCoreApplication::instance());
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

} // namespace tamro
