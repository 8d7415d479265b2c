// The watch page's controller over the real video player service (with a
// recording watch view), the scripted video client and fake sign-in and
// account services: playback start or adoption, the disappearance, the load
// keyed by the account scope, and the page's derived values and rules.

#include "../services/videoplayer/VideoPlayerFakes.h"
#include "MainWindowServices.h"
#include "platform/settings/JsonSettings.h"
#include "services/settings/SettingsManager.h"
#include "models/JsonValue.h"
#include "services/api/video/WatchNextParser.h"
#include "services/api/video/YouTubeCommentsParser.h"
#include "support/Fixtures.h"
#include "support/ScriptedVideoClient.h"
#include "video/ask/YouTubeAskViewModel.h"
#include "video/watch/WatchListModels.h"
#include "video/watch/WatchPageController.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace tamro;
using namespace tamro::test;
using Form = WatchPageController::SurfaceForm;
using Footer = WatchPageController::CommentsFooter;

namespace watchpagecontroller_test {

// The fields are plain data that a test writes directly, and writing one notifies nobody. A test
// that wants the controller to react must emit changed() itself afterwards. As built, the fake is
// signed in and not a guest.
class FakeAuth final : public AuthServicePort
{
public:
    AuthStatus status{AuthState::loggedIn, QStringLiteral("sid")};
    bool guest = false;
    quint64 generation = 1;
    AuthStatus state() const override { return status; }
    bool isGuestModeEnabled() const override { return guest; }
    bool isCookieRestoreUnavailable() const override { return false; }
    quint64 accountIdentityGeneration() const override { return generation; }
    bool needsReauth() const override { return false; }
    bool loginCleanupRequired() const override { return false; }
};

// It starts with account resolution complete but with no account and no scope ID, so an untouched
// rig is signed in without a known account. As with the sign-in fake, changing a field needs an
// explicit changed().
class FakeAccounts final : public AccountServicePort
{
public:
    std::optional<UserAccount> account;
    std::optional<QString> scopeID;
    int verified = 0;
    std::optional<UserAccount> currentAccount() const override { return account; }
    std::optional<QString> currentAccountScopeID() const override { return scopeID; }
    bool didCompleteAccountResolution() const override { return true; }
    int verifiedIdentitySequence() const override { return verified; }
    std::optional<QString> verifiedAccountId() const override { return std::nullopt; }
    void authenticationIdentityDidChange() override {}
    void clearAccounts() override {}
    // The co_return makes this a coroutine that finishes without touching the account, so what a
    // test put in the fields stays there.
    Task<void> fetchAccounts() override { co_return; }
};

// The default videoId matches the video the rig's page is built for, so a chapter belongs to the
// page unless a test says otherwise. Leaving out the end makes the chapter open-ended.
YouTubeChapter chapter(const QString &title, double start, std::optional<double> end = std::nullopt,
                       std::optional<QString> videoId = QStringLiteral("page"))
{
    YouTubeChapter c;
    c.videoId = std::move(videoId);
    c.title = title;
    c.startTime = start;
    c.endTime = end;
    return c;
}

// Tests rely on these contents: two related videos and two chapters are counted in the player, and
// the second chapter's start of 60 turns up in the expected reload call. No comments continuation
// is set, so a test about comments has to add one before passing the page on.
YouTubeWatchPage loadedPage()
{
    YouTubeWatchPage page;
    page.data.videoTitle = QStringLiteral("Loaded");
    page.data.related = {video(QStringLiteral("r1")), video(QStringLiteral("r2"))};
    page.data.chapters = {chapter("Intro", 0), chapter("Middle", 60)};
    return page;
}

// The controller gets raw pointers to the members above it, so declaration order matters: members
// are built top to bottom and destroyed bottom to top. Anything the controller uses has to be
// declared before page.
struct Rig
{
    Harness player;
    ScriptedVideoClient client;
    FakeAuth auth;
    FakeAccounts accounts;
    // Declared before defaults, whose initializer asks it for a path. On destruction the settings
    // object goes first and the directory is removed after it.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> defaults = openJsonSettings(dir.filePath(QStringLiteral("settings.json")));
    SettingsManager settings{*defaults, SettingsManager::Effects{{}, {}, [] {}}};
    // Read through a callback each time the service asks, so a test can still flip it after the
    // rig is built.
    bool cookieFree = false;
    std::unique_ptr<WatchPageController> page;

    Rig()
    {
        WatchPageController::Services services;
        services.client = &client;
        services.player = player.service.get();
        services.auth = &auth;
        services.accounts = &accounts;
        services.settings = &settings;
        // The lambda keeps the address of this rig, so a rig has to stay where it was built. The
        // unique_ptr members rule out copying, and the declared destructor suppresses the implicit
        // move.
        services.usesCookieFreePlaybackDataStore = [this] { return cookieFree; };
        // This view count is what the counts line shows until the loaded page brings its own, and
        // it remains the fallback when that page has none.
        YouTubeVideo pageVideo = video(QStringLiteral("page"));
        pageVideo.viewCountText = QStringLiteral("10 views");
        page = std::make_unique<WatchPageController>(pageVideo, services);
    }
    // The destructor body runs before any member is destroyed, so the controller goes while the
    // client, the services and the settings it points to still exist.
    ~Rig() { page.reset(); }

    YouTubePlayerService &service() { return *player.service; }
    // Delivers posted events and lets the player settle, three times over, because handling one
    // step can queue the next. Tests call it after each action whose effect arrives later, and
    // before looking for a pending request.
    void settle()
    {
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::sendPostedEvents();
            player.settle();
        }
    }
    // The page appears and its watch page arrives.
    void showLoaded(YouTubeWatchPage answer = loadedPage())
    {
        // The request has to reach the client before it can be answered, hence the settle before
        // firstPending. The one after the answer lets the controller take the result in.
        page->appeared();
        settle();
        client.answer(client.firstPending(QStringLiteral("getWatchPage")), answer);
        settle();
    }
};

// Tests that need a controller build their own Rig, and a data-driven test does so once per row,
// so no playback, account or draft state carries over from one case to the next.
class TestWatchPageController : public QObject
{
    Q_OBJECT

private slots:
    // MARK: - Playback surface

    void startOrAdoptPlayback_data()
    {
        QTest::addColumn<QString>("before"); // none, other, inline, floating
        QTest::addColumn<int>("loads");
        QTest::addColumn<Form>("form");
        QTest::newRow("nothing plays") << "none" << 1 << Form::Live;
        QTest::newRow("another video plays") << "other" << 1 << Form::Live;
        QTest::newRow("current inline") << "inline" << 0 << Form::Live;
        // The page's own video is already current here, so appearing must load nothing. The
        // surface still has to change, from Floating back to Live.
        QTest::newRow("current floating") << "floating" << 0 << Form::Live;
    }
    void startOrAdoptPlayback()
    {
        QFETCH(QString, before);
        QFETCH(int, loads);
        QFETCH(Form, form);
        Rig rig;
        // Set before appeared(), so a load started by the page has to request the cookieFree web
        // view. Rows that adopt running playback expect no load and skip that check.
        rig.cookieFree = true;
        if (before == u"other")
            rig.player.playAndReport(QStringLiteral("other"));
        if (before == u"inline" || before == u"floating")
            rig.player.playAndReport(QStringLiteral("page"));
        if (before == u"floating") {
            rig.service().popOutToWindow();
            QCOMPARE(rig.page->surfaceForm(), Form::Floating);
        }
        // Forgets the calls made while setting up, so the count below covers what appeared()
        // causes and not the playback started by the row itself.
        rig.player.controller.calls.clear();
        rig.page->appeared();
        QCOMPARE(rig.player.controller.calls.filter(QStringLiteral("loadVideo(page)")).size(), loads);
        if (loads)
            QVERIFY(rig.player.controller.calls.contains(QStringLiteral("getWebView(cookieFree)")));
        QCOMPARE(rig.page->surfaceForm(), form);
        // Holds for all four rows: whether playback was started or adopted, the page's video ends
        // up owning the inline surface.
        QCOMPARE(rig.service().activeInlineVideoId(), std::optional<QString>(QStringLiteral("page")));

        // The loaded related videos and chapters reach the player after the load.
        rig.settle();
        rig.client.answer(rig.client.firstPending(QStringLiteral("getWatchPage")), loadedPage());
        rig.settle();
        QCOMPARE(rig.service().upNext().size(), 2);
        QCOMPARE(rig.service().chapters().size(), 2);
    }

    // With another video current, a seek inside the player would hit the wrong video. The page's
    // video is therefore reloaded at the chapter's start: row 1 is the chapter at 60, which gives
    // reloadVideo(page,60), and the thumbnail turns live again.
    void chapterSeekStartsThePageVideoAtTheChapter()
    {
        Rig rig;
        rig.showLoaded();
        rig.player.playAndReport(QStringLiteral("other"));
        QCOMPARE(rig.page->surfaceForm(), Form::Thumbnail);
        rig.player.controller.calls.clear();
        rig.page->seekToChapterAt(1);
        QVERIFY(rig.player.controller.calls.contains(QStringLiteral("reloadVideo(page,60)")));
        QCOMPARE(rig.page->surfaceForm(), Form::Live);
    }

    void disappearanceCancelsThenReleasesTheSurface()
    {
        // Declared before the rig because the lambdas below hold a reference to it. The rig is
        // destroyed first, so a signal sent during its teardown still finds a valid list.
        QStringList order;
        Rig rig;
        rig.page->appeared();
        rig.settle();
        // Connected after the load has started, so the state change of that start isn't recorded
        // and the first entry comes from the disappearance.
        QObject::connect(rig.page->viewModel(), &YouTubeWatchViewModel::loadingStateChanged, [&] {
            order << QStringLiteral("cancel");
        });
        QObject::connect(&rig.service(), &YouTubePlayerService::activeInlineVideoIdChanged, [&] {
            order << QStringLiteral("surface");
        });
        // The index is taken while the request is still pending, so the same entry can be looked
        // up after the cancellation.
        const qsizetype held = rig.client.firstPending(QStringLiteral("getWatchPage"));
        rig.page->disappeared();
        // Comparing the whole list checks the order and also that each signal came exactly once.
        QCOMPARE(order, QStringList({"cancel", "surface"}));
        QVERIFY(rig.client.calls[held]->cancelled);
        QVERIFY(!rig.service().activeInlineVideoId());
        // Shown again (a pushed page was popped): playback adopted, loaded anew.
        rig.page->appeared();
        rig.settle();
        // One request is the cancelled one and the other comes from the second appearance.
        QCOMPARE(rig.client.count(QStringLiteral("getWatchPage")), 2);
    }

    // The controller sees three change signals but may restart the load once. That works only if
    // it waits for the turn to end before comparing account scopes, instead of reloading on each
    // signal.
    void oneAccountSwitchRestartsTheLoadOnce()
    {
        Rig rig;
        rig.showLoaded();
        QCOMPARE(rig.client.count(QStringLiteral("getWatchPage")), 1);
        // A brand-account switch moves three fields in one turn.
        rig.auth.generation = 2;
        emit rig.auth.changed();
        rig.accounts.scopeID = QStringLiteral("brand");
        // An empty account has to be put in first, because writing brandId through an empty
        // optional is undefined.
        rig.accounts.account = UserAccount{};
        rig.accounts.account->brandId = QStringLiteral("b1");
        emit rig.accounts.changed();
        rig.accounts.verified = 1;
        emit rig.accounts.changed();
        // The first settle since the switch began. Settling between the signals would split the
        // switch over several turns, and the test would no longer show that they are merged.
        rig.settle();
        QCOMPARE(rig.client.count(QStringLiteral("getWatchPage")), 2);
        const YouTubeAskAccountScopeObservation scope = *rig.page->viewModel()->lastAskAccountScope();
        // An account with a brandId is not the primary one, so the flag is present and false,
        // unlike the empty flag of a scope without an account.
        QCOMPARE(scope.isPrimaryAccount, std::optional<bool>(false));
        QCOMPARE(scope.accountScopeID, std::optional<QString>(QStringLiteral("brand")));
        // An unchanged scope starts nothing.
        emit rig.auth.changed();
        rig.settle();
        QCOMPARE(rig.client.count(QStringLiteral("getWatchPage")), 2);
    }

    // The primary flag has three states: true, false and not known. Without an account it must
    // stay empty, even when signed in, while hasPersonalAccount depends on the sign-in state and
    // guest mode alone.
    void scopeWithoutAccountHasNoPrimaryFlag_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("personal");
        QTest::newRow("signed in") << "in" << true;
        QTest::newRow("guest") << "guest" << false;
        QTest::newRow("signed out") << "out" << false;
        QTest::newRow("signing in") << "signing" << false;
    }
    void scopeWithoutAccountHasNoPrimaryFlag()
    {
        QFETCH(QString, state);
        QFETCH(bool, personal);
        Rig rig;
        rig.auth.guest = state == u"guest";
        // The guest row keeps the state loggedIn, so there the guest flag by itself takes away the
        // personal account and the account actions.
        rig.auth.status.kind = state == u"out"       ? AuthState::loggedOut
                               : state == u"signing" ? AuthState::loggingIn
                                                     : AuthState::loggedIn;
        const YouTubeAskAccountScopeObservation scope = rig.page->askAccountScope();
        QCOMPARE(scope.hasPersonalAccount, personal);
        QCOMPARE(scope.isPrimaryAccount, std::optional<bool>());
        QCOMPARE(rig.page->allowsAccountActions(), personal);
    }

    // MARK: - Placement

    void controlsRegionRule_data()
    {
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("onVideo");
        QTest::addColumn<bool>("expected");
        // A surface 400 high: its controls strip is 340…400.
        QTest::newRow("all visible") << 0.0 << 800.0 << true << true << true;
        // Both edges allow a slack of 1. The strip starts at 340, so a visible top of 341 still
        // passes and 342 fails; it ends at 400, so a visible bottom of 399 passes and 398 fails.
        QTest::newRow("top at the strip's start + 1") << 341.0 << 800.0 << true << true << true;
        QTest::newRow("strip scrolled away above") << 342.0 << 800.0 << true << true << false;
        QTest::newRow("bottom 1 short of the end") << 0.0 << 399.0 << true << true << true;
        QTest::newRow("bottom cut into the strip") << 0.0 << 398.0 << true << true << false;
        // With the controls below the picture, the visible bottom may lie 60 higher: 339 + 60 =
        // 399 just passes, and 338 + 60 = 398 fails.
        QTest::newRow("under the page: 60 more below") << 0.0 << 339.0 << true << false << true;
        QTest::newRow("under the page: beyond that") << 0.0 << 338.0 << true << false << false;
        QTest::newRow("unknown") << 0.0 << 0.0 << false << true << true;
    }
    void controlsRegionRule()
    {
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(bool, known);
        QFETCH(bool, onVideo);
        QFETCH(bool, expected);
        // QRectF takes a height, not a bottom edge, hence the subtraction. An unknown region is
        // passed as nullopt and counts as on screen; an empty rectangle would instead say that
        // nothing is visible.
        const std::optional<QRectF> visible =
            known ? std::optional<QRectF>(QRectF(0, top, 100, bottom - top)) : std::nullopt;
        QCOMPARE(WatchPageController::controlsRegionOnScreen(400, visible, onVideo), expected);
    }

    // Adds and removes one condition at a time: the setting turned on, the strip in view, the ask
    // panel collapsed. The region is restored before the panel expands, so the last check can fail
    // for the panel alone.
    void controlsGoOnTheVideoOnlyWhenEverythingAllows()
    {
        Rig rig;
        rig.player.playAndReport(QStringLiteral("page"));
        rig.page->appeared();
        QVERIFY(!rig.page->showsControlsOnVideo());
        rig.settings.setShowYouTubeControlsOnVideo(true);
        QVERIFY(rig.page->showsControlsOnVideo());
        // The same figures as in the region rule: for a surface 400 high, a visible top of 342 is
        // one too far, and a top of 0 brings the strip back.
        rig.page->updateControlsRegion(400, 342, 900);
        QVERIFY(!rig.page->showsControlsOnVideo());
        rig.page->updateControlsRegion(400, 0, 900);
        QVERIFY(rig.page->showsControlsOnVideo());
        rig.page->viewModel()->ask()->setIsExpanded(true);
        QVERIFY(!rig.page->showsControlsOnVideo());
    }

    void ambientValuesFollowTheCurrentVideo_data()
    {
        QTest::addColumn<QString>("playing");
        QTest::addColumn<double>("progress");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("fraction"); // NaN for none
        QTest::addColumn<qint64>("offset");
        // The column holds a plain double, so NaN stands for an absent fraction. NaN never equals
        // itself, which is why the test asks isnan instead of comparing.
        const double none = std::numeric_limits<double>::quiet_NaN();
        // 150 of 300 seconds gives 0.5, and 150 seconds are 150000 milliseconds. Without a
        // duration there is no fraction, yet the offset is still known; for another video the
        // fraction is absent and the offset is 0.
        QTest::newRow("half way") << "page" << 150.0 << 300.0 << 0.5 << qint64(150000);
        QTest::newRow("no duration") << "page" << 5.0 << 0.0 << none << qint64(5000);
        QTest::newRow("another video") << "other" << 150.0 << 300.0 << none << qint64(0);
    }
    void ambientValuesFollowTheCurrentVideo()
    {
        QFETCH(QString, playing);
        QFETCH(double, progress);
        QFETCH(double, duration);
        QFETCH(double, fraction);
        QFETCH(qint64, offset);
        Rig rig;
        rig.player.playAndReport(playing, progress, duration);
        if (std::isnan(fraction))
            QVERIFY(!rig.page->ambientLiveFractionValue());
        else
            QCOMPARE(*rig.page->ambientLiveFractionValue(), fraction);
        QCOMPARE(rig.page->askPlayerOffsetMilliseconds(), offset);
    }

    // MARK: - Details and chapters

    void countsLine_data()
    {
        QTest::addColumn<QString>("views");
        QTest::addColumn<QString>("published");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both") << "1 view" << "1 day ago" << QStringLiteral("1 view \u00B7 1 day ago");
        QTest::newRow("views only") << "1 view" << "" << "1 view";
        // The views fall back to the page's video on their own, even when the date comes from the
        // loaded page. The date has no such fallback: without one, the line is the views with no
        // separator.
        QTest::newRow("date only, views of the video") << "" << "1 day ago" << QStringLiteral("10 views \u00B7 1 day ago");
        QTest::newRow("neither, falls back to the video") << "" << "" << "10 views";
    }
    void countsLine()
    {
        QFETCH(QString, views);
        QFETCH(QString, published);
        QFETCH(QString, expected);
        Rig rig;
        QCOMPARE(rig.page->countsLine(), QStringLiteral("10 views"));
        YouTubeWatchPage answer = loadedPage();
        // An empty column leaves the field as loadedPage() made it, so the row tests a missing
        // value and not an empty text.
        if (!views.isEmpty())
            answer.data.viewCountText = views;
        if (!published.isEmpty())
            answer.data.publishedText = published;
        rig.showLoaded(answer);
        QCOMPARE(rig.page->countsLine(), expected);
        QCOMPARE(rig.page->title(), QStringLiteral("Loaded"));
    }

    // A chapter covers its start up to, but not including, its end. The end is its own end time if
    // it has one, else the start of the next chapter; the last chapter without an end stays
    // active. Between an end of 50 and a start of 60 no chapter is active.
    void activeChapter_data()
    {
        QTest::addColumn<QList<YouTubeChapter>>("chapters");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QList<bool>>("active");
        const QList<YouTubeChapter> three = {chapter("A", 0), chapter("B", 60), chapter("C", 120)};
        QTest::newRow("start belongs to it") << three << 60.0 << QList<bool>{false, true, false};
        QTest::newRow("next start does not") << three << 59.9 << QList<bool>{true, false, false};
        QTest::newRow("last runs to the end") << three << 5000.0 << QList<bool>{false, false, true};
        QTest::newRow("end time is out") << QList<YouTubeChapter>{chapter("A", 0, 50), chapter("B", 60)} << 50.0
                                         << QList<bool>{false, false};
        QTest::newRow("gap before the next")
            << QList<YouTubeChapter>{chapter("A", 0, 50), chapter("B", 60)} << 55.0 << QList<bool>{false, false};
        // Equal ids: the chapter after the first of them bounds both.
        QTest::newRow("shared id") << QList<YouTubeChapter>{chapter("A", 0), chapter("B", 30), chapter("A", 0)}
                                   << 10.0 << QList<bool>{true, false, true};
    }
    void activeChapter()
    {
        QFETCH(QList<YouTubeChapter>, chapters);
        QFETCH(double, progress);
        QFETCH(QList<bool>, active);
        Rig rig;
        YouTubeWatchPage answer = loadedPage();
        answer.data.chapters = chapters;
        rig.showLoaded(answer);
        // The duration of 6000 lies above the largest progress in the rows, 5000, so each position
        // is inside the video.
        rig.service().updatePlaybackState(report(QStringLiteral("page"), true, progress, 6000));
        QList<bool> seen;
        for (int row = 0; row < chapters.size(); ++row)
            seen << rig.page->chapters()->data(rig.page->chapters()->index(row), WatchChapterListModel::IsActiveRole)
                        .toBool();
        QCOMPARE(seen, active);
    }

    // Walks through the states in order. A chapter of another video is refused throughout; the
    // page's own can be used while its video isn't current, since that starts it, but once the
    // video is current it needs a duration above 0.
    void chapterSeekability()
    {
        Rig rig;
        const YouTubeChapter mine = chapter("A", 10);
        const YouTubeChapter foreign = chapter("B", 10, std::nullopt, QStringLiteral("elsewhere"));
        QVERIFY(!rig.page->canSeekToChapter(foreign));
        QVERIFY(rig.page->canSeekToChapter(mine)); // nothing plays
        rig.player.playAndReport(QStringLiteral("other"));
        QVERIFY(rig.page->canSeekToChapter(mine));
        QVERIFY(!rig.page->isActiveChapter(mine));
        rig.service().play(video(QStringLiteral("page")));
        QVERIFY(!rig.page->canSeekToChapter(mine)); // loading, no duration
        rig.service().updatePlaybackState(report(QStringLiteral("page"), true, 0, 0));
        QVERIFY(!rig.page->canSeekToChapter(mine)); // duration 0
        rig.service().updatePlaybackState(report(QStringLiteral("page"), true, 0, 300));
        QVERIFY(rig.page->canSeekToChapter(mine));
        rig.player.controller.calls.clear();
        rig.page->seekToChapter(mine);
        // With the video current and its duration known, the chapter is reached by one seek in the
        // running player.
        QVERIFY(rig.player.controller.calls.filter(QStringLiteral("seek")).size() == 1);
    }

    // Fractions are cut off, not rounded, so 59.9 stays 0:59. 3725.9 is 3600 + 120 + 5.9, giving
    // 1:02:05, with the minutes padded once there are hours. Negative times show as 0:00.
    void chapterTimeText()
    {
        QCOMPARE(WatchChapterListModel::formatTime(59.9), QStringLiteral("0:59"));
        QCOMPARE(WatchChapterListModel::formatTime(3725.9), QStringLiteral("1:02:05"));
        QCOMPARE(WatchChapterListModel::formatTime(-5), QStringLiteral("0:00"));
    }

    // MARK: - Comments

    void composer_data()
    {
        QTest::addColumn<QString>("auth"); // in, guest, out
        QTest::addColumn<bool>("params");
        QTest::addColumn<QString>("draft");
        QTest::addColumn<bool>("posting");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<bool>("canPost");
        QTest::addColumn<bool>("tinted");
        // Posting needs a personal account, the create params, a draft that isn't blank and no
        // post under way. The tint follows only the params and the draft, so it stays on while
        // posting and for a guest, although neither can post.
        QTest::newRow("open with a draft") << "in" << true << "hi" << false << "Add a comment\u2026" << true << true;
        QTest::newRow("blank draft") << "in" << true << " \n" << false << "Add a comment\u2026" << false << false;
        QTest::newRow("posting") << "in" << true << "hi" << true << "Add a comment\u2026" << false << true;
        // Missing params give the sign-in placeholder even to a signed-in user, so the placeholder
        // isn't a plain reading of the sign-in state.
        QTest::newRow("no params") << "in" << false << "hi" << false << "Sign in to comment" << false << false;
        QTest::newRow("guest") << "guest" << true << "hi" << false << "Sign in to comment" << false << true;
        QTest::newRow("signed out") << "out" << true << "hi" << false << "Sign in to comment" << false << true;
    }
    void composer()
    {
        QFETCH(QString, auth);
        QFETCH(bool, params);
        QFETCH(QString, draft);
        QFETCH(bool, posting);
        QFETCH(QString, placeholder);
        QFETCH(bool, canPost);
        QFETCH(bool, tinted);
        Rig rig;
        rig.auth.status.kind = auth == u"out" ? AuthState::loggedOut : AuthState::loggedIn;
        rig.auth.guest = auth == u"guest";
        YouTubeWatchPage answer = loadedPage();
        // The token makes the loaded page ask for its first comments, which is the request
        // answered below. Without it there would be no pending getComments.
        answer.data.commentsContinuation = QStringLiteral("c1");
        rig.showLoaded(answer);
        YouTubeCommentsPage first;
        if (params)
            first.createCommentParams = QStringLiteral("p1");
        rig.client.answer(rig.client.firstPending(QStringLiteral("getComments")), first);
        rig.settle();
        // This post is left unanswered, so it is still under way when the row's draft is set and
        // the composer is checked.
        if (posting) {
            rig.page->setCommentDraft(QStringLiteral("first"));
            rig.page->submitComment();
            rig.settle();
        }
        rig.page->setCommentDraft(draft);
        QCOMPARE(rig.page->composerPlaceholder(), placeholder);
        QCOMPARE(rig.page->canPostComment(), canPost);
        QCOMPARE(rig.page->tintsPostButton(), tinted);
    }

    void draftTypedDuringAPostSurvivesIt_data()
    {
        QTest::addColumn<bool>("editMeanwhile");
        QTest::addColumn<QString>("after");
        QTest::newRow("unchanged draft is cleared") << false << "";
        QTest::newRow("edited draft stays") << true << "hello again";
    }
    // The draft is cleared when the post succeeds, and only if it still holds the text that was
    // sent. The edit to "hello again" happens while postComment is pending, so it must survive.
    void draftTypedDuringAPostSurvivesIt()
    {
        QFETCH(bool, editMeanwhile);
        QFETCH(QString, after);
        Rig rig;
        YouTubeWatchPage answer = loadedPage();
        answer.data.commentsContinuation = QStringLiteral("c1");
        rig.showLoaded(answer);
        YouTubeCommentsPage first;
        first.createCommentParams = QStringLiteral("p1");
        rig.client.answer(rig.client.firstPending(QStringLiteral("getComments")), first);
        rig.settle();
        rig.page->setCommentDraft(QStringLiteral("hello"));
        rig.page->submitComment();
        rig.settle();
        if (editMeanwhile)
            rig.page->setCommentDraft(QStringLiteral("hello again"));
        rig.client.answerVoid(rig.client.firstPending(QStringLiteral("postComment")));
        rig.settle();
        QCOMPARE(rig.page->commentDraft(), after);
    }

    // Follows the footer through a whole run: None before the page arrives, Spinner while the
    // first comments load, ShowMore once a further token came, and None after a failed request.
    // The list shows during the first load, but not when that load ends without comments.
    void commentsFooterFollowsLoadingAndToken()
    {
        Rig rig;
        QCOMPARE(rig.page->commentsFooter(), Footer::None);
        QVERIFY(!rig.page->showsCommentList());
        YouTubeWatchPage answer = loadedPage();
        answer.data.commentsContinuation = QStringLiteral("c1");
        rig.showLoaded(answer);
        QCOMPARE(rig.page->commentsFooter(), Footer::Spinner);
        QVERIFY(rig.page->showsCommentList());
        YouTubeCommentsPage first;
        first.continuation = QStringLiteral("c2");
        rig.client.answer(rig.client.firstPending(QStringLiteral("getComments")), first);
        rig.settle();
        // No comments yet, more offered.
        QCOMPARE(rig.page->commentsFooter(), Footer::ShowMore);
        QVERIFY(!rig.page->showsCommentList());
        rig.page->loadMoreComments();
        rig.settle();
        rig.client.fail(rig.client.firstPending(QStringLiteral("getComments")));
        rig.settle();
        QCOMPARE(rig.page->commentsFooter(), Footer::None);
    }

    // MARK: - Recorded answers

    void recordedCommentsAndReplies()
    {
        TAMRO_REAL_FIXTURE_OR_SKIP(watchBytes, QStringLiteral("newpipe-youtubecommentsextractor-replies-2.json"));
        TAMRO_REAL_FIXTURE_OR_SKIP(firstBytes, QStringLiteral("newpipe-youtubecommentsextractor-replies-3.json"));
        TAMRO_REAL_FIXTURE_OR_SKIP(replyBytes, QStringLiteral("newpipe-youtubecommentsextractor-replies-4.json"));
        const JsonDocument watchDocument = JsonDocument::parse(watchBytes);
        const JsonDocument firstDocument = JsonDocument::parse(firstBytes);
        const JsonDocument replyDocument = JsonDocument::parse(replyBytes);
        YouTubeWatchPage watch;
        watch.data = WatchNextParser::parse(watchDocument.root());
        const YouTubeCommentsPage first = YouTubeCommentsParser::parse(firstDocument.root());
        const YouTubeCommentsPage replies = YouTubeCommentsParser::parse(replyDocument.root());
        // The replay client below is keyed by these two tokens, so they have to exist before they
        // are dereferenced. The isEmpty check comes first because first() needs a non-empty list.
        QVERIFY(watch.data.commentsContinuation);
        QVERIFY(!first.comments.isEmpty() && first.comments.first().repliesContinuation);

        // A replay client: the watch page for any id, comment pages by token.
        Rig rig;
        rig.auth.status.kind = AuthState::loggedOut;
        rig.client.ready.insert(ScriptedVideoClient::readyKey(QStringLiteral("getWatchPage"), QStringLiteral("*")),
                                watch);
        rig.client.ready.insert(
            ScriptedVideoClient::readyKey(QStringLiteral("getComments"), *watch.data.commentsContinuation), first);
        rig.client.ready.insert(ScriptedVideoClient::readyKey(QStringLiteral("getComments"),
                                                              *first.comments.first().repliesContinuation),
                                replies);
        rig.page->appeared();
        rig.settle();

        const QList<YouTubeComment> &listed = rig.page->viewModel()->comments();
        QCOMPARE(listed.size(), 20);
        // A set drops duplicates, so 20 entries from 20 listed comments prove that the IDs are
        // distinct.
        QSet<QString> seen;
        for (const YouTubeComment &comment : listed)
            seen.insert(comment.id);
        QCOMPARE(seen.size(), 20);
        QCOMPARE(rig.page->commentsFooter(), Footer::ShowMore);
        QCOMPARE(rig.page->composerPlaceholder(), QStringLiteral("Sign in to comment"));

        // A copy of the ID, so it doesn't depend on the comment list staying unchanged while the
        // replies load.
        const QString parent = listed.first().id;
        rig.page->openReplies(parent);
        rig.settle();
        WatchReplyThread *thread = rig.page->thread(parent);
        QVERIFY(thread->hasReplies());
        QCOMPARE(thread->replies()->count(), 10);
        // The thread holds the replies only; the comment they answer must not be listed among
        // them.
        QVERIFY(!thread->replies()->find(parent));
    }

    void recordedChapters()
    {
        TAMRO_REAL_FIXTURE_OR_SKIP(bytes,
                                   QStringLiteral("newpipe-stream-youtubestreamextractordefault-descriptionunboxing-8.json"));
        const JsonDocument document = JsonDocument::parse(bytes);
        YouTubeWatchPage watch;
        watch.data = WatchNextParser::parse(document.root());
        Rig rig;
        rig.showLoaded(watch);
        WatchChapterListModel *chapters = rig.page->chapters();
        QCOMPARE(chapters->count(), 7);
        // The card's time: the chapter's own text where the answer gives one,
        // else its formatted start; both read as the description's stamps.
        QStringList shown;
        for (int row = 0; row < chapters->count(); ++row) {
            const YouTubeChapter &chapter = chapters->rows().at(row);
            const QString text = chapters->data(chapters->index(row), WatchChapterListModel::TimeTextRole).toString();
            // Where the answer carries its own text, the formatter must produce the same one from
            // the start time, so cards look alike whichever source they use.
            if (chapter.timeText)
                QCOMPARE(WatchChapterListModel::formatTime(chapter.startTime), *chapter.timeText);
            shown << text;
        }
        QCOMPARE(shown, QStringList({"0:00", "0:30", "1:10", "2:50", "3:30", "4:35", "5:33"}));
    }
};

} // namespace watchpagecontroller_test

// Runs on a QCoreApplication without a GUI, which is enough to deliver the posted events that
// settle() sends. The class sits in a namespace, so its name is qualified here.
QTEST_GUILESS_MAIN(watchpagecontroller_test::TestWatchPageController)
#include "tst_watchpagecontroller.moc"
