// The background file writer: the newest snapshot wins and older ones that
// never started are dropped, jobs run in the order handed over, flush waits
// for the last, a failed write leaves the old file, and the kept-file notices
// reach the main thread from any thread. A hold makes a moment's snapshots
// one write.

#include "platform/storage/KeptFileNotices.h"
#include "platform/storage/SnapshotFileWriter.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <semaphore>
#include <thread>

using namespace tamro;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSnapshotFileWriter : public QObject
{
    Q_OBJECT

private slots:
    // While one encoding runs, three more are handed over: only the newest
    // of them runs, and a flush returns with it on disk.
    void newestSnapshotWinsInOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        SnapshotFileWriter writer(path, QStringLiteral("test"));
        std::binary_semaphore started(0), release(0);
        std::atomic<int> encoded = 0;
        writer.write([&]() -> std::optional<QByteArray> {
            started.release();
            release.acquire();
            ++encoded;
            return QByteArray("first");
        });
        started.acquire();
        for (const char *text : {"second", "third", "fourth"}) {
            writer.write([&, text]() -> std::optional<QByteArray> {
                ++encoded;
                return QByteArray(text);
            });
        }
        QVERIFY(writer.willExist());
        release.release();
        QVERIFY(writer.flush());
        QCOMPARE(readAll(path), QByteArray("fourth"));
        QCOMPARE(encoded.load(), 2);
        QCOMPARE(writer.completedCount(), quint64(2));
        QCOMPARE(writer.droppedCount(), quint64(2));
        // A removal is a job like any other: after the write it removes.
        writer.write(QByteArray("fifth"));
        writer.remove();
        QVERIFY(!writer.willExist());
        QVERIFY(writer.flush());
        QVERIFY(!QFile::exists(path));
        writer.write(QByteArray("sixth"));
        QVERIFY(writer.flush());
        QCOMPARE(readAll(path), QByteArray("sixth"));
    }

    // A job the thread has taken but not finished still counts: a save
    // made meanwhile must not take the new file for a missing one. A removal
    // in flight counts as gone.
    void aJobInFlightCountsForWillExist()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        SnapshotFileWriter writer(path, QStringLiteral("test"));
        std::binary_semaphore started(0), release(0);
        writer.write([&]() -> std::optional<QByteArray> {
            started.release();
            release.acquire();
            return QByteArray("first");
        });
        started.acquire();
        QVERIFY(!QFile::exists(path));
        QVERIFY(writer.willExist());
        release.release();
        QVERIFY(writer.flush());
        QVERIFY(writer.willExist());

        writer.write([&]() -> std::optional<QByteArray> {
            started.release();
            release.acquire();
            return std::nullopt; // nothing to write: the file stays
        });
        started.acquire();
        writer.remove();
        QVERIFY(!writer.willExist());
        release.release();
        QVERIFY(writer.flush());
        QVERIFY(!writer.willExist());
    }

    void failedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        SnapshotFileWriter writer(path, QStringLiteral("test"));
        writer.write(QByteArray("old"));
        QVERIFY(writer.flush());
        // An encoder with nothing to write leaves the file alone.
        writer.write([]() -> std::optional<QByteArray> { return std::nullopt; });
        QVERIFY(!writer.flush());
        QCOMPARE(readAll(path), QByteArray("old"));
        // A write that cannot happen (the name is a folder) is logged and reported.
        const QString folder = dir.filePath(QStringLiteral("folder.json"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/inside")));
        SnapshotFileWriter blocked(folder, QStringLiteral("test"));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Failed to save the test file: ")));
        blocked.write(QByteArray("new"));
        QVERIFY(!blocked.flush());
        QVERIFY(QFileInfo(folder).isDir());
    }

    // A file refused at every save (a dragged slider makes hundreds) is said
    // once while its cause stays; a new cause is said again, and a save that
    // lands ends the run.
    void aRunOfRefusalsIsSaidOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        const QString folder = dir.filePath(QStringLiteral("folder"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/inside")));
        const auto leadTo = [&](const QString &target) {
            QFile::remove(path);
            return target.isEmpty() || QFile::link(target, path);
        };
        const auto changes = [&](SnapshotFileWriter &writer, int count) {
            for (int i = 0; i < count; ++i) {
                writer.write(QByteArray::number(i));
                writer.flush();
            }
        };
        test::LogCapture log;
        const auto said = [&] { return log.matching(QStringLiteral("Failed to save the test store file")); };
        SnapshotFileWriter writer(path, QStringLiteral("test store"));
        QVERIFY(leadTo(folder));
        changes(writer, 50);
        QCOMPARE(said().size(), 1);
        QVERIFY2(said().constLast().contains(QStringLiteral("is a folder")), qPrintable(said().constLast()));
        QVERIFY(leadTo(QStringLiteral("/dev/null")));
        changes(writer, 50);
        QCOMPARE(said().size(), 2);
        QVERIFY2(said().constLast().contains(QStringLiteral("is no regular file")), qPrintable(said().constLast()));
        QVERIFY(leadTo(QString()));
        changes(writer, 1);
        QVERIFY(writer.flush());
        QVERIFY(leadTo(QStringLiteral("/dev/null")));
        changes(writer, 50);
        QCOMPARE(said().size(), 3);
    }

    // The newest save of each file that did not land is kept for the quit,
    // by path, with the store's name and the cause: a writer destroyed with
    // its last snapshot unsaved too. A save that lands clears it.
    void theFilesLeftUnsavedAreKeptForTheQuit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        const QString saved = dir.filePath(QStringLiteral("saved.json"));
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
        const auto unsaved = [](const QString &file) -> std::optional<SnapshotFileWriter::Unsaved> {
            for (const SnapshotFileWriter::Unsaved &entry : SnapshotFileWriter::unsavedFiles()) {
                if (entry.filePath == file)
                    return entry;
            }
            return std::nullopt;
        };
        test::LogCapture log;
        {
            SnapshotFileWriter writer(path, QStringLiteral("test store"));
            SnapshotFileWriter fine(saved, QStringLiteral("fine store"));
            fine.write(QByteArray("kept"));
            // Written as the writers go, with no one to ask how it went.
            writer.write(QByteArray("last"));
        }
        const std::optional<SnapshotFileWriter::Unsaved> kept = unsaved(path);
        QVERIFY(kept);
        QCOMPARE(kept->label, QStringLiteral("test store"));
        QVERIFY2(kept->reason.contains(QStringLiteral("is no regular file")), qPrintable(kept->reason));
        QVERIFY(!unsaved(saved));
        QVERIFY(QFile::remove(path));
        SnapshotFileWriter again(path, QStringLiteral("test store"));
        again.write(QByteArray("landed"));
        QVERIFY(again.flush());
        QVERIFY(!unsaved(path));
    }

    // Writers still alive flush together (at quit and before sleep); one
    // destroyed with a job pending writes it first.
    void flushAllAndDestructionWrite()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.json"));
        const QString b = dir.filePath(QStringLiteral("b.json"));
        {
            SnapshotFileWriter first(a, QStringLiteral("a"));
            auto second = std::make_unique<SnapshotFileWriter>(b, QStringLiteral("b"));
            first.write(QByteArray("A"));
            second->write(QByteArray("B"));
            SnapshotFileWriter::flushAll();
            QCOMPARE(readAll(a), QByteArray("A"));
            QCOMPARE(readAll(b), QByteArray("B"));
            second->write(QByteArray("B2"));
            second.reset();
            QCOMPARE(readAll(b), QByteArray("B2"));
            first.write(QByteArray("A2"));
        }
        QCOMPARE(readAll(a), QByteArray("A2"));
    }

    // While a hold lives, what is handed over waits: the newest of it is
    // written once when the hold ends. A flush or the writer's end writes it
    // at once, and past the longest hold it is written anyway; a hold that
    // outlives its writer ends harmlessly.
    void aHoldWritesTheNewestOnce()
    {
        using namespace std::chrono_literals;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        std::atomic<int> written = 0;
        const auto counted = [&] { ++written; };
        {
            SnapshotFileWriter writer(path, QStringLiteral("test"), nullptr, kStoredFileSizeLimit, 1h);
            {
                const SnapshotFileWriter::Hold hold = writer.hold();
                std::binary_semaphore encoding(0);
                writer.write(
                    [&] {
                        encoding.release();
                        return std::optional(QByteArray("first"));
                    },
                    counted);
                // Nothing is taken while the hold lives: the writer thread,
                // free all along, does not start the snapshot in this while.
                QVERIFY(!encoding.try_acquire_for(200ms));
                QVERIFY(!QFile::exists(path));
                QCOMPARE(writer.completedCount(), quint64(0));
                writer.write([] { return std::optional(QByteArray("second")); }, counted);
                QVERIFY(writer.willExist());
                QVERIFY(!writer.lastJobFailed());
            }
            QTRY_COMPARE(writer.completedCount(), quint64(1));
            QCOMPARE(readAll(path), QByteArray("second"));
            QCOMPARE(written.load(), 1);

            const SnapshotFileWriter::Hold hold = writer.hold();
            writer.write(QByteArray("third"));
            QVERIFY(writer.flush());
            QCOMPARE(readAll(path), QByteArray("third"));
        }

        SnapshotFileWriter::Hold outlives;
        {
            SnapshotFileWriter writer(path, QStringLiteral("test"), nullptr, kStoredFileSizeLimit, 1h);
            outlives = writer.hold();
            writer.write(QByteArray("at the end"));
        }
        QCOMPARE(readAll(path), QByteArray("at the end"));
        outlives = SnapshotFileWriter::Hold();

        SnapshotFileWriter bounded(path, QStringLiteral("test"), nullptr, kStoredFileSizeLimit, 20ms);
        const SnapshotFileWriter::Hold kept = bounded.hold();
        bounded.write(QByteArray("past the longest hold"));
        QTRY_COMPARE(bounded.completedCount(), quint64(1));
        QCOMPARE(readAll(path), QByteArray("past the longest hold"));
    }

    void noticesArriveOnTheMainThread()
    {
        KeptFileNotices &notices = KeptFileNotices::shared();
        notices.takeAll();
        QSignalSpy reported(&notices, &KeptFileNotices::reported);
        std::thread([&] { notices.report(QStringLiteral("/data/store.json.unreadable-20260101T000000Z")); }).join();
        QVERIFY(reported.wait(2000));
        QCOMPARE(notices.takeAll(), QStringList{QStringLiteral("/data/store.json.unreadable-20260101T000000Z")});
        QVERIFY(notices.takeAll().isEmpty());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tamro.json"));
        for (const char *name : {"Tamro.json", "Tamro.json.unreadable-20260101T000000Z", "Tamro.json.bak", "Other.json.unreadable-1"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(KeptFileNotices::keptCopiesOf(path),
                 QStringList{dir.filePath(QStringLiteral("Tamro.json.unreadable-20260101T000000Z"))});
    }
};

QTEST_GUILESS_MAIN(TestSnapshotFileWriter)
#include "tst_snapshotfilewriter.moc"
