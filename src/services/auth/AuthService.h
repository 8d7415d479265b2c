#pragma once

// The one sign-in state machine: who the user is right now (still deciding at
// launch, signed out, in a sign-in attempt, signed in with a session) and
// whether a signed-in user browses as a guest. The session itself is the
// cookies of the web data store; the service only reads the session cookie's
// value. Every identity change runs one account boundary (begin, drain where
// asynchronous, end) and empties the response caches.
//
// Main thread only. Every field notifies only when its value changes; the
// derived answers notify whenever an input write changes them. Tasks hold the
// service by QPointer and re-check their generations after every wait.

#include "async/Task.h"
#include "models/ServiceProtocols.h"

#include <QDebug>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace tamro {

class AuthService : public QObject, public AuthServiceProtocol
{
    Q_OBJECT
    // QML sees the state's case only, never the cookie value.
    Q_PROPERTY(int stateCase READ stateCase NOTIFY stateChanged)
    Q_PROPERTY(bool needsReauth READ needsReauth NOTIFY needsReauthChanged)
    Q_PROPERTY(bool loginCleanupRequired READ loginCleanupRequired NOTIFY loginCleanupRequiredChanged)
    Q_PROPERTY(bool isCookieRestoreUnavailable READ isCookieRestoreUnavailable NOTIFY
                   isCookieRestoreUnavailableChanged)
    Q_PROPERTY(bool isLoginCleanupInProgress READ isLoginCleanupInProgress NOTIFY isLoginCleanupInProgressChanged)
    Q_PROPERTY(bool isGuestModeEnabled READ isGuestModeEnabled NOTIFY isGuestModeEnabledChanged)
    Q_PROPERTY(bool shouldUseCookieFreePlaybackDataStore READ shouldUseCookieFreePlaybackDataStore NOTIFY
                   shouldUseCookieFreePlaybackDataStoreChanged)

public:
    class State
    {
    public:
        using Case = AuthState;

        State() = default;
        static State initializing() { return State(Case::initializing, {}); }
        static State loggedOut() { return State(Case::loggedOut, {}); }
        static State loggingIn() { return State(Case::loggingIn, {}); }
        static State loggedIn(QString sapisid) { return State(Case::loggedIn, std::move(sapisid)); }

        Case kind() const { return m_case; }
        bool is(Case c) const { return m_case == c; }
        // The session cookie's value; empty unless signed in.
        const QString &sapisid() const { return m_sapisid; }

        friend bool operator==(const State &, const State &) = default;

    private:
        State(Case c, QString sapisid)
            : m_case(c)
            , m_sapisid(std::move(sapisid))
        {
        }
        Case m_case = Case::initializing;
        QString m_sapisid;
    };

    // How the process was started: UI-test mode, skip-auth, and the value of
    // "MOCK_LOGGED_OUT" (only exactly "true" counts).
    struct LaunchOptions
    {
        bool uiTestMode = false;
        bool skipAuth = false;
        QString mockLoggedOut;

        static LaunchOptions fromProcess();
    };

    // What the service calls on its neighbours. Every hook may be unset.
    struct Neighbours
    {
        // Empties the API response caches (and any network disk cache).
        std::function<void()> clearAPIResponseCaches;
        // Records durably that the archived session must not be restored
        // again; false when that could not be stored.
        std::function<Task<bool>()> invalidateCookieRestorePolicy;
        // The like-status cache: its account scope (none = primary) and a
        // full clear.
        std::function<void(std::optional<QString>)> setLikeStatusAccountID;
        std::function<void()> clearLikeStatusCache;
        // Favorites: to the guest scope, and back to the last account scope.
        std::function<void()> switchFavoritesToGuest;
        std::function<void()> switchFavoritesToLastAccount;
    };

    // The fixed session value of UI-test mode with skip-auth.
    static QString uiTestPlaceholderSapisid();

    AuthService(WebKitManagerProtocol &webKitManager, Neighbours neighbours, LaunchOptions launch,
                QObject *parent = nullptr);
    ~AuthService() override;
    // What it was built with; the composition root's test reads it.
    const Neighbours &neighbours() const { return m_neighbours; }

    // Observable state.
    const State &state() const { return m_state; }
    int stateCase() const { return int(m_state.kind()); }
    bool needsReauth() const { return m_needsReauth; }
    bool loginCleanupRequired() const { return m_loginCleanupRequired; }
    bool isCookieRestoreUnavailable() const { return m_isCookieRestoreUnavailable; }
    bool isLoginCleanupInProgress() const { return m_isLoginCleanupInProgress; }
    quint64 signOutSequence() const override { return m_signOutSequence; }
    quint64 accountIdentityGeneration() const override { return m_accountIdentityGeneration; }
    bool isGuestModeEnabled() const override { return m_isGuestModeEnabled; }
    std::optional<LoginAttemptID> activeLoginAttemptID() const override { return m_activeLoginAttemptID; }
    AuthState authState() const override { return m_state.kind(); }
    bool hasSignOutTask() const { return m_signOutTask.isValid(); }
    bool hasLoginCheckTask() const { return m_loginCheckTask.isValid(); }

    // Derived answers.
    std::optional<State> startupState() const;
    bool shouldUseCookieFreePlaybackDataStore() const;
    bool shouldPersistGuestPlaybackState() const;
    std::optional<LoginAttemptID> loginCleanupAttemptID() const;

    // Launch.
    void setAccountBoundaryHandlers(std::function<void()> willBegin, std::function<void()> didEnd,
                                    std::function<Task<void>()> drain);
    Task<bool> checkLoginStatusForStartup(State expectedState);
    Task<void> checkLoginStatus();
    void invalidateLoginCheck();

    // Attempts.
    void startLogin();
    void deferLoginForCookieRestore(LoginAttemptID expectedAttemptID);
    bool beginLoginCancellation(std::optional<LoginAttemptID> expectedAttemptID);
    void finishLoginCancellation();
    void setLoginCleanupRequired(bool required);

    // Guest mode, sign-out, expiry.
    Task<void> enterGuestMode();
    Task<void> exitGuestMode(std::optional<QString> activeAccountID);
    // An account switch supersedes any guest-mode transition still waiting.
    void supersedeGuestModeTransition() { ++m_guestModeTransitionGeneration; }
    quint64 guestModeTransitionGeneration() const { return m_guestModeTransitionGeneration; }
    void sessionExpired() override;
    Task<bool> signOut();
    void setSignOutPreparation(std::function<Task<void>()> preparation);

    // Completion, rollback and failed-login clean-up of an attempt.
    Task<bool> completeLoginAfterDraining(LoginAttemptID expectedAttemptID,
                                          std::function<Task<std::optional<QString>>()> persistBeforeCommit,
                                          std::function<Task<std::optional<QString>>()> persistFinalSession,
                                          std::function<void()> willPublishLogin) override;
    Task<CookieBackupRollbackResult> resolveLoginRollbackAfterDraining(
        std::optional<LoginAttemptID> expectedAttemptID, std::function<Task<bool>()> prepareRollback,
        std::function<Task<CookieBackupRollbackResult>(bool forceCleanup)> rollback) override;
    Task<std::optional<bool>> clearFailedLoginAfterDraining(LoginAttemptID expectedAttemptID,
                                                            quint64 expectedSignOutSequence,
                                                            std::function<Task<bool>()> clearCookies) override;

signals:
    void stateChanged();
    void needsReauthChanged();
    void loginCleanupRequiredChanged();
    void isCookieRestoreUnavailableChanged();
    void isLoginCleanupInProgressChanged();
    void signOutSequenceChanged();
    void accountIdentityGenerationChanged();
    void isGuestModeEnabledChanged();
    void activeLoginAttemptIDChanged();
    void accountBoundaryHandlersChanged();
    void signOutPreparationChanged();
    // Derived answers.
    void startupStateChanged();
    void shouldUseCookieFreePlaybackDataStoreChanged();
    void shouldPersistGuestPlaybackStateChanged();
    void loginCleanupAttemptIDChanged();

private:
    class Bracket;

    struct Derived
    {
        std::optional<State> startupState;
        bool cookieFree = false;
        bool persistGuest = false;
        std::optional<LoginAttemptID> cleanupAttempt;
        friend bool operator==(const Derived &, const Derived &) = default;
    };
    Derived derived() const;
    void notifyDerived();

    void setState(State value);
    void setNeedsReauth(bool value);
    void setCookieRestoreUnavailable(bool value);
    void setLoginCleanupInProgress(bool value);
    void setGuestModeEnabled(bool value);
    void setActiveLoginAttemptID(std::optional<LoginAttemptID> value);
    void setStateBeforeLogin(std::optional<State> value);
    void setLoginCheckTask(TaskHandle<void> task);
    void raiseSignOutSequence();
    void raiseAccountIdentityGeneration();

    bool loginFailureRequiresReauthentication() const;
    std::optional<QString> activeAuthenticationIdentity() const;
    void updateLoginCleanupRequirement(bool required, bool requiresReauthentication);
    void clearAPIResponseCaches();

    void boundaryBegin();
    void boundaryEnd();
    Task<void> boundaryDrain();

    Task<std::pair<State, CookieRestoreResult>> resolveLoginState();
    Task<bool> transitionToResolvedState(State resolved, CookieRestoreResult restoreResult,
                                         quint64 expectedLoginCheckGeneration);
    static Task<void> runLoginCheck(QPointer<AuthService> self, quint64 generation);
    static Task<bool> runSignOut(QPointer<AuthService> self);
    static Task<void> recheckAfterCancellation(QPointer<AuthService> self);

    void applyGuestMode();
    void applyPersonalMode(std::optional<QString> activeAccountID);
    void applySessionExpiration();
    void applyCompletedLogin(const QString &sapisid);
    bool completionGuard(LoginAttemptID expected) const;

    WebKitManagerProtocol &m_webKitManager;
    Neighbours m_neighbours;
    LaunchOptions m_launch;

    State m_state;
    bool m_needsReauth = false;
    bool m_loginCleanupRequired = false;
    bool m_isCookieRestoreUnavailable = false;
    bool m_isLoginCleanupInProgress = false;
    bool m_loginCleanupPersistsGuestPlaybackState = false;
    quint64 m_signOutSequence = 0;
    quint64 m_accountIdentityGeneration = 0;
    bool m_isGuestModeEnabled = false;
    std::optional<State> m_stateBeforeLogin;
    TaskHandle<void> m_loginCheckTask;
    quint64 m_loginCheckGeneration = 0;
    quint64 m_nextLoginAttemptID = 0;
    std::optional<LoginAttemptID> m_activeLoginAttemptID;
    std::optional<LoginAttemptID> m_cancellingLoginAttemptID;
    TaskHandle<bool> m_signOutTask;
    std::function<Task<void>()> m_signOutPreparation;
    std::function<void()> m_accountBoundaryWillBegin;
    std::function<void()> m_accountBoundaryDidEnd;
    std::function<Task<void>()> m_accountBoundaryDrain;
    quint64 m_guestModeTransitionGeneration = 0;
    quint64 m_loginCleanupOperationGeneration = 0;
    Derived m_lastDerived;
};

// The case and "<redacted>": no session value reaches a log.
QDebug operator<<(QDebug debug, const AuthService::State &state);

} // namespace tamro
