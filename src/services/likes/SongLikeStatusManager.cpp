/*
 * Rates songs optimistically: a rating shows in the cache at once, the service call follows, and a
 * failed or cancelled call puts the last confirmed status back. enqueueRating() records the change
 * and chains the call behind earlier ones for the same account and song; runRatingMutation() sends
 * it and settleRatingMutation() cleans up. State is kept per account, and session generations mark
 * work begun before a reset. Liked Music pages can be older than a local rating, so
 * beginLikedMusicRequest() must come before the request, reconcileLikedMusicTracks() takes its
 * pages and finishLikedMusicRequest() ends it; overlays hold the local ratings meanwhile.
 */
#include "services/likes/SongLikeStatusManager.h"

#include "async/DiagnosticsLogger.h"
#include "models/YTMusicClientProtocol.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace tamro {

namespace {

template<class Map, class Key>
void removeIfEmpty(Map &map, const Key &key)
{
    const auto it = map.find(key);
    if (it != map.end() && it->isEmpty())
        map.erase(it);
}

// Logging stays out of coroutine frames (the category objects have internal linkage).
void logRatingFailure(const QString &description)
{
    qCCritical(lcAPI, "Failed to rate song: %s", qUtf8Printable(description));
}

void logRated(const QString &videoId, LikeStatus status)
{
    // The video id makes this a debug line.
    qCDebug(lcAPI, "Rated song %s as %s", qUtf8Printable(videoId), qUtf8Printable(rawValue(status)));
}

} // namespace

SongLikeStatusManager::SongLikeStatusManager(QObject *parent)
    : QObject(parent)
{
}

SongLikeStatusManager::~SongLikeStatusManager()
{
    // Rating tasks hold a weak reference and stop at their next resumption.
    for (const MutationTail &tail : std::as_const(m_ratingMutationTails))
        tail.task.cancel();
}

// Created on first use as a child of the application object, which deletes it. Make the first call
// once that object exists, and none after it is gone, as the pointer is not reset.
SongLikeStatusManager &SongLikeStatusManager::shared()
{
    static SongLikeStatusManager *instance = new SongLikeStatusManager(QCoreApplication::instance());
    return *instance;
}

QString SongLikeStatusManager::mutationKey(const QString &accountID, const QString &videoId)
{
    // The null character keeps the two parts apart: without it, account "ab" with song "c" and
    // account "a" with song "bc" would share one key.
    return accountID + QChar(u'\0') + videoId;
}

// ---- Scope, resets, queries ----

void SongLikeStatusManager::setActiveAccountID(const std::optional<QString> &accountID)
{
    const QString key = accountID.value_or(primaryScope);
    if (key == m_activeAccountID)
        return;
    // Runs while the old account is still active, because it works on m_activeAccountID. The old
    // account's cache stays, with its pending ratings put back to their confirmed status, and is
    // shown again on return.
    invalidateSession(false, false);
    m_activeAccountID = key;
    emit activeAccountIDChanged();
    setLastEvents(std::nullopt, std::nullopt);
    qCDebug(lcAPI, "SongLikeStatusManager: Switched cache scope to account %s", qUtf8Printable(key));
}

void SongLikeStatusManager::invalidateSession(bool clearsActiveCache, bool publishesRollbackEvents)
{
    const QString scope = m_activeAccountID;
    QList<LikeStatusEvent> rollbackEvents;
    // Has to come before the maps are cleared below, as it reads m_pending.
    if (!clearsActiveCache)
        rollbackEvents = restorePendingRatings(scope);
    // Moved before the tasks are cancelled, so that a task resumed by the cancellation already
    // sees that its session is over.
    bumpSessionGenerations();
    cancelRatingTasks();
    m_pending.clear();
    m_activeLikedMusicRequestIDs.clear();
    m_overlays.clear();
    if (!clearsActiveCache) {
        if (publishesRollbackEvents)
            publishEvents(rollbackEvents, scope);
        return;
    }
    m_statusCache.remove(scope);
    bumpCacheGeneration();
    m_confirmed.remove(scope);
    m_ratingRevisions.remove(scope);
    setLastEvents(std::nullopt, std::nullopt);
}

// Empties all accounts without publishing rollbacks. The revision and request counters run on, so
// a call from before cannot match a rating made later.
void SongLikeStatusManager::clearCache()
{
    bumpSessionGenerations();
    cancelRatingTasks();
    m_pending.clear();
    m_overlays.clear();
    m_activeLikedMusicRequestIDs.clear();
    m_statusCache.clear();
    bumpCacheGeneration();
    m_ratingRevisions.clear();
    m_confirmed.clear();
    setLastEvents(std::nullopt, std::nullopt);
}

std::optional<LikeStatus> SongLikeStatusManager::status(const QString &videoId,
                                                        const std::optional<QString> &accountID) const
{
    // No account id means the primary account here, while ratingRevision() falls back to the
    // active one.
    const auto scope = m_statusCache.constFind(accountID.value_or(primaryScope));
    if (scope == m_statusCache.cend())
        return std::nullopt;
    const auto entry = scope->constFind(videoId);
    if (entry == scope->cend())
        return std::nullopt;
    return *entry;
}

bool SongLikeStatusManager::isLiked(const Song &song) const
{
    // The cached status wins over the song's own: a cached indifferent makes a song that arrived
    // as liked read as not liked. Only with no cache entry does the song decide.
    const std::optional<LikeStatus> shown = status(song.videoId, m_activeAccountID);
    return shown.has_value() ? *shown == LikeStatus::like : song.likeStatus == LikeStatus::like;
}

bool SongLikeStatusManager::isDisliked(const Song &song) const
{
    const std::optional<LikeStatus> shown = status(song.videoId, m_activeAccountID);
    return shown.has_value() ? *shown == LikeStatus::dislike : song.likeStatus == LikeStatus::dislike;
}

// Takes a status learned from elsewhere as both shown and confirmed. Returns false and changes
// nothing while a local rating of the song is pending or held for an open Liked Music request,
// since the given status may be older than that rating.
bool SongLikeStatusManager::setStatus(LikeStatus status, const QString &videoId)
{
    const QString scope = m_activeAccountID;
    if (shouldPreserveLocalRating(videoId, scope))
        return false;
    setStatus(status, videoId, scope);
    setConfirmedStatus(status, videoId, scope);
    const auto overlays = m_overlays.find(scope);
    if (overlays != m_overlays.end()) {
        overlays->remove(videoId);
        removeIfEmpty(m_overlays, scope);
    }
    return true;
}

std::uint64_t SongLikeStatusManager::ratingRevision(const QString &videoId,
                                                    const std::optional<QString> &accountID) const
{
    const auto scope = m_ratingRevisions.constFind(accountID.value_or(m_activeAccountID));
    if (scope == m_ratingRevisions.cend())
        return 0;
    return scope->value(videoId, 0);
}

// ---- Building blocks ----

void SongLikeStatusManager::setStatus(LikeStatus status, const QString &videoId, const QString &accountID)
{
    m_statusCache[accountID].insert(videoId, status);
    bumpCacheGeneration();
}

// No entry is not the same as indifferent: after a removal isLiked() and isDisliked() fall back to
// the song's own status.
void SongLikeStatusManager::removeStatus(const QString &videoId, const QString &accountID)
{
    const auto scope = m_statusCache.find(accountID);
    if (scope == m_statusCache.end())
        return;
    scope->remove(videoId);
    bumpCacheGeneration();
    if (scope->isEmpty()) {
        m_statusCache.erase(scope);
        bumpCacheGeneration();
    }
}

void SongLikeStatusManager::setConfirmedStatus(std::optional<LikeStatus> status, const QString &videoId,
                                               const QString &accountID)
{
    // An empty status is stored too: it records that nothing was cached before the rating, and a
    // rollback then removes the cache entry.
    m_confirmed[accountID].insert(videoId, ConfirmedRatingStatus{status});
}

bool SongLikeStatusManager::shouldPreserveLocalRating(const QString &videoId, const QString &accountID) const
{
    // Pending covers the service call itself; the overlay can outlast it while a Liked Music
    // request that may carry older data is open.
    const auto pending = m_pending.constFind(accountID);
    if (pending != m_pending.cend() && pending->contains(videoId))
        return true;
    const auto overlays = m_overlays.constFind(accountID);
    if (overlays == m_overlays.cend())
        return false;
    const auto overlay = overlays->constFind(videoId);
    return overlay != overlays->cend() && !overlay->protectedRequestIDs.isEmpty();
}

void SongLikeStatusManager::publishEvents(const QList<LikeStatusEvent> &events, const QString &accountID)
{
    if (accountID != m_activeAccountID || events.isEmpty())
        return;
    // Of several events only the last in the list becomes the last event; the batch carries them
    // all. The batch is set after the first signal, so a slot on lastLikeEventChanged still reads
    // the former batch.
    m_lastLikeEvent = events.last();
    emit lastLikeEventChanged();
    m_lastLikeEventBatch = LikeStatusEventBatch{accountID, events, QUuid::createUuid()};
    emit lastLikeEventBatchChanged();
}

void SongLikeStatusManager::bumpCacheGeneration()
{
    ++m_cacheGeneration;
    emit cacheGenerationChanged();
}

void SongLikeStatusManager::bumpSessionGenerations()
{
    ++m_requestScopeGeneration;
    ++m_sessionGeneration;
    emit requestScopeGenerationChanged();
}

void SongLikeStatusManager::cancelRatingTasks()
{
    // The entries stay: each cancelled task removes its own when it settles.
    for (const MutationTail &tail : std::as_const(m_ratingMutationTails))
        tail.task.cancel();
}

void SongLikeStatusManager::setLastEvents(std::optional<LikeStatusEvent> event,
                                          std::optional<LikeStatusEventBatch> batch)
{
    const bool eventChanged = event.has_value() || m_lastLikeEvent.has_value();
    const bool batchChanged = batch.has_value() || m_lastLikeEventBatch.has_value();
    m_lastLikeEvent = std::move(event);
    m_lastLikeEventBatch = std::move(batch);
    if (eventChanged)
        emit lastLikeEventChanged();
    if (batchChanged)
        emit lastLikeEventBatchChanged();
}

// ---- Ratings ----

std::uint64_t SongLikeStatusManager::beginRatingOperation(const QString &videoId, const QString &accountID)
{
    // One counter serves all songs and accounts, so comparing revisions gives the order in which
    // ratings were made.
    const std::uint64_t revision = ++m_ratingRevisionCounter;
    m_ratingRevisions[accountID].insert(videoId, revision);
    return revision;
}

// Cache, event and bookkeeping are done before the handle is returned. The handle yields the
// status that holds in the end, which after a failure or a later rating can differ from the one
// asked for.
TaskHandle<LikeStatus> SongLikeStatusManager::enqueueRating(const Song &song, LikeStatus status,
                                                            const std::optional<QString> &accountID,
                                                            YTMusicClientProtocol *client,
                                                            const std::optional<LikeStatus> &visibleBaseline)
{
    const QString scope = accountID.value_or(m_activeAccountID);
    const QString videoId = song.videoId;
    const QString key = mutationKey(scope, videoId);
    // The pointer reaches into the map and is void after the next insert, so the lambda is called
    // again after each write.
    const auto confirmedOf = [this, &scope, &videoId]() -> const ConfirmedRatingStatus * {
        const auto map = m_confirmed.constFind(scope);
        if (map == m_confirmed.cend())
            return nullptr;
        const auto entry = map->constFind(videoId);
        return entry == map->cend() ? nullptr : &*entry;
    };

    // A call still queued for the song means the baseline may be that call's optimistic value,
    // which must not become the rollback target.
    if (visibleBaseline) {
        // A baseline is only "confirmed" when nothing better is known.
        if (!m_ratingMutationTails.contains(key) && !confirmedOf())
            setConfirmedStatus(*visibleBaseline, videoId, scope);
        setStatus(*visibleBaseline, videoId, scope);
    }

    YTMusicClientProtocol *rater = client ? client : m_client;
    if (!rater) {
        qCCritical(lcAPI, "SongLikeStatusManager: No client set, cannot rate song");
        // Without a client no rating is recorded; the caller gets the status already shown, else
        // the song's own, else indifferent.
        const LikeStatus answer = this->status(videoId, scope).value_or(song.likeStatus.value_or(LikeStatus::indifferent));
        return spawn([answer]() -> Task<LikeStatus> { co_return answer; });
    }

    const std::uint64_t session = m_sessionGeneration;
    const std::uint64_t revision = beginRatingOperation(videoId, scope);
    // Unless a confirmed status is known, the status shown before this rating becomes the rollback
    // target. Read after setStatus(), it would be the new rating itself.
    const std::optional<LikeStatus> shown = this->status(videoId, scope);
    if (!confirmedOf())
        setConfirmedStatus(shown, videoId, scope);
    const ConfirmedRatingStatus *confirmed = confirmedOf();
    // Compared with the confirmed status, not the shown one. A confirmed like, changed to dislike
    // and back to like before the first call ends, gives false, as the like was already confirmed.
    // An unknown status counts as not liked.
    const bool adds = status == LikeStatus::like && confirmed->value != LikeStatus::like;

    setStatus(status, videoId, scope);
    publishEvents({LikeStatusEvent{videoId, status, song, adds, QUuid::createUuid()}}, scope);
    m_pending[scope].insert(videoId, PendingRating{revision, status, song});
    // Requests open now may return a list made before this rating, so their ids protect it from
    // the start.
    m_overlays[scope].insert(videoId, LocalRatingOverlay{revision, status, song, adds,
                                                         m_activeLikedMusicRequestIDs.value(scope)});

    RatingMutationRequest mutation{videoId, status, scope, revision, session};
    TaskHandle<void> request = enqueueSerializedRatingMutation(rater, mutation);
    return spawn(settleRatingMutation(this, song, status, std::move(mutation), std::move(request)));
}

TaskHandle<void> SongLikeStatusManager::enqueueSerializedRatingMutation(YTMusicClientProtocol *client,
                                                                        RatingMutationRequest mutation)
{
    const QString key = mutationKey(mutation.accountID, mutation.videoId);
    // A missing entry gives an invalid handle and no wait. A cancelled call keeps its entry until
    // it settles, so a rating from a new session still queues behind it.
    TaskHandle<void> previous = m_ratingMutationTails.value(key).task;
    const std::uint64_t revision = mutation.revision;
    TaskHandle<void> task = spawn(runRatingMutation(this, client, std::move(mutation), std::move(previous)));
    // Like, dislike, like on one song thus form a chain, each waiting for the one before; other
    // songs do not wait for it.
    m_ratingMutationTails.insert(key, MutationTail{task, revision});
    return task;
}

Task<void> SongLikeStatusManager::runRatingMutation(QPointer<SongLikeStatusManager> self, LiveRef<YTMusicClientProtocol> client,
                                                    RatingMutationRequest mutation, TaskHandle<void> previous)
{
    if (previous.isValid()) {
        try {
            co_await previous;
        } catch (...) {
            // Only the order matters here, not the previous call's outcome.
        }
    }
    // Tested after the wait, since the account or session may have changed while the call was
    // queued; nothing is sent then.
    if (!self || self->m_sessionGeneration != mutation.sessionGeneration
        || self->m_activeAccountID != mutation.accountID || isCancelled())
        throw CancellationError();
    co_await client->rateSong(mutation.videoId, mutation.status);
    // The account needs no test of its own: a switch also moves the session generation.
    if (!self || self->m_sessionGeneration != mutation.sessionGeneration)
        throw CancellationError();
    // Done even when a newer rating is queued, because this is what that one falls back to. With
    // indifferent confirmed, a like that succeeds and then a dislike that fails, the song returns
    // to like, not to indifferent.
    self->setConfirmedStatus(mutation.status, mutation.videoId, mutation.accountID);
}

Task<LikeStatus> SongLikeStatusManager::settleRatingMutation(QPointer<SongLikeStatusManager> self, Song song,
                                                             LikeStatus status, RatingMutationRequest mutation,
                                                             TaskHandle<void> request)
{
    std::optional<QString> failure;
    bool cancelled = false;
    try {
        co_await request;
    } catch (const CancellationError &) {
        cancelled = true;
    } catch (const Error &error) {
        failure = error.userMessage();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return status;

    if (cancelled || failure) {
        if (failure)
            logRatingFailure(*failure);
        const LikeStatus result = self->rollbackRatingMutation(song, mutation, cancelled);
        self->finishRatingMutation(mutation.accountID, mutation.videoId, mutation.revision, request);
        co_return result;
    }
    // True when this call is still the newest for the song. Otherwise the answer is what the cache
    // shows now: with like as revision 1 and dislike as 2, the first handle yields dislike.
    if (self->m_sessionGeneration == mutation.sessionGeneration
        && self->ratingRevision(song.videoId, mutation.accountID) == mutation.revision) {
        logRated(song.videoId, status);
        self->finishRatingMutation(mutation.accountID, mutation.videoId, mutation.revision, request);
        co_return status;
    }
    self->finishRatingMutation(mutation.accountID, mutation.videoId, mutation.revision, request);
    co_return self->status(song.videoId, mutation.accountID).value_or(status);
}

LikeStatus SongLikeStatusManager::rollbackRatingMutation(const Song &song, const RatingMutationRequest &mutation,
                                                         bool logsCancellation)
{
    const QString &scope = mutation.accountID;
    const QString &videoId = song.videoId;
    // Only the newest rating may be undone. If revision 5 fails after 6 was made, the status of 6
    // stays shown.
    if (ratingRevision(videoId, scope) != mutation.revision)
        return status(videoId, scope).value_or(LikeStatus::indifferent);

    std::optional<LikeStatus> restored;
    if (const auto map = m_confirmed.constFind(scope); map != m_confirmed.cend()) {
        if (const auto entry = map->constFind(videoId); entry != map->cend())
            restored = entry->value;
    }
    const LikeStatus result = restored.value_or(LikeStatus::indifferent);

    if (const auto overlays = m_overlays.find(scope); overlays != m_overlays.end()) {
        const auto overlay = overlays->find(videoId);
        if (overlay != overlays->end() && overlay->revision == mutation.revision) {
            if (!overlay->protectedRequestIDs.isEmpty()) {
                // Open Liked Music requests now show the rolled-back status.
                *overlay = LocalRatingOverlay{mutation.revision, result, song, false, overlay->protectedRequestIDs};
            } else {
                overlays->erase(overlay);
                removeIfEmpty(m_overlays, scope);
            }
        }
    }

    const bool sameSession = m_sessionGeneration == mutation.sessionGeneration;
    // A changed session with this account active means that a reset has passed over the cache,
    // which may hold newer statuses, so it is left alone below. For an account no longer active
    // the cache is put right without an event.
    if (sameSession || m_activeAccountID != scope) {
        if (restored)
            setStatus(*restored, videoId, scope);
        else
            removeStatus(videoId, scope);
        if (sameSession)
            publishEvents({LikeStatusEvent{videoId, result, song, false, QUuid::createUuid()}}, scope);
        if (logsCancellation)
            qCDebug(lcAPI, "Rating cancelled for song %s", qUtf8Printable(videoId));
        return result;
    }
    if (logsCancellation)
        qCDebug(lcAPI, "Rating cancelled for song %s", qUtf8Printable(videoId));
    return status(videoId, scope).value_or(LikeStatus::indifferent);
}

void SongLikeStatusManager::finishRatingMutation(const QString &accountID, const QString &videoId,
                                                 std::uint64_t revision, const TaskHandle<void> &task)
{
    const QString key = mutationKey(accountID, videoId);
    const auto tail = m_ratingMutationTails.constFind(key);
    // A newer call of the song is queued behind this one: it owns the entry.
    if (tail == m_ratingMutationTails.cend() || !(tail->task == task))
        return;
    m_ratingMutationTails.erase(tail);

    // Reached only by the last call in the chain, so the song stays pending until the whole chain
    // has settled, unless a reset clears the map.
    if (const auto pending = m_pending.find(accountID); pending != m_pending.end()) {
        const auto entry = pending->find(videoId);
        if (entry != pending->end() && entry->revision == revision) {
            pending->erase(entry);
            removeIfEmpty(m_pending, accountID);
        }
    }
    if (const auto overlays = m_overlays.find(accountID); overlays != m_overlays.end()) {
        const auto overlay = overlays->find(videoId);
        // An overlay with open Liked Music requests stays; finishLikedMusicRequest() erases it
        // when the last of them ends.
        if (overlay != overlays->end() && overlay->revision == revision && overlay->protectedRequestIDs.isEmpty()) {
            overlays->erase(overlay);
            removeIfEmpty(m_overlays, accountID);
        }
    }
}

// Puts every pending rating of the account back to its confirmed status and returns the events
// unpublished. The pending entries stay; the caller clears them.
QList<LikeStatusEvent> SongLikeStatusManager::restorePendingRatings(const QString &accountID)
{
    const auto pendingMap = m_pending.constFind(accountID);
    if (pendingMap == m_pending.cend())
        return {};
    QList<std::pair<QString, PendingRating>> ordered;
    for (auto it = pendingMap->cbegin(); it != pendingMap->cend(); ++it)
        ordered.append({it.key(), it.value()});
    // Hash order is arbitrary; by revision, the newest rating comes last and becomes the last
    // event in publishEvents().
    std::sort(ordered.begin(), ordered.end(),
              [](const auto &a, const auto &b) { return a.second.revision < b.second.revision; });

    QList<LikeStatusEvent> events;
    for (const auto &[videoId, pending] : std::as_const(ordered)) {
        std::optional<LikeStatus> confirmed;
        bool hasConfirmed = false;
        if (const auto map = m_confirmed.constFind(accountID); map != m_confirmed.cend()) {
            if (const auto entry = map->constFind(videoId); entry != map->cend()) {
                hasConfirmed = entry->value.has_value();
                confirmed = entry->value;
            }
        }
        if (hasConfirmed)
            setStatus(*confirmed, videoId, accountID);
        else
            removeStatus(videoId, accountID);
        if (const auto overlays = m_overlays.find(accountID); overlays != m_overlays.end()) {
            overlays->remove(videoId);
            removeIfEmpty(m_overlays, accountID);
        }
        events.append(LikeStatusEvent{videoId, confirmed.value_or(LikeStatus::indifferent), pending.song, false,
                                      QUuid::createUuid()});
    }
    return events;
}

// ---- Liked Music ----

LikedMusicRequestSnapshot SongLikeStatusManager::beginLikedMusicRequest()
{
    // Call this before the request is sent, and pair it with finishLikedMusicRequest(): without
    // that call the ratings it protects would go on refusing setStatus().
    const QString scope = m_activeAccountID;
    const std::uint64_t requestID = ++m_likedMusicRequestCounter;
    m_activeLikedMusicRequestIDs[scope].insert(requestID);
    if (const auto overlays = m_overlays.find(scope); overlays != m_overlays.end()) {
        const QHash<QString, PendingRating> pending = m_pending.value(scope);
        for (auto it = overlays->begin(); it != overlays->end(); ++it) {
            // A rating whose call has settled is taken on too if another request still holds it:
            // with request 1 open and 2 starting, its overlay stays until both have finished.
            if (pending.contains(it.key()) || !it->protectedRequestIDs.isEmpty())
                it->protectedRequestIDs.insert(requestID);
        }
    }
    return LikedMusicRequestSnapshot{scope, m_requestScopeGeneration, requestID};
}

void SongLikeStatusManager::finishLikedMusicRequest(const LikedMusicRequestSnapshot &snapshot)
{
    const QString &scope = snapshot.accountID;
    if (const auto ids = m_activeLikedMusicRequestIDs.find(scope); ids != m_activeLikedMusicRequestIDs.end()) {
        ids->remove(snapshot.requestID);
        removeIfEmpty(m_activeLikedMusicRequestIDs, scope);
    }
    const auto overlays = m_overlays.find(scope);
    if (overlays == m_overlays.end())
        return;
    const QHash<QString, PendingRating> pending = m_pending.value(scope);
    for (auto it = overlays->begin(); it != overlays->end();) {
        it->protectedRequestIDs.remove(snapshot.requestID);
        if (it->protectedRequestIDs.isEmpty() && !pending.contains(it.key()))
            it = overlays->erase(it);
        else
            ++it;
    }
    removeIfEmpty(m_overlays, scope);
}

// Merges one page of the service's list with the local ratings this request protects. No value
// means that the account or session changed since the request began, and the page must be dropped.
std::optional<LikedMusicReconciliation>
SongLikeStatusManager::reconcileLikedMusicTracks(const QList<Song> &tracks, const LikedMusicRequestSnapshot &snapshot,
                                                 bool deduplicating)
{
    if (snapshot.accountID != m_activeAccountID || snapshot.scopeGeneration != m_requestScopeGeneration)
        return std::nullopt;
    const QString scope = snapshot.accountID;
    // A shared copy: the candidates further down point into it, so it must live to the end of the
    // function.
    const QHash<QString, LocalRatingOverlay> overlays = m_overlays.value(scope);
    const auto protects = [&snapshot](const LocalRatingOverlay &overlay) {
        return overlay.protectedRequestIDs.contains(snapshot.requestID);
    };

    // Written in place: a large cache is not copied for every page.
    QHash<QString, LikeStatus> *statuses = nullptr;
    QHash<QString, ConfirmedRatingStatus> *confirmed = nullptr;
    LikedMusicReconciliation result;
    result.reconciledTracks.reserve(tracks.size());
    QSet<QString> seen;
    bool changed = false;
    for (const Song &track : tracks) {
        if (deduplicating) {
            if (seen.contains(track.videoId))
                continue;
            seen.insert(track.videoId);
        }
        const auto overlay = overlays.constFind(track.videoId);
        if (overlay != overlays.cend() && protects(*overlay)) {
            result.locallyRatedVideoIDs.insert(track.videoId);
            // The service still lists a song whose local rating is no longer like; it is left out
            // and its cached status is not touched.
            if (overlay->status != LikeStatus::like) {
                result.removedVideoIDs.insert(track.videoId);
                continue;
            }
            if (overlay->addsLikedMusicMembership)
                result.membershipAddedVideoIDs.insert(track.videoId);
        } else {
            // Fetched on the first unprotected track, so a page without one creates no empty
            // account entry. The pointers hold as long as no other account is inserted meanwhile.
            if (!statuses) {
                statuses = &m_statusCache[scope];
                confirmed = &m_confirmed[scope];
            }
            // Being on the list means liked, so like becomes both the shown status and the
            // rollback target.
            statuses->insert(track.videoId, LikeStatus::like);
            confirmed->insert(track.videoId, ConfirmedRatingStatus{LikeStatus::like});
            changed = true;
        }
        Song liked = track;
        liked.likeStatus = LikeStatus::like;
        result.reconciledTracks.append(std::move(liked));
    }

    QSet<QString> present;
    for (const Song &song : std::as_const(result.reconciledTracks))
        present.insert(song.videoId);
    QList<const LocalRatingOverlay *> candidates;
    for (auto it = overlays.cbegin(); it != overlays.cend(); ++it) {
        // Protected likes that the page lacks are added below, so a fresh like is not lost from
        // the list.
        if (protects(*it) && it->status == LikeStatus::like && !present.contains(it.key()))
            candidates.append(&*it);
    }
    // Oldest first, since each is prepended in turn: revisions 3 and 7 end up as 7, 3, then the
    // page.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const LocalRatingOverlay *a, const LocalRatingOverlay *b) { return a->revision < b->revision; });
    for (const LocalRatingOverlay *overlay : std::as_const(candidates)) {
        Song liked = overlay->song;
        liked.likeStatus = LikeStatus::like;
        const QString videoId = liked.videoId;
        result.reconciledTracks.prepend(std::move(liked));
        present.insert(videoId);
        result.insertedVideoIDs.insert(videoId);
        result.locallyRatedVideoIDs.insert(videoId);
        if (overlay->addsLikedMusicMembership)
            result.membershipAddedVideoIDs.insert(videoId);
    }

    if (changed)
        bumpCacheGeneration();
    return result;
}

} // namespace tamro
