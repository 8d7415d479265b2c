#include "PlayerTestSupport.h"

#include "async/ManualClock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTest>

#include <limits>

using namespace tamro;
using namespace tamro::test;

namespace {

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
    int webQueueSyncs = 0;

protected:
    void syncWebQueue() override { ++webQueueSyncs; }
};

struct Fixture
{
    TempSettings prefs;
    QSettings session{prefs.dir.filePath(QStringLiteral("playback-session.ini")), QSettings::IniFormat};
    FakePlayerWebView web;
    ManualClock clock;
    FakeAuth auth;
    SessionPlayer player{*prefs.settings, web, clock};

    Fixture()
    {
        player.queuePersistenceDefaults = &session;
        player.setAuthService(&auth);
    }
    // Makes the entry at `row` current and owning the playback.
    void play(int row)
    {
        player.setCurrentIndex(row);
        player.setCurrentTrack(player.queueEntries().at(row).song);
        player.setActivePlaybackQueueEntryID(player.queueEntries().at(row).id);
    }
    QJsonObject record() const
    {
        return QJsonDocument::fromJson(session.value(QStringLiteral("tamro.saved.playbackSession")).toByteArray())
            .object();
    }
    QStringList videoIds(const char *key) const
    {
        QStringList ids;
        for (const QJsonValue &song : record().value(QLatin1String(key)).toArray())
            ids.append(song.toObject().value(QStringLiteral("videoId")).toString());
        return ids;
    }
    bool hasAnyKey() const
    {
        return session.contains(QStringLiteral("tamro.saved.playbackSession"))
            || session.contains(QStringLiteral("tamro.saved.queue"))
            || session.contains(QStringLiteral("tamro.saved.queueIndex"));
    }
};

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

class TestPlayerSession : public QObject
{
    Q_OBJECT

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
        // The removal reached the file, not only the in-memory cache.
        QSettings reread(f.session.fileName(), QSettings::IniFormat);
        QVERIFY(!reread.contains(QStringLiteral("tamro.saved.playbackSession")));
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
        QCOMPARE(f.session.value(QStringLiteral("tamro.saved.queueIndex")).toLongLong(), 0);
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
        list[0].song.duration = songDuration;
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
        const QByteArray before = f.session.value(QStringLiteral("tamro.saved.playbackSession")).toByteArray();
        list[1].song.duration = std::numeric_limits<double>::infinity();
        f.player.setQueue(list);
        f.play(0);
        QTest::ignoreMessage(QtCriticalMsg, "Failed to save playback session: a number is not finite");
        f.player.saveQueueForPersistence(std::nullopt, true);
        QCOMPARE(f.session.value(QStringLiteral("tamro.saved.playbackSession")).toByteArray(), before);
        QCOMPARE(f.player.webQueueSyncs, 1);
    }

    void unchangedSaveIsSkippedUntilAKeyGoesMissing()
    {
        Fixture f;
        f.player.setQueue(entries({"a", "b"}));
        f.play(1);
        f.player.setProgress(12);
        const int writes = f.player.queuePersistenceWriteCountForTesting;
        f.player.saveQueueForPersistence(std::nullopt, true);
        QCOMPARE(f.player.queuePersistenceWriteCountForTesting, writes + 1);
        const QByteArray first = f.session.value(QStringLiteral("tamro.saved.playbackSession")).toByteArray();
        f.player.saveQueueForPersistence(std::nullopt, true);
        QCOMPARE(f.player.queuePersistenceWriteCountForTesting, writes + 1);
        QCOMPARE(f.player.webQueueSyncs, 2);

        f.session.remove(QStringLiteral("tamro.saved.queueIndex"));
        f.player.saveQueueForPersistence(std::nullopt, false);
        QCOMPARE(f.player.queuePersistenceWriteCountForTesting, writes + 2);
        QCOMPARE(f.session.value(QStringLiteral("tamro.saved.queueIndex")).toLongLong(), 1);
        QCOMPARE(f.session.value(QStringLiteral("tamro.saved.playbackSession")).toByteArray(), first);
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
        const QJsonArray legacy =
            QJsonDocument::fromJson(f.session.value(QStringLiteral("tamro.saved.queue")).toByteArray()).array();
        QCOMPARE(legacy.size(), 3);
        for (const QJsonArray &songs :
             {r.value(QStringLiteral("queue")).toArray(), r.value(QStringLiteral("preShuffleQueue")).toArray(), legacy}) {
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
};

QTEST_GUILESS_MAIN(TestPlayerSession)
#include "tst_playersession.moc"
