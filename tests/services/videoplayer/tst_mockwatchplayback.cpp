// UI-test mode's stand-in watch page under the real playback service: what
// it reports after a load, the reports a newer load overtakes, and where its
// black surface goes.

#include "VideoPlayerFakes.h"

#include "services/videoplayer/MockUITestWatchPlayback.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace mockwatchplayback_test {

// Members are destroyed in reverse order, and the service is declared last because it holds the
// page, the client and the clock.
struct StandIn
{
    ManualClock clock;
    FakeVideoClient client;
    MockUITestWatchPlayback page;
    std::unique_ptr<YouTubePlayerService> service;

    StandIn()
    {
        service = std::make_unique<YouTubePlayerService>(nullptr, &page, [] { return true; },
                                                         std::chrono::seconds(15), clock);
        service->setYoutubeClient(&client);
    }
    ~StandIn()
    {
        // The service goes while the page and client still exist. Events already posted are then
        // delivered here, so they do not run during the next test row.
        service.reset();
        QCoreApplication::sendPostedEvents();
    }
};

} // namespace
using namespace mockwatchplayback_test;

class TestMockWatchPlayback : public QObject
{
    Q_OBJECT

private slots:
    void reportsALoadedPlayingVideo_data()
    {
        QTest::addColumn<std::optional<double>>("startAt");
        QTest::addColumn<double>("position");
        QTest::newRow("from the start") << std::optional<double>() << 0.0;
        QTest::newRow("resumed") << std::optional<double>(90) << 90.0;
        // The fake video lasts kDurationSeconds, so a start at 5000 is held to that length instead
        // of being reported as asked.
        QTest::newRow("past the end") << std::optional<double>(5000) << MockUITestWatchPlayback::kDurationSeconds;
    }
    void reportsALoadedPlayingVideo()
    {
        QFETCH(std::optional<double>, startAt);
        QFETCH(double, position);
        StandIn s;
        s.service->play(video(QStringLiteral("a")), false, startAt);
        // Like the page, the report comes a turn later.
        QVERIFY(s.service->isPlaybackLoading());
        // Both checks run before the event loop turns. A page that reported from inside play()
        // would already have ended the loading state and would fail here.
        QVERIFY(!s.service->isPlaying());
        QTRY_VERIFY(!s.service->isPlaybackLoading());
        QVERIFY(s.service->isPlaying());
        QCOMPARE(s.service->duration(), MockUITestWatchPlayback::kDurationSeconds);
        QCOMPARE(s.page.position(), position);
        QCOMPARE(s.page.currentVideoId(), std::optional<QString>(QStringLiteral("a")));
    }

    void transportReachesThePage()
    {
        StandIn s;
        s.service->play(video(QStringLiteral("a")));
        QTRY_VERIFY(s.service->isPlaying());
        s.service->performPause();
        QVERIFY(!s.page.isPlaying());
        // The page is paused at once, but the service learns of it only from the page's later
        // report, hence the wait.
        QTRY_VERIFY(!s.service->isPlaying());
        // A pause of a paused page reports nothing new.
        s.service->performPause();
        QVERIFY(!s.page.isPlaying());
        s.service->performResume(std::nullopt);
        QTRY_VERIFY(s.service->isPlaying());
        s.service->seek(200);
        QCOMPARE(s.page.position(), 200.0);
        // The page takes the seek immediately. The 20 ms let any queued report reach the service,
        // so a report with an older position would pull progress off 200 here.
        QTest::qWait(20);
        QCOMPARE(s.service->progress(), 200.0);
        s.service->setVolume(0.5);
        QCOMPARE(s.page.volume(), 0.5);
        // Scripts other than pause and resume change nothing.
        s.page.evaluatePageScript(QStringLiteral("document.title"));
        // The resume above left the page playing, so a script mistaken for a pause would show.
        QVERIFY(s.page.isPlaying());
    }

    void aNewerLoadDropsTheOlderReport()
    {
        StandIn s;
        // Every progress value is recorded as it changes, because a brief jump to 90 would be gone
        // by the time the final value is compared.
        QList<double> progress;
        connect(s.service.get(), &YouTubePlayerService::progressChanged, this,
                [&] { progress << s.service->progress(); });
        // Both loads happen without a return to the event loop, so a's report is still due when
        // b's load starts.
        s.service->play(video(QStringLiteral("a")), false, 90);
        s.service->play(video(QStringLiteral("b")));
        QTRY_VERIFY(!s.service->isPlaybackLoading());
        QTest::qWait(20);
        QCOMPARE(s.service->currentVideo()->videoId, QStringLiteral("b"));
        QVERIFY2(!progress.contains(90.0), "a's resume point reached the service after b's load");
        QCOMPARE(s.service->progress(), 0.0);
    }

    void surfaceGoesWhereTheVideoIsShown()
    {
        StandIn s;
        QQuickWindow window;
        QQuickItem first(window.contentItem());
        // This container lives on the heap because the test deletes it below. The first one is a
        // local declared after the window and so goes before it.
        auto *second = new QQuickItem(window.contentItem());
        // Before anything plays there is no page to show.
        s.page.ensureInHierarchy(&first, std::nullopt, std::nullopt);
        QVERIFY(!s.page.surface());

        s.service->play(video(QStringLiteral("a")));
        s.page.ensureInHierarchy(&first, std::nullopt, QStringLiteral("a"));
        // QPointer becomes null if the surface is deleted, which lets the checks after the delete
        // tell a surface without a parent from a destroyed one.
        QPointer<QQuickItem> surface = s.page.surface();
        QVERIFY(surface);
        QCOMPARE(surface->parentItem(), &first);
        QVERIFY(surface->flags().testFlag(QQuickItem::ItemHasContents));
        // A surface built for another video never takes it.
        s.page.ensureInHierarchy(second, QStringLiteral("b"), QStringLiteral("a"));
        QCOMPARE(surface->parentItem(), &first);
        s.page.ensureInHierarchy(second, QStringLiteral("a"), QStringLiteral("a"));
        QCOMPARE(surface->parentItem(), second);
        // Out of a container that leaves its window; a gone container leaves it whole.
        second->setParentItem(nullptr);
        QVERIFY(!surface->parentItem());
        s.page.ensureInHierarchy(second, std::nullopt, QStringLiteral("a"));
        QCOMPARE(surface->parentItem(), second);
        delete second;
        QVERIFY(surface);
        QVERIFY(!surface->parentItem());
        s.page.ensureInHierarchy(&first, std::nullopt, QStringLiteral("a"));
        QCOMPARE(surface->parentItem(), &first);
    }
};

// QQuickWindow needs a GUI application, so the guiless main would not do.
QTEST_MAIN(TestMockWatchPlayback)

#include "tst_mockwatchplayback.moc"
