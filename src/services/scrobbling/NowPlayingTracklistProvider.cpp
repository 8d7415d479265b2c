/*
 * Follows the playing track and keeps its tracklist when the parser finds a mix. An update for a
 * new video resets all state, and a long enough video then starts one parse, which ends in
 * publishing, in giving up or in a delayed retry that goes through update again. Each reset raises
 * a generation number, and the coroutines compare it with their own after every wait, so late
 * results are dropped.
 */
#include "services/scrobbling/NowPlayingTracklistProvider.h"
#include "async/TaskHold.h"

#include "async/DiagnosticsLogger.h"
#include "services/scrobbling/MixTracklistParser.h"

namespace tamro {

NowPlayingTracklistProvider::NowPlayingTracklistProvider(MixTracklistParser *parser, Duration retryDelay,
                                                         int maxTransientRetryAttempts, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_parser(parser)
    , m_retryDelay(retryDelay)
    , m_maxTransientRetryAttempts(maxTransientRetryAttempts)
    , m_clock(clock)
{
}

NowPlayingTracklistProvider::~NowPlayingTracklistProvider()
{
    m_parseTask.cancel();
    m_retryTask.cancel();
}

void NowPlayingTracklistProvider::update(const std::optional<Song> &track, double duration)
{
    if (!track) {
        reset(std::nullopt);
        return;
    }
    const QString &videoId = track->videoId;
    const QString trimmed = videoId.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("unknown")) {
        reset(std::nullopt);
        return;
    }
    if (m_currentVideoId != videoId)
        reset(videoId);
    // Exactly 600 seconds is still too short. A video whose duration is not known yet returns here
    // without being marked as attempted, so a later update with the real duration can still start
    // the parse.
    if (m_tracklist || m_attemptedVideoId == videoId || duration <= longVideoThreshold || !m_parser)
        return;
    m_attemptedVideoId = videoId;
    m_parseTask = spawnHeld(*this, [this, parser = m_parser, track = *track, duration, generation = m_parseGeneration] {
        return parse(parser, track, duration, generation);
    });
}

Task<void> NowPlayingTracklistProvider::parse(QPointer<MixTracklistParser> parser, Song track, double duration,
                                              qint64 generation)
{
    QPointer<NowPlayingTracklistProvider> self(this);
    if (!parser)
        co_return;
    std::optional<MixTracklist> answer = co_await parser->parseTracklist(track.videoId);
    // The id alone is not enough: after switching from A to B and back to A it matches again, but
    // the generation has moved on. The handle below may be cleared only after this check, as it
    // could belong to a newer parse.
    if (!self || self->m_currentVideoId != track.videoId || self->m_parseGeneration != generation)
        co_return;
    self->m_parseTask = {};
    if (isCancelled())
        co_return;
    if (answer && answer->isMix()) {
        self->publish(std::move(*answer), track.title);
        co_return;
    }
    // A cache entry means a definitive answer: no mix tracklist.
    if (parser && parser->cache().contains(track.videoId))
        co_return;
    // With a limit of 1, the first failure sees 0 and retries; the second sees 1 and stops.
    if (self->m_transientRetryAttempts >= self->m_maxTransientRetryAttempts)
        co_return;
    ++self->m_transientRetryAttempts;
    self->scheduleTransientRetry(track, duration, generation);
}

void NowPlayingTracklistProvider::scheduleTransientRetry(const Song &track, double duration, qint64 generation)
{
    m_retryTask =
        spawnHeld(*this, [this, track, duration, generation] { return retryLater(track, duration, generation); });
}

Task<void> NowPlayingTracklistProvider::retryLater(Song track, double duration, qint64 generation)
{
    QPointer<NowPlayingTracklistProvider> self(this);
    // Clock and delay are taken before the wait, so the provider is not touched again until self
    // has been checked.
    ClockRef clock(m_clock);
    const Duration delay = m_retryDelay;
    try {
        co_await clock->sleep(delay);
    } catch (const CancellationError &) {
        co_return;
    }
    if (!self || isCancelled())
        co_return;
    if (self->m_currentVideoId != track.videoId || self->m_parseGeneration != generation)
        co_return;
    self->m_retryTask = {};
    // Without this, update would take the video as already attempted and return. The retry count
    // stays, since update resets only for another video.
    self->m_attemptedVideoId.reset();
    self->update(track, duration);
}

void NowPlayingTracklistProvider::publish(MixTracklist tracklist, const QString &title)
{
    // Counted before the list is moved away.
    const qlonglong count = tracklist.entries().size();
    setTracklist(std::move(tracklist));
    qCInfo(lcPlayer, "Now-playing tracklist loaded: %lld sub-tracks", count);
    qCDebug(lcPlayer, "Now-playing tracklist is for %s", qPrintable(title));
}

void NowPlayingTracklistProvider::reset(const std::optional<QString> &videoId)
{
    m_parseTask.cancel();
    m_parseTask = {};
    m_retryTask.cancel();
    m_retryTask = {};
    ++m_parseGeneration;
    m_currentVideoId = videoId;
    m_attemptedVideoId.reset();
    m_transientRetryAttempts = 0;
    // Comes last so that slots run by the signal see the new video id and generation.
    setTracklist(std::nullopt);
}

void NowPlayingTracklistProvider::setTracklist(std::optional<MixTracklist> tracklist)
{
    if (m_tracklist == tracklist)
        return;
    m_tracklist = std::move(tracklist);
    Q_EMIT tracklistChanged();
}

} // namespace tamro
