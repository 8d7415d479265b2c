// The executor's admission, search steps, transport and immediate controls,
// and the local queue description.

#include "services/intelligence/CommandExecutor.h"

#include "async/DiagnosticsLogger.h"
#include "models/ServiceProtocols.h"
#include "models/YTMusicClientProtocol.h"
#include "platform/diagnostics/HapticService.h"
#include "services/intelligence/AIError.h"
#include "services/player/PlayerTypes.h"

#include <QCoreApplication>

namespace tamro {

using Outcome = CommandExecutor::Outcome;
using Request = CommandExecutor::Request;
using Kind = CommandExecutor::Request::Kind;

namespace {

// Upper bounds, applied with mid(0, n). A search that finds 7 songs is used whole; one that finds
// 50 gives 20 when playing and 10 when queueing.
constexpr int playSearchLimit = 20;
constexpr int queueSearchLimit = 10;

// The result lines are shown in the in-app language; what the parser reads
// and the model is told stays English.
QString couldNotSearch()
{
    return QCoreApplication::translate("CommandExecutor", "Couldn't search for music");
}

// Dismissal is the default, since most results confirm a finished action. The queue description
// passes false so that its text is not marked for dismissal.
Outcome result(QString message, bool dismiss = true)
{
    Outcome outcome;
    outcome.resultMessage = std::move(message);
    outcome.shouldDismiss = dismiss;
    return outcome;
}

// Leaves shouldDismiss at false and resultMessage unset, so an outcome carries either a result or
// an error, not both.
Outcome failure(QString message)
{
    Outcome outcome;
    outcome.errorMessage = std::move(message);
    return outcome;
}

QString noSongsFound(const QString &query)
{
    return QCoreApplication::translate("CommandExecutor", "No songs found for \"%1\"").arg(query);
}

// Both values go into one arg() call. That fills the places in a single pass, so a title that
// itself contains "%2" is not expanded again.
QString songLine(const Song &song)
{
    const QString artist = song.artistsDisplay();
    //: A song of the queue: its title, then who sings it
    const QString line = QCoreApplication::translate("CommandExecutor", "\"%1\" by %2");
    //: Stands after "by" in a song of the queue
    const QString unknown = QCoreApplication::translate("CommandExecutor", "Unknown Artist");
    return line.arg(song.title, artist.isEmpty() ? unknown : artist);
}

// A queue command arrives in two shapes: a direct queueSearch, or a music intent whose action is
// queue. The intent is tested before it is read, so a musicIntent request without one counts as
// not queueing.
bool isQueueRequest(const Request &request)
{
    return request.kind == Kind::queueSearch
        || (request.kind == Kind::musicIntent && request.intent && request.intent->action == MusicAction::queue);
}

} // namespace

CommandExecutor::CommandExecutor(YTMusicClientProtocol &client, PlayerServiceProtocol &playerService)
    : m_client(&client)
    , m_playerService(&playerService)
{
}

// Asked again after awaits, because the user may have started something else meanwhile.
// Cancellation is tested first, then the player decides whether this generation is still accepted.
bool CommandExecutor::intentHolds(quint64 generation) const
{
    return !isCancelled() && m_playerService->acceptsMusicPlaybackIntent(MusicPlaybackIntent{generation});
}

// An ownership rests on one of two promises: a claimed playback intent, or a queue that has not
// been reloaded since admission. The intent takes precedence if both are set. With neither there
// is nothing to rely on, so the answer is false.
bool CommandExecutor::ownershipHolds(const Ownership &ownership) const
{
    if (ownership.playbackIntentGeneration)
        return intentHolds(*ownership.playbackIntentGeneration);
    if (ownership.expectedQueueLoadGeneration)
        return !isCancelled() && m_playerService->currentQueueLoadGeneration() == *ownership.expectedQueueLoadGeneration;
    return false;
}

// Decides what a request must hold before it may touch the player, then hands it to dispatch. The
// order of the branches matters: queueing onto a filled queue and opening a search leave before a
// playback intent is reserved or claimed.
Task<Outcome> CommandExecutor::execute(Request request, std::optional<MusicPlaybackReservation> reservation)
{
    if (isCancelled())
        co_return Outcome{};
    PlayerServiceProtocol &player = *m_playerService;

    // Adding to a filled queue does not start playback here, so the request is tied to the queue's
    // load generation instead of a playback intent. With an empty queue it falls through and
    // claims an intent, because queueSearchResult will then start the songs it finds.
    if (isQueueRequest(request) && !player.queue().isEmpty()) {
        const qint64 current = player.currentQueueLoadGeneration();
        // The reservation recorded the queue as it was when it was taken. If that generation has
        // moved on, the songs would land in a different queue, so the request ends silently.
        if (reservation && reservation->queueMutationGeneration != current)
            co_return Outcome{};
        co_return co_await dispatch(std::move(request), Ownership{std::nullopt, current});
    }

    // The action falls back to play only so that it has a value. The tests below read it together
    // with isIntent.
    const bool isIntent = request.kind == Kind::musicIntent && request.intent;
    const MusicAction action = isIntent ? request.intent->action : MusicAction::play;
    // Finished here without the player: the query is handed back for the caller to open, which is
    // why dispatch has nothing to do for this kind.
    if (request.kind == Kind::openSearch) {
        Outcome outcome;
        outcome.searchQueryToOpen = request.query;
        co_return outcome;
    }
    if (isIntent && action == MusicAction::search)
        co_return co_await dispatch(std::move(request), Ownership{});

    // A reservation passed in keeps the request's place from the moment it was taken. Without one,
    // the place is taken now.
    const MusicPlaybackReservation taken = reservation ? *reservation : player.reserveMusicPlaybackIntent();
    const bool isRating = request.kind == Kind::like || request.kind == Kind::dislike
        || (isIntent && (action == MusicAction::like || action == MusicAction::dislike));
    // Ratings check that the reservation is still accepted but do not claim it, as they change no
    // playback. They go on with an empty ownership.
    if (isRating) {
        if (!player.acceptsMusicPlaybackReservation(taken))
            co_return Outcome{};
        co_return co_await dispatch(std::move(request), Ownership{});
    }
    // The remaining kinds, pause and clearQueue included, must claim the intent before they run.
    // An empty claim means the player refused it, and the request ends with the empty outcome.
    const std::optional<MusicPlaybackIntent> claimed = player.claimMusicPlaybackIntent(taken);
    if (!claimed)
        co_return Outcome{};
    co_return co_await dispatch(std::move(request), Ownership{claimed->generation, std::nullopt});
}

// The request is taken by value so that its strings live in the coroutine frame while the awaited
// steps are suspended.
Task<Outcome> CommandExecutor::dispatch(Request request, Ownership ownership)
{
    switch (request.kind) {
    case Kind::playSearch:
        // execute sends this kind here only with a claimed generation, so the 0 is not used on
        // that path.
        co_return co_await playSearchResult(request.query, request.description,
                                            ownership.playbackIntentGeneration.value_or(0));
    case Kind::queueSearch:
        co_return co_await queueSearchResult(request.query, request.description, ownership);
    case Kind::musicIntent:
        if (!request.intent)
            co_return Outcome{};
        co_return co_await executeMusicIntent(*request.intent, request.originalQuery, ownership);
    case Kind::pause:
    case Kind::resume:
    case Kind::skip:
    case Kind::previous:
        co_return co_await executeTransportControl(request.kind);
    case Kind::like:
    case Kind::dislike:
    case Kind::clearQueue:
    case Kind::shuffleQueue:
    case Kind::toggleShuffle:
        co_return executeImmediateControl(request.kind);
    case Kind::openSearch:
        break;
    }
    co_return Outcome{};
}

// Starts playback only when installQueue hands back a ticket. The returned flag tells whether the
// playback intent still holds after the start was awaited; on false the callers report nothing, so
// an overtaken request cannot announce a song.
Task<bool> CommandExecutor::installAndStart(QList<Song> songs, quint64 playbackIntent)
{
    const std::optional<InstalledQueue> ticket =
        m_playerService->installQueue(songs, 0, false, MusicPlaybackIntent{playbackIntent});
    if (ticket)
        co_await m_playerService->startInstalledQueue(*ticket);
    co_return intentHolds(playbackIntent);
}

Task<Outcome> CommandExecutor::playSearchResult(QString query, QString description, quint64 playbackIntent)
{
    QList<Song> found;
    try {
        found = co_await m_client->searchSongs(query);
    } catch (...) {
        // Checked before the error is reported, so a failed search that the user has already moved
        // past shows no message.
        if (!intentHolds(playbackIntent))
            co_return Outcome{};
        qCCritical(lcAI, "Search failed: %s", qUtf8Printable(localizedErrorDescription(std::current_exception())));
        co_return failure(couldNotSearch());
    }
    if (!intentHolds(playbackIntent))
        co_return Outcome{};
    const QList<Song> songs = found.mid(0, playSearchLimit);
    qCDebug(lcAI, "Songs search returned %lld, using top %lld for query: %s", qlonglong(found.size()),
            qlonglong(songs.size()), qUtf8Printable(query));
    // Also guards the calls to songs.first() below, which need at least one song.
    if (songs.isEmpty())
        co_return failure(noSongsFound(query));
    if (!co_await installAndStart(songs, playbackIntent))
        co_return Outcome{};
    qCDebug(lcAI, "Started queue with %lld songs, first: %s", qlonglong(songs.size()), qUtf8Printable(songs.first().title));
    // The user's own phrase wins over the title: a description of "some jazz" gives "Playing some
    // jazz", and an empty one names the first song in quotes.
    co_return result(description.isEmpty()
                         ? QCoreApplication::translate("CommandExecutor", "Playing \"%1\"").arg(songs.first().title)
                         : QCoreApplication::translate("CommandExecutor", "Playing %1").arg(description));
}

// Same search as for playing, but the songs are appended when the queue holds something and
// started only when it is empty.
Task<Outcome> CommandExecutor::queueSearchResult(QString query, QString description, Ownership ownership)
{
    QList<Song> found;
    std::exception_ptr error;
    try {
        found = co_await m_client->searchSongs(query);
    } catch (...) {
        // The exception is kept rather than handled at once, so that the single ownership check
        // below covers both a failed and a successful search.
        error = std::current_exception();
    }
    if (!ownershipHolds(ownership))
        co_return Outcome{};
    if (error) {
        qCCritical(lcAI, "Search failed: %s", qUtf8Printable(localizedErrorDescription(error)));
        co_return failure(couldNotSearch());
    }
    const QList<Song> songs = found.mid(0, queueSearchLimit);
    qCDebug(lcAI, "Queue songs search returned %lld, using top %lld for query: %s", qlonglong(found.size()),
            qlonglong(songs.size()), qUtf8Printable(query));
    if (songs.isEmpty())
        co_return failure(noSongsFound(query));
    // The queue is read again here because it may have filled or emptied during the search. Even a
    // request that claimed a playback intent only appends if songs have arrived since.
    if (!m_playerService->queue().isEmpty()) {
        m_playerService->appendToQueue(songs);
        const int added = int(songs.size());
        co_return result(description.isEmpty()
                             ? QCoreApplication::translate("CommandExecutor", "Added %n songs to queue", nullptr, added)
                             : QCoreApplication::translate("CommandExecutor", "Added %1 to queue").arg(description));
    }
    // Reached when the queue was filled at admission but is empty now. Such a request holds only a
    // load generation, which gives no right to start playback.
    if (!ownership.playbackIntentGeneration)
        co_return Outcome{};
    if (!co_await installAndStart(songs, *ownership.playbackIntentGeneration))
        co_return Outcome{};
    if (!description.isEmpty())
        co_return result(QCoreApplication::translate("CommandExecutor", "Playing %1").arg(description));
    // One song is only that song, not "and 0 more". Counts are passed as
    // plain variables: lupdate stalls on an expression there.
    const int more = int(songs.size()) - 1;
    co_return result(more > 0
                         ? QCoreApplication::translate("CommandExecutor", "Playing \"%1\" and %n more", nullptr, more)
                               .arg(songs.first().title)
                         : QCoreApplication::translate("CommandExecutor", "Playing \"%1\"").arg(songs.first().title));
}

// Pause and resume each begin a fresh playback intent and pass it to the player; next and previous
// are called without one. The result is built after the await, so it appears once the player call
// has finished.
Task<Outcome> CommandExecutor::executeTransportControl(Request::Kind kind)
{
    PlayerServiceProtocol &player = *m_playerService;
    switch (kind) {
    case Kind::pause:
        // Comes before the await, so the feedback does not wait for the player.
        HapticService::perform(HapticService::FeedbackType::playbackAction);
        co_await player.pause(player.beginMusicPlaybackIntent(std::nullopt, false));
        co_return result(QCoreApplication::translate("CommandExecutor", "Paused"));
    case Kind::resume:
        HapticService::perform(HapticService::FeedbackType::playbackAction);
        co_await player.resume(player.beginMusicPlaybackIntent(std::nullopt, false));
        co_return result(QCoreApplication::translate("CommandExecutor", "Playing"));
    case Kind::skip:
        HapticService::perform(HapticService::FeedbackType::playbackAction);
        co_await player.next();
        co_return result(QCoreApplication::translate("CommandExecutor", "Skipped"));
    case Kind::previous:
        HapticService::perform(HapticService::FeedbackType::playbackAction);
        co_await player.previous();
        co_return result(QCoreApplication::translate("CommandExecutor", "Playing previous track"));
    default:
        break;
    }
    co_return Outcome{};
}

// The player refuses ratings while signed out and its calls toggle, so the
// preconditions are checked here and an already-set rating is left alone.
Outcome CommandExecutor::rate(bool like)
{
    PlayerServiceProtocol &player = *m_playerService;
    // Sign-in is tested first, so a signed-out user with nothing playing is told to sign in.
    if (!player.canPerformAccountMutation())
        return failure(QCoreApplication::translate("CommandExecutor", "Sign in to rate songs"));
    if (!player.currentSong())
        return failure(QCoreApplication::translate("CommandExecutor", "Nothing is playing"));
    const LikeStatus wanted = like ? LikeStatus::like : LikeStatus::dislike;
    // Asking to like a song that is already liked skips the toggle, which would remove the rating,
    // and still answers "Liked!".
    if (player.currentLikeStatus() != wanted) {
        if (like)
            player.likeCurrentTrack();
        else
            player.dislikeCurrentTrack();
    }
    return result(like ? QCoreApplication::translate("CommandExecutor", "Liked!")
                       : QCoreApplication::translate("CommandExecutor", "Disliked"));
}

Outcome CommandExecutor::toggleShuffle()
{
    PlayerServiceProtocol &player = *m_playerService;
    player.beginMusicPlaybackIntent(std::nullopt, true);
    // Any mode other than off is switched to off, so the toggle has two outcomes even if the
    // player has further modes.
    player.setShuffleMode(player.currentShuffleMode() == ShuffleMode::off ? ShuffleMode::on : ShuffleMode::off);
    // The mode is read back after the change, so the message follows the state the player reports
    // and not the one requested.
    return result(player.currentShuffleMode() == ShuffleMode::off
                      ? QCoreApplication::translate("CommandExecutor", "Shuffle is now off")
                      : QCoreApplication::translate("CommandExecutor", "Shuffle is now on"));
}

// These controls run to the end without suspending, so they return a plain Outcome and need no
// ownership check after an await.
Outcome CommandExecutor::executeImmediateControl(Request::Kind kind)
{
    switch (kind) {
    case Kind::like:
        HapticService::perform(HapticService::FeedbackType::toggle);
        return rate(true);
    case Kind::dislike:
        HapticService::perform(HapticService::FeedbackType::toggle);
        return rate(false);
    case Kind::clearQueue:
        HapticService::perform(HapticService::FeedbackType::toggle);
        m_playerService->clearQueue();
        return result(QCoreApplication::translate("CommandExecutor", "Queue cleared"));
    case Kind::shuffleQueue:
        HapticService::perform(HapticService::FeedbackType::toggle);
        m_playerService->shuffleQueue();
        return result(QCoreApplication::translate("CommandExecutor", "Queue shuffled"));
    case Kind::toggleShuffle:
        HapticService::perform(HapticService::FeedbackType::toggle);
        return toggleShuffle();
    default:
        break;
    }
    return Outcome{};
}

// Only reads the player. Its results pass false for dismissal, since the text is itself the
// answer.
Outcome CommandExecutor::describeQueueLocally(int previewLimit) const
{
    const PlayerServiceProtocol &player = *m_playerService;
    const QList<QueueEntry> &entries = player.queueEntries();
    const qsizetype count = entries.size();
    if (count == 0)
        return result(QCoreApplication::translate("CommandExecutor", "Your queue is empty."), false);

    // Stays -1 when no entry owns the current playback, which selects the plain listing at the
    // end.
    qsizetype index = -1;
    if (const auto owner = player.queueEntryIDOwningCurrentPlayback()) {
        for (qsizetype i = 0; i < count; ++i) {
            // Compared by entry id and not by song, so a song queued twice is found at the
            // position that is playing.
            if (entries[i].id == *owner) {
                index = i;
                break;
            }
        }
    }
    // A negative limit counts as 0.
    const qsizetype limit = qMax(0, previewLimit);
    if (index >= 0) {
        const QString current = songLine(*entries[index].song);
        QString text = player.isPlaying()
            ? QCoreApplication::translate("CommandExecutor", "Now playing %1.").arg(current)
            : QCoreApplication::translate("CommandExecutor", "Currently on %1.").arg(current);
        QStringList upcoming;
        for (qsizetype i = index + 1; i < count && upcoming.size() < limit; ++i)
            upcoming.append(songLine(*entries[i].song));
        if (!upcoming.isEmpty()) {
            // Songs after the current one that were not listed. With 10 entries, index 2 and 3
            // songs shown, 10 - 1 - 2 - 3 leaves 4, and the text ends in "and 4 more".
            const int rest = int(count - 1 - index - upcoming.size());
            const QString list = upcoming.join(QStringLiteral(", "));
            text += u' '
                + (rest > 0 ? QCoreApplication::translate("CommandExecutor", "Up next: %1, and %n more.", nullptr, rest)
                                  .arg(list)
                            : QCoreApplication::translate("CommandExecutor", "Up next: %1.").arg(list));
        } else {
            text += u' '
                + (count == 1 ? QCoreApplication::translate("CommandExecutor", "That's the only song in your queue.")
                              : QCoreApplication::translate("CommandExecutor", "That's the end of your queue."));
        }
        return result(text, false);
    }
    // Nothing in the queue owns the playback, so the preview starts from the first entry.
    QStringList shown;
    for (qsizetype i = 0; i < count && shown.size() < limit; ++i)
        shown.append(songLine(*entries[i].song));
    const QString list = shown.join(QStringLiteral(", "));
    const int total = int(count);
    const int notShown = int(count - shown.size());
    // A text has one plural count, %n. With 12 entries and a limit of 5, %n is the 7 not shown and
    // the total of 12 goes in as %1; when all fit, %n is the total itself.
    const QString text = count > limit
        ? QCoreApplication::translate("CommandExecutor", "Your queue has %1 tracks: %2, and %n more.", nullptr, notShown)
              .arg(QString::number(total), list)
        : QCoreApplication::translate("CommandExecutor", "Your queue has %n tracks: %1.", nullptr, total).arg(list);
    return result(text, false);
}

} // namespace tamro
