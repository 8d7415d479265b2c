/*
 * Installs, plays, edits and clears the playback queue. Starting a list has two halves: a
 * synchronous install that swaps the rows and takes generation numbers, then a coroutine that
 * plays and compares those numbers after waiting, so that overtaken work stops early. Edits share
 * one order: build the new list beside m_queueStorage, record the old state for undo, call
 * setQueue(), put the current index right where rows before it could move, and save. Rows are
 * followed by entry id, because one video may stand in several rows.
 */
#include "async/DiagnosticsLogger.h"
#include "models/SessionId.h"
#include "services/player/PlayerService.h"

#include <QSet>

namespace tamro {

// The returned number serves as a ticket: a later request, or clearQueue(), moves the same counter
// on, and the older number no longer matches.
qint64 PlayerService::beginPendingPlaybackSelectionRequest()
{
    setPendingPlaybackSelectionGeneration(pendingPlaybackSelectionGeneration() + 1);
    return pendingPlaybackSelectionGeneration();
}

// Swaps the queue without starting playback, which is left to startInstalledQueue(). A refused
// intent or an empty list returns nothing and leaves all state as it was.
std::optional<PlayerService::InstalledQueue> PlayerService::installQueue(const QList<Song> &songs, int startingAt,
                                                                         bool deferringSmartShuffleFill,
                                                                         MusicPlaybackIntent intent)
{
    if (!acceptsMusicPlaybackIntent(intent) || songs.isEmpty())
        return std::nullopt;

    InstalledQueue installed;
    installed.intent = intent;
    // Kept in the result so that startInstalledQueue() can tell whether another playback context
    // began while it waited.
    installed.playbackContextGeneration = beginPlaybackRequest();

    // Whatever mix was being continued is abandoned with the old queue.
    setActiveMixContinuationRequestID(std::nullopt);
    // The flag drops before the waiters wake, so none of them finds the abandoned fetch still
    // marked as running.
    setIsFetchingMoreMixSongs(false);
    resumeMixContinuationFetchWaiters();

    cancelSmartShuffleFill();
    setSmartShuffleSeenSuggestionIds({});
    setSmartShuffleExhaustedSeeds({});

    // Deferring hands a loadGeneration through to the caller and makes startInstalledQueue() skip
    // the smart fill. Otherwise loadGeneration stays empty.
    if (deferringSmartShuffleFill) {
        installed.queueGeneration = beginQueueLoading();
        installed.loadGeneration = installed.queueGeneration;
    } else {
        // Coroutines that still hold the former number stop at their next comparison.
        ++queueLoadGeneration;
        setIsQueueLoading(false);
        installed.queueGeneration = queueLoadGeneration;
    }

    clearForwardSkipNavigationStack();
    // Has to come before the rows change, or undo would lead back to the new queue.
    recordQueueStateForUndo(makeQueueStateSnapshot());

    // With 3 songs, a start of 7 becomes 2 and -1 becomes 0. The empty list was turned away above,
    // so the upper bound is at least 0.
    const int start = std::max(std::min(startingAt, int(songs.size()) - 1), 0);
    QList<QueueEntry> entries;
    entries.reserve(songs.size());
    for (const Song &song : songs)
        entries.append(QueueEntry::make(song));

    // A single row has no order to shuffle, so it takes the plain path even while a shuffle mode
    // is set.
    if (shuffleMode() != ShuffleMode::off && entries.size() >= 2) {
        materializeShuffleQueue(entries, start, false, true);
    } else {
        // An order saved before shuffling lists rows of the replaced queue and must not outlive
        // it.
        if (queueOrderBeforeShuffle())
            setQueueOrderBeforeShuffle(std::nullopt);
        setQueue(entries);
        setCurrentIndex(start);
    }
    // A token set before this call is lost, so a caller with a mix to continue has to set it after
    // installing.
    setMixContinuationToken(std::nullopt);
    return installed;
}

// Returns the generation of a load that is still open, or nothing if the fill was not deferred. An
// intent overtaken since the install plays nothing but still reports the open load.
Task<std::optional<qint64>> PlayerService::startInstalledQueue(InstalledQueue installed)
{
    if (!acceptsMusicPlaybackIntent(installed.intent))
        co_return installed.loadGeneration;

    if (isQueueIndex(currentIndex())) {
        // A copy, because the queue may be replaced while play() is suspended.
        const QueueEntry entry = m_queueStorage.at(currentIndex());
        PlayOptions options;
        options.queueEntryID = entry.id;
        co_await play(entry.song, options, installed.intent);
    }

    // Overtaken by a newer start, a clearing or a reset of queue work: the
    // load stands, the save and the fill belong to the newer state.
    if (playbackContextGeneration() != installed.playbackContextGeneration
        || queueLoadGeneration != installed.queueGeneration)
        co_return installed.loadGeneration;

    saveQueueForPersistence(std::nullopt, true);

    // A deferred load leaves the window unfilled here, as the caller gets the generation back and
    // the load is still open.
    if (shuffleMode() == ShuffleMode::smart && !installed.loadGeneration) {
        co_await fillSmartShuffleWindow();
        co_return std::nullopt;
    }
    co_return installed.loadGeneration;
}

// The list is taken by value because the coroutine can outlive the caller's own. Emptiness is
// tested before a new intent begins, so an empty list does not disturb what is playing.
Task<std::optional<qint64>> PlayerService::playQueue(QList<Song> songs, int startingAt, bool deferringSmartShuffleFill)
{
    if (songs.isEmpty())
        co_return std::nullopt;
    const MusicPlaybackIntent intent = beginMusicPlaybackIntent(std::nullopt, false);
    const std::optional<InstalledQueue> installed =
        installQueue(songs, startingAt, deferringSmartShuffleFill, intent);
    if (!installed)
        co_return std::nullopt;
    co_return co_await startInstalledQueue(*installed);
}

// The index is tested before the new intent begins, so a bad row does not overtake the running
// one.
Task<void> PlayerService::playFromQueue(int index)
{
    if (!isQueueIndex(index))
        co_return;
    const MusicPlaybackIntent intent = beginMusicPlaybackIntent(std::nullopt, false);
    co_await playFromQueue(index, intent);
}

// Plays the row, then lets the mix and the smart window grow, and saves last so that the stored
// queue holds the rows those steps added. The generation is compared after each wait, because the
// queue may have been replaced meanwhile and these steps would then work on the wrong rows.
Task<void> PlayerService::playFromQueue(int index, MusicPlaybackIntent intent)
{
    if (!acceptsMusicPlaybackIntent(intent) || !isQueueIndex(index))
        co_return;
    const qint64 generation = queueLoadGeneration;
    clearForwardSkipNavigationStack();
    setCurrentIndex(index);

    const QueueEntry entry = m_queueStorage.at(index);
    PlayOptions options;
    options.queueEntryID = entry.id;
    co_await play(entry.song, options, intent);

    if (queueLoadGeneration != generation)
        co_return;
    co_await fetchMoreMixSongsIfNeeded(generation);
    if (queueLoadGeneration != generation)
        co_return;
    co_await fillSmartShuffleWindow();
    if (queueLoadGeneration != generation)
        co_return;
    saveQueueForPersistence(std::nullopt, true);
}

// The id is resolved only at this point, so rows that moved since the caller picked it do not
// matter. An entry that has left the queue plays nothing.
Task<void> PlayerService::playFromQueue(QUuid entryID, MusicPlaybackIntent intent)
{
    if (!acceptsMusicPlaybackIntent(intent))
        co_return;
    const std::optional<int> index = queueIndexOfEntry(entryID);
    if (!index)
        co_return;
    co_await playFromQueue(*index, intent);
}

namespace {

QList<QueueEntry> newEntries(const QList<Song> &songs)
{
    QList<QueueEntry> entries;
    entries.reserve(songs.size());
    for (const Song &song : songs)
        entries.append(QueueEntry::make(song));
    return entries;
}

} // namespace

// The current index needs no realigning, as the new rows land behind the current one. The
// forward-skip stack is cleared because the later rows shift.
void PlayerService::insertNextInQueue(const QList<Song> &songs)
{
    if (songs.isEmpty())
        return;
    clearForwardSkipNavigationStack();
    recordQueueStateForUndo(makeQueueStateSnapshot());
    // With 5 rows and index 1 the songs go in at 2. An index at or past the last row appends, and
    // the std::max() below turns a negative position into 0.
    const int position = std::min(int(m_queueStorage.size()), currentIndex() + 1);
    // Each row copied once, straight into place.
    QList<QueueEntry> next;
    next.reserve(m_queueStorage.size() + songs.size());
    appendEntries(next, m_queueStorage, 0, std::max(position, 0));
    next.append(newEntries(songs));
    appendEntries(next, m_queueStorage, std::max(position, 0), m_queueStorage.size());
    setQueue(next);
    qCInfo(lcPlayer, "Inserted %lld songs at position %d", qint64(songs.size()), position);
    saveQueueForPersistence(std::nullopt, true);
}

void PlayerService::appendToQueue(const QList<Song> &songs)
{
    if (songs.isEmpty())
        return;
    // Appending shifts no index: the forward-skip stack stays.
    recordQueueStateForUndo(makeQueueStateSnapshot());
    QList<QueueEntry> next;
    next.reserve(m_queueStorage.size() + songs.size());
    appendEntries(next, m_queueStorage, 0, m_queueStorage.size());
    next.append(newEntries(songs));
    setQueue(next);
    qCInfo(lcPlayer, "Appended %lld songs to queue", qint64(songs.size()));
    saveQueueForPersistence(std::nullopt, true);
}

void PlayerService::removeFromQueue(const QSet<QUuid> &entryIDs)
{
    if (entryIDs.isEmpty())
        return;
    // The copying below relies on ascending rows without repeats. Ids that match no row end the
    // call before an undo step is recorded.
    const QList<int> removed = queueRowsOfEntries(entryIDs);
    if (removed.isEmpty())
        return;
    // The runs between removed rows, copied whole.
    QList<QueueEntry> kept;
    kept.reserve(m_queueStorage.size() - removed.size());
    // With 6 rows and rows 1 and 4 removed, the runs copied are row 0, rows 2 to 3, and row 5.
    qsizetype from = 0;
    for (int row : removed) {
        appendEntries(kept, m_queueStorage, from, row);
        from = row + 1;
    }
    appendEntries(kept, m_queueStorage, from, m_queueStorage.size());
    clearForwardSkipNavigationStack();
    recordQueueStateForUndo(makeQueueStateSnapshot());
    // Read before setQueue(), since the realigning needs the id and index from before the removal.
    const std::optional<QUuid> current = currentQueueEntryID();
    const int index = currentIndex();
    const qsizetype before = m_queueStorage.size();
    setQueue(kept);
    realignCurrentIndexAfterQueueMutation(current, index, removed);
    qCInfo(lcPlayer, "Removed %lld songs from queue", qint64(before - m_queueStorage.size()));
    saveQueueForPersistence(std::nullopt, true);
}

// A current row that survived is found again by its id. The arithmetic applies only if it was
// removed or there was no current id.
void PlayerService::realignCurrentIndexAfterQueueMutation(const std::optional<QUuid> &currentEntryID,
                                                          int originalCurrentIndex, const QList<int> &removedIndices)
{
    if (currentEntryID) {
        if (const std::optional<int> index = queueIndexOfEntry(*currentEntryID)) {
            setCurrentIndex(*index);
            return;
        }
    }
    // The next surviving row takes the removed current row's place.
    const int removedBefore =
        int(std::count_if(removedIndices.begin(), removedIndices.end(),
                          [originalCurrentIndex](int removed) { return removed < originalCurrentIndex; }));
    // With 5 rows, index 3 and rows 1 and 3 removed, one removed row lies before, so the index
    // becomes 2, which is the former row 4. If the removed row was the last one, the clamp picks
    // the new last row, and an empty queue gives 0.
    const int last = std::max(int(m_queueStorage.size()) - 1, 0);
    setCurrentIndex(std::clamp(originalCurrentIndex - removedBefore, 0, last));
}

// A result of 0 or more from insert() means the video was already met, so the scan ends at the
// first repeat.
bool PlayerService::queueHasDuplicateEntries() const
{
    VideoIdRows seen(m_queueStorage);
    for (qsizetype row = 0; row < m_queueStorage.size(); ++row) {
        if (seen.insert(row) >= 0)
            return true;
    }
    return false;
}

void PlayerService::removeDuplicateQueueEntries()
{
    const std::optional<QUuid> current = currentQueueEntryID();
    const std::optional<QUuid> active = activePlaybackQueueEntryID();
    // The row that playback holds can differ from the current row, and it takes precedence when
    // both are known.
    const std::optional<QUuid> preferredID = active ? active : current;
    std::optional<QueueEntry> preferred;
    if (preferredID) {
        if (const std::optional<int> index = queueIndexOfEntry(*preferredID))
            preferred = m_queueStorage.at(*index);
    }

    // One pass finds and drops the repeats; without any, nothing changes.
    VideoIdRows seen(m_queueStorage);
    QList<QueueEntry> result;
    result.reserve(m_queueStorage.size());
    int dropped = 0;
    for (qsizetype row = 0; row < m_queueStorage.size(); ++row) {
        prefetchSongAhead(m_queueStorage, row);
        if (seen.insert(row) >= 0) {
            ++dropped;
            continue;
        }
        const QueueEntry &entry = m_queueStorage.at(row);
        // The row that plays keeps its id, in the place of the first occurrence.
        const bool isPreferredVideo = preferred && entry.song.videoIdHash() == preferred->song.videoIdHash()
                                      && entry.song->videoId == preferred->song->videoId;
        // Rows A1, B1, A2 with A2 playing become A2, B1, so the id in use by playback stays in the
        // queue. The hashes are compared first as a cheap filter, and the video ids decide.
        result.append(isPreferredVideo ? *preferred : entry);
    }
    if (dropped == 0)
        return;
    clearForwardSkipNavigationStack();
    recordQueueStateForUndo(makeQueueStateSnapshot());
    // The old rows are kept because the realigning has to look up the videos of dropped ids.
    const QList<QueueEntry> prior = m_queueStorage;
    setQueue(result);
    realignCurrentIndexAfterDuplicateRemoval(current, active, prior);
    qCInfo(lcPlayer, "Removed %d duplicate queue entries", dropped);
    saveQueueForPersistence(std::nullopt, true);
}

// An id that was dropped is traced through the old rows to its video, and from there to the row
// that now stands for that video.
void PlayerService::realignCurrentIndexAfterDuplicateRemoval(const std::optional<QUuid> &currentEntryID,
                                                             const std::optional<QUuid> &activePlaybackEntryID,
                                                             const QList<QueueEntry> &priorEntries)
{
    const auto priorVideoId = [&priorEntries](const QUuid &id) -> std::optional<QString> {
        for (const QueueEntry &entry : priorEntries) {
            if (entry.id == id)
                return entry.song->videoId;
        }
        return std::nullopt;
    };
    const auto firstRowWithVideo = [this](const QString &videoId) -> std::optional<int> {
        for (qsizetype row = 0; row < m_queueStorage.size(); ++row) {
            if (m_queueStorage.at(row).song->videoId == videoId)
                return int(row);
        }
        return std::nullopt;
    };
    // The active id changes only when its own row is gone.
    if (activePlaybackEntryID && !queueIndexOfEntry(*activePlaybackEntryID)) {
        if (const std::optional<QString> videoId = priorVideoId(*activePlaybackEntryID)) {
            if (const std::optional<int> row = firstRowWithVideo(*videoId))
                setActivePlaybackQueueEntryID(m_queueStorage.at(*row).id);
        }
    }
    if (currentEntryID) {
        if (const std::optional<int> index = queueIndexOfEntry(*currentEntryID)) {
            setCurrentIndex(*index);
            return;
        }
        // With rows A1, B1, B2, A1 playing and B2 current, B2 is dropped and the index moves to B1
        // at row 1.
        if (const std::optional<QString> videoId = priorVideoId(*currentEntryID)) {
            if (const std::optional<int> row = firstRowWithVideo(*videoId)) {
                setCurrentIndex(*row);
                return;
            }
        }
    }
    // Reached without a current id or a matching row: the old index is kept but held within the
    // shortened list.
    setCurrentIndex(std::min(currentIndex(), std::max(int(m_queueStorage.size()) - 1, 0)));
}

// Moves one row in front of another, or to the end when no target is given. The row that owns the
// current playback stays where it is.
void PlayerService::reorderQueue(const QUuid &entryID, const std::optional<QUuid> &before)
{
    const std::optional<int> from = queueIndexOfEntry(entryID);
    if (queueEntryIDOwningCurrentPlayback() == std::optional<QUuid>(entryID) || !from) {
        qCCritical(lcPlayer, "Cannot reorder: cannot move current or missing track");
        return;
    }
    if (before == std::optional<QUuid>(entryID))
        return;
    // An unknown target changes nothing, rather than counting as a move to the end.
    if (before && !queueIndexOfEntry(*before))
        return;
    QList<QueueEntry> moved;
    moved.reserve(m_queueStorage.size());
    appendEntries(moved, m_queueStorage, 0, *from);
    appendEntries(moved, m_queueStorage, *from + 1, m_queueStorage.size());
    const QueueEntry row = m_queueStorage.at(*from);
    // The target is sought in the list without the moved row, so its index needs no correction.
    // Moving A before D in A, B, C, D finds D at 2 and gives B, C, A, D.
    qsizetype target = moved.size();
    if (before) {
        for (qsizetype i = 0; i < moved.size(); ++i) {
            if (moved.at(i).id == *before) {
                target = i;
                break;
            }
        }
    }
    moved.insert(target, row);
    // A row dropped where it already stood records no undo step and leaves the redo states alone.
    if (moved == m_queueStorage)
        return;
    const std::optional<QUuid> current = currentQueueEntryID();
    clearForwardSkipNavigationStack();
    recordQueueStateForUndo(makeQueueStateSnapshot());
    setQueue(moved);
    // A row that crosses the current one shifts its index, so the current entry is looked up again
    // by id.
    if (current) {
        if (const std::optional<int> index = queueIndexOfEntry(*current))
            setCurrentIndex(*index);
    }
    qCInfo(lcPlayer, "Queue reordered by entry identity");
    saveQueueForPersistence(std::nullopt, true);
}

void PlayerService::clearQueue()
{
    // The intent and both counters move on first, so requests that still hold older numbers no
    // longer match once the rows are gone.
    beginMusicPlaybackIntent(std::nullopt, true);
    setPendingPlaybackSelectionGeneration(pendingPlaybackSelectionGeneration() + 1);
    setQueueMutationGeneration(queueMutationGeneration() + 1);
    cancelDeferredQueueWork();
    clearForwardSkipNavigationStack();
    // The snapshot stores the mix token and the playback owner, so it is taken before the token is
    // dropped and the playback context changes.
    recordQueueStateForUndo(makeQueueStateSnapshot());
    setMixContinuationToken(std::nullopt);
    prepareForNewPlaybackContext();
    if (!currentTrack()) {
        setQueue(QList<Song>{});
        setQueueOrderBeforeShuffle(std::nullopt);
        setCurrentIndex(0);
        saveQueueForPersistence(std::nullopt, true);
        return;
    }
    // The kept row keeps the identity the web player knows.
    const std::optional<QUuid> owner = queueEntryIDOwningCurrentPlayback();
    // Playback that no row owns has no id to keep, so its new row gets one from sessionUniqueId().
    setQueue(QList<Song>{*currentTrack()}, QList<QUuid>{owner.value_or(sessionUniqueId())});
    setQueueOrderBeforeShuffle(std::nullopt);
    setCurrentIndex(0);
    qCInfo(lcPlayer, "Queue cleared, keeping current track");
    saveQueueForPersistence(std::nullopt, true);
}

} // namespace tamro
