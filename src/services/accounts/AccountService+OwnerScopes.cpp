// Favorites owners behind a sign-in, their merges, and the favorites and
// content scopes of every listed account.

#include "async/DiagnosticsLogger.h"
#include "services/accounts/AccountService.h"
#include "services/favorites/FavoritesManager.h"

#include <QUuid>

#include <algorithm>

namespace tamro {

namespace {

// QSet iteration order is unspecified, so equal sets could otherwise give different lists. Sorting
// gives merges, finalizations and the pending list one stable order. It serves account ids as well
// as owner ids.
QStringList sortedOwnerIDs(const QSet<QString> &values)
{
    QStringList list(values.cbegin(), values.cend());
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

// Resolves one owner for the whole response, then derives a scope for each account from that owner
// and the account id. Without an owner the map is emptied, so no scope of an earlier owner
// lingers. Content scopes come last because they depend on the conflict flag that the resolution
// may raise.
void AccountService::updateFavoritesScopes(const AccountsListResponse &response)
{
    // The flag describes this run only: selectFavoritesOwnerID raises it and updateContentScopes
    // receives it below.
    m_didDetectFavoritesOwnerConflict = false;
    const std::optional<QString> owner = resolveFavoritesOwnerID(response);
    if (owner) {
        QHash<QString, QString> scopes;
        for (const UserAccount &account : response.accounts)
            scopes.insert(account.id, FavoritesManager::accountScopeID(*owner, account.id));
        m_favoritesScopeByAccountID = scopes;
        for (const UserAccount &account : response.accounts)
            m_n.favorites->recoverLegacyAccountFavorites(account.id, scopes.value(account.id));
    } else {
        m_favoritesScopeByAccountID.clear();
    }
    updateContentScopes(response.accounts, m_didDetectFavoritesOwnerConflict);
}

// Works as a small journal: pick the owner, store the account ids, merge, repoint the aliases and
// store them, and only then finalize the merges. The result is empty when signed out, on a
// conflict, when storing fails, or when the owner has no verified email alias. A new owner known
// only by its session fingerprint is therefore recorded, yet gives no scopes.
std::optional<QString> AccountService::resolveFavoritesOwnerID(const AccountsListResponse &response)
{
    resumePendingFavoritesOwnerFinalizations();
    const AuthService::State state = m_n.auth->state();
    if (!state.is(AuthState::loggedIn))
        return std::nullopt;
    const QString fingerprint = authFingerprintID(state.sapisid());
    const std::optional<QString> emailAlias = favoritesEmailAliasID(response.googleEmail);

    std::optional<QString> authBound;
    if (const auto it = m_favoritesOwnerIDByAliasID.constFind(fingerprint); it != m_favoritesOwnerIDByAliasID.constEnd())
        authBound = *it;
    std::optional<QString> emailOwner;
    if (emailAlias) {
        if (const auto it = m_favoritesOwnerIDByAliasID.constFind(*emailAlias);
            it != m_favoritesOwnerIDByAliasID.constEnd())
            emailOwner = *it;
    }

    // Empty here means a conflict, since the other paths of the selection yield an owner. Leaving
    // now keeps aliases and favorites as they were.
    const std::optional<QString> selectedOwner = selectFavoritesOwnerID(authBound, emailOwner);
    if (!selectedOwner)
        return std::nullopt;
    const QString selected = *selectedOwner;

    QSet<QString> known;
    for (const UserAccount &account : response.accounts)
        known.insert(account.id);
    // The previous scope map still names accounts that the new response may lack. Their favorites
    // have to move along in a merge too.
    for (auto it = m_favoritesScopeByAccountID.constBegin(); it != m_favoritesScopeByAccountID.constEnd(); ++it)
        known.insert(it.key());

    // Sources are owners to be folded into the selected one, at most two. With the active owner X,
    // the fingerprint bound to A and the email bound to E, E is selected and X and A become
    // sources. If all three agree, the set is empty and no merge runs.
    QSet<QString> sourceSet;
    if (m_favoritesOwnerID)
        sourceSet.insert(*m_favoritesOwnerID);
    if (authBound)
        sourceSet.insert(*authBound);
    sourceSet.remove(selected);
    const QStringList sources = sortedOwnerIDs(sourceSet);

    // Recorded ahead, so a stop after the first write still knows the accounts.
    if (sources.isEmpty()) {
        m_favoritesAccountIDsByOwnerID[selected].unite(known);
    } else {
        for (const QString &source : sources)
            m_favoritesAccountIDsByOwnerID[source].unite(known);
    }
    if (!persistFavoritesOwnerIdentity())
        return std::nullopt;

    // The id list of each merge is kept so that its finalization later gets exactly the same
    // accounts.
    QHash<QString, QStringList> idsBySource;
    for (const QString &source : sources) {
        const QStringList ids = sortedOwnerIDs(m_favoritesAccountIDsByOwnerID.value(source) | known);
        idsBySource.insert(source, ids);
        // Commit runs only after a successful prepare. No alias has been repointed at this stage,
        // so after a failure the next call with the same sign-in finds the same sources and tries
        // again.
        const bool merged = m_n.favorites->prepareAccountScopeMerge(source, selected, ids)
            && m_n.favorites->commitAccountScopeMerge(source, selected, ids);
        if (!merged) {
            // After a failed merge, a source that has an email alias stays usable as the owner for
            // now. Otherwise no scope is given.
            if (favoritesOwnerHasEmailAlias(source))
                return source;
            return std::nullopt;
        }
    }

    QList<FavoritesOwnerFinalization> finalizations;
    for (const QString &source : sources) {
        FavoritesOwnerFinalization entry{source, selected, idsBySource.value(source, sortedOwnerIDs(known))};
        finalizations.append(entry);
        // Entries join the pending list before the aliases are stored, so a finalization that
        // fails stays there for resumePendingFavoritesOwnerFinalizations. The check avoids listing
        // the same merge twice.
        if (!m_pendingFavoritesOwnerFinalizations.contains(entry))
            m_pendingFavoritesOwnerFinalizations.append(entry);
    }

    // Every alias of a source now leads to the target: with f1 to A and e1 to B, and B selected,
    // f1 also leads to B. Only values change during the loop, so the iterators stay valid. The
    // account ids of the source move to the target as well.
    for (const QString &source : sources) {
        for (auto it = m_favoritesOwnerIDByAliasID.begin(); it != m_favoritesOwnerIDByAliasID.end(); ++it) {
            if (it.value() == source)
                it.value() = selected;
        }
        const QSet<QString> moved = m_favoritesAccountIDsByOwnerID.take(source);
        m_favoritesAccountIDsByOwnerID[selected].unite(moved);
    }

    bindFavoritesOwnerAliases(selected, fingerprint, emailAlias, emailOwner);
    // Binding may refuse the email alias, so the map is read back instead of assuming success.
    // Without an email in the response, an earlier verification is left as it is.
    if (emailAlias) {
        if (m_favoritesOwnerIDByAliasID.value(*emailAlias) == selected)
            m_verifiedFavoritesOwnerID = selected;
        else
            m_verifiedFavoritesOwnerID.reset();
    }
    m_favoritesAccountIDsByOwnerID[selected].unite(known);
    if (!persistFavoritesOwnerIdentity())
        return std::nullopt;

    // Finalizing waits until the merged owner has been stored, so the aliases no longer lead to a
    // source when its merge is closed. Entries that fail stay pending.
    for (const FavoritesOwnerFinalization &entry : std::as_const(finalizations)) {
        if (m_n.favorites->finalizeAccountScopeMerge(entry.sourceOwnerID, entry.targetOwnerID, entry.accountIDs))
            m_pendingFavoritesOwnerFinalizations.removeAll(entry);
    }
    persistFavoritesOwnerIdentity();

    // Both conditions count: the owner was verified, and at least one email alias leads to it.
    if (m_verifiedFavoritesOwnerID == selected && favoritesOwnerHasEmailAlias(selected))
        return selected;
    return std::nullopt;
}

// The owner bound to the fingerprint wins if the email has no owner or the same one. If they
// differ and the fingerprint's owner has no email alias, the email's owner wins and the other is
// merged into it. With neither, the active owner is reused, and failing that a random id is made.
std::optional<QString> AccountService::selectFavoritesOwnerID(const std::optional<QString> &authBound,
                                                              const std::optional<QString> &emailOwner)
{
    if (authBound) {
        if (!emailOwner || *emailOwner == *authBound)
            return authBound;
        if (!favoritesOwnerHasEmailAlias(*authBound))
            return emailOwner;
        // Both owners are tied to an email, so merging could mix the favorites of two identities.
        // Nothing is chosen, and the flag lets updateContentScopes mark the scopes as conflicting.
        qCCritical(lcAuth, "AccountService: Conflicting durable favorites identities; leaving scope unresolved");
        m_verifiedFavoritesOwnerID.reset();
        m_didDetectFavoritesOwnerConflict = true;
        return std::nullopt;
    }
    if (emailOwner)
        return emailOwner;
    if (m_favoritesOwnerID)
        return m_favoritesOwnerID;
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

// The fingerprint is rebound each time, the email alias only when it agrees. If owner A already
// has e1 and the sign-in brings an unknown e2, e2 is not stored, and resolveFavoritesOwnerID then
// clears the verified owner.
void AccountService::bindFavoritesOwnerAliases(const QString &ownerID, const QString &authFingerprint,
                                               const std::optional<QString> &emailAliasID,
                                               const std::optional<QString> &emailOwnerID)
{
    m_favoritesOwnerID = ownerID;
    m_favoritesOwnerIDByAliasID.insert(authFingerprint, ownerID);
    if (!emailAliasID)
        return;
    if (emailOwnerID == ownerID || (!emailOwnerID && !favoritesOwnerHasEmailAlias(ownerID))) {
        m_favoritesOwnerIDByAliasID.insert(*emailAliasID, ownerID);
        m_favoritesEmailAliasIDs.insert(*emailAliasID);
        return;
    }
    qCCritical(lcAuth, "AccountService: Ignoring conflicting favorites email fingerprint");
}

bool AccountService::favoritesOwnerHasEmailAlias(const QString &ownerID) const
{
    for (const QString &alias : m_favoritesEmailAliasIDs) {
        if (m_favoritesOwnerIDByAliasID.value(alias) == ownerID)
            return true;
    }
    return false;
}

// Moves each account from its current content scope to the next one, depending on whether a
// favorites scope is available. The map is built anew, so accounts absent from the list drop out.
void AccountService::updateContentScopes(const QList<UserAccount> &accounts, bool ownerConflict)
{
    using Kind = AccountContentScope::ProvisionalKind;
    QHash<QString, AccountContentScope> scopes;
    for (const UserAccount &account : accounts) {
        // For a repeated id the first entry counts. A second pass could issue another provisional
        // id and replace the first.
        if (scopes.contains(account.id))
            continue;
        const std::optional<QString> fav = favoritesScopeID(account);
        const auto found = m_contentScopeByAccountID.constFind(account.id);
        const std::optional<AccountContentScope> current =
            found == m_contentScopeByAccountID.constEnd() ? std::nullopt : std::optional(*found);
        // Each call advances the scope generation, so this is a lambda run only in the branch that
        // needs a new id.
        const auto provisional = [&](Kind kind) {
            return AccountContentScope{issueProvisionalContentScopeID(account.id), std::nullopt, kind};
        };
        const auto durable = [&] { return AccountContentScope{*fav, fav, std::nullopt}; };

        AccountContentScope next;
        if (!current) {
            next = fav ? durable() : provisional(ownerConflict ? Kind::ownerConflict : Kind::initialUnresolved);
        } else if (current->durableScopeID) {
            // An unchanged durable scope keeps its whole entry, including an id that began as
            // provisional. If the favorites scope is gone, the account moves to a new provisional
            // id marked as a conflict, even when this run raised no conflict flag.
            if (fav)
                next = *current->durableScopeID == *fav ? *current : durable();
            else
                next = provisional(Kind::ownerConflict);
        } else if (current->provisionalKind == Kind::initialUnresolved) {
            // The id survives when the owner first resolves: id p1 with favorites scope d1 becomes
            // id p1 with durable scope d1. Content already held under p1 stays reachable. A
            // provisional scope from a conflict is replaced instead.
            if (fav)
                next = AccountContentScope{current->id, fav, std::nullopt};
            else
                next = ownerConflict ? provisional(Kind::ownerConflict) : *current;
        } else {
            // Provisional after a conflict: replaced once an owner resolves.
            next = fav ? durable() : *current;
        }
        scopes.insert(account.id, next);
    }
    setContentScopes(std::move(scopes));
}

// The counter makes each issued input different, even for the same account in the same sign-in.
// The separator keeps the numbers apart: without it, generations 1 and 23 would read the same as
// 12 and 3.
QString AccountService::issueProvisionalContentScopeID(const QString &accountID)
{
    ++m_contentScopeGeneration;
    const QChar us(0x1F);
    const QString text = QStringLiteral("session-account") + us
        + QString::number(m_n.auth->accountIdentityGeneration()) + us + QString::number(m_contentScopeGeneration) + us
        + accountID;
    return hashID(text.toUtf8());
}

// Retries finalizations left over from earlier runs. It loops over a copy because finished entries
// are removed from the member list, and it stores the identity only if something was removed.
void AccountService::resumePendingFavoritesOwnerFinalizations()
{
    if (m_pendingFavoritesOwnerFinalizations.isEmpty())
        return;
    bool removed = false;
    const QList<FavoritesOwnerFinalization> pending = m_pendingFavoritesOwnerFinalizations;
    for (const FavoritesOwnerFinalization &entry : pending) {
        if (m_n.favorites->finalizeAccountScopeMerge(entry.sourceOwnerID, entry.targetOwnerID, entry.accountIDs)) {
            m_pendingFavoritesOwnerFinalizations.removeAll(entry);
            removed = true;
        }
    }
    if (removed)
        persistFavoritesOwnerIdentity();
}

// Does nothing while the identity generation is unchanged, so repeated calls are harmless to the
// current state. On a change it makes suspended work stale, cancels it and clears what belonged to
// the former sign-in.
void AccountService::resetFavoritesOwnerIfAuthenticationBoundaryChanged()
{
    const quint64 generation = m_n.auth->accountIdentityGeneration();
    if (generation == m_observedAuthIdentityGeneration)
        return;
    m_observedAuthIdentityGeneration = generation;
    // Coroutines compare these counters after each wait. Raising them first makes suspended work
    // see that it is stale, even if it does not notice the cancellation.
    ++m_accountDataGeneration;
    ++m_sessionPinGeneration;
    ++m_switchGeneration;

    const TaskHandle<void> pin = std::exchange(m_sessionPinTask, {});
    const TaskHandle<void> navigation = std::exchange(m_activeSwitchNavigation, {});
    // Cancelling does not wait for the end of a task. The new drain takes over the previous drain
    // and both handles, so waiting for the latest drain covers them all.
    const TaskHandle<void> previousDrain = m_sessionMutationDrainTask;
    pin.cancel();
    navigation.cancel();
    if (pin.isValid() || navigation.isValid() || previousDrain.isValid())
        m_sessionMutationDrainTask = spawn(drainAbandoned(previousDrain, pin, navigation));

    m_accountsAuthIdentityGeneration.reset();
    setAccounts({});
    setCurrentAccount(std::nullopt);
    setDidCompleteAccountResolution(false);
    setVerifiedAccountId(std::nullopt);
    m_n.likes->invalidateSession(true, true);
    m_n.likes->clearCache();
    m_n.likes->setActiveAccountID(std::nullopt);
    // If this map stayed filled, the next resolution would count the accounts of the former
    // sign-in among the known ids of the new owner.
    m_favoritesScopeByAccountID.clear();
    setContentScopes({});
    m_verifiedFavoritesOwnerID.reset();
    clearActiveFavoritesOwnerIdentity();
    m_n.favorites->setActiveAccountScopeID(std::nullopt, std::nullopt);
}

} // namespace tamro
