// Seeded random interleavings of fetches, switches, pins, sign-outs,
// re-authentication, identity changes, guest toggles, gate releases and
// failures. At rest the fence is balanced, no switch is in flight, nothing
// loads, the current account (if any) is listed, and no two web-session
// navigations ever ran at once.

#include "AccountFakes.h"
#include "services/api/YTMusicError.h"
#include "services/webkit/WebKitManager.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace tamro;
using namespace tamro::test;

// The random choices of a sequence come from one generator seeded by the sequence number, so the
// seed in a failure message names the sequence to look at. Each sequence gets its own harness.
class TestAccountInterleaving : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("TAMRO_UNIT_TEST", "1"); }

    void randomSequencesComeToRest()
    {
        // Failure lines of the fakes are expected; keep the output readable.
        LogCapture quiet;
        constexpr int sequences = 1000;
        for (int seed = 1; seed <= sequences; ++seed) {
            const QString failure = runSequence(quint32(seed));
            if (!failure.isEmpty())
                QFAIL(qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(failure)));
        }
    }

private:
    static AccountsListResponse threeAccounts(QRandomGenerator &random)
    {
        AccountsListResponse response = AccountHarness::twoAccounts(
            random.bounded(4) == 0 ? std::nullopt : std::optional<QString>(QStringLiteral("ann@example.com")));
        // One list in three has no sign-in address for Cal, and one in five loses index 1, which
        // is Bee, so an account that is current can vanish from the next list.
        response.accounts << makeAccount(QStringLiteral("Cal"), QStringLiteral("c1"), random.bounded(3) != 0);
        if (random.bounded(5) == 0)
            response.accounts.removeAt(1);
        return response;
    }

    // Returns an empty string when the sequence came to rest with the rules kept, otherwise the
    // reason. Adding, removing or reordering a random draw changes what the later draws mean, so
    // an old seed then gives another sequence.
    static QString runSequence(quint32 seed)
    {
        QRandomGenerator random(seed);
        AccountHarness h;
        h.client.response = threeAccounts(random);
        h.client.calls.holding = random.bounded(2) == 0;
        h.switcher.calls.holding = random.bounded(2) == 0;
        // With lag a cancelled navigation stays active until it is released, so the service has to
        // wait for it before it starts the next.
        h.switcher.calls.cancelLag = random.bounded(2) == 0;
        AccountService &service = h.make();
        QList<TaskHandle<void>> tasks;
        QList<TaskHandle<void>> switches;

        // Gives 6 to 13 steps.
        const int steps = 6 + int(random.bounded(8));
        for (int step = 0; step < steps; ++step) {
            // Fetches and switches own two of the twelve values each, the other actions one.
            switch (random.bounded(12)) {
            case 0:
            case 1:
                tasks << spawn(service.fetchAccounts());
                break;
            case 2:
            case 3: {
                const QList<UserAccount> listed = service.accounts();
                // Before a first list has arrived, the target is an account the service has not
                // listed yet.
                const UserAccount target = listed.isEmpty()
                    ? makeAccount(QStringLiteral("Bee"), QStringLiteral("b1"))
                    : listed.at(int(random.bounded(quint32(listed.size()))));
                switches << spawn(service.switchAccount(target));
                break;
            }
            case 4: // sign-out: preparation, then the signed-out state
                // Spawned before the state changes, so the preparation can still be running when
                // the identity turns.
                tasks << spawn(service.prepareForSignOut());
                h.auth.current = AuthService::State::loggedOut();
                ++h.auth.generation;
                service.authenticationIdentityDidChange();
                service.clearAccounts();
                break;
            case 5: // re-authentication, then a new personal session
                tasks << spawn(service.prepareForReauthentication());
                h.auth.current = AuthService::State::loggedIn(QStringLiteral("sapisid-%1").arg(random.bounded(3)));
                ++h.auth.generation;
                service.authenticationIdentityDidChange();
                break;
            case 6: // an identity change seen by the main window
                ++h.auth.generation;
                h.auth.current = AuthService::State::loggedIn(QStringLiteral("sapisid-A"));
                service.authenticationIdentityDidChange();
                break;
            case 7:
                // Flips the flag without telling the service, which meets the new value when it
                // next asks.
                h.auth.guest = !h.auth.guest;
                break;
            case 8:
                // Does nothing when no fetch is held. If an error is passed as well as a list,
                // run() throws the error.
                h.client.calls.releaseNext(threeAccounts(random),
                                           random.bounded(4) == 0
                                               ? std::make_exception_ptr(YTMusicError::apiError(QStringLiteral("x"), std::nullopt))
                                               : std::exception_ptr());
                break;
            case 9:
                h.switcher.calls.releaseNext(Unit{}, random.bounded(3) == 0
                                                         ? std::make_exception_ptr(SessionSwitchError::timedOut())
                                                         : std::exception_ptr());
                break;
            case 10:
                if (h.fence.drainGate.isClosed())
                    h.fence.drainGate.open();
                else
                    h.fence.drainGate.close();
                break;
            default:
                // Affects navigations that are not held; held ones get their outcome from the
                // release above.
                h.switcher.failure = random.bounded(2) == 0
                    ? std::make_exception_ptr(SessionSwitchError::identityNotApplied(std::nullopt))
                    : std::exception_ptr();
                break;
            }
            // Zero to three turns: with zero, the next action meets work that has not advanced at
            // all.
            for (int turn = int(random.bounded(4)); turn > 0; --turn)
                QCoreApplication::processEvents();
        }

        // Let everything run out.
        h.client.calls.holding = false;
        h.switcher.calls.holding = false;
        h.fence.drainGate.open();
        // Not a plain check: each poll also releases what is held and opens the gate, since
        // finishing one task may let another reach a new wait.
        const auto quiet = [&] {
            while (h.client.calls.releaseNext(h.client.response)) {
            }
            while (h.switcher.calls.releaseNext(Unit{})) {
            }
            h.fence.drainGate.open();
            for (const auto &task : std::as_const(tasks)) {
                if (!task.isFinished())
                    return false;
            }
            for (const auto &task : std::as_const(switches)) {
                if (!task.isFinished())
                    return false;
            }
            // The drain task may stay valid after it has finished, so either state counts as rest;
            // the pin and navigation handles have to be gone.
            return !service.sessionPinTask().isValid() && !service.activeSwitchNavigation().isValid()
                && (!service.sessionMutationDrainTask().isValid() || service.sessionMutationDrainTask().isFinished())
                && h.client.calls.active == 0 && h.switcher.calls.active == 0;
        };
        // settle() may start follow-up work, so rest has to be reached three times in a row.
        for (int round = 0; round < 3; ++round) {
            if (!spinUntil(quiet, 5000))
                return QStringLiteral("did not come to rest");
            settle();
        }
        for (const auto &task : std::as_const(switches)) {
            try {
                // Failed and cancelled switches are expected outcomes. Waiting takes up each
                // stored error; what counts is the state checked below.
                waitFor(task);
            } catch (...) {
            }
        }

        // maxActive is a high-water mark, so an overlap that lasted one turn in mid-sequence still
        // shows here.
        if (h.switcher.calls.maxActive > 1)
            return QStringLiteral("two navigations at once");
        if (!h.fence.balanced())
            return QStringLiteral("fence unbalanced: depth %1, %2 begins, %3 ends %4")
                .arg(h.fence.depth)
                .arg(h.fence.begins)
                .arg(h.fence.ends)
                .arg(h.fence.faults.join(','));
        if (service.manualSwitchInFlightCount() != 0)
            return QStringLiteral("a switch still counted");
        if (service.isLoading())
            return QStringLiteral("still loading");
        if (const auto &current = service.currentAccount()) {
            // Compared by id, because each fetch builds new account objects. Having no current
            // account passes.
            const bool listed = std::any_of(service.accounts().cbegin(), service.accounts().cend(),
                                            [&](const UserAccount &account) { return account.id == current->id; });
            if (!listed)
                return QStringLiteral("current account %1 not listed").arg(current->id);
        }
        return {};
    }
};

QTEST_GUILESS_MAIN(TestAccountInterleaving)
#include "tst_accountinterleaving.moc"
