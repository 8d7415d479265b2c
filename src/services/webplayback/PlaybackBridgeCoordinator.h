#pragma once

// The receiver of the player page's bridge messages. The multiplexer (the
// object the transport delivers to) admits a message, the coordinator admits
// it again against the current document and routes it: state updates, track
// ends and queue-injection results go through the serial event queue, AirPlay
// and lyrics become their own main-thread tasks, remote commands go to the
// player's command queue at once and audio-quality reports are only logged.
// Its ordering baselines live as long as the coordinator, i.e. one web view.

#include "async/Clock.h"
#include "async/Task.h"
#include "models/JsonValue.h"
#include "services/webplayback/PlaybackBridgeEventQueue.h"
#include "services/webplayback/PlaybackBridgeInterfaces.h"
#include "services/webplayback/PlaybackBridgeMessage.h"

#include <QByteArrayView>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace tamro {

// The values of one "STATE_UPDATE", read when it arrives.
struct PlaybackStateReport
{
    std::optional<QString> observedVideoId;
    std::optional<QString> mediaVideoId;
    bool isPlaying = false;
    std::optional<double> progress;
    std::optional<double> duration;
    bool isAd = false;
    bool hasReadyMedia = true;
    QString title;
    QString artist;
    QString thumbnailUrl;
    bool trackChanged = false;
    std::optional<LikeStatus> likeStatus;
    bool hasVideo = false;
    qint64 mediaGeneration = 0;
    double observerEpoch = 0;
    std::optional<MusicPlaybackOccurrence> occurrence;

    static PlaybackStateReport read(const JsonValue &body, quint64 documentGeneration);
};

// The values of one "TRACK_ENDED" or "TRACK_ENDED_IDENTITY_DEADLINE".
struct PlaybackTrackEndReport
{
    std::optional<QString> observedVideoId;
    std::optional<MusicPlaybackOccurrence> occurrence;
    bool isAd = false;
    bool mediaIdentityUncertain = false;
    double observerEpoch = 0;
    qint64 mediaGeneration = 0;

    static PlaybackTrackEndReport read(const JsonValue &body, quint64 documentGeneration);
};

class PlaybackBridgeCoordinator : public QObject
{
    Q_OBJECT

public:
    using QueuedOperation = std::function<Task<void>(QPointer<PlaybackBridgeCoordinator>, PlaybackBridgeCancellation)>;

    PlaybackBridgeCoordinator(PlaybackBridgePlayer &player, PlaybackBridgeWebView &webView,
                              Clock &clock = Clock::system(),
                              QString musicServiceHost = WebPlaybackHosts::musicServiceHost(),
                              QObject *parent = nullptr);
    ~PlaybackBridgeCoordinator() override;

    PlaybackBridgePlayer &player() const { return m_player; }
    PlaybackBridgeWebView &webViewSide() const { return m_webView; }
    Clock &clock() const { return m_clock; }
    const QString &musicServiceHost() const { return m_musicServiceHost; }
    PlaybackBridgeEventQueue &playbackBridgeEvents() { return m_events; }

    // Parses one message with the coordinator's reusable parser. The value
    // points into the parser and stays valid until the next parse; absent for
    // text that does not parse.
    JsonValue parse(QByteArrayView json);

    // The coordinator's admission of a message the multiplexer admitted, then
    // the dispatch.
    void didReceive(const JsonValue &body, const PlaybackBridgeSender &sender);
    void dispatchAcceptedBridgeMessage(const JsonValue &body, QStringView type, quint64 documentGeneration,
                                       std::optional<double> commandIssuedAtMilliseconds);

    // Queues an operation for a document generation; when it runs it first
    // checks that the coordinator is alive and current, the queue was not
    // cancelled and the generation is current and settled.
    void enqueuePlaybackBridgeMessage(quint64 generation, QueuedOperation operation);
    void enqueueStateUpdate(PlaybackStateReport report, quint64 documentGeneration, MusicPlaybackIntent intent,
                            std::optional<double> eventIssuedAtMilliseconds);
    void enqueueTrackEnded(PlaybackTrackEndReport report, quint64 documentGeneration, MusicPlaybackIntent intent,
                           std::optional<double> eventIssuedAtMilliseconds, bool identityResolutionTimedOut);
    void enqueueWebQueueInjectionResult(QString videoId, qint64 attemptGeneration, bool success,
                                        std::optional<QString> reason, quint64 documentGeneration);

    void handleAirPlayStatusUpdate(bool isConnected, quint64 documentGeneration);
    void handleLyricsTimeUpdate(const JsonValue &body, quint64 documentGeneration);
    void handleLyricsLineUpdate(const JsonValue &body, quint64 documentGeneration);
    static void logAudioQualityStats(const JsonValue &body, const std::optional<QString> &observedVideoId);

    // One state update, as the queued operation runs it.
    static Task<void> processStateUpdate(QPointer<PlaybackBridgeCoordinator> coordinator, PlaybackStateReport report,
                                         Instant observationReceivedAt, quint64 documentGeneration,
                                         MusicPlaybackIntent intent, std::optional<double> eventIssuedAtMilliseconds,
                                         std::function<bool()> shouldContinue);
    void closeVideoWindowAfterConfirmedTransitionIfNeeded(bool confirmedTrackTransition,
                                                          const std::optional<QString> &observedVideoId);

    // This coordinator is still the web view's, and `generation` is current
    // and settled.
    bool isCurrentCoordinator() const;
    bool isCurrentAndSettled(quint64 generation) const;
    // The sender is the current web view's main frame on the service's host.
    bool isTrustedSender(const PlaybackBridgeSender &sender) const;
    // The document id the next message must carry (admission step 5).
    std::optional<qint64> expectedDocumentID() const;

    // Ordering baselines (read by tests and diagnostics).
    std::optional<double> lastAcceptedObserverEpoch() const { return m_lastAcceptedObserverEpoch; }
    std::optional<qint64> lastAcceptedMediaGeneration() const { return m_lastAcceptedMediaGeneration; }
    std::optional<QUuid> lastAcceptedQueueEntryID() const { return m_lastAcceptedQueueEntryID; }
    bool hasAcceptedQueueEntryBaseline() const { return m_hasAcceptedQueueEntryBaseline; }
    std::optional<QString> lastAcceptedObservedVideoId() const { return m_lastAcceptedObservedVideoId; }
    std::optional<QString> pendingLikeStatusVideoId() const { return m_pendingLikeStatusVideoId; }
    std::optional<double> lastHandledEndedObserverEpoch() const { return m_lastHandledEndedObserverEpoch; }
    std::optional<qint64> lastHandledEndedMediaGeneration() const { return m_lastHandledEndedMediaGeneration; }

private:
    std::function<bool()> continuationTest(quint64 generation, PlaybackBridgeCancellation cancellation);
    void handleRemoteCommand(PlaybackBridgeRemoteCommand command, quint64 documentGeneration,
                             MusicPlaybackIntent intent, std::optional<double> commandIssuedAtMilliseconds);
    static Task<void> processTrackEnded(QPointer<PlaybackBridgeCoordinator> coordinator, PlaybackTrackEndReport report,
                                        quint64 documentGeneration, MusicPlaybackIntent intent,
                                        std::optional<double> eventIssuedAtMilliseconds,
                                        bool identityResolutionTimedOut, std::function<bool()> shouldContinue);
    // Stale, newer and newer-than-recorded against the state-update baseline.
    bool isStale(double epoch, qint64 media) const;
    bool isNewer(double epoch, qint64 media) const;
    bool isNewerThanRecordedBaseline(double epoch, qint64 media) const;

    PlaybackBridgePlayer &m_player;
    PlaybackBridgeWebView &m_webView;
    Clock &m_clock;
    QString m_musicServiceHost;

    std::optional<double> m_lastAcceptedObserverEpoch;
    std::optional<qint64> m_lastAcceptedMediaGeneration;
    std::optional<QUuid> m_lastAcceptedQueueEntryID;
    bool m_hasAcceptedQueueEntryBaseline = false;
    std::optional<QString> m_lastAcceptedObservedVideoId;
    std::optional<QString> m_pendingLikeStatusVideoId;
    std::optional<double> m_lastHandledEndedObserverEpoch;
    std::optional<qint64> m_lastHandledEndedMediaGeneration;
    PlaybackBridgeEventQueue m_events;

    // One parser, reused: lyric lines alone come at up to 20 a second.
    struct Parser;
    std::unique_ptr<Parser> m_parser;
};

// The object the transport delivers page messages to. It holds its
// coordinator weakly, so a replaced coordinator is released even while the
// old page can still post.
class PlaybackBridgeMultiplexer
{
public:
    explicit PlaybackBridgeMultiplexer(PlaybackBridgeCoordinator *coordinator = nullptr)
        : m_coordinator(coordinator)
    {
    }

    PlaybackBridgeCoordinator *coordinator() const { return m_coordinator; }
    void setCoordinator(PlaybackBridgeCoordinator *coordinator) { m_coordinator = coordinator; }

    // One message: its JSON text and what the transport vouches for.
    void didReceive(QByteArrayView json, const PlaybackBridgeSender &sender);

    static void handleQueueInjectionResult(const JsonValue &body, PlaybackBridgeCoordinator &coordinator,
                                           quint64 documentGeneration);

private:
    QPointer<PlaybackBridgeCoordinator> m_coordinator;
};

} // namespace tamro
