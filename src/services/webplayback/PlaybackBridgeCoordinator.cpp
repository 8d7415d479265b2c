/*
 * Receives JSON messages from the music page, checks that they belong to the current web view and
 * document, and passes their content to the player. Raw bytes enter through the multiplexer, which
 * parses them and checks document ids; the coordinator then checks the document generation and
 * dispatches by type. State updates, track ends and queue injection results wait in a queue and
 * are tested again before they run, while remote commands act at once. State updates and track
 * ends each keep their own last observer epoch and media generation, which order the reports.
 */
#include "services/webplayback/PlaybackBridgeCoordinator.h"

#include "async/DiagnosticsLogger.h"
#include "models/JsonValueSimd.h"
#include "services/webplayback/PlaybackAudioQualityStats.h"
#include "services/webplayback/WebPlaybackIdentityTransition.h"

#include <chrono>
#include <cmath>

namespace tamro {

namespace Type = PlaybackBridgeMessageType;
using Reader = PlaybackBridgeReader;

namespace {

// Only a report taken this soon after the protected queue navigation began
// may still show the video that navigation left.
constexpr Duration kProtectedNavigationWindow = std::chrono::seconds(1);
// A video window opened this recently stays open through a change of song.
constexpr Duration kVideoWindowGrace = std::chrono::seconds(3);

// These two types skip the document id test and the settled test, because they may be valid while
// a new document is loading. They are judged by the time they were issued instead.
bool isRemoteCommand(QStringView type)
{
    return type == Type::remoteNext || type == Type::remotePrevious;
}

// Callers check beforehand that the type is a string. The result is a copy, so it does not depend
// on the parser's memory.
QString typeOf(const JsonValue &body)
{
    const std::string_view text = body["type"].stringView();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

// The simdjson parser owns the memory that parsed values point into. Its next parse reuses that
// memory and invalidates earlier values.
struct PlaybackBridgeCoordinator::Parser
{
    simdjson::dom::parser parser;
};

// Copies the fields out of the body before the report is queued, since the body does not outlive
// the next parse. Missing flags read as false except hasReadyMedia, so a message that omits it is
// treated as having ready media. Progress and duration stay optional here, and become 0 only when
// the report is applied.
PlaybackStateReport PlaybackStateReport::read(const JsonValue &body, quint64 documentGeneration)
{
    PlaybackStateReport report;
    report.observedVideoId = Reader::normalizedVideoId(body["videoId"]);
    report.mediaVideoId = Reader::playbackVideoId(body);
    report.isPlaying = Reader::boolean(body["isPlaying"], false);
    report.progress = Reader::finitePlaybackBridgeDouble(body["progress"]);
    report.duration = Reader::finitePlaybackBridgeDouble(body["duration"]);
    report.isAd = Reader::boolean(body["isAd"], false);
    report.hasReadyMedia = Reader::boolean(body["hasReadyMedia"], true);
    report.title = Reader::string(body["title"]).value_or(QString());
    report.artist = Reader::string(body["artist"]).value_or(QString());
    report.thumbnailUrl = Reader::playbackBridgeThumbnailURLString(body["thumbnailUrl"]);
    report.trackChanged = Reader::boolean(body["trackChanged"], false);
    report.likeStatus = Reader::likeStatus(body["likeStatus"]);
    report.hasVideo = Reader::boolean(body["hasVideo"], false);
    report.mediaGeneration = Reader::mediaGenerationOrZero(body);
    report.observerEpoch = Reader::finitePlaybackBridgeDouble(body["observerEpoch"]).value_or(0);
    report.occurrence = Reader::musicPlaybackOccurrence(body, documentGeneration);
    return report;
}

// Both numbers that order track ends default to a usable value: a message without an observer
// epoch counts as epoch 0, the lowest expected start, rather than being refused here.
PlaybackTrackEndReport PlaybackTrackEndReport::read(const JsonValue &body, quint64 documentGeneration)
{
    PlaybackTrackEndReport report;
    report.observedVideoId = Reader::normalizedVideoId(body["videoId"]);
    report.occurrence = Reader::musicPlaybackOccurrence(body, documentGeneration);
    report.isAd = Reader::boolean(body["isAd"], false);
    report.mediaIdentityUncertain = Reader::boolean(body["mediaIdentityUncertain"], false);
    report.observerEpoch = Reader::finitePlaybackBridgeDouble(body["observerEpoch"]).value_or(0);
    report.mediaGeneration = Reader::mediaGenerationOrZero(body);
    return report;
}

PlaybackBridgeCoordinator::PlaybackBridgeCoordinator(PlaybackBridgePlayer &player, PlaybackBridgeWebView &webView,
                                                     Clock &clock, QString musicServiceHost, QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_webView(webView)
    , m_clock(clock)
    , m_musicServiceHost(std::move(musicServiceHost))
    , m_parser(std::make_unique<Parser>())
{
}

// Defined here because the unique_ptr needs the complete Parser type to delete it.
PlaybackBridgeCoordinator::~PlaybackBridgeCoordinator() = default;

// The result is a view into the parser's memory and must be read before the next call. Empty or
// malformed input gives a value that is not an object, which the multiplexer drops. simdjson
// copies the bytes into a padded buffer of its own, so the caller need not pad them.
JsonValue PlaybackBridgeCoordinator::parse(QByteArrayView json)
{
    if (json.isEmpty())
        return {};
    simdjson::dom::element root;
    if (m_parser->parser.parse(json.data(), std::size_t(json.size())).get(root) != simdjson::SUCCESS)
        return {};
    return JsonSimdAccess::value(root);
}

// The web view can be given another coordinator while this one still has queued work; that work
// must then stop.
bool PlaybackBridgeCoordinator::isCurrentCoordinator() const
{
    return m_webView.coordinator() == this;
}

bool PlaybackBridgeCoordinator::isCurrentAndSettled(quint64 generation) const
{
    return m_webView.documentGeneration().isCurrentAndSettled(generation);
}

// The host must match exactly, so a subdomain is refused. QUrl returns hosts in lower case, so the
// configured host has to be in lower case too.
bool PlaybackBridgeCoordinator::isTrustedSender(const PlaybackBridgeSender &sender) const
{
    // The channel names no frame or origin: the transport proves the main
    // frame, and the page's own URL gives the origin.
    return sender.isMainFrame && sender.pageUrl.isValid() && sender.pageUrl.scheme() == u"https"
           && sender.pageUrl.host() == m_musicServiceHost;
}

// While a load is pending or in flight the new document is the expected one, even if an older one
// is still committed. With 4 committed and 5 pending during a load, the answer is 5 and messages
// tagged 4 are dropped; with no load under way it is 4.
std::optional<qint64> PlaybackBridgeCoordinator::expectedDocumentID() const
{
    const auto &generation = m_webView.documentGeneration();
    if (generation.pendingGeneration || generation.inFlightGeneration)
        return m_webView.pendingDocumentID();
    if (const auto committed = m_webView.committedDocumentID())
        return committed;
    if (const auto active = m_webView.activeDocumentNavigationID())
        return active;
    return m_webView.pendingDocumentID();
}

void PlaybackBridgeCoordinator::didReceive(const JsonValue &body, const PlaybackBridgeSender &sender)
{
    if (!body.isObject())
        return;
    const auto documentGeneration = WebPlaybackDocumentGeneration::decode(body["documentGeneration"]);
    if (!documentGeneration)
        return;
    if (!isTrustedSender(sender))
        return;
    // Only the addresses are compared; the sender's web view is not used otherwise.
    const QObject *currentWebView = m_webView.webView();
    if (!currentWebView || currentWebView != sender.webView)
        return;
    if (!body["type"].isString())
        return;
    const QString type = typeOf(body);
    const auto commandIssuedAt = Reader::finitePlaybackBridgeDouble(body["commandIssuedAtMilliseconds"]);
    // A remote command may arrive while a navigation is under way, so it is judged by its issue
    // time and the navigation's start. Other messages need a document generation that is current
    // and settled.
    if (isRemoteCommand(type)) {
        if (!m_webView.documentGeneration().acceptsUserCommand(*documentGeneration, commandIssuedAt,
                                                               m_webView.documentNavigationStartedAtMilliseconds()))
            return;
    } else if (!isCurrentAndSettled(*documentGeneration)) {
        return;
    }
    dispatchAcceptedBridgeMessage(body, type, *documentGeneration, commandIssuedAt);
}

// The body is read completely during this call; handlers that finish later receive copies. The
// deadline message shares the track-end path and differs only in its last argument. An unknown
// type matches no branch and is ignored.
void PlaybackBridgeCoordinator::dispatchAcceptedBridgeMessage(const JsonValue &body, QStringView type,
                                                              quint64 documentGeneration,
                                                              std::optional<double> commandIssuedAtMilliseconds)
{
    const auto observedVideoId = Reader::normalizedVideoId(body["videoId"]);
    // Judged later against the intent that was current when the event arrived.
    const MusicPlaybackIntent intent{m_player.musicPlaybackIntentGeneration()};
    const auto eventIssuedAt = Reader::finitePlaybackBridgeDouble(body["eventIssuedAtMilliseconds"]);

    if (type == Type::trackEnded || type == Type::trackEndedIdentityDeadline) {
        enqueueTrackEnded(PlaybackTrackEndReport::read(body, documentGeneration), documentGeneration, intent,
                          eventIssuedAt, type == Type::trackEndedIdentityDeadline);
    } else if (type == Type::remoteNext) {
        handleRemoteCommand(PlaybackBridgeRemoteCommand::next, documentGeneration, intent,
                            commandIssuedAtMilliseconds);
    } else if (type == Type::remotePrevious) {
        handleRemoteCommand(PlaybackBridgeRemoteCommand::previous, documentGeneration, intent,
                            commandIssuedAtMilliseconds);
    } else if (type == Type::airPlayStatus) {
        handleAirPlayStatusUpdate(Reader::boolean(body["isConnected"], false), documentGeneration);
    } else if (type == Type::lyricsTime) {
        handleLyricsTimeUpdate(body, documentGeneration);
    } else if (type == Type::lyricsLine) {
        handleLyricsLineUpdate(body, documentGeneration);
    } else if (type == Type::audioQualityStats) {
        logAudioQualityStats(body, observedVideoId);
    } else if (type == Type::stateUpdate) {
        enqueueStateUpdate(PlaybackStateReport::read(body, documentGeneration), documentGeneration, intent,
                           eventIssuedAt);
    }
}

// Queues work under the document generation it came from. By the time it runs, the coordinator may
// be gone or replaced and the page may have moved on, so the wrapper tests all of this first.
// Operations can therefore use the coordinator pointer at their start without testing it.
void PlaybackBridgeCoordinator::enqueuePlaybackBridgeMessage(quint64 generation, QueuedOperation operation)
{
    m_events.enqueue(generation,
                     [coordinator = QPointer(this), generation, operation = std::move(operation)](
                         PlaybackBridgeCancellation cancellation) -> Task<void> {
                         if (!coordinator || cancellation.isCancelled())
                             co_return;
                         if (!coordinator->isCurrentCoordinator() || !coordinator->isCurrentAndSettled(generation))
                             co_return;
                         co_await operation(coordinator, cancellation);
                     });
}

// Gives long-running work one question to ask after a suspension. The pointer is tested first
// because the later conditions dereference it.
std::function<bool()> PlaybackBridgeCoordinator::continuationTest(quint64 generation,
                                                                  PlaybackBridgeCancellation cancellation)
{
    return [coordinator = QPointer(this), generation, cancellation] {
        return coordinator && !cancellation.isCancelled() && coordinator->isCurrentCoordinator()
               && coordinator->isCurrentAndSettled(generation);
    };
}

void PlaybackBridgeCoordinator::enqueueStateUpdate(PlaybackStateReport report, quint64 documentGeneration,
                                                   MusicPlaybackIntent intent,
                                                   std::optional<double> eventIssuedAtMilliseconds)
{
    // Taken on arrival, not when the queue runs the report. A report received 0.9 seconds after a
    // protected navigation began still falls inside the one-second window if it runs at 1.4
    // seconds.
    const Instant observationReceivedAt = m_clock.now();
    enqueuePlaybackBridgeMessage(
        documentGeneration,
        [report = std::move(report), observationReceivedAt, documentGeneration, intent, eventIssuedAtMilliseconds](
            QPointer<PlaybackBridgeCoordinator> coordinator, PlaybackBridgeCancellation cancellation) -> Task<void> {
            auto shouldContinue = coordinator->continuationTest(documentGeneration, cancellation);
            co_await processStateUpdate(coordinator, report, observationReceivedAt, documentGeneration, intent,
                                        eventIssuedAtMilliseconds, std::move(shouldContinue));
        });
}

// Orders reports by epoch first, then by media generation within the same epoch. After (3, 5) was
// accepted, (2, 9) and (3, 4) are stale, while (3, 5) and (4, 0) are not. An equal pair must pass,
// because the same media keeps reporting its progress.
bool PlaybackBridgeCoordinator::isStale(double epoch, qint64 media) const
{
    if (!m_lastAcceptedObserverEpoch)
        return false;
    return epoch < *m_lastAcceptedObserverEpoch
           || (epoch == *m_lastAcceptedObserverEpoch && m_lastAcceptedMediaGeneration
               && media < *m_lastAcceptedMediaGeneration);
}

// Strictly newer than the last accepted pair: after (3, 5), (3, 6) and (4, 0) qualify but (3, 5)
// does not. With no record yet, any report counts as newer.
bool PlaybackBridgeCoordinator::isNewer(double epoch, qint64 media) const
{
    if (!m_lastAcceptedObserverEpoch)
        return true;
    return epoch > *m_lastAcceptedObserverEpoch
           || (epoch == *m_lastAcceptedObserverEpoch
               && (!m_lastAcceptedMediaGeneration || media > *m_lastAcceptedMediaGeneration));
}

// Differs from isNewer only when part of the record is missing: here that gives false. The
// advertisement path needs evidence that the media changed, and an absent record is none.
bool PlaybackBridgeCoordinator::isNewerThanRecordedBaseline(double epoch, qint64 media) const
{
    if (!m_lastAcceptedObserverEpoch)
        return false;
    return epoch > *m_lastAcceptedObserverEpoch
           || (epoch == *m_lastAcceptedObserverEpoch && m_lastAcceptedMediaGeneration
               && media > *m_lastAcceptedMediaGeneration);
}

// Works through the tests in order and changes the recorded baseline only when all have passed.
// The parameters are held by value because they must survive the suspension in the coroutine
// frame. Refusals before the occurrence test return without binding; later ones go through
// dropThenBind.
Task<void> PlaybackBridgeCoordinator::processStateUpdate(QPointer<PlaybackBridgeCoordinator> coordinator,
                                                         PlaybackStateReport report, Instant observationReceivedAt,
                                                         quint64 documentGeneration, MusicPlaybackIntent intent,
                                                         std::optional<double> eventIssuedAtMilliseconds,
                                                         std::function<bool()> shouldContinue)
{
    // shouldContinue also answers false once the coordinator is gone, so it
    // guards every use of `self` and the player after the suspension.
    if (!coordinator || !shouldContinue())
        co_return;
    PlaybackBridgeCoordinator *self = coordinator.data();
    PlaybackBridgePlayer &player = self->m_player;
    const quint64 G = documentGeneration;
    const auto &r = report;

    // The player still learns which media occurrence the page is on, even
    // from a report it does not apply.
    const auto dropThenBind = [&] {
        // This also runs after the suspension, so the test has to come before the player is
        // touched.
        if (shouldContinue() && r.occurrence)
            player.bindWebMusicPlaybackOccurrence(G, r.occurrence->mediaGeneration, r.occurrence->nativeGeneration,
                                                  r.mediaVideoId);
    };

    if (!self->isCurrentAndSettled(G))
        co_return;
    if (!player.acceptsMusicBridgeEvent(intent, eventIssuedAtMilliseconds))
        co_return;
    // With neither a current track nor a pending video, there is nothing the report could
    // describe.
    if (!player.currentTrackVideoId() && !player.pendingPlayVideoId())
        co_return;
    if (r.occurrence && !player.acceptsWebMusicPlaybackOccurrence(*r.occurrence))
        co_return;
    // Taken before the suspension and before metadata reconciliation, either of which may change
    // the player's current occurrence. The report's own occurrence stands in when the player has
    // none.
    std::optional<MusicPlaybackOccurrence> referenceOccurrence = player.currentMusicPlaybackOccurrence();
    if (!referenceOccurrence)
        referenceOccurrence = r.occurrence;

    const double E = r.observerEpoch;
    const qint64 M = r.mediaGeneration;

    // Reports without ready media, or taken during an advertisement, never reach the track state
    // below. The first kind changes nothing but the binding; the second updates only advertisement
    // and transport state.
    if (!r.hasReadyMedia || r.isAd) {
        if (r.hasReadyMedia && r.isAd && !self->isStale(E, M)) {
            const auto advance = player.pendingNativeQueueAdvance();
            // The page may still be on the advance's source video, showing
            // the source's ad state; that must not count for the target.
            const bool onAdvanceSource = advance && r.mediaVideoId && *r.mediaVideoId == advance->sourceVideoId
                                         && !self->isNewerThanRecordedBaseline(E, M);
            // With (3, 5) recorded and an advance away from video A pending, an advertisement
            // report for A at (3, 5) is ignored. At (3, 6) it counts, since the media has been
            // replaced even though the id is the same.
            if (!onAdvanceSource) {
                player.setShowingAd(true);
                const double p = r.progress.value_or(0);
                if (std::isfinite(p) && p >= 0) {
                    // The time moves only when progress grows, so it marks the last observed
                    // advance. Going from 4.0 to 4.5 stamps it; a repeated 4.0 or a fall to 0 does
                    // not, though the new progress is stored either way.
                    const auto last = player.lastAdPlaybackProgress();
                    if (last && p > *last)
                        player.setLastAdPlaybackProgressAt(self->m_clock.now());
                    player.setLastAdPlaybackProgress(p);
                }
                player.updatePlaybackTransportState(r.isPlaying);
                // A restored session that is meant to resume can stop at a paused advertisement,
                // so the page is asked to resume it.
                if (!r.isPlaying && player.isRestoringPlaybackSession() && player.shouldAutoResumeAfterRestoredLoad())
                    self->m_webView.resumeReadyAdvertisementIfPresent();
            }
        }
        dropThenBind();
        co_return;
    }

    // Must come before the flag is cleared below, or a late report from earlier media would end an
    // advertisement that is still showing. The branch above does its own staleness test.
    if (self->isStale(E, M)) {
        dropThenBind();
        co_return;
    }
    player.setShowingAd(false);

    // A video other than the advance's source should come with newer numbers. With (3, 5) recorded
    // and A as the source, video B at (3, 5) is dropped, while B at (3, 6) goes on to
    // reconciliation.
    if (const auto advance = player.pendingNativeQueueAdvance();
        advance && r.mediaVideoId && *r.mediaVideoId != advance->sourceVideoId && !self->isNewer(E, M)) {
        dropThenBind();
        co_return;
    }

    if (!shouldContinue())
        co_return;
    // The only suspension in this function. Whatever was tested before it may no longer hold, so
    // the generation, intent and lifetime tests are repeated before anything else is applied.
    const bool reconciled = co_await player.reconcilePendingNativeQueueAdvanceObservation(r.mediaVideoId, shouldContinue);
    // Immediate events and user actions may have run meanwhile.
    if (!shouldContinue() || !self->isCurrentAndSettled(G)
        || !player.acceptsMusicBridgeEvent(intent, eventIssuedAtMilliseconds) || !reconciled) {
        dropThenBind();
        co_return;
    }

    if (!r.mediaVideoId && !r.observedVideoId && player.isPendingRestoredLoadDeferred()) {
        // Only the playing flag is taken from the page.
        player.setShowingAd(false);
        // Passing the player's own progress and duration back keeps the restored position; a page
        // that names no video would otherwise overwrite it. No baseline is recorded on this path.
        player.updatePlaybackState(r.isPlaying, player.progress(), player.duration());
        if (shouldContinue() && r.occurrence)
            player.bindWebMusicPlaybackOccurrence(G, r.occurrence->mediaGeneration, r.occurrence->nativeGeneration,
                                                  std::nullopt);
        co_return;
    }

    // Uses the arrival time, and the end of the window is excluded: a report received exactly one
    // second after the start is outside it.
    const auto protectedStart = player.protectedQueueNavigationStartedAt();
    const bool withinProtectedWindow =
        protectedStart && observationReceivedAt < *protectedStart + kProtectedNavigationWindow;

    // Before the first accepted report there are no recorded numbers to expose a leftover from the
    // previous video. A mismatch inside the window is therefore dropped quietly when the app
    // itself started the playback.
    if (!self->m_hasAcceptedQueueEntryBaseline && player.isTamroInitiatedPlayback() && r.mediaVideoId
        && !player.observedPlaybackMatchesCurrentTarget(r.mediaVideoId) && withinProtectedWindow) {
        dropThenBind();
        co_return;
    }

    // The entry counts as changed if the player has moved since the last accepted report, or if
    // applying this observation would move it.
    const bool entryChanged =
        WebPlaybackIdentityTransition::didQueueEntryChange(self->m_hasAcceptedQueueEntryBaseline,
                                                           self->m_lastAcceptedQueueEntryID,
                                                           player.currentQueueEntryID())
        || player.observedPlaybackWouldChangeQueueEntry(r.mediaVideoId);
    if (!WebPlaybackIdentityTransition::shouldAcceptMediaState(entryChanged, E, self->m_lastAcceptedObserverEpoch, M,
                                                               self->m_lastAcceptedMediaGeneration)) {
        // Inside the window a refused report may just show the old video, so the player is not
        // told. Outside it, the player receives the observed details and can react to the refusal.
        if (!withinProtectedWindow)
            player.handleRejectedQueueNavigationObservationIfNeeded(r.mediaVideoId, r.title, r.artist,
                                                                    r.thumbnailUrl, r.trackChanged);
        dropThenBind();
        co_return;
    }

    // Read before reconciliation, which may move the queue. It is needed later to recognise a
    // transition when no earlier video was accepted.
    const std::optional<QString> targetVideoId =
        player.currentTrackVideoId() ? player.currentTrackVideoId() : player.pendingPlayVideoId();
    const bool metadataAccepted =
        player.reconcileWebPlaybackMetadata(r.title, r.artist, r.thumbnailUrl, r.observedVideoId, r.mediaVideoId,
                                            r.trackChanged, referenceOccurrence);
    // Metadata reconciliation may have moved the queue.
    const std::optional<QUuid> queueEntryAfterMetadata = player.currentQueueEntryID();
    // The earlier answer relied on the queue position before reconciliation, so both tests are
    // made again with the position it left.
    const bool entryChangedAfterMetadata = WebPlaybackIdentityTransition::didQueueEntryChange(
        self->m_hasAcceptedQueueEntryBaseline, self->m_lastAcceptedQueueEntryID, queueEntryAfterMetadata);
    const bool acceptedAfterMetadata = WebPlaybackIdentityTransition::shouldAcceptMediaState(
        entryChangedAfterMetadata, E, self->m_lastAcceptedObserverEpoch, M, self->m_lastAcceptedMediaGeneration);
    const bool matches = player.observedPlaybackMatchesCurrentTarget(r.mediaVideoId);
    // Returning here leaves the recorded baseline alone, so the next report is still compared with
    // the last one that was fully accepted.
    if (!metadataAccepted || !matches || !acceptedAfterMetadata) {
        dropThenBind();
        co_return;
    }

    player.updateAdPlaybackState(false, r.progress.value_or(0), r.mediaVideoId, true, self->m_clock.now());
    self->m_webView.confirmRouterNavigationIfNeeded(r.mediaVideoId);
    // The two flags differ only when no video was accepted before. If the target is A and the
    // first report shows A, the video has changed but no transition is confirmed. A later report
    // of B sets both.
    bool videoChanged = false;
    bool confirmedTrackTransition = false;
    if (r.mediaVideoId) {
        const auto &last = self->m_lastAcceptedObservedVideoId;
        videoChanged = !last || *last != *r.mediaVideoId;
        if (last)
            confirmedTrackTransition = *last != *r.mediaVideoId;
        else
            confirmedTrackTransition = targetVideoId && *targetVideoId != *r.mediaVideoId;
        self->m_lastAcceptedObservedVideoId = r.mediaVideoId;
    }
    player.updatePlaybackState(r.isPlaying, r.progress.value_or(0), r.duration.value_or(0), r.mediaVideoId);
    // Recorded only for fully accepted reports. The queue entry is the one read after
    // reconciliation, so the next report does not see the move just made as another change.
    self->m_lastAcceptedObserverEpoch = E;
    self->m_lastAcceptedMediaGeneration = M;
    self->m_lastAcceptedQueueEntryID = queueEntryAfterMetadata;
    self->m_hasAcceptedQueueEntryBaseline = true;
    player.updateVideoAvailability(r.hasVideo);
    // The like status is used only when the page's displayed id and the media id agree; otherwise
    // it could be stored against the wrong song.
    if (r.observedVideoId && r.mediaVideoId && *r.observedVideoId == *r.mediaVideoId) {
        // The page's like status counts once per song change.
        if (videoChanged || r.trackChanged)
            self->m_pendingLikeStatusVideoId = r.observedVideoId;
        // The status may come later than the change itself. If the first report of B lacks one, B
        // stays pending, the next report that has one applies it, and further values are ignored
        // until the next change.
        if (r.likeStatus && self->m_pendingLikeStatusVideoId == r.observedVideoId) {
            self->m_pendingLikeStatusVideoId.reset();
            player.updateLikeStatus(*r.likeStatus);
        }
    }
    self->closeVideoWindowAfterConfirmedTransitionIfNeeded(confirmedTrackTransition, r.mediaVideoId);
    if (shouldContinue() && r.occurrence)
        player.bindWebMusicPlaybackOccurrence(G, r.occurrence->mediaGeneration, r.occurrence->nativeGeneration,
                                              r.mediaVideoId);
}

// Closes the video window once playback has really moved to another song. A window opened 2
// seconds ago stays open, and one opened exactly 3 seconds ago is closed, as is one with no
// recorded opening time.
void PlaybackBridgeCoordinator::closeVideoWindowAfterConfirmedTransitionIfNeeded(
    bool confirmedTrackTransition, const std::optional<QString> &observedVideoId)
{
    if (!confirmedTrackTransition || !m_player.showVideo())
        return;
    if (const auto openedAt = m_player.videoWindowOpenedAt(); openedAt && m_clock.now() - *openedAt < kVideoWindowGrace)
        return;
    // Carries a video id: debug level.
    qCDebug(lcPlayer, "trackChanged to videoId '%s' while video shown - closing video window",
           qUtf8Printable(observedVideoId.value_or(QStringLiteral("unknown"))));
    m_player.setShowVideo(false);
}

// The last flag tells the deadline message from an ordinary track end; it decides whether an
// uncertain identity is still acceptable.
void PlaybackBridgeCoordinator::enqueueTrackEnded(PlaybackTrackEndReport report, quint64 documentGeneration,
                                                  MusicPlaybackIntent intent,
                                                  std::optional<double> eventIssuedAtMilliseconds,
                                                  bool identityResolutionTimedOut)
{
    enqueuePlaybackBridgeMessage(
        documentGeneration,
        [report = std::move(report), documentGeneration, intent, eventIssuedAtMilliseconds, identityResolutionTimedOut](
            QPointer<PlaybackBridgeCoordinator> coordinator, PlaybackBridgeCancellation cancellation) -> Task<void> {
            auto shouldContinue = coordinator->continuationTest(documentGeneration, cancellation);
            co_await processTrackEnded(coordinator, report, documentGeneration, intent, eventIssuedAtMilliseconds,
                                       identityResolutionTimedOut, std::move(shouldContinue));
        });
}

// Accepts an end that fits the playback intent, is not from an advertisement and has not been
// handled yet, then hands it to the player. It touches only the record for ends, so a state update
// already accepted for the same media does not block its end.
Task<void> PlaybackBridgeCoordinator::processTrackEnded(QPointer<PlaybackBridgeCoordinator> coordinator,
                                                        PlaybackTrackEndReport report, quint64 documentGeneration,
                                                        MusicPlaybackIntent intent,
                                                        std::optional<double> eventIssuedAtMilliseconds,
                                                        bool identityResolutionTimedOut,
                                                        std::function<bool()> shouldContinue)
{
    Q_UNUSED(documentGeneration);
    if (!coordinator || !shouldContinue())
        co_return;
    PlaybackBridgeCoordinator *self = coordinator.data();
    PlaybackBridgePlayer &player = self->m_player;
    if (!player.acceptsMusicTerminalBridgeEvent(intent, eventIssuedAtMilliseconds))
        co_return;
    // The end of an advertisement is not a track end.
    if (report.isAd)
        co_return;
    // An uncertain end waits for the deadline message, which arrives with the timed-out flag set.
    if (report.mediaIdentityUncertain && !identityResolutionTimedOut)
        co_return;
    // At this point the video id cannot identify what ended, so the occurrence has to. Without one
    // the end is dropped.
    if ((report.mediaIdentityUncertain || identityResolutionTimedOut) && !report.occurrence)
        co_return;
    const double E = report.observerEpoch;
    const qint64 M = report.mediaGeneration;
    const auto &lastEpoch = self->m_lastHandledEndedObserverEpoch;
    const auto &lastMedia = self->m_lastHandledEndedMediaGeneration;
    // The page re-sends an end; every copy after the first stops here.
    const bool newer = !lastEpoch || E > *lastEpoch || (E == *lastEpoch && (!lastMedia || *lastMedia < M));
    if (!newer)
        co_return;
    // Recorded only now, so a refused end does not block a later valid copy.
    self->m_lastHandledEndedObserverEpoch = E;
    self->m_lastHandledEndedMediaGeneration = M;
    // The pair is stored before this suspension, so a copy that runs while the player is still
    // working is already refused.
    co_await player.handleTrackEnded(report.observedVideoId, report.occurrence, intent, std::nullopt,
                                     identityResolutionTimedOut, std::move(shouldContinue));
}

void PlaybackBridgeCoordinator::enqueueWebQueueInjectionResult(QString videoId, qint64 attemptGeneration, bool success,
                                                               std::optional<QString> reason,
                                                               quint64 documentGeneration)
{
    enqueuePlaybackBridgeMessage(
        documentGeneration,
        [videoId = std::move(videoId), attemptGeneration, success, reason = std::move(reason)](
            QPointer<PlaybackBridgeCoordinator> coordinator, PlaybackBridgeCancellation) -> Task<void> {
            // The pointer needs no test here, because the wrapper in enqueuePlaybackBridgeMessage
            // has just made one.
            coordinator->m_player.handleWebQueueInjectionResult(videoId, attemptGeneration, success, reason);
            co_return;
        });
}

// Runs directly instead of through the queue, so a command does not wait behind earlier reports.
// The document generation must still be the current one.
void PlaybackBridgeCoordinator::handleRemoteCommand(PlaybackBridgeRemoteCommand command, quint64 documentGeneration,
                                                    MusicPlaybackIntent intent,
                                                    std::optional<double> commandIssuedAtMilliseconds)
{
    const auto &generation = m_webView.documentGeneration();
    if (generation.currentGeneration != documentGeneration)
        return;
    // During a load, a command issued before the navigation began was meant for the previous
    // state. With a start of 1000 ms, a command from 999 is dropped and one from 1000 goes on; a
    // missing time on either side drops it too.
    if (generation.pendingGeneration || generation.inFlightGeneration) {
        const auto started = m_webView.documentNavigationStartedAtMilliseconds();
        if (!commandIssuedAtMilliseconds || !started || !std::isfinite(*started)
            || *commandIssuedAtMilliseconds < *started)
            return;
    }
    // The issue time is required even when nothing is loading, since the player judges the command
    // by it.
    if (!commandIssuedAtMilliseconds || !m_player.acceptsMusicRemoteCommand(intent, *commandIssuedAtMilliseconds))
        return;
    m_player.enqueueRemoteMusicTransportCommand(command, *commandIssuedAtMilliseconds);
}

void PlaybackBridgeCoordinator::handleAirPlayStatusUpdate(bool isConnected, quint64 documentGeneration)
{
    // The generation is tested inside the task, where the player is changed, and the guarded
    // pointer covers a coordinator destroyed in the meantime.
    spawn([coordinator = QPointer(this), isConnected, documentGeneration]() -> Task<void> {
        if (coordinator && coordinator->isCurrentAndSettled(documentGeneration))
            coordinator->m_player.setAirPlayConnected(isConnected);
        co_return;
    });
}

void PlaybackBridgeCoordinator::handleLyricsLineUpdate(const JsonValue &body, quint64 documentGeneration)
{
    if (Reader::boolean(body["isAd"], false))
        return;
    // A missing or negative index means that no line is current, so both become an empty value
    // instead of a number.
    const qint64 index = Reader::integer(body["lineIndex"]).value_or(-1);
    const std::optional<qint64> lineIndex = index >= 0 ? std::optional<qint64>(index) : std::nullopt;
    const std::optional<qint64> displayTime = Reader::integer(body["timeMs"]);
    // The task captures plain values because the body may no longer be valid when it runs.
    spawn([coordinator = QPointer(this), lineIndex, displayTime, documentGeneration]() -> Task<void> {
        if (!coordinator || !coordinator->isCurrentAndSettled(documentGeneration))
            co_return;
        PlaybackBridgePlayer &player = coordinator->m_player;
        // The setters run only if the line or its time differs, so repeated messages cause no
        // further updates.
        if (player.currentLyricsLineIndex() == lineIndex && player.currentLyricsDisplayTimeMs() == displayTime)
            co_return;
        player.setCurrentLyricsLineIndex(lineIndex);
        player.setCurrentLyricsDisplayTimeMs(displayTime);
    });
}

void PlaybackBridgeCoordinator::handleLyricsTimeUpdate(const JsonValue &body, quint64 documentGeneration)
{
    const JsonValue time = body["time"];
    if (!time.isNumber())
        return;
    if (Reader::boolean(body["isAd"], false))
        return;
    // If no double can be read, NaN takes its place and is refused by the finite test in the task.
    const double seconds = time.number().value_or(std::numeric_limits<double>::quiet_NaN());
    spawn([coordinator = QPointer(this), seconds, documentGeneration]() -> Task<void> {
        if (!coordinator || !coordinator->isCurrentAndSettled(documentGeneration))
            co_return;
        // Drops the fraction instead of rounding: 1.2345 seconds becomes 1234 milliseconds.
        const double milliseconds = std::trunc(seconds * 1000);
        // 2^63: the first value that no longer fits.
        constexpr double limit = 9223372036854775808.0;
        // Tested before the cast, because converting an out-of-range double to an integer is
        // undefined. The lower bound itself is allowed, since -2^63 fits in a qint64.
        if (!std::isfinite(milliseconds) || milliseconds >= limit || milliseconds < -limit)
            co_return;
        const qint64 value = qint64(milliseconds);
        if (coordinator->m_player.currentTimeMs() != value)
            coordinator->m_player.setCurrentTimeMs(value);
    });
}

void PlaybackBridgeCoordinator::logAudioQualityStats(const JsonValue &body,
                                                     const std::optional<QString> &observedVideoId)
{
    PlaybackAudioQualityStats::logAudioQualityStats(body, observedVideoId);
}

// Entry point for raw messages. The coordinator and the sender's web view are checked before
// parsing, so messages for a replaced view cost no parse. The parsed body is read within this call
// and must not be kept.
void PlaybackBridgeMultiplexer::didReceive(QByteArrayView json, const PlaybackBridgeSender &sender)
{
    PlaybackBridgeCoordinator *coordinator = m_coordinator.data();
    if (!coordinator || !coordinator->isCurrentCoordinator())
        return;
    PlaybackBridgeWebView &webView = coordinator->webViewSide();
    if (!sender.webView || sender.webView != webView.webView())
        return;
    const JsonValue body = coordinator->parse(json);
    if (!body.isObject() || !body["type"].isString())
        return;
    if (!coordinator->isTrustedSender(sender))
        return;
    const QString type = typeOf(body);
    const std::optional<qint64> expectedDocumentID = coordinator->expectedDocumentID();
    const std::optional<qint64> documentID = PlaybackBridgeReader::integer(body["documentID"]);
    // A message without a document id passes here and is left to the generation test. One that
    // carries an id must match, and it is also dropped when no document is expected. Remote
    // commands are exempt, as they are judged by time.
    if (!isRemoteCommand(type) && documentID && expectedDocumentID != documentID)
        return;

    // Injection results are handled here because the coordinator's dispatch has no branch for
    // them. The return also covers a result without a readable generation, which is simply
    // dropped.
    if (type == Type::queueInjectionResult) {
        const auto documentGeneration = WebPlaybackDocumentGeneration::decode(body["documentGeneration"]);
        if (documentGeneration)
            handleQueueInjectionResult(body, *coordinator, *documentGeneration);
        return;
    }
    // An uncertain end is not forwarded; the separate deadline message is what carries such an end
    // to the player.
    if (type == Type::trackEnded && body["mediaIdentityUncertain"].boolean() == true)
        return;
    if (type == Type::trackEndedIdentityDeadline) {
        // Stricter than the general test above: both ids must be present and equal, because this
        // message may end a track whose video is not known for certain.
        if (!expectedDocumentID || documentID != expectedDocumentID)
            return;
        // The fields are kept as optional values without defaults, so the validation can tell a
        // missing flag from one that is false.
        WebPlaybackIdentityTransition::TrackEndedIdentityDeadlinePayload payload;
        payload.identityDisposition = PlaybackBridgeReader::string(body["identityDisposition"]);
        payload.mediaIdentityUncertain = PlaybackBridgeReader::boolean(body["mediaIdentityUncertain"]);
        payload.videoId = PlaybackBridgeReader::string(body["videoId"]);
        payload.mediaVideoId = PlaybackBridgeReader::string(body["mediaVideoId"]);
        payload.observerEpoch = PlaybackBridgeReader::finitePlaybackBridgeDouble(body["observerEpoch"]);
        payload.eventIssuedAtMilliseconds =
            PlaybackBridgeReader::finitePlaybackBridgeDouble(body["eventIssuedAtMilliseconds"]);
        payload.documentGeneration = WebPlaybackDocumentGeneration::decode(body["documentGeneration"]);
        payload.nativePlaybackGeneration = WebPlaybackDocumentGeneration::decode(body["nativePlaybackGeneration"]);
        payload.mediaGeneration = WebPlaybackDocumentGeneration::decode(body["mediaGeneration"]);
        payload.isAd = PlaybackBridgeReader::boolean(body["isAd"]);
        if (!WebPlaybackIdentityTransition::isValidTrackEndedIdentityDeadlinePayload(payload))
            return;
    }
    // The coordinator repeats the sender checks and adds the generation test, so it does not
    // depend on what was checked here.
    coordinator->didReceive(body, sender);
}

void PlaybackBridgeMultiplexer::handleQueueInjectionResult(const JsonValue &body,
                                                           PlaybackBridgeCoordinator &coordinator,
                                                           quint64 documentGeneration)
{
    // Without a video id and an attempt number, the result could not be matched to a request, so
    // it is dropped. A missing success flag counts as failure.
    const auto videoId = PlaybackBridgeReader::normalizedVideoId(body["videoId"]);
    if (!videoId)
        return;
    const auto attempt = PlaybackBridgeReader::integer(body["attemptGeneration"]);
    if (!attempt)
        return;
    const bool success = PlaybackBridgeReader::boolean(body["success"], false);
    const auto reason = PlaybackBridgeReader::string(body["reason"]);
    // Checked before queuing, and again by the queue wrapper, since the document can change while
    // the result waits.
    if (!coordinator.isCurrentCoordinator() || !coordinator.isCurrentAndSettled(documentGeneration))
        return;
    coordinator.enqueueWebQueueInjectionResult(*videoId, *attempt, success, reason, documentGeneration);
}

} // namespace tamro
