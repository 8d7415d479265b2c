#pragma once

// One music player bar's state: what its sections show, the seek display
// with its hold, the sub-track segments, the artist and album links with
// their background search, and the actions of its buttons. Every page owns
// one; the bar reads the player, the sign-in state and the tracklist of the
// long video playing now, and its page tells it which artist or album page
// is on screen and how to open one.

#include "async/ChangeObserver.h"
#include "async/Clock.h"
#include "async/KeyedTask.h"
#include "models/Artist.h"
#include "models/Playlist.h"
#include "models/Song.h"
#include "services/player/PlayerService.h"
#include "PlayerBarNavigation.h"
#include "PlayerBarValues.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tamro {

class ItemMenuEnvironment;
class YTMusicClientProtocol;

class AuthStateSource;
class MixTracklist;
class NowPlayingTracklistProvider;
class YTMusicClientProtocol;

// Where the bar reads the sub-track list of the long video playing now:
// `read` gives it (or null), `notifier` emits tracklistChanged(). Empty
// without a provider (no video client).
struct PlayerBarTracklist
{
    QPointer<QObject> notifier;
    std::function<const MixTracklist *()> read;

    static PlayerBarTracklist of(NowPlayingTracklistProvider *provider);
};

class PlayerBarModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each page makes its bar's model")

    // Frame and song info.
    Q_PROPERTY(bool hasTrack READ hasTrack NOTIFY trackChanged)
    Q_PROPERTY(QString titleText READ titleText NOTIFY trackChanged)
    Q_PROPERTY(QString artistText READ artistText NOTIFY trackChanged)
    Q_PROPERTY(QString titleIdentity READ currentTitleIdentity NOTIFY trackChanged)
    Q_PROPERTY(QString videoId READ videoId NOTIFY trackChanged)
    Q_PROPERTY(QUrl thumbnailUrl READ thumbnailUrl NOTIFY trackChanged)
    Q_PROPERTY(QVariantList glowSources READ glowSourceVariants NOTIFY trackChanged)
    Q_PROPERTY(bool isError READ isError NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(bool isShowingAd READ isShowingAd NOTIFY stateChanged)
    // Links (artist line, artwork).
    Q_PROPERTY(bool canOpenCurrentArtist READ canOpenCurrentArtist NOTIFY linksChanged)
    Q_PROPERTY(bool canOpenCurrentAlbum READ canOpenCurrentAlbum NOTIFY linksChanged)
    Q_PROPERTY(bool isResolvingArtist READ isResolvingArtist NOTIFY linksChanged)
    Q_PROPERTY(bool isResolvingAlbum READ isResolvingAlbum NOTIFY linksChanged)
    Q_PROPERTY(bool showsAlbumHoverOverlay READ showsAlbumHoverOverlay NOTIFY linksChanged)
    // Like and dislike.
    Q_PROPERTY(bool showsLikeButtons READ showsLikeButtons NOTIFY stateChanged)
    Q_PROPERTY(bool isLiked READ isLiked NOTIFY stateChanged)
    Q_PROPERTY(bool isDisliked READ isDisliked NOTIFY stateChanged)
    // Progress.
    Q_PROPERTY(double displayFraction READ displayFraction NOTIFY progressChanged)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY progressChanged)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY progressChanged)
    Q_PROPERTY(bool isSeeking READ isSeeking NOTIFY progressChanged)
    Q_PROPERTY(bool canSeek READ canSeek NOTIFY stateChanged)
    Q_PROPERTY(bool isProgressLoading READ isProgressLoading NOTIFY stateChanged)
    Q_PROPERTY(bool isLive READ isLive NOTIFY stateChanged)
    Q_PROPERTY(QVariantList segments READ segmentVariants NOTIFY segmentsChanged)
    Q_PROPERTY(QString currentSegmentId READ currentSegmentId NOTIFY progressChanged)
    // Mode and transport buttons.
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY stateChanged)
    Q_PROPERTY(QString playPauseIcon READ playPauseIcon NOTIFY stateChanged)
    Q_PROPERTY(QString playPauseLabel READ playPauseLabel NOTIFY stateChanged)
    Q_PROPERTY(bool canSkip READ canSkip NOTIFY stateChanged)
    Q_PROPERTY(bool isShuffleOn READ isShuffleOn NOTIFY stateChanged)
    Q_PROPERTY(bool isSmartShuffle READ isSmartShuffle NOTIFY stateChanged)
    Q_PROPERTY(bool isApplyingSmartShuffle READ isApplyingSmartShuffle NOTIFY stateChanged)
    Q_PROPERTY(QString shuffleValue READ shuffleValue NOTIFY stateChanged)
    Q_PROPERTY(bool isRepeatOn READ isRepeatOn NOTIFY stateChanged)
    Q_PROPERTY(QString repeatIcon READ repeatIcon NOTIFY stateChanged)
    Q_PROPERTY(QString repeatValue READ repeatValue NOTIFY stateChanged)
    // Volume.
    Q_PROPERTY(double volumeValue READ volumeValue NOTIFY volumeChanged)
    Q_PROPERTY(bool isAdjustingVolume READ isAdjustingVolume NOTIFY volumeChanged)
    Q_PROPERTY(double displayedVolume READ displayedVolume NOTIFY volumeChanged)
    Q_PROPERTY(QString volumeSymbol READ volumeSymbol NOTIFY volumeChanged)
    Q_PROPERTY(QString volumePercent READ volumePercent NOTIFY volumeChanged)
    Q_PROPERTY(bool showsVolumeOverlay READ showsVolumeOverlay WRITE setShowsVolumeOverlay NOTIFY volumeChanged)
    // Panel and window toggles.
    Q_PROPERTY(bool showLyrics READ showLyrics NOTIFY stateChanged)
    Q_PROPERTY(bool showQueue READ showQueue NOTIFY stateChanged)
    Q_PROPERTY(bool showVideo READ showVideo NOTIFY stateChanged)
    Q_PROPERTY(bool canShowCurrentTrackVideo READ canShowCurrentTrackVideo NOTIFY stateChanged)
    Q_PROPERTY(bool isMiniPlayerVisible READ isMiniPlayerVisible NOTIFY stateChanged)
    Q_PROPERTY(QString miniPlayerLabel READ miniPlayerLabel NOTIFY stateChanged)

public:
    // `auth` (the sign-in state) may be absent; an `auth` that is also a
    // QObject with stateChanged() and isGuestModeEnabledChanged() signals is
    // followed.
    PlayerBarModel(PlayerService &player, const AuthStateSource *auth, PlayerBarTracklist tracklist,
                   Clock &clock = Clock::system(), QObject *parent = nullptr);
    ~PlayerBarModel() override;

    // The page's part.
    // An absent action disables that link and hides the menu's go-to item.
    void setNavigation(PlayerBarNavigationAction navigation);
    // What the current track's item menu reads and calls; none: no menu.
    void setItemMenus(ItemMenuEnvironment *environment, YTMusicClientProtocol *client)
    {
        m_menus = environment;
        m_menuClient = client;
    }
    // The current track's song menu, owned by the caller's presentation;
    // null without a track or without menus.
    Q_INVOKABLE QObject *itemMenu();
    void setCurrentRouteArtistId(std::optional<QString> id);
    void setCurrentRouteAlbumIds(QSet<QString> ids);
    // UI-test mode with MOCK_HAS_VIDEO=true: every track offers its video.
    // Read from the environment at construction; tests set it.
    void setMockHasVideo(bool on);
    // The bar is shown (its page is the visible active page of its stack) or
    // hidden; showing again counts as appearing.
    Q_INVOKABLE void setShown(bool shown);
    bool isShown() const { return m_shown; }

    // Texts.
    static QString formatTime(double seconds);
    // A released slider's seek, shared with the mini player: the player seeks
    // to `target` (not during an ad) and 2.2 s later `expire` runs while
    // `receiver` lives, so the hold that kept the slider still can end.
    static void spawnHeldSeek(PlayerService &player, Clock &clock, double target, QObject *receiver,
                              std::function<void()> expire);
    QString currentTitleIdentity() const;
    QString currentSeekIdentity() const;

    bool hasTrack() const { return m_player.currentTrack().has_value(); }
    QString titleText() const;
    QString artistText() const;
    QString videoId() const;
    QUrl thumbnailUrl() const;
    // The artwork glow's images: the video still first, then the
    // thumbnail's high-quality form; duplicates dropped.
    static QList<QUrl> artworkGlowSources(const Song &song);
    QVariantList glowSourceVariants() const;
    bool isError() const;
    QString errorMessage() const;
    bool isShowingAd() const { return m_player.isShowingAd(); }

    // Links.
    std::optional<Artist> primaryNavigableArtist() const;
    std::optional<Playlist> currentAlbumPlaylist() const;
    std::optional<QString> currentArtistSearchName() const;
    std::optional<Artist> knownArtist() const;
    std::optional<Playlist> knownAlbum() const;
    bool isCurrentArtistTarget() const;
    bool isCurrentAlbumTarget() const;
    bool isResolvingCurrentRouteAlbum() const;
    bool canOpenCurrentArtist() const;
    bool canOpenCurrentAlbum() const;
    bool isResolvingArtist() const { return m_isResolvingArtist; }
    bool isResolvingAlbum() const { return m_isResolvingAlbum; }
    bool showsAlbumHoverOverlay() const;
    const std::optional<Artist> &resolvedArtist() const { return m_resolvedArtist; }
    const std::optional<Playlist> &resolvedAlbum() const { return m_resolvedAlbum; }
    Q_INVOKABLE void openCurrentArtist();
    Q_INVOKABLE void openCurrentAlbum();
    void cancelNavigationResolution();
    // The background search of the current title; the bar runs it keyed by
    // the title identity while it is shown.
    Task<void> prepareCurrentNavigationTargets();
    // The searches; none on a failure (logged) or without a match.
    static Task<std::optional<Artist>> resolveArtist(QString name, YTMusicClientProtocol *client);
    static Task<std::optional<Playlist>> resolveAlbum(Song track, YTMusicClientProtocol *client);
    static Task<std::optional<Playlist>> resolveAlbumNamed(QString name, Song fallbackTrack,
                                                           YTMusicClientProtocol *client);
    static Playlist playlist(const Album &album, const Song &track);
    static std::optional<QString> primaryArtistName(const Song &song);
    static std::optional<QString> searchQuery(const QList<std::optional<QString>> &parts);
    // Locale-aware, case-insensitive; accents and punctuation count.
    static bool namesEqual(const QString &a, const QString &b);

    // Like, dislike and the menu's go-to rules.
    bool showsLikeButtons() const;
    bool isLiked() const;
    bool isDisliked() const;
    Q_INVOKABLE void likeCurrentTrack();
    Q_INVOKABLE void dislikeCurrentTrack();
    bool showsGoToArtist(const Song &song) const;
    bool showsGoToAlbum(const Song &song) const;
    // The song menu's navigate handler: opens exactly what the menu passes.
    void navigate(const Artist &artist);
    void navigate(const Playlist &album);

    // Progress and seeking.
    double displayFraction() const;
    double displayedProgress() const;
    QString elapsedText() const;
    QString remainingText() const;
    const QString &formattedProgress() const { return m_formattedProgress; }
    const QString &formattedRemaining() const { return m_formattedRemaining; }
    bool isSeeking() const { return m_isSeeking; }
    double seekValue() const { return m_seekValue; }
    const PlayerBarSeekHold &seekHold() const { return m_seekHold; }
    bool canSeek() const;
    bool isProgressLoading() const;
    bool isLive() const;
    // The lane's callbacks.
    Q_INVOKABLE void scrub(double fraction);
    Q_INVOKABLE void performSeek();
    void clearSeekHold();
    void updateFormattedTimes(double progress, double duration);

    // Sub-track segments.
    const QList<PlayerBarProgressSegment> &progressSegments() const;
    std::optional<PlayerBarProgressSegment> currentProgressSegment() const;
    QVariantList segmentVariants() const;
    QString currentSegmentId() const;
    // The mix tracks menu's item: seeks to the segment's start.
    Q_INVOKABLE void jumpToSegment(const QString &id);

    // Transport and modes.
    bool isPlaying() const;
    QString playPauseIcon() const;
    QString playPauseLabel() const;
    bool canSkip() const { return !m_player.currentEpisode().has_value(); }
    bool isShuffleOn() const { return m_player.shuffleMode() != ShuffleMode::off; }
    bool isSmartShuffle() const { return m_player.shuffleMode() == ShuffleMode::smart; }
    bool isApplyingSmartShuffle() const { return m_player.isApplyingSmartShuffle(); }
    QString shuffleValue() const;
    bool isRepeatOn() const { return m_player.repeatMode() != RepeatMode::off; }
    QString repeatIcon() const;
    QString repeatValue() const;
    Q_INVOKABLE void previousTrack();
    Q_INVOKABLE void playPause();
    Q_INVOKABLE void nextTrack();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void cycleShuffle();
    Q_INVOKABLE void cycleRepeat();

    // Volume.
    double volumeValue() const { return m_volumeValue; }
    bool isAdjustingVolume() const { return m_isAdjustingVolume; }
    double displayedVolume() const;
    QString volumeSymbol() const;
    QString volumePercent() const;
    bool showsVolumeOverlay() const { return m_showsVolumeOverlay; }
    void setShowsVolumeOverlay(bool shows);
    Q_INVOKABLE void toggleVolumeOverlay();
    // The slider's callbacks.
    Q_INVOKABLE void volumeEditingChanged(bool editing);
    Q_INVOKABLE void volumeSliderChanged(double oldValue, double newValue);

    // Toggles.
    bool showLyrics() const { return m_player.showLyrics(); }
    bool showQueue() const { return m_player.showQueue(); }
    bool showVideo() const { return m_player.showVideo(); }
    bool canShowCurrentTrackVideo() const;
    bool isMiniPlayerVisible() const { return m_player.isMiniPlayerVisible(); }
    QString miniPlayerLabel() const;
    Q_INVOKABLE void toggleLyrics();
    Q_INVOKABLE void toggleQueue();
    Q_INVOKABLE void toggleVideo();
    Q_INVOKABLE void toggleMiniPlayer();

signals:
    void trackChanged();
    void stateChanged();
    void linksChanged();
    void progressChanged();
    void segmentsChanged();
    void volumeChanged();

private slots:
    void onTracklistChanged() { invalidateSegments(); }

private:
    void onProgressChanged();
    void onDurationChanged();
    void onSeekIdentityChanged();
    void onTitleIdentityChanged();
    void onAdChanged(bool showing);
    void onCanSeekChanged(bool canSeek);
    void syncSeekValueFromDisplayedProgress();
    void invalidateSegments();
    void startPreparation();
    Task<void> runArtistClick(QString name, YTMusicClientProtocol *client, QString identity);
    Task<void> runAlbumClick(Song track, YTMusicClientProtocol *client, QString identity);
    void setResolvingArtist(bool on);
    void setResolvingAlbum(bool on);
    YTMusicClientProtocol *client() const;

    PlayerService &m_player;
    const AuthStateSource *m_auth;
    PlayerBarTracklist m_tracklist;
    Clock &m_clock;
    PlayerBarNavigationAction m_navigation;
    ItemMenuEnvironment *m_menus = nullptr;
    YTMusicClientProtocol *m_menuClient = nullptr;
    std::optional<QString> m_currentRouteArtistId;
    QSet<QString> m_currentRouteAlbumIds;
    bool m_mockHasVideo = false;
    bool m_shown = false;

    double m_seekValue = 0;
    bool m_isSeeking = false;
    PlayerBarSeekHold m_seekHold;
    QString m_formattedProgress = QStringLiteral("0:00");
    QString m_formattedRemaining = QStringLiteral("-0:00");
    qint64 m_lastProgressSecond = -1;

    double m_volumeValue = 1.0;
    bool m_isAdjustingVolume = false;
    bool m_showsVolumeOverlay = false;

    std::optional<Artist> m_resolvedArtist;
    std::optional<Playlist> m_resolvedAlbum;
    bool m_isResolvingArtist = false;
    bool m_isResolvingAlbum = false;
    TaskHandle<void> m_artistResolutionTask;
    TaskHandle<void> m_albumResolutionTask;
    KeyedTask<QString> m_preparation;

    // Segments for one (tracklist, duration, live flag); rebuilt only when
    // one of them changes.
    mutable std::optional<QList<PlayerBarProgressSegment>> m_segments;
    mutable bool m_segmentsSortedByStart = true;

    ChangeObserver<QString> m_seekIdentity;
    ChangeObserver<QString> m_titleIdentity;
    ChangeObserver<bool> m_ad;
    ChangeObserver<bool> m_canSeek;
};

} // namespace tamro
