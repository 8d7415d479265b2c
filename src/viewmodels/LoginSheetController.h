#pragma once

// One presentation of the sign-in sheet. It owns everything of one attempt on
// the user's side: the attempt it serves, the attempt's cookie transaction and
// its five tasks (preparation, success polling, success check, recovery retry,
// recovery sign-out). It prepares the attempt when the sheet appears, detects
// a successful sign-in from the cookies, offers recovery while saved sign-in
// data is in doubt, and when the sheet goes away without a completed sign-in
// cancels the attempt and rolls its cookies back.
//
// A new controller is made for every presentation. Its tasks hold it by
// QPointer; the clean-up after the sheet went away needs it until `finished`,
// so its owner deletes it only then.

#include "async/Clock.h"
#include "async/Task.h"
#include "models/ServiceProtocols.h"
#include "platform/cookies/CookieArchiveWriteQueue.h"
#include "platform/web/LoginWebView.h"

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include <functional>
#include <optional>

namespace tamro {

class AuthService;
class LoginWebViewSource;

class LoginSheetController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application for each presentation of the sign-in sheet")
    Q_PROPERTY(Content content READ content NOTIFY contentChanged)
    Q_PROPERTY(bool isCheckingLogin READ isCheckingLogin NOTIFY isCheckingLoginChanged)
    Q_PROPERTY(bool restoreUnavailableMode READ restoreUnavailableMode NOTIFY contentChanged)
    Q_PROPERTY(bool isRetryingRecovery READ isRetryingRecovery NOTIFY isRetryingRecoveryChanged)
    Q_PROPERTY(bool isLoginCleanupInProgress READ isLoginCleanupInProgress NOTIFY isLoginCleanupInProgressChanged)
    Q_PROPERTY(bool isSigningOut READ isSigningOut NOTIFY isSigningOutChanged)
    Q_PROPERTY(bool signOutFailurePresented READ signOutFailurePresented WRITE setSignOutFailurePresented NOTIFY
                   signOutFailurePresentedChanged)
    Q_PROPERTY(tamro::LoginWebViewSource *webViewSource READ webViewSource CONSTANT)

public:
    // Capitalised: QML reads enumerators only by upper-case names.
    enum class Content { Recovery, SignInPage, Preparing };
    Q_ENUM(Content)

    static constexpr Duration kPollInterval = std::chrono::seconds(2);
    static constexpr Duration kReadSettleDelay = std::chrono::milliseconds(300);
    static constexpr Duration kCompletionSettleDelay = std::chrono::milliseconds(200);

    struct Services
    {
        AuthService *auth = nullptr;
        WebKitManagerProtocol *webKitManager = nullptr;
        Clock *clock = nullptr;
        // The account service's preparation for a re-authentication; unset
        // while there is no account service.
        std::function<Task<void>()> prepareForReauthentication;
        // Closes the sheet (the window then reports disappeared()).
        std::function<void()> dismiss;
        // What the sign-in page's view is made from; null in tests.
        LoginWebViewSource *webViewSource = nullptr;
    };

    explicit LoginSheetController(Services services, QObject *parent = nullptr);
    ~LoginSheetController() override;

    Content content() const;
    bool isCheckingLogin() const { return m_isCheckingLogin; }
    bool restoreUnavailableMode() const;
    bool isRetryingRecovery() const { return m_isRetryingRecovery; }
    bool isLoginCleanupInProgress() const;
    bool isSigningOut() const { return m_signOutTask.isValid(); }
    bool signOutFailurePresented() const { return m_signOutFailurePresented; }
    void setSignOutFailurePresented(bool presented);
    LoginWebViewSource *webViewSource() const { return m_services.webViewSource; }

    // Read by tests.
    bool isActive() const { return m_isActive; }
    bool didCaptureInitialLoginState() const { return m_didCaptureInitialLoginState; }
    bool didCompleteLogin() const { return m_didCompleteLogin; }
    std::optional<LoginAttemptID> loginAttemptID() const { return m_loginAttemptID; }
    bool hasCookieBackupTransaction() const { return m_cookieBackupTransaction.has_value(); }
    bool hasPollTask() const { return m_pollTask.isValid() && !m_pollTask.isCancelled() && !m_pollTask.isFinished(); }
    bool hasPreparationTask() const { return m_preparationTask.isValid(); }
    // The clean-up after the sheet went away; invalid until then.
    const TaskHandle<void> &disappearanceTask() const { return m_disappearanceTask; }

    // The window's visibility: the sheet appeared or went away.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    // Follows the window's visibility as it changes (QML's own handler runs
    // a turn late, when the window may already be gone).
    Q_INVOKABLE void followVisibility(QWindow *window);
    // The close button: only dismisses; the clean-up runs on disappearance.
    Q_INVOKABLE void close();
    // The sign-in page finished a page on the music host.
    Q_INVOKABLE void navigationToYouTubeMusic() { checkForSuccessfulLogin(); }
    // The web data store's cookies changed.
    void cookiesDidChange();
    Q_INVOKABLE void retryLoginRecovery();
    Q_INVOKABLE void signOutForRecovery();

signals:
    void contentChanged();
    void isCheckingLoginChanged();
    void isRetryingRecoveryChanged();
    void isLoginCleanupInProgressChanged();
    void isSigningOutChanged();
    void signOutFailurePresentedChanged();
    // Nothing of this presentation runs any more: the owner may delete it.
    void finished();

private:
    void handleAppearance();
    void dismiss();
    void cancelAndDismissIfCurrent(LoginAttemptID attempt);
    bool isCurrent(LoginAttemptID attempt) const;
    void setActive(bool active);
    void setCheckingLogin(bool checking);
    void setDidCaptureInitialLoginState(bool captured);
    void setRetryingRecovery(bool retrying);
    void setSignOutTask(TaskHandle<void> task);

    void startPollingForLogin();
    void checkForSuccessfulLogin();
    Task<void> checkForSuccessfulLoginAsync();
    Task<void> prepareLoginAttempt();
    Task<bool> restoreCookiesBeforeLogin(LoginAttemptID expectedAttemptID);
    Task<void> restartLoginAfterRecovery();
    Task<CookieBackupRollbackResult> rollBackTransaction(std::optional<LoginAttemptID> attempt,
                                                         CookieBackupTransaction transaction);

    static Task<void> runPreparation(QPointer<LoginSheetController> self);
    static Task<void> runPoll(QPointer<LoginSheetController> self, ClockRef clock);
    static Task<void> runCheck(QPointer<LoginSheetController> self);
    static Task<void> runRetry(QPointer<LoginSheetController> self, LoginAttemptID attempt, quint64 sequence);
    static Task<void> runRecoverySignOut(QPointer<LoginSheetController> self);
    static Task<void> runDisappearance(LoginSheetController *self, const std::shared_ptr<bool> &alive,
                                       std::optional<LoginAttemptID> attempt,
                                       std::optional<CookieBackupTransaction> transaction, bool cancellationBegan,
                                       QList<TaskHandle<void>> tasks);

    Services m_services;
    AuthService &m_auth;
    WebKitManagerProtocol &m_web;

    bool m_isCheckingLogin = false;
    bool m_didCaptureInitialLoginState = false;
    bool m_didCompleteLogin = false;
    std::optional<LoginAttemptID> m_loginAttemptID;
    std::optional<CookieBackupTransaction> m_cookieBackupTransaction;
    TaskHandle<void> m_preparationTask;
    TaskHandle<void> m_pollTask;
    TaskHandle<void> m_loginCheckTask;
    TaskHandle<void> m_recoveryRetryTask;
    TaskHandle<void> m_signOutTask;
    bool m_isRetryingRecovery = false;
    bool m_signOutFailurePresented = false;
    bool m_isActive = false;
    // The window is shown; the appearance handler runs a turn later and only
    // while this still holds.
    bool m_isShown = false;
    bool m_appearancePending = false;
    TaskHandle<void> m_disappearanceTask;
    // False once destroyed: the clean-up task, which outlives the controller
    // at the app's teardown, reads it before every use.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tamro
