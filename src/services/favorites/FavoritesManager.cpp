/*
 * Keeps the favorites of the active scope in memory, changes them through small edits and writes
 * them to one file per scope. An edit builds a new list, hands it to setActive(), which updates
 * the model and signals, and then calls save(), which starts a delayed write on a worker thread. A
 * snapshot whose write failed waits in m_pendingItemsByScope, where load() prefers it to the file
 * and the flushes try it again. With m_skipPersistence set, m_itemsByScope takes the place of the
 * files in loading, saving and flushing.
 */
#include "services/favorites/FavoritesManager.h"

#include "async/DiagnosticsLogger.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QPointer>
#include <QStandardPaths>

#include <algorithm>

namespace tamro {

using namespace std::chrono_literals;

// The waits grow from 100 ms to 2 s and add up to 3.85 s.
const std::array<Duration, 5> FavoritesManager::recoveryRetryDelays = {100ms, 250ms, 500ms, 1000ms, 2000ms};

namespace {

// Each save restarts this wait, so edits at 0, 50 and 90 ms lead to one write that starts at about
// 190 ms.
constexpr Duration kSaveDelay = 100ms;

// The instance shared() returns. This pointer doesn't own it.
FavoritesManager *s_installed = nullptr;

void logSaveFailure(const QString &description)
{
    qCCritical(lcUI, "Failed to save favorites: %s", qUtf8Printable(description));
}

// Built outside the coroutine, so that no lambda type lives in its frame.
// The failure's description, or none on success.
Task<std::optional<QString>> writeInBackground(BackgroundExecutor executor, FavoritesFolder *folder,
                                               FavoritesList list, QString path)
{
    // The list and path are copied into the task, so the worker touches none of the manager's
    // changing state. The folder is only pointed to and must outlive the task. Creating the folder
    // before each write also brings back one that was deleted meanwhile.
    return runInBackground<std::optional<QString>>(std::move(executor), [folder, list, path]() -> std::optional<QString> {
        QString error;
        if (!folder->makeFolder(&error) || !folder->write(path, list.encode(), &error))
            return error;
        return std::nullopt;
    });
}

} // namespace

FavoritesManager::FavoritesManager(std::unique_ptr<FavoritesFolder> folder, bool skipPersistence, bool uiTestMode,
                                   Clock &clock, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_clock(clock)
    , m_skipPersistence(skipPersistence)
{
    // A single worker runs the writes in the order they were queued, so an older snapshot can't
    // land on top of a newer one.
    m_saveThread.setMaxThreadCount(1);
    if (!uiTestMode)
        return;
    // Mock favorites: shown before the first scope, seeded into the first
    // account scope. Missing or unreadable means none, silently.
    const QByteArray text = qgetenv("MOCK_FAVORITES");
    std::optional<FavoritesList> mock;
    if (!text.isEmpty())
        mock = FavoritesList::decode(text);
    if (mock) {
        // No scope is active yet, so this only shows the list. It is copied here because the next
        // line moves it away.
        setActive(*mock);
        m_pendingInitialItems = std::move(mock);
    }
}

FavoritesManager::~FavoritesManager()
{
    cancelSaveTask();
    for (const TaskHandle<void> &task : std::as_const(m_recoveryRetryTasks))
        task.cancel();
    // Another installed manager stays in place; only a pointer to this one is cleared.
    if (s_installed == this)
        s_installed = nullptr;
}

FavoritesManager &FavoritesManager::shared()
{
    // Built on first use and owned by the application object, so that object should exist before
    // the first call.
    if (!s_installed) {
        s_installed = new FavoritesManager(std::make_unique<FavoritesFolder>(defaultStorageDirectory()), false, false,
                                           Clock::system(), QCoreApplication::instance());
    }
    return *s_installed;
}

// Takes no ownership. After a null, the next shared() builds a new default manager.
void FavoritesManager::setShared(FavoritesManager *manager)
{
    s_installed = manager;
}

QString FavoritesManager::defaultStorageDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// ---- Scope ids ----

QString FavoritesManager::hashID(QByteArrayView bytes)
{
    // Half of the SHA-256 digest, 16 bytes, gives an id of 32 lower-case hex digits, which fits in
    // a file name whatever the input held.
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(16).toHex());
}

QString FavoritesManager::accountScopeID(const QString &ownerID, const QString &accountID)
{
    QByteArray bytes = ownerID.toUtf8();
    // The zero byte marks where the owner ends: without it "ab" with "c" and "a" with "bc" would
    // hash the same bytes and share a file.
    bytes.append('\0');
    bytes.append(accountID.toUtf8());
    return hashID(bytes);
}

QString FavoritesManager::scopeFilePath(const QString &scopeID) const
{
    return m_folder->path(QStringLiteral("favorites-") + scopeID + QStringLiteral(".json"));
}

std::optional<FavoritesList> FavoritesManager::inMemoryScope(const QString &scopeID) const
{
    // An absent result means nothing was stored for the scope, which differs from a stored empty
    // list.
    const auto it = m_itemsByScope.constFind(scopeID);
    if (it == m_itemsByScope.cend())
        return std::nullopt;
    return *it;
}

// ---- Observable state ----

void FavoritesManager::setActive(FavoritesList list)
{
    // Compared before the old list is replaced. The list is taken over even when the items are
    // equal, because its kept elements may differ, but the model and listeners hear only of item
    // changes. The model goes first, so a slot on itemsChanged already finds it up to date.
    const bool itemsDiffer = !haveSameFields(m_active.items, list.items);
    m_active = std::move(list);
    if (!itemsDiffer)
        return;
    m_model.setItems(m_active.items);
    emit itemsChanged();
}

void FavoritesManager::setActiveScopeID(const std::optional<QString> &scopeID)
{
    if (m_activeScopeID == scopeID)
        return;
    m_activeScopeID = scopeID;
    emit activeScopeIDChanged();
}

void FavoritesManager::setCanPersist(bool value)
{
    if (m_canPersistActiveSnapshot == value)
        return;
    m_canPersistActiveSnapshot = value;
    emit canPersistActiveSnapshotChanged();
}

// ---- Edits ----

qsizetype FavoritesManager::indexOf(const QString &contentId) const
{
    // Returns the first match in the active list's readable items; kept elements are not searched.
    for (qsizetype i = 0; i < m_active.items.size(); ++i) {
        if (m_active.items[i].contentId() == contentId)
            return i;
    }
    return -1;
}

bool FavoritesManager::isPinned(const QString &contentId) const
{
    return indexOf(contentId) >= 0;
}

void FavoritesManager::add(const FavoriteItem &item)
{
    // An item whose content id is already pinned is ignored and stays where it is.
    if (!editable() || isPinned(item.contentId()))
        return;
    // Edits work on a copy because setActive() has to compare the new list with the unchanged
    // m_active.
    FavoritesList next = m_active;
    next.items.prepend(item);
    setActive(std::move(next));
    save();
}

void FavoritesManager::remove(const QString &contentId)
{
    if (!editable())
        return;
    const qsizetype index = indexOf(contentId);
    if (index < 0)
        return;
    FavoritesList next = m_active;
    next.items.removeAt(index);
    setActive(std::move(next));
    save();
}

// `destination` is a gap in the old order, before the row of that number. Moving offsets {0, 2} of
// [A, B, C, D] to 3 gives [B, A, C, D]: moved rows keep their relative order whatever order the
// set yields.
void FavoritesManager::move(const QSet<int> &offsets, int destination)
{
    if (!editable())
        return;
    const qsizetype count = m_active.items.size();
    QList<int> sorted;
    for (int offset : offsets) {
        if (offset >= 0 && offset < count)
            sorted.append(offset);
    }
    std::sort(sorted.begin(), sorted.end());
    destination = std::clamp(destination, 0, int(count));
    QList<FavoriteItem> moved;
    QList<FavoriteItem> rest;
    int insertAt = 0;
    for (int i = 0; i < count; ++i) {
        // Translates the gap into the list without the moved rows: at row 3 of the example only B
        // has been left behind, so the block goes in at 1.
        if (i == destination)
            insertAt = int(rest.size());
        if (std::binary_search(sorted.cbegin(), sorted.cend(), i))
            moved.append(m_active.items[i]);
        else
            rest.append(m_active.items[i]);
    }
    // The loop never reaches a destination past the last row, so the end is handled here.
    if (destination == count)
        insertAt = int(rest.size());
    FavoritesList next = m_active;
    next.items = rest;
    for (qsizetype i = 0; i < moved.size(); ++i)
        next.items.insert(insertAt + i, moved[i]);
    setActive(std::move(next));
    save();
}

void FavoritesManager::moveToTop(const QString &contentId)
{
    if (!editable())
        return;
    const qsizetype index = indexOf(contentId);
    if (index < 0)
        return;
    FavoritesList next = m_active;
    next.items.move(index, 0);
    setActive(std::move(next));
    save();
}

void FavoritesManager::moveToEnd(const QString &contentId)
{
    if (!editable())
        return;
    const qsizetype index = indexOf(contentId);
    if (index < 0)
        return;
    FavoritesList next = m_active;
    // The end of the items; in the file the kept elements still follow.
    next.items.move(index, next.items.size() - 1);
    setActive(std::move(next));
    save();
}

// ---- Loading, saving, flushing ----

std::optional<FavoritesList> FavoritesManager::readList(const QString &path, QString *error)
{
    // Both steps report through the same string, so the caller can't tell an unreadable file from
    // bad JSON except by the text.
    const std::optional<QByteArray> bytes = m_folder->read(path, error);
    if (!bytes)
        return std::nullopt;
    return FavoritesList::decode(*bytes, error);
}

void FavoritesManager::load(const QString &scopeID)
{
    if (m_skipPersistence) {
        // An unknown scope gives an empty list.
        setActive(m_itemsByScope.value(scopeID));
        setCanPersist(true);
        return;
    }
    if (const auto pending = m_pendingItemsByScope.constFind(scopeID); pending != m_pendingItemsByScope.cend()) {
        // Newer than the file: shown, and written again shortly.
        FavoritesList snapshot = *pending;
        // The snapshot was copied first because erasing ends the iterator. If the new write fails
        // as well, runDebouncedSave() puts it back.
        m_pendingItemsByScope.erase(pending);
        setActive(std::move(snapshot));
        setCanPersist(true);
        // save() writes under m_activeScopeID, not under the argument, so the active scope must
        // already be the one being loaded.
        save();
        return;
    }
    const QString path = scopeFilePath(scopeID);
    // A missing file is a normal empty start that may be saved; only a file that exists but can't
    // be read blocks saving.
    if (!m_folder->exists(path)) {
        setActive({});
        setCanPersist(true);
        return;
    }
    QString error;
    std::optional<FavoritesList> list = readList(path, &error);
    if (list) {
        qCInfo(lcUI, "Loaded %ld favorite items", long(list->items.size()));
        setActive(std::move(*list));
        setCanPersist(true);
        return;
    }
    // Shown empty and read-only: the file keeps its bytes.
    qCCritical(lcUI, "Failed to load favorites: %s", qUtf8Printable(error));
    setActive({});
    setCanPersist(false);
}

void FavoritesManager::cancelSaveTask()
{
    // The handle is empty before the first save and after a flush.
    if (m_saveTask.isValid())
        m_saveTask.cancel();
}

// Does nothing without an active scope, so a list shown before the first scope is not written
// anywhere.
void FavoritesManager::save()
{
    if (!m_activeScopeID)
        return;
    setCanPersist(true);
    if (m_skipPersistence) {
        m_itemsByScope.insert(*m_activeScopeID, m_active);
        return;
    }
    cancelSaveTask();
    // List, scope id and path are fixed now: a scope switch during the wait doesn't redirect the
    // write to another scope's file.
    m_saveTask = spawn(runDebouncedSave(this, m_clock, m_active, *m_activeScopeID, scopeFilePath(*m_activeScopeID)));
}

Task<void> FavoritesManager::runDebouncedSave(QPointer<FavoritesManager> self, ClockRef clock, FavoritesList snapshot,
                                              QString scopeID, QString path)
{
    // The start is posted: the store (and its clock) may be gone by now.
    if (!self || isCancelled())
        co_return;
    try {
        co_await clock->sleep(kSaveDelay);
    } catch (const CancellationError &) {
        co_return;
    }
    // The manager may have been destroyed or a newer save started during the wait.
    if (!self || isCancelled())
        co_return;
    // Encoding and the synced replace run off the main thread. A save that a
    // newer one cancels still finishes its write, before the newer one's.
    std::optional<QString> failure;
    try {
        // The snapshot is passed as a copy because it is needed again if the write fails.
        failure = co_await writeInBackground(poolExecutor(&self->m_saveThread), self->m_folder.get(), snapshot, path);
    } catch (const CancellationError &) {
        co_return;
    }
    // Checked again after the write, since the lines below touch the manager's members.
    if (!self)
        co_return;
    if (!failure) {
        self->m_pendingItemsByScope.remove(scopeID);
        co_return;
    }
    logSaveFailure(*failure);
    // Keeps the unsaved list under its own scope, even if another one is active by now.
    self->m_pendingItemsByScope.insert(scopeID, std::move(snapshot));
}

// Writes at once on the calling thread. True also covers the cases with nothing to write; false
// means that the write failed and the list is now pending.
bool FavoritesManager::flushActiveScope()
{
    if (!m_activeScopeID)
        return true;
    cancelSaveTask();
    m_saveTask = {};
    // After a failed load the active list is only an empty placeholder, and writing it would
    // replace the file that could not be read.
    if (!m_canPersistActiveSnapshot)
        return true;
    if (m_skipPersistence) {
        m_itemsByScope.insert(*m_activeScopeID, m_active);
        return true;
    }
    if (write(m_active, scopeFilePath(*m_activeScopeID))) {
        m_pendingItemsByScope.remove(*m_activeScopeID);
        return true;
    }
    m_pendingItemsByScope.insert(*m_activeScopeID, m_active);
    return false;
}

void FavoritesManager::flushForQuit()
{
    flushActiveScope();
    if (m_skipPersistence)
        return;
    int failures = 0;
    // A copy of the keys, so the map can change while the loop runs.
    const QStringList scopes = m_pendingItemsByScope.keys();
    for (const QString &scopeID : scopes) {
        // The active scope was tried just above and is not tried twice, nor counted below.
        if (scopeID == m_activeScopeID)
            continue;
        if (!materializePendingItemsIfNeeded(scopeID))
            ++failures;
    }
    if (failures > 0)
        qCCritical(lcUI, "Failed to write %d unsaved favorites snapshot(s) at quit", failures);
}

bool FavoritesManager::write(const FavoritesList &list, const QString &path)
{
    // A background save already under way holds an older list and must finish first, or it could
    // replace the one written here.
    waitForBackgroundSaves();
    QString error;
    if (!m_folder->makeFolder(&error) || !m_folder->write(path, list.encode(), &error)) {
        logSaveFailure(error);
        return false;
    }
    return true;
}

} // namespace tamro
