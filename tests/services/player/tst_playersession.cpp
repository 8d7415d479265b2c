#include "PlayerTestSupport.h"
#include "TrackStateFakes.h"

#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "support/LogCapture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QLoggingCategory>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "platform/storage/KeptFileNotices.h"

#include <cstdio>
#include <sys/stat.h>

#include <limits>

using namespace tamro;
using namespace tamro::test;

namespace playersession_test {

class FakeAuth final : public PlayerAuthState
{
public:
    bool guest = false;
    bool isLoggedIn() const override { return !guest; }
    bool isGuestModeEnabled() const override { return guest; }
};

// Saves for real; only the web queue sync is recorded.
class SessionPlayer : public PlayerService
{
public:
    using PlayerService::PlayerService;
    using PlayerService::saveQueueForPersistence;
    using PlayerService::restoreQueueFromPersistence;
    int webQueueSyncs = 0;
    int smartFills = 0;

protected:
    void syncWebQueue() override { ++webQueueSyncs; }
    Task<void> fillSmartShuffleWindow(NativeQueueMaintenanceContext) override
    {
        ++smartFills;
        co_return;
    }
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct Fixture
{
    TempSettings prefs;
    // The settings file's keys, where older versions kept the session.
    QSettings session{prefs.dir.filePath(QStringLiteral("playback-session.ini")), QSettings::IniFormat};
    const QString dataFolder = prefs.dir.filePath(QStringLiteral("data"));
    const QString sessionPath = dataFolder + QStringLiteral("/playback-session.json");
    FakePlayerWebView web;
    ManualClock clock;
    FakeAuth auth;
    SessionPlayer player{*prefs.settings, web, clock};

    Fixture()
    {
        player.queuePersistenceDefaults = &session;
        player.setPlaybackSessionFile(sessionPath);
        player.setAuthService(&auth);
    }
    // The session file as the writer left it.
    QByteArray recordBytes()
    {
        player.flushPlaybackSession();
        return readAll(sessionPath);
    }
    void storeRecord(const QByteArray &bytes) { writeAll(sessionPath, bytes); }
    // Copies kept aside as unreadable.
    QStringList keptCopies() const
    {
        return QDir(dataFolder).entryList({QStringLiteral("playback-session.unreadable-*")}, QDir::Files);
    }
    // Makes the entry at `row` current and owning the playback.
    void play(int row)
    {
        player.setCurrentIndex(row);
        player.setCurrentTrack(*player.queueEntries().at(row).song);
        player.setActivePlaybackQueueEntryID(player.queueEntries().at(row).id);
    }
    QJsonObject record() { return QJsonDocument::fromJson(recordBytes()).object(); }
    QStringList videoIds(const char *key)
    {
        QStringList ids;
        for (const QJsonValue &song : record().value(QLatin1String(key)).toArray())
            ids.append(song.toObject().value(QStringLiteral("videoId")).toString());
        return ids;
    }
    bool hasAnyKey()
    {
        player.flushPlaybackSession();
        return QFile::exists(sessionPath);
    }
};

void runPosted()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

QByteArray songJson(const QString &videoId, const QString &id = {})
{
    Song s = song(videoId);
    if (!id.isEmpty())
        s.id = id;
    return QJsonDocument(s.toJson()).toJson(QJsonDocument::Compact);
}

// A record with the given queue and extra members spliced in as JSON text.
QByteArray recordText(const QStringList &videoIds, const QByteArray &extra)
{
    QByteArray queue;
    // "v:id" gives the song "v" another list id.
    for (const QString &id : videoIds)
        queue += (queue.isEmpty() ? "" : ",") + songJson(id.section(u':', 0, 0), id.section(u':', 1));
    return "{\"queue\":[" + queue + "],\"progress\":12,\"duration\":100" + extra + "}";
}

Song likedSong(const QString &videoId)
{
    Song s = song(videoId);
    s.likeStatus = LikeStatus::like;
    s.isInLibrary = true;
    s.playlistSetVideoId = QStringLiteral("set-") + videoId;
    s.duration = 200;
    return s;
}

} // namespace
using namespace playersession_test;

class TestPlayerSession : public QObject
{
    Q_OBJECT

    enum UserAction { NewQueue, SignOut, Quit, GuestStart };

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false")); }

    void emptyQueueRemovesTheSavedSession()
    {
        Fixture f;
        f.player.setQueue(entries({"a", "b"}));
        f.play(1);
        f.player.saveQueueForPersistence(std::nullopt, true);
        QVERIFY(f.hasAnyKey());
        QCOMPARE(f.player.restoredPlaybackSessionOwnerScope(), std::optional<QString>(QStringLiteral("authenticated")));

        f.player.setCurrentTrack(std::nullopt);
        f.player.setQueue(QList<QueueEntry>{});
        QTest::ignoreMessage(QtInfoMsg, "Cleared saved playback session (queue is empty)");
        f.player.saveQueueForPersistence(std::nullopt, true);
        QVERIFY(!f.hasAnyKey());
        QVERIFY(!f.player.restoredPlaybackSessionOwnerScope());
        // A quit saves twice (as it asks to end and as it ends): the second
        // finds nothing to clear and says nothing.
        LogCapture log;
        f.player.saveQueueForPersistence(std::nullopt, true);
        QVERIFY(!log.contains(QStringLiteral("Cleared saved playback session")));
    }

    void suppressedEmptySaveKeepsTheSessionOnce()
    {
        Fixture f;
        f.player.setQueue(entries({"a"}));
        f.play(0);
        f.player.saveQueueForPersistence(std::nullopt, false);
        f.player.setCurrentTrack(std::nullopt);
        f.player.setQueue(QList<QueueEntry>{});
        f.player.setSuppressNextEmptyQueuePersistence(true);
        QTest::ignoreMessage(QtInfoMsg, "Skipped clearing saved playback session after guest-startup cleanup");
        f.player.saveQueueForPersistence(std::nullopt, false);
        QVERIFY(f.hasAnyKey());
        QVERIFY(!f.player.suppressNextEmptyQueuePersistence());
        f.player.saveQueueForPersistence(std::nullopt, false);
        QVERIFY(!f.hasAnyKey());
        QCOMPARE(f.player.webQueueSyncs, 0);
    }

    void onlySuggestionsRemoveTheSession()
    {
        Fixture f;
        f.player.setQueue(entries({"a"}));
        f.play(0);
        f.player.saveQueueForPersistence(std::nullopt, false);
        QList<QueueEntry> list = entries({"s1", "s2"});
        for (QueueEntry &entry : list)
            entry.source = QueueEntry::Source::suggested;
        f.player.setCurrentTrack(std::nullopt);
        f.player.setActivePlaybackQueueEntryID(std::nullopt);
        f.player.setQueue(list);
        f.player.saveQueueForPersistence(std::nullopt, true);
        QVERIFY(!f.hasAnyKey());
        QCOMPARE(f.player.webQueueSyncs, 0);
    }

    void currentTrackWithoutAnOwningEntry()
    {
        Fixture f;
        f.player.setQueue(entries({"a", "b", "c"}));
        f.player.setCurrentIndex(2);
        f.player.setCurrentTrack(song(QStringLiteral("elsewhere")));
        f.player.saveQueueForPersistence(std::nullopt, true);
        QCOMPARE(f.videoIds("queue"), QStringList{QStringLiteral("elsewhere")});
        QCOMPARE(f.record().value(QStringLiteral("entrySources")).toArray(), QJsonArray{QStringLiteral("queued")});
        QCOMPARE(f.record().value(QStringLiteral("currentIndex")).toInteger(), 0);
        QCOMPARE(f.player.webQueueSyncs, 1);
    }

    void suggestionsAreLeftOutButTheOwningOne()
    {
        Fixture f;
        QList<QueueEntry> list = entries({"a", "s1", "b", "s2", "c"});
        list[1].source = QueueEntry::Source::suggested;
        list[3].source = QueueEntry::Source::suggested;
        f.player.setQueue(list);
        f.play(3);
        f.player.saveQueueForPersistence(std::nullopt, false);
        QCOMPARE(f.videoIds("queue"), (QStringList{"a", "b", "s2", "c"}));
        QCOMPARE(f.record().value(QStringLiteral("entrySources")).toArray(),
                 (QJsonArray{"queued", "queued", "suggested", "queued"}));
        QCOMPARE(f.record().value(QStringLiteral("currentIndex")).toInteger(), 2);
        QCOMPARE(f.record().value(QStringLiteral("currentVideoId")).toString(), QStringLiteral("s2"));
        QCOMPARE(f.record().value(QStringLiteral("shuffleMode")).toString(), QStringLiteral("off"));
    }

    void positionIsClamped_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<std::optional<double>>("songDuration");
        QTest::addColumn<double>("savedProgress");
        QTest::addColumn<double>("savedDuration");
        QTest::newRow("negative") << -3.0 << std::optional<double>(200) << 0.0 << 200.0;
        QTest::newRow("beyond the end") << 250.0 << std::optional<double>(200) << 200.0 << 200.0;
        QTest::newRow("unknown duration") << 250.0 << std::optional<double>() << 250.0 << 0.0;
    }
    void positionIsClamped()
    {
        QFETCH(double, progress);
        QFETCH(std::optional<double>, songDuration);
        QFETCH(double, savedProgress);
        QFETCH(double, savedDuration);
        Fixture f;
        QList<QueueEntry> list = entries({"a"});
        list[0].song.edit().duration = songDuration;
        f.player.setQueue(list);
        f.play(0);
        f.player.setProgress(progress);
        f.player.saveQueueForPersistence(std::nullopt, false);
        QCOMPARE(f.record().value(QStringLiteral("progress")).toDouble(), savedProgress);
        QCOMPARE(f.record().value(QStringLiteral("duration")).toDouble(), savedDuration);
    }

    void nonFiniteNumberWritesNothing()
    {
        Fixture f;
        QList<QueueEntry> list = entries({"a", "b"});
        f.player.setQueue(list);
        f.play(0);
        f.player.saveQueueForPersistence(std::nullopt, false);
        const QByteArray before = f.recordBytes();
        list[1].song.edit().duration = std::numeric_limits<double>::infinity();
        f.player.setQueue(list);
        f.play(0);
        QTest::ignoreMessage(QtCriticalMsg, "Failed to save playback session: a number is not finite");
        f.player.saveQueueForPersistence(std::nullopt, true);
        QCOMPARE(f.recordBytes(), before);
        QCOMPARE(f.player.webQueueSyncs, 1);
    }

    void unchangedSaveIsSkippedUntilTheFileGoesMissing()
    {
        Fixture f;
        f.player.setQueue(entries({"a", "b"}));
        f.play(1);
        f.player.setProgress(12);
        const int writes = f.player.queuePersistenceWriteCountForTesting;
        f.player.saveQueueForPersistence(std::nullopt, true);
        QCOMPARE(f.player.queuePersistenceWriteCountForTesting, writes + 1);
        const QByteArray first = f.recordBytes();
        f.player.saveQueueForPersistence(std::nullopt, true);
        QCOMPARE(f.player.queuePersistenceWriteCountForTesting, writes + 1);
        QCOMPARE(f.player.webQueueSyncs, 2);
        // A title that arrives later is a change, though the video id is the same.
        QList<QueueEntry> enriched = f.player.queueEntries();
        enriched[0].song.edit().title = QStringLiteral("Enriched");
        f.player.setQueue(enriched);
        f.player.saveQueueForPersistence(std::nullopt, false);
        QCOMPARE(f.player.queuePersistenceWriteCountForTesting, writes + 2);
        QVERIFY(f.recordBytes().contains("Enriched"));
        f.player.setQueue(entries({"a", "b"}));
        f.play(1);
        f.player.saveQueueForPersistence(std::nullopt, false);
        QCOMPARE(f.recordBytes(), first);

        QVERIFY(QFile::remove(f.sessionPath));
        const int before = f.player.queuePersistenceWriteCountForTesting;
        f.player.saveQueueForPersistence(std::nullopt, false);
        QCOMPARE(f.player.queuePersistenceWriteCountForTesting, before + 1);
        QCOMPARE(f.recordBytes(), first);
    }

    void guestFormAndPreShuffleFields()
    {
        Fixture f;
        f.auth.guest = true;
        QList<QueueEntry> list;
        for (const char *id : {"a", "b", "c", "d"})
            list.append(QueueEntry::make(likedSong(QLatin1String(id))));
        f.player.setQueue(QList<QueueEntry>{list[2], list[0], list[3]});
        // "b" was in the order before shuffling but is gone now.
        f.player.setQueueOrderBeforeShuffle(list);
        f.player.storeShuffleMode(ShuffleMode::on);
        f.play(2);
        f.player.saveQueueForPersistence(std::nullopt, false);

        const QJsonObject r = f.record();
        QCOMPARE(r.value(QStringLiteral("ownerScope")).toString(), QStringLiteral("guest"));
        QCOMPARE(r.value(QStringLiteral("shuffleMode")).toString(), QStringLiteral("on"));
        QCOMPARE(f.videoIds("preShuffleQueue"), (QStringList{"a", "c", "d"}));
        QCOMPARE(r.value(QStringLiteral("preShuffleEntryIndices")).toArray(), (QJsonArray{1, 0, 2}));
        QCOMPARE(r.value(QStringLiteral("preShuffleActiveIndex")).toInteger(), 2);
        QCOMPARE(r.value(QStringLiteral("preShuffleEntrySources")).toArray(), (QJsonArray{"queued", "queued", "queued"}));
        for (const QJsonArray &songs :
             {r.value(QStringLiteral("queue")).toArray(), r.value(QStringLiteral("preShuffleQueue")).toArray()}) {
            for (const QJsonValue &value : songs) {
                const QJsonObject song = value.toObject();
                QVERIFY(!song.contains(QStringLiteral("likeStatus")));
                QVERIFY(!song.contains(QStringLiteral("isInLibrary")));
                QVERIFY(!song.contains(QStringLiteral("feedbackTokens")));
                QVERIFY(song.contains(QStringLiteral("playlistSetVideoId")));
            }
        }
        // The live queue keeps its account metadata.
        QCOMPARE(f.player.queue().first().likeStatus, std::optional<LikeStatus>(LikeStatus::like));

        // An independent reader agrees on the stored bytes.
        const QString script = QFINDTESTDATA("check_session_record.py");
        QVERIFY(!script.isEmpty());
        QFile file(f.prefs.dir.filePath(QStringLiteral("record.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(f.recordBytes());
        file.close();
        QProcess python;
        python.start(QStringLiteral("python3"), {script, file.fileName()});
        QVERIFY(python.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), QStringLiteral("ok"));
        QCOMPARE(python.exitCode(), 0);
    }

    void deferredRestoreKeepsTheRestoredScope()
    {
        Fixture f;
        f.player.setQueue(entries({"a"}));
        f.play(0);
        f.player.setRestoredPlaybackSessionOwnerScope(QStringLiteral("authenticated"));
        f.player.setIsPendingRestoredLoadDeferred(true);
        f.player.saveQueueForPersistence(QStringLiteral("guest"), false);
        QCOMPARE(f.record().value(QStringLiteral("ownerScope")).toString(), QStringLiteral("authenticated"));
        f.player.setHasResolvedStartupPlaybackOwnership(true);
        f.player.saveQueueForPersistence(QStringLiteral("guest"), false);
        QCOMPARE(f.record().value(QStringLiteral("ownerScope")).toString(), QStringLiteral("guest"));
    }
    // restoring

    void saveThenRestoreIntoANewPlayer()
    {
        Fixture f;
        QList<QueueEntry> list = entries({"a", "b", "c", "d"});
        list[1].source = QueueEntry::Source::suggested;
        list[2].song.edit().duration = 180;
        f.player.setQueue(QList<QueueEntry>{list[2], list[0], list[1], list[3]});
        f.player.setQueueOrderBeforeShuffle(list);
        f.player.storeShuffleMode(ShuffleMode::on);
        f.play(0);
        f.player.setProgress(61.5);
        f.player.saveQueueForPersistence(std::nullopt, false);
        f.player.flushPlaybackSession();

        FakePlayerWebView web;
        SessionPlayer restored(*f.prefs.settings, web, f.clock);
        restored.setPlaybackSessionFile(f.sessionPath);
        QVERIFY(runSync(restored.restoreQueueFromPersistence()));
        QCOMPARE(restored.queue(), (QList<Song>{song("c"), song("a"), song("d")}));
        QCOMPARE(restored.currentIndex(), 0);
        QCOMPARE(restored.currentTrack()->videoId, QStringLiteral("c"));
        QCOMPARE(restored.progress(), 61.5);
        QCOMPARE(restored.duration(), 180.0);
        QCOMPARE(restored.shuffleMode(), ShuffleMode::on);
        QCOMPARE(restored.restoredPlaybackSessionOwnerScope(), std::optional<QString>(QStringLiteral("authenticated")));
        QVERIFY(restored.isPendingRestoredLoadDeferred());
        // The pre-shuffle order names the live entries, in the saved order.
        const QList<QUuid> ids = restored.queueEntryIDs();
        QVERIFY(restored.queueOrderBeforeShuffle());
        QList<QUuid> preShuffle;
        for (const QueueEntry &entry : *restored.queueOrderBeforeShuffle())
            preShuffle.append(entry.id);
        QCOMPARE(preShuffle, (QList<QUuid>{ids[1], ids[0], ids[2]}));
        for (const QueueEntry &entry : restored.queueEntries())
            QCOMPARE(entry.source, QueueEntry::Source::queued);
        runPosted();
    }

    // Each value is read on its own: a refused one counts as absent (or, for
    // a song, is skipped), the rest is restored, and the bytes are kept
    // aside whenever something was refused.
    void recordReading_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QStringList>("restoredQueue");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("kept");
        const QByteArray badSong = "{\"videoId\":\"bad\",\"title\":7}";
        QTest::newRow("fractional index") << recordText({"a"}, ",\"currentIndex\":1.5") << QStringList{"a"} << 0 << true;
        QTest::newRow("no optional keys") << recordText({"a", "b"}, ",\"currentIndex\":1") << QStringList{"a", "b"} << 1
                                          << false;
        QTest::newRow("null owner scope") << recordText({"a"}, ",\"currentIndex\":0,\"ownerScope\":null")
                                          << QStringList{"a"} << 0 << false;
        QTest::newRow("bad mode") << recordText({"a"}, ",\"currentIndex\":0,\"shuffleMode\":\"random\"")
                                  << QStringList{"a"} << 0 << true;
        QTest::newRow("bad source") << recordText({"a"}, ",\"currentIndex\":0,\"entrySources\":[\"radio\"]")
                                    << QStringList{"a"} << 0 << true;
        QTest::newRow("only song bad") << QByteArray("{\"queue\":[" + badSong + "],\"currentIndex\":0,\"progress\":1,"
                                                     "\"duration\":2}")
                                       << QStringList{} << -1 << true;
        // The current song stays current though an earlier one is skipped.
        QTest::newRow("one bad song") << QByteArray("{\"queue\":[" + songJson("a") + "," + badSong + "," + songJson("c")
                                                    + "," + songJson("d") + "],\"currentIndex\":2,\"progress\":12,"
                                                    "\"duration\":100,\"entrySources\":[\"queued\",\"queued\","
                                                    "\"queued\",\"queued\"]}")
                                      << QStringList{"a", "c", "d"} << 1 << true;
        QTest::newRow("bad index, video id") << recordText({"a", "b", "c"}, ",\"currentIndex\":\"two\",\"currentVideoId\":\"c\"")
                                             << QStringList{"a", "b", "c"} << 2 << true;
        QTest::newRow("truncated") << QByteArray("{\"currentIndex\":1,\"currentVideoId\":\"b\",\"queue\":[" + songJson("a")
                                                 + "," + songJson("b") + "," + songJson("c").left(10))
                                   << QStringList{"a", "b"} << 1 << true;
        QTest::newRow("not JSON") << QByteArray("\x01garbage") << QStringList{} << -1 << true;
        QTest::newRow("short sources") << recordText({"a", "b"}, ",\"currentIndex\":0,\"entrySources\":[\"suggested\"]")
                                       << QStringList{"a", "b"} << 0 << false;
        QTest::newRow("unknown keys") << recordText({"a"}, ",\"currentIndex\":0,\"later\":{\"x\":[1]}")
                                      << QStringList{"a"} << 0 << false;
        QTest::newRow("index past the end, video id") << recordText({"a", "b", "c", "d", "e"},
                                                                    ",\"currentIndex\":7,\"currentVideoId\":\"c\"")
                                                      << QStringList{"a", "b", "c", "d", "e"} << 2 << false;
        QTest::newRow("valid index wins") << recordText({"a", "b", "c"}, ",\"currentIndex\":1,\"currentVideoId\":\"c\"")
                                          << QStringList{"a", "b", "c"} << 1 << false;
        QTest::newRow("negative") << recordText({"a", "b"}, ",\"currentIndex\":-4") << QStringList{"a", "b"} << 0 << false;
        QTest::newRow("too large") << recordText({"a", "b", "c", "d", "e"}, ",\"currentIndex\":9")
                                   << QStringList{"a", "b", "c", "d", "e"} << 4 << false;
        // Stored ids meet the one id rule like any other: a song that breaks
        // it is skipped, a current id that breaks it is left out.
        QTest::newRow("id with a quote") << recordText({"a", "b\");x"}, ",\"currentIndex\":0")
                                         << QStringList{"a"} << 0 << true;
        QTest::newRow("overlong id") << recordText({"a", QString(129, u'b')}, ",\"currentIndex\":0")
                                     << QStringList{"a"} << 0 << true;
        QTest::newRow("id at the bound") << recordText({"a", QString(128, u'b')}, ",\"currentIndex\":1")
                                         << QStringList{"a", QString(128, u'b')} << 1 << false;
        QTest::newRow("current id with a line break")
            << recordText({"a"}, ",\"currentIndex\":0,\"currentVideoId\":\"a\\n\"") << QStringList{"a"} << 0 << true;
    }
    void recordReading()
    {
        QFETCH(QByteArray, record);
        QFETCH(QStringList, restoredQueue);
        QFETCH(int, index);
        QFETCH(bool, kept);
        Fixture f;
        f.storeRecord(record);
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.critical=false"));
        QSignalSpy reported(&KeptFileNotices::shared(), &KeptFileNotices::reported);
        KeptFileNotices::shared().takeAll();
        const bool restored = runSync(f.player.restoreQueueFromPersistence());
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false"));
        QCOMPARE(restored, !restoredQueue.isEmpty());
        // A restore leaves the file; a record with nothing to restore goes.
        QCOMPARE(f.hasAnyKey(), restored);
        QStringList videoIds;
        for (const Song &s : f.player.queue())
            videoIds.append(s.videoId);
        QCOMPARE(videoIds, restoredQueue);
        if (restored) {
            QCOMPARE(f.player.currentIndex(), index);
            QCOMPARE(f.player.currentTrack()->videoId, restoredQueue.at(index));
            QVERIFY(!f.player.restoredPlaybackSessionOwnerScope());
            for (const QueueEntry &entry : f.player.queueEntries())
                QCOMPARE(entry.source, QueueEntry::Source::queued);
        }
        QCOMPARE(f.keptCopies().size(), kept ? 1 : 0);
        if (kept) {
            QCOMPARE(readAll(QDir(f.dataFolder).filePath(f.keptCopies().first())), record);
            // What was read replaces the damaged file: it reads whole next time.
            if (restored) {
                QStringList refusals;
                QString error;
                QVERIFY(PlaybackSessionRecord::decode(f.recordBytes(), &error, &refusals));
                QCOMPARE(refusals, QStringList());
            }
            // The user is told, naming the copy.
            QVERIFY(reported.wait(1000) || reported.size() == 1);
            const QStringList notices = KeptFileNotices::shared().takeAll();
            QCOMPARE(notices.size(), 1);
            QVERIFY(notices.first().endsWith(f.keptCopies().first()));
        }
        runPosted();
    }

    void shuffleModeOnRestore_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<bool>("smartAvailable");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("fills");
        QTest::newRow("smart unavailable") << QByteArray(",\"shuffleMode\":\"smart\"") << false << int(ShuffleMode::on) << 0;
        QTest::newRow("smart") << QByteArray(",\"shuffleMode\":\"smart\"") << true << int(ShuffleMode::smart) << 1;
        QTest::newRow("none kept") << QByteArray() << true << int(ShuffleMode::on) << 0;
    }
    void shuffleModeOnRestore()
    {
        QFETCH(QByteArray, extra);
        QFETCH(bool, smartAvailable);
        QFETCH(int, mode);
        QFETCH(int, fills);
        Fixture f;
        f.player.storeShuffleMode(ShuffleMode::on);
        f.player.smartShuffleFeatureEnabled = [smartAvailable] { return smartAvailable; };
        f.storeRecord(recordText({"a"}, ",\"currentIndex\":0" + extra));
        QVERIFY(runSync(f.player.restoreQueueFromPersistence()));
        QCOMPARE(int(f.player.shuffleMode()), mode);
        runPosted();
        QCOMPARE(f.player.smartFills, fills);
    }

    void preShuffleMatching_data()
    {
        QTest::addColumn<QStringList>("live");
        QTest::addColumn<QByteArray>("preShuffle");
        QTest::addColumn<QList<int>>("expectedRows");
        // Indices that no longer fit fall back to matching; "x" is not in the queue.
        QTest::newRow("stale indices") << QStringList{"a", "b", "c"}
                                       << QByteArray(",\"preShuffleEntryIndices\":[0,0,2],\"preShuffleQueue\":[" + songJson("c")
                                                     + "," + songJson("x") + "," + songJson("a") + "]")
                                       << QList<int>{2, 0};
        QTest::newRow("duplicates take distinct rows")
            << QStringList{"a", "b", "a"}
            << QByteArray(",\"preShuffleQueue\":[" + songJson("a") + "," + songJson("a") + "," + songJson("b") + "]")
            << QList<int>{0, 2, 1};
        QTest::newRow("exact id before video id")
            << QStringList{"a", "a:other"}
            << QByteArray(",\"preShuffleQueue\":[" + songJson("a", "other") + "," + songJson("a", "x") + "]")
            << QList<int>{1, 0};
        // The current entry is the last row: the active position takes it though an equal row comes first.
        QTest::newRow("active entry") << QStringList{"a", "b", "a"}
                                      << QByteArray(",\"preShuffleActiveIndex\":0,\"preShuffleQueue\":[" + songJson("a")
                                                    + "," + songJson("a") + "]")
                                      << QList<int>{2, 0};
        // Other positions may not take the active entry, even when the active position cannot.
        QTest::newRow("active entry excluded") << QStringList{"b", "a"}
                                               << QByteArray(",\"preShuffleActiveIndex\":1,\"preShuffleQueue\":["
                                                             + songJson("a") + "," + songJson("b") + "]")
                                               << QList<int>{0};
        QTest::newRow("none match") << QStringList{"a"} << QByteArray(",\"preShuffleQueue\":[" + songJson("z") + "]")
                                    << QList<int>{};
        QTest::newRow("empty") << QStringList{"a"} << QByteArray(",\"preShuffleQueue\":[]") << QList<int>{};
    }
    void preShuffleMatching()
    {
        QFETCH(QStringList, live);
        QFETCH(QByteArray, preShuffle);
        QFETCH(QList<int>, expectedRows);
        Fixture f;
        f.storeRecord(recordText(live, ",\"currentIndex\":" + QByteArray::number(live.size() - 1) + preShuffle));
        QVERIFY(runSync(f.player.restoreQueueFromPersistence()));
        const QList<QUuid> ids = f.player.queueEntryIDs();
        QList<int> rows;
        if (f.player.queueOrderBeforeShuffle()) {
            QVERIFY(!expectedRows.isEmpty());
            for (const QueueEntry &entry : *f.player.queueOrderBeforeShuffle())
                rows.append(int(ids.indexOf(entry.id)));
        }
        QCOMPARE(rows, expectedRows);
        runPosted();
    }

    // The settings file's keys are read once, then removed: a readable
    // record moves to the session file as it was stored.
    void legacyRestore_data()
    {
        QTest::addColumn<QVariant>("record");
        QTest::addColumn<QVariant>("legacyQueue");
        QTest::addColumn<QVariant>("legacyIndex");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<bool>("movedToFile");
        QTest::addColumn<int>("kept");
        const QVariant none;
        const QVariant twoSongs = QByteArray("[" + songJson("a") + "," + songJson("b") + "]");
        QTest::newRow("record") << QVariant(recordText({"a", "b"}, ",\"currentIndex\":0")) << twoSongs << QVariant(1)
                                << true << true << 0;
        QTest::newRow("unreadable record, legacy queue") << QVariant(QByteArray("{")) << twoSongs << QVariant(5) << true
                                                         << false << 1;
        QTest::newRow("no keys") << none << none << none << false << false << 0;
        QTest::newRow("fractional legacy index") << none << twoSongs << QVariant(QStringLiteral("1.5")) << false << false
                                                 << 1;
        QTest::newRow("both unreadable") << QVariant(QByteArray("[]")) << QVariant(QByteArray("{\"a\":1}")) << QVariant(0)
                                         << false << false << 2;
        QTest::newRow("empty legacy queue") << none << QVariant(QByteArray("[]")) << QVariant(0) << false << false << 0;
        QTest::newRow("empty record") << QVariant(recordText({}, ",\"currentIndex\":0")) << twoSongs << QVariant(0) << true
                                      << false << 0;
    }
    void legacyRestore()
    {
        QFETCH(QVariant, record);
        QFETCH(QVariant, legacyQueue);
        QFETCH(QVariant, legacyIndex);
        QFETCH(bool, restored);
        QFETCH(bool, movedToFile);
        QFETCH(int, kept);
        Fixture f;
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.critical=false"));
        if (record.isValid())
            f.session.setValue(QStringLiteral("tamro.saved.playbackSession"), record);
        if (legacyQueue.isValid())
            f.session.setValue(QStringLiteral("tamro.saved.queue"), legacyQueue);
        if (legacyIndex.isValid())
            f.session.setValue(QStringLiteral("tamro.saved.queueIndex"), legacyIndex);
        f.session.setValue(QStringLiteral("unrelated"), 1);
        f.session.sync();
        QSettings session(f.session.fileName(), QSettings::IniFormat);
        f.player.queuePersistenceDefaults = &session;
        QCOMPARE(runSync(f.player.restoreQueueFromPersistence()), restored);
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false"));
        QSettings reread(f.session.fileName(), QSettings::IniFormat);
        QCOMPARE(reread.allKeys(), QStringList{QStringLiteral("unrelated")});
        QCOMPARE(f.hasAnyKey(), movedToFile);
        if (movedToFile)
            QCOMPARE(f.recordBytes(), record.toByteArray());
        QCOMPARE(f.keptCopies().size(), kept);
        if (restored) {
            QCOMPARE(f.player.queue(), (QList<Song>{song("a"), song("b")}));
            QCOMPARE(f.player.progress(), movedToFile ? 12.0 : 0.0);
            QVERIFY(!f.player.queueOrderBeforeShuffle());
            QVERIFY(!f.player.restoredPlaybackSessionOwnerScope());
        }
        KeptFileNotices::shared().takeAll();
        runPosted();
    }

    // The writer is handed the newest state at once; a player that goes away
    // right after a change (the app quitting) still leaves it on disk.
    void quitRightAfterAChangeKeepsIt()
    {
        Fixture f;
        {
            FakePlayerWebView web;
            SessionPlayer quitting(*f.prefs.settings, web, f.clock);
            quitting.setPlaybackSessionFile(f.sessionPath);
            for (int n = 1; n <= 20; ++n) {
                QStringList ids;
                for (int i = 0; i < n; ++i)
                    ids.append(QStringLiteral("v%1").arg(i));
                quitting.setQueue(entries(ids));
                quitting.setCurrentIndex(n - 1);
                quitting.setCurrentTrack(*quitting.queueEntries().at(n - 1).song);
                quitting.setActivePlaybackQueueEntryID(quitting.queueEntries().at(n - 1).id);
                quitting.saveQueueForPersistence(std::nullopt, false);
            }
        }
        QVERIFY(runSync(f.player.restoreQueueFromPersistence()));
        QCOMPARE(f.player.queue().size(), 20);
        QCOMPARE(f.player.currentIndex(), 19);
        runPosted();
    }

    // A writer killed at any point leaves the old file or the new one, whole.
    void killedWhileSavingLeavesAWholeFile()
    {
        Fixture f;
        QRandomGenerator random(QRandomGenerator::global()->generate());
        for (int round = 0; round < 12; ++round) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--save-loop"), f.sessionPath});
            QVERIFY(child.waitForStarted());
            // The child says when its first save is on disk.
            QVERIFY(child.waitForReadyRead(20000));
            QTest::qWait(int(random.bounded(1, 120)));
            child.kill();
            QVERIFY(child.waitForFinished());

            FakePlayerWebView web;
            SessionPlayer next(*f.prefs.settings, web, f.clock);
            next.setPlaybackSessionFile(f.sessionPath);
            QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false"));
            QVERIFY2(runSync(next.restoreQueueFromPersistence()), qPrintable(QStringLiteral("round %1").arg(round)));
            QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false"));
            // Each save holds songs "g<n>-0" … "g<n>-<size-1>" of one generation n.
            const QList<Song> restored = next.queue();
            QVERIFY(!restored.isEmpty());
            const QString generation = restored.first().videoId.section(u'-', 0, 0);
            for (qsizetype i = 0; i < restored.size(); ++i)
                QCOMPARE(restored.at(i).videoId, generation + u'-' + QString::number(i));
            QCOMPARE(restored.size(), 200 + generation.mid(1).toInt() % 300);
            QVERIFY(f.keptCopies().isEmpty());
            runPosted();
        }
    }

    void ownerScopeRewrite()
    {
        Fixture f;
        f.storeRecord(recordText({"a"}, ",\"currentIndex\":0,\"ownerScope\":\"authenticated\""));
        QVERIFY(runSync(f.player.restoreQueueFromPersistence()));
        f.player.updateRestoredPlaybackSessionOwnerScope(QStringLiteral("guest"));
        QCOMPARE(f.player.restoredPlaybackSessionOwnerScope(), std::optional<QString>(QStringLiteral("authenticated")));
        QCOMPARE(f.record().value(QStringLiteral("ownerScope")).toString(), QStringLiteral("authenticated"));

        f.player.saveQueueForPersistence(std::nullopt, false);
        const int writes = f.player.queuePersistenceWriteCountForTesting;
        f.player.setHasResolvedStartupPlaybackOwnership(true);
        f.player.updateRestoredPlaybackSessionOwnerScope(QStringLiteral("guest"));
        QCOMPARE(f.player.restoredPlaybackSessionOwnerScope(), std::optional<QString>(QStringLiteral("guest")));
        QCOMPARE(f.record().value(QStringLiteral("ownerScope")).toString(), QStringLiteral("guest"));
        // The signature is gone, so the next save writes again.
        f.player.saveQueueForPersistence(QStringLiteral("authenticated"), false);
        QCOMPARE(f.player.queuePersistenceWriteCountForTesting, writes + 1);
        runPosted();
    }

    // A guest's session damaged on disk is still the guest's: restored and
    // then kept through the guest start, as the app starts.
    void damagedGuestSessionSurvivesAGuestStart_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::newRow("cut at 1,500 bytes") << true;
        QTest::newRow("progress of 1e400") << false;
    }
    void damagedGuestSessionSurvivesAGuestStart()
    {
        QFETCH(bool, cut);
        QByteArray damaged;
        {
            Fixture saver;
            saver.auth.guest = true;
            QList<QueueEntry> list;
            for (int i = 0; i < 30; ++i)
                list.append(QueueEntry::make(likedSong(QStringLiteral("song%1").arg(i))));
            saver.player.setQueue(list);
            saver.play(2);
            saver.player.saveQueueForPersistence(std::nullopt, false);
            damaged = saver.recordBytes();
        }
        QVERIFY(damaged.size() > 3000);
        if (cut) {
            damaged.truncate(1500);
        } else {
            static const QRegularExpression progress(QStringLiteral("\"progress\":[^,}]*"));
            const QString text = QString::fromUtf8(damaged);
            QVERIFY(progress.match(text).hasMatch());
            damaged = QString(text).replace(progress, QStringLiteral("\"progress\":1e400")).toUtf8();
        }

        Fixture f;
        f.auth.guest = true;
        f.storeRecord(damaged);
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.critical=false"));
        const bool restored = runSync(f.player.restoreQueueFromPersistence());
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false"));
        QVERIFY(restored);
        const qsizetype songs = f.player.queue().size();
        QVERIFY(songs > 0);
        QVERIFY(cut ? songs < 30 : songs == 30);
        f.player.clearPlaybackForGuestStartup();
        QCOMPARE(f.player.queue().size(), songs);
        QCOMPARE(f.player.currentIndex(), 2);
        QVERIFY(f.hasAnyKey());
        QCOMPARE(f.record().value(QStringLiteral("ownerScope")).toString(), QStringLiteral("guest"));
        KeptFileNotices::shared().takeAll();
        runPosted();
    }

    // A damaged record keeps what precedes the damage in the sorted form:
    // the index, the position and duration (while their song is restored),
    // and the order from before shuffling, which comes back unshuffled when
    // "queue" itself is lost. A member whose key does not read is left out
    // alone. The log names the damage as it is.
    void damagedRecordKeepsWhatPrecedesIt_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QStringList>("restoredQueue");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("duration");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("reason");
        // As the saver writes it: shuffled, "c" playing, keys sorted.
        QByteArray queue, before;
        for (const char *id : {"f", "e", "d", "c", "b", "a"})
            queue += (queue.isEmpty() ? "" : ",") + songJson(QLatin1String(id));
        for (const char *id : {"a", "b", "c", "d", "e", "f"})
            before += (before.isEmpty() ? "" : ",") + songJson(QLatin1String(id));
        const QByteArray sources = "[\"queued\",\"queued\",\"queued\",\"queued\",\"queued\",\"suggested\"]";
        const QByteArray whole = "{\"currentIndex\":3,\"currentVideoId\":\"c\",\"duration\":321,\"entrySources\":"
            + sources + ",\"ownerScope\":\"authenticated\",\"preShuffleActiveIndex\":2,"
            "\"preShuffleEntryIndices\":[5,4,3,2,1,0],\"preShuffleEntrySources\":" + sources
            + ",\"preShuffleQueue\":[" + before + "],\"progress\":42.5,\"queue\":[" + queue
            + "],\"shuffleMode\":\"on\"}";
        QVERIFY(PlaybackSessionRecord::decode(whole, nullptr));
        const auto cutAt = [&whole](const QByteArray &list, const char *videoId) {
            const qsizetype listStart = whole.indexOf("\"" + list + "\":[");
            return whole.left(whole.indexOf(QByteArray("\"videoId\":\"") + videoId + '"', listStart));
        };
        QTest::newRow("shuffled, cut in the order before shuffling")
            << cutAt("preShuffleQueue", "d") << QStringList{"a", "b", "c"} << 2 << 0.0 << 321.0 << int(ShuffleMode::off)
            << QStringLiteral("cut short in \"preShuffleQueue\" after 3 songs");
        // The position and duration were the lost song's: the song restored
        // in its place starts from the top.
        QTest::newRow("shuffled, cut before the order's current song")
            << cutAt("preShuffleQueue", "b") << QStringList{"a"} << 0 << 0.0 << 0.0 << int(ShuffleMode::off)
            << QStringLiteral("cut short in \"preShuffleQueue\" after 1 songs");
        QTest::newRow("shuffled, cut in the queue")
            << cutAt("queue", "c") << QStringList{"f", "e", "d"} << 2 << 0.0 << 0.0 << int(ShuffleMode::off)
            << QStringLiteral("cut short in \"queue\" after 3 songs");
        QTest::newRow("progress of 1e400") << QByteArray(whole).replace("\"progress\":42.5", "\"progress\":1e400")
                                           << QStringList{"f", "e", "d", "c", "b", "a"} << 3 << 0.0 << 321.0
                                           << int(ShuffleMode::on) << QStringLiteral("\"progress\" cannot be read");
        // A damaged key loses its member alone.
        const QStringList all{"f", "e", "d", "c", "b", "a"};
        QTest::newRow("a key with a control character")
            << QByteArray(whole).replace(",\"ownerScope\"", ",\"x\x01y\":1,\"ownerScope\"") << all << 3 << 42.5
            << 321.0 << int(ShuffleMode::on) << QStringLiteral("the key at byte");
        QTest::newRow("a key with a bad escape") << QByteArray(whole).replace("\"shuffleMode\"", "\"shuffle\\qMode\"")
                                                 << all << 3 << 42.5 << 321.0 << int(ShuffleMode::off)
                                                 << QStringLiteral("the key at byte");
        QTest::newRow("a key that is not UTF-8")
            << QByteArray(whole).replace("\"preShuffleEntryIndices\"", "\"\xff\xfe\"") << all << 3 << 42.5 << 321.0
            << int(ShuffleMode::on) << QStringLiteral("the key at byte");
        // A key that reads, as a line break, a bidi override and a terminal
        // escape, beside a value that does not: named, never written raw.
        QTest::newRow("a forging key beside an unreadable value")
            << QByteArray(whole).replace(",\"ownerScope\"", ",\"x\\n[critical] forged\\u202e\\u001b[2J\":nul,\"ownerScope\"")
            << all << 3 << 42.5 << 321.0 << int(ShuffleMode::on) << QStringLiteral("\"x\\n[critical] forged\\u202e\\u001b[2J\" cannot be read");
        // Broken, not cut: what precedes the damage is read.
        QTest::newRow("an unquoted key")
            << QByteArray(whole).replace("\"shuffleMode\"", "shuffleMode") << all << 3 << 42.5 << 321.0
            << int(ShuffleMode::off) << QStringLiteral("damaged at byte");
    }
    void damagedRecordKeepsWhatPrecedesIt()
    {
        QFETCH(QByteArray, record);
        QFETCH(QStringList, restoredQueue);
        QFETCH(int, index);
        QFETCH(double, position);
        QFETCH(double, duration);
        QFETCH(int, mode);
        QFETCH(QString, reason);
        Fixture f;
        f.storeRecord(record);
        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            logged.append(text);
        });
        const bool restored = runSync(f.player.restoreQueueFromPersistence());
        qInstallMessageHandler(previous);
        QVERIFY(restored);
        QStringList videoIds;
        for (const Song &s : f.player.queue())
            videoIds.append(s.videoId);
        QCOMPARE(videoIds, restoredQueue);
        QCOMPARE(f.player.currentIndex(), index);
        QCOMPARE(f.player.progress(), position);
        QCOMPARE(f.player.duration(), duration);
        QCOMPARE(int(f.player.shuffleMode()), mode);
        const QString log = logged.join(u'\n');
        QVERIFY2(log.contains(reason), qPrintable(log));
        // Only a record that ends early is called cut short.
        QCOMPARE(log.contains(u"cut short"), reason.contains(u"cut short"));
        // Each line is one line, shown as it reads.
        for (const QString &line : std::as_const(logged))
            QVERIFY2(!line.contains(u'\n') && !line.contains(QChar(0x202e)) && !line.contains(QChar(0x1b)), qPrintable(line));
        KeptFileNotices::shared().takeAll();
        runPosted();
    }

    // A session that cannot be written tells the user once, naming the file
    // and the reason, however many saves fail after it.
    void unsavableSessionIsToldOnce()
    {
        TempSettings prefs;
        // A file where the session's folder should be: nothing can be written.
        writeAll(prefs.dir.filePath(QStringLiteral("blocked")), "x");
        const QString sessionPath = prefs.dir.filePath(QStringLiteral("blocked/playback-session.json"));
        FakePlayerWebView web;
        ManualClock clock;
        SessionPlayer player(*prefs.settings, web, clock);
        player.setPlaybackSessionFile(sessionPath);
        KeptFileNotices::shared().takeUnsaved();
        QSignalSpy reported(&KeptFileNotices::shared(), &KeptFileNotices::reported);
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.critical=false"));
        for (int round = 0; round < 3; ++round) {
            QList<QueueEntry> list;
            for (int i = 0; i <= round; ++i)
                list.append(QueueEntry::make(song(QStringLiteral("s%1").arg(i))));
            player.setQueue(list);
            player.setCurrentIndex(0);
            player.setCurrentTrack(*list.first().song);
            player.setActivePlaybackQueueEntryID(list.first().id);
            player.saveQueueForPersistence(std::nullopt, false);
            player.flushPlaybackSession();
        }
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false"));
        QVERIFY(!QFile::exists(sessionPath));
        QVERIFY(reported.wait(1000) || reported.size() == 1);
        runPosted();
        QCOMPARE(reported.size(), 1);
        const QList<KeptFileNotices::Unsaved> unsaved = KeptFileNotices::shared().takeUnsaved();
        QCOMPARE(unsaved.size(), 1);
        QCOMPARE(unsaved.first().filePath, sessionPath);
        QVERIFY(!unsaved.first().reason.isEmpty());
    }

    // With the session a link into a synced folder, every clear (the queue
    // cleared, an empty queue saved, a guest start's clear of a signed-in
    // session) removes what the link leads to and keeps the link, and the
    // next save lands there again. A dangling link (the synced file not
    // written yet) stays through a start that finds nothing and clears.
    void aClearKeepsTheSessionsLink_data()
    {
        QTest::addColumn<QString>("clear");
        QTest::addColumn<bool>("dangling");
        QTest::newRow("the queue cleared") << QStringLiteral("queue") << false;
        QTest::newRow("an empty queue saved") << QStringLiteral("empty") << false;
        QTest::newRow("a guest start") << QStringLiteral("guest start") << false;
        QTest::newRow("a dangling link at a guest start") << QStringLiteral("guest start") << true;
    }
    void aClearKeepsTheSessionsLink()
    {
        QFETCH(QString, clear);
        QFETCH(bool, dangling);
        Fixture f;
        const QString synced = f.prefs.dir.filePath(QStringLiteral("Sync/playback-session.json"));
        QVERIFY(QDir().mkpath(f.dataFolder) && QDir().mkpath(QFileInfo(synced).absolutePath()));
        QVERIFY(QFile::link(QStringLiteral("../Sync/playback-session.json"), f.sessionPath));
        if (dangling) {
            QVERIFY(!runSync(f.player.restoreQueueFromPersistence()));
        } else {
            f.player.setQueue(entries({"a", "b"}));
            f.play(1);
            f.player.saveQueueForPersistence(std::nullopt, false);
            QCOMPARE(f.videoIds("queue"), (QStringList{"a", "b"}));
            QVERIFY(QFileInfo::exists(synced));
        }
        if (clear == u"queue") {
            // Stopped: the whole queue goes.
            f.player.setCurrentTrack(std::nullopt);
            f.player.clearQueue();
        } else if (clear == u"empty") {
            f.player.setCurrentTrack(std::nullopt);
            f.player.setQueue(QList<QueueEntry>{});
            f.player.saveQueueForPersistence(std::nullopt, false);
        } else {
            f.player.clearPlaybackForGuestStartup();
        }
        f.player.flushPlaybackSession();
        QVERIFY(QFileInfo(f.sessionPath).isSymLink());
        QCOMPARE(QFileInfo(f.sessionPath).symLinkTarget(), synced);
        QVERIFY(!QFileInfo::exists(synced));
        f.player.setQueue(entries({"c"}));
        f.play(0);
        f.player.saveQueueForPersistence(std::nullopt, false);
        f.player.flushPlaybackSession();
        QVERIFY(QFileInfo(f.sessionPath).isSymLink());
        QVERIFY(readAll(synced).contains("\"videoId\":\"c\""));
        QCOMPARE(QDir(f.dataFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("playback-session.json")});
        runPosted();
    }

    // A write that fails (the file's place taken, as a full disk fails one)
    // is no save: the same queue saved again once it can be is written, the
    // quit's save among them, and only a snapshot on disk is logged as saved.
    void aFailedSaveIsWrittenAtTheNext()
    {
        Fixture f;
        f.player.setQueue(entries({"a"}));
        f.play(0);
        f.player.saveQueueForPersistence(std::nullopt, false);
        QCOMPARE(f.videoIds("queue"), QStringList{"a"});
        const QString held = f.sessionPath + QStringLiteral(".held");
        QVERIFY(QFile::rename(f.sessionPath, held) && QDir().mkdir(f.sessionPath));
        f.player.setQueue(entries({"a", "b"}));
        f.play(0);
        KeptFileNotices::shared().takeUnsaved();
        LogCapture log;
        f.player.saveQueueForPersistence(std::nullopt, false);
        f.player.flushPlaybackSession();
        QVERIFY(log.contains(QStringLiteral("Failed to save the playback session file")));
        QVERIFY(!log.contains(QStringLiteral("Saved playback session")));
        // Room again: the last good file is back.
        QVERIFY(QDir().rmdir(f.sessionPath) && QFile::rename(held, f.sessionPath));
        f.player.saveQueueForPersistence(std::nullopt, false);
        QCOMPARE(f.videoIds("queue"), (QStringList{"a", "b"}));
        QCOMPARE(log.matching(QStringLiteral("Saved playback session")),
                 QStringList{QStringLiteral("Saved playback session with 2 songs at index 0")});
        // Once on disk, the same queue is not written again.
        const int writes = f.player.queuePersistenceWriteCountForTesting;
        f.player.saveQueueForPersistence(std::nullopt, false);
        QCOMPARE(f.player.queuePersistenceWriteCountForTesting, writes);
        runPosted();
        KeptFileNotices::shared().takeUnsaved();
    }

    // A Play and its song's metadata, which arrives a moment later, are
    // one save: one write, holding the metadata.
    void aPlayAndItsMetadataAreSavedOnce()
    {
        Fixture f;
        TrackClient client{f.clock};
        f.player.setYTMusicClient(&client);
        const auto detach = qScopeGuard([&f] { f.player.setYTMusicClient(nullptr); });
        LogCapture log;
        TaskHandle<std::optional<qint64>> play =
            spawn(f.player.playQueue({song("v", QStringLiteral("Loading..."))}, 0, false));
        f.clock.advance(Duration::zero());
        QCOMPARE(client.callNames(), QStringList{QStringLiteral("getSong(v)")});
        // Room for a write of the play alone to land, were it made at once.
        QTest::qWait(50);
        client.answer(0, song("v", QStringLiteral("Found")));
        f.clock.advance(Duration::zero());
        QVERIFY(play.isFinished());
        f.player.flushPlaybackSession();
        QCOMPARE(log.matching(QStringLiteral("Saved playback session")),
                 QStringList{QStringLiteral("Saved playback session with 1 songs at index 0")});
        QCOMPARE(f.record().value("queue").toArray().at(0).toObject().value("title").toString(), QStringLiteral("Found"));
    }

    // A session file set aside is never readable by more users than it was,
    // and what a refused link leads to is never copied: the link is set
    // aside, the file it names stays as it was.
    void aFileSetAsideKeepsItsMode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<int>("mode");
        // No session at all: a key a link leads to.
        QTest::newRow("a link to a key") << QByteArray("-----BEGIN OPENSSH PRIVATE KEY-----\nb3Blbn\n") << true << 0600;
        QTest::newRow("a damaged session of mode 0600")
            << recordText({"a", "b\");x"}, ",\"currentIndex\":0") << false << 0600;
        QTest::newRow("a link to a damaged session of mode 0640")
            << recordText({"a", "b\");x"}, ",\"currentIndex\":0") << true << 0640;
        QTest::newRow("an unreadable session of mode 0600") << QByteArray("\x01garbage") << false << 0600;
    }
    void aFileSetAsideKeepsItsMode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, linked);
        QFETCH(int, mode);
        Fixture f;
        const QString stored = linked ? f.prefs.dir.filePath(QStringLiteral("keys/stored")) : f.sessionPath;
        writeAll(stored, bytes);
        QCOMPARE(::chmod(QFile::encodeName(stored).constData(), mode_t(mode)), 0);
        if (linked) {
            QVERIFY(QDir().mkpath(f.dataFolder));
            QVERIFY(QFile::link(stored, f.sessionPath));
        }
        KeptFileNotices::shared().takeAll();
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.critical=false"));
        runSync(f.player.restoreQueueFromPersistence());
        f.player.flushPlaybackSession();
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false"));
        QCOMPARE(f.keptCopies().size(), 1);
        const QString kept = QDir(f.dataFolder).filePath(f.keptCopies().first());
        const bool session = bytes.startsWith('{');
        struct stat status {};
        if (linked && !session) {
            // The link itself, moved; the key where it was, as it was.
            QVERIFY(QFileInfo(kept).isSymLink());
            QCOMPARE(QFileInfo(kept).symLinkTarget(), stored);
            QVERIFY(!QFileInfo(f.sessionPath).isSymLink() && !QFileInfo::exists(f.sessionPath));
        } else {
            QCOMPARE(::lstat(QFile::encodeName(kept).constData(), &status), 0);
            QVERIFY(S_ISREG(status.st_mode));
            QCOMPARE(status.st_mode & 0777, mode_t(mode));
            QCOMPARE(readAll(kept), bytes);
        }
        if (linked) {
            QVERIFY(::stat(QFile::encodeName(stored).constData(), &status) == 0);
            QCOMPARE(status.st_mode & 0777, mode_t(mode));
            if (!session)
                QCOMPARE(readAll(stored), bytes);
        }
        // No regular file of the data folder holds what a link led to.
        if (linked && !session) {
            for (const QFileInfo &file : QDir(f.dataFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
                if (!file.isSymLink())
                    QVERIFY2(!readAll(file.filePath()).contains("PRIVATE KEY"), qPrintable(file.fileName()));
            }
        }
        KeptFileNotices::shared().takeAll();
        runPosted();
    }

    // restoring a long session

    // The loop keeps turning while a long session comes back; the queue
    // appears whole, never in part, and equals the saved one.
    void longSessionRestoresInSlices()
    {
        constexpr int count = 10000;
        Fixture f;
        QList<QueueEntry> list;
        for (int i = 0; i < count; ++i)
            list.append(QueueEntry::make(song(QStringLiteral("v%1").arg(i))));
        f.player.setQueue(list);
        f.player.setQueueOrderBeforeShuffle(QList<QueueEntry>(list.crbegin(), list.crend()));
        f.play(count - 10);
        f.player.setProgress(42);
        f.player.saveQueueForPersistence(std::nullopt, false);
        f.player.flushPlaybackSession();

        FakePlayerWebView web;
        SessionPlayer restored(*f.prefs.settings, web, f.clock);
        restored.setPlaybackSessionFile(f.sessionPath);
        int turnsBeforeTheQueue = 0;
        bool sawPart = false;
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qsizetype shown = restored.queueEntries().size();
            turnsBeforeTheQueue += shown == 0;
            sawPart = sawPart || (shown != 0 && shown != count);
        });
        ticker.start();
        // A bound on a hang only: a starved machine reads 10,000 songs slowly.
        QVERIFY(runSync(restored.restoreQueueFromPersistence(), 120'000));
        ticker.stop();
        QVERIFY(!sawPart);
        QVERIFY2(turnsBeforeTheQueue >= count / PlayerService::sessionRestoreSliceRows - 1,
                 qPrintable(QString::number(turnsBeforeTheQueue)));
        QCOMPARE(restored.queue(), f.player.queue());
        QCOMPARE(restored.currentIndex(), count - 10);
        QCOMPARE(restored.currentTrack()->videoId, QStringLiteral("v%1").arg(count - 10));
        QCOMPARE(restored.progress(), 42.0);
        QVERIFY(restored.isPendingRestoredLoadDeferred());
        const QList<QUuid> ids = restored.queueEntryIDs();
        QVERIFY(restored.queueOrderBeforeShuffle());
        QCOMPARE(restored.queueOrderBeforeShuffle()->size(), count);
        QCOMPARE(restored.queueOrderBeforeShuffle()->first().id, ids.last());
        QCOMPARE(restored.queueOrderBeforeShuffle()->last().id, ids.first());
        runPosted();
    }

    // What the user does while the record is still being read comes first:
    // a newer queue or a sign-out is not overwritten, a save at quit keeps
    // the stored session whole, and a start-up ownership decision waits for
    // the restored scope.
    void userActionDuringTheRestoreWins_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("guestRecord");
        QTest::addColumn<bool>("restores");
        QTest::addColumn<QStringList>("queueAfter");
        QTest::addColumn<QStringList>("storedAfter");
        const QStringList saved{"a", "b", "c"};
        QTest::newRow("new queue") << int(NewQueue) << false << false << QStringList{"x", "y"} << QStringList{"x", "y"};
        QTest::newRow("sign-out") << int(SignOut) << false << false << QStringList{} << QStringList{};
        QTest::newRow("quit") << int(Quit) << false << true << saved << saved;
        QTest::newRow("guest start, guest session") << int(GuestStart) << true << true << saved << saved;
        QTest::newRow("guest start, signed-in session")
            << int(GuestStart) << false << true << QStringList{} << QStringList{};
    }

    void userActionDuringTheRestoreWins()
    {
        QFETCH(int, action);
        QFETCH(bool, guestRecord);
        QFETCH(bool, restores);
        QFETCH(QStringList, queueAfter);
        QFETCH(QStringList, storedAfter);
        Fixture f;
        {
            FakePlayerWebView web;
            FakeAuth auth;
            auth.guest = guestRecord;
            SessionPlayer saver(*f.prefs.settings, web, f.clock);
            saver.setPlaybackSessionFile(f.sessionPath);
            saver.setAuthService(&auth);
            saver.setQueue(entries({"a", "b", "c"}));
            saver.setCurrentIndex(1);
            saver.setCurrentTrack(*saver.queueEntries().at(1).song);
            saver.setActivePlaybackQueueEntryID(saver.queueEntries().at(1).id);
            saver.saveQueueForPersistence(std::nullopt, false);
            saver.flushPlaybackSession();
        }
        const QByteArray stored = f.recordBytes();
        // The record is read only when the test lets it.
        std::function<void()> held;
        f.player.setSessionRestoreExecutor([&held](std::function<void()> job) { held = std::move(job); });
        const TaskHandle<bool> restoring = spawn(f.player.restoreQueueFromPersistence());
        runPosted();
        QVERIFY(held);

        switch (action) {
        case NewQueue:
            f.player.setQueue(entries({"x", "y"}));
            f.play(0);
            f.player.saveQueueForPersistence(std::nullopt, false);
            break;
        case SignOut:
            f.player.clearPlaybackForSignOut();
            break;
        case Quit:
            f.player.saveQueueForPersistence(std::nullopt, true);
            f.player.flushPlaybackSession();
            QCOMPARE(readAll(f.sessionPath), stored);
            break;
        case GuestStart:
            f.player.clearPlaybackForGuestStartup();
            break;
        }
        std::exchange(held, {})();
        QCOMPARE(waitFor(restoring), restores);
        QStringList queue;
        for (const Song &s : f.player.queue())
            queue.append(s.videoId);
        QCOMPARE(queue, queueAfter);
        QCOMPARE(f.videoIds("queue"), storedAfter);
        runPosted();
    }

    // The file holds what was just restored: a save before anything changes
    // writes nothing, a change after it is written.
    void unchangedSaveAfterARestoreWritesNothing_data()
    {
        QTest::addColumn<bool>("shuffled");
        QTest::addColumn<bool>("guest");
        QTest::newRow("in order") << false << false;
        QTest::newRow("shuffled") << true << false;
        QTest::newRow("guest") << false << true;
    }
    void unchangedSaveAfterARestoreWritesNothing()
    {
        QFETCH(bool, shuffled);
        QFETCH(bool, guest);
        Fixture f;
        {
            FakePlayerWebView web;
            FakeAuth auth;
            auth.guest = guest;
            SessionPlayer saver(*f.prefs.settings, web, f.clock);
            saver.setPlaybackSessionFile(f.sessionPath);
            saver.setAuthService(&auth);
            QList<QueueEntry> list;
            for (int i = 0; i < 5; ++i)
                list.append(QueueEntry::make(likedSong(QStringLiteral("s%1").arg(i))));
            if (shuffled) {
                saver.setQueue(QList<QueueEntry>(list.crbegin(), list.crend()));
                saver.setQueueOrderBeforeShuffle(list);
                saver.storeShuffleMode(ShuffleMode::on);
            } else {
                saver.setQueue(list);
            }
            saver.setCurrentIndex(3);
            saver.setCurrentTrack(*saver.queueEntries().at(3).song);
            saver.setActivePlaybackQueueEntryID(saver.queueEntries().at(3).id);
            saver.setProgress(61.5);
            saver.saveQueueForPersistence(std::nullopt, false);
            saver.flushPlaybackSession();
        }
        const QByteArray stored = readAll(f.sessionPath);
        f.auth.guest = guest;
        QVERIFY(runSync(f.player.restoreQueueFromPersistence()));
        QCOMPARE(f.player.queue().size(), 5);
        const int writes = f.player.queuePersistenceWriteCountForTesting;
        f.player.saveQueueForPersistence(std::nullopt, true);
        QCOMPARE(f.player.queuePersistenceWriteCountForTesting, writes);
        QCOMPARE(f.recordBytes(), stored);
        f.player.setProgress(70);
        f.player.saveQueueForPersistence(std::nullopt, false);
        QCOMPARE(f.player.queuePersistenceWriteCountForTesting, writes + 1);
        QCOMPARE(f.record().value(QStringLiteral("progress")).toDouble(), 70.0);
        runPosted();
    }

    // A quit while the record is read: the read gives up at its next song,
    // nothing is applied, and the file stays byte for byte as it was.
    void quitWhileTheRecordIsReadStopsTheRead()
    {
        Fixture f;
        {
            FakePlayerWebView web;
            SessionPlayer saver(*f.prefs.settings, web, f.clock);
            saver.setPlaybackSessionFile(f.sessionPath);
            QList<QueueEntry> list;
            for (int i = 0; i < 50; ++i)
                list.append(QueueEntry::make(song(QStringLiteral("v%1").arg(i))));
            saver.setQueue(list);
            saver.setCurrentIndex(4);
            saver.setCurrentTrack(*list.at(4).song);
            saver.setActivePlaybackQueueEntryID(list.at(4).id);
            saver.saveQueueForPersistence(std::nullopt, false);
            saver.flushPlaybackSession();
        }
        const QByteArray stored = readAll(f.sessionPath);
        std::atomic_bool stop = true;
        QString error;
        QVERIFY(!PlaybackSessionRecord::decode(stored, &error, nullptr, &stop));
        QVERIFY(!error.isEmpty());

        std::function<void()> held;
        f.player.setSessionRestoreExecutor([&held](std::function<void()> job) { held = std::move(job); });
        const TaskHandle<bool> restoring = spawn(f.player.restoreQueueFromPersistence());
        runPosted();
        QVERIFY(held);
        // The shell's quit: save, flush, stop the restore.
        f.player.saveQueueForPersistence(std::nullopt, true);
        f.player.flushPlaybackSession();
        f.player.stopSessionRestoreForQuit();
        std::exchange(held, {})();
        QVERIFY(!waitFor(restoring));
        QVERIFY(f.player.queue().isEmpty());
        // The termination's second save keeps off the file too.
        f.player.saveQueueForPersistence(std::nullopt, true);
        QCOMPARE(f.recordBytes(), stored);
        runPosted();
    }

    void guestRecordRestoresWithoutAccountMetadata()
    {
        Fixture f;
        Song liked = likedSong(QStringLiteral("a"));
        const QByteArray record = "{\"queue\":[" + QJsonDocument(liked.toJson()).toJson(QJsonDocument::Compact)
            + "],\"currentIndex\":0,\"progress\":1,\"duration\":0,\"ownerScope\":\"guest\"}";
        f.storeRecord(record);
        QVERIFY(runSync(f.player.restoreQueueFromPersistence()));
        QVERIFY(!f.player.queue().first().likeStatus);
        QVERIFY(!f.player.queue().first().isInLibrary);
        QCOMPARE(f.player.restoredPlaybackSessionOwnerScope(), std::optional<QString>(QStringLiteral("guest")));
        runPosted();
    }
};

namespace playersession_test {

// The child of killedWhileSavingLeavesAWholeFile: saves queues of changing
// length as fast as it can until it is killed.
int runSaveLoop(int argc, char **argv, const QString &path)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false"));
    TempSettings prefs;
    FakePlayerWebView web;
    ManualClock clock;
    SessionPlayer player(*prefs.settings, web, clock);
    player.setPlaybackSessionFile(path);
    for (int generation = 0;; ++generation) {
        QList<QueueEntry> list;
        const int size = 200 + generation % 300;
        for (int i = 0; i < size; ++i)
            list.append(QueueEntry::make(song(QStringLiteral("g%1-%2").arg(generation).arg(i))));
        player.setQueue(list);
        player.setCurrentIndex(0);
        player.setCurrentTrack(*list.first().song);
        player.setActivePlaybackQueueEntryID(list.first().id);
        player.saveQueueForPersistence(std::nullopt, false);
        if (generation == 0) {
            player.flushPlaybackSession();
            std::fputs("saved\n", stdout);
            std::fflush(stdout);
        }
    }
}

// Writes one small shuffled session, as the app saves it: the fuzzers' seed.
int saveSeed(int argc, char **argv, const QString &path)
{
    QCoreApplication app(argc, argv);
    TempSettings prefs;
    FakePlayerWebView web;
    ManualClock clock;
    SessionPlayer player(*prefs.settings, web, clock);
    player.setPlaybackSessionFile(path);
    QList<QueueEntry> list;
    for (const char *id : {"a", "b", "c"})
        list.append(QueueEntry::make(likedSong(QLatin1String(id))));
    list[1].source = QueueEntry::Source::suggested;
    player.setQueue(QList<QueueEntry>{list[2], list[0], list[1]});
    player.setQueueOrderBeforeShuffle(list);
    player.storeShuffleMode(ShuffleMode::on);
    player.setCurrentIndex(2);
    player.setCurrentTrack(*list[1].song);
    player.setActivePlaybackQueueEntryID(list[1].id);
    player.setProgress(42.5);
    player.saveQueueForPersistence(std::nullopt, false);
    player.flushPlaybackSession();
    return QFile::exists(path) ? 0 : 1;
}

} // namespace
using namespace playersession_test;

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--save-loop") == 0)
        return runSaveLoop(1, argv, QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "--save-seed") == 0)
        return saveSeed(1, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestPlayerSession test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_playersession.moc"
