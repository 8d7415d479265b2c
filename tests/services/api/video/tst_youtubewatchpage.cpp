// The watch page of the video client and the pieces every Ask request rests
// on: the identity check, the request snapshot and the Ask request itself.
// Against a loopback server, with fake neighbours and a gated executor.

#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "services/api/APICache.h"
#include "services/api/YTMusicError.h"
#include "services/api/ask/YouTubeAskClientError.h"
#include "services/api/video/YouTubeClient.h"

#include "support/FakeClientEnvironment.h"
#include "support/FixtureServer.h"
#include "support/Fixtures.h"

#include "AskFixtures.h"

#include <quorvel/YouTubeAskRequestBuilder.h>

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace tamro;
using namespace tamro::test;
using namespace Qt::StringLiterals;

// Drives a YouTubeClient through its coroutine API and checks the result, the requests sent, the
// state calls made and the lines logged. Most tests build a WatchHarness, set an answer on its
// loopback server, then either run a call to its end with run(), or spawn it and change the
// sign-in state while it is under way. The client sees the harness's fakes live, so a change to
// auth, binding or cookies counts from its next look at them. GatedExecutor opens a window between
// the answer and the end of the panel decode. Log lines gather in one shared list that init()
// empties.
class TestYouTubeWatchPage : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() and cleanup() around each test function and again around each data row,
    // so no row sees the log lines of the one before.
    void init();
    void cleanup();

    void signedOutGetsNoBootstrap();
    // QtTest pairs a slot with its rows by the _data suffix. Rename both together, or the test
    // runs without its rows.
    void askOffOrUnboundGetsNoBootstrap_data();
    void askOffOrUnboundGetsNoBootstrap();
    void bootstrapFromTheWatchAnswer();
    void askStateMovingDuringTheRequestDropsTheBootstrap_data();
    void askStateMovingDuringTheRequestDropsTheBootstrap();
    void identityMovingDuringTheDecodeCancels_data();
    void identityMovingDuringTheDecodeCancels();
    void cancelledCallerDoesNotWaitForTheDecode();
    void rejectedPanelKeepsTheWatchData();
    void recordedWatchAnswerSignedIn();
    void answersThatAreNoObject_data();
    void answersThatAreNoObject();

    void snapshotRefusesWithoutBoundSignIn_data();
    void snapshotRefusesWithoutBoundSignIn();
    void snapshotFreezesTheSignedInRequest();
    void snapshotCancelsWhenTheIdentityMovesDuringTheHeaders_data();
    void snapshotCancelsWhenTheIdentityMovesDuringTheHeaders();
    void identityCheck_data();
    void identityCheck();

    void askRequestRefusesOtherEndpointsFirst();
    void askRequestBodies_data();
    void askRequestBodies();
    void askRequestClickTracking_data();
    void askRequestClickTracking();
    void askRequestShape();

    void signedInLogsHoldNoCredentials();
};

// The meta-object compiler reads raw string literals as plain ones.
#ifndef Q_MOC_RUN
namespace {

// The secret values are distinct strings, so signedInLogsHoldNoCredentials can search the whole
// log for each of them.
const QByteArray sapisidValue = "sapisid-3p-secret-value";
const QByteArray sidValue = "sid-secret-value";
// Differs from the client generations 0, 1 and 2 that occur in these tests, so mixing up the two
// counters fails a comparison.
constexpr quint64 signedInGeneration = 7;

// Holds decode jobs back until the test lets them run on the pool.
struct GatedExecutor
{
    // Read when a job arrives, not when it is released. Set it before the call is spawned; a job
    // already handed to the pool is not called back.
    bool hold = false;
    // Filled only while hold is set. Tests poll its size to learn that the answer is in and the
    // decode is the next step.
    std::vector<std::function<void()>> pending;
    // Counts each job handed over, held back or not. A value of 0 therefore proves that the client
    // never asked for a decode.
    int started = 0;
    // Shared with the jobs, so one that runs late still has a valid flag to write to. Each job
    // overwrites it, so it tells about the last one that ran.
    std::shared_ptr<std::atomic<bool>> ranOffMainThread = std::make_shared<std::atomic<bool>>(false);

    // The returned function captures this, so the gate must outlive whoever holds the function.
    // The wrapped job itself does not touch the gate.
    BackgroundExecutor executor()
    {
        return [this](std::function<void()> job) {
            ++started;
            // Copied out of the gate here so that the job captures the pointer and not this.
            auto flag = ranOffMainThread;
            std::function<void()> wrapped = [flag, job = std::move(job)] {
                // Noted when the job runs rather than when it is queued, since only then is the
                // executing thread known.
                flag->store(QThread::currentThread() != QCoreApplication::instance()->thread());
                job();
            };
            if (hold)
                pending.push_back(std::move(wrapped));
            else
                QThreadPool::globalInstance()->start(std::move(wrapped));
        };
    }

    // Sends the held jobs to the pool and returns without waiting for them. hold keeps its value,
    // so a job that arrives later is held again if it is still set.
    void release()
    {
        // The exchange empties pending before the first job starts, so no job can be started
        // twice.
        for (auto &job : std::exchange(pending, {}))
            QThreadPool::globalInstance()->start(std::move(job));
    }
};

// Member order matters: cache is built from clock, and client is declared last so that it is
// destroyed first, while the objects handed to it still exist.
struct WatchHarness
{
    FixtureServer server;
    ManualClock clock;
    APICache cache{clock};
    FakeAuthState auth;
    FakeCookieSource cookies;
    FakeContentLanguage language;
    GatedExecutor gate;
    // Read through the provider, so a test can set it after construction. Empty means that no
    // brand account is named in the request context.
    std::optional<QString> brandId;
    // Bound from the start, even before signIn(). Tests for an unbound account must reset it
    // themselves.
    std::optional<YouTubeAskAccountBinding> binding = YouTubeAskAccountBinding{u"scope-primary"_s};
    std::unique_ptr<YouTubeClient> client;

    WatchHarness()
    {
        // Listening comes first because baseUrl() is read just below and fixed in the options the
        // client is built with.
        server.listen();
        YouTubeClient::Options options = YouTubeClient::defaultOptions();
        options.apiBase = server.baseUrl();
        // Shorter than the 10000 ms that run() and failsWith() wait, so a single stuck attempt
        // ends inside that wait.
        options.attemptTimeout = std::chrono::seconds(5);
        options.executor = gate.executor();
        client = std::make_unique<YouTubeClient>(auth, cookies, language, cache, clock, options);
        client->setBrandIdProvider([this] { return brandId; });
        client->setAskAccountBindingProvider([this] { return binding; });
        // Set once here. Tests read 7 again after signIn(), so that call must leave the generation
        // alone.
        auth.generation = signedInGeneration;
    }

    ~WatchHarness()
    {
        // Jobs still held back reference nothing of the harness.
        gate.pending.clear();
    }

    // Puts both halves of a sign-in in place: the auth state and the cookies that the headers are
    // built from. With the state alone, the client reports the session as expired, as the "no
    // cookies" row shows.
    void signIn()
    {
        auth.signIn();
        // The two SAPISID cookies hold different values, so a test can tell which one went into a
        // header and which one leaked into a log.
        cookies.cookies = {
            FakeCookieSource::cookie("SAPISID", "plain-sapisid-secret"),
            FakeCookieSource::cookie("__Secure-3PAPISID", sapisidValue),
            FakeCookieSource::cookie("SID", sidValue),
        };
    }

    // The answer stays in place for further requests to the same path: signedOutGetsNoBootstrap
    // visits twice after setting it once.
    void respondNext(const QByteArray &body, int status = 200)
    {
        server.setResponse(u"/youtubei/v1/next"_s, FixtureResponse::json(body, status));
    }

    QList<RecordedRequest> nextRequests() const { return server.requestsTo(u"/youtubei/v1/next"_s); }
};

// A watch answer with a title and, when given, engagement panels.
QByteArray watchAnswer(const QByteArray &panels = {})
{
    // The literal leaves the outermost brace open so that the panels can be added as a sibling of
    // "contents". The return adds the closing brace.
    QByteArray out = R"({"responseContext":{},"contents":{"twoColumnWatchNextResults":{"results":{"results":)"
                     R"({"contents":[{"videoPrimaryInfoRenderer":{"title":{"runs":[{"text":"Hand-made title"}]}}}]}}}})";
    if (!panels.isEmpty())
        out += R"(,"engagementPanels":[)" + panels + "]";
    return out + "}";
}

// The Ask panel as a watch page carries it: a panel token, chips and a
// typed-question command.
QByteArray askPanel(const QByteArray &chips)
{
    // A successful parse turns PANEL-TOKEN into the bootstrap's panelCommand, FREE-TOKEN with
    // FREE-CLICK into its freeTextCommand, and the chips into its suggestions, in the same order.
    return R"({"engagementPanelSectionListRenderer":{"targetId":"PAyouchat","continuation":{"reloadContinuationData":)"
           R"({"request":"CONTINUATION_REQUEST_TYPE_GET_PANEL","token":"PANEL-TOKEN"}},)"
           R"("content":{"sections":[{"youChatItemViewModel":{"chipsData":)"
        + askfixtures::chipsData(chips) + R"(}}],"footer":{"chatInputViewModel":{"sendUserQueryCommand":)"
        + askfixtures::freeTextCommand("FREE-TOKEN", "FREE-CLICK") + "}}}}}";
}

// The labels and tokens are repeated, in this order, in bootstrapFromTheWatchAnswer, so change
// both places together.
QByteArray threeChipAnswer()
{
    using askfixtures::chip;
    return watchAnswer(askPanel(chip("Summarize", "CHIP-1") + "," + chip("Quiz me", "CHIP-2") + ","
                                + chip("Key points", "CHIP-3")));
}

// Two different tokens under one chip label: the strict parser refuses it.
QByteArray rejectedAnswer()
{
    using askfixtures::chip;
    return watchAnswer(askPanel(chip("Summarize", "CHIP-1") + "," + chip("Summarize", "CHIP-OTHER")));
}

// True only if the task ends with an E. Finishing with a value gives false, and so does another
// std::exception, whose text is logged first. E stands first so that callers name it and T is
// deduced from the handle.
template<class E, class T>
bool failsWith(const TaskHandle<T> &handle)
{
    try {
        waitFor(handle, 10000);
    } catch (const E &) {
        return true;
    } catch (const std::exception &error) {
        qWarning("unexpected failure: %s", error.what());
        return false;
    }
    return false;
}

// Starts the task and waits up to 10000 ms for its value. An exception from the task reaches the
// test, so callers that expect one use a try block or failsWith().
template<class T>
T run(Task<T> task)
{
    return waitFor(spawn(std::move(task)), 10000);
}

// Bytes that are no JSON object give an empty object, so the lookups that follow yield empty
// values and a comparison fails instead of the helper.
QJsonObject jsonBody(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

// Every log line of the run, with its category.
QStringList capturedLog;
// Saved by init() and put back by cleanup(); the two must stay paired.
QtMessageHandler previousHandler = nullptr;

// Stores each line and passes nothing on to previousHandler, so messages logged during a test show
// up in capturedLog only.
void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The layout is category, type number, message, parted by spaces. A critical line of the API
    // category starts with "tamro.API 2", since QtCriticalMsg is 2. errorLinesContaining() matches
    // that start, so the two must change together.
    capturedLog << QString::fromLatin1(context.category ? context.category : "default") + u' '
            + QString::number(int(type)) + u' ' + message;
}

// Counts only critical lines of the tamro.API category. The same text at a lower level or under
// another category does not count.
int errorLinesContaining(const QString &text)
{
    int count = 0;
    for (const QString &line : capturedLog) {
        if (line.startsWith(u"tamro.API "_s + QString::number(int(QtCriticalMsg))) && line.contains(text))
            ++count;
    }
    return count;
}

} // namespace
#endif

void TestYouTubeWatchPage::init()
{
    capturedLog.clear();
    // Turns on every level of the tamro categories. Tests that look for the "Fetching" line rely
    // on it being written whatever the default level is.
    QLoggingCategory::setFilterRules(u"tamro.*=true"_s);
    previousHandler = qInstallMessageHandler(captureMessage);
}

// Also runs after a failed check, so the handler is put back even when a test returns early.
void TestYouTubeWatchPage::cleanup()
{
    qInstallMessageHandler(previousHandler);
    QLoggingCategory::setFilterRules(QString());
}

void TestYouTubeWatchPage::signedOutGetsNoBootstrap()
{
    WatchHarness h;
    h.respondNext(threeChipAnswer());
    const YouTubeWatchPage page = run(h.client->getWatchPage(u"vid-1"_s));

    QCOMPARE(page.data.videoTitle, std::optional<QString>(u"Hand-made title"_s));
    QVERIFY(!page.askBootstrap);
    // No decode was even started: being signed out is settled before the panel is looked at,
    // although the answer carries a complete one.
    QCOMPARE(h.gate.started, 0);
    const auto requests = h.nextRequests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].method, QByteArray("POST"));
    QCOMPARE(requests[0].query.toString(), u"prettyPrint=false"_s);
    QVERIFY(!requests[0].hasHeader("Cookie"));
    QVERIFY(!requests[0].hasHeader("Authorization"));
    const QJsonObject body = jsonBody(requests[0].body);
    QCOMPARE(body.value(u"videoId"_s).toString(), u"vid-1"_s);
    QVERIFY(body.value(u"context"_s).toObject().value(u"client"_s).isObject());
    // A missing "user" reads as an empty object, so the check holds both when the key is absent
    // and when it is there without a brand.
    QVERIFY(!body.value(u"context"_s).toObject().value(u"user"_s).toObject().contains(u"onBehalfOfUser"_s));
    // Counted before the second visit, which would log the line once more.
    QVERIFY(capturedLog.filter(u"Fetching YouTube watch page"_s).size() == 1);
    // Never cached: a second visit asks again.
    run(h.client->getWatchPage(u"vid-1"_s));
    QCOMPARE(h.nextRequests().size(), 2);
}

void TestYouTubeWatchPage::askOffOrUnboundGetsNoBootstrap_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("no Ask profile") << u"profile"_s;
    QTest::newRow("no account binding") << u"binding"_s;
    QTest::newRow("guest mode") << u"guest"_s;
}

// Each row takes away one condition of Ask and leaves the others in place. The watch data must
// still arrive, since only the bootstrap depends on them.
void TestYouTubeWatchPage::askOffOrUnboundGetsNoBootstrap()
{
    QFETCH(QString, situation);
    WatchHarness h;
    h.signIn();
    if (situation == u"profile"_s)
        h.client->setAskRequestProfile(std::nullopt);
    else if (situation == u"binding"_s)
        h.binding.reset();
    else
        h.auth.guestMode = true;
    h.respondNext(threeChipAnswer());

    const YouTubeWatchPage page = run(h.client->getWatchPage(u"vid-1"_s));
    QCOMPARE(page.data.videoTitle, std::optional<QString>(u"Hand-made title"_s));
    QVERIFY(!page.askBootstrap);
    QCOMPARE(h.gate.started, 0);
    QCOMPARE(h.nextRequests().size(), 1);
    // Guest mode sends no cookies although the harness still holds them. The other two rows stay
    // signed in for the watch request and lose Ask only.
    QCOMPARE(h.nextRequests()[0].hasHeader("Cookie"), situation != u"guest"_s);

    // The same state is judged differently by the two calls: the watch page quietly leaves the
    // bootstrap out, while a snapshot has nothing to return and throws.
    auto snapshot = spawn(h.client->makeAskRequestSnapshot(u"vid-1"_s));
    try {
        waitFor(snapshot);
        QFAIL("snapshot without Ask");
    } catch (const YouTubeAskClientError &error) {
        QCOMPARE(error.errorCase(), YouTubeAskClientError::authenticationRequired);
    }
}

void TestYouTubeWatchPage::bootstrapFromTheWatchAnswer()
{
    WatchHarness h;
    h.signIn();
    h.respondNext(threeChipAnswer());
    // Each switch raises the client generation by one, so two of them give the 2 expected below.
    // That tells it apart from revision, which stays 0.
    h.client->resetSessionStateForAccountSwitch();
    h.client->resetSessionStateForAccountSwitch();

    const YouTubeWatchPage page = run(h.client->getWatchPage(u"vid-42"_s));
    QVERIFY(h.nextRequests()[0].hasHeader("Cookie"));
    QCOMPARE(page.data.videoTitle, std::optional<QString>(u"Hand-made title"_s));
    QVERIFY(page.askBootstrap);
    // The flag starts as false and is written by the job alone, so true means that the decode ran,
    // and ran off the main thread.
    QVERIFY(h.gate.ranOffMainThread->load());
    const YouTubeAskBootstrap &bootstrap = *page.askBootstrap;

    QCOMPARE(bootstrap.videoID, u"vid-42"_s);
    QCOMPARE(bootstrap.panelCommand, std::optional(YouTubeAskOpaqueCommand(u"PANEL-TOKEN"_s)));
    QCOMPARE(bootstrap.freeTextCommand, std::optional(YouTubeAskOpaqueCommand(u"FREE-TOKEN"_s, u"FREE-CLICK"_s)));
    QCOMPARE(bootstrap.suggestionStates.size(), 3);
    QCOMPARE(bootstrap.suggestions.size(), 3);
    const QStringList labels{u"Summarize"_s, u"Quiz me"_s, u"Key points"_s};
    const QStringList tokens{u"CHIP-1"_s, u"CHIP-2"_s, u"CHIP-3"_s};
    QSet<QUuid> ids;
    for (int i = 0; i < 3; ++i) {
        // The suggestions list must mirror the visible part of suggestionStates entry by entry,
        // ids included.
        QCOMPARE(bootstrap.suggestions[i], bootstrap.suggestionStates[i].visible);
        QCOMPARE(bootstrap.suggestions[i].text, labels[i]);
        QCOMPARE(bootstrap.suggestionStates[i].command.continuation(), tokens[i]);
        QVERIFY(!bootstrap.suggestions[i].id.rawValue.isNull());
        ids.insert(bootstrap.suggestions[i].id.rawValue);
    }
    // A set drops duplicates, so a size of 3 proves that the chips do not share an id.
    QCOMPARE(ids.size(), 3);

    // Refers into page, so page must stay alive until the comparison with the second load below.
    const YouTubeAskBindingState &binding = bootstrap.binding;
    QCOMPARE(binding.videoID, u"vid-42"_s);
    QCOMPARE(binding.authenticationGeneration, signedInGeneration);
    QCOMPARE(binding.accountBinding, YouTubeAskAccountBinding{u"scope-primary"_s});
    QCOMPARE(binding.clientGeneration, quint64(2));
    QCOMPARE(binding.revision, quint64(0));
    QVERIFY(!binding.conversationID.isNull());
    QVERIFY(!ids.contains(binding.conversationID));

    // Each page load starts a new conversation with new chips.
    const YouTubeWatchPage again = run(h.client->getWatchPage(u"vid-42"_s));
    QVERIFY(again.askBootstrap);
    QVERIFY(again.askBootstrap->binding.conversationID != binding.conversationID);
    QVERIFY(!ids.contains(again.askBootstrap->suggestions[0].id.rawValue));
}

void TestYouTubeWatchPage::askStateMovingDuringTheRequestDropsTheBootstrap_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("account switch") << u"switch"_s;
    QTest::newRow("other account binding") << u"binding"_s;
    QTest::newRow("binding gone") << u"noBinding"_s;
}

void TestYouTubeWatchPage::askStateMovingDuringTheRequestDropsTheBootstrap()
{
    QFETCH(QString, change);
    WatchHarness h;
    h.signIn();
    h.respondNext(threeChipAnswer());
    // The signal comes after the client has sent its request and before it has handled the answer.
    // The change thus falls between the state the client noted at the start and its later
    // comparison.
    connect(&h.server, &FixtureServer::requestReceived, this, [&] {
        if (change == u"switch"_s)
            h.client->resetSessionStateForAccountSwitch();
        else if (change == u"binding"_s)
            h.binding = YouTubeAskAccountBinding{u"scope-brand"_s};
        else
            h.binding.reset();
    });

    // The sign-in itself is unchanged, so the watch data still comes back.
    const YouTubeWatchPage page = run(h.client->getWatchPage(u"vid-1"_s));
    QCOMPARE(page.data.videoTitle, std::optional<QString>(u"Hand-made title"_s));
    QVERIFY(!page.askBootstrap);
    // The moved state is noticed before the decode is queued, so no work is spent on a panel that
    // belongs to the old state.
    QCOMPARE(h.gate.started, 0);
}

void TestYouTubeWatchPage::identityMovingDuringTheDecodeCancels_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("account switch") << u"switch"_s;
    QTest::newRow("new sign-in generation") << u"generation"_s;
    QTest::newRow("other account binding") << u"binding"_s;
    QTest::newRow("guest mode") << u"guest"_s;
    QTest::newRow("signed out") << u"signout"_s;
}

// The counterpart to the change during the request. Once the decode has begun, a move fails the
// whole call: the "binding" row, which still returned the title there, ends in a CancellationError
// here.
void TestYouTubeWatchPage::identityMovingDuringTheDecodeCancels()
{
    QFETCH(QString, change);
    WatchHarness h;
    h.signIn();
    h.respondNext(threeChipAnswer());
    // Must be set before the call is spawned, or the decode could finish before the change below
    // is made.
    h.gate.hold = true;

    const auto handle = spawn(h.client->getWatchPage(u"vid-1"_s));
    // Runs the event loop until the job arrives. From then on the answer has been accepted and
    // only the decode is outstanding, which is the window this test needs.
    QTRY_COMPARE_WITH_TIMEOUT(int(h.gate.pending.size()), 1, 10000);
    if (change == u"switch"_s)
        h.client->resetSessionStateForAccountSwitch();
    else if (change == u"generation"_s)
        ++h.auth.generation;
    else if (change == u"binding"_s)
        h.binding = YouTubeAskAccountBinding{u"scope-brand"_s};
    else if (change == u"guest"_s)
        h.auth.guestMode = true;
    else
        h.auth.state = AuthState::loggedOut;
    // Released only after the change, so the decode result meets a state that has already moved.
    h.gate.release();

    QVERIFY(failsWith<CancellationError>(handle));
}

void TestYouTubeWatchPage::cancelledCallerDoesNotWaitForTheDecode()
{
    WatchHarness h;
    h.signIn();
    h.respondNext(threeChipAnswer());
    h.gate.hold = true;

    const auto handle = spawn(h.client->getWatchPage(u"vid-1"_s));
    QTRY_COMPARE_WITH_TIMEOUT(int(h.gate.pending.size()), 1, 10000);
    handle.cancel();
    // The decode is still held back: the caller ends at once.
    QVERIFY(failsWith<CancellationError>(handle));
    // Still 1, so the cancelled call neither ran the held job nor waited for it.
    QCOMPARE(int(h.gate.pending.size()), 1);
    // Its late result is dropped.
    h.gate.release();
    // Waits for the job on the pool, then lets the main thread handle what the job may have posted
    // to it, all while the harness is still alive.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

void TestYouTubeWatchPage::rejectedPanelKeepsTheWatchData()
{
    WatchHarness h;
    h.signIn();
    h.respondNext(rejectedAnswer());

    const YouTubeWatchPage page = run(h.client->getWatchPage(u"vid-1"_s));
    QCOMPARE(page.data.videoTitle, std::optional<QString>(u"Hand-made title"_s));
    QVERIFY(!page.askBootstrap);
    // One job ran, so the missing bootstrap comes from the parser's refusal and not from a skipped
    // decode.
    QCOMPARE(h.gate.started, 1);
    QCOMPARE(errorLinesContaining(u"Ask bootstrap rejected by strict parser"_s), 1);
    // A panel that cannot be used says nothing about the sign-in, so the session must not be ended
    // over it.
    QCOMPARE(h.auth.sessionExpiredCalls, 0);
}

void TestYouTubeWatchPage::recordedWatchAnswerSignedIn()
{
    TAMRO_REAL_FIXTURE_OR_SKIP(bytes, u"newpipe-stream-youtubestreamextractordefault-descriptionunboxing-8.json"_s);
    WatchHarness h;
    h.signIn();
    h.respondNext(bytes);

    const YouTubeWatchPage page = run(h.client->getWatchPage(u"vid-1"_s));
    QCOMPARE(page.data.chapters.size(), 7);
    QVERIFY(page.data.videoTitle);
    // The strict decoder ran over the answer and found no Ask panel in it.
    QCOMPARE(h.gate.started, 1);
    QVERIFY(!page.askBootstrap);
    // An answer without a panel and one with a refused panel both give no bootstrap. Only the
    // refusal logs an error, and this line tells the two apart.
    QCOMPARE(errorLinesContaining(u"Ask bootstrap rejected"_s), 0);
}

void TestYouTubeWatchPage::answersThatAreNoObject_data()
{
    QTest::addColumn<QByteArray>("answer");
    // True for bytes that are valid JSON but no object. It selects which of the two parse error
    // messages is expected.
    QTest::addColumn<bool>("readable");
    QTest::newRow("array") << QByteArray("[1,2]") << true;
    QTest::newRow("string") << QByteArray("\"text\"") << true;
    QTest::newRow("not JSON") << QByteArray("{\"contents\":") << false;
}

void TestYouTubeWatchPage::answersThatAreNoObject()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, readable);
    WatchHarness h;
    h.signIn();
    h.respondNext(answer);

    const auto handle = spawn(h.client->getWatchPage(u"vid-1"_s));
    // Either is the client's parse error: the same answer would come back.
    try {
        waitFor(handle);
        QFAIL("an answer that is no object");
    } catch (const YTMusicError &error) {
        QCOMPARE(error.kind(), YTMusicError::Kind::parseError);
        QCOMPARE(error.message(), readable ? u"Watch response is not a JSON object"_s : u"Response is not valid JSON"_s);
    }
    // A single request shows that a parse error is not retried.
    QCOMPARE(h.nextRequests().size(), 1);
    QCOMPARE(h.gate.started, 0);
}

void TestYouTubeWatchPage::snapshotRefusesWithoutBoundSignIn_data()
{
    QTest::addColumn<QString>("situation");
    // How often the session must be reported as expired: 0 where the state alone rules out a
    // snapshot, 1 where the state looks signed in but the cookies cannot back it up.
    QTest::addColumn<int>("expectedExpiries");
    QTest::newRow("signed out") << u"signedOut"_s << 0;
    QTest::newRow("guest mode") << u"guest"_s << 0;
    QTest::newRow("no binding") << u"binding"_s << 0;
    // Signed in, but the web data store holds no usable SAPISID: the
    // pipeline ends the session, the snapshot only refuses.
    QTest::newRow("no SAPISID") << u"sapisid"_s << 1;
    QTest::newRow("no cookies") << u"cookies"_s << 1;
}

void TestYouTubeWatchPage::snapshotRefusesWithoutBoundSignIn()
{
    QFETCH(QString, situation);
    QFETCH(int, expectedExpiries);
    WatchHarness h;
    h.signIn();
    if (situation == u"signedOut"_s)
        h.auth.state = AuthState::loggedOut;
    else if (situation == u"guest"_s)
        h.auth.guestMode = true;
    else if (situation == u"binding"_s)
        h.binding.reset();
    else if (situation == u"sapisid"_s)
        h.cookies.cookies = {FakeCookieSource::cookie("SID", sidValue)};
    else
        h.cookies.cookies.clear();

    const auto handle = spawn(h.client->makeAskRequestSnapshot(u"vid-1"_s));
    try {
        waitFor(handle);
        QFAIL("a snapshot without a bound sign-in");
    } catch (const YouTubeAskClientError &error) {
        QCOMPARE(error.errorCase(), YouTubeAskClientError::authenticationRequired);
    }
    QCOMPARE(h.auth.sessionExpiredCalls, expectedExpiries);
    // A snapshot is refused locally, so nothing may reach the server in any row.
    QCOMPARE(h.server.requestCount(), 0);
}

void TestYouTubeWatchPage::snapshotFreezesTheSignedInRequest()
{
    WatchHarness h;
    h.signIn();
    h.brandId = u"brand-123"_s;
    h.language.code = u"de"_s;
    h.client->resetSessionStateForAccountSwitch();

    const YouTubeAskRequestSnapshot snapshot = run(h.client->makeAskRequestSnapshot(u"vid-9"_s));
    QCOMPARE(snapshot.videoID, u"vid-9"_s);
    QCOMPARE(snapshot.authenticationGeneration, signedInGeneration);
    QCOMPARE(snapshot.accountBinding, YouTubeAskAccountBinding{u"scope-primary"_s});
    QCOMPARE(snapshot.clientGeneration, quint64(1));

    QHash<QByteArray, QByteArray> headers;
    for (const auto &[name, value] : snapshot.headers)
        headers.insert(name, value);
    // The hash merges repeated names, so this counts distinct header names.
    QCOMPARE(headers.size(), 7);
    QVERIFY(headers.value("Cookie").contains("__Secure-3PAPISID=" + sapisidValue));
    // The clock is manual, so the time part of the authorization value is known in advance: wall
    // time in milliseconds, divided by 1000 to whole seconds.
    const qint64 seconds = qint64(ManualClock::defaultWallMilliseconds / 1000);
    QVERIFY(headers.value("Authorization").startsWith("SAPISIDHASH " + QByteArray::number(seconds) + "_"));
    QCOMPARE(headers.value("X-Goog-AuthUser"), QByteArray("0"));

    const QJsonObject client = snapshot.context.value(u"client"_s).toObject();
    QCOMPARE(client.value(u"hl"_s).toString(), u"de"_s);
    QCOMPARE(client.value(u"clientVersion"_s).toString(), u"2.20260611.01.00"_s);
    QCOMPARE(snapshot.context.value(u"user"_s).toObject().value(u"onBehalfOfUser"_s).toString(), u"brand-123"_s);
    // Making a snapshot builds headers and context only; it sends nothing.
    QCOMPARE(h.server.requestCount(), 0);
}

void TestYouTubeWatchPage::snapshotCancelsWhenTheIdentityMovesDuringTheHeaders_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("account switch") << u"switch"_s;
    QTest::newRow("new sign-in generation") << u"generation"_s;
    QTest::newRow("other account binding") << u"binding"_s;
}

void TestYouTubeWatchPage::snapshotCancelsWhenTheIdentityMovesDuringTheHeaders()
{
    QFETCH(QString, change);
    WatchHarness h;
    h.signIn();
    // Runs while the client is fetching cookies for the headers, after it has noted the identity
    // it started with. Headers built from here on could belong to another account, hence the
    // cancellation.
    h.cookies.duringFetch = [&] {
        if (change == u"switch"_s)
            h.client->resetSessionStateForAccountSwitch();
        else if (change == u"generation"_s)
            ++h.auth.generation;
        else
            h.binding = YouTubeAskAccountBinding{u"scope-brand"_s};
    };
    QVERIFY(failsWith<CancellationError>(spawn(h.client->makeAskRequestSnapshot(u"vid-1"_s))));
    // A moved identity is no expired session, so the new sign-in must not be ended.
    QCOMPARE(h.auth.sessionExpiredCalls, 0);
}

void TestYouTubeWatchPage::identityCheck_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("passes");
    // The empty change matches none of the branches in the test, so this row checks the untouched
    // state.
    QTest::newRow("unchanged") << QString() << true;
    QTest::newRow("account switch") << u"switch"_s << false;
    QTest::newRow("new sign-in generation") << u"generation"_s << false;
    QTest::newRow("binding with another scope") << u"binding"_s << false;
    QTest::newRow("binding gone") << u"noBinding"_s << false;
    QTest::newRow("Ask turned off") << u"profile"_s << false;
    QTest::newRow("guest mode") << u"guest"_s << false;
    QTest::newRow("signed out") << u"signout"_s << false;
}

void TestYouTubeWatchPage::identityCheck()
{
    QFETCH(QString, change);
    QFETCH(bool, passes);
    WatchHarness h;
    h.signIn();
    // Taken before the change, so its three identity values describe the state that the later
    // check is measured against.
    const YouTubeAskRequestSnapshot snapshot = run(h.client->makeAskRequestSnapshot(u"vid-1"_s));

    if (change == u"switch"_s)
        h.client->resetSessionStateForAccountSwitch();
    else if (change == u"generation"_s)
        ++h.auth.generation;
    else if (change == u"binding"_s)
        h.binding = YouTubeAskAccountBinding{u"scope-brand"_s};
    else if (change == u"noBinding"_s)
        h.binding.reset();
    else if (change == u"profile"_s)
        h.client->setAskRequestProfile(std::nullopt);
    else if (change == u"guest"_s)
        h.auth.guestMode = true;
    else if (change == u"signout"_s)
        h.auth.state = AuthState::loggedOut;

    bool passed = true;
    try {
        // Comparing the three values is not enough: turning Ask off or entering guest mode changes
        // none of them, yet those rows must fail too. The check therefore also looks at whether
        // Ask is available now.
        h.client->validateAskIdentity(snapshot.authenticationGeneration, snapshot.accountBinding,
                                      snapshot.clientGeneration);
    } catch (const CancellationError &) {
        passed = false;
    }
    QCOMPARE(passed, passes);
}

void TestYouTubeWatchPage::askRequestRefusesOtherEndpointsFirst()
{
    WatchHarness h;
    // An empty snapshot will do, because the endpoint is refused before its context or headers
    // matter.
    const YouTubeAskRequestSnapshot snapshot;
    // "get_panel/" is among them to show that the name must match exactly, not just by its start.
    for (const QString &endpoint : {u"next"_s, u"browse"_s, u""_s, u"get_panel/"_s}) {
        try {
            // Unreadable bytes: the endpoint is refused before they are read.
            h.client->makeAskRequest(endpoint, "{not json", snapshot, QByteArray("also not json"));
            QFAIL("another endpoint than get_panel");
        } catch (const YouTubeAskClientError &error) {
            QCOMPARE(error.errorCase(), YouTubeAskClientError::invalidResponse);
        }
    }
}

void TestYouTubeWatchPage::askRequestBodies_data()
{
    QTest::addColumn<QByteArray>("body");
    // Empty means success. "json" stands for a JsonDecodingError and "invalidResponse" for the Ask
    // client error, so bytes that do not parse are kept apart from JSON of the wrong shape.
    QTest::addColumn<QString>("failure");
    QTest::newRow("object") << QByteArray(R"({"continuation":"C","context":{"old":true}})") << QString();
    QTest::newRow("array") << QByteArray("[{}]") << u"invalidResponse"_s;
    QTest::newRow("number") << QByteArray("5") << u"invalidResponse"_s;
    QTest::newRow("truncated") << QByteArray(R"({"continuation":)") << u"json"_s;
    // No bytes at all count as unreadable JSON, not as an empty object.
    QTest::newRow("empty") << QByteArray() << u"json"_s;
}

void TestYouTubeWatchPage::askRequestBodies()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, failure);
    WatchHarness h;
    YouTubeAskRequestSnapshot snapshot;
    snapshot.context = QJsonObject{{u"client"_s, QJsonObject{{u"hl"_s, u"en"_s}}}};
    // Stays empty unless one of the catch blocks runs, so the final comparison covers success and
    // both kinds of failure.
    QString failed;
    try {
        const YouTubeAskPreparedRequest request =
            h.client->makeAskRequest(u"get_panel"_s, body, snapshot, std::nullopt);
        const QJsonObject sent = jsonBody(request.body);
        QCOMPARE(sent.value(u"continuation"_s).toString(), u"C"_s);
        // The body's own context is replaced, not merged.
        QCOMPARE(sent.value(u"context"_s).toObject(), snapshot.context);
    } catch (const YouTubeAskClientError &error) {
        QCOMPARE(error.errorCase(), YouTubeAskClientError::invalidResponse);
        failed = u"invalidResponse"_s;
    } catch (const JsonDecodingError &) {
        failed = u"json"_s;
    }
    QCOMPARE(failed, failure);
}

void TestYouTubeWatchPage::askRequestClickTracking_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("tracking");
    QTest::addColumn<QString>("failure");
    // Taken from the library's builder rather than written by hand, so the row also proves that
    // the client accepts what the builder makes.
    const QByteArray builder = quorvel::YouTubeAskRequestBuilder::makeFreeTextClickTrackingContext(
        YouTubeAskOpaqueCommand(u"FREE"_s, u"CLICK-PARAMS"_s));
    // With present false the test passes std::nullopt, and the empty bytes in this row are not
    // used.
    QTest::newRow("absent") << false << QByteArray() << QString();
    QTest::newRow("from the request builder") << true << builder << QString();
    QTest::newRow("no clickTracking") << true << QByteArray(R"({"other":{}})") << u"invalidResponse"_s;
    QTest::newRow("clickTracking string") << true << QByteArray(R"({"clickTracking":"CLICK"})") << u"invalidResponse"_s;
    // An array is refused as well as a string: clickTracking has to be an object.
    QTest::newRow("clickTracking array") << true << QByteArray(R"({"clickTracking":[]})") << u"invalidResponse"_s;
    QTest::newRow("array") << true << QByteArray("[]") << u"invalidResponse"_s;
    QTest::newRow("not JSON") << true << QByteArray("{\"clickTracking\":{") << u"json"_s;
}

void TestYouTubeWatchPage::askRequestClickTracking()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, tracking);
    QFETCH(QString, failure);
    WatchHarness h;
    YouTubeAskRequestSnapshot snapshot;
    // Holds a second key beside "client", so the comparison below also shows that adding the click
    // tracking leaves the other entries as they were.
    snapshot.context = QJsonObject{{u"client"_s, QJsonObject{{u"hl"_s, u"en"_s}}},
                                   {u"user"_s, QJsonObject{{u"lockedSafetyMode"_s, false}}}};
    QString failed;
    try {
        const YouTubeAskPreparedRequest request =
            h.client->makeAskRequest(u"get_panel"_s, R"({"continuation":"C"})", snapshot,
                                     present ? std::optional(tracking) : std::nullopt);
        const QJsonObject context = jsonBody(request.body).value(u"context"_s).toObject();
        if (!present) {
            QCOMPARE(context, snapshot.context);
        } else {
            QJsonObject expected = snapshot.context;
            // Only the clickTracking object moves into the context. The command's token "FREE"
            // must not turn up there.
            expected.insert(u"clickTracking"_s, QJsonObject{{u"clickTrackingParams"_s, u"CLICK-PARAMS"_s}});
            QCOMPARE(context, expected);
        }
    } catch (const YouTubeAskClientError &error) {
        QCOMPARE(error.errorCase(), YouTubeAskClientError::invalidResponse);
        failed = u"invalidResponse"_s;
    } catch (const JsonDecodingError &) {
        failed = u"json"_s;
    }
    QCOMPARE(failed, failure);
}

void TestYouTubeWatchPage::askRequestShape()
{
    WatchHarness h;
    h.signIn();
    const YouTubeAskRequestSnapshot snapshot = run(h.client->makeAskRequestSnapshot(u"vid-1"_s));
    const YouTubeAskPreparedRequest prepared = h.client->makeAskRequest(
        u"get_panel"_s, quorvel::YouTubeAskRequestBuilder::makePanelBootstrapBody(YouTubeAskOpaqueCommand(u"P"_s)),
        snapshot, std::nullopt);

    const QNetworkRequest &request = prepared.request;
    QUrl expectedUrl = h.server.baseUrl();
    expectedUrl.setPath(u"/youtubei/v1/get_panel"_s);
    expectedUrl.setQuery(u"prettyPrint=false"_s);
    QCOMPARE(request.url(), expectedUrl);
    QCOMPARE(prepared.verb, QByteArray("POST"));
    // The Ask request carries its own limit of 30000 ms, not the 5 second attempt timeout set in
    // the harness options.
    QCOMPARE(request.transferTimeout(), 30000);
    QCOMPARE(request.attribute(QNetworkRequest::CacheLoadControlAttribute).toInt(), int(QNetworkRequest::AlwaysNetwork));
    // Manual keeps Qt's cookie jar out of both directions, so the Cookie header from the snapshot
    // is the only one sent and nothing from the answer is stored.
    QCOMPARE(request.attribute(QNetworkRequest::CookieLoadControlAttribute).toInt(), int(QNetworkRequest::Manual));
    QCOMPARE(request.attribute(QNetworkRequest::CookieSaveControlAttribute).toInt(), int(QNetworkRequest::Manual));
    // Together with the loop below this is an exact match: each snapshot header is present, and no
    // further one was added.
    QCOMPARE(request.rawHeaderList().size(), snapshot.headers.size());
    for (const auto &[name, value] : snapshot.headers)
        QCOMPARE(request.rawHeader(name), value);
    const QJsonObject body = jsonBody(prepared.body);
    QCOMPARE(body.value(u"context"_s).toObject(), snapshot.context);
    QVERIFY(body.contains(u"continuation"_s));
}

void TestYouTubeWatchPage::signedInLogsHoldNoCredentials()
{
    WatchHarness h;
    h.signIn();
    // Set so that the brand id really passes through the requests; otherwise its absence from the
    // log would prove nothing.
    h.brandId = u"brand-123"_s;
    h.respondNext(threeChipAnswer());
    const YouTubeWatchPage page = run(h.client->getWatchPage(u"vid-1"_s));
    QVERIFY(page.askBootstrap);
    const YouTubeAskRequestSnapshot snapshot = run(h.client->makeAskRequestSnapshot(u"vid-1"_s));
    const YouTubeAskPreparedRequest prepared =
        h.client->makeAskRequest(u"get_panel"_s, R"({"continuation":"C"})", snapshot, std::nullopt);
    // Prints the types that carry secrets through their debug output, which captureMessage
    // records. The log search below thus covers their redaction too.
    qDebug() << snapshot << *page.askBootstrap << snapshot.accountBinding;
    QVERIFY(!prepared.body.isEmpty());

    QByteArray authorization;
    for (const auto &[name, value] : snapshot.headers) {
        if (name == "Authorization")
            authorization = value;
    }
    // Keeps what follows the first space, so "SAPISIDHASH 12_ab" becomes "12_ab". Without the
    // header, indexOf gives -1, mid starts at 0 and the result is empty, which the next check
    // catches.
    const QByteArray hash = authorization.mid(authorization.indexOf(' ') + 1);
    QVERIFY(!hash.isEmpty());
    const QString log = capturedLog.join(u'\n');
    // These two lines must be present, so an empty or unrecorded log cannot pass the search for
    // secrets.
    QVERIFY(log.contains(u"Fetching YouTube watch page"_s));
    QVERIFY(log.contains(u"<redacted YouTube Ask request snapshot>"_s));
    // The list mixes cookie values, the computed hash, the account scope, a panel token and the
    // brand id. A value added to the harness that must stay out of logs belongs here too.
    for (const QByteArray &secret : {sapisidValue, sidValue, QByteArray("plain-sapisid-secret"), hash,
                                     QByteArray("scope-primary"), QByteArray("PANEL-TOKEN"), QByteArray("brand-123")})
        QVERIFY2(!log.contains(QString::fromLatin1(secret)), secret.constData());
}

// Creates a QCoreApplication without a GUI, which the event loop, the loopback server and the main
// thread check in GatedExecutor depend on.
QTEST_GUILESS_MAIN(TestYouTubeWatchPage)
#include "tst_youtubewatchpage.moc"
