/*
 * Runs the web platform layer against a real Qt WebEngine: cookies, the engine's folders on disk,
 * the website data wipe, the retirement of an old cookie database, and the life of views. Tests of
 * cookies and views share one profile, store, engine and hidden window, set up once and torn down
 * in a fixed order. Tests of what is left on disk use temporary folders of their own, and some
 * start this same program as a child process, so that the files are looked at after an engine has
 * shut down. Pages come from a local fixture server, and asynchronous calls are waited for with
 * time limits.
 */
#include "support/WebEngineSanitizerDefaults.h"
#include "support/EventWait.h"
#include "async/Clock.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "platform/cookies/CookieArchiveSnapshot.h"
#include "platform/cookies/KeychainCookieStorage.h"
#include "platform/secrets/InMemorySecretItemStore.h"
#include "platform/web/EngineCookieFileRetirement.h"
#include "platform/web/HiddenWebWindow.h"
#include "platform/web/WebEngineDataStore.h"
#include "platform/web/WebProfile.h"
#include "platform/web/WebViewHandle.h"
#include "support/FilesHolding.h"
#include "support/FixtureServer.h"
#include "support/LogCapture.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWebEngineProfile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <QtWebEngineQuick>

#include <csignal>
#include <sys/stat.h>

using namespace tamro;
using namespace tamro::test;

// Lets a cookie be a column of a test table, which stores its cells as QVariant. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(tamro::HttpCookie)

namespace {

// Late enough that no cookie expires during a test, and being set at all makes the cookie a
// persistent one.
constexpr qint64 kFarFuture = 4102444800; // 2100-01-01

// Builds a secure, persistent cookie for the whole site unless told otherwise. Passing nullopt for
// expires makes a session cookie; a domain with a leading dot covers subdomains, one without it is
// host-only.
HttpCookie cookie(QByteArray name, QByteArray value, QString domain, bool secure = true,
                  std::optional<qint64> expires = kFarFuture, std::optional<CookieSameSite> sameSite = {})
{
    HttpCookie c;
    c.name = std::move(name);
    c.value = std::move(value);
    c.domain = std::move(domain);
    c.path = QStringLiteral("/");
    c.expires = expires;
    c.secure = secure;
    c.sameSite = sameSite;
    return c;
}

// Reduces cookies to the entries the archive uses to judge whether anything changed, so two lists
// count as equal here when the archive would see them as equal.
QByteArray fingerprintOf(const QList<HttpCookie> &cookies)
{
    QList<CookieArchiveStabilityEntry> entries;
    for (const HttpCookie &c : cookies)
        entries.append(CookieArchiveStabilityEntry(c));
    return stabilityFingerprint(entries);
}

QList<WebViewLoadStatus> statusesOf(const QList<WebViewLoadEvent> &events)
{
    QList<WebViewLoadStatus> result;
    for (const WebViewLoadEvent &e : events)
        result.append(e.status);
    return result;
}

// The cookies of the at-rest tests: sign-in cookies, one other persistent
// cookie and one session cookie, each value found nowhere else.
QList<HttpCookie> runCookies()
{
    QList<HttpCookie> cookies;
    // The value is a fixed prefix plus the name. A test can search the disk for it, and can work
    // out the expected value from the name alone.
    for (const char *name : {"SAPISID", "__Secure-3PAPISID", "SID"})
        cookies.append(cookie(name, QByteArray("at-rest-value-") + name, QStringLiteral(".youtube.com")));
    // No leading dot: this one is host-only, and it belongs to the account host instead of the
    // video site.
    cookies.append(cookie("LSID", "at-rest-value-LSID", QStringLiteral("accounts.google.com")));
    cookies.append(cookie("PREF", "at-rest-value-PREF", QStringLiteral(".example.test")));
    cookies.append(cookie("SESSION", "at-rest-value-SESSION", QStringLiteral(".example.test"), true, std::nullopt));
    return cookies;
}

// The child process of the at-rest tests: stores runCookies() and ends with
// the profile torn down. `earlierVersion`: the profile writes its cookies to
// its database, as earlier versions did.
int storeCookiesAndQuit(const QString &storagePath, bool earlierVersion)
{
    // The exit code the parent reads: 0 when all cookies came back in the mirror, 2 when some were
    // missing after the wait, 3 when something threw. The starting 1 is replaced on each of these
    // paths.
    int status = 1;
    {
        auto *profile = createPersistentWebProfile({storagePath, storagePath + QStringLiteral("-cache")});
        // The policy is changed before the store, the view and the first cookie exist, so the
        // whole run is held to it.
        if (earlierVersion)
            profile->setPersistentCookiesPolicy(QQuickWebEngineProfile::ForcePersistentCookies);
        WebEngineDataStore store(*profile, storagePath, Clock::system());
        QQmlEngine engine;
        HiddenWebWindow window;
        // Setting cookies needs a running network context, which the engine brings up for a view.
        // The view is made on the heap so that it can be deleted before the profile.
        auto *warmUp = new WebViewHandle(engine, {profile, {}, {}, {}});
        warmUp->moveTo(window.host());
        warmUp->load(QUrl(QStringLiteral("about:blank")));
        try {
            runSync(store.setCookies(runCookies()), 60000);
            // A write waits a second for its echo; a loaded machine can take
            // longer, and what is checked here is the file the engine keeps.
            const bool echoed = test::waitUntil([&] { return store.cookies().size() == runCookies().size(); }, 30000);
            status = echoed ? 0 : 2;
            if (status)
                qWarning("child mirror holds %lld cookies", qlonglong(store.cookies().size()));
        } catch (...) {
            // The exception ends here so that the teardown below still runs and the parent gets a
            // code instead of a crash.
            status = 3;
        }
        // The view goes before its profile, because WebEngine wants no page left when a profile is
        // released. The window, the engine and the store are destroyed after both, at the end of
        // the block.
        delete warmUp;
        delete profile;
    }
    return status;
}

// Starts this same executable with a mode that main() recognizes and returns its exit code. A
// child that can't start, takes too long or crashes gives -1, which differs from the codes the
// child sets itself.
int runChild(const QString &mode, const QString &storagePath)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {mode, storagePath});
    // On a time-out the QProcess is destroyed on return, which kills the child, so it doesn't go
    // on writing into the folder.
    if (!child.waitForFinished(90000))
        return -1;
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

// `folder` and every folder below it whose mode is not 0700.
QStringList foldersNotPrivate(const QString &folder)
{
    QStringList loose;
    QStringList folders{folder};
    // Hidden folders are included, since the engine may make some. Links to folders are not
    // descended into.
    QDirIterator it(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        folders.append(it.next());
    for (const QString &path : folders) {
        const QFile::Permissions permissions = QFileInfo(path).permissions();
        // The owner and other bits are tested by mask, not by comparing the whole value, because
        // Qt also reports separate bits for the current user. For example, 0755 fails on the read
        // and execute bits of group and others, and 0600 fails on the missing owner execute bit.
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::WriteOther | QFile::ExeOther;
        if ((permissions & owner) != owner || (permissions & others))
            loose.append(path);
    }
    return loose;
}

} // namespace

// The pointers below are created in initTestCase and shared by the slots that follow. Slots share
// the cookie jar as well, so a test that writes cookies there uses names of its own.
class WebPlatformTest : public QObject
{
    Q_OBJECT

private:
    // Holds the shared profile's folders. It is removed with the test object, after
    // cleanupTestCase has deleted the profile that uses them.
    QTemporaryDir m_dir;
    QQmlEngine *m_engine = nullptr;
    HiddenWebWindow *m_window = nullptr;
    QQuickWebEngineProfile *m_profile = nullptr;
    WebEngineDataStore *m_store = nullptr;
    FixtureServer m_server;
    // The cookie database an earlier version left, made on first use.
    QString m_earlierFile;

    // Every view made from this uses the shared profile; scripts are the one thing that varies.
    WebViewConfiguration configuration(QList<WebViewScript> scripts = {}) const
    {
        return {m_profile, std::move(scripts), {}, {}};
    }

    // Loads `url` and waits for the load to end.
    static WebViewLoadEvent loadAndWait(WebViewHandle &view, const QUrl &url)
    {
        QList<WebViewLoadEvent> events;
        // Connected before load(), so that an event sent right away isn't missed.
        auto connection = QObject::connect(&view, &WebViewHandle::loadingChanged,
                                           [&](const WebViewLoadEvent &e) { events.append(e); });
        view.load(url);
        (void)tamro::test::waitUntil([&] { return !events.isEmpty() && events.last().status != WebViewLoadStatus::started; },
                        20000);
        // The handler refers to the local list, so it must be disconnected before this function
        // returns: the view lives on and may load again.
        QObject::disconnect(connection);
        // After a time-out this can be a started event or a default one, so callers check the
        // status.
        return events.isEmpty() ? WebViewLoadEvent{} : events.last();
    }

    // Returns the script's result as JSON text, so a string comes back with its quotes, or nothing
    // if there was no result. The run's own limit of 10 seconds lies below the 15 of the outer
    // wait, so a stuck script ends as an empty result first.
    std::optional<QString> evaluate(WebViewHandle &view, const QString &script, quint32 world = 0)
    {
        return runSync(view.evaluateJavaScript(script, world, std::chrono::seconds(10), Clock::system()), 15000);
    }

private slots:
    void initTestCase()
    {
        // A failed check in this slot keeps the test slots from running, so they can rely on the
        // folder, the server and the profile.
        QVERIFY(m_dir.isValid());
        QVERIFY(m_server.listen());
        m_server.setResponse(QStringLiteral("/page"),
                             {200, "<html><body>page</body></html>", {{"Content-Type", "text/html"}}, 0, false});
        m_server.setResponse(QStringLiteral("/other"),
                             {200, "<html><body>other</body></html>", {{"Content-Type", "text/html"}}, 0, false});
        const QString storage = m_dir.filePath(QStringLiteral("data"));
        m_profile = createPersistentWebProfile({storage, m_dir.filePath(QStringLiteral("cache"))});
        // Guards the disk tests' premise: the profile has storage, so a cookie missing from the
        // disk isn't owed to a private profile.
        QVERIFY(!m_profile->isOffTheRecord());
        QVERIFY(!m_profile->httpUserAgent().contains(QLatin1String("QtWebEngine")));
        m_store = new WebEngineDataStore(*m_profile, storage, Clock::system());
        m_engine = new QQmlEngine;
        m_window = new HiddenWebWindow;
        // The engine's cookie store needs a network context: one page brings it up.
        WebViewHandle warmUp(*m_engine, configuration());
        warmUp.moveTo(m_window->host());
        QCOMPARE(loadAndWait(warmUp, QUrl(QStringLiteral("about:blank"))).status, WebViewLoadStatus::succeeded);
    }

    void cleanupTestCase()
    {
        // The store refers to the profile and therefore goes first; the profile is last, once
        // nothing uses it. The pointers start as null, so this also works when the setup stopped
        // early.
        delete m_window;
        delete m_engine;
        delete m_store;
        delete m_profile;
    }

    void cookiesRoundTripThroughTheEngine_data()
    {
        QTest::addColumn<HttpCookie>("written");
        QTest::newRow("host-only") << cookie("HOSTONLY", "a", QStringLiteral("www.example.test"));
        QTest::newRow("domain") << cookie("DOMAIN", "b", QStringLiteral(".example.test"));
        QTest::newRow("__Secure-") << cookie("__Secure-3PAPISID", "c", QStringLiteral(".example.test"));
        // Browsers accept the __Host- prefix only on a secure cookie with path / and no domain
        // attribute, hence the host-only domain here.
        QTest::newRow("__Host-") << cookie("__Host-GAPS", "d", QStringLiteral("accounts.example.test"));
        QTest::newRow("session") << cookie("SESSION", "e", QStringLiteral(".example.test"), true, std::nullopt);
        QTest::newRow("strict") << cookie("STRICT", "f", QStringLiteral(".example.test"), true, kFarFuture,
                                          CookieSameSite::strict);
        // The one row without the secure flag.
        QTest::newRow("lax, not secure") << cookie("LAX", "g", QStringLiteral(".example.test"), false, kFarFuture,
                                                   CookieSameSite::lax);
    }

    void cookiesRoundTripThroughTheEngine()
    {
        QFETCH(HttpCookie, written);
        written.httpOnly = true;
        // Returns once the write is done, so the mirror can be read right after it without another
        // wait.
        runSync(m_store->setCookie(written), 5000);
        QList<HttpCookie> found;
        for (const HttpCookie &c : m_store->cookies())
            if (c.name == written.name)
                found.append(c);
        // Exactly one: a cookie mirrored both as written and as the engine reports it back would
        // show up twice.
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().domain, written.domain);
        QCOMPARE(fingerprintOf(found), fingerprintOf({written}));

        // Deletes by the cookie as read back, not as written, and so also checks that what the
        // store reports is enough to find the cookie again.
        runSync(m_store->deleteCookie(found.first()), 5000);
        for (const HttpCookie &c : m_store->cookies())
            QVERIFY(c.name != written.name);
    }

    void writesEchoAfterTheWarmUpViewIsGone()
    {
        // The warm-up view of initTestCase is deleted; the store keeps working.
        const HttpCookie c = cookie("LATE", "1", QStringLiteral(".late.test"));
        // The spy is set up before the write, since the signal may come while the write is being
        // waited for.
        QSignalSpy changed(m_store, &WebDataStore::cookiesChanged);
        runSync(m_store->setCookie(c), 5000);
        QVERIFY(changed.count() >= 1);
        QVERIFY(m_store->cookies().contains(c));
    }

    void noCookieOfARunReachesTheDisk()
    {
        QTemporaryDir dir;
        const QString storage = dir.filePath(QStringLiteral("data"));
        const QString cache = storage + QStringLiteral("-cache");
        // A separate process is needed: the engine may write files as late as its shutdown, so the
        // folders are searched after it has ended.
        QCOMPARE(runChild(QStringLiteral("--store-cookies"), storage), 0);

        for (const HttpCookie &c : runCookies())
            QCOMPARE(filesHolding(dir.path(), c.value), QStringList());
        // Not just free of the values: the database file must not exist at all.
        QVERIFY(!QFileInfo::exists(cookieDatabasePath(storage)));
        QCOMPARE(foldersNotPrivate(storage), QStringList());
        QCOMPARE(foldersNotPrivate(cache), QStringList());

        // The next run starts with no cookie at all.
        auto *profile = createPersistentWebProfile({storage, cache});
        WebEngineDataStore store(*profile, storage, Clock::system());
        QCOMPARE(store.cookies().size(), 0);
        delete profile;
    }

    void aFolderMadeWithTheUmasksModeBecomesPrivate()
    {
        QTemporaryDir dir;
        const QString storage = dir.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(storage));
        // Sets 0755, the mode a folder gets under the usual umask, without depending on the umask
        // this test runs with.
        QVERIFY(QFile::setPermissions(storage, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                   | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                   | QFile::ExeOther));
        // Neither folder exists yet. The parent made on the way to the cache has to be private
        // too, so the check below starts at new.
        const QString cache = dir.filePath(QStringLiteral("new/cache"));
        // Creating the profile is what sets the modes; it isn't needed after that.
        delete createPersistentWebProfile({storage, cache});
        QCOMPARE(foldersNotPrivate(storage), QStringList());
        QCOMPARE(foldersNotPrivate(dir.filePath(QStringLiteral("new"))), QStringList());
    }

    void onlyFilesAndFoldersStayInTheEngineFolders()
    {
        QTemporaryDir dir;
        const QString storage = dir.filePath(QStringLiteral("WebEngine"));
        const QString cache = dir.filePath(QStringLiteral("cache/WebEngine"));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        for (const QString &folder : {storage + QStringLiteral("/Local Storage/leveldb"), cache, elsewhere})
            QVERIFY(QDir().mkpath(folder));
        const auto write = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write("kept") == 4;
        };
        QVERIFY(write(storage + QStringLiteral("/Local Storage/leveldb/000003.log")));
        QVERIFY(write(elsewhere + QStringLiteral("/user_prefs.json")));
        // A FIFO under the name of the engine's database: opening it to read would block until a
        // writer came.
        QCOMPARE(::mkfifo(QFile::encodeName(storage + QStringLiteral("/Cookies")).constData(), 0600), 0);
        // A link to a device that never reaches an end of file, placed deep in the tree to show
        // that the walk goes below the top level.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), storage + QStringLiteral("/Local Storage/leveldb/CURRENT")));
        // A link to a folder goes as a link: what it leads to is not walked.
        QVERIFY(QFile::link(elsewhere, cache + QStringLiteral("/Cache")));

        setAsideEngineNonFiles({storage, cache});

        // Set aside in the folder's top, under names the engine does not
        // make, unfollowed: still a FIFO and links.
        QStringList left;
        for (const QString &folder : {storage, cache}) {
            // The System filter is what makes the listing include FIFOs; without it the set-aside
            // Cookies would be missing from the result.
            QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                 QDirIterator::Subdirectories);
            while (entries.hasNext()) {
                const QString path = QDir(dir.path()).relativeFilePath(entries.next());
                // The part after .unreadable- isn't known beforehand, so it is cut off: the name
                // is compared up to that mark, and an entry that was not moved keeps its full
                // path.
                left << (path.contains(QLatin1String(".unreadable-")) ? path.section(QLatin1String(".unreadable-"), 0, 0)
                                                                     : path);
            }
        }
        left.sort();
        // The nested link has moved to the top with its path flattened: Local
        // Storage/leveldb/CURRENT is now Local Storage-leveldb-CURRENT. The order is that of a
        // plain sort, where the hyphen comes before the slash and capitals before small letters.
        QCOMPARE(left, QStringList({QStringLiteral("WebEngine/Cookies"),
                                    QStringLiteral("WebEngine/Local Storage"),
                                    QStringLiteral("WebEngine/Local Storage-leveldb-CURRENT"),
                                    QStringLiteral("WebEngine/Local Storage/leveldb"),
                                    QStringLiteral("WebEngine/Local Storage/leveldb/000003.log"),
                                    QStringLiteral("cache/WebEngine/Cache")}));
        QVERIFY(QFile::exists(elsewhere + QStringLiteral("/user_prefs.json")));
        const QStringList cacheAside = QDir(cache).entryList({QStringLiteral("Cache.unreadable-*")}, QDir::AllEntries | QDir::System);
        QCOMPARE(cacheAside.size(), 1);
        // Asks about the link itself. Had the target been moved instead, the file in elsewhere
        // would be gone as well.
        QVERIFY(QFileInfo(cache + u'/' + cacheAside.constFirst()).isSymLink());
        const QStringList cookiesAside = QDir(storage).entryList({QStringLiteral("Cookies.unreadable-*")}, QDir::System);
        QCOMPARE(cookiesAside.size(), 1);
        struct stat status {};
        // lstat looks at the entry without following or opening it, so the check can't block on
        // the FIFO.
        QCOMPARE(::lstat(QFile::encodeName(storage + u'/' + cookiesAside.constFirst()).constData(), &status), 0);
        QVERIFY(S_ISFIFO(status.st_mode));
    }

    // The engine's storage folder a link to a folder of the user's (another
    // disk) that also holds the user's own things: the start's walk and a
    // pending wipe touch only what the engine made, set aside in place, and
    // the folder's mode stays the user's.
    void aLinkedEngineFolderKeepsTheUsersThings()
    {
        QTemporaryDir dir;
        const QString disk = dir.filePath(QStringLiteral("disk-engine"));
        const QString storage = dir.filePath(QStringLiteral("Tamro/WebEngine"));
        const QString cache = dir.filePath(QStringLiteral("cache/WebEngine"));
        const auto write = [](const QString &path) {
            // Makes the missing parent folders first, so one call sets up a whole path.
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write("kept") == 4;
        };
        QVERIFY(write(disk + QStringLiteral("/photos/a.jpg")) && write(disk + QStringLiteral("/notes.txt")));
        QVERIFY(QFile::link(disk + QStringLiteral("/notes.txt"), disk + QStringLiteral("/shortcut")));
        // A FIFO in a folder that isn't the engine's: the walk must leave it, unlike one under an
        // engine name in an ordinary engine folder.
        QCOMPARE(::mkfifo(QFile::encodeName(disk + QStringLiteral("/photos/pipe")).constData(), 0600), 0);
        QVERIFY(write(disk + QStringLiteral("/Local Storage/leveldb/000003.log")));
        QVERIFY(write(disk + QStringLiteral("/IndexedDB/https_site_0.indexeddb.leveldb/LOG")));
        QVERIFY(write(disk + QStringLiteral("/Session Storage/MANIFEST-000001")));
        // An engine name, but the content is the text kept, so it is no database and counts as the
        // user's.
        QVERIFY(write(disk + QStringLiteral("/Cookies")));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), disk + QStringLiteral("/Local Storage/leveldb/CURRENT")));
        // Of the engine's names but the user's: a folder where the engine
        // keeps a database, a storage folder holding a note, a text file
        // where the engine keeps its table.
        QVERIFY(write(disk + QStringLiteral("/History/notes.txt")));
        QCOMPARE(::mkfifo(QFile::encodeName(disk + QStringLiteral("/History/pipe")).constData(), 0600), 0);
        QVERIFY(write(disk + QStringLiteral("/Local Storage/mine.txt")));
        QVERIFY(write(disk + QStringLiteral("/Visited Links")));
        // The engine's own, in its forms: they go.
        const auto writeBytes = [](const QString &path, const QByteArray &bytes) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        // The explicit length of 16 keeps the NUL that ends the SQLite signature. With the 84 zero
        // bytes the file is 100 bytes long, the size of a SQLite header.
        QVERIFY(writeBytes(disk + QStringLiteral("/Favicons"), QByteArray("SQLite format 3\0", 16) + QByteArray(84, '\0')));
        // An empty journal has no content to tell it by; it is expected to go along with its
        // database.
        QVERIFY(writeBytes(disk + QStringLiteral("/Favicons-journal"), QByteArray()));
        QVERIFY(writeBytes(disk + QStringLiteral("/Network Persistent State"), QByteArray(R"({"net":{}})")));
        // A mode open to others, so that the check near the end can tell whether the profile made
        // the user's folder private.
        QCOMPARE(::chmod(QFile::encodeName(disk).constData(), 0755), 0);
        // The link needs an existing parent folder, and mkpath must not create the storage folder
        // itself, whose place the link takes.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Tamro"))));
        QVERIFY(QFile::link(disk, storage));

        // The request only leaves a mark in the folder, reached through the link. The wipe itself
        // happens when the profile is created below.
        QVERIFY(requestWebsiteDataWipe(storage));
        setAsideEngineNonFiles({storage, cache});
        // Capturing starts after the walk, so the messages counted below come from the profile's
        // creation and from the retirement.
        test::LogCapture log;
        delete createPersistentWebProfile({storage, cache});

        // The profile, alive for a moment, may have begun its own files again.
        for (const QString &kept : {QStringLiteral("notes.txt"), QStringLiteral("photos/a.jpg"),
                                    QStringLiteral("Cookies"), QStringLiteral("History/notes.txt"),
                                    QStringLiteral("Local Storage/mine.txt"),
                                    QStringLiteral("Local Storage/leveldb/000003.log"), QStringLiteral("Visited Links")})
            QVERIFY2(QFileInfo(disk + u'/' + kept).isFile(), qPrintable(kept));
        for (const QString &gone : {QStringLiteral("Favicons"), QStringLiteral("Favicons-journal"),
                                    QStringLiteral("Network Persistent State"), QStringLiteral("Session Storage")})
            QVERIFY2(!QFileInfo::exists(disk + u'/' + gone), qPrintable(gone));
        // The user's Cookies is no database an earlier version left: the
        // start's retirement leaves it too.
        InMemorySecretItemStore box;
        // The archive is empty and retire() gets permission to fill it, the case in which a real
        // database would be read and removed. The text file must still be left, and having nothing
        // to retire counts as success.
        KeychainCookieStorage cookieStorage(box);
        EngineCookieFileRetirement retirement(cookieStorage, Clock::system(), storage);
        QVERIFY(!retirement.filePresent());
        QVERIFY(runSync(retirement.retire(true), 10000));
        QVERIFY(QFileInfo(disk + QStringLiteral("/Cookies")).isFile());
        // One message for each thing left, with the path as the caller gave it, through the link.
        // Still one for Cookies after the retirement, so that step adds no second message.
        for (const QString &left : {QStringLiteral("History"), QStringLiteral("Local Storage"),
                                    QStringLiteral("Visited Links"), QStringLiteral("Cookies")})
            QCOMPARE(log.matching(QStringLiteral("Left %1 as it is").arg(storage + u'/' + left)).size(), 1);
        struct stat status {};
        for (const char *pipe : {"/photos/pipe", "/History/pipe"}) {
            // Checks the type as well as the presence: a FIFO replaced by a plain file would pass
            // a test for existence.
            QCOMPARE(::lstat(QFile::encodeName(disk + QLatin1String(pipe)).constData(), &status), 0);
            QVERIFY(S_ISFIFO(status.st_mode));
        }
        // The link to the device was moved by the walk, even though Local Storage itself stays. It
        // lies in the linked folder, not beside the link.
        QCOMPARE(QDir(disk).entryList({QStringLiteral("Local Storage-leveldb-CURRENT.unreadable-*")}, QDir::System).size(),
                 1);
        QVERIFY(!QFileInfo::exists(disk + QStringLiteral("/IndexedDB")));
        // The mark has to go once the wipe is done, or the next start would wipe again.
        QVERIFY(!QFileInfo::exists(disk + QStringLiteral("/pending-website-data-wipe")));
        // A link at the top under a name that isn't the engine's stays where it is.
        QVERIFY(QFileInfo(disk + QStringLiteral("/shortcut")).isSymLink());
        QCOMPARE(QFileInfo(disk).permissions() & (QFile::ReadOther | QFile::ExeOther),
                 QFile::ReadOther | QFile::ExeOther);
        // Nothing was set aside next to the link or next to the user's folder: there are just the
        // two parents and the folder itself.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name),
                 QStringList({QStringLiteral("Tamro"), QStringLiteral("cache"), QStringLiteral("disk-engine")}));
    }

    // What a real engine run leaves is the engine's in every kind the wipe
    // looks at: all of it goes; beside it only a note of the user's under an
    // engine name stays.
    void aWipeTakesEverythingTheEngineMade()
    {
        QTemporaryDir dir;
        const QString storage = dir.filePath(QStringLiteral("data"));
        // Takes its files from a real run, so the wipe is checked against the forms this engine
        // writes and not against imitations.
        QCOMPARE(runChild(QStringLiteral("--store-cookies"), storage), 0);
        const auto entries = [&] {
            return QDir(storage).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        const QStringList made = entries();
        // Without this check the test would also pass if the run had left nothing to wipe.
        QVERIFY2(made.contains(QStringLiteral("Local Storage")) && made.contains(QStringLiteral("Visited Links")),
                 qPrintable(made.join(u',')));
        QVERIFY(QDir(storage).mkdir(QStringLiteral("History")));
        QFile note(storage + QStringLiteral("/History/notes.txt"));
        QVERIFY(note.open(QIODevice::WriteOnly) && note.write("kept") == 4);
        // Closing writes the buffered text out, so the wipe sees a note with content.
        note.close();
        QVERIFY(requestWebsiteDataWipe(storage));
        test::LogCapture log;
        // Applied directly and not through a new profile, so no engine makes files again and the
        // folder can be compared exactly.
        QVERIFY(applyPendingWebsiteDataWipe(storage));
        QCOMPARE(log.matching(QStringLiteral("Left ")).size(), 1);
        QVERIFY(log.contains(QStringLiteral("Left %1/History as it is").arg(storage)));
        // The mark of the request is gone too, since the list includes every kind of entry.
        QCOMPARE(entries(), QStringList{QStringLiteral("History")});
        QVERIFY(QFileInfo(note.fileName()).isFile());
    }

    // The wipe's mark is written as a store's file: a link at its place to a
    // file of another user's leaves that file as it was.
    void theWipesMarkNeverWritesAnotherUsersFile()
    {
        // Giving a file to another user takes root. Root may also write to any file, so the
        // refusal checked below can't come from the file's permissions.
        if (::geteuid() != 0)
            QSKIP("another user's file is made as root");
        QTemporaryDir dir;
        const QString storage = dir.filePath(QStringLiteral("WebEngine"));
        const QString theirs = dir.filePath(QStringLiteral("theirs.txt"));
        QVERIFY(QDir().mkpath(storage));
        QFile file(theirs);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("theirs") == 6);
        file.close();
        QCOMPARE(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
        QVERIFY(QFile::link(theirs, storage + QStringLiteral("/pending-website-data-wipe")));
        // The request must report failure instead of following the link, and the content read next
        // shows that the file wasn't emptied either.
        QVERIFY(!requestWebsiteDataWipe(storage));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("theirs"));
    }

    void anEarlierVersionsCookieFileIsRetired_data()
    {
        // The first two columns are what the retirement finds: whether it may write the archive,
        // and whether the archive already has content. The third is whether cookies from the file
        // should end up there.
        QTest::addColumn<bool>("archiveAllowed");
        QTest::addColumn<bool>("archiveHeld");
        QTest::addColumn<bool>("archivedFromFile");
        QTest::newRow("archive empty: the file's sign-in cookies move") << true << false << true;
        QTest::newRow("archive held: kept as it is") << true << true << false;
        QTest::newRow("archive invalidated: the file goes unread") << false << false << false;
    }

    void anEarlierVersionsCookieFileIsRetired()
    {
        QFETCH(bool, archiveAllowed);
        QFETCH(bool, archiveHeld);
        QFETCH(bool, archivedFromFile);
        // Running the child is slow, so its database is made by the first row that runs and kept
        // for the others. Each row works on a copy, because retiring removes the file.
        if (m_earlierFile.isEmpty()) {
            const QString storage = m_dir.filePath(QStringLiteral("earlier"));
            QCOMPARE(runChild(QStringLiteral("--store-cookies-as-earlier-version"), storage), 0);
            m_earlierFile = cookieDatabasePath(storage);
            QVERIFY(QFileInfo::exists(m_earlierFile));
            // Confirms that the file really holds a sign-in value in readable form; otherwise the
            // rows would have nothing to move.
            QVERIFY(!filesHolding(storage, "at-rest-value-SAPISID").isEmpty());
        }
        QTemporaryDir dir;
        QVERIFY(QFile::copy(m_earlierFile, cookieDatabasePath(dir.path())));
        // An empty journal beside the database, as SQLite may leave one. It has to go too, which
        // the check for an empty folder below covers.
        QFile journal(cookieDatabasePath(dir.path()) + QStringLiteral("-journal"));
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.close();

        InMemorySecretItemStore box;
        const QString key = QString::fromLatin1(kCookieArchiveKey);
        const QByteArray held = "held archive";
        // Filled before the storage object is made, as it would be at a start with an archive from
        // an earlier run.
        if (archiveHeld)
            box.setItem(key, held);
        KeychainCookieStorage storage(box);
        EngineCookieFileRetirement retirement(storage, Clock::system(), dir.path());
        QVERIFY(retirement.filePresent());
        QVERIFY(runSync(retirement.retire(archiveAllowed), 10000));
        QVERIFY(!retirement.filePresent());
        // The file goes in all three rows, even when its cookies were not taken over.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

        const std::optional<QByteArray> archived = box.item(key);
        // Compared byte for byte: an archive that is already there must be neither merged nor
        // written again.
        if (archiveHeld)
            QCOMPARE(archived, std::optional(held));
        // By row: nothing held but moved from the file gives an archive, held gives one, and
        // neither gives none.
        QCOMPARE(archived.has_value(), archiveHeld || archivedFromFile);
        if (archivedFromFile) {
            QStringList moved;
            for (const HttpCookie &c : decodeCookies(*archived)) {
                // The value was made from the name, so this shows that each cookie was read whole
                // and paired with the right name.
                QCOMPARE(c.value, QByteArray("at-rest-value-") + c.name);
                moved.append(QString::fromLatin1(c.name));
            }
            moved.sort();
            // LSID belongs to the account page's session, not to the sign-in.
            QCOMPARE(moved, (QStringList{"SAPISID", "SID", "__Secure-3PAPISID"}));
        }
    }

    void unknownCookieDatabaseSeedsNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Cookies"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a database");
        }
        // No value at all, and not an empty list: an unreadable file is told apart from a database
        // without cookies. The inner block above has closed the file, so its text is on disk by
        // now.
        QVERIFY(!WebEngineDataStore::readCookieDatabase(path, 0).has_value());
    }

    void viewsShareTheProfileAndRunScriptsInTheMainWorld()
    {
        const QList<WebViewScript> scripts = {
            {QStringLiteral("creation"), QStringLiteral("window.createdMark = 'created';"),
             WebViewScript::InjectionPoint::documentCreation, WebViewScript::kMainWorld, false},
            {QStringLiteral("ready"), QStringLiteral("window.readyMark = document.readyState;"),
             WebViewScript::InjectionPoint::documentReady, WebViewScript::kMainWorld, false},
        };
        // Two views on one profile, and just the first is given the scripts.
        WebViewHandle first(*m_engine, configuration(scripts));
        WebViewHandle second(*m_engine, configuration());
        first.moveTo(m_window->host());
        second.moveTo(m_window->host());
        const QUrl page = m_server.baseUrl().resolved(QUrl(QStringLiteral("/page")));
        QCOMPARE(loadAndWait(first, page).status, WebViewLoadStatus::succeeded);
        QCOMPARE(loadAndWait(second, page).status, WebViewLoadStatus::succeeded);

        QCOMPARE(evaluate(first, QStringLiteral("window.createdMark")), QStringLiteral("\"created\""));
        // The exact ready state isn't fixed here; having any value shows that the second script
        // ran.
        QVERIFY(evaluate(first, QStringLiteral("window.readyMark")).has_value());
        // Scripts go per view, never into the profile.
        QCOMPARE(evaluate(second, QStringLiteral("window.createdMark")), std::nullopt);

        // The trailing 1 gives the run a known result. The cookie is set in one view and read in
        // the other, which works because the jar belongs to the profile.
        QCOMPARE(evaluate(first, QStringLiteral("document.cookie = 'shared=1; path=/'; 1")), QStringLiteral("1"));
        QCOMPARE(evaluate(second, QStringLiteral("document.cookie")), QStringLiteral("\"shared=1\""));
    }

    void awaitedRunsEnd()
    {
        WebViewHandle view(*m_engine, configuration());
        view.moveTo(m_window->host());
        QCOMPARE(loadAndWait(view, m_server.baseUrl().resolved(QUrl(QStringLiteral("/page")))).status,
                 WebViewLoadStatus::succeeded);
        QCOMPARE(evaluate(view, QStringLiteral("({a: [1, 'x']})")), QStringLiteral("{\"a\":[1,\"x\"]}"));
        // A script that throws gives the same empty result as one that doesn't answer; the caller
        // can't tell them apart.
        QCOMPARE(evaluate(view, QStringLiteral("throw new Error('boom')")), std::nullopt);
        QCOMPARE(evaluate(view, QStringLiteral("1"), WebViewScript::kApplicationWorld), QStringLiteral("1"));

        // A run that never answers ends when its renderer goes.
        const qint64 pid = view.renderProcessPid();
        QVERIFY(pid > 0);
        // The loop never returns, and its limit of 60 seconds is far above the 10 waited below. An
        // answer within that time must therefore come from the loss of the renderer.
        auto pending = spawn(view.evaluateJavaScript(QStringLiteral("for (;;) {}"), 0,
                                                     std::chrono::seconds(60), Clock::system()));
        // Set up before the kill. The signal may arrive while the run is being waited for, so the
        // last check accepts one already counted or waits for it.
        QSignalSpy terminated(&view, &WebViewHandle::renderProcessTerminated);
        // Gives the script time to reach the renderer, so that the process is killed while the
        // loop runs.
        tamro::test::spinFor(100);
        ::kill(pid_t(pid), SIGKILL);
        QCOMPARE(waitFor(pending, 10000), std::nullopt);
        QVERIFY(terminated.count() == 1 || terminated.wait(5000));
    }

    // The caller's view and clock go before the run's time-out has had its
    // first turn (a view torn down, a test row ended): the run ends with
    // nothing and its time-out ends without reaching the clock.
    void aPendingRunOutlivesItsViewAndClock()
    {
        // View and clock are held by pointers so that they can be destroyed while the run is still
        // pending.
        auto clock = std::make_unique<ManualClock>();
        auto view = std::make_unique<WebViewHandle>(*m_engine, configuration());
        view->moveTo(m_window->host());
        auto pending = spawn(view->evaluateJavaScript(QStringLiteral("1"), 0, std::chrono::seconds(60), *clock));
        // One turn: the run starts and posts its time-out's start.
        QCoreApplication::sendPostedEvents();
        // Makes sure the case is the intended one: a run that had already finished would prove
        // nothing about what follows.
        QVERIFY(!pending.isFinished());
        view.reset();
        clock.reset();
        // The manual clock is never moved on, so the empty result comes from the view's end and
        // not from a time-out.
        QCOMPARE(waitFor(pending, 10000), std::nullopt);
        // Lets turns left over from the time-out run while the test is still active; one that used
        // the destroyed clock would do so here.
        tamro::test::spinFor(50);
    }

    void aRejectedNavigationStopsWithTheUrlUnchanged()
    {
        WebViewHandle view(*m_engine, configuration());
        view.moveTo(m_window->host());
        const QUrl page = m_server.baseUrl().resolved(QUrl(QStringLiteral("/page")));
        QCOMPARE(loadAndWait(view, page).status, WebViewLoadStatus::succeeded);
        // Installed after the first page has loaded, so there is a current address that the
        // rejected load must leave alone.
        view.setNavigationPolicy([](const QUrl &url, bool) {
            return url.path() == QLatin1String("/other") ? WebViewHandle::NavigationDecision::reject
                                                         : WebViewHandle::NavigationDecision::accept;
        });
        QList<WebViewLoadEvent> events;
        connect(&view, &WebViewHandle::loadingChanged, this, [&](const WebViewLoadEvent &e) { events.append(e); });
        const QUrl other = m_server.baseUrl().resolved(QUrl(QStringLiteral("/other")));
        view.load(other);
        QVERIFY(tamro::test::waitUntil([&] { return events.size() >= 2; }, 10000));
        // A rejected load still reports a start, and it ends as stopped, not as failed.
        QCOMPARE(statusesOf(events), (QList<WebViewLoadStatus>{WebViewLoadStatus::started, WebViewLoadStatus::stopped}));
        QCOMPARE(events.last().errorCode, -3);
        QCOMPARE(view.url(), page);
        // The decision comes before the network: the server never saw the request.
        QCOMPARE(m_server.requestsTo(QStringLiteral("/other")).size(), 0);
    }

    void aMovedViewSurvivesItsFirstWindow()
    {
        WebViewHandle view(*m_engine, configuration());
        // A window of its own, so it can be deleted without touching the hidden one the other
        // tests share.
        auto *firstWindow = new QQuickWindow;
        view.moveTo(firstWindow->contentItem());
        const QUrl page = m_server.baseUrl().resolved(QUrl(QStringLiteral("/page")));
        // Other tests load the same page; the count at the end is meant for this one.
        m_server.clearRequests();
        QCOMPARE(loadAndWait(view, page).status, WebViewLoadStatus::succeeded);
        // A variable that lives in the loaded page alone. A reload or a new renderer would lose
        // it, so finding it after the move shows that the page itself was kept.
        QCOMPARE(evaluate(view, QStringLiteral("window.kept = 7; 1")), QStringLiteral("1"));
        // The move comes before the window is deleted, so the view's item no longer hangs on the
        // window that goes.
        view.moveTo(m_window->host());
        delete firstWindow;
        QVERIFY(view.isValid());
        QCOMPARE(evaluate(view, QStringLiteral("window.kept")), QStringLiteral("7"));
        // Still the one request of the first load: moving did not fetch the page again.
        QCOMPARE(m_server.requestsTo(QStringLiteral("/page")).size(), 1);
    }
};


// Written out instead of using a Qt Test macro, because the program also serves as its own child
// process.
int main(int argc, char *argv[])
{
    // WebEngine has to be initialized before the application object is created.
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    // The child modes are picked out before Qt Test sees the arguments, since it would reject
    // options it doesn't know. They come after the application object, which the engine needs.
    if (argc == 3 && qstrcmp(argv[1], "--store-cookies") == 0)
        return storeCookiesAndQuit(QString::fromLocal8Bit(argv[2]), false);
    if (argc == 3 && qstrcmp(argv[1], "--store-cookies-as-earlier-version") == 0)
        return storeCookiesAndQuit(QString::fromLocal8Bit(argv[2]), true);
    WebPlatformTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webplatform.moc"
