#pragma once

// Media keys and desktop transport controls land here first. A capture only
// stamps and appends under a lock, so delivery is never held up by transport
// work; one drain at a time hands the commands on in capture order.

#include "async/Clock.h"

#include <QList>

#include <functional>
#include <mutex>

namespace tamro {

enum class RemoteMusicCommandDirection { forward, backward };

struct RemoteMusicCommandPayload
{
    // relativeSeek moves by `interval` seconds (signed) without changing tracks.
    enum class Kind { nextPrevious, skip, absoluteSeek, play, pause, togglePlayPause, relativeSeek };

    Kind kind = Kind::play;
    RemoteMusicCommandDirection direction = RemoteMusicCommandDirection::forward;
    // skip: seconds; relativeSeek: signed seconds.
    double interval = 0;
    // absoluteSeek: seconds.
    double position = 0;

    static RemoteMusicCommandPayload simple(Kind kind) { return {kind, RemoteMusicCommandDirection::forward, 0, 0}; }
    static RemoteMusicCommandPayload nextPrevious(RemoteMusicCommandDirection direction)
    {
        return {Kind::nextPrevious, direction, 0, 0};
    }
    static RemoteMusicCommandPayload skip(double interval, RemoteMusicCommandDirection direction)
    {
        return {Kind::skip, direction, interval, 0};
    }
    static RemoteMusicCommandPayload absoluteSeek(double position)
    {
        return {Kind::absoluteSeek, RemoteMusicCommandDirection::forward, 0, position};
    }
    static RemoteMusicCommandPayload relativeSeek(double delta)
    {
        return {Kind::relativeSeek, RemoteMusicCommandDirection::forward, delta, 0};
    }

    friend bool operator==(const RemoteMusicCommandPayload &, const RemoteMusicCommandPayload &) = default;
};

struct CapturedRemoteMusicCommand
{
    quint64 sequence = 0;
    double issuedAtMilliseconds = 0;
    Instant admittedAt;
    RemoteMusicCommandPayload payload;

    friend bool operator==(const CapturedRemoteMusicCommand &, const CapturedRemoteMusicCommand &) = default;
};

// Safe to capture from any thread; drained on the main thread.
class RemoteMusicCommandIngress
{
public:
    explicit RemoteMusicCommandIngress(const Clock &clock = Clock::system()) : m_clock(clock) {}

    // Appends one command stamped now. True when the caller must schedule a
    // drain (the ingress was idle); later captures join that drain.
    bool capture(const RemoteMusicCommandPayload &payload);

    // Hands every pending command to `handle` in capture order, including
    // ones captured meanwhile, and leaves the ingress idle. The lock is not
    // held while `handle` runs.
    void drain(const std::function<void(const CapturedRemoteMusicCommand &)> &handle);

    bool isDrainScheduled() const;

private:
    const Clock &m_clock;
    mutable std::mutex m_mutex;
    quint64 m_nextSequence = 0;
    QList<CapturedRemoteMusicCommand> m_pending;
    bool m_isDrainScheduled = false;
};

} // namespace tamro
