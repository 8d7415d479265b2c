#pragma once

// A context menu as data: ordered entries (action, separator, submenu,
// non-selectable note), each with its label, symbol name and enabled and
// destructive flags. Builders keep the raw order; the renderer asks for
// visibleRows(), which drops leading, trailing and doubled separators.
// A menu lives as long as its presentation: the view disposes of it.

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tamro {

namespace MenuEntryKind {
Q_NAMESPACE
QML_ELEMENT
enum Value { Action, Separator, Submenu, Note };
Q_ENUM_NS(Value)
} // namespace MenuEntryKind

class ContextMenuModel;

struct MenuEntry
{
    MenuEntryKind::Value kind = MenuEntryKind::Action;
    // The English text the label was translated from; service text as is.
    QString key;
    QString label;
    QString symbol;
    bool enabled = true;
    bool destructive = false;
    std::function<void()> action;
    QPointer<ContextMenuModel> submenu;

    // An action labelled with the translation of `key` (English text).
    static MenuEntry make(const char *key, const char *symbol, std::function<void()> action);
    static MenuEntry separator();
    static MenuEntry note(QString key, QString label, QString symbol);
};

class ContextMenuModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the menu builders")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString symbol READ symbol CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY entriesChanged)

public:
    enum Role { KindRole = Qt::UserRole + 1, LabelRole, SymbolRole, EnabledRole, DestructiveRole, SubmenuRole };

    explicit ContextMenuModel(QObject *parent = nullptr);
    ContextMenuModel(QString title, QString symbol, QObject *parent = nullptr);

    QString title() const { return m_title; }
    QString symbol() const { return m_symbol; }
    int count() const { return int(m_entries.size()); }
    const QList<MenuEntry> &entries() const { return m_entries; }
    void setEntries(QList<MenuEntry> entries);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Rows the renderer shows: separators only between two other entries,
    // never two in a row.
    Q_INVOKABLE QVariantList visibleRows() const;
    // One entry as a map of its roles, for the renderer.
    Q_INVOKABLE QVariantMap entry(int row) const;
    // Runs an enabled action entry.
    Q_INVOKABLE void trigger(int row);
    // The menu (or submenu) is on screen.
    Q_INVOKABLE virtual void appeared() {}
    // The presentation ended.
    Q_INVOKABLE void dispose();

    // The index of the first entry whose key is `key`; -1 when none.
    int indexOf(const QString &key) const;

signals:
    void entriesChanged();

private:
    QString m_title;
    QString m_symbol;
    QList<MenuEntry> m_entries;
};

} // namespace tamro
