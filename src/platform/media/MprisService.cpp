/*
 * Keeps a D-Bus player in step with the Now Playing entry and the remote commands. start() must
 * succeed before property changes are announced: it exports the object, claims a name and records
 * the properties as a baseline. From then on the change signals of the two centres lead to
 * publishChanges(), which sends just the properties that differ from the last set. Client calls
 * come back through send() and setPosition() to the command centre, while reportPosition() turns
 * jumps into seeked.
 */
#include "platform/media/MprisService.h"

#include "async/DiagnosticsLogger.h"
#include "platform/media/MprisAdaptors.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <cmath>

namespace tamro {

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

} // namespace

MprisService::MprisService(NowPlayingCenter *center, RemoteCommandCenter *commands, Hooks hooks,
                           const Clock &clock, QObject *parent)
    : QObject(parent), m_center(center), m_commands(commands), m_hooks(std::move(hooks)), m_clock(clock)
{
    // The adaptors must sit on this object before start() registers it, since ExportAdaptors
    // exposes the interfaces of its adaptor children.
    m_object = new QObject(this);
    new MprisRootAdaptor(m_object, this);
    new MprisPlayerAdaptor(m_object, this);
    connect(center, &NowPlayingCenter::infoChanged, this, &MprisService::publishChanges);
    connect(center, &NowPlayingCenter::playbackStateChanged, this, &MprisService::publishChanges);
    connect(commands, &RemoteCommandCenter::enabledChanged, this, &MprisService::publishChanges);
}

MprisService::~MprisService()
{
    if (m_bus.isConnected() && !m_busName.isEmpty()) {
        m_bus.unregisterObject(kObjectPath);
        m_bus.unregisterService(m_busName);
    }
}

bool MprisService::start(QDBusConnection bus)
{
    if (!bus.isConnected()) {
        qCInfo(lcPlayer) << "No session bus: media controls stay inside the app";
        return false;
    }
    m_bus = bus;
    // The object goes up before the name is claimed, so a client that reacts to the name finds the
    // player already there.
    if (!m_bus.registerObject(kObjectPath, m_object, QDBusConnection::ExportAdaptors)) {
        qCWarning(lcPlayer) << "Could not register the MPRIS object";
        return false;
    }
    m_busName = kBusName;
    if (!m_bus.registerService(m_busName)) {
        // The plain name could not be had, so the process id sets this one apart: with id 4242 it
        // ends in .tamro.instance4242.
        m_busName = kBusName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
        if (!m_bus.registerService(m_busName)) {
            qCWarning(lcPlayer) << "Could not claim an MPRIS bus name";
            m_busName.clear();
            return false;
        }
    }
    // Baseline for publishChanges(): without it the first change would announce every property as
    // changed.
    m_published = playerProperties();
    qCInfo(lcPlayer) << "MPRIS player published as" << m_busName;
    return true;
}

QString MprisService::playbackStatus() const
{
    // A destroyed centre reads as unknown, and both unknown and stopped come out as Stopped.
    switch (m_center ? m_center->playbackState() : NowPlayingPlaybackState::unknown) {
    case NowPlayingPlaybackState::playing:
        return QStringLiteral("Playing");
    case NowPlayingPlaybackState::paused:
        return QStringLiteral("Paused");
    case NowPlayingPlaybackState::stopped:
    case NowPlayingPlaybackState::unknown:
        break;
    }
    return QStringLiteral("Stopped");
}

QDBusObjectPath MprisService::trackIdFor(const std::optional<QString> &videoId)
{
    if (!videoId)
        return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    // Object path elements allow [A-Za-z0-9_]; anything else is spelled _XX.
    QString element;
    for (const char byte : videoId->toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        // The underscore is escaped as well, so two different ids cannot yield the same path:
        // a-b_c becomes a_2Db_5Fc.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            element += QLatin1Char(char(c));
        else
            element += QStringLiteral("_%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    }
    return QDBusObjectPath(QStringLiteral("/com/tamro/Tamro/track/") + element);
}

QDBusObjectPath MprisService::currentTrackId() const
{
    const auto &info = m_center ? m_center->info() : std::optional<NowPlayingInfo>();
    return trackIdFor(info ? info->videoId : std::nullopt);
}

QVariantMap MprisService::metadata() const
{
    QVariantMap map;
    const auto &info = m_center ? m_center->info() : std::optional<NowPlayingInfo>();
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(currentTrackId()));
    if (!info)
        return map;
    map.insert(QStringLiteral("xesam:title"), info->title);
    map.insert(QStringLiteral("xesam:artist"), QStringList{info->artist});
    if (info->album)
        map.insert(QStringLiteral("xesam:album"), *info->album);
    if (info->artUrl)
        map.insert(QStringLiteral("mpris:artUrl"), *info->artUrl);
    // Seconds to microseconds: 215.5 becomes 215500000. A missing or infinite duration leaves the
    // key out, because llround has no usable result for a non-finite value.
    if (info->duration && std::isfinite(*info->duration))
        map.insert(QStringLiteral("mpris:length"), qlonglong(std::llround(*info->duration * 1e6)));
    return map;
}

qlonglong MprisService::positionMicroseconds() const
{
    const double seconds = m_hooks.position ? m_hooks.position() : 0;
    // NaN, infinite, zero and negative positions all read as 0.
    return std::isfinite(seconds) && seconds > 0 ? qlonglong(std::llround(seconds * 1e6)) : 0;
}

bool MprisService::commandEnabled(RemoteCommand command) const
{
    return m_commands && m_commands->isEnabled(command);
}

void MprisService::raise()
{
    if (m_hooks.raise)
        m_hooks.raise();
}

void MprisService::send(RemoteCommand command, std::optional<double> interval, std::optional<double> position)
{
    if (m_commands)
        m_commands->dispatch({command, interval, position});
}

void MprisService::setPosition(const QDBusObjectPath &trackId, qlonglong positionMicroseconds)
{
    // A position meant for another track is stale.
    if (trackId != currentTrackId() || positionMicroseconds < 0)
        return;
    send(RemoteCommand::changePlaybackPosition, std::nullopt, double(positionMicroseconds) / 1e6);
}

void MprisService::reportPosition(double seconds)
{
    if (!std::isfinite(seconds))
        return;
    const Instant now = m_clock.now();
    if (m_lastReportedPosition) {
        const bool playing = m_center && m_center->playbackState() == NowPlayingPlaybackState::playing;
        // Expected progress since the last report: clock time while playing, none otherwise. With
        // a last report of 10 s and the next one 5 s later while playing, 15 is expected, so 16.5
        // stays silent and 18 emits 18000000.
        const double elapsed = playing ? std::chrono::duration<double>(now - m_lastReportAt).count() : 0;
        if (std::abs(seconds - (*m_lastReportedPosition + elapsed)) > 2.0)
            Q_EMIT seeked(qlonglong(std::llround(std::max(seconds, 0.0) * 1e6)));
    }
    // Stored on every finite report, jump or not, so drift is measured from one report to the next
    // and small errors do not add up.
    m_lastReportedPosition = seconds;
    m_lastReportAt = now;
}

QVariantMap MprisService::playerProperties() const
{
    // Position is left out: it moves constantly during playback, clients read it on demand and
    // jumps go out as Seeked.
    return {
        {QStringLiteral("PlaybackStatus"), playbackStatus()},
        {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("CanGoNext"), commandEnabled(RemoteCommand::nextTrack)},
        {QStringLiteral("CanGoPrevious"), commandEnabled(RemoteCommand::previousTrack)},
        {QStringLiteral("CanPlay"), commandEnabled(RemoteCommand::play)},
        {QStringLiteral("CanPause"), commandEnabled(RemoteCommand::pause)},
        {QStringLiteral("CanSeek"), commandEnabled(RemoteCommand::changePlaybackPosition)},
    };
}

void MprisService::publishChanges()
{
    if (m_busName.isEmpty())
        return;
    const QVariantMap now = playerProperties();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // A key missing from the last set yields an invalid QVariant and so counts as changed. A
        // mere pause sends only PlaybackStatus; toggling seekBy changes no key here and sends
        // nothing.
        if (m_published.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    m_published = now;
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, kPropertiesInterface,
                                                     QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the changed values and the invalidated names; the last list
    // is empty because new values are sent along.
    signal << kPlayerInterface << changed << QStringList();
    m_bus.send(signal);
}

} // namespace tamro
