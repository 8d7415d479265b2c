// Runs on a private session bus with an unlocked gnome-keyring-daemon, HOME
// and the XDG folders in a temporary folder (scripts/integration-tests.sh).

#include "async/Clock.h"
#include "async/TestSupport.h"
#include "platform/cookies/CookiePersistence.h"
#include "platform/secrets/SecretServiceItemStore.h"
#include "services/webkit/WebKitManager.h"

#include "FakeWebDataStore.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// The expiry lies an hour ahead of the call, well past the 20-second limits on the waits below, so
// a cookie can't lapse in the middle of a test.
HttpCookie makeCookie(QByteArray name, QByteArray value, QString domain = QStringLiteral(".youtube.com"))
{
    HttpCookie cookie;
    cookie.name = std::move(name);
    cookie.value = std::move(value);
    cookie.domain = std::move(domain);
    cookie.path = QStringLiteral("/");
    cookie.expires = QDateTime::currentSecsSinceEpoch() + 3600;
    cookie.secure = true;
    return cookie;
}

// The session name is the whole value of SAPISID: signedIn("kept") gives SAPISID=kept and
// SID=sid-kept. Comparing SAPISID alone is therefore enough to tell which session a test ended up
// with.
QList<HttpCookie> signedIn(const QByteArray &session)
{
    return {makeCookie("SID", "sid-" + session), makeCookie("SAPISID", session),
            makeCookie("__Secure-3PAPISID", session)};
}

// One process's cookie persistence over the keyring, under its own service
// name so runs never meet.
struct KeyringSide
{
    explicit KeyringSide(const QString &service)
        : secrets(service)
    {
    }
    // The order of the members matters: settings and persistence take their file paths from dir,
    // and persistence is built from secrets and settings. Destruction runs the other way, so the
    // folder is removed last.
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    SecretServiceItemStore secrets;
    CookiePersistence persistence{secrets, settings, Clock::system(), AuthCookieDomains{},
                                  dir.filePath(QStringLiteral("cookies.dat"))};
    FakeWebDataStore store;

    // The manager works on this side's store and queue, so callers declare it after the side and
    // it is destroyed first.
    std::unique_ptr<WebKitManager> manager(bool restoresCookies)
    {
        WebKitManager::Options options;
        options.restoresCookies = restoresCookies;
        options.loadsExtensions = false;
        return std::make_unique<WebKitManager>(store, persistence.writeQueue(), persistence.restorePolicy(), nullptr,
                                               Clock::system(), options);
    }
};

} // namespace

class WebKitManagerKeyringTest : public QObject
{
    Q_OBJECT

private:
    // Made once per test object, so both sides of the restore test share one service name, while
    // the UUID keeps another run's items apart.
    QString m_service = QStringLiteral("com.tamro.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);

private slots:
    void initTestCase()
    {
        // Checked before the keyring is asked for, so a run without a session bus ends with a
        // hint. A failure in initTestCase makes Qt Test skip the test functions.
        QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"),
                 "run under dbus-run-session with gnome-keyring-daemon (scripts/integration-tests.sh)");
        QVERIFY(runSync(isSecretStoreAvailable(), 20000));
    }

    void aBackupIsRestoredByTheNextStart()
    {
        {
            // This side is gone before the second one starts. Each side has a temporary folder of
            // its own, so the service name in the keyring is what links the two.
            KeyringSide first(m_service);
            first.store.cookies = signedIn("kept");
            auto manager = first.manager(false);
            QVERIFY(waitFor(spawn(manager->forceBackupCookies()), 20000));
        }
        KeyringSide second(m_service);
        // A different live session gives the check its meaning: without a restore, getSAPISID
        // would find "stale" instead of "kept".
        second.store.cookies = signedIn("stale");
        auto manager = second.manager(true);
        QCOMPARE(waitFor(spawn(manager->waitForInitialCookieRestore()), 20000), CookieRestoreResult::ready);
        QCOMPARE(runSync(manager->getSAPISID()), std::optional(QStringLiteral("kept")));
        QVERIFY(waitFor(spawn(manager->clearAuthCookies()), 20000));
    }

    void aSignInIsCommittedToTheKeyring()
    {
        KeyringSide side(m_service);
        side.store.cookies = signedIn("before");
        auto manager = side.manager(false);
        const auto transaction = waitFor(spawn(manager->beginLoginCookieBackup()), 20000);
        QVERIFY(transaction.has_value());
        // Plays the sign-in: the new session arrives between the snapshot and the commit, which is
        // the change that hasLoginCookieSnapshotChanged has to notice.
        for (const HttpCookie &cookie : signedIn("after"))
            side.store.put(cookie);
        QVERIFY(waitFor(spawn(manager->hasLoginCookieSnapshotChanged(*transaction)), 20000));
        QCOMPARE(waitFor(spawn(manager->commitLoginCookieBackup(*transaction)), 20000),
                 std::optional(QStringLiteral("after")));
        QCOMPARE(waitFor(spawn(manager->finalizeLoginCookieBackup(*transaction)), 20000),
                 std::optional(QStringLiteral("after")));
        // Reads the archive through the persistence and decodes it, so the check rests on the
        // stored bytes and not on what the manager returned.
        const CookieArchiveLoadResult stored = runSync(side.persistence.archiveStorage().loadArchiveResult(), 20000);
        QVERIFY(stored.isData());
        QByteArray archivedSession;
        for (const HttpCookie &cookie : decodeCookies(stored.bytes))
            if (cookie.name == "SAPISID")
                archivedSession = cookie.value;
        QCOMPARE(archivedSession, QByteArray("after"));
        QCOMPARE(runSync(side.persistence.restorePolicy().restoreDecision(), 20000),
                 CookieArchiveRestoreDecision::allowed);
        // Leaves the keyring as it found it.
        QVERIFY(waitFor(spawn(manager->clearAuthCookies()), 20000));
    }
};

QTEST_GUILESS_MAIN(WebKitManagerKeyringTest)
#include "tst_webkitmanager_keyring.moc"
// The fake's meta-object code here, where its inline bodies are compiled anyway.
#include "moc_FakeWebDataStore.cpp"
