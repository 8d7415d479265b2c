/*
 * Starts playback from a song's radio or from a mix playlist, and lengthens a mix queue as it runs
 * low. Each operation notes generation counters before it waits for the network and compares them
 * afterwards, so an answer overtaken by newer playback or a replaced queue is dropped. A radio
 * start plays its song at once and merges related songs later, while a mix start fetches its first
 * page before touching the queue. Mix continuations run one at a time, and other callers wait for
 * the one in flight.
 */
#include "async/DiagnosticsLogger.h"
#include "async/Error.h"
#include "models/YTMusicClientProtocol.h"
#include "services/api/parsers/RadioQueueParser.h"
#include "services/player/PlayerService.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QSet>

namespace tamro {

// Raising queueLoadGeneration is what makes loads still in flight see themselves as stale. Call it
// before reading the generation for a new load. The waiters are resumed last, once the fetching
// flag is down, so they do not find a fetch that is no longer wanted.
void PlayerService::prepareForNewPlaybackContext()
{
    cancelRemoteMusicTransportFollowUp();
    cancelSmartShuffleFill();
    setSmartShuffleSeenSuggestionIds({});
    setSmartShuffleExhaustedSeeds({});
    ++queueLoadGeneration;
    setIsQueueLoading(false);
    setActiveMixContinuationRequestID(std::nullopt);
    setIsFetchingMoreMixSongs(false);
    resumeMixContinuationFetchWaiters();
}

// Same cancellation as prepareForNewPlaybackContext, but the smart shuffle's seen suggestions and
// exhausted seeds are kept, since the playback context goes on.
void PlayerService::cancelDeferredQueueWork()
{
    cancelRemoteMusicTransportFollowUp();
    ++queueLoadGeneration;
    setIsQueueLoading(false);
    cancelSmartShuffleFill();
    setActiveMixContinuationRequestID(std::nullopt);
    setIsFetchingMoreMixSongs(false);
    resumeMixContinuationFetchWaiters();
}

// The returned context number is for comparing after a wait. Raising the selection number as well
// makes a mix start that is still fetching its page give up.
qint64 PlayerService::beginPlaybackRequest()
{
    setPlaybackContextGeneration(playbackContextGeneration() + 1);
    setPendingPlaybackSelectionGeneration(pendingPlaybackSelectionGeneration() + 1);
    return playbackContextGeneration();
}

} // namespace tamro

namespace tamro {

namespace {

// Logging stays out of coroutine frames.
void radioInfo(const char *line)
{
    // The text goes in as an argument, so a percent sign in it is not read as a format.
    qCInfo(lcPlayer, "%s", line);
}

void radioMissingClient()
{
    qCCritical(lcPlayer, "No YTMusicClient available for fetching radio queue");
}

// The format must hold exactly one %s, which takes the detail. The same goes for radioDebug.
void radioError(const char *format, const QString &detail)
{
    qCCritical(lcPlayer, format, qPrintable(detail));
}

void radioDebug(const char *format, const QString &detail)
{
    qCDebug(lcPlayer, format, qPrintable(detail));
}

void radioMerged(qsizetype count)
{
    qCInfo(lcPlayer, "Radio queue merged with %lld related songs", qint64(count));
}

// The one-entry queue of a radio start still owns what plays.
bool radioStartIsCurrent(const PlayerService &player, qint64 context, qint64 generation, const QUuid &seed)
{
    // Each test catches a different overtaking: a newer playback request, a newer queue load, or
    // the playback passing to another entry.
    return player.playbackContextGeneration() == context && player.queueLoadGeneration == generation
           && player.queueEntryIDOwningCurrentPlayback() == std::optional<QUuid>(seed);
}

} // namespace

// Replaces the queue with the song alone and starts it, so playback does not wait for the radio
// answer. The related songs are merged in a second step if the start still holds.
Task<void> PlayerService::playWithRadio(Song song, MusicPlaybackIntent intent)
{
    if (!acceptsMusicPlaybackIntent(intent))
        co_return;
    const qint64 context = beginPlaybackRequest();
    radioDebug("Playing with radio: %s", song.title);

    clearForwardSkipNavigationStack();
    // Taken before the queue is replaced, so undo gets the old one back.
    recordQueueStateForUndo(makeQueueStateSnapshot());
    prepareForNewPlaybackContext();

    setActiveMixContinuationRequestID(std::nullopt);
    setIsFetchingMoreMixSongs(false);
    resumeMixContinuationFetchWaiters();
    setMixContinuationToken(std::nullopt);

    // Read after prepareForNewPlaybackContext, which raises it. An earlier value would make this
    // start look stale to its own checks.
    const qint64 generation = queueLoadGeneration;
    const QueueEntry seed = QueueEntry::make(song);
    setQueue(QList<QueueEntry>{seed});
    setQueueOrderBeforeShuffle(std::nullopt);
    setCurrentIndex(0);

    PlayOptions options;
    options.queueEntryID = seed.id;
    co_await play(song, options, intent);

    if (!radioStartIsCurrent(*this, context, generation, seed.id)) {
        radioInfo("Discarding stale radio playback request");
        co_return;
    }
    const RadioQueueFetchOutcome outcome = co_await fetchAndApplyRadioQueue(song.videoId, seed.id, generation);
    // With unavailable the one-entry queue is what remains, and it is saved as such. After
    // superseded or queueMutated the queue belongs to someone else and is left alone.
    if ((outcome == RadioQueueFetchOutcome::applied || outcome == RadioQueueFetchOutcome::unavailable) 
        && radioStartIsCurrent(*this, context, generation, seed.id))
        saveQueueForPersistence(std::nullopt, true);
}

// With a seed id the radio extends the queue around that entry. Without one the playing track is
// not owned by a queue entry, and a new queue is built from it. The outcome tells apart an applied
// merge, nothing to add, a newer playback and a local queue edit.
Task<RadioQueueFetchOutcome> PlayerService::fetchAndApplyRadioQueue(QString videoId, std::optional<QUuid> seedEntryID,
                                                                    qint64 queueGeneration)
{
    if (queueLoadGeneration != queueGeneration)
        co_return RadioQueueFetchOutcome::superseded;
    if (!m_ytMusicClient) {
        radioMissingClient();
        co_return RadioQueueFetchOutcome::unavailable;
    }
    // Noted before the request; the checks below measure what happened during the wait against
    // these three values.
    const qint64 context = playbackContextGeneration();
    const qint64 navigation = playbackNavigationGeneration();
    const qint64 mutation = queueMutationGeneration();

    std::optional<QList<Song>> songs;
    QString failure;
    try {
        songs = co_await m_ytMusicClient->getRadioQueue(videoId);
    } catch (const Error &error) {
        failure = error.userMessage();
    }

    const bool overtaken = isCancelled() || playbackContextGeneration() != context
                           || playbackNavigationGeneration() != navigation;
    if (!songs) {
        if (overtaken)
            co_return RadioQueueFetchOutcome::superseded;
        if (queueLoadGeneration == queueGeneration) {
            radioError("Failed to fetch radio queue: %s", failure);
            co_return RadioQueueFetchOutcome::unavailable;
        }
        // The load was replaced during a failed fetch. Changed rows point to a queue edit,
        // unchanged rows to a newer load.
        co_return queueMutationGeneration() != mutation ? RadioQueueFetchOutcome::queueMutated
                                                        : RadioQueueFetchOutcome::superseded;
    }
    if (overtaken) {
        radioInfo("Discarding stale or cancelled radio queue");
        co_return RadioQueueFetchOutcome::superseded;
    }
    if (queueLoadGeneration != queueGeneration) {
        if (queueMutationGeneration() == mutation) {
            radioInfo("Discarding stale radio queue after queue replacement");
            co_return RadioQueueFetchOutcome::superseded;
        }
        radioInfo("Discarding radio queue after a local queue replacement");
        co_return RadioQueueFetchOutcome::queueMutated;
    }
    // Only the detached case stops here, because it would replace the whole queue and lose the new
    // entries. A seeded merge builds on the live storage, so entries added during the wait are
    // kept.
    if (!seedEntryID && queueMutationGeneration() != mutation) {
        radioInfo("Using queue entries added while detached radio navigation was pending");
        co_return RadioQueueFetchOutcome::queueMutated;
    }
    if (songs->isEmpty()) {
        radioInfo("No radio songs returned");
        co_return RadioQueueFetchOutcome::unavailable;
    }
    if (!currentTrack() || currentTrack()->videoId != videoId) {
        radioInfo("Track changed, discarding radio queue");
        co_return RadioQueueFetchOutcome::superseded;
    }

    QueueEntry seed;
    QList<QueueEntry> base;
    if (!seedEntryID) {
        if (queueEntryIDOwningCurrentPlayback() || activePlaybackQueueEntryID()) {
            radioInfo("Logical seed changed, discarding detached radio queue");
            co_return RadioQueueFetchOutcome::superseded;
        }
        // The old queue does not own the playback and is not kept.
        seed = QueueEntry::make(*currentTrack());
        base = {seed};
    } else {
        const std::optional<int> seedIndex = queueIndexOfEntry(*seedEntryID);
        // The seed must own the playback, still be in the queue and still carry the requested
        // video. Its row may have moved, so it is looked up again.
        if (queueEntryIDOwningCurrentPlayback() != seedEntryID || !seedIndex
            || m_queueStorage.at(*seedIndex).song->videoId != videoId) {
            radioInfo("Logical seed changed, discarding radio queue");
            co_return RadioQueueFetchOutcome::superseded;
        }
        seed = m_queueStorage.at(*seedIndex);
        base = m_queueStorage;
    }

    // Songs already in the base are skipped, as is the seed's video. For a base of A, B and an
    // answer of A, B, C only C is added.
    VideoIdRows present(base);
    present.insertAll();
    QList<QueueEntry> added;
    for (const Song &candidate : *songs) {
        if (candidate.videoId != videoId && !present.contains(candidate.videoId))
            added.append(QueueEntry::make(candidate));
    }
    // Leaves before the undo record and any queue write, so an answer with nothing new changes
    // nothing.
    if (added.isEmpty())
        co_return RadioQueueFetchOutcome::unavailable;

    // The stack holds row numbers, which may mean other entries once the queue is rebuilt.
    clearForwardSkipNavigationStack();
    recordQueueStateForUndo(makeQueueStateSnapshot());
    // Set before the write because setQueue drops an active id only when the new rows lack it, and
    // the seed is among them.
    setActivePlaybackQueueEntryID(seed.id);

    if (shuffleMode() == ShuffleMode::off) {
        setQueue(base + added);
        setQueueOrderBeforeShuffle(std::nullopt);
    } else {
        // The order the queue would have without shuffle: the stored order
        // of the base rows, the base rows it lacks, then the radio.
        QSet<QUuid> baseIds;
        baseIds.reserve(base.size());
        for (const QueueEntry &entry : base)
            baseIds.insert(entry.id);
        QList<QueueEntry> unshuffled;
        unshuffled.reserve(base.size() + added.size());
        QSet<QUuid> taken;
        // Example: stored order A, X, B; base B, A, C; radio D. X is no longer in the base and
        // drops out, C is missing from the stored order and follows, giving A, B, C, D. With B as
        // the seed the pivot is 1.
        if (queueOrderBeforeShuffle()) {
            for (const QueueEntry &entry : *queueOrderBeforeShuffle()) {
                if (baseIds.contains(entry.id)) {
                    unshuffled.append(entry);
                    taken.insert(entry.id);
                }
            }
        }
        for (const QueueEntry &entry : base) {
            if (!taken.contains(entry.id))
                unshuffled.append(entry);
        }
        unshuffled += added;
        int pivot = 0;
        // The seed is found in each case, since every base row ends up in this list and the seed
        // is one of them.
        for (qsizetype i = 0; i < unshuffled.size(); ++i) {
            if (unshuffled.at(i).id == seed.id) {
                pivot = int(i);
                break;
            }
        }
        materializeShuffleQueue(unshuffled, pivot, false, true);
    }
    // The seed may sit in another row after the merge, so the index is set from its id.
    if (const std::optional<int> index = queueIndexOfEntry(seed.id))
        setCurrentIndex(*index);
    radioMerged(added.size());
    saveQueueForPersistence(std::nullopt, true);
    co_return RadioQueueFetchOutcome::applied;
}

} // namespace tamro

namespace tamro {

namespace {

// Logging stays out of coroutine frames.
void mixLog(QtMsgType type, const QString &line)
{
    switch (type) {
    case QtDebugMsg:
        qCDebug(lcPlayer, "%s", qPrintable(line));
        break;
    case QtCriticalMsg:
        qCCritical(lcPlayer, "%s", qPrintable(line));
        break;
    default:
        qCInfo(lcPlayer, "%s", qPrintable(line));
        break;
    }
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// An empty function means the caller set no condition, so the result is accepted.
bool resultAccepted(const std::function<bool()> &shouldApplyResult)
{
    return !shouldApplyResult || shouldApplyResult();
}

// Signed in, and not as a guest.
bool mixAuthAvailable(const PlayerAuthState *auth)
{
    return auth && auth->isLoggedIn() && !auth->isGuestModeEnabled();
}

} // namespace

// Fetches the first page before changing the queue. A failed, empty or overtaken fetch therefore
// leaves the old queue in place, though the forward skip stack is already cleared.
Task<void> PlayerService::playWithMix(QString playlistId, std::optional<QString> startVideoId,
                                      std::optional<MusicPlaybackIntent> requestIntent)
{
    const MusicPlaybackIntent intent = requestIntent ? *requestIntent : beginMusicPlaybackIntent(std::nullopt, false);
    if (!acceptsMusicPlaybackIntent(intent))
        co_return;
    mixLog(QtDebugMsg, QStringLiteral("Playing mix playlist: %1, startVideoId: %2")
                           .arg(playlistId, startVideoId.value_or(QStringLiteral("nil (random)"))));
    // Marks this as the latest selection. A later one changes the number, and this request then
    // drops its page.
    const qint64 selection = beginPendingPlaybackSelectionRequest();
    // Read before the wait, so the continuation rule follows the sign-in state the first page was
    // requested under.
    const bool requiresAuth = mixAuthAvailable(m_authService);
    clearForwardSkipNavigationStack();
    if (!m_ytMusicClient) {
        mixLog(QtCriticalMsg, QStringLiteral("No YTMusicClient available for playing mix"));
        co_return;
    }

    const QPointer<PlayerService> self(this);
    std::optional<RadioQueueResult> page;
    QString failure;
    try {
        page = co_await m_ytMusicClient->getMixQueue(playlistId, startVideoId);
    } catch (const Error &error) {
        failure = error.userMessage();
    }
    if (!self)
        co_return;
    const bool current = acceptsMusicPlaybackIntent(intent) && pendingPlaybackSelectionGeneration() == selection;
    if (!page) {
        // An overtaken request fails without an error in the log, since its result no longer
        // matters.
        if (current)
            mixLog(QtCriticalMsg, QStringLiteral("Failed to fetch mix queue: %1").arg(failure));
        co_return;
    }
    if (page->songs.isEmpty()) {
        mixLog(QtCriticalMsg, QStringLiteral("Mix queue returned empty"));
        co_return;
    }
    if (!current) {
        mixLog(QtInfoMsg, QStringLiteral("Discarding stale mix playback request after playback boundary"));
        co_return;
    }

    // The snapshot is taken before the generations and the continuation token change, and recorded
    // only now that the start is certain to go ahead.
    const QueueState undoState = makeQueueStateSnapshot();
    const qint64 context = beginPlaybackRequest();
    setMixContinuationToken(page->continuationToken);
    setMixContinuationRequiresAuth(requiresAuth);

    // A mix always plays shuffled, its start video included.
    QList<QueueEntry> entries;
    entries.reserve(page->songs.size());
    for (const Song &song : page->songs)
        entries.append(QueueEntry::make(song));
    // Fisher-Yates shuffle from the end. With four entries the bounds are 4, 3 and 2, so each
    // entry may also stay where it is. A list of one or none skips the loop. A shuffleRandom hook
    // must return a value below its bound, or the swap leaves the list.
    for (qsizetype i = entries.size() - 1; i > 0; --i) {
        const quint32 bound = quint32(i + 1);
        const qsizetype j = qsizetype(shuffleRandom ? shuffleRandom(bound) : QRandomGenerator::global()->bounded(bound));
        entries.swapItemsAt(i, j);
    }
    recordQueueStateForUndo(undoState);
    prepareForNewPlaybackContext();
    // Read after the raise in prepareForNewPlaybackContext, so the comparison after play tests for
    // later loads only.
    const qint64 generation = queueLoadGeneration;
    setQueue(entries);
    // The shuffled order is the mix's own order, so there is no earlier one to go back to.
    setQueueOrderBeforeShuffle(std::nullopt);
    setCurrentIndex(0);

    if (!m_queueStorage.isEmpty()) {
        const QueueEntry first = m_queueStorage.first();
        PlayOptions options;
        options.queueEntryID = first.id;
        // The entry is copied out first, since the queue may change while play is waiting. The
        // intent is passed on so the start stays tied to the request that asked for it.
        co_await play(first.song, options, intent);
        if (!self)
            co_return;
    }
    // Another start took over during play; saving now would store its queue on behalf of this one.
    if (playbackContextGeneration() != context || queueLoadGeneration != generation)
        co_return;
    mixLog(QtInfoMsg, QStringLiteral("Mix queue loaded with %1 songs, hasContinuation: %2")
                          .arg(entries.size())
                          .arg(boolText(page->continuationToken.has_value())));
    saveQueueForPersistence(std::nullopt, true);
}

// Adds the next page when few songs are left after the current one. The caller may tie the result
// to a queue generation and to its own condition, and both are tested again after each wait.
Task<void> PlayerService::fetchMoreMixSongsIfNeeded(std::optional<qint64> queueGeneration,
                                                    std::function<bool()> shouldApplyResult,
                                                    NativeQueueMaintenanceContext maintenance)
{
    const QPointer<PlayerService> self(this);
    const qint64 generation = queueGeneration.value_or(queueLoadGeneration);

    // Join a fetch in flight; when it ended without an answer, try again.
    while (isFetchingMoreMixSongs()) {
        // Taken afresh on each round, so the tests after the wait cover just that wait.
        const qsizetype count = m_queueStorage.size();
        const std::optional<QString> token = mixContinuationToken();
        const qint64 mutation = queueMutationGeneration();
        const quint64 completion = mixContinuationCompletionGeneration;
        co_await mixContinuationFetchWaiters.wait();
        if (!self || isCancelled() || !resultAccepted(shouldApplyResult) || queueLoadGeneration != generation
            || m_queueStorage.size() != count || mixContinuationToken() != token)
            co_return;
        // A raised completion number means the fetch got an answer or a real failure, so asking
        // again at once is pointless. If neither number moved, the fetch was dropped, and the loop
        // ends or joins the next one.
        if (queueMutationGeneration() != mutation || mixContinuationCompletionGeneration != completion)
            co_return;
    }

    // Counts the rows after the current one: 10 rows at index 7 leave 2.
    const qsizetype remaining = m_queueStorage.size() - currentIndex() - 1;
    const std::optional<QString> token = mixContinuationToken();
    mixLog(QtDebugMsg, QStringLiteral("Infinite mix check: %1 songs remaining, hasContinuation: %2")
                           .arg(remaining)
                           .arg(boolText(token.has_value())));
    // No token means the mix has no further page. A mix begun while signed in is not continued
    // after signing out or in guest mode.
    if (!token || (mixContinuationRequiresAuth() && !mixAuthAvailable(m_authService)) || !m_ytMusicClient
        || !resultAccepted(shouldApplyResult))
        co_return;
    const qint64 mutation = queueMutationGeneration();
    if (remaining > mixContinuationThreshold || queueLoadGeneration != generation)
        co_return;

    mixLog(QtInfoMsg, QStringLiteral("Fetching more mix songs, %1 remaining in queue").arg(remaining));
    // Set before the wait, so a second caller joins this fetch instead of asking for the same
    // page.
    setIsFetchingMoreMixSongs(true);
    // Names this one fetch. Cancelling clears the active id and a newer fetch replaces it, so an
    // old answer can tell that it is no longer expected.
    const QUuid request = QUuid::createUuid();
    setActiveMixContinuationRequestID(request);

    std::optional<RadioQueueResult> page;
    QString failure;
    try {
        page = co_await m_ytMusicClient->getMixQueueContinuation(*token);
    } catch (const Error &error) {
        failure = error.userMessage();
    }
    if (!self)
        co_return;

    if (!page) {
        const bool overtaken = isCancelled() || !resultAccepted(shouldApplyResult)
                               || queueLoadGeneration != generation || activeMixContinuationRequestID() != request;
        if (!overtaken)
            mixLog(QtCriticalMsg, QStringLiteral("Failed to fetch more mix songs: %1").arg(failure));
        // The token stays: the next check asks for the same page.
        if (finishMixContinuationRequest(request)) {
            // A genuine failure counts as completed, which keeps each waiter from repeating the
            // failed request in turn.
            if (!overtaken)
                ++mixContinuationCompletionGeneration;
            resumeMixContinuationFetchWaiters();
        }
        co_return;
    }

    // The page belongs to the token and rows it was requested for. If either changed, adding it
    // could repeat a page or extend the wrong queue.
    if (isCancelled() || !resultAccepted(shouldApplyResult) || queueLoadGeneration != generation
        || activeMixContinuationRequestID() != request || mixContinuationToken() != token
        || queueMutationGeneration() != mutation) {
        mixLog(QtInfoMsg, QStringLiteral("Discarding stale or cancelled mix continuation"));
        // The completion number is not raised here, so a waiter whose own tests still pass may
        // fetch the page itself.
        if (finishMixContinuationRequest(request))
            resumeMixContinuationFetchWaiters();
        co_return;
    }

    mixLog(QtDebugMsg, QStringLiteral("Continuation returned %1 songs, hasNextToken: %2")
                           .arg(page->songs.size())
                           .arg(boolText(page->continuationToken.has_value())));
    // Compared with the whole queue, played rows included, so a video already heard in this mix is
    // not added again from a later page.
    VideoIdRows present(m_queueStorage);
    present.insertAll();
    QList<QueueEntry> added;
    for (const Song &song : page->songs) {
        if (!present.contains(song.videoId))
            added.append(QueueEntry::make(song));
    }
    const bool inMaintenance = maintenance == NativeQueueMaintenanceContext::applyingQueueMutation;
    if (!added.isEmpty()) {
        {
            // The inner block ends the scope right after the write, so the flag does not cover the
            // logging and saving below. Inside maintenance the flag keeps setQueue from clearing
            // the maintenance that asked for these songs.
            std::optional<ApplyingQueueMutationScope> scope;
            if (inMaintenance)
                scope.emplace();
            setQueue(m_queueStorage + added);
        }
        mixLog(QtInfoMsg, QStringLiteral("Added %1 new songs to queue, total: %2")
                              .arg(added.size())
                              .arg(m_queueStorage.size()));
    }
    // Replaced even when every song was a repeat, so the next check moves on to the following
    // page. An empty token ends the mix.
    setMixContinuationToken(page->continuationToken);
    saveQueueForPersistence(std::nullopt, !inMaintenance);
    if (finishMixContinuationRequest(request)) {
        // Raised before the waiters wake, so they read the new number and return instead of
        // fetching again.
        ++mixContinuationCompletionGeneration;
        resumeMixContinuationFetchWaiters();
    }
}

} // namespace tamro
