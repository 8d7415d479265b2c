// Background completion of queue entries that carry placeholder metadata:
// one request at a time, at most three attempts per entry.

#include "async/DiagnosticsLogger.h"
#include "models/YTMusicClientProtocol.h"
#include "services/player/PlayerService.h"

#include <QPointer>

#include <algorithm>

namespace tamro {

namespace {

bool isRealArtistName(const Artist &artist)
{
    return !artist.name.isEmpty() && artist.name != QLatin1String("Unknown Artist");
}

bool hasRealArtist(const Song &song)
{
    return std::any_of(song.artists.begin(), song.artists.end(), isRealArtistName);
}

bool isPlaceholderTitle(const QString &title)
{
    return title.isEmpty() || title == QLatin1String("Loading...");
}

template<class T>
std::optional<T> orElse(const std::optional<T> &current, const std::optional<T> &response)
{
    return current ? current : response;
}

void logEnrichmentStart(qsizetype count)
{
    qCInfo(lcPlayer, "Enriching metadata for %lld songs in queue", qlonglong(count));
}

void logEnrichmentFailure(const QString &videoId, const char *error)
{
    qCDebug(lcPlayer, "Failed to enrich metadata for song %s: %s", qUtf8Printable(videoId), error);
}

void logEnrichmentEnd(bool saved)
{
    if (saved)
        qCInfo(lcPlayer, "Queue metadata enrichment complete, saved to persistence");
    else
        qCInfo(lcPlayer, "Queue metadata enrichment complete, no queue updates to persist");
}

} // namespace

namespace enrichmentdetail {

// Marks the one queue write that enrichment makes, so that it neither
// restarts enrichment nor resets the attempt counts.
class ApplyingScope
{
public:
    explicit ApplyingScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~ApplyingScope() { m_flag = false; }
    ApplyingScope(const ApplyingScope &) = delete;
    ApplyingScope &operator=(const ApplyingScope &) = delete;

private:
    bool &m_flag;
};

} // namespace enrichmentdetail

bool PlayerService::songNeedsQueueEnrichment(const Song &song)
{
    return !hasRealArtist(song) || isPlaceholderTitle(song.title) || !song.thumbnailURL;
}

Song PlayerService::mergingQueueMetadata(const Song &current, const Song &response, bool includesAccountMetadata)
{
    Song merged = current;
    if (isPlaceholderTitle(current.title))
        merged.title = response.title;
    if (!hasRealArtist(current))
        merged.artists = response.artists;
    merged.album = orElse(current.album, response.album);
    merged.duration = orElse(current.duration, response.duration);
    merged.thumbnailURL = orElse(current.thumbnailURL, response.thumbnailURL);
    if (includesAccountMetadata) {
        merged.isPlayable = response.isPlayable;
        merged.likeStatus = orElse(current.likeStatus, response.likeStatus);
        merged.isInLibrary = orElse(current.isInLibrary, response.isInLibrary);
        merged.feedbackTokens = orElse(current.feedbackTokens, response.feedbackTokens);
    }
    merged.hasVideo = orElse(current.hasVideo, response.hasVideo);
    merged.musicVideoType = orElse(current.musicVideoType, response.musicVideoType);
    merged.isExplicit = orElse(current.isExplicit, response.isExplicit);
    merged.playlistSetVideoId.reset();
    merged.audioTrackVideoId = orElse(current.audioTrackVideoId, response.audioTrackVideoId);
    return merged;
}

QList<PlayerService::QueueEnrichmentItem> PlayerService::identifySongsNeedingEnrichment() const
{
    QList<QueueEnrichmentItem> items;
    for (const QueueEntry &entry : m_queueStorage) {
        if (songNeedsQueueEnrichment(entry.song))
            items.append({entry.id, entry.song->videoId});
    }
    return items;
}

QList<PlayerService::QueueEnrichmentItem> PlayerService::identifyEnrichableSongsNeedingEnrichment() const
{
    QList<QueueEnrichmentItem> items = identifySongsNeedingEnrichment();
    items.removeIf([this](const QueueEnrichmentItem &item) {
        return queueEnrichmentAttemptsByEntryID.value(item.entryID, 0) >= queueEnrichmentAttemptLimit;
    });
    return items;
}

void PlayerService::pruneQueueEnrichmentAttemptState()
{
    if (queueEnrichmentAttemptsByEntryID.isEmpty())
        return;
    QSet<QUuid> present;
    for (const QueueEntry &entry : m_queueStorage)
        present.insert(entry.id);
    queueEnrichmentAttemptsByEntryID.removeIf(
        [&present](const QHash<QUuid, int>::iterator &it) { return !present.contains(it.key()); });
}

void PlayerService::scheduleQueueEnrichmentIfNeeded(std::optional<Duration> delay)
{
    pruneQueueEnrichmentAttemptState();
    if (!m_ytMusicClient) {
        stopQueueEnrichmentService();
        return;
    }
    if (identifySongsNeedingEnrichment().isEmpty()) {
        queueEnrichmentAttemptsByEntryID.clear();
        stopQueueEnrichmentService();
        return;
    }
    if (identifyEnrichableSongsNeedingEnrichment().isEmpty()) {
        stopQueueEnrichmentService();
        return;
    }
    if (isQueueEnrichmentRunning) {
        queueEnrichmentNeedsReschedule = true;
        return;
    }
    if (enrichmentTask.isValid())
        return;
    const qint64 generation = ++queueEnrichmentGeneration;
    const Duration wait = delay.value_or(queueEnrichmentInitialDelay);
    enrichmentTask = spawn([self = QPointer<PlayerService>(this), generation, wait]() -> Task<void> {
        if (!self)
            co_return;
        bool interrupted = false;
        try {
            co_await self->clock().sleep(wait);
        } catch (const CancellationError &) {
            interrupted = true;
        }
        if (interrupted || isCancelled()) {
            if (self && self->queueEnrichmentGeneration == generation)
                self->enrichmentTask = {};
            co_return;
        }
        if (self)
            co_await self->runScheduledQueueEnrichment(generation);
    });
}

void PlayerService::stopQueueEnrichmentService()
{
    queueEnrichmentNeedsReschedule = false;
    ++queueEnrichmentGeneration;
    queueEnrichmentRunningGeneration.reset();
    isQueueEnrichmentRunning = false;
    if (enrichmentTask.isValid()) {
        enrichmentTask.cancel();
        enrichmentTask = {};
    }
}

Task<void> PlayerService::runScheduledQueueEnrichment(qint64 generation)
{
    const QPointer<PlayerService> self(this);
    if (queueEnrichmentGeneration != generation)
        co_return;
    const QList<QueueEnrichmentItem> items = identifyEnrichableSongsNeedingEnrichment();
    if (!m_ytMusicClient || items.isEmpty()) {
        if (queueEnrichmentGeneration == generation)
            enrichmentTask = {};
        co_return;
    }
    isQueueEnrichmentRunning = true;
    queueEnrichmentRunningGeneration = generation;
    queueEnrichmentNeedsReschedule = false;

    co_await enrichQueueMetadata(items);
    if (!self)
        co_return;

    if (queueEnrichmentRunningGeneration == generation) {
        queueEnrichmentRunningGeneration.reset();
        isQueueEnrichmentRunning = false;
    }
    if (queueEnrichmentGeneration != generation || isCancelled())
        co_return;
    const bool rescheduleRequested = queueEnrichmentNeedsReschedule;
    const bool itemsRemain = !identifyEnrichableSongsNeedingEnrichment().isEmpty();
    if (queueEnrichmentGeneration == generation)
        enrichmentTask = {};
    if (rescheduleRequested)
        scheduleQueueEnrichmentIfNeeded();
    else if (itemsRemain)
        scheduleQueueEnrichmentIfNeeded(queueEnrichmentRetryDelay);
}

Task<void> PlayerService::enrichQueueMetadata(std::optional<QList<QueueEnrichmentItem>> songsToEnrich)
{
    YTMusicClientProtocol *const client = m_ytMusicClient;
    if (!client)
        co_return;
    const QList<QueueEnrichmentItem> items = songsToEnrich ? *songsToEnrich : identifySongsNeedingEnrichment();
    if (items.isEmpty())
        co_return;
    const QPointer<PlayerService> self(this);
    logEnrichmentStart(items.size());

    bool updatedQueue = false;
    for (const QueueEnrichmentItem &item : items) {
        if (isCancelled())
            break;
        if (!queueEnrichmentEntryIndex(item))
            continue;
        queueEnrichmentAttemptsByEntryID[item.entryID] += 1;

        Song response;
        try {
            response = co_await client->getSong(item.videoId);
        } catch (const CancellationError &) {
            // A stop during the request ends the run like the check above.
            break;
        } catch (const std::exception &error) {
            if (!self)
                co_return;
            logEnrichmentFailure(item.videoId, error.what());
            continue;
        }
        if (!self)
            co_return;
        if (isCancelled())
            break;

        if (applyQueueEnrichmentResult(item, response))
            updatedQueue = true;

        if (items.size() >= 2) {
            try {
                co_await m_clock.sleep(std::chrono::milliseconds(100));
            } catch (const CancellationError &) {
                // The next item's check ends the loop.
            }
            if (!self)
                co_return;
        }
    }

    if (!self)
        co_return;
    if (updatedQueue)
        saveQueueForPersistence(std::nullopt, true);
    logEnrichmentEnd(updatedQueue);
}

// Entry ids are unique within a queue, so the indexed lookup finds the first match.
std::optional<int> PlayerService::queueEnrichmentEntryIndex(const QueueEnrichmentItem &item) const
{
    const std::optional<int> index = queueIndexOfEntry(item.entryID);
    if (!index || m_queueStorage.at(*index).song->videoId != item.videoId)
        return std::nullopt;
    return index;
}

bool PlayerService::applyQueueEnrichmentResult(const QueueEnrichmentItem &item, const Song &response)
{
    const std::optional<int> index = queueEnrichmentEntryIndex(item);
    if (!index || !songNeedsQueueEnrichment(m_queueStorage.at(*index).song))
        return false;
    QList<QueueEntry> entries = m_queueStorage;
    entries[*index].song = mergingQueueMetadata(entries.at(*index).song, response, false);
    const Song merged = entries.at(*index).song;
    // An answer with nothing the entry lacks changes nothing, and saves nothing.
    if (merged.hasSameFields(m_queueStorage.at(*index).song))
        return false;
    {
        const enrichmentdetail::ApplyingScope applying(isApplyingQueueEnrichmentResult);
        setQueue(entries);
    }
    if (!songNeedsQueueEnrichment(merged))
        queueEnrichmentAttemptsByEntryID.remove(item.entryID);
    qCDebug(lcPlayer, "Enriched song %d: '%s' - artists: %s", *index, qUtf8Printable(merged.title),
            qUtf8Printable(merged.artistsDisplay()));
    return true;
}

} // namespace tamro
