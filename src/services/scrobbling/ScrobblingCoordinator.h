#pragma once

// Turns playback into scrobbles: identifies plays of the player's current
// track, measures how much of each was really heard, decides whether a long
// video is a mix, queues whole-track or sub-track scrobbles in the offline
// queue, announces what is playing and flushes the queue to the services.
// Main thread only. The code is split by concern:
//   ScrobblingCoordinator.cpp              state, monitoring, the per-change pass
//   ScrobblingCoordinator+WholeTrack.cpp   whole-track accounting and finalization
//   ScrobblingCoordinator+Mix.cpp          tracklist parse and sub-track scrobbling
//   ScrobblingCoordinator+Flush.cpp        queue flush to the services
//   ScrobblingCoordinator+MixDetection.cpp mix decision and its timed checks
//   ScrobblingCoordinator+NowPlaying.cpp   now-playing announcements
//   ScrobblingCoordinator+PendingPlays.cpp whole-track plays held while undecided
//   ScrobblingCoordinator+ProvisionalHistory.cpp listening credited once a mix is known
//   ScrobblingCoordinator+Quit.cpp         deferred finalization and quit

#include "async/Clock.h"
#include "async/Task.h"
#include "models/Song.h"
#include "services/scrobbling/MixTracklist.h"
#include "services/scrobbling/PlaybackScrobbleTracker.h"
#include "services/scrobbling/ProvisionalMixPlaybackHistory.h"
#include "services/scrobbling/ScrobbleTypes.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <chrono>
#include <optional>

namespace tamro {

class MixTracklistParser;
class ScrobblePlayerSource;
class ScrobbleQueue;
class ScrobbleService;
class ScrobblingSettingsProviding;

class ScrobblingCoordinator : public QObject
{
    Q_OBJECT

public:
    // Longer durations (seconds) may be mixes; exactly this long is not.
    static constexpr double longVideoThreshold = 600;
    static constexpr double minScrobbleDuration = 30;
    static constexpr int flushBatchSize = 50;
    static constexpr Duration flushDelay = std::chrono::seconds(30);

    struct MixDetectionState
    {
        enum class Kind { awaitingDuration, mix, unresolved, parsing, notMix };
        Kind kind = Kind::unresolved;
        // The tracklist of awaitingDuration and mix.
        std::optional<MixTracklist> tracklist;

        bool isUndecided() const
        {
            return kind == Kind::unresolved || kind == Kind::parsing || kind == Kind::awaitingDuration;
        }
    };

    struct PendingWholeTrackPlay
    {
        PlaybackScrobbleTracker tracker;
        Song song;
    };

    struct PendingMixFinalization
    {
        TaskHandle<std::optional<MixTracklist>> parseTask;
        TaskHandle<void> finalizationTask;
        QList<ScrobbleTrack> fallbackScrobbles;
    };

    // The outcome of waiting for a handed-over parse: the parse's answer, or
    // none when it timed out.
    using DeferredMixParseOutcome = std::optional<std::optional<MixTracklist>>;

    // `player`, `settings`, `queue`, the services and the clock outlive the
    // coordinator; the parser may go first (no track is then a mix).
    ScrobblingCoordinator(ScrobblePlayerSource &player, ScrobblingSettingsProviding &settings,
                          QList<ScrobbleService *> services, ScrobbleQueue &queue, MixTracklistParser *mixTracklistParser,
                          Duration unknownDurationParseDelay = std::chrono::seconds(2),
                          Duration mixParseTimeout = std::chrono::seconds(10), Clock &clock = Clock::system(),
                          QObject *parent = nullptr);
    ~ScrobblingCoordinator() override;

    void startMonitoring();
    void stopMonitoring(bool finalizeCurrentTrack);
    // Stops monitoring, finalizes the current track and waits up to `timeout`
    // for deferred finalizations; those still waiting queue their whole-track
    // fallback. Sends nothing. Never throws.
    Task<void> prepareForTermination(Duration timeout);

    // The settings' enabled-services map changed.
    void notifyEnabledServicesChanged();

    bool isMonitoring() const { return m_isMonitoring; }
    const MixDetectionState &mixDetectionState() const { return m_mixDetectionState; }
    const std::optional<PlaybackScrobbleTracker> &trackTracker() const { return m_trackTracker; }
    const std::optional<QString> &currentTrackVideoId() const { return m_currentTrackVideoId; }
    const std::optional<MixTrackEntry> &currentMixEntry() const { return m_currentMixEntry; }
    const std::optional<PlaybackScrobbleTracker> &mixEntryTracker() const { return m_mixEntryTracker; }
    const QList<PendingWholeTrackPlay> &pendingWholeTrackPlays() const { return m_pendingWholeTrackPlays; }
    int pendingMixFinalizationCount() const { return int(m_pendingMixFinalizations.size()); }
    bool hasPendingFlush() const { return m_flushTask.isValid() && !m_flushTask.isCancelled(); }

    QList<ScrobbleService *> enabledConnectedServices() const;
    bool hasAnyEnabledConnectedService() const;

    // One pass over the player's values (normally run by the observation).
    void pollPlayerState();

    // Whole-track records of the plays that qualify under `thresholds`,
    // dated by their play's start, with `duration` as their duration.
    static QList<ScrobbleTrack> wholeTrackScrobbles(const QList<PendingWholeTrackPlay> &plays,
                                                    std::optional<double> duration,
                                                    const PlaybackScrobbleTracker::Thresholds &thresholds);
    // Whether a late parse result is used instead of the whole-track fallback.
    static bool shouldUseDeferredMixResult(const std::optional<MixTracklist> &tracklist,
                                           std::optional<double> songDuration, std::optional<double> playerDuration);

private:
    enum class Verdict { mix, notMix, noEvidence };
    static Verdict lengthVerdict(std::optional<double> songDuration, std::optional<double> playerDuration,
                                 std::optional<double> lowerBound);

    // ScrobblingCoordinator.cpp
    void observationFired(bool eligibility, qint64 generation);
    void startTrackingNewTrack(const Song &song, std::optional<qint64> requiredPlaybackStateSequence);
    void updateTrackedVideoDuration(const Song &song);
    double nowSeconds() const;
    PlaybackScrobbleTracker newTracker(double progress) const;
    PlaybackScrobbleTracker::Thresholds thresholds(bool allowsUnknownDuration) const;

    // +WholeTrack
    void accumulateWholeTrack(double progress, bool isPlaying, bool recordProvisionalSegment);
    void checkScrobbleThreshold(const Song &track, double duration);
    void finalizeCurrentTrack();
    static ScrobbleTrack wholeTrackRecord(const Song &song, std::optional<double> duration, double timestamp);

    // +Mix
    void resolveMixDetection(const Song &song);
    void startMixParse(const Song &song, MixTracklistParser *parser, bool startedWithoutDuration);
    static Task<void> monitorMixParse(QPointer<ScrobblingCoordinator> self,
                                      TaskHandle<std::optional<MixTracklist>> parse, qint64 generation,
                                      QString videoId, Song song);
    void applyMixParseResult(std::optional<MixTracklist> result, const QString &videoId, const Song &song);
    void cancelMixTracklistFetch();
    void handleMixPlayback(const Song &track, const MixTracklist &tracklist, double progress, bool isPlaying);
    void startMixEntry(const MixTrackEntry &entry, double progress);
    void finalizeMixEntry(const MixTrackEntry &entry, const std::optional<Song> &song);
    void checkMixEntryScrobbleThreshold(const MixTrackEntry &entry, const std::optional<Song> &song);
    std::optional<double> mixEntryLength(const MixTrackEntry &entry, const std::optional<Song> &song) const;

    // +Flush
    void scheduleQueueFlushIfNeeded(Duration delay);
    static Task<void> runFlush(QPointer<ScrobblingCoordinator> self, Duration delay, qint64 generation);
    static Task<void> flushQueue(QPointer<ScrobblingCoordinator> self);

    // +MixDetection
    void resolveAsNotMix();
    void resolveAsMix(const MixTracklist &tracklist);
    void resolveAwaitingDurationForFinalization();
    std::optional<double> scopedPlayerDuration(const Song &song) const;
    std::optional<double> videoDuration(const std::optional<Song> &song) const;
    bool acceptPlaybackState(const Song &song);
    void scheduleMixParseTimeout(const Song &song, const QString &videoId, qint64 generation);
    void scheduleUnknownDurationParse(const Song &song);
    void scheduleAwaitingDurationConfirmation(const Song &song);
    // Waits one of the configured delays, then says whether the coordinator
    // is still there, on the same track and in the same detection state.
    static Task<bool> waitStillOn(QPointer<ScrobblingCoordinator> self, const Duration ScrobblingCoordinator::*delay,
                                  QString videoId, MixDetectionState::Kind kind);
    static Task<void> runMixParseTimeout(QPointer<ScrobblingCoordinator> self, QString title, QString videoId,
                                         qint64 generation);
    static Task<void> runUnknownDurationParse(QPointer<ScrobblingCoordinator> self, QString videoId);
    static Task<void> runDurationConfirmation(QPointer<ScrobblingCoordinator> self, QString videoId, QString title,
                                              QString artist);

    // +NowPlaying
    void sendNowPlaying(const Song &song);
    void sendMixNowPlaying(const MixTrackEntry &entry, const Song &song);
    void fanOutNowPlaying(const ScrobbleTrack &record, bool mix);
    void cancelNowPlayingTasks();
    static Task<void> announce(QPointer<ScrobblingCoordinator> self, QPointer<ScrobbleService> service,
                               ScrobbleTrack record, bool mix);

    // +PendingPlays
    bool wholeTrackQualifies(const PlaybackScrobbleTracker &tracker) const;
    void capturePendingWholeTrackScrobbleIfNeeded(const Song &song);
    void revalidatePendingWholeTrackLatchIfNeeded();
    void refreshPendingWholeTrackPlay(const PlaybackScrobbleTracker &tracker);
    void commitPendingWholeTrackScrobbles();

    // +ProvisionalHistory
    void consumeProvisionalPlayback(const MixTracklist &tracklist, const std::optional<Song> &song);
    void finalizeResidualMixHistoryIfNeeded();

    // +Quit
    // What a deferred finalization works on, taken at the hand-over.
    struct DeferredFinalization
    {
        Song song;
        std::optional<double> duration;
        ProvisionalMixPlaybackHistory history;
        PlaybackScrobbleTracker::Thresholds mixThresholds;
        QList<ScrobbleTrack> fallback;
    };
    bool deferPendingRegularTrackFinalizationIfNeeded();
    static Task<void> runDeferredFinalization(QPointer<ScrobblingCoordinator> self, QUuid id,
                                              TaskHandle<std::optional<MixTracklist>> parse,
                                              DeferredFinalization snapshot);

    ScrobblePlayerSource &m_player;
    ScrobblingSettingsProviding &m_settings;
    const QList<QPointer<ScrobbleService>> m_services;
    ScrobbleQueue &m_queue;
    QPointer<MixTracklistParser> m_mixTracklistParser;
    const bool m_hasParser;
    const Duration m_unknownDurationParseDelay;
    const Duration m_mixParseTimeout;
    Clock &m_clock;

    std::optional<QString> m_currentTrackVideoId;
    std::optional<QString> m_currentTrackTitle;
    std::optional<QString> m_currentTrackArtist;
    std::optional<qint64> m_requiredPlaybackStateSequence;
    std::optional<Song> m_trackedSong;
    std::optional<PlaybackScrobbleTracker> m_trackTracker;
    QList<PendingWholeTrackPlay> m_pendingWholeTrackPlays;
    std::optional<double> m_trackedVideoDuration;
    MixDetectionState m_mixDetectionState;
    std::optional<MixTrackEntry> m_currentMixEntry;
    std::optional<PlaybackScrobbleTracker> m_mixEntryTracker;
    QSet<QUuid> m_mixEntryScrobbledIds;
    TaskHandle<std::optional<MixTracklist>> m_mixParseTask;
    TaskHandle<void> m_mixParseMonitorTask;
    TaskHandle<void> m_mixParseTimeoutTask;
    TaskHandle<void> m_unknownDurationParseTask;
    TaskHandle<void> m_durationConfirmationTask;
    bool m_durationConfirmationCompleted = false;
    bool m_mixParseStartedWithoutDuration = false;
    qint64 m_mixParseGeneration = 0;
    QHash<QUuid, PendingMixFinalization> m_pendingMixFinalizations;
    ProvisionalMixPlaybackHistory m_provisionalMixHistory;
    struct CurrentMixCredit
    {
        QUuid entryId;
        ProvisionalMixPlaybackHistory::Credit credit;
    };
    std::optional<CurrentMixCredit> m_provisionalCurrentMixCredit;
    TaskHandle<void> m_flushTask;
    qint64 m_flushTaskGeneration = 0;
    QList<TaskHandle<void>> m_nowPlayingTasks;
    bool m_isMonitoring = false;
    qint64 m_monitoringGeneration = 0;
    // The generation of a posted pass not yet run: a burst of changes makes
    // one pass.
    std::optional<qint64> m_playerPassPosted;
    std::optional<qint64> m_eligibilityPassPosted;
};

} // namespace tamro
