/*
 * Exposes the player to D-Bus clients: QtDBus turns the properties and slots of both adaptors into
 * remote properties and methods. Player reads are answered from the service's state at the moment
 * of the call, and the transport slots become remote commands sent through it. In the other
 * direction the service's seeked signal is relayed to the bus.
 */
#pragma once

// The two MPRIS interfaces on the service's object; they only forward.

#include "platform/media/MprisService.h"

#include <QDBusAbstractAdaptor>
#include <QStringList>

namespace tamro {

class MprisRootAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

public:
    // The service is borrowed. It owns the object that is this adaptor's parent, so the adaptor
    // does not outlive it.
    MprisRootAdaptor(QObject *object, MprisService *service) : QDBusAbstractAdaptor(object), m_service(service) {}

    bool canQuit() const { return false; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Tamro"); }
    QString desktopEntry() const { return QStringLiteral("com.tamro.Tamro"); }
    // The empty lists tell clients that no URI can be opened here, which fits the empty OpenUri
    // below.
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public Q_SLOTS:
    void Raise() { m_service->raise(); }
    // Does nothing, in line with CanQuit reading false.
    void Quit() {}

private:
    MprisService *m_service;
};

class MprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(double Volume READ rate)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    MprisPlayerAdaptor(QObject *object, MprisService *service) : QDBusAbstractAdaptor(object), m_service(service)
    {
        // Signal to signal: QtDBus sends an adaptor's own signals to the bus, so emitting again
        // here is what makes a jump visible to clients.
        connect(service, &MprisService::seeked, this, &MprisPlayerAdaptor::Seeked);
    }

    QString playbackStatus() const { return m_service->playbackStatus(); }
    QVariantMap metadata() const { return m_service->metadata(); }
    qlonglong position() const { return m_service->positionMicroseconds(); }
    // Also backs MinimumRate, MaximumRate and Volume, so all four read 1.0. None of them has a
    // WRITE accessor, so clients cannot change them.
    double rate() const { return 1.0; }
    bool canGoNext() const { return m_service->commandEnabled(RemoteCommand::nextTrack); }
    bool canGoPrevious() const { return m_service->commandEnabled(RemoteCommand::previousTrack); }
    bool canPlay() const { return m_service->commandEnabled(RemoteCommand::play); }
    bool canPause() const { return m_service->commandEnabled(RemoteCommand::pause); }
    bool canSeek() const { return m_service->commandEnabled(RemoteCommand::changePlaybackPosition); }
    bool canControl() const { return true; }

public Q_SLOTS:
    void Play() { m_service->send(RemoteCommand::play); }
    void Pause() { m_service->send(RemoteCommand::pause); }
    void PlayPause() { m_service->send(RemoteCommand::togglePlayPause); }
    // No stopped state of our own: stopping pauses.
    void Stop() { m_service->send(RemoteCommand::pause); }
    void Next() { m_service->send(RemoteCommand::nextTrack); }
    void Previous() { m_service->send(RemoteCommand::previousTrack); }
    // MPRIS offsets are signed microseconds and seekBy takes signed seconds: -5000000 is sent as
    // -5.0.
    void Seek(qlonglong offset) { m_service->send(RemoteCommand::seekBy, double(offset) / 1e6); }
    // The track id is passed along so the service can drop a request made for an earlier track.
    void SetPosition(const QDBusObjectPath &trackId, qlonglong position) { m_service->setPosition(trackId, position); }
    void OpenUri(const QString &) {}

Q_SIGNALS:
    void Seeked(qlonglong Position);

private:
    MprisService *m_service;
};

} // namespace tamro
