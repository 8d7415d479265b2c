// The now-playing tracklist: which durations start a parse, the one transient
// retry, unusable video ids, and video changes through the shared parser.

#include "async/ManualClock.h"
#include "services/scrobbling/MixTracklistParser.h"
#include "services/scrobbling/NowPlayingTracklistProvider.h"

#include "support/ScriptedVideoClient.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tamro;
using namespace std::chrono_literals;
using tamro::test::mixChapters;
using tamro::test::ScriptedVideoClient;

namespace {

// The title is derived from the id, so two songs made from the same id are equal in the fields set
// here.
Song song(const QString &videoId)
{
    Song s;
    s.videoId = videoId;
    s.title = QStringLiteral("Title ") + videoId;
    return s;
}

// Members are declared in the order they depend on each other: the parser holds a pointer to the
// client, and the provider uses the parser and the clock. Destruction runs in reverse, so nothing
// outlives what it points to.
struct Harness
{
    ManualClock clock;
    ScriptedVideoClient client;
    MixTracklistParser parser{&client};
    // A retry delay of one second and an allowance of one retry; oneTransientRetry() rests on both
    // numbers.
    NowPlayingTracklistProvider provider{&parser, 1s, 1, clock};

    // Lets pending fetches start, releases them, and lets the answers land.
    void release()
    {
        // The first zero-length advance must come before the gate opens: it runs the work that is
        // already due, so the fetches are waiting at the gate when resumeAll() lets them go.
        clock.advance(0s);
        client.gate.resumeAll();
        clock.advance(0s);
    }
};

} // namespace

class TestNowPlayingTracklistProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyLongVideosAreParsed_data()
    {
        QTest::addColumn<double>("duration");
        QTest::addColumn<int>("fetches");
        // The limit is exclusive: 600.0 starts nothing, 600.5 starts one fetch. A duration of 0
        // stands for one not known yet.
        QTest::newRow("600 is not long") << 600.0 << 0;
        QTest::newRow("600.5") << 600.5 << 1;
        QTest::newRow("unknown") << 0.0 << 0;
    }
    void onlyLongVideosAreParsed()
    {
        QFETCH(double, duration);
        QFETCH(int, fetches);
        Harness h;
        h.client.answers.push_back({mixChapters()});
        h.provider.update(song(QStringLiteral("a")), duration);
        // The repeated update is deliberate. With 600.5 the expected count is still 1, so the same
        // song and duration must not start a second parse.
        h.provider.update(song(QStringLiteral("a")), duration);
        h.release();
        QCOMPARE(h.client.fetches, fetches);
        QCOMPARE(h.provider.tracklist().has_value(), fetches == 1);
    }

    void durationArrivingLateStartsTheParse()
    {
        Harness h;
        h.client.answers.push_back({mixChapters()});
        QSignalSpy changed(&h.provider, &NowPlayingTracklistProvider::tracklistChanged);
        // A duration of 0 starts no parse but must not settle the matter for this video: the next
        // update has the same id, and only its 1800 s makes the video long enough.
        h.provider.update(song(QStringLiteral("a")), 0);
        h.provider.update(song(QStringLiteral("a")), 1800);
        h.release();
        QCOMPARE(h.client.fetches, 1);
        QVERIFY(h.provider.tracklist());
        QCOMPARE(h.provider.tracklist()->videoId(), QStringLiteral("a"));
        // One signal for the whole sequence: neither the update without a duration nor the start
        // of the parse announces a change, as there was no tracklist before.
        QCOMPARE(changed.count(), 1);
    }

    void unusableVideoIdsReset_data()
    {
        QTest::addColumn<QString>("videoId");
        // The ids carry surrounding white space, so they count as unusable only if they are
        // trimmed before the comparison.
        QTest::newRow("unknown padded") << " unknown ";
        QTest::newRow("blank") << " \n";
    }
    void unusableVideoIdsReset()
    {
        QFETCH(QString, videoId);
        Harness h;
        h.client.answers.push_back({mixChapters()});
        h.provider.update(song(QStringLiteral("a")), 1800);
        h.release();
        QVERIFY(h.provider.tracklist());
        // 1800 s would be long enough for a parse, so it is the id alone that resets the provider
        // and keeps the fetch count at 1.
        h.provider.update(song(videoId), 1800);
        QCOMPARE(h.provider.currentVideoId(), std::optional<QString>());
        QVERIFY(!h.provider.tracklist());
        h.provider.update(std::nullopt, 0);
        QCOMPARE(h.client.fetches, 1);
    }

    void oneTransientRetry()
    {
        Harness h;
        // The flag marks a failure as transient. The third answer is a usable tracklist that must
        // stay unread: a second retry would take it and the check for an empty result would fail.
        h.client.answers.push_back({{}, true});
        h.client.answers.push_back({{}, true});
        h.client.answers.push_back({mixChapters()});
        h.provider.update(song(QStringLiteral("a")), 1800);
        h.release();
        QCOMPARE(h.client.fetches, 1);
        // The retry is due exactly one second after the failure: at 999 ms the count is still 1,
        // and the last millisecond brings the second fetch.
        h.clock.advance(999ms);
        QCOMPARE(h.client.fetches, 1);
        h.clock.advance(1ms);
        h.release();
        QCOMPARE(h.client.fetches, 2);
        // The second failure is the last word for this video.
        h.clock.advance(10s);
        h.release();
        QCOMPARE(h.client.fetches, 2);
        QVERIFY(!h.provider.tracklist());
        // Another update for the same video must not grant a fresh retry allowance.
        h.provider.update(song(QStringLiteral("a")), 1800);
        h.release();
        QCOMPARE(h.client.fetches, 2);
    }

    void definitiveAnswerIsNotRetried()
    {
        Harness h;
        // An empty answer without the transient flag is final. The five seconds that follow are
        // well past the retry delay, so a scheduled retry would show in the count.
        h.client.answers.push_back({WatchNextData{}});
        h.provider.update(song(QStringLiteral("a")), 1800);
        h.release();
        h.clock.advance(5s);
        h.release();
        QCOMPARE(h.client.fetches, 1);
        QCOMPARE(h.provider.transientRetryAttempts(), 0);
    }

    void backToAVideoGoesThroughTheCache()
    {
        Harness h;
        // Two answers serve three visits. The return to the first video has to be met from the
        // parser's cache, which leaves the fetch count at 2.
        h.client.answers.push_back({mixChapters()});
        h.client.answers.push_back({WatchNextData{}});
        h.provider.update(song(QStringLiteral("a")), 1800);
        h.release();
        const auto first = h.provider.tracklist();
        QVERIFY(first);
        h.provider.update(song(QStringLiteral("b")), 1800);
        // Checked before the release: the old tracklist goes as soon as the video changes, not
        // when the new answer arrives.
        QVERIFY(!h.provider.tracklist());
        h.release();
        h.provider.update(song(QStringLiteral("a")), 1800);
        h.release();
        QCOMPARE(h.client.fetches, 2);
        QCOMPARE(h.provider.tracklist(), first);
    }

    void changeWhileParsingDropsTheResult()
    {
        Harness h;
        h.client.answers.push_back({mixChapters()});
        h.client.answers.push_back({WatchNextData{}});
        h.provider.update(song(QStringLiteral("a")), 1800);
        // Only the clock moves here, not the gate, so the fetch for the first video has started
        // and is still held when the video changes.
        h.clock.advance(0s);
        QCOMPARE(h.client.fetches, 1);
        h.provider.update(song(QStringLiteral("b")), 1800);
        h.release();
        QVERIFY(!h.provider.tracklist());
        QCOMPARE(h.provider.currentVideoId(), std::optional<QString>(QStringLiteral("b")));
        // A's only waiter left, so its parse was abandoned and nothing was cached for it.
        QVERIFY(!h.parser.cache().contains(QStringLiteral("a")));
    }
};

QTEST_GUILESS_MAIN(TestNowPlayingTracklistProvider)
#include "tst_nowplayingtracklistprovider.moc"
