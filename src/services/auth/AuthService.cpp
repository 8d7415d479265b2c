/*
 * Keeps the sign-in state of the app and moves it between initializing, logged out, logging in and
 * logged in. Transitions that change the account run inside a Bracket, which tells the registered
 * handlers that a boundary begins and ends; the longer ones also await the handlers' drain of
 * running work. Since anything can happen during such a wait, the coroutines re-check the service
 * pointer, generation counters and attempt id before they apply a result. State changes go through
 * small setters that emit only on a real change and then recompute the answers derived from
 * several fields.
 */
#include "services/auth/AuthService.h"

#include "async/DiagnosticsLogger.h"
#include "async/Error.h"
#include "async/ScopeExit.h"
#include "platform/diagnostics/UITestConfig.h"

#include <QDebugStateSaver>

namespace tamro {

namespace {

const char *caseName(AuthState state)
{
    switch (state) {
    case AuthState::initializing:
        return "initializing";
    case AuthState::loggedOut:
        return "loggedOut";
    case AuthState::loggingIn:
        return "loggingIn";
    case AuthState::loggedIn:
        return "loggedIn";
    }
    // Reached only by a value outside the enumerators; with no default label the compiler can warn
    // when a new state is not handled.
    return "unknown";
}

bool sameAttempt(const std::optional<LoginAttemptID> &a, const std::optional<LoginAttemptID> &b)
{
    return a == b;
}

} // namespace

// One account boundary: begin on demand, end exactly once on every way out,
// and never on a service that is gone.
class AuthService::Bracket
{
public:
    explicit Bracket(AuthService *service)
        : m_service(service)
    {
    }
    // A copy would carry its own open flag and end the same boundary twice.
    Bracket(const Bracket &) = delete;
    Bracket &operator=(const Bracket &) = delete;
    // Covers early co_return, exceptions and a destroyed coroutine frame, so the transitions need
    // no explicit end.
    ~Bracket() { end(); }

    void begin()
    {
        m_open = true;
        if (m_service)
            m_service->boundaryBegin();
    }
    void end()
    {
        // The flag is dropped before the handler runs, so an end without a begin, or a second end,
        // does nothing.
        if (!std::exchange(m_open, false))
            return;
        if (m_service)
            m_service->boundaryEnd();
    }

private:
    // A bracket lives in a coroutine frame that can outlast the service; the pointer turns null
    // when the service is destroyed.
    QPointer<AuthService> m_service;
    bool m_open = false;
};

QDebug operator<<(QDebug debug, const AuthService::State &state)
{
    // Restores the caller's spacing and quoting settings once this operator returns.
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "AuthService::State(" << caseName(state.kind());
    // The logged-in state carries the cookie value, so only a fixed marker is printed and the
    // value stays out of the logs.
    if (state.is(AuthState::loggedIn))
        debug << ", <redacted>";
    debug << ')';
    return debug;
}

AuthService::LaunchOptions AuthService::LaunchOptions::fromProcess()
{
    LaunchOptions options;
    options.uiTestMode = UITestConfig::isUITestMode();
    options.skipAuth = UITestConfig::shouldSkipAuth();
    options.mockLoggedOut = qEnvironmentVariable("MOCK_LOGGED_OUT");
    return options;
}

QString AuthService::uiTestPlaceholderSapisid()
{
    return QStringLiteral("tamro-ui-test-placeholder");
}

AuthService::AuthService(WebKitManagerProtocol &webKitManager, Neighbours neighbours, LaunchOptions launch,
                         QObject *parent)
    : QObject(parent)
    , m_webKitManager(webKitManager)
    , m_neighbours(std::move(neighbours))
    , m_launch(std::move(launch))
{
    // Only the exact text "true" counts; "1" or "TRUE" leaves the mock off. When both test options
    // are set, the logged-out one wins, as it does in resolveLoginState.
    const bool mockLoggedOut = m_launch.mockLoggedOut == QLatin1String("true");
    qCDebug(lcAuth, "AuthService init: isUITestMode=%s, shouldSkipAuth=%s", m_launch.uiTestMode ? "true" : "false",
            m_launch.skipAuth ? "true" : "false");
    if (m_launch.uiTestMode && mockLoggedOut) {
        qCInfo(lcAuth, "UI Test mode: forcing logged-out state");
        m_state = State::loggedOut();
    } else if (m_launch.uiTestMode && m_launch.skipAuth) {
        qCInfo(lcAuth, "UI Test mode with SkipAuth: starting in logged-in state");
        m_state = State::loggedIn(uiTestPlaceholderSapisid());
    }
    // The starting snapshot for notifyDerived. Without it the first setter call would compare with
    // a default value and could announce changes that did not happen.
    m_lastDerived = derived();
}

AuthService::~AuthService() = default;

// MARK: Observable fields

void AuthService::setState(State value)
{
    // An equal value emits nothing, so callers can set a field without checking it first. The
    // field's own signal goes out before those of the derived answers.
    if (m_state == value)
        return;
    m_state = std::move(value);
    emit stateChanged();
    notifyDerived();
}

void AuthService::setNeedsReauth(bool value)
{
    if (m_needsReauth == value)
        return;
    m_needsReauth = value;
    emit needsReauthChanged();
    notifyDerived();
}

void AuthService::setCookieRestoreUnavailable(bool value)
{
    if (m_isCookieRestoreUnavailable == value)
        return;
    m_isCookieRestoreUnavailable = value;
    emit isCookieRestoreUnavailableChanged();
    notifyDerived();
}

// No derived answer reads this flag, so unlike its neighbours this setter does not call
// notifyDerived.
void AuthService::setLoginCleanupInProgress(bool value)
{
    if (m_isLoginCleanupInProgress == value)
        return;
    m_isLoginCleanupInProgress = value;
    emit isLoginCleanupInProgressChanged();
}

void AuthService::setGuestModeEnabled(bool value)
{
    if (m_isGuestModeEnabled == value)
        return;
    m_isGuestModeEnabled = value;
    emit isGuestModeEnabledChanged();
    notifyDerived();
}

void AuthService::setActiveLoginAttemptID(std::optional<LoginAttemptID> value)
{
    if (sameAttempt(m_activeLoginAttemptID, value))
        return;
    m_activeLoginAttemptID = value;
    emit activeLoginAttemptIDChanged();
    notifyDerived();
}

// Has no signal of its own; a change shows only through the derived answers, which read it while a
// login is running.
void AuthService::setStateBeforeLogin(std::optional<State> value)
{
    if (m_stateBeforeLogin == value)
        return;
    m_stateBeforeLogin = std::move(value);
    notifyDerived();
}

// A valid handle makes startupState absent, so storing or clearing it can emit
// startupStateChanged.
void AuthService::setLoginCheckTask(TaskHandle<void> task)
{
    if (m_loginCheckTask == task)
        return;
    m_loginCheckTask = std::move(task);
    notifyDerived();
}

// clearFailedLoginAfterDraining compares this count with the one its caller passed in, to notice a
// sign-out that came in between.
void AuthService::raiseSignOutSequence()
{
    ++m_signOutSequence;
    emit signOutSequenceChanged();
}

// Raised on expiry, sign-out and completed login, and when a check changes the identity. A
// completed login raises it even if the same account signs in again.
void AuthService::raiseAccountIdentityGeneration()
{
    ++m_accountIdentityGeneration;
    emit accountIdentityGenerationChanged();
}

void AuthService::updateLoginCleanupRequirement(bool required, bool requiresReauthentication)
{
    // Guest playback is kept only for a clean-up that follows no signed-in session: (true, false)
    // gives true, while (true, true) and (false, false) give false.
    const bool persistsGuest = required && !requiresReauthentication;
    const bool changed = m_loginCleanupRequired != required;
    m_loginCleanupRequired = required;
    m_loginCleanupPersistsGuestPlaybackState = persistsGuest;
    if (changed)
        emit loginCleanupRequiredChanged();
    // Called even if the requirement itself is unchanged, since the guest-playback flag may have
    // flipped.
    notifyDerived();
}

// MARK: Derived answers

std::optional<AuthService::State> AuthService::startupState() const
{
    // No answer while a check runs or saved cookies cannot be read, because m_state may then not
    // reflect the saved session.
    if (m_isCookieRestoreUnavailable || m_loginCheckTask.isValid())
        return std::nullopt;
    return m_state;
}

bool AuthService::shouldUseCookieFreePlaybackDataStore() const
{
    // During a login the state before it decides. Coming from logged out, with no reauthentication
    // needed, the answer is true; coming from logged in, it is false unless one of the first three
    // flags is set.
    const bool beforeWasLoggedOut = m_stateBeforeLogin && m_stateBeforeLogin->is(AuthState::loggedOut);
    return m_loginCleanupRequired || m_isCookieRestoreUnavailable || m_isGuestModeEnabled
           || (m_state.is(AuthState::loggedOut) && !m_needsReauth)
           || (m_state.is(AuthState::loggingIn) && beforeWasLoggedOut && !m_needsReauth);
}

bool AuthService::shouldPersistGuestPlaybackState() const
{
    // A pending clean-up overrides the other fields. After a sign-out whose cookies could not be
    // cleared the stored flag is true; after a failed initial restore it is false.
    if (m_loginCleanupRequired)
        return m_loginCleanupPersistsGuestPlaybackState;
    if (m_needsReauth)
        return false;
    const bool beforeWasLoggedOut = m_stateBeforeLogin && m_stateBeforeLogin->is(AuthState::loggedOut);
    return m_isGuestModeEnabled || m_state.is(AuthState::loggedOut)
           || (m_state.is(AuthState::loggingIn) && beforeWasLoggedOut);
}

std::optional<LoginAttemptID> AuthService::loginCleanupAttemptID() const
{
    if (!m_loginCleanupRequired)
        return std::nullopt;
    // Expiry drops the active id while clean-up may still be due, so the last issued id stands in.
    // The counter is raised before use: after attempt 3 it still holds 3, not 4.
    if (m_activeLoginAttemptID)
        return m_activeLoginAttemptID;
    return LoginAttemptID{m_nextLoginAttemptID};
}

bool AuthService::loginFailureRequiresReauthentication() const
{
    // True when the failing login would replace a real session: one that needs reauthentication,
    // one still logged in, or one that was logged in when the attempt began.
    if (m_needsReauth || m_state.is(AuthState::loggedIn))
        return true;
    if (m_state.is(AuthState::loggingIn))
        return m_stateBeforeLogin && m_stateBeforeLogin->is(AuthState::loggedIn);
    return false;
}

std::optional<QString> AuthService::activeAuthenticationIdentity() const
{
    if (m_state.is(AuthState::loggedIn))
        return m_state.sapisid();
    // A login started from a signed-in state has not replaced that account yet, so the earlier
    // identity still counts.
    if (m_state.is(AuthState::loggingIn) && m_stateBeforeLogin && m_stateBeforeLogin->is(AuthState::loggedIn))
        return m_stateBeforeLogin->sapisid();
    return std::nullopt;
}

AuthService::Derived AuthService::derived() const
{
    return Derived{startupState(), shouldUseCookieFreePlaybackDataStore(), shouldPersistGuestPlaybackState(),
                   loginCleanupAttemptID()};
}

void AuthService::notifyDerived()
{
    const Derived now = derived();
    // The snapshot is replaced before any signal goes out. A slot that calls a setter then
    // compares with the current values, and the same change is not announced twice.
    const Derived before = std::exchange(m_lastDerived, now);
    if (before.startupState != now.startupState)
        emit startupStateChanged();
    if (before.cookieFree != now.cookieFree)
        emit shouldUseCookieFreePlaybackDataStoreChanged();
    if (before.persistGuest != now.persistGuest)
        emit shouldPersistGuestPlaybackStateChanged();
    if (before.cleanupAttempt != now.cleanupAttempt)
        emit loginCleanupAttemptIDChanged();
}

// MARK: Account boundary

void AuthService::setAccountBoundaryHandlers(std::function<void()> willBegin, std::function<void()> didEnd,
                                             std::function<Task<void>()> drain)
{
    m_accountBoundaryWillBegin = std::move(willBegin);
    m_accountBoundaryDidEnd = std::move(didEnd);
    m_accountBoundaryDrain = std::move(drain);
    emit accountBoundaryHandlersChanged();
}

// Overlapping transitions each hold a bracket, for example a session expiry during the drain of
// enterGuestMode. The begin handler can therefore run twice before the first end.
void AuthService::boundaryBegin()
{
    if (m_accountBoundaryWillBegin)
        m_accountBoundaryWillBegin();
}

void AuthService::boundaryEnd()
{
    if (m_accountBoundaryDidEnd)
        m_accountBoundaryDidEnd();
}

Task<void> AuthService::boundaryDrain()
{
    // Copied before the first suspension: the handler may be replaced meanwhile.
    const std::function<Task<void>()> drain = m_accountBoundaryDrain;
    // With no drain handler the wait is over at once and the transition goes on.
    if (!drain)
        co_return;
    // Only cancellation stops here; another exception from the handler passes on to the awaiting
    // transition.
    try {
        co_await drain();
    } catch (const CancellationError &) {
        // The caller's own checks decide what a cancelled drain means.
    }
}

void AuthService::clearAPIResponseCaches()
{
    if (m_neighbours.clearAPIResponseCaches)
        m_neighbours.clearAPIResponseCaches();
}

// MARK: Launch-time check

Task<bool> AuthService::checkLoginStatusForStartup(State expectedState)
{
    // True means the caller's expected state still holds and is settled. When the state is still
    // initializing, the check is run but the answer is false, so the caller has to ask again with
    // the new state.
    if (isCancelled())
        co_return false;
    const std::optional<State> current = startupState();
    if (!current)
        co_return false;
    switch (current->kind()) {
    case AuthState::initializing:
        if (expectedState.is(AuthState::initializing))
            co_await checkLoginStatus();
        co_return false;
    case AuthState::loggedOut:
        co_return expectedState.is(AuthState::loggedOut);
    case AuthState::loggingIn:
        co_return false;
    case AuthState::loggedIn:
        // Compares the whole states, not just their kinds, and gives false while a sign-out is
        // under way even though the state still reads logged in.
        co_return expectedState == *current && !m_signOutTask.isValid();
    }
    co_return false;
}

Task<void> AuthService::checkLoginStatus()
{
    if (isCancelled())
        co_return;
    QPointer<AuthService> self(this);
    // A running sign-out settles the state itself, so this call waits for it and starts no check
    // of its own.
    if (m_signOutTask.isValid()) {
        const TaskHandle<bool> signOut = m_signOutTask;
        co_await signOut;
        // Another caller may have cleared or replaced the handle during the wait; only the one
        // awaited here is reset.
        if (self && m_signOutTask == signOut)
            m_signOutTask = {};
        co_return;
    }
    if (m_loginCheckTask.isValid()) {
        // Held in a local copy because invalidateLoginCheck can empty the member while this
        // coroutine waits.
        const TaskHandle<void> running = m_loginCheckTask;
        co_await running;
        co_return;
    }
    if (m_activeLoginAttemptID || m_state.is(AuthState::loggingIn)) {
        qCInfo(lcAuth, "Ignoring login-status check while a login attempt is active");
        co_return;
    }
    if (m_loginCleanupRequired) {
        qCCritical(lcAuth, "Refusing to evaluate authentication until cookie cleanup succeeds");
        co_return;
    }
    // The number identifies this check. invalidateLoginCheck raises the counter too, so a check
    // that finishes late sees a different number and applies nothing.
    const quint64 generation = ++m_loginCheckGeneration;
    const TaskHandle<void> task = spawn(runLoginCheck(self, generation));
    setLoginCheckTask(task);
    co_await task;
    if (self && m_loginCheckTask == task)
        setLoginCheckTask({});
}

Task<void> AuthService::runLoginCheck(QPointer<AuthService> self, quint64 generation)
{
    if (!self)
        co_return;
    try {
        const std::pair<State, CookieRestoreResult> resolved = co_await self->resolveLoginState();
        // Cancellation alone is not enough, as a check may finish before it notices; the
        // generation catches that case.
        if (!self || isCancelled() || self->m_loginCheckGeneration != generation)
            co_return;
        const bool applied = co_await self->transitionToResolvedState(resolved.first, resolved.second, generation);
        Q_UNUSED(applied);
    } catch (const CancellationError &) {
        // Invalidated: nothing is applied.
    }
}

Task<std::pair<AuthService::State, CookieRestoreResult>> AuthService::resolveLoginState()
{
    // Only works out a result and changes no field; transitionToResolvedState applies it. The test
    // options come before the cookie work, so a UI test run does not touch the cookie store here.
    if (m_launch.uiTestMode && m_launch.mockLoggedOut == QLatin1String("true")) {
        qCInfo(lcAuth, "UI Test mode: forcing logged out state");
        co_return std::pair{State::loggedOut(), CookieRestoreResult::ready};
    }
    if (m_launch.uiTestMode && m_launch.skipAuth) {
        qCInfo(lcAuth, "UI Test mode: skipping auth check, assuming logged in");
        co_return std::pair{State::loggedIn(uiTestPlaceholderSapisid()), CookieRestoreResult::ready};
    }
    if (m_loginCleanupRequired) {
        qCCritical(lcAuth, "Cookie cleanup is pending; resolving authentication as logged out");
        co_return std::pair{State::loggedOut(), CookieRestoreResult::failed};
    }
    qCDebug(lcAuth, "Checking login status from cookies");
    QPointer<AuthService> self(this);
    const CookieRestoreResult restore = co_await m_webKitManager.waitForInitialCookieRestore();
    // Either way runLoginCheck drops this pair, so its content only has to be valid.
    if (!self || isCancelled())
        co_return std::pair{self ? m_state : State::loggedOut(), restore};
    // Asked again because the requirement may have been set while the restore was awaited.
    if (m_loginCleanupRequired)
        co_return std::pair{State::loggedOut(), CookieRestoreResult::failed};
    switch (restore) {
    case CookieRestoreResult::ready: {
        qCDebug(lcAuth, "Initial cookie restore completed, checking auth cookies");
        // No member is used after this wait, so the service pointer need not be checked again.
        const std::optional<QString> sapisid = co_await m_webKitManager.getSAPISID();
        if (sapisid) {
            qCInfo(lcAuth, "Found SAPISID cookie after initial restore, user is logged in");
            co_return std::pair{State::loggedIn(*sapisid), CookieRestoreResult::ready};
        }
        qCInfo(lcAuth, "No SAPISID cookie found after initial restore, user is logged out");
        co_return std::pair{State::loggedOut(), CookieRestoreResult::ready};
    }
    // The saved session may still be readable later. The pair says logged out, but the unavailable
    // mark makes the transition ask for reauthentication and keeps startupState absent.
    case CookieRestoreResult::unavailable:
        qCCritical(lcAuth, "Saved sign-in data is unavailable; preserving the session for retry");
        co_return std::pair{State::loggedOut(), CookieRestoreResult::unavailable};
    case CookieRestoreResult::failed:
        break;
    }
    qCCritical(lcAuth, "Initial cookie cleanup failed; refusing to evaluate authentication cookies");
    co_return std::pair{State::loggedOut(), CookieRestoreResult::failed};
}

Task<bool> AuthService::transitionToResolvedState(State resolved, CookieRestoreResult restoreResult,
                                                  quint64 expectedLoginCheckGeneration)
{
    QPointer<AuthService> self(this);
    // Taken before the drain, as the state can change during it. With identity A, a result of
    // logged in as A is no change, while logged in as B or logged out is one. With no identity
    // there is no account to leave, so no boundary is opened.
    const std::optional<QString> identity = activeAuthenticationIdentity();
    const bool identityChanges =
        identity && !(resolved.is(AuthState::loggedIn) && resolved.sapisid() == *identity);
    Bracket bracket(this);
    if (identityChanges) {
        // Makes a guest-mode change that is still draining give up when it resumes.
        ++m_guestModeTransitionGeneration;
        bracket.begin();
        co_await boundaryDrain();
        if (!self)
            co_return false;
    }
    // Repeated after the drain, during which a login may have started or the check may have been
    // invalidated. Nothing has been changed up to here, so leaving only closes the bracket.
    if (m_loginCheckGeneration != expectedLoginCheckGeneration || m_activeLoginAttemptID
        || m_state.is(AuthState::loggingIn) || isCancelled())
        co_return false;
    if (identityChanges) {
        raiseAccountIdentityGeneration();
        clearAPIResponseCaches();
    }
    // Both values are read before the setters below overwrite the flag and move the resolved state
    // away.
    const bool wasUnavailable = m_isCookieRestoreUnavailable;
    const bool signedIn = resolved.is(AuthState::loggedIn);
    setState(std::move(resolved));
    setActiveLoginAttemptID(std::nullopt);
    m_cancellingLoginAttemptID.reset();
    setCookieRestoreUnavailable(restoreResult == CookieRestoreResult::unavailable);
    switch (restoreResult) {
    case CookieRestoreResult::ready:
        // A plain logged-out result leaves the flag alone: after an expired session it stays true,
        // so the request to sign in again is not lost. It is cleared on a sign-in, or when saved
        // cookies have become readable again.
        if (wasUnavailable || signedIn)
            setNeedsReauth(false);
        if (signedIn)
            updateLoginCleanupRequirement(false, false);
        break;
    case CookieRestoreResult::unavailable:
        setNeedsReauth(true);
        break;
    // Leftover cookies may still exist, so clean-up becomes required, and checkLoginStatus refuses
    // to run until that is lifted.
    case CookieRestoreResult::failed:
        updateLoginCleanupRequirement(true, true);
        setNeedsReauth(true);
        break;
    }
    co_return true;
}

void AuthService::invalidateLoginCheck()
{
    // Raised even when no task is stored, so a check that is already past its last cancellation
    // point is rejected as well.
    ++m_loginCheckGeneration;
    if (m_loginCheckTask.isValid()) {
        m_loginCheckTask.cancel();
        setLoginCheckTask({});
    }
}

// MARK: Attempts

void AuthService::startLogin()
{
    qCInfo(lcAuth, "Starting login flow");
    // A login is refused while a sign-out, a clean-up or another attempt is running, since those
    // would clear the cookies or the attempt id under it.
    if (m_signOutTask.isValid()) {
        qCInfo(lcAuth, "Ignoring login request while sign-out is in progress");
        return;
    }
    if (m_isLoginCleanupInProgress) {
        qCInfo(lcAuth, "Ignoring login request while failed-login cleanup is in progress");
        return;
    }
    if (m_state.is(AuthState::loggingIn) || m_activeLoginAttemptID) {
        qCInfo(lcAuth, "Ignoring login request while an attempt is active");
        return;
    }
    // A check still running could otherwise overwrite the login with its own result.
    invalidateLoginCheck();
    // Saved first, because the derived answers need the earlier state as soon as the state reads
    // logging in, and a cancelled login returns to it.
    setStateBeforeLogin(m_state);
    ++m_nextLoginAttemptID;
    setActiveLoginAttemptID(LoginAttemptID{m_nextLoginAttemptID});
    m_cancellingLoginAttemptID.reset();
    // Observers see the state last.
    setState(State::loggingIn());
}

void AuthService::deferLoginForCookieRestore(LoginAttemptID expectedAttemptID)
{
    if (!m_activeLoginAttemptID || *m_activeLoginAttemptID != expectedAttemptID)
        return;
    // Expiry does not reset this flag, so startupState stays absent after the attempt has ended.
    setCookieRestoreUnavailable(true);
    sessionExpired();
}

bool AuthService::beginLoginCancellation(std::optional<LoginAttemptID> expectedAttemptID)
{
    // The state stays logging in; only the attempt is marked. From then on completionGuard rejects
    // its completion, and finishLoginCancellation does the rollback. Without an id, whichever
    // attempt is active is cancelled.
    if (!m_state.is(AuthState::loggingIn))
        return false;
    if (expectedAttemptID && (!m_activeLoginAttemptID || *m_activeLoginAttemptID != *expectedAttemptID)) {
        qCInfo(lcAuth, "Ignoring cancellation from a stale login attempt");
        return false;
    }
    // The sheet's close begins it, and its rollback after the drain again.
    if (!m_cancellingLoginAttemptID || m_cancellingLoginAttemptID != m_activeLoginAttemptID)
        qCInfo(lcAuth, "Login flow cancellation started");
    invalidateLoginCheck();
    m_cancellingLoginAttemptID = m_activeLoginAttemptID;
    return true;
}

void AuthService::finishLoginCancellation()
{
    // Works only after beginLoginCancellation for the same attempt, so a late call cannot end a
    // newer login.
    if (!m_state.is(AuthState::loggingIn) || !m_cancellingLoginAttemptID || !m_activeLoginAttemptID
        || *m_activeLoginAttemptID != *m_cancellingLoginAttemptID)
        return;
    setActiveLoginAttemptID(std::nullopt);
    m_cancellingLoginAttemptID.reset();
    const State restored = m_stateBeforeLogin.value_or(State::loggedOut());
    // The state goes back before the saved one is cleared. The other way round, a login begun from
    // logged out would turn the guest answers false and then true again, with needless signals.
    setState(restored);
    setStateBeforeLogin(std::nullopt);
    qCInfo(lcAuth, "Login flow cancelled");
    // startLogin invalidated the check that would have settled this state, so a new one is needed
    // or it would stay initializing.
    if (restored.is(AuthState::initializing))
        spawn(recheckAfterCancellation(QPointer<AuthService>(this)));
}

Task<void> AuthService::recheckAfterCancellation(QPointer<AuthService> self)
{
    // The service may be gone or the state settled by the time this spawned task runs.
    if (!self || !self->m_state.is(AuthState::initializing))
        co_return;
    co_await self->checkLoginStatus();
}

void AuthService::setLoginCleanupRequired(bool required)
{
    // Whether reauthentication is needed is read from the present state, so call this before the
    // failed login's state is reset.
    updateLoginCleanupRequirement(required, loginFailureRequiresReauthentication());
}

// MARK: Guest mode, session expiry, sign-out

Task<void> AuthService::enterGuestMode()
{
    if (!m_state.is(AuthState::loggedIn) || m_isGuestModeEnabled)
        co_return;
    QPointer<AuthService> self(this);
    // The latest transition wins: if this one takes 5 and a session expiry during the drain raises
    // the counter to 6, the check below fails and guest mode is not entered.
    const quint64 generation = ++m_guestModeTransitionGeneration;
    Bracket bracket(this);
    bracket.begin();
    co_await boundaryDrain();
    if (!self)
        co_return;
    if (m_guestModeTransitionGeneration == generation && m_state.is(AuthState::loggedIn) && !m_isGuestModeEnabled)
        applyGuestMode();
}

Task<void> AuthService::exitGuestMode(std::optional<QString> activeAccountID)
{
    if (!m_isGuestModeEnabled)
        co_return;
    QPointer<AuthService> self(this);
    const quint64 generation = ++m_guestModeTransitionGeneration;
    Bracket bracket(this);
    bracket.begin();
    co_await boundaryDrain();
    if (!self)
        co_return;
    // A sign-out or completed login may have left guest mode during the drain, in which case
    // nothing is applied twice.
    if (m_guestModeTransitionGeneration == generation && m_isGuestModeEnabled)
        applyPersonalMode(activeAccountID);
}

void AuthService::applyGuestMode()
{
    qCInfo(lcAuth, "Entering guest mode");
    // Caches, like status and favorites are switched before the flag is published, so a slot on
    // its signal finds them already on the guest side.
    clearAPIResponseCaches();
    if (m_neighbours.setLikeStatusAccountID)
        m_neighbours.setLikeStatusAccountID(QStringLiteral("guest"));
    if (m_neighbours.switchFavoritesToGuest)
        m_neighbours.switchFavoritesToGuest();
    setGuestModeEnabled(true);
}

void AuthService::applyPersonalMode(std::optional<QString> activeAccountID)
{
    qCInfo(lcAuth, "Leaving guest mode");
    clearAPIResponseCaches();
    if (m_neighbours.setLikeStatusAccountID)
        m_neighbours.setLikeStatusAccountID(activeAccountID);
    if (m_neighbours.switchFavoritesToLastAccount)
        m_neighbours.switchFavoritesToLastAccount();
    setGuestModeEnabled(false);
}

void AuthService::sessionExpired()
{
    // Runs without a drain, as the session is already invalid: the boundary opens, the state
    // changes and the boundary closes within this one call.
    ++m_guestModeTransitionGeneration;
    Bracket bracket(this);
    bracket.begin();
    applySessionExpiration();
}

void AuthService::applySessionExpiration()
{
    // Opens no boundary itself; its callers hold a bracket. It also sets the reauthentication flag
    // to true, so a caller that wants another value has to set it afterwards.
    qCCritical(lcAuth, "Session expired, requiring re-authentication");
    invalidateLoginCheck();
    setActiveLoginAttemptID(std::nullopt);
    m_cancellingLoginAttemptID.reset();
    raiseAccountIdentityGeneration();
    // Set before the state turns logged out, because logged out without this flag would make the
    // playback answers switch to guest for a moment.
    setNeedsReauth(true);
    setGuestModeEnabled(false);
    if (m_neighbours.clearLikeStatusCache)
        m_neighbours.clearLikeStatusCache();
    setState(State::loggedOut());
    setStateBeforeLogin(std::nullopt);
    clearAPIResponseCaches();
}

void AuthService::setSignOutPreparation(std::function<Task<void>()> preparation)
{
    m_signOutPreparation = std::move(preparation);
    emit signOutPreparationChanged();
}

Task<bool> AuthService::signOut()
{
    if (m_signOutTask.isValid()) {
        const TaskHandle<bool> running = m_signOutTask;
        // Later callers join the running sign-out and get its result.
        co_return co_await running;
    }
    qCInfo(lcAuth, "Signing out user");
    invalidateLoginCheck();
    QPointer<AuthService> self(this);
    // Stored before the intent is written: a second caller joins it, and no
    // attempt starts from here on.
    const TaskHandle<bool> task = spawn(runSignOut(self));
    m_signOutTask = task;
    const bool result = co_await task;
    // Cleared only if it is still this task, as checkLoginStatus may have reset it first.
    if (self && m_signOutTask == task)
        m_signOutTask = {};
    co_return result;
}

Task<bool> AuthService::runSignOut(QPointer<AuthService> self)
{
    if (!self)
        co_return false;
    // The intent is recorded before any state changes. If that fails, the user stays signed in and
    // the answer is false; with no policy handler it counts as recorded.
    bool recorded = true;
    if (const std::function<Task<bool>()> invalidate = self->m_neighbours.invalidateCookieRestorePolicy) {
        try {
            recorded = co_await invalidate();
        } catch (const CancellationError &) {
            recorded = false;
        }
    }
    if (!self)
        co_return false;
    if (!recorded) {
        qCCritical(lcAuth, "Could not persist sign-out intent before account drain");
        co_return false;
    }
    // Used only until the drain below is awaited; after that the service may be gone and the
    // guarded pointer takes over.
    AuthService &service = *self;
    service.raiseSignOutSequence();
    ++service.m_guestModeTransitionGeneration;
    Bracket bracket(&service);
    bracket.begin();
    service.setActiveLoginAttemptID(std::nullopt);
    service.m_cancellingLoginAttemptID.reset();
    service.raiseAccountIdentityGeneration();
    service.clearAPIResponseCaches();
    // Published before the drain, so observers see the user signed out without waiting for running
    // work to finish.
    service.setState(State::loggedOut());
    service.setGuestModeEnabled(false);
    // A sign-out was asked for, so unlike an expiry it leaves no request to sign in again.
    service.setNeedsReauth(false);
    service.setCookieRestoreUnavailable(false);
    service.setStateBeforeLogin(std::nullopt);
    // A preparation installed from here on does not affect this sign-out.
    const std::function<Task<void>()> preparation = service.m_signOutPreparation;

    co_await service.boundaryDrain();
    if (preparation) {
        // A cancelled preparation does not stop the sign-out; the cookies are still cleared.
        try {
            co_await preparation();
        } catch (const CancellationError &) {
        }
    }
    if (!self)
        co_return false;
    bool cleared = false;
    try {
        cleared = co_await self->m_webKitManager.clearAllData();
    } catch (const CancellationError &) {
        cleared = false;
    }
    if (!self)
        co_return false;
    // Cleared a second time, since work that ended during the drain could have filled the caches
    // again.
    self->clearAPIResponseCaches();
    // False from here means the user is signed out but the cookies may remain, so clean-up stays
    // required. Guest playback is still kept, as no reauthentication is asked for.
    self->updateLoginCleanupRequirement(!cleared, false);
    if (cleared)
        qCInfo(lcAuth, "User signed out successfully");
    else
        qCCritical(lcAuth, "User signed out, but durable cookie invalidation failed");
    co_return cleared;
}

// MARK: Completion, rollback, failed-login clean-up

bool AuthService::completionGuard(LoginAttemptID expected) const
{
    // The one test for whether an attempt may still commit: no sign-out running, the same id
    // active, and that id not being cancelled. It is repeated after every wait in
    // completeLoginAfterDraining.
    return !m_signOutTask.isValid() && m_state.is(AuthState::loggingIn) && m_activeLoginAttemptID
           && *m_activeLoginAttemptID == expected
           && !(m_cancellingLoginAttemptID && *m_cancellingLoginAttemptID == expected);
}

Task<bool> AuthService::completeLoginAfterDraining(LoginAttemptID expectedAttemptID,
                                                   std::function<Task<std::optional<QString>>()> persistBeforeCommit,
                                                   std::function<Task<std::optional<QString>>()> persistFinalSession,
                                                   std::function<void()> willPublishLogin)
{
    if (!completionGuard(expectedAttemptID)) {
        qCInfo(lcAuth, "Ignoring login completion without the matching active attempt");
        co_return false;
    }
    QPointer<AuthService> self(this);
    ++m_guestModeTransitionGeneration;
    Bracket bracket(this);
    // Stays open until the coroutine is left, so on success the end handler already sees the
    // logged-in state.
    bracket.begin();
    invalidateLoginCheck();
    co_await boundaryDrain();
    if (!self)
        co_return false;
    if (isCancelled() || !completionGuard(expectedAttemptID)) {
        qCInfo(lcAuth, "Ignoring login completion superseded while draining account work");
        co_return false;
    }
    std::optional<QString> committed;
    // A cancelled write leaves the value empty and is treated like one that did not commit.
    try {
        committed = co_await persistBeforeCommit();
    } catch (const CancellationError &) {
    }
    if (!self)
        co_return false;
    // Only the presence of this value matters; the identity that gets published comes from the
    // second persistence step.
    if (!committed) {
        qCInfo(lcAuth, "Ignoring login completion because durable persistence did not commit");
        co_return false;
    }
    if (isCancelled() || !completionGuard(expectedAttemptID)) {
        qCInfo(lcAuth, "Ignoring login completion superseded during final persistence");
        co_return false;
    }
    std::optional<QString> finalSession;
    try {
        finalSession = co_await persistFinalSession();
    } catch (const CancellationError &) {
    }
    if (!self)
        co_return false;
    if (!finalSession || isCancelled() || !completionGuard(expectedAttemptID)) {
        qCInfo(lcAuth, "Ignoring login completion superseded during final persistence");
        co_return false;
    }
    // Nothing suspends between the last guard and the state change, so this hook runs only for a
    // login that is really published.
    if (willPublishLogin)
        willPublishLogin();
    applyCompletedLogin(*finalSession);
    setActiveLoginAttemptID(std::nullopt);
    m_cancellingLoginAttemptID.reset();
    qCInfo(lcAuth, "Login completed successfully");
    co_return true;
}

void AuthService::applyCompletedLogin(const QString &sapisid)
{
    // Guest mode is left first, with no account id, so the favorites and like status are off the
    // guest side before the new state is announced.
    if (m_isGuestModeEnabled)
        applyPersonalMode(std::nullopt);
    raiseAccountIdentityGeneration();
    clearAPIResponseCaches();
    // The state changes before the flag is cleared: logging in from logged out with the flag
    // already false would switch the playback answers to guest for a moment.
    setState(State::loggedIn(sapisid));
    setNeedsReauth(false);
    setCookieRestoreUnavailable(false);
    updateLoginCleanupRequirement(false, false);
    setStateBeforeLogin(std::nullopt);
}

Task<CookieBackupRollbackResult> AuthService::resolveLoginRollbackAfterDraining(
    std::optional<LoginAttemptID> expectedAttemptID, std::function<Task<bool>()> prepareRollback,
    std::function<Task<CookieBackupRollbackResult>(bool forceCleanup)> rollback)
{
    QPointer<AuthService> self(this);
    // Read before the rollback changes the state it depends on.
    const bool requiresReauth = loginFailureRequiresReauthentication();
    bool cancellationBegan = false;
    // An id that is no longer active still gets its cookies rolled back, but the login state is
    // then not cancelled.
    if (expectedAttemptID && m_activeLoginAttemptID == expectedAttemptID && m_state.is(AuthState::loggingIn)) {
        beginLoginCancellation(expectedAttemptID);
        cancellationBegan = true;
    }
    Bracket bracket(this);
    bracket.begin();
    bool prepared = false;
    try {
        prepared = co_await prepareRollback();
    } catch (const CancellationError &) {
    }
    co_await boundaryDrain();
    if (!prepared)
        qCCritical(lcAuth, "Could not disable cookie restoration before login rollback; forcing cleanup");
    CookieBackupRollbackResult result = CookieBackupRollbackResult::failed;
    try {
        // If restoration could not be disabled beforehand, the rollback is told to force a
        // clean-up. A cancelled rollback keeps the initial value, failed.
        result = co_await rollback(!prepared);
    } catch (const CancellationError &) {
    }
    if (!self)
        co_return result;
    // The active id is compared again, as a sign-out during the waits clears it and its own
    // outcome must stand.
    if (cancellationBegan && m_activeLoginAttemptID == expectedAttemptID) {
        switch (result) {
        // The old cookies are back, so the state from before the login is valid again.
        case CookieBackupRollbackResult::restored:
            updateLoginCleanupRequirement(false, false);
            finishLoginCancellation();
            break;
        // The cookies are gone, so even an earlier session cannot be resumed and the state becomes
        // logged out. The flag set by the expiry is then replaced: false if the login began from a
        // plain logged-out state.
        case CookieBackupRollbackResult::clearedAllData:
            updateLoginCleanupRequirement(false, false);
            applySessionExpiration();
            setNeedsReauth(requiresReauth);
            break;
        // In both cases the cookie store is not known to be clean, so clean-up stays required.
        case CookieBackupRollbackResult::superseded:
        case CookieBackupRollbackResult::failed:
            updateLoginCleanupRequirement(true, requiresReauth);
            applySessionExpiration();
            setNeedsReauth(requiresReauth);
            break;
        }
    } else if (result == CookieBackupRollbackResult::failed && m_state.is(AuthState::loggedOut)) {
        // No attempt is left to end here, but the failed rollback must still be remembered.
        updateLoginCleanupRequirement(true, requiresReauth);
    }
    co_return result;
}

Task<std::optional<bool>> AuthService::clearFailedLoginAfterDraining(LoginAttemptID expectedAttemptID,
                                                                     quint64 expectedSignOutSequence,
                                                                     std::function<Task<bool>()> clearCookies)
{
    QPointer<AuthService> self(this);
    // After expiry has dropped the id, the attempt still owns the clean-up if it was the last one
    // issued. For attempt 4, a later attempt 5 raises the counter to 5 and ends the ownership,
    // even if it is over.
    const std::function<bool()> stillOwned = [this, expectedAttemptID, expectedSignOutSequence] {
        if (m_signOutSequence != expectedSignOutSequence)
            return false;
        if (m_activeLoginAttemptID)
            return *m_activeLoginAttemptID == expectedAttemptID;
        return m_nextLoginAttemptID == expectedAttemptID.rawValue && m_state.is(AuthState::loggedOut)
               && !m_signOutTask.isValid();
    };
    // An empty result means something newer has taken over; false means the cookies were not
    // cleared, true that they were.
    if (m_signOutSequence != expectedSignOutSequence)
        co_return std::nullopt;
    const bool requiresReauth = loginFailureRequiresReauthentication();
    if (!stillOwned())
        co_return std::nullopt;

    bool recorded = true;
    if (const std::function<Task<bool>()> invalidate = m_neighbours.invalidateCookieRestorePolicy) {
        try {
            recorded = co_await invalidate();
        } catch (const CancellationError &) {
            recorded = false;
        }
    }
    if (!self)
        co_return std::nullopt;
    if (!recorded) {
        // The cookies are left untouched, and the requirement stays so that the clean-up can be
        // tried again.
        updateLoginCleanupRequirement(true, requiresReauth);
        qCCritical(lcAuth, "Could not persist failed-login cleanup intent before account drain");
        co_return false;
    }
    // The policy write suspended: a sign-out or another attempt may have come.
    if (!stillOwned())
        co_return std::nullopt;

    // Lets the scope exit below reset the flag only for the newest clean-up; an older one that
    // ends late leaves it set.
    const quint64 operation = ++m_loginCleanupOperationGeneration;
    setLoginCleanupInProgress(true);
    const ScopeExit progressReset([self, operation] {
        if (self && self->m_loginCleanupOperationGeneration == operation)
            self->setLoginCleanupInProgress(false);
    });
    ++m_guestModeTransitionGeneration;
    // Declared after the progress reset: the boundary ends first.
    Bracket bracket(this);
    bracket.begin();
    updateLoginCleanupRequirement(true, requiresReauth);
    applySessionExpiration();
    setNeedsReauth(requiresReauth);
    // Taken after the expiry above, which raises the count itself; a higher value later means
    // another account change came in.
    const quint64 identity = m_accountIdentityGeneration;
    co_await boundaryDrain();
    if (!self)
        co_return std::nullopt;

    // Uses the service directly, so it may be called only after the guarded pointer has been
    // checked.
    const std::function<bool()> guardHolds = [this, identity, expectedSignOutSequence] {
        return m_accountIdentityGeneration == identity && m_signOutSequence == expectedSignOutSequence
               && m_state.is(AuthState::loggedOut);
    };
    if (!guardHolds())
        co_return std::nullopt;
    bool cleared = false;
    try {
        cleared = co_await clearCookies();
    } catch (const CancellationError &) {
    }
    if (!self || !guardHolds())
        co_return std::nullopt;
    // Lifted only if the cookies are really gone; otherwise checkLoginStatus goes on refusing to
    // evaluate them.
    updateLoginCleanupRequirement(!cleared, requiresReauth);
    co_return cleared;
}

} // namespace tamro
