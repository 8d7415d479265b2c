#pragma once

// QML 6.4 cannot give an item named accessibility actions. An item of this
// class lists its actions by name and announces a triggered one; a factory
// installed once gives it an accessible interface with those actions (and
// its child items as children). The pull-to-refresh area and the home
// feed's cells use it.

#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class AccessibleActionItem : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList accessibleActions READ accessibleActions WRITE setAccessibleActions NOTIFY accessibleActionsChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName WRITE setAccessibleName NOTIFY accessibleActionsChanged)
public:
    explicit AccessibleActionItem(QQuickItem *parent = nullptr);

    QStringList accessibleActions() const { return m_actions; }
    void setAccessibleActions(const QStringList &actions);
    QString accessibleName() const { return m_name; }
    void setAccessibleName(const QString &name);

    // Runs a named action as assistive technology would.
    Q_INVOKABLE bool triggerAccessibleAction(const QString &name);

    // Installs the accessible-interface factory; idempotent.
    static void installAccessibleFactory();

signals:
    void accessibleActionsChanged();
    void accessibleActionTriggered(const QString &name);

private:
    QStringList m_actions;
    QString m_name;
};

} // namespace tamro
