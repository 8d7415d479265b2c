// Track notifications reach a mock notification server on a private session
// bus (python3-dbusmock's notification_daemon).

#include "async/TestSupport.h"
#include "platform/notifications/FreedesktopNotifier.h"
#include "services/nowplaying/NotificationService.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace tamro;

namespace {

// Holds the track for the service to read. Changing the fields is silent until onChange is called.
class TrackSource : public NotificationTrackSource
{
public:
    std::optional<NotifiedTrack> track;
    bool playing = false;
    std::function<void()> onChange;
    std::optional<NotifiedTrack> currentTrack() const override { return track; }
    bool isPlaying() const override { return playing; }
    void observe(QObject *, std::function<void()> f) override { onChange = std::move(f); }
};

} // namespace

// The notification server is a separate process, started once and stopped after the last test.
// What is checked is therefore what really crossed the bus, not what the notifier believes it
// sent.
class TestNotificationIntegration : public QObject
{
    Q_OBJECT

    QProcess mock;

private slots:
    void initTestCase()
    {
        // The system interpreter carries python3-dbusmock; a user one on PATH may not.
        const QString python = QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
        mock.start(python, {"-m", "dbusmock", "--session", "-t", "notification_daemon"});
        QVERIFY(mock.waitForStarted(5000));
        // A started process hasn't necessarily claimed its bus name yet. Polling for the name
        // keeps the first notification from being sent before anyone can receive it.
        QTRY_VERIFY_WITH_TIMEOUT(
            QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.Notifications"), 10000);
    }
    void cleanupTestCase()
    {
        mock.terminate();
        // Gives the server time to exit after the polite request. A QProcess destroyed while still
        // running kills its child and prints a warning.
        mock.waitForFinished(5000);
    }

    void threeNotificationsForABA()
    {
        auto notifier = std::make_shared<FreedesktopNotifier>();
        // Authorization is an asynchronous task, so runSync() drives it to its result before any
        // track is announced.
        QVERIFY(runSync(notifier->requestAuthorization()));
        auto player = std::make_shared<TrackSource>();
        NotificationService service(player, [] { return true; }, notifier);
        // Alpha comes back after Beta and must be announced again, so remembering every track ever
        // shown would fail here. Its artist text holds markup characters, which sends them through
        // the real notifier as well.
        for (const NotifiedTrack &t : {NotifiedTrack{"a", "Alpha", "X & <Y>"}, NotifiedTrack{"b", "Beta", "Z"},
                                       NotifiedTrack{"a", "Alpha", "X & <Y>"}}) {
            player->track = t;
            player->playing = true;
            // The callback is there only once the service has been built around this source.
            // Calling it empty would throw.
            player->onChange();
            // Runs the event loop between tracks so that each notification can go out before the
            // next track replaces the one being read.
            QTest::qWait(200);
        }
        QDBusInterface mockIface("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                 "org.freedesktop.DBus.Mock");
        QDBusMessage reply = mockIface.call("GetMethodCalls", "Notify");
        // A failed call also yields a message, of the error type. Checking this first keeps a bus
        // error from looking like an empty list of calls.
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        const QDBusArgument calls = reply.arguments().value(0).value<QDBusArgument>();
        int count = 0;
        calls.beginArray();
        while (!calls.atEnd()) {
            // Each entry is a structure holding a timestamp and the argument list. Both fields are
            // read, though neither is used, because the cursor must reach the end of the structure
            // before the next entry can be opened.
            calls.beginStructure();
            qulonglong stamp = 0;
            QVariantList args;
            calls >> stamp >> args;
            calls.endStructure();
            ++count;
        }
        calls.endArray();
        // The log began with the mock process and no other test here posts, so the count is exact:
        // one each for Alpha, Beta and Alpha again.
        QCOMPARE(count, 3);
    }
};

QTEST_GUILESS_MAIN(TestNotificationIntegration)
#include "tst_notificationintegration.moc"
