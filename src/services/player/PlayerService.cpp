/*
 * Builds the player service, restores its saved preferences and runs the side effects of its
 * tracked properties. The constructor fills the hooks with defaults that go to the web view and
 * the settings, then restores preferences, which already calls one of those hooks. Afterwards each
 * property setter ends in its didSet method, which keeps the queue model, the side panels, the ad
 * bookkeeping and the tracklist provider in step with the new value. Collaborators arrive later
 * through setters as plain pointers that may be null and are not owned here.
 */
#include "services/player/PlayerService.h"

#include "async/DiagnosticsLogger.h"
#include "platform/storage/SnapshotFileWriter.h"
#include "services/player/PlayerQueueModel.h"

#include <cmath>

namespace tamro {

PlayerService *PlayerService::shared = nullptr;

namespace {

// These strings name values already stored in users' settings; renaming one leaves its saved value
// unread.
const QString kVolumeKey = QStringLiteral("playerVolume");
const QString kVolumeBeforeMuteKey = QStringLiteral("playerVolumeBeforeMute");
const QString kShuffleModeKey = QStringLiteral("playerShuffleMode");
const QString kShuffleEnabledKey = QStringLiteral("playerShuffleEnabled");
const QString kRepeatModeKey = QStringLiteral("playerRepeatMode");
const QString kQueueDisplayModeKey = QStringLiteral("tamro.queue.displayMode");

// A stored number that cannot be read as one counts as 0.
double storedNumber(const QVariant &value)
{
    // The text "nan" converts successfully, so callers must still deal with NaN themselves.
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? number : 0.0;
}

} // namespace

PlayerService::PlayerService(QSettings &defaults, PlayerWebView &webView, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_webView(webView)
    , m_clock(clock)
    , m_queueModel(std::make_unique<PlayerQueueModel>())
{
    queuePersistenceDefaults = &defaults;
    // The hooks are public members, so they can be replaced after construction; code should call
    // the hook rather than the web view directly.
    currentWebPlaybackVideoId = [this] { return m_webView.currentVideoId(); };
    currentMusicPlaybackSnapshot = [this] { return m_webView.currentPlaybackSnapshot(); };
    applyMusicPlaybackVolume = [this](double volume) { m_webView.setVolume(volume); };
    smartShuffleFeatureEnabled = [this] {
        return m_defaults.value(QStringLiteral("settings.smartShuffleEnabled"), true).toBool();
    };
    // Until the settings service reads them, the keys are read here within their ranges.
    smartShuffleConfigProvider = [this] {
        // With the range 1 to 6 and fallback 3, a stored 9 gives 6, a stored 0 gives 1 and
        // unreadable text gives 3.
        const auto setting = [this](const char *key, int fallback, int low, int high) {
            bool ok = false;
            const int value = m_defaults.value(QLatin1String(key), fallback).toInt(&ok);
            return std::clamp(ok ? value : fallback, low, high);
        };
        return SmartShuffleConfig{
            setting("settings.smartShuffleSuggestEveryN", 3, 1, 6),
            setting("settings.smartShuffleBurst", 1, 1, 5),
            setting("settings.smartShuffleSuggestionsAhead", 20, 5, 100),
        };
    };

    observeNowPlayingLikeStatus();
    // Must follow the hook assignments: it calls smartShuffleFeatureEnabled, and calling an empty
    // std::function throws.
    restorePreferences();
    loadMockStateIfNeeded();
    scheduleQueueEnrichmentIfNeeded();
}

PlayerService::~PlayerService()
{
    // Tasks that have not started yet see the service gone and end; the
    // service is meant to live as long as the process.
    invalidateRemoteMusicTransportCommands();
    cancelRemoteMusicTransportFollowUp();
    cancelSmartShuffleFill();
    // Another instance may have been registered meanwhile; its pointer must survive this one's
    // end.
    if (shared == this)
        shared = nullptr;
}

bool PlayerService::rememberPlaybackSettings() const
{
    return m_defaults.value(QStringLiteral("settings.rememberPlaybackSettings"), false).toBool();
}

void PlayerService::restorePreferences()
{
    if (m_defaults.contains(kVolumeKey)) {
        const double stored = storedNumber(m_defaults.value(kVolumeKey));
        // NaN is tested first because std::clamp would pass it through. A stored 1.7 becomes 1.0,
        // and unreadable text becomes 0.
        storeVolume(std::isnan(stored) ? 1.0 : std::clamp(stored, 0.0, 1.0));
        qCInfo(lcPlayer, "Restored saved volume: %f", volume());
    }
    if (m_defaults.contains(kVolumeBeforeMuteKey)) {
        const double stored = storedNumber(m_defaults.value(kVolumeBeforeMuteKey));
        setVolumeBeforeMute(stored > 0 ? stored : 1.0);
        qCInfo(lcPlayer, "Restored volumeBeforeMute: %f", volumeBeforeMute());
    } else {
        // Relies on the volume having been restored above: a saved 0.4 is reused as the unmute
        // level, while a saved 0 gives 1.0 so that unmuting is audible.
        setVolumeBeforeMute(volume() > 0 ? volume() : 1.0);
    }

    // Shuffle and repeat come back only when the user opted in; volume and queue display mode are
    // restored regardless.
    if (rememberPlaybackSettings()) {
        const std::optional<ShuffleMode> stored =
            m_defaults.contains(kShuffleModeKey)
                ? fromRawValue<ShuffleMode>(m_defaults.value(kShuffleModeKey).toString())
                : std::nullopt;
        // A mode text that is not recognised counts as missing, so the older on/off key is still
        // consulted.
        if (stored) {
            storeShuffleMode(*stored);
            qCInfo(lcPlayer, "Restored shuffle mode: %s", qUtf8Printable(rawValue(*stored)));
        } else if (m_defaults.contains(kShuffleEnabledKey)) {
            storeShuffleMode(m_defaults.value(kShuffleEnabledKey).toBool() ? ShuffleMode::on : ShuffleMode::off);
            qCInfo(lcPlayer, "Migrated legacy shuffle state to mode: %s", qUtf8Printable(rawValue(shuffleMode())));
        }
        // Smart mode saved while its feature is now switched off falls back to plain shuffle. Only
        // the model changes here; the stored mode is left alone.
        if (shuffleMode() == ShuffleMode::smart && !smartShuffleFeatureEnabled())
            storeShuffleMode(ShuffleMode::on);

        if (m_defaults.contains(kRepeatModeKey)) {
            const QString raw = m_defaults.value(kRepeatModeKey).toString();
            const std::optional<RepeatMode> mode = fromRawValue<RepeatMode>(raw);
            if (!mode)
                qCCritical(lcPlayer, "Unexpected repeat mode value in UserDefaults: %s, defaulting to off",
                           qUtf8Printable(raw));
            setRepeatMode(mode.value_or(RepeatMode::off));
            qCInfo(lcPlayer, "Restored repeat mode: %s", qUtf8Printable(rawValue(repeatMode())));
        }
    }

    if (m_defaults.contains(kQueueDisplayModeKey)) {
        // An unknown text leaves the starting display mode in place.
        if (const auto mode = fromRawValue<QueueDisplayMode>(m_defaults.value(kQueueDisplayModeKey).toString())) {
            setQueueDisplayMode(*mode);
            qCInfo(lcPlayer, "Restored queue display mode: %s", qUtf8Printable(displayName(*mode)));
        }
    }
}

double PlayerService::positiveMetadataDuration(const std::optional<Song> &song)
{
    if (!song || !song->duration)
        return 0;
    const double duration = *song->duration;
    // Infinity, NaN, zero and negative lengths all come out as 0, which stands for unknown.
    return std::isfinite(duration) && duration > 0 ? duration : 0;
}

std::optional<QString> PlayerService::normalizedPlaybackVideoId(const std::optional<QString> &videoId)
{
    if (!videoId)
        return std::nullopt;
    // " abc " becomes "abc" and a blank id becomes absent, so callers need only one check for a
    // missing video.
    const QString trimmed = videoId->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

bool PlayerService::canPerformAccountMutation() const
{
    // Without an auth service the answer is no, as it is in guest mode even when logged in.
    return m_authService && m_authService->isLoggedIn() && !m_authService->isGuestModeEnabled();
}

bool PlayerService::shouldHostPlaybackInMiniPlayer() const
{
    return isMiniPlayerVisible() && !isMiniPlayerMiniaturized() && !showVideo();
}

double PlayerService::bestKnownDuration(const std::optional<Song> &song) const
{
    if (!song)
        return 0;
    // The observation outlives a track change, so the id check keeps the previous video's length
    // from being given to this song. On a match the page's figure wins over the metadata.
    if (m_durationObservation && m_durationObservation->videoId == song->videoId)
        return m_durationObservation->duration;
    return positiveMetadataDuration(song);
}

void PlayerService::rememberVolumeBeforeMute(double volume)
{
    // NaN fails the comparison and becomes 1.0 too.
    const double value = volume > 0 ? volume : 1.0;
    setVolumeBeforeMute(value);
    m_defaults.setValue(kVolumeBeforeMuteKey, value);
}

void PlayerService::advanceRepeatMode()
{
    switch (repeatMode()) {
    case RepeatMode::off:
        setRepeatMode(RepeatMode::all);
        break;
    case RepeatMode::all:
        setRepeatMode(RepeatMode::one);
        break;
    case RepeatMode::one:
        setRepeatMode(RepeatMode::off);
        break;
    }
    // Without the opt-in, the new mode lasts only as long as this service.
    if (rememberPlaybackSettings())
        m_defaults.setValue(kRepeatModeKey, rawValue(repeatMode()));
}

void PlayerService::setYTMusicClient(YTMusicClientProtocol *client)
{
    // There is no check for an unchanged pointer: setting the same client again also restarts
    // enrichment.
    m_ytMusicClient = client;
    Q_EMIT ytMusicClientChanged();
    // Entries that had used up their attempts get a fresh start with the new client. This comes
    // before scheduling, so the new run does not count old failures.
    queueEnrichmentAttemptsByEntryID.clear();
    stopQueueEnrichmentService();
    scheduleQueueEnrichmentIfNeeded();
}

void PlayerService::setAuthService(PlayerAuthState *authService)
{
    if (m_authService == authService)
        return;
    m_authService = authService;
    Q_EMIT authServiceChanged();
}

void PlayerService::setSongLikeStatusManager(SongLikeStatusSource *manager)
{
    if (m_songLikeStatusManager == manager)
        return;
    m_songLikeStatusManager = manager;
    Q_EMIT songLikeStatusManagerChanged();
}

void PlayerService::setNowPlayingTracklistProvider(NowPlayingTracklistUpdating *provider)
{
    if (m_nowPlayingTracklistProvider == provider)
        return;
    m_nowPlayingTracklistProvider = provider;
    Q_EMIT nowPlayingTracklistProviderChanged();
}

void PlayerService::didSetCurrentTrack(bool)
{
    // Setters call didSet even when the value is equal, so the provider is also updated when the
    // same track is set again.
    driveNowPlayingTracklistProvider();
}

void PlayerService::didSetDuration(bool)
{
    // While a page observation is being applied, the provider is not driven from here.
    if (!isApplyingPlaybackStateObservation)
        driveNowPlayingTracklistProvider();
}

void PlayerService::didSetCurrentIndex(bool)
{
    // Also runs for an unchanged index, because the entry at that position may be a different one
    // after a queue edit.
    m_queueModel->setCurrentIndex(currentIndex());
    synchronizeCurrentQueueEntryID();
}

void PlayerService::didSetIsShowingAd(bool changed)
{
    // Repeated reports of the same ad state leave the generation alone, so a moved number means a
    // real start or end of an ad.
    if (changed)
        ++adPlaybackStateGeneration;
    if (!isShowingAd()) {
        setLastAdPlaybackProgress(std::nullopt);
        setLastAdPlaybackProgressAt(std::nullopt);
    }
}

void PlayerService::didSetShowLyrics(bool)
{
    // Lyrics and queue exclude each other, and the one opened last wins. The nested setter calls
    // the other panel's handler, which sees its panel closed and stops there.
    if (showLyrics() && showQueue())
        setShowQueue(false);
}

void PlayerService::didSetShowQueue(bool)
{
    if (showQueue() && showLyrics())
        setShowLyrics(false);
}

void PlayerService::driveNowPlayingTracklistProvider()
{
    double duration = 0;
    // Unlike bestKnownDuration, this does not fall back to metadata: until the page has reported
    // this video's length, the provider gets 0.
    if (currentTrack() && m_durationObservation && m_durationObservation->videoId == currentTrack()->videoId)
        duration = m_durationObservation->duration;
    // A missing track is passed on as well, so the provider learns that nothing is current.
    if (m_nowPlayingTracklistProvider)
        m_nowPlayingTracklistProvider->update(currentTrack(), duration);
}

} // namespace tamro
