#pragma once

// Publishes the tracklist of the long video playing now, for the player bar's
// sub-track segments and menu. The player core reports every change of its
// current track or duration; one parse per long video, one retry after a
// transient failure, everything dropped when the video changes.

#include "async/Clock.h"
#include "async/Task.h"
#include "services/player/PlayerCollaborators.h"
#include "services/scrobbling/MixTracklist.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace tamro {

class MixTracklistParser;

class NowPlayingTracklistProvider : public QObject, public NowPlayingTracklistUpdating
{
    Q_OBJECT

public:
    // Longer videos than this (seconds) may be mixes.
    static constexpr double longVideoThreshold = 600;

    NowPlayingTracklistProvider(MixTracklistParser *parser, Duration retryDelay, int maxTransientRetryAttempts,
                                Clock &clock = Clock::system(), QObject *parent = nullptr);
    ~NowPlayingTracklistProvider() override;

    // Only ever a list that is a mix.
    const std::optional<MixTracklist> &tracklist() const { return m_tracklist; }
    const std::optional<QString> &currentVideoId() const { return m_currentVideoId; }
    qint64 parseGeneration() const { return m_parseGeneration; }
    int transientRetryAttempts() const { return m_transientRetryAttempts; }

    // The player's current track and the duration it knows for its video (0: none).
    void update(const std::optional<Song> &track, double duration) override;

Q_SIGNALS:
    void tracklistChanged();

private:
    Task<void> parse(QPointer<MixTracklistParser> parser, Song track, double duration, qint64 generation);
    Task<void> retryLater(Song track, double duration, qint64 generation);
    void scheduleTransientRetry(const Song &track, double duration, qint64 generation);
    void publish(MixTracklist tracklist, const QString &title);
    void reset(const std::optional<QString> &videoId);
    void setTracklist(std::optional<MixTracklist> tracklist);

    QPointer<MixTracklistParser> m_parser;
    Duration m_retryDelay;
    int m_maxTransientRetryAttempts;
    Clock &m_clock;
    std::optional<MixTracklist> m_tracklist;
    std::optional<QString> m_currentVideoId;
    std::optional<QString> m_attemptedVideoId;
    TaskHandle<void> m_parseTask;
    TaskHandle<void> m_retryTask;
    qint64 m_parseGeneration = 0;
    int m_transientRetryAttempts = 0;
};

} // namespace tamro
