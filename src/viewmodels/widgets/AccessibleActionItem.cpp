/*
 * Gives AccessibleActionItem objects an accessible interface through which assistive technology
 * reads a name, child items and named actions. The item's constructor installs a factory, Qt calls
 * it when it needs an interface for an object, and the interface it makes reads its answers live
 * from the item. An action request goes back through triggerAccessibleAction, which emits a signal
 * for a name the item lists and ignores others.
 */
#include "AccessibleActionItem.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleObject>
#include <QQuickWindow>

namespace tamro {

namespace {

class AccessibleActionInterface : public QAccessibleObject, public QAccessibleActionInterface
{
public:
    explicit AccessibleActionInterface(AccessibleActionItem *item)
        : QAccessibleObject(item)
    {
    }

    // The static_cast holds because factory() makes this interface for an AccessibleActionItem and
    // nothing else.
    AccessibleActionItem *item() const { return static_cast<AccessibleActionItem *>(object()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        // The action interface is a second base at its own address, so the static_cast above must
        // adjust the pointer before it turns into void*.
        return QAccessibleObject::interface_cast(type);
    }

    QAccessibleInterface *parent() const override
    {
        QQuickItem *parentItem = item()->parentItem();
        // The window stands in as parent for an item without a parent item; with no window either,
        // there is no accessible parent.
        if (parentItem)
            return QAccessible::queryAccessibleInterface(parentItem);
        return item()->window() ? QAccessible::queryAccessibleInterface(item()->window()) : nullptr;
    }

    QList<QQuickItem *> accessibleChildren() const
    {
        // Hidden children and those without an interface are skipped, so an index here can differ
        // from one in childItems(): with the first of three hidden, child(0) is the second.
        // childCount, child and indexOfChild share this list, which keeps their indices
        // consistent.
        QList<QQuickItem *> children;
        for (QQuickItem *child : item()->childItems())
            if (child->isVisible() && QAccessible::queryAccessibleInterface(child))
                children << child;
        return children;
    }
    int childCount() const override { return int(accessibleChildren().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QQuickItem *> children = accessibleChildren();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children.at(index))
                                                      : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(accessibleChildren().indexOf(qobject_cast<QQuickItem *>(child->object()))) : -1;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? item()->accessibleName() : QString(); }
    QAccessible::Role role() const override { return QAccessible::Pane; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !item()->isVisible();
        return state;
    }
    QRect rect() const override
    {
        if (!item()->window())
            return {};
        // Scene coordinates start at the window's corner, so adding the window position gives
        // screen coordinates; toAlignedRect rounds outwards to cover the whole item.
        return item()->mapRectToScene(QRectF(0, 0, item()->width(), item()->height()))
            .translated(item()->window()->position())
            .toAlignedRect();
    }

    QStringList actionNames() const override { return item()->accessibleActions(); }
    void doAction(const QString &name) override { item()->triggerAccessibleAction(name); }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (auto *item = qobject_cast<AccessibleActionItem *>(object))
        return new AccessibleActionInterface(item);
    // Null tells Qt that this factory does not handle the object, so it can try others.
    return nullptr;
}

} // namespace

AccessibleActionItem::AccessibleActionItem(QQuickItem *parent)
    : QQuickItem(parent)
{
    installAccessibleFactory();
}

void AccessibleActionItem::setAccessibleActions(const QStringList &actions)
{
    if (actions == m_actions)
        return;
    m_actions = actions;
    emit accessibleActionsChanged();
}

void AccessibleActionItem::setAccessibleName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit accessibleActionsChanged();
}

bool AccessibleActionItem::triggerAccessibleAction(const QString &name)
{
    if (!m_actions.contains(name))
        return false;
    emit accessibleActionTriggered(name);
    return true;
}

void AccessibleActionItem::installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tamro
