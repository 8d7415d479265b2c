// Further pages: on demand near the end of the list, and the drain of all
// of them when playback needs the whole list.

#include "PlaylistDetailViewModel.h"

#include "async/DiagnosticsLogger.h"
#include "models/YTMusicClientProtocol.h"
#include "services/api/YTMusicError.h"
#include "services/player/PlaylistPlaybackActions.h"

#include <algorithm>
#include <utility>

namespace tamro {

namespace {

// The last rows of the list ask for the next page.
constexpr qsizetype kPlaylistRowThreshold = 3;
constexpr Duration kPlaylistDrainPause = std::chrono::milliseconds(250);
// The eighth pass in a row without new tracks ends the drain.
constexpr int kPlaylistDrainStallLimit = 7;

} // namespace

void PlaylistDetailViewModel::loadMoreIfNeeded(qsizetype appearingAt)
{
    // A page refused for good is asked again only when the list loads anew.
    m_furthestRowMade = std::max(m_furthestRowMade, appearingAt);
    askIfEndMade();
}

void PlaylistDetailViewModel::askIfEndMade()
{
    if (!goesOn())
        return;
    // Busy from now on: its end never shows at rest with a page to ask for.
    if (m_loadingState.kind() == LoadingState::Case::loaded && !m_pagingTask) {
        m_goingOn = true;
        setLoadingState(LoadingState::loadingMore());
    }
    spawn(runLoadMore(Self(this)));
}

bool PlaylistDetailViewModel::goesOn() const
{
    return m_hasMore && m_continuationToken && !m_nextPageFailure->isFinal() && endRowsMade();
}

void PlaylistDetailViewModel::settleApplied()
{
    // The run that applied the page asks for the next one (the paging loop,
    // the drain): between the two the list stays busy.
    if (goesOn())
        m_goingOn = true;
    else
        setLoadingState(LoadingState::loaded());
}

void PlaylistDetailViewModel::settleGoingOn()
{
    // A batch under way or about to start takes the busy state on.
    if (!m_goingOn || m_pagingTask)
        return;
    m_goingOn = false;
    if (m_loadingState.kind() == LoadingState::Case::loadingMore)
        setLoadingState(LoadingState::loaded());
}

bool PlaylistDetailViewModel::endRowsMade() const
{
    const qsizetype count = m_playlistDetail ? m_playlistDetail->tracks.size() : 0;
    return m_furthestRowMade >= count - kPlaylistRowThreshold;
}

Task<void> PlaylistDetailViewModel::loadMore()
{
    return runLoadMore(Self(this));
}

Task<void> PlaylistDetailViewModel::runLoadMore(Self self)
{
    if (!self)
        co_return;
    if (!(self->m_loadingState.kind() == LoadingState::Case::loaded || self->m_goingOn) || !self->m_hasMore
        || !self->m_continuationToken || !self->m_playlistDetail) {
        self->settleGoingOn();
        co_return;
    }
    const qint64 generation = self->m_loadGeneration;
    // A cancelled caller drops the page in flight and settles the state; the
    // handler runs inside cancel(), so it only posts that step.
    CancelCallback onCancel(TaskContext::current(), [self, generation] {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, generation] {
                if (self && self->m_loadGeneration == generation
                    && self->m_loadingState.kind() == LoadingState::Case::loadingMore) {
                    ++self->m_loadGeneration;
                    self->m_goingOn = false;
                    self->setLoadingState(LoadingState::loaded());
                }
            },
            Qt::QueuedConnection);
    });
    // The rows a short page brings are made while it is applied, when the
    // list is still busy and asks nothing: with the list's end made, the
    // next page is asked here, or a page of a few new rows would end the
    // paging short of the list's end. The list stays busy till then (its
    // end never shows at rest with a page still to ask). A page another run
    // still applies is left to that run.
    for (;;) {
        const std::optional<QString> asked = self->m_continuationToken;
        const bool more = co_await loadMoreBatch(self, generation);
        if (!self)
            co_return;
        if (!more || self->m_pagingTask || self->m_continuationToken == asked || !self->endRowsMade()
            || self->m_nextPageFailure->isFinal())
            break;
    }
    self->settleGoingOn();
}

Task<bool> PlaylistDetailViewModel::loadMoreBatch(Self self, std::optional<qint64> generation)
{
    if (!self)
        co_return false;
    if (self->m_pagingTask) {
        const TaskHandle<bool> running = *self->m_pagingTask;
        try {
            co_return co_await running;
        } catch (...) {
            co_return false;
        }
    }
    const TaskHandle<bool> started = spawn(performLoadMoreBatch(self, generation));
    self->m_pagingTask = started;
    bool result = false;
    try {
        result = co_await started;
    } catch (...) {
    }
    if (self && self->m_pagingTask == started)
        self->m_pagingTask.reset();
    co_return result;
}

Task<bool> PlaylistDetailViewModel::performLoadMoreBatch(Self self, std::optional<qint64> generation)
{
    // A list kept busy for this page is loaded for the moment of the checks
    // (in the same turn of the event loop, so nothing sees it at rest).
    if (self && std::exchange(self->m_goingOn, false)
        && self->m_loadingState.kind() == LoadingState::Case::loadingMore)
        self->setLoadingState(LoadingState::loaded());
    if (!self || self->m_loadingState.kind() != LoadingState::Case::loaded || !self->m_hasMore
        || !self->m_continuationToken || !self->m_playlistDetail)
        co_return false;
    if (generation && *generation != self->m_loadGeneration)
        co_return false;
    const QString token = *self->m_continuationToken;
    const std::optional<LikedMusicRequestSnapshot> snapshot = self->m_loadedLikedMusicScope;
    if (!self->isCurrentLikedMusicScope(snapshot)) {
        self->invalidateLikedMusicPagination(generation);
        co_return false;
    }
    if (!self->m_pageTokens.mayAsk(token)) {
        self->m_nextPageFailure->clear();
        self->setHasMore(false);
        self->setContinuationToken(std::nullopt);
        self->closeLoadedLikedMusicScope();
        co_return false;
    }
    // The client says it asks, and the failed request says so: no line here.
    self->setLoadingState(LoadingState::loadingMore());
    PlaylistDetail detail = *self->m_playlistDetail;
    const bool requiresAuth = PlaylistPlaybackActions::continuationRequiresAuth(detail);

    std::optional<PlaylistContinuationResponse> response;
    std::exception_ptr failure;
    try {
        YTMusicClientProtocol *client = self->m_client;
        if (!client)
            throw YTMusicError::notAuthenticated();
        Task<PlaylistContinuationResponse> call = client->getPlaylistContinuation(token, requiresAuth);
        response = co_await call;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (response) {
        if (generation && *generation != self->m_loadGeneration)
            co_return false;
        if (!self->isCurrentLikedMusicScope(snapshot)) {
            self->invalidateLikedMusicPagination(generation);
            co_return false;
        }
        ContinuationDrainBatch batch{generation.value_or(self->m_loadGeneration), token, std::move(detail), snapshot};
        co_return self->applyRemainingTracksResponse(*response, std::move(batch));
    }
    if (generation && *generation != self->m_loadGeneration)
        co_return false;
    if (!self->isCurrentLikedMusicScope(snapshot)) {
        self->invalidateLikedMusicPagination(generation);
        co_return false;
    }
    if (isCancellationError(failure)) {
        qCDebug(lcAPI, "Playlist continuation cancelled");
    } else {
        // The cursor stays: the next trigger (or the list end's Retry) asks
        // for the same page.
        self->m_nextPageFailure->report(failure);
    }
    self->setLoadingState(LoadingState::loaded());
    co_return false;
}

bool PlaylistDetailViewModel::applyRemainingTracksResponse(const PlaylistContinuationResponse &response,
                                                           ContinuationDrainBatch batch)
{
    if (batch.generation != m_loadGeneration || tamro::isCancelled()
        || !isCurrentLikedMusicScope(batch.likedMusicSnapshot) || !m_playlistDetail)
        return false;
    m_nextPageFailure->clear();

    qsizetype removedCount = 0;
    QList<Song> kept;
    kept.reserve(response.tracks.size());
    for (const Song &song : response.tracks) {
        if (isRemovedEntry(song)) {
            if (!m_countedPlaylistRemovalSetVideoIDs.contains(*song.playlistSetVideoId)) {
                m_countedPlaylistRemovalSetVideoIDs.insert(*song.playlistSetVideoId);
                ++removedCount;
            }
            continue;
        }
        kept.append(song);
    }

    std::optional<ContinuationReconciliation> reconciliation =
        reconcileContinuationTracks(kept, batch.likedMusicSnapshot);
    if (!reconciliation)
        return false;
    qsizetype filteredCount = 0;
    for (const QString &id : std::as_const(reconciliation->filteredVideoIDs)) {
        if (!m_countedFilteredLikedMusicVideoIDs.contains(id)) {
            m_countedFilteredLikedMusicVideoIDs.insert(id);
            ++filteredCount;
        }
    }

    // Rows shown when the page was asked for count as shown too (a live
    // removal may have taken some out since). While the list is unchanged
    // they are exactly the loaded ones, and no set needs building.
    const bool unchangedSinceFetch = m_playlistDetail->tracks.isSharedWith(batch.currentDetail.tracks);
    QSet<QString> known;
    if (!unchangedSinceFetch) {
        known.reserve(batch.currentDetail.tracks.size());
        for (const Song &song : std::as_const(batch.currentDetail.tracks))
            known.insert(entryKey(song));
    }
    // The batch's copy would make the append below copy every row.
    batch.currentDetail.tracks.clear();
    QList<Song> newTracks;
    newTracks.reserve(reconciliation->tracks.size());
    for (const Song &song : std::as_const(reconciliation->tracks)) {
        const QString key = entryKey(song);
        if (!m_loadedEntryKeys.contains(key) && !known.contains(key))
            newTracks.append(song);
    }
    const qsizetype skipped = filteredCount + removedCount;

    // The one rule every paged list follows: the token to go on with, or none.
    const std::optional<QString> nextToken =
        m_pageTokens.next(batch.continuation, newTracks.size(), response.continuationToken);
    if (!newTracks.isEmpty()) {
        qsizetype reinserted = 0;
        for (const Song &song : std::as_const(newTracks)) {
            if (reconciliation->membershipVideoIDs.contains(song.videoId)
                || m_countedFilteredLikedMusicVideoIDs.contains(song.videoId))
                ++reinserted;
        }
        PlaylistDetail next = std::move(*m_playlistDetail);
        const qsizetype first = next.tracks.size();
        next.tracks.append(newTracks);
        const qint64 merged = next.tracks.size();
        const qint64 newCount = next.trackCount
                                    ? std::max(merged, std::max<qint64>(0, *next.trackCount + reinserted - skipped))
                                    : merged;
        next.trackCount = newCount;
        if (!next.libraryTargetId)
            next.libraryTargetId = m_playlist.libraryTargetId;
        m_playlistDetail = std::move(next);
        insertLoadedTrackVideoIds(newTracks);
        for (const Song &song : std::as_const(newTracks))
            m_countedFilteredLikedMusicVideoIDs.remove(song.videoId);
        emit playlistDetailChanged();
        emit tracksAppended(first, newTracks.size());
        startDeferredLikedMusicMetadataTasks(reconciliation->deferredMetadata);
        setContinuationToken(nextToken);
        setHasMore(nextToken.has_value());
        settleApplied();
        if (!m_hasMore)
            closeLoadedLikedMusicScope();
        qCInfo(lcAPI, "Loaded %lld new tracks (from %lld), loaded total: %lld, reported total: %lld, hasMore: %s",
               qint64(newTracks.size()), qint64(response.tracks.size()), merged, newCount,
               m_hasMore ? "true" : "false");
        return m_hasMore;
    }

    applySkippedRemovalCount(skipped, *m_playlistDetail);
    startDeferredLikedMusicMetadataTasks(reconciliation->deferredMetadata);
    setContinuationToken(nextToken);
    setHasMore(nextToken.has_value());
    settleApplied();
    if (!m_hasMore)
        closeLoadedLikedMusicScope();
    return m_hasMore;
}

std::optional<PlaylistDetailViewModel::ContinuationReconciliation>
PlaylistDetailViewModel::reconcileContinuationTracks(const QList<Song> &tracks,
                                                     const std::optional<LikedMusicRequestSnapshot> &snapshot)
{
    if (!snapshot)
        return ContinuationReconciliation{tracks, {}, {}, {}};
    if (!m_likeStatusManager)
        return std::nullopt;
    std::optional<LikedMusicReconciliation> r = m_likeStatusManager->reconcileLikedMusicTracks(tracks, *snapshot, false);
    if (!r)
        return std::nullopt;
    DeferredSplit split = splitDeferredLikedMusicSongs(*r);
    ContinuationReconciliation result;
    result.tracks = std::move(split.tracks);
    result.deferredMetadata = std::move(split.deferred);
    result.filteredVideoIDs = std::move(r->removedVideoIDs);
    result.membershipVideoIDs = std::move(r->membershipAddedVideoIDs);
    result.membershipVideoIDs.subtract(split.deferredIds);
    return result;
}

Task<void> PlaylistDetailViewModel::loadAllRemaining()
{
    return runLoadAllRemaining(Self(this));
}

Task<void> PlaylistDetailViewModel::runLoadAllRemaining(Self self)
{
    if (!self)
        co_return;
    co_await runEnsureLoaded(self);
    if (!self)
        co_return;
    if (self->m_fullLoadTask) {
        const TaskHandle<void> running = *self->m_fullLoadTask;
        try {
            co_await running;
        } catch (...) {
        }
        co_return;
    }
    const qint64 generation = self->m_loadGeneration;
    const TaskHandle<void> started = spawn(drain(self, generation));
    self->m_fullLoadTask = started;
    try {
        co_await started;
    } catch (...) {
    }
    // A newer load has already replaced or dropped it otherwise.
    if (self && self->m_loadGeneration == generation) {
        self->m_fullLoadTask.reset();
        self->settleGoingOn();
    }
}

Task<void> PlaylistDetailViewModel::drain(Self self, qint64 generation)
{
    int stalls = 0;
    if (!self || self->m_loadGeneration != generation || !self->m_hasMore)
        co_return;
    ClockRef clock(self->m_clock);
    for (;;) {
        const qsizetype before = self->m_playlistDetail ? self->m_playlistDetail->tracks.size() : 0;
        co_await loadMoreBatch(self, generation);
        if (!self)
            co_return;
        const qsizetype after = self->m_playlistDetail ? self->m_playlistDetail->tracks.size() : 0;
        if (self->m_playlistDetail && after > before) {
            if (self->m_loadGeneration != generation)
                co_return;
            stalls = 0;
            if (!self->m_hasMore)
                co_return;
            continue;
        }
        try {
            co_await clock->sleep(kPlaylistDrainPause);
        } catch (const CancellationError &) {
            // An interrupted pause is not waited out again.
        }
        if (!self || self->m_loadGeneration != generation)
            co_return;
        const int previous = stalls++;
        if (previous >= kPlaylistDrainStallLimit || !self->m_hasMore)
            co_return;
    }
}

} // namespace tamro
