#pragma once

// The one music playback core: what is playing, where, how loud, in which
// modes, the play queue, and the bookkeeping that keeps the hidden web player
// and the native queue in step. Feature areas live in PlayerService+*.cpp;
// each member is declared below under the file that defines it.

#include "async/BackgroundExecutor.h"
#include "async/Clock.h"
#include "models/ServiceProtocols.h"
#include "platform/storage/SnapshotFileWriter.h"
#include "services/player/PlayerCollaborators.h"
#include "services/player/PlayerTypes.h"
#include "services/player/PlaybackSessionRecord.h"
#include "async/WaiterList.h"
#include "services/webplayback/PlaybackBridgeInterfaces.h"
#include "services/webplayback/PlayerWebView.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSettings>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace tamro {

class PlayerWebViewPlayer;
class PlayerQueueModel;
class YTMusicClientProtocol;

// Whether a queue operation runs as part of native queue maintenance, which
// synchronises the web queue itself.
enum class NativeQueueMaintenanceContext { outside, applyingQueueMutation };

// The playback state every view shows; `error` carries a message.
class PlaybackState
{
    Q_GADGET
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)

public:
    enum class Kind { error, idle, loading, playing, paused, buffering, ended };
    Q_ENUM(Kind)

    PlaybackState() = default;
    PlaybackState(Kind kind) : m_kind(kind) {}
    static PlaybackState error(const QString &message)
    {
        PlaybackState state(Kind::error);
        state.m_message = message;
        return state;
    }

    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }

    friend bool operator==(const PlaybackState &a, const PlaybackState &b)
    {
        return a.m_kind == b.m_kind && (a.m_kind != Kind::error || a.m_message == b.m_message);
    }

private:
    Kind m_kind = Kind::idle;
    QString m_message;
};

// Property types spelled once, at namespace scope for the meta-object code.
using PlayerRevisionMap = QHash<QString, quint64>;
using PlayerConfirmedLibraryStateMap = QHash<QString, MusicLibraryConfirmedState>;
using PlayerCountMap = QHash<QString, int>;
using PlayerStringSet = QSet<QString>;
using PlayerQueueStateList = QList<QueueState>;
using PlayerOptionalEntryList = std::optional<QList<QueueEntry>>;

namespace playerdetail {

// Whether a tracked property's new value is the stored one. Announcements
// fire when any field differs, so a view bound to a song's title sees
// enriched metadata; identity equality is for the service's own decisions.
template<class T>
bool sameTrackedValue(const T &a, const T &b)
{
    return a == b;
}
inline bool sameTrackedValue(const Song &a, const Song &b)
{
    return a.hasSameFields(b);
}
inline bool sameTrackedValue(const QueueEntry &a, const QueueEntry &b)
{
    return a.id == b.id && a.source == b.source && a.song.hasSameFields(b.song);
}
template<class T>
bool sameTrackedValue(const QList<T> &a, const QList<T> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameTrackedValue(a[i], b[i]))
            return false;
    }
    return true;
}
template<class T>
bool sameTrackedValue(const std::optional<T> &a, const std::optional<T> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || sameTrackedValue(*a, *b);
}
// Snapshots have no equality: every write announces.
inline bool sameTrackedValue(const QList<QueueState> &, const QList<QueueState> &)
{
    return false;
}

} // namespace playerdetail

// One tracked property: a Q_PROPERTY with its getter, a setter that stores the
// value, announces only a change and then runs `didSet(changed)`, and its
// NOTIFY signal.
#define TAMRO_PLAYER_PROPERTY(Type, name, setter, didSet)                                   \
    Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed)                      \
public:                                                                                    \
    const Type &name() const { return m_##name; }                                          \
    void setter(const Type &value)                                                         \
    {                                                                                      \
        const bool changed = !playerdetail::sameTrackedValue(m_##name, value);             \
        m_##name = value;                                                                  \
        if (changed)                                                                       \
            Q_EMIT name##Changed();                                                        \
        didSet(changed);                                                                   \
    }                                                                                      \
    Q_SIGNAL void name##Changed();                                                         \
                                                                                           \
private:                                                                                   \
    Type m_##name = PlayerService::initial_##name();

class PlayerService : public QObject, public PlayerServiceProtocol
{
    Q_OBJECT

public:
    using ShuffleMode = tamro::ShuffleMode;
    using RepeatMode = tamro::RepeatMode;
    using PlaybackState = tamro::PlaybackState;
    using VideoLoadStrategy = PlayerWebView::VideoLoadStrategy;
    using PlaybackSnapshot = PlayerWebView::PlaybackSnapshot;

    enum class MiniPlayerMode { auxiliary, switchFromMainWindow };
    Q_ENUM(MiniPlayerMode)
    enum class MiniPlayerPanel { compact, expanded, lyrics };
    Q_ENUM(MiniPlayerPanel)

    struct SmartShuffleConfig
    {
        int suggestEveryN = 0;
        int burst = 0;
        int suggestionsAhead = 0;
        friend bool operator==(const SmartShuffleConfig &, const SmartShuffleConfig &) = default;
    };
    struct DurationObservation
    {
        QString videoId;
        double duration = 0;
    };
    struct LikeStatusEvidence
    {
        QString videoId;
        LikeStatus status = LikeStatus::indifferent;
    };

    // ---- PlayerService.cpp: state, side effects, construction ----

    // `defaults` holds the player's preferences and, until the settings
    // service exists, the "settings.*" keys it reads; `webView` is the one
    // player web view. Both outlive the service.
    PlayerService(QSettings &defaults, PlayerWebView &webView, Clock &clock = Clock::system(),
                  QObject *parent = nullptr);
    ~PlayerService() override;

    // Set by the service graph.
    static PlayerService *shared;

    static double positiveMetadataDuration(const std::optional<Song> &song);
    static std::optional<QString> normalizedPlaybackVideoId(const std::optional<QString> &videoId);

    bool isPlaying() const override { return m_state.kind() == PlaybackState::Kind::playing; }
    bool canPerformAccountMutation() const override;
    bool shouldHostPlaybackInMiniPlayer() const;
    double bestKnownDuration(const std::optional<Song> &song) const;
    void rememberVolumeBeforeMute(double volume);
    void advanceRepeatMode();
    // The last duration the page reported, with its video.
    const std::optional<DurationObservation> &durationObservation() const { return m_durationObservation; }
    void setDurationObservation(std::optional<DurationObservation> observation)
    {
        m_durationObservation = std::move(observation);
    }

    void setYTMusicClient(YTMusicClientProtocol *client);
    YTMusicClientProtocol *ytMusicClient() const { return m_ytMusicClient; }
    void setAuthService(PlayerAuthState *authService);
    PlayerAuthState *authService() const { return m_authService; }
    void setSongLikeStatusManager(SongLikeStatusSource *manager);
    SongLikeStatusSource *songLikeStatusManager() const { return m_songLikeStatusManager; }
    void setNowPlayingTracklistProvider(NowPlayingTracklistUpdating *provider);
    NowPlayingTracklistUpdating *nowPlayingTracklistProvider() const { return m_nowPlayingTracklistProvider; }

    Clock &clock() const { return m_clock; }
    PlayerWebView &webPlayer() const { return m_webView; }
    QSettings &defaults() const { return m_defaults; }
    // The queue for views, with row-level signals.
    PlayerQueueModel *queueModel() const { return m_queueModel.get(); }

    // The setting of that name, read at the moment of use.
    bool rememberPlaybackSettings() const;

    // Hooks between the service and the objects it would otherwise reach directly.
    std::function<std::optional<QString>()> currentWebPlaybackVideoId;
    std::function<Task<std::optional<PlaybackSnapshot>>()> currentMusicPlaybackSnapshot;
    std::function<void(double)> applyMusicPlaybackVolume;
    std::function<bool()> smartShuffleFeatureEnabled;
    std::function<SmartShuffleConfig()> smartShuffleConfigProvider;
    // Where the playback session is saved.
    QSettings *queuePersistenceDefaults = nullptr;
    // Told the video id and whether the document starts by itself, just before a load.
    std::function<void(const QString &, bool)> onMusicPlaybackNavigationRequested;

    // Untracked state shared by the feature areas.
    std::optional<MusicPlaybackOccurrence> currentMusicPlaybackOccurrence;
    bool isApplyingPlaybackStateObservation = false;
    qint64 adPlaybackStateGeneration = 0;
    qint64 queueLoadGeneration = 0;
    std::optional<LikeStatusEvidence> currentTrackWebViewLikeStatusEvidence;
    QHash<qint64, std::shared_ptr<WaiterList>> nativeQueueMaintenanceWaiters;
    TaskHandle<void> nativeQueueMaintenanceTask;
    WaiterList mixContinuationFetchWaiters;
    quint64 mixContinuationCompletionGeneration = 0;
    TaskHandle<void> smartShuffleFillTask;
    qint64 smartShuffleFillEpoch = 0;
    int queuePersistenceWriteCountForTesting = 0;
    QString queuePersistenceKeySuffix;
    TaskHandle<void> enrichmentTask;
    Duration queueEnrichmentInitialDelay = std::chrono::seconds(2);
    Duration queueEnrichmentRetryDelay = std::chrono::seconds(30);
    QHash<QUuid, int> queueEnrichmentAttemptsByEntryID;
    qint64 queueEnrichmentGeneration = 0;
    bool isQueueEnrichmentRunning = false;
    std::optional<qint64> queueEnrichmentRunningGeneration;
    bool queueEnrichmentNeedsReschedule = false;
    bool isApplyingQueueEnrichmentResult = false;
    TaskHandle<void> queueNavigationRecoveryLoadTask;
    TaskHandle<void> queueNavigationRecoveryTask;

Q_SIGNALS:
    void ytMusicClientChanged();
    void authServiceChanged();
    void songLikeStatusManagerChanged();
    void nowPlayingTracklistProviderChanged();

private:
    // Starting values of the tracked properties.
    static PlaybackState initial_state() { return PlaybackState(PlaybackState::Kind::idle); }
    static double initial_volume() { return 1.0; }
    static double initial_volumeBeforeMute() { return 1.0; }
    static LikeStatus initial_currentTrackLikeStatus() { return LikeStatus::indifferent; }

    void noSideEffect(bool) {}
    void didSetCurrentTrack(bool);
    void didSetDuration(bool);
    void didSetCurrentIndex(bool);
    void didSetIsShowingAd(bool changed);
    void didSetShowLyrics(bool);
    void didSetShowQueue(bool);
    void driveNowPlayingTracklistProvider();
    void restorePreferences();

    QSettings &m_defaults;
    PlayerWebView &m_webView;
    Clock &m_clock;
    std::unique_ptr<PlayerQueueModel> m_queueModel;
    YTMusicClientProtocol *m_ytMusicClient = nullptr;
    PlayerAuthState *m_authService = nullptr;
    SongLikeStatusSource *m_songLikeStatusManager = nullptr;
    NowPlayingTracklistUpdating *m_nowPlayingTracklistProvider = nullptr;
    std::optional<DurationObservation> m_durationObservation;

#define TAMRO_ZERO(name, Type) \
    static Type initial_##name() { return Type{}; }

    TAMRO_ZERO(shouldResumeAfterInterruption, bool)
    TAMRO_ZERO(isStoppingPlayback, bool)
    TAMRO_ZERO(isAwaitingPlaybackConfirmation, bool)
    TAMRO_ZERO(isExplicitPauseIntentActive, bool)
    TAMRO_ZERO(currentTrack, std::optional<Song>)
    TAMRO_ZERO(currentEpisode, std::optional<ArtistEpisode>)
    TAMRO_ZERO(progress, double)
    TAMRO_ZERO(currentTimeMs, qint64)
    TAMRO_ZERO(currentLyricsLineIndex, std::optional<int>)
    TAMRO_ZERO(currentLyricsDisplayTimeMs, std::optional<qint64>)
    TAMRO_ZERO(duration, double)
    TAMRO_ZERO(isShowingAd, bool)
    TAMRO_ZERO(lastAdPlaybackProgress, std::optional<double>)
    TAMRO_ZERO(lastAdPlaybackProgressAt, std::optional<Instant>)
    TAMRO_ZERO(lastNonAdContentProgress, double)
    TAMRO_ZERO(lastNonAdContentVideoId, std::optional<QString>)
    TAMRO_ZERO(playbackStateVideoId, std::optional<QString>)
    TAMRO_ZERO(playbackStateObservationSequence, qint64)
    TAMRO_ZERO(shuffleMode, ShuffleMode)
    TAMRO_ZERO(isQueueLoading, bool)
    TAMRO_ZERO(repeatMode, RepeatMode)
    TAMRO_ZERO(suppressNextEmptyQueuePersistence, bool)
    TAMRO_ZERO(restoredPlaybackSessionOwnerScope, std::optional<QString>)
    TAMRO_ZERO(hasResolvedStartupPlaybackOwnership, bool)
    TAMRO_ZERO(currentIndex, int)
    TAMRO_ZERO(currentQueueEntryID, std::optional<QUuid>)
    TAMRO_ZERO(activePlaybackQueueEntryID, std::optional<QUuid>)
    TAMRO_ZERO(showMiniPlayer, bool)
    TAMRO_ZERO(isMiniPlayerVisible, bool)
    TAMRO_ZERO(isMiniPlayerMiniaturized, bool)
    TAMRO_ZERO(miniPlayerMode, MiniPlayerMode)
    TAMRO_ZERO(miniPlayerPanel, MiniPlayerPanel)
    TAMRO_ZERO(shouldRestoreMainWindowWhenMiniPlayerCloses, bool)
    TAMRO_ZERO(miniPlayerMainWindowRestoreRequest, bool)
    TAMRO_ZERO(pendingPlayVideoId, std::optional<QString>)
    TAMRO_ZERO(pendingNativeQueueAdvance, std::optional<PendingNativeQueueAdvance>)
    TAMRO_ZERO(pendingNativeQueueAdvanceGeneration, qint64)
    TAMRO_ZERO(nativeQueueMaintenanceGeneration, qint64)
    TAMRO_ZERO(hasUserInteractedThisSession, bool)
    TAMRO_ZERO(pendingRestoredSeek, std::optional<double>)
    TAMRO_ZERO(isPendingRestoredLoadDeferred, bool)
    TAMRO_ZERO(shouldForcePendingRestoredLoad, bool)
    TAMRO_ZERO(isRestoringPlaybackSession, bool)
    TAMRO_ZERO(shouldAutoResumeAfterRestoredLoad, bool)
    TAMRO_ZERO(isRestoringExplicitTransportSeek, bool)
    TAMRO_ZERO(shouldFinishRestoredSeekAtEnd, bool)
    TAMRO_ZERO(restoredPlaybackSessionGeneration, qint64)
    TAMRO_ZERO(isAwaitingWebRestoredTrack, bool)
    TAMRO_ZERO(hasIssuedAutoplayPauseDuringDeferredRestore, bool)
    TAMRO_ZERO(currentTrackInLibrary, bool)
    TAMRO_ZERO(currentTrackFeedbackTokens, std::optional<FeedbackTokens>)
    TAMRO_ZERO(showLyrics, bool)
    TAMRO_ZERO(queueDisplayMode, QueueDisplayMode)
    TAMRO_ZERO(showQueue, bool)
    TAMRO_ZERO(currentTrackHasVideo, bool)
    TAMRO_ZERO(showVideo, bool)
    TAMRO_ZERO(isAirPlayConnected, bool)
    TAMRO_ZERO(mixContinuationToken, std::optional<QString>)
    TAMRO_ZERO(mixContinuationRequiresAuth, bool)
    TAMRO_ZERO(playbackContextGeneration, qint64)
    TAMRO_ZERO(pendingPlaybackSelectionGeneration, qint64)
    TAMRO_ZERO(playbackNavigationGeneration, qint64)
    TAMRO_ZERO(queueMutationGeneration, qint64)
    TAMRO_ZERO(musicPlaybackIntentGeneration, quint64)
    TAMRO_ZERO(musicPlaybackReservationGeneration, quint64)
    TAMRO_ZERO(musicPlaybackIntentIssuedAtMilliseconds, double)
    TAMRO_ZERO(musicPlaybackIntentAcceptsPriorTerminalEvent, bool)
    TAMRO_ZERO(musicPlaybackMinimumAcceptedTerminalIntentGeneration, quint64)
    TAMRO_ZERO(libraryMutationRevisionCounter, quint64)
    TAMRO_ZERO(libraryMutationRevisions, PlayerRevisionMap)
    TAMRO_ZERO(confirmedLibraryStateByKey, PlayerConfirmedLibraryStateMap)
    TAMRO_ZERO(pendingLibraryMutationCountsByKey, PlayerCountMap)
    TAMRO_ZERO(accountSessionGeneration, quint64)
    TAMRO_ZERO(isFetchingMoreMixSongs, bool)
    TAMRO_ZERO(activeMixContinuationRequestID, std::optional<QUuid>)
    TAMRO_ZERO(smartShuffleSeenSuggestionIds, PlayerStringSet)
    TAMRO_ZERO(smartShuffleExhaustedSeeds, PlayerStringSet)
    TAMRO_ZERO(isApplyingSmartShuffle, bool)
    TAMRO_ZERO(queueUndoHistory, PlayerQueueStateList)
    TAMRO_ZERO(queueRedoHistory, PlayerQueueStateList)
    TAMRO_ZERO(queueOrderBeforeShuffle, PlayerOptionalEntryList)
    TAMRO_ZERO(songNearingEnd, bool)
    TAMRO_ZERO(isTamroInitiatedPlayback, bool)
    TAMRO_ZERO(shouldSuppressAutoplayAfterQueueEnd, bool)
    TAMRO_ZERO(injectedWebQueueVideoId, std::optional<QString>)
    TAMRO_ZERO(pendingWebQueueInjectionVideoId, std::optional<QString>)
    TAMRO_ZERO(webQueueInjectionGeneration, qint64)
    TAMRO_ZERO(protectedQueueNavigationVideoId, std::optional<QString>)
    TAMRO_ZERO(protectedQueueNavigationConfirmedAt, std::optional<Instant>)
    TAMRO_ZERO(protectedQueueNavigationStartedAt, std::optional<Instant>)
    TAMRO_ZERO(queueNavigationRecoveryGeneration, qint64)
    TAMRO_ZERO(queueNavigationRecoveryVideoId, std::optional<QString>)
    TAMRO_ZERO(videoWindowOpenedAt, std::optional<Instant>)
    TAMRO_ZERO(lastRepeatOneRecoveryInstant, std::optional<Instant>)
#undef TAMRO_ZERO

    // Tracked properties, in declaration order.
    TAMRO_PLAYER_PROPERTY(PlaybackState, state, setState, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, shouldResumeAfterInterruption, setShouldResumeAfterInterruption, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, isStoppingPlayback, setIsStoppingPlayback, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, isAwaitingPlaybackConfirmation, setIsAwaitingPlaybackConfirmation, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, isExplicitPauseIntentActive, setIsExplicitPauseIntentActive, noSideEffect)
    TAMRO_PLAYER_PROPERTY(std::optional<Song>, currentTrack, setCurrentTrack, didSetCurrentTrack)
    TAMRO_PLAYER_PROPERTY(std::optional<ArtistEpisode>, currentEpisode, setCurrentEpisode, noSideEffect)
    TAMRO_PLAYER_PROPERTY(double, progress, setProgress, noSideEffect)
    TAMRO_PLAYER_PROPERTY(qint64, currentTimeMs, setCurrentTimeMs, noSideEffect)
    TAMRO_PLAYER_PROPERTY(std::optional<int>, currentLyricsLineIndex, setCurrentLyricsLineIndex, noSideEffect)
    TAMRO_PLAYER_PROPERTY(std::optional<qint64>, currentLyricsDisplayTimeMs, setCurrentLyricsDisplayTimeMs, noSideEffect)
    TAMRO_PLAYER_PROPERTY(double, duration, setDuration, didSetDuration)
    TAMRO_PLAYER_PROPERTY(bool, isShowingAd, setIsShowingAd, didSetIsShowingAd)
    TAMRO_PLAYER_PROPERTY(std::optional<double>, lastAdPlaybackProgress, setLastAdPlaybackProgress, noSideEffect)
    TAMRO_PLAYER_PROPERTY(std::optional<Instant>, lastAdPlaybackProgressAt, setLastAdPlaybackProgressAt, noSideEffect)
    TAMRO_PLAYER_PROPERTY(double, lastNonAdContentProgress, setLastNonAdContentProgress, noSideEffect)
    TAMRO_PLAYER_PROPERTY(std::optional<QString>, lastNonAdContentVideoId, setLastNonAdContentVideoId, noSideEffect)
    TAMRO_PLAYER_PROPERTY(std::optional<QString>, playbackStateVideoId, storePlaybackStateVideoId, noSideEffect)
    TAMRO_PLAYER_PROPERTY(qint64, playbackStateObservationSequence, setPlaybackStateObservationSequence, noSideEffect)
    TAMRO_PLAYER_PROPERTY(double, volume, storeVolume, noSideEffect)
    TAMRO_PLAYER_PROPERTY(double, volumeBeforeMute, setVolumeBeforeMute, noSideEffect)
    TAMRO_PLAYER_PROPERTY(ShuffleMode, shuffleMode, storeShuffleMode, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, isQueueLoading, setIsQueueLoading, noSideEffect)
    TAMRO_PLAYER_PROPERTY(RepeatMode, repeatMode, setRepeatMode, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, suppressNextEmptyQueuePersistence, setSuppressNextEmptyQueuePersistence, noSideEffect)
    TAMRO_PLAYER_PROPERTY(std::optional<QString>, restoredPlaybackSessionOwnerScope, setRestoredPlaybackSessionOwnerScope, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, hasResolvedStartupPlaybackOwnership, setHasResolvedStartupPlaybackOwnership, noSideEffect)
    TAMRO_PLAYER_PROPERTY(int, currentIndex, setCurrentIndex, didSetCurrentIndex)
    TAMRO_PLAYER_PROPERTY(std::optional<QUuid>, currentQueueEntryID, storeCurrentQueueEntryID, noSideEffect)
    TAMRO_PLAYER_PROPERTY(std::optional<QUuid>, activePlaybackQueueEntryID, setActivePlaybackQueueEntryID, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, showMiniPlayer, setShowMiniPlayer, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, isMiniPlayerVisible, setIsMiniPlayerVisible, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, isMiniPlayerMiniaturized, setIsMiniPlayerMiniaturized, noSideEffect)
    TAMRO_PLAYER_PROPERTY(MiniPlayerMode, miniPlayerMode, setMiniPlayerMode, noSideEffect)
    TAMRO_PLAYER_PROPERTY(MiniPlayerPanel, miniPlayerPanel, setMiniPlayerPanel, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, shouldRestoreMainWindowWhenMiniPlayerCloses, setShouldRestoreMainWindowWhenMiniPlayerCloses, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, miniPlayerMainWindowRestoreRequest, setMiniPlayerMainWindowRestoreRequest, noSideEffect)
    TAMRO_PLAYER_PROPERTY(std::optional<QString>, pendingPlayVideoId, setPendingPlayVideoId, noSideEffect)
    TAMRO_PLAYER_PROPERTY(std::optional<PendingNativeQueueAdvance>, pendingNativeQueueAdvance, setPendingNativeQueueAdvance, noSideEffect)
    TAMRO_PLAYER_PROPERTY(qint64, pendingNativeQueueAdvanceGeneration, setPendingNativeQueueAdvanceGeneration, noSideEffect)
    TAMRO_PLAYER_PROPERTY(qint64, nativeQueueMaintenanceGeneration, setNativeQueueMaintenanceGeneration, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, hasUserInteractedThisSession, setHasUserInteractedThisSession, noSideEffect)
    TAMRO_PLAYER_PROPERTY(std::optional<double>, pendingRestoredSeek, setPendingRestoredSeek, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, isPendingRestoredLoadDeferred, setIsPendingRestoredLoadDeferred, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, shouldForcePendingRestoredLoad, setShouldForcePendingRestoredLoad, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, isRestoringPlaybackSession, setIsRestoringPlaybackSession, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, shouldAutoResumeAfterRestoredLoad, setShouldAutoResumeAfterRestoredLoad, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, isRestoringExplicitTransportSeek, setIsRestoringExplicitTransportSeek, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, shouldFinishRestoredSeekAtEnd, setShouldFinishRestoredSeekAtEnd, noSideEffect)
    TAMRO_PLAYER_PROPERTY(qint64, restoredPlaybackSessionGeneration, setRestoredPlaybackSessionGeneration, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, isAwaitingWebRestoredTrack, setIsAwaitingWebRestoredTrack, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, hasIssuedAutoplayPauseDuringDeferredRestore, setHasIssuedAutoplayPauseDuringDeferredRestore, noSideEffect)
    TAMRO_PLAYER_PROPERTY(LikeStatus, currentTrackLikeStatus, setCurrentTrackLikeStatus, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, currentTrackInLibrary, setCurrentTrackInLibrary, noSideEffect)
    TAMRO_PLAYER_PROPERTY(std::optional<FeedbackTokens>, currentTrackFeedbackTokens, setCurrentTrackFeedbackTokens, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, showLyrics, setShowLyrics, didSetShowLyrics)
    TAMRO_PLAYER_PROPERTY(QueueDisplayMode, queueDisplayMode, setQueueDisplayMode, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, showQueue, setShowQueue, didSetShowQueue)
    TAMRO_PLAYER_PROPERTY(bool, currentTrackHasVideo, setCurrentTrackHasVideo, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, showVideo, setShowVideo, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, isAirPlayConnected, setIsAirPlayConnected, noSideEffect)
    TAMRO_PLAYER_PROPERTY(std::optional<QString>, mixContinuationToken, setMixContinuationToken, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, mixContinuationRequiresAuth, setMixContinuationRequiresAuth, noSideEffect)
    TAMRO_PLAYER_PROPERTY(qint64, playbackContextGeneration, setPlaybackContextGeneration, noSideEffect)
    TAMRO_PLAYER_PROPERTY(qint64, pendingPlaybackSelectionGeneration, setPendingPlaybackSelectionGeneration, noSideEffect)
    TAMRO_PLAYER_PROPERTY(qint64, playbackNavigationGeneration, setPlaybackNavigationGeneration, noSideEffect)
    TAMRO_PLAYER_PROPERTY(qint64, queueMutationGeneration, setQueueMutationGeneration, noSideEffect)
    TAMRO_PLAYER_PROPERTY(quint64, musicPlaybackIntentGeneration, setMusicPlaybackIntentGeneration, noSideEffect)
    TAMRO_PLAYER_PROPERTY(quint64, musicPlaybackReservationGeneration, setMusicPlaybackReservationGeneration, noSideEffect)
    TAMRO_PLAYER_PROPERTY(double, musicPlaybackIntentIssuedAtMilliseconds, setMusicPlaybackIntentIssuedAtMilliseconds, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, musicPlaybackIntentAcceptsPriorTerminalEvent, setMusicPlaybackIntentAcceptsPriorTerminalEvent, noSideEffect)
    TAMRO_PLAYER_PROPERTY(quint64, musicPlaybackMinimumAcceptedTerminalIntentGeneration, setMusicPlaybackMinimumAcceptedTerminalIntentGeneration, noSideEffect)
    TAMRO_PLAYER_PROPERTY(quint64, libraryMutationRevisionCounter, setLibraryMutationRevisionCounter, noSideEffect)
    TAMRO_PLAYER_PROPERTY(PlayerRevisionMap, libraryMutationRevisions, setLibraryMutationRevisions, noSideEffect)
    TAMRO_PLAYER_PROPERTY(PlayerConfirmedLibraryStateMap, confirmedLibraryStateByKey, setConfirmedLibraryStateByKey, noSideEffect)
    TAMRO_PLAYER_PROPERTY(PlayerCountMap, pendingLibraryMutationCountsByKey, setPendingLibraryMutationCountsByKey, noSideEffect)
    TAMRO_PLAYER_PROPERTY(quint64, accountSessionGeneration, setAccountSessionGeneration, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, isFetchingMoreMixSongs, setIsFetchingMoreMixSongs, noSideEffect)
    TAMRO_PLAYER_PROPERTY(std::optional<QUuid>, activeMixContinuationRequestID, setActiveMixContinuationRequestID, noSideEffect)
    TAMRO_PLAYER_PROPERTY(PlayerStringSet, smartShuffleSeenSuggestionIds, setSmartShuffleSeenSuggestionIds, noSideEffect)
    TAMRO_PLAYER_PROPERTY(PlayerStringSet, smartShuffleExhaustedSeeds, setSmartShuffleExhaustedSeeds, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, isApplyingSmartShuffle, setIsApplyingSmartShuffle, noSideEffect)
    TAMRO_PLAYER_PROPERTY(PlayerQueueStateList, queueUndoHistory, setQueueUndoHistory, noSideEffect)
    TAMRO_PLAYER_PROPERTY(PlayerQueueStateList, queueRedoHistory, setQueueRedoHistory, noSideEffect)
    TAMRO_PLAYER_PROPERTY(PlayerOptionalEntryList, queueOrderBeforeShuffle, setQueueOrderBeforeShuffle, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, songNearingEnd, setSongNearingEnd, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, isTamroInitiatedPlayback, setIsTamroInitiatedPlayback, noSideEffect)
    TAMRO_PLAYER_PROPERTY(bool, shouldSuppressAutoplayAfterQueueEnd, setShouldSuppressAutoplayAfterQueueEnd, noSideEffect)
    TAMRO_PLAYER_PROPERTY(std::optional<QString>, injectedWebQueueVideoId, setInjectedWebQueueVideoId, noSideEffect)
    TAMRO_PLAYER_PROPERTY(std::optional<QString>, pendingWebQueueInjectionVideoId, setPendingWebQueueInjectionVideoId, noSideEffect)
    TAMRO_PLAYER_PROPERTY(qint64, webQueueInjectionGeneration, setWebQueueInjectionGeneration, noSideEffect)
    TAMRO_PLAYER_PROPERTY(std::optional<QString>, protectedQueueNavigationVideoId, setProtectedQueueNavigationVideoId, noSideEffect)
    TAMRO_PLAYER_PROPERTY(std::optional<Instant>, protectedQueueNavigationConfirmedAt, setProtectedQueueNavigationConfirmedAt, noSideEffect)
    TAMRO_PLAYER_PROPERTY(std::optional<Instant>, protectedQueueNavigationStartedAt, setProtectedQueueNavigationStartedAt, noSideEffect)
    TAMRO_PLAYER_PROPERTY(qint64, queueNavigationRecoveryGeneration, setQueueNavigationRecoveryGeneration, noSideEffect)
    TAMRO_PLAYER_PROPERTY(std::optional<QString>, queueNavigationRecoveryVideoId, setQueueNavigationRecoveryVideoId, noSideEffect)
    TAMRO_PLAYER_PROPERTY(std::optional<Instant>, videoWindowOpenedAt, setVideoWindowOpenedAt, noSideEffect)
    TAMRO_PLAYER_PROPERTY(std::optional<Instant>, lastRepeatOneRecoveryInstant, setLastRepeatOneRecoveryInstant, noSideEffect)

    // ---- PlayerService+QueueStorage.cpp ----
    Q_PROPERTY(QList<Song> queue READ queue NOTIFY queueChanged)
    Q_PROPERTY(QList<int> forwardSkipIndexStack READ forwardSkipIndexStack NOTIFY forwardSkipIndexStackChanged)

public:
    QList<Song> queue() const override;
    QList<QUuid> queueEntryIDs() const;
    const QList<QueueEntry> &queueEntries() const override { return m_queueStorage; }
    std::optional<Song> currentSong() const override { return currentTrack(); }
    qint64 currentQueueLoadGeneration() const override { return queueLoadGeneration; }
    ShuffleMode currentShuffleMode() const override { return shuffleMode(); }
    LikeStatus currentLikeStatus() const override { return currentTrackLikeStatus(); }
    void setQueue(const QList<Song> &songs, const std::optional<QList<QUuid>> &entryIDs = std::nullopt);
    void setQueue(const QList<QueueEntry> &entries);
    void synchronizeCurrentQueueEntryID();
    QueuePlaybackContext queuePlaybackContext() const;
    void pushForwardSkipStackIfLeavingIndex(int index);
    std::optional<int> popForwardSkipIndex();
    void clearForwardSkipNavigationStack();
    const QList<int> &forwardSkipIndexStack() const { return m_forwardSkipIndexStack; }
    // Marks the replacements the native-queue maintenance makes itself, for
    // the synchronous write it wraps.
    class ApplyingQueueMutationScope
    {
    public:
        ApplyingQueueMutationScope();
        ~ApplyingQueueMutationScope();
        ApplyingQueueMutationScope(const ApplyingQueueMutationScope &) = delete;
        ApplyingQueueMutationScope &operator=(const ApplyingQueueMutationScope &) = delete;

    private:
        bool m_previous;
    };
    static bool isApplyingQueueMutation();

Q_SIGNALS:
    // A structural replacement of the queue.
    void queueChanged();
    void forwardSkipIndexStackChanged();

public:
    // Position of the first entry with `id`, from an index built on demand.
    std::optional<int> queueIndexOfEntry(const QUuid &id) const;
    // The index of the stored rows, built on first use after a write.
    const QueueEntryIndex &queueEntryIndex() const;
    // Every row whose entry id is in `ids`, in ascending order.
    QList<int> queueRowsOfEntries(const QSet<QUuid> &ids) const;

private:
    QList<QueueEntry> m_queueStorage;
    QList<int> m_forwardSkipIndexStack;
    // Rebuilt on the first lookup after a structural write.
    mutable QueueEntryIndex m_entryIndex;

    // ---- PlayerService+Intents.cpp ----
public:
    MusicPlaybackIntent beginMusicPlaybackIntent(std::optional<double> issuedAtMilliseconds = std::nullopt,
                                                 bool allowsPriorTerminalEvent = false) override;
    bool acceptsMusicPlaybackIntent(const MusicPlaybackIntent &intent) const override;
    bool acceptsMusicBridgeEvent(const MusicPlaybackIntent &intent, std::optional<double> eventIssuedAtMilliseconds) const;
    bool acceptsMusicTerminalBridgeEvent(const MusicPlaybackIntent &intent,
                                         std::optional<double> eventIssuedAtMilliseconds) const;
    bool acceptsMusicRemoteCommand(const MusicPlaybackIntent &intent,
                                   std::optional<double> commandIssuedAtMilliseconds) const;
    MusicPlaybackReservation reserveMusicPlaybackIntent() override;
    bool acceptsMusicPlaybackReservation(const MusicPlaybackReservation &reservation) const override;
    std::optional<MusicPlaybackIntent> claimMusicPlaybackIntent(const MusicPlaybackReservation &reservation) override;
    std::optional<MusicPlaybackIntent> claimMusicPlaybackIntent(const MusicPlaybackReservation &reservation,
                                                                const QUuid &queueEntryID);
    using IntentOperation = std::function<Task<void>(PlayerService &, MusicPlaybackIntent)>;
    void scheduleMusicPlaybackIntentTask(std::optional<QUuid> expectedQueueEntryID, IntentOperation operation);
    std::optional<QUuid> queueEntryIDOwningCurrentPlayback() const override;
    std::optional<QUuid> currentQueueEntryID(const Song &matching) const;
    bool activePlaybackOwnsCurrentQueueEntry() const;
    bool hasNoLoadedMusicPlayback() const;
    std::optional<int> activePlaybackQueueIndex() const;
    void resumeMixContinuationFetchWaiters();
    bool finishMixContinuationRequest(const QUuid &requestID);
    // The present video: of the current track, else of the pending load.
    std::optional<QString> presentVideoId() const;

    // ---- PlayerService+RemoteTransport.cpp ----
public:
    // The running batch: commands executed and pending, the next to run.
    QList<MusicRemoteTransportCommand> remoteMusicTransportCommands;
    int remoteMusicTransportCommandReadIndex = 0;
    TaskHandle<void> remoteMusicTransportTask;
    quint64 remoteMusicTransportBatchGeneration = 0;
    std::optional<MusicPlaybackIntent> remoteMusicTransportIntent;
    // Where the last relative seek aimed, for coalescing.
    std::optional<double> remoteMusicSkipTarget;
    std::optional<QString> remoteMusicSkipVideoID;
    std::optional<QUuid> remoteMusicSkipQueueEntryID;
    std::optional<Instant> remoteMusicSkipAdmittedAt;
    TaskHandle<void> remoteMusicMetadataFollowUpTask;
    quint64 remoteMusicMetadataFollowUpGeneration = 0;
    TaskHandle<void> remoteMusicQueueFollowUpTask;
    quint64 remoteMusicQueueFollowUpGeneration = 0;

    // Most pending commands of one batch; the next is dropped.
    static constexpr int maximumPendingRemoteCommands = 64;
    // Relative seeks captured this close to the previous one build on its target.
    static constexpr Duration remoteSkipCoalescingWindow = std::chrono::seconds(1);

    void enqueueRemoteMusicTransportCommand(const MusicRemoteTransportCommand &command, double issuedAtMilliseconds);
    void clearRemoteMusicSkipCoalescingTarget();
    void cancelRemoteMusicTransportFollowUp();

private:
    void invalidateRemoteMusicTransportCommands();
    Task<void> drainRemoteMusicTransportCommands(quint64 batchGeneration, MusicPlaybackIntent intent);
    Task<void> applyRemoteMusicRelativeSeek(double delta, Instant admittedAt, quint64 batchGeneration,
                                            MusicPlaybackIntent intent);
    struct RemoteClock
    {
        double progress = 0;
        double duration = 0;
    };
    std::optional<RemoteClock> authoritativeRemoteMusicClock(const std::optional<PlaybackSnapshot> &snapshot,
                                                             const std::optional<QString> &currentVideoID,
                                                             qint64 observationSequence) const;
    void scheduleRemoteMusicMetadataFollowUp();
    void scheduleRemoteMusicQueueFollowUp();

    // ---- PlayerService+Occurrences.cpp ----
public:
    MusicPlaybackOccurrence beginNativeMusicPlaybackOccurrence(std::optional<QString> videoId,
                                                               bool synchronizeCurrentDocument);
    std::optional<MusicPlaybackOccurrence> beginNativeMusicPlaybackReplayIfNeeded();
    std::optional<MusicPlaybackOccurrence> bindWebMusicPlaybackOccurrence(quint64 documentGeneration,
                                                                          quint64 mediaGeneration,
                                                                          quint64 nativeGeneration,
                                                                          std::optional<QString> videoId);
    bool acceptsWebMusicPlaybackOccurrence(const MusicPlaybackOccurrence &occurrence) const;
    bool claimTerminalMusicPlaybackOccurrence(std::optional<MusicPlaybackOccurrence> occurrence = std::nullopt);
    void clearWebQueueInjectionState();
    void setPlaybackStateVideoId(const std::optional<QString> &videoId);
    quint64 nativeMusicPlaybackGeneration() const { return m_nativeMusicPlaybackGeneration; }
    const std::optional<MusicPlaybackOccurrence> &lastClaimedWebMusicPlaybackOccurrence() const
    {
        return m_lastClaimedWebMusicPlaybackOccurrence;
    }

private:
    // Steps 1 and 2 of a native begin, without telling the page.
    MusicPlaybackOccurrence openNativeMusicPlaybackOccurrence(std::optional<QString> videoId);
    quint64 m_nativeMusicPlaybackGeneration = 0;
    quint64 m_lastClaimedNativeMusicPlaybackGeneration = 0;
    std::optional<MusicPlaybackOccurrence> m_lastClaimedWebMusicPlaybackOccurrence;

    // ---- PlayerService+PageCommands.cpp ----
public:
    static QString pauseScript();
    static QString seekScript(double seconds);
    // The shortest text that reads back as `value`, whole numbers with ".0".
    static QString formatSeconds(double value);

protected:
    // Fire-and-forget: never waits for a script.
    Task<void> evaluatePlayerCommand(QString command);

    // ---- PlayerService+MockState.cpp ----
private:
    void loadMockStateIfNeeded();

    // ---- PlayerService+Load.cpp ----
public:
    // The single load path every music request ends in.
    struct PlayOptions
    {
        VideoLoadStrategy webLoadStrategy = VideoLoadStrategy::standard;
        std::optional<ArtistEpisode> episode;
        std::optional<QUuid> queueEntryID;
        bool startsPaused = false;
        std::optional<MusicPlaybackRestoreClock> restoreClock;
        bool fetchesMetadata = true;
        bool isQueueNavigationRecovery = false;
        bool bypassesSamePlaybackFastPath = false;
    };
    Task<void> play(Song song, PlayOptions options, MusicPlaybackIntent intent);
    // The entry point of views that play one song.
    Task<void> play(Song song);
    // A bare video id outside the queue.
    Task<void> play(QString videoId, MusicPlaybackIntent intent);
    void applyInitialTrackStatus(const Song &song);
    void confirmPlaybackStarted();
    void markPlaybackEnded();
    void updateVideoAvailability(bool hasVideo);
    bool shouldAutoloadPendingVideo() const;
    void videoWindowDidOpen();
    void videoWindowDidClose();
    // An artist's episode as a stand-alone track; empties the queue.
    Task<void> playEpisode(ArtistEpisode episode, MusicPlaybackIntent intent);

private:
    // Steps 1 and 2 shared by the load paths: false for a stale intent.
    bool admitAndInvalidateForLoad(const MusicPlaybackIntent &intent, bool clearsRecovery);
    void evaluatePauseScriptIfPageExists();

    // ---- PlayerService+Transport.cpp ----
public:
    Task<void> resume(MusicPlaybackIntent intent) override;
    Task<void> pause(MusicPlaybackIntent intent) override;
    Task<void> playPause(MusicPlaybackIntent intent);
    Task<void> seek(double time, MusicPlaybackIntent intent);
    // The same, each under a new intent.
    Task<void> resume();
    Task<void> pause();
    Task<void> playPause();
    Task<void> seek(double time);
    // A seek that lands at the end is the end of the track.
    Task<void> handleManualSeekToEnd(MusicPlaybackIntent intent, std::optional<bool> startsPaused);

private:
    bool shouldSynchronizeWebViewForTerminalManualSeekToEnd() const;

    // ---- PlayerService+Navigation.cpp ----
public:
    Task<void> next() override;
    Task<void> previous() override;
    Task<void> previous(MusicPlaybackIntent intent, bool defersNetworkFollowUp);
    Task<bool> performNextNavigation(std::optional<MusicPlaybackIntent> intent, bool defersNetworkFollowUp,
                                     bool startsPaused);
    Task<bool> advanceToMaterializedNextQueueSongIfAvailable(std::optional<QUuid> after,
                                                             bool currentEntryRepresentsSource,
                                                             std::optional<MusicPlaybackIntent> intent,
                                                             bool defersNetworkFollowUp, bool startsPaused);
    Task<bool> loadQueueSongForNavigation(int index, std::optional<VideoLoadStrategy> webLoadStrategy,
                                          bool startsPaused, std::optional<MusicPlaybackRestoreClock> restoreClock,
                                          std::optional<MusicPlaybackIntent> intent, bool fetchesMetadata);
    void advanceQueueStateForNativeNavigation(int index);
    // Restart threshold of previous, in seconds of progress.
    static constexpr double previousRestartThreshold = 3.0;

private:
    bool queueOwnsPlayback() const;
    bool isQueueIndex(int index) const { return index >= 0 && index < m_queueStorage.size(); }
    // The task is not cancelled and `generation` is still the intent generation.
    bool isGenerationCurrent(quint64 generation) const;
    // After a successful next: mix continuation, smart-shuffle fill, save.
    Task<void> runNextNavigationFollowUp(quint64 generation, bool defersNetworkFollowUp);

    // ---- PlayerService+Modes.cpp ----
public:
    Task<void> setVolume(double volume);
    // For continuous slider drags.
    void setVolumeImmediately(double volume);
    Task<void> toggleMute();
    void cycleRepeatMode();
    void setShuffleMode(ShuffleMode mode) override;
    void persistShuffleMode();
    void cycleShuffleMode();
    void openMiniPlayer(MiniPlayerMode mode);
    bool closeMiniPlayer(bool restoringMainWindow);
    bool toggleMiniPlayer(MiniPlayerMode mode);
    void toggleMiniPlayerPanel();
    void toggleQueueDisplayMode();

private:
    double storeVolumeValue(double volume);

    // ---- PlayerService+Boundaries.cpp ----
public:
    Task<void> stop(MusicPlaybackIntent intent, bool preservesQueueContext);
    Task<void> stopAndClearQueue(MusicPlaybackIntent intent);
    void clearPlaybackForSignOut();
    void clearPlaybackForGuestStartup();
    void clearGuestPlaybackForAuthenticatedStartup();

private:
    void clearPlaybackForPrivacyBoundary(bool persistEmptyQueue);
    // The model reset of a stop, applied before and after the page lets go.
    void resetStoppedPlaybackModel();

    // ---- PlayerService+QueueHistory.cpp (subsystem 8) ----
public:
    QueueState makeQueueStateSnapshot() const;
    void recordQueueStateForUndo(const QueueState &state);
    void clearQueueUndoRedoHistory();
    Task<void> undoQueue(MusicPlaybackIntent intent);
    Task<void> redoQueue(MusicPlaybackIntent intent);
    static constexpr int maximumQueueUndoStates = 10;
    // Shows an ended restored state without letting the page play on.
    static QString endedQueueStateScript();

private:
    QueueState::PlaybackOwner currentQueueHistoryPlaybackOwner() const;
    Task<void> stepQueueHistory(bool undo, MusicPlaybackIntent intent);
    Task<void> restoreQueueState(QueueState state, MusicPlaybackIntent intent, qint64 queueGeneration);
    bool restoreEndedQueueState(const QueueState &state);
    Task<void> refreshRestoredQueueHistoryMetadata(MusicPlaybackIntent intent);
    void completeQueueStateRestore(qint64 queueGeneration);

    // ---- PlayerService+QueuePlaylist.cpp (subsystem 8) ----
public:
    // The account a library write belongs to, as it stands now.
    MusicAccountMutationOwner currentAccountMutationOwner() const;
    // Creates a private playlist of `songs` on the service, shows it in every
    // library view at once and has the views reconcile it; withdrawn again
    // (and CancellationError) when `owner` stops being current on the way.
    Task<Playlist> saveQueueAsPlaylist(QString title, QList<Song> songs, MusicAccountMutationOwner owner);
    void setQueuePlaylistLibrary(QueuePlaylistLibrary *library) { m_queuePlaylistLibrary = library; }
    QueuePlaylistLibrary *queuePlaylistLibrary() const { return m_queuePlaylistLibrary; }
    // How long the optimistic playlist stands before the views reconcile it.
    static constexpr Duration queuePlaylistReconcileDelay = std::chrono::milliseconds(500);

private:
    Task<void> performQueuePlaylistSave(Playlist playlist, QStringList videoIds, MusicAccountMutationOwner owner,
                                        YTMusicClientProtocol *client, QueuePlaylistLibrary *library,
                                        std::shared_ptr<std::optional<Playlist>> result);
    bool isQueuePlaylistOwnerCurrent(const MusicAccountMutationOwner &owner) const;
    QueuePlaylistLibrary *m_queuePlaylistLibrary = nullptr;

    // ---- PlayerService+Undo.cpp (subsystem 8) ----
public:
    void clearQueueEntriesAfterStop(MusicPlaybackIntent intent, std::optional<QueueState> undoState);

    // ---- PlayerService+Queue.cpp (subsystem 8) ----
public:
    using InstalledQueue = tamro::InstalledQueue;
    Task<std::optional<qint64>> playQueue(QList<Song> songs, int startingAt, bool deferringSmartShuffleFill);
    std::optional<InstalledQueue> installQueue(const QList<Song> &songs, int startingAt,
                                               bool deferringSmartShuffleFill, MusicPlaybackIntent intent) override;
    Task<std::optional<qint64>> startInstalledQueue(InstalledQueue installed) override;
    qint64 beginPendingPlaybackSelectionRequest();
    Task<void> playFromQueue(int index);
    Task<void> playFromQueue(int index, MusicPlaybackIntent intent);
    Task<void> playFromQueue(QUuid entryID, MusicPlaybackIntent intent);
    // Edits in place; each that changes the queue is one undo step and one save.
    void insertNextInQueue(const QList<Song> &songs);
    void appendToQueue(const QList<Song> &songs) override;
    void removeFromQueue(const QSet<QUuid> &entryIDs);
    bool queueHasDuplicateEntries() const;
    void removeDuplicateQueueEntries();
    void reorderQueue(const QUuid &entryID, const std::optional<QUuid> &before);
    void clearQueue() override;

private:
    void realignCurrentIndexAfterQueueMutation(const std::optional<QUuid> &currentEntryID, int originalCurrentIndex,
                                               const QList<int> &removedIndices);
    void realignCurrentIndexAfterDuplicateRemoval(const std::optional<QUuid> &currentEntryID,
                                                  const std::optional<QUuid> &activePlaybackEntryID,
                                                  const QList<QueueEntry> &priorEntries);

    // ---- PlayerService+SmartShuffle.cpp (subsystem 8) ----
public:
    qint64 beginQueueLoading();
    Task<void> endQueueLoading(qint64 generation);
    void appendOriginalTracks(const QList<Song> &songs);
    // The index of the next seed entry, whose burst goes right after it.
    static std::optional<int> nextSuggestionSlot(const QList<QueueEntry> &entries, int afterIndex, int everyN,
                                                 const QSet<QString> &exhaustedSeeds);
    // Playable songs new to `against`, each video once.
    static QList<Song> dedupeSuggestions(const QList<Song> &songs, const QSet<QString> &against);
    static QList<QueueEntry> stripSuggested(const QList<QueueEntry> &entries,
                                            const std::optional<QUuid> &keepingCurrentID);
    void stripSuggestedEntries();
    void cancelSmartShuffleFill();
    // Not awaited; does nothing once the queue was replaced.
    void scheduleSmartShuffleFillForCurrentQueue();
    // Starts the fill or joins the one in flight; the starter's maintenance
    // context marks the fill's own queue writes.
    virtual Task<void> fillSmartShuffleWindow(
        NativeQueueMaintenanceContext context = NativeQueueMaintenanceContext::outside);

private:
    Task<void> performSmartShuffleFill(NativeQueueMaintenanceContext context);

    // ---- PlayerService+Shuffle.cpp (subsystem 8) ----
public:
    // Returns a uniform number below its argument; replaceable for tests.
    std::function<quint32(quint32)> shuffleRandom;
    void materializeShuffleQueue(const QList<QueueEntry> &entries, int startingAt, bool recordUndo,
                                 bool storesOriginalOrder);
    // The one-shot shuffle of the queue panel; the mode stays as it is.
    void shuffleQueue() override;

protected:
    virtual void restoreQueueOrderBeforeShuffle(bool recordUndo);

    // ---- PlayerService+QueueNavigationRecovery.cpp (subsystem 8) ----
public:
    void clearQueueNavigationRecovery();
    void scheduleQueueNavigationRecovery(const Song &song);
    // How long a recovery stands before a mismatch for its video recovers again.
    static constexpr Duration queueNavigationRecoveryLifetime = std::chrono::seconds(8);

protected:
    virtual Task<void> finishPlaybackAfterFailedQueueAdvance(QString reason);

    // ---- PlayerService+Radio.cpp (subsystem 8) ----
public:
    void prepareForNewPlaybackContext();
    void cancelDeferredQueueWork();
    qint64 beginPlaybackRequest();

    // Called by views: the song with its radio behind it.
    virtual Task<void> playWithRadio(Song song, MusicPlaybackIntent intent);
    // A mix, always played shuffled; without an intent one is opened.
    Task<void> playWithMix(QString playlistId, std::optional<QString> startVideoId,
                           std::optional<MusicPlaybackIntent> intent = std::nullopt);
    // Mix pages are continued this close to the end of the queue.
    static constexpr int mixContinuationThreshold = 10;

protected:
    // Fetches the next mix page when 10 or fewer songs follow the current
    // one; callers arriving during a fetch wait for it.
    virtual Task<void> fetchMoreMixSongsIfNeeded(
        std::optional<qint64> queueGeneration, std::function<bool()> shouldApplyResult = {},
        NativeQueueMaintenanceContext context = NativeQueueMaintenanceContext::outside);
    virtual Task<RadioQueueFetchOutcome> fetchAndApplyRadioQueue(QString videoId, std::optional<QUuid> seedEntryID,
                                                                 qint64 queueGeneration);

    // ---- PlayerService+WebPlaybackIdentity.cpp (subsystem 9): the pending native advance, ----
    // ---- its explicit resolutions and native queue maintenance ----
public:
    // The first check of a native hand-off, and how long an advertisement may hold it.
    static constexpr Duration nativeQueueAdvanceFirstCheck = std::chrono::seconds(3);
    static constexpr Duration nativeQueueAdvanceAdDeadline = std::chrono::seconds(18);
    static constexpr Duration nativeQueueAdvanceAdAllowance = std::chrono::seconds(15);
    static constexpr Duration nativeQueueAdvanceRecheckInterval = std::chrono::seconds(1);

    void beginPendingNativeQueueAdvance(int index);
    bool isPendingNativeQueueAdvanceValid() const;
    bool hasAvailablePendingNativeQueueAdvanceSource() const;
    // The bridge applies a state report only when this answers true.
    Task<bool> reconcilePendingNativeQueueAdvanceObservation(std::optional<QString> videoId,
                                                             std::function<bool()> shouldContinue);
    void cancelPendingNativeQueueAdvanceForExplicitPriorNavigation(const QString &reason);
    // Asked by the web engine after its content process ended; true when taken over here.
    Task<bool> recoverPendingNativeQueueAdvanceAfterContentProcessTermination(MusicPlaybackIntent intent);

    void clearNativeQueueMaintenance();
    void resumeNativeQueueMaintenanceWaiters(qint64 generation);
    Task<void> awaitNativeQueueMaintenanceIfNeeded(qint64 generation);

protected:
    Task<void> handleNativeQueueAdvanceTimeout(qint64 generation);
    virtual bool confirmPendingNativeQueueAdvance(const QString &videoId);
    // Without an intent, a start-paused value or a restore clock.
    virtual Task<void> fallbackPendingNativeQueueAdvance(qint64 generation, QString reason);
    Task<void> fallbackPendingNativeQueueAdvance(qint64 generation, QString reason,
                                                 std::optional<MusicPlaybackIntent> intent,
                                                 std::optional<bool> startsPaused,
                                                 std::optional<MusicPlaybackRestoreClock> restoreClock);
    virtual Task<void> fallbackInvalidatedNativeQueueAdvance(qint64 generation, QString reason);
    virtual Task<bool> resolvePendingNativeQueueAdvanceForResume(MusicPlaybackIntent intent);
    virtual Task<void> resolvePendingNativeQueueAdvanceForExplicitTerminal(MusicPlaybackIntent intent, QString reason);
    virtual Task<bool> reanchorPendingNativeQueueAdvanceSource(MusicPlaybackIntent intent, bool startsPaused,
                                                               std::optional<MusicPlaybackRestoreClock> restoreClock,
                                                               QString reason);
    virtual void revalidatePendingNativeQueueAdvanceAfterRepeatModeChange();
    void scheduleNativeQueueMaintenance();
    Task<void> runNativeQueueMaintenance(qint64 generation);

    // ---- PlayerService+WebQueueSync.cpp (subsystem 9): injection, protection, the ----
    // ---- metadata dispatcher and its handlers, repeat one, observed metadata ----
public:
    static constexpr Duration webQueueInjectionTimeout = std::chrono::seconds(20);
    static constexpr Duration queueNavigationProtectionLifetime = std::chrono::seconds(20);
    static constexpr Duration queueNavigationProtectionAfterConfirmation = std::chrono::seconds(8);
    static constexpr Duration repeatOneSafetyNetThrottle = std::chrono::milliseconds(450);

    std::optional<int> expectedQueueIndexAfterCurrentTrack() const;
    bool canAdvanceNativeQueueAfterTrackEnd() const;
    void handleWebQueueInjectionResult(const QString &videoId, qint64 attemptGeneration, bool success,
                                       const std::optional<QString> &reason);
    void confirmQueueNavigationTarget(const QString &videoId);
    bool clearExpiredQueueNavigationProtectionIfNeeded();
    bool rejectProtectedQueueNavigationDriftIfNeeded(const QString &observedVideoId, const Song &currentQueueSong,
                                                     const QString &thumbnailUrl);
    void commitObservedQueueTrack(int index, const QString &videoId, bool beginsPlaybackOccurrence);
    void keepQueueSongVisible(const Song &song, const QString &thumbnailUrl);
    static bool shouldKeepQueueMetadata(const QString &title, const QString &artist, const Song &song);
    QString resolvedObservedVideoId(const std::optional<QString> &videoId) const;
    static QString normalizedWebArtistName(const QString &artist);
    static QString resolvedObservedTitle(const QString &current, const QString &observed);
    bool isRepeatAllWraparoundTrackEnd(const QString &observedVideoId, const QString &expectedCurrentVideoId) const;
    bool updateCurrentTrackForMatchingVideoIfNeeded(const std::optional<QString> &normalizedObservedVideoId,
                                                    const QString &title, const Artist &artist,
                                                    const std::optional<QUrl> &thumbnailURL, bool allowsObservedArtist);
    void applyDeferredRestoredMetadata(const QString &title, const QString &artist, const QString &thumbnailUrl,
                                       const std::optional<QString> &videoId);

    // Ends the page's injection attempt without a report; fixed text.
    static QString queueInjectionCancelScript();
    // A report's artist line as one artist the service does not know.
    static Artist observedArtist(const QString &name);
    // A reported thumbnail, parsed strictly; absent when it does not parse.
    static std::optional<QUrl> parsedThumbnailURL(const QString &text);

    // Hands the entry after the current one to the page's own queue; also
    // called by the web engine when the player page finished loading.
    virtual void syncWebQueue();

protected:
    void scheduleRepeatOneReplayAfterNearEnd();
    void scheduleNextNavigationAfterNearEnd();
    void scheduleWebQueueInjectionTimeout(const QString &videoId, qint64 generation);
    bool suppressUnexpectedAutoplayAfterQueueEndIfNeeded(bool trackChanged,
                                                         const std::optional<QString> &observedVideoId,
                                                         const QString &title, const QString &artist,
                                                         const QString &thumbnailUrl);
    bool handleNearEndTrackChangeIfNeeded(const std::optional<QString> &observedVideoId, const QString &title,
                                          const QString &artist, const QString &thumbnailUrl, bool trackChanged,
                                          const std::optional<MusicPlaybackOccurrence> &playbackOccurrence);
    bool handleUnexpectedQueueDriftIfNeeded(const std::optional<QString> &observedVideoId, const QString &title,
                                            const QString &artist, const QString &thumbnailUrl, bool trackChanged);
    bool finalRepeatOneSafetyNetIfNeeded(const std::optional<QString> &observedVideoId, const QString &title,
                                         const QString &artist, const QString &thumbnailUrl, bool trackChanged);
    Task<void> replayCurrentQueueSongForRepeatOneAfterTrackEnd(MusicPlaybackIntent intent, bool startsPaused);
    Task<void> replayCurrentSongForRepeatOneWithoutQueueAfterTrackEnd(MusicPlaybackIntent intent, bool startsPaused);

    // ---- PlayerService+PlaybackObservation.cpp (subsystem 9) ----
public:
    // The video a page report should show: the pending native advance's
    // target, the owned queue entry's, the current track's, else the pending load's.
    std::optional<QString> expectedPlaybackVideoId() const;
    bool observedPlaybackWouldChangeQueueEntry(const std::optional<QString> &videoId) const;
    bool reconcileWebPlaybackMetadata(const QString &title, const QString &artist, const QString &thumbnailUrl,
                                      const std::optional<QString> &observedVideoId,
                                      const std::optional<QString> &mediaVideoId, bool bridgeTrackChanged,
                                      const std::optional<MusicPlaybackOccurrence> &playbackOccurrence);
    void handleRejectedQueueNavigationObservationIfNeeded(const std::optional<QString> &observedVideoId,
                                                          const QString &title, const QString &artist,
                                                          const QString &thumbnailUrl, bool trackChanged);

protected:
    virtual void updateTrackMetadata(const QString &title, const QString &artist, const QString &thumbnailUrl,
                                     const std::optional<QString> &videoId,
                                     const std::optional<MusicPlaybackOccurrence> &playbackOccurrence,
                                     bool allowsObservedArtistForMatchingVideo);
    virtual bool handleTamroInitiatedPlaybackMetadata(const std::optional<QString> &observedVideoId,
                                                      const QString &title, const QString &artist,
                                                      const QString &thumbnailUrl, bool trackChanged);

    // ---- PlayerService+BridgePlayer.cpp: the player as the page bridge sees it ----
public:
    PlaybackBridgePlayer &bridgePlayer();

private:
    class BridgePlayer;
    std::unique_ptr<PlaybackBridgePlayer> m_bridgePlayer;

    // ---- PlayerService+WebViewPlayer.cpp: the player as the player web view sees it ----
public:
    PlayerWebViewPlayer &webViewPlayer();

private:
    class WebViewPlayer;
    // Shared, so this header needs no complete type.
    std::shared_ptr<PlayerWebViewPlayer> m_webViewPlayer;

    // ---- PlayerService+TrackEnd.cpp (subsystem 9) ----
protected:
    virtual Task<void> handleTrackEnded(std::optional<QString> observedVideoId,
                                        std::optional<MusicPlaybackOccurrence> playbackOccurrence,
                                        std::optional<MusicPlaybackIntent> intent, std::optional<bool> startsPaused,
                                        bool identityResolutionTimedOut, std::function<bool()> shouldContinue);
    std::optional<MusicPlaybackIntent> acceptedTrackEndContinuationIntent(
        const MusicPlaybackIntent &originalIntent, const std::optional<MusicPlaybackOccurrence> &occurrence) const;
    Task<void> finishTrackEnded(std::optional<QString> observedVideoId, MusicPlaybackIntent intent,
                                std::optional<MusicPlaybackOccurrence> terminalOccurrence,
                                bool claimsPendingTargetOccurrence, bool startsPaused, bool allowsNativeQueueHandoff,
                                std::function<bool()> shouldContinue);
    std::optional<QUuid> restoreTrackEndQueueOwnershipAfterMaintenanceIfNeeded(
        const std::optional<QUuid> &sourceEntryID, const std::optional<QString> &observedVideoId,
        qint64 maintenanceGeneration);

    // ---- PlayerService+Enrichment.cpp (subsystem 10) ----
public:
    // One queue entry whose song lacks metadata.
    struct QueueEnrichmentItem
    {
        QUuid entryID;
        QString videoId;
        friend bool operator==(const QueueEnrichmentItem &, const QueueEnrichmentItem &) = default;
    };
    // Fetches per entry before it is left as it is.
    static constexpr int queueEnrichmentAttemptLimit = 3;
    static bool songNeedsQueueEnrichment(const Song &song);
    static Song mergingQueueMetadata(const Song &current, const Song &response, bool includesAccountMetadata);
    QList<QueueEnrichmentItem> identifySongsNeedingEnrichment() const;
    QList<QueueEnrichmentItem> identifyEnrichableSongsNeedingEnrichment() const;
    void pruneQueueEnrichmentAttemptState();

protected:
    virtual void stopQueueEnrichmentService();
    virtual void scheduleQueueEnrichmentIfNeeded(std::optional<Duration> delay = std::nullopt);
    Task<void> runScheduledQueueEnrichment(qint64 generation);
    Task<void> enrichQueueMetadata(std::optional<QList<QueueEnrichmentItem>> songsToEnrich = std::nullopt);

private:
    // Merges a fetched song into its entry while that entry still lacks metadata.
    bool applyQueueEnrichmentResult(const QueueEnrichmentItem &item, const Song &response);
    std::optional<int> queueEnrichmentEntryIndex(const QueueEnrichmentItem &item) const;

    // ---- PlayerService+Library.cpp (subsystem 10) ----
public:
    // What a library write ends with: success, or the error's text and
    // whether it was a cancellation. Never thrown through its handle.
    struct LibraryMutationResult
    {
        std::optional<QString> error;
        bool cancelled = false;
        bool succeeded() const { return !error.has_value(); }
    };
    struct MusicLibraryMutationState
    {
        quint64 generation = 0;
        std::optional<MusicLibraryConfirmedState> confirmedState;
    };
    struct LibraryMutationRequest
    {
        std::optional<QString> token;
        QString videoId;
        QString accountID;
        quint64 mutationRevision = 0;
        quint64 accountSessionGeneration = 0;
        MusicLibraryConfirmedState expectedState;
    };
    // The account id, NUL, the video id.
    static QString libraryKey(const QString &accountID, const QString &videoId);
    // The library key, NUL, the account session in decimal.
    static QString pendingMutationKey(const QString &libraryKey, quint64 accountSessionGeneration);
    static QList<Artist> resolvedFetchedArtists(const QList<Artist> &existing, const QList<Artist> &fetched);

    void dislikeCurrentTrack() override;
    // The page's like report for the playing video.
    void updateLikeStatus(LikeStatus status);
    void toggleLibraryStatus();
    TaskHandle<void> addToLibrary(const Song &song);
    const QHash<QString, MusicLibraryMutationState> &libraryMutationStates() const { return m_libraryMutationStates; }
    QHash<QString, TaskHandle<LibraryMutationResult>> libraryMutationTails;
    QHash<QString, quint64> libraryMutationTailGenerations;

protected:
    // True when the track or an entry changed; saved unless `save` is false.
    bool applyLibraryState(const QString &videoId, bool isInLibrary, const std::optional<FeedbackTokens> &feedbackTokens,
                           bool save = true);
    TaskHandle<void> setLibraryStatus(const Song &song, const MusicLibraryConfirmedState &baseline,
                                      bool expectedInLibrary, const std::optional<QString> &token);
    TaskHandle<LibraryMutationResult> enqueueSerializedLibraryMutation(const LibraryMutationRequest &request);
    void finishPendingLibraryMutation(const QString &key);
    void finishLibraryMutationTracking(const QString &key, const QString &pendingMutationKey, quint64 mutationRevision);

private:
    struct CurrentTrackLikeStatusEvidence
    {
        std::optional<LikeStatus> cachedStatus;
        std::optional<LikeStatus> webViewStatus;
        std::optional<LikeStatus> currentTrackStatus;
        std::optional<LikeStatus> queueEntryStatus;
        LikeStatus playerStatus = LikeStatus::indifferent;
    };
    CurrentTrackLikeStatusEvidence currentLikeStatusEvidence(const QString &videoId) const;
    LikeStatus resolveFetchedLikeStatus(std::optional<LikeStatus> fetched, bool ratingUnchanged,
                                        const CurrentTrackLikeStatusEvidence &evidence, const QString &videoId);
    std::optional<LikeStatus> cachedLikeStatus(const QString &videoId) const;
    void rateCurrentTrack(LikeStatus target, const char *signedOutMessage, const char *logMessage);
    void reconcileCurrentTrackLikeStatusAfterRating(const Song &track, const QString &requestedAccountID,
                                                    LikeStatus finalStatus);
    QString activeLikeAccountID() const;
    bool isLibraryRequestCurrent(const LibraryMutationRequest &request) const;
    void recordConfirmedLibraryState(const QString &key, const MusicLibraryConfirmedState &state);
    Task<LibraryMutationResult> performLibraryMutation(LibraryMutationRequest request, YTMusicClientProtocol *client,
                                                       TaskHandle<LibraryMutationResult> previous);
    Task<void> completeLibraryStatusChange(Song song, std::optional<FeedbackTokens> baselineTokens,
                                           bool expectedInLibrary, QString key, QString pendingKey, quint64 revision,
                                           QString accountID, quint64 session,
                                           TaskHandle<LibraryMutationResult> write);
    struct SongMetadataRequest
    {
        QString videoId;
        QString accountID;
        quint64 ratingRevision = 0;
        QString key;
        std::optional<quint64> libraryGeneration;
        quint64 accountSession = 0;
        QString pendingKey;
        bool hadPendingWrite = false;
        std::optional<QUuid> targetEntryID;
        bool updatesConfirmedLibraryState = true;
    };
    void applyFetchedSongMetadata(const SongMetadataRequest &request, const Song &response);
    bool isLatestLibraryWrite(const QString &key, quint64 revision, quint64 session) const;
    // True when the entry was updated; the caller saves.
    bool applyFetchedMetadataToQueue(const std::optional<QUuid> &entryID, const Song &response,
                                     std::optional<LikeStatus> resolvedLikeStatus, bool libraryMutationIsCurrent);
    QHash<QString, MusicLibraryMutationState> m_libraryMutationStates;

    // ---- PlayerService+PlaybackRestoration.cpp: identity reloads (subsystem 10) ----
public:
    // Rebuilds the player web view for the signed-in or the cookie-free data store.
    std::function<void(bool)> rebuildWebPlayerForAuthDataStoreChange;

private:
    void clearAccountScopedPlaybackMetadata();

    // ---- PlayerService+Session.cpp and +PlaybackRestoration.cpp (subsystem 10) ----
public:
    // Called by the shell and the player bar; left to restoration and library state.
    virtual void reloadCurrentTrackForAuthDataStoreChange(bool usesCookieFreeDataStore);
    virtual void reloadCurrentTrackForIdentitySwitch(bool invalidatesLikeSession);
    void likeCurrentTrack() override;
    void clearRestoredPlaybackSessionState();
    void resetTrackStatus();
    void resetAdPlaybackState();
    // Puts the model into restore mode and returns the seek target.
    double beginPlaybackClockRestoration(const MusicPlaybackRestoreClock &clock, std::optional<double> songDuration,
                                         bool startsPaused);
    void beginRestoredPlaybackLoad(bool autoResumeAfterSeek);
    bool shouldAutoplayPlaybackDocument() const;
    bool shouldLoadPendingVideoBeforePlayback() const;
    // Asked by the web engine when it reloads the page after its content process ended.
    std::optional<double> pendingRestoredSeekForWebRecovery(const QString &videoId) const;
    void deferRestoredPlaybackAfterNavigationFailure();
    // The web engine's ad and content reports; `now` is the clock's instant of the report.
    void updateAdPlaybackState(bool isShowingAd, double observedProgress, const std::optional<QString> &observedVideoId,
                               bool isAuthoritativeContent, Instant now);
    // The page's playback reports.
    void updatePlaybackState(bool isPlaying, double progress, double duration,
                             const std::optional<QString> &observedVideoId);
    void updatePlaybackState(bool isPlaying, double progress, double duration);
    void updatePlaybackTransportState(bool isPlaying);
    // Shows the saved session paused at its position; the load waits for the user's play.
    void applyRestoredPlaybackSession(const QList<Song> &queue,
                                      const std::optional<QList<QueueEntry::Source>> &entrySources, int currentIndex,
                                      double progress, double duration);
    // The same with the entries already made (fresh ids, sources paired).
    void applyRestoredPlaybackSession(const QList<QueueEntry> &entries, int currentIndex, double progress,
                                      double duration);
    void clearSavedQueue();
    QString savedPlaybackSessionKey() const;
    void refreshCurrentTrackLikeStatusFromCache();
    // Called by the rating cache when its generation moves.
    void likeStatusCacheDidChange();

private:
    void observeNowPlayingLikeStatus();
    void scheduleLikeStatusRefresh();
    QString persistenceKey(const char *base) const;
    void removeSavedPlaybackSession();
    void removeSavedPlaybackSessionKeys();
    bool hasPersistedPlaybackSessionPayload() const;
    int persistedCurrentIndex(const std::optional<QUuid> &currentID, const QList<QueueEntry> &entries) const;
    double resolvedPersistenceDuration(const std::optional<Song> &queuedTrack,
                                       const std::optional<Song> &ownedQueueTrack) const;
    static QList<Song> queueWithoutAccountMetadata(QList<Song> songs);
    // Copies bytes that could not be read whole beside the session file, at
    // most with the permission bits `mode` of the file they came from, and
    // tells the user through the kept-file notices.
    void keepUnreadablePlaybackSession(const QByteArray &bytes, uint mode);
    // The permission bits of the settings file the legacy keys are in.
    uint settingsFileMode() const;
    // Moves what lies at the session's path (a link itself) out of the way:
    // a file the restore refused unread, or of which nothing read.
    void setAsideRefusedPlaybackSession();

    std::unique_ptr<SnapshotFileWriter> m_sessionWriter;
    // Saves made while it lives are written once, as the newest of them
    // (none without a session file).
    SnapshotFileWriter::Hold holdSessionWrites();
    // What the last write handed over, to skip saves that change nothing.
    std::optional<PlaybackSessionSnapshot> m_lastSavedSession;
    // After a restore: what the stored file holds counts as the last save.
    void seedLastSavedSession(const PlaybackSessionRecord &restored);

public:
    using PersistedPlaybackSession = PlaybackSessionRecord;
    // The session's own file ("playback-session.json" in the data folder),
    // written off the main thread. Without one nothing is saved.
    void setPlaybackSessionFile(const QString &filePath);
    QString playbackSessionFilePath() const;
    // Blocks until the newest save is on disk: at quit, before sleep.
    void flushPlaybackSession();
    void updateRestoredPlaybackSessionOwnerScope(const std::optional<QString> &scope);

private:
    bool restoreLegacyQueueFromPersistence();
    static int resolvedPersistedQueueIndex(qint64 savedIndex, const std::optional<QString> &currentVideoId,
                                           const QList<Song> &songs);
public:
    // Rows of the restored queue, each with its source.
    using PreShuffleRows = QList<std::pair<qsizetype, QueueEntry::Source>>;

private:
    // The order before shuffling, from the queue about to be installed
    // (`live`, its sources, the row owning the playback); any thread.
    static std::optional<PreShuffleRows> reconstructedPreShuffleRows(
        const QList<Song> &live, const QList<QueueEntry::Source> &liveSources, std::optional<qsizetype> activeRow,
        const std::optional<QList<Song>> &songs, const std::optional<QList<QueueEntry::Source>> &sources,
        std::optional<qint64> activeIndex, const std::optional<QList<qint64>> &entryIndices);
    // A restore read off the main thread and not yet applied. A save while it
    // is pending keeps the stored session; a queue change, a new playback
    // context or a privacy boundary makes it stale, and a stale restore is
    // dropped rather than put over the newer state.
    struct PendingSessionRestore
    {
        qint64 queueMutationGeneration = 0;
        qint64 playbackContextGeneration = 0;
        quint64 accountSessionGeneration = 0;
        bool cancelled = false;
        // Set at quit: the read gives up at its next song, and the restore
        // stays held so no save of the half-restored player replaces the file.
        std::shared_ptr<std::atomic_bool> stopReading = std::make_shared<std::atomic_bool>(false);
        bool stoppedForQuit = false;
        // Start-up ownership decisions wait for the restored scope.
        QList<std::function<void()>> deferredDecisions;
    };
    std::shared_ptr<PendingSessionRestore> m_pendingSessionRestore;
    BackgroundExecutor m_sessionRestoreExecutor = defaultBackgroundExecutor();
    bool isPendingSessionRestoreCurrent(const PendingSessionRestore &pending) const;
    // True while a current restore is pending; drops a stale one.
    bool holdsPendingSessionRestore();
    // Ends the pending restore (applied, failed or dropped) and runs the decisions it held.
    void finishPendingSessionRestore(std::shared_ptr<PendingSessionRestore> pending);
    // Holds a start-up ownership decision until the pending restore is done.
    bool deferUntilSessionRestored(std::function<void()> decision);
    void fillSmartShuffleWindowAfterRestoreIfNeeded();
    void applyPlaybackStateObservation(bool isPlaying, double progress, double duration);
    void applyObservedPlaybackState(bool isPlaying, double progress, double duration, double previousProgress);
    void reconcilePendingRestoredSeek(bool isPlaying, double progress, double targetProgress, double resolvedDuration);
    void reconcileRestoredPlaybackWithoutPendingSeek(bool isPlaying, double resolvedDuration);
    bool scheduleTerminalRestoredSeekIfNeeded(double targetProgress, double resolvedDuration);
    bool m_likeStatusRefreshScheduled = false;

public:
    // Also the shell's save at quit and restore at launch.
    virtual void saveQueueForPersistence(std::optional<QString> ownerScopeOverride, bool syncWebQueue);
    // Reads and decodes the record off the main thread, makes the queue's
    // entries in slices of `sessionRestoreSliceRows` per event-loop turn, then
    // applies the session in one turn. False when nothing was restored (also
    // when a newer queue or a sign-out came first).
    virtual Task<bool> restoreQueueFromPersistence();
    static constexpr qsizetype sessionRestoreSliceRows = 2000;
    // Far more than a queue of a hundred thousand songs takes: anything
    // larger is no session a save wrote, nor one it writes. The reader's
    // and the writer's cap.
    static constexpr qint64 sessionFileSizeLimit = qint64(256) << 20;
    // Runs `then` once a restore under way is done (applied, failed or
    // dropped), or at once when none is.
    void afterSessionRestore(std::function<void()> then);
    // At quit, after the last save: a restore still under way stops reading
    // and applies nothing, and the stored session stays as it is (unless a
    // change the user made meanwhile was saved instead).
    void stopSessionRestoreForQuit();
    void setSessionRestoreExecutor(BackgroundExecutor executor) { m_sessionRestoreExecutor = std::move(executor); }

    // The main window's refresh of the current track's metadata after an
    // account switch: the active queue entry, confirmed library state updated.
    Task<void> fetchActiveSongMetadata(QString videoId)
    {
        return fetchSongMetadata(std::move(videoId), MusicQueueMetadataOwner::active(), true);
    }

protected:
    virtual Task<void> fetchSongMetadata(QString videoId, MusicQueueMetadataOwner queueOwner,
                                         bool updatesConfirmedLibraryState);
    virtual Task<bool> retargetRestoredPlaybackSeekIfNeeded(double target, MusicPlaybackIntent intent);
    // Whether a report's video is the one the player expects to be playing.
    virtual bool observedPlaybackMatchesCurrentTarget(const std::optional<QString> &videoId) const;
    // Library writes in flight per song and account; their type lives with them.
    virtual void clearLibraryMutationStates();
};

#undef TAMRO_PLAYER_PROPERTY

} // namespace tamro
