// Scope switching, recovery of a scope before it is shown, legacy migration
// and the timed retries of failed repairs.

#include "services/favorites/FavoritesManager.h"

#include "async/DiagnosticsLogger.h"

#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

namespace tamro {

namespace {

// Switches between scopes and brings favorites from legacy files into a scope before its list is
// shown. switchScope flushes the old scope and runs recoverScope; on success the scope is loaded,
// on failure it is shown without saving and a retry is scheduled. While the program runs, a map
// reserves a legacy file for one scope; on disk, a claim file named after the scope keeps that
// binding across a crash. Retries are kept by key, repeat the same steps with growing waits and
// stop once the operation reports success.
void logFileFailure(const char *message, const QString &description)
{
    qCCritical(lcUI, message, qUtf8Printable(description));
}

// Reservations and claim hashes use this bare name, so they do not depend on the folder's
// location.
QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

// ---- Switching ----

void FavoritesManager::setActiveAccountScopeID(const std::optional<QString> &scopeID,
                                               const std::optional<QString> &legacyAccountID)
{
    // Remembered even when guest mode returns early below, so the account scope is known when
    // guest mode ends.
    m_lastAccountScopeID = scopeID;
    m_lastLegacyAccountID = scopeID ? legacyAccountID : std::nullopt;
    // Guest mode keeps its favorites; the account scope waits for its end.
    if (m_activeScopeID == guestScope && scopeID)
        return;
    // A missing scope gets past the guest check as well and leaves no scope active. Migration is
    // on exactly when there is a scope to migrate into.
    switchScope(scopeID, scopeID.has_value(), legacyAccountID);
}

void FavoritesManager::switchScope(const std::optional<QString> &scopeID, bool migratesLegacyFavorites,
                                   const std::optional<QString> &legacyAccountID)
{
    if (scopeID) {
        // The recovery is about to run directly, so a waiting retry for the same scope would only
        // repeat it later.
        cancelRecoveryRetry(QStringLiteral("scope:") + *scopeID);
        if (legacyAccountID)
            cancelRecoveryRetry(QStringLiteral("account:") + *legacyAccountID + QLatin1Char(':') + *scopeID);
    }
    if (scopeID && m_activeScopeID == scopeID) {
        // Asked again for the scope shown: save it, then read it back.
        flushActiveScope();
    } else if (!scopeID && !m_activeScopeID) {
        setActive({});
        return;
    } else {
        // Must come before the ID changes, while the list in memory still belongs to the old
        // scope.
        flushActiveScope();
        setActiveScopeID(scopeID);
        // The list still holds the old scope's items here. With saving off, they cannot be edited
        // or saved under the new ID.
        setCanPersist(false);
        if (!scopeID) {
            setActive({});
            return;
        }
    }
    if (recoverScope(*scopeID, migratesLegacyFavorites, legacyAccountID)) {
        load(*scopeID);
    } else {
        // The user still sees the favorites that could be read, but cannot edit them until a retry
        // succeeds.
        loadScopeAfterFailedRecovery(*scopeID);
        scheduleScopeRecoveryRetry(*scopeID, migratesLegacyFavorites, legacyAccountID, 0);
    }
}

// ---- Recovery ----

bool FavoritesManager::recoverScope(const QString &scopeID, bool migratesLegacyFavorites,
                                    const std::optional<QString> &legacyAccountID)
{
    if (m_skipPersistence) {
        // The initial items go to the first migrating scope that has no list yet. The reset keeps
        // a second account from receiving them too.
        if (migratesLegacyFavorites && m_pendingInitialItems && !m_itemsByScope.contains(scopeID)) {
            m_itemsByScope.insert(scopeID, *m_pendingInitialItems);
            m_pendingInitialItems.reset();
        }
        return true;
    }
    if (!migratesLegacyFavorites)
        return true;

    const QString single = m_folder->path(QStringLiteral("favorites.json"));
    // A file reserved for another scope is skipped below and does not make this recovery fail.
    const bool singleReserved = reserveLegacySource(single, scopeID);
    std::optional<QString> accountFile;
    bool accountReserved = false;
    if (legacyAccountID) {
        accountFile = legacyAccountFavoritesPath(*legacyAccountID);
        if (accountFile)
            accountReserved = reserveLegacySource(*accountFile, scopeID);
    }
    // The snapshot must be in the scope file before migration. Without that file,
    // migrateLegacyFile would rename the legacy file to its path, and writing the snapshot later
    // would replace those favorites.
    if (!materializePendingItemsIfNeeded(scopeID))
        return false;
    bool singleOK = true;
    // A deferred result counts as success here: a malformed claim must not keep the scope from
    // loading.
    if (singleReserved)
        singleOK = migrateLegacyFileIfNeeded(single, scopeID) != LegacyMigrationResult::failed;
    // The account file is tried even if the single file failed, so one bad file does not hold back
    // the other.
    bool accountOK = true;
    if (accountFile && accountReserved)
        accountOK = migrateLegacyFileIfNeeded(*accountFile, scopeID) != LegacyMigrationResult::failed;
    return singleOK && accountOK;
}

// Shows the best list at hand, read-only. The unsaved snapshot is preferred because it is newer
// than the file that could not be repaired.
void FavoritesManager::loadScopeAfterFailedRecovery(const QString &scopeID)
{
    cancelSaveTask();
    m_saveTask = {};
    if (const auto pending = m_pendingItemsByScope.constFind(scopeID); pending != m_pendingItemsByScope.cend())
        setActive(*pending);
    else
        load(scopeID);
    // Comes last so that the scope stays read-only whatever load has set.
    setCanPersist(false);
}

bool FavoritesManager::materializePendingItemsIfNeeded(const QString &scopeID)
{
    const auto pending = m_pendingItemsByScope.constFind(scopeID);
    if (pending == m_pendingItemsByScope.cend())
        return true;
    if (!write(*pending, scopeFilePath(scopeID)))
        return false;
    // Removed only after a successful write, so a failed attempt keeps the edits for the next one.
    m_pendingItemsByScope.remove(scopeID);
    return true;
}

// ---- Legacy files ----

std::optional<QString> FavoritesManager::legacyAccountFavoritesPath(const QString &accountID) const
{
    // Anchored: a plain "$" would also match before a final line break.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]+")));
    // The ID becomes part of a file name. A slash, a dot or an empty ID finds no match, so a/b
    // gives no path while user_1 gives favorites-user_1.json.
    if (!pattern.match(accountID).hasMatch())
        return std::nullopt;
    return m_folder->path(QStringLiteral("favorites-") + accountID + QStringLiteral(".json"));
}

// The scope ID binds the claim to its scope, and the hash of the source name keeps apart the
// claims that favorites.json and an account file leave for the same scope.
QString FavoritesManager::legacyClaimPath(const QString &sourcePath, const QString &scopeID) const
{
    return m_folder->path(QStringLiteral(".favorites-legacy-claim-") + scopeID + QLatin1Char('-')
                          + hashID(fileName(sourcePath).toUtf8()) + QStringLiteral(".json"));
}

QStringList FavoritesManager::legacyClaimPaths(const QString &scopeID,
                                               const std::optional<QString> &legacyAccountID) const
{
    // The paths are computed, not searched for, and may not exist; callers must check. An account
    // ID that cannot form a file name leaves just the first path.
    QStringList paths{legacyClaimPath(m_folder->path(QStringLiteral("favorites.json")), scopeID)};
    if (legacyAccountID) {
        if (const std::optional<QString> accountFile = legacyAccountFavoritesPath(*legacyAccountID))
            paths.append(legacyClaimPath(*accountFile, scopeID));
    }
    return paths;
}

// The first scope to ask gets the file. If A holds favorites.json, A may ask again and gets true,
// while B gets false until the entry is released or retargeted.
bool FavoritesManager::reserveLegacySource(const QString &sourcePath, const QString &scopeID)
{
    const QString name = fileName(sourcePath);
    const auto it = m_legacyRecoveryScopeBySourceName.constFind(name);
    if (it != m_legacyRecoveryScopeBySourceName.cend())
        return *it == scopeID;
    m_legacyRecoveryScopeBySourceName.insert(name, scopeID);
    return true;
}

void FavoritesManager::releaseLegacySourceIfBoundOrAbsent(const QString &sourcePath, const QString &scopeID)
{
    const QString name = fileName(sourcePath);
    const auto it = m_legacyRecoveryScopeBySourceName.constFind(name);
    // The entry stays while the file exists, so no other scope can take it between retries. Once
    // the file has been renamed, the scope file or the claim's name carries the binding.
    if (it != m_legacyRecoveryScopeBySourceName.cend() && *it == scopeID && !m_folder->exists(sourcePath))
        m_legacyRecoveryScopeBySourceName.remove(name);
}

bool FavoritesManager::syncFolder(const char *failureMessage)
{
    QString error;
    if (m_folder->syncFolder(&error))
        return true;
    logFileFailure(failureMessage, error);
    return false;
}

FavoritesManager::LegacyMigrationResult FavoritesManager::migrateLegacyFileIfNeeded(const QString &sourcePath,
                                                                                    const QString &scopeID)
{
    if (!reserveLegacySource(sourcePath, scopeID))
        return LegacyMigrationResult::deferred;
    const LegacyMigrationResult result = migrateLegacyFile(sourcePath, scopeID);
    // Runs after any result, because even a failed migration may already have renamed the source.
    releaseLegacySourceIfBoundOrAbsent(sourcePath, scopeID);
    return result;
}

FavoritesManager::LegacyMigrationResult FavoritesManager::migrateLegacyFile(const QString &sourcePath,
                                                                            const QString &scopeID)
{
    const QString target = scopeFilePath(scopeID);
    if (sourcePath == target)
        return LegacyMigrationResult::completed;
    const QString claim = legacyClaimPath(sourcePath, scopeID);
    const bool claimExists = m_folder->exists(claim);
    // The usual case after a finished migration: neither a source nor a claim is left.
    if (!m_folder->exists(sourcePath) && !claimExists)
        return LegacyMigrationResult::completed;
    QString error;
    if (!m_folder->makeFolder(&error)) {
        logFileFailure("Failed to migrate favorites: %s", error);
        return LegacyMigrationResult::failed;
    }
    // The claim name is fixed for this source and scope, so an old claim must be merged before the
    // source can be renamed to it below. If that does not complete, the source stays where it is.
    if (claimExists) {
        // Left by an earlier, interrupted migration.
        const LegacyMigrationResult result = commitLegacyClaim(claim, target);
        if (result != LegacyMigrationResult::completed)
            return result;
    }
    if (!m_folder->exists(sourcePath))
        return LegacyMigrationResult::completed;
    if (m_folder->exists(target)) {
        // Bind the content to this scope by name before merging it.
        if (!m_folder->rename(sourcePath, claim, &error)) {
            logFileFailure("Failed to migrate favorites: %s", error);
            return LegacyMigrationResult::failed;
        }
        if (!syncFolder("Failed to migrate favorites: %s"))
            return LegacyMigrationResult::failed;
        // If this is interrupted, the claim stays on disk, and the next call takes it up through
        // the claimExists branch.
        return commitLegacyClaim(claim, target);
    }
    // Without a scope file there is nothing to merge, so the legacy file becomes the scope file as
    // it is, without being decoded.
    if (!m_folder->rename(sourcePath, target, &error)) {
        logFileFailure("Failed to migrate favorites: %s", error);
        return LegacyMigrationResult::failed;
    }
    if (!syncFolder("Failed to migrate favorites: %s"))
        return LegacyMigrationResult::failed;
    return LegacyMigrationResult::completed;
}

// Merges a claim into the scope file and then removes it. Failed means that a file operation or
// the target stood in the way and a retry may help; deferred means that the claim itself does not
// decode.
FavoritesManager::LegacyMigrationResult FavoritesManager::commitLegacyClaim(const QString &claimPath,
                                                                            const QString &scopePath)
{
    QString error;
    // No scope file exists, so the claim can take its place by a rename alone.
    if (!m_folder->exists(scopePath)) {
        if (!m_folder->rename(claimPath, scopePath, &error)) {
            logFileFailure("Failed to promote favorites claim: %s", error);
            return LegacyMigrationResult::failed;
        }
        if (!syncFolder("Failed to promote favorites claim: %s"))
            return LegacyMigrationResult::failed;
        return LegacyMigrationResult::completed;
    }
    const std::optional<QByteArray> claimBytes = m_folder->read(claimPath, &error);
    if (!claimBytes) {
        logFileFailure("Cannot read legacy favorites claim: %s", error);
        return LegacyMigrationResult::failed;
    }
    const std::optional<FavoritesList> claim = FavoritesList::decode(*claimBytes, &error);
    if (!claim) {
        logFileFailure("Deferring malformed legacy favorites claim: %s", error);
        // The malformed claim is left in place, and the scope can still be shown and edited.
        return LegacyMigrationResult::deferred;
    }
    // An unreadable target is not replaced by the claim; both files stay as they are for a later
    // attempt.
    const std::optional<FavoritesList> target = readList(scopePath, &error);
    if (!target) {
        logFileFailure("Cannot merge favorites into an invalid target: %s", error);
        return LegacyMigrationResult::failed;
    }
    const FavoritesList merged = merging(*target, *claim);
    if (!m_folder->write(scopePath, merged.encode(), &error)) {
        logFileFailure("Failed to commit favorites claim: %s", error);
        return LegacyMigrationResult::failed;
    }
    // The merge must be on disk before the claim's removal can be.
    if (!syncFolder("Failed to commit favorites claim: %s"))
        return LegacyMigrationResult::failed;
    // A crash before this point leaves the claim, and the next run merges it again into a target
    // that already holds its items.
    if (!m_folder->remove(claimPath, &error)) {
        logFileFailure("Failed to commit favorites claim: %s", error);
        return LegacyMigrationResult::failed;
    }
    if (!syncFolder("Failed to commit favorites claim: %s"))
        return LegacyMigrationResult::failed;
    return LegacyMigrationResult::completed;
}

void FavoritesManager::recoverLegacyAccountFavorites(const QString &accountID, const QString &scopeID)
{
    if (m_skipPersistence)
        return;
    const std::optional<QString> file = legacyAccountFavoritesPath(accountID);
    // Without a valid file name or the reservation this ends silently, and a retry already waiting
    // under the key is left alone.
    if (!file || !reserveLegacySource(*file, scopeID))
        return;
    cancelRecoveryRetry(QStringLiteral("account:") + accountID + QLatin1Char(':') + scopeID);
    // Taken once at the start: it decides whether the list on screen must be refreshed after the
    // work on the files.
    const bool active = m_activeScopeID == scopeID;
    if (active) {
        // A failed flush leaves the shown list untouched and tries the whole recovery again later.
        if (!flushActiveScope()) {
            scheduleAccountRecoveryRetry(accountID, scopeID, 0);
            return;
        }
        if (!materializePendingItemsIfNeeded(scopeID)) {
            loadScopeAfterFailedRecovery(scopeID);
            scheduleAccountRecoveryRetry(accountID, scopeID, 0);
            return;
        }
    } else if (!materializePendingItemsIfNeeded(scopeID)) {
        scheduleAccountRecoveryRetry(accountID, scopeID, 0);
        return;
    }
    const LegacyMigrationResult result = migrateLegacyFileIfNeeded(*file, scopeID);
    // A deferred claim takes the other branch: the scope loads normally and no retry is scheduled.
    if (result == LegacyMigrationResult::failed) {
        if (active)
            loadScopeAfterFailedRecovery(scopeID);
        scheduleAccountRecoveryRetry(accountID, scopeID, 0);
    } else if (active) {
        load(scopeID);
    }
}

// ---- Retries ----

void FavoritesManager::scheduleRecoveryRetry(const QString &key, int attempt, RetryOperation operation)
{
    // There is one retry per key, so a new one replaces the one still waiting.
    cancelRecoveryRetry(key);
    // Keeps the index inside the five delays. Attempt 0 waits 0.1 s and passes on 1; attempt 4
    // waits 2 s and passes on 4 again, so the wait stays at 2 s.
    const int index = std::min(std::max(attempt, 0), 4);
    TaskHandle<void> task =
        spawn(runRecoveryRetry(this, m_clock, key, recoveryRetryDelays[size_t(index)], std::min(index + 1, 4),
                               std::move(operation)));
    m_recoveryRetryTasks.insert(key, task);
}

Task<void> FavoritesManager::runRecoveryRetry(QPointer<FavoritesManager> self, ClockRef clock, QString key,
                                              Duration delay, int nextAttempt, RetryOperation operation)
{
    // The start is posted: the store (and its clock) may be gone by now.
    if (!self || isCancelled())
        co_return;
    try {
        co_await clock->sleep(delay);
    } catch (const CancellationError &) {
        co_return;
    }
    if (isCancelled() || !self)
        co_return;
    // The entry refers to this running task. If it stayed, scheduleRecoveryRetry below would
    // cancel the task that is calling it.
    self->m_recoveryRetryTasks.remove(key);
    // The store is checked again because the operation may have led to its destruction. A true
    // result ends the chain.
    if (!operation() && self)
        self->scheduleRecoveryRetry(key, nextAttempt, std::move(operation));
}

void FavoritesManager::cancelRecoveryRetry(const QString &key)
{
    const auto it = m_recoveryRetryTasks.find(key);
    if (it == m_recoveryRetryTasks.end())
        return;
    it->cancel();
    m_recoveryRetryTasks.erase(it);
}

void FavoritesManager::scheduleScopeRecoveryRetry(const QString &scopeID, bool migratesLegacyFavorites,
                                                  const std::optional<QString> &legacyAccountID, int attempt)
{
    // The operation is kept in a task that may outlive the store, so it holds a guarded pointer
    // and not this.
    QPointer<FavoritesManager> self(this);
    scheduleRecoveryRetry(QStringLiteral("scope:") + scopeID, attempt,
                          [self, scopeID, migratesLegacyFavorites, legacyAccountID]() {
                              // With the store gone, true means there is nothing left to retry.
                              if (!self)
                                  return true;
                              const bool active = self->m_activeScopeID == scopeID;
                              // Edits that cannot be flushed put the recovery off to the next
                              // attempt, without reloading the list over them.
                              if (active && !self->flushActiveScope())
                                  return false;
                              const bool ok = self->recoverScope(scopeID, migratesLegacyFavorites, legacyAccountID);
                              // The active scope is looked up again after the recovery, and a
                              // scope in the background is repaired without changing what is
                              // shown.
                              if (self->m_activeScopeID == scopeID) {
                                  if (ok)
                                      self->load(scopeID);
                                  else
                                      self->loadScopeAfterFailedRecovery(scopeID);
                              }
                              return ok;
                          });
}

void FavoritesManager::scheduleAccountRecoveryRetry(const QString &accountID, const QString &scopeID, int attempt)
{
    QPointer<FavoritesManager> self(this);
    scheduleRecoveryRetry(QStringLiteral("account:") + accountID + QLatin1Char(':') + scopeID, attempt,
                          [self, accountID, scopeID]() {
                              if (!self)
                                  return true;
                              const bool active = self->m_activeScopeID == scopeID;
                              if (active && !self->flushActiveScope())
                                  return false;
                              const std::optional<QString> file = self->legacyAccountFavoritesPath(accountID);
                              // A file reserved for another scope counts as not done yet, so the
                              // retry goes on and gets its turn if the reservation is released.
                              if (!file || !self->reserveLegacySource(*file, scopeID))
                                  return false;
                              if (!self->materializePendingItemsIfNeeded(scopeID))
                                  return false;
                              const bool failed =
                                  self->migrateLegacyFileIfNeeded(*file, scopeID) == LegacyMigrationResult::failed;
                              if (self->m_activeScopeID == scopeID) {
                                  if (failed)
                                      self->loadScopeAfterFailedRecovery(scopeID);
                                  else
                                      self->load(scopeID);
                              }
                              // Completed and deferred both end the retries; a failure asks for
                              // another attempt after the next wait.
                              return !failed;
                          });
}

} // namespace tamro
