#pragma once

// The user's favorites (the pins of the Home shelf), kept per favorites scope
// in files of the product's data folder: loading, debounced saving, edits,
// scope switches with recovery and legacy migration, timed retries, owner
// merges in three crash-safe phases and the owner-state backup. Every member
// runs on the main thread; every file operation goes through the
// FavoritesFolder. The debounced saves encode and write on a background
// thread, one at a time and in order; every other write first waits for
// those, so the file never goes back in time.

#include "async/BackgroundExecutor.h"
#include "async/Clock.h"
#include "async/Task.h"
#include "models/FavoriteItem.h"
#include "services/favorites/FavoritesFolder.h"
#include "services/favorites/FavoritesList.h"
#include "services/favorites/FavoritesListModel.h"

#include <QByteArrayView>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QThreadPool>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace tamro {

class FavoritesManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString activeScopeID READ activeScopeIDText NOTIFY activeScopeIDChanged)
    Q_PROPERTY(bool canPersistActiveSnapshot READ canPersistActiveSnapshot NOTIFY canPersistActiveSnapshotChanged)
    Q_PROPERTY(FavoritesListModel *itemsModel READ itemsModel CONSTANT)

public:
    static inline const QString guestScope = QStringLiteral("guest");

    // Waits between attempts of a failed repair: 0.1 s, 0.25 s, 0.5 s, 1 s,
    // then 2 s for every further attempt.
    static const std::array<Duration, 5> recoveryRetryDelays;

    enum class LegacyMigrationResult { completed, deferred, failed };

    struct ScopeMergeKey
    {
        QString sourceScopeID;
        QString targetScopeID;
        friend bool operator==(const ScopeMergeKey &, const ScopeMergeKey &) = default;
        friend size_t qHash(const ScopeMergeKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.sourceScopeID, key.targetScopeID);
        }
    };

    // `skipPersistence`: under UI tests and unit tests no file is read or
    // written; scopes live in memory. `uiTestMode` also reads
    // "MOCK_FAVORITES". The clock drives the save debounce and the retries
    // and must outlive the store.
    FavoritesManager(std::unique_ptr<FavoritesFolder> folder, bool skipPersistence, bool uiTestMode = false,
                     Clock &clock = Clock::system(), QObject *parent = nullptr);
    ~FavoritesManager() override;

    // The instance the application installed, or (when none was) one on
    // the product's data folder with persistence.
    static FavoritesManager &shared();
    static void setShared(FavoritesManager *manager);
    // ~/.local/share/Tamro by default.
    static QString defaultStorageDirectory();

    // ---- The active scope and its edits ----
    const QList<FavoriteItem> &items() const { return m_active.items; }
    FavoritesListModel *itemsModel() { return &m_model; }
    const std::optional<QString> &activeScopeID() const { return m_activeScopeID; }
    bool canPersistActiveSnapshot() const { return m_canPersistActiveSnapshot; }
    bool skipPersistence() const { return m_skipPersistence; }
    QString storageDirectory() const { return m_folder->directory(); }

    bool isPinned(const QString &contentId) const;
    void add(const FavoriteItem &item);
    void remove(const QString &contentId);
    // Moves the rows at `offsets` (relative order kept) to just before the
    // row that stood at `destination` (the end when it equals the count).
    void move(const QSet<int> &offsets, int destination);
    void moveToTop(const QString &contentId);
    void moveToEnd(const QString &contentId);

    // ---- Persistence ----
    void load(const QString &scopeID);
    void save();
    bool flushActiveScope();
    // For the application's aboutToQuit: writes the active scope at once,
    // then every other scope's unsaved snapshot.
    void flushForQuit();
    // Blocks until the background saves handed over so far are on disk (or
    // failed); their results reach the store through posted calls.
    void waitForBackgroundSaves() { m_saveThread.waitForDone(); }
    // One list as a scope file, atomically; true on success. Waits for the
    // background saves handed over so far.
    bool write(const FavoritesList &list, const QString &path);

    static QString hashID(QByteArrayView bytes);
    static QString accountScopeID(const QString &ownerID, const QString &accountID);
    static FavoritesList merging(const FavoritesList &first, const FavoritesList &second)
    {
        return FavoritesList::merging(first, second);
    }
    static FavoritesList targetOwnedItems(const FavoritesList &baseline, const FavoritesList &current,
                                          const std::optional<FavoritesList> &previousPrepared)
    {
        return FavoritesList::targetOwnedItems(baseline, current, previousPrepared);
    }

    // ---- Scopes, recovery, legacy migration ----
    const std::optional<QString> &lastAccountScopeID() const { return m_lastAccountScopeID; }
    const std::optional<QString> &lastLegacyAccountID() const { return m_lastLegacyAccountID; }
    void setLastAccountScopeID(const std::optional<QString> &scopeID) { m_lastAccountScopeID = scopeID; }
    void setLastLegacyAccountID(const std::optional<QString> &accountID) { m_lastLegacyAccountID = accountID; }

    void setActiveAccountScopeID(const std::optional<QString> &scopeID, const std::optional<QString> &legacyAccountID);
    void switchScope(const std::optional<QString> &scopeID, bool migratesLegacyFavorites,
                     const std::optional<QString> &legacyAccountID);
    void recoverLegacyAccountFavorites(const QString &accountID, const QString &scopeID);

    // ---- Owner merges and the owner-state backup ----
    bool prepareAccountScopeMerge(const QString &sourceOwnerID, const QString &targetOwnerID,
                                  const QStringList &accountIDs);
    bool commitAccountScopeMerge(const QString &sourceOwnerID, const QString &targetOwnerID,
                                 const QStringList &accountIDs);
    bool finalizeAccountScopeMerge(const QString &sourceOwnerID, const QString &targetOwnerID,
                                   const QStringList &accountIDs);
    std::optional<QByteArray> loadOwnerStateBackup();
    bool saveOwnerStateBackup(const QByteArray &bytes);

    // ---- Inspection (tests, diagnostics) ----
    bool hasPendingSnapshot(const QString &scopeID) const { return m_pendingItemsByScope.contains(scopeID); }
    std::optional<FavoritesList> inMemoryScope(const QString &scopeID) const;
    bool hasRecoveryRetry(const QString &key) const { return m_recoveryRetryTasks.contains(key); }
    QString scopeFilePath(const QString &scopeID) const;
    std::optional<QString> legacyAccountFavoritesPath(const QString &accountID) const;
    QString legacyClaimPath(const QString &sourcePath, const QString &scopeID) const;

signals:
    void itemsChanged();
    void activeScopeIDChanged();
    void canPersistActiveSnapshotChanged();

private:
    QString activeScopeIDText() const { return m_activeScopeID.value_or(QString()); }
    void setActive(FavoritesList list);
    void setActiveScopeID(const std::optional<QString> &scopeID);
    void setCanPersist(bool value);
    bool editable() const { return m_activeScopeID && m_canPersistActiveSnapshot; }
    qsizetype indexOf(const QString &contentId) const;
    void cancelSaveTask();
    // Static: a task may start after the store is gone, so it reaches the
    // store only through `self`.
    static Task<void> runDebouncedSave(QPointer<FavoritesManager> self, ClockRef clock, FavoritesList snapshot,
                                       QString scopeID, QString path);
    // Reads and decodes a favorites file; absent when missing or unreadable
    // (`error` says which; empty for a missing file).
    std::optional<FavoritesList> readList(const QString &path, QString *error);

    // Recovery.
    bool recoverScope(const QString &scopeID, bool migratesLegacyFavorites,
                      const std::optional<QString> &legacyAccountID);
    void loadScopeAfterFailedRecovery(const QString &scopeID);
    bool materializePendingItemsIfNeeded(const QString &scopeID);
    QStringList legacyClaimPaths(const QString &scopeID, const std::optional<QString> &legacyAccountID) const;
    bool reserveLegacySource(const QString &sourcePath, const QString &scopeID);
    void releaseLegacySourceIfBoundOrAbsent(const QString &sourcePath, const QString &scopeID);
    LegacyMigrationResult migrateLegacyFileIfNeeded(const QString &sourcePath, const QString &scopeID);
    LegacyMigrationResult migrateLegacyFile(const QString &sourcePath, const QString &scopeID);
    LegacyMigrationResult commitLegacyClaim(const QString &claimPath, const QString &scopePath);
    bool syncFolder(const char *failureMessage);

    using RetryOperation = std::function<bool()>;
    void scheduleRecoveryRetry(const QString &key, int attempt, RetryOperation operation);
    static Task<void> runRecoveryRetry(QPointer<FavoritesManager> self, ClockRef clock, QString key, Duration delay,
                                       int nextAttempt, RetryOperation operation);
    void cancelRecoveryRetry(const QString &key);
    void scheduleScopeRecoveryRetry(const QString &scopeID, bool migratesLegacyFavorites,
                                    const std::optional<QString> &legacyAccountID, int attempt);
    void scheduleAccountRecoveryRetry(const QString &accountID, const QString &scopeID, int attempt);

    // Merges.
    struct ScopePair
    {
        QString accountID;
        ScopeMergeKey key;
    };
    static QList<ScopePair> scopePairs(const QString &sourceOwnerID, const QString &targetOwnerID,
                                       const QStringList &accountIDs);
    QString mergeWorkFilePath(const ScopeMergeKey &key, const QString &suffix) const;
    bool prepareStoredScopeMerge(const ScopeMergeKey &key, const QString &legacyAccountID);
    bool commitPreparedScopeMerge(const ScopeMergeKey &key);
    bool canFinalizeScopeMerge(const ScopeMergeKey &key, const QString &legacyAccountID);
    void retargetPendingLegacyRecovery(const ScopeMergeKey &key, const QString &accountID);
    bool cleanupPreparedScopeMerge(const ScopeMergeKey &key, const QString &legacyAccountID);

    std::unique_ptr<FavoritesFolder> m_folder;
    Clock &m_clock;
    FavoritesListModel m_model;

    FavoritesList m_active;
    std::optional<QString> m_activeScopeID;
    const bool m_skipPersistence;
    QHash<QString, FavoritesList> m_itemsByScope;
    QHash<QString, FavoritesList> m_pendingItemsByScope;
    QHash<ScopeMergeKey, FavoritesList> m_preparedMergeItems;
    QHash<ScopeMergeKey, FavoritesList> m_mergeBaselineItems;
    std::optional<QString> m_lastAccountScopeID;
    std::optional<QString> m_lastLegacyAccountID;
    std::optional<FavoritesList> m_pendingInitialItems;
    TaskHandle<void> m_saveTask;
    QHash<QString, TaskHandle<void>> m_recoveryRetryTasks;
    QHash<QString, QString> m_legacyRecoveryScopeBySourceName;
    bool m_canPersistActiveSnapshot = false;
    // Last member: destroyed first, its destructor waits for a write in
    // progress while the folder still exists.
    QThreadPool m_saveThread;
};

} // namespace tamro
