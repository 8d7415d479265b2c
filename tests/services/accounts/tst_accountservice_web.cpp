/*
 * Runs AccountService against a real web engine profile, with the sign-in host redirected to
 * canned pages on a loopback server, to check that the session's identity is verified before an
 * account counts as current. initTestCase starts the server and the profile once, and every test
 * shares them. Each test builds its own Rig, fetches the account list, waits for the start-up pin,
 * and may then switch accounts. Results are read from the service's state, the saved settings, the
 * fence and the server's request counts, so those counts carry over from test to test.
 */
#include "support/WebEngineSanitizerDefaults.h"
#include "support/EventWait.h"
#include "AccountFakes.h"
#include "async/Clock.h"
#include "async/TestSupport.h"
#include "services/accounts/AccountNeighbours.h"
#include "services/accounts/AccountService.h"
#include "support/FixtureServer.h"
#include "support/WebKitManagerRig.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWebEngineProfile>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QWebEngineUrlRequestInterceptor>
#include <QtTest>
#include <QtWebEngineQuick>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

// Sends each account's sign-in address to the loopback page that reports
// that account's identity ("authuser" picks the page): tests only.
class SigninRedirect final : public QWebEngineUrlRequestInterceptor
{
public:
    // Left invalid until initTestCase fills it in; until then the interceptor lets every request
    // through unchanged.
    QUrl base;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        // Requests to other hosts pass untouched. That includes the loopback page itself, so a
        // redirected request isn't redirected again.
        if (info.requestUrl().host() != QLatin1String("www.youtube.com") || !base.isValid())
            return;
        const QString user = QUrlQuery(info.requestUrl()).queryItemValue(QStringLiteral("authuser"));
        // The leading slash replaces any path in base: authuser=1 becomes /as/1 on the fixture
        // server, which is also the path pageLoads(1) counts.
        info.redirect(base.resolved(QUrl(QStringLiteral("/as/") + user)));
    }
};

namespace {

QUrl signinURL(int authuser)
{
    return QUrl(QStringLiteral("https://www.youtube.com/signin?authuser=%1").arg(authuser));
}

// The primary "Ann" (page 0, selected by the service), the brand "Bee"
// (page 1) and the brand "Cee", whose page 2 reports another identity.
AccountsListResponse threeAccounts()
{
    AccountsListResponse response;
    response.googleEmail = QStringLiteral("ann@example.com");
    // An account's id follows from its third argument: with no brand id it is "primary", otherwise
    // it is the brand id itself. The tests look accounts up by these ids.
    response.accounts = {
        UserAccount::from(QStringLiteral("Ann"), QStringLiteral("@ann"), std::nullopt, std::nullopt, true,
                          signinURL(0)),
        UserAccount::from(QStringLiteral("Bee"), QStringLiteral("@bee"), QStringLiteral("brand-1"), std::nullopt,
                          false, signinURL(1)),
        UserAccount::from(QStringLiteral("Cee"), QStringLiteral("@cee"), QStringLiteral("brand-3"), std::nullopt,
                          false, signinURL(2))};
    return response;
}

// A page whose service reports `dataSyncId` from its second check on.
QByteArray identityPage(const QByteArray &dataSyncId)
{
    // The counter goes up on every get call, whatever the key. The first call therefore yields an
    // empty string, and a caller that looked only once would never see the identity. The id is
    // pasted into a single-quoted script string, so it must not contain quotes.
    return "<html><head><script>var checks = 0; window.ytcfg = { get: function (key) {"
           " checks++; return key === 'DATASYNC_ID' && checks >= 2 ? '"
        + dataSyncId + "' : ''; } };</script></head><body>signin</body></html>";
}

} // namespace

class AccountServiceWebTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // The profile is given this object's address, so it is declared before m_web and destroyed
    // after it.
    SigninRedirect m_redirect;
    WebProfileRig m_web;
    FixtureServer m_server;

    // The service over the real manager; the other neighbours are fakes.
    struct Rig : WebKitManagerRig
    {
        std::unique_ptr<WebKitSessionSwitcher> switcher;
        std::unique_ptr<QSettings> standard = openJsonSettings(dir.filePath(QStringLiteral("standard.json")));
        std::unique_ptr<QSettings> owner = openJsonSettings(dir.filePath(QStringLiteral("owner.json")));
        FakeAccountClient client;
        FakeAccountAuth auth;
        FakeFavorites favorites;
        FakeLikes likes;
        BoundaryRecorder fence;
        // Declared last so that it is destroyed before the fakes and settings it points to, even
        // without the explicit reset in the destructor.
        std::unique_ptr<AccountService> service;

        // Spawned pins, navigations and deferred fetches end before the
        // service and the manager go.
        ~Rig()
        {
            (void)tamro::test::waitUntil(
                [&] {
                    // A rig whose service was never created counts as idle. The result of the wait
                    // is discarded, so a timeout doesn't fail the test and teardown simply goes on
                    // after 20 seconds.
                    return !service
                        || (!service->sessionPinTask().isValid() && !service->activeSwitchNavigation().isValid()
                            && !service->isLoading() && service->manualSwitchInFlightCount() == 0);
                },
                20000);
            settle();
            service.reset();
            settle();
        }
    };

    std::unique_ptr<Rig> makeRig()
    {
        auto rig = std::make_unique<Rig>();
        rig->startManager(m_web, false);
        // The manager must be started first, because the switcher is built from a reference to it.
        rig->switcher = std::make_unique<WebKitSessionSwitcher>(*rig->manager);
        rig->client.response = threeAccounts();

        AccountService::Neighbours n;
        n.client = &rig->client;
        n.auth = &rig->auth;
        n.webKitManager = rig->switcher.get();
        n.favorites = &rig->favorites;
        n.likes = &rig->likes;
        n.standardDefaults = rig->standard.get();
        AccountService::Options serviceOptions;
        serviceOptions.favoritesOwnerDefaults = rig->owner.get();
        serviceOptions.runningUnitTests = true;
        rig->service = std::make_unique<AccountService>(n, serviceOptions);
        // The handlers capture the plain address. It stays valid when the unique_ptr is returned,
        // since only the pointer moves and not the Rig.
        Rig *raw = rig.get();
        rig->service->setAccountBoundaryHandlers([raw] { raw->fence.begin(); }, [raw] { raw->fence.end(); },
                                                 [raw] { return raw->fence.drain(); });
        return rig;
    }

    // Fetches the list and waits for the start-up pin to verify `expected`.
    static bool fetchAndPin(Rig &rig, const QString &expected)
    {
        runSync(rig.service->fetchAccounts(), 10000);
        return tamro::test::waitUntil(
            [&] {
                // Both conditions are needed: the id shows which account was verified, and the
                // invalid task shows that the pin has finished, so a following switch doesn't
                // overlap it.
                return rig.service->verifiedAccountId() == expected && !rig.service->sessionPinTask().isValid();
            },
            20000);
    }

    // Returns a copy, so the caller's account doesn't depend on the service's list. An unknown id
    // gives a default-constructed account instead of a failure.
    static UserAccount listed(const Rig &rig, const QString &id)
    {
        for (const UserAccount &account : rig.service->accounts())
            if (account.id == id)
                return account;
        return {};
    }

    // Counts since the server started, across all tests. Compare it with a value taken earlier in
    // the same test, not with a fixed number.
    int pageLoads(int authuser) const { return m_server.requestsTo(QStringLiteral("/as/%1").arg(authuser)).size(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_server.listen());
        const auto page = [](const QByteArray &body) {
            return FixtureResponse{200, body, {{"Content-Type", "text/html"}}, 0, false};
        };
        m_server.setResponse(QStringLiteral("/as/0"), page(identityPage("user-1||")));
        m_server.setResponse(QStringLiteral("/as/1"), page(identityPage("brand-1||user-1")));
        // The list gives this account as brand-3, but its page says brand-2. The rollback test
        // depends on that mismatch.
        m_server.setResponse(QStringLiteral("/as/2"), page(identityPage("brand-2||user-1")));
        // Set only once the server is listening, and before the profile starts sending requests
        // through the interceptor.
        m_redirect.base = m_server.baseUrl();
        QVERIFY(m_web.start(m_dir.path(), &m_redirect));
    }

    void cleanupTestCase() { m_web.stop(); }

    void theStartUpPinVerifiesTheSavedBrandAccount()
    {
        auto rig = makeRig();
        // The service already exists here, but nothing has been fetched yet. The saved id has to
        // be in place before fetchAndPin for the pin to choose Bee over the primary account.
        rig->standard->setValue(AccountService::selectedBrandIdKey, QStringLiteral("brand-1"));
        const int before = pageLoads(1);
        QVERIFY(fetchAndPin(*rig, QStringLiteral("brand-1")));
        QCOMPARE(rig->service->currentAccount()->id, QStringLiteral("brand-1"));
        // One load is enough although the page's first check is empty: the identity is checked
        // again on the same page, without another navigation.
        QCOMPARE(pageLoads(1), before + 1);
        QVERIFY(!rig->service->lastError());
        QVERIFY(rig->fence.balanced());
    }

    void aBrandSwitchVerifiesTheBrandAccount()
    {
        auto rig = makeRig();
        QVERIFY(fetchAndPin(*rig, QStringLiteral("primary")));
        QCOMPARE(rig->service->currentAccount()->id, QStringLiteral("primary"));

        waitFor(spawn(rig->service->switchAccount(listed(*rig, QStringLiteral("brand-1")))), 30000);
        QCOMPARE(rig->service->currentAccount()->id, QStringLiteral("brand-1"));
        QCOMPARE(rig->service->verifiedAccountId(), std::optional(QStringLiteral("brand-1")));
        QCOMPARE(rig->standard->value(AccountService::selectedBrandIdKey).toString(), QStringLiteral("brand-1"));
        QVERIFY(!rig->service->lastError());
        QVERIFY(!rig->service->isLoading());
        QCOMPARE(rig->service->manualSwitchInFlightCount(), 0);
        QVERIFY(rig->fence.balanced());
    }

    void aPageReportingAnotherIdentityRollsBackAndSurfacesTheError()
    {
        auto rig = makeRig();
        QVERIFY(fetchAndPin(*rig, QStringLiteral("primary")));
        // Both baselines are taken after the start-up pin, so its own page load isn't counted as
        // part of the rollback.
        const qint64 errors = rig->service->errorSequence();
        const int primaryLoads = pageLoads(0);

        try {
            waitFor(spawn(rig->service->switchAccount(listed(*rig, QStringLiteral("brand-3")))), 30000);
            // Reached only if the switch completes without throwing.
            QFAIL("the page reports brand-2, not brand-3");
        } catch (const SessionSwitchError &error) {
            QCOMPARE(error.kind(), SessionSwitchError::Kind::identityNotApplied);
        }
        // Back on the primary account, and the session navigated back to it.
        QCOMPARE(rig->service->currentAccount()->id, QStringLiteral("primary"));
        QCOMPARE(rig->service->verifiedAccountId(), std::optional(QStringLiteral("primary")));
        QCOMPARE(pageLoads(0), primaryLoads + 1);
        // The primary account is represented by having no saved brand id, so the key must be
        // absent, not just different from brand-3.
        QVERIFY(!rig->standard->contains(AccountService::selectedBrandIdKey));
        // The failure is thrown to the caller and also recorded on the service, exactly once; the
        // rollback adds no second error.
        QCOMPARE(rig->service->errorSequence(), errors + 1);
        QVERIFY(!rig->service->lastErrorWasFetch());
        try {
            // The stored error is an exception pointer, so its type and details can be read only
            // by rethrowing it.
            std::rethrow_exception(rig->service->lastError());
        } catch (const SessionSwitchError &error) {
            QCOMPARE(error.kind(), SessionSwitchError::Kind::identityNotApplied);
            // The error carries the brand that was asked for, not the brand-2 that the page
            // reported.
            QCOMPARE(error.expectedBrandId(), std::optional(QStringLiteral("brand-3")));
        } catch (...) {
            QFAIL("lastError is not the session switch error");
        }
        QVERIFY(!rig->service->isLoading());
        QCOMPARE(rig->service->manualSwitchInFlightCount(), 0);
        QVERIFY(rig->fence.balanced());
    }
};

int main(int argc, char *argv[])
{
    // Qt requires this call before the application object is created, hence the handwritten main.
    // The test object comes after app, so it is destroyed while the application still exists.
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    AccountServiceWebTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accountservice_web.moc"
