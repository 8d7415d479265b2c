/*
 * Climbs from an item through its parents and describes the first that still awaits polishing or
 * is a busy stack view. A null item skips the loop and gives the empty answer.
 */
#include "support/AtRest.h"

#include <QQuickItem>
#include <QtQuickTest/quicktest.h>

namespace tamro::test {

namespace {

QString nameOf(const QObject *object)
{
    const QString name = object->objectName();
    const QString type = QString::fromLatin1(object->metaObject()->className());
    return name.isEmpty() ? type : QStringLiteral("%1 \"%2\"").arg(type, name);
}

} // namespace

QString notAtRest(const QQuickItem *item)
{
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (QQuickTest::qIsPolishScheduled(at))
            return QStringLiteral("%1 is not laid out yet").arg(nameOf(at));
        // Matched by class name, so subclasses count too.
        if (at->inherits("QQuickStackView") && at->property("busy").toBool())
            return QStringLiteral("%1 is busy").arg(nameOf(at));
    }
    return {};
}

} // namespace tamro::test
