#pragma once

// The transport commands the desktop may send (media keys, MPRIS controls):
// each has an enabled flag, preferred skip intervals and one handler.

#include <QList>
#include <QObject>

#include <array>
#include <functional>
#include <optional>

namespace tamro {

enum class RemoteCommand {
    play,
    pause,
    togglePlayPause,
    nextTrack,
    previousTrack,
    skipForward,
    skipBackward,
    changePlaybackPosition,
    // MPRIS Seek: moves by a signed interval within the track.
    seekBy,
};
inline constexpr int kRemoteCommandCount = 9;

enum class RemoteCommandStatus { success, commandFailed };

struct RemoteCommandEvent
{
    RemoteCommand command = RemoteCommand::play;
    // Skip commands: seconds, when the sender names one; seekBy: signed seconds.
    std::optional<double> interval;
    // changePlaybackPosition: seconds.
    std::optional<double> positionTime;
};

class RemoteCommandCenter : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<RemoteCommandStatus(const RemoteCommandEvent &)>;

    using QObject::QObject;

    bool isEnabled(RemoteCommand command) const { return slot(command).enabled; }
    void setEnabled(RemoteCommand command, bool enabled);
    QList<double> preferredIntervals(RemoteCommand command) const { return slot(command).intervals; }
    void setPreferredIntervals(RemoteCommand command, const QList<double> &intervals);

    void setHandler(RemoteCommand command, Handler handler) { slot(command).handler = std::move(handler); }
    void removeHandler(RemoteCommand command) { slot(command).handler = {}; }
    bool hasHandler(RemoteCommand command) const { return bool(slot(command).handler); }

    // Delivers one event; a disabled command or one without a handler fails.
    RemoteCommandStatus dispatch(const RemoteCommandEvent &event);

Q_SIGNALS:
    void enabledChanged(tamro::RemoteCommand command);

private:
    struct Slot
    {
        bool enabled = false;
        QList<double> intervals;
        Handler handler;
    };
    Slot &slot(RemoteCommand command) { return m_slots[std::size_t(command)]; }
    const Slot &slot(RemoteCommand command) const { return m_slots[std::size_t(command)]; }

    std::array<Slot, kRemoteCommandCount> m_slots;
};

} // namespace tamro
