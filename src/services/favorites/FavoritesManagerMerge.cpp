// Merging every scope of one favorites owner into the matching scope of
// another, in three phases that can each be repeated after a crash, and the
// backup of the account service's owner state.

#include "services/favorites/FavoritesManager.h"

#include "async/DiagnosticsLogger.h"

#include <algorithm>

namespace tamro {

namespace {

// Merges the favorites scopes of one owner into those of another, one account at a time. Prepare
// writes the merged list to a work file beside the scopes, commit copies that file over the target
// scope, and finalize deletes the source, the work files and leftover claims once the target
// proves readable. The phases must run in that order; the source stays in place until the last
// one, so an interrupted run can start again. Without persistence the same steps work on in-memory
// maps. Unsaved snapshots take precedence over files while preparing, and are dropped once their
// content has been replaced or removed.
const char *const kPrepareFailure = "Failed to merge favorites scopes: %s";
const char *const kCommitFailure = "Failed to commit favorites scope merge: %s";
const char *const kCleanupFailure = "Failed to clean up migrated favorites scope: %s";

void logMergeFailure(const char *message, const QString &description)
{
    qCCritical(lcUI, message, qUtf8Printable(description));
}

} // namespace

// Gives one pair per distinct account, in sorted order, whatever the caller passed: the accounts
// b, a, b yield the pairs for a and b. The phases thus go through the same pairs in the same
// order.
QList<FavoritesManager::ScopePair> FavoritesManager::scopePairs(const QString &sourceOwnerID,
                                                                const QString &targetOwnerID,
                                                                const QStringList &accountIDs)
{
    QStringList accounts = accountIDs;
    std::sort(accounts.begin(), accounts.end());
    accounts.erase(std::unique(accounts.begin(), accounts.end()), accounts.end());
    QList<ScopePair> pairs;
    for (const QString &account : std::as_const(accounts))
        pairs.append({account, {accountScopeID(sourceOwnerID, account), accountScopeID(targetOwnerID, account)}});
    return pairs;
}

// Both scope IDs are part of the name, so merges into one target from different sources keep
// separate work files. For source S and target T the suffix -baseline.json gives
// .favorites-merge-S-to-T-baseline.json.
QString FavoritesManager::mergeWorkFilePath(const ScopeMergeKey &key, const QString &suffix) const
{
    return m_folder->path(QStringLiteral(".favorites-merge-") + key.sourceScopeID + QStringLiteral("-to-")
                          + key.targetScopeID + suffix);
}

// ---- Phase 1 ----

bool FavoritesManager::prepareAccountScopeMerge(const QString &sourceOwnerID, const QString &targetOwnerID,
                                                const QStringList &accountIDs)
{
    if (sourceOwnerID == targetOwnerID)
        return true;
    // The pairs are read from unsaved snapshots and files, so edits still waiting in the active
    // scope must be flushed first. If that fails, no work file has been touched yet.
    if (!flushActiveScope())
        return false;
    for (const ScopePair &pair : scopePairs(sourceOwnerID, targetOwnerID, accountIDs)) {
        // Stops at the first pair that fails. Pairs prepared before it keep their work files, and
        // a repeated call prepares them again.
        if (!prepareStoredScopeMerge(pair.key, pair.accountID))
            return false;
    }
    return true;
}

bool FavoritesManager::prepareStoredScopeMerge(const ScopeMergeKey &key, const QString &legacyAccountID)
{
    if (m_skipPersistence) {
        const auto source = m_itemsByScope.constFind(key.sourceScopeID);
        // A source without a list has nothing to merge, which counts as success.
        if (source == m_itemsByScope.cend())
            return true;
        const FavoritesList current = m_itemsByScope.value(key.targetScopeID);
        // A first run takes the target's present list as the baseline; a repeat uses the one
        // stored by the run before.
        const FavoritesList baseline = m_mergeBaselineItems.contains(key) ? m_mergeBaselineItems.value(key) : current;
        std::optional<FavoritesList> previous;
        if (const auto prepared = m_preparedMergeItems.constFind(key); prepared != m_preparedMergeItems.cend())
            previous = *prepared;
        // After a commit the current list may already contain source items, so it alone would not
        // show what the target held before. The baseline and the previous result go in with it.
        const FavoritesList owned = targetOwnedItems(baseline, current, previous);
        // The baseline is replaced as well, so a further repeat starts from this result and not
        // from the first run's.
        m_mergeBaselineItems.insert(key, owned);
        m_preparedMergeItems.insert(key, merging(owned, *source));
        return true;
    }

    QString error;
    const auto fail = [&error]() {
        logMergeFailure(kPrepareFailure, error);
        return false;
    };
    // A missing file is a success that leaves the result empty, while a file that exists but
    // cannot be read is a failure. Callers must therefore test both the return value and the
    // optional.
    const auto readExisting = [this, &error](const QString &path, std::optional<FavoritesList> &into) {
        into.reset();
        if (!m_folder->exists(path))
            return true;
        into = readList(path, &error);
        return into.has_value();
    };
    // Syncing the folder after the write makes this step durable before the next one starts, which
    // the order of the work files relies on.
    const auto writeSynced = [this, &error](const QString &path, const FavoritesList &list) {
        return m_folder->write(path, list.encode(), &error) && m_folder->syncFolder(&error);
    };

    if (!m_folder->makeFolder(&error))
        return fail();

    // The source: its unsaved snapshot or its file, plus claims bound to it
    // that were never committed.
    std::optional<FavoritesList> source;
    // A pending snapshot is newer than the scope file, so the file is not even read when there is
    // one.
    if (const auto pending = m_pendingItemsByScope.constFind(key.sourceScopeID);
        pending != m_pendingItemsByScope.cend()) {
        source = *pending;
    } else if (!readExisting(scopeFilePath(key.sourceScopeID), source)) {
        return fail();
    }
    // These claims hold favorites already renamed away from their legacy file. Finalize deletes
    // them with the source, so leaving them out here would lose their items. An unreadable claim
    // stops the phase.
    for (const QString &claimPath : legacyClaimPaths(key.sourceScopeID, legacyAccountID)) {
        std::optional<FavoritesList> claim;
        if (!readExisting(claimPath, claim))
            return fail();
        if (claim)
            source = merging(source.value_or(FavoritesList()), *claim);
    }
    // With neither a list nor a claim, no work file is written.
    if (!source)
        return true;

    std::optional<FavoritesList> target;
    if (const auto pending = m_pendingItemsByScope.constFind(key.targetScopeID);
        pending != m_pendingItemsByScope.cend()) {
        target = *pending;
    } else if (!readExisting(scopeFilePath(key.targetScopeID), target)) {
        return fail();
    }
    // A target that does not exist yet merges as an empty list.
    const FavoritesList current = target.value_or(FavoritesList());

    const QString baselinePath = mergeWorkFilePath(key, QStringLiteral("-baseline.json"));
    const QString preparedPath = mergeWorkFilePath(key, QStringLiteral("-prepared.json"));
    std::optional<FavoritesList> baseline;
    // A baseline found here comes from an earlier run and must win over the current content, which
    // may already include a committed merge.
    if (!readExisting(baselinePath, baseline))
        return fail();
    if (!baseline) {
        // The target's content before the merge reaches the disk first.
        baseline = current;
        if (!writeSynced(baselinePath, *baseline))
            return fail();
    }
    std::optional<FavoritesList> previous;
    if (!readExisting(preparedPath, previous))
        return fail();
    const FavoritesList owned = targetOwnedItems(*baseline, current, previous);
    // The baseline goes first. If a first run stops between the two writes, there is no prepared
    // file, and commit leaves the target as it is.
    if (!writeSynced(baselinePath, owned))
        return fail();
    if (!writeSynced(preparedPath, merging(owned, *source)))
        return fail();
    return true;
}

// ---- Phase 2 ----

bool FavoritesManager::commitAccountScopeMerge(const QString &sourceOwnerID, const QString &targetOwnerID,
                                               const QStringList &accountIDs)
{
    if (sourceOwnerID == targetOwnerID)
        return true;
    for (const ScopePair &pair : scopePairs(sourceOwnerID, targetOwnerID, accountIDs)) {
        if (!commitPreparedScopeMerge(pair.key))
            return false;
    }
    return true;
}

bool FavoritesManager::commitPreparedScopeMerge(const ScopeMergeKey &key)
{
    if (m_skipPersistence) {
        // Nothing prepared means nothing to commit. The entry stays in the map until finalize, so
        // a repeated commit gives the same list.
        if (const auto prepared = m_preparedMergeItems.constFind(key); prepared != m_preparedMergeItems.cend()) {
            m_itemsByScope.insert(key.targetScopeID, *prepared);
            if (m_activeScopeID == key.targetScopeID) {
                setActive(*prepared);
                setCanPersist(true);
            }
        }
        return true;
    }
    const QString preparedPath = mergeWorkFilePath(key, QStringLiteral("-prepared.json"));
    // The file is missing when the source had nothing to merge or when finalize has already
    // removed it. Both count as done, so the phase can be repeated.
    if (!m_folder->exists(preparedPath))
        return true;
    QString error;
    // The prepared bytes are copied without decoding, so repeating the commit after a crash writes
    // the same content again.
    const std::optional<QByteArray> bytes = m_folder->read(preparedPath, &error);
    if (!bytes || !m_folder->write(scopeFilePath(key.targetScopeID), *bytes, &error)
        || !m_folder->syncFolder(&error)) {
        logMergeFailure(kCommitFailure, error);
        return false;
    }
    // This snapshot predates the merge. If it stayed, finalize would write it over the merged file
    // through materializePendingItemsIfNeeded. It is dropped after the sync, so a failed commit
    // still has it.
    m_pendingItemsByScope.remove(key.targetScopeID);
    if (m_activeScopeID == key.targetScopeID)
        load(key.targetScopeID);
    return true;
}

// ---- Phase 3 ----

bool FavoritesManager::finalizeAccountScopeMerge(const QString &sourceOwnerID, const QString &targetOwnerID,
                                                 const QStringList &accountIDs)
{
    if (sourceOwnerID == targetOwnerID)
        return true;
    const QList<ScopePair> pairs = scopePairs(sourceOwnerID, targetOwnerID, accountIDs);
    QHash<QString, QString> targetBySource;
    QSet<QString> targets;
    for (const ScopePair &pair : pairs) {
        targetBySource.insert(pair.key.sourceScopeID, pair.key.targetScopeID);
        targets.insert(pair.key.targetScopeID);
    }
    // A source's debounced save would otherwise bring its file back after
    // the clean-up, and a later merge would revive removed favorites.
    if (m_activeScopeID && (targets.contains(*m_activeScopeID) || targetBySource.contains(*m_activeScopeID))
        && !flushActiveScope())
        return false;

    bool result = true;
    for (const ScopePair &pair : pairs) {
        // The check runs right before the pair's own clean-up, so a source is deleted only after
        // its target has passed. A refusal ends the call; pairs cleaned earlier have little left
        // to do on the next one.
        if (!canFinalizeScopeMerge(pair.key, pair.accountID))
            return false;
        // Must precede the clean-up: a retry still bound to the source could otherwise move a
        // legacy file into the scope being deleted.
        retargetPendingLegacyRecovery(pair.key, pair.accountID);
        // The clean-up stands before the && so that it also runs when an earlier pair has failed.
        result = cleanupPreparedScopeMerge(pair.key, pair.accountID) && result;
    }
    // The shown scope has just lost its file, so the target takes its place. This avoids
    // switchScope, which would first flush the list under the old source ID.
    if (m_activeScopeID && targetBySource.contains(*m_activeScopeID)) {
        const QString target = targetBySource.value(*m_activeScopeID);
        setActiveScopeID(target);
        load(target);
    } else if (m_activeScopeID && targets.contains(*m_activeScopeID)) {
        load(*m_activeScopeID);
    }
    // The remembered scope follows the merge too. The legacy account ID needs no change, as the
    // account is the same under both owners.
    if (m_lastAccountScopeID && targetBySource.contains(*m_lastAccountScopeID))
        m_lastAccountScopeID = targetBySource.value(*m_lastAccountScopeID);
    return result;
}

// Deleting the source is allowed in two cases: the target exists and can be read, or there is no
// target and nothing of the source is left that could be lost.
bool FavoritesManager::canFinalizeScopeMerge(const ScopeMergeKey &key, const QString &legacyAccountID)
{
    if (m_skipPersistence) {
        if (m_itemsByScope.contains(key.targetScopeID))
            return true;
        if (m_itemsByScope.contains(key.sourceScopeID))
            return false;
        return !m_preparedMergeItems.contains(key);
    }
    // An unsaved target must become a file first, because the checks below judge what is on disk.
    if (!materializePendingItemsIfNeeded(key.targetScopeID))
        return false;
    const QString targetPath = scopeFilePath(key.targetScopeID);
    if (m_folder->exists(targetPath)) {
        QString error;
        // Existence is not enough: with a damaged target the source may be the last good copy, so
        // the list must decode.
        if (readList(targetPath, &error))
            return true;
        qCCritical(lcUI, "Cannot finalize favorites migration with an invalid target: %s", qUtf8Printable(error));
        return false;
    }
    // From here on there is no target file. An account without favorites under either owner passes
    // all the checks below, while any leftover source data blocks the clean-up.
    if (m_pendingItemsByScope.contains(key.sourceScopeID))
        return false;
    QStringList mustBeGone{scopeFilePath(key.sourceScopeID), mergeWorkFilePath(key, QStringLiteral("-prepared.json"))};
    mustBeGone += legacyClaimPaths(key.sourceScopeID, legacyAccountID);
    for (const QString &path : std::as_const(mustBeGone)) {
        if (m_folder->exists(path))
            return false;
    }
    return true;
}

void FavoritesManager::retargetPendingLegacyRecovery(const ScopeMergeKey &key, const QString &accountID)
{
    bool moved = false;
    // Reservations of legacy files move to the target. If favorites.json stayed reserved for the
    // source, reserveLegacySource would refuse it to the target scope.
    for (auto it = m_legacyRecoveryScopeBySourceName.begin(); it != m_legacyRecoveryScopeBySourceName.end(); ++it) {
        if (*it == key.sourceScopeID) {
            *it = key.targetScopeID;
            moved = true;
        }
    }
    // Both keys must be spelled as in scheduleScopeRecoveryRetry and scheduleAccountRecoveryRetry,
    // or the old retries would not be found.
    const QString scopeKey = QStringLiteral("scope:") + key.sourceScopeID;
    const QString accountKey = QStringLiteral("account:") + accountID + QLatin1Char(':') + key.sourceScopeID;
    if (!moved && !m_recoveryRetryTasks.contains(scopeKey) && !m_recoveryRetryTasks.contains(accountKey))
        return;
    cancelRecoveryRetry(scopeKey);
    cancelRecoveryRetry(accountKey);
    // One scope retry replaces both old ones, since with migration on and the account given it
    // covers both legacy files. It starts again at the shortest wait.
    scheduleScopeRecoveryRetry(key.targetScopeID, true, accountID, 0);
}

bool FavoritesManager::cleanupPreparedScopeMerge(const ScopeMergeKey &key, const QString &legacyAccountID)
{
    m_preparedMergeItems.remove(key);
    m_mergeBaselineItems.remove(key);
    // A snapshot left here would be written by flushForQuit and bring the source file back.
    m_pendingItemsByScope.remove(key.sourceScopeID);
    if (m_skipPersistence) {
        m_itemsByScope.remove(key.sourceScopeID);
        return true;
    }
    QStringList paths{scopeFilePath(key.sourceScopeID), mergeWorkFilePath(key, QStringLiteral("-baseline.json")),
                      mergeWorkFilePath(key, QStringLiteral("-prepared.json"))};
    paths += legacyClaimPaths(key.sourceScopeID, legacyAccountID);
    bool result = true;
    for (const QString &path : std::as_const(paths)) {
        // Files that are already gone are skipped, so a repeat after a partial clean-up can
        // succeed.
        if (!m_folder->exists(path))
            continue;
        QString error;
        // Each removal is synced by itself. A failure is logged and the loop goes on, so one
        // stubborn file does not keep the others; the false result tells the caller to repeat.
        if (!m_folder->remove(path, &error) || !m_folder->syncFolder(&error)) {
            logMergeFailure(kCleanupFailure, error);
            result = false;
        }
    }
    return result;
}

// ---- Owner-state backup ----

std::optional<QByteArray> FavoritesManager::loadOwnerStateBackup()
{
    // An absent result can mean no persistence, no backup or an unreadable one; only the last is
    // logged.
    if (m_skipPersistence)
        return std::nullopt;
    const QString path = m_folder->path(QStringLiteral(".favorites-owner-state.json"));
    if (!m_folder->exists(path))
        return std::nullopt;
    QString error;
    std::optional<QByteArray> bytes = m_folder->read(path, &error);
    if (!bytes)
        qCCritical(lcUI, "Failed to load favorites owner-state backup: %s", qUtf8Printable(error));
    return bytes;
}

bool FavoritesManager::saveOwnerStateBackup(const QByteArray &bytes)
{
    if (m_skipPersistence)
        return true;
    QString error;
    // Durable before the account service lets a finalization delete anything.
    if (!m_folder->makeFolder(&error)
        || !m_folder->write(m_folder->path(QStringLiteral(".favorites-owner-state.json")), bytes, &error)
        || !m_folder->syncFolder(&error)) {
        qCCritical(lcUI, "Failed to save favorites owner-state backup: %s", qUtf8Printable(error));
        return false;
    }
    return true;
}

} // namespace tamro
