// Track-change notifications on a manual clock and a recording notifier.

#include "async/ManualClock.h"
#include "platform/notifications/FreedesktopNotifier.h"
#include "services/nowplaying/NotificationService.h"
#include "support/LogCapture.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

class FakeTrackSource : public NotificationTrackSource
{
public:
    std::optional<NotifiedTrack> track;
    bool playing = false;
    std::function<void()> onChange;

    std::optional<NotifiedTrack> currentTrack() const override { return track; }
    bool isPlaying() const override { return playing; }
    void observe(QObject *, std::function<void()> f) override { onChange = std::move(f); }

    // Updates both fields before notifying, so the observer doesn't see a new track paired with
    // the old playing flag. It needs a service already observing, since an empty callback throws.
    // Tests that want a silent change write the fields directly.
    void set(std::optional<NotifiedTrack> t, bool p)
    {
        track = std::move(t);
        playing = p;
        onChange();
    }
};

// Grants permission at once and keeps each notification in order, so a test can look at its text
// and identifier as well as the count.
class FakeNotifier : public DesktopNotifier
{
public:
    QList<DesktopNotification> posted;
    Task<bool> requestAuthorization() override { co_return true; }
    Task<void> post(DesktopNotification n) override
    {
        posted.append(n);
        co_return;
    }
};

// Lets pending coroutine steps and queued events run. The manual clock doesn't move here, so a
// wait measured on it stays pending until a test advances it.
void spin()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

const NotifiedTrack A{"a", "Alpha", "X, Y"};
// The empty artist is deliberate input for the fallback body text.
const NotifiedTrack B{"b", "Beta", ""};

// Construction is split from start() so a test can change the setting or the track before the
// service exists. The service is declared last and so destroyed first, while the clock and the
// setting it uses are still alive. The lambda holds a pointer to this object, so a Rig must stay
// where it was created.
struct Rig
{
    ManualClock clock;
    bool show = true;
    std::shared_ptr<FakeTrackSource> player = std::make_shared<FakeTrackSource>();
    std::shared_ptr<FakeNotifier> notifier = std::make_shared<FakeNotifier>();
    std::unique_ptr<NotificationService> service;

    void start() { service = std::make_unique<NotificationService>(player, [this] { return show; }, notifier, clock); }
};

} // namespace

class TestNotificationService : public QObject
{
    Q_OBJECT

private slots:
    void sequences()
    {
        Rig rig;
        rig.start();
        rig.player->set(A, true);
        spin();
        QCOMPARE(rig.notifier->posted.size(), 1);
        // The identifier is a fixed prefix followed by the track's id, so the same track gets the
        // same identifier on each announcement.
        QCOMPARE(rig.notifier->posted[0].identifier, QString("track-change-a"));
        QCOMPARE(rig.notifier->posted[0].title, QString("Alpha"));
        QCOMPARE(rig.notifier->posted[0].body, QString("X, Y"));
        // Pause and resume: no repeat.
        rig.player->set(A, false);
        spin();
        rig.player->set(A, true);
        spin();
        QCOMPARE(rig.notifier->posted.size(), 1);
        // B, then A again: three in all, A under its first identifier.
        rig.player->set(B, true);
        spin();
        rig.player->set(A, true);
        spin();
        // Returning to A counts as a change because B came between, unlike the pause and resume
        // above.
        QCOMPARE(rig.notifier->posted.size(), 3);
        QCOMPARE(rig.notifier->posted[1].body, QString("Unknown Artist"));
        QCOMPARE(rig.notifier->posted[2].identifier, QString("track-change-a"));
    }

    // A track already present at startup but not playing must stay unannounced, without being
    // marked as done: the first time it plays, it is posted once.
    void restoredPausedTrackWaitsUntilPlaying()
    {
        Rig rig;
        // Written directly because nothing observes the source yet, so set() would call an empty
        // callback.
        rig.player->track = A;
        rig.start();
        spin();
        rig.player->set(A, false);
        spin();
        QCOMPARE(rig.notifier->posted.size(), 0);
        rig.player->set(A, true);
        spin();
        QCOMPARE(rig.notifier->posted.size(), 1);
    }

    // A track whose title is still the placeholder is held back while the service checks again for
    // the real one. At 30 ms nothing has been posted, and at 40 ms the new title is picked up from
    // the source itself, since onChange wasn't called.
    void placeholderResolvedDuringCheck()
    {
        Rig rig;
        rig.start();
        rig.player->set(NotifiedTrack{"p", NotificationService::kPlaceholderTitle, ""}, true);
        spin();
        QCOMPARE(rig.notifier->posted.size(), 0);
        rig.clock.advance(std::chrono::milliseconds(30));
        spin();
        QCOMPARE(rig.notifier->posted.size(), 0);
        // Real metadata arrives without a change the observation sees.
        rig.player->track = NotifiedTrack{"p", "Real", "Z"};
        rig.clock.advance(std::chrono::milliseconds(10));
        spin();
        QCOMPARE(rig.notifier->posted.size(), 1);
        QCOMPARE(rig.notifier->posted[0].title, QString("Real"));
        // The late change signal for the same track must not post it a second time.
        rig.player->onChange();
        spin();
        QCOMPARE(rig.notifier->posted.size(), 1);
    }

    void bodyEscapedForMarkupServers()
    {
        // The ampersand has to be replaced before the angle brackets. In the other order, the "&"
        // of a fresh "&lt;" would be escaped again into "&amp;lt;".
        QCOMPARE(FreedesktopNotifier::escapeBody("Tom & <b>Jerry</b>"), QString("Tom &amp; &lt;b&gt;Jerry&lt;/b&gt;"));
    }

    // A track that starts while the setting is off is still remembered as handled. Turning the
    // setting on and resuming the same track therefore posts nothing.
    void settingOffStillCounts()
    {
        Rig rig;
        rig.show = false;
        rig.start();
        // Created before the track change, so that the skip message is logged while the capture
        // exists.
        LogCapture log;
        rig.player->set(A, true);
        spin();
        QCOMPARE(rig.notifier->posted.size(), 0);
        QVERIFY(log.contains("Notifications disabled in settings, skipping"));
        // Takes effect without a restart, because the service was given a function that reads this
        // field and not a copy of its value.
        rig.show = true;
        rig.player->set(A, false);
        spin();
        rig.player->set(A, true);
        spin();
        QCOMPARE(rig.notifier->posted.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestNotificationService)
#include "tst_notificationservice.moc"
