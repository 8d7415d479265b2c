/*
 * Keeps a smart shuffle queue topped up with suggested songs placed between the queued ones, and
 * manages the periods in which a queue is loaded page by page. Closing a loading period strips
 * leftover suggestions, reshuffles if shuffle is on, and then asks for a fill. A fill repeats one
 * round: pick a seed row, fetch its radio, filter the songs, insert a burst after the seed.
 * Because each fetch suspends, load, epoch and queue mutation counters show whether the state seen
 * earlier still holds.
 */
#include "async/DiagnosticsLogger.h"
#include "async/Error.h"
#include "models/YTMusicClientProtocol.h"
#include "services/player/PlayerService.h"

#include <QPointer>
#include <QSet>

namespace tamro {

namespace {

// Checked at the start of each round and again after a fetch, since the mode or the feature switch
// can change while the fill is suspended.
bool smartFillMayGoOn(const PlayerService &player)
{
    return player.shuffleMode() == ShuffleMode::smart && player.smartShuffleFeatureEnabled
           && player.smartShuffleFeatureEnabled() && !isCancelled();
}

// The line names a video id, so it stays at debug level like the other queue lines that do.
void logRadioFailure(const QString &videoId, const QString &reason)
{
    qCDebug(lcPlayer, "Smart shuffle radio fetch failed for %s: %s", qUtf8Printable(videoId),
               qUtf8Printable(reason));
}

} // namespace

// The returned number is the ticket for endQueueLoading. Beginning another load raises the
// counter, so the earlier ticket can no longer close the period.
qint64 PlayerService::beginQueueLoading()
{
    ++queueLoadGeneration;
    setIsQueueLoading(true);
    return queueLoadGeneration;
}

Task<void> PlayerService::endQueueLoading(qint64 generation)
{
    // Only the period that is open now can be closed.
    if (queueLoadGeneration != generation || !isQueueLoading())
        co_return;
    // Must be cleared before the fill below, because fillSmartShuffleWindow returns at once while
    // a load is open.
    setIsQueueLoading(false);
    stripSuggestedEntries();
    setSmartShuffleSeenSuggestionIds({});
    setSmartShuffleExhaustedSeeds({});
    // The reshuffle records no undo step and leaves the saved original order alone, which
    // appendOriginalTracks has extended with each page.
    if (shuffleMode() == ShuffleMode::off)
        saveQueueForPersistence(std::nullopt, true);
    else if (m_queueStorage.size() >= 2)
        materializeShuffleQueue(m_queueStorage, currentIndex(), false, false);
    co_await fillSmartShuffleWindow();
}

void PlayerService::appendOriginalTracks(const QList<Song> &songs)
{
    if (songs.isEmpty())
        return;
    // Entries are made once and added to both lists, so their ids agree;
    // restoreQueueOrderBeforeShuffle matches rows by id.
    QList<QueueEntry> added;
    added.reserve(songs.size());
    for (const Song &song : songs)
        added.append(QueueEntry::make(song));
    setQueue(m_queueStorage + added);
    // Undoing the shuffle later keeps the new pages at the end.
    if (queueOrderBeforeShuffle())
        setQueueOrderBeforeShuffle(*queueOrderBeforeShuffle() + added);
    if (!isQueueLoading())
        saveQueueForPersistence(std::nullopt, true);
}

// Returns the row of the seed, after which suggestions belong, not the insertion row itself. The
// row at afterIndex counts towards the run. With everyN 3, afterIndex 0 and five queued rows, the
// run reaches 3 at row 2, so 2 is returned. Once a suggestion stands at row 3, row 2 is passed
// over and counting restarts behind the suggestion.
std::optional<int> PlayerService::nextSuggestionSlot(const QList<QueueEntry> &entries, int afterIndex, int everyN,
                                                     const QSet<QString> &exhaustedSeeds)
{
    const int start = std::max(afterIndex, 0);
    if (everyN <= 0 || start >= entries.size())
        return std::nullopt;
    int run = 0;
    for (int i = start; i < entries.size(); ++i) {
        const QueueEntry &entry = entries.at(i);
        if (entry.source == QueueEntry::Source::suggested) {
            run = 0;
            continue;
        }
        if (++run < everyN)
            continue;
        const bool burstFollows = i + 1 < entries.size() && entries.at(i + 1).source == QueueEntry::Source::suggested;
        // A filled gap or a spent seed starts a new run instead of ending the search, so the next
        // candidate lies at least everyN queued rows further on.
        if (burstFollows || exhaustedSeeds.contains(entry.song->videoId)) {
            run = 0;
            continue;
        }
        return i;
    }
    return std::nullopt;
}

// Keeps the incoming order and the first of any repeated video id; the second set is needed
// because one response can repeat a song that is absent from the given ids.
QList<Song> PlayerService::dedupeSuggestions(const QList<Song> &songs, const QSet<QString> &against)
{
    QList<Song> kept;
    QSet<QString> keptIds;
    for (const Song &song : songs) {
        if (!song.isPlayable || against.contains(song.videoId) || keptIds.contains(song.videoId))
            continue;
        keptIds.insert(song.videoId);
        kept.append(song);
    }
    return kept;
}

QList<QueueEntry> PlayerService::stripSuggested(const QList<QueueEntry> &entries,
                                                const std::optional<QUuid> &keepingCurrentID)
{
    QList<QueueEntry> kept;
    kept.reserve(entries.size());
    for (qsizetype row = 0; row < entries.size(); ++row) {
        prefetchSongAhead(entries, row);
        const QueueEntry &entry = entries.at(row);
        // A suggested entry survives only if it has the given id, so the song being played is not
        // pulled out of the queue.
        if (entry.source == QueueEntry::Source::queued || (keepingCurrentID && entry.id == *keepingCurrentID))
            kept.append(entry);
    }
    return kept;
}

void PlayerService::stripSuggestedEntries()
{
    // Read before the queue is replaced, as removing rows shifts the others: with queued,
    // suggested, queued and the last one playing, the owner moves from row 2 to row 1.
    const std::optional<QUuid> owner = queueEntryIDOwningCurrentPlayback();
    QList<QueueEntry> kept = stripSuggested(m_queueStorage, owner);
    if (kept.size() == m_queueStorage.size())
        return;
    setQueue(std::move(kept));
    std::optional<int> ownerIndex;
    if (owner)
        ownerIndex = queueIndexOfEntry(*owner);
    const int index = ownerIndex ? *ownerIndex
                                 : std::min(currentIndex(), std::max(int(m_queueStorage.size()) - 1, 0));
    // An unchanged row number may now hold a different entry, so the stored id still has to be
    // brought in line.
    if (currentIndex() == index)
        synchronizeCurrentQueueEntryID();
    else
        setCurrentIndex(index);
}

void PlayerService::cancelSmartShuffleFill()
{
    // Raising the epoch tells a fillSmartShuffleWindow call still waiting on the old task to skip
    // its cleanup, which could otherwise wipe the handle of a newer fill.
    ++smartShuffleFillEpoch;
    if (smartShuffleFillTask.isValid())
        smartShuffleFillTask.cancel();
    smartShuffleFillTask = {};
    setIsApplyingSmartShuffle(false);
}

void PlayerService::scheduleSmartShuffleFillForCurrentQueue()
{
    // Captured now and compared when the task runs, so a load begun in between turns this request
    // into a no-op.
    const qint64 generation = queueLoadGeneration;
    spawn([self = QPointer<PlayerService>(this), generation]() -> Task<void> {
        if (self && self->queueLoadGeneration == generation)
            co_await self->fillSmartShuffleWindow();
    });
}

Task<void> PlayerService::fillSmartShuffleWindow(NativeQueueMaintenanceContext context)
{
    if (shuffleMode() != ShuffleMode::smart || !m_ytMusicClient || isQueueLoading() || !smartShuffleFeatureEnabled
        || !smartShuffleFeatureEnabled())
        co_return;
    if (smartShuffleFillTask.isValid()) {
        // At most one fill is tracked at a time; a later caller waits for it and starts none of
        // its own, so its context goes unused. The local copy keeps the handle while the member
        // may be reset.
        const TaskHandle<void> running = smartShuffleFillTask;
        co_await running;
        co_return;
    }
    const qint64 epoch = ++smartShuffleFillEpoch;
    const TaskHandle<void> task = spawn(
        [self = QPointer<PlayerService>(this), context]() -> Task<void> {
            if (self)
                co_await self->performSmartShuffleFill(context);
        });
    smartShuffleFillTask = task;
    setIsApplyingSmartShuffle(true);
    // Not cut short by this caller's cancellation: step 4 must follow the fill's end.
    co_await task;
    // Only the call whose epoch is still current may clear the shared handle and flag.
    if (smartShuffleFillEpoch == epoch) {
        smartShuffleFillTask = {};
        setIsApplyingSmartShuffle(false);
    }
}

Task<void> PlayerService::performSmartShuffleFill(NativeQueueMaintenanceContext context)
{
    const QPointer<PlayerService> self(this);
    const SmartShuffleConfig config = smartShuffleConfigProvider ? smartShuffleConfigProvider() : SmartShuffleConfig{};
    const int everyN = std::max(config.suggestEveryN, 1);
    const int burst = std::max(config.burst, 1);
    const int ahead = std::max(config.suggestionsAhead, 1);
    // Upper bound on rounds, so the loop ends even if no round makes progress. With ahead 5,
    // everyN 3, burst 1 and 20 rows it is 7 * 4 + 20 + 10 = 58.
    const qint64 budgetStart = qint64(ahead + 2) * (everyN + burst) + m_queueStorage.size() + 10;
    if (budgetStart <= 0)
        co_return;
    qint64 budget = budgetStart;
    // Lives for this fill only, so a seed whose fetch failed can be tried again by a later fill,
    // unlike the exhausted seeds kept on the player.
    QSet<QString> failedSeeds;
    int failuresLeft = 3;
    bool changed = false;
    // The queue's video ids, kept across rounds while no one else changes the
    // queue's structure (a cosmetic write keeps every video id).
    QSet<QString> queueVideoIds;
    std::optional<qint64> queueVideoIdsGeneration;

    for (;;) {
        if (!smartFillMayGoOn(*this))
            break;
        int suggestedAhead = 0;
        // Only suggestions behind the current row count, so the window needs refilling as playback
        // moves past them.
        for (int i = std::max(currentIndex() + 1, 0); i < m_queueStorage.size(); ++i) {
            if (m_queueStorage.at(i).source == QueueEntry::Source::suggested)
                ++suggestedAhead;
        }
        if (suggestedAhead >= ahead)
            break;
        const std::optional<int> slot =
            nextSuggestionSlot(m_queueStorage, currentIndex(), everyN, smartShuffleExhaustedSeeds() | failedSeeds);
        if (!slot)
            break;
        // Copied, because the queue can be replaced during the fetch and a reference into it would
        // not survive.
        const QueueEntry seed = m_queueStorage.at(*slot);
        if (!m_ytMusicClient)
            break;

        // Stays empty when the fetch fails, which is distinct from a successful but empty list:
        // the former marks the seed as failed, the latter as exhausted.
        std::optional<QList<Song>> radio;
        bool cancelledFetch = false;
        try {
            QList<Song> songs = co_await m_ytMusicClient->getRadioQueue(seed.song->videoId);
            radio = std::move(songs);
        } catch (const CancellationError &) {
            cancelledFetch = true;
        } catch (const Error &error) {
            if (self)
                logRadioFailure(seed.song->videoId, error.userMessage());
        } catch (const std::exception &error) {
            if (self)
                logRadioFailure(seed.song->videoId, QString::fromUtf8(error.what()));
        }
        // The player may have been destroyed during the fetch; no member may be touched before
        // this check.
        if (!self)
            co_return;
        if (cancelledFetch)
            break;

        if (!radio) {
            failedSeeds.insert(seed.song->videoId);
            // Failures add up over the whole fill, with successes in between not resetting them;
            // the third one ends it.
            if (--failuresLeft <= 0)
                break;
        } else {
            if (!smartFillMayGoOn(*this))
                break;
            // Rows may have moved during the fetch, so the seed is found again by id. If it is
            // gone or playback has passed it, the songs are dropped and the next round picks a new
            // seed.
            const std::optional<int> seedIndex = queueIndexOfEntry(seed.id);
            if (seedIndex && *seedIndex >= currentIndex()) {
                // The empty optional differs from any generation, so the first pass through here
                // always builds the set.
                if (queueVideoIdsGeneration != queueMutationGeneration()) {
                    queueVideoIds.clear();
                    queueVideoIds.reserve(m_queueStorage.size());
                    for (const QueueEntry &entry : m_queueStorage)
                        queueVideoIds.insert(entry.song->videoId);
                    queueVideoIdsGeneration = queueMutationGeneration();
                }
                // Songs already queued go first; the rest are checked against the seen suggestions.
                QList<Song> unqueued;
                unqueued.reserve(radio->size());
                for (const Song &song : std::as_const(*radio)) {
                    if (!queueVideoIds.contains(song.videoId))
                        unqueued.append(song);
                }
                // The cut to burst comes after filtering, so rejected songs use up no places: from
                // a queued, a seen and two new songs, burst 1 takes the first new one.
                const QList<Song> kept = dedupeSuggestions(unqueued, smartShuffleSeenSuggestionIds()).mid(0, burst);
                if (kept.isEmpty()) {
                    QSet<QString> exhausted = smartShuffleExhaustedSeeds();
                    // Without this mark nextSuggestionSlot would offer the same seed each round
                    // until the budget ran out.
                    exhausted.insert(seed.song->videoId);
                    setSmartShuffleExhaustedSeeds(exhausted);
                } else {
                    // One copy of each row, the new ones in place: no shifting of the tail.
                    const qsizetype at = std::min(qsizetype(*seedIndex) + 1, m_queueStorage.size());
                    QList<QueueEntry> next;
                    next.reserve(m_queueStorage.size() + kept.size());
                    next.append(m_queueStorage.cbegin(), m_queueStorage.cbegin() + at);
                    QSet<QString> seen = smartShuffleSeenSuggestionIds();
                    for (const Song &song : kept) {
                        next.append(QueueEntry::make(song, QueueEntry::Source::suggested));
                        seen.insert(song.videoId);
                    }
                    next.append(m_queueStorage.cbegin() + at, m_queueStorage.cend());
                    setSmartShuffleSeenSuggestionIds(seen);
                    const qint64 generationBefore = queueMutationGeneration();
                    {
                        // The optional lets the scope exist only for this context while still
                        // ending right after setQueue.
                        std::optional<ApplyingQueueMutationScope> scope;
                        if (context == NativeQueueMaintenanceContext::applyingQueueMutation)
                            scope.emplace();
                        setQueue(std::move(next));
                    }
                    // Only this write happened: the ids stay current with the new songs.
                    if (queueMutationGeneration() == generationBefore + 1) {
                        for (const Song &song : kept)
                            queueVideoIds.insert(song.videoId);
                        queueVideoIdsGeneration = queueMutationGeneration();
                    } else {
                        queueVideoIdsGeneration.reset();
                    }
                    changed = true;
                }
            }
        }
        if (budget < 2)
            break;
        --budget;
    }
    // One save covers all rounds, and it also runs when the loop stopped early after some songs
    // had been inserted.
    if (changed)
        saveQueueForPersistence(std::nullopt, true);
}

} // namespace tamro
