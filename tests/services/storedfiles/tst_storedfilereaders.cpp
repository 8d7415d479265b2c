// What lies at a store's path may be no file a save wrote: a FIFO (a plain
// open blocks until someone writes), a link to /dev/zero (a plain read never
// ends), a folder, or a link into /proc (a regular file of size 0 that reads
// as the reader's own environment). Every store's reader refuses each at
// once, without opening a FIFO, logs why, keeps nothing of what a link
// leads to, and the store starts empty. QSettings' lock beside the settings
// file is looked at in the same way before any save takes it.

#include "../player/PlayerTestSupport.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "platform/cookies/LegacyCookieMigration.h"
#include "platform/secrets/InMemorySecretItemStore.h"
#include "platform/settings/JsonSettings.h"
#include "platform/storage/KeptFileNotices.h"
#include "platform/storage/SnapshotFileWriter.h"
#include "platform/storage/StoredFileRead.h"
#include "services/extensions/ExtensionsManager.h"
#include "services/favorites/FavoritesFolder.h"
#include "services/favorites/FavoritesManager.h"
#include "services/scrobbling/ScrobbleQueue.h"
#include "services/sidebar/SidebarPinnedItemsManager.h"
#include "support/FifoFeeder.h"
#include "support/FilesHolding.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <functional>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tamro;
using namespace tamro::test;

namespace {

// A new Store value needs a path, a start and an `empty` check in the first test's switches, a row
// in its table, and a case in the switch of the second test. settingsLock stands apart from
// settings because there the settings file is good and the file beside it is not.
enum class Store { session, settings, settingsLock, extensions, favorites, sidebarPins, scrobbleQueue, legacyCookies };
// Two of the four are symbolic links. For most stores the logged reason names what the link leads
// to, but the lock's check stops at the link itself, so both give the same text there.
enum class Thing { fifo, linkToZero, folder, linkIntoProc };

// The first entry of this process's environment, as /proc/self/environ gives it.
QByteArray environmentEntry()
{
    // Entries are separated by NUL bytes, so "A=1\0B=2\0" gives "A=1". An unreadable file gives an
    // empty array, which the caller must reject: a search for nothing would prove nothing.
    QFile file(QStringLiteral("/proc/self/environ"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().split('\0').value(0);
}

// A Qt message handler is a plain function pointer and can carry no state, so the lines it gathers
// live here. The list outlives a row, and each test clears it before installing the handler.
QStringList logged;

// Stands in for the previous handler while a store runs, so messages are gathered rather than
// printed. The severity is dropped; the tests look at the text alone.
void record(QtMsgType, const QMessageLogContext &, const QString &text)
{
    logged.append(text);
}

// One scope is used both to work out the favorites path and to switch to it, so what the test
// plants lies exactly where the manager will look.
const QString kScope = QStringLiteral("0123456789abcdef0123456789abcdef");

} // namespace

// QtTest carries column values through the meta-type system, so both enums must be declared to it.
// The macro specializes a global template and therefore stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Store)
Q_DECLARE_METATYPE(Thing)

class TestStoredFileReaders : public QObject
{
    Q_OBJECT

private slots:
    // Crosses every store with every thing: 8 by 4 makes 32 rows, with names such as "settings
    // lock as a folder".
    void nothingButAStoredFileIsRead_data()
    {
        QTest::addColumn<Store>("store");
        QTest::addColumn<Thing>("thing");
        const std::pair<const char *, Store> stores[] = {
            {"session", Store::session},
            {"settings", Store::settings},
            {"settings lock", Store::settingsLock},
            {"extensions", Store::extensions},
            {"favorites", Store::favorites},
            {"sidebar pins", Store::sidebarPins},
            {"scrobble queue", Store::scrobbleQueue},
            {"legacy cookies", Store::legacyCookies},
        };
        const std::pair<const char *, Thing> things[] = {
            {"a FIFO", Thing::fifo},
            {"a link to /dev/zero", Thing::linkToZero},
            {"a folder", Thing::folder},
            {"a link to /proc/self/environ", Thing::linkIntoProc},
        };
        for (const auto &[storeName, store] : stores) {
            for (const auto &[thingName, thing] : things)
                QTest::addRow("%s as %s", storeName, thingName) << store << thing;
        }
    }

    // Each row plants one thing at the store's path, starts the store with the log captured, and
    // then checks the logged reason, the empty start and what is left on disk.
    void nothingButAStoredFileIsRead()
    {
        QFETCH(Store, store);
        QFETCH(Thing, thing);
        QTemporaryDir dir;
        // The data folder lies one level below the temporary one, so the later search of
        // dir.path() also covers anything written beside it.
        const QString folder = dir.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(folder));
        QString path;
        switch (store) {
        case Store::session:
            path = folder + QStringLiteral("/playback-session.json");
            break;
        case Store::settings:
            path = folder + QStringLiteral("/Tamro.json");
            break;
        case Store::settingsLock:
            path = folder + QStringLiteral("/Tamro.json.lock");
            break;
        case Store::extensions:
            path = folder + QStringLiteral("/extensions.json");
            break;
        case Store::favorites:
            // The file name depends on the scope, so a manager is asked for it. That manager is a
            // temporary and is gone before anything is planted at the path.
            path = FavoritesManager(std::make_unique<FavoritesFolder>(folder), false).scopeFilePath(kScope);
            break;
        case Store::sidebarPins:
            path = folder + QStringLiteral("/sidebar-pins.json");
            break;
        case Store::scrobbleQueue:
            path = folder + QStringLiteral("/scrobble-queue.json");
            break;
        case Store::legacyCookies:
            path = folder + QStringLiteral("/cookies.dat");
            break;
        }
        // The POSIX calls below take bytes in the file system's encoding. The array is kept in a
        // variable because constData() points into it.
        const QByteArray name = QFile::encodeName(path);
        // Filled in FIFO rows alone; the check of `opened()` further down tests for an empty
        // optional first.
        std::optional<FifoFeeder> feeder;
        QString expected;
        switch (thing) {
        case Thing::fifo:
            // The FIFO has to exist before the feeder is given its name.
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
            feeder.emplace(name);
            expected = QStringLiteral("a FIFO");
            break;
        case Thing::linkToZero:
            QCOMPARE(::symlink("/dev/zero", name.constData()), 0);
            expected = QStringLiteral("a link to a device");
            break;
        case Thing::folder:
            QVERIFY(QDir().mkdir(path));
            expected = QStringLiteral("a folder");
            break;
        case Thing::linkIntoProc:
            QCOMPARE(::symlink("/proc/self/environ", name.constData()), 0);
            expected = QStringLiteral("a link to a file of the kernel's proc file system");
            break;
        }
        // The lock is looked at without following a link.
        if (store == Store::settingsLock && thing != Thing::fifo && thing != Thing::folder)
            expected = QStringLiteral("a symbolic link");

        // Without this, a line logged by an earlier row could satisfy the search for the expected
        // reason. The handler goes in after the planting, so the log covers the store's start and
        // not the path lookup.
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(record);
        bool empty = false;
        switch (store) {
        case Store::session: {
            FakePlayerWebView web;
            ManualClock clock;
            TempSettings prefs;
            PlayerService player(*prefs.settings, web, clock);
            player.setPlaybackSessionFile(path);
            // A restore that finds nothing usable answers false; the queue is then checked on its
            // own, so a partial restore would show as well.
            QVERIFY(!runSync(player.restoreQueueFromPersistence()));
            empty = player.queue().isEmpty();
            break;
        }
        case Store::settings:
            empty = openJsonSettings(path)->allKeys().isEmpty();
            break;
        case Store::settingsLock: {
            const std::unique_ptr<QSettings> settings = openJsonSettings(folder + QStringLiteral("/Tamro.json"));
            // Gone before the save that would take it (and block on it).
            struct stat status {};
            // lstat does not follow links, so a link left at the path would still be found here,
            // where stat would report on its target. -1 means the name is free.
            QCOMPARE(::lstat(name.constData(), &status), -1);
            settings->setValue(QStringLiteral("k"), 1);
            syncSettings(*settings);
            // For the lock, `empty` means that the save went through: a second opening of the
            // settings file must read back the 1 just written.
            empty = openJsonSettings(folder + QStringLiteral("/Tamro.json"))->value(QStringLiteral("k")) == 1;
            break;
        }
        case Store::extensions:
            empty = ExtensionsManager(path).extensions().isEmpty();
            break;
        case Store::favorites: {
            ManualClock clock;
            FavoritesManager favorites(std::make_unique<FavoritesFolder>(folder), false, false, clock);
            favorites.switchScope(kScope, false, std::nullopt);
            empty = favorites.items().isEmpty();
            break;
        }
        case Store::sidebarPins: {
            ManualClock clock;
            SidebarPinnedItemsManager::Options options;
            options.store = std::make_unique<SidebarPinsFile>(folder);
            // The manager is handed a pointer to the clock, so the clock is declared first and
            // outlives it.
            options.clock = &clock;
            empty = SidebarPinnedItemsManager(std::move(options)).count() == 0;
            break;
        }
        case Store::scrobbleQueue: {
            ManualClock clock;
            empty = ScrobbleQueue(folder, clock).items().isEmpty();
            break;
        }
        case Store::legacyCookies: {
            ManualClock clock;
            InMemorySecretItemStore box;
            KeychainCookieStorage storage(box);
            LegacyCookieMigration migration(storage, clock, path);
            // Two things must hold: the migration reports that it moved nothing, and no cookie
            // archive has appeared in the secret store.
            empty = !runSync(migration.migrateIfNeeded()) && !box.item(QString::fromLatin1(kCookieArchiveKey));
            break;
        }
        }
        // The stores are local to their cases and already destroyed here, so anything they log on
        // the way out is in the list too.
        qInstallMessageHandler(previous);
        // The answer has to be taken before reset() destroys the feeder. It is judged only after
        // the log has been checked, so a wrong reason is reported first.
        const bool fifoOpened = feeder && feeder->opened();
        feeder.reset();
        // The notices are shared by the whole process. Those raised by this row are taken out and
        // dropped, so the next one starts without them.
        KeptFileNotices::shared().takeAll();

        const QString log = logged.join(u'\n');
        QVERIFY2(log.contains(expected), qPrintable(log));
        QVERIFY(empty);
        QVERIFY2(!fifoOpened, "the FIFO was opened");
        // The test knows what this link's target reads as, so it can look for a copy: no file
        // under the temporary folder may hold the first environment entry, a file set aside
        // included.
        if (thing == Thing::linkIntoProc) {
            const QByteArray entry = environmentEntry();
            QVERIFY(!entry.isEmpty());
            const QStringList holding = filesHolding(dir.path(), entry);
            QVERIFY2(holding.isEmpty(), qPrintable(holding.join(u' ')));
        }
        // Those that set a refused file aside at the start have done so.
        if (store != Store::extensions && store != Store::favorites && store != Store::sidebarPins) {
            struct stat status {};
            QCOMPARE(::lstat(name.constData(), &status), -1);
            // QDir::System makes the listing include FIFOs and links that lead nowhere, which the
            // other filters leave out. Exactly one match means the thing was renamed once, not
            // deleted and not set aside twice.
            QCOMPARE(QDir(folder).entryList({QStringLiteral("*.unreadable-*")}, QDir::AllEntries | QDir::System).size(),
                     1);
        }
    }

    // A store grown past its reader's cap would be saved whole and refused
    // at the next start (the favorites then empty and read-only, the
    // settings set aside). Its save is refused with a line instead, the old
    // file stays, and the next start reads what it held.
    void noStoreSavesWhatItsReaderRefuses_data()
    {
        // The stores listed here are the ones the test can grow past the cap; any other value ends
        // in QFAIL.
        QTest::addColumn<Store>("store");
        QTest::newRow("favorites") << Store::favorites;
        QTest::newRow("sidebar pins") << Store::sidebarPins;
        QTest::newRow("settings") << Store::settings;
    }

    void noStoreSavesWhatItsReaderRefuses()
    {
        QFETCH(Store, store);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(folder));
        // Each x takes one byte in UTF-8, so the text alone fills the cap and the JSON around it
        // pushes the file past it. With a cap of 10, ten letters plus two quotes would already
        // make 12.
        const QString huge(qsizetype(kStoredFileSizeLimit), u'x');
        ManualClock clock;
        QString path;
        // Saves a small store, then one past the cap; answers what a
        // second start reads.
        std::function<QString()> reread;
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(record);
        QByteArray saved;
        switch (store) {
        case Store::favorites: {
            FavoritesManager favorites(std::make_unique<FavoritesFolder>(folder), false, false, clock);
            path = favorites.scopeFilePath(kScope);
            favorites.switchScope(kScope, false, std::nullopt);
            Playlist playlist;
            playlist.id = QStringLiteral("VLPL1");
            playlist.title = QStringLiteral("Kept");
            favorites.add(FavoriteItem::make(FavoriteItem::ItemType::playlist(playlist)));
            QVERIFY(favorites.flushActiveScope());
            // Taken after a flush that is known to have succeeded; these are the bytes the refused
            // save must leave in place.
            saved = readStoredFile(path).bytes;
            playlist.id = QStringLiteral("VLPL2");
            playlist.title = huge;
            favorites.add(FavoriteItem::make(FavoriteItem::ItemType::playlist(playlist)));
            QVERIFY(!favorites.flushActiveScope());
            // Runs after this block has ended, so it may refer to nothing declared inside it. The
            // references it uses, folder and clock, belong to the whole function.
            reread = [&] {
                FavoritesManager again(std::make_unique<FavoritesFolder>(folder), false, false, clock);
                again.switchScope(kScope, false, std::nullopt);
                // The size shows that the second playlist never reached the file. The persist
                // check tells a good read from a refused file, which would leave the favorites
                // read-only.
                return again.items().size() == 1 && again.canPersistActiveSnapshot()
                    ? again.items().constFirst().title()
                    : QString();
            };
            break;
        }
        case Store::sidebarPins: {
            path = folder + QStringLiteral("/sidebar-pins.json");
            const auto manager = [&] {
                SidebarPinnedItemsManager::Options options;
                options.store = std::make_unique<SidebarPinsFile>(folder);
                options.clock = &clock;
                return std::make_unique<SidebarPinnedItemsManager>(std::move(options));
            };
            const auto pins = manager();
            Playlist playlist;
            playlist.id = QStringLiteral("VLPL1");
            playlist.title = QStringLiteral("Kept");
            pins->add(SidebarPinnedItem{playlist});
            pins->flush();
            saved = readStoredFile(path).bytes;
            playlist.id = QStringLiteral("VLPL2");
            playlist.title = huge;
            pins->add(SidebarPinnedItem{playlist});
            pins->flush();
            // The helper is local to this block and so is captured by copy; what it refers to in
            // turn, folder and clock, outlives the block.
            reread = [manager] {
                const auto again = manager();
                return again->count() == 1 ? again->items().constFirst().title() : QString();
            };
            break;
        }
        case Store::settings: {
            path = folder + QStringLiteral("/Tamro.json");
            const auto settings = openJsonSettings(path);
            settings->setValue(QStringLiteral("kept"), QStringLiteral("Kept"));
            syncSettings(*settings);
            // Stands between the sync and the read, so the bytes taken are those of a finished
            // write. The second flush below does the same for the save that is refused.
            SnapshotFileWriter::flushWritersOf(path);
            saved = readStoredFile(path).bytes;
            settings->setValue(QStringLiteral("grown"), huge);
            syncSettings(*settings);
            SnapshotFileWriter::flushWritersOf(path);
            reread = [path] { return openJsonSettings(path)->value(QStringLiteral("kept")).toString(); };
            break;
        }
        // The session's cap (256 MiB) takes too long to reach here; the
        // extension list grows by installed extensions only; the lock, the
        // queue and the legacy cookies are read here, never grown.
        case Store::session:
        case Store::extensions:
        case Store::settingsLock:
        case Store::scrobbleQueue:
        case Store::legacyCookies:
            // The cases are named one by one with no default, so a compiler that warns about
            // unhandled enum values points here when Store grows.
            QFAIL("no such row");
        }
        // reread() runs after this, so what a second start logs is not in the list: the line about
        // the cap must come from the refused save itself.
        qInstallMessageHandler(previous);

        const QString log = logged.join(u'\n');
        QVERIFY2(log.contains(QStringLiteral("more than the %1").arg(kStoredFileSizeLimit)),
                 qPrintable(log.left(2000)));
        // Guards the comparison below, which would also hold between two failed reads that both
        // gave no bytes.
        QVERIFY(!saved.isEmpty());
        QCOMPARE(readStoredFile(path).bytes, saved);
        QCOMPARE(reread(), QStringLiteral("Kept"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestStoredFileReaders)
#include "tst_storedfilereaders.moc"
