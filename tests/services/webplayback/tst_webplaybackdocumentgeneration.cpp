/*
 * Checks the numbers given to successive document loads as they are reserved, started, committed,
 * cancelled or failed, and how they are read from URLs and JSON. Helpers reach a state by calling
 * the tested operations and print it as one line of text, so a row can state a whole state. Tests
 * with a data function run once per row, the others walk through a sequence of calls. Further
 * tests cover accepted URLs and responses, script literals, and the rules for media reports and
 * deadline payloads. Each test builds its own values, so none relies on another having run.
 */
#include "models/JsonValue.h"
#include "services/webplayback/PlaybackVideoId.h"
#include "services/webplayback/WebPlaybackDocumentGeneration.h"
#include "services/webplayback/WebPlaybackIdentityTransition.h"

#include <QtTest>

using namespace tamro;

using Generation = WebPlaybackDocumentGeneration;
using OptionalGeneration = std::optional<quint64>;
// Makes the optional number usable as a column type in the data tables. The macro specialises a
// template in the global namespace, so it has to stay outside the anonymous one below.
Q_DECLARE_METATYPE(OptionalGeneration)

namespace {

const QString kHost = QStringLiteral("music.youtube.com");

// A state with generation `current` committed and nothing under way.
Generation committedAt(quint64 current)
{
    Generation g;
    while (g.nextGeneration < current) {
        // The order matters: a number can be started only while it is pending, and committed only
        // once it has been started. In another order the loop would still end, but
        // currentGeneration would not follow.
        const quint64 n = g.reserveGeneration();
        g.markNavigationStarted(n);
        g.commitNavigation(n);
    }
    return g;
}

// The dash keeps an unset number apart from a real 0 and keeps the number of fields in a summary
// constant.
QString optionalText(const std::optional<quint64> &value)
{
    return value ? QString::number(*value) : QStringLiteral("-");
}

// "current pending inFlight intermediary blank next {started}".
QString summary(const Generation &g)
{
    QList<quint64> started = g.startedGenerations.values();
    // The set promises no order for its values, so without sorting {4,5} could also come out as
    // {5,4} and a correct state would fail the text comparison.
    std::sort(started.begin(), started.end());
    QStringList startedText;
    for (const quint64 n : started)
        startedText << QString::number(n);
    // Each arg call fills the lowest place markers still left, so the calls have to follow the
    // order of the fields. The four optional texts go in together as %2 to %5.
    return QStringLiteral("%1 %2 %3 %4 %5 %6 {%7}")
        .arg(g.currentGeneration)
        .arg(optionalText(g.pendingGeneration), optionalText(g.inFlightGeneration),
             optionalText(g.committedIntermediaryGeneration), optionalText(g.blankNavigationGeneration))
        .arg(g.nextGeneration)
        .arg(startedText.join(u','));
}

// Builds the named starting states on top of a committed 3, so the next reserved number is 4 in
// each of them. "settled" has no branch and keeps that base state, as would a name that is not
// listed here. A new state needs a branch here and an entry in the list of states in the data
// function.
Generation inState(const QString &state)
{
    Generation g = committedAt(3);
    if (state == u"pending") {
        g.reserveGeneration();
    } else if (state == u"in flight" || state == u"intermediary" || state == u"pending behind in flight") {
        // Three states share this start: 4 is reserved and started, which leaves it in flight and
        // nothing pending. The branches below then either mark 4 as an intermediary page or
        // reserve 5 behind it.
        g.markNavigationStarted(g.reserveGeneration());
        if (state == u"intermediary")
            g.commitIntermediaryNavigation(4);
        else if (state == u"pending behind in flight")
            g.reserveGeneration();
    } else if (state == u"blank") {
        // Takes 4 as the current number at once, without a pending or in-flight phase, so this
        // state reads "4 - - - 4 4 {}".
        g.beginBlankNavigation();
    }
    return g;
}

} // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data is not a test itself: it
// fills the rows for the slot of the same name, which then runs once per row. A renamed test
// therefore needs its data slot renamed with it.
class WebPlaybackDocumentGenerationTest : public QObject
{
    Q_OBJECT

private slots:
    void everyOperationFromEveryState_data();
    void everyOperationFromEveryState();
    void reserveStartCommitLifecycle();
    void reserveDropsEarlierPendingAndNeverReusesNumbers();
    void markStartedOnlyForThePendingGeneration();
    void commitNeedsMatchingValidatedResponse();
    void commitOfALowerGenerationSettlesWithoutGoingBack();
    void commitOfAnUnstartedGenerationChangesNothing();
    void intermediaryCommit();
    void cancelKeepsTheOwnerAndFailReportsIt();
    void freshAndBlankGenerationsTakeNewNumbers();
    void acceptsUserCommand_data();
    void acceptsUserCommand();

    void generationFromUrl_data();
    void generationFromUrl();
    void blankNavigation_data();
    void blankNavigation();
    void fragmentOnlyNavigation_data();
    void fragmentOnlyNavigation();
    void bindingGenerationToRequests();
    void expectedAndAllowedUrls_data();
    void expectedAndAllowedUrls();
    void mainFrameResponses_data();
    void mainFrameResponses();
    void decodeEveryJsonType_data();
    void decodeEveryJsonType();
    void stringLiterals();
    void retryableCancellations();

    void queueEntryChange();
    void mediaStateOrdering_data();
    void mediaStateOrdering();
    void deadlinePayload_data();
    void deadlinePayload();
    void normalizedVideoIds();
};

// Crosses ten operations with six starting states. Each cell is the summary after the operation,
// plus the returned value for those that return one. For example, starting 5 while it waits behind
// an in-flight 4 gives "3 - 5 - - 5 {4,5} -> true": 5 takes over the in-flight place, but 4
// remains in the started set.
void WebPlaybackDocumentGenerationTest::everyOperationFromEveryState_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("operation");
    // Some patterns hold across the rows. A refused operation leaves the state as it was.
    // Reserving or abandoning a pending number removes the intermediary mark but leaves 4 in
    // flight. Advancing and going blank take the number after the highest one handed out, so from
    // "pending" they yield 5 and the reserved 4 is never used.
    QTest::addColumn<QString>("expected");
    // Each operation acts on generation 4 (5 where noted); "-> x" is its result.
    const QList<std::pair<const char *, QStringList>> table{
        {"reserve",
         {"3 4 - - - 4 {} -> 4", "3 5 - - - 5 {} -> 5", "3 5 4 - - 5 {4} -> 5", "3 5 4 - - 5 {4} -> 5",
          "4 5 - - - 5 {} -> 5", "3 6 4 - - 6 {4} -> 6"}},
        {"abandon",
         {"3 - - - - 3 {}", "3 - - - - 4 {}", "3 - 4 - - 4 {4}", "3 - 4 - - 4 {4}", "4 - - - 4 4 {}",
          "3 - 4 - - 5 {4}"}},
        {"start 4",
         {"3 - - - - 3 {} -> false", "3 - 4 - - 4 {4} -> true", "3 - 4 - - 4 {4} -> false",
          "3 - 4 4 - 4 {4} -> false", "4 - - - 4 4 {} -> false", "3 5 4 - - 5 {4} -> false"}},
        {"start 5",
         {"3 - - - - 3 {} -> false", "3 4 - - - 4 {} -> false", "3 - 4 - - 4 {4} -> false",
          "3 - 4 4 - 4 {4} -> false", "4 - - - 4 4 {} -> false", "3 - 5 - - 5 {4,5} -> true"}},
        {"commit 4",
         {"3 - - - - 3 {} -> false", "3 4 - - - 4 {} -> false", "4 - - - - 4 {} -> true", "4 - - - - 4 {} -> true",
          "4 - - - 4 4 {} -> false", "4 5 - - - 5 {} -> true"}},
        {"commit intermediary 4",
         {"3 - - - - 3 {} -> false", "3 4 - - - 4 {} -> false", "3 - 4 4 - 4 {4} -> true",
          "3 - 4 4 - 4 {4} -> true", "4 - - - 4 4 {} -> false", "3 5 4 - - 5 {4} -> false"}},
        {"cancel 4",
         {"3 - - - - 3 {}", "3 4 - - - 4 {}", "3 - - - - 4 {}", "3 - - - - 4 {}", "4 - - - 4 4 {}",
          "3 5 - - - 5 {}"}},
        {"fail 4",
         {"3 - - - - 3 {} -> false", "3 4 - - - 4 {} -> false", "3 - - - - 4 {} -> true", "3 - - - - 4 {} -> true",
          "4 - - - 4 4 {} -> false", "3 5 - - - 5 {} -> true"}},
        {"advance",
         {"4 - - - - 4 {}", "5 - - - - 5 {}", "5 - - - - 5 {}", "5 - - - - 5 {}", "5 - - - - 5 {}",
          "6 - - - - 6 {}"}},
        {"blank",
         {"4 - - - 4 4 {} -> 4", "5 - - - 5 5 {} -> 5", "5 - - - 5 5 {} -> 5", "5 - - - 5 5 {} -> 5",
          "5 - - - 5 5 {} -> 5", "6 - - - 6 6 {} -> 6"}},
    };
    // The results in each table row are matched to these names by position, so the order here has
    // to be the order of the columns above. A new state needs one more result in each row, or the
    // lookup below runs past the end of the list.
    const QStringList states{"settled", "pending", "in flight", "intermediary", "blank", "pending behind in flight"};
    for (const auto &[operation, results] : table) {
        for (qsizetype i = 0; i < states.size(); ++i)
            QTest::addRow("%s from %s", operation, qPrintable(states[i]))
                << states[i] << QString::fromUtf8(operation) << results[i];
    }
}

// Applies one named operation to one named state. The names are compared as text and have to match
// the table exactly, since an unknown operation would change nothing and return nothing.
void WebPlaybackDocumentGenerationTest::everyOperationFromEveryState()
{
    QFETCH(QString, state);
    QFETCH(QString, operation);
    QFETCH(QString, expected);
    Generation g = inState(state);
    QString result;
    // Turns the returned bool into the word used in the table. The operations without a return
    // value leave result empty, and the arrow is then left out of the compared text.
    auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    if (operation == u"reserve")
        result = QString::number(g.reserveGeneration());
    else if (operation == u"abandon")
        g.abandonPendingGeneration();
    else if (operation == u"start 4")
        result = flag(g.markNavigationStarted(4));
    else if (operation == u"start 5")
        result = flag(g.markNavigationStarted(5));
    else if (operation == u"commit 4")
        result = flag(g.commitNavigation(4));
    else if (operation == u"commit intermediary 4")
        result = flag(g.commitIntermediaryNavigation(4));
    else if (operation == u"cancel 4")
        g.cancelNavigation(4);
    else if (operation == u"fail 4")
        result = flag(g.failInFlightNavigation(4));
    else if (operation == u"advance")
        g.advanceToFreshGeneration();
    else if (operation == u"blank")
        result = QString::number(g.beginBlankNavigation());
    QCOMPARE(summary(g) + (result.isEmpty() ? QString() : QStringLiteral(" -> ") + result), expected);
}

// Follows one number through its whole life: pending after the reservation, in flight after the
// start, current after the commit.
void WebPlaybackDocumentGenerationTest::reserveStartCommitLifecycle()
{
    Generation g;
    const quint64 first = g.reserveGeneration();
    QCOMPARE(first, 1u);
    QCOMPARE(g.pendingGeneration, OptionalGeneration(1));
    // Nothing has replaced the old document yet, but a reservation alone is enough to make the
    // state unsettled. The same holds below while the load is in flight.
    QVERIFY(!g.isCurrentAndSettled(0));
    QVERIFY(g.markNavigationStarted(first));
    QCOMPARE(g.pendingGeneration, std::nullopt);
    QCOMPARE(g.inFlightGeneration, OptionalGeneration(1));
    QVERIFY(g.startedGenerations.contains(1));
    QVERIFY(!g.isCurrentAndSettled(0));
    // The response has to be recorded before the commit, because a commit that names a video looks
    // for a recorded pair of this number and this video.
    g.recordValidatedResponse(1, QStringLiteral("abc"));
    QVERIFY(g.commitNavigation(1, QStringLiteral("abc")));
    QCOMPARE(g.currentGeneration, 1u);
    QCOMPARE(g.inFlightGeneration, std::nullopt);
    QVERIFY(g.startedGenerations.isEmpty());
    // A commit uses up the recorded response, so it cannot vouch for a later load.
    QCOMPARE(g.validatedPlaybackResponse, std::nullopt);
    QVERIFY(g.isCurrentAndSettled(1));
    QVERIFY(!g.isCurrentAndSettled(0));
}

// Reserving again replaces the pending number and counts on. With 2 committed, the reservations
// give 3, then 4, and after 4 is abandoned the next is 5. A late callback that carries 3 or 4 can
// thus not be taken for a newer load.
void WebPlaybackDocumentGenerationTest::reserveDropsEarlierPendingAndNeverReusesNumbers()
{
    Generation g = committedAt(2);
    g.commitIntermediaryNavigation(2);
    const quint64 a = g.reserveGeneration();
    // Recorded for 3 while it is pending. The next reservation has to drop it, as 3 will never
    // load.
    g.recordValidatedResponse(a, QStringLiteral("v"));
    const quint64 b = g.reserveGeneration();
    QCOMPARE(a, 3u);
    QCOMPARE(b, 4u);
    QCOMPARE(g.pendingGeneration, OptionalGeneration(4));
    QCOMPARE(g.validatedPlaybackResponse, std::nullopt);
    // The abandoned number cannot be started any more.
    QVERIFY(!g.markNavigationStarted(a));
    g.abandonPendingGeneration();
    QCOMPARE(g.pendingGeneration, std::nullopt);
    QCOMPARE(g.reserveGeneration(), 5u);
    QCOMPARE(g.currentGeneration, 2u);
}

// With 1 committed, 1 is no longer pending and 2 has not been reserved, so neither may start.
// Comparing whole objects shows that the refusals also left no trace in the fields that the
// summary omits.
void WebPlaybackDocumentGenerationTest::markStartedOnlyForThePendingGeneration()
{
    Generation g = committedAt(1);
    const Generation before = g;
    QVERIFY(!g.markNavigationStarted(1));
    QVERIFY(!g.markNavigationStarted(2));
    QCOMPARE(g, before);
}

// A commit that names a video needs a recorded response with the same generation and the same
// video. Each refusal has to leave the load in flight, so that the right response can still
// complete it; the last commit here succeeds after three refusals.
void WebPlaybackDocumentGenerationTest::commitNeedsMatchingValidatedResponse()
{
    Generation g;
    const quint64 n = g.reserveGeneration();
    g.markNavigationStarted(n);
    // No proof at all.
    QVERIFY(!g.commitNavigation(n, QStringLiteral("abc")));
    // Proof for another video, then for another generation.
    g.recordValidatedResponse(n, QStringLiteral("other"));
    // The copy is taken after the recording, so it also shows that a refused commit keeps the
    // recorded response instead of using it up.
    const Generation before = g;
    QVERIFY(!g.commitNavigation(n, QStringLiteral("abc")));
    QCOMPARE(g, before);
    QVERIFY(g.startedGenerations.contains(n));
    // This replaces the earlier record, as there is room for only one. The video now matches, but
    // the number is 2 while 1 is being committed, so the commit is still refused.
    g.recordValidatedResponse(n + 1, QStringLiteral("abc"));
    QVERIFY(!g.commitNavigation(n, QStringLiteral("abc")));
    // Without an expected video the proof is not needed.
    QVERIFY(g.commitNavigation(n));
    QCOMPARE(g.currentGeneration, n);
}

// Commits can be reported out of order. A late commit may finish its own load, but
// currentGeneration must never fall, or messages of the newer document would be treated as stale.
void WebPlaybackDocumentGenerationTest::commitOfALowerGenerationSettlesWithoutGoingBack()
{
    Generation g = committedAt(3);
    // Generation 4 starts but 5 commits first (a late commit callback of 4 follows).
    const quint64 four = g.reserveGeneration();
    g.markNavigationStarted(four);
    // The fields are set by hand to get 5 in flight while 4 is still in the started set, without
    // going through a reservation.
    g.startedGenerations.insert(5);
    g.inFlightGeneration = 5;
    g.nextGeneration = 5;
    QVERIFY(g.commitNavigation(5));
    QCOMPARE(g.currentGeneration, 5u);
    // With 4 in flight again, its commit returns true because it ends that load, although the
    // current number stays at 5.
    g.inFlightGeneration = four;
    QVERIFY(g.commitNavigation(four));
    QCOMPARE(g.currentGeneration, 5u);
    QCOMPARE(g.inFlightGeneration, std::nullopt);

    // A lower generation that is neither in flight nor advancing reports nothing.
    g.startedGenerations.insert(2);
    g.blankNavigationGeneration = 5;
    // 2 was started, but it is below 5 and not in flight, so the commit returns false. It still
    // clears the blank mark, so a false result does not always mean that nothing changed; compare
    // the unstarted case in the next test.
    QVERIFY(!g.commitNavigation(2));
    QCOMPARE(g.currentGeneration, 5u);
    QCOMPARE(g.blankNavigationGeneration, std::nullopt);
}

// Membership in the started set is checked before anything is touched. Even the number in flight
// cannot commit without it, and the refusal leaves it in flight.
void WebPlaybackDocumentGenerationTest::commitOfAnUnstartedGenerationChangesNothing()
{
    Generation g;
    const quint64 n = g.reserveGeneration();
    g.markNavigationStarted(n);
    g.startedGenerations.remove(n);
    const Generation before = g;
    QVERIFY(!g.commitNavigation(n));
    QCOMPARE(g, before);
    QCOMPARE(g.inFlightGeneration, OptionalGeneration(n));
}

// An intermediary page, such as a sign-in or consent page, may commit in the main frame before the
// playback page does. The number then stays in flight and in the started set, and the current
// number does not move, so the playback page can still commit under the same number.
void WebPlaybackDocumentGenerationTest::intermediaryCommit()
{
    Generation g = committedAt(1);
    const quint64 n = g.reserveGeneration();
    // Pending, not yet started.
    QVERIFY(!g.commitIntermediaryNavigation(n));
    g.markNavigationStarted(n);
    g.recordValidatedResponse(n, QStringLiteral("abc"));
    QVERIFY(g.commitIntermediaryNavigation(n));
    QCOMPARE(g.committedIntermediaryGeneration, OptionalGeneration(n));
    // The record is dropped here, so a later commit that names a video needs a response recorded
    // after the intermediary page.
    QCOMPARE(g.validatedPlaybackResponse, std::nullopt);
    QCOMPARE(g.inFlightGeneration, OptionalGeneration(n));
    QVERIFY(g.startedGenerations.contains(n));

    // While another generation is pending, an intermediary commit is refused.
    Generation pending = g;
    pending.pendingGeneration = n + 1;
    pending.nextGeneration = n + 1;
    const Generation before = pending;
    QVERIFY(!pending.commitIntermediaryNavigation(n));
    QCOMPARE(pending, before);

    // The real commit clears the intermediary mark.
    QVERIFY(g.commitNavigation(n));
    QCOMPARE(g.committedIntermediaryGeneration, std::nullopt);
    QCOMPARE(g.currentGeneration, n);
}

// Cancelling and failing both end the load and leave the committed document as the owner. They
// differ in the result: failing returns true if the number was in flight, so the caller can tell a
// real failure from a late report.
void WebPlaybackDocumentGenerationTest::cancelKeepsTheOwnerAndFailReportsIt()
{
    Generation g = committedAt(1);
    const quint64 n = g.reserveGeneration();
    g.markNavigationStarted(n);
    g.recordValidatedResponse(n, QStringLiteral("abc"));
    // Copied before the cancel, so both paths start from the same in-flight load with a recorded
    // response.
    Generation failed = g;

    g.cancelNavigation(n);
    QCOMPARE(g.currentGeneration, 1u);
    QCOMPARE(g.inFlightGeneration, std::nullopt);
    QCOMPARE(g.validatedPlaybackResponse, std::nullopt);
    // The old document is settled again right after the cancel, so its messages count once more
    // without a new load.
    QVERIFY(g.isCurrentAndSettled(1));
    // A second cancel (and a fail) of the same number does nothing.
    const Generation afterCancel = g;
    g.cancelNavigation(n);
    QVERIFY(!g.failInFlightNavigation(n));
    QCOMPARE(g, afterCancel);

    QVERIFY(failed.failInFlightNavigation(n));
    QCOMPARE(failed.inFlightGeneration, std::nullopt);
    QCOMPARE(failed.currentGeneration, 1u);
    // After the failure the old document would still be the owner. Advancing takes that away: the
    // current number goes from 1 to 3, skipping the failed 2.
    failed.advanceToFreshGeneration();
    QCOMPARE(failed.currentGeneration, n + 1);

    // Failing a started generation that is not in flight only forgets it.
    Generation other = committedAt(1);
    // 7 is put in the started set by hand but is not in flight. The call removes it and returns
    // false, since no active load has failed.
    other.startedGenerations.insert(7);
    QVERIFY(!other.failInFlightNavigation(7));
    QVERIFY(!other.startedGenerations.contains(7));
}

// Both operations replace whatever is under way by a new current number. Here 3 is in flight and 4
// pending, so advancing gives 5; then 6 is reserved, and going blank gives 7.
void WebPlaybackDocumentGenerationTest::freshAndBlankGenerationsTakeNewNumbers()
{
    Generation g = committedAt(2);
    const quint64 n = g.reserveGeneration();
    g.markNavigationStarted(n);
    g.reserveGeneration();
    g.commitIntermediaryNavigation(n);
    g.advanceToFreshGeneration();
    QCOMPARE(g.currentGeneration, 5u);
    QCOMPARE(g.nextGeneration, 5u);
    QCOMPARE(g.pendingGeneration, std::nullopt);
    QCOMPARE(g.inFlightGeneration, std::nullopt);
    QCOMPARE(g.committedIntermediaryGeneration, std::nullopt);
    QVERIFY(g.startedGenerations.isEmpty());
    // A message of the previous document is now stale.
    QVERIFY(!g.isCurrentAndSettled(2));

    g.reserveGeneration();
    const quint64 blank = g.beginBlankNavigation();
    QCOMPARE(blank, 7u);
    QCOMPARE(g.currentGeneration, 7u);
    QCOMPARE(g.blankNavigationGeneration, OptionalGeneration(7));
    QCOMPARE(g.pendingGeneration, std::nullopt);
    // Unlike a normal load, a blank one is current and settled at once, with no start or commit to
    // wait for.
    QVERIFY(g.isCurrentAndSettled(7));
    QCOMPARE(g.reserveGeneration(), 8u);
    // Reserving the next load ends the blank phase, but 7 stays the current number until that load
    // commits.
    QCOMPARE(g.blankNavigationGeneration, std::nullopt);
}

// While nothing loads, the document number alone decides. During a load both times are needed, the
// command time has to be finite, and it must not be earlier than the start: with a start of 100,
// 100 is accepted and 99 is not.
void WebPlaybackDocumentGenerationTest::acceptsUserCommand_data()
{
    QTest::addColumn<bool>("loading");
    QTest::addColumn<quint64>("generation");
    QTest::addColumn<std::optional<double>>("issued");
    QTest::addColumn<std::optional<double>>("started");
    QTest::addColumn<bool>("accepted");
    const std::optional<double> none;
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("idle, no time") << false << quint64(3) << none << none << true;
    QTest::newRow("idle, other document") << false << quint64(2) << std::optional(5.0) << none << false;
    QTest::newRow("loading, at start") << true << quint64(3) << std::optional(100.0) << std::optional(100.0) << true;
    QTest::newRow("loading, after start") << true << quint64(3) << std::optional(101.0) << std::optional(100.0) << true;
    QTest::newRow("loading, before start") << true << quint64(3) << std::optional(99.0) << std::optional(100.0) << false;
    QTest::newRow("loading, no time") << true << quint64(3) << none << std::optional(100.0) << false;
    QTest::newRow("loading, no start") << true << quint64(3) << std::optional(100.0) << none << false;
    // Infinity is later than any start, so a plain comparison would let it through; it is refused
    // because it is not a finite time.
    QTest::newRow("loading, infinite time") << true << quint64(3) << std::optional(inf) << std::optional(100.0) << false;
    // 4 is the number being loaded, yet the command is refused: it has to carry the number of the
    // committed document, which is still 3.
    QTest::newRow("loading, other document") << true << quint64(4) << std::optional(101.0) << std::optional(100.0)
                                             << false;
}

void WebPlaybackDocumentGenerationTest::acceptsUserCommand()
{
    QFETCH(bool, loading);
    QFETCH(quint64, generation);
    QFETCH(std::optional<double>, issued);
    QFETCH(std::optional<double>, started);
    QFETCH(bool, accepted);
    Generation g = committedAt(3);
    if (loading)
        g.markNavigationStarted(g.reserveGeneration());
    // The check must only answer. The copy shows that asking changes nothing, whatever the answer
    // is.
    const Generation before = g;
    QCOMPARE(g.acceptsUserCommand(generation, issued, started), accepted);
    QCOMPARE(g, before);
}

// The number is looked up in the query first and in the fragment second. The fallback happens only
// if the query has no value for the name: "name=" counts as a value, an unusable one, and gives
// nothing, whereas a bare "name" lets the fragment decide.
void WebPlaybackDocumentGenerationTest::generationFromUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<OptionalGeneration>("expected");
    const OptionalGeneration none;
    QTest::newRow("query") << "https://music.youtube.com/watch?v=a&tamroDocumentGeneration=12" << OptionalGeneration(12);
    QTest::newRow("query wins over fragment")
        << "https://music.youtube.com/watch?tamroDocumentGeneration=3#tamroDocumentGeneration=9" << OptionalGeneration(3);
    QTest::newRow("fragment after redirect") << "https://music.youtube.com/watch?v=a#tamroDocumentGeneration=9"
                                             << OptionalGeneration(9);
    QTest::newRow("first of duplicates") << "https://h/?tamroDocumentGeneration=4&tamroDocumentGeneration=5"
                                         << OptionalGeneration(4);
    QTest::newRow("plus sign") << "https://h/?tamroDocumentGeneration=+5" << OptionalGeneration(5);
    QTest::newRow("percent-encoded digit") << "https://h/?tamroDocumentGeneration=%35" << OptionalGeneration(5);
    // This is 2^64 - 1, the largest number the type can hold. The next row is one higher and has
    // to give nothing rather than wrap round to 0.
    QTest::newRow("largest") << "https://h/?tamroDocumentGeneration=18446744073709551615"
                             << OptionalGeneration(std::numeric_limits<quint64>::max());
    QTest::newRow("2^64 overflows") << "https://h/?tamroDocumentGeneration=18446744073709551616" << none;
    QTest::newRow("empty value") << "https://h/?tamroDocumentGeneration=" << none;
    QTest::newRow("empty query value does not fall back to the fragment")
        << "https://h/?tamroDocumentGeneration=#tamroDocumentGeneration=5" << none;
    QTest::newRow("query item without a value falls back to the fragment")
        << "https://h/?tamroDocumentGeneration#tamroDocumentGeneration=5" << OptionalGeneration(5);
    QTest::newRow("letter") << "https://h/?tamroDocumentGeneration=5a" << none;
    QTest::newRow("minus") << "https://h/?tamroDocumentGeneration=-5" << none;
    QTest::newRow("only a plus") << "https://h/?tamroDocumentGeneration=+" << none;
    // The first letter differs in case, so the name is not recognised although the value is valid.
    QTest::newRow("case of the name matters") << "https://h/?TamroDocumentGeneration=5" << none;
    QTest::newRow("absent") << "https://music.youtube.com/watch?v=a" << none;
    QTest::newRow("no url") << "" << none;
}

void WebPlaybackDocumentGenerationTest::generationFromUrl()
{
    QFETCH(QString, url);
    QFETCH(OptionalGeneration, expected);
    QCOMPARE(Generation::generation(QUrl(url)), expected);
}

// Being a blank page and carrying a number are two separate answers. A blank address with a bad
// number is still internal, and a normal https page is not, even if its fragment has the blank
// name and a number.
void WebPlaybackDocumentGenerationTest::blankNavigation_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("internal");
    QTest::addColumn<OptionalGeneration>("generation");
    const OptionalGeneration none;
    QTest::newRow("no url") << "" << true << none;
    QTest::newRow("about:blank") << "about:blank" << true << none;
    QTest::newRow("upper case") << "ABOUT:BLANK" << true << none;
    // Goes through the function that builds the blank address, so the written and the read form
    // cannot drift apart unnoticed.
    QTest::newRow("our blank") << Generation::blankURL(7).toString() << true << OptionalGeneration(7);
    // The hash may arrive percent-encoded, which makes it part of the path instead of starting a
    // fragment. The number still has to be found.
    QTest::newRow("encoded hash") << "about:blank%23tamroBlankGeneration=8" << true << OptionalGeneration(8);
    QTest::newRow("upper case with generation") << "ABOUT:BLANK#tamroBlankGeneration=9" << true << OptionalGeneration(9);
    QTest::newRow("blank, bad number") << "about:blank#tamroBlankGeneration=x" << true << none;
    QTest::newRow("data") << "data:text/html,hello" << true << none;
    QTest::newRow("upper-case data") << "DATA:text/plain,x" << true << none;
    QTest::newRow("srcdoc") << "about:srcdoc" << false << none;
    // Starts with the text of the blank address but is another one, so comparing only the
    // beginning would be too lax.
    QTest::newRow("blank prefix only") << "about:blankety" << false << none;
    QTest::newRow("https") << "https://music.youtube.com/#tamroBlankGeneration=3" << false << none;
}

void WebPlaybackDocumentGenerationTest::blankNavigation()
{
    QFETCH(QString, url);
    QFETCH(bool, internal);
    QFETCH(OptionalGeneration, generation);
    QCOMPARE(Generation::isInternalBlankNavigation(QUrl(url)), internal);
    QCOMPARE(Generation::blankGeneration(QUrl(url)), generation);
}

// True only if the two addresses are equal apart from the fragment and the fragments differ. Equal
// addresses give false, with or without a fragment.
void WebPlaybackDocumentGenerationTest::fragmentOnlyNavigation_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("fragmentOnly");
    QTest::newRow("fragment added") << "https://h/watch?v=a" << "https://h/watch?v=a#x" << true;
    QTest::newRow("fragment removed") << "https://h/watch?v=a#x" << "https://h/watch?v=a" << true;
    QTest::newRow("fragment changed") << "https://h/watch?v=a#x" << "https://h/watch?v=a#y" << true;
    // A lone "#" counts as a change, because QUrl keeps an empty fragment apart from a missing
    // one.
    QTest::newRow("empty fragment added") << "https://h/watch?v=a" << "https://h/watch?v=a#" << true;
    QTest::newRow("same fragment") << "https://h/watch?v=a#x" << "https://h/watch?v=a#x" << false;
    QTest::newRow("no fragments") << "https://h/watch?v=a" << "https://h/watch?v=a" << false;
    QTest::newRow("query differs too") << "https://h/watch?v=a" << "https://h/watch?v=b#x" << false;
    QTest::newRow("path differs") << "https://h/watch#x" << "https://h/browse#y" << false;
    QTest::newRow("no url") << "" << "https://h/#x" << false;
}

void WebPlaybackDocumentGenerationTest::fragmentOnlyNavigation()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, fragmentOnly);
    QCOMPARE(Generation::isFragmentOnlyNavigation(QUrl(from), QUrl(to)), fragmentOnly);
}

// Binding writes the number into both the query and the fragment, so it can still be read if a
// redirect loses the query.
void WebPlaybackDocumentGenerationTest::bindingGenerationToRequests()
{
    WebPlaybackRequest request;
    request.url = QUrl(QStringLiteral("https://music.youtube.com/watch?tamroDocumentGeneration=1&v=abc"
                                      "&tamroDocumentGeneration=2&list=RD#t=30"));
    request.mainDocumentUrl = QUrl(QStringLiteral("https://music.youtube.com/"));
    request.headers = {{"Referer", "https://music.youtube.com/"}};
    // The numbers 1 and 2 already in the query are both removed and 5 is added at its end, while v
    // and list keep their order. The old fragment t=30 is replaced, not extended.
    const auto bound = Generation::requestByBindingGeneration(request, 5);
    QVERIFY(bound);
    QCOMPARE(bound->url.toString(),
             QStringLiteral("https://music.youtube.com/watch?v=abc&list=RD&tamroDocumentGeneration=5"
                            "#tamroDocumentGeneration=5"));
    // The main document address follows the bound one, even though the request named the home page
    // there. The headers are carried over as they are.
    QCOMPARE(bound->mainDocumentUrl, bound->url);
    QCOMPARE(bound->headers, request.headers);
    QCOMPARE(Generation::generation(bound->url), OptionalGeneration(5));

    WebPlaybackRequest plain;
    plain.url = QUrl(QStringLiteral("https://music.youtube.com/"));
    // 0 is an ordinary number here and is written out like any other.
    QCOMPARE(Generation::requestByBindingGeneration(plain, 0)->url.toString(),
             QStringLiteral("https://music.youtube.com/?tamroDocumentGeneration=0#tamroDocumentGeneration=0"));

    // Without an address there is nothing to bind to, so the result is empty rather than a request
    // made up of the number alone.
    QCOMPARE(Generation::requestByBindingGeneration(WebPlaybackRequest{}, 5), std::nullopt);
}

// The columns build on each other. On the host means https and the exact host; the watch check
// also needs the exact path and a first v equal to abc. Allowed means on the host or an
// intermediary page, which needs https as well.
void WebPlaybackDocumentGenerationTest::expectedAndAllowedUrls_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("onHost");
    QTest::addColumn<bool>("watchOfAbc");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("intermediary");
    QTest::newRow("watch") << "https://music.youtube.com/watch?v=abc" << true << true << true << false;
    QTest::newRow("upper-case scheme and host") << "HTTPS://MUSIC.YOUTUBE.COM/watch?v=abc" << true << true << true
                                                << false;
    QTest::newRow("video id is case-sensitive") << "https://music.youtube.com/watch?v=ABC" << true << false << true
                                                << false;
    QTest::newRow("first v counts") << "https://music.youtube.com/watch?v=x&v=abc" << true << false << true << false;
    QTest::newRow("v without value") << "https://music.youtube.com/watch?v" << true << false << true << false;
    // The path has to match exactly, so the trailing slash is enough to fail the watch check,
    // although the address is still on the host and allowed.
    QTest::newRow("other path") << "https://music.youtube.com/watch/?v=abc" << true << false << true << false;
    QTest::newRow("http") << "http://music.youtube.com/watch?v=abc" << false << false << false << false;
    QTest::newRow("sign-in host") << "https://accounts.google.com/ServiceLogin" << false << false << true << true;
    QTest::newRow("consent host") << "https://consent.youtube.com/m" << false << false << true << true;
    QTest::newRow("consent over http") << "http://consent.youtube.com/m" << false << false << false << false;
    QTest::newRow("foreign host") << "https://www.youtube.com/watch?v=abc" << false << false << false << false;
    QTest::newRow("no url") << "" << false << false << false << false;
}

void WebPlaybackDocumentGenerationTest::expectedAndAllowedUrls()
{
    QFETCH(QString, url);
    QFETCH(bool, onHost);
    QFETCH(bool, watchOfAbc);
    QFETCH(bool, allowed);
    QFETCH(bool, intermediary);
    const QUrl u(url);
    QCOMPARE(Generation::isExpectedPlaybackURL(u, kHost), onHost);
    QCOMPARE(Generation::isExpectedPlaybackURL(u, kHost, QStringLiteral("abc")), watchOfAbc);
    QCOMPARE(Generation::isAllowedPlaybackNavigationURL(u, kHost), allowed);
    QCOMPARE(Generation::isTrustedIntermediaryURL(u), intermediary);
}

// The rules depend on the kind of address. A watch page needs a status from 200 to 299 and the
// expected video. An intermediary page needs such a status but no video. A blank page depends on
// the caller's flag and needs no status.
void WebPlaybackDocumentGenerationTest::mainFrameResponses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<std::optional<int>>("status");
    QTest::addColumn<std::optional<QString>>("video");
    QTest::addColumn<bool>("allowsBlank");
    QTest::addColumn<bool>("accepted");
    const std::optional<QString> abc = QStringLiteral("abc");
    const std::optional<QString> noVideo;
    const QString watch = QStringLiteral("https://music.youtube.com/watch?v=abc");
    QTest::newRow("watch 200") << watch << std::optional(200) << abc << false << true;
    QTest::newRow("watch 299") << watch << std::optional(299) << abc << false << true;
    QTest::newRow("watch 302") << watch << std::optional(302) << abc << false << false;
    QTest::newRow("watch 199") << watch << std::optional(199) << abc << false << false;
    QTest::newRow("watch, not http") << watch << std::optional<int>() << abc << false << false;
    // Without an expected video the watch page is refused, as there is nothing to compare its id
    // with.
    QTest::newRow("watch, no video expected") << watch << std::optional(200) << noVideo << false << false;
    QTest::newRow("watch, other video") << watch << std::optional(200) << std::optional(QStringLiteral("x")) << false
                                        << false;
    QTest::newRow("home page") << "https://music.youtube.com/" << std::optional(200) << abc << false << false;
    QTest::newRow("intermediary, any video") << "https://consent.youtube.com/m" << std::optional(200) << noVideo
                                             << false << true;
    QTest::newRow("intermediary 500") << "https://consent.youtube.com/m" << std::optional(500) << abc << false << false;
    QTest::newRow("foreign host") << "https://www.youtube.com/watch?v=abc" << std::optional(200) << abc << false
                                  << false;
    QTest::newRow("blank allowed") << "about:blank#tamroBlankGeneration=3" << std::optional<int>() << noVideo << true
                                   << true;
    // A status of 200 does not help: if the caller does not allow a blank page, it is refused.
    QTest::newRow("blank refused") << "about:blank" << std::optional(200) << abc << false << false;
    QTest::newRow("no url counts as blank") << "" << std::optional<int>() << noVideo << true << true;
}

void WebPlaybackDocumentGenerationTest::mainFrameResponses()
{
    QFETCH(QString, url);
    QFETCH(std::optional<int>, status);
    QFETCH(std::optional<QString>, video);
    QFETCH(bool, allowsBlank);
    QFETCH(bool, accepted);
    QCOMPARE(Generation::acceptsMainFrameResponse({QUrl(url), status}, kHost, video, allowsBlank), accepted);
}

// Accepts a JSON number only if it is whole and fits into 64 unsigned bits, however it is written:
// 3.0 gives 3 and 1e3 gives 1000. Booleans and numerals in quotes are not converted.
void WebPlaybackDocumentGenerationTest::decodeEveryJsonType_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<OptionalGeneration>("expected");
    const OptionalGeneration none;
    QTest::newRow("integer") << QByteArray("7") << OptionalGeneration(7);
    QTest::newRow("zero") << QByteArray("0") << OptionalGeneration(0);
    QTest::newRow("3.0") << QByteArray("3.0") << OptionalGeneration(3);
    QTest::newRow("minus zero") << QByteArray("-0.0") << OptionalGeneration(0);
    QTest::newRow("exponent") << QByteArray("1e3") << OptionalGeneration(1000);
    // Has to be kept as an integer by the parser. As a double it would round up to 2^64 and be
    // refused, like the next row.
    QTest::newRow("above int64") << QByteArray("18446744073709551615")
                                 << OptionalGeneration(std::numeric_limits<quint64>::max());
    QTest::newRow("2^64 as a double") << QByteArray("1.8446744073709552e19") << none;
    // This is 2^64 - 2048. Doubles of this size lie 2048 apart, so it is the last one below the
    // limit and has to come through exactly.
    QTest::newRow("largest double below 2^64") << QByteArray("18446744073709549568.0")
                                               << OptionalGeneration(18446744073709549568ull);
    QTest::newRow("fraction") << QByteArray("3.5") << none;
    QTest::newRow("negative") << QByteArray("-1") << none;
    QTest::newRow("true") << QByteArray("true") << none;
    QTest::newRow("false") << QByteArray("false") << none;
    QTest::newRow("numeral text") << QByteArray("\"3\"") << none;
    QTest::newRow("null") << QByteArray("null") << none;
    QTest::newRow("array") << QByteArray("[3]") << none;
    QTest::newRow("object") << QByteArray("{\"a\":3}") << none;
}

void WebPlaybackDocumentGenerationTest::decodeEveryJsonType()
{
    QFETCH(QByteArray, json);
    QFETCH(OptionalGeneration, expected);
    // The value is placed under a key so that it is read the way a message field is. That also
    // allows the check of a key that is not there, which gives nothing, as null does.
    const JsonDocument doc = JsonDocument::parse(QByteArray("{\"g\":" + json + "}"));
    QVERIFY(doc.isValid());
    QCOMPARE(Generation::decode(doc.root()["g"]), expected);
    QCOMPARE(Generation::decode(doc.root()["missing"]), OptionalGeneration());
}

void WebPlaybackDocumentGenerationTest::stringLiterals()
{
    // The quote, the backslash and the line break come back escaped, and the result includes the
    // surrounding quotes, so callers must not add their own.
    QCOMPARE(Generation::javaScriptStringLiteral(QStringLiteral("a\"b\\c\nd")), QStringLiteral("\"a\\\"b\\\\c\\nd\""));
    QCOMPARE(Generation::javaScriptStringLiteral(QString()), QStringLiteral("\"\""));
    // A missing text becomes the script's null, whereas the row above shows that an existing
    // QString always stays a string.
    QCOMPARE(Generation::javaScriptStringLiteral(std::nullopt), QStringLiteral("null"));
    // The slash and the letter outside ASCII are passed through unescaped.
    QCOMPARE(Generation::javaScriptStringLiteral(QStringLiteral("</script>é")), QStringLiteral("\"</script>é\""));
    // Half of a surrogate pair cannot be encoded as valid UTF-8. One function then gives null and
    // the other an empty literal, for scripts that need a string in that place.
    const QString lone(QChar(0xD800));
    QCOMPARE(Generation::javaScriptStringLiteral(lone), QStringLiteral("null"));
    QCOMPARE(Generation::javaScriptStringLiteralOrEmpty(lone), QStringLiteral("\"\""));
    QCOMPARE(Generation::javaScriptStringLiteralOrEmpty(QStringLiteral("x'y")), QStringLiteral("\"x'y\""));
    QVERIFY(Generation::mediaSuppressionScript().contains(QStringLiteral("__tamroPlaybackSuppressionInstalled")));
}

// The code counts only together with its domain. Swapping the two codes between the domains, or
// using another domain, gives false.
void WebPlaybackDocumentGenerationTest::retryableCancellations()
{
    using E = WebPlaybackNavigationError;
    QVERIFY(WebPlaybackNavigationFailure::isRetryableCancellation({E::Domain::urlLoading, -999, {}}));
    QVERIFY(WebPlaybackNavigationFailure::isRetryableCancellation({E::Domain::webKit, 102, {}}));
    QVERIFY(!WebPlaybackNavigationFailure::isRetryableCancellation({E::Domain::urlLoading, 102, {}}));
    QVERIFY(!WebPlaybackNavigationFailure::isRetryableCancellation({E::Domain::webKit, -999, {}}));
    QVERIFY(!WebPlaybackNavigationFailure::isRetryableCancellation({E::Domain::other, -999, {}}));
}

// With the flag false there is never a change. With it true, the two ids are compared as
// optionals: going from none to an id or back is a change, none to none is not.
void WebPlaybackDocumentGenerationTest::queueEntryChange()
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    using T = WebPlaybackIdentityTransition;
    QVERIFY(!T::didQueueEntryChange(false, a, b));
    QVERIFY(!T::didQueueEntryChange(true, a, a));
    QVERIFY(!T::didQueueEntryChange(true, std::nullopt, std::nullopt));
    QVERIFY(T::didQueueEntryChange(true, a, b));
    QVERIFY(T::didQueueEntryChange(true, std::nullopt, a));
    QVERIFY(T::didQueueEntryChange(true, a, std::nullopt));
}

// The epoch is compared first and the media number only if the epochs are equal. Epoch 99 against
// 100 is refused even with media 9 against 5, and 101 is accepted even with 1 against 5. If there
// is no earlier value to compare with, the report is accepted.
void WebPlaybackDocumentGenerationTest::mediaStateOrdering_data()
{
    QTest::addColumn<bool>("entryChanged");
    QTest::addColumn<double>("epoch");
    QTest::addColumn<std::optional<double>>("lastEpoch");
    QTest::addColumn<qint64>("media");
    QTest::addColumn<std::optional<qint64>>("lastMedia");
    QTest::addColumn<bool>("accepted");
    const std::optional<double> e100 = 100.0;
    const std::optional<qint64> m5 = 5;
    QTest::newRow("no baseline") << true << 1.0 << std::optional<double>() << qint64(0) << m5 << true;
    QTest::newRow("older epoch, larger media") << false << 99.0 << e100 << qint64(9) << m5 << false;
    QTest::newRow("newer epoch, smaller media") << true << 101.0 << e100 << qint64(1) << m5 << true;
    QTest::newRow("same epoch, no media baseline") << true << 100.0 << e100 << qint64(1) << std::optional<qint64>()
                                                   << true;
    QTest::newRow("same epoch, smaller media") << false << 100.0 << e100 << qint64(4) << m5 << false;
    QTest::newRow("same epoch, larger media, entry changed") << true << 100.0 << e100 << qint64(6) << m5 << true;
    // At equal epoch and equal media number, a repeated report is fine for the same entry. If the
    // entry has changed, the number should have risen, so the next row is refused.
    QTest::newRow("same media, same entry") << false << 100.0 << e100 << qint64(5) << m5 << true;
    QTest::newRow("same media, entry changed") << true << 100.0 << e100 << qint64(5) << m5 << false;
}

void WebPlaybackDocumentGenerationTest::mediaStateOrdering()
{
    QFETCH(bool, entryChanged);
    QFETCH(double, epoch);
    QFETCH(std::optional<double>, lastEpoch);
    QFETCH(qint64, media);
    QFETCH(std::optional<qint64>, lastMedia);
    QFETCH(bool, accepted);
    QCOMPARE(WebPlaybackIdentityTransition::shouldAcceptMediaState(entryChanged, epoch, lastEpoch, media, lastMedia),
             accepted);
}

// The number in each row selects the change made in the test below; 0 makes none. Each of the
// others alters a single field, so a failing row points to one rule.
void WebPlaybackDocumentGenerationTest::deadlinePayload_data()
{
    using Payload = WebPlaybackIdentityTransition::TrackEndedIdentityDeadlinePayload;
    QTest::addColumn<int>("mutation");
    QTest::addColumn<bool>("valid");
    QTest::newRow("as the page sends it") << 0 << true;
    QTest::newRow("video id a single space") << 1 << true;
    QTest::newRow("visible video id") << 2 << false;
    QTest::newRow("media generation 0") << 3 << false;
    QTest::newRow("isAd missing") << 4 << false;
    QTest::newRow("isAd true") << 5 << false;
    QTest::newRow("other disposition") << 6 << false;
    QTest::newRow("identity certain") << 7 << false;
    QTest::newRow("media video id missing") << 8 << false;
    QTest::newRow("epoch not finite") << 9 << false;
    QTest::newRow("no event time") << 10 << false;
    QTest::newRow("no native generation") << 11 << false;
    QTest::newRow("no document generation") << 12 << false;
    QTest::newRow("media video id newline") << 13 << true;
    Q_UNUSED(Payload{});
}

// Starts from a valid payload and changes one field. A native generation of 0 is valid, while a
// media generation has to be above 0. A new case needs a row with its number in the data function,
// or it never runs.
void WebPlaybackDocumentGenerationTest::deadlinePayload()
{
    QFETCH(int, mutation);
    QFETCH(bool, valid);
    WebPlaybackIdentityTransition::TrackEndedIdentityDeadlinePayload p;
    p.identityDisposition = QStringLiteral("deadlineFallback");
    p.mediaIdentityUncertain = true;
    p.videoId = QString(QStringLiteral(""));
    p.mediaVideoId = QString(QStringLiteral(""));
    p.observerEpoch = 1000.5;
    p.eventIssuedAtMilliseconds = 2000.0;
    p.documentGeneration = 3;
    p.nativePlaybackGeneration = 0;
    p.mediaGeneration = 2;
    p.isAd = false;
    switch (mutation) {
    // Whitespace counts as no id, here and for the newline in case 13, so the payload stays valid.
    // A visible id makes it invalid, and so does a media id that is missing altogether.
    case 1: p.videoId = QStringLiteral(" "); break;
    case 2: p.videoId = QStringLiteral("abc"); break;
    case 3: p.mediaGeneration = 0; break;
    // Missing and true are both refused: the payload has to say outright that this is not an ad.
    case 4: p.isAd.reset(); break;
    case 5: p.isAd = true; break;
    // Differs from the valid word only in the case of its first letter, so the comparison has to
    // be case-sensitive.
    case 6: p.identityDisposition = QStringLiteral("DeadlineFallback"); break;
    case 7: p.mediaIdentityUncertain = false; break;
    case 8: p.mediaVideoId.reset(); break;
    case 9: p.observerEpoch = std::numeric_limits<double>::infinity(); break;
    case 10: p.eventIssuedAtMilliseconds.reset(); break;
    case 11: p.nativePlaybackGeneration.reset(); break;
    case 12: p.documentGeneration.reset(); break;
    case 13: p.mediaVideoId = QStringLiteral("\n"); break;
    default: break;
    }
    QCOMPARE(WebPlaybackIdentityTransition::isValidTrackEndedIdentityDeadlinePayload(p), valid);
}

// Whitespace is cut from both ends only, so "a b" keeps its space. A text with nothing else in it
// gives no id, just as a missing one does.
void WebPlaybackDocumentGenerationTest::normalizedVideoIds()
{
    QCOMPARE(normalizedPlaybackVideoId(QStringLiteral("  abc\n")), std::optional(QStringLiteral("abc")));
    QCOMPARE(normalizedPlaybackVideoId(QStringLiteral("   ")), std::nullopt);
    QCOMPARE(normalizedPlaybackVideoId(std::optional<QString>()), std::nullopt);
    QCOMPARE(normalizedPlaybackVideoId(QStringLiteral("a b")), std::optional(QStringLiteral("a b")));
}

// Runs with a core application only, so the tests need no display. The include after it brings in
// the meta-object code, which is needed here because the class with Q_OBJECT is declared in a
// source file and not in a header.
QTEST_GUILESS_MAIN(WebPlaybackDocumentGenerationTest)
#include "tst_webplaybackdocumentgeneration.moc"
