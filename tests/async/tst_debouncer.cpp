/*
 * Drives a Debouncer on a hand-moved clock and checks when its jobs run. A job made by the fixture
 * writes its name and the clock time into a shared list, so one comparison proves both which
 * request won and when. Each test schedules, turns the event loop so the queued work can start,
 * then advances the clock. Exact times can be expected because no real time is involved.
 */
#include "async/Debouncer.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"

#include <QStringList>
#include <QtTest>

using namespace tamro;
using namespace std::chrono_literals;

class DebouncerTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void onlyTheLastRequestRunsAfterTheQuietPeriod();
    void pendingRunIsDropped_data();
    void pendingRunIsDropped();
    void flushRunsThePendingJobNow();
    void newRequestCancelsTheRunningJob();

private:
    // Records "<name>@<ms since start>" when the job runs.
    Debouncer::Job job(const QString &name)
    {
        return [this, name]() -> Task<void> {
            m_runs << QStringLiteral("%1@%2").arg(name).arg(elapsedMs());
            co_return;
        };
    }
    // Milliseconds the clock has moved since its default start, so expected entries can be worked
    // out from the advances in the test alone.
    qint64 elapsedMs() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_clock->now() - ManualClock::defaultStart).count();
    }

    // Held by pointer so that init(), which QtTest calls before every test function and data row,
    // can replace it with a clock back at its start time.
    std::unique_ptr<ManualClock> m_clock;
    QStringList m_runs;
};

void DebouncerTest::init()
{
    m_clock = std::make_unique<ManualClock>();
    m_runs.clear();
}

void DebouncerTest::onlyTheLastRequestRunsAfterTheQuietPeriod()
{
    Debouncer debouncer(*m_clock, 5s);
    // Requests arrive at 0 s, 1 s, up to 9 s, each inside the 5 s period of the one before, so
    // none of the first nine may run.
    for (int i = 0; i < 10; ++i) {
        debouncer.schedule(job(QString::number(i)));
        QCoreApplication::processEvents();
        m_clock->advance(1s);
    }
    // The clock goes from 10 s to 13 s, still one second short of the last request's due time: 9 s
    // + 5 s = 14 s.
    m_clock->advance(3s);
    QCOMPARE(m_runs, QStringList());
    m_clock->advance(1s);
    QCOMPARE(m_runs, (QStringList{"9@14000"}));
    m_clock->advance(20s);
    QCoreApplication::processEvents();
    QCOMPARE(m_runs, (QStringList{"9@14000"}));
    QCOMPARE(m_clock->pendingSleepers(), 0);
}

void DebouncerTest::pendingRunIsDropped_data()
{
    QTest::addColumn<bool>("destroy");
    QTest::newRow("cancel") << false;
    QTest::newRow("destroy") << true;
}

void DebouncerTest::pendingRunIsDropped()
{
    QFETCH(bool, destroy);
    auto debouncer = std::make_unique<Debouncer>(*m_clock, 5s);
    debouncer->schedule(job(QStringLiteral("x")));
    QCoreApplication::processEvents();
    QVERIFY(debouncer->isPending());
    QCOMPARE(m_clock->pendingSleepers(), 1);
    // After the reset there is no object left to ask, so only the cancel branch checks
    // isPending().
    if (destroy) {
        debouncer.reset();
    } else {
        debouncer->cancel();
        QVERIFY(!debouncer->isPending());
    }
    QCOMPARE(m_clock->pendingSleepers(), 0);
    m_clock->advance(10s);
    QCoreApplication::processEvents();
    QCOMPARE(m_runs, QStringList());
}

void DebouncerTest::flushRunsThePendingJobNow()
{
    Debouncer debouncer(*m_clock, 5s);
    // With nothing scheduled, flush() returns an invalid handle, which must not be waited on.
    QVERIFY(!debouncer.flush().isValid());
    debouncer.schedule(job(QStringLiteral("a")));
    QCoreApplication::processEvents();
    m_clock->advance(2s);
    debouncer.schedule(job(QStringLiteral("b")));
    QCoreApplication::processEvents();
    m_clock->advance(1s);
    // "b" was scheduled at 2 s and would be due at 7 s; flushing at 3 s runs it at once, and "a"
    // stays replaced.
    waitFor(debouncer.flush());
    QCOMPARE(m_runs, (QStringList{"b@3000"}));
    QVERIFY(!debouncer.isPending());
    m_clock->advance(10s);
    QCoreApplication::processEvents();
    QCOMPARE(m_runs, (QStringList{"b@3000"}));
}

void DebouncerTest::newRequestCancelsTheRunningJob()
{
    Debouncer debouncer(*m_clock, 5s);
    debouncer.schedule([this]() -> Task<void> {
        m_runs << QStringLiteral("slow started");
        try {
            // Started at 5 s, this sleep would end at 15 s; the request made at 5 s cancels it,
            // and the new job runs at 10 s.
            co_await m_clock->sleep(10s);
            m_runs << QStringLiteral("slow finished");
        } catch (const CancellationError &) {
            m_runs << QStringLiteral("slow cancelled");
        }
    });
    QCoreApplication::processEvents();
    m_clock->advance(5s);
    QCOMPARE(m_runs, (QStringList{"slow started"}));
    debouncer.schedule(job(QStringLiteral("next")));
    QCoreApplication::processEvents();
    m_clock->advance(5s);
    QCOMPARE(m_runs, (QStringList{"slow started", "slow cancelled", "next@10000"}));
}

QTEST_GUILESS_MAIN(DebouncerTest)
#include "tst_debouncer.moc"
