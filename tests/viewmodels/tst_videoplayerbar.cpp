// The video player bar's model on the real video player service, whose
// watch web view records what it is asked, on a manual clock.

#include "../services/videoplayer/VideoPlayerFakes.h"

#include "NavigationPath.h"
#include "models/ServiceProtocols.h"
#include "playerbar/PlayerBarModel.h"
#include "services/settings/SettingsManager.h"
#include "videobar/VideoPlayerBarModel.h"
#include "support/Fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace tamro;
using namespace tamro::test;
using Phase = YouTubeVideoWindowFullscreenPhase;

// Named: the tests' lambdas capture these.
namespace videobartest {

// Stands in for the sign-in service, with a state and a guest flag that tests set by hand. It
// starts signed in and not a guest, so a test about something else need not touch it.
class FakeAuth final : public QObject, public AuthStateSource
{
    Q_OBJECT
public:
    AuthState state = AuthState::loggedIn;
    bool guest = false;

    AuthState authState() const override { return state; }
    bool isGuestModeEnabled() const override { return guest; }
    // The generation never moves, so a test on this fake does not exercise a change of account.
    quint64 accountIdentityGeneration() const override { return 1; }
    void sessionExpired() override {}
    // Both fields are written before the first signal goes out, so a slot that reads back during
    // either signal sees the new pair. The signals are sent even when nothing changed. The "signed
    // in" rows of optionsWidth rely on that, as they set the values the fake already has and still
    // expect signInChanged.
    void set(AuthState newState, bool newGuest)
    {
        state = newState;
        guest = newGuest;
        emit stateChanged();
        emit isGuestModeEnabledChanged();
    }

signals:
    void stateChanged();
    void isGuestModeEnabledChanged();
};

// Builds a chapter of "v1", the id Bar::play uses by default. The time text stays unset, so a
// marker falls back to the formatted start time.
YouTubeChapter chapter(const QString &title, double start, std::optional<double> end = std::nullopt)
{
    YouTubeChapter c;
    c.videoId = QStringLiteral("v1");
    c.title = title;
    c.startTime = start;
    c.endTime = end;
    return c;
}

// One bar over a harness; every haptic goes into the controller's call log,
// with the playback intent generation it saw.
struct Bar
{
    // The members are built top to bottom and torn down bottom to top, and several use one above
    // them: defaults needs the folder in dir, settings needs defaults, and path needs resolver.
    // Keep this order when adding a member.
    Harness h;
    FakeAuth auth;
    QTemporaryDir dir;
    QSettings defaults{dir.filePath(QStringLiteral("d.ini")), QSettings::IniFormat};
    SettingsManager settings{defaults};
    DestinationResolver resolver{DestinationResolver::Context{}};
    NavigationPath path{resolver};
    // Holds one entry for each full screen request, in order. The value is the returnInline
    // argument the model passed.
    QList<bool> fullscreenToggles;
    // Declared last so that it is destroyed first, while the service, auth, settings and path it
    // points to still exist. It is a pointer so that a test can also drop the bar early and keep
    // the harness running.
    std::unique_ptr<VideoPlayerBarModel> model;

    // Builds a bar that is already shown. The flag is passed on as the model's detached argument,
    // which the float on top control depends on. The callbacks capture this, so a Bar must stay
    // where it was constructed.
    explicit Bar(bool detached = false)
    {
        // Client answers are not held back by default. A test about overlapping requests turns
        // this off after play() and lets the answers go with releaseAll().
        h.client.autoRelease = true;
        VideoPlayerBarServices s;
        s.player = h.service.get();
        s.auth = &auth;
        s.settings = &settings;
        s.path = &path;
        s.toggleFullscreen = [this](bool returnInline) { fullscreenToggles << returnInline; };
        // Sharing one list with the controller's calls lets a test check the order of a haptic and
        // a player command with a single comparison. The generation is read when the haptic fires,
        // so it shows whether the new intent was already open by then.
        s.haptic = [this](HapticService::FeedbackType type) {
            h.controller.calls << QStringLiteral("haptic(%1,intent %2)")
                                      .arg(HapticService::caseName(type))
                                      .arg(h.service->youtubePlaybackIntentGeneration());
        };
        s.clock = &h.clock;
        model = std::make_unique<VideoPlayerBarModel>(std::move(s), detached);
        model->setShown(true);
    }
    YouTubePlayerService &player() { return *h.service; }
    void play(const QString &id = QStringLiteral("v1"), double progress = 10, double duration = 300)
    {
        h.playAndReport(id, progress, duration);
    }
    // Sends a playing report for the current video, so a video must have been started first. The
    // default duration is 600 while play() defaults to 300, so a test that played with another
    // length passes it here too, or the report changes the duration.
    void report(double progress, double duration = 600, bool isAd = false)
    {
        // Qualified because the member of the same name hides the free function.
        auto u = test::report(player().currentVideo()->videoId, true, progress, duration);
        u.isAd = isAd;
        player().updatePlaybackState(u);
    }
};

} // namespace videobartest

using namespace videobartest;

// A test that needs a bar builds its own, so no player state passes from one test to the next. Qt
// Test runs a slot once for each row that the slot of the same name ending in _data adds.
class TestVideoPlayerBar : public QObject
{
    Q_OBJECT

private slots:
    // ---- layout and details

    void widthClasses_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("floatOnTop");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("hidden");
        // The rows sit on both sides of each limit. Without float on top the details are hidden at
        // 580 and shown at 581. With it they are hidden at 614 and shown at 615, which is 34
        // later, the same amount the control adds in optionsWidth. At 737 the details are no
        // longer compact in either case.
        QTest::newRow("580 page") << 580.0 << false << true << true;
        QTest::newRow("581 page") << 581.0 << false << true << false;
        QTest::newRow("614 floating") << 614.0 << true << true << true;
        QTest::newRow("615 floating") << 615.0 << true << true << false;
        QTest::newRow("614 page") << 614.0 << false << true << false;
        QTest::newRow("736") << 736.0 << false << true << false;
        QTest::newRow("737") << 737.0 << false << false << false;
        QTest::newRow("737 floating") << 737.0 << true << false << false;
    }
    void widthClasses()
    {
        QFETCH(double, width);
        QFETCH(bool, floatOnTop);
        QFETCH(bool, compact);
        QFETCH(bool, hidden);
        Bar bar(floatOnTop);
        bar.play();
        if (floatOnTop)
            bar.player().popOutToWindow();
        // Checks the setup before the widths are judged: the control needs both a detached bar and
        // a video that has been popped out.
        QCOMPARE(bar.model->showsFloatOnTopControl(), floatOnTop);
        QSignalSpy layout(bar.model.get(), &VideoPlayerBarModel::layoutChanged);
        bar.model->setBarWidth(width);
        // The spy is attached after the setup, so the one signal counted here comes from the width
        // alone.
        QCOMPARE(layout.count(), 1);
        QCOMPARE(bar.model->usesCompactDetails(), compact);
        QCOMPARE(bar.model->hidesDetails(), hidden);
        QCOMPARE(bar.model->detailsWidth(), compact ? 141.0 : 294.0);
    }

    void optionsWidth_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("guest");
        QTest::addColumn<bool>("floatOnTop");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("signedIn");
        const int in = int(AuthState::loggedIn);
        // The widths add up from 176, with 34 for being signed in and 34 for float on top: 176 +
        // 34 = 210 for either one, and 176 + 34 + 34 = 244 for both. A guest counts as not signed
        // in although the auth state says loggedIn, and so do the states where sign-in is still
        // under way.
        QTest::newRow("signed in, float on top") << in << false << true << 244.0 << true;
        QTest::newRow("signed in") << in << false << false << 210.0 << true;
        QTest::newRow("guest, float on top") << in << true << true << 210.0 << false;
        QTest::newRow("signed out") << int(AuthState::loggedOut) << false << false << 176.0 << false;
        QTest::newRow("signing in") << int(AuthState::loggingIn) << false << false << 176.0 << false;
        QTest::newRow("initializing") << int(AuthState::initializing) << false << true << 210.0 << false;
    }
    void optionsWidth()
    {
        QFETCH(int, state);
        QFETCH(bool, guest);
        QFETCH(bool, floatOnTop);
        QFETCH(double, width);
        QFETCH(bool, signedIn);
        Bar bar(floatOnTop);
        bar.play();
        // The video is popped out in every row, also for the bar that is not detached. That bar
        // must not gain the control, and its width stays at 210 when signed in.
        bar.player().popOutToWindow();
        QSignalSpy signIn(bar.model.get(), &VideoPlayerBarModel::signInChanged);
        bar.auth.set(AuthState(state), guest);
        QVERIFY(signIn.count() > 0);
        QCOMPARE(bar.model->optionsWidth(), width);
        QCOMPARE(bar.model->isSignedIn(), signedIn);
    }

    void titleAndIdentity()
    {
        Bar bar;
        QCOMPARE(bar.model->videoDetailsTitle(), QStringLiteral("Not Playing"));
        // The identity joins video id, title and preview marker id with bars, and "none" fills
        // each part that is missing. A change in any part gives a different string.
        QCOMPARE(bar.model->currentTitleIdentity(), QStringLiteral("none|none|none"));
        QCOMPARE(bar.model->channelText(), QStringLiteral("YouTube"));
        QVERIFY(bar.model->currentVideoGlowSources().isEmpty());

        bar.play();
        QCOMPARE(bar.model->videoDetailsTitle(), QStringLiteral("Title v1"));
        QCOMPARE(bar.model->currentTitleIdentity(), QStringLiteral("v1|Title v1|none"));
        QSignalSpy title(bar.model.get(), &VideoPlayerBarModel::titleChanged);

        // The marker has an id, a position of 0.2 along the bar, a title and a subtitle. With both
        // texts the details read "subtitle · title", and without the subtitle the title stands
        // alone.
        PlayerBarProgressMarker marker{QStringLiteral("m1"), 0.2, QStringLiteral("Intro"), QStringLiteral("1:05")};
        bar.model->setChapterPreviewMarker(marker);
        QCOMPARE(bar.model->videoDetailsTitle(), QStringLiteral("1:05 \u00B7 Intro"));
        QCOMPARE(bar.model->currentTitleIdentity(), QStringLiteral("v1|Title v1|m1"));
        QVERIFY(bar.model->isShowingChapterPreview());
        marker.subtitle.reset();
        bar.model->setChapterPreviewMarker(marker);
        QCOMPARE(bar.model->videoDetailsTitle(), QStringLiteral("Intro"));
        // A marker without a title keeps the video's title and the channel line.
        marker.title.reset();
        bar.model->setChapterPreviewMarker(marker);
        QCOMPARE(bar.model->videoDetailsTitle(), QStringLiteral("Title v1"));
        QVERIFY(!bar.model->isShowingChapterPreview());
        // One signal for each of the three marker changes. The spy was created after play(), so
        // the video's own title change is not counted.
        QCOMPARE(title.count(), 3);
    }

    void glowSourcesAndChannel_data()
    {
        QTest::addColumn<QString>("thumbnail");
        QTest::addColumn<QString>("channelId");
        QTest::addColumn<int>("sources");
        QTest::addColumn<bool>("canOpen");
        // The URL built from the video id always comes first in the glow sources, and the video's
        // own thumbnail is added only when it differs. So hq720.jpg gives two sources, while
        // mqdefault.jpg equals the built URL and gives one, as does a video without a thumbnail.
        QTest::newRow("other thumbnail") << "https://i.ytimg.com/vi/v1/hq720.jpg" << "UC1" << 2 << true;
        QTest::newRow("thumbnail is the built URL") << "https://i.ytimg.com/vi/v1/mqdefault.jpg" << "UC1" << 1 << true;
        QTest::newRow("no thumbnail, empty channel id") << "" << "" << 1 << false;
    }
    void glowSourcesAndChannel()
    {
        QFETCH(QString, thumbnail);
        QFETCH(QString, channelId);
        QFETCH(int, sources);
        QFETCH(bool, canOpen);
        Bar bar;
        YouTubeVideo v = video(QStringLiteral("v1"));
        if (!thumbnail.isEmpty())
            v.thumbnailURL = QUrl(thumbnail);
        v.channelId = channelId;
        bar.player().play(v);
        const QList<QUrl> glow = bar.model->currentVideoGlowSources();
        QCOMPARE(glow.size(), sources);
        QCOMPARE(glow.first(), QUrl(QStringLiteral("https://i.ytimg.com/vi/v1/mqdefault.jpg")));
        QCOMPARE(bar.model->canOpenChannel(), canOpen);
        QCOMPARE(bar.model->channelText(), QStringLiteral("Channel"));
        // Called in every row on purpose. With an empty channel id the call must leave the path
        // empty instead of pushing a channel that has no id.
        bar.model->openChannel();
        QCOMPARE(bar.path.depth(), canOpen ? 1 : 0);
        if (canOpen)
            QCOMPARE(bar.path.values().first(), NavigationDestination(YouTubeRoute::channel(QStringLiteral("UC1"))));
    }

    void ratingChoice_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("pressLike");
        QTest::addColumn<int>("sent");
        // Pressing the rating that is already set takes it back and sends none. Pressing the other
        // one replaces it directly, without a separate request to clear the old rating.
        QTest::newRow("like while liked") << int(YouTubeRating::like) << true << int(YouTubeRating::none);
        QTest::newRow("like while disliked") << int(YouTubeRating::dislike) << true << int(YouTubeRating::like);
        QTest::newRow("dislike while disliked") << int(YouTubeRating::dislike) << false << int(YouTubeRating::none);
        QTest::newRow("dislike while none") << int(YouTubeRating::none) << false << int(YouTubeRating::dislike);
    }
    void ratingChoice()
    {
        QFETCH(int, current);
        QFETCH(bool, pressLike);
        QFETCH(int, sent);
        Bar bar;
        bar.play();
        // The starting rating goes through the service like a real one. A fresh video has no
        // rating, so that case needs no setup.
        if (YouTubeRating(current) != YouTubeRating::none) {
            spawn(bar.player().setRating(YouTubeRating(current)));
            bar.h.settle();
        }
        // Drops the request made by the setup, so that the final comparison sees only what the
        // press sent.
        bar.h.client.calls.clear();
        pressLike ? bar.model->like() : bar.model->dislike();
        QVERIFY(bar.h.client.calls.isEmpty()); // spawned, not run inline
        bar.h.settle();
        QCOMPARE(bar.h.client.calls, QStringList{QStringLiteral("rateVideo(v1,%1)").arg(sent)});
    }

    void ratingReadsTheRatingWhenItsTaskRuns()
    {
        Bar bar;
        bar.play();
        // Holds the first answer back, so the second press is made before the first request has
        // been answered.
        bar.h.client.autoRelease = false;
        bar.model->like();
        bar.model->like();
        bar.h.settle();
        bar.h.client.releaseAll();
        bar.h.settle();
        // The second press's task saw the first one's like.
        QCOMPARE(bar.h.client.calls, (QStringList{QStringLiteral("rateVideo(v1,0)"), QStringLiteral("rateVideo(v1,2)")}));
    }

    // ---- progress lane

    void formatTime_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        // Fractions are cut off, not rounded, so 3599.9 stays at 59:59 and the hour field first
        // appears at 3600. Negative, NaN and infinite values read as 0:00.
        QTest::newRow("59.9") << 59.9 << "0:59";
        QTest::newRow("61") << 61.0 << "1:01";
        QTest::newRow("3599.9") << 3599.9 << "59:59";
        QTest::newRow("3600") << 3600.0 << "1:00:00";
        QTest::newRow("36000") << 36000.0 << "10:00:00";
        QTest::newRow("-1") << -1.0 << "0:00";
        QTest::newRow("-0") << -0.0 << "0:00";
        QTest::newRow("NaN") << std::nan("") << "0:00";
        QTest::newRow("inf") << std::numeric_limits<double>::infinity() << "0:00";
        // 1e19 is above the largest signed 64-bit integer, where a conversion from double has no
        // defined result, so the text falls back to 0:00.
        QTest::newRow("1e19") << 1e19 << "0:00";
        // The largest double below 2^63, which must still convert. 2562047788015215 hours are
        // 9223372036854774000 seconds, and the 784 left over are 13 minutes and 4 seconds.
        QTest::newRow("just below 2^63") << 9223372036854774784.0 << "2562047788015215:13:04";
    }
    void formatTime()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(PlayerBarModel::formatTime(seconds), text);
    }

    void remainingPastTheEnd()
    {
        Bar bar;
        bar.play(QStringLiteral("v1"), 10, 300);
        // A player can report a position past the duration, here 310 of 300. The remaining time
        // stops at zero and the fraction at 1, but the elapsed text still shows the reported 5:10.
        bar.report(310, 300);
        QCOMPARE(bar.model->remainingText(), QStringLiteral("-0:00"));
        QCOMPARE(bar.model->elapsedText(), QStringLiteral("5:10"));
        QCOMPARE(bar.model->displayFraction(), 1.0);
    }

    void canSeekAndFraction_data()
    {
        QTest::addColumn<double>("duration");
        QTest::addColumn<bool>("live");
        QTest::addColumn<bool>("ad");
        QTest::addColumn<bool>("canSeek");
        QTest::addColumn<double>("fraction");
        // A position of 150 in 600 gives 0.25. A missing or NaN duration gives 0 instead of a
        // division by it. A live video keeps its fraction but cannot seek, and it also loses the
        // seek buttons. The fraction of the ad row is not compared.
        QTest::newRow("playing") << 600.0 << false << false << true << 0.25;
        QTest::newRow("no duration") << 0.0 << false << false << false << 0.0;
        QTest::newRow("NaN duration") << std::nan("") << false << false << false << 0.0;
        QTest::newRow("live") << 600.0 << true << false << false << 0.25;
        QTest::newRow("ad") << 600.0 << false << true << false << 0.25;
    }
    void canSeekAndFraction()
    {
        QFETCH(double, duration);
        QFETCH(bool, live);
        QFETCH(bool, ad);
        QFETCH(bool, canSeek);
        QFETCH(double, fraction);
        Bar bar;
        // The video is started by hand because Bar::play has no argument for the live flag.
        bar.player().play(video(QStringLiteral("v1"), false, live));
        bar.h.controller.pendingLoad = false;
        auto u = report(QStringLiteral("v1"), true, 150, duration);
        u.isAd = ad;
        u.isLive = live;
        bar.player().updatePlaybackState(u);
        QCOMPARE(bar.model->canSeek(), canSeek);
        QCOMPARE(bar.model->showsSeekButtons(), !live);
        if (!ad)
            QCOMPARE(bar.model->displayFraction(), fraction);
        // A drag shows its own value; without seeking its commit does nothing.
        bar.model->scrub(0.75);
        // This holds in every row, even without a duration, because the drag value takes the place
        // of the one computed from progress.
        QCOMPARE(bar.model->displayFraction(), 0.75);
        bar.h.controller.calls.clear();
        bar.model->performSeek();
        // Where seeking is allowed, the commit ends the drag and one or more seek calls reach the
        // controller. Where it is not, the drag stays open and nothing is sent.
        QCOMPARE(bar.model->isSeeking(), !canSeek);
        QCOMPARE(bar.h.controller.calls.filter(QStringLiteral("seek")).isEmpty(), !canSeek);
    }

    void segments_data()
    {
        QTest::addColumn<QList<YouTubeChapter>>("chapters");
        QTest::addColumn<double>("duration");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<double>>("bounds");
        QTest::addColumn<int>("markers");
        const QString emoji = QString::fromUcs4(U"\U0001F600");
        // Chapters are ordered by start and then by title, and the first one at a given start gets
        // the segment. Titles compare by code point, so U+FF21 comes before U+1F600 and wins. By
        // UTF-16 units the emoji's surrogate, 0xD83D, would come first and win instead. Markers
        // are not thinned out this way: both chapters at 60 keep theirs, hence 2.
        QTest::newRow("equal starts: supplementary plane after U+FF21")
            << QList{chapter(QStringLiteral("Intro"), 0), chapter(emoji, 60), chapter(QStringLiteral("\uFF21"), 60)}
            << 120.0 << QStringList{QStringLiteral("Intro"), QStringLiteral("\uFF21")} << QList<double>{0, 0.5, 0.5, 1}
            << 2;
        // Both titles start with the same accented letter, written in two ways, so the second
        // letter decides and "a" wins over "b". A plain comparison of code units would put "e"
        // (U+0065) before U+00E9 and keep the wrong chapter.
        QTest::newRow("equal starts: composed and decomposed titles compare as one")
            << QList{chapter(QStringLiteral("e\u0301b"), 0), chapter(QStringLiteral("\u00E9a"), 0)} << 100.0
            << QStringList{QStringLiteral("\u00E9a")} << QList<double>{0, 1} << 0;
        // The two spellings are equal as titles, so the sort has to be stable: the chapter given
        // first keeps the segment, in its own spelling.
        QTest::newRow("equal titles keep the given order")
            << QList{chapter(QStringLiteral("e\u0301"), 0), chapter(QStringLiteral("\u00E9"), 0)} << 100.0
            << QStringList{QStringLiteral("e\u0301")} << QList<double>{0, 1} << 0;
        // Sorted by start this is A, B, C. A claims to end at 80 but is cut at B's start, 50. B's
        // end of 40 lies before its start, so it is ignored and B runs to 75. C's infinite end
        // gives way to the duration.
        QTest::newRow("end past the next start, end before start, out of order")
            << QList{chapter(QStringLiteral("B"), 50, 40), chapter(QStringLiteral("A"), 0, 80),
                     chapter(QStringLiteral("C"), 75, std::numeric_limits<double>::infinity())}
            << 100.0 << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}
            << QList<double>{0, 0.5, 0.5, 0.75, 0.75, 1} << 2;
        // An end before the next start is respected: A covers 0.1 to 0.2, nothing covers 0.2 to
        // 0.5, and B, which has no end, runs to 1.
        QTest::newRow("own end leaves a gap")
            << QList{chapter(QStringLiteral("A"), 10, 20), chapter(QStringLiteral("B"), 50)} << 100.0
            << QStringList{QStringLiteral("A"), QStringLiteral("B")} << QList<double>{0.1, 0.2, 0.5, 1} << 2;
        // A start must be finite, not negative and below the duration. The last three chapters
        // break one of these rules each, so A covers the whole bar. A also gets no marker, because
        // a marker must lie after 0.
        QTest::newRow("start at the duration, negative and NaN starts")
            << QList{chapter(QStringLiteral("A"), 0), chapter(QStringLiteral("End"), 100),
                     chapter(QStringLiteral("Neg"), -5), chapter(QStringLiteral("NaN"), std::nan(""))}
            << 100.0 << QStringList{QStringLiteral("A")} << QList<double>{0, 1} << 0;
        QTest::newRow("one chapter at 0") << QList{chapter(QStringLiteral("Only"), 0)} << 300.0
                                          << QStringList{QStringLiteral("Only")} << QList<double>{0, 1} << 0;
        QTest::newRow("no duration") << QList{chapter(QStringLiteral("A"), 0)} << 0.0 << QStringList{}
                                     << QList<double>{} << 0;
    }
    void segments()
    {
        QFETCH(QList<YouTubeChapter>, chapters);
        QFETCH(double, duration);
        QFETCH(QStringList, titles);
        QFETCH(QList<double>, bounds);
        QFETCH(int, markers);
        const QList<PlayerBarProgressSegment> segments = VideoPlayerBarModel::chapterProgressSegments(chapters, duration);
        QStringList gotTitles;
        QList<double> gotBounds;
        for (const PlayerBarProgressSegment &s : segments) {
            gotTitles << s.title;
            gotBounds << s.start << s.end;
            // Each segment carries the total number of segments, counted after the dropped
            // chapters are gone.
            QCOMPARE(s.count, segments.size());
            QCOMPARE(s.itemLabel, QStringLiteral("Chapter"));
        }
        QCOMPARE(gotTitles, titles);
        QCOMPARE(gotBounds, bounds);

        // Through the bar: markers only inside the video, and only while it can seek.
        Bar bar;
        // The row without a duration only tests the static function. The bar is still given a
        // length of 300 there, and the checks on its markers and segments are skipped.
        bar.play(QStringLiteral("v1"), 10, duration > 0 ? duration : 300);
        bar.player().setChapters(chapters);
        if (duration > 0) {
            QCOMPARE(bar.model->chapterProgressMarkers().size(), markers);
            QCOMPARE(bar.model->chapterProgressSegments().size(), segments.size());
        }
    }

    void segmentsFormatTheirRange()
    {
        // 3725 seconds are 1 hour, 2 minutes and 5 seconds. The first segment has no end of its
        // own, so its range runs up to the start of the second.
        const auto segments = VideoPlayerBarModel::chapterProgressSegments(
            {chapter(QStringLiteral("A"), 0), chapter(QStringLiteral("B"), 3725)}, 7200);
        QCOMPARE(segments.at(0).rangeText, QStringLiteral("0:00 \u2013 1:02:05"));
        // The id joins video id, start in milliseconds and title: 3725 * 1000 = 3725000.
        QCOMPARE(segments.at(1).id, QStringLiteral("v1-3725000-B"));
        Bar bar;
        bar.play(QStringLiteral("v1"), 10, 7200);
        YouTubeChapter withText = chapter(QStringLiteral("B"), 3725);
        withText.timeText = QStringLiteral("1:02:05 text");
        bar.player().setChapters({chapter(QStringLiteral("A"), 0), chapter(QStringLiteral("C"), 65), withText});
        // The chapter at 0 has no marker, so the first one belongs to "C" at 65 seconds, formatted
        // as 1:05. A chapter's own time text is shown as given in place of the formatted start.
        const auto markers = bar.model->chapterProgressMarkers();
        QCOMPARE(markers.size(), 2);
        QCOMPARE(markers.at(0).subtitle, QStringLiteral("1:05"));
        QCOMPARE(markers.at(1).subtitle, QStringLiteral("1:02:05 text"));
    }

    // ---- the seek hold

    void holdSettlesOnANearReport_data()
    {
        QTest::addColumn<double>("after");
        QTest::addColumn<bool>("holding");
        // After a seek the bar holds the target, so that reports from before the jump do not pull
        // it back. A report near the target ends the hold, but only once some time has passed: the
        // same report is ignored at 0.2 s and accepted at 0.4 s.
        QTest::newRow("0.2 s: too early") << 0.2 << true;
        QTest::newRow("0.4 s: settled") << 0.4 << false;
    }
    void holdSettlesOnANearReport()
    {
        QFETCH(double, after);
        QFETCH(bool, holding);
        Bar bar;
        bar.play(QStringLiteral("v1"), 10, 600);
        // Half of 600 seconds, which is the target of 300 checked below.
        bar.model->scrub(0.5);
        bar.h.controller.calls.clear();
        bar.model->performSeek();
        QCOMPARE(bar.h.controller.calls.filter(QStringLiteral("seek")), QStringList{QStringLiteral("seekWithRecovery(300)")});
        QCOMPARE(bar.model->seekHold().target, 300.0);
        QVERIFY(!bar.model->isSeeking());
        bar.h.advance(after);
        bar.report(299.5);
        QCOMPARE(bar.model->seekHold().target.has_value(), holding);
        // While the hold lasts, the text shows the target, 5:00. Once it has settled, the reported
        // 299.5 is cut to 299, which reads 4:59.
        QCOMPARE(bar.model->elapsedText(), holding ? QStringLiteral("5:00") : QStringLiteral("4:59"));
    }

    void holdExpiresForAStuckPlayer()
    {
        Bar bar;
        bar.play(QStringLiteral("v1"), 10, 600);
        bar.model->scrub(0.5);
        bar.model->performSeek();
        bar.h.advance(1.0);
        // The player still reports 10, far from the target of 300, so this report must not end the
        // hold. Only the time limit can: the hold still stands at 1.0 + 1.1 = 2.1 s and is gone at
        // 2.2 s.
        bar.report(10);
        QCOMPARE(bar.model->displayFraction(), 0.5);
        bar.h.advance(1.1);
        QCOMPARE(bar.model->displayFraction(), 0.5);
        bar.h.advance(0.1);
        QVERIFY(!bar.model->seekHold().target);
        QCOMPARE(bar.model->displayFraction(), bar.player().progress() / 600);
    }

    void laterCommitOutlivesTheEarlierExpiry()
    {
        Bar bar;
        bar.play(QStringLiteral("v1"), 10, 600);
        bar.model->scrub(0.5);
        bar.model->performSeek();
        bar.h.advance(1.0);
        bar.model->scrub(0.25);
        bar.model->performSeek();
        // The second commit came at 1.0 s with a target of 0.25 * 600 = 150. At 2.2 s the first
        // commit's time limit passes and must not clear the newer hold, which lasts until 3.2 s.
        bar.h.advance(1.2); // the first commit's 2.2 s
        QCOMPARE(bar.model->seekHold().target, 150.0);
        bar.h.advance(1.0); // the second's
        QVERIFY(!bar.model->seekHold().target);
    }

    void newVideoResetsHoldDragAndPreview()
    {
        Bar bar;
        bar.play(QStringLiteral("v1"), 10, 600);
        bar.model->scrub(0.5);
        bar.model->performSeek();
        // A new drag on top of the held seek, so hold, drag and preview are all present when the
        // next video starts. A reset that misses one of them shows up here.
        bar.model->scrub(0.9);
        bar.model->setChapterPreviewMarker(PlayerBarProgressMarker{QStringLiteral("m"), 0.1, QStringLiteral("T"), {}});
        bar.play(QStringLiteral("v2"), 30, 300);
        QVERIFY(!bar.model->seekHold().target);
        QVERIFY(!bar.model->isSeeking());
        QVERIFY(!bar.model->chapterPreviewMarker());
        // The value comes from the new video, 30 of 300, and not from the old drag at 0.9.
        QCOMPARE(bar.model->seekValue(), 0.1);
    }

    // ---- transport and volume

    void transportOrders_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("ad");
        QTest::addColumn<QStringList>("calls");
        // The haptic logs intent 1, the generation opened by play(), so it must fire before the
        // press opens the next one. If the two steps were swapped, the log would say 2. Play/pause
        // behaves the same during an ad.
        QTest::newRow("play/pause") << "playPause" << false
                                    << QStringList{"haptic(playbackAction,intent 1)", "cancelPendingLoad", "script:pause"};
        QTest::newRow("play/pause during an ad") << "playPause" << true
                                                 << QStringList{"haptic(playbackAction,intent 1)", "cancelPendingLoad", "script:pause"};
        QTest::newRow("forward") << "forward" << false
                                 << QStringList{"haptic(playbackAction,intent 1)", "seekWithRecovery(40)"};
        QTest::newRow("back") << "back" << false << QStringList{"haptic(playbackAction,intent 1)", "seekWithRecovery(0)"};
        // The press is still felt during an ad, but it neither seeks nor opens a new intent.
        QTest::newRow("forward during an ad") << "forward" << true << QStringList{"haptic(playbackAction,intent 1)"};
    }
    void transportOrders()
    {
        QFETCH(QString, action);
        QFETCH(bool, ad);
        QFETCH(QStringList, calls);
        Bar bar;
        bar.play(QStringLiteral("v1"), 10, 300);
        if (ad)
            bar.report(10, 300, true);
        const quint64 before = bar.player().youtubePlaybackIntentGeneration();
        QCOMPARE(before, 1u);
        bar.h.controller.calls.clear();
        if (action == u"playPause")
            bar.model->playPause();
        else if (action == u"forward")
            bar.model->seekForward();
        else
            bar.model->seekBackward();
        // The haptic comes before the intent, which only a press that acts opens.
        const bool acts = action == u"playPause" || !ad;
        QCOMPARE(bar.player().youtubePlaybackIntentGeneration(), before + (acts ? 1 : 0));
        QCOMPARE(bar.h.controller.calls, calls);
    }

    void volumeImageAndPercent_data()
    {
        QTest::addColumn<double>("volume");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("percent");
        // The symbol changes above 0 and again at 0.5. The percentage is cut off, not rounded, so
        // 0.999 reads 99% and 100% is kept for full volume.
        QTest::newRow("0") << 0.0 << "speaker.slash.fill" << "0%";
        QTest::newRow("0.49") << 0.49 << "speaker.wave.1.fill" << "49%";
        QTest::newRow("0.5") << 0.5 << "speaker.wave.2.fill" << "50%";
        QTest::newRow("0.999") << 0.999 << "speaker.wave.2.fill" << "99%";
        QTest::newRow("1") << 1.0 << "speaker.wave.2.fill" << "100%";
    }
    void volumeImageAndPercent()
    {
        QFETCH(double, volume);
        QFETCH(QString, symbol);
        QFETCH(QString, percent);
        Bar bar;
        bar.player().setVolume(volume);
        QCOMPARE(bar.model->volumeSymbol(), symbol);
        QCOMPARE(bar.model->volumePercent(), percent);
    }

    void volumeDragBoundariesAndOutsideChanges()
    {
        Bar bar;
        bar.player().setVolume(0.3);
        // Counts all boundary calls since the bar was built, so the expected numbers below add up
        // over the whole test.
        auto boundaries = [&] { return bar.h.controller.calls.filter(QStringLiteral("sliderBoundary")).size(); };
        bar.model->volumeEditingChanged(true);
        bar.model->volumeSliderChanged(0.3, 0.1);
        bar.model->volumeSliderChanged(0.1, 0.0);
        QCOMPARE(boundaries(), 1);
        // A remote change during the drag moves neither the slider nor the image.
        bar.player().setVolume(0.8);
        QCOMPARE(bar.model->volumeValue(), 0.0);
        QCOMPARE(bar.model->volumeSymbol(), QStringLiteral("speaker.slash.fill"));
        // The slide down to 0 logged the first boundary. This slide up to 1.0 adds exactly one
        // more, although it takes two steps.
        bar.model->volumeSliderChanged(0.0, 0.95);
        bar.model->volumeSliderChanged(0.95, 1.0);
        QCOMPARE(boundaries(), 2);
        bar.model->volumeEditingChanged(false);
        QCOMPARE(bar.player().volume(), 1.0);
        // Outside a drag the slider follows the service; a stray report is ignored.
        bar.model->volumeSliderChanged(1.0, 0.0);
        QCOMPARE(boundaries(), 2);
        bar.player().setVolume(0.4);
        QCOMPARE(bar.model->volumeValue(), 0.4);
    }

    void volumeOverlayReportsEachChange()
    {
        Bar bar;
        QSignalSpy changes(bar.model.get(), &VideoPlayerBarModel::showsVolumeOverlayChanged);
        bar.model->toggleVolumeOverlay();
        bar.model->toggleVolumeOverlay();
        bar.model->toggleVolumeOverlay();
        // The signal carries the new value: true, false and true from the three toggles, then
        // false from this call. Closing the panel this way gives no haptic, which is why only
        // three are counted against four changes.
        bar.model->setShowsVolumeOverlay(false); // the panel's own dismissal
        QCOMPARE(changes.count(), 4);
        QCOMPARE(changes.at(0).at(0).toBool(), true);
        QCOMPARE(changes.at(1).at(0).toBool(), false);
        QCOMPARE(changes.at(3).at(0).toBool(), false);
        QCOMPARE(bar.h.controller.calls.filter(QStringLiteral("haptic(toggle")).size(), 3);
    }

    // ---- options

    void optionsMatrix_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("detached");
        QTest::addColumn<bool>("floating");
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("watchLater");
        QTest::addColumn<bool>("floatOnTop");
        QTest::addColumn<bool>("pip");
        QTest::addColumn<QString>("pipLabel");
        const int windowed = int(Phase::windowed);
        // Float on top needs three things at once: a detached bar, a floating video and the
        // windowed phase. Picture in Picture depends on the phase alone, and its label on whether
        // the video floats. So a window in full screen keeps the "pop back" label while the action
        // is disabled.
        QTest::newRow("page, inline, signed in") << true << false << false << windowed << true << false << true
                                                << "Picture in Picture";
        QTest::newRow("page bar while floating") << true << false << true << windowed << true << false << true
                                                << "Pop video back into Tamro";
        QTest::newRow("window, floating, guest") << false << true << true << windowed << false << true << true
                                                << "Pop video back into Tamro";
        QTest::newRow("window, entering full screen") << true << true << true << int(Phase::entering) << true << false
                                                     << false << "Pop video back into Tamro";
        QTest::newRow("window, full screen") << true << true << true << int(Phase::fullscreen) << true << false << false
                                            << "Pop video back into Tamro";
        QTest::newRow("window, inline") << true << true << false << windowed << true << false << true
                                       << "Picture in Picture";
    }
    void optionsMatrix()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, detached);
        QFETCH(bool, floating);
        QFETCH(int, phase);
        QFETCH(bool, watchLater);
        QFETCH(bool, floatOnTop);
        QFETCH(bool, pip);
        QFETCH(QString, pipLabel);
        Bar bar(detached);
        if (!signedIn)
            bar.auth.set(AuthState::loggedIn, true);
        bar.play();
        if (floating)
            bar.player().popOutToWindow();
        bar.player().setWindowFullscreenPhase(Phase(phase));
        QCOMPARE(bar.model->isSignedIn(), watchLater);
        QCOMPARE(bar.model->showsFloatOnTopControl(), floatOnTop);
        QCOMPARE(bar.model->canTogglePictureInPicture(), pip);
        QCOMPARE(bar.model->pictureInPictureLabel(), pipLabel);
        QCOMPARE(bar.model->isFloating(), floating);

        // PiP acts only windowed; it pops out, or asks to pop back in.
        bar.h.controller.calls.clear();
        // Called in every row, so the full screen rows prove that a press there does nothing, not
        // even a haptic. Popping out takes effect at once, while popping back in only leaves a
        // request on the player.
        bar.model->togglePictureInPicture();
        QCOMPARE(bar.h.controller.calls.filter(QStringLiteral("haptic")).size(), pip ? 1 : 0);
        if (pip && floating)
            QVERIFY(bar.player().popInRequest().has_value());
        if (pip && !floating)
            QVERIFY(bar.model->isFloating());
    }

    void floatOnTopWritesTheSetting()
    {
        Bar bar(true);
        bar.play();
        bar.player().popOutToWindow();
        QSignalSpy options(bar.model.get(), &VideoPlayerBarModel::optionsChanged);
        bar.model->toggleFloatOnTop();
        QVERIFY(bar.settings.keepYouTubeVideoOnTop());
        QVERIFY(bar.model->isFloatOnTop());
        QVERIFY(options.count() > 0);
        // Read through the same QSettings object, which shows that the toggle reached the store
        // and pins the key name. Renaming the key would lose the choice users have already saved.
        QCOMPARE(bar.defaults.value(QStringLiteral("settings.keepYouTubeVideoOnTop")).toBool(), true);
    }

    void fullViewFromInlineWaitsAQuarterSecond()
    {
        Bar bar;
        bar.play();
        QCOMPARE(bar.player().surfaceLocation(), YouTubePlaybackTypes::SurfaceLocation::inline_);
        // The video is popped out immediately, but the full screen request waits 0.25 s on the
        // manual clock: nothing at 0.24, the request after another 0.01. The recorded true asks to
        // return inline afterwards, since the video started there.
        bar.model->openFullView();
        QVERIFY(bar.model->isFloating());
        bar.h.advance(0.24);
        QVERIFY(bar.fullscreenToggles.isEmpty());
        bar.h.advance(0.01);
        QCOMPARE(bar.fullscreenToggles, QList<bool>{true});
        // From the floating window: at once, without the way back inline.
        bar.model->openFullView();
        QCOMPARE(bar.fullscreenToggles, (QList<bool>{true, false}));
    }

    void fullViewTogglesEvenWhenTheBarIsGone()
    {
        Bar bar;
        bar.play();
        bar.model->openFullView();
        // The request is still pending when the model is destroyed. The delayed step must
        // therefore not touch the model, yet it still has to reach the toggle callback.
        bar.model.reset();
        bar.h.advance(0.25);
        QCOMPARE(bar.fullscreenToggles, QList<bool>{true});
    }

    void watchLaterIsSpawned()
    {
        Bar bar;
        bar.play();
        bar.model->toggleWatchLater();
        bar.model->toggleWatchLater();
        // Neither task has run yet. After settling, the second one finds the video already added
        // by the first and so removes it, which gives one add followed by one remove.
        QVERIFY(!bar.player().isInWatchLater());
        bar.h.settle();
        QCOMPARE(bar.h.client.calls.filter(QStringLiteral("WatchLater")),
                 (QStringList{QStringLiteral("addToWatchLater(v1)"), QStringLiteral("removeFromWatchLater(v1)")}));
        QVERIFY(bar.h.controller.calls.filter(QStringLiteral("haptic")).isEmpty());
    }

    void qualityCheckmarks()
    {
        Bar bar;
        bar.play();
        bar.h.controller.qualityLevels = {QStringLiteral("hd1080"), QStringLiteral("hd720"), QStringLiteral("auto")};
        // The levels reach the model only after the player has asked the controller for them,
        // which runs as a task and needs settle() to finish.
        spawn(bar.player().refreshPlaybackOptions());
        bar.h.settle();
        // Collects every checked level, so comparing with a list of one also proves that no second
        // item is checked.
        auto checked = [&] {
            QStringList names;
            for (const QVariant &item : bar.model->qualityItems())
                if (item.toMap().value(QStringLiteral("checked")).toBool())
                    names << item.toMap().value(QStringLiteral("level")).toString();
            return names;
        };
        QCOMPARE(bar.model->qualityItems().first().toMap().value(QStringLiteral("title")), QStringLiteral("1080p"));
        // Nothing has been pinned yet, so the automatic entry is the checked one. Choosing it
        // again at the end must also remove the pin that hd720 set.
        QCOMPARE(checked(), QStringList{QStringLiteral("auto")});
        bar.model->chooseQuality(QStringLiteral("hd720"));
        QCOMPARE(checked(), QStringList{QStringLiteral("hd720")});
        QCOMPARE(bar.player().currentQuality(), QStringLiteral("hd720"));
        QVERIFY(bar.h.controller.calls.contains(QStringLiteral("setQualityLevel(hd720)")));
        bar.model->chooseQuality(QStringLiteral("auto"));
        QCOMPARE(checked(), QStringList{QStringLiteral("auto")});
        QVERIFY(!bar.player().userPinnedQuality());
    }

    // Every level a recorded video offers reads as a label in the menu.
    void qualityLabelsOfARecordedVideo()
    {
        TAMRO_REAL_FIXTURE_OR_SKIP(recorded,
                                   QStringLiteral("newpipe-stream-youtubestreamextractordefault-descriptionunboxing-3.json"));
        const QJsonObject streaming = QJsonDocument::fromJson(recorded).object().value(QStringLiteral("streamingData")).toObject();
        // A set, because several formats can share the same quality level.
        QSet<QString> levels;
        for (const char *key : {"formats", "adaptiveFormats"})
            for (const QJsonValue &format : streaming.value(QLatin1String(key)).toArray())
                levels.insert(format.toObject().value(QStringLiteral("quality")).toString());
        // Keeps the loop from passing without checking anything, for example when a key lookup
        // above finds nothing and yields an empty array.
        QVERIFY(levels.size() >= 5);
        for (const QString &level : levels) {
            const QString label = YouTubeQuality::displayName(level);
            // A level without a label of its own must not show its raw name in the menu. The
            // failure message gives both as level=label.
            QVERIFY2(label != level && (label.endsWith(u'p') || label.contains(u"p (")), qPrintable(level + u'=' + label));
        }
    }

    void captionsChoices()
    {
        Bar bar;
        bar.play();
        bar.h.controller.captionAnswers = {{{QStringLiteral("en"), QStringLiteral("English")},
                                            {QStringLiteral("a.en"), QStringLiteral("English (auto)")}}};
        spawn(bar.player().refreshPlaybackOptions());
        bar.h.settle();
        auto checked = [&] {
            QStringList codes;
            for (const QVariant &item : bar.model->captionItems())
                if (item.toMap().value(QStringLiteral("checked")).toBool())
                    codes << item.toMap().value(QStringLiteral("code")).toString();
            return codes;
        };
        // Two languages plus the entry that turns captions off. That entry has an empty code and
        // is the checked one until a language is chosen.
        QCOMPARE(bar.model->captionItems().size(), 3);
        QCOMPARE(checked(), QStringList{QString()});
        QVERIFY(!bar.model->hasActiveCaptions());
        // Cleared so that the counts below cover only scripts run by a choice.
        bar.h.controller.scriptTexts.clear();
        bar.model->chooseCaption(QStringLiteral("a.en"));
        QCOMPARE(checked(), QStringList{QStringLiteral("a.en")});
        QVERIFY(bar.model->hasActiveCaptions());
        QCOMPARE(bar.h.controller.scriptTexts.size(), 1);
        QVERIFY(bar.h.controller.scriptTexts.first().contains(QStringLiteral("var requested = \"a.en\";")));
        bar.model->chooseCaption(QString());
        QCOMPARE(checked(), QStringList{QString()});
        QCOMPARE(bar.h.controller.scriptTexts.last(), VideoPlayerBarModel::captionsOffScript());
        // Without a web view the choice is kept and no script runs.
        bar.h.controller.webViewPresent = false;
        bar.model->chooseCaption(QStringLiteral("en"));
        QCOMPARE(bar.player().activeCaptionLanguageCode(), QStringLiteral("en"));
        // Still the two scripts from before, the one for "a.en" and the one that turned captions
        // off.
        QCOMPARE(bar.h.controller.scriptTexts.size(), 2);
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The moc file is included below
// because classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestVideoPlayerBar)
#include "tst_videoplayerbar.moc"
