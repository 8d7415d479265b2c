// The offline queue in a temporary data folder: its file after every change,
// the 14-day bound, and files that cannot be read in whole or in part.

#include "async/ManualClock.h"
#include "support/LogCapture.h"
#include "models/JsonValue.h"
#include "services/scrobbling/ScrobbleQueue.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace tamro;
using tamro::test::LogCapture;

namespace {

// The default wall time of ManualClock, as a copy's name gives it.
const QString kAsideName = QStringLiteral("scrobble-queue.json.corrupt-20231114T221320");
// Scrobble timestamps are in seconds, the clock's constant in milliseconds.
const double kNow = ManualClock::defaultWallMilliseconds / 1000.0;

// By default a play is one minute old, far inside the age limit, so a test that wants an expired
// entry has to pass its own timestamp.
ScrobbleTrack track(const QString &title, double timestamp = kNow - 60)
{
    return ScrobbleTrack::make(title, QStringLiteral("Artist"), std::nullopt, 180.5, timestamp, QStringLiteral("v-") + title);
}

// A file that cannot be opened and an empty file both give empty bytes; where the difference
// matters the tests ask QFile::exists().
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY returns from the function it stands in without a value, so this helper has to return
// void.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing file or one that is not a JSON array gives an empty list, so a comparison with
// expected titles also proves that the file was written and parses.
QStringList titlesInFile(const QString &path)
{
    QStringList titles;
    const QJsonArray array = QJsonDocument::fromJson(readFile(path)).array();
    for (const QJsonValue &entry : array)
        titles << entry.toObject().value("title").toString();
    return titles;
}

QStringList titlesOf(const ScrobbleQueue &queue)
{
    QStringList titles;
    for (const ScrobbleTrack &item : queue.items())
        titles << item.title;
    return titles;
}

} // namespace

// Each test gets its own folder, builds queues on it and compares what they hold with what is on
// disk. A log capture is created before the queue wherever messages from loading matter.
class ScrobbleQueueTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Replacing the directory object also deletes the previous test's folder, so no queue file
        // carries over.
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
    }

    void missingFileGivesEmptyQueue()
    {
        LogCapture log;
        // Neither level of this folder exists yet. Building the queue must not create the file,
        // and the first save has to create the path.
        const QString folder = m_dir->filePath("nested/Tamro");
        ScrobbleQueue queue(folder, m_clock);
        QVERIFY(queue.items().isEmpty());
        // A missing file is the normal first start and is not worth a log message.
        QVERIFY(log.entries().isEmpty());
        QCOMPARE(queue.filePath(), QDir(folder).filePath("scrobble-queue.json"));
        QVERIFY(!QFile::exists(queue.filePath()));

        queue.enqueue(track("A"));
        // Makes sure the change is on disk before the file is read.
        queue.flush();
        QCOMPARE(titlesInFile(queue.filePath()), QStringList{"A"});
    }

    void completedEntriesLeaveTheFile()
    {
        ScrobbleQueue queue(m_dir->path(), m_clock);
        // The tracks are kept in variables because markCompleted() goes by id, and the ids are
        // part of the later comparison with the reloaded records.
        const ScrobbleTrack a = track("A"), b = track("B"), c = track("C");
        queue.enqueue(a);
        queue.enqueue(b);
        queue.enqueue(c);
        queue.markCompleted({b.id});
        QCOMPARE(titlesOf(queue), (QStringList{"A", "C"}));
        queue.flush();
        QCOMPARE(titlesInFile(queue.filePath()), (QStringList{"A", "C"}));

        // A new run reads back equal records.
        ScrobbleQueue reloaded(m_dir->path(), m_clock);
        QCOMPARE(reloaded.items(), (QList<ScrobbleTrack>{a, c}));
    }

    // The app's load: off this thread, at most maxLoadedEntries read (the
    // rest kept in the copy), and plays queued meanwhile follow the loaded
    // ones without the file being written before the load ends.
    void backgroundLoadIsBoundedAndMerges()
    {
        const QString path = m_dir->filePath("scrobble-queue.json");
        QByteArray content = "[";
        const qsizetype stored = ScrobbleQueue::maxLoadedEntries + 5;
        // Five entries more than the limit, in a known order, so that the first title shows that
        // the cut is made at the end of the file.
        for (qsizetype i = 0; i < stored; ++i) {
            if (i)
                content += ',';
            content += "{\"id\":\"" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8()
                + "\",\"title\":\"T" + QByteArray::number(i) + "\",\"artist\":\"X\",\"timestamp\":"
                + QByteArray::number(qint64(kNow) - 60) + "}";
        }
        content += "]";
        writeFile(path, content);

        LogCapture log;
        ScrobbleQueue queue(m_dir->path(), m_clock, ScrobbleQueue::Loading::inBackground);
        int loaded = 0;
        // The callback is set only after construction, so a count of 1 also shows that the end of
        // the load was not announced from within the constructor.
        queue.onLoaded = [&loaded] { ++loaded; };
        queue.enqueue(track("During"));
        // The wait runs the event loop, which gives the background load a chance to hand over its
        // result.
        QTRY_VERIFY_WITH_TIMEOUT(queue.isLoaded(), 20000);
        QCOMPARE(loaded, 1);
        // The play queued during the load comes on top of the limit; it does not push out a loaded
        // entry.
        QCOMPARE(queue.items().size(), ScrobbleQueue::maxLoadedEntries + 1);
        QCOMPARE(queue.items().first().title, QStringLiteral("T0"));
        QCOMPARE(queue.items().last().title, QStringLiteral("During"));
        QVERIFY(log.contains(QStringLiteral("holds %1 entries").arg(stored), QtCriticalMsg));
        // The copy has the whole original content, including the five entries that were not loaded
        // and that the save below drops from the queue file.
        QCOMPARE(readFile(m_dir->filePath(kAsideName)), content);
        queue.flush();
        QCOMPARE(titlesInFile(path).size(), ScrobbleQueue::maxLoadedEntries + 1);
    }

    void queueGoneBeforeItsLoadEnds()
    {
        writeFile(m_dir->filePath("scrobble-queue.json"), "[]");
        // Each queue is destroyed at the end of its own iteration, with its load possibly still
        // running. Events left over are then delivered with no queue alive; the test has no check
        // of its own and passes if nothing crashes.
        for (int i = 0; i < 20; ++i)
            ScrobbleQueue queue(m_dir->path(), m_clock, ScrobbleQueue::Loading::inBackground);
        QCoreApplication::processEvents();
    }

    void fileFormat()
    {
        ScrobbleQueue queue(m_dir->path(), m_clock);
        // Album, duration and video id are absent. The list of keys below shows that absent values
        // are left out and not written as null.
        const ScrobbleTrack bare = ScrobbleTrack::make("T", "A", std::nullopt, std::nullopt, 1700000000.75, std::nullopt);
        queue.enqueue(bare);
        queue.flush();
        const QByteArray bytes = readFile(queue.filePath());
        QVERIFY(bytes.startsWith("[{"));
        // The file is compact JSON, with no line breaks and no space after a colon.
        QVERIFY(!bytes.contains('\n') && !bytes.contains(": "));
        const QJsonObject entry = QJsonDocument::fromJson(bytes).array().first().toObject();
        QCOMPARE(entry.keys(), (QStringList{"artist", "id", "timestamp", "title"}));
        // Ids are written in upper case without braces, whereas QUuid gives lower case, so the
        // case is part of the format.
        QCOMPARE(entry.value("id").toString(), bare.id.toString(QUuid::WithoutBraces).toUpper());
        // The fraction of a second survives the round trip.
        QCOMPARE(entry.value("timestamp").toDouble(), 1700000000.75);
    }

    void pruneAtFourteenDays_data()
    {
        QTest::addColumn<double>("age");
        QTest::addColumn<int>("removed");
        // The bound is inclusive: an entry aged exactly the maximum stays, and one second more
        // removes it.
        QTest::newRow("exactly 14 days stays") << ScrobbleQueue::maxAgeSeconds << 0;
        QTest::newRow("one second more goes") << ScrobbleQueue::maxAgeSeconds + 1 << 1;
    }

    void pruneAtFourteenDays()
    {
        QFETCH(double, age);
        QFETCH(int, removed);
        ScrobbleQueue queue(m_dir->path(), m_clock);
        // Queueing does not drop an expired entry by itself; the count returned by pruneExpired()
        // shows that it was still there.
        queue.enqueue(track("old", kNow - age));
        queue.enqueue(track("new"));
        LogCapture log;
        QCOMPARE(queue.pruneExpired(), removed);
        QCOMPARE(queue.items().size(), 2 - removed);
        queue.flush();
        QCOMPARE(titlesInFile(queue.filePath()).size(), 2 - removed);
        QCOMPARE(log.contains("Pruned 1 expired scrobbles (queue size: 1)"), removed == 1);
    }

    void noOpChangesWriteNothing()
    {
        ScrobbleQueue queue(m_dir->path(), m_clock);
        queue.enqueue(track("A"));
        queue.flush();
        // With the file deleted, any save would bring it back, so its absence at the end proves
        // that none of these calls wrote.
        QVERIFY(QFile::remove(queue.filePath()));
        LogCapture log;
        // Three ways to change nothing: an id that is not queued, an empty set, and a prune with
        // nothing expired.
        queue.markCompleted({QUuid::createUuid()});
        queue.markCompleted({});
        QCOMPARE(queue.pruneExpired(), 0);
        queue.flush();
        QVERIFY(!QFile::exists(queue.filePath()));
        QVERIFY(log.entries().isEmpty());
        QCOMPARE(queue.items().size(), 1);
    }

    void badEntryIsSkippedAndTheFileKept()
    {
        // The middle entry has no title and is the one to skip. Its artist is a recognisable text,
        // used below to check that the log does not reveal what an entry contained. The third has
        // a lower-case id, which must be accepted.
        const QByteArray original =
            "[{\"id\":\"6F9619FF-8B86-D011-B42D-00CF4FC964FF\",\"title\":\"A\",\"artist\":\"X\",\"timestamp\":1700000000},"
            "{\"id\":\"6F9619FF-8B86-D011-B42D-00CF4FC96400\",\"artist\":\"secret title\",\"timestamp\":1700000000},"
            "{\"id\":\"6f9619ff-8b86-d011-b42d-00cf4fc96401\",\"title\":\"C\",\"artist\":\"X\",\"timestamp\":1700000001,\"album\":\"L\"}]";
        const QString path = m_dir->filePath("scrobble-queue.json");
        writeFile(path, original);

        LogCapture log;
        ScrobbleQueue queue(m_dir->path(), m_clock);
        QCOMPARE(titlesOf(queue), (QStringList{"A", "C"}));
        QCOMPARE(queue.items().last().album, std::optional<QString>("L"));
        // Indexes in the message count from zero, so this is the middle entry.
        const QStringList errors = log.matching("index 1", QtCriticalMsg);
        QCOMPARE(errors.size(), 1);
        QVERIFY(!errors.first().contains("secret title"));

        // Copied aside before the first save; the next save keeps what loaded.
        QCOMPARE(readFile(m_dir->filePath(kAsideName)), original);
        // As the original bytes are kept in the copy, the queue may go on saving over the file
        // without the bad entry.
        QVERIFY(queue.isPersistent());
        queue.enqueue(track("D"));
        queue.flush();
        QCOMPARE(titlesInFile(path), (QStringList{"A", "C", "D"}));
    }

    void unreadableFileIsRenamedAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Three contents that yield no entry: no JSON, JSON that is not an array, and an array
        // whose only entry is incomplete.
        QTest::newRow("garbage") << QByteArray("not json {");
        QTest::newRow("object") << QByteArray("{\"id\":1}");
        QTest::newRow("every entry bad") << QByteArray("[{\"title\":\"T\"}]");
    }

    void unreadableFileIsRenamedAside()
    {
        QFETCH(QByteArray, content);
        const QString path = m_dir->filePath("scrobble-queue.json");
        writeFile(path, content);
        LogCapture log;
        ScrobbleQueue queue(m_dir->path(), m_clock);
        QVERIFY(queue.items().isEmpty());
        QVERIFY(!log.matching("scrobble", QtCriticalMsg).isEmpty());
        // With nothing loaded the file is moved away and not copied, so the old path is free until
        // the next save.
        QVERIFY(!QFile::exists(path));
        QCOMPARE(readFile(m_dir->filePath(kAsideName)), content);

        queue.enqueue(track("A"));
        queue.flush();
        QCOMPARE(titlesInFile(path), QStringList{"A"});
    }

    void fileIsNeverOverwrittenWhenItCannotBeKept()
    {
        const QString path = m_dir->filePath("scrobble-queue.json");
        writeFile(path, "garbage");
        // Something already holds the name of the copy.
        QVERIFY(QDir(m_dir->path()).mkdir(kAsideName));
        // The directory gets a file inside, so it cannot simply be removed as empty to make room
        // for the copy.
        QVERIFY(QFile::exists(m_dir->filePath(kAsideName) + "/x") || writeMarker(m_dir->filePath(kAsideName) + "/x"));

        LogCapture log;
        ScrobbleQueue queue(m_dir->path(), m_clock);
        // The content could neither be read nor set aside. Saving is switched off, since a save
        // would destroy the only copy.
        QVERIFY(!queue.isPersistent());
        QVERIFY(log.contains("stays in memory", QtCriticalMsg));
        queue.enqueue(track("A"));
        queue.enqueue(track("B"));
        // Queueing and completing still work in memory, while the bytes on disk stay as they were.
        queue.markCompleted({queue.items().first().id});
        QCOMPARE(titlesOf(queue), QStringList{"B"});
        QCOMPARE(readFile(path), QByteArray("garbage"));
    }

private:
    // Returns a result instead of using QVERIFY itself, so that the caller can put it in its own
    // condition.
    static bool writeMarker(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    }

    // An optional, so that init() can create a new directory for each test.
    std::optional<QTemporaryDir> m_dir;
    // Shared by the tests and never advanced, so the time in the name of a copy is the same
    // throughout.
    ManualClock m_clock;
};

// No GUI is needed, but the core application this sets up is: the background load relies on its
// event loop.
QTEST_GUILESS_MAIN(ScrobbleQueueTest)
#include "tst_scrobblequeue.moc"
