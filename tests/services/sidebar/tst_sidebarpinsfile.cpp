// The pins file on disk: what the real writer leaves behind.

#include "async/ManualClock.h"
#include "platform/storage/KeptFileNotices.h"
#include "services/sidebar/SidebarPinnedItemsManager.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace tamro;
using namespace std::chrono_literals;

namespace {

// The title carries a slash and double quotes, so each pin built here also puts JSON escaping
// through the file round trip.
SidebarPinnedItem playlistPin(const QString &id)
{
    Playlist playlist;
    playlist.id = id;
    playlist.title = QStringLiteral("Title with / and \"quotes\"");
    playlist.thumbnailURL = QUrl(QStringLiteral("https://lh3.example.com/a/b.jpg"));
    return SidebarPinnedItem{playlist};
}

// The manager takes over the store but holds only a pointer to the clock, so the clock has to
// outlive it; the tests declare it first. Construction already loads the file, which is why
// callers can read count() straight away.
std::unique_ptr<SidebarPinnedItemsManager> makeManager(const QString &folder, Clock &clock)
{
    SidebarPinnedItemsManager::Options options;
    options.store = std::make_unique<SidebarPinsFile>(folder);
    options.clock = &clock;
    return std::make_unique<SidebarPinnedItemsManager>(std::move(options));
}

} // namespace

// The tests run a manager over a real SidebarPinsFile in a temporary folder, with the write delay
// on a manual clock. A second manager on the same folder plays the next start and shows what the
// file really holds.
class TestSidebarPinsFile : public QObject
{
    Q_OBJECT

private slots:
    void changeThenQuitIsOnDiskAndParses()
    {
        QTemporaryDir home;
        // The temporary directory starts out empty, so the write has to create both folder levels
        // itself.
        const QString folder = home.filePath(QStringLiteral("nested/Tamro"));
        ManualClock clock;
        {
            auto manager = makeManager(folder, clock);
            manager->add(playlistPin(QStringLiteral("PL1")));
            // The clock never moves in this test, so the delay cannot run out and only flush() can
            // bring the two pins to disk.
            manager->add(playlistPin(QStringLiteral("VLPL2")));
            // Quit well inside the delay.
            manager->flush();
        }
        const QString path = QDir(folder).filePath(QStringLiteral("sidebar-pins.json"));
        QVERIFY(QFile::exists(path));
        // An independent parser judges the file: json.tool exits with a non-zero code on invalid
        // JSON. This needs python3 on the path; if it cannot start, waitForFinished() returns
        // false and the test fails there.
        QProcess python;
        python.start(QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("json.tool"), path});
        QVERIFY(python.waitForFinished(10000));
        QCOMPARE(python.exitCode(), 0);

        auto reread = makeManager(folder, clock);
        QCOMPARE(reread->count(), 2);
        // The id comes back with its VL prefix as pinned, and the order of adding is kept.
        QCOMPARE(reread->items().at(1).id(), QStringLiteral("VLPL2"));
        QCOMPARE(reread->items().at(0), playlistPin(QStringLiteral("PL1")));
    }

    void unreadableFileIsKeptAside()
    {
        QTemporaryDir home;
        const QString path = QDir(home.path()).filePath(QStringLiteral("sidebar-pins.json"));
        QFile broken(path);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // This is well-formed JSON whose entry still cannot be read as a pin, so the case is
        // separate from text that does not parse at all.
        broken.write("[{\"itemType\":{}}]");
        broken.close();
        ManualClock clock;
        KeptFileNotices::shared().takeAll();
        auto manager = makeManager(home.path(), clock);
        QCOMPARE(manager->count(), 0);
        // Loading alone leaves the file as it is.
        QVERIFY(KeptFileNotices::keptCopiesOf(path).isEmpty());
        manager->add(playlistPin(QStringLiteral("PL1")));
        // 150 ms outlasts the delay, so the list is handed to the writer here. The checks below
        // look at the disk right after flush(), so they depend on it returning only when the
        // writer is done.
        clock.advance(150ms);
        manager->flush();
        const QStringList kept = KeptFileNotices::keptCopiesOf(path);
        QCOMPARE(kept.size(), 1);
        QFile aside(kept.first());
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), QByteArray("[{\"itemType\":{}}]"));
        // The new list now sits at the original path: a fresh manager finds the one pin added
        // after the failed load.
        QCOMPARE(makeManager(home.path(), clock)->count(), 1);
    }

    // Two lists handed over back to back: the first may never run, and the
    // unreadable file must be kept all the same, once, before either lands.
    void unreadableFileIsKeptAsideWhenTheFirstWriteIsOvertaken()
    {
        // The overtaking is a race with the writer thread; some rounds of it.
        for (int round = 0; round < 20; ++round) {
            // A new folder each round keeps the count of kept copies to that round alone.
            QTemporaryDir home;
            const QString path = QDir(home.path()).filePath(QStringLiteral("sidebar-pins.json"));
            QFile broken(path);
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write("not json");
            broken.close();
            ManualClock clock;
            // The notices are shared across the process, so those left by earlier tests are
            // drained first; the comparison at the end of the round then sees only its own.
            KeptFileNotices::shared().takeAll();
            auto manager = makeManager(home.path(), clock);
            manager->add(playlistPin(QStringLiteral("PL1")));
            // Each advance lets one list fall due, so three lists can reach the writer before
            // flush() waits for it.
            clock.advance(150ms);
            manager->add(playlistPin(QStringLiteral("PL2")));
            clock.advance(150ms);
            manager->add(playlistPin(QStringLiteral("PL3")));
            clock.advance(150ms);
            manager->flush();
            const QStringList kept = KeptFileNotices::keptCopiesOf(path);
            QVERIFY2(kept.size() == 1, qPrintable(QStringLiteral("round %1: %2 copies").arg(round).arg(kept.size())));
            QFile aside(kept.first());
            QVERIFY(aside.open(QIODevice::ReadOnly));
            QCOMPARE(aside.readAll(), QByteArray("not json"));
            QCOMPARE(KeptFileNotices::shared().takeAll(), kept);
            // The last list holds all three pins, so the result is 3 whichever of the earlier
            // writes were skipped.
            QCOMPARE(makeManager(home.path(), clock)->count(), 3);
        }
    }

    // Text the pins carry from pages may hold lone surrogates or begin with
    // U+FEFF; what the file holds must read at the next start as what was
    // pinned, but for each lone half, which Qt writes as "?".
    void pinTitlesReadBack_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        // The low half follows "a" and the high half ends the string, so the two never form a
        // valid pair, and each becomes its own "?".
        QTest::newRow("lone surrogates") << QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("b") + QChar(0xD800)
                                         << QStringLiteral("a?b?");
        // The model readers' fuzzer's input ff fe 8d ff 39, read as UTF-16.
        QTest::newRow("leading U+FEFF") << QStringLiteral("\uFEFF\uFF8D") << QStringLiteral("\uFEFF\uFF8D");
    }

    void pinTitlesReadBack()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QTemporaryDir home;
        ManualClock clock;
        Playlist playlist;
        playlist.id = QStringLiteral("PL1");
        playlist.title = title;
        {
            auto manager = makeManager(home.path(), clock);
            manager->add(SidebarPinnedItem{playlist});
            manager->flush();
        }
        // The first manager is gone by now, so the title can only come from the file.
        auto reread = makeManager(home.path(), clock);
        QCOMPARE(reread->count(), 1);
        QCOMPARE(reread->items().first().id(), QStringLiteral("PL1"));
        QCOMPARE(reread->items().first().title(), expected);
        QVERIFY(KeptFileNotices::keptCopiesOf(QDir(home.path()).filePath(QStringLiteral("sidebar-pins.json"))).isEmpty());
    }

    void newerListWinsOverAHeldWrite()
    {
        QTemporaryDir home;
        ManualClock clock;
        // The mutex guards holding. The write counter is atomic instead, because the writer thread
        // raises it while the test thread polls it.
        std::mutex mutex;
        std::condition_variable released;
        bool holding = true;
        std::atomic<int> writes = 0;
        SidebarPinnedItemsManager::Options options;
        // The hook runs ahead of each write and captures locals by reference, so they are declared
        // before the manager that owns the store and outlive it.
        options.store = std::make_unique<SidebarPinsFile>(home.path(), [&] {
            // The first write waits until the test lets it go.
            if (writes++ == 0) {
                std::unique_lock lock(mutex);
                // The predicate covers spurious wakeups and a release that comes before the wait
                // begins.
                released.wait(lock, [&] { return !holding; });
            }
        });
        options.clock = &clock;
        auto manager = std::make_unique<SidebarPinnedItemsManager>(std::move(options));

        manager->add(playlistPin(QStringLiteral("PL1")));
        clock.advance(150ms);
        // Waits until the writer is inside the hook. Without this, a newer list could replace the
        // first before it was held, and the final count would not be 2.
        QTRY_COMPARE(writes.load(), 1);
        // Two newer lists while the first is held: the middle one is dropped.
        manager->add(playlistPin(QStringLiteral("PL2")));
        clock.advance(150ms);
        // The lists handed over are {PL1}, {PL1, PL2} and now {PL2}.
        manager->remove(QStringLiteral("PL1"));
        clock.advance(150ms);
        {
            // The hold has to end before flush(), which waits for the writer and would otherwise
            // never return.
            std::lock_guard lock(mutex);
            holding = false;
        }
        released.notify_all();
        manager->flush();
        // The two writes are {PL1} and {PL2}; the list with both pins never reached the hook.
        QCOMPARE(writes.load(), 2);
        SidebarPinnedItemsManager::Options again;
        again.store = std::make_unique<SidebarPinsFile>(home.path());
        again.clock = &clock;
        SidebarPinnedItemsManager reread(std::move(again));
        QCOMPARE(reread.count(), 1);
        QCOMPARE(reread.items().first().id(), QStringLiteral("PL2"));
    }
};

// The Q_OBJECT class is defined in this source file, so the moc output has to be included after
// it.
QTEST_GUILESS_MAIN(TestSidebarPinsFile)
#include "tst_sidebarpinsfile.moc"
