/*
 * Stands in for the collaborators of AccountService, so a test decides when each asynchronous call
 * ends and with what outcome. HeldCalls is the core: account fetches and session switches run
 * through it, and a call either answers after one event-loop turn or waits in a queue until the
 * test releases it. The other fakes keep string logs and return values the test sets beforehand.
 * AccountHarness owns the fakes, the settings files and the service: a test sets up the fakes,
 * calls make() and then drives the service. Its destructor drains running work before the fakes go
 * away.
 */
#pragma once

// Fakes around the account service: a gated account-list client, a session
// switcher that can be held open and counts concurrent navigations, an auth
// source with its generations, favorites and like-status stores with call
// logs, and the harness that wires them.

#include "../../support/AuthFakes.h"
#include "async/TestSupport.h"
#include "platform/settings/JsonSettings.h"
#include "services/accounts/AccountService.h"
#include "services/favorites/FavoritesManager.h"
#include "../../support/LogCapture.h"

#include <QTemporaryDir>

#include <deque>
#include <memory>

namespace tamro::test {

// Takes back one count when it goes out of scope, so a coroutine that throws is counted out like
// one that returns. The count must be raised before this is built.
struct ActiveCount
{
    int &count;
    ~ActiveCount() { --count; }
};

// One held call: released with a value or an error, or ended by its
// caller's cancellation with CancellationError.
template<class T>
class HeldCalls
{
public:
    struct Call
    {
        WaiterList waiters;
        bool done = false;
        bool cancelled = false;
        std::optional<T> value;
        std::exception_ptr error;
    };

    bool holding = false;
    // A cancelled call ends only at the next release, as a real web view
    // takes its time to stop.
    bool cancelLag = false;
    // Counts calls from the entry of run() to its end, held or not. A cancelled call under
    // cancelLag still counts until it is released, which lets maxActive show an overlap with a
    // call started too early.
    int active = 0;
    int maxActive = 0;
    int total = 0;
    // Oldest first. A released entry stays here until its run() resumes and erases it, so the
    // length is not the number of calls still waiting; held() gives that.
    std::deque<std::shared_ptr<Call>> pending;

    // Immediate outcome while not holding.
    std::function<T()> respond;

    Task<T> run()
    {
        ++total;
        ++active;
        maxActive = std::max(maxActive, active);
        // Built right after the increment and before the first throw, so that a call cancelled on
        // entry still lowers active again.
        const ActiveCount leave{active};
        if (isCancelled())
            throw CancellationError();
        if (!holding) {
            // Cancellation may arrive during this turn, hence the second check. respond() runs
            // after the turn, so a response or failure set in the meantime is the one used.
            co_await settleOnce();
            if (isCancelled())
                throw CancellationError();
            co_return respond();
        }
        // holding is read once per call: clearing it later lets new calls through but leaves this
        // one waiting for releaseNext() or a cancellation.
        auto call = std::make_shared<Call>();
        pending.push_back(call);
        CancelCallback onCancel(TaskContext::current(), [this, call] {
            // Marked before the waiters resume, so run() sees the cancellation when it continues.
            // With cancelLag the call waits on for a release.
            call->cancelled = true;
            if (!cancelLag)
                call->waiters.resumeAll();
        });
        co_await call->waiters.wait();
        std::erase(pending, call);
        // Example with cancelLag: the caller cancels, then releaseNext(value) sets done and value.
        // cancelled is still true, so the call ends with CancellationError and the value is
        // dropped.
        if (call->cancelled || !call->done)
            throw CancellationError();
        if (call->error)
            std::rethrow_exception(call->error);
        co_return *call->value;
    }

    // Releases the oldest held call; false when none is held.
    bool releaseNext(std::optional<T> value, std::exception_ptr error = {})
    {
        for (auto &call : pending) {
            // Skipping done calls lets two releases in a row reach two different calls even if the
            // first has not yet resumed. A cancelled call is skipped unless cancelLag keeps it
            // waiting.
            if (call->done || (call->cancelled && !cancelLag))
                continue;
            call->done = true;
            call->value = std::move(value);
            call->error = error;
            call->waiters.resumeAll();
            // Leaves the loop at once, because the resumed run() erases its entry from pending and
            // iterating further could use an invalid iterator.
            return true;
        }
        return false;
    }
    int held() const
    {
        int n = 0;
        for (const auto &call : pending)
            n += call->done || (call->cancelled && !cancelLag) ? 0 : 1;
        return n;
    }

private:
    // A real call never completes inline: one turn of the event loop.
    struct NextTurn
    {
        bool await_ready() const noexcept { return false; }
        template<class P>
        void await_suspend(std::coroutine_handle<P> handle)
        {
            detail::resumeLater(detail::contextOf(handle), handle);
        }
        void await_resume() const noexcept {}
    };
    static Task<void> settleOnce() { co_await NextTurn{}; }
};

// Empty result for calls that return nothing, since HeldCalls keeps its value in std::optional<T>
// and that cannot hold void.
struct Unit
{
};

class FakeAccountClient final : public AccountListClient
{
public:
    HeldCalls<AccountsListResponse> calls;
    AccountsListResponse response;
    std::exception_ptr failure;
    QStringList log;

    FakeAccountClient()
    {
        // Asked while calls are not held; a held call takes its outcome from releaseNext()
        // instead. The lambda captures this, so the fake must stay where it was built.
        calls.respond = [this] {
            if (failure)
                std::rethrow_exception(failure);
            return response;
        };
    }
    Task<AccountsListResponse> fetchAccountsList(bool allowGuestMode) override
    {
        log << QStringLiteral("fetch(%1)").arg(allowGuestMode ? "guest" : "personal");
        AccountsListResponse result = co_await calls.run();
        co_return result;
    }
    void resetSessionStateForAccountSwitch() override { log << QStringLiteral("reset"); }
};

class FakeSessionSwitcher final : public AccountSessionSwitcher
{
public:
    HeldCalls<Unit> calls;
    QStringList log;
    std::exception_ptr failure;

    FakeSessionSwitcher()
    {
        calls.respond = [this] {
            if (failure)
                std::rethrow_exception(failure);
            return Unit{};
        };
    }
    Task<void> switchSessionIdentity(QUrl signinURL, std::optional<QString> expectedBrandId) override
    {
        log << signinURL.toString() + QLatin1Char('|') + expectedBrandId.value_or(QStringLiteral("primary"));
        co_await calls.run();
    }
};

// Tests write current, guest and generation directly, and nothing here tells the service about it.
// A test that changes the identity has to inform the service itself, for instance through
// authenticationIdentityDidChange().
class FakeAccountAuth final : public AccountAuth
{
public:
    AuthService::State current = AuthService::State::loggedIn(QStringLiteral("sapisid-A"));
    bool guest = false;
    quint64 generation = 1;
    quint64 guestTransitions = 0;
    QStringList log;
    std::function<Task<void>()> signOutPreparation;

    AuthService::State state() const override { return current; }
    bool isGuestModeEnabled() const override { return guest; }
    quint64 accountIdentityGeneration() const override { return generation; }
    void supersedeGuestModeTransition() override { ++guestTransitions; }
    Task<void> exitGuestMode(std::optional<QString> activeAccountID) override
    {
        log << QStringLiteral("exitGuestMode(%1)").arg(activeAccountID.value_or(QStringLiteral("none")));
        guest = false;
        co_return;
    }
    void sessionExpired() override
    {
        log << QStringLiteral("sessionExpired");
        ++generation;
        current = AuthService::State::loggedOut();
    }
    void setSignOutPreparation(std::function<Task<void>()> preparation) override
    {
        signOutPreparation = std::move(preparation);
    }
};

class FakeFavorites final : public AccountFavoritesStore
{
public:
    QStringList log;
    // These four flags set what the matching calls return. The call is logged in either case, so a
    // test can tell a refused step from one that was not tried.
    bool prepareResult = true;
    bool commitResult = true;
    bool finalizeResult = true;
    bool saveResult = true;
    std::optional<QByteArray> backup;

    void setActiveAccountScopeID(const std::optional<QString> &scopeID,
                                 const std::optional<QString> &legacyAccountID) override
    {
        log << QStringLiteral("active(%1,%2)").arg(scopeID.value_or("none"), legacyAccountID.value_or("none"));
    }
    void setLastAccountScopeID(const std::optional<QString> &scopeID) override
    {
        log << QStringLiteral("lastScope(%1)").arg(scopeID.value_or("none"));
    }
    void setLastLegacyAccountID(const std::optional<QString> &accountID) override
    {
        log << QStringLiteral("lastLegacy(%1)").arg(accountID.value_or("none"));
    }
    void recoverLegacyAccountFavorites(const QString &accountID, const QString &scopeID) override
    {
        log << QStringLiteral("recover(%1,%2)").arg(accountID, scopeID);
    }
    bool prepareAccountScopeMerge(const QString &from, const QString &into, const QStringList &ids) override
    {
        log << QStringLiteral("prepare(%1>%2:%3)").arg(from, into, ids.join(','));
        return prepareResult;
    }
    bool commitAccountScopeMerge(const QString &from, const QString &into, const QStringList &ids) override
    {
        log << QStringLiteral("commit(%1>%2:%3)").arg(from, into, ids.join(','));
        return commitResult;
    }
    bool finalizeAccountScopeMerge(const QString &from, const QString &into, const QStringList &ids) override
    {
        log << QStringLiteral("finalize(%1>%2:%3)").arg(from, into, ids.join(','));
        return finalizeResult;
    }
    std::optional<QByteArray> loadOwnerStateBackup() override { return backup; }
    bool saveOwnerStateBackup(const QByteArray &bytes) override
    {
        log << QStringLiteral("saveBackup");
        if (saveResult)
            backup = bytes;
        return saveResult;
    }
    QStringList calls(const QString &prefix) const
    {
        QStringList out;
        for (const QString &entry : log) {
            if (entry.startsWith(prefix))
                out << entry;
        }
        return out;
    }
};

class FakeLikes final : public AccountLikeStatusStore
{
public:
    QStringList log;
    void setActiveAccountID(const std::optional<QString> &accountID) override
    {
        log << QStringLiteral("active(%1)").arg(accountID.value_or("none"));
    }
    void invalidateSession(bool clears, bool publishes) override
    {
        log << QStringLiteral("invalidate(%1,%2)").arg(clears).arg(publishes);
    }
    void clearCache() override { log << QStringLiteral("clearCache"); }
};

// Example: Bee with brand b1 gets the handle @bee and a sign-in address ending in b=b1; without a
// brand it ends in b=primary.
inline UserAccount makeAccount(const QString &name, std::optional<QString> brandId, bool withURL = true,
                               bool selected = false)
{
    std::optional<QUrl> url;
    if (withURL)
        url = QUrl(QStringLiteral("https://accounts.example/switch?b=") + brandId.value_or(QStringLiteral("primary")));
    return UserAccount::from(name, QStringLiteral("@") + name.toLower(), brandId, std::nullopt, selected, url);
}

// The service over the fakes, with its stores in a temporary folder.
struct AccountHarness
{
    // Declared first because the two settings files below are opened inside it. Members are
    // destroyed in reverse order, so the files are closed before the folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> standard = openJsonSettings(dir.filePath(QStringLiteral("defaults.json")));
    std::unique_ptr<QSettings> ownerDefaults = openJsonSettings(dir.filePath(QStringLiteral("owner.json")));
    FakeAccountClient client;
    FakeAccountAuth auth;
    FakeSessionSwitcher switcher;
    FakeFavorites favorites;
    FakeLikes likes;
    BoundaryRecorder fence;
    std::unique_ptr<AccountService> service;

    // Tasks still running reach the fakes: let them all end first.
    ~AccountHarness()
    {
        client.calls.holding = false;
        switcher.calls.holding = false;
        for (int round = 0; round < 50; ++round) {
            fence.drainGate.open();
            while (client.calls.releaseNext(client.response)) {
            }
            while (switcher.calls.releaseNext(Unit{})) {
            }
            QCoreApplication::processEvents();
            const bool idle = client.calls.active == 0 && switcher.calls.active == 0 && fence.drainGate.waiting() == 0
                && (!service
                    || (!service->sessionPinTask().isValid() && !service->activeSwitchNavigation().isValid()
                        && !service->isLoading() && service->manualSwitchInFlightCount() == 0));
            // Work that has just ended may post more work, so idle counts from the twelfth round
            // on. The limit of 50 keeps a task that cannot end from hanging the test run.
            if (idle && round > 10)
                break;
        }
        // The service goes while the fakes are still alive, and settle() runs what its destruction
        // left queued before the members are destroyed.
        service.reset();
        settle();
    }

    // Builds the service with raw pointers into this harness. Whatever the constructor reads from
    // the fakes and stores must be set up before the call. A second call destroys the earlier
    // service, so references to it end there.
    AccountService &make(bool withSwitcher = true, bool withOwnerStore = true, bool uiTestMode = false)
    {
        AccountService::Neighbours n;
        n.client = &client;
        n.auth = &auth;
        n.webKitManager = withSwitcher ? &switcher : nullptr;
        n.favorites = &favorites;
        n.likes = &likes;
        n.standardDefaults = standard.get();
        AccountService::Options options;
        options.favoritesOwnerDefaults = withOwnerStore ? ownerDefaults.get() : nullptr;
        options.uiTestMode = uiTestMode;
        options.runningUnitTests = true;
        service = std::make_unique<AccountService>(n, options);
        service->setAccountBoundaryHandlers([this] { fence.begin(); }, [this] { fence.end(); },
                                            [this] { return fence.drain(); });
        return *service;
    }

    // A list: primary "Ann" and brand "Bee" (id "b1"), the primary selected.
    static AccountsListResponse twoAccounts(std::optional<QString> email = QStringLiteral("ann@example.com"))
    {
        AccountsListResponse response;
        response.googleEmail = email;
        response.accounts = {makeAccount(QStringLiteral("Ann"), std::nullopt, true, true),
                             makeAccount(QStringLiteral("Bee"), QStringLiteral("b1"))};
        return response;
    }

    void fetch()
    {
        // Runs the fetch to its end, then lets follow-up work finish. Use it while the client is
        // not holding, as nothing here releases a held call.
        runSync(service->fetchAccounts());
        settle();
    }
};

} // namespace tamro::test
