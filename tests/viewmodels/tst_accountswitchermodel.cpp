// The account switcher's rows, selection and actions over the account
// service on fakes.

#include "../services/accounts/AccountFakes.h"
#include "viewmodels/accounts/AccountSwitcherModel.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tamro;
using namespace tamro::test;

namespace accountswitchermodel_test {

// The model with three accounts loaded and its guest and sign-out actions replaced by counters and
// scripted results.
struct Switcher
{
    // The model is built on this harness's service, so the harness is declared first and outlives
    // it.
    AccountHarness h;
    bool guest = false;
    int guestCalls = 0;
    int signOutCalls = 0;
    // Closing the gate keeps a sign-out pending until it is opened again.
    Gate signOutGate;
    // Taken from the front, one per sign-out. An empty list means success.
    QList<bool> signOutResults;
    std::unique_ptr<AccountSwitcherModel> model;

    // A static coroutine with a plain pointer parameter keeps what it needs in its own frame. A
    // capturing lambda written as a coroutine would lose its captures once the lambda object is
    // gone.
    static Task<bool> signOut(Switcher *s)
    {
        // Counted before the gate, so a sign-out that is still waiting is included.
        ++s->signOutCalls;
        co_await s->signOutGate.pass();
        co_return s->signOutResults.isEmpty() ? true : s->signOutResults.takeFirst();
    }
    static Task<void> enterGuest(Switcher *s)
    {
        ++s->guestCalls;
        co_return;
    }

    // The callbacks capture this, so a Switcher has to stay where it was built.
    Switcher()
    {
        AccountsListResponse response = AccountHarness::twoAccounts();
        // Cal joins the harness's two accounts, giving the three rows the cases count on and a
        // third target for the refused switch.
        response.accounts << makeAccount(QStringLiteral("Cal"), QStringLiteral("c1"));
        h.client.response = response;
        h.make(false);
        h.fetch();
        AccountSwitcherModel::AuthActions auth;
        auth.isGuestModeEnabled = [this] { return guest; };
        auth.enterGuestMode = [this] { return enterGuest(this); };
        auth.signOut = [this] { return signOut(this); };
        model = std::make_unique<AccountSwitcherModel>(*h.service, auth);
    }
    QVariant at(int row, int role) const { return model->data(model->index(row), role); }
};

} // namespace
using namespace accountswitchermodel_test;

class TestAccountSwitcherModel : public QObject
{
    Q_OBJECT

private slots:
    // Runs once ahead of the other slots, so the variable is set before any harness is created.
    void initTestCase() { qputenv("TAMRO_UNIT_TEST", "1"); }

    void rowsAndSelection()
    {
        Switcher s;
        QCOMPARE(s.model->rowCount(), 3);
        QCOMPARE(s.at(0, AccountSwitcherModel::NameRole).toString(), QStringLiteral("Ann"));
        QCOMPARE(s.at(0, AccountSwitcherModel::HandleRole).toString(), QStringLiteral("@ann"));
        QCOMPARE(s.at(0, AccountSwitcherModel::KindRole).toString(), QStringLiteral("Personal"));
        QCOMPARE(s.at(1, AccountSwitcherModel::KindRole).toString(), QStringLiteral("Brand"));
        QVERIFY(s.at(0, AccountSwitcherModel::SelectedRole).toBool());
        QVERIFY(!s.at(1, AccountSwitcherModel::SelectedRole).toBool());
        // In guest mode no row is selected, not even the current account.
        QSignalSpy changed(s.model.get(), &QAbstractItemModel::dataChanged);
        s.guest = true;
        // The guest flag is read through a callback, so the model cannot notice the change itself.
        // This call makes it emit dataChanged, once for the whole list.
        s.model->notifyGuestModeChanged();
        QCOMPARE(changed.size(), 1);
        for (int row = 0; row < 3; ++row)
            QVERIFY(!s.at(row, AccountSwitcherModel::SelectedRole).toBool());
    }

    void aSwitchDismissesOnlyWhenItSucceeds()
    {
        Switcher s;
        QSignalSpy dismissed(s.model.get(), &AccountSwitcherModel::dismissRequested);
        s.model->selectAccount(1);
        QVERIFY(spinUntil([&] { return dismissed.size() == 1; }));
        QVERIFY(s.at(1, AccountSwitcherModel::SelectedRole).toBool());
        // Refused (signed out): the popover stays open.
        s.h.auth.current = AuthService::State::loggedOut();
        s.model->selectAccount(2);
        // A refused switch sends no dismissal to wait for. The count must remain at the 1 left by
        // the first switch.
        settle();
        QCOMPARE(dismissed.size(), 1);
        QVERIFY(!s.model->isLoading());
    }

    void signOutRunsOnceAndRetriesAfterAFailure()
    {
        Switcher s;
        QSignalSpy dismissed(s.model.get(), &AccountSwitcherModel::dismissRequested);
        // With the gate closed the first sign-out is still running when the second is requested,
        // and that second request has to be ignored.
        s.signOutGate.close();
        s.signOutResults = {false, true};
        s.model->signOut();
        s.model->signOut();
        QVERIFY(s.model->isSigningOut());
        s.signOutGate.open();
        QVERIFY(spinUntil([&] { return !s.model->isSigningOut(); }));
        // One call used up the false result. The true one is left for the retry, so a doubled call
        // would also upset the second half.
        QCOMPARE(s.signOutCalls, 1);
        QVERIFY(s.model->signOutFailurePresented());
        QCOMPARE(dismissed.size(), 0);
        // Retry: the alert closes and a second call dismisses on true.
        s.model->closeSignOutFailure();
        s.model->signOut();
        QVERIFY(spinUntil([&] { return dismissed.size() == 1; }));
        QCOMPARE(s.signOutCalls, 2);
        QVERIFY(!s.model->signOutFailurePresented());
    }

    void guestModeAlwaysDismisses()
    {
        Switcher s;
        // Guest mode is already on here, and the action still runs once and dismisses.
        s.guest = true;
        QSignalSpy dismissed(s.model.get(), &AccountSwitcherModel::dismissRequested);
        s.model->enterGuestMode();
        QVERIFY(spinUntil([&] { return dismissed.size() == 1; }));
        QCOMPARE(s.guestCalls, 1);
    }
};

// The model needs an event loop but no window, so a core application is enough.
QTEST_GUILESS_MAIN(TestAccountSwitcherModel)
#include "tst_accountswitchermodel.moc"
