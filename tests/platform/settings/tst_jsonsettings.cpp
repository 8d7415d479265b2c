/*
 * Checks how settings opened with openJsonSettings reach a JSON file and come back, and what a
 * save does when the file or its lock stands in the way. One table of samples drives the round
 * trips, first through the bytes on disk and then through a second process: main, started with
 * --write-samples, writes the table instead of running the tests. Each test works in its own
 * temporary folder, and those about saves set a value, save it, and then look at the folder, the
 * log and the notices. The notices in KeptFileNotices::shared() outlive a single test, so tests
 * that count them empty them first.
 */
#include "platform/settings/JsonSettings.h"
#include "platform/storage/KeptFileNotices.h"
#include "platform/storage/SnapshotFileWriter.h"
#include "platform/storage/StoredFileRead.h"
#include "support/FifoFeeder.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace tamro;

namespace {

// The name serves as test row and, through keyOf, as settings key, so two samples must not share
// one. An invalid expected value means that the key is in the file but reads back without a value.
struct Sample
{
    const char *name;
    QVariant value;
    QVariant expected; // what a reader gets back
};

// Built afresh on each call in the same order, so an index taken from one list picks the same
// sample in another.
QList<Sample> samples()
{
    QVariantMap nested{{QStringLiteral("b"), true}, {QStringLiteral("n"), QVariantList{1, QStringLiteral("x")}}};
    // The only key looks like the marker for stored bytes, yet the value must come back as a map
    // and not be taken for a byte array.
    QVariantMap atKey{{QStringLiteral("@bytes"), QStringLiteral("not bytes")}};
    // The length is given because the array holds a zero byte, at which a plain C string would
    // end. The last byte, 0xff, is not valid UTF-8, so this cannot be stored as plain text.
    const QByteArray binary("a\0b\xff", 4);
    const QDateTime when(QDate(2026, 12, 16), QTime(8, 30), Qt::UTC);
    // Whole numbers that fit qint64 are expected as qint64 whatever type went in: 42, quint64 5
    // and the double 3.0 alike. Above that range the type matters: quint64 2^63 is one more than
    // the qint64 maximum and stays unsigned, while the double 2^63 has the same value and must
    // stay a double.
    return {
        {"true", true, true},
        {"false", false, false},
        {"int", 42, qint64(42)},
        {"negative", -7, qint64(-7)},
        {"int64 max", std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()},
        {"double", 3.25, 3.25},
        {"integral double reads as integer", 3.0, qint64(3)},
        {"uint64 beyond int64", std::numeric_limits<quint64>::max(), std::numeric_limits<quint64>::max()},
        {"uint64 2^63", quint64(1) << 63, quint64(1) << 63},
        {"ulong beyond int64", QVariant::fromValue<ulong>(~0ul), QVariant::fromValue<ulong>(~0ul)},
        {"uint64 within int64", quint64(5), qint64(5)},
        {"int64 min", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min()},
        {"double 2^63", 9223372036854775808.0, 9223372036854775808.0},
        {"double 2^64", 18446744073709551616.0, 18446744073709551616.0},
        {"double 1e19", 1e19, 1e19},
        {"double -1e19", -1e19, -1e19},
        {"double 2.5555555555555556e21", 2.5555555555555556e21, 2.5555555555555556e21},
        {"double max", std::numeric_limits<double>::max(), std::numeric_limits<double>::max()},
        {"double denormal min", std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::denorm_min()},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()},
        {"+infinity", std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()},
        {"-infinity", -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()},
        {"float infinity", std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()},
        {"float NaN", std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()},
        {"string", QStringLiteral("Grüße \"ok\" 🎵"), QStringLiteral("Grüße \"ok\" 🎵")},
        {"string beginning with U+FEFF", QStringLiteral("\uFEFF\uFF8D"), QStringLiteral("\uFEFF\uFF8D")},
        {"empty string", QString(""), QString("")},
        {"string list", QStringList{QStringLiteral("a"), QStringLiteral("b")},
         QVariantList{QStringLiteral("a"), QStringLiteral("b")}},
        {"nested map", nested, nested},
        {"map with a lone @ key", atKey, atKey},
        {"bytes", binary, binary},
        // Types the reader would refuse are not written.
        {"date time is not stored", when, QVariant()},
        {"rect is not stored", QRect(1, 2, 3, 4), QVariant()},
        {"null", QVariant(), QVariant()},
    };
}

// Compares types as well as values, because QVariant's own == converts between number types and
// would take the double 3.0 for the integer 3.
bool sameValue(const QVariant &actual, const QVariant &expected)
{
    // NaN is unequal even to itself, so == would fail here. The type still counts: a float NaN
    // that came back as a double is refused.
    if ((expected.typeId() == QMetaType::Double || expected.typeId() == QMetaType::Float) && qIsNaN(expected.toDouble()))
        return actual.typeId() == expected.typeId() && qIsNaN(actual.toDouble());
    // Lets two cases through to the checks below: string lists, which may come back as plain
    // lists, and an invalid expected value, which has no type to compare.
    if (actual.typeId() != expected.typeId() && expected.isValid()
        && actual.typeId() != QMetaType::QStringList && expected.typeId() != QMetaType::QStringList)
        return false;
    // QSettings hands back its cached copy in the writing process, the
    // file's list in any other.
    if (actual.typeId() == QMetaType::QStringList || expected.typeId() == QMetaType::QStringList)
        return actual.canConvert<QStringList>() && actual.toStringList() == expected.toStringList();
    if (actual.typeId() == QMetaType::QVariantMap && expected.typeId() == QMetaType::QVariantMap)
        return actual.toMap() == expected.toMap();
    // Nothing but an invalid value will do here; a default such as 0 or an empty string would mean
    // that something had been stored.
    if (!expected.isValid())
        return !actual.isValid();
    return actual == expected;
}

// A settings file holding one @variant value with this base64 text.
QByteArray variantFile(const char *base64)
{
    return QByteArray("{\"a\":{\"@variant\":\"") + base64 + "\"}}";
}

// The slash puts the samples into a QSettings group, so the sample "int" is stored under group/int
// and nested keys are covered along the way.
QString keyOf(const char *name)
{
    return QStringLiteral("group/") + QString::fromLatin1(name);
}

// The lock QLockFile takes for held: a live process of this machine,
// running the program the lock names.
void holdLock(const QString &path, qint64 pid)
{
    QFile lock(path + QStringLiteral(".lock"));
    // A failing QVERIFY returns from this helper only: the failure is recorded, but the calling
    // test runs on.
    QVERIFY(lock.open(QIODevice::WriteOnly));
    // One entry per line: process id, program name, host name, machine id and boot id. The name
    // "sleep" has to match the program the calling test starts, or the lock would look stale and
    // could be taken over.
    lock.write(QByteArray::number(pid) + "\nsleep\n" + QSysInfo::machineHostName().toUtf8() + '\n'
               + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n');
}

// Runs in the child process that roundTripThroughSecondProcess starts, so the values leave through
// a QSettings whose cache the reading process never sees.
void writeSamples(const QString &path)
{
    const std::unique_ptr<QSettings> settings = openJsonSettings(path);
    for (const Sample &sample : samples())
        settings->setValue(keyOf(sample.name), sample.value);
    syncSettings(*settings);
}

} // namespace

class TestJsonSettings : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<int>("index");
        // Rows carry just an index; the test calls samples() again and picks its sample by it, so
        // QVariant needs no test column of its own.
        const QList<Sample> all = samples();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name) << i;
    }

    void roundTrip()
    {
        QFETCH(int, index);
        const Sample sample = samples().at(index);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tamro.json"));
        {
            // The inner scope destroys the settings before the file is read below.
            const std::unique_ptr<QSettings> settings = openJsonSettings(path);
            settings->setValue(keyOf(sample.name), sample.value);
            syncSettings(*settings);
        }
        // Read the bytes on disk: a QSettings reopened in this process would
        // answer from its cache.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QSettings::SettingsMap map;
        QVERIFY(readJsonSettings(file, map));
        // The key must be there even for values that cannot be stored: the "null" sample leaves
        // its key in the file, with an invalid value.
        QVERIFY(map.contains(keyOf(sample.name)));
        const QVariant actual = map.value(keyOf(sample.name));
        QVERIFY2(sameValue(actual, sample.expected),
                 qPrintable(actual.toString() + QStringLiteral(" / ") + QLatin1String(actual.typeName())));
    }

    // Another process reads what this one wrote, value for value.
    void roundTripThroughSecondProcess()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tamro.json"));
        QProcess child;
        // Starts this same test program again; the flag and the path make argc 3, which main looks
        // for.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--write-samples"), path});
        QVERIFY(child.waitForFinished(30000));
        // The exit code shows only that the child got through. Whether the values were written
        // correctly is decided by the comparison below.
        QCOMPARE(child.exitCode(), 0);
        const std::unique_ptr<QSettings> settings = openJsonSettings(path);
        for (const Sample &sample : samples())
            QVERIFY2(sameValue(settings->value(keyOf(sample.name)), sample.expected), sample.name);
    }

    void fileShape()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tamro.json"));
        {
            const std::unique_ptr<QSettings> settings = openJsonSettings(path);
            settings->setValue(QStringLiteral("settings.flag"), true);
            settings->setValue(QStringLiteral("m"), QVariantMap{{QStringLiteral("@x"), 1}});
            settings->setValue(QStringLiteral("b"), QByteArray("hi"));
            syncSettings(*settings);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compares the whole file, so key order, spacing and a final newline count too. The keys
        // are sorted although they were set in another order, the dot in settings.flag does not
        // nest, "hi" becomes the base64 text aGk=, and the map with the key @x is wrapped in @map
        // so that @x is not read as a marker.
        QCOMPARE(file.readAll(), QByteArray(R"({"b":{"@bytes":"aGk="},"m":{"@map":{"@x":1}},"settings.flag":true})"));
    }

    // Some rows are not JSON, some are JSON without an object at the top, and some are objects
    // whose marker holds something it must not. One bad value is enough to have the whole file set
    // aside.
    void unreadableFileIsMovedAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("truncated") << QByteArray("{\"a\":");
        QTest::newRow("array") << QByteArray("[1,2]");
        QTest::newRow("string") << QByteArray("\"x\"");
        QTest::newRow("bad base64") << QByteArray(R"({"a":{"@bytes":"!!"}})");
        QTest::newRow("bad variant") << QByteArray(R"({"a":{"@variant":"AAAA"}})");
        // Type 9 (list) claiming 2^31 - 1 elements, type 12 (bytes) of ~4 GiB:
        // refused from the header, nothing allocated.
        QTest::newRow("variant list of 2^31 elements") << variantFile("AAAACQB/////");
        QTest::newRow("variant bytes of 4 GiB") << variantFile("AAAADAD////w");
        QTest::newRow("variant of an unwritten type") << variantFile("AAAAEwAAAAAAAAAAAAAAAAAAAAAA");
        QTest::newRow("variant flagged null") << variantFile("AAAABgF/8AAAAAAAAA==");
        QTest::newRow("variant with a trailing byte") << variantFile("AAAABgB/8AAAAAAAAAA=");
        QTest::newRow("float variant beyond float") << variantFile("AAAAJgB+N+Q8iAB1nA==");
        QTest::newRow("wrapped non-map") << QByteArray(R"({"a":{"@map":3}})");
    }

    void unreadableFileIsMovedAside()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tamro.json"));
        {
            // The scope closes the file, so the content is on disk before the settings are opened.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        {
            const std::unique_ptr<QSettings> settings = openJsonSettings(path);
            // A file that cannot be read is not an error to the caller: the settings open empty
            // and stay usable.
            QCOMPARE(settings->status(), QSettings::NoError);
            QVERIFY(settings->allKeys().isEmpty());
            // Saving afterwards shows that the new file goes to the old path and leaves the copy
            // set aside alone.
            settings->setValue(QStringLiteral("k"), 1);
            syncSettings(*settings);
        }
        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("Tamro.json.unreadable-*")});
        // Exactly one copy, so neither the open nor the later save may set a second file aside.
        QCOMPARE(aside.size(), 1);
        QFile kept(dir.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);
    }

    void readableFilesStayInPlace_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");
        // An empty key means that there is no value to look up: this row checks only that a file
        // of zero bytes is not treated as broken.
        QTest::newRow("empty file") << QByteArray() << QString() << QVariant();
        QTest::newRow("3.0 is an integer") << QByteArray(R"({"n":3.0})") << QStringLiteral("n") << QVariant(qint64(3));
        QTest::newRow("unknown @ key is a map") << QByteArray(R"({"m":{"@other":true}})") << QStringLiteral("m")
                                                << QVariant(QVariantMap{{QStringLiteral("@other"), true}});
        // The bytes EF BB BF are U+FEFF in UTF-8. At the start of a key they belong to the key and
        // must not be dropped like a byte order mark.
        QTest::newRow("key beginning with U+FEFF") << QByteArray("{\"\xEF\xBB\xBFk\":1}") << QStringLiteral("\uFEFFk")
                                                   << QVariant(qint64(1));
        QTest::newRow("first of repeated keys") << QByteArray(R"({"k":1,"k":2})") << QStringLiteral("k")
                                                << QVariant(qint64(1));
    }

    void readableFilesStayInPlace()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tamro.json"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const std::unique_ptr<QSettings> settings = openJsonSettings(path);
        // Looked at straight after opening, before any save, so it is the reading alone that must
        // leave the file in place.
        QVERIFY(QDir(dir.path()).entryList({QStringLiteral("*.unreadable-*")}).isEmpty());
        if (!key.isEmpty())
            QVERIFY(sameValue(settings->value(key), expected));
    }

    // The file made, while the settings are open, something a save must not
    // write through. Each save is refused with one line, what lies there
    // keeps its kind, owner, mode and content, a FIFO is never opened, a run
    // of refusals is told once, and the refused change lands with the next
    // save once the file is a file again.
    void savesKeepWhatTheFileLeadsTo_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to a device node") << QStringLiteral("device");
        QTest::newRow("link to another user's file") << QStringLiteral("foreign");
        QTest::newRow("FIFO") << QStringLiteral("fifo");
        // As root: /etc/docker/daemon.json, a JSON object like a settings file.
        QTest::newRow("link to another program's file of this user's") << QStringLiteral("unlike");
    }

    // Fifty changes over a refused file (a dragged slider) say it once, and
    // the window is told once.
    void savesKeepWhatTheFileLeadsTo()
    {
        QFETCH(QString, kind);
        // Skipped before anything is set up, since mknod for a device and chown to another user
        // would fail without root.
        if ((kind == QStringLiteral("device") || kind == QStringLiteral("foreign")) && ::geteuid() != 0)
            QSKIP("a device node or another user's file is made as root only");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tamro.json"));
        const QByteArray target = QFile::encodeName(dir.filePath(QStringLiteral("target")));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(R"({"before":1})");
        }
        const std::unique_ptr<QSettings> settings = openJsonSettings(path);
        // Proves that the good file was loaded before it is swapped below. "before" then lives on
        // in the open settings alone, and the last save must bring it back.
        QCOMPARE(settings->value(QStringLiteral("before")), QVariant(qint64(1)));
        QVERIFY(QFile::remove(path));
        if (kind == QStringLiteral("device")) {
            QCOMPARE(::mknod(target.constData(), S_IFCHR | 0644, makedev(1, 5)), 0);
        } else if (kind == QStringLiteral("foreign")) {
            QFile file(QFile::decodeName(target));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(R"({"theirs":true})");
            file.close();
            // Changed once the content is written and closed; from here on the target belongs to
            // another user.
            QCOMPARE(::chown(target.constData(), 65534, 65534), 0);
        } else if (kind == QStringLiteral("unlike")) {
            QFile file(QFile::decodeName(target));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(R"({"log-level":"warn","storage-driver":"overlay2"})");
        }
        if (kind == QStringLiteral("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(QFile::decodeName(target), path));
        // What a save could damage: the FIFO lies at the settings path itself, while in the other
        // cases the path is a link and the target behind it is watched.
        const QByteArray leads = kind == QStringLiteral("fifo") ? QFile::encodeName(path) : target;
        // Takes a fingerprint: inode, mode, owner, device number and content. The inode gives away
        // a file replaced by one with equal content. Only a regular file is read, as opening a
        // FIFO can block and a device need not come to an end.
        const auto look = [&leads] {
            struct stat status {};
            ::lstat(leads.constData(), &status);
            QFile file(QFile::decodeName(leads));
            const QByteArray bytes = S_ISREG(status.st_mode) && file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                                                 : QByteArray();
            return QStringList{QString::number(status.st_ino), QString::number(status.st_mode, 8),
                               QString::number(status.st_uid), QString::number(status.st_rdev),
                               QString::fromUtf8(bytes)};
        };
        const QStringList before = look();
        // Discards notices left by earlier tests, so that the count below covers this run only.
        KeptFileNotices::shared().takeUnsaved();
        test::FifoFeeder feeder(QFile::encodeName(path));
        test::LogCapture log;
        for (int change = 0; change < 50; ++change) {
            // The first pass sets "first" to 1, the other 49 set "second" to 1 up to 49, so each
            // pass is a real change.
            settings->setValue(change == 0 ? QStringLiteral("first") : QStringLiteral("second"), change == 0 ? 1 : change);
            syncSettings(*settings);
            SnapshotFileWriter::flushWritersOf(path);
        }
        // Brings "second" back to 1, so that the check at the end can look for the same text,
        // "key":1, for all four keys.
        settings->setValue(QStringLiteral("second"), 1);
        syncSettings(*settings);
        SnapshotFileWriter::flushWritersOf(path);
        QVERIFY(!feeder.opened());
        // The FIFO is neither compared nor removed by the test. Still, the read below must find
        // the settings at this path, so a save has to put a file in its place without opening it.
        if (kind != QStringLiteral("fifo")) {
            QCOMPARE(look(), before);
            QCOMPARE(log.matching(QStringLiteral("Failed to save the settings file")).size(), 1);
            QCOMPARE(KeptFileNotices::shared().takeUnsaved().size(), 1);
            // Removes the link and not its target, which frees the path for an ordinary file.
            QVERIFY(QFile::remove(path));
        }
        settings->setValue(QStringLiteral("third"), 1);
        syncSettings(*settings);
        SnapshotFileWriter::flushWritersOf(path);
        const StoredFileRead read = readStoredFile(path);
        QVERIFY(read.wasRead());
        // The values set while saves were refused must be there next to "third", and so must
        // "before" from the file that was removed.
        for (const char *key : {"before", "first", "second", "third"})
            QVERIFY2(read.bytes.contains(QByteArray("\"") + key + "\":1"), read.bytes.constData());
        // Nothing from the files the link led to may have been merged into the settings.
        QVERIFY(!read.bytes.contains("theirs"));
        QVERIFY(!read.bytes.contains("log-level"));
    }

    // A link to a settings file this app wrote (kept with the user's other
    // files) is written through, as a link to an empty file is.
    void aLinkToTheAppsOwnSettingsIsWrittenThrough_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::newRow("the app's own file") << false;
        QTest::newRow("an empty file") << true;
    }
    void aLinkToTheAppsOwnSettingsIsWrittenThrough()
    {
        QFETCH(bool, empty);
        QTemporaryDir dir;
        const QString kept = dir.filePath(QStringLiteral("dotfiles/Tamro.json"));
        QVERIFY(QDir().mkpath(QFileInfo(kept).path()));
        if (empty) {
            QFile file(kept);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            // Lets the app's own code write the target, so that it has the form a later save
            // recognises; the flush finishes it before the link is made.
            const std::unique_ptr<QSettings> first = openJsonSettings(kept);
            first->setValue(QStringLiteral("before"), 1);
            syncSettings(*first);
            SnapshotFileWriter::flushWritersOf(kept);
        }
        const QString path = dir.filePath(QStringLiteral("config/Tamro.json"));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // The link lies in config and points to the file in dotfiles, so replacing the file at the
        // link's path would be noticed.
        QVERIFY(QFile::link(kept, path));
        const std::unique_ptr<QSettings> settings = openJsonSettings(path);
        test::LogCapture log;
        settings->setValue(QStringLiteral("after"), 2);
        syncSettings(*settings);
        SnapshotFileWriter::flushWritersOf(path);
        QVERIFY2(log.failures().isEmpty(), qPrintable(log.failures().join(u'\n')));
        // A save that renamed a new file over the path would leave a plain file here and the kept
        // file out of date.
        QVERIFY(QFileInfo(path).isSymLink());
        const std::unique_ptr<QSettings> reread = openJsonSettings(kept);
        QCOMPARE(reread->value(QStringLiteral("after")), QVariant(qint64(2)));
        // The empty target never held "before", so it reads as invalid; the other target must keep
        // its 1 beside the new "after".
        QCOMPARE(reread->value(QStringLiteral("before")), empty ? QVariant() : QVariant(qint64(1)));
    }

    // The user's editor leaves a broken file while the app runs: the next
    // save sets it aside, as a start does, before it writes the settings.
    void aBrokenFileWrittenWhileRunningIsSetAsideBeforeTheSave()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tamro.json"));
        const std::unique_ptr<QSettings> settings = openJsonSettings(path);
        settings->setValue(QStringLiteral("kept"), 1);
        syncSettings(*settings);
        SnapshotFileWriter::flushWritersOf(path);
        // Ends after the colon, so it is not JSON, although "kept": 1 can still be read by eye.
        // The settings must come from memory, not be salvaged from this text.
        const QByteArray edited(R"({"kept": 1, "typo": )");
        {
            // Written behind the back of the open settings, which still hold kept = 1 from their
            // last save.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(edited), edited.size());
        }
        test::LogCapture log;
        settings->setValue(QStringLiteral("next"), 2);
        syncSettings(*settings);
        SnapshotFileWriter::flushWritersOf(path);
        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("Tamro.json.unreadable-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile copy(dir.filePath(aside.constFirst()));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The user's edit must survive byte for byte, as the save puts a new file at its old path.
        QCOMPARE(copy.readAll(), edited);
        QCOMPARE(log.matching(QStringLiteral("Settings file was unreadable (not JSON); moved aside as ")).size(), 1);
        const std::unique_ptr<QSettings> reread = openJsonSettings(path);
        // Both the value from before the edit and the new one must be in the file: setting the
        // broken file aside must not empty the settings in memory.
        QCOMPARE(reread->value(QStringLiteral("kept")), QVariant(qint64(1)));
        QCOMPARE(reread->value(QStringLiteral("next")), QVariant(qint64(2)));
    }

    // A lock that cannot be made (a full or read-only folder, one this user
    // may not write) is no other process's: each change's save fails with
    // the cause, said once and told to the window once, the changes kept
    // for the next save; the quit's save names the cause and does not wait
    // out a lock (its bound, 500 ms, is what a held lock would be given).
    void aLockThatCannotBeMadeFailsTheSaveWithItsCause_data()
    {
        QTest::addColumn<QString>("folderKind");
        QTest::addColumn<int>("cause");
        // Permission bits do not stop root, so the folder is made to refuse writes in another way
        // for each kind of user. The errno in the row gives the text the messages must contain.
        if (::geteuid() == 0) {
            // Root writes any folder: a mount refuses it.
            QTest::newRow("full tmpfs") << QStringLiteral("full") << ENOSPC;
            QTest::newRow("read-only tmpfs") << QStringLiteral("read-only") << EROFS;
        } else {
            // Mode 0500 lets the owner list and enter the folder but not create files in it, so
            // the settings can be read while the lock cannot be made.
            QTest::newRow("folder this user may not write") << QStringLiteral("0500") << EACCES;
        }
    }
    void aLockThatCannotBeMadeFailsTheSaveWithItsCause()
    {
        QFETCH(QString, folderKind);
        QFETCH(int, cause);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("config"));
        QVERIFY(QDir().mkpath(folder));
        const bool mounted = folderKind != QStringLiteral("0500");
        if (mounted)
            QCOMPARE(QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                                 QStringLiteral("-o"), QStringLiteral("size=64k"),
                                                                 QStringLiteral("tamro-test"), folder}),
                     0);
        // Declared after dir and before the checks that may return early. It therefore runs on
        // each way out from here, and before dir is deleted, which needs the mount gone and the
        // folder writable again.
        const auto unmount = qScopeGuard([&] {
            if (mounted)
                QProcess::execute(QStringLiteral("umount"), {folder});
            else
                QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        const QString path = folder + QStringLiteral("/Tamro.json");
        {
            // The settings file has to exist before the folder is filled or closed to writes, so
            // that there is something to load.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(R"({"before":1})");
        }
        const QString filler = folder + QStringLiteral("/filler");
        if (folderKind == QStringLiteral("full")) {
            QFile file(filler);
            // Unbuffered, so that each write reports at once what the file system took. At most 16
            // blocks of 4096 bytes fit into 64 KiB, and the loop ends at the first write that
            // falls short or fails.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (file.write(block) == block.size()) {
            }
        } else if (folderKind == QStringLiteral("read-only")) {
            QCOMPARE(QProcess::execute(QStringLiteral("mount"),
                                       {QStringLiteral("-o"), QStringLiteral("remount,ro"), folder}),
                     0);
        } else {
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
        const std::unique_ptr<QSettings> settings = openJsonSettings(path);
        // Loading works although no lock can be made; only saving is affected.
        QCOMPARE(settings->value(QStringLiteral("before")), QVariant(qint64(1)));
        KeptFileNotices::shared().takeUnsaved();
        test::LogCapture log;
        for (int change = 0; change < 50; ++change) {
            // Each pass adds a key of its own, change0 = 0 up to change49 = 49, so a lost change
            // would leave a gap that a later one does not cover.
            settings->setValue(QStringLiteral("change%1").arg(change), change);
            syncSettings(*settings);
        }
        SnapshotFileWriter::flushWritersOf(path);
        // The system's own text for the errno, so the check holds in whatever language strerror
        // answers.
        const QString why = QString::fromLocal8Bit(std::strerror(cause));
        const QStringList failed = log.matching(QStringLiteral("Failed to save the settings file"));
        // Fifty failed saves with the same cause must leave a single line, and likewise a single
        // notice below.
        QCOMPARE(failed.size(), 1);
        QVERIFY2(failed.constFirst().contains(why), qPrintable(failed.constFirst()));
        QVERIFY(!log.contains(QStringLiteral("another process")));
        QCOMPARE(KeptFileNotices::shared().takeUnsaved().size(), 1);
        // A returned text is the reason why the settings are unsaved; nullopt means that they were
        // saved.
        const std::optional<QString> unsaved = saveSettingsForQuit(*settings, std::chrono::milliseconds(500));
        QVERIFY(unsaved);
        QVERIFY2(unsaved->contains(why) && !unsaved->contains(QStringLiteral("another process")), qPrintable(*unsaved));
        // Still one line after the quit's attempt: its reason is handed back to the caller and not
        // logged again.
        QCOMPARE(log.matching(QStringLiteral("Failed to save the settings file")).size(), 1);

        // Room again: the next save writes every change kept.
        if (folderKind == QStringLiteral("full"))
            QVERIFY(QFile::remove(filler));
        else if (folderKind == QStringLiteral("read-only"))
            QCOMPARE(QProcess::execute(QStringLiteral("mount"),
                                       {QStringLiteral("-o"), QStringLiteral("remount,rw"), folder}),
                     0);
        else
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // No value is set after the obstacle is gone, so this save has to write the changes kept
        // from the failed ones.
        QCOMPARE(saveSettingsForQuit(*settings, std::chrono::milliseconds(500)), std::nullopt);
        const StoredFileRead read = readStoredFile(path);
        QVERIFY(read.wasRead());
        // Checks the value loaded at the start and the first and last of the fifty changes.
        for (const char *key : {"\"before\":1", "\"change0\":0", "\"change49\":49"})
            QVERIFY2(read.bytes.contains(key), read.bytes.constData());
    }

    // A lock a live process holds keeps a save back and is left to its
    // holder: a change's save lands by itself once the holder is gone; the
    // quit's waits a little, then says why the change is unsaved.
    void aLockALiveProcessHoldsKeepsTheSaveBack_data()
    {
        QTest::addColumn<bool>("atQuit");
        QTest::newRow("a change's save") << false;
        QTest::newRow("the quit's save") << true;
    }

    void aLockALiveProcessHoldsKeepsTheSaveBack()
    {
        QFETCH(bool, atQuit);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tamro.json"));
        const std::unique_ptr<QSettings> settings = openJsonSettings(path);
        QProcess holder;
        // Sleeps far longer than the test needs, so the lock's owner is alive until the test kills
        // it.
        holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(holder.waitForStarted());
        holdLock(path, holder.processId());
        settings->setValue(QStringLiteral("k"), 1);
        if (atQuit) {
            // The time given is the bound for waiting on the lock; the holder outlives it, so the
            // call must come back with a reason.
            const std::optional<QString> unsaved = saveSettingsForQuit(*settings, std::chrono::milliseconds(300));
            QVERIFY(unsaved);
            QVERIFY2(unsaved->contains(QStringLiteral("another process holds")), qPrintable(*unsaved));
        } else {
            syncSettings(*settings);
            SnapshotFileWriter::flushWritersOf(path);
        }
        // No settings file existed before, so one appearing now would mean that the save had
        // ignored the lock.
        QVERIFY(!QFile::exists(path));
        // The lock file must still be there as well: a save that gave up may not clear away what
        // another process holds.
        QVERIFY(QFile::exists(path + QStringLiteral(".lock")));
        holder.kill();
        // Waiting also collects the dead child. Until then its process id still exists, and the
        // lock would go on looking held.
        QVERIFY(holder.waitForFinished());
        // The quit's save has to be asked for again, whereas a change's save must land with no
        // further call, which is why that branch only waits for the file.
        if (atQuit)
            QCOMPARE(saveSettingsForQuit(*settings, std::chrono::milliseconds(300)), std::nullopt);
        else
            QTRY_VERIFY(QFile::exists(path));
        // QVariant compares numbers by value, so the int 1 here matches a qint64 read from the
        // file as well.
        QCOMPARE(openJsonSettings(path)->value(QStringLiteral("k")), QVariant(1));
    }
};

// Written out instead of using a QTEST macro, because the program has a second role as the writing
// child process.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Needs exactly the program, the flag and a path; with other arguments the test run starts and
    // receives them unchanged.
    if (argc == 3 && qstrcmp(argv[1], "--write-samples") == 0) {
        writeSamples(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    TestJsonSettings test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_jsonsettings.moc"
