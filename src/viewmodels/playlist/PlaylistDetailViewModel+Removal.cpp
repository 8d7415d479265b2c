// Optimistic removal of one playlist entry: the row goes at once, and comes
// back when the service refuses. Entries are told apart by their set video
// id, since one video may be listed several times.

#include "PlaylistDetailViewModel.h"

namespace tamro {

namespace {

// rollbackTrackRemoval is a plain function and not a coroutine, so its work runs in full at the
// call; this empty coroutine gives it the Task its signature has to return.
Task<void> finishedRollback()
{
    co_return;
}

} // namespace

bool PlaylistDetailViewModel::isRemovedEntry(const Song &song) const
{
    // Two empty optionals compare equal, so without this return an entry with no set video id
    // would match an empty pending id and count as removed. A true result thus also promises that
    // the id is present, and callers dereference it on that ground.
    if (!song.playlistSetVideoId)
        return false;
    return m_confirmedRemovedPlaylistSetVideoIDs.contains(*song.playlistSetVideoId)
           || m_pendingRemovedPlaylistSetVideoID == song.playlistSetVideoId;
}

std::optional<PlaylistTrackRemovalSnapshot> PlaylistDetailViewModel::beginOptimisticTrackRemoval(const QString &setVideoId)
{
    // One removal runs at a time, and an entry already confirmed as removed is refused. The caller
    // gets no snapshot then and has nothing to confirm or roll back.
    if (m_isRemovingTrack || m_confirmedRemovedPlaylistSetVideoIDs.contains(setVideoId) || !m_playlistDetail)
        return std::nullopt;
    const QList<Song> &tracks = m_playlistDetail->tracks;
    const auto found = std::find_if(tracks.cbegin(), tracks.cend(),
                                    [&](const Song &song) { return song.playlistSetVideoId == setVideoId; });
    if (found == tracks.cend())
        return std::nullopt;
    const qsizetype index = found - tracks.cbegin();
    // Taken before anything changes, as rollback needs the row, its index, the whole detail and
    // the paging cursor from before the removal.
    PlaylistTrackRemovalSnapshot snapshot{*found,           index,   quint64(m_loadGeneration), *m_playlistDetail,
                                          m_hasMore, m_continuationToken, m_pageTokens.asked()};
    setRemovingTrack(true);
    m_pendingRemovedPlaylistSetVideoID = setVideoId;
    // Counted here because the total is lowered below. A later page that brings the same entry
    // again then finds the id in the set and does not lower the total twice.
    m_countedPlaylistRemovalSetVideoIDs.insert(setVideoId);

    QList<Song> remaining = tracks;
    remaining.removeAt(index);
    const std::optional<qint64> total = m_playlistDetail->trackCount;
    // A total of 12 becomes 11, 0 stays 0, and an unknown total stays unknown. The assignment
    // replaces the list that tracks refers to, so only the index is used from here on.
    m_playlistDetail = rebuiltDetail(std::move(remaining), total ? std::optional(std::max<qint64>(*total - 1, 0)) : total);
    replaceLoadedTrackVideoIds(m_playlistDetail->tracks);
    emit playlistDetailChanged();
    emit tracksRemoved(index, 1);
    return snapshot;
}

void PlaylistDetailViewModel::confirmTrackRemoval(const PlaylistTrackRemovalSnapshot &snapshot)
{
    // A stale or foreign snapshot leaves the pending removal alone.
    if (!snapshot.song.playlistSetVideoId || !m_pendingRemovedPlaylistSetVideoID
        || *snapshot.song.playlistSetVideoId != *m_pendingRemovedPlaylistSetVideoID)
        return;
    // Recorded before the pending id is cleared, so isRemovedEntry has no moment in between at
    // which it would let the entry back in.
    m_confirmedRemovedPlaylistSetVideoIDs.insert(*snapshot.song.playlistSetVideoId);
    finishTrackRemoval();
}

Task<void> PlaylistDetailViewModel::rollbackTrackRemoval(PlaylistTrackRemovalSnapshot snapshot)
{
    // Done at the call, without suspending; the caller only awaits the end.
    if (snapshot.song.playlistSetVideoId && m_pendingRemovedPlaylistSetVideoID
        && *snapshot.song.playlistSetVideoId == *m_pendingRemovedPlaylistSetVideoID) {
        const QString setVideoId = *snapshot.song.playlistSetVideoId;
        m_countedPlaylistRemovalSetVideoIDs.remove(setVideoId);
        // Must be cleared before the filter below runs, or the entry being restored would be
        // dropped again as pending.
        m_pendingRemovedPlaylistSetVideoID.reset();
        if (quint64(m_loadGeneration) == snapshot.loadGeneration && m_playlistDetail) {
            const QList<Song> &tracks = m_playlistDetail->tracks;
            const bool back = std::any_of(tracks.cbegin(), tracks.cend(), [&](const Song &song) {
                return song.playlistSetVideoId == setVideoId;
            });
            if (!back) {
                // Pages or live rows may have come since: the old place, clamped.
                const qsizetype index = std::min(snapshot.index, tracks.size());
                // With an old index of 8 and only 5 rows left, the row goes in at 5, the end of
                // the list.
                QList<Song> restored = tracks;
                restored.insert(index, snapshot.song);
                const std::optional<qint64> total = m_playlistDetail->trackCount;
                m_playlistDetail = rebuiltDetail(std::move(restored), total ? std::optional(*total + 1) : total);
                replaceLoadedTrackVideoIds(m_playlistDetail->tracks);
                emit playlistDetailChanged();
                emit tracksInserted(index, 1);
            }
        } else if (snapshot.detailBeforeRemoval) {
            // The whole earlier detail comes back, less the entries confirmed as removed since.
            replacePlaylistDetail(filterPlaylistRemovals(*snapshot.detailBeforeRemoval));
            setHasMore(snapshot.hadMoreTracks);
            setContinuationToken(snapshot.continuationToken);
            // The record of asked tokens goes back together with the cursor, so that both describe
            // the same moment of paging.
            m_pageTokens.setAsked(snapshot.seenContinuationTokens);
            setLoadingState(LoadingState::loaded());
        }
        finishTrackRemoval();
    }
    return finishedRollback();
}

Task<void> PlaylistDetailViewModel::waitForTrackRemovalToFinish()
{
    if (!m_isRemovingTrack)
        co_return;
    co_await m_trackRemovalWaiters.wait();
}

void PlaylistDetailViewModel::finishTrackRemoval()
{
    m_pendingRemovedPlaylistSetVideoID.reset();
    setRemovingTrack(false);
    // Resumed from the event loop, each seeing the state already idle.
    m_trackRemovalWaiters.resumeAll();
}

PlaylistDetail PlaylistDetailViewModel::filterPlaylistRemovals(const PlaylistDetail &detail)
{
    QList<Song> kept;
    qsizetype dropped = 0;
    for (const Song &song : detail.tracks) {
        if (isRemovedEntry(song)) {
            // Marked as counted, since the total is lowered for it here; a later page with the
            // same entry must not lower it again.
            m_countedPlaylistRemovalSetVideoIDs.insert(*song.playlistSetVideoId);
            ++dropped;
        } else {
            kept.append(song);
        }
    }
    if (dropped == 0)
        return detail;
    PlaylistDetail filtered = detail;
    // The total never falls below the rows kept: 20 rows with a total of 18 and 3 dropped give
    // max(15, 17) = 17.
    if (filtered.trackCount)
        filtered.trackCount = std::max(*filtered.trackCount - dropped, qint64(kept.size()));
    filtered.tracks = std::move(kept);
    return filtered;
}

void PlaylistDetailViewModel::applySkippedRemovalCount(qsizetype count, const PlaylistDetail &detail)
{
    if (!detail.trackCount || count == 0)
        return;
    const qint64 lowered = std::max<qint64>(*detail.trackCount - count, 0);
    if (lowered == *detail.trackCount)
        return;
    // A copy, because the paging code passes the current detail itself, which setPlaylistDetail
    // then replaces.
    PlaylistDetail next = detail;
    // A total of 10 with 8 rows and 5 skipped gives 5, raised to 8 so that it covers the rows
    // shown.
    next.trackCount = std::max(lowered, qint64(next.tracks.size()));
    setPlaylistDetail(std::move(next), DetailChange::totalOnly);
}

} // namespace tamro
