#pragma once

// Whether an item has its final geometry, the rule every test's click waits
// for (the UI driver's clicks, and the Qt Quick tests' through
// tests/qml/AtRestTestCase.qml): the item and each of its ancestors
// polished, and no ancestor StackView busy.
// - A positioner or layout whose size changed lays its children out again
//   on its next polish; until then they keep their old places (a row laid
//   out once at zero width has them all at its left edge, the last on top).
// - A stack's push and pop transitions give the sliding page its start x
//   (the style's XAnimator) and the end x only when the slide ends: the
//   page's scene position is still all through the slide, so only the
//   stack says the page is not yet where it will be.
// Animators outside a stack's transition (on an item, in a list view's or
// a state's transition) give the item its end value when they start and
// move only what is drawn, so its geometry is already final.

#include <QObject>
#include <QString>

class QQuickItem;

namespace tamro::test {

// What keeps `item` from its final geometry, named for a failure message;
// empty when nothing does.
QString notAtRest(const QQuickItem *item);

// The same for a Qt Quick test's QML (its `atRest` context property).
class AtRestProbe : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    Q_INVOKABLE QString reason(QQuickItem *item) const { return notAtRest(item); }
};

} // namespace tamro::test
