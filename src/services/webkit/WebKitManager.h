#pragma once

// The owner of the one persistent web data store every web view shares. The
// signed-in session is nothing but the sign-in cookies in that store, so this
// is where the system reads cookies, asks whether a session exists and is
// told when cookies change. It keeps the secret-store backup of the sign-in
// cookies in step (debounced and forced backups), restores it at start-up,
// wraps sign-in attempts in cookie transactions and clears the store.
//
// Main thread only. Ordering between clears, backups and restores rests on
// the fence generation, the flags below and the stored tasks; every
// long-running task holds the manager weakly.

#include "async/Clock.h"
#include "async/Error.h"
#include "async/Task.h"
#include "models/ServiceProtocols.h"
#include "platform/cookies/CookieArchiveSnapshot.h"
#include "platform/cookies/CookieArchiveWriteQueue.h"
#include "platform/web/ExtensionUrlScheme.h"
#include "platform/web/WebExtensions.h"
#include "platform/web/WebViewConfiguration.h"
#include "services/api/ClientEnvironment.h"
#include "services/webkit/AuthCookieClearCoordinator.h"
#include "services/webkit/WebExtensionInterfaces.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace tamro {

class CookieArchiveRestorePolicy;
class LegacyCookieMigration;
class WebDataStore;
class WebViewHandle;

// The sign-in-domain cookies not expired at a cut-off, sorted by domain,
// path, name and value: what a transaction expects to find again.
struct LoginCookieVerificationState
{
    QList<CookieArchiveStabilityEntry> entries;

    static LoginCookieVerificationState make(const QList<HttpCookie> &cookies, const QDateTime &expirationCutoff,
                                             const AuthCookieDomains &domains);
    friend bool operator==(const LoginCookieVerificationState &, const LoginCookieVerificationState &) = default;
};

struct LoginCookieBackupBaseline
{
    CookieArchiveLiveBaseline liveBaseline;
    std::optional<CookieArchiveSnapshot> authSnapshot;
    // Every cookie of the sign-in domains, in the store's order.
    QList<HttpCookie> loginCookies;
};

// The failures of a session identity switch.
class SessionSwitchError : public Error
{
public:
    enum class Kind { identityNotApplied, navigationFailed, timedOut };

    static SessionSwitchError identityNotApplied(std::optional<QString> expectedBrandId);
    static SessionSwitchError navigationFailed(QString underlying);
    static SessionSwitchError timedOut();

    Kind kind() const noexcept { return m_kind; }
    const std::optional<QString> &expectedBrandId() const noexcept { return m_expectedBrandId; }
    // Not shown: the description does not depend on it.
    const QString &underlying() const noexcept { return m_underlying; }

private:
    SessionSwitchError(Kind kind, QString message);

    Kind m_kind;
    std::optional<QString> m_expectedBrandId;
    QString m_underlying;
};

struct AuthCookieOperationFence
{
    quint64 generation = 0;
    friend bool operator==(const AuthCookieOperationFence &, const AuthCookieOperationFence &) = default;
};

class WebKitManager : public QObject, public WebKitManagerProtocol, public WebCookieSource
{
    Q_OBJECT
    Q_PROPERTY(QDateTime cookiesDidChange READ cookiesDidChange NOTIFY cookiesDidChangeChanged)
    Q_PROPERTY(bool isRestoringCookies READ isRestoringCookies NOTIFY isRestoringCookiesChanged)
    Q_PROPERTY(bool isClearingAuthCookies READ isClearingAuthCookies NOTIFY isClearingAuthCookiesChanged)
    Q_PROPERTY(bool isPreparingLoginCookieBackup READ isPreparingLoginCookieBackup NOTIFY
                   isPreparingLoginCookieBackupChanged)
    Q_PROPERTY(bool loginCookieBackupSetupRequiresCleanup READ loginCookieBackupSetupRequiresCleanup NOTIFY
                   loginCookieBackupSetupRequiresCleanupChanged)
    Q_PROPERTY(bool forcedCookieBackupDirty READ forcedCookieBackupDirty NOTIFY forcedCookieBackupDirtyChanged)
    Q_PROPERTY(int initialCookieRestoreResult READ initialCookieRestoreResultValue NOTIFY
                   initialCookieRestoreResultChanged)
    Q_PROPERTY(quint64 authCookieOperationFence READ authCookieOperationFenceGeneration NOTIFY
                   authCookieOperationFenceChanged)
    Q_PROPERTY(bool hasActiveLoginCookieBackupTransaction READ hasActiveLoginCookieBackupTransaction NOTIFY
                   activeLoginCookieBackupTransactionChanged)

public:
    static constexpr Duration kRestoreDelay = std::chrono::milliseconds(100);

    struct Options
    {
        // False: never restores archived cookies (unit tests, tools).
        bool restoresCookies = true;
        bool loadsExtensions = true;
        AuthCookieDomains domains;
        // The profile the session-switch configuration is made on.
        QQuickWebEngineProfile *profile = nullptr;
        // Makes a view in the hidden window; null (or a null result) when no
        // view can be made yet.
        std::function<std::unique_ptr<WebViewHandle>(const WebViewConfiguration &)> makeHiddenWebView;
        // Before the restore reads the policy; benchmarks set none.
        Duration restoreDelay = kRestoreDelay;
        // The extensions subsystem; without a registry no extension loads.
        WebExtensionRegistry *extensionRegistry = nullptr;
        std::function<std::unique_ptr<WebExtensionHost>()> makeExtensionHost;
        // Retires the engine's cookie file of earlier versions during the
        // start-up restore; the argument says whether its sign-in cookies
        // may join the archive. Unset: there is no such file.
        std::function<Task<bool>(bool archive)> retireEngineCookieFile;
    };

    // An extension's options page and the configuration to show it with.
    struct ExtensionPage
    {
        QString id;
        QUrl url;
        WebViewConfiguration configuration;
    };

    static constexpr Duration kDebounceDelay = std::chrono::seconds(5);
    static constexpr int kForcedBackupAttempts = 5;
    static constexpr int kMaximumClearPasses = 3;
    static constexpr Duration kSessionSwitchTimeout = std::chrono::seconds(20);
    static constexpr Duration kIdentityCheckPause = std::chrono::milliseconds(400);
    static constexpr Duration kIdentityScriptTimeout = std::chrono::seconds(5);
    static constexpr int kIdentityChecks = 5;

    WebKitManager(WebDataStore &dataStore, CookieArchiveWriteQueue &cookieArchiveQueue,
                  CookieArchiveRestorePolicy &restorePolicy, LegacyCookieMigration *legacyMigration, Clock &clock,
                  Options options, QObject *parent = nullptr);
    ~WebKitManager() override;
    // What it was built with; the composition root's test reads it.
    const Options &options() const { return m_options; }

    // The instance the composition root registered.
    static WebKitManager &shared();
    static WebKitManager *sharedIfSet();
    static void setShared(WebKitManager *manager);

    WebDataStore &dataStore() const { return m_dataStore; }
    // The profile, once the web engine has started (after the main window's
    // first frame); no session-switch view is made before.
    // Extensions loaded before it have their pages served on it from now on.
    void setProfile(QQuickWebEngineProfile *profile);
    CookieArchiveWriteQueue &cookieArchiveQueue() const { return m_queue; }
    const AuthCookieDomains &domains() const { return m_options.domains; }

    // Reading cookies.
    Task<QList<QNetworkCookie>> getAllCookies() override;
    Task<QList<HttpCookie>> allCookies();
    // The value of the live session cookie of the service's domain, or none.
    Task<std::optional<QString>> getSAPISID() override;

    // The configuration of the sign-in sheet and the identity switch: the
    // shared profile and a document-start script, in every frame, that turns
    // passkeys off in the page.
    WebViewConfiguration createSessionSwitchWebViewConfiguration() const;
    static QString passkeyBlockingScript();

    // Observable state.
    QDateTime cookiesDidChange() const { return m_cookiesDidChange; }
    bool isRestoringCookies() const { return m_isRestoringCookies; }
    bool isClearingAuthCookies() const { return m_isClearingAuthCookies; }
    bool isPreparingLoginCookieBackup() const { return m_isPreparingLoginCookieBackup; }
    bool loginCookieBackupSetupRequiresCleanup() const override { return m_loginCookieBackupSetupRequiresCleanup; }
    bool forcedCookieBackupDirty() const { return m_forcedCookieBackupDirty; }
    CookieRestoreResult initialCookieRestoreResult() const { return m_initialCookieRestoreResult; }
    int initialCookieRestoreResultValue() const { return int(m_initialCookieRestoreResult); }
    AuthCookieOperationFence authCookieOperationFence() const { return m_fence; }
    quint64 authCookieOperationFenceGeneration() const { return m_fence.generation; }
    const std::optional<CookieBackupTransaction> &activeLoginCookieBackupTransaction() const
    {
        return m_activeTransaction;
    }
    bool hasActiveLoginCookieBackupTransaction() const { return m_activeTransaction.has_value(); }
    const TaskHandle<void> &cookieDebounceTask() const { return m_cookieDebounceTask; }
    const TaskHandle<bool> &forcedCookieBackupTask() const { return m_forcedCookieBackupTask; }
    const TaskHandle<CookieRestoreResult> &initialCookieRestoreTask() const { return m_initialCookieRestoreTask; }
    AuthCookieClearCoordinator &authCookieClearCoordinator() { return m_clearCoordinator; }

    // Backups are made only after a good restore and while nothing restores
    // or clears.
    bool canPersistAuthCookies() const;

    // Automatic and forced backups.
    void handleObservedCookieChange();
    Task<bool> forceBackupCookies();
    // At quit: a pending debounced backup runs now instead of being dropped.
    Task<void> flushPendingCookieBackup();
    // The valid sign-in cookies of the store as an archive; none without a
    // session cookie.
    Task<std::optional<CookieArchiveSnapshot>> currentCookieArchiveSnapshot();

    // Start-up restore.
    void startInitialCookieRestore();
    Task<CookieRestoreResult> waitForInitialCookieRestore() override;

    // Sign-in cookie transactions.
    Task<std::optional<CookieBackupTransaction>> beginLoginCookieBackup() override;
    Task<bool> hasLoginCookieSnapshotChanged(CookieBackupTransaction transaction) override;
    Task<std::optional<QString>> commitLoginCookieBackup(CookieBackupTransaction transaction) override;
    Task<std::optional<QString>> finalizeLoginCookieBackup(CookieBackupTransaction transaction) override;
    Task<bool> prepareLoginCookieBackupRollback(CookieBackupTransaction transaction) override;
    Task<CookieBackupRollbackResult> rollbackLoginCookieBackup(CookieBackupTransaction transaction) override;
    static bool loginCookieBaselineMatches(const std::optional<CookieArchiveSnapshot> &expectedAuthSnapshot,
                                           const QList<HttpCookie> &expectedLoginCookies,
                                           const QList<HttpCookie> &currentCookies, const QDateTime &now,
                                           const AuthCookieDomains &domains);

    // Extensions, loaded once at construction.
    Task<void> loadExtensions();
    bool loadSingleExtension(const QUrl &folder, const QString &id);
    const QHash<QString, WebExtensionContext> &extensionContexts() const { return m_extensionContexts; }
    WebExtensionController &webExtensionController() { return m_extensionController; }
    // A view that attaches itself to the extensions gets their content scripts.
    void attachToExtensions(WebViewConfiguration &configuration) const;
    std::optional<ExtensionPage> extensionPage(const QString &extensionId) const;
    // A page path of an extension's record inside its folder; none for an
    // absolute or network-path reference, an empty path or one that leaves
    // the folder.
    static std::optional<QUrl> extensionResourceURL(const QString &relativePath, const QUrl &baseURL);
    // The controller's window queries: the host's one window while a view is
    // registered as a tab.
    QList<quint64> extensionOpenWindows();
    std::optional<quint64> extensionFocusedWindow();
    WebExtensionHost *webExtensionHost();

    // Clears.
    Task<bool> clearAuthCookies() override;
    Task<bool> clearAllData() override;

    // Makes the identity behind an account's sign-in link the session's one
    // in a hidden page, and checks the page reports it. Throws
    // SessionSwitchError or CancellationError.
    Task<void> switchSessionIdentity(QUrl signinUrl, std::optional<QString> expectedBrandId) override;
    // Whether a "DATASYNC_ID" value names the expected identity (none: the
    // primary account).
    static bool dataSyncIdMatches(const QString &value, const std::optional<QString> &expectedBrandId);
    static QString identityScript();
    // Shorter in tests.
    void setSessionSwitchTimeout(Duration timeout) { m_sessionSwitchTimeout = timeout; }

signals:
    void cookiesDidChangeChanged();
    void isRestoringCookiesChanged();
    void isClearingAuthCookiesChanged();
    void isPreparingLoginCookieBackupChanged();
    void loginCookieBackupSetupRequiresCleanupChanged();
    void forcedCookieBackupDirtyChanged();
    void initialCookieRestoreResultChanged();
    void authCookieOperationFenceChanged();
    void activeLoginCookieBackupTransactionChanged();
    void cookieDebounceTaskChanged();
    void forcedCookieBackupTaskChanged();
    void initialCookieRestoreTaskChanged();
    void extensionContextsChanged();

private:
    QDateTime now() const;
    bool isRestoreCurrent(quint64 expectedGeneration) const;
    // The same question asked after an await, which may end with the
    // manager gone (the app quit while the restore waited).
    std::function<bool()> restoreGoesOn(quint64 expectedGeneration) const;

    void setCookiesDidChange(const QDateTime &value);
    void setRestoringCookies(bool value);
    void setClearingAuthCookies(bool value);
    void setPreparingLoginCookieBackup(bool value);
    void setLoginCookieBackupSetupRequiresCleanup(bool value);
    void setForcedCookieBackupDirty(bool value);
    void setInitialCookieRestoreResult(CookieRestoreResult value);
    void setActiveTransaction(std::optional<CookieBackupTransaction> value);
    void setCookieDebounceTask(TaskHandle<void> task);
    void setForcedCookieBackupTask(TaskHandle<bool> task);
    void setInitialCookieRestoreTask(TaskHandle<CookieRestoreResult> task);
    void advanceFence();

    Task<void> performCookieBackup();
    Task<bool> runForcedBackup();
    Task<void> yieldOnce();

    Task<CookieRestoreResult> restoreAuthCookiesFromBackup(quint64 expectedGeneration);
    Task<CookieRestoreResult> restoreAllowedArchive(quint64 expectedGeneration);
    Task<bool> clearLiveLoginSessionCookies(quint64 expectedGeneration);
    Task<bool> restoreArchivedAuthCookies(QByteArray archive, quint64 expectedGeneration);
    Task<bool> quarantineFailedAuthCookieRestore(quint64 expectedGeneration);

    enum class LiveCookieRollbackResult { restored, superseded, mismatched };
    bool isTransactionCurrent(const CookieBackupTransaction &transaction) const;
    bool ownsTransaction(const CookieBackupTransaction &transaction) const;
    Task<std::optional<CookieBackupTransaction>> openLoginCookieBackup(quint64 expectedGeneration);
    Task<std::optional<LoginCookieBackupBaseline>> captureLoginCookieBackupBaseline(quint64 expectedGeneration);
    Task<bool> loginCookieBackupBaselineChanged(LoginCookieBackupBaseline baseline);
    Task<void> abandonUnstableLoginCookieBackup(CookieBackupTransaction transaction);
    // Absent: the finalization ends without a result.
    Task<std::optional<std::optional<CookieArchiveSnapshot>>> forcedBackupCycle();
    Task<LiveCookieRollbackResult> restoreLiveCookies(QList<HttpCookie> cookies, LoginCookieVerificationState expected,
                                                      QDateTime cutoff, CookieBackupTransaction transaction);
    Task<CookieBackupRollbackResult> failLoginCookieBackupRollback(CookieBackupTransaction transaction,
                                                                   bool clearingState);

    Task<void> fenceAuthCookieOperationsAndInvalidateBackup();
    Task<bool> performAuthCookieClear();
    Task<bool> performAllWebsiteDataClear();
    void finishClear(bool result);

    WebDataStore &m_dataStore;
    CookieArchiveWriteQueue &m_queue;
    CookieArchiveRestorePolicy &m_restorePolicy;
    LegacyCookieMigration *m_legacyMigration;
    Clock &m_clock;
    Options m_options;

    QDateTime m_cookiesDidChange;
    bool m_isRestoringCookies = false;
    bool m_isClearingAuthCookies = false;
    AuthCookieClearCoordinator m_clearCoordinator;
    TaskHandle<void> m_cookieDebounceTask;
    TaskHandle<bool> m_forcedCookieBackupTask;
    bool m_isPreparingLoginCookieBackup = false;
    std::optional<CookieBackupTransaction> m_activeTransaction;
    bool m_loginCookieBackupSetupRequiresCleanup = false;
    bool m_forcedCookieBackupDirty = false;
    TaskHandle<CookieRestoreResult> m_initialCookieRestoreTask;
    CookieRestoreResult m_initialCookieRestoreResult = CookieRestoreResult::ready;
    AuthCookieOperationFence m_fence;
    Duration m_sessionSwitchTimeout = kSessionSwitchTimeout;
    WebExtensionController m_extensionController;
    QHash<QString, WebExtensionContext> m_extensionContexts;
    ExtensionResourceServer m_extensionResources;
    std::unique_ptr<WebExtensionHost> m_extensionHost;
};

} // namespace tamro
