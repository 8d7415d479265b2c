/*
 * Holds a menu's entries and serves them to a view as list rows, as maps and as a filtered list of
 * row numbers. Entries are replaced only as a whole through setEntries(), which resets the model
 * before it emits entriesChanged. The numbers from visibleRows() index the raw list and are the
 * ones entry() and trigger() take, so they hold only until the next replacement.
 */
#include "ContextMenuModel.h"

#include <QCoreApplication>

namespace tamro {

MenuEntry MenuEntry::make(const char *key, const char *symbol, std::function<void()> action)
{
    MenuEntry made;
    made.key = QString::fromUtf8(key);
    // Looked up in the "ItemMenu" context, the one callers mark their texts with. Without a
    // translation the English key itself becomes the label.
    made.label = QCoreApplication::translate("ItemMenu", key);
    made.symbol = QString::fromUtf8(symbol);
    made.action = std::move(action);
    return made;
}

MenuEntry MenuEntry::separator()
{
    MenuEntry entry;
    entry.kind = MenuEntryKind::Separator;
    entry.enabled = false;
    return entry;
}

MenuEntry MenuEntry::note(QString key, QString label, QString symbol)
{
    MenuEntry entry;
    entry.kind = MenuEntryKind::Note;
    entry.key = std::move(key);
    entry.label = std::move(label);
    entry.symbol = std::move(symbol);
    entry.enabled = false;
    return entry;
}

ContextMenuModel::ContextMenuModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

ContextMenuModel::ContextMenuModel(QString title, QString symbol, QObject *parent)
    : QAbstractListModel(parent)
    , m_title(std::move(title))
    , m_symbol(std::move(symbol))
{
}

void ContextMenuModel::setEntries(QList<MenuEntry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
    emit entriesChanged();
}

int ContextMenuModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ContextMenuModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const MenuEntry &entry = m_entries.at(index.row());
    switch (role) {
    case KindRole:
        return int(entry.kind);
    case Qt::DisplayRole:
    case LabelRole:
        return entry.label;
    case SymbolRole:
        return entry.symbol;
    case EnabledRole:
        return entry.enabled;
    case DestructiveRole:
        return entry.destructive;
    case SubmenuRole:
        // The QPointer reads as null once the submenu is destroyed, and the view then gets a null
        // object.
        return QVariant::fromValue<QObject *>(entry.submenu.data());
    default:
        return {};
    }
}

QHash<int, QByteArray> ContextMenuModel::roleNames() const
{
    return {{KindRole, "kind"},           {LabelRole, "label"},
            {SymbolRole, "symbol"},       {EnabledRole, "enabled"},
            {DestructiveRole, "destructive"}, {SubmenuRole, "submenu"}};
}

// A separator is only remembered, and written out when a later entry is shown. With separator, A,
// separator, separator, B, separator in rows 0 to 5 the result is 1, 3, 4: row 0 comes before any
// shown entry, row 3 is the one nearest to B, and nothing follows row 5.
QVariantList ContextMenuModel::visibleRows() const
{
    QVariantList rows;
    bool pendingSeparator = false;
    for (int row = 0; row < m_entries.size(); ++row) {
        const MenuEntry &entry = m_entries.at(row);
        if (entry.kind == MenuEntryKind::Separator) {
            pendingSeparator = !rows.isEmpty();
            continue;
        }
        // A submenu whose model is gone is hidden. It leaves the pending separator as it is, so
        // the separators around it count as one.
        if (entry.kind == MenuEntryKind::Submenu && !entry.submenu)
            continue;
        if (pendingSeparator) {
            // The separator's own row, so the view can name it.
            int separatorRow = row - 1;
            // Steps back over hidden submenus. It ends at a separator, because one was met before
            // the flag could be set.
            while (m_entries.at(separatorRow).kind != MenuEntryKind::Separator)
                --separatorRow;
            rows.append(separatorRow);
            pendingSeparator = false;
        }
        rows.append(row);
    }
    return rows;
}

QVariantMap ContextMenuModel::entry(int row) const
{
    if (row < 0 || row >= m_entries.size())
        return {};
    const MenuEntry &entry = m_entries.at(row);
    return {{QStringLiteral("kind"), int(entry.kind)},
            {QStringLiteral("key"), entry.key},
            {QStringLiteral("label"), entry.label},
            {QStringLiteral("symbol"), entry.symbol},
            {QStringLiteral("enabled"), entry.enabled},
            {QStringLiteral("destructive"), entry.destructive},
            {QStringLiteral("submenu"), QVariant::fromValue<QObject *>(entry.submenu.data())}};
}

void ContextMenuModel::trigger(int row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    const MenuEntry &entry = m_entries.at(row);
    // Separators, notes, submenus, disabled entries and entries without an action are ignored, so
    // the view may pass on each click.
    if (entry.kind != MenuEntryKind::Action || !entry.enabled || !entry.action)
        return;
    // The action may rebuild the entries.
    const std::function<void()> action = entry.action;
    action();
}

void ContextMenuModel::dispose()
{
    // Deletion waits for the event loop, so a handler of this menu that is still running can
    // return first.
    deleteLater();
}

int ContextMenuModel::indexOf(const QString &key) const
{
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).key == key)
            return row;
    }
    return -1;
}

} // namespace tamro
