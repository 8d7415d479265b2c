/*
 * Offers account state as Qt properties and signals, and declares the steps that change it. The
 * service works through the interfaces in Neighbours, while Options decides about storage and test
 * behaviour. Fetching, pinning, switching and the authentication boundaries share the same task
 * handles and counters, so a change to one of these operations has to respect the others. Private
 * setters do the publishing, and the static coroutines take what they need as arguments, so that
 * they do not rely on a living service.
 */
#pragma once

// The identities the signed-in user may act as (the primary account and its
// brand accounts), which one is current, whether the web session has been
// verified to act as it, and the per-account content scopes and favorites
// owner. Fetches restore the chosen account and pin the web session to it;
// a switch is one guarded transaction with rollback.
//
// Main thread only. Every asynchronous operation captures the generation
// counters it depends on before its first wait and drops its result when one
// moved. Tasks hold the service by QPointer. Observable fields notify only
// when their value changes; errors, callbacks and the content scopes always
// notify. Refused and superseded operations end with CancellationError.

#include "async/Task.h"
#include "models/UserAccount.h"
#include "services/accounts/AccountNeighbours.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

namespace tamro {

// A forward declaration is enough because this header only mentions the type by reference.
class AccountBoundary;

class AccountService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool didCompleteAccountResolution READ didCompleteAccountResolution NOTIFY
                   didCompleteAccountResolutionChanged)
    Q_PROPERTY(bool lastErrorWasFetch READ lastErrorWasFetch NOTIFY lastErrorWasFetchChanged)
    Q_PROPERTY(qint64 errorSequence READ errorSequence NOTIFY errorSequenceChanged)
    Q_PROPERTY(qint64 verifiedIdentitySequence READ verifiedIdentitySequence NOTIFY verifiedIdentitySequenceChanged)
    Q_PROPERTY(QString verifiedAccountId READ verifiedAccountIdText NOTIFY verifiedAccountIdChanged)
    Q_PROPERTY(QString currentAccountScopeID READ currentAccountScopeIDText NOTIFY currentAccountScopeIDChanged)

public:
    // What the scope table holds for one account. The id is the value handed out as the current
    // scope; the two optional fields can be empty independently as far as the type goes.
    struct AccountContentScope
    {
        enum class ProvisionalKind { initialUnresolved, ownerConflict };
        QString id;
        std::optional<QString> durableScopeID;
        std::optional<ProvisionalKind> provisionalKind;
    };

    // Names two owners and the accounts concerned. The list is part of the stored owner state, so
    // entries can outlast a run and be resumed by the constructor.
    struct FavoritesOwnerFinalization
    {
        QString sourceOwnerID;
        QString targetOwnerID;
        QStringList accountIDs;
        // Compares member by member, and the order of accountIDs counts: a, b differs from b, a.
        friend bool operator==(const FavoritesOwnerFinalization &, const FavoritesOwnerFinalization &) = default;
    };

    // The stored form of the owner map: "favorites.ownerState" and its backup.
    struct FavoritesOwnerState
    {
        QHash<QString, QString> ownerIDsByAliasID;
        // A list per owner here, whereas the service keeps a set in memory. Going from one to the
        // other therefore loses or invents an order.
        QHash<QString, QStringList> accountIDsByOwnerID;
        QStringList emailAliasIDs;
        QList<FavoritesOwnerFinalization> pendingFinalizations;

        QByteArray encoded() const;
        // Strict: the two maps are required and of their shape, or nothing.
        static std::optional<FavoritesOwnerState> decode(const QByteArray &bytes);
    };

    // Plain pointers that the service neither owns nor deletes. They have to outlive it, as its
    // destructor still calls the auth object.
    struct Neighbours
    {
        AccountListClient *client = nullptr;
        AccountAuth *auth = nullptr;
        // Optional: without it no web-session switch is made.
        AccountSessionSwitcher *webKitManager = nullptr;
        AccountFavoritesStore *favorites = nullptr;
        AccountLikeStatusStore *likes = nullptr;
        // The standard user defaults ("selectedBrandId").
        QSettings *standardDefaults = nullptr;
    };

    // Either test flag keeps the standard defaults from being used for the owner record, unless a
    // store is given explicitly.
    struct Options
    {
        // The owner record's store; without one, the standard defaults
        // outside test modes and no store at all in them.
        QSettings *favoritesOwnerDefaults = nullptr;
        // Also makes a switch skip the web session altogether and commit directly, or fail on
        // request through an environment variable.
        bool uiTestMode = false;
        bool runningUnitTests = false;
    };

    // Inline statics can be defined in the header and still be one object across the program. They
    // are built during static initialisation, so initialisers of other globals should not read
    // them.
    static inline const QString selectedBrandIdKey = QStringLiteral("selectedBrandId");
    static inline const QString ownerStateKey = QStringLiteral("favorites.ownerState");

    AccountService(Neighbours neighbours, Options options, QObject *parent = nullptr);
    ~AccountService() override;
    // What it was built with; the composition root's test reads it.
    const Neighbours &neighbours() const { return m_n; }
    // The options as passed in. The store actually chosen is not written back here;
    // hasFavoritesOwnerDefaults tells whether there is one.
    const Options &options() const { return m_options; }

    // Null until setShared is called and again after the shared service is destroyed, so callers
    // have to check. It does not create a service.
    static AccountService *shared();
    static void setShared(AccountService *service);

    // Replaces all three handlers at once. A switch opens its boundary with the first two and then
    // awaits the drain before it touches the session; an empty drain is skipped.
    void setAccountBoundaryHandlers(std::function<void()> willBegin, std::function<void()> didEnd,
                                    std::function<Task<void>()> drain);

    // ---- Shared, observed ----
    const QList<UserAccount> &accounts() const { return m_accounts; }
    // A reference into live state: a setter can change it at any time. Code that waits should copy
    // the account first, as the main switch does with its previous account.
    const std::optional<UserAccount> &currentAccount() const { return m_currentAccount; }
    const std::optional<QString> &verifiedAccountId() const { return m_verifiedAccountId; }
    // The property type has no empty optional, so an empty string stands for no verified account.
    QString verifiedAccountIdText() const { return m_verifiedAccountId.value_or(QString()); }
    // Watch this and not only the id to notice that the same account was verified again.
    qint64 verifiedIdentitySequence() const { return m_verifiedIdentitySequence; }
    bool isLoading() const { return m_isLoading; }
    bool didCompleteAccountResolution() const { return m_didCompleteAccountResolution; }
    std::exception_ptr lastError() const { return m_lastError; }
    bool lastErrorWasFetch() const { return m_lastErrorWasFetch; }
    qint64 errorSequence() const { return m_errorSequence; }
    // Worked out on each call from the current account and the scope table, and not stored, so the
    // two cannot drift apart from a cached copy.
    std::optional<QString> currentAccountScopeID() const;
    QString currentAccountScopeIDText() const { return currentAccountScopeID().value_or(QString()); }

    // ---- Inspection (tests, diagnostics) ----
    const QHash<QString, QString> &favoritesScopeByAccountID() const { return m_favoritesScopeByAccountID; }
    const QHash<QString, AccountContentScope> &contentScopeByAccountID() const { return m_contentScopeByAccountID; }
    const std::optional<QString> &favoritesOwnerID() const { return m_favoritesOwnerID; }
    const std::optional<QString> &verifiedFavoritesOwnerID() const { return m_verifiedFavoritesOwnerID; }
    const QHash<QString, QString> &favoritesOwnerIDByAliasID() const { return m_favoritesOwnerIDByAliasID; }
    const QHash<QString, QSet<QString>> &favoritesAccountIDsByOwnerID() const
    {
        return m_favoritesAccountIDsByOwnerID;
    }
    const QSet<QString> &favoritesEmailAliasIDs() const { return m_favoritesEmailAliasIDs; }
    const QList<FavoritesOwnerFinalization> &pendingFavoritesOwnerFinalizations() const
    {
        return m_pendingFavoritesOwnerFinalizations;
    }
    bool didDetectFavoritesOwnerConflict() const { return m_didDetectFavoritesOwnerConflict; }
    quint64 contentScopeGeneration() const { return m_contentScopeGeneration; }
    bool isAuthenticationBoundaryInProgress() const { return m_isAuthenticationBoundaryInProgress; }
    qint64 manualSwitchInFlightCount() const { return m_manualSwitchInFlightCount; }
    bool needsAccountFetchAfterManualSwitch() const { return m_needsAccountFetchAfterManualSwitch; }
    qint64 switchGeneration() const { return m_switchGeneration; }
    qint64 sessionPinGeneration() const { return m_sessionPinGeneration; }
    qint64 accountDataGeneration() const { return m_accountDataGeneration; }
    // Empty while there is no usable list, which makes switchAccount refuse. clearAccounts empties
    // it.
    std::optional<quint64> accountsAuthIdentityGeneration() const { return m_accountsAuthIdentityGeneration; }
    const TaskHandle<void> &sessionPinTask() const { return m_sessionPinTask; }
    const TaskHandle<void> &activeSwitchNavigation() const { return m_activeSwitchNavigation; }
    const TaskHandle<void> &sessionMutationDrainTask() const { return m_sessionMutationDrainTask; }
    // False means that there is no store for the owner record, as by default in the test modes.
    bool hasFavoritesOwnerDefaults() const { return m_favoritesOwnerDefaults != nullptr; }

    // ---- Lifecycle ----
    void authenticationIdentityDidChange();
    // Runs to its end without waiting. It cancels the pin and navigation but does not await them,
    // so they may still be winding down when it returns.
    void clearAccounts();
    // Removes the error and its fetch mark but does not affect the tasks or counters.
    void clearError();

    // ---- Operations ----
    Task<void> fetchAccounts();
    Task<void> prepareForSignOut();
    Task<void> prepareForReauthentication();
    Task<void> switchAccount(UserAccount account);

    // Derived identifiers.
    static QString hashID(const QByteArray &bytes);
    static std::optional<QString> favoritesEmailAliasID(const std::optional<QString> &email);
    static QString authFingerprintID(const QString &sapisid);

    // The providers the clients are given; each holds the service weakly.
    std::function<std::optional<QString>()> brandIdProvider();
    // Scope and cache identity are separate values: this one comes from the scope table, the next
    // one from the account itself.
    std::function<std::optional<QString>()> accountScopeProvider();
    std::function<std::optional<QString>()> accountCacheIdentityProvider();
    // The Ask binding's scope: only for a verified primary account with a scope.
    std::optional<QString> askAccountBindingScopeID() const;

signals:
    void accountsChanged();
    void currentAccountChanged();
    void verifiedAccountIdChanged();
    // Also sent when verification is withdrawn, so a listener must read the id and not take the
    // signal as a success.
    void verifiedIdentitySequenceChanged();
    void isLoadingChanged();
    void didCompleteAccountResolutionChanged();
    void lastErrorChanged();
    void lastErrorWasFetchChanged();
    void errorSequenceChanged();
    void contentScopesChanged();
    // Follows from either of two causes, a change of account or a new scope table, and is sent
    // when the derived value really differs.
    void currentAccountScopeIDChanged();
    void manualSwitchInFlightCountChanged();

private:
    // Tests drive the private steps that have no public entry of their own.
    friend struct AccountServiceTestAccess;
    // Carries one switch through its steps: the target, the previous account, the counters
    // captured at the start and how far the session change got. Declared here only, as the private
    // methods take it by reference.
    struct SwitchContext;

    static Task<void> prepareForSignOutIfAlive(QPointer<AccountService> self);
    // Passes the handlers set at that moment to the boundary object. The caller keeps that object,
    // so the boundary lasts as long as the caller's scope.
    void openBoundary(AccountBoundary &boundary);
    Task<void> awaitBoundaryDrain();
    void setManualSwitchInFlightCount(qint64 value);
    // Compares without side effects. The caller must have checked that the service still exists,
    // because this reads its members.
    bool switchCountersHold(const SwitchContext &context) const;

    // Publication.
    void setAccounts(QList<UserAccount> value);
    // Stores the new value even when it equals the old one, but then emits nothing.
    void setCurrentAccount(std::optional<UserAccount> value);
    void setVerifiedAccountId(std::optional<QString> value);
    void setIsLoading(bool value);
    void setDidCompleteAccountResolution(bool value);
    void setLastErrorWasFetch(bool value);
    void setContentScopes(QHash<QString, AccountContentScope> value);
    void reportError(std::exception_ptr error, bool wasFetch);
    // Expects the scope as it was before the change. Calling it with a value read afterwards would
    // never notify.
    void notifyScopeIfChanged(const std::optional<QString> &before);
    // Pass nullopt to withdraw the verification, as a switch does before it moves the session.
    void markIdentityVerified(std::optional<QString> accountId);
    std::optional<QString> favoritesScopeID(const std::optional<UserAccount> &account) const;
    bool hasPersonalSession() const;
    bool uiTestMode() const { return m_options.uiTestMode; }

    // Owner record.
    bool persistFavoritesOwnerIdentity();
    void restoreFavoritesOwnerIdentity();

    // Owner resolution and content scopes.
    void updateFavoritesScopes(const AccountsListResponse &response);
    std::optional<QString> resolveFavoritesOwnerID(const AccountsListResponse &response);
    std::optional<QString> selectFavoritesOwnerID(const std::optional<QString> &authBound,
                                                  const std::optional<QString> &emailOwner);
    void bindFavoritesOwnerAliases(const QString &ownerID, const QString &authFingerprint,
                                   const std::optional<QString> &emailAliasID,
                                   const std::optional<QString> &emailOwnerID);
    bool favoritesOwnerHasEmailAlias(const QString &ownerID) const;
    void updateContentScopes(const QList<UserAccount> &accounts, bool ownerConflict);
    QString issueProvisionalContentScopeID(const QString &accountID);
    void resumePendingFavoritesOwnerFinalizations();
    // Forgets the owner in use but keeps the learned alias and account maps.
    void clearActiveFavoritesOwnerIdentity() { m_favoritesOwnerID.reset(); }
    void resetFavoritesOwnerIfAuthenticationBoundaryChanged();

    // Session mutations.
    Task<void> runTrackedSessionSwitch(QUrl signinURL, std::optional<QString> expectedBrandId);
    Task<void> awaitSessionMutationDrain();
    Task<void> invalidateAndDrainSessionMutations();
    // Sign-out and re-authentication: only the latter resets the favourites owner.
    Task<void> prepareForAuthenticationBoundary(bool resetsFavoritesOwner);
    // Static, with the handles passed by value, so the frame holds its own handles and can finish
    // without the service.
    static Task<void> drainAbandoned(TaskHandle<void> previousDrain, TaskHandle<void> pin, TaskHandle<void> navigation);
    // Has no access to the service's members, only to the switcher it is given, which has to stay
    // alive for the whole navigation.
    static Task<void> navigate(AccountSessionSwitcher *switcher, QUrl url, std::optional<QString> brandId);

    // Fetch.
    bool isFetchStale(qint64 dataGeneration, quint64 authGeneration, qint64 switchGeneration) const;
    std::optional<UserAccount> restoredAccount(const AccountsListResponse &response) const;
    bool accountFetchRequiresBoundary(const AccountsListResponse &response,
                                      const std::optional<UserAccount> &next) const;
    // Called with false when the last manual switch ends. The weak pointer lets the spawned task
    // notice that the service is gone.
    static Task<void> runDeferredFetch(QPointer<AccountService> self, bool onlyWhenIdle);

    // Pin.
    void scheduleRestoredSessionPin();
    // The generations come in as arguments, fixed when the pin is set up. Reading the members
    // inside the task would compare the current values with themselves.
    static Task<void> runPin(QPointer<AccountService> self, qint64 pinGeneration, TaskHandle<void> previousPin,
                             TaskHandle<void> previousNavigation, quint64 authGeneration, UserAccount account,
                             std::optional<qint64> switchGeneration);
    Task<void> pinWithSigninURL(UserAccount account, qint64 pinGeneration, quint64 authGeneration,
                                qint64 switchGeneration);
    // Takes the same captured numbers as the pin steps, so that each can ask after a wait whether
    // its work is still wanted.
    bool isPinCurrent(const UserAccount &account, qint64 pinGeneration, quint64 authGeneration,
                      qint64 switchGeneration) const;
    Task<void> handleRestoredSessionPinFailure(UserAccount account, std::exception_ptr error, qint64 pinGeneration,
                                               quint64 authGeneration);
    void commitPinFallback(const UserAccount &fallback, bool verified);

    // Switch.
    Task<void> runMainSwitch(SwitchContext &context);
    // Reached after the switch has failed or been superseded, with the boundary still open and the
    // loading state still set; both end when the main path returns.
    Task<void> handleFailedSwitch(SwitchContext &context, std::exception_ptr error);
    Task<std::optional<UserAccount>> rollbackSessionAfterFailedSwitch(bool didStartSessionSwitch,
                                                                     std::optional<UserAccount> previousAccount,
                                                                     qint64 generation, quint64 authGeneration);
    // The account comes by value, because the caller's copy may be overwritten with the result.
    Task<std::optional<UserAccount>> refreshAccountForRollback(UserAccount account);
    Task<void> leaveGuestMode(bool guestAtStart, QString accountID);
    void endManualSwitch();

    Neighbours m_n;
    Options m_options;
    // Null means that the owner record has no store, so code that reads or writes it has to check.
    QSettings *m_favoritesOwnerDefaults = nullptr;

    // Handed over as they stand when a boundary opens. The drain is copied before it is awaited.
    std::function<void()> m_accountBoundaryWillBegin;
    std::function<void()> m_accountBoundaryDidEnd;
    std::function<Task<void>()> m_accountBoundaryDrain;

    // The snapshot against which switch requests are checked. It belongs to the identity noted in
    // m_accountsAuthIdentityGeneration and should change together with it.
    QList<UserAccount> m_accounts;
    std::optional<UserAccount> m_currentAccount;
    // The account the web session is known to act as. It can differ from the current account or be
    // empty, for example while a navigation is running.
    std::optional<QString> m_verifiedAccountId;
    qint64 m_verifiedIdentitySequence = 0;
    bool m_isLoading = false;
    bool m_didCompleteAccountResolution = false;
    std::exception_ptr m_lastError;
    bool m_lastErrorWasFetch = false;
    qint64 m_errorSequence = 0;

    // Keyed by account id, like the content scopes below, but a separate table: an account may
    // have an entry in one and none in the other.
    QHash<QString, QString> m_favoritesScopeByAccountID;
    QHash<QString, AccountContentScope> m_contentScopeByAccountID;
    quint64 m_contentScopeGeneration = 0;
    bool m_didDetectFavoritesOwnerConflict = false;
    std::optional<QString> m_favoritesOwnerID;
    // Many aliases, such as a hashed email or credential, can lead to the same owner; the next map
    // goes from an owner to its accounts.
    QHash<QString, QString> m_favoritesOwnerIDByAliasID;
    QHash<QString, QSet<QString>> m_favoritesAccountIDsByOwnerID;
    QSet<QString> m_favoritesEmailAliasIDs;
    QList<FavoritesOwnerFinalization> m_pendingFavoritesOwnerFinalizations;
    std::optional<QString> m_verifiedFavoritesOwnerID;
    // The auth identity last taken note of, set at construction and by clearAccounts.
    quint64 m_observedAuthIdentityGeneration = 0;

    // A valid handle counts as pending work for switchAccount, so it has to be reset once the task
    // has been dealt with.
    TaskHandle<void> m_sessionPinTask;
    // Separate from the switch counter, so that a pin can be outdated without also superseding a
    // switch.
    qint64 m_sessionPinGeneration = 0;
    TaskHandle<void> m_sessionMutationDrainTask;
    // While set, switches are refused and hasPersonalSession is false, whatever auth reports.
    bool m_isAuthenticationBoundaryInProgress = false;
    TaskHandle<void> m_activeSwitchNavigation;
    // Increases with each main switch and with clearAccounts. The same-account path moves it too
    // when it cancels pending work.
    qint64 m_switchGeneration = 0;
    qint64 m_manualSwitchInFlightCount = 0;
    // Remembers that a fetch was put off during a manual switch. endManualSwitch takes it up when
    // the count is back at zero, and clearAccounts drops it.
    bool m_needsAccountFetchAfterManualSwitch = false;
    std::optional<quint64> m_accountsAuthIdentityGeneration;
    // Moved by clearAccounts, so that results based on the old account data are recognised as
    // outdated.
    qint64 m_accountDataGeneration = 0;
};

// The error's text for logs and the toast.
QString accountErrorDescription(const std::exception_ptr &error);
// Lets callers tell a refused or superseded operation, which is normal, from a real failure.
bool isCancellation(const std::exception_ptr &error);

} // namespace tamro
