// The remote-command ingress: one drain per burst, capture order kept, safe
// to capture from several threads.

#include "async/ManualClock.h"
#include "services/nowplaying/RemoteMusicCommandIngress.h"

#include <QTest>

#include <thread>
#include <vector>

using namespace tamro;
using Payload = RemoteMusicCommandPayload;

// The tests play the part of the ingress's owner: capture() returns true when the caller has to
// schedule a drain, and here they call drain() directly.
class TestRemoteCommandIngress : public QObject
{
    Q_OBJECT

private slots:
    void burstIsOneDrainInOrder()
    {
        ManualClock clock;
        RemoteMusicCommandIngress ingress(clock);
        const QList<Payload> payloads{Payload::simple(Payload::Kind::play),
                                      Payload::nextPrevious(RemoteMusicCommandDirection::forward),
                                      Payload::skip(15, RemoteMusicCommandDirection::backward),
                                      Payload::absoluteSeek(42), Payload::simple(Payload::Kind::pause)};
        int schedules = 0;
        for (const Payload &p : payloads) {
            schedules += ingress.capture(p) ? 1 : 0;
            // Gives each capture its own time. The clock stands at +50 ms when the drain runs, yet
            // the command with sequence 3 must report +30 ms, so the times have to be taken at
            // capture.
            clock.advance(std::chrono::milliseconds(10));
        }
        QCOMPARE(schedules, 1);

        QList<CapturedRemoteMusicCommand> seen;
        ingress.drain([&](const CapturedRemoteMusicCommand &c) { seen.append(c); });
        QCOMPARE(seen.size(), 5);
        for (qsizetype i = 0; i < seen.size(); ++i) {
            QCOMPARE(seen[i].sequence, quint64(i));
            QCOMPARE(seen[i].payload, payloads[i]);
            QCOMPARE(seen[i].issuedAtMilliseconds, ManualClock::defaultWallMilliseconds + 10.0 * double(i));
            QCOMPARE(seen[i].admittedAt, ManualClock::defaultStart + std::chrono::milliseconds(10 * i));
        }
        QVERIFY(!ingress.isDrainScheduled());
        // Idle again: the next capture schedules a new drain.
        QVERIFY(ingress.capture(Payload::simple(Payload::Kind::play)));
    }

    void captureMidDrainJoinsIt()
    {
        ManualClock clock;
        RemoteMusicCommandIngress ingress(clock);
        QVERIFY(ingress.capture(Payload::simple(Payload::Kind::play)));
        QList<quint64> seen;
        bool scheduledAgain = false;
        // The handler calls capture() from inside the drain, so drain() must not hold a lock that
        // capture() needs while it runs the handler.
        ingress.drain([&](const CapturedRemoteMusicCommand &c) {
            seen.append(c.sequence);
            // Captures once, for the first command. Doing it for every command would feed the
            // drain without end.
            if (c.sequence == 0)
                scheduledAgain = ingress.capture(Payload::simple(Payload::Kind::pause));
        });
        // The running drain picks up the new command itself, so a second drain would be surplus.
        QVERIFY(!scheduledAgain);
        QCOMPARE(seen, (QList<quint64>{0, 1}));
        QVERIFY(!ingress.isDrainScheduled());
    }

    void threadsProduceOneIncreasingSequence()
    {
        RemoteMusicCommandIngress ingress(Clock::system());
        std::atomic<int> schedules = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < 1000; ++i) {
                    if (ingress.capture(Payload::simple(Payload::Kind::togglePlayPause)))
                        ++schedules;
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        // No drain runs while the threads capture, so out of 4 × 1000 captures just the first one
        // asks for a drain.
        QCOMPARE(schedules.load(), 1);

        QList<CapturedRemoteMusicCommand> seen;
        ingress.drain([&](const CapturedRemoteMusicCommand &c) { seen.append(c); });
        QCOMPARE(seen.size(), 4000);
        for (qsizetype i = 0; i < seen.size(); ++i) {
            QCOMPARE(seen[i].sequence, quint64(i));
            // Equal times are allowed, since two captures can read the same clock value. Going
            // backwards would mean that the sequence and the times were assigned in different
            // orders.
            if (i > 0)
                QVERIFY(seen[i].admittedAt >= seen[i - 1].admittedAt);
        }
    }
};

QTEST_GUILESS_MAIN(TestRemoteCommandIngress)
#include "tst_remotecommandingress.moc"
