// The sign-in across restarts, as the app keeps it: cookies in the engine for
// the session only, the sign-in ones in the keyring's archive. Each run is a
// child process over one profile folder; the sign-in pages come from the
// loopback server as the account and service hosts. Runs on a private session
// bus with an unlocked gnome-keyring-daemon (scripts/integration-tests.sh).

#include "support/WebEngineSanitizerDefaults.h"
#include "async/Clock.h"
#include "async/TestSupport.h"
#include "platform/cookies/CookiePersistence.h"
#include "platform/cookies/KeychainCookieStorage.h"
#include "platform/web/EngineCookieFileRetirement.h"
#include "platform/web/HiddenWebWindow.h"
#include "platform/web/WebEngineDataStore.h"
#include "platform/web/WebProfile.h"
#include "platform/web/WebViewHandle.h"
#include "support/TlsTestSupport.h"
#include "services/webkit/WebKitManager.h"
#include "support/FixtureServer.h"
#include "support/LoopbackEngineArguments.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickWebEngineProfile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <QtWebEngineQuick>

#include <cstdio>

using namespace tamro;
using namespace tamro::test;

namespace {

// Handed to LoopbackEngineArguments in main, so a page host used in this file has to be listed
// here too.
const QByteArrayList kHosts{"accounts.google.com", "music.youtube.com"};

// What the sign-in pages set; each value is found nowhere else.
struct SetCookie
{
    // The name doubles as input to valueOf, so the page that sets a cookie and the test that looks
    // for it agree without sharing a value.
    QByteArray name;
    // A whole attribute such as "Domain=.google.com", appended to the header as it stands. Empty
    // means no Domain attribute, which leaves the cookie tied to the exact host that set it.
    QByteArray domain;
};
// Two cookies here and three in the next list make the five that runStart waits for. SID is in
// both, but under different domains, so the two are separate cookies and neither replaces the
// other.
const QList<SetCookie> kAccountCookies{{"LSID", ""}, {"SID", "Domain=.google.com"}};
const QList<SetCookie> kServiceCookies{
    {"SAPISID", "Domain=.youtube.com"}, {"__Secure-3PAPISID", "Domain=.youtube.com"}, {"SID", "Domain=.youtube.com"}};

// Name and host both go into the value, so the two SID cookies stay distinguishable:
// "signed-in-SID-at-accounts.google.com" and "signed-in-SID-at-music.youtube.com".
QByteArray valueOf(const QByteArray &name, const QByteArray &host)
{
    return "signed-in-" + name + "-at-" + host;
}

// With `next` set, the answer is a 302 that still carries its cookies, so one load collects those
// of both hosts. With `next` empty, it is a plain 200 that ends the chain.
FixtureResponse signInPage(const QByteArray &host, const QList<SetCookie> &cookies, const QByteArray &next = {})
{
    FixtureResponse response{next.isEmpty() ? 200 : 302, "<html><body>signed in</body></html>",
                             {{"Content-Type", "text/html"}}, 0, false};
    for (const SetCookie &c : cookies) {
        // Secure is required for a name starting with "__Secure-", and so the page must come over
        // https. Max-Age gives the cookie a day to live, so it is not a session cookie by its own
        // attributes.
        QByteArray header = c.name + '=' + valueOf(c.name, host) + "; Path=/; Secure; HttpOnly; Max-Age=86400";
        if (!c.domain.isEmpty())
            header += "; " + c.domain;
        response.headers.append({"Set-Cookie", header});
    }
    if (!next.isEmpty())
        response.headers.append({"Location", next});
    return response;
}

// One start of the app's cookie layer over `folder`: profile, data store,
// the keyring's archive (memory without one), the manager with its start-up
// restore. Prints "signed-in=<SAPISID or none> notice=<0|1>" once restored.
int runStart(const QString &mode, const QString &folder, const QUrl &signIn)
{
    // Set by the callback given to the secret store and printed as the notice. It lives outside
    // the inner block because that callback refers to it.
    bool memoryOnly = false;
    int status = 1;
    {
        // Declared first so that it is destroyed last: the store, the manager and the view all use
        // this profile. The inner block ends their lives before the cookie file is polled further
        // down.
        std::unique_ptr<QQuickWebEngineProfile> profile(
            createPersistentWebProfile({folder + QStringLiteral("/data"), folder + QStringLiteral("/cache")}));
        // An earlier version kept the engine's cookies in a file.
        if (mode == QLatin1String("--sign-in-as-earlier-version"))
            profile->setPersistentCookiesPolicy(QQuickWebEngineProfile::ForcePersistentCookies);
        WebEngineDataStore store(*profile, folder + QStringLiteral("/data"), Clock::system());
        // Kept inside the profile folder, so successive child processes share it and
        // forgetEverything clears it with the rest.
        QSettings settings(folder + QStringLiteral("/config/defaults.ini"), QSettings::IniFormat);
        DeferredCookieSecretStore secrets([&memoryOnly] { memoryOnly = true; });
        CookiePersistence persistence(secrets, settings, Clock::system(), AuthCookieDomains{},
                                      folder + QStringLiteral("/data/cookies.dat"));
        EngineCookieFileRetirement retirement(persistence.archiveStorage(), Clock::system(),
                                              folder + QStringLiteral("/data"));
        QQmlEngine engine;
        HiddenWebWindow window;
        WebKitManager::Options options;
        options.loadsExtensions = false;
        options.profile = profile.get();
        // The earlier-version start leaves the sign-in in the engine's own file, so it neither
        // restores nor waits for a restore. The other modes do both.
        options.restoresCookies = mode != QLatin1String("--sign-in-as-earlier-version");
        options.retireEngineCookieFile = [&retirement](bool archive) { return retirement.retire(archive); };
        WebKitManager manager(store, persistence.writeQueue(), persistence.restorePolicy(),
                              &persistence.legacyMigration(), Clock::system(), options);
        {
            // The inner scope destroys the view ahead of the manager, the window that hosts it,
            // the QML engine and the profile.
            auto view = std::make_unique<WebViewHandle>(engine, WebViewConfiguration{profile.get(), {}, {}, {}});
            view->moveTo(window.host());
            try {
                if (options.restoresCookies)
                    waitFor(spawn(manager.waitForInitialCookieRestore()), 30000);
                // The prefix matches both "--sign-in" and "--sign-in-as-earlier-version";
                // "--start" skips the page and reports only what was restored.
                if (mode.startsWith(QLatin1String("--sign-in"))) {
                    bool loaded = false;
                    // Connected before load() so that no event is missed. The flag latches: a
                    // later event with another status cannot clear it.
                    QObject::connect(view.get(), &WebViewHandle::loadingChanged, [&](const WebViewLoadEvent &e) {
                        loaded = loaded || e.status == WebViewLoadStatus::succeeded;
                    });
                    view->load(signIn);
                    if (!QTest::qWaitFor([&] { return loaded && store.cookies().size() >= 5; }, 30000))
                        return 2;
                    // The manager hears of the change from a posted turn.
                    QTest::qWait(300);
                    // As the app quits.
                    waitFor(spawn(manager.flushPendingCookieBackup()), 10000);
                }
                // Asked of the manager rather than read from the store, so the report shows what
                // the app would get. After "--start" the value can only have come from an earlier
                // run.
                const std::optional<QString> sapisid = waitFor(spawn(manager.getSAPISID()), 10000);
                std::printf("signed-in=%s notice=%d\n", qPrintable(sapisid.value_or(QStringLiteral("none"))),
                            memoryOnly ? 1 : 0);
                // Standard output is a pipe here and buffered in blocks; flushing sends the report
                // before teardown of the engine begins.
                std::fflush(stdout);
                status = 0;
            } catch (...) {
                // Exit codes tell the parent where a run ended: 2 for a sign-in that did not
                // complete, 3 for an exception, 4 for a cookie file that never held the sign-in.
                status = 3;
            }
        }
    }
    // The engine commits its cookie file in the background; on a slow
    // machine the process could end before it has, so an earlier version's
    // start waits until the file holds the sign-in.
    if (status == 0 && mode == QLatin1String("--sign-in-as-earlier-version")) {
        // Each poll reopens the file and searches for the cookie's name; a file that cannot be
        // opened yet counts as not committed.
        const QString database = cookieDatabasePath(folder + QStringLiteral("/data"));
        const bool committed = QTest::qWaitFor(
            [&database] {
                QFile file(database);
                return file.open(QIODevice::ReadOnly) && file.readAll().contains("SAPISID");
            },
            30000);
        if (!committed)
            status = 4;
    }
    return status;
}

} // namespace

// The server and the folder are shared by all tests and by every child process they start. Each
// test therefore begins with forgetEverything and then builds its own history as a sequence of
// starts.
class SignInAtRestTest : public QObject
{
    Q_OBJECT

private:
    FixtureServer m_server;
    QTemporaryDir m_folder;

    // Valid only once the server listens, since the port comes from it.
    QUrl signInUrl() const
    {
        return QUrl(QStringLiteral("https://accounts.google.com:%1/signin").arg(m_server.port()));
    }

    // A start of the cookie layer; its report line, or the failure.
    QString start(const QString &mode, bool withKeyring = true)
    {
        // Separate channels keep the engine's messages on standard error out of the report on
        // standard output.
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.setReadChannel(QProcess::StandardOutput);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the child's session bus at a socket path that nothing here creates, so the child
        // cannot reach the keyring. The parent's own environment is untouched.
        if (!withKeyring)
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                               QStringLiteral("unix:path=") + m_folder.filePath(QStringLiteral("no-bus")));
        child.setProcessEnvironment(environment);
        // Runs this same executable with three arguments, which main recognises as a child run.
        // The child's own waits add up to about 80 seconds at most, so its exit code normally
        // arrives before the 120 second limit here.
        child.start(QCoreApplication::applicationFilePath(), {mode, m_folder.path(), signInUrl().toString()});
        // The loopback server answers from this process's event loop.
        if (!QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 120000))
            return QStringLiteral("still running");
        const QByteArray errors = child.readAllStandardError();
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            return QStringLiteral("ended with %1: %2").arg(child.exitCode()).arg(QString::fromLocal8Bit(errors.right(2000)));
        // Searches all lines, so other output before or after the report does no harm.
        const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
        for (const QByteArray &line : lines)
            if (line.startsWith("signed-in="))
                return QString::fromUtf8(line);
        return QStringLiteral("no report");
    }

    // The expected value is that of __Secure-3PAPISID although SAPISID is set as well, so the
    // tests also pin which of the two getSAPISID prefers. Without a notice the line reads
    // "signed-in=signed-in-__Secure-3PAPISID-at-music.youtube.com notice=0".
    static QString signedInReport(bool notice)
    {
        return QStringLiteral("signed-in=%1 notice=%2")
            .arg(QString::fromLatin1(valueOf("__Secure-3PAPISID", "music.youtube.com")))
            .arg(notice ? 1 : 0);
    }

    // Every file below the folder holding one of the values the pages set.
    QStringList filesHoldingASignInValue() const
    {
        QList<QByteArray> values;
        for (const SetCookie &c : kAccountCookies)
            values.append(valueOf(c.name, "accounts.google.com"));
        for (const SetCookie &c : kServiceCookies)
            values.append(valueOf(c.name, "music.youtube.com"));
        // Entries read "path: value", so a failed comparison names both the file and the cookie.
        // Callers run this after start() has returned, when the child no longer writes.
        QStringList found;
        QDirIterator it(m_folder.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            for (const QByteArray &value : values)
                if (bytes.contains(value))
                    found.append(file.fileName() + QStringLiteral(": ") + QString::fromLatin1(value));
        }
        return found;
    }

    // Folders at or below data and cache that are not exactly owner-only: 0700 passes, while 0750
    // and 0600 are both listed. A root that does not exist has no permissions at all and is listed
    // too.
    QStringList foldersNotPrivate() const
    {
        QStringList loose;
        for (const QString &root : {QStringLiteral("data"), QStringLiteral("cache")}) {
            QStringList folders{m_folder.filePath(root)};
            QDirIterator it(folders.first(), QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                folders.append(it.next());
            const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
            const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                              | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
            for (const QString &folder : folders) {
                const QFile::Permissions permissions = QFileInfo(folder).permissions();
                if ((permissions & owner) != owner || (permissions & others))
                    loose.append(folder);
            }
        }
        return loose;
    }

    // Empties the folder but keeps it, as QTemporaryDir owns it and its path is reused.
    void forgetEverything()
    {
        for (const QString &entry : QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            QVERIFY(QFileInfo(m_folder.filePath(entry)).isDir() ? QDir(m_folder.filePath(entry)).removeRecursively()
                                                                 : QFile::remove(m_folder.filePath(entry)));
        // The archive lives outside the folder and the cookie values are the same in every test,
        // so a leftover archive could make a later "--start" look signed in for the wrong reason.
        SecretServiceItemStore keyring(QString::fromLatin1(kCookieSecretService));
        for (const char *key : {kCookieArchiveKey, kCookieRestorePolicyKey})
            QVERIFY(runSync(keyring.remove(QString::fromLatin1(key)), 10000).kind != SecretStatus::Kind::failure);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        // The cookies are Secure, so the pages have to be served over https.
        const auto tls = makeLoopbackTls();
        QVERIFY2(tls, "openssl could not make a certificate");
        QVERIFY(m_server.listenTls(tls->server));
        // Built after listening because it contains the port. It must be an absolute URL, since
        // the redirect moves from the accounts host to the music host, and that host then sets the
        // .youtube.com cookies.
        const QByteArray welcome =
            "https://music.youtube.com:" + QByteArray::number(m_server.port()) + "/welcome";
        m_server.setHandler(QStringLiteral("/signin"), [welcome](const RecordedRequest &) {
            return signInPage("accounts.google.com", kAccountCookies, welcome);
        });
        m_server.setHandler(QStringLiteral("/welcome"), [](const RecordedRequest &) {
            return signInPage("music.youtube.com", kServiceCookies);
        });
    }

    void theSignInLivesInTheKeyringOnly()
    {
        forgetEverything();
        QCOMPARE(start(QStringLiteral("--sign-in")), signedInReport(false));
        QCOMPARE(filesHoldingASignInValue(), QStringList());
        QCOMPARE(foldersNotPrivate(), QStringList());

        QCOMPARE(start(QStringLiteral("--start")), signedInReport(false));
        // With no keyring and no engine cookie file there is nothing to restore from, so the run
        // is signed out and raises the notice.
        QCOMPARE(start(QStringLiteral("--start"), false), QStringLiteral("signed-in=none notice=1"));
        // The keyring still holds it for the next start that reaches it.
        QCOMPARE(start(QStringLiteral("--start")), signedInReport(false));
        QCOMPARE(filesHoldingASignInValue(), QStringList());
    }

    void anEarlierVersionsCookieFileMovesIntoTheKeyring()
    {
        forgetEverything();
        QCOMPARE(start(QStringLiteral("--sign-in-as-earlier-version")), signedInReport(false));
        // Proves that the file did hold the values, without which the empty result after the next
        // start would show nothing.
        QVERIFY(!filesHoldingASignInValue().isEmpty());

        QCOMPARE(start(QStringLiteral("--start")), signedInReport(false));
        QCOMPARE(filesHoldingASignInValue(), QStringList());
        QVERIFY(!QFileInfo::exists(cookieDatabasePath(m_folder.filePath(QStringLiteral("data")))));
        // The cookie file is gone by now, so this sign-in can only come from the keyring.
        QCOMPARE(start(QStringLiteral("--start")), signedInReport(false));
    }

    void withoutAKeyringTheFileGoesAndTheSignInEndsWithTheRun()
    {
        forgetEverything();
        QCOMPARE(start(QStringLiteral("--sign-in-as-earlier-version")), signedInReport(false));
        // This start still signs in, from memory; the file is gone after it.
        QCOMPARE(start(QStringLiteral("--start"), false), QStringLiteral("signed-in=%1 notice=1")
                                                               .arg(QString::fromLatin1(
                                                                   valueOf("__Secure-3PAPISID", "music.youtube.com"))));
        QCOMPARE(filesHoldingASignInValue(), QStringList());
        QCOMPARE(start(QStringLiteral("--start"), false), QStringLiteral("signed-in=none notice=1"));
    }
};

int main(int argc, char *argv[])
{
    // The order matters: the engine arguments are prepared first, and
    // QtWebEngineQuick::initialize() has to run before the application object exists.
    LoopbackEngineArguments engine(argc, argv, kHosts);
    QtWebEngineQuick::initialize();
    QGuiApplication app(engine.argc(), engine.argv());
    // Program, mode, folder and URL make four. Qt Test's own options start with a single dash, so
    // they fall through to the test run.
    if (argc == 4 && argv[1][0] == '-' && argv[1][1] == '-')
        return runStart(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                        QUrl(QString::fromLocal8Bit(argv[3])));
    SignInAtRestTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_signinatrest.moc"
