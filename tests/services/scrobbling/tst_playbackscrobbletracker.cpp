// The play-time tracker's crediting of samples and the scrobble thresholds.

#include "services/scrobbling/PlaybackScrobbleTracker.h"

#include <QtTest>

using namespace tamro;

using OptDouble = std::optional<double>;
// Lets an optional travel through the data columns, where an empty value means an unknown duration
// or no reference time.
Q_DECLARE_METATYPE(OptDouble)

namespace {

// One call to the tracker with the result expected of it. The credit is what this call alone adds,
// not the running total.
struct Sample
{
    double progress;
    bool playing;
    double wall;
    double credited;
};

} // namespace

Q_DECLARE_METATYPE(QList<Sample>)

class TestPlaybackScrobbleTracker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void accumulate_data()
    {
        QTest::addColumn<QList<Sample>>("samples");
        QTest::addColumn<double>("total");
        // Each row starts from a fresh tracker at position 0, wall 1000.
        QTest::newRow("steady play") << QList<Sample>{{0, true, 1000, 0}, {1, true, 1001, 1}, {2, true, 1002, 1}} << 2.0;
        // The jump from 0 to 30 within one second earns nothing, but 30 becomes the new reference,
        // so the step to 31 counts again.
        QTest::newRow("seek forward rebases")
            << QList<Sample>{{0, true, 1000, 0}, {30, true, 1001, 0}, {31, true, 1002, 1}} << 1.0;
        QTest::newRow("backwards and stalled")
            << QList<Sample>{{10, true, 1000, 0}, {5, true, 1001, 0}, {5, true, 1002, 0}} << 0.0;
        // The paused sample clears the reference time. The first sample after it, at 1.5,
        // therefore only sets a new one, and credit resumes with the step from 1.5 to 2.5.
        QTest::newRow("pause resets the reference")
            << QList<Sample>{{0, true, 1000, 0}, {1, false, 1001, 0}, {1.5, true, 1001.5, 0}, {2.5, true, 1002.5, 1}}
            << 1.0;
        QTest::newRow("wall gap 2.5") << QList<Sample>{{0, true, 1000, 0}, {1.5, true, 1002.5, 0}} << 0.0;
        // The credit is the step in position, 1.999, and not the 1.5 s that passed on the wall
        // clock.
        QTest::newRow("just under both bounds") << QList<Sample>{{0, true, 1000, 0}, {1.999, true, 1001.5, 1.999}} << 1.999;
        // Both bounds are exclusive: a step of exactly 2, or a wall gap of exactly 2, earns
        // nothing.
        QTest::newRow("step of exactly 2") << QList<Sample>{{0, true, 1000, 0}, {2, true, 1001, 0}} << 0.0;
        QTest::newRow("wall gap of exactly 2") << QList<Sample>{{0, true, 1000, 0}, {1, true, 1002, 0}} << 0.0;
    }
    void accumulate()
    {
        QFETCH(QList<Sample>, samples);
        QFETCH(double, total);
        // The wall time comes first, then the position. A first sample at position 10 is thus
        // already a jump, which is why it has no credit.
        PlaybackScrobbleTracker tracker = PlaybackScrobbleTracker::starting(1000, 0);
        for (const Sample &s : samples) {
            QCOMPARE(tracker.accumulate(s.progress, s.playing, s.wall), s.credited);
            QCOMPARE(tracker.lastProgress, s.progress);
            // The position is taken over even while paused; the time is dropped, so the pause
            // itself can never be credited.
            QCOMPARE(tracker.lastProgressTime, s.playing ? OptDouble(s.wall) : OptDouble());
        }
        QCOMPARE(tracker.accumulatedPlayTime, total);
        QCOMPARE(tracker.startTime, 1000.0);
    }

    void thresholds_data()
    {
        QTest::addColumn<double>("listened");
        QTest::addColumn<OptDouble>("duration");
        QTest::addColumn<bool>("allowsUnknown");
        QTest::addColumn<bool>("qualifies");
        // Half the duration is needed, capped at 240 s: 180 s needs 90, while 600 s needs 240 and
        // not 300.
        QTest::newRow("180 s at 90") << 90.0 << OptDouble(180) << false << true;
        QTest::newRow("180 s at 89.9") << 89.9 << OptDouble(180) << false << false;
        QTest::newRow("600 s at 240") << 240.0 << OptDouble(600) << false << true;
        QTest::newRow("600 s at 239") << 239.0 << OptDouble(600) << false << false;
        QTest::newRow("30 s at 15") << 15.0 << OptDouble(30) << false << true;
        // Below the 30 s minimum even a full listen does not qualify, whatever the flag for
        // unknown durations says.
        QTest::newRow("29.9 s never") << 29.9 << OptDouble(29.9) << true << false;
        QTest::newRow("unknown, not allowed") << 240.0 << OptDouble() << false << false;
        // With no duration there is no half to compute, so the 240 s cap is the whole requirement,
        // and it applies only when unknown durations are allowed.
        QTest::newRow("unknown, allowed") << 240.0 << OptDouble() << true << true;
        QTest::newRow("zero counts as unknown") << 240.0 << OptDouble(0) << true << true;
        QTest::newRow("unknown, short") << 239.0 << OptDouble() << true << false;
    }
    void thresholds()
    {
        QFETCH(double, listened);
        QFETCH(OptDouble, duration);
        QFETCH(bool, allowsUnknown);
        QFETCH(bool, qualifies);
        // In order: the fraction to be heard, the cap in seconds, the shortest duration that can
        // qualify, and whether an unknown duration may.
        const PlaybackScrobbleTracker::Thresholds t{0.5, 240, 30, allowsUnknown};
        QCOMPARE(t.qualifies(listened, duration), qualifies);
    }
};

QTEST_GUILESS_MAIN(TestPlaybackScrobbleTracker)
#include "tst_playbackscrobbletracker.moc"
