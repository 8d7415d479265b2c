/*
 * Drives PlayerService through its setters and checks getters, signals, stored settings and calls
 * into fakes. Tests that need a service first build a temporary settings store and a fake web
 * view, then pass both in by reference, so no state carries over between tests. Where a setter
 * leaves work to the event loop, the test calls processEvents() before checking the result; some
 * tests also check beforehand that nothing has happened yet. The queue tests that must see
 * internal follow-up work use TestPlayerService, whose seamCalls list records that work as text.
 */
#include "PlayerTestSupport.h"

#include "services/player/PlayerQueueModel.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace tamro;
using namespace tamro::test;

namespace {

// Keeps the pushes in arrival order, so a test can check both how many there were and what the
// latest one carried.
class RecordingTracklist final : public NowPlayingTracklistUpdating
{
public:
    // An empty first member means the push came without a track, which is a different record from
    // a track with an empty id.
    QList<std::pair<std::optional<QString>, double>> updates;
    void update(const std::optional<Song> &track, double duration) override
    {
        updates.append({track ? std::optional<QString>(track->videoId) : std::nullopt, duration});
    }
};

// The two flags are read afresh on each query, so a test can flip them after handing the object to
// the service. Nothing is signalled when they change.
class FakeAuth final : public PlayerAuthState
{
public:
    bool loggedIn = false;
    bool guest = false;
    bool isLoggedIn() const override { return loggedIn; }
    bool isGuestModeEnabled() const override { return guest; }
};

// Serves like statuses for one fixed account from a hash that the test fills directly. Changing
// the hash tells nobody, so a test must announce later edits itself through
// likeStatusCacheDidChange().
class FakeLikes final : public UnratedLikesSource
{
public:
    quint64 generation = 0;
    QHash<QString, LikeStatus> statuses;
    quint64 cacheGeneration() const override { return generation; }
    QString activeAccountID() const override { return QStringLiteral("acc"); }
    std::optional<LikeStatus> cachedStatus(const QString &videoId, const QString &account) const override
    {
        // The contains() check keeps "not in the cache" apart from a real status: QHash::value()
        // on a missing key would return a default-constructed LikeStatus, which looks like an
        // answer.
        if (account != u"acc" || !statuses.contains(videoId))
            return std::nullopt;
        return statuses.value(videoId);
    }
    // The tests here only need the reading side, so both writes are dropped without a record.
    void setRestoredStatus(LikeStatus, const QString &) override {}
    void invalidateSession(bool, bool) override {}
};

} // namespace

// Qt Test runs the private slots in declaration order. construction_data() is not a test of its
// own: the _data suffix makes it the row table for construction(), which runs once per row.
class TestPlayerState : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false")); }

    // state model
    void panelsExcludeEachOther();
    void advertisementSideEffects();
    void tracklistProviderDriving();
    void trackAnnouncements();
    void repeatModeCycleAndPersistence();
    void volumeBeforeMute();
    void durationsAndGetters();
    void likeStatusFollowsCache();

    // construction
    void construction_data();
    void construction();
    void constructionWritesNothing();
    void normalisers();

    // queue storage
    void setQueueClassification();
    void setQueueActiveEntryAndCurrentId();
    void setQueueFromSongs();
    void setQueueInvalidatesPendingAdvance();
    void setQueueDuringMaintenanceAndEnrichment();
    void forwardSkipStack();
    void queueModelRows();
};

// Opening one panel closes the other, but closing one never brings the other back. The final steps
// check that second half from both sides.
void TestPlayerState::panelsExcludeEachOther()
{
    TempSettings prefs;
    FakePlayerWebView web;
    PlayerService player(*prefs.settings, web);
    player.setShowQueue(true);
    player.setShowLyrics(true);
    QVERIFY(player.showLyrics());
    QVERIFY(!player.showQueue());
    player.setShowQueue(true);
    QVERIFY(!player.showLyrics());
    player.setShowQueue(false);
    QVERIFY(!player.showQueue());
    QVERIFY(!player.showLyrics());
    player.setShowLyrics(true);
    player.setShowLyrics(false);
    QVERIFY(!player.showQueue());
}

void TestPlayerState::advertisementSideEffects()
{
    TempSettings prefs;
    FakePlayerWebView web;
    PlayerService player(*prefs.settings, web);
    QSignalSpy adSpy(&player, &PlayerService::isShowingAdChanged);

    // Both values are set before a call that changes no state, so their loss can only come from
    // that call.
    player.setLastAdPlaybackProgress(4.0);
    player.setLastAdPlaybackProgressAt(Instant{std::chrono::seconds(3)});
    // false → false: nothing announced, generation unchanged, progress forgotten.
    player.setIsShowingAd(false);
    QCOMPARE(adSpy.count(), 0);
    QCOMPARE(player.adPlaybackStateGeneration, 0);
    QVERIFY(!player.lastAdPlaybackProgress());
    QVERIFY(!player.lastAdPlaybackProgressAt());

    player.setLastAdPlaybackProgress(5.0);
    // Starting an advertisement keeps the progress already recorded; the false setter is the one
    // that forgets it.
    player.setIsShowingAd(true);
    QCOMPARE(adSpy.count(), 1);
    QCOMPARE(player.adPlaybackStateGeneration, 1);
    QCOMPARE(player.lastAdPlaybackProgress(), std::optional<double>(5.0));
    // The generation counts transitions, not calls: true gives 1, true again leaves 1, and the
    // false below gives 2.
    player.setIsShowingAd(true);
    QCOMPARE(player.adPlaybackStateGeneration, 1);
    player.setIsShowingAd(false);
    QCOMPARE(player.adPlaybackStateGeneration, 2);
    QVERIFY(!player.lastAdPlaybackProgress());
}

// The duration pushed to the tracklist is not simply the value given to setDuration(): an
// observation counts when it names the current video. The update count is checked after each step,
// to show which setters push and which stay silent.
void TestPlayerState::tracklistProviderDriving()
{
    TempSettings prefs;
    FakePlayerWebView web;
    PlayerService player(*prefs.settings, web);
    RecordingTracklist tracklist;
    player.setNowPlayingTracklistProvider(&tracklist);

    player.setCurrentTrack(song(QStringLiteral("a")));
    QCOMPARE(tracklist.updates.size(), 1);
    // Observed duration of another video: 0.
    player.setDurationObservation(PlayerService::DurationObservation{QStringLiteral("b"), 300});
    // The observation by itself pushes nothing, so the count goes from 1 to 2 here. It names "b"
    // while "a" is current, hence 0 is pushed and not 300.
    player.setDuration(300);
    QCOMPARE(tracklist.updates.size(), 2);
    QCOMPARE(tracklist.updates.last().second, 0.0);
    // Same value again still drives it.
    player.setDurationObservation(PlayerService::DurationObservation{QStringLiteral("a"), 250});
    // The duration stays at 300, yet a push follows, and it carries the 250 observed for "a". A
    // guard that returned early on an equal value would leave the tracklist at the old 0.
    player.setDuration(300);
    QCOMPARE(tracklist.updates.size(), 3);
    QCOMPARE(tracklist.updates.last().second, 250.0);
    // Not while a playback-state report is being applied.
    player.isApplyingPlaybackStateObservation = true;
    // This time the value does change, from 300 to 310, so the flag alone accounts for the missing
    // push. It is a plain member and has to be set back by hand.
    player.setDuration(310);
    QCOMPARE(tracklist.updates.size(), 3);
    player.isApplyingPlaybackStateObservation = false;
    // Setting the same song still drives it.
    player.setCurrentTrack(song(QStringLiteral("a")));
    QCOMPARE(tracklist.updates.size(), 4);
    // Clearing the track is pushed as well, so the provider learns that nothing is current.
    player.setCurrentTrack(std::nullopt);
    QCOMPARE(tracklist.updates.last().first, std::nullopt);
    QCOMPARE(tracklist.updates.last().second, 0.0);
}

void TestPlayerState::trackAnnouncements()
{
    TempSettings prefs;
    FakePlayerWebView web;
    PlayerService player(*prefs.settings, web);
    QSignalSpy spy(&player, &PlayerService::currentTrackChanged);
    player.setCurrentTrack(song(QStringLiteral("a"), QStringLiteral("Loading...")));
    QCOMPARE(spy.count(), 1);
    // An equal song is not announced again, unlike the tracklist push, which happens even for the
    // same song.
    player.setCurrentTrack(song(QStringLiteral("a"), QStringLiteral("Loading...")));
    QCOMPARE(spy.count(), 1);
    // Enriched metadata of the same video is announced so bound titles update.
    player.setCurrentTrack(song(QStringLiteral("a"), QStringLiteral("Real title")));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(player.currentTrack()->title, QStringLiteral("Real title"));

    // A NaN always differs.
    QSignalSpy progressSpy(&player, &PlayerService::progressChanged);
    player.setProgress(std::nan(""));
    player.setProgress(std::nan(""));
    QCOMPARE(progressSpy.count(), 2);

    QSignalSpy stateSpy(&player, &PlayerService::stateChanged);
    // Error states compare by message too: "x" is announced, the repeated "x" is not, and "y" is,
    // which makes two signals.
    player.setState(PlaybackState::error(QStringLiteral("x")));
    player.setState(PlaybackState::error(QStringLiteral("x")));
    player.setState(PlaybackState::error(QStringLiteral("y")));
    QCOMPARE(stateSpy.count(), 2);
}

// Walks the full cycle off, all, one, off, and checks that the mode is written to the settings
// only while remembering is switched on.
void TestPlayerState::repeatModeCycleAndPersistence()
{
    TempSettings prefs;
    FakePlayerWebView web;
    PlayerService player(*prefs.settings, web);
    // Written after construction, so the service does not start from it. It serves as a marker
    // that any write by the first advance would replace.
    prefs.settings->setValue(QStringLiteral("playerRepeatMode"), QStringLiteral("stale"));
    player.advanceRepeatMode();
    QCOMPARE(player.repeatMode(), RepeatMode::all);
    QCOMPARE(prefs.settings->value(QStringLiteral("playerRepeatMode")).toString(), QStringLiteral("stale"));

    // Switched on while the service already exists: the next advance must consult the setting at
    // that moment rather than a copy taken in the constructor.
    prefs.settings->setValue(QStringLiteral("settings.rememberPlaybackSettings"), true);
    player.advanceRepeatMode();
    QCOMPARE(player.repeatMode(), RepeatMode::one);
    QCOMPARE(prefs.settings->value(QStringLiteral("playerRepeatMode")).toString(), QStringLiteral("one"));
    player.advanceRepeatMode();
    QCOMPARE(player.repeatMode(), RepeatMode::off);
    QCOMPARE(prefs.settings->value(QStringLiteral("playerRepeatMode")).toString(), QStringLiteral("off"));
}

// Zero, negative and NaN volumes cannot serve as a level to return to after muting, so each is
// replaced by 1.0 instead of being kept or ignored.
void TestPlayerState::volumeBeforeMute()
{
    TempSettings prefs;
    FakePlayerWebView web;
    PlayerService player(*prefs.settings, web);
    player.rememberVolumeBeforeMute(0);
    QCOMPARE(player.volumeBeforeMute(), 1.0);
    // The replacement value is what gets stored, not the 0 that was passed in.
    QCOMPARE(prefs.settings->value(QStringLiteral("playerVolumeBeforeMute")).toDouble(), 1.0);
    player.rememberVolumeBeforeMute(0.35);
    QCOMPARE(player.volumeBeforeMute(), 0.35);
    QCOMPARE(prefs.settings->value(QStringLiteral("playerVolumeBeforeMute")).toDouble(), 0.35);
    // The earlier 0.35 is not kept when the new value is unusable; the result falls back to 1.0.
    player.rememberVolumeBeforeMute(std::nan(""));
    QCOMPARE(player.volumeBeforeMute(), 1.0);
    player.rememberVolumeBeforeMute(-2);
    QCOMPARE(player.volumeBeforeMute(), 1.0);
}

void TestPlayerState::durationsAndGetters()
{
    TempSettings prefs;
    FakePlayerWebView web;
    PlayerService player(*prefs.settings, web);
    Song a = song(QStringLiteral("a"));
    a.duration = 200;
    Song b = song(QStringLiteral("b"));
    b.duration = std::numeric_limits<double>::infinity();
    QCOMPARE(player.bestKnownDuration(std::nullopt), 0.0);
    // With no observation yet, the song's own metadata decides.
    QCOMPARE(player.bestKnownDuration(a), 200.0);
    // An observation for the same video wins over metadata even when it is 0, so the answer for
    // "a" drops from 200 to 0. For "b" the observation does not apply, and its infinite metadata
    // duration counts as unknown, also 0.
    player.setDurationObservation(PlayerService::DurationObservation{QStringLiteral("a"), 0});
    QCOMPARE(player.bestKnownDuration(a), 0.0);
    QCOMPARE(player.bestKnownDuration(b), 0.0);

    FakeAuth auth;
    // Without an auth service the answer is no. With one, the user must be logged in and not in
    // guest mode; the steps below change one condition at a time.
    QVERIFY(!player.canPerformAccountMutation());
    player.setAuthService(&auth);
    QVERIFY(!player.canPerformAccountMutation());
    auth.loggedIn = true;
    QVERIFY(player.canPerformAccountMutation());
    auth.guest = true;
    QVERIFY(!player.canPerformAccountMutation());

    player.setIsMiniPlayerVisible(true);
    QVERIFY(player.shouldHostPlaybackInMiniPlayer());
    player.setShowVideo(true);
    QVERIFY(!player.shouldHostPlaybackInMiniPlayer());
    // Video is switched off again so that the next check can fail only because of the miniaturized
    // state.
    player.setShowVideo(false);
    player.setIsMiniPlayerMiniaturized(true);
    QVERIFY(!player.shouldHostPlaybackInMiniPlayer());

    QVERIFY(!player.isPlaying());
    player.setState(PlaybackState::Kind::playing);
    QVERIFY(player.isPlaying());
    // Asks the same question through the interface type, which must agree with the answer given by
    // the concrete class.
    PlayerServiceProtocol &protocol = player;
    QVERIFY(protocol.isPlaying());
}

// The status is copied from the cache on a later event loop pass, so each lookup needs
// processEvents() before its result can be seen.
void TestPlayerState::likeStatusFollowsCache()
{
    TempSettings prefs;
    FakePlayerWebView web;
    PlayerService player(*prefs.settings, web);
    FakeLikes likes;
    likes.statuses.insert(QStringLiteral("a"), LikeStatus::like);
    player.setSongLikeStatusManager(&likes);
    player.setCurrentTrack(song("a"));
    // Refreshed from the event loop, once per burst of changes.
    QCOMPARE(player.currentTrackLikeStatus(), LikeStatus::indifferent);
    QCoreApplication::processEvents();
    QCOMPARE(player.currentTrackLikeStatus(), LikeStatus::like);

    likes.statuses.insert(QStringLiteral("a"), LikeStatus::dislike);
    // The current track has not changed, so this notification is what makes the service read the
    // cache again.
    player.likeStatusCacheDidChange();
    QCoreApplication::processEvents();
    QCOMPARE(player.currentTrackLikeStatus(), LikeStatus::dislike);

    // A video the cache does not know keeps the status.
    player.setCurrentTrack(song("b"));
    // The cache returns nullopt for "b", which is not treated as indifferent: the "dislike" read
    // for "a" remains.
    QCoreApplication::processEvents();
    QCOMPARE(player.currentTrackLikeStatus(), LikeStatus::dislike);
}

// Rows list the stored settings, then the expected volume, volume before mute, shuffle, repeat and
// display mode. The modes are the integer values of their enums, as construction() casts them:
// shuffle 0 is off, 1 on, 2 smart; repeat 0 is off, 2 one; display 1 is the side panel.
void TestPlayerState::construction_data()
{
    QTest::addColumn<QVariantMap>("stored");
    // Qt Test checks the type of each streamed value against its column, so the volumes in the
    // rows must be written as 1.0, not 1.
    QTest::addColumn<double>("volume");
    QTest::addColumn<double>("volumeBeforeMute");
    QTest::addColumn<int>("shuffle");
    QTest::addColumn<int>("repeat");
    QTest::addColumn<int>("display");

    const QString remember = QStringLiteral("settings.rememberPlaybackSettings");
    QTest::newRow("nothing stored") << QVariantMap{} << 1.0 << 1.0 << 0 << 0 << 0;
    QTest::newRow("volume above 1") << QVariantMap{{"playerVolume", 1.7}} << 1.0 << 1.0 << 0 << 0 << 0;
    // The volume is clamped to 0, but 0 is no use as a level to return to, so the volume before
    // mute stays at 1.0.
    QTest::newRow("volume below 0") << QVariantMap{{"playerVolume", -0.3}} << 0.0 << 1.0 << 0 << 0 << 0;
    // With no volume before mute stored, a usable playback volume fills in for it.
    QTest::newRow("volume 0.4 carries to mute") << QVariantMap{{"playerVolume", 0.4}} << 0.4 << 0.4 << 0 << 0 << 0;
    // Text that is not a number converts to 0 and does not count as missing; a missing volume
    // would give 1.0.
    QTest::newRow("unreadable volume reads 0") << QVariantMap{{"playerVolume", "loud"}} << 0.0 << 1.0 << 0 << 0 << 0;
    QTest::newRow("mute volume 0") << QVariantMap{{"playerVolumeBeforeMute", 0}} << 1.0 << 1.0 << 0 << 0 << 0;
    // Unlike the playback volume, this one is not limited to 1 when read.
    QTest::newRow("mute volume 2.5") << QVariantMap{{"playerVolumeBeforeMute", 2.5}} << 1.0 << 2.5 << 0 << 0 << 0;
    QTest::newRow("modes ignored without remember")
        << QVariantMap{{"playerShuffleMode", "on"}, {"playerRepeatMode", "one"}} << 1.0 << 1.0 << 0 << 0 << 0;
    QTest::newRow("modes restored")
        << QVariantMap{{remember, true}, {"playerShuffleMode", "on"}, {"playerRepeatMode", "one"}} << 1.0 << 1.0
        << 1 << 2 << 0;
    // With the feature switched off, a stored "smart" becomes plain shuffle (1), not off.
    QTest::newRow("smart without the feature")
        << QVariantMap{{remember, true}, {"playerShuffleMode", "smart"}, {"settings.smartShuffleEnabled", false}}
        << 1.0 << 1.0 << 1 << 0 << 0;
    // The feature setting is absent here, and absent counts as enabled.
    QTest::newRow("smart with the feature")
        << QVariantMap{{remember, true}, {"playerShuffleMode", "smart"}} << 1.0 << 1.0 << 2 << 0 << 0;
    // "shuffled" is not a known mode, so the older boolean flag decides.
    QTest::newRow("legacy shuffle flag")
        << QVariantMap{{remember, true}, {"playerShuffleMode", "shuffled"}, {"playerShuffleEnabled", true}} << 1.0
        << 1.0 << 1 << 0 << 0;
    QTest::newRow("unknown shuffle, no legacy flag")
        << QVariantMap{{remember, true}, {"playerShuffleMode", "shuffled"}} << 1.0 << 1.0 << 0 << 0 << 0;
    // "off" is a known mode and settles the matter, so the older flag is not consulted.
    QTest::newRow("off beats legacy flag")
        << QVariantMap{{remember, true}, {"playerShuffleMode", "off"}, {"playerShuffleEnabled", true}} << 1.0 << 1.0
        << 0 << 0 << 0;
    QTest::newRow("upper-case repeat") << QVariantMap{{remember, true}, {"playerRepeatMode", "ALL"}} << 1.0 << 1.0
                                       << 0 << 0 << 0;
    // The display mode is restored although the remember setting is absent; that setting governs
    // shuffle and repeat.
    QTest::newRow("side panel") << QVariantMap{{"tamro.queue.displayMode", "sidepanel"}} << 1.0 << 1.0 << 0 << 0 << 1;
    QTest::newRow("display name is not a raw value")
        << QVariantMap{{"tamro.queue.displayMode", "Side Panel"}} << 1.0 << 1.0 << 0 << 0 << 0;
}

void TestPlayerState::construction()
{
    QFETCH(QVariantMap, stored);
    QFETCH(double, volume);
    QFETCH(double, volumeBeforeMute);
    QFETCH(int, shuffle);
    QFETCH(int, repeat);
    QFETCH(int, display);
    TempSettings prefs;
    // The store must be filled before the service is built, because the constructor is what reads
    // it.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        prefs.settings->setValue(it.key(), it.value());
    // Only this row logs a critical message. It has to be registered before construction, and Qt
    // Test fails the row if the message never appears.
    if (stored.value(QStringLiteral("playerRepeatMode")) == QStringLiteral("ALL"))
        QTest::ignoreMessage(QtCriticalMsg, "Unexpected repeat mode value in UserDefaults: ALL, defaulting to off");
    FakePlayerWebView web;
    PlayerService player(*prefs.settings, web);
    QCOMPARE(player.volume(), volume);
    QCOMPARE(player.volumeBeforeMute(), volumeBeforeMute);
    QCOMPARE(int(player.shuffleMode()), shuffle);
    QCOMPARE(int(player.repeatMode()), repeat);
    QCOMPARE(int(player.queueDisplayMode()), display);
    // From here on the checks do not depend on the row: stored settings must not affect these
    // starting values.
    QCOMPARE(player.state(), PlaybackState(PlaybackState::Kind::idle));
    QCOMPARE(player.currentTrackLikeStatus(), LikeStatus::indifferent);
    QCOMPARE(player.miniPlayerPanel(), PlayerService::MiniPlayerPanel::compact);
    QCOMPARE(player.queueEnrichmentInitialDelay, Duration(std::chrono::seconds(2)));
}

// Building and destroying a service must leave the store and the web view untouched, even where
// the stored values are out of range or in an older form.
void TestPlayerState::constructionWritesNothing()
{
    TempSettings prefs;
    prefs.settings->setValue(QStringLiteral("settings.rememberPlaybackSettings"), true);
    prefs.settings->setValue(QStringLiteral("playerShuffleEnabled"), true);
    // Out of range on purpose: the service clamps its own copy, while the store must still hold 3
    // at the end.
    prefs.settings->setValue(QStringLiteral("playerVolume"), 3);
    const QStringList before = prefs.settings->allKeys();
    FakePlayerWebView web;
    {
        // Two services read the same store in turn. If the first one used up or converted the
        // older shuffle flag, the second could start in a different mode. The inner block destroys
        // both before the checks, so writes made on destruction would show too.
        PlayerService first(*prefs.settings, web);
        PlayerService second(*prefs.settings, web);
        QCOMPARE(second.shuffleMode(), ShuffleMode::on);
    }
    QCOMPARE(prefs.settings->allKeys(), before);
    QCOMPARE(prefs.settings->value(QStringLiteral("playerVolume")).toInt(), 3);
    QVERIFY(web.calls.isEmpty());
}

// These helpers are static, so no service is built. They turn unusable input into one plain value:
// 0 for a duration, nullopt for a video id.
void TestPlayerState::normalisers()
{
    Song s = song(QStringLiteral("a"));
    for (double bad : {0.0, -3.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        s.duration = bad;
        QCOMPARE(PlayerService::positiveMetadataDuration(s), 0.0);
    }
    s.duration = 215.5;
    QCOMPARE(PlayerService::positiveMetadataDuration(s), 215.5);
    s.duration.reset();
    QCOMPARE(PlayerService::positiveMetadataDuration(s), 0.0);
    QCOMPARE(PlayerService::positiveMetadataDuration(std::nullopt), 0.0);

    QCOMPARE(PlayerService::normalizedPlaybackVideoId(QStringLiteral("  abc \n")), std::optional<QString>("abc"));
    // An id that is blank after trimming becomes nullopt, not an empty string, so callers have one
    // form of "no id" to test for.
    QCOMPARE(PlayerService::normalizedPlaybackVideoId(QStringLiteral("   ")), std::nullopt);
    QCOMPARE(PlayerService::normalizedPlaybackVideoId(std::nullopt), std::nullopt);
}

// A new queue is structural when entry ids or sources differ, and cosmetic when only song details
// do. Structural changes raise the mutation generation and emit the signals; cosmetic ones are
// stored quietly.
void TestPlayerState::setQueueClassification()
{
    TempSettings prefs;
    FakePlayerWebView web;
    TestPlayerService player(*prefs.settings, web);
    QSignalSpy queueSpy(&player, &PlayerService::queueChanged);
    QSignalSpy generationSpy(&player, &PlayerService::queueMutationGenerationChanged);

    const QList<QueueEntry> first = entries({"a", "b", "c"});
    player.setQueue(first);
    QCOMPARE(player.queueMutationGeneration(), 1);
    QCOMPARE(queueSpy.count(), 1);
    QCOMPARE(player.nativeQueueMaintenanceGeneration(), 1);

    // Cosmetic: new titles stored without announcing or bumping, enrichment restarts.
    QList<QueueEntry> retitled = first;
    retitled[1].song.edit().title = QStringLiteral("Enriched");
    retitled[1].song.edit().thumbnailURL = QUrl(QStringLiteral("https://example.com/b.jpg"));
    // Drops the calls recorded for the first queue, so the comparison below sees the cosmetic
    // write alone. That comparison is ordered: the stop must come before the new schedule.
    player.seamCalls.clear();
    player.setQueue(retitled);
    QCOMPARE(player.queueMutationGeneration(), 1);
    QCOMPARE(queueSpy.count(), 1);
    QCOMPARE(player.nativeQueueMaintenanceGeneration(), 1);
    QCOMPARE(player.queue().at(1).title, QStringLiteral("Enriched"));
    QCOMPARE(player.seamCalls,
             QStringList({"stopQueueEnrichmentService()", "scheduleQueueEnrichmentIfNeeded(default)"}));

    // Same song under a new id, or a new source: structural, exactly +1.
    QList<QueueEntry> newId = retitled;
    // The song in the last place is unchanged, but a new id makes it a different entry.
    newId[2].id = QUuid::createUuid();
    player.setQueue(newId);
    QCOMPARE(player.queueMutationGeneration(), 2);
    QList<QueueEntry> suggested = newId;
    suggested[0].source = QueueEntry::Source::suggested;
    player.setQueue(suggested);
    QCOMPARE(player.queueMutationGeneration(), 3);
    // Three structural writes, three signals: the initial fill, the new id and the new source. The
    // cosmetic write in between added none.
    QCOMPARE(queueSpy.count(), 3);
    QCOMPARE(generationSpy.count(), 3);

    // Two empty lists are cosmetic.
    TestPlayerService empty(*prefs.settings, web);
    empty.setQueue(QList<QueueEntry>{});
    QCOMPARE(empty.queueMutationGeneration(), 0);
}

// The index and the active entry id follow different rules when the queue is replaced: the index
// stays a bare position, while the active id sticks to its entry.
void TestPlayerState::setQueueActiveEntryAndCurrentId()
{
    TempSettings prefs;
    FakePlayerWebView web;
    TestPlayerService player(*prefs.settings, web);
    const QList<QueueEntry> list = entries({"a", "b", "c"});
    // The index is accepted while the queue is empty; it simply names no entry until the queue
    // arrives, and then resolves to "b".
    player.setCurrentIndex(1);
    QVERIFY(!player.currentQueueEntryID());
    player.setQueue(list);
    QCOMPARE(player.currentQueueEntryID(), std::optional<QUuid>(list[1].id));
    player.setActivePlaybackQueueEntryID(list[2].id);

    // Kept at another position: stays.
    player.setQueue(QList<QueueEntry>{list[2], list[0], list[1]});
    QCOMPARE(player.activePlaybackQueueEntryID(), std::optional<QUuid>(list[2].id));
    // The order is now c, a, b and the index is still 1, so the current entry becomes "a" although
    // it was "b" before.
    QCOMPARE(player.currentQueueEntryID(), std::optional<QUuid>(list[0].id));
    // Dropped: cleared.
    player.setQueue(QList<QueueEntry>{list[0], list[1]});
    QVERIFY(!player.activePlaybackQueueEntryID());

    // Emptying keeps the index, clears the ids.
    player.setActivePlaybackQueueEntryID(list[0].id);
    player.setQueue(QList<QueueEntry>{});
    QCOMPARE(player.currentIndex(), 1);
    QVERIFY(!player.currentQueueEntryID());
    QVERIFY(!player.activePlaybackQueueEntryID());

    player.setQueue(list);
    // With three entries, 3 is one past the end. Out-of-range indexes yield no id rather than the
    // nearest entry's.
    player.setCurrentIndex(3);
    QVERIFY(!player.currentQueueEntryID());
    player.setCurrentIndex(-1);
    QVERIFY(!player.currentQueueEntryID());
    player.setCurrentIndex(0);
    QCOMPARE(player.currentQueueEntryID(), std::optional<QUuid>(list[0].id));
}

void TestPlayerState::setQueueFromSongs()
{
    TempSettings prefs;
    FakePlayerWebView web;
    PlayerService player(*prefs.settings, web);
    const QList<Song> songs{song("a"), song("b"), song("c")};
    // One id more than there are songs, so the same list covers both the too-short and the
    // too-long case.
    const QList<QUuid> ids{QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};

    player.setQueue(songs, QList<QUuid>{ids[0], ids[1]});
    QCOMPARE(player.queueEntryIDs().size(), 3);
    // Two ids for three songs: the short list is not used in part. All three entries get fresh
    // ids, including the two that could have been matched.
    for (const QUuid &id : player.queueEntryIDs())
        QVERIFY(id != ids[0] && id != ids[1]);

    // Too many ids is fine: the first three are taken in order and the fourth is left over.
    player.setQueue(songs, ids);
    QCOMPARE(player.queueEntryIDs(), ids.mid(0, 3));
    for (const QueueEntry &entry : player.queueEntries())
        QCOMPARE(entry.source, QueueEntry::Source::queued);

    player.setQueue(songs);
    const QList<QUuid> fresh = player.queueEntryIDs();
    // A set drops duplicates, so size 3 proves the generated ids are distinct.
    QCOMPARE(QSet<QUuid>(fresh.cbegin(), fresh.cend()).size(), 3);
}

// A pending advance from one entry to the next stays valid only while the second directly follows
// the first. When a queue write breaks that, one fallback is run from the event loop.
void TestPlayerState::setQueueInvalidatesPendingAdvance()
{
    TempSettings prefs;
    FakePlayerWebView web;
    TestPlayerService player(*prefs.settings, web);
    const QList<QueueEntry> list = entries({"a", "b", "c"});
    player.setQueue(list);
    // Expects to go from "a" to "b". The 7 returns in the recorded fallback text, which ties the
    // fallback to this very advance.
    player.setPendingNativeQueueAdvance(
        PendingNativeQueueAdvance{list[0].id, "a", list[1].id, "b", 7, player.clock().now() + std::chrono::seconds(18)});

    // Still adjacent (cosmetic and structural alike): no fallback.
    QList<QueueEntry> appended = list;
    appended.append(QueueEntry::make(song("d")));
    player.setQueue(appended);
    // The fallback would run deferred, so its absence proves nothing until the event loop has had
    // a turn.
    QCoreApplication::processEvents();
    QVERIFY(!player.seamCalls.contains(QStringLiteral("fallbackInvalidatedNativeQueueAdvance(7,queue adjacency changed)")));

    // Adjacency broken by a cosmetic-looking reorder of ids: exactly one fallback.
    player.seamCalls.clear();
    // The order becomes a, c, b, so "a" is now followed by "c" and the pending advance no longer
    // fits.
    player.setQueue(QList<QueueEntry>{list[0], list[2], list[1]});
    QVERIFY(player.seamCalls.filter("fallback").isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(player.seamCalls.filter("fallback"),
             QStringList{QStringLiteral("fallbackInvalidatedNativeQueueAdvance(7,queue adjacency changed)")});
}

void TestPlayerState::setQueueDuringMaintenanceAndEnrichment()
{
    TempSettings prefs;
    FakePlayerWebView web;
    TestPlayerService player(*prefs.settings, web);
    player.setQueue(entries({"a", "b"}));
    const qint64 maintenance = player.nativeQueueMaintenanceGeneration();

    // The enrichment's own write neither clears the maintenance nor restarts enrichment.
    player.seamCalls.clear();
    // This write is structural and would otherwise raise the maintenance generation and record
    // calls; the flag suppresses both. It stays set until cleared by hand.
    player.isApplyingQueueEnrichmentResult = true;
    player.setQueue(entries({"c", "d"}));
    player.isApplyingQueueEnrichmentResult = false;
    QCOMPARE(player.nativeQueueMaintenanceGeneration(), maintenance);
    QVERIFY(player.seamCalls.isEmpty());

    // The maintenance's own write releases its waiters when a next entry exists.
    auto waiters = std::make_shared<WaiterList>();
    // Waiters are filed under the maintenance generation they belong to, so the entry must use the
    // value current at this point. The test keeps its own shared pointer to look at the list
    // later.
    player.nativeQueueMaintenanceWaiters.insert(maintenance, waiters);
    bool released = false;
    // The coroutine writes to the test's locals by reference, so they must still exist when it
    // resumes, which happens before the test ends.
    spawn([&]() -> Task<void> {
        co_await waiters->wait();
        released = true;
    });
    // Lets the coroutine reach its wait. The size of 1 confirms that it is suspended there;
    // otherwise the release below would have nothing to wake.
    QCoreApplication::processEvents();
    QCOMPARE(waiters->size(), 1);
    {
        // Marks queue writes as the maintenance's own for as long as it lives. The inner block
        // ends it right after the write, and the check that follows confirms that the mark is
        // gone.
        PlayerService::ApplyingQueueMutationScope scope;
        player.setQueue(entries({"e", "f"}));
    }
    QVERIFY(!PlayerService::isApplyingQueueMutation());
    QCOMPARE(player.nativeQueueMaintenanceGeneration(), maintenance);
    // The waiter resumes on an event loop pass, so the flag is read after one.
    QCoreApplication::processEvents();
    QVERIFY(released);
}

void TestPlayerState::forwardSkipStack()
{
    TempSettings prefs;
    FakePlayerWebView web;
    PlayerService player(*prefs.settings, web);
    QSignalSpy spy(&player, &PlayerService::forwardSkipIndexStackChanged);
    player.setCurrentIndex(3);
    // The argument is the destination. Going to the index that is already current leaves nothing
    // behind, so nothing is pushed or signalled.
    player.pushForwardSkipStackIfLeavingIndex(3);
    QCOMPARE(spy.count(), 0);
    // Records the index being left, 3, and therefore has to run before setCurrentIndex() moves on
    // to 4.
    player.pushForwardSkipStackIfLeavingIndex(4);
    player.setCurrentIndex(4);
    player.pushForwardSkipStackIfLeavingIndex(5);
    QCOMPARE(player.forwardSkipIndexStack(), QList<int>({3, 4}));
    QCOMPARE(player.popForwardSkipIndex(), std::optional<int>(4));
    QCOMPARE(player.popForwardSkipIndex(), std::optional<int>(3));
    QCOMPARE(player.popForwardSkipIndex(), std::nullopt);
    // Two pushes and three pops make five: the pop on the empty stack signals as well. So does the
    // clear below, although the stack is empty by then.
    QCOMPARE(spy.count(), 5);
    player.clearForwardSkipNavigationStack();
    QCOMPARE(spy.count(), 6);

    const QueuePlaybackContext before = player.queuePlaybackContext();
    // A context taken earlier must stop matching once the navigation generation moves, even though
    // the index is the same.
    player.setPlaybackNavigationGeneration(player.playbackNavigationGeneration() + 1);
    QVERIFY(before != player.queuePlaybackContext());
    QCOMPARE(before.index, player.queuePlaybackContext().index);
}

// Checks that the model reports queue changes as narrowly as it can: inserted rows for an append,
// changed data for new titles, and a full reset for a reorder with removals.
void TestPlayerState::queueModelRows()
{
    TempSettings prefs;
    FakePlayerWebView web;
    PlayerService player(*prefs.settings, web);
    PlayerQueueModel *model = player.queueModel();
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

    QList<QueueEntry> list = entries({"a", "b", "c"});
    player.setQueue(list);
    QCOMPARE(model->rowCount(), 3);
    list.append(QueueEntry::make(song("d")));
    player.setQueue(list);
    // Filling the empty queue and appending both insert rows.
    QCOMPARE(inserted.count(), 2);
    // Arguments 1 and 2 of rowsInserted are the first and last new row. Appending to three entries
    // adds just row 3, so both are 3.
    QCOMPARE(inserted.at(1).at(1).toInt(), 3);
    QCOMPARE(inserted.at(1).at(2).toInt(), 3);

    // New song details under the same entry id: the model must still report the row, although a
    // cosmetic write does not emit queueChanged.
    list[2].song.edit().title = QStringLiteral("Enriched");
    player.setQueue(list);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 2);
    QCOMPARE(model->data(model->index(2), PlayerQueueModel::TitleRole).toString(), QStringLiteral("Enriched"));

    const int resetsBefore = reset.count();
    player.setQueue(QList<QueueEntry>{list[1], list[0]});
    QCOMPARE(reset.count(), resetsBefore + 1);
    QCOMPARE(model->data(model->index(0), PlayerQueueModel::VideoIdRole).toString(), QStringLiteral("b"));

    // Forgets earlier reports, so the two counted next come from the index move: one for the row
    // that stops being current, one for the row that becomes it.
    changed.clear();
    player.setCurrentIndex(1);
    QCOMPARE(changed.count(), 2);
    QVERIFY(model->data(model->index(1), PlayerQueueModel::IsCurrentRole).toBool());
    QVERIFY(!model->data(model->index(0), PlayerQueueModel::IsCurrentRole).toBool());
}

// Runs the tests under a QCoreApplication, which supplies the event loop for processEvents()
// without needing a display. The moc include after it is required because the Q_OBJECT class is
// declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestPlayerState)
#include "tst_playerstate.moc"
