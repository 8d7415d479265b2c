#pragma once

// Renders the Now Playing entry and the remote commands as an MPRIS 2 player
// on the session bus, so desktop shells, media keys daemons and playerctl
// see the app.

#include "async/Clock.h"
#include "platform/media/NowPlayingCenter.h"
#include "platform/media/RemoteCommandCenter.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>

namespace tamro {

class MprisService : public QObject
{
    Q_OBJECT

public:
    static inline const QString kBusName = QStringLiteral("org.mpris.MediaPlayer2.tamro");
    static inline const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");

    struct Hooks
    {
        // Raise: bring the main window back.
        std::function<void()> raise;
        // Seconds, read from the routed player on demand.
        std::function<double()> position;
    };

    MprisService(NowPlayingCenter *center, RemoteCommandCenter *commands, Hooks hooks,
                const Clock &clock = Clock::system(), QObject *parent = nullptr);
    ~MprisService() override;
    // What it was built with; the composition root's test reads it.
    const Hooks &hooks() const { return m_hooks; }

    // Registers the object and claims the bus name (a per-process name when
    // taken). False without a session bus: the centre then stands alone.
    bool start(QDBusConnection bus = QDBusConnection::sessionBus());
    QString busName() const { return m_busName; }

    // What the adaptors read.
    QString playbackStatus() const;
    QVariantMap metadata() const;
    qlonglong positionMicroseconds() const;
    bool commandEnabled(RemoteCommand command) const;
    QDBusObjectPath currentTrackId() const;
    static QDBusObjectPath trackIdFor(const std::optional<QString> &videoId);

    void raise();
    void send(RemoteCommand command, std::optional<double> interval = {}, std::optional<double> position = {});
    void setPosition(const QDBusObjectPath &trackId, qlonglong positionMicroseconds);

    // A position report of the routed player (seconds). One that departs
    // from steady playback by over 2 s is announced as Seeked.
    void reportPosition(double seconds);

Q_SIGNALS:
    void seeked(qlonglong positionMicroseconds);

private:
    void publishChanges();
    QVariantMap playerProperties() const;

    QPointer<NowPlayingCenter> m_center;
    QPointer<RemoteCommandCenter> m_commands;
    Hooks m_hooks;
    QDBusConnection m_bus{QString()};
    QString m_busName;
    QObject *m_object = nullptr;
    QVariantMap m_published;
    const Clock &m_clock;
    std::optional<double> m_lastReportedPosition;
    Instant m_lastReportAt;
};

} // namespace tamro
