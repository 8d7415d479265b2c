// Music intents from the model: grounded in the typed words, routed to a
// content source, then played, queued, searched, rated or used for transport.

#include "services/intelligence/CommandExecutor.h"

#include "async/DiagnosticsLogger.h"
#include "models/ServiceProtocols.h"
#include "platform/diagnostics/HapticService.h"
#include "services/intelligence/CommandIntentParser.h"
#include "services/intelligence/ContentSourceResolver.h"
#include "services/player/PlayerTypes.h"

#include <QCoreApplication>

namespace tamro {

using Outcome = CommandExecutor::Outcome;
using Kind = CommandExecutor::Request::Kind;
using Feedback = HapticService::FeedbackType;

namespace {

// Ends a command that has done its work: a message for the user plus the wish to close. An
// Outcome{} returned elsewhere leaves both members at their defaults.
Outcome dismissing(QString message)
{
    Outcome outcome;
    outcome.resultMessage = std::move(message);
    outcome.shouldDismiss = true;
    return outcome;
}

// A playlist of the moods and genres pages started: the user's phrase, or
// what it is.
QString curatedPlaying(const QString &description)
{
    return description.isEmpty() ? QCoreApplication::translate("CommandExecutor", "Playing curated playlist")
                                 : QCoreApplication::translate("CommandExecutor", "Playing %1").arg(description);
}

} // namespace

Task<Outcome> CommandExecutor::executeMusicIntent(MusicIntent intent, QString originalQuery, Ownership ownership)
{
    // From here on the grounded copy g replaces intent. Query, description and source are all
    // derived from it, so they agree with one another and with the action that is run.
    const MusicIntent g = ContentSourceResolver::groundedIntent(intent, originalQuery);
    const QString query = ContentSourceResolver::buildSearchQuery(g, originalQuery);
    const QString description = ContentSourceResolver::queryDescription(g, originalQuery);
    const ContentSource source = ContentSourceResolver::suggestedContentSource(g, originalQuery);

    qCInfo(lcAI, "Executing intent: %s", qUtf8Printable(rawValue(g.action)));
    // The slots are the user's words: debug level only.
    qCDebug(lcAI, "  Raw query: %s", qUtf8Printable(g.query));
    qCDebug(lcAI, "  Artist: %s, Genre: %s, Mood: %s", qUtf8Printable(g.artist), qUtf8Printable(g.genre),
            qUtf8Printable(g.mood));
    qCDebug(lcAI, "  Era: %s, Version: %s, Activity: %s", qUtf8Printable(g.era), qUtf8Printable(g.version),
            qUtf8Printable(g.activity));
    qCDebug(lcAI, "  Built search query: %s", qUtf8Printable(query));
    qCInfo(lcAI, "  Content source: %s", qUtf8Printable(rawValue(source)));

    const ResolvedContentRequest resolved{g, query, description, source, originalQuery};
    PlayerServiceProtocol &player = *m_playerService;
    switch (g.action) {
    case MusicAction::queue:
        HapticService::perform(Feedback::success);
        // queueContent may end in a search for this query, so an empty one becomes an error
        // message before anything is fetched.
        if (query.isEmpty()) {
            Outcome outcome;
            outcome.errorMessage = QCoreApplication::translate("CommandExecutor", "Couldn't search for music");
            co_return outcome;
        }
        co_return co_await queueContent(resolved, ownership);
    case MusicAction::shuffle:
        HapticService::perform(Feedback::toggle);
        // Follows the same rule as CommandBarParseResult::directRequest: exactly "queue" reorders
        // the queue, while another scope such as "library", or none, toggles the shuffle mode.
        if (g.shuffleScope == QLatin1String("queue")) {
            player.shuffleQueue();
            co_return dismissing(QCoreApplication::translate("CommandExecutor", "Queue shuffled"));
        }
        co_return toggleShuffle();
    case MusicAction::like:
        HapticService::perform(Feedback::toggle);
        co_return rate(true);
    case MusicAction::dislike:
        HapticService::perform(Feedback::toggle);
        co_return rate(false);
    case MusicAction::skip:
        co_return co_await executeTransportControl(Kind::skip);
    case MusicAction::previous:
        co_return co_await executeTransportControl(Kind::previous);
    case MusicAction::pause:
        co_return co_await executeTransportControl(Kind::pause);
    case MusicAction::resume:
        co_return co_await executeTransportControl(Kind::resume);
    case MusicAction::search: {
        // Prefers an explicit search phrase found in the typed text, then the intent's own query,
        // then the built one. Nothing is searched here; the trimmed text goes back in the outcome
        // for the caller to open.
        QString text = CommandIntentParser::explicitSearchQuery(originalQuery)
                           .value_or(g.query.isEmpty() ? query : g.query);
        Outcome outcome;
        outcome.searchQueryToOpen = text.trimmed();
        co_return outcome;
    }
    case MusicAction::play:
        HapticService::perform(Feedback::playbackAction);
        // Text in either query means there is something to look for. With both empty, a bare
        // "play" is taken as a wish to resume.
        if (!query.isEmpty() || !g.query.isEmpty()) {
            // Playback may be started only under a playback generation. Without one the command
            // ends with no message and no fetch, and the dereference below relies on this test.
            if (!ownership.playbackIntentGeneration)
                co_return Outcome{};
            co_return co_await playContent(resolved, *ownership.playbackIntentGeneration);
        }
        // beginMusicPlaybackIntent runs first and resume receives its result, so this branch does
        // not need the generation in ownership.
        co_await player.resume(player.beginMusicPlaybackIntent(std::nullopt, false));
        co_return dismissing(QCoreApplication::translate("CommandExecutor", "Resuming playback"));
    }
    co_return Outcome{};
}

// Leaving the switch by break means falling back to the search at the end; a curated source that
// yields songs returns from inside. A lookup that fails or finds nothing therefore still leads to
// an attempt to play the same request.
Task<Outcome> CommandExecutor::playContent(ResolvedContentRequest request, quint64 playbackIntent)
{
    switch (request.source) {
    case ContentSource::search:
        break;
    case ContentSource::moodsAndGenres: {
        const auto songs = co_await findSongsFromMoodsAndGenres(request.intent, request.groundingQuery);
        if (!songs || songs->isEmpty()) {
            qCInfo(lcAI) << "No matching Moods & Genres playlist, falling back to search";
            break;
        }
        // The lookup suspended this coroutine, so the intent is tested again before the player is
        // touched. If it no longer holds, the outcome is empty; breaking to the search instead
        // would go on with a command that has lost its claim.
        if (!intentHolds(playbackIntent) || !co_await installAndStart(*songs, playbackIntent))
            co_return Outcome{};
        co_return dismissing(curatedPlaying(request.description));
    }
    case ContentSource::charts: {
        const auto songs = co_await findSongsFromCharts();
        if (!songs || songs->isEmpty())
            break;
        if (!intentHolds(playbackIntent) || !co_await installAndStart(*songs, playbackIntent))
            co_return Outcome{};
        co_return dismissing(QCoreApplication::translate("CommandExecutor", "Playing top songs"));
    }
    }
    co_return co_await playSearchResult(request.query, request.description, playbackIntent);
}

// Appends to a queue that has songs but starts playback when it is empty. The two endings need
// different claims: ownership in general for appending, and a playback generation as well for
// starting.
Task<Outcome> CommandExecutor::queueContent(ResolvedContentRequest request, Ownership ownership)
{
    if (request.source == ContentSource::search)
        co_return co_await queueSearchResult(request.query, request.description, ownership);

    const bool charts = request.source == ContentSource::charts;
    std::optional<QList<Song>> songs;
    if (charts)
        songs = co_await findSongsFromCharts();
    else
        songs = co_await findSongsFromMoodsAndGenres(request.intent, request.groundingQuery);
    // No songs, whether from a failed fetch or no match, turns into a search. This comes before
    // the ownership test below, so ownership is handed on to queueSearchResult.
    if (!songs || songs->isEmpty())
        co_return co_await queueSearchResult(request.query, request.description, ownership);
    // Tested after the lookup, with no suspension between here and the append, so a claim lost
    // while waiting leaves the queue untouched.
    if (!ownershipHolds(ownership))
        co_return Outcome{};
    // Read after the lookup, so the queue as it is now decides, not as it was when the command was
    // given. Songs that arrived meanwhile lead to an append instead of a fresh start.
    if (!m_playerService->queue().isEmpty()) {
        m_playerService->appendToQueue(*songs);
        if (charts)
            co_return dismissing(QCoreApplication::translate("CommandExecutor", "Added top songs to queue"));
        co_return dismissing(request.description.isEmpty()
                                 ? QCoreApplication::translate("CommandExecutor", "Added curated songs to queue")
                                 : QCoreApplication::translate("CommandExecutor", "Added %1 to queue")
                                       .arg(request.description));
    }
    // The optional is dereferenced in the next step, so a missing generation has to end the
    // command here.
    if (!ownership.playbackIntentGeneration)
        co_return Outcome{};
    if (!co_await installAndStart(*songs, *ownership.playbackIntentGeneration))
        co_return Outcome{};
    // The queue was empty and the songs have started, so the message speaks of playing although
    // the user asked to queue.
    if (charts)
        co_return dismissing(QCoreApplication::translate("CommandExecutor", "Playing top songs"));
    co_return dismissing(curatedPlaying(request.description));
}

} // namespace tamro
