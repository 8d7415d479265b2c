// The start-up root task's table: which runs go on to the playback clean-up,
// and which clean-up each sign-in situation gets.

#include "app/StartupRootTask.h"
#include "async/TestSupport.h"
#include "services/auth/AuthService.h"
#include "support/LogCapture.h"

#include <QTest>

#include <functional>

using namespace tamro;

namespace startuproottask_test {

// The members of the auth service the root task reads, with a login check
// that suspends once and can change things while it waits.
class FakeAuth : public QObject
{
    Q_OBJECT
public:
    using State = AuthService::State;

    // Kept apart from `current` because the two are read through different accessors; the table
    // sets both to the same state and changes them together.
    std::optional<State> startup;
    State current;
    quint64 sequence = 0;
    bool checkAnswer = true;
    // Runs after the check has suspended and before it answers; left empty, nothing changes in
    // between.
    std::function<void()> whileChecking;
    // The state passed to each check, in call order, so the test can tell both how often the check
    // ran and what it was asked about.
    QList<State> checked;

    std::optional<State> startupState() const { return startup; }
    const State &state() const { return current; }
    quint64 signOutSequence() const { return sequence; }

    Task<bool> checkLoginStatusForStartup(State expected)
    {
        checked.append(expected);
        // An empty task, spawned only to have something to wait for. The table sets whileChecking
        // after it has spawned the run, so the check must still be suspended at that point for the
        // hook to be seen.
        TaskHandle<void> turn = spawn([]() -> Task<void> { co_return; });
        co_await turn;
        if (whileChecking)
            whileChecking();
        co_return checkAnswer;
    }
};

// What happens while the login check is suspended; the switch in table() turns each value into a
// change to the fake or a cancel of the run.
enum class MidCheck { nothing, signInMoves, signOut, keyChangeCancels };

} // namespace
using namespace startuproottask_test;

// QtTest carries column values in QVariants, so each custom type used in addColumn and QFETCH has
// to be a known metatype.
Q_DECLARE_METATYPE(AuthService::State)
Q_DECLARE_METATYPE(MidCheck)
Q_DECLARE_METATYPE(std::optional<StartupPlaybackCleanup>)

class TestStartupRootTask : public QObject
{
    Q_OBJECT

private slots:
    void table_data()
    {
        using State = AuthService::State;
        QTest::addColumn<State>("state");
        QTest::addColumn<quint64>("signOutSequence");
        QTest::addColumn<bool>("checkAnswer");
        QTest::addColumn<MidCheck>("midCheck");
        // Empty means that no clean-up may run at all, which differs from any of the clean-up
        // kinds.
        QTest::addColumn<std::optional<StartupPlaybackCleanup>>("cleanup");

        const State in = State::loggedIn(QStringLiteral("sapisid-1"));
        const State out = State::loggedOut();
        QTest::newRow("signed out") << out << quint64(0) << true << MidCheck::nothing
                                    << std::optional(StartupPlaybackCleanup::forGuestStartup);
        QTest::newRow("signed in") << in << quint64(0) << true << MidCheck::nothing
                                   << std::optional(StartupPlaybackCleanup::forAuthenticatedStartup);
        // With a sign-out counted, the expected clean-up no longer depends on the state: this row
        // is signed out with a count of 1, the next signed in with 2, and both get forSignOut.
        QTest::newRow("earlier sign-out, now signed out") << out << quint64(1) << true << MidCheck::nothing
                                                          << std::optional(StartupPlaybackCleanup::forSignOut);
        QTest::newRow("earlier sign-out, signed in again") << in << quint64(2) << true << MidCheck::nothing
                                                           << std::optional(StartupPlaybackCleanup::forSignOut);
        QTest::newRow("still initializing: the check only starts") << State::initializing() << quint64(0) << false
                                                                   << MidCheck::nothing
                                                                   << std::optional<StartupPlaybackCleanup>();
        // The check itself answers true here and in the two rows below, so it is the change made
        // during the wait that has to keep the clean-up from running.
        QTest::newRow("another session signs in mid-check") << in << quint64(0) << true << MidCheck::signInMoves
                                                             << std::optional<StartupPlaybackCleanup>();
        QTest::newRow("sign-out mid-check") << in << quint64(0) << true << MidCheck::signOut
                                            << std::optional<StartupPlaybackCleanup>();
        QTest::newRow("key change cancels mid-check") << out << quint64(0) << true << MidCheck::keyChangeCancels
                                                      << std::optional<StartupPlaybackCleanup>();
    }

    void table()
    {
        using State = AuthService::State;
        QFETCH(State, state);
        QFETCH(quint64, signOutSequence);
        QFETCH(bool, checkAnswer);
        QFETCH(MidCheck, midCheck);
        QFETCH(std::optional<StartupPlaybackCleanup>, cleanup);

        test::LogCapture log;
        FakeAuth auth;
        auth.startup = state;
        auth.current = state;
        auth.sequence = signOutSequence;
        auth.checkAnswer = checkAnswer;
        // Filled only if the run reaches the clean-up choice, so it stays empty for a run that was
        // stopped and compares equal to an empty `cleanup`.
        std::optional<StartupPlaybackCleanup> ran;
        QPointer<FakeAuth> pointer(&auth);
        // What the root task does with the run, as the app does it.
        TaskHandle<void> run = spawn([pointer, state, &ran]() -> Task<void> {
            const bool passed = co_await settleStartupSignIn(pointer, state);
            // Both conditions count: a cancelled run may still get an answer from the await. The
            // sequence and state are read only now, after the wait, not taken from before it.
            if (passed && !isCancelled())
                ran = startupPlaybackCleanupFor(pointer->signOutSequence(), pointer->state().kind());
        });
        // Set after the spawn because the hook needs `run` itself, to cancel it from inside its
        // own check.
        auth.whileChecking = [&] {
            switch (midCheck) {
            case MidCheck::nothing:
                break;
            case MidCheck::signInMoves:
                // Still signed in, but with another id than the "sapisid-1" the run started from,
                // so comparing only the kind of state would miss the change.
                auth.startup = auth.current = State::loggedIn(QStringLiteral("sapisid-2"));
                break;
            case MidCheck::signOut:
                auth.startup = auth.current = State::loggedOut();
                // A sign-out moves the state and the count together. Were the run to go on, the
                // count of 1 would select forSignOut, and the row would fail against its empty
                // expectation.
                ++auth.sequence;
                break;
            case MidCheck::keyChangeCancels:
                // The state stays as it was, so in this row cancellation alone has to stop the
                // clean-up.
                run.cancel();
                break;
            }
        };
        // Waiting also runs the event loop, which lets the suspended tasks resume.
        QTRY_VERIFY_WITH_TIMEOUT(run.isFinished(), 5000);
        // Exactly one entry: the check ran once, and with the state the run was started for, even
        // when the hook changed it afterwards.
        QCOMPARE(auth.checked, QList<State>{state});
        QCOMPARE(ran, cleanup);
        // A launch's start is told once: by the run for a settled state, not
        // by the one that only starts the check before it.
        QCOMPARE(log.matching(QStringLiteral("Root task started")).size(), state.is(AuthState::initializing) ? 0 : 1);
    }
};

QTEST_GUILESS_MAIN(TestStartupRootTask)
#include "tst_startuproottask.moc"
