#pragma once

// The six player values the scrobbling coordinator watches, behind one
// interface so the coordinator can be driven without a player page.

#include "models/Song.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace tamro {

class PlayerService;

class ScrobblePlayerSource
{
public:
    virtual ~ScrobblePlayerSource() = default;

    virtual std::optional<Song> currentTrack() const = 0;
    virtual bool isPlaying() const = 0;
    // Seconds.
    virtual double progress() const = 0;
    // Seconds; 0 when unknown.
    virtual double duration() const = 0;
    // The video of the last playback state the page reported.
    virtual std::optional<QString> playbackStateVideoId() const = 0;
    virtual qint64 playbackStateObservationSequence() const = 0;
    // Calls `onChange` after every change of one of the six values, while
    // `context` lives.
    virtual void observe(QObject *context, std::function<void()> onChange) = 0;
};

class PlayerServiceScrobbleSource final : public ScrobblePlayerSource
{
public:
    explicit PlayerServiceScrobbleSource(PlayerService *player);

    std::optional<Song> currentTrack() const override;
    bool isPlaying() const override;
    double progress() const override;
    double duration() const override;
    std::optional<QString> playbackStateVideoId() const override;
    qint64 playbackStateObservationSequence() const override;
    void observe(QObject *context, std::function<void()> onChange) override;

private:
    QPointer<PlayerService> m_player;
};

} // namespace tamro
