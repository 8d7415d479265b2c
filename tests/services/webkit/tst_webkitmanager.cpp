/*
 * Runs WebKitManager against a fake web data store, an in-memory secret store and a manual clock,
 * so that cookie backup, restore, clearing and sign-in play out without an engine or real waiting.
 * Harness holds these parts; a test fills them, calls make(), acts through the manager, then looks
 * at the live cookies in `store` and the archive in `box`. Time moves only when a test advances
 * the clock, and settle() lets tasks run on to their next wait. The later tests cover extension
 * loading, addresses and files, and the coordinator that merges overlapping clears.
 */
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "platform/cookies/CookiePersistence.h"
#include "platform/secrets/InMemorySecretItemStore.h"
#include "platform/web/ExtensionUrlScheme.h"
#include "platform/web/WebExtensions.h"
#include "platform/web/WebViewHandle.h"
#include "services/webkit/TamroWebExtensionHost.h"
#include "services/webkit/WebKitManager.h"
#include "support/FifoFeeder.h"
#include "support/LogCapture.h"

#include "FakeWebDataStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;
using Op = InMemorySecretItemStore::Operation;

namespace {

// 2023-11-14 22:13:20 UTC, the manual clock's wall time.
constexpr qint64 kNow = 1700000000;
// The tests read, plant and block the archive under this key. It has to be the key the persistence
// code uses, or a planted archive would go unnoticed.
const QString kArchiveKey = QStringLiteral("youtube-music-cookies");
// A failing read of this item makes the restore policy unreadable, which is a different case from
// a policy that denies.
const QString kPolicyKey = QStringLiteral("youtube-music-cookies-restore-policy");

// The defaults give a secure cookie that is valid for an hour after the clock's start. Equal
// arguments build equal cookies, so tests can look one up with contains(); to find a cookie of
// another domain or expiry, the same domain or expiry must be passed again. No expiry means a
// session-only cookie.
HttpCookie makeCookie(QByteArray name, QByteArray value, QString domain = QStringLiteral(".youtube.com"),
                      std::optional<qint64> expires = kNow + 3600)
{
    HttpCookie cookie;
    cookie.name = std::move(name);
    cookie.value = std::move(value);
    cookie.domain = std::move(domain);
    cookie.path = QStringLiteral("/");
    cookie.expires = expires;
    cookie.secure = true;
    return cookie;
}

// The four cookies of a signed-in browser. Only the two session cookies carry the argument, so
// tests can tell sessions apart by it. The order counts: some tests reach for cookies by index,
// with SAPISID at 1 and LSID at 3.
QList<HttpCookie> signedIn(const QByteArray &session = "session-a")
{
    return {makeCookie("SID", "sid"), makeCookie("SAPISID", session), makeCookie("__Secure-3PAPISID", session),
            makeCookie("LSID", "lsid", QStringLiteral("accounts.google.com"))};
}

void settle()
{
    // One turn may only post the event that resumes the next task, so several turns are run. No
    // time passes here; a task that sleeps on the manual clock stays asleep.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Member order matters. The settings need the folder, and the persistence takes the secret store,
// settings and clock, so those come first. Destruction runs backwards, which ends the manager
// before the store, queue and clock it was built on.
struct Harness
{
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    ManualClock clock;
    InMemorySecretItemStore box;
    CookiePersistence persistence{box, settings, clock, AuthCookieDomains{}, dir.filePath(QStringLiteral("cookies.dat"))};
    FakeWebDataStore store;
    // Null until make(). Tests plant archives, cookies and failures before that call when the
    // manager must find them at start-up.
    std::unique_ptr<WebKitManager> manager;
    // The retirement of the engine's cookie file; unset: none.
    std::function<Task<bool>(bool archive)> retireEngineCookieFile;

    void make(bool restoresCookies = false)
    {
        // Extension loading is switched off here, so tests about extensions build a manager of
        // their own. The retirement function is copied into the options, and setting it after this
        // call has no effect on the manager.
        WebKitManager::Options options;
        options.restoresCookies = restoresCookies;
        options.loadsExtensions = false;
        options.retireEngineCookieFile = retireEngineCookieFile;
        manager = std::make_unique<WebKitManager>(store, persistence.writeQueue(), persistence.restorePolicy(),
                                                  &persistence.legacyMigration(), clock, options);
    }

    // Stores `cookies` as the archive, restoring allowed.
    void storeArchive(const QList<HttpCookie> &cookies)
    {
        // Goes through the real encoder, stamped with the clock's start time. Cookies that yield
        // no archive stop the helper before anything is stored. The policy has to allow restoring
        // as well, as a stored archive alone is not enough.
        const CookieArchiveEncodingResult archive = makeArchiveResult(
            cookies, QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC), AuthCookieDomains{});
        QVERIFY(archive.kind == CookieArchiveEncodingResult::Kind::archive);
        box.setItem(kArchiveKey, archive.data);
        QVERIFY(runSync(persistence.restorePolicy().setRestoreAllowed(true)));
    }

    QList<HttpCookie> archivedCookies()
    {
        // A missing archive gives an empty list, the same as an archive without cookies. Tests
        // that care whether the item exists ask `box` directly.
        const std::optional<QByteArray> bytes = box.item(kArchiveKey);
        return bytes ? decodeCookies(*bytes) : QList<HttpCookie>{};
    }

    // Runs the task to its end, moving the clock on while it sleeps.
    template<class T>
    T drive(TaskHandle<T> handle)
    {
        // Events run first in each round, so the task reaches its next sleep before the clock
        // moves past it. The limit of 200 rounds of 100 ms allows 20 seconds of manual time, after
        // which the wait below has to settle the matter.
        for (int i = 0; i < 200 && !handle.isFinished(); ++i) {
            settle();
            clock.advance(100ms);
        }
        return waitFor(handle, 1000);
    }
};

// JSON written with single quotes.
QByteArray json(const char *text)
{
    // Replaces every single quote, so the text itself cannot contain an apostrophe.
    return QByteArray(text).replace('\'', '"');
}

void writeFile(const QString &path, const QByteArray &content)
{
    // Creates the parent folders first, because opening a file for writing does not. If the file
    // cannot be opened, only this helper returns and the calling test goes on, marked as failed.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// Named: the tests' lambdas capture them.
namespace webkit_test_fakes {

// Hands back whatever lists the test has set. Managers are given its address, so it is declared
// before them and outlives them.
class FakeRegistry final : public WebExtensionRegistry
{
public:
    // Pairs of extension id and folder address, in the order in which the manager is to load them.
    QList<QPair<QString, QUrl>> resolved;
    QList<ManagedExtensionRecord> records;
    QList<QPair<QString, QUrl>> resolvedURLs() const override { return resolved; }
    QList<ManagedExtensionRecord> pageRecords() const override { return records; }
};

} // namespace webkit_test_fakes

using namespace webkit_test_fakes;

class WebKitManagerTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the cookies in the store and the session value expected from them; an empty
    // optional means that no session is found.
    void readsTheSessionCookieOfTheServiceDomain_data()
    {
        QTest::addColumn<QList<HttpCookie>>("cookies");
        QTest::addColumn<std::optional<QString>>("expected");
        // The secure variant is preferred by name and not by position: SAPISID comes first in the
        // list and still loses.
        QTest::newRow("3PAPISID first") << QList<HttpCookie>{makeCookie("SAPISID", "plain"),
                                                             makeCookie("__Secure-3PAPISID", "secure")}
                                        << std::optional<QString>(QStringLiteral("secure"));
        QTest::newRow("SAPISID alone") << QList<HttpCookie>{makeCookie("SAPISID", "plain")}
                                       << std::optional<QString>(QStringLiteral("plain"));
        // The limit is inclusive. A cookie whose expiry equals the clock's time is still good, and
        // one second less makes it expired.
        QTest::newRow("expires now: valid") << QList<HttpCookie>{makeCookie("SAPISID", "v", ".youtube.com", kNow)}
                                            << std::optional<QString>(QStringLiteral("v"));
        QTest::newRow("expired a second ago")
            << QList<HttpCookie>{makeCookie("SAPISID", "v", ".youtube.com", kNow - 1)} << std::optional<QString>();
        QTest::newRow("other domain") << QList<HttpCookie>{makeCookie("SAPISID", "v", ".example.com")}
                                      << std::optional<QString>();
        // The domain has to match exactly, so a cookie set for a subdomain of the service does not
        // count as its session.
        QTest::newRow("subdomain") << QList<HttpCookie>{makeCookie("SAPISID", "v", "music.youtube.com")}
                                   << std::optional<QString>();
        QTest::newRow("session-only") << QList<HttpCookie>{makeCookie("SAPISID", "v", ".youtube.com", std::nullopt)}
                                      << std::optional<QString>(QStringLiteral("v"));
    }

    void readsTheSessionCookieOfTheServiceDomain()
    {
        QFETCH(QList<HttpCookie>, cookies);
        QFETCH(std::optional<QString>, expected);
        Harness h;
        // Assigning the list directly changes the store without sending a change notice. Tests
        // that need the manager to notice something use put() instead.
        h.store.cookies = cookies;
        h.make();
        QCOMPARE(runSync(h.manager->getSAPISID()), expected);
        // Reading all cookies filters nothing: expired ones and those of other sites are counted
        // too.
        QCOMPARE(runSync(h.manager->getAllCookies()).size(), cookies.size());
    }

    void dataSyncIdNamesTheIdentity_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::addColumn<bool>("matches");
        // An empty optional stands for the primary account. The value has the form
        // "first||second": with an empty second part it names the primary account, otherwise the
        // first part is the brand's id.
        const std::optional<QString> primary;
        const auto brand = [](const char *id) { return std::optional<QString>(QString::fromLatin1(id)); };
        QTest::newRow("primary form, primary expected") << "A||" << primary << true;
        QTest::newRow("primary form, brand expected") << "A||" << brand("A") << false;
        QTest::newRow("brand form, its id") << "B||A" << brand("B") << true;
        QTest::newRow("brand form, primary expected") << "B||A" << primary << false;
        // The second part is never the identity that is in use, so "B||A" answers to B and not to
        // A.
        QTest::newRow("brand form, second id") << "B||A" << brand("A") << false;
        // Malformed values match nobody, the primary account included: an empty first part, no
        // separator, or one separator too many, even when the first part equals the expected id.
        QTest::newRow("empty first part") << "||A" << primary << false;
        QTest::newRow("no separator") << "A" << primary << false;
        QTest::newRow("two separators") << "A||B||" << brand("A") << false;
        QTest::newRow("empty") << "" << primary << false;
    }

    void dataSyncIdNamesTheIdentity()
    {
        QFETCH(QString, value);
        QFETCH(std::optional<QString>, expected);
        QFETCH(bool, matches);
        QCOMPARE(WebKitManager::dataSyncIdMatches(value, expected), matches);
    }

    void aRefusedSwitchUrlLoadsNothing_data()
    {
        // Each row breaks a single condition: the scheme, the host, or the path, which must be the
        // sign-in path itself and not merely begin with it.
        QTest::addColumn<QUrl>("url");
        QTest::newRow("http") << QUrl(QStringLiteral("http://www.youtube.com/signin"));
        QTest::newRow("other host") << QUrl(QStringLiteral("https://evil.example/signin"));
        QTest::newRow("longer path") << QUrl(QStringLiteral("https://www.youtube.com/signin/more"));
    }

    void aRefusedSwitchUrlLoadsNothing()
    {
        QFETCH(QUrl, url);
        Harness h;
        int views = 0;
        h.make();
        WebKitManager::Options options;
        options.restoresCookies = false;
        // Counts the requests for a hidden view. The count must still be zero at the end, which
        // shows that the address is refused before a view is even made, not while it loads.
        options.makeHiddenWebView = [&views](const WebViewConfiguration &) {
            ++views;
            return std::unique_ptr<WebViewHandle>();
        };
        // A separate manager, because make() offers no way to pass the view factory. It shares the
        // harness's store, write queue and policy.
        WebKitManager manager(h.store, h.persistence.writeQueue(), h.persistence.restorePolicy(), nullptr, h.clock,
                              options);
        try {
            runSync(manager.switchSessionIdentity(url, std::nullopt));
            QFAIL("the switch should fail");
        } catch (const SessionSwitchError &error) {
            // The error carries two texts: a technical reason for the log or a developer, and a
            // general sentence for the user that does not mention the refused address.
            QCOMPARE(error.kind(), SessionSwitchError::Kind::navigationFailed);
            QCOMPARE(error.underlying(), QStringLiteral("Refusing non-YouTube signin URL"));
            QCOMPARE(error.userMessage(), QStringLiteral("Failed to load the account switch page."));
        }
        QCOMPARE(views, 0);
    }

    void withoutRestoringNothingIsRestored()
    {
        Harness h;
        h.storeArchive(signedIn());
        h.store.cookies = {makeCookie("SAPISID", "live")};
        h.make(false);
        // With restoring off there is no task to wait for, and the result is ready from the start,
        // so callers that wait for the restore go straight on. The archived session must not
        // replace the live one.
        QVERIFY(!h.manager->initialCookieRestoreTask().isValid());
        QCOMPARE(h.manager->initialCookieRestoreResult(), CookieRestoreResult::ready);
        QCOMPARE(runSync(h.manager->waitForInitialCookieRestore()), CookieRestoreResult::ready);
        QCOMPARE(h.store.writes, 0);
        QCOMPARE(h.store.deletions, 0);
    }

    void debouncedBackupRunsOnceAfterTheLastOfTenChanges()
    {
        Harness h;
        h.make();
        // The changes come a second apart, each well inside the delay, so each one starts the
        // delay anew. The last falls at 9 s and the loop ends at 10 s.
        for (int i = 0; i < 10; ++i) {
            h.store.put(makeCookie("SAPISID", "v" + QByteArray::number(i)));
            h.store.put(makeCookie("SID", "sid"));
            settle();
            h.clock.advance(1s);
        }
        h.clock.advance(3s); // 4 s after the last change
        settle();
        // Not even the cookies are read before the delay is over; reading early would waste work
        // and could catch a half-changed session.
        QCOMPARE(h.store.reads, 0);
        QCOMPARE(h.box.operationCount(Op::write, kArchiveKey), 0);
        h.clock.advance(1s);
        // Five seconds after the last change the backup runs. It takes several event loop turns to
        // reach the secret store, hence the retrying comparison.
        QTRY_COMPARE(h.box.operationCount(Op::write, kArchiveKey), 1);
        QCOMPARE(h.store.reads, 1);
        const QList<HttpCookie> archived = h.archivedCookies();
        // The cookies are read when the delay ends and not when it starts, so the archive holds
        // the tenth value, v9.
        QVERIFY(archived.contains(makeCookie("SAPISID", "v9")));
        QVERIFY(h.manager->cookiesDidChange() > QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC));
    }

    void theLastSessionCookieGoneInvalidatesTheArchive()
    {
        Harness h;
        h.storeArchive(signedIn());
        h.store.cookies = signedIn();
        h.make();
        // Emptying the list tells nobody. The unrelated cookie put afterwards gives the notice
        // that starts the delayed backup, which then finds no session left.
        h.store.cookies.clear();
        h.store.put(makeCookie("PREF", "x"));
        settle();
        h.clock.advance(5s);
        // An empty session is not archived as such: the old archive is removed and the policy
        // denies restoring, so the next start cannot bring the ended session back.
        QTRY_VERIFY(!h.box.item(kArchiveKey).has_value());
        QCOMPARE(runSync(h.persistence.restorePolicy().restoreDecision()), CookieArchiveRestoreDecision::denied);
    }

    void aChangeDuringAForcedBackupOnlySetsDirtyAndJointCallsShareOneTask()
    {
        Harness h;
        h.store.cookies = signedIn();
        h.make();
        // Stops the first backup in the middle of its write. Everything up to resume() therefore
        // happens while a forced backup is under way.
        h.box.suspend(Op::write, kArchiveKey);
        auto first = spawn(h.manager->forceBackupCookies());
        QTRY_COMPARE(h.box.parkedCount(), 1);
        const TaskHandle<bool> task = h.manager->forcedCookieBackupTask();
        QVERIFY(task.isValid());

        h.store.put(makeCookie("PREF", "unrelated"));
        settle();
        // A change during a forced backup is remembered in a flag and starts no delayed backup of
        // its own, which would compete with the running one.
        QVERIFY(h.manager->forcedCookieBackupDirty());
        QVERIFY(!h.manager->cookieDebounceTask().isValid());

        // The second caller gets the running task and not a new one, and both later receive its
        // result.
        auto second = spawn(h.manager->forceBackupCookies());
        settle();
        QVERIFY(h.manager->forcedCookieBackupTask() == task);
        h.box.resume();
        QCOMPARE(waitFor(first), true);
        QCOMPARE(waitFor(second), true);
        // One write is enough for both callers, and the PREF change that set the flag causes no
        // further one.
        QCOMPARE(h.box.operationCount(Op::write, kArchiveKey), 1);
        QVERIFY(!h.manager->forcedCookieBackupTask().isValid());
        // Of the four sign-in cookies and PREF, three reach the archive; it is a selection and not
        // a copy of the store.
        QCOMPARE(h.archivedCookies().size(), 3);
    }

    void cookiesThatKeepChangingMakeTheForcedBackupUnstable()
    {
        Harness h;
        h.store.cookies = signedIn();
        int counter = 0;
        // Runs on each read and gives SAPISID, at index 1, a new value, so no two reads ever
        // agree. The forced backup must then give up and return false, as looping on would never
        // end.
        h.store.beforeRead = [&counter](FakeWebDataStore &store) {
            store.cookies[1].value = "changing-" + QByteArray::number(++counter);
        };
        h.make();
        LogCapture logs;
        QCOMPARE(runSync(h.manager->forceBackupCookies()), false);
        QVERIFY(logs.contains("Forced cookie backup did not reach a stable snapshot"));
    }

    void aForcedBackupCancelsThePendingDebouncedOne()
    {
        Harness h;
        h.store.cookies = signedIn();
        h.make();
        h.store.put(makeCookie("SID", "changed"));
        settle();
        // A copy of the handle is kept, because the manager's own may be replaced once the forced
        // backup takes over. The copy still tells that the delayed task was cancelled.
        const TaskHandle<void> pending = h.manager->cookieDebounceTask();
        QVERIFY(pending.isValid());
        QCOMPARE(runSync(h.manager->forceBackupCookies()), true);
        QVERIFY(pending.isCancelled());
    }

    void theQuitFlushRunsAPendingBackupAtOnce()
    {
        Harness h;
        h.make();
        // The new session is placed without a notice, and the put after it schedules the backup.
        // The clock never moves, so only the flush can have written the archive.
        h.store.cookies = signedIn("newer");
        h.store.put(makeCookie("SID", "sid2"));
        settle();
        QVERIFY(h.manager->cookieDebounceTask().isValid());
        runSync(h.manager->flushPendingCookieBackup());
        QVERIFY(h.archivedCookies().contains(makeCookie("SAPISID", "newer")));
        QVERIFY(!h.manager->cookieDebounceTask().isValid());
    }

    void startUpRestore_data()
    {
        // The last column is the session value to be found in the store after the restore; empty
        // means that none is left.
        QTest::addColumn<QString>("archive");
        QTest::addColumn<bool>("policyUnreadable");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QByteArray>("liveSapisid");
        QTest::newRow("no archive: live session kept") << "none" << false << int(CookieRestoreResult::ready)
                                                        << QByteArray("live");
        QTest::newRow("archive replaces live session") << "valid" << false << int(CookieRestoreResult::ready)
                                                        << QByteArray("archived");
        // An archive that turns out to be expired is a failure, and the live session does not
        // survive it either.
        QTest::newRow("expired archive quarantined") << "expired" << false << int(CookieRestoreResult::failed)
                                                      << QByteArray();
        // An unreadable policy is no answer in either direction, so the archive and the live
        // session are both left as they are, and the result says unavailable instead of failed.
        QTest::newRow("policy unreadable: nothing touched") << "valid" << true
                                                             << int(CookieRestoreResult::unavailable)
                                                             << QByteArray("live");
    }

    void startUpRestore()
    {
        QFETCH(QString, archive);
        QFETCH(bool, policyUnreadable);
        QFETCH(int, expected);
        QFETCH(QByteArray, liveSapisid);
        Harness h;
        if (archive == QLatin1String("valid"))
            h.storeArchive(signedIn("archived"));
        // Storing a valid archive first sets the policy to allowed. The item is then replaced by
        // one put together cookie by cookie, with expiries ten seconds in the past. Index 3, LSID,
        // is left out, and index 4 is the HSID cookie appended just before.
        if (archive == QLatin1String("expired")) {
            h.storeArchive(signedIn("archived"));
            QList<HttpCookie> old = signedIn("archived");
            for (HttpCookie &c : old)
                c.expires = kNow - 10;
            old.append(makeCookie("HSID", "h", QStringLiteral(".google.com")));
            h.box.setItem(kArchiveKey, encodeCookieArchive({encodeCookieBlob(old[0]), encodeCookieBlob(old[1]),
                                                            encodeCookieBlob(old[2]), encodeCookieBlob(old[4])}));
        }
        if (policyUnreadable)
            h.box.setFailure(Op::read, kPolicyKey, -1);
        // Three live cookies with different fates: the session to be replaced, a sign-in cookie
        // that the archive does not have, and a cookie of the same name on an unrelated site.
        h.store.cookies = {makeCookie("SAPISID", "live"), makeCookie("GAPS", "g", QStringLiteral("accounts.google.com")),
                           makeCookie("SAPISID", "other-site", QStringLiteral(".example.com"))};
        h.make(true);
        // Until the task has finished the result reads unavailable, so nobody can take an
        // unfinished restore for a success.
        QCOMPARE(h.manager->initialCookieRestoreResult(), CookieRestoreResult::unavailable);
        QVERIFY(h.manager->initialCookieRestoreTask().isValid());
        LogCapture logs;
        // The restore sleeps on the manual clock, so a plain wait would not end; drive() moves the
        // time along.
        const auto result = h.drive(spawn(h.manager->waitForInitialCookieRestore()));
        QCOMPARE(int(result), expected);
        // With nothing stored, the restore says so once.
        QCOMPARE(logs.matching(QStringLiteral("No cookies found")).size(), archive == QLatin1String("none") ? 1 : 0);
        QCOMPARE(int(h.manager->initialCookieRestoreResult()), expected);
        QVERIFY(!h.manager->initialCookieRestoreTask().isValid());
        QVERIFY(!h.manager->isRestoringCookies());
        QCOMPARE(runSync(h.manager->getSAPISID()).value_or(QString()).toUtf8(), liveSapisid);
        // A cookie of another site is never touched.
        QVERIFY(h.store.cookies.contains(makeCookie("SAPISID", "other-site", QStringLiteral(".example.com"))));
        // Restoring replaces the whole sign-in state. GAPS is not in the archive and has to go, or
        // the archived session would be mixed with remains of the live one.
        if (archive == QLatin1String("valid") && !policyUnreadable)
            QVERIFY(!h.store.contains("GAPS"));
        // After the failure restoring is denied, so the same expired archive is not tried again at
        // the next start.
        if (archive == QLatin1String("expired"))
            QCOMPARE(runSync(h.persistence.restorePolicy().restoreDecision()), CookieArchiveRestoreDecision::denied);
    }

    void theRestoreRetiresTheEngineCookieFile_data()
    {
        QTest::addColumn<QString>("policy");
        // The argument of each call, in order. The length of the list matters as well: one call at
        // most, and none when the policy cannot be read.
        QTest::addColumn<QList<bool>>("calls");
        QTest::newRow("allowed: its cookies may join the archive") << "allowed" << QList<bool>{true};
        QTest::newRow("invalidated: it goes unread") << "denied" << QList<bool>{false};
        QTest::newRow("unreadable: kept for the next start") << "unreadable" << QList<bool>{};
    }

    void theRestoreRetiresTheEngineCookieFile()
    {
        QFETCH(QString, policy);
        QFETCH(QList<bool>, calls);
        Harness h;
        // The refusal comes from an invalidation and not from a failed read; the engine's file is
        // then still retired, but its cookies stay out of the archive.
        if (policy == QLatin1String("denied"))
            QVERIFY(runSync(h.persistence.restorePolicy().invalidateAndAdvanceGeneration()));
        if (policy == QLatin1String("unreadable"))
            h.box.setFailure(Op::read, kPolicyKey, -1);
        QList<bool> seen;
        // Must be set before make(), which copies it. A coroutine lambda reads its captures
        // through the closure object, so the closure has to live until the task is done; the
        // stored function takes care of that.
        h.retireEngineCookieFile = [&seen](bool archive) -> Task<bool> {
            seen.append(archive);
            co_return true;
        };
        h.make(true);
        h.drive(spawn(h.manager->waitForInitialCookieRestore()));
        QCOMPARE(seen, calls);
    }

    void aClearDuringTheRestoreSleepFailsIt()
    {
        Harness h;
        h.storeArchive(signedIn("archived"));
        h.make(true);
        // The restore has been started by make() and still has its sleep ahead when the clear
        // begins.
        auto clear = spawn(h.manager->clearAuthCookies());
        QCOMPARE(h.drive(clear), true);
        // The clear wins: once woken, the restore writes none of the archived cookies into the
        // store.
        QCOMPARE(h.store.writes, 0);
        // The clear's own outcome replaces the failed restore's.
        QCOMPARE(h.manager->initialCookieRestoreResult(), CookieRestoreResult::ready);
        QVERIFY(!h.box.item(kArchiveKey).has_value());
    }

    void aManagerGoneDuringTheRestoreSleepIsLeftAlone()
    {
        Harness h;
        h.storeArchive(signedIn("archived"));
        h.store.cookies = {makeCookie("SAPISID", "live")};
        const QList<HttpCookie> archived = h.archivedCookies();
        h.make(true);
        // Kept by the test, because after the reset there is no manager left to ask for its task.
        const TaskHandle<CookieRestoreResult> restore = h.manager->initialCookieRestoreTask();
        QVERIFY(restore.isValid());
        // The app quits while the restore sleeps; its sleep still ends.
        settle();
        // Shows that the restore has really begun and is waiting. Without this the reset could
        // come before the task's first step and a different path would be tested.
        QVERIFY(h.manager->isRestoringCookies());
        h.manager.reset();
        // When the sleep ends, the task finds its manager gone and must not go on with it. It ends
        // as failed, writes no cookie and leaves the archive for the next start.
        QCOMPARE(h.drive(restore), CookieRestoreResult::failed);
        QCOMPARE(h.store.writes, 0);
        QCOMPARE(h.archivedCookies(), archived);
    }

    void clearingSignInCookies_data()
    {
        // The first column names a cookie that the ordinary deletion leaves behind, the second one
        // that survives the escalated clean-up too. A cookie has to be in both to outlast the
        // whole clear.
        QTest::addColumn<QByteArray>("undeletable");
        QTest::addColumn<QByteArray>("permanent");
        QTest::addColumn<bool>("archiveDeleteFails");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<bool>("escalated");
        QTest::newRow("clean") << QByteArray() << QByteArray() << false << true << false;
        QTest::newRow("escalated") << QByteArray("SID") << QByteArray() << false << true << true;
        QTest::newRow("survives escalation") << QByteArray("SID") << QByteArray("SID") << false << false << true;
        // Here every live cookie goes, so nothing is escalated, yet the clear still counts as
        // failed because the archive remains.
        QTest::newRow("archive not deleted") << QByteArray() << QByteArray() << true << false << false;
    }

    void clearingSignInCookies()
    {
        QFETCH(QByteArray, undeletable);
        QFETCH(QByteArray, permanent);
        QFETCH(bool, archiveDeleteFails);
        QFETCH(bool, expected);
        QFETCH(bool, escalated);
        Harness h;
        h.storeArchive(signedIn());
        h.store.cookies = signedIn();
        // The witness for escalation: a cookie of an unrelated site, which an ordinary clear
        // leaves alone and an escalated one sweeps away with the rest.
        h.store.cookies.append(makeCookie("PREF", "keep", QStringLiteral(".example.com")));
        if (!undeletable.isEmpty())
            h.store.undeletable.insert(undeletable);
        if (!permanent.isEmpty())
            h.store.permanent.insert(permanent);
        if (archiveDeleteFails)
            h.box.setFailure(Op::remove, kArchiveKey, -1);
        h.make();
        const quint64 fence = h.manager->authCookieOperationFence().generation;
        LogCapture logs;
        QCOMPARE(runSync(h.manager->clearAuthCookies()), expected);
        // One clear moves the generation on by exactly one, whether it succeeds or not.
        QCOMPARE(h.manager->authCookieOperationFence().generation, fence + 1);
        QCOMPARE(h.manager->initialCookieRestoreResult(),
                 expected ? CookieRestoreResult::ready : CookieRestoreResult::failed);
        // A failed clear leaves a mark that clean-up is still due; beginning a sign-in backup is
        // refused on account of it in the guard tests below.
        QCOMPARE(h.manager->loginCookieBackupSetupRequiresCleanup(), !expected);
        QVERIFY(!h.manager->isClearingAuthCookies());
        QCOMPARE(logs.contains("Escalated authentication cleanup to the WebKit cookie data store"), escalated);
        // Without escalation an unrelated cookie stays.
        QCOMPARE(h.store.contains("PREF"), !escalated);
        // Holds in each row, also where the archive could not be deleted: bytes left behind are
        // still not to be restored.
        QCOMPARE(runSync(h.persistence.restorePolicy().restoreDecision()), CookieArchiveRestoreDecision::denied);
    }

    void clearingAllData()
    {
        Harness h;
        h.store.cookies = signedIn();
        h.store.cookies.append(makeCookie("PREF", "x", QStringLiteral(".example.com")));
        h.make();
        QCOMPARE(runSync(h.manager->clearAllData()), true);
        // Unlike the clearing of sign-in cookies, this takes the cookies of unrelated sites as
        // well.
        QVERIFY(h.store.cookies.isEmpty());
        QCOMPARE(h.store.websiteDataRemovals, 1);

        // A cookie of a sign-in domain the platform left behind fails it.
        h.store.put(makeCookie("NID", "n", QStringLiteral(".google.com")));
        // The removal itself runs, but this cookie stays behind. The clear has to look at the
        // store afterwards to notice it.
        h.store.permanent.insert("NID");
        LogCapture logs;
        QCOMPARE(runSync(h.manager->clearAllData()), false);
        QCOMPARE(h.manager->initialCookieRestoreResult(), CookieRestoreResult::failed);
        QVERIFY(h.manager->loginCookieBackupSetupRequiresCleanup());
        QVERIFY(logs.contains("WebKit data or durable cookie invalidation could not be cleared"));
        // A failed clear stops backups until a clear succeeds.
        QVERIFY(!h.manager->canPersistAuthCookies());
    }

    void beginLoginCookieBackupGuards_data()
    {
        QTest::addColumn<QString>("situation");
        // Tells whether the refused attempt leaves clean-up due. It does not where another
        // transaction or a forced backup is merely in the way.
        QTest::addColumn<bool>("requiresCleanupAfter");
        QTest::newRow("restore failed") << "restoreFailed" << true;
        QTest::newRow("clean-up pending") << "cleanupPending" << true;
        QTest::newRow("transaction active") << "active" << false;
        QTest::newRow("forced backup running") << "forced" << false;
        QTest::newRow("baseline changes") << "changes" << true;
    }

    void beginLoginCookieBackupGuards()
    {
        QFETCH(QString, situation);
        QFETCH(bool, requiresCleanupAfter);
        Harness h;
        h.store.cookies = signedIn();
        h.make();
        int reads = 0;
        TaskHandle<bool> forced;
        // The obstacles are lifted again after the failed clear, so the only thing left to stop
        // the new attempt is the recorded failure.
        if (situation == QLatin1String("restoreFailed")) {
            // A failed clear records the failure as the restore outcome.
            h.store.permanent.insert("SID");
            h.store.undeletable.insert("SID");
            QVERIFY(!runSync(h.manager->clearAuthCookies()));
            h.store.permanent.clear();
            h.store.undeletable.clear();
        } else if (situation == QLatin1String("cleanupPending")) {
            // Something has to be stored under the key, and its removal has to fail, for
            // clearAllData() to report failure. The last argument below, an empty optional, takes
            // the failure away again.
            h.box.setItem(kArchiveKey, QByteArray("stored"));
            h.box.setFailure(Op::remove, kArchiveKey, -1);
            QVERIFY(!runSync(h.manager->clearAllData()));
            h.box.setFailure(Op::remove, kArchiveKey, std::nullopt);
            // Cleared by the fence, so only the flag blocks.
            h.store.cookies = signedIn();
        } else if (situation == QLatin1String("active")) {
            QVERIFY(runSync(h.manager->beginLoginCookieBackup()).has_value());
        } else if (situation == QLatin1String("forced")) {
            // The write is parked, which keeps the forced backup running while the sign-in backup
            // asks to begin.
            h.box.suspend(Op::write, kArchiveKey);
            forced = spawn(h.manager->forceBackupCookies());
            QTRY_COMPARE(h.box.parkedCount(), 1);
        } else if (situation == QLatin1String("changes")) {
            // The second read finds a different SID. A baseline whose two reads disagree cannot
            // serve as the state to return to, so the attempt is refused.
            h.store.beforeRead = [&reads](FakeWebDataStore &store) {
                if (++reads == 2)
                    store.put(makeCookie("SID", "changed"));
            };
        }
        // Compared by id before and after: a refused attempt must neither end the transaction that
        // is already open nor leave one of its own behind. Only the "active" row has an id here;
        // the others compare two empty values.
        const std::optional<quint64> activeBefore = h.manager->hasActiveLoginCookieBackupTransaction()
                                                        ? std::optional(h.manager->activeLoginCookieBackupTransaction()->id)
                                                        : std::nullopt;
        QCOMPARE(runSync(h.manager->beginLoginCookieBackup()).has_value(), false);
        QCOMPARE(h.manager->loginCookieBackupSetupRequiresCleanup(), requiresCleanupAfter);
        QVERIFY(!h.manager->isPreparingLoginCookieBackup());
        const std::optional<quint64> activeAfter = h.manager->hasActiveLoginCookieBackupTransaction()
                                                       ? std::optional(h.manager->activeLoginCookieBackupTransaction()->id)
                                                       : std::nullopt;
        QCOMPARE(activeAfter, activeBefore);
        if (situation == QLatin1String("forced")) {
            // The parked backup ends here, not after the harness is gone.
            h.box.resume();
            QCOMPARE(h.drive(forced), true);
        }
    }

    void aSignInCommitsAndFinalizesTheNewSession()
    {
        Harness h;
        h.store.cookies = signedIn("before");
        h.make();
        // Puts the "before" session into the archive, so the check at the end shows that the
        // sign-in has replaced it.
        QVERIFY(runSync(h.manager->forceBackupCookies()));
        const std::optional<CookieBackupTransaction> transaction = runSync(h.manager->beginLoginCookieBackup());
        QVERIFY(transaction.has_value());
        QVERIFY(h.manager->hasActiveLoginCookieBackupTransaction());
        // Right after the start the store still equals the baseline. The same question turns true
        // below, once the new session has arrived.
        QCOMPARE(runSync(h.manager->hasLoginCookieSnapshotChanged(*transaction)), false);

        // The sign-in page replaces the session.
        for (const HttpCookie &cookie : signedIn("after"))
            h.store.put(cookie);
        // Delivers the change notices now, so the next check can tell that they were received and
        // ignored, and not simply still on their way.
        settle();
        // No automatic backup while the transaction is open.
        QVERIFY(!h.manager->cookieDebounceTask().isValid());
        QCOMPARE(runSync(h.manager->hasLoginCookieSnapshotChanged(*transaction)), true);
        // Commit returns the session value it has stored and leaves the transaction open;
        // finalizing returns the value again and closes it. Until then a rollback is still
        // possible.
        QCOMPARE(runSync(h.manager->commitLoginCookieBackup(*transaction)), std::optional(QStringLiteral("after")));
        QCOMPARE(runSync(h.manager->finalizeLoginCookieBackup(*transaction)), std::optional(QStringLiteral("after")));
        QVERIFY(!h.manager->hasActiveLoginCookieBackupTransaction());
        QVERIFY(h.archivedCookies().contains(makeCookie("SAPISID", "after")));
        QCOMPARE(runSync(h.persistence.restorePolicy().restoreDecision()), CookieArchiveRestoreDecision::allowed);
    }

    void aFinalizationRefusesTheSessionFromBeforeTheAttempt()
    {
        Harness h;
        h.store.cookies = signedIn("before");
        h.make();
        const std::optional<CookieBackupTransaction> transaction = runSync(h.manager->beginLoginCookieBackup());
        QVERIFY(transaction.has_value());
        // The live session is still the one from the baseline, so no sign-in has taken place, and
        // the old session must not be passed off as the new one.
        QCOMPARE(runSync(h.manager->finalizeLoginCookieBackup(*transaction)), std::nullopt);
        // Left active for the sign-in flow's rollback.
        QVERIFY(h.manager->hasActiveLoginCookieBackupTransaction());
    }

    void aRollbackPutsTheEarlierStateBack()
    {
        Harness h;
        h.store.cookies = signedIn("before");
        // Belongs to an unrelated site and has to come through the whole rollback untouched.
        h.store.cookies.append(makeCookie("PREF", "unrelated", QStringLiteral(".example.com")));
        h.make();
        QVERIFY(runSync(h.manager->forceBackupCookies()));
        const QList<HttpCookie> archivedBefore = h.archivedCookies();
        const std::optional<CookieBackupTransaction> transaction = runSync(h.manager->beginLoginCookieBackup());
        QVERIFY(transaction.has_value());

        h.store.cookies.removeIf([](const HttpCookie &c) { return c.name == "LSID"; });
        for (const HttpCookie &cookie : signedIn("after"))
            h.store.put(cookie);
        // A cookie on a sign-in domain that did not exist before the attempt. Putting the old
        // cookies back is not enough; the rollback must also delete this one.
        h.store.put(makeCookie("GAPS", "g", QStringLiteral("accounts.google.com")));
        // The commit writes the new session into the archive, so the rollback has two places to
        // set right, the live store and the archive.
        QVERIFY(runSync(h.manager->commitLoginCookieBackup(*transaction)).has_value());

        QVERIFY(runSync(h.manager->prepareLoginCookieBackupRollback(*transaction)));
        // Two calls overlap. The first does the work and reports restored; the second finds the
        // transaction already taken and reports superseded, so the state is not put back twice.
        auto first = spawn(h.manager->rollbackLoginCookieBackup(*transaction));
        auto second = spawn(h.manager->rollbackLoginCookieBackup(*transaction));
        QCOMPARE(waitFor(first), CookieBackupRollbackResult::restored);
        QCOMPARE(waitFor(second), CookieBackupRollbackResult::superseded);
        QVERIFY(!h.manager->hasActiveLoginCookieBackupTransaction());
        QVERIFY(!h.manager->isClearingAuthCookies());
        QCOMPARE(runSync(h.manager->getSAPISID()), std::optional(QStringLiteral("before")));
        QVERIFY(h.store.contains("LSID"));
        QVERIFY(!h.store.contains("GAPS"));
        QVERIFY(h.store.contains("PREF"));
        QCOMPARE(h.archivedCookies(), archivedBefore);
        QCOMPARE(runSync(h.persistence.restorePolicy().restoreDecision()), CookieArchiveRestoreDecision::allowed);
    }

    void aCookieAddedDuringTheRollbackFailsIt()
    {
        Harness h;
        h.store.cookies = signedIn("before");
        h.make();
        const std::optional<CookieBackupTransaction> transaction = runSync(h.manager->beginLoginCookieBackup());
        QVERIFY(transaction.has_value());
        int counter = 0;
        // A page keeps adding a sign-in-domain cookie.
        h.store.beforeRead = [&counter](FakeWebDataStore &store) {
            store.cookies.append(makeCookie("NID", QByteArray::number(++counter), QStringLiteral(".google.com")));
        };
        QCOMPARE(runSync(h.manager->rollbackLoginCookieBackup(*transaction)), CookieBackupRollbackResult::failed);
        // A failed rollback still ends the transaction and resets the clearing flag, or later
        // sign-ins and backups would stay blocked. With the state unknown, restoring is denied.
        QVERIFY(!h.manager->hasActiveLoginCookieBackupTransaction());
        QVERIFY(!h.manager->isClearingAuthCookies());
        QCOMPARE(runSync(h.persistence.restorePolicy().restoreDecision()), CookieArchiveRestoreDecision::denied);
    }

    void extensionsLoadOneAfterAnother()
    {
        Harness h;
        QTemporaryDir folders;
        // One manifest with several cases. The permissions mix a name with a match pattern, which
        // must be sorted apart. Of the three content scripts the first has a valid and an invalid
        // pattern, the second only styles, and the third no pattern at all.
        writeFile(folders.filePath(QStringLiteral("good/manifest.json")),
                  json("{'manifest_version': 3, 'name': 'Good', 'version': '1.2', 'permissions': ['storage', 'https://*.example.com/*'], 'content_scripts': [{'matches': ['https://music.example/*', 'bad pattern'], 'js': ['c.js']}, {'matches': ['https://music.example/*'], 'css': ['c.css']}, {'js': ['c.js']}]}"));
        writeFile(folders.filePath(QStringLiteral("good/c.js")), "1;");
        writeFile(folders.filePath(QStringLiteral("good/c.css")), "body{}");
        // An old manifest version, which is refused. The folder exists and its JSON is well
        // formed, so the version is the only reason.
        writeFile(folders.filePath(QStringLiteral("old/manifest.json")),
                  json("{'manifest_version': 1, 'name': 'Old', 'version': '1'}"));
        FakeRegistry registry;
        // The two that fail come first, which shows that a failure does not keep the next
        // extension from loading.
        registry.resolved = {{QStringLiteral("old"), QUrl::fromLocalFile(folders.filePath(QStringLiteral("old")))},
                             {QStringLiteral("missing"), QUrl::fromLocalFile(folders.filePath(QStringLiteral("none")))},
                             {QStringLiteral("good"), QUrl::fromLocalFile(folders.filePath(QStringLiteral("good")))}};
        registry.records = {{QStringLiteral("good"), std::nullopt, QStringLiteral(" /popup/index.html/ ")}};
        TamroWebExtensionHost *host = nullptr;
        // The factory needs the manager's controller, but the manager does not exist yet when the
        // factory is written. The pointer is filled in after construction, so the factory must not
        // run inside the constructor; it is called when the event loop turns.
        WebKitManager *made = nullptr;
        WebKitManager::Options options;
        options.restoresCookies = false;
        options.extensionRegistry = &registry;
        options.makeExtensionHost = [&host, &made]() -> std::unique_ptr<WebExtensionHost> {
            auto created = std::make_unique<TamroWebExtensionHost>(made->webExtensionController());
            // A borrowed pointer: the manager owns the host, and the test may use it only as long
            // as the manager lives.
            host = created.get();
            return created;
        };
        LogCapture logs;
        WebKitManager manager(h.store, h.persistence.writeQueue(), h.persistence.restorePolicy(), nullptr, h.clock,
                              options);
        made = &manager;
        QTRY_VERIFY(logs.contains(QStringLiteral("Loaded 1 extension(s)")));
        QVERIFY(logs.contains(QStringLiteral("Failed to load extension at")));
        QCOMPARE(manager.extensionContexts().keys(), QStringList{QStringLiteral("good")});
        const WebExtensionContext &good = manager.extensionContexts().value(QStringLiteral("good"));
        QCOMPARE(good.grantedPermissions, QStringList{QStringLiteral("storage")});
        QStringList patterns;
        for (const WebExtensionMatchPattern &pattern : good.grantedMatchPatterns)
            patterns << pattern.text();
        // The first pattern comes from the permissions, the second from the content scripts, where
        // it appears twice but is granted once. The invalid one is dropped without failing the
        // extension.
        QCOMPARE(patterns, (QStringList{QStringLiteral("https://*.example.com/*"), QStringLiteral("https://music.example/*")}));
        // The third script entry names no pages, so it is left out and two remain.
        QCOMPARE(manager.webExtensionController().contentScripts().size(), 2);

        // No options page in the manifest: the record's popup path, under
        // the extension's own root, never a file URL.
        const auto page = manager.extensionPage(QStringLiteral("good"));
        QVERIFY(page.has_value());
        // White space and slashes around the recorded path are trimmed: " /popup/index.html/ "
        // becomes popup/index.html under the extension's own host.
        QCOMPARE(page->url, QUrl(QStringLiteral("tamro-extension://good/popup/index.html")));
        QVERIFY(!manager.extensionPage(QStringLiteral("old")).has_value());

        // No tab registered: no window is open or focused. A view attached to
        // the extensions becomes a tab, and the host's window opens.
        QCOMPARE(manager.extensionOpenWindows(), QList<quint64>{});
        QVERIFY(host);
        WebViewConfiguration configuration;
        // Sets the controller that registration checks for, and hands over the two content scripts
        // as scripts of the view.
        manager.attachToExtensions(configuration);
        QCOMPARE(configuration.scripts.size(), 2);
        QObject view;
        QVERIFY(host->registerWebView(&view, configuration, WebExtensionHostedWebViewRole::musicPlayer));
        QCOMPARE(manager.extensionOpenWindows(), QList<quint64>{host->windowId()});
        QCOMPARE(manager.extensionFocusedWindow(), std::optional<quint64>(host->windowId()));
        host->unregister(WebExtensionHostedWebViewRole::musicPlayer);
        QCOMPARE(manager.extensionFocusedWindow(), std::nullopt);
    }

    void withoutExtensionsNothingLoads()
    {
        Harness h;
        // Both lists are empty. The manager then has to say that there is nothing to load, which
        // is also how the test knows that loading has finished.
        FakeRegistry registry;
        WebKitManager::Options options;
        options.restoresCookies = false;
        options.extensionRegistry = &registry;
        LogCapture logs;
        WebKitManager manager(h.store, h.persistence.writeQueue(), h.persistence.restorePolicy(), nullptr, h.clock,
                              options);
        QTRY_VERIFY(logs.contains(QStringLiteral("No enabled extensions to load")));
        QVERIFY(manager.extensionContexts().isEmpty());
    }

    void extensionResourceUrls_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bare") << "options.html" << "file:///ext/options.html";
        // White space goes first, then the slashes at both ends, so the leading slash does not
        // turn the path into one from the root of the disk.
        QTest::newRow("white space and slashes") << " \n/options.html/ " << "file:///ext/options.html";
        QTest::newRow("nested") << "pages/a.html" << "file:///ext/pages/a.html";
        QTest::newRow("scheme") << "https://evil.example/x.html" << "";
        // Two leading slashes would make the first part a host name, so the path is refused and
        // not trimmed into a relative one.
        QTest::newRow("network path") << "//evil.example/x.html" << "";
        QTest::newRow("empty") << "  / " << "";
        QTest::newRow("leaves the folder") << "../secret.html" << "";
        // One step down and two up ends one level above the folder. Looking only at the beginning
        // of the path would miss it.
        QTest::newRow("leaves it further in") << "pages/../../secret.html" << "";
        // Under an extension's own root ".." would stay at the root: refused all the same.
        QTest::newRow("scheme root") << "/skin/options.html" << "tamro-extension://id/skin/options.html";
        QTest::newRow("climbs above the scheme root") << "../secret.html" << "";
        // The dots are written percent-encoded here, and they count as dots all the same.
        QTest::newRow("encoded dots above the scheme root") << "%2e%2e/secret.html" << "";
    }

    void extensionResourceUrls()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // The row's name chooses the base: those containing "scheme root" use the extension
        // scheme, the others a file folder. Renaming a row can therefore change what it tests.
        const QUrl base = QString::fromLatin1(QTest::currentDataTag()).contains(QLatin1String("scheme root"))
                              ? extensionBaseURL(QStringLiteral("ID"))
                              : QUrl(QStringLiteral("file:///ext"));
        const auto url = WebKitManager::extensionResourceURL(path, base);
        QCOMPARE(url ? url->toString() : QString(), expected);
    }

    void extensionBaseUrls_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        // Host names ignore case and are kept in lower case, so ids that differ only in case lead
        // to the same address.
        QTest::newRow("registry id, host lowered") << "0F3A1B2C-1111-4222-8333-944455556666"
                                                   << "tamro-extension://0f3a1b2c-1111-4222-8333-944455556666/";
        QTest::newRow("empty") << "" << "";
        // The id has to be usable as a host. "a/b" would split into a host and a path, so it
        // yields no address at all.
        QTest::newRow("no host") << "a/b" << "";
        QTest::newRow("space") << "a b" << "";
    }

    void extensionBaseUrls()
    {
        QFETCH(QString, id);
        QFETCH(QString, expected);
        QCOMPARE(extensionBaseURL(id).toString(), expected);
    }

    // What the scheme serves: files inside the extension's folder only, to
    // the app and the extension's own pages only.
    void extensionFilesStayInTheFolder_data()
    {
        // The expected path is relative to the extension's folder; empty means that nothing is
        // served.
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absolute path") << "tamro-extension://ext/lib/x.js" << "lib/x.js";
        QTest::newRow("host in capitals") << "tamro-extension://EXT/lib/x.js" << "lib/x.js";
        QTest::newRow("query and fragment") << "tamro-extension://ext/lib/x.js?v=1#top" << "lib/x.js";
        QTest::newRow("encoded name") << "tamro-extension://ext/lib/a%20b.js" << "lib/a b.js";
        // Links are followed, and the place where they end decides. This one ends inside the
        // folder, so the target's path is the answer.
        QTest::newRow("link inside") << "tamro-extension://ext/inner.js" << "lib/x.js";
        // An encoded slash is no separator while the address is parsed, so the path only begins to
        // climb once it is decoded. The check has to come after decoding.
        QTest::newRow("encoded slashes out") << "tamro-extension://ext/..%2f..%2fsecret.txt" << "";
        QTest::newRow("encoded dots out") << "tamro-extension://ext/lib/%2e%2e/%2e%2e/secret.txt" << "";
        QTest::newRow("dots out") << "tamro-extension://ext/../secret.txt" << "";
        QTest::newRow("link to a file outside") << "tamro-extension://ext/out.txt" << "";
        QTest::newRow("link to a folder outside") << "tamro-extension://ext/outdir/secret.txt" << "";
        QTest::newRow("a folder") << "tamro-extension://ext/lib" << "";
        QTest::newRow("the root") << "tamro-extension://ext/" << "";
        QTest::newRow("missing") << "tamro-extension://ext/none.js" << "";
        // The decoded name contains a NUL character, where C functions would stop reading: they
        // would see x.js while the ending says .png.
        QTest::newRow("NUL") << "tamro-extension://ext/lib/x.js%00.png" << "";
        QTest::newRow("unknown extension") << "tamro-extension://other/lib/x.js" << "";
        QTest::newRow("another scheme") << "file:///lib/x.js" << "";
    }

    void extensionFilesStayInTheFolder()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // The extension's folder lies one level below the temporary one, so the secret file and
        // the outside folder sit right next to it, within reach of a single step up.
        const QString folder = dir.filePath(QStringLiteral("ext"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/lib")));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("outdir"))));
        writeFile(folder + QStringLiteral("/lib/x.js"), "1;");
        writeFile(folder + QStringLiteral("/lib/a b.js"), "2;");
        writeFile(dir.filePath(QStringLiteral("secret.txt")), "secret");
        writeFile(dir.filePath(QStringLiteral("outdir/secret.txt")), "secret");
        // One link stays inside the folder, and two lead out, one to a file and one to a folder.
        QVERIFY(QFile::link(folder + QStringLiteral("/lib/x.js"), folder + QStringLiteral("/inner.js")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("secret.txt")), folder + QStringLiteral("/out.txt")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("outdir")), folder + QStringLiteral("/outdir")));
        ExtensionResourceServer server;
        // Registered in capitals and asked for mostly in lower case, which shows that the id's
        // case does not matter. The same id in the other case is then turned down as a duplicate,
        // so it cannot redirect the first one's folder.
        QVERIFY(server.addFolder(QStringLiteral("EXT"), folder));
        // One host per extension, whatever the case of its id.
        QVERIFY(!server.addFolder(QStringLiteral("ext"), dir.path()));
        const std::optional<QString> path = server.filePath(QUrl(url));
        // The expectation is canonical too, because links are resolved in the answer and the
        // temporary folder may itself be reached through one.
        const QString want =
            expected.isEmpty() ? QString() : QFileInfo(folder + QLatin1Char('/') + expected).canonicalFilePath();
        QCOMPARE(path.value_or(QString()), want);
    }

    void extensionFilesOnlyForTheirOwnPages_data()
    {
        // The origin of the page that asks. An empty one stands for the app itself, while "null"
        // is what an opaque origin is written as, and the two must not be confused.
        QTest::addColumn<QString>("initiator");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("the app") << "" << true;
        QTest::newRow("its own page") << "tamro-extension://ext" << true;
        QTest::newRow("its own page, capitals") << "tamro-extension://EXT" << true;
        QTest::newRow("another extension") << "tamro-extension://other" << false;
        QTest::newRow("a web page") << "https://music.example" << false;
        QTest::newRow("a file page") << "file://" << false;
        QTest::newRow("an opaque origin") << "null" << false;
    }

    void extensionFilesOnlyForTheirOwnPages()
    {
        QFETCH(QString, initiator);
        QFETCH(bool, allowed);
        // Scheme and host are what count, the host without regard to case. A static call, so the
        // answer depends on the two addresses and not on which folders are registered.
        QCOMPARE(ExtensionResourceServer::allowsInitiator(QUrl(QStringLiteral("tamro-extension://ext/x.js")),
                                                          QUrl(initiator)),
                 allowed);
    }

    // The manifest's options page resolves inside the extension's folder,
    // whatever form its path takes.
    void optionsPagesStayInTheFolder_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("expected");
        // A leading slash means the root of the extension's folder, not of the file system, so the
        // result is the same as for the relative form.
        QTest::newRow("absolute path is the folder's root") << "/skin/options.html" << "skin/options.html";
        QTest::newRow("relative") << "skin/options.html" << "skin/options.html";
        QTest::newRow("climbs out") << "../outside.html" << "";
        QTest::newRow("link out of the folder") << "link.html" << "";
        QTest::newRow("another scheme") << "https://evil.example/x.html" << "";
    }

    void optionsPagesStayInTheFolder()
    {
        QFETCH(QString, page);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("ext"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/skin")));
        // Returns success instead of checking it here, so that the QVERIFY around the call ends
        // the test itself when a file cannot be written.
        const auto write = [](const QString &path, const QByteArray &bytes) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        QVERIFY(write(folder + QStringLiteral("/skin/options.html"), "<p>in</p>"));
        QVERIFY(write(dir.filePath(QStringLiteral("outside.html")), "<p>out</p>"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("outside.html")), folder + QStringLiteral("/link.html")));
        QJsonObject manifest{{QStringLiteral("manifest_version"), 3},
                             {QStringLiteral("name"), QStringLiteral("E")},
                             {QStringLiteral("version"), QStringLiteral("1")},
                             {QStringLiteral("options_ui"), QJsonObject{{QStringLiteral("page"), page}}}};
        QVERIFY(write(folder + QStringLiteral("/manifest.json"), QJsonDocument(manifest).toJson()));
        QString error;
        const std::optional<WebExtensionContext> context =
            WebExtensionContext::load(folder, QStringLiteral("ID"), &error);
        // A refused options page does not make the extension unusable: it still loads, and only
        // the address of the page stays empty.
        QVERIFY2(context, qPrintable(error));
        const QString want = expected.isEmpty() ? QString() : QStringLiteral("tamro-extension://id/") + expected;
        QCOMPARE(context->optionsPageURL.toString(), want);
    }

    // What lies at the manifest's path may be no file: it is never opened
    // (a FIFO would block the thread that loads extensions), nor read
    // without end, and the reason names it.
    void manifestThatIsNoFileIsRefused_data()
    {
        // An empty target means that a FIFO is created; otherwise the manifest becomes a link to
        // the path given.
        QTest::addColumn<QByteArray>("linkTarget");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a FIFO") << QByteArray() << "a FIFO";
        // Reading this device never reaches an end, so the kind of file must be found out before
        // any reading starts.
        QTest::newRow("a link to /dev/zero") << QByteArray("/dev/zero") << "a link to a device";
        QTest::newRow("a link to /proc/self/environ")
            << QByteArray("/proc/self/environ") << "a link to a file of the kernel's proc file system";
    }

    void manifestThatIsNoFileIsRefused()
    {
        QFETCH(QByteArray, linkTarget);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // The two system calls below take bytes and not a QString, so the name is put into the
        // file system's encoding.
        const QByteArray manifest = QFile::encodeName(dir.filePath(QStringLiteral("manifest.json")));
        std::optional<FifoFeeder> feeder;
        if (linkTarget.isEmpty()) {
            QCOMPARE(::mkfifo(manifest.constData(), 0600), 0);
            // Set up before loading, so it can tell afterwards whether somebody opened the FIFO.
            // The optional stays empty in the rows that use a link.
            feeder.emplace(manifest);
        } else {
            QCOMPARE(::symlink(linkTarget.constData(), manifest.constData()), 0);
        }
        QString error;
        QVERIFY(!WebExtensionContext::load(dir.path(), QStringLiteral("ID"), &error));
        QCOMPARE(error, QStringLiteral("The folder's manifest.json is ") + reason);
        // The right error text is not enough: the loader could have opened the FIFO and refused it
        // later. The check is skipped where there is no feeder.
        QVERIFY2(!feeder || !feeder->opened(), "the FIFO was opened");
    }

    void matchPatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("matches");
        QTest::newRow("all urls") << "<all_urls>" << "https://a.example/x" << true << true;
        // A star as scheme covers http and https and nothing else, as the ftp row shows.
        QTest::newRow("any scheme is http(s)") << "*://a.example/*" << "http://a.example/p?q=1" << true << true;
        QTest::newRow("any scheme, not ftp") << "*://a.example/*" << "ftp://a.example/p" << true << false;
        QTest::newRow("subdomains") << "https://*.example.com/*" << "https://music.example.com/w" << true << true;
        // "*." covers the domain itself as well as its subdomains, but only at a dot:
        // badexample.com ends in the same letters and still does not match.
        QTest::newRow("the domain itself") << "https://*.example.com/*" << "https://example.com/" << true << true;
        QTest::newRow("not a lookalike") << "https://*.example.com/*" << "https://badexample.com/" << true << false;
        QTest::newRow("path") << "https://a.example/watch*" << "https://a.example/browse" << true << false;
        // The pattern names no port, so it fits all of them; port 8080 matches here.
        QTest::newRow("any port") << "http://127.0.0.1/*" << "http://127.0.0.1:8080/page" << true << true;
        QTest::newRow("no path") << "https://a.example" << "" << false << false;
        QTest::newRow("star inside host") << "https://a*.example/*" << "" << false << false;
        QTest::newRow("unknown scheme") << "chrome://a/*" << "" << false << false;
    }

    void matchPatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, url);
        QFETCH(bool, valid);
        QFETCH(bool, matches);
        const auto parsed = WebExtensionMatchPattern::parse(pattern);
        QCOMPARE(parsed.has_value(), valid);
        if (parsed)
            QCOMPARE(parsed->matches(QUrl(url)), matches);
    }

    void clearCoordinator()
    {
        ManualClock clock;
        AuthCookieClearCoordinator coordinator;
        int cookieRuns = 0;
        int allDataRuns = 0;
        // Builds a job that counts its start, sleeps one second and returns a fixed result. Jobs
        // that are meant to be merged get different results, so the value a caller receives tells
        // whose job really ran.
        auto gated = [&clock](int &counter, bool result) {
            return [&clock, &counter, result]() -> Task<bool> {
                ++counter;
                co_await clock.sleep(1s);
                co_return result;
            };
        };
        using Scope = AuthCookieClearCoordinator::Scope;
        // Two cookie clears at once run once; an all-data request behind them
        // queues one clear that the later requests of either scope join.
        auto a = spawn(coordinator.run(Scope::authenticationCookies, gated(cookieRuns, false)));
        // Joins the first clear: its own job would give true, but it gets the first one's false,
        // and the counter stays at 1.
        auto b = spawn(coordinator.run(Scope::authenticationCookies, gated(cookieRuns, true)));
        settle();
        // Asks for more than the running clear does, so it cannot join and has to wait for its
        // end. Once it is queued, later requests of both scopes join it and do not add clears.
        auto c = spawn(coordinator.run(Scope::allWebsiteData, gated(allDataRuns, true)));
        settle();
        auto d = spawn(coordinator.run(Scope::allWebsiteData, gated(allDataRuns, false)));
        auto e = spawn(coordinator.run(Scope::authenticationCookies, gated(cookieRuns, false)));
        settle();
        QVERIFY(coordinator.hasPendingAllDataClear());
        QCOMPARE(allDataRuns, 0);
        clock.advance(1s);
        // Lets the queued clear start and reach its sleep. Without this, the next advance could
        // pass before anybody sleeps, and the clear would never wake.
        settle();
        clock.advance(1s);
        QCOMPARE(waitFor(a), false);
        QCOMPARE(waitFor(b), false);
        QCOMPARE(waitFor(c), true);
        QCOMPARE(waitFor(d), true);
        // A cookie clear that joined the queued one: its own job would have returned false, and it
        // gets the wider clear's true.
        QCOMPARE(waitFor(e), true);
        QCOMPARE(cookieRuns, 1);
        QCOMPARE(allDataRuns, 1);
        // Five requests led to two clears, so two ids were given out.
        QCOMPARE(coordinator.lastID(), quint64(2));
        QVERIFY(!coordinator.hasActiveClear());
        QVERIFY(!coordinator.hasPendingAllDataClear());

        // A cookie clear while an all-data clear runs joins it.
        auto f = spawn(coordinator.run(Scope::allWebsiteData, gated(allDataRuns, true)));
        settle();
        auto g = spawn(coordinator.run(Scope::authenticationCookies, gated(cookieRuns, false)));
        settle();
        clock.advance(1s);
        // The running clear covers cookies as well, so this request joins it at once, gets its
        // true, and the count of cookie clears does not rise.
        QCOMPARE(waitFor(g), true);
        QCOMPARE(waitFor(f), true);
        QCOMPARE(cookieRuns, 1);
        QCOMPARE(coordinator.lastID(), quint64(3));
    }
};

// A core application without a display is enough: these tests need an event loop for their tasks,
// but no window.
QTEST_GUILESS_MAIN(WebKitManagerTest)
#include "tst_webkitmanager.moc"
// The fake's meta-object code here, where its inline bodies are compiled anyway.
#include "moc_FakeWebDataStore.cpp"
