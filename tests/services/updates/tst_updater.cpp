// The update service over the null backend and over a release feed served
// by the loopback server in TLS mode.

#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "platform/settings/JsonSettings.h"
#include "support/TlsTestSupport.h"
#include "services/updates/UpdaterService.h"
#include "support/FixtureServer.h"
#include "support/LogCapture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

// Lets a whole server answer travel as a test column; feedAnswers_data adds it and QFETCH takes it
// out again.
Q_DECLARE_METATYPE(tamro::test::FixtureResponse)

namespace {

// Used both to register the answer on the server and to build the URL that is asked, so the two
// cannot drift apart.
const QString feedPath = QStringLiteral("/repos/owner/app/releases/latest");

// Builds a release answer as JSON. The tag is passed on as it stands, with or without a leading v,
// and the page can be replaced to test how its address is judged.
FixtureResponse release(const QString &tag, const QString &page = QStringLiteral("https://example.invalid/r"))
{
    return FixtureResponse::json(QJsonDocument(QJsonObject{{"tag_name", tag},
                                                           {"name", tag},
                                                           {"body", "notes"},
                                                           {"html_url", page}})
                                     .toJson());
}

// A backend that counts its checks and can be held mid-check.
class ScriptedBackend : public UpdateBackend
{
public:
    // What canCheck() answers; true unless a test changes it.
    bool configured = true;
    int checks = 0;
    // The answer of every check until a test replaces it. It is read when a check ends, not when
    // it starts.
    UpdateCheckResult next{UpdateCheckResult::Outcome::upToDate, WhatsNew::Version::parse("1.0.0"), {}, {}};
    // Set: each check waits on this clock until it is advanced an hour.
    ManualClock *holdOn = nullptr;
    bool canCheck() const override { return configured; }
    Task<UpdateCheckResult> check() override
    {
        // Counted before the wait, so a held check already shows in the count while its answer is
        // still open.
        ++checks;
        if (holdOn)
            co_await holdOn->sleep(1h);
        co_return next;
    }
};

} // namespace

// Tests build their own service and backend from these members. init() replaces the settings and
// the server before every test function and every data row, while the certificate pair is made
// once and shared.
class TestUpdater : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Empty until initTestCase() fills it. The server half goes to the loopback server, the client
    // half into the backend's options.
    std::optional<TlsPair> m_tls;
    std::unique_ptr<QSettings> m_defaults;
    std::unique_ptr<FixtureServer> m_server;
    // The running version the feed's tags are compared with; the expected outcomes in
    // feedAnswers_data hold for 1.2.0 and change with it.
    const WhatsNew::Version m_current = WhatsNew::Version::parse("1.2.0");

    // Options for a backend that asks this row's server and accepts its certificate. The address
    // comes from the server, so it must be called after init() has made it listen.
    ReleaseFeedUpdateBackend::Options feed(std::chrono::milliseconds timeout = 5s) const
    {
        QUrl url = m_server->baseUrl();
        url.setPath(feedPath);
        return {url, m_current, timeout, m_tls->client};
    }

private slots:
    // QtTest runs no test function when this one fails, so the others may use m_tls without
    // checking it.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_tls = makeLoopbackTls();
        QVERIFY2(m_tls, "openssl could not make a certificate");
    }

    void init()
    {
        // The file is named after the function, and all rows of a function share that name.
        // Clearing it keeps one row's stored date or switch from reaching the next.
        m_defaults = openJsonSettings(m_dir.filePath(QStringLiteral("%1.json").arg(QTest::currentTestFunction())));
        m_defaults->clear();
        // A new server starts with a request count of zero, which the exact counts in the tests
        // rely on.
        m_server = std::make_unique<FixtureServer>();
        QVERIFY(m_server->listenTls(m_tls->server));
    }

    void nullBackendChecksNothing()
    {
        NullUpdateBackend backend;
        ManualClock clock;
        LogCapture log;
        // The service works with the backend, settings and clock it is given, so they are declared
        // before it and destroyed after it.
        UpdaterService updater(backend, *m_defaults, m_current, clock);
        QVERIFY(!updater.canCheckForUpdates());
        QVERIFY(!updater.lastUpdateCheckDate());
        QVERIFY(!updater.lastUpdateCheckDateOrNull().isValid());
        updater.setAutomaticChecksEnabled(true);
        QVERIFY(updater.automaticChecksEnabled());
        // The switch is written to the settings as soon as it is set, not when the service ends.
        QCOMPARE(m_defaults->value(UpdaterService::automaticChecksKey).toBool(), true);
        updater.setAutomaticChecksEnabled(false);
        QVERIFY(!updater.automaticChecksEnabled());
        QSignalSpy failed(&updater, &UpdaterService::checkFailed);
        // With nothing to ask, a manual check leaves a line in the log but does not count as a
        // failure.
        updater.checkForUpdates();
        // Runs the event loop for a moment, so a signal sent late would still arrive before the
        // counts of zero are checked.
        QTest::qWait(20);
        QVERIFY(log.contains("Manually checking for updates"));
        QCOMPARE(failed.size(), 0);
        // No sleeper is left on the clock: turning the switch on and off again leaves no scheduled
        // check behind.
        QCOMPARE(clock.pendingSleepers(), 0);
    }

    void automaticChecksAreOffByDefault()
    {
        ScriptedBackend backend;
        ManualClock clock;
        UpdaterService updater(backend, *m_defaults, m_current, clock);
        QVERIFY(!updater.automaticChecksEnabled());
        QTest::qWait(20);
        // Three days would hold several daily checks, so a count of zero shows that no schedule
        // exists, not that the first check is still to come.
        clock.advance(72h);
        QCOMPARE(backend.checks, 0);
    }

    // Outcomes travel as int and are turned back into the enum in the test. The version column is
    // compared only in rows that expect an available update.
    void feedAnswers_data()
    {
        QTest::addColumn<FixtureResponse>("answer");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("latest");
        QTest::newRow("newer") << release("v1.3.0") << int(UpdateCheckResult::Outcome::available) << "1.3.0";
        QTest::newRow("newer patch, v-less") << release("1.2.1") << int(UpdateCheckResult::Outcome::available)
                                             << "1.2.1";
        QTest::newRow("equal") << release("v1.2.0") << int(UpdateCheckResult::Outcome::upToDate) << "1.2.0";
        // A missing patch number counts as zero: v1.2 is read as 1.2.0 and equals the running
        // version.
        QTest::newRow("equal, short tag") << release("v1.2") << int(UpdateCheckResult::Outcome::upToDate) << "1.2.0";
        QTest::newRow("older") << release("v1.1.9") << int(UpdateCheckResult::Outcome::upToDate) << "1.1.9";
        // A pre-release comes before its release, so 1.2.0-rc.1 is older than the running 1.2.0
        // and is not offered.
        QTest::newRow("pre-release of the running") << release("v1.2.0-rc.1")
                                                    << int(UpdateCheckResult::Outcome::upToDate) << "1.2.0-rc.1";
        QTest::newRow("not found") << FixtureResponse::json("{}", 404) << int(UpdateCheckResult::Outcome::failed)
                                   << "";
        QTest::newRow("server error") << FixtureResponse::json("{}", 500) << int(UpdateCheckResult::Outcome::failed)
                                      << "";
        QTest::newRow("garbage") << FixtureResponse::json("<html>") << int(UpdateCheckResult::Outcome::failed) << "";
        // The tag is far newer than the running version, so waiting the answer out would report an
        // update. The delay of 1500 ms against a deadline of 300 ms makes the expected failure
        // come from the deadline.
        FixtureResponse slow = release("v9.0.0");
        slow.delayMs = 1500;
        QTest::newRow("timeout") << slow << int(UpdateCheckResult::Outcome::failed) << "";
    }
    // Makes one manual check per row against the loopback server, then checks the signals, the
    // stored date and the request that was sent.
    void feedAnswers()
    {
        QFETCH(FixtureResponse, answer);
        QFETCH(int, outcome);
        QFETCH(QString, latest);
        m_server->setResponse(feedPath, answer);
        // Only the delayed answer meets the short deadline; a loaded machine must not time out the others.
        ReleaseFeedUpdateBackend backend(feed(answer.delayMs > 0 ? 300ms : 5000ms));
        ManualClock clock;
        // A date from before the check, kept as text so that a failed check can be shown to leave
        // the stored value exactly as it was.
        const QString earlier = QStringLiteral("2023-11-01T00:00:00.000Z");
        m_defaults->setValue(UpdaterService::lastCheckKey, earlier);
        UpdaterService updater(backend, *m_defaults, m_current, clock);
        QSignalSpy available(&updater, &UpdaterService::updateAvailable);
        QSignalSpy upToDate(&updater, &UpdaterService::upToDate);
        QSignalSpy failed(&updater, &UpdaterService::checkFailed);
        QVERIFY(updater.canCheckForUpdates());
        updater.checkForUpdates();
        // The check is already under way when the call returns, and a second one is closed off
        // until it ends. The next line runs the event loop until then.
        QVERIFY(!updater.canCheckForUpdates());
        QTRY_VERIFY_WITH_TIMEOUT(updater.canCheckForUpdates(), 5000);

        const auto expected = UpdateCheckResult::Outcome(outcome);
        // Exactly one of the three signals is sent, and sent once; the other two counts must be
        // zero.
        QCOMPARE(available.size(), expected == UpdateCheckResult::Outcome::available ? 1 : 0);
        QCOMPARE(upToDate.size(), expected == UpdateCheckResult::Outcome::upToDate ? 1 : 0);
        QCOMPARE(failed.size(), expected == UpdateCheckResult::Outcome::failed ? 1 : 0);
        if (expected == UpdateCheckResult::Outcome::failed) {
            QCOMPARE(m_defaults->value(UpdaterService::lastCheckKey).toString(), earlier);
            QVERIFY(!failed.first().first().toString().isEmpty());
        } else {
            // The clock is never advanced in this test, so the date must equal its starting time.
            // A service that took the system's time would fail here.
            QCOMPARE(*updater.lastUpdateCheckDate(),
                     QDateTime::fromMSecsSinceEpoch(qint64(ManualClock::defaultWallMilliseconds), Qt::UTC));
        }
        if (expected == UpdateCheckResult::Outcome::available) {
            // The signal carries the version without the tag's v, then the running version, then
            // the release page.
            QCOMPARE(available.first().at(0).toString(), latest);
            QCOMPARE(available.first().at(1).toString(), QStringLiteral("1.2.0"));
            QCOMPARE(available.first().at(2).toUrl(), QUrl("https://example.invalid/r"));
        }
        // An answer came only for a request the server got; the one that
        // timed out may have given up before its connection was made.
        if (answer.delayMs > 0)
            return;
        // One check makes one request, with no second try. It asks for GitHub's JSON type and
        // carries neither cookies nor credentials.
        QCOMPARE(m_server->requestCount(), 1);
        const RecordedRequest request = m_server->requests().first();
        QCOMPARE(request.header("accept"), QByteArray("application/vnd.github+json"));
        QVERIFY(!request.hasHeader("cookie"));
        QVERIFY(!request.hasHeader("authorization"));
    }

    // An address that is not a web page is dropped without losing the news: the outcome is still
    // available, but releasePage is empty.
    void releasePageMustBeAWebPage()
    {
        m_server->setResponse(feedPath, release("v2.0.0", "javascript:alert(1)"));
        ReleaseFeedUpdateBackend backend(feed());
        const UpdateCheckResult result = runSync(backend.check(), 10000);
        QCOMPARE(result.outcome, UpdateCheckResult::Outcome::available);
        QVERIFY(!result.releasePage);
    }

    void untrustedCertificateFails()
    {
        m_server->setResponse(feedPath, release("v9.0.0"));
        ReleaseFeedUpdateBackend::Options options = feed();
        // Takes away the settings that accept the loopback certificate. The server still offers
        // v9.0.0, so anything but a failure would mean the connection was accepted.
        options.tls.reset();
        ReleaseFeedUpdateBackend backend(options);
        QCOMPARE(runSync(backend.check(), 10000).outcome, UpdateCheckResult::Outcome::failed);
    }

    void httpFeedIsNeverAsked()
    {
        FixtureServer plain;
        // The plain server really is listening, so its count of zero shows that the backend gave
        // up before connecting and was not merely unable to connect.
        QVERIFY(plain.listen());
        QUrl url = plain.baseUrl();
        url.setPath(feedPath);
        ReleaseFeedUpdateBackend backend({url, m_current, 10s, std::nullopt});
        QVERIFY(!backend.canCheck());
        QCOMPARE(runSync(backend.check()).outcome, UpdateCheckResult::Outcome::failed);
        QCOMPARE(plain.requestCount(), 0);
    }

    // An hours value of -1 means no stored date. With the last check 23 h ago the next is due 60
    // minutes after the start: none after the first minute, one after 61 minutes. At 25 h it is
    // overdue and falls within the first minute.
    void automaticSchedule_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("lastCheckHoursAgo");
        QTest::addColumn<int>("checksAtStart");
        QTest::addColumn<int>("checksAfterOneHour");
        QTest::newRow("never checked") << true << -1 << 1 << 1;
        QTest::newRow("25 h ago") << true << 25 << 1 << 1;
        QTest::newRow("23 h ago") << true << 23 << 0 << 1;
        QTest::newRow("disabled") << false << 25 << 0 << 0;
    }
    void automaticSchedule()
    {
        QFETCH(bool, enabled);
        QFETCH(int, lastCheckHoursAgo);
        QFETCH(int, checksAtStart);
        QFETCH(int, checksAfterOneHour);
        ScriptedBackend backend;
        ManualClock clock;
        m_defaults->setValue(UpdaterService::automaticChecksKey, enabled);
        if (lastCheckHoursAgo >= 0) {
            // Counted back from the manual clock's own time, which the service sees as well; 25 h
            // becomes 90000 seconds.
            const QDateTime last = QDateTime::fromMSecsSinceEpoch(qint64(clock.wallMilliseconds()), Qt::UTC)
                                       .addSecs(-3600LL * lastCheckHoursAgo);
            m_defaults->setValue(UpdaterService::lastCheckKey, last.toString(Qt::ISODateWithMs));
        }
        // The switch and the date are stored before the service is built, because it takes up its
        // schedule from what it finds then.
        UpdaterService updater(backend, *m_defaults, m_current, clock);
        clock.advance(1min);
        QCOMPARE(backend.checks, checksAtStart);
        clock.advance(1h);
        QCOMPARE(backend.checks, checksAfterOneHour);
        // Then once a day.
        clock.advance(24h);
        // In the 23 h row the first check comes at 1 h and the next at 25 h; the clock now stands
        // at 25 h 1 min, so exactly one more has run.
        QCOMPARE(backend.checks, checksAfterOneHour + (enabled ? 1 : 0));
    }

    // Unlike a manual check, a failing automatic one sends no checkFailed; its message goes to the
    // log alone.
    void failedAutomaticCheckKeepsTheDateAndSaysNothing()
    {
        ScriptedBackend backend;
        backend.next = {UpdateCheckResult::Outcome::failed, {}, {}, QStringLiteral("offline")};
        ManualClock clock;
        m_defaults->setValue(UpdaterService::automaticChecksKey, true);
        LogCapture log;
        UpdaterService updater(backend, *m_defaults, m_current, clock);
        QSignalSpy failed(&updater, &UpdaterService::checkFailed);
        clock.advance(1min);
        QCOMPARE(backend.checks, 1);
        QCOMPARE(failed.size(), 0);
        // No date is stored for the failure, so the day's wait before the next try cannot come
        // from the settings.
        QVERIFY(!updater.lastUpdateCheckDate());
        QVERIFY(log.contains("Automatic update check failed: offline"));
        // Not retried at once: the next try is a day later.
        clock.advance(23h);
        // The clock stands 23 h 1 min after the start, still short of a day.
        QCOMPARE(backend.checks, 1);
    }

    void turningOnStartsTheSchedule()
    {
        ScriptedBackend backend;
        ManualClock clock;
        UpdaterService updater(backend, *m_defaults, m_current, clock);
        QSignalSpy changed(&updater, &UpdaterService::stateChanged);
        updater.setAutomaticChecksEnabled(true);
        // At least one notice is asked for, since the switch and the schedule may each report a
        // change.
        QVERIFY(changed.size() >= 1);
        clock.advance(1min);
        QCOMPARE(backend.checks, 1);
        updater.setAutomaticChecksEnabled(false);
        clock.advance(48h);
        // Two days would have room for two more checks; the count stays because turning the switch
        // off ends the schedule.
        QCOMPARE(backend.checks, 1);
    }

    // Turning automatic checks off, or off and on, while one is held cancels
    // it: the service is no longer checking and every way to check is open.
    void cancelledAutomaticCheckEndsTheCheck_data()
    {
        // Off leaves the held check as the only one started. Off and on makes two: the cancelled
        // check stored no date, so the new schedule has one due at once.
        QTest::addColumn<bool>("onAgain");
        QTest::addColumn<int>("automaticChecks");
        QTest::newRow("off") << false << 1;
        QTest::newRow("off and on") << true << 2;
    }
    void cancelledAutomaticCheckEndsTheCheck()
    {
        QFETCH(bool, onAgain);
        QFETCH(int, automaticChecks);
        ScriptedBackend backend;
        ManualClock clock;
        // A second clock for the backend alone. Advancing the service's clock moves the schedule
        // without letting the held check finish.
        ManualClock hold;
        backend.holdOn = &hold;
        m_defaults->setValue(UpdaterService::automaticChecksKey, true);
        UpdaterService updater(backend, *m_defaults, m_current, clock);
        clock.advance(1min);
        QCOMPARE(backend.checks, 1);
        QVERIFY(updater.isChecking());
        QVERIFY(!updater.canCheckForUpdates());

        // Later checks now answer without waiting. The one already held has begun its sleep on the
        // other clock and stays there.
        backend.holdOn = nullptr;
        updater.setAutomaticChecksEnabled(false);
        if (onAgain)
            updater.setAutomaticChecksEnabled(true);
        clock.advance(1min);
        QCOMPARE(backend.checks, automaticChecks);
        QVERIFY(!updater.isChecking());
        QVERIFY(updater.canCheckForUpdates());
        // The held check, answered late, changes nothing.
        hold.advance(1h);
        // The hour is over on the clock the cancelled check waited on; its answer may neither
        // reopen nor close anything.
        QVERIFY(updater.canCheckForUpdates());

        // The spy is set up after the late answer, so the single signal it counts belongs to the
        // manual check below.
        QSignalSpy upToDate(&updater, &UpdaterService::upToDate);
        updater.checkForUpdates();
        QTRY_COMPARE(upToDate.size(), 1);
        QCOMPARE(backend.checks, automaticChecks + 1);
        QVERIFY(updater.canCheckForUpdates());
    }
};

// Tests run with a QCoreApplication, which gives the network code and the waits an event loop
// without needing a display.
QTEST_GUILESS_MAIN(TestUpdater)
#include "tst_updater.moc"
