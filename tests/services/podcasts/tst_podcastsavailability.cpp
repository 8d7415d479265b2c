// The podcasts availability: probe outcomes against staleness, the lazy
// signals of the Podcasts page, and reset.

#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "services/api/YTMusicError.h"
#include "services/podcasts/PodcastsAvailabilityService.h"
#include "support/LogCapture.h"
#include "support/ScriptedMusicClient.h"

#include <QSignalSpy>
#include <QTest>

using namespace tamro;
using namespace std::chrono_literals;
using test::ScriptedMusicClient;
using A = PodcastsAvailabilityService::Availability;

namespace {

// Builds the reply a podcasts request can be answered with: `count` sections, each holding one
// show. shelves(2) gives section s0 with show MPSPP0 and section s1 with show MPSPP1, while
// shelves(0) gives an empty list, the successful reply that carries no sections.
QList<PodcastSection> shelves(int count)
{
    QList<PodcastSection> result;
    for (int i = 0; i < count; ++i) {
        PodcastShow show;
        show.id = QStringLiteral("MPSPP%1").arg(i);
        show.title = QStringLiteral("Show %1").arg(i);
        result.append(PodcastSection{QStringLiteral("s%1").arg(i), QStringLiteral("Shelf"),
                                     {PodcastSectionItem::show(show)}});
    }
    return result;
}

// One service with its scripted client and hand-driven clock. The client is built from the clock,
// so the clock has to be declared first.
struct Rig
{
    ManualClock clock;
    ScriptedMusicClient client{clock};
    PodcastsAvailabilityService service;

    // Lets the tasks that are ready run without moving time. One step can queue the next, hence
    // several rounds; a chain that needs more than five would still be unfinished when this
    // returns.
    void drain()
    {
        for (int i = 0; i < 5; ++i) {
            clock.advance(0ms);
            QCoreApplication::processEvents();
        }
    }
    // Starts a probe and drains, so its request is already pending at the client when the handle
    // comes back. The test then replies by request index and has to drain again before it looks at
    // the result.
    TaskHandle<A> probe(std::optional<QString> account)
    {
        TaskHandle<A> handle = spawn(service.probe(std::move(account), client));
        drain();
        return handle;
    }
};

} // namespace

// Lets the data table carry a column of this enum. The macro has to stand outside any namespace,
// so it comes after the closing brace.
Q_DECLARE_METATYPE(A)

class TestPodcastsAvailability : public QObject
{
    Q_OBJECT

private slots:
    // One probe for "a" and its answer, after `between` ran meanwhile.
    void probeOutcomes_data()
    {
        // `answer` names the client's reply, `between` the service call made while the request is
        // still pending, and `logged` a fragment the log must contain.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("between");
        QTest::addColumn<A>("expected");
        QTest::addColumn<QString>("logged");
        QTest::newRow("sections") << "sections" << "" << A::available << "";
        // A success without sections proves nothing either way, so it ends as unknown. Of the
        // failures below only HTTP 404 is taken as a definite no; a 500, an error without a code,
        // a parse error and a cancellation all leave the state undecided.
        QTest::newRow("empty") << "empty" << "" << A::unknown << "Probe returned 0 sections; leaving availability=unknown";
        QTest::newRow("404") << "404" << "" << A::unavailable << "Probe returned HTTP 404";
        QTest::newRow("500") << "500" << "" << A::unknown << "Probe inconclusive for account=a";
        QTest::newRow("no code") << "nocode" << "" << A::unknown << "Probe inconclusive for account=a";
        QTest::newRow("parse error") << "parse" << "" << A::unknown << "Probe inconclusive for account=a";
        QTest::newRow("cancelled") << "cancel" << "" << A::unknown << "Probe cancelled for account=a";
        // Once b is active, a's answer no longer counts, be it a success or a 404, and the log
        // line names the account the probe was started for.
        QTest::newRow("account switched") << "sections" << "switch" << A::unknown
                                          << "Ignoring stale podcasts availability probe for account=a, outcome=success";
        QTest::newRow("404 after switch") << "404" << "switch" << A::unknown
                                          << "Ignoring stale podcasts availability probe for account=a, outcome=HTTP 404";
        // A signal for the same account outdates a probe in flight: the state stays unavailable
        // although the request then succeeds.
        QTest::newRow("signal mid-probe") << "sections" << "unavailable" << A::unavailable
                                          << "Ignoring stale podcasts availability probe for account=a, outcome=success";
        QTest::newRow("reset mid-probe") << "sections" << "reset" << A::unknown << "Ignoring stale";
        // Naming the account that is already active must not outdate its probe, so this success
        // still counts.
        QTest::newRow("same account activated") << "sections" << "same" << A::available << "";
    }

    void probeOutcomes()
    {
        QFETCH(QString, answer);
        QFETCH(QString, between);
        QFETCH(A, expected);
        QFETCH(QString, logged);
        Rig r;
        test::LogCapture log;
        TaskHandle<A> probe = r.probe(QStringLiteral("a"));
        // Makes sure exactly one request is waiting, so that index 0 below means this probe.
        QCOMPARE(r.client.pending(), QStringList{"getPodcasts"});
        if (between == QLatin1String("switch"))
            r.service.activateAccount(QStringLiteral("b"));
        else if (between == QLatin1String("unavailable"))
            r.service.markUnavailable(QStringLiteral("a"));
        else if (between == QLatin1String("reset"))
            r.service.reset();
        else if (between == QLatin1String("same"))
            r.service.activateAccount(QStringLiteral("a"));
        // The reply comes only after the `between` step, which is what makes a probe stale in
        // those rows. An `answer` that matches no branch ends as a cancellation.
        if (answer == QLatin1String("sections"))
            r.client.answer(0, shelves(2));
        else if (answer == QLatin1String("empty"))
            r.client.answer(0, shelves(0));
        else if (answer == QLatin1String("404"))
            r.client.fail(0, std::make_exception_ptr(YTMusicError::apiError(QStringLiteral("HTTP 404"), 404)));
        else if (answer == QLatin1String("500"))
            r.client.fail(0, std::make_exception_ptr(YTMusicError::apiError(QStringLiteral("HTTP 500"), 500)));
        else if (answer == QLatin1String("nocode"))
            r.client.fail(0, std::make_exception_ptr(YTMusicError::apiError(QStringLiteral("odd"), std::nullopt)));
        else if (answer == QLatin1String("parse"))
            r.client.fail(0, std::make_exception_ptr(YTMusicError::parseError(QStringLiteral("bad"))));
        else
            r.client.cancel(0);
        r.drain();
        QVERIFY(probe.isFinished());
        QCOMPARE(r.service.availability(), expected);
        // The handle must yield the state the service holds, not what the request found. For "404
        // after switch" both are unknown, though the reply alone would have meant unavailable.
        QCOMPARE(waitFor(probe), expected);
        // An empty `logged` skips the check; it does not demand a silent log.
        if (!logged.isEmpty())
            QVERIFY2(log.contains(logged), qPrintable(logged));
    }

    // Of two probes for one account only the later one counts, whichever
    // answers last.
    void secondProbeWins()
    {
        Rig r;
        r.probe(std::nullopt);
        r.probe(std::nullopt);
        // Index 1 is the later request. It is answered first, while the older one stays pending at
        // index 0.
        r.client.fail(1, std::make_exception_ptr(YTMusicError::apiError(QStringLiteral("HTTP 404"), 404)));
        r.drain();
        QCOMPARE(r.service.availability(), A::unavailable);
        // If the older probe still counted, this success would turn the state to available.
        r.client.answer(0, shelves(1));
        r.drain();
        QCOMPARE(r.service.availability(), A::unavailable);
    }

    void lazySignals()
    {
        Rig r;
        // Attached before the first signal, so the count of 1 below covers the change from unknown
        // to available.
        QSignalSpy changed(&r.service, &PodcastsAvailabilityService::availabilityChanged);
        // Right after start-up a signal adopts its account ("primary" for none).
        r.service.markAvailable(std::nullopt);
        QCOMPARE(r.service.availability(), A::available);
        QCOMPARE(changed.size(), 1);
        // Activating the same account changes nothing: a probe still applies.
        TaskHandle<A> probe = r.probe(std::nullopt);
        // Both this and the probe name no account, so they mean the same one and the 404 below
        // still applies.
        r.service.activateAccount(std::nullopt);
        r.client.fail(0, std::make_exception_ptr(YTMusicError::apiError(QStringLiteral("HTTP 404"), 404)));
        r.drain();
        QCOMPARE(r.service.availability(), A::unavailable);
        // Another account's signal is stale.
        test::LogCapture log;
        r.service.markAvailable(QStringLiteral("b"));
        QCOMPARE(r.service.availability(), A::unavailable);
        QVERIFY(log.contains(QStringLiteral("Ignoring stale podcasts availability signal for account=b")));
        // After a reset both signals are ignored until an account is named.
        r.service.reset();
        QCOMPARE(r.service.availability(), A::unknown);
        r.service.markAvailable(std::nullopt);
        r.service.markUnavailable(std::nullopt);
        QCOMPARE(r.service.availability(), A::unknown);
        QVERIFY(log.contains(QStringLiteral("Ignoring podcasts availability signal while logged out")));
        // Naming an account ends the logged-out state, so the signal on the next line is accepted.
        r.service.activateAccount(QStringLiteral("c"));
        r.service.markUnavailable(QStringLiteral("c"));
        QCOMPARE(r.service.availability(), A::unavailable);
        // A direct switch keeps the old decision until the new answer.
        r.service.activateAccount(QStringLiteral("d"));
        QCOMPARE(r.service.availability(), A::unavailable);
        // Setting an equal value notifies nobody.
        const qsizetype before = changed.size();
        // The state is already unavailable, carried over from c, so the signal is valid for d but
        // changes no value.
        r.service.markUnavailable(QStringLiteral("d"));
        QCOMPARE(changed.size(), before);
    }
};

QTEST_GUILESS_MAIN(TestPodcastsAvailability)
#include "tst_podcastsavailability.moc"
