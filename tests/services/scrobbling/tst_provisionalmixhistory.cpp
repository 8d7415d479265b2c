// Listening recorded before a video was known to be a mix: merging of
// stretches, and crediting them to sub-tracks with the scrobbles they earn.

#include "services/scrobbling/ProvisionalMixPlaybackHistory.h"

#include <QtTest>

using namespace tamro;

using Credit = ProvisionalMixPlaybackHistory::Credit;
using OptDouble = std::optional<double>;

namespace {

// An arbitrary base; what the tests check are offsets from it, such as kWall + 120 for a sub-track
// reached after 120 s of listening.
constexpr double kWall = 1'700'000'000;
// Unknown durations are allowed, which openEndedLastEntry() needs for an entry whose end cannot be
// derived.
const PlaybackScrobbleTracker::Thresholds kThresholds{0.5, 240, 30, true};

// Each span is a start and an optional end. The second entry has no artist, because the size is
// read before that entry is appended; tests of the artist fallback must therefore use the entry at
// index 1.
MixTracklist tracklist(const QList<std::pair<double, OptDouble>> &spans)
{
    QList<MixTrackEntry> entries;
    for (const auto &[start, end] : spans)
        entries.append(MixTrackEntry::make(start, end, QStringLiteral("Song %1").arg(start),
                                           entries.size() == 1 ? std::nullopt : std::optional<QString>(QStringLiteral("DJ")),
                                           MixTrackEntry::Source::description));
    return MixTracklist(QStringLiteral("mix"), entries, MixTrackEntry::Source::description, true);
}

// Shares its video id with the tracklist. Its artist differs from the entries' "DJ", so a scrobble
// shows where its artist came from.
Song song()
{
    Song s;
    s.videoId = QStringLiteral("mix");
    s.title = QStringLiteral("Long Mix");
    Artist artist;
    artist.id = QStringLiteral("a1");
    artist.name = QStringLiteral("Uploader");
    s.artists = {artist};
    return s;
}

} // namespace

// The tests feed stretches of position and wall time into a history, then read back credits per
// entry or finished scrobbles. Both are computed from the tracklist passed in at that moment, so
// one history can be asked again with another duration.
class TestProvisionalMixHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordMerges_data()
    {
        QTest::addColumn<double>("positionGap");
        QTest::addColumn<double>("wallLate");
        QTest::addColumn<int>("segments");
        // Two stretches join only if position and wall time both continue. A position gap of
        // 0.0005 passes and 0.002 does not; lateness must stay below 2 s.
        QTest::newRow("continues") << 0.0005 << 1.9 << 1;
        QTest::newRow("two seconds late") << 0.0005 << 2.0 << 2;
        QTest::newRow("position jumped") << 0.002 << 0.0 << 2;
    }
    void recordMerges()
    {
        QFETCH(double, positionGap);
        QFETCH(double, wallLate);
        QFETCH(int, segments);
        ProvisionalMixPlaybackHistory history;
        history.record(0, 10, kWall);
        // The first stretch covers 10 s, so the next is expected at kWall + 10, and only what
        // exceeds that counts as late.
        history.record(10 + positionGap, 11, kWall + 10 + wallLate);
        QCOMPARE(history.segmentCount(), segments);
    }

    void markersAreNoPlayback()
    {
        ProvisionalMixPlaybackHistory history;
        QVERIFY(!history.hasPlayback());
        // Markers count as segments but not as playback: two of them and one real stretch give the
        // three segments checked below.
        history.recordDiscontinuity(100, kWall);
        history.recordDiscontinuity(300, kWall + 5);
        QVERIFY(!history.hasPlayback());
        // A marker is never extended by the next stretch.
        history.record(300, 301, kWall + 5);
        QCOMPARE(history.segmentCount(), 3);
        QVERIFY(history.hasPlayback());
    }

    // 0–200 s in one stretch over entries at 0, 120 and 400 of a 1200 s video.
    void workedExample()
    {
        // Without explicit ends an entry runs to the next start, and the last one to the end of
        // the video: 0–120, 120–400 and 400–1200.
        const MixTracklist list = tracklist({{0, {}}, {120, {}}, {400, {}}});
        ProvisionalMixPlaybackHistory history;
        // Each one-second stretch begins at the position and wall time where the one before ended,
        // so 200 records collapse into a single segment.
        for (int t = 0; t < 200; ++t)
            history.record(t, t + 1, kWall + t);
        QCOMPARE(history.segmentCount(), 1);

        const auto credits = history.credits(list, 1200, kThresholds);
        const auto &e = list.entries();
        QCOMPARE(credits.size(), 2);
        // A credit holds the seconds heard, the wall time at which they began, the position
        // reached and whether they qualify. The first entry has 120 of 120 s; the second has 80 of
        // 280 s and would need 140.
        QCOMPARE(credits.value(e.at(0).id), (QList<Credit>{{120, kWall, 120, true, true}}));
        QCOMPARE(credits.value(e.at(1).id), (QList<Credit>{{80, kWall + 120, 200, false, true}}));
        QVERIFY(!credits.contains(e.at(2).id));

        const QList<ScrobbleTrack> scrobbles = history.scrobbles(list, song(), 1200, kThresholds);
        QCOMPARE(scrobbles.size(), 1);
        QCOMPARE(scrobbles.at(0).title, QStringLiteral("Song 0"));
        QCOMPARE(scrobbles.at(0).artist, QStringLiteral("DJ"));
        // The duration is that of the sub-track, not the 1200 s of the video.
        QCOMPARE(scrobbles.at(0).duration, OptDouble(120));
        QCOMPARE(scrobbles.at(0).timestamp, kWall);
        QCOMPARE(scrobbles.at(0).videoId, std::optional<QString>(QStringLiteral("mix")));
        QCOMPARE(scrobbles.at(0).album, std::optional<QString>());
    }

    void seeksInsideOneSubTrack()
    {
        // The first entry lasts 1000 s, so the 240 s cap applies and neither 40 nor 30 s of
        // listening can qualify.
        const MixTracklist list = tracklist({{0, 1000.0}, {1000, {}}, {1500, {}}});
        const QUuid first = list.entries().at(0).id;

        ProvisionalMixPlaybackHistory plain;
        plain.record(60, 100, kWall);
        // The position jumps from 100 to 300 while the wall time runs on. Without a marker this
        // starts the credit afresh, and only the 30 s after the jump remain.
        plain.record(300, 330, kWall + 40);
        // The unqualified 40 s credit is discarded.
        QCOMPARE(plain.credits(list, 2000, kThresholds).value(first), (QList<Credit>{{30, kWall + 40, 330, false, true}}));

        ProvisionalMixPlaybackHistory marked;
        marked.record(60, 100, kWall);
        // The marker has the same position and wall time as the stretch that follows. With it the
        // earlier 40 s stay in the list as a closed credit of their own.
        marked.recordDiscontinuity(300, kWall + 40);
        marked.record(300, 330, kWall + 40);
        QCOMPARE(marked.credits(list, 2000, kThresholds).value(first),
                 (QList<Credit>{{40, kWall, 100, false, false}, {30, kWall + 40, 330, false, true}}));
    }

    void replayOfAScrobbledSubTrack_data()
    {
        QTest::addColumn<double>("backTo");
        QTest::addColumn<int>("scrobbles");
        // Going back to within a few seconds of the start counts as a new play; 10 s in is too
        // late for that.
        QTest::newRow("start + 3 s") << 3.0 << 2;
        QTest::newRow("start + 10 s") << 10.0 << 1;
    }
    void replayOfAScrobbledSubTrack()
    {
        QFETCH(double, backTo);
        QFETCH(int, scrobbles);
        // A 100 s sub-track from 100 to 200, heard to its end twice.
        const MixTracklist list = tracklist({{0, {}}, {100, {}}, {200, {}}});
        ProvisionalMixPlaybackHistory history;
        // 60 s of a 100 s sub-track already pass the required 50. The second pass adds 97 or 90 s,
        // also enough, so only the point returned to decides whether there is a second scrobble.
        history.record(100, 160, kWall);
        history.recordDiscontinuity(100 + backTo, kWall + 60);
        history.record(100 + backTo, 200, kWall + 60);
        const auto result = history.scrobbles(list, song(), 1200, kThresholds);
        QCOMPARE(result.size(), scrobbles);
        // No artist on this entry: the song's artists stand in.
        QCOMPARE(result.first().artist, QStringLiteral("Uploader"));
        QCOMPARE(result.first().timestamp, kWall);
        // The second play is stamped with the moment of the return, not with that of the first
        // play.
        if (scrobbles == 2)
            QCOMPARE(result.at(1).timestamp, kWall + 60);
    }

    void openEndedLastEntry()
    {
        const MixTracklist list = tracklist({{0, 100.0}, {100, 200.0}, {500, {}}});
        ProvisionalMixPlaybackHistory history;
        // The stretch begins 50 s before the last entry, inside the gap. Those 50 s are lost, so
        // the credit starts at kWall + 50 and has 300 s, from 500 to 800.
        history.record(450, 800, kWall);
        const auto &e = list.entries();
        // Without a duration the last entry takes everything after its start,
        // and qualifies by minimum seconds alone.
        const auto credits = history.credits(list, std::nullopt, kThresholds);
        QCOMPARE(credits.value(e.at(2).id), (QList<Credit>{{300, kWall + 50, 800, true, true}}));
        // The gap 200–500 after an explicit end credits nobody.
        QCOMPARE(credits.size(), 1);
        // With a duration the last entry ends there.
        QCOMPARE(history.credits(list, 600, kThresholds).value(e.at(2).id),
                 (QList<Credit>{{100, kWall + 50, 600, true, true}}));
    }

    void shortSubTrackNeverQualifies()
    {
        // The entry is heard completely but is 29 s long, under the 30 s minimum. The stretch
        // stops where the next entry begins, so that one gets nothing either.
        const MixTracklist list = tracklist({{0, 29.0}, {29, 400.0}, {400, {}}});
        ProvisionalMixPlaybackHistory history;
        history.record(0, 29, kWall);
        QVERIFY(history.scrobbles(list, song(), 1200, kThresholds).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestProvisionalMixHistory)
#include "tst_provisionalmixhistory.moc"
