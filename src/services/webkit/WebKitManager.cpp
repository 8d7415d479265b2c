/*
 * Keeps the sign-in cookies of a web data store in step with a saved archive: it restores them at
 * start-up, backs up changes, wraps a sign-in in a transaction that can be finalized or rolled
 * back, and clears them on request. It also loads extensions and switches the session identity in
 * a hidden web view. The work runs as coroutines that can interleave at awaits, so they recheck
 * shared state before going on: the fence generation, the active transaction and the restoring and
 * clearing flags. Archive saves use a queue generation reserved before the cookies are read.
 */
#include "services/webkit/WebKitManager.h"
#include "services/webkit/CookieBackupStabilizer.h"

#include "async/DiagnosticsLogger.h"
#include "platform/cookies/AuthMaterial.h"
#include "platform/cookies/CookieArchiveRestorePolicy.h"
#include "platform/cookies/LegacyCookieMigration.h"
#include "platform/cookies/LiveAuthCookieStoreClearer.h"
#include "platform/cookies/WebKitLog.h"
#include "platform/web/WebDataStore.h"
#include "platform/web/WebViewHandle.h"
#include "async/SignalAwait.h"
#include "services/api/parsers/AccountsListParser.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QJsonDocument>
#include <QLocale>

#include <algorithm>
#include <tuple>
#include <QPointer>

namespace tamro {

namespace {

// Does not own the manager. The destructor resets it only while it still points to the manager
// being destroyed, so another one set through setShared stays in place.
WebKitManager *g_shared = nullptr;

QList<HttpCookie> loginSessionCookiesOf(const QList<HttpCookie> &cookies, const AuthCookieDomains &domains)
{
    QList<HttpCookie> result;
    for (const HttpCookie &cookie : cookies)
        if (LiveAuthCookieStoreClearer::isLoginSessionCookie(cookie, domains))
            result.append(cookie);
    return result;
}

bool isPrimaryAuthCookie(const HttpCookie &cookie, const QDateTime &now, const AuthCookieDomains &domains)
{
    // Either of the two names will do, but the name alone is not enough: the cookie must also pass
    // isValidAuthCookie for the given time and domains.
    return (cookie.name == "SAPISID" || cookie.name == "__Secure-3PAPISID") && isValidAuthCookie(cookie, now, domains);
}

// The archive holds the session from before the sign-in.
bool holdsPriorSession(const CookieBackupTransaction &transaction, const CookieArchiveSnapshot &snapshot)
{
    // Without a recorded fingerprint there was no earlier session to hold, and the answer is
    // false. finalizeLoginCookieBackup uses this to refuse an archive that the new sign-in never
    // reached.
    return transaction.previousLiveSnapshotFingerprint &&
           *transaction.previousLiveSnapshotFingerprint == snapshot.stabilityFingerprint;
}

void logNoArchiveCookies()
{
    webkitlog::error("Cookie archive contained no restorable authentication cookies");
}

} // namespace

// legacyMigration may be null; the restore then skips that step. m_cookiesDidChange starts 2000
// years before 1970, a time no real change has, so the first observed change is announced.
WebKitManager::WebKitManager(WebDataStore &dataStore, CookieArchiveWriteQueue &cookieArchiveQueue,
                             CookieArchiveRestorePolicy &restorePolicy, LegacyCookieMigration *legacyMigration,
                             Clock &clock, Options options, QObject *parent)
    : QObject(parent)
    , m_dataStore(dataStore)
    , m_queue(cookieArchiveQueue)
    , m_restorePolicy(restorePolicy)
    , m_legacyMigration(legacyMigration)
    , m_clock(clock)
    , m_options(std::move(options))
    , m_cookiesDidChange(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC).addYears(-2000))
{
    // Observed through the event loop: the callback hops to the main thread.
    connect(&m_dataStore, &WebDataStore::cookiesChanged, this, &WebKitManager::handleObservedCookieChange,
            Qt::QueuedConnection);
    // The connection above is made first, so changes during the restore are noticed too;
    // canPersistAuthCookies keeps them from being backed up until the restore has ended as ready.
    if (m_options.restoresCookies)
        startInitialCookieRestore();
    webkitlog::info("WebKitManager initialized with persistent data store");
    if (m_options.loadsExtensions) {
        // The task holds a weak pointer, since the manager may be destroyed before the body runs.
        QPointer<WebKitManager> self(this);
        spawn([self]() -> Task<void> {
            if (self)
                co_await self->loadExtensions();
        });
    }
}

WebKitManager::~WebKitManager()
{
    if (g_shared == this)
        g_shared = nullptr;
}

WebKitManager &WebKitManager::shared()
{
    Q_ASSERT_X(g_shared, "WebKitManager::shared", "no manager was registered");
    return *g_shared;
}

WebKitManager *WebKitManager::sharedIfSet()
{
    return g_shared;
}

void WebKitManager::setShared(WebKitManager *manager)
{
    g_shared = manager;
}

QDateTime WebKitManager::now() const
{
    // Expiry checks and change stamps take their time from the given clock, in UTC, the same clock
    // that the sleeps use.
    return QDateTime::fromMSecsSinceEpoch(qint64(m_clock.wallMilliseconds()), Qt::UTC);
}

// MARK: Observable state

void WebKitManager::setCookiesDidChange(const QDateTime &value)
{
    if (m_cookiesDidChange == value)
        return;
    m_cookiesDidChange = value;
    emit cookiesDidChangeChanged();
}

// Each generated setter writes the member before it emits, so a handler reads the new value, and
// setting the same value again causes no notice.
#define TAMRO_SETTER(name, member, signal)                                                                             \
    void WebKitManager::name(bool value)                                                                               \
    {                                                                                                                  \
        if (member == value)                                                                                           \
            return;                                                                                                    \
        member = value;                                                                                                \
        emit signal();                                                                                                 \
    }
TAMRO_SETTER(setRestoringCookies, m_isRestoringCookies, isRestoringCookiesChanged)
TAMRO_SETTER(setClearingAuthCookies, m_isClearingAuthCookies, isClearingAuthCookiesChanged)
TAMRO_SETTER(setPreparingLoginCookieBackup, m_isPreparingLoginCookieBackup, isPreparingLoginCookieBackupChanged)
TAMRO_SETTER(setLoginCookieBackupSetupRequiresCleanup, m_loginCookieBackupSetupRequiresCleanup,
             loginCookieBackupSetupRequiresCleanupChanged)
TAMRO_SETTER(setForcedCookieBackupDirty, m_forcedCookieBackupDirty, forcedCookieBackupDirtyChanged)
#undef TAMRO_SETTER

void WebKitManager::setInitialCookieRestoreResult(CookieRestoreResult value)
{
    if (m_initialCookieRestoreResult == value)
        return;
    m_initialCookieRestoreResult = value;
    emit initialCookieRestoreResultChanged();
}

void WebKitManager::setActiveTransaction(std::optional<CookieBackupTransaction> value)
{
    // The signal follows the transaction's id, not its contents: replacing id 4 with id 4, or none
    // with none, is silent, while going from 4 to 5 or to none is announced. The value is stored
    // in either case. The comparison has to come first, because the move below overwrites the
    // member and consumes the argument.
    const bool same = value.has_value() == m_activeTransaction.has_value() &&
                      (!value || value->id == m_activeTransaction->id);
    m_activeTransaction = std::move(value);
    if (!same)
        emit activeLoginCookieBackupTransactionChanged();
}

void WebKitManager::setCookieDebounceTask(TaskHandle<void> task)
{
    if (m_cookieDebounceTask == task)
        return;
    m_cookieDebounceTask = std::move(task);
    emit cookieDebounceTaskChanged();
}

// An empty handle means that no forced backup is running. Other methods test isValid for this, so
// the slot has to be emptied when the task ends.
void WebKitManager::setForcedCookieBackupTask(TaskHandle<bool> task)
{
    if (m_forcedCookieBackupTask == task)
        return;
    m_forcedCookieBackupTask = std::move(task);
    emit forcedCookieBackupTaskChanged();
}

void WebKitManager::setInitialCookieRestoreTask(TaskHandle<CookieRestoreResult> task)
{
    if (m_initialCookieRestoreTask == task)
        return;
    m_initialCookieRestoreTask = std::move(task);
    emit initialCookieRestoreTaskChanged();
}

// Work that remembered the earlier generation finds it different at its next check and stops.
// Generations are only compared for equality, so a wrap from the largest value to 0 still reads as
// a change.
void WebKitManager::advanceFence()
{
    ++m_fence.generation; // wraps at 2^64
    emit authCookieOperationFenceChanged();
}

// Backups need a restore that ended as ready: before that the live store may hold less than the
// archive, and saving it would overwrite the better copy. A running clear blocks them as well,
// since a save could keep what is being removed.
bool WebKitManager::canPersistAuthCookies() const
{
    return m_initialCookieRestoreResult == CookieRestoreResult::ready && !m_isRestoringCookies &&
           !m_isClearingAuthCookies;
}

// Two separate things end a restore: the task running this check was cancelled, or a clear has
// moved the fence since the restore took its generation.
bool WebKitManager::isRestoreCurrent(quint64 expectedGeneration) const
{
    return !isCancelled() && m_fence.generation == expectedGeneration;
}

// The returned check may outlive the manager; once the weak pointer is empty it answers false
// instead of touching members. Restore steps build it once and call it again after awaits.
std::function<bool()> WebKitManager::restoreGoesOn(quint64 expectedGeneration) const
{
    return [self = QPointer<const WebKitManager>(this), expectedGeneration] {
        return self && self->isRestoreCurrent(expectedGeneration);
    };
}

// Sleeps for zero time on the manager's clock to give waiting work a turn, such as the queued
// cookie-change notices.
Task<void> WebKitManager::yieldOnce()
{
    try {
        co_await m_clock.sleep(Duration::zero());
    } catch (const CancellationError &) {
        // The caller's next check sees the cancellation.
    }
}

// MARK: Reading cookies

Task<QList<HttpCookie>> WebKitManager::allCookies()
{
    co_return co_await m_dataStore.allCookies();
}

Task<QList<QNetworkCookie>> WebKitManager::getAllCookies()
{
    const QList<HttpCookie> cookies = co_await m_dataStore.allCookies();
    QList<QNetworkCookie> result;
    result.reserve(cookies.size());
    for (const HttpCookie &cookie : cookies)
        result.append(toNetworkCookie(cookie));
    co_return result;
}

Task<std::optional<QString>> WebKitManager::getSAPISID()
{
    // Only cookies that match the service's domain are considered, and sessionCookieValue picks
    // the value valid at the present time. When there is none, the log lists the names of the
    // cookies but not their values, so no session value ends up in it.
    const QList<HttpCookie> cookies = co_await m_dataStore.allCookies();
    const QList<HttpCookie> matching = cookiesMatching(cookies, m_options.domains.service);
    webkitlog::debug("Store has %lld cookies, %lld for the service", qlonglong(cookies.size()),
            qlonglong(matching.size()));
    const std::optional<QString> value = sessionCookieValue(matching, now());
    if (!value) {
        QStringList names;
        for (const HttpCookie &cookie : matching)
            names << QString::fromUtf8(cookie.name);
        webkitlog::debug("No auth cookie found. Available cookies: %s", qPrintable(names.join(QStringLiteral(", "))));
    }
    co_return value;
}

// MARK: Session-switch configuration

QString WebKitManager::passkeyBlockingScript()
{
    // The first part removes PublicKeyCredential, so pages that test for it see no passkey
    // support. The second handles pages that call navigator.credentials anyway: a request with a
    // publicKey option is rejected with NotAllowedError, while other requests reach the original
    // function. Each part has its own try, so an exception in one does not stop the other.
    return QStringLiteral(R"JS((function () {
  try {
    delete window.PublicKeyCredential;
    Object.defineProperty(window, 'PublicKeyCredential', { value: undefined, writable: false, configurable: false });
  } catch (e) {}
  try {
    if (navigator.credentials) {
      var proto = Object.getPrototypeOf(navigator.credentials);
      ['get', 'create'].forEach(function (name) {
        var original = proto[name];
        if (typeof original !== 'function') return;
        proto[name] = function (options) {
          if (options && typeof options === 'object' && 'publicKey' in options) {
            return Promise.reject(new DOMException('Passkeys are not available in this app.', 'NotAllowedError'));
          }
          return original.apply(this, arguments);
        };
      });
    }
  } catch (e) {}
})();)JS");
}

WebViewConfiguration WebKitManager::createSessionSwitchWebViewConfiguration() const
{
    WebViewConfiguration configuration;
    configuration.profile = m_options.profile;
    // The script has to run at document creation, before the page's own scripts can look at the
    // credential functions, and in the main world, because replacements made in an isolated world
    // would not be visible to those scripts.
    configuration.scripts.append({QStringLiteral("tamro-passkeys-off"), passkeyBlockingScript(),
                                  WebViewScript::InjectionPoint::documentCreation, WebViewScript::kMainWorld, true});
    return configuration;
}

// MARK: Automatic and forced backups

void WebKitManager::handleObservedCookieChange()
{
    // The time is published even if no backup follows, for example during a clear, so observers
    // still learn of the change.
    setCookiesDidChange(now());
    if (!canPersistAuthCookies())
        return;
    // During a sign-in or a forced backup the change is only marked. Those flows read the flag and
    // look at the cookies again; a debounced backup beside them would compete for the same
    // archive.
    if (m_isPreparingLoginCookieBackup || m_activeTransaction || m_forcedCookieBackupTask.isValid()) {
        setForcedCookieBackupDirty(true);
        return;
    }
    // Restarting the delay merges a burst of changes into one backup. If the earlier task is
    // already past its sleep and inside performCookieBackup, the cancellation stops that pass at
    // its next check and the new task reads the cookies afresh.
    if (m_cookieDebounceTask.isValid())
        m_cookieDebounceTask.cancel();
    QPointer<WebKitManager> self(this);
    // Captured on its own, so that the sleep does not depend on a manager that may be gone before
    // it ends.
    ClockRef clock(m_clock);
    setCookieDebounceTask(spawn([self, clock]() -> Task<void> {
        if (!self)
            co_return;
        try {
            co_await clock->sleep(kDebounceDelay);
        } catch (const CancellationError &) {
            co_return;
        } catch (const std::exception &error) {
            // Any other error is only logged: the task goes on and backs up at once, without the
            // rest of the delay.
            webkitlog::error("Unexpected error during cookie debounce: %s", error.what());
        }
        if (isCancelled() || !self)
            co_return;
        co_await self->performCookieBackup();
    }));
}

Task<void> WebKitManager::performCookieBackup()
{
    if (!canPersistAuthCookies())
        co_return;
    QPointer<WebKitManager> self(this);
    // Reserved before the cookies are read. A pass that reserves later is sure to read after this
    // point, so the queue can turn this older save away as stale without losing newer cookies.
    const quint64 generation = co_await m_queue.reserveGeneration();
    if (!self)
        co_return;
    const QList<HttpCookie> cookies = co_await m_dataStore.allCookies();
    // Checked again because a clear may have begun, or a newer change may have cancelled this
    // task, while the store was being read; these cookies must not be saved then.
    if (!self || isCancelled() || !canPersistAuthCookies())
        co_return;
    QList<HttpCookie> candidates;
    for (const HttpCookie &cookie : cookies)
        if (isAuthCookieCandidate(cookie, m_options.domains))
            candidates.append(cookie);
    const CookieArchiveEncodingResult archive = makeArchiveResult(candidates, now(), m_options.domains);
    switch (archive.kind) {
    case CookieArchiveEncodingResult::Kind::empty: {
        // No cookies to archive is taken as a real state and not as an error: the archive goes as
        // well, so that the next start does not bring back a session that has ended.
        const CookieArchiveSaveResult result = co_await m_queue.invalidateAndDeleteIfLatest(generation);
        if (result == CookieArchiveSaveResult::failed)
            webkitlog::error("Could not invalidate an empty authentication-cookie snapshot");
        co_return;
    }
    case CookieArchiveEncodingResult::Kind::failure:
        // A failed encoding says nothing about the session itself, so the older archive is kept
        // rather than replaced or deleted.
        webkitlog::error("Retaining the last authentication-cookie archive after serialization failure");
        co_return;
    case CookieArchiveEncodingResult::Kind::archive:
        break;
    }
    if (isCancelled() || !canPersistAuthCookies())
        co_return;
    // A stale result means a newer pass or a sign-in owns the archive.
    (void)co_await m_queue.save(archive.data, archive.cookieCount, generation);
}

Task<std::optional<CookieArchiveSnapshot>> WebKitManager::currentCookieArchiveSnapshot()
{
    // The store is read afresh on each call, which the fingerprint comparisons in the commit and
    // in the forced backup depend on. An empty result means that no snapshot could be made from
    // the cookies live now.
    const QList<HttpCookie> cookies = co_await m_dataStore.allCookies();
    co_return CookieArchiveSnapshot::make(cookies, now(), m_options.domains);
}

Task<bool> WebKitManager::forceBackupCookies()
{
    if (!canPersistAuthCookies())
        co_return false;
    // A second caller joins the running backup instead of starting another. The dirty mark makes
    // the running one look at the cookies again, so changes from just before this call are
    // covered; if it comes too late for another look, the shared result is false.
    if (m_forcedCookieBackupTask.isValid()) {
        setForcedCookieBackupDirty(true);
        // The local copy of the handle stays usable although the running task empties the member
        // when it ends.
        const TaskHandle<bool> running = m_forcedCookieBackupTask;
        const bool joined = co_await running;
        co_return joined;
    }
    // The forced backup saves whatever the debounced one was still waiting to save, so the latter
    // is dropped.
    if (m_cookieDebounceTask.isValid()) {
        m_cookieDebounceTask.cancel();
        setCookieDebounceTask({});
    }
    QPointer<WebKitManager> self(this);
    TaskHandle<bool> task = spawn([self]() -> Task<bool> {
        if (!self)
            co_return false;
        const bool result = co_await self->runForcedBackup();
        // The task empties the slot itself, whichever callers await it, so that a later call
        // starts a new backup instead of joining a finished one.
        if (self)
            self->setForcedCookieBackupTask({});
        co_return result;
    });
    setForcedCookieBackupTask(task);
    const bool result = co_await task;
    co_return result;
}

Task<bool> WebKitManager::runForcedBackup()
{
    // Connects CookieBackupStabilizer to this manager's store, queue and dirty flag. The callbacks
    // hold a weak pointer and answer with a failure once the manager is gone: no snapshot, a
    // failed save, or false from canContinue, which ends the stabilizer's loop.
    QPointer<WebKitManager> self(this);
    CookieBackupStabilizer::Operations operations;
    operations.beginAttempt = [self] {
        if (self)
            self->setForcedCookieBackupDirty(false);
    };
    operations.prepareWrite = [self]() -> Task<std::optional<CookieArchiveWriteAttempt>> {
        if (!self)
            co_return std::nullopt;
        const quint64 generation = co_await self->m_queue.reserveGeneration();
        if (!self)
            co_return std::nullopt;
        std::optional<CookieArchiveSnapshot> snapshot = co_await self->currentCookieArchiveSnapshot();
        if (!snapshot)
            co_return std::nullopt;
        co_return CookieArchiveWriteAttempt{std::move(*snapshot), generation};
    };
    operations.saveAttempt = [self](CookieArchiveWriteAttempt attempt) -> Task<CookieArchiveSaveResult> {
        if (!self)
            co_return CookieArchiveSaveResult::failed;
        const CookieArchiveSaveResult result =
            co_await self->m_queue.save(attempt.snapshot.data, attempt.snapshot.cookieCount, attempt.generation);
        co_return result;
    };
    operations.currentSnapshot = [self]() -> Task<std::optional<CookieArchiveSnapshot>> {
        if (!self)
            co_return std::nullopt;
        std::optional<CookieArchiveSnapshot> snapshot = co_await self->currentCookieArchiveSnapshot();
        co_return snapshot;
    };
    operations.isDirty = [self] { return self && self->m_forcedCookieBackupDirty; };
    operations.canContinue = [self] { return self && !isCancelled() && self->canPersistAuthCookies(); };
    operations.yield = [self]() -> Task<void> {
        if (self)
            co_await self->yieldOnce();
    };

    const CookieBackupStabilizationResult result =
        co_await CookieBackupStabilizer::persistStableSnapshot(kForcedBackupAttempts, std::move(operations));
    if (!self)
        co_return false;
    switch (result) {
    case CookieBackupStabilizationResult::persisted:
        // A change can still be noted after the stabilizer's last look. The archive has been saved
        // then but may already be out of date, so the answer is false.
        co_return !m_forcedCookieBackupDirty;
    case CookieBackupStabilizationResult::failed:
        webkitlog::error("Forced cookie backup failed");
        co_return false;
    case CookieBackupStabilizationResult::cancelled:
        co_return false;
    case CookieBackupStabilizationResult::unstable:
        webkitlog::error("Forced cookie backup did not reach a stable snapshot");
        co_return false;
    }
    co_return false;
}

Task<void> WebKitManager::flushPendingCookieBackup()
{
    // A handle that is valid but finished has no delay left to cut short, so there is nothing to
    // flush. Otherwise the waiting task is cancelled and the backup runs inside this coroutine,
    // which the caller can await before the app ends.
    if (!m_cookieDebounceTask.isValid() || m_cookieDebounceTask.isFinished())
        co_return;
    m_cookieDebounceTask.cancel();
    setCookieDebounceTask({});
    webkitlog::info("Backing up the changed cookies before quitting");
    co_await performCookieBackup();
}

// MARK: Start-up restore

void WebKitManager::startInitialCookieRestore()
{
    // One restore runs at a time. None is started while a clear is running or queued either,
    // because it would write back cookies that are about to be removed.
    if (m_initialCookieRestoreTask.isValid())
        return;
    if (m_isClearingAuthCookies || m_clearCoordinator.hasActiveClear() || m_clearCoordinator.hasPendingAllDataClear())
        return;
    // Until the restore ends, this value keeps canPersistAuthCookies false, so no new backup can
    // replace the archive that is about to be read.
    setInitialCookieRestoreResult(CookieRestoreResult::unavailable);
    // The handles are copied before the debounce slot is emptied, because the restore has to wait
    // for both backups. Cancelling only asks a task to stop; it may still be in the middle of a
    // write afterwards.
    const TaskHandle<void> debounce = m_cookieDebounceTask;
    const TaskHandle<bool> forced = m_forcedCookieBackupTask;
    if (debounce.isValid())
        debounce.cancel();
    if (forced.isValid())
        forced.cancel();
    // Only the debounce slot is emptied here; a forced backup empties its own when it ends.
    setCookieDebounceTask({});
    // Taken now and not when the task gets to the archive: a clear that begins while the old
    // backups are winding down then makes this restore outdated.
    const quint64 generation = m_fence.generation;
    QPointer<WebKitManager> self(this);
    setInitialCookieRestoreTask(spawn([self, debounce, forced, generation]() -> Task<CookieRestoreResult> {
        if (debounce.isValid()) {
            // Whatever the old task throws, its cancellation included, does not matter. Awaiting
            // it only makes sure that it has ended before the archive is read.
            try {
                co_await debounce;
            } catch (...) {
            }
        }
        if (forced.isValid()) {
            try {
                co_await forced;
            } catch (...) {
            }
        }
        if (!self)
            co_return CookieRestoreResult::failed;
        const CookieRestoreResult result = co_await self->restoreAuthCookiesFromBackup(generation);
        if (self) {
            // The result is set before the slot is emptied. In the other order a handler of the
            // task signal could call waitForInitialCookieRestore, find no task and unavailable,
            // and start a second restore.
            self->setInitialCookieRestoreResult(result);
            self->setInitialCookieRestoreTask({});
        }
        co_return result;
    }));
}

Task<CookieRestoreResult> WebKitManager::waitForInitialCookieRestore()
{
    // Unavailable without a task means that no restore has settled the matter yet, for instance
    // because the storage could not be read, so each such call tries again. If a clear prevents
    // the start, no task appears and unavailable is returned. Ready and failed are returned as
    // they stand, without another attempt.
    if (!m_initialCookieRestoreTask.isValid() && m_initialCookieRestoreResult == CookieRestoreResult::unavailable)
        startInitialCookieRestore();
    if (m_initialCookieRestoreTask.isValid()) {
        const TaskHandle<CookieRestoreResult> task = m_initialCookieRestoreTask;
        const CookieRestoreResult result = co_await task;
        co_return result;
    }
    co_return m_initialCookieRestoreResult;
}

Task<CookieRestoreResult> WebKitManager::restoreAuthCookiesFromBackup(quint64 expectedGeneration)
{
    // Held for the whole attempt, whatever its outcome, so that the cookie changes the restore
    // itself makes do not trigger backups while it runs.
    setRestoringCookies(true);
    QPointer<WebKitManager> self(this);
    const CookieRestoreResult result = co_await restoreAllowedArchive(expectedGeneration);
    if (self)
        setRestoringCookies(false);
    co_return result;
}

// On the allowed path the live session is cleared only after the archive's bytes have been loaded,
// so missing or unreadable storage leaves the live cookies as they are. The checks between the
// steps end the restore as failed when the task is cancelled, a clear has moved the fence or the
// manager is gone.
Task<CookieRestoreResult> WebKitManager::restoreAllowedArchive(quint64 expectedGeneration)
{
    // Each await may end with the manager gone (the app quit during the
    // restore's sleep): nothing of it is touched then.
    const QPointer<WebKitManager> self(this);
    const auto current = restoreGoesOn(expectedGeneration);
    if (!current())
        co_return CookieRestoreResult::failed;
    try {
        co_await m_clock.sleep(m_options.restoreDelay);
    } catch (const CancellationError &) {
        // Caught by the next check.
    }
    if (!current())
        co_return CookieRestoreResult::failed;

    const CookieArchiveRestoreDecision decision = co_await m_queue.restoreDecision();
    if (!self)
        co_return CookieRestoreResult::failed;
    switch (decision) {
    case CookieArchiveRestoreDecision::unavailable:
        // Unavailable, not failed, is returned here: it lets a later waitForInitialCookieRestore
        // try again, while failed would stand until a clear.
        webkitlog::error("Cookie restore policy could not be read; preserving live cookies and the archive for retry");
        co_return CookieRestoreResult::unavailable;
    case CookieArchiveRestoreDecision::denied: {
        // Restoring was switched off on purpose, so the archive is deleted and the live sign-in
        // session removed as well. Ready needs both to succeed, because it lets backups resume,
        // and these must not pick up a session that was meant to be gone.
        webkitlog::info("Cookie backup restoration is disabled after explicit invalidation");
        if (m_options.retireEngineCookieFile)
            (void)co_await m_options.retireEngineCookieFile(false);
        if (!self)
            co_return CookieRestoreResult::failed;
        // The live cookies are cleared even if this delete fails, so that as much as possible is
        // removed; only the result differs.
        const bool invalidated = co_await m_queue.invalidateAndDelete();
        if (!current())
            co_return CookieRestoreResult::failed;
        const bool cleared = co_await clearLiveLoginSessionCookies(expectedGeneration);
        co_return invalidated && cleared ? CookieRestoreResult::ready : CookieRestoreResult::failed;
    }
    case CookieArchiveRestoreDecision::allowed:
        break;
    }

    // Both steps come before the live cookies are read and the archive is loaded, so that these
    // reads see what the steps changed. Their results are ignored: the load below decides how the
    // restore goes on.
    if (m_legacyMigration)
        (void)co_await m_legacyMigration->migrateIfNeeded();
    if (current() && m_options.retireEngineCookieFile)
        (void)co_await m_options.retireEngineCookieFile(true);
    if (!current())
        co_return CookieRestoreResult::failed;
    const QList<HttpCookie> live = co_await m_dataStore.allCookies();
    if (!current())
        co_return CookieRestoreResult::failed;
    webkitlog::info("WebKit has %lld cookies on startup", qlonglong(live.size()));
    const CookieArchiveLoadResult archive = co_await m_queue.loadArchiveResult();
    if (!current())
        co_return CookieRestoreResult::failed;
    switch (archive.kind) {
    case CookieArchiveLoadResult::Kind::notFound:
        webkitlog::info("No cookies found in archive storage; preserving the live WebKit session");
        // Having no archive is normal, as on a first start. The live cookies stay, and ready
        // allows the first backup to be made.
        co_return CookieRestoreResult::ready;
    case CookieArchiveLoadResult::Kind::failure:
        webkitlog::error("Cookie backup storage could not be read; preserving live cookies and the archive for retry");
        co_return CookieRestoreResult::unavailable;
    case CookieArchiveLoadResult::Kind::data:
        break;
    }
    // The old live cookies go first: leftovers mixed with the restored ones could give another
    // fingerprint and fail the comparison at the end of restoreArchivedAuthCookies.
    if (!co_await clearLiveLoginSessionCookies(expectedGeneration))
        co_return CookieRestoreResult::failed;
    const bool restored = co_await restoreArchivedAuthCookies(archive.bytes, expectedGeneration);
    co_return restored ? CookieRestoreResult::ready : CookieRestoreResult::failed;
}

// Deletes the login-session cookies and then reads the store again to see that they are gone, for
// up to kMaximumClearPasses passes, since something may write one back meanwhile. Success needs a
// read that finds none; the deletions alone do not count. A store without such cookies succeeds in
// the first pass.
Task<bool> WebKitManager::clearLiveLoginSessionCookies(quint64 expectedGeneration)
{
    const auto current = restoreGoesOn(expectedGeneration);
    for (int pass = 1; pass <= kMaximumClearPasses; ++pass) {
        if (!current())
            co_return false;
        const QList<HttpCookie> before = co_await m_dataStore.allCookies();
        for (const HttpCookie &cookie : loginSessionCookiesOf(before, m_options.domains))
            co_await m_dataStore.deleteCookie(cookie);
        if (!current())
            co_return false;
        const QList<HttpCookie> after = co_await m_dataStore.allCookies();
        if (loginSessionCookiesOf(after, m_options.domains).isEmpty())
            co_return true;
        co_await yieldOnce();
    }
    // A restore that was cancelled or overtaken by a clear is not a failure of the store, so only
    // one that is still current is logged.
    if (current())
        webkitlog::error("Could not clear live login-session cookies from WebKit");
    co_return false;
}

// Tests the archive before anything is written: it must decode, give a snapshot and hold a primary
// cookie. After the write the live store is read back, and only an equal fingerprint counts as
// restored. An archive that fails one of these tests is quarantined, while a moved fence or a
// cancellation just returns false.
Task<bool> WebKitManager::restoreArchivedAuthCookies(QByteArray archive, quint64 expectedGeneration)
{
    const auto current = restoreGoesOn(expectedGeneration);
    const QList<HttpCookie> decoded = decodeCookies(archive);
    // One time serves for both tests of the archive, so a cookie that expires in between cannot
    // count in one and not in the other.
    const QDateTime restoreTime = now();
    if (decoded.isEmpty()) {
        logNoArchiveCookies();
        (void)co_await quarantineFailedAuthCookieRestore(expectedGeneration);
        co_return false;
    }
    const CookieArchiveVerificationState expected =
        CookieArchiveVerificationState::make(decoded, restoreTime, m_options.domains);
    if (expected.kind != CookieArchiveVerificationState::Kind::snapshot || !expected.snapshot) {
        webkitlog::error("Cookie archive could not produce a verifiable authentication snapshot");
        (void)co_await quarantineFailedAuthCookieRestore(expectedGeneration);
        co_return false;
    }
    bool hasPrimary = false;
    for (const HttpCookie &cookie : decoded)
        hasPrimary = hasPrimary || isPrimaryAuthCookie(cookie, restoreTime, m_options.domains);
    if (!hasPrimary) {
        webkitlog::error("Cookie archive does not contain a primary authentication cookie");
        (void)co_await quarantineFailedAuthCookieRestore(expectedGeneration);
        co_return false;
    }
    webkitlog::info("Restoring %lld auth cookies from Keychain", qlonglong(decoded.size()));
    // Written together: nothing runs between two writes, so one currency
    // check covers them all, and the store waits for the echoes at once.
    if (!current())
        co_return false;
    co_await m_dataStore.setCookies(decoded);
    if (!current())
        co_return false;
    const QList<HttpCookie> live = co_await m_dataStore.allCookies();
    if (!current())
        co_return false;
    const CookieArchiveVerificationState actual = CookieArchiveVerificationState::make(live, now(), m_options.domains);
    if (actual.kind == CookieArchiveVerificationState::Kind::snapshot && actual.snapshot &&
        actual.snapshot->stabilityFingerprint == expected.snapshot->stabilityFingerprint) {
        webkitlog::info("✓ Auth cookies restored from Keychain (%lld total cookies)", qlonglong(live.size()));
        co_return true;
    }
    webkitlog::error("✗ Failed to restore auth cookies - Keychain data may be corrupted");
    (void)co_await quarantineFailedAuthCookieRestore(expectedGeneration);
    co_return false;
}

// Withdraws an archive that failed its tests and removes what it may have written to the live
// store. The policy is changed first, so that the invalidation is already made if the app ends
// during the clear. When the fence has moved nothing is done here, because the clear that moved it
// removes the archive and the cookies itself. A failed invalidation does not keep the live cookies
// from being cleared.
Task<bool> WebKitManager::quarantineFailedAuthCookieRestore(quint64 expectedGeneration)
{
    const auto current = restoreGoesOn(expectedGeneration);
    if (!current())
        co_return false;
    const bool invalidated = co_await m_restorePolicy.invalidateAndAdvanceGeneration();
    if (!current())
        co_return false;
    const bool cleared = co_await clearLiveLoginSessionCookies(expectedGeneration);
    if (!invalidated || !cleared)
        webkitlog::error("Failed to fully quarantine an invalid authentication-cookie restore");
    co_return invalidated && cleared;
}

// MARK: Sign-in cookie transactions

LoginCookieVerificationState LoginCookieVerificationState::make(const QList<HttpCookie> &cookies,
                                                                const QDateTime &expirationCutoff,
                                                                const AuthCookieDomains &domains)
{
    // Reduces a list to its unexpired cookies on sign-in domains, in a fixed order, so that two
    // reads compare equal whatever order the store returns them in. With a cutoff of 1000 seconds
    // a cookie that expires at 1000 is dropped and one at 1001 is kept; a cookie without an expiry
    // passes this test.
    const qint64 cutoff = expirationCutoff.toSecsSinceEpoch();
    LoginCookieVerificationState state;
    for (const HttpCookie &cookie : cookies) {
        if (!isAllowedAuthCookieDomain(cookie.domain, domains))
            continue;
        if (cookie.expires && *cookie.expires <= cutoff)
            continue;
        state.entries.append(CookieArchiveStabilityEntry(cookie));
    }
    std::sort(state.entries.begin(), state.entries.end(),
              [](const CookieArchiveStabilityEntry &a, const CookieArchiveStabilityEntry &b) {
                  // The same name can occur under several domains and paths, so sorting by name
                  // alone would leave the order of such cookies open and make equal lists look
                  // different.
                  return std::tie(a.domain, a.path, a.name, a.value) < std::tie(b.domain, b.path, b.name, b.value);
              });
    return state;
}

bool WebKitManager::loginCookieBaselineMatches(const std::optional<CookieArchiveSnapshot> &expectedAuthSnapshot,
                                               const QList<HttpCookie> &expectedLoginCookies,
                                               const QList<HttpCookie> &currentCookies, const QDateTime &now,
                                               const AuthCookieDomains &domains)
{
    // Compares on two levels: first the snapshot of the cookies that get archived, then all
    // cookies on the sign-in domains. The second level catches changes in cookies that the archive
    // leaves out but a rollback would have to put back.
    QList<HttpCookie> signIn;
    for (const HttpCookie &cookie : currentCookies)
        if (isAuthCookieCandidate(cookie, domains))
            signIn.append(cookie);
    const std::optional<CookieArchiveSnapshot> current = CookieArchiveSnapshot::make(signIn, now, domains);
    // Two missing snapshots agree, as no session existed before and none exists now; a single
    // missing one is a change.
    if (current.has_value() != expectedAuthSnapshot.has_value())
        return false;
    if (current && current->stabilityFingerprint != expectedAuthSnapshot->stabilityFingerprint)
        return false;
    // Both lists are filtered with the same time, so a cookie that has expired since the baseline
    // drops out of both and is not mistaken for a change.
    return LoginCookieVerificationState::make(expectedLoginCookies, now, domains) ==
           LoginCookieVerificationState::make(currentCookies, now, domains);
}

bool WebKitManager::ownsTransaction(const CookieBackupTransaction &transaction) const
{
    // Callers hold copies of the transaction, so ids are compared and not addresses.
    return m_activeTransaction && m_activeTransaction->id == transaction.id;
}

bool WebKitManager::isTransactionCurrent(const CookieBackupTransaction &transaction) const
{
    // The commit and finalize steps use this stricter check. A rollback asks only for ownership,
    // because it has to be carried through even in a task that was cancelled.
    return ownsTransaction(transaction) && !isCancelled();
}

Task<std::optional<CookieBackupTransaction>> WebKitManager::beginLoginCookieBackup()
{
    QPointer<WebKitManager> self(this);
    // A sign-in needs a settled store to return to, so it waits for the restore. Unavailable
    // refuses the sign-in without lasting effect, while failed also demands a cleanup, which keeps
    // later sign-ins out until a clear succeeds.
    const CookieRestoreResult restore = co_await waitForInitialCookieRestore();
    if (!self || restore == CookieRestoreResult::unavailable)
        co_return std::nullopt;
    if (restore == CookieRestoreResult::failed) {
        setLoginCookieBackupSetupRequiresCleanup(true);
        co_return std::nullopt;
    }
    // One sign-in at a time, and none beside a clear, a restore or a forced backup, since they
    // work on the same cookies and archive. No await lies between this check and the preparing
    // flag, so two callers cannot both get past it.
    if (m_isRestoringCookies || m_isClearingAuthCookies || m_clearCoordinator.hasActiveClear() ||
        m_clearCoordinator.hasPendingAllDataClear() || m_loginCookieBackupSetupRequiresCleanup ||
        m_isPreparingLoginCookieBackup || m_activeTransaction || m_forcedCookieBackupTask.isValid())
        co_return std::nullopt;

    const quint64 expectedGeneration = m_fence.generation;
    setPreparingLoginCookieBackup(true);
    setForcedCookieBackupDirty(false);
    // With the preparing flag up, a later change only sets the dirty flag, so the debounce
    // cancelled here is not replaced by a new one.
    if (m_cookieDebounceTask.isValid()) {
        m_cookieDebounceTask.cancel();
        setCookieDebounceTask({});
    }
    std::optional<CookieBackupTransaction> transaction = co_await openLoginCookieBackup(expectedGeneration);
    if (self)
        setPreparingLoginCookieBackup(false);
    co_return transaction;
}

// Captures the live cookies, opens the transaction in the queue and then compares the live cookies
// with the capture again, as they may have changed while the queue was at work. Only an unchanged
// baseline under an unmoved fence, in a task that was not cancelled, becomes the active
// transaction.
Task<std::optional<CookieBackupTransaction>> WebKitManager::openLoginCookieBackup(quint64 expectedGeneration)
{
    QPointer<WebKitManager> self(this);
    std::optional<LoginCookieBackupBaseline> baseline = co_await captureLoginCookieBackupBaseline(expectedGeneration);
    if (!self || !baseline)
        co_return std::nullopt;
    std::optional<QByteArray> fingerprint;
    if (baseline->authSnapshot)
        fingerprint = baseline->authSnapshot->stabilityFingerprint;
    std::optional<CookieBackupTransaction> transaction =
        co_await m_queue.beginLoginTransaction(baseline->liveBaseline, baseline->loginCookies, fingerprint);
    if (!self)
        co_return std::nullopt;
    if (!transaction) {
        // A failed begin can leave a demand for cleanup behind in the queue. It is taken over into
        // the flag, which refuses further sign-ins until a clear succeeds, and the archive is
        // deleted.
        if (co_await m_queue.consumeLoginTransactionSetupCleanupRequirement()) {
            if (self)
                setLoginCookieBackupSetupRequiresCleanup(true);
            (void)co_await m_queue.invalidateAndDelete();
        }
        co_return std::nullopt;
    }
    const bool changed = co_await loginCookieBackupBaselineChanged(*baseline);
    if (!self)
        co_return std::nullopt;
    // Both tests are needed: the flag shows a clear that is still at work, and the generation one
    // that began and ended during the awaits above.
    const bool fenceMoved = m_isClearingAuthCookies || m_fence.generation != expectedGeneration;
    if (!fenceMoved && !isCancelled()) {
        if (changed) {
            co_await abandonUnstableLoginCookieBackup(*transaction);
            co_return std::nullopt;
        }
        // No await lies between the fence test and setActiveTransaction, so a clear cannot begin
        // in between and then miss the new transaction.
        setLoginCookieBackupSetupRequiresCleanup(false);
        setForcedCookieBackupDirty(false);
        setActiveTransaction(transaction);
        if (m_cookieDebounceTask.isValid()) {
            m_cookieDebounceTask.cancel();
            setCookieDebounceTask({});
        }
        co_return transaction;
    }
    if (changed) {
        co_await abandonUnstableLoginCookieBackup(*transaction);
        co_return std::nullopt;
    }
    // The clear that moved the fence deletes the archive itself, so the transaction is only given
    // up. Rolling it back would work against that clear.
    if (fenceMoved) {
        (void)co_await m_queue.abandonLoginTransaction(*transaction);
        co_return std::nullopt;
    }
    // Only this task was cancelled: undo the half-opened transaction.
    if (!co_await m_queue.claimLoginTransactionRollback(*transaction))
        co_return std::nullopt;
    // After a failed rollback the archive cannot be relied on to hold the earlier session, so it
    // is deleted and a cleanup is required before the next sign-in.
    if (!co_await m_queue.rollbackLoginTransaction(*transaction)) {
        if (self)
            setLoginCookieBackupSetupRequiresCleanup(true);
        (void)co_await m_queue.invalidateAndDelete();
    }
    co_return std::nullopt;
}

// Collects two sets in one pass over the store: all cookies on the sign-in domains, which a
// rollback puts back, and among them the named authentication cookies, from which the archive is
// made.
Task<std::optional<LoginCookieBackupBaseline>> WebKitManager::captureLoginCookieBackupBaseline(
    quint64 expectedGeneration)
{
    const QList<HttpCookie> cookies = co_await m_dataStore.allCookies();
    if (m_isClearingAuthCookies || m_fence.generation != expectedGeneration || isCancelled())
        co_return std::nullopt;
    QList<HttpCookie> signIn;
    LoginCookieBackupBaseline baseline;
    for (const HttpCookie &cookie : cookies) {
        if (!isAllowedAuthCookieDomain(cookie.domain, m_options.domains))
            continue;
        baseline.loginCookies.append(cookie);
        if (authCookieNames().contains(cookie.name))
            signIn.append(cookie);
    }
    const QDateTime at = now();
    const CookieArchiveEncodingResult archive = makeArchiveResult(signIn, at, m_options.domains);
    // No authentication cookies is a valid baseline, as before a first sign-in. authSnapshot then
    // stays empty, and the later comparison expects to find none again.
    if (archive.kind == CookieArchiveEncodingResult::Kind::empty) {
        baseline.liveBaseline = {CookieArchiveLiveBaseline::Kind::empty, {}};
        co_return baseline;
    }
    baseline.authSnapshot = CookieArchiveSnapshot::make(signIn, at, m_options.domains);
    if (!baseline.authSnapshot) {
        // There are cookies but no snapshot of them, so later comparisons would have nothing to
        // measure against and the sign-in is refused.
        setLoginCookieBackupSetupRequiresCleanup(true);
        co_return std::nullopt;
    }
    baseline.liveBaseline = {CookieArchiveLiveBaseline::Kind::archive, baseline.authSnapshot->data};
    co_return baseline;
}

Task<bool> WebKitManager::loginCookieBackupBaselineChanged(LoginCookieBackupBaseline baseline)
{
    QPointer<WebKitManager> self(this);
    setForcedCookieBackupDirty(false);
    // A change noted during a read leads to another read, at most twice: rereads 0, 1 and 2 make
    // three reads. If the third still matches, the answer is unchanged even with the flag set,
    // because the comparison decides and the flag only asks for another look.
    for (int rereads = 0;; ++rereads) {
        const QList<HttpCookie> cookies = co_await m_dataStore.allCookies();
        if (!self)
            co_return true;
        if (!loginCookieBaselineMatches(baseline.authSnapshot, baseline.loginCookies, cookies, now(),
                                        m_options.domains))
            co_return true;
        if (!m_forcedCookieBackupDirty || rereads >= 2)
            co_return false;
        setForcedCookieBackupDirty(false);
    }
}

// Gives up a transaction whose baseline no longer fits the live cookies and so cannot serve a
// rollback. The archive is deleted only if the queue could not abandon the transaction; a cleanup
// is required either way.
Task<void> WebKitManager::abandonUnstableLoginCookieBackup(CookieBackupTransaction transaction)
{
    QPointer<WebKitManager> self(this);
    const bool abandoned = co_await m_queue.abandonLoginTransaction(transaction);
    if (self)
        setLoginCookieBackupSetupRequiresCleanup(true);
    if (!abandoned)
        (void)co_await m_queue.invalidateAndDelete();
}

Task<bool> WebKitManager::hasLoginCookieSnapshotChanged(CookieBackupTransaction transaction)
{
    // False also stands for cases in which nothing can be told: a lost transaction, a cancelled
    // task or no snapshot. Without a fingerprint from before the sign-in, any snapshot counts as
    // changed.
    if (!isTransactionCurrent(transaction))
        co_return false;
    const std::optional<CookieArchiveSnapshot> snapshot = co_await currentCookieArchiveSnapshot();
    if (!snapshot)
        co_return false;
    if (!transaction.previousLiveSnapshotFingerprint)
        co_return true;
    co_return snapshot->stabilityFingerprint != *transaction.previousLiveSnapshotFingerprint;
}

// A pass takes up to three snapshots: a is saved, b has to equal it after the save, and c confirms
// it once more before the session value in a is returned. A stale or failed save, or a b that
// differs, uses up one of the kForcedBackupAttempts passes. No snapshot, or one without a primary
// session value, ends the commit at once, since there is nothing to commit yet.
Task<std::optional<QString>> WebKitManager::commitLoginCookieBackup(CookieBackupTransaction transaction)
{
    QPointer<WebKitManager> self(this);
    for (int failedPasses = 0; failedPasses < kForcedBackupAttempts; ++failedPasses) {
        if (!self || !isTransactionCurrent(transaction) ||
            (transaction.commitFence && transaction.commitFence->isRevoked()))
            co_return std::nullopt;
        const quint64 generation = co_await m_queue.reserveGeneration();
        if (!self)
            co_return std::nullopt;
        const std::optional<CookieArchiveSnapshot> a = co_await currentCookieArchiveSnapshot();
        if (!a || !a->primarySessionValue)
            co_return std::nullopt;
        const CookieArchiveSaveResult saved = co_await m_queue.save(a->data, a->cookieCount, generation);
        if (!self)
            co_return std::nullopt;
        if (saved == CookieArchiveSaveResult::stale || saved == CookieArchiveSaveResult::failed)
            continue;
        if (!isTransactionCurrent(transaction))
            continue;
        const std::optional<CookieArchiveSnapshot> b = co_await currentCookieArchiveSnapshot();
        if (!self)
            co_return std::nullopt;
        if (!b || b->stabilityFingerprint != a->stabilityFingerprint)
            continue;
        // Reached with a and b equal. If the transaction has been lost meanwhile or c differs,
        // restoring is disabled for it and the commit ends, without using the passes that remain.
        if (isTransactionCurrent(transaction)) {
            const std::optional<CookieArchiveSnapshot> c = co_await currentCookieArchiveSnapshot();
            if (c && c->stabilityFingerprint == a->stabilityFingerprint)
                co_return a->primarySessionValue;
        }
        (void)co_await m_queue.disableLoginTransactionRestore(transaction);
        co_return std::nullopt;
    }
    webkitlog::error("Authentication cookies changed repeatedly during login commit");
    co_return std::nullopt;
}

// The outer optional tells whether the backup and the load worked, the inner one whether the
// loaded bytes gave a snapshot. The snapshot is decoded from the stored archive and not from the
// live store, so callers judge what a later restore would read.
Task<std::optional<std::optional<CookieArchiveSnapshot>>> WebKitManager::forcedBackupCycle()
{
    QPointer<WebKitManager> self(this);
    for (int attempts = 0;; ++attempts) {
        setForcedCookieBackupDirty(false);
        if (!co_await forceBackupCookies() || !self)
            co_return std::nullopt;
        const CookieArchiveLoadResult loaded = co_await m_queue.loadArchiveResult();
        if (!self || !loaded.isData())
            co_return std::nullopt;
        // A change noted during the backup or the load calls for another round. With attempts at
        // 0, 1 and 2 there are at most three, and a third that is still dirty fails.
        if (m_forcedCookieBackupDirty) {
            if (attempts == 2)
                co_return std::nullopt;
            continue;
        }
        co_return std::optional<std::optional<CookieArchiveSnapshot>>(
            CookieArchiveSnapshot::make(decodeCookies(loaded.bytes), now(), m_options.domains));
    }
}

// Disables restoring first, so that an app ending halfway does not start again from a
// half-committed archive. Then come the commit, a catch-up backup if changes were noted, one more
// full backup and the queue's own finalize. The session value is returned only when all of them
// succeed; the earlier failures leave the transaction active, so that the caller can still roll it
// back.
Task<std::optional<QString>> WebKitManager::finalizeLoginCookieBackup(CookieBackupTransaction transaction)
{
    QPointer<WebKitManager> self(this);
    if (!isTransactionCurrent(transaction))
        co_return std::nullopt;
    if (!co_await m_queue.disableLoginTransactionRestore(transaction) || !self)
        co_return std::nullopt;
    if (!co_await commitLoginCookieBackup(transaction) || !self)
        co_return std::nullopt;
    if (m_forcedCookieBackupDirty) {
        const std::optional<std::optional<CookieArchiveSnapshot>> caughtUp = co_await forcedBackupCycle();
        // An archive with the fingerprint from before the sign-in shows that the new cookies did
        // not get into it, so the sign-in cannot be confirmed.
        if (!self || !caughtUp || !*caughtUp || holdsPriorSession(transaction, **caughtUp))
            co_return std::nullopt;
    }
    if (!isTransactionCurrent(transaction))
        co_return std::nullopt;
    const std::optional<std::optional<CookieArchiveSnapshot>> final = co_await forcedBackupCycle();
    if (!self || !final || !*final || holdsPriorSession(transaction, **final) || !(*final)->primarySessionValue ||
        !isTransactionCurrent(transaction))
        co_return std::nullopt;
    const std::optional<QString> session = (*final)->primarySessionValue;
    if (!co_await m_queue.finalizeLoginTransaction(transaction) || !self)
        co_return std::nullopt;
    // A change noted while the queue was finalizing means that the archive may already be out of
    // date. The restore policy is invalidated then, and the transaction ends without a session
    // value.
    if (isTransactionCurrent(transaction) && !m_forcedCookieBackupDirty) {
        setActiveTransaction(std::nullopt);
        co_return session;
    }
    (void)co_await m_restorePolicy.invalidateAndAdvanceGeneration();
    if (self)
        setActiveTransaction(std::nullopt);
    co_return std::nullopt;
}

Task<bool> WebKitManager::prepareLoginCookieBackupRollback(CookieBackupTransaction transaction)
{
    // A transaction that is not the active one needs no preparation, so the answer is true. If the
    // queue cannot disable restoring for this transaction alone, the whole restore policy is
    // invalidated instead, and the answer is whether that worked.
    if (!ownsTransaction(transaction))
        co_return true;
    QPointer<WebKitManager> self(this);
    if (co_await m_queue.disableLoginTransactionRestore(transaction))
        co_return true;
    if (!self || !ownsTransaction(transaction))
        co_return true;
    co_return co_await m_restorePolicy.invalidateAndAdvanceGeneration();
}

// Puts the cookies from before the sign-in back into the live store, then restores the archive,
// and finally reads the live store once more, since it may have changed while the archive was
// written. Ownership is checked again after awaits: a clear drops the active transaction, and the
// rollback then reports superseded and leaves the state to it.
Task<CookieBackupRollbackResult> WebKitManager::rollbackLoginCookieBackup(CookieBackupTransaction transaction)
{
    if (!ownsTransaction(transaction))
        co_return CookieBackupRollbackResult::superseded;
    QPointer<WebKitManager> self(this);
    if (!co_await m_queue.claimLoginTransactionRollback(transaction)) {
        const CookieBackupTransactionOwnership ownership = co_await m_queue.loginTransactionOwnership(transaction);
        co_return ownership == CookieBackupTransactionOwnership::notOwned ? CookieBackupRollbackResult::failed
                                                                          : CookieBackupRollbackResult::superseded;
    }
    if (!self)
        co_return CookieBackupRollbackResult::failed;
    if (m_cookieDebounceTask.isValid()) {
        m_cookieDebounceTask.cancel();
        setCookieDebounceTask({});
    }
    // The clearing flag keeps backups away while cookies are deleted and rewritten, as they would
    // otherwise save a half-restored session. The earlier value is remembered so that it can be
    // put back when the transaction ends here.
    const bool previousClearing = m_isClearingAuthCookies;
    setClearingAuthCookies(true);

    // One cutoff serves for the cookies to put back, the expected state and the later comparisons.
    // With a new time for each, a cookie that expires during the rollback could drop out of one
    // side and look like a mismatch.
    const QDateTime cutoff = now();
    QList<HttpCookie> putBack;
    for (const HttpCookie &cookie : transaction.previousLoginCookies)
        if (!cookie.expires || *cookie.expires > cutoff.toSecsSinceEpoch())
            putBack.append(cookie);
    const LoginCookieVerificationState expected = LoginCookieVerificationState::make(putBack, cutoff, m_options.domains);

    const LiveCookieRollbackResult live = co_await restoreLiveCookies(putBack, expected, cutoff, transaction);
    if (!self)
        co_return CookieBackupRollbackResult::failed;
    if (live == LiveCookieRollbackResult::superseded)
        co_return CookieBackupRollbackResult::superseded;
    if (live == LiveCookieRollbackResult::mismatched)
        co_return co_await failLoginCookieBackupRollback(transaction, previousClearing);

    // The archive's turn comes only after the live cookies have been verified; a mismatch has
    // already left through failLoginCookieBackupRollback.
    const bool archiveRestored = co_await m_queue.rollbackLoginTransaction(transaction);
    if (!self)
        co_return CookieBackupRollbackResult::failed;
    if (!ownsTransaction(transaction))
        co_return CookieBackupRollbackResult::superseded;
    if (!archiveRestored) {
        setClearingAuthCookies(previousClearing);
        setActiveTransaction(std::nullopt);
        webkitlog::error("Could not restore the prior cookie backup after login cancellation");
        co_return CookieBackupRollbackResult::failed;
    }
    const QList<HttpCookie> after = co_await m_dataStore.allCookies();
    if (!self)
        co_return CookieBackupRollbackResult::failed;
    if (!ownsTransaction(transaction))
        co_return CookieBackupRollbackResult::superseded;
    // If the live cookies have moved on since they were verified, the archive just restored no
    // longer belongs to the session in the store, so it is deleted below and the rollback fails.
    if (LoginCookieVerificationState::make(after, cutoff, m_options.domains) == expected) {
        setClearingAuthCookies(previousClearing);
        setActiveTransaction(std::nullopt);
        co_return CookieBackupRollbackResult::restored;
    }
    (void)co_await m_queue.invalidateAndDelete();
    if (self) {
        setClearingAuthCookies(previousClearing);
        setActiveTransaction(std::nullopt);
    }
    webkitlog::error("Authentication cookies changed during login rollback");
    co_return CookieBackupRollbackResult::failed;
}

// Each pass deletes the live cookies on the sign-in domains, writes the given ones and compares
// the outcome; a mismatch repeats the whole pass, up to kMaximumClearPasses times. Deleting comes
// first, because cookies that the sign-in added would otherwise survive the writes. An empty list
// leaves the domains without cookies, which is right when there was no session before.
Task<WebKitManager::LiveCookieRollbackResult> WebKitManager::restoreLiveCookies(QList<HttpCookie> cookies,
                                                                                LoginCookieVerificationState expected,
                                                                                QDateTime cutoff,
                                                                                CookieBackupTransaction transaction)
{
    QPointer<WebKitManager> self(this);
    for (int pass = 0; pass < kMaximumClearPasses; ++pass) {
        const QList<HttpCookie> live = co_await m_dataStore.allCookies();
        if (!self || !ownsTransaction(transaction))
            co_return LiveCookieRollbackResult::superseded;
        for (const HttpCookie &cookie : live) {
            if (!isAllowedAuthCookieDomain(cookie.domain, m_options.domains))
                continue;
            co_await m_dataStore.deleteCookie(cookie);
            // Asked after each single change, because a clear that begins in between must not have
            // old cookies written behind it.
            if (!self || !ownsTransaction(transaction))
                co_return LiveCookieRollbackResult::superseded;
        }
        for (const HttpCookie &cookie : cookies) {
            co_await m_dataStore.setCookie(cookie);
            if (!self || !ownsTransaction(transaction))
                co_return LiveCookieRollbackResult::superseded;
        }
        co_await yieldOnce();
        if (!self)
            co_return LiveCookieRollbackResult::superseded;
        const QList<HttpCookie> after = co_await m_dataStore.allCookies();
        if (!self)
            co_return LiveCookieRollbackResult::superseded;
        if (LoginCookieVerificationState::make(after, cutoff, m_options.domains) == expected)
            co_return LiveCookieRollbackResult::restored;
    }
    co_return LiveCookieRollbackResult::mismatched;
}

Task<CookieBackupRollbackResult> WebKitManager::failLoginCookieBackupRollback(CookieBackupTransaction transaction,
                                                                              bool clearingState)
{
    // Used when the live cookies could not be brought back. The queue is told first, while the
    // transaction is still the active one here; afterwards the flag returns to its value from
    // before the rollback and the transaction ends.
    QPointer<WebKitManager> self(this);
    (void)co_await m_queue.failLoginTransactionRollback(transaction);
    if (self) {
        setClearingAuthCookies(clearingState);
        setActiveTransaction(std::nullopt);
    }
    co_return CookieBackupRollbackResult::failed;
}

// MARK: Clears

Task<bool> WebKitManager::clearAuthCookies()
{
    // The coordinator decides whether this operation runs or the caller shares the result of
    // another clear. The closure therefore holds a weak pointer: it may start later, when the
    // manager is gone, and then answers false.
    QPointer<WebKitManager> self(this);
    AuthCookieClearCoordinator::Operation operation = [self]() -> Task<bool> {
        if (!self)
            co_return false;
        co_return co_await self->performAuthCookieClear();
    };
    const bool result =
        co_await m_clearCoordinator.run(AuthCookieClearCoordinator::Scope::authenticationCookies, std::move(operation));
    co_return result;
}

Task<bool> WebKitManager::clearAllData()
{
    QPointer<WebKitManager> self(this);
    AuthCookieClearCoordinator::Operation operation = [self]() -> Task<bool> {
        if (!self)
            co_return false;
        co_return co_await self->performAllWebsiteDataClear();
    };
    const bool result =
        co_await m_clearCoordinator.run(AuthCookieClearCoordinator::Scope::allWebsiteData, std::move(operation));
    co_return result;
}

Task<void> WebKitManager::fenceAuthCookieOperationsAndInvalidateBackup()
{
    // Before the first await: work that resumes later sees the new generation.
    advanceFence();
    // With the transaction gone, a commit or rollback that is under way finds at its next check
    // that it no longer owns anything, and stops.
    setActiveTransaction(std::nullopt);
    if (m_cookieDebounceTask.isValid()) {
        m_cookieDebounceTask.cancel();
        setCookieDebounceTask({});
    }
    // Both tasks are told to stop before the archive is deleted and are awaited after it, so the
    // delete does not have to wait for them. When this coroutine returns they have ended, and the
    // callers can remove cookies without an old task writing some back.
    const TaskHandle<CookieRestoreResult> restore = m_initialCookieRestoreTask;
    const TaskHandle<bool> forced = m_forcedCookieBackupTask;
    if (restore.isValid())
        restore.cancel();
    if (forced.isValid())
        forced.cancel();
    (void)co_await m_queue.invalidateAndDelete();
    if (restore.isValid()) {
        try {
            (void)co_await restore;
        } catch (...) {
        }
    }
    if (forced.isValid()) {
        try {
            (void)co_await forced;
        } catch (...) {
        }
    }
}

void WebKitManager::finishClear(bool result)
{
    // A failed clear demands a cleanup, which keeps beginLoginCookieBackup from starting, and a
    // successful one lifts that demand. The clearing flag drops last, so handlers of the two
    // earlier signals still see the clear as running.
    setLoginCookieBackupSetupRequiresCleanup(!result);
    setCookiesDidChange(now());
    setClearingAuthCookies(false);
}

Task<bool> WebKitManager::performAuthCookieClear()
{
    webkitlog::info("Clearing WebKit auth cookies");
    setClearingAuthCookies(true);
    QPointer<WebKitManager> self(this);
    co_await fenceAuthCookieOperationsAndInvalidateBackup();
    // The archive is invalidated a second time on purpose. The first time, inside the fence,
    // cancelled tasks could still be finishing a save; by now they have ended, so this is the
    // result that counts.
    const bool durable = co_await m_queue.invalidateAndDelete();
    // The callbacks hold the store and not the manager, so they do not reach through an object
    // that may go away during the clear; self is asked again once the clearer is done.
    WebDataStore *store = &m_dataStore;
    LiveAuthCookieStoreClearer::Operations operations;
    operations.allCookies = [store]() { return store->allCookies(); };
    operations.deleteCookie = [store](HttpCookie cookie) { return store->deleteCookie(std::move(cookie)); };
    operations.clearCookieDataStore = [store]() { return store->deleteAllCookies(); };
    const LiveAuthCookieClearResult cleared =
        co_await LiveAuthCookieStoreClearer::clear(kMaximumClearPasses, std::move(operations), m_options.domains);
    if (!self)
        co_return false;
    if (cleared.escalated)
        webkitlog::error("Escalated authentication cleanup to the WebKit cookie data store");
    bool result = false;
    // Both halves have to succeed. With the live cookies gone but the archive perhaps still there,
    // the next start could bring the session back.
    if (cleared.removedAll) {
        result = durable;
    } else {
        webkitlog::error("Could not clear live authentication cookies");
    }
    // Ready here means settled, not restored: a store without a session and without an archive is
    // a clean start that lets backups and sign-ins go on. It is set before finishClear lowers the
    // clearing flag, so canPersistAuthCookies does not see the old result.
    setInitialCookieRestoreResult(result ? CookieRestoreResult::ready : CookieRestoreResult::failed);
    finishClear(result);
    co_return result;
}

Task<bool> WebKitManager::performAllWebsiteDataClear()
{
    webkitlog::info("Clearing all WebKit data");
    setClearingAuthCookies(true);
    QPointer<WebKitManager> self(this);
    co_await fenceAuthCookieOperationsAndInvalidateBackup();
    co_await m_dataStore.removeAllWebsiteData();
    const bool durable = co_await m_queue.invalidateAndDelete();
    const QList<HttpCookie> left = co_await m_dataStore.allCookies();
    if (!self)
        co_return false;
    bool signInDomainLeft = false;
    // Any cookie on a sign-in domain counts as left over, not just the named authentication
    // cookies, because all website data was to go. Cookies of other sites do not make the clear
    // fail.
    for (const HttpCookie &cookie : left)
        signInDomainLeft = signInDomainLeft || isAllowedAuthCookieDomain(cookie.domain, m_options.domains);
    const bool result = durable && !signInDomainLeft;
    setInitialCookieRestoreResult(result ? CookieRestoreResult::ready : CookieRestoreResult::failed);
    if (result)
        webkitlog::info("WebKit data cleared successfully");
    else
        webkitlog::error("WebKit data or durable cookie invalidation could not be cleared");
    finishClear(result);
    co_return result;
}

// MARK: Extensions

Task<void> WebKitManager::loadExtensions()
{
    const QList<QPair<QString, QUrl>> resolved =
        m_options.extensionRegistry ? m_options.extensionRegistry->resolvedURLs() : QList<QPair<QString, QUrl>>{};
    if (resolved.isEmpty()) {
        webkitlog::info("No enabled extensions to load");
        co_return;
    }
    // A failure is logged by loadSingleExtension and does not stop the others. The return values
    // are not used; the number logged below comes from the controller.
    for (const auto &[id, folder] : resolved)
        loadSingleExtension(folder, id);
    webkitlog::info("Loaded %lld extension(s)", qlonglong(m_extensionController.loadedCount()));
}

bool WebKitManager::loadSingleExtension(const QUrl &folder, const QString &id)
{
    QString error;
    std::optional<WebExtensionContext> context = WebExtensionContext::load(folder.toLocalFile(), id, &error);
    if (!context) {
        webkitlog::error("Failed to load extension at %s: %s", qUtf8Printable(folder.toLocalFile()),
                         qUtf8Printable(logSafeText(error)));
        return false;
    }
    // Everything it asks for is granted.
    const QStringList requested = [&] {
        QStringList all;
        // The three lists are joined, so optional permissions are granted from the start as well.
        // A missing key gives an empty array, and entries that are not strings are skipped.
        for (const char *key : {"permissions", "host_permissions", "optional_permissions"})
            for (const QJsonValue &value : context->manifest.value(QLatin1String(key)).toArray())
                if (value.isString())
                    all << value.toString();
        return all;
    }();
    // Host patterns and named permissions can stand in the same list, so parsing tells them apart:
    // an entry such as storage is no match pattern and becomes a named permission.
    for (const QString &permission : requested) {
        if (auto pattern = WebExtensionMatchPattern::parse(permission))
            context->grantedMatchPatterns.append(*pattern);
        else
            context->grantedPermissions << permission;
    }
    // Content scripts bring their own patterns, which the permission lists need not repeat. They
    // are granted too, and a pattern that is already there is not added twice.
    for (const WebExtensionMatchPattern &pattern : contentScriptMatchPatterns(context->manifest))
        if (!context->grantedMatchPatterns.contains(pattern))
            context->grantedMatchPatterns.append(pattern);
    const bool loaded = m_extensionController.load(*context, &error);
    // The context is kept and announced even if the controller refused it, so extensionPage can
    // still find it; the difference shows in the log and the return value. An extension whose
    // folder could not be loaded has returned before this and leaves no entry.
    m_extensionContexts.insert(id, *context);
    // Its pages and files come from its folder through the extension scheme.
    if (!m_extensionResources.addFolder(id, context->folder))
        webkitlog::error("Extension %s has an id that forms no page address", qUtf8Printable(id));
    else if (m_options.profile)
        m_extensionResources.attach(m_options.profile);
    emit extensionContextsChanged();
    if (!loaded) {
        webkitlog::error("Failed to load extension at %s: %s", qUtf8Printable(folder.toLocalFile()),
                         qUtf8Printable(logSafeText(error)));
        return false;
    }
    webkitlog::info("Loaded extension %s (%s). Options: %s", qUtf8Printable(context->displayName),
                    qUtf8Printable(context->version.isEmpty() ? QStringLiteral("?") : context->version),
                    context->optionsPageURL.isValid() ? qUtf8Printable(context->optionsPageURL.toString())
                                                      : "none");
    return true;
}

// Adds the content scripts and the controller's address. TamroWebExtensionHost::registerWebView
// compares that address with its own controller and refuses a view whose configuration lacks it.
void WebKitManager::attachToExtensions(WebViewConfiguration &configuration) const
{
    configuration.scripts += m_extensionController.contentScripts();
    configuration.extensionController = &m_extensionController;
}

std::optional<WebKitManager::ExtensionPage> WebKitManager::extensionPage(const QString &extensionId) const
{
    // Looks for a page in three places: the context's own options page, then the registry record's
    // options path, then its popup path. An unknown id, a record without either path and a path
    // that forms no URL all give nullopt.
    const auto context = m_extensionContexts.constFind(extensionId);
    if (context == m_extensionContexts.cend())
        return std::nullopt;
    // Only the profile is filled in, and attachToExtensions is not applied, so the extension's own
    // page gets no content scripts.
    const WebViewConfiguration configuration{m_options.profile, {}, {}, {}};
    if (context->optionsPageURL.isValid())
        return ExtensionPage{extensionId, context->optionsPageURL, configuration};
    if (!m_options.extensionRegistry)
        return std::nullopt;
    for (const ManagedExtensionRecord &record : m_options.extensionRegistry->pageRecords()) {
        if (record.id != extensionId)
            continue;
        const std::optional<QString> path = record.optionsPath ? record.optionsPath : record.popupPath;
        if (!path)
            return std::nullopt;
        const std::optional<QUrl> url = context->resourceURL(*path);
        if (!url)
            return std::nullopt;
        return ExtensionPage{extensionId, *url, configuration};
    }
    return std::nullopt;
}

void WebKitManager::setProfile(QQuickWebEngineProfile *profile)
{
    m_options.profile = profile;
    // Extensions can be loaded before there is a profile, when loadSingleExtension has nothing to
    // attach to; this makes up for it. If no folder has been added yet, the later load attaches
    // the profile itself.
    if (profile && !m_extensionResources.isEmpty())
        m_extensionResources.attach(profile);
}

std::optional<QUrl> WebKitManager::extensionResourceURL(const QString &relativePath, const QUrl &baseURL)
{
    // The qualifier is needed: without it the name would find this member function, which would
    // call itself.
    return tamro::extensionResourceURL(relativePath, baseURL);
}

WebExtensionHost *WebKitManager::webExtensionHost()
{
    // Made on first use and then kept. Without a factory, or if the factory gives null, the result
    // is null, so callers have to test it; a factory that gave null is asked again the next time.
    if (!m_extensionHost && m_options.makeExtensionHost)
        m_extensionHost = m_options.makeExtensionHost();
    return m_extensionHost.get();
}

QList<quint64> WebKitManager::extensionOpenWindows()
{
    WebExtensionHost *host = webExtensionHost();
    // The window's id exists as long as the host does, but the window is reported as open only
    // while some role has a tab.
    if (!host || !host->hasRegisteredTabs())
        return {};
    return {host->windowId()};
}

std::optional<quint64> WebKitManager::extensionFocusedWindow()
{
    WebExtensionHost *host = webExtensionHost();
    if (!host || !host->hasRegisteredTabs())
        return std::nullopt;
    return host->windowId();
}

// MARK: Identity switch

SessionSwitchError::SessionSwitchError(Kind kind, QString message)
    : Error(std::move(message))
    , m_kind(kind)
{
}

SessionSwitchError SessionSwitchError::identityNotApplied(std::optional<QString> expectedBrandId)
{
    SessionSwitchError error(Kind::identityNotApplied,
                             QStringLiteral("The account session could not be switched. Please try again."));
    error.m_expectedBrandId = std::move(expectedBrandId);
    return error;
}

// The message stays general, and the cause, which can be text from the web engine, is kept in a
// field of its own. identityNotApplied treats the expected id in the same way.
SessionSwitchError SessionSwitchError::navigationFailed(QString underlying)
{
    SessionSwitchError error(Kind::navigationFailed, QStringLiteral("Failed to load the account switch page."));
    error.m_underlying = std::move(underlying);
    return error;
}

SessionSwitchError SessionSwitchError::timedOut()
{
    return SessionSwitchError(Kind::timedOut, QStringLiteral("Switching accounts timed out. Please try again."));
}

bool WebKitManager::dataSyncIdMatches(const QString &value, const std::optional<QString> &expectedBrandId)
{
    // The value has two parts around a double bar. For example, b1||u1 matches only an expected
    // brand id of b1, and u1|| matches only when no brand is expected. An empty string, ||u1 and a
    // value with three parts match nothing.
    const QStringList parts = value.split(QStringLiteral("||"));
    if (parts.size() != 2 || parts.first().isEmpty())
        return false;
    if (parts.last().isEmpty())
        return !expectedBrandId.has_value();
    return expectedBrandId.has_value() && *expectedBrandId == parts.first();
}

QString WebKitManager::identityScript()
{
    // Asks the page's ytcfg object through its get function, or reads its data_ object when there
    // is no such function. Anything missing or thrown becomes an empty string, which
    // dataSyncIdMatches refuses, so a page that has not set up its configuration yet counts as not
    // switched and can be asked again.
    return QStringLiteral(R"JS((function () {
  try {
    var cfg = window.ytcfg;
    if (cfg && typeof cfg.get === 'function') { return cfg.get('DATASYNC_ID') || ''; }
    if (cfg && cfg.data_) { return cfg.data_.DATASYNC_ID || ''; }
  } catch (e) {}
  return '';
})())JS");
}

// One hidden navigation as an awaitable step: the first of finish, failure,
// time-out and cancellation ends it.
class SessionSwitchNavigationDriver : public QObject
{
    Q_OBJECT

public:
    // The first call wins and later ones are ignored, so a time-out that fires after the load has
    // finished changes nothing. Both fields are set before the signal, because the coroutine that
    // wakes up on it reads them. A null error means success.
    void complete(std::exception_ptr error)
    {
        if (finished)
            return;
        finished = true;
        this->error = std::move(error);
        emit done();
    }

    bool finished = false;
    std::exception_ptr error;

signals:
    void done();
};

namespace {

Task<void> loadForSessionSwitch(WebViewHandle &view, QUrl url, Duration timeout, Clock &clock)
{
    checkCancellation();
    auto driver = std::make_unique<SessionSwitchNavigationDriver>();
    // The driver belongs to this coroutine and is destroyed with it, while the timer task or a
    // late callback may still be about to run, so they all hold a weak pointer.
    QPointer<SessionSwitchNavigationDriver> weak(driver.get());
    QObject::connect(&view, &WebViewHandle::loadingChanged, driver.get(), [weak](const WebViewLoadEvent &event) {
        if (!weak)
            return;
        switch (event.status) {
        case WebViewLoadStatus::started:
            break;
        case WebViewLoadStatus::succeeded:
            weak->complete(nullptr);
            break;
        case WebViewLoadStatus::failed:
            weak->complete(std::make_exception_ptr(SessionSwitchError::navigationFailed(event.errorString)));
            break;
        case WebViewLoadStatus::stopped:
            weak->complete(
                std::make_exception_ptr(SessionSwitchError::navigationFailed(QStringLiteral("The page load stopped"))));
            break;
        }
    });
    CancelCallback onCancel(TaskContext::current(), [weak] {
        if (weak)
            weak->complete(std::make_exception_ptr(CancellationError()));
    });
    // The time-out runs in a task of its own and so does not depend on any event from the page.
    // Cancelling the task ends its sleep before it gets to complete.
    TaskHandle<void> timer = spawn([weak, timeout, clock = ClockRef(clock)]() -> Task<void> {
        co_await clock->sleep(timeout);
        if (weak)
            weak->complete(std::make_exception_ptr(SessionSwitchError::timedOut()));
    });
    view.load(url);
    // The load, or a cancellation, may already have completed the driver. The signal has then been
    // sent before anyone waited for it, and waiting now would never end.
    if (!driver->finished)
        co_await awaitSignal(driver.get(), &SessionSwitchNavigationDriver::done);
    // The timer and the cancel callback are withdrawn before the stored error is thrown, so
    // neither outlasts this step on the failing path.
    timer.cancel();
    onCancel.reset();
    if (driver->error)
        std::rethrow_exception(driver->error);
}

void logSwitchStart(const std::optional<QString> &expectedBrandId)
{
    // The info line says only which sort of account is expected; the id itself goes to the debug
    // line.
    webkitlog::info("Switching session identity (expecting %s)",
                    expectedBrandId ? "a brand account" : "primary");
    if (expectedBrandId)
        webkitlog::debug("Expected brand id: %s", qUtf8Printable(*expectedBrandId));
}

} // namespace

// Loads the sign-in URL in a hidden web view and then asks the page which account it is on,
// because a finished load alone does not prove the switch. It returns normally only once the
// expected identity was found, and throws otherwise.
Task<void> WebKitManager::switchSessionIdentity(QUrl signinUrl, std::optional<QString> expectedBrandId)
{
    logSwitchStart(expectedBrandId);
    // Tested before a view is made: the hidden view uses the manager's own profile, and a URL from
    // elsewhere must not be loaded with its session.
    if (!AccountsListParser::isAllowedSigninURL(signinUrl))
        throw SessionSwitchError::navigationFailed(QStringLiteral("Refusing non-YouTube signin URL"));
    std::unique_ptr<WebViewHandle> view;
    if (m_options.makeHiddenWebView)
        view = m_options.makeHiddenWebView(createSessionSwitchWebViewConfiguration());
    if (!view || !view->isValid())
        throw SessionSwitchError::navigationFailed(QStringLiteral("No web view could be made"));
    checkCancellation();

    // The loop runs after awaits and reaches the clock through this reference, not through a
    // member of a manager that may be gone by then.
    Clock &clock = m_clock;
    // Errors are stored and thrown again at the end, so that the view is stopped and destroyed
    // first. Standard exceptions of other kinds are turned into navigationFailed, which leaves
    // callers with SessionSwitchError and CancellationError to handle.
    std::exception_ptr failure;
    try {
        co_await loadForSessionSwitch(*view, signinUrl, m_sessionSwitchTimeout, clock);
        for (int check = 1;; ++check) {
            const std::optional<QString> json =
                co_await view->evaluateJavaScript(identityScript(), WebViewScript::kMainWorld, kIdentityScriptTimeout,
                                                  clock);
            // QJsonDocument expects an array or object at the top level, so the single value is
            // put in brackets: the JSON string "u1||" becomes ["u1||"]. Without a result the array
            // is empty, at(0) is undefined, and the check counts as not yet applied.
            const QJsonDocument document = QJsonDocument::fromJson("[" + json.value_or(QString()).toUtf8() + "]");
            const QJsonValue value = document.array().at(0);
            if (value.isString() && dataSyncIdMatches(value.toString(), expectedBrandId)) {
                webkitlog::info("Session identity switch verified");
                break;
            }
            // The last check throws at once instead of pausing again, so n checks have n - 1
            // pauses between them.
            if (check == kIdentityChecks) {
                webkitlog::error("Session identity switch could not be verified");
                throw SessionSwitchError::identityNotApplied(expectedBrandId);
            }
            co_await clock.sleep(kIdentityCheckPause);
        }
    } catch (const SessionSwitchError &) {
        failure = std::current_exception();
    } catch (const CancellationError &) {
        failure = std::current_exception();
    } catch (const std::exception &error) {
        failure = std::make_exception_ptr(SessionSwitchError::navigationFailed(QString::fromUtf8(error.what())));
    }
    // Stopped and gone on every path.
    view->stop();
    view.reset();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace tamro

#include "WebKitManager.moc"
