/*
 * Keeps the ordered list of sidebar pins, exposes it as a flat Qt list model and saves it through
 * a store. An edit changes the list, notifies the views, emits itemsChanged() and calls save(),
 * which marks the list dirty and restarts a short delayed write, so a burst of edits ends in one
 * write. Playlist removal can be done in two steps: removePlaylistPins() returns the pins with
 * their positions, and the caller later either commits them or hands them to restore(). Committed
 * removals raise a counter for each id. Call flush() before destruction to keep a recent edit.
 */
#include "services/sidebar/SidebarPinnedItemsManager.h"

#include "async/DiagnosticsLogger.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

using namespace std::chrono_literals;

namespace tamro {

namespace {

// Counted from the latest edit, as each save() starts the wait anew: edits at 0, 60 and 120 ms
// lead to a single write at about 220 ms.
constexpr Duration kSaveDelay = 100ms;

} // namespace

// The persistence flag tests m_store and not options.store, which has been moved from by then.
// Members are initialised in the order the class declares them, so m_store has to be declared
// before m_skipPersistence.
SidebarPinnedItemsManager::SidebarPinnedItemsManager(Options options, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(std::move(options.store))
    , m_skipPersistence(options.skipPersistence || !m_store)
    , m_clock(options.clock ? *options.clock : Clock::system())
{
    if (!m_skipPersistence)
        load();
}

// Cancels the pending write and does not perform it.
SidebarPinnedItemsManager::~SidebarPinnedItemsManager()
{
    if (m_saveTask.isValid())
        m_saveTask.cancel();
}

void SidebarPinnedItemsManager::setItems(QList<SidebarPinnedItem> items)
{
    replaceItems(std::move(items));
}

// Resets the whole model, so views drop their per-row state; single-row edits use the insert,
// remove and move notifications instead. An equal list returns early and emits nothing. Nothing is
// saved here, so callers that edit must call save() themselves.
void SidebarPinnedItemsManager::replaceItems(QList<SidebarPinnedItem> items)
{
    if (items == m_items)
        return;
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
    emit itemsChanged();
}

void SidebarPinnedItemsManager::setCommittedRemovalGenerations(QHash<QString, quint64> generations)
{
    if (generations == m_generations)
        return;
    m_generations = std::move(generations);
    emit committedRemovalGenerationsChanged();
}

// Does not mark the list dirty. After a read error the list is empty in memory, but the stored
// data is not overwritten until an edit is made.
void SidebarPinnedItemsManager::load()
{
    if (m_skipPersistence)
        return;
    const SidebarPinsStore::Loaded loaded = m_store->load();
    if (!loaded.exists) {
        qCDebug(lcUI, "Sidebar pins file does not exist, starting fresh");
        return;
    }
    if (loaded.error) {
        qCCritical(lcUI, "Failed to load sidebar pinned items: %s", qUtf8Printable(*loaded.error));
        replaceItems({});
        return;
    }
    replaceItems(loaded.items);
    qCInfo(lcUI, "Loaded %ld sidebar pinned items", long(m_items.size()));
}

qsizetype SidebarPinnedItemsManager::indexOf(const QString &contentId) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].id() == contentId)
            return i;
    }
    return -1;
}

std::optional<SidebarPinnedItem> SidebarPinnedItemsManager::pin(const QString &contentId) const
{
    const qsizetype index = indexOf(contentId);
    return index < 0 ? std::nullopt : std::optional(m_items[index]);
}

// Uses isSameContent() and not the bare id that indexOf() compares, so the two can answer
// differently for the same item.
bool SidebarPinnedItemsManager::isPinned(const SidebarPinnedItem &item) const
{
    return std::any_of(m_items.cbegin(), m_items.cend(),
                       [&item](const SidebarPinnedItem &pinned) { return pinned.isSameContent(item); });
}

void SidebarPinnedItemsManager::add(const SidebarPinnedItem &item)
{
    if (isPinned(item)) {
        qCDebug(lcUI, "Item already pinned to sidebar: %s", qUtf8Printable(item.id()));
        return;
    }
    const int row = int(m_items.size());
    beginInsertRows({}, row, row);
    m_items.append(item);
    endInsertRows();
    emit itemsChanged();
    save();
    qCDebug(lcUI, "Added to sidebar: %s", qUtf8Printable(item.title()));
}

void SidebarPinnedItemsManager::toggle(const SidebarPinnedItem &item)
{
    if (!isPinned(item)) {
        add(item);
        return;
    }
    // Playlists are matched by playlistKey(), which can take out several pins at once; other items
    // are matched by their exact id. Passing true records the removal immediately, as a toggle has
    // no later commit step.
    if (item.playlist())
        removePlaylistPins(item.id(), true);
    else
        remove(item.id());
}

void SidebarPinnedItemsManager::remove(const QString &contentId)
{
    const qsizetype index = indexOf(contentId);
    if (index < 0) {
        qCDebug(lcUI, "Item not pinned to sidebar: %s", qUtf8Printable(contentId));
        return;
    }
    beginRemoveRows({}, int(index), int(index));
    // The pin is kept in a local because recording the removal and the log line still need it once
    // it has left the list.
    const SidebarPinnedItem removed = m_items.takeAt(index);
    endRemoveRows();
    emit itemsChanged();
    recordCommittedRemoval({removed});
    save();
    qCDebug(lcUI, "Removed from sidebar: %s", qUtf8Printable(removed.title()));
}

// `destination` is a gap in the list as it stands before the move. For A B C D with offset 0 and
// destination 3, B and C go before, D after, giving B C A D. Invalid offsets are ignored, and the
// moved pins keep their list order whatever the order of `offsets`.
void SidebarPinnedItemsManager::move(QList<int> offsets, int destination)
{
    const int count = int(m_items.size());
    QSet<int> moving;
    for (int offset : offsets) {
        if (offset >= 0 && offset < count)
            moving.insert(offset);
    }
    if (moving.isEmpty())
        return;
    destination = std::clamp(destination, 0, count);
    QList<SidebarPinnedItem> before;
    QList<SidebarPinnedItem> moved;
    QList<SidebarPinnedItem> after;
    for (int i = 0; i < count; ++i) {
        if (moving.contains(i))
            moved.append(m_items[i]);
        else if (i < destination)
            before.append(m_items[i]);
        else
            after.append(m_items[i]);
    }
    replaceItems(before + moved + after);
    save();
}

void SidebarPinnedItemsManager::moveUp(const QString &contentId)
{
    const qsizetype index = indexOf(contentId);
    // Covers both an unknown id (-1) and a pin that is already first (0).
    if (index <= 0)
        return;
    beginMoveRows({}, int(index), int(index), {}, int(index - 1));
    m_items.swapItemsAt(index, index - 1);
    endMoveRows();
    emit itemsChanged();
    save();
}

void SidebarPinnedItemsManager::moveDown(const QString &contentId)
{
    const qsizetype index = indexOf(contentId);
    if (index < 0 || index + 1 >= m_items.size())
        return;
    // Qt wants the row before which the moved one lands, numbered as before the move. Moving row 1
    // below row 2 thus needs 3; passing index + 1 would mean no move, which beginMoveRows()
    // rejects.
    beginMoveRows({}, int(index), int(index), {}, int(index + 2));
    m_items.swapItemsAt(index, index + 1);
    endMoveRows();
    emit itemsChanged();
    save();
}

void SidebarPinnedItemsManager::moveToTop(const QString &contentId)
{
    const qsizetype index = indexOf(contentId);
    if (index < 0)
        return;
    // Works on a copy so that replaceItems() can compare old and new; changing m_items directly
    // would bypass the model reset and the signal.
    QList<SidebarPinnedItem> items = m_items;
    items.move(index, 0);
    replaceItems(std::move(items));
    // Already first: nothing moved, but the write is still scheduled.
    save();
}

void SidebarPinnedItemsManager::moveToEnd(const QString &contentId)
{
    const qsizetype index = indexOf(contentId);
    if (index < 0)
        return;
    QList<SidebarPinnedItem> items = m_items;
    items.move(index, items.size() - 1);
    replaceItems(std::move(items));
    save();
}

QList<SidebarPinsPort::RemovedPin> SidebarPinnedItemsManager::removePlaylistPins(const QString &playlistId,
                                                                                 bool recordsCommittedRemoval)
{
    const QString target = SidebarPinnedItem::playlistKey(playlistId);
    QList<RemovedPin> removed;
    QList<SidebarPinnedItem> kept;
    QList<SidebarPinnedItem> removedItems;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const SidebarPinnedItem &pin = m_items[i];
        if (pin.playlist() && SidebarPinnedItem::playlistKey(pin.id()) == target) {
            // `i` is the position in the full list before anything was taken out, which is what
            // restore() relies on.
            removed.append(RemovedPin{QVariant::fromValue(pin), i});
            removedItems.append(pin);
        } else {
            kept.append(pin);
        }
    }
    if (removed.isEmpty()) {
        qCDebug(lcUI, "Playlist not pinned to sidebar: %s", qUtf8Printable(playlistId));
        return {};
    }
    replaceItems(std::move(kept));
    if (recordsCommittedRemoval)
        recordCommittedRemoval(removedItems);
    save();
    qCInfo(lcUI, "Removed %ld playlist pin(s) from sidebar", long(removed.size()));
    return removed;
}

// Leaves the list and the saved data alone; it only records the ids. Meant for pins taken out with
// recordsCommittedRemoval false, since committing recorded ones again would count them twice.
void SidebarPinnedItemsManager::commitPlaylistPinRemoval(const QList<RemovedPin> &pins)
{
    QList<SidebarPinnedItem> items;
    for (const RemovedPin &removed : pins) {
        if (removed.item.canConvert<SidebarPinnedItem>())
            items.append(removed.item.value<SidebarPinnedItem>());
    }
    recordCommittedRemoval(items);
}

void SidebarPinnedItemsManager::restore(const QList<RemovedPin> &pins)
{
    QList<RemovedPin> ordered = pins;
    // Inserting in ascending order lets each original index hold again. If B (1) and C (2) were
    // removed from A B C D, leaving A D, then B goes in at 1 and C at 2, which rebuilds A B C D.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const RemovedPin &a, const RemovedPin &b) { return a.index < b.index; });
    QList<SidebarPinnedItem> items = m_items;
    long restored = 0;
    for (const RemovedPin &entry : std::as_const(ordered)) {
        if (!entry.item.canConvert<SidebarPinnedItem>())
            continue;
        const SidebarPinnedItem pin = entry.item.value<SidebarPinnedItem>();
        // Checked against the working copy, so a pin added again in the meantime, or listed twice
        // in `pins`, is not duplicated.
        const bool present = std::any_of(items.cbegin(), items.cend(),
                                         [&pin](const SidebarPinnedItem &item) { return item.id() == pin.id(); });
        if (present)
            continue;
        // The list may have shrunk since the removal, so an index past the end becomes an append.
        items.insert(std::clamp<qsizetype>(entry.index, 0, items.size()), pin);
        ++restored;
    }
    if (restored == 0)
        return;
    replaceItems(std::move(items));
    save();
    qCInfo(lcUI, "Restored %ld playlist pin(s) to sidebar", restored);
}

// Ids are gathered in a set first, so two pins with the same id raise its counter by one, not two.
// An id seen for the first time goes from 0 to 1.
void SidebarPinnedItemsManager::recordCommittedRemoval(const QList<SidebarPinnedItem> &pins)
{
    QSet<QString> ids;
    for (const SidebarPinnedItem &pin : pins)
        ids.insert(pin.id());
    if (ids.isEmpty())
        return;
    QHash<QString, quint64> generations = m_generations;
    for (const QString &id : std::as_const(ids))
        generations[id] += 1; // unsigned: wraps to 0 past the maximum
    setCommittedRemovalGenerations(std::move(generations));
}

void SidebarPinnedItemsManager::save()
{
    if (m_skipPersistence)
        return;
    m_dirty = true;
    if (m_saveTask.isValid())
        m_saveTask.cancel();
    m_saveTask = spawn(runDelayedSave(this, m_clock));
}

// Takes a QPointer and its own clock reference by value, as the coroutine can outlive the manager.
// After the sleep it must check `self` again before touching any member.
Task<void> SidebarPinnedItemsManager::runDelayedSave(QPointer<SidebarPinnedItemsManager> self, ClockRef clock)
{
    if (!self || isCancelled())
        co_return;
    try {
        co_await clock->sleep(kSaveDelay);
    } catch (const CancellationError &) {
        co_return;
    }
    // The dirty flag is checked as well, because flush() may already have written the list.
    if (!self || isCancelled() || !self->m_dirty)
        co_return;
    self->m_dirty = false;
    self->m_store->write(self->m_items);
}

// Writes now what the delayed task would have written later. The task is cancelled first so it
// cannot write the same change again, and the store's own flush() runs even when the list is not
// dirty.
void SidebarPinnedItemsManager::flush()
{
    if (m_skipPersistence)
        return;
    if (m_saveTask.isValid())
        m_saveTask.cancel();
    m_saveTask = {};
    if (m_dirty) {
        m_dirty = false;
        m_store->write(m_items);
    }
    m_store->flush();
}

int SidebarPinnedItemsManager::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so any valid parent must report zero rows.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant SidebarPinnedItemsManager::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const SidebarPinnedItem &pin = m_items[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return pin.title();
    case IdRole:
        return pin.id();
    case SystemImageRole:
        return pin.systemImage();
    case IsAlbumRole:
        return pin.album() != nullptr;
    default:
        return {};
    }
}

// Replaces Qt's default role names, so QML sees just these four; DisplayRole is still answered by
// data() for widget views.
QHash<int, QByteArray> SidebarPinnedItemsManager::roleNames() const
{
    return {{IdRole, "pinId"}, {TitleRole, "title"}, {SystemImageRole, "systemImage"}, {IsAlbumRole, "isAlbum"}};
}

} // namespace tamro
