// Liked Music kept in step with the user's likes while it is shown: pages
// merged with the ratings still pending, each like event applied at once,
// and a song a like event could not describe fetched in the background.

#include "PlaylistDetailViewModel.h"

#include "async/DiagnosticsLogger.h"
#include "models/YTMusicClientProtocol.h"
#include "services/api/YTMusicError.h"

namespace tamro {

namespace {

// Keeps the shown liked list equal to the user's ratings along two routes. A loaded page is
// reconciled with pending ratings, and rows with poor metadata are held back and fetched one by
// one. A like event inserts or removes a row directly, or starts the same kind of fetch. Both
// routes share a map of running fetches keyed by video id, the sets of loaded ids and entry keys,
// and a set of ids whose removal already lowered the total. Every fetch must pass its ownership
// and account checks again after its await before it may touch the list.
const QString kLikedMusicLoadingTitle = QStringLiteral("Loading...");
const QString kLikedMusicUnknownArtist = QStringLiteral("Unknown Artist");

} // namespace

// One real artist name is enough: a song with artists "" and "Unknown Artist" fails, and adding a
// third, named artist makes it pass. A song with no artists fails, since any_of over an empty
// range is false.
bool PlaylistDetailViewModel::hasCompleteLikedMusicMetadata(const Song &song)
{
    if (song.title.isEmpty() || song.title == kLikedMusicLoadingTitle)
        return false;
    return std::any_of(song.artists.cbegin(), song.artists.cend(), [](const Artist &artist) {
        return !artist.name.isEmpty() && artist.name != kLikedMusicUnknownArtist;
    });
}

// Works in two passes because one video can have several rows. The first pass collects the ids to
// hold back, the second drops every row with such an id, even a complete one that comes earlier in
// the list. The deferred list may therefore name an id twice, while the id set holds it once.
PlaylistDetailViewModel::DeferredSplit
PlaylistDetailViewModel::splitDeferredLikedMusicSongs(const LikedMusicReconciliation &reconciliation)
{
    DeferredSplit split;
    for (const Song &song : reconciliation.reconciledTracks) {
        if (reconciliation.insertedVideoIDs.contains(song.videoId) && !hasCompleteLikedMusicMetadata(song)) {
            split.deferred.append({song.videoId, reconciliation.membershipAddedVideoIDs.contains(song.videoId)});
            split.deferredIds.insert(song.videoId);
        }
    }
    split.tracks.reserve(reconciliation.reconciledTracks.size());
    for (const Song &song : reconciliation.reconciledTracks) {
        if (!split.deferredIds.contains(song.videoId))
            split.tracks.append(song);
    }
    return split;
}

// No snapshot means the request was not tied to an account, so it counts as current. With a
// snapshot, both account and scope generation must still match, and a missing like manager counts
// as stale.
bool PlaylistDetailViewModel::isCurrentLikedMusicScope(const std::optional<LikedMusicRequestSnapshot> &snapshot) const
{
    if (!snapshot)
        return true;
    if (!m_likeStatusManager)
        return false;
    return snapshot->accountID == m_likeStatusManager->activeAccountID()
           && snapshot->scopeGeneration == m_likeStatusManager->requestScopeGeneration();
}

std::optional<PlaylistDetailViewModel::LikedMusicDetailResult>
PlaylistDetailViewModel::reconciledLikedMusicDetail(const PlaylistDetail &detail,
                                                    const LikedMusicRequestSnapshot &snapshot)
{
    if (!m_likeStatusManager)
        return std::nullopt;
    // An empty result from the reconciliation is passed on as no result, and nothing in this
    // object has changed by then.
    std::optional<LikedMusicReconciliation> r =
        m_likeStatusManager->reconcileLikedMusicTracks(detail.tracks, snapshot, true);
    if (!r)
        return std::nullopt;
    DeferredSplit split = splitDeferredLikedMusicSongs(*r);
    LikedMusicDetailResult result;
    result.deferredMetadata = std::move(split.deferred);
    const QSet<QString> &deferredIds = split.deferredIds;
    QList<Song> tracks = std::move(split.tracks);
    // Deferred songs without membership count now; those with membership
    // count when their row goes in.
    qint64 uncountedDeferred = 0;
    // Counts over the id set, not the deferred list, so a video deferred twice adds one.
    for (const QString &id : std::as_const(deferredIds))
        uncountedDeferred += r->membershipAddedVideoIDs.contains(id) ? 0 : 1;
    // Remembers these ids as already subtracted, so that a later re-like adds one back even if its
    // event claims no new membership.
    m_countedFilteredLikedMusicVideoIDs.unite(r->removedVideoIDs);
    // With a reported total of 100, 2 removed ids and 3 deferred ones of which 1 lacks membership,
    // this gives 100 - 2 + 1 = 99. The other two add one each when their rows are inserted.
    // Without a reported total it is 0, and the row count below takes over.
    const qint64 adjusted =
        detail.trackCount ? std::max<qint64>(0, *detail.trackCount - r->removedVideoIDs.size() + uncountedDeferred) : 0;
    result.detail = detail;
    result.detail.trackCount = std::max(adjusted, qint64(tracks.size()));
    result.detail.tracks = std::move(tracks);
    if (!result.detail.libraryTargetId)
        result.detail.libraryTargetId = m_playlist.libraryTargetId;
    return result;
}

void PlaylistDetailViewModel::startDeferredLikedMusicMetadataTasks(const QList<DeferredLikedMusicMetadata> &deferred)
{
    for (const DeferredLikedMusicMetadata &entry : deferred) {
        const auto running = m_liveSyncTasks.constFind(entry.videoId);
        // A fetch for the same video is kept while its snapshot is current. One that is stale or
        // has no snapshot is replaced, as startLiveSyncTask cancels the old entry.
        if (running != m_liveSyncTasks.cend() && running->snapshot && isCurrentLikedMusicScope(running->snapshot))
            continue;
        startLiveSyncTask(entry.videoId, entry.addsLikedMusicMembership);
    }
}

void PlaylistDetailViewModel::handleLikeStatusChange(const LikeStatusPort::Event &event)
{
    const LoadingState::Case state = m_loadingState.kind();
    if (!isLikedMusicPage() || (state != LoadingState::Case::loaded && state != LoadingState::Case::loadingMore))
        return;
    // An event that arrives after an account switch must not alter the list loaded for the
    // previous account.
    if (m_loadedLikedMusicAccountID && m_likeStatusManager
        && *m_loadedLikedMusicAccountID != m_likeStatusManager->activeAccountID())
        return;
    const bool addsMembership = event.addsLikedMusicMembership.value_or(true);
    if (event.status != LikeStatus::like) {
        // Must come before the removal below, which takes the id out of the loaded set this test
        // reads.
        if (m_loadedTrackVideoIds.contains(event.videoId))
            m_countedFilteredLikedMusicVideoIDs.insert(event.videoId);
        cancelLiveSyncTask(event.videoId);
        removeLiveSyncedLikedSong(event.videoId);
        return;
    }
    // The event itself describes the song, so a running fetch for it is pointless and is cancelled
    // before the row goes in.
    if (event.song && hasCompleteLikedMusicMetadata(*event.song)) {
        cancelLiveSyncTask(event.videoId);
        insertLiveSyncedLikedSong(*event.song, addsMembership);
        return;
    }
    if (m_loadedTrackVideoIds.contains(event.videoId))
        return;
    startLiveSyncTask(event.videoId, addsMembership);
}

void PlaylistDetailViewModel::cancelLiveSyncTask(const QString &videoId)
{
    const auto entry = m_liveSyncTasks.find(videoId);
    if (entry == m_liveSyncTasks.end())
        return;
    // The handle is copied out because erasing destroys the entry. The entry goes before the
    // cancel, so the cancelled task no longer finds itself as owner.
    const TaskHandle<void> task = entry->task;
    m_liveSyncTasks.erase(entry);
    task.cancel();
}

void PlaylistDetailViewModel::startLiveSyncTask(const QString &videoId, bool addsLikedMusicMembership)
{
    const QUuid taskID = QUuid::createUuid();
    std::optional<LikedMusicRequestSnapshot> snapshot;
    if (isLikedMusicPage() && m_likeStatusManager)
        snapshot = m_likeStatusManager->beginLikedMusicRequest();
    cancelLiveSyncTask(videoId);
    // The fetch first looks for its own id in the map and gives up without it, so its body must
    // not run before the insert below.
    const TaskHandle<void> task = spawn(
        runLiveSyncTask(Self(this), m_likeStatusManager, videoId, taskID, snapshot, addsLikedMusicMembership));
    m_liveSyncTasks.insert(videoId, LiveSyncTask{taskID, snapshot, task});
}

Task<void> PlaylistDetailViewModel::runLiveSyncTask(Self self, Likes likes, QString videoId, QUuid taskID,
                                                    std::optional<LikedMusicRequestSnapshot> snapshot,
                                                    bool addsLikedMusicMembership)
{
    if (self) {
        // Swallows every failure, cancellation included, so that control always reaches the
        // closing of the request after it.
        try {
            co_await fetchAndInsertLiveSyncedLikedSong(self, videoId, taskID, snapshot, addsLikedMusicMembership);
        } catch (...) {
        }
    }
    // Whether or not the page is still there, the request it opened ends.
    if (snapshot && likes)
        likes->finishLikedMusicRequest(*snapshot);
}

Task<void> PlaylistDetailViewModel::fetchAndInsertLiveSyncedLikedSong(Self self, QString videoId, QUuid taskID,
                                                                      std::optional<LikedMusicRequestSnapshot> snapshot,
                                                                      bool addsLikedMusicMembership)
{
    // The task id tells this fetch from a newer one for the same video, which would sit under the
    // same key.
    const std::function<bool()> isOwnEntry = [&] {
        const auto entry = self->m_liveSyncTasks.constFind(videoId);
        return entry != self->m_liveSyncTasks.cend() && entry->id == taskID;
    };
    // Only this task's own entry goes; a newer task's stays.
    const std::function<void()> leave = [&] {
        if (self && isOwnEntry())
            self->m_liveSyncTasks.remove(videoId);
    };
    if (!isOwnEntry() || tamro::isCancelled() || !self->isCurrentLikedMusicScope(snapshot)
        || self->m_loadedTrackVideoIds.contains(videoId)) {
        leave();
        co_return;
    }
    std::optional<Song> song;
    std::exception_ptr failure;
    try {
        YTMusicClientProtocol *client = self->m_client;
        if (!client)
            throw YTMusicError::notAuthenticated();
        Task<Song> call = client->getSong(videoId);
        song = co_await call;
    } catch (...) {
        failure = std::current_exception();
    }
    // The page may have been destroyed during the await, so this test comes before anything that
    // reads its members, on the failure path too.
    if (!self)
        co_return;
    if (failure) {
        if (!isCancellationError(failure))
            // Carries a video id: debug level.
            qCDebug(lcAPI, "Live sync: failed to fetch metadata for liked song %s: %s", qUtf8Printable(videoId),
                       qUtf8Printable(localizedDescription(failure)));
        leave();
        co_return;
    }
    const PlaylistLikesPort *likes = self->m_likeStatusManager;
    // Everything tested before the await is tested again, since meanwhile the user may have
    // removed the like, switched account or triggered a newer fetch.
    if (tamro::isCancelled() || !isOwnEntry() || !self->isCurrentLikedMusicScope(snapshot) || !likes
        || likes->status(videoId, likes->activeAccountID()) != LikeStatus::like) {
        leave();
        co_return;
    }
    if (!hasCompleteLikedMusicMetadata(*song)) {
        qCDebug(lcAPI, "Live sync: skipping incomplete metadata for liked song %s", qUtf8Printable(videoId));
        leave();
        co_return;
    }
    // The entry goes first, because the insert emits signals and their handlers should not find a
    // finished fetch listed as running.
    leave();
    self->insertLiveSyncedLikedSong(*song, addsLikedMusicMembership);
}

// Does nothing without a loaded detail or when the video already has a row, so repeated like
// events cannot add a duplicate.
void PlaylistDetailViewModel::insertLiveSyncedLikedSong(const Song &song, bool addsLikedMusicMembership)
{
    if (!m_playlistDetail || m_loadedTrackVideoIds.contains(song.videoId))
        return;
    Song row = song;
    row.likeStatus = LikeStatus::like;
    const qint64 base = m_playlistDetail->trackCount.value_or(m_playlistDetail->tracks.size());
    // With a total of 10 and 4 rows loaded, a new membership gives 11. Without one the total stays
    // 10, unless an earlier removal of this video had lowered it. The total never falls below the
    // number of rows.
    const qint64 increment =
        m_countedFilteredLikedMusicVideoIDs.contains(song.videoId) || addsLikedMusicMembership ? 1 : 0;
    PlaylistDetail next = std::move(*m_playlistDetail);
    next.tracks.prepend(std::move(row));
    next.trackCount = std::max(base + increment, qint64(next.tracks.size()));
    if (!next.libraryTargetId)
        next.libraryTargetId = m_playlist.libraryTargetId;
    m_playlistDetail = std::move(next);
    m_loadedTrackVideoIds.insert(song.videoId);
    m_loadedEntryKeys.insert(entryKey(song));
    m_countedFilteredLikedMusicVideoIDs.remove(song.videoId);
    emit playlistDetailChanged();
    emit tracksInserted(0, 1);
    qCDebug(lcAPI, "Live sync: added song %s to liked music", qUtf8Printable(song.videoId));
}

void PlaylistDetailViewModel::removeLiveSyncedLikedSong(const QString &videoId)
{
    if (!m_playlistDetail)
        return;
    const QList<Song> &tracks = m_playlistDetail->tracks;
    QList<qsizetype> dropped;
    QList<Song> kept;
    kept.reserve(tracks.size());
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        if (tracks.at(i).videoId == videoId)
            dropped.append(i);
        else
            kept.append(tracks.at(i));
    }
    if (dropped.isEmpty())
        return;
    // Several rows of one video lower the total once.
    const qint64 base = m_playlistDetail->trackCount.value_or(tracks.size());
    // For a total of 10 and 4 loaded rows, 2 of them this video, the result is max(9, 2) = 9.
    const qint64 count = std::max(base - 1, qint64(kept.size()));
    m_playlistDetail = rebuiltDetail(std::move(kept), count);
    m_loadedTrackVideoIds.remove(videoId);
    Song removed;
    removed.videoId = videoId;
    m_loadedEntryKeys.remove(entryKey(removed));
    emit playlistDetailChanged();
    // Last first, so each position is still the one the rows had.
    for (auto it = dropped.crbegin(); it != dropped.crend(); ++it)
        emit tracksRemoved(*it, 1);
    qCDebug(lcAPI, "Live sync: removed song %s from liked music", qUtf8Printable(videoId));
}

void PlaylistDetailViewModel::cancelAllLiveSyncTasks()
{
    // The map is emptied before any cancel, so the loop walks a private copy and a cancelled task
    // finds no entry of its own to remove.
    const QHash<QString, LiveSyncTask> taken = std::exchange(m_liveSyncTasks, {});
    for (const LiveSyncTask &entry : taken)
        entry.task.cancel();
}

// A given generation resets the page only while it is still the current one, so a late caller
// cannot wipe a newer load. Without a generation the reset is unconditional.
void PlaylistDetailViewModel::invalidateLikedMusicPagination(std::optional<qint64> generation)
{
    if (generation && *generation != m_loadGeneration)
        return;
    ++m_loadGeneration;
    // The drain notices the new generation and stops.
    m_fullLoadTask.reset();
    setHasMore(false);
    setContinuationToken(std::nullopt);
    replacePlaylistDetail(std::nullopt);
    setLoadingState(LoadingState::idle());
}

// Rebuilds both sets from the given songs alone. They must change together with the rows, because
// inserts and fetches rely on the id set to detect a video already shown.
void PlaylistDetailViewModel::replaceLoadedTrackVideoIds(const QList<Song> &songs)
{
    m_loadedTrackVideoIds.clear();
    m_loadedEntryKeys.clear();
    m_loadedTrackVideoIds.reserve(songs.size());
    m_loadedEntryKeys.reserve(songs.size());
    for (const Song &song : songs) {
        m_loadedTrackVideoIds.insert(song.videoId);
        m_loadedEntryKeys.insert(entryKey(song));
    }
}

// Adds a further page to the sets and keeps what is there. Repeated songs collapse, so the
// reserved size is an upper bound.
void PlaylistDetailViewModel::insertLoadedTrackVideoIds(const QList<Song> &songs)
{
    m_loadedTrackVideoIds.reserve(m_loadedTrackVideoIds.size() + songs.size());
    m_loadedEntryKeys.reserve(m_loadedEntryKeys.size() + songs.size());
    for (const Song &song : songs) {
        m_loadedTrackVideoIds.insert(song.videoId);
        m_loadedEntryKeys.insert(entryKey(song));
    }
}

} // namespace tamro
