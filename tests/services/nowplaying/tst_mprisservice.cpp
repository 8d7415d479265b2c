// What the MPRIS player reports, off the bus: track ids, metadata, status,
// and when a position report counts as a seek.

#include "async/ManualClock.h"
#include "platform/media/MprisService.h"

#include <QSignalSpy>
#include <QTest>

using namespace tamro;

class TestMprisService : public QObject
{
    Q_OBJECT

private slots:
    void trackIds_data()
    {
        // The column type must match the type named in QFETCH exactly, or the test aborts when it
        // fetches the value.
        QTest::addColumn<std::optional<QString>>("videoId");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << std::optional<QString>("dQw4w9WgXcQ") << "/com/tamro/Tamro/track/dQw4w9WgXcQ";
        // The underscore is escaped too, since it introduces an escape: '-' becomes _2D and '_'
        // becomes _5F. Otherwise the ids "a-b" and "a_2Db" would give the same path.
        QTest::newRow("dash and underscore") << std::optional<QString>("a-b_c") << "/com/tamro/Tamro/track/a_2Db_5Fc";
        QTest::newRow("none") << std::optional<QString>() << "/org/mpris/MediaPlayer2/TrackList/NoTrack";
    }
    void trackIds()
    {
        QFETCH(std::optional<QString>, videoId);
        QFETCH(QString, path);
        QCOMPARE(MprisService::trackIdFor(videoId).path(), path);
    }

    // Checks the same service before and after the center is filled, so the second half also shows
    // that status and metadata follow later changes.
    void metadataAndStatus()
    {
        NowPlayingCenter center;
        RemoteCommandCenter commands;
        MprisService service(&center, &commands, {});
        QCOMPARE(service.playbackStatus(), QString("Stopped"));
        QCOMPARE(service.metadata().size(), 1); // the NoTrack id only

        // The length is given in seconds and reported in microseconds, as MPRIS requires: 2.5
        // becomes 2,500,000.
        center.setInfo(NowPlayingInfo{"T", "A, B", QString("Al"), std::nullopt, 2.5, QString("v1"), std::nullopt});
        center.setPlaybackState(NowPlayingPlaybackState::paused);
        const QVariantMap m = service.metadata();
        QCOMPARE(service.playbackStatus(), QString("Paused"));
        QCOMPARE(m.value("xesam:title").toString(), QString("T"));
        // The artist text stays one list entry. It isn't split at the comma, though MPRIS carries
        // artists as a list.
        QCOMPARE(m.value("xesam:artist").toStringList(), QStringList{"A, B"});
        QCOMPARE(m.value("xesam:album").toString(), QString("Al"));
        QCOMPARE(m.value("mpris:length").toLongLong(), 2'500'000LL);
        // The key is left out altogether, so a client doesn't receive an empty address.
        QVERIFY(!m.contains("mpris:artUrl"));
    }

    // A client may send a position for a track that has just been replaced, so the request carries
    // the track id and is dropped when that id isn't the current one.
    void setPositionOnlyForCurrentTrack()
    {
        NowPlayingCenter center;
        RemoteCommandCenter commands;
        QList<double> positions;
        commands.setEnabled(RemoteCommand::changePlaybackPosition, true);
        commands.setHandler(RemoteCommand::changePlaybackPosition, [&](const RemoteCommandEvent &e) {
            // Reading the optional without a check relies on this command carrying a position.
            positions << *e.positionTime;
            return RemoteCommandStatus::success;
        });
        MprisService service(&center, &commands, {});
        center.setInfo(NowPlayingInfo{"T", "A", {}, {}, {}, QString("v1"), {}});
        service.setPosition(MprisService::trackIdFor(QString("other")), 5'000'000);
        service.setPosition(MprisService::trackIdFor(QString("v1")), 42'000'000);
        // Only the second request gets through, and 42,000,000 microseconds reach the handler as
        // 42 seconds.
        QCOMPARE(positions, QList<double>{42});
    }

    // A report counts as a seek when it departs from where steady playback would be. After 10 s
    // and five seconds of clock time, 15 is expected, so 15.5 passes silently. One second later
    // about 16.5 is expected, so 60 raises the signal.
    void seekedOnlyWhenDeparting()
    {
        // Declared before the service that uses it, so it is destroyed after it. The manual clock
        // makes elapsed time exact, with no real waiting.
        ManualClock clock;
        NowPlayingCenter center;
        RemoteCommandCenter commands;
        MprisService service(&center, &commands, {}, clock);
        QSignalSpy seeked(&service, &MprisService::seeked);
        center.setPlaybackState(NowPlayingPlaybackState::playing);
        service.reportPosition(10);
        clock.advance(std::chrono::seconds(5));
        service.reportPosition(15.5); // steady playback
        QCOMPARE(seeked.count(), 0);
        clock.advance(std::chrono::seconds(1));
        service.reportPosition(60);
        QCOMPARE(seeked.count(), 1);
        // The signal carries the new position in microseconds, not the distance jumped.
        QCOMPARE(seeked.at(0).at(0).toLongLong(), 60'000'000LL);
    }
};

QTEST_GUILESS_MAIN(TestMprisService)
#include "tst_mprisservice.moc"
