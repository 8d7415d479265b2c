#pragma once

// The page view models the main window builds, over the app's services.
// Each page's own work adds its make… here.

#include "PageModels.h"
#include "artist/ArtistPorts.h"
#include "feed/FeedPorts.h"
#include "playerbar/PlayerBarModel.h"
#include "playlist/PlaylistPagePorts.h"
#include "commandbar/CommandBarViewModel.h"

#include <QPointer>

#include <functional>

namespace tamro {

class AudioOutputRouter;
class AuthService;
class FavoritesManager;
class ImageCache;
class LibraryViewModel;
class PlayerService;
class PlaylistLikesPort;
struct PodcastPageServices;
class SongLikeStatusManager;

// Card clicks and artwork warming, over the player and the image cache.
class FeedActionsAdapter final : public FeedActionsPort
{
public:
    FeedActionsAdapter(PlayerService *player, std::function<YTMusicClientProtocol *()> client,
                       std::function<ImageCache *()> images);
    void playSongWithRadio(const Song &song) override;
    void playPlaylist(const Playlist &playlist) override;
    void toggleLike(const Song &song, bool isLiked) override;
    Task<void> prefetchImages(QList<QUrl> urls, QSizeF targetSize, int maxConcurrent) override;

private:
    PlayerService *m_player;
    std::function<YTMusicClientProtocol *()> m_client;
    std::function<ImageCache *()> m_images;
};

// Sign-in, favorites and likes as the feed shows them.
class FeedAccountAdapter final : public FeedAccountPort
{
public:
    FeedAccountAdapter(AuthService &auth, FavoritesManager *favorites, SongLikeStatusManager &likes,
                       QObject *parent = nullptr);
    bool allowsPersonalActions() const override;
    bool hasFavorites() const override;
    bool isLiked(const Song &song) const override;

private:
    AuthService &m_auth;
    FavoritesManager *m_favorites;
    SongLikeStatusManager &m_likes;
};

// The artist pages' playback, over the player.
class ArtistPlaybackAdapter final : public ArtistPlaybackPort
{
public:
    explicit ArtistPlaybackAdapter(PlayerService &player) : m_player(player) {}
    MusicPlaybackIntent beginIntent() override;
    quint64 currentIntentGeneration() const override;
    Task<void> installAndStart(QList<Song> songs, int startIndex, MusicPlaybackIntent intent) override;
    Task<void> playQueue(QList<Song> songs, int startIndex) override;
    Task<void> playMix(QString playlistId, std::optional<QString> startVideoId, MusicPlaybackIntent intent) override;
    Task<void> playEpisode(ArtistEpisode episode, MusicPlaybackIntent intent) override;

private:
    PlayerService &m_player;
};

// Artist subscriptions through the library's write pipeline, applied at
// once to `library` when the page has one (an artist page pushed in the
// Library section owns an adapter of its own over the page's library).
class ArtistSubscriptionAdapter final : public QObject, public ArtistSubscriptionPort
{
public:
    explicit ArtistSubscriptionAdapter(std::function<YTMusicClientProtocol *()> client,
                                       LibraryViewModel *library = nullptr, QObject *parent = nullptr);
    Task<void> setSubscribed(Artist artist, QString channelId, bool subscribed) override;

private:
    std::function<YTMusicClientProtocol *()> m_client;
    QPointer<LibraryViewModel> m_library;
};

// What each page's player bar is made from. `tracklist` is asked per bar:
// the provider may come later than the factory.
struct PlayerBarServices
{
    PlayerService *player = nullptr;
    const AuthStateSource *auth = nullptr;
    std::function<PlayerBarTracklist()> tracklist;
    AudioOutputRouter *audioOutputs = nullptr;
};

// The playlist pages' playback, over the player.
class PlaylistPlaybackAdapter final : public PlaylistPlaybackPort
{
public:
    explicit PlaylistPlaybackAdapter(PlayerService &player, QObject *parent = nullptr);
    MusicPlaybackIntent beginIntent(bool allowsPriorTerminalEvent) override;
    std::optional<InstalledQueue> installQueue(const QList<Song> &songs, int startingAt, bool deferringSmartShuffleFill,
                                               MusicPlaybackIntent intent) override;
    Task<std::optional<qint64>> startInstalledQueue(InstalledQueue installed) override;
    qint64 queueLoadGeneration() const override;
    void appendOriginalTracks(const QList<Song> &songs) override;
    Task<void> endQueueLoading(qint64 generation) override;
    void insertNextInQueue(const QList<Song> &songs) override;
    void appendToQueue(const QList<Song> &songs) override;
    Task<void> playQueue(QList<Song> songs, int startingAt) override;
    ShuffleMode shuffleMode() const override;
    void setShuffleMode(ShuffleMode mode) override;
    std::optional<QString> currentVideoId() const override;
    bool isPlaying() const override;

private:
    PlayerService &m_player;
};

// The playlist pages' library state and writes, through the library's write
// pipeline. A page pushed in the Library section reads and writes that
// page's library and redraws when its saved ids change; the others use the
// library on screen (none: nothing counts as saved).
class PlaylistLibraryAdapter final : public PlaylistLibraryPort
{
public:
    PlaylistLibraryAdapter(std::function<YTMusicClientProtocol *()> client, PlayerService *player,
                           QObject *parent = nullptr);
    PlaylistLibraryAdapter(std::function<YTMusicClientProtocol *()> client, PlayerService *player,
                           LibraryViewModel *library, QObject *parent = nullptr);
    bool containsPlaylist(const QString &playlistId) const override;
    bool containsAlbum(const QString &albumId, const std::optional<QString> &targetPlaylistId) const override;
    Task<void> setPlaylistInLibrary(Playlist playlist, bool add, Duration reconciliationDelay, Applied applied) override;
    Task<void> setAlbumInLibrary(Album album, QString targetPlaylistId, bool add, Duration reconciliationDelay,
                                 Applied applied) override;
    Task<void> removeSongFromPlaylist(Song song, PlaylistTrackRemovalPort &page) override;
    void confirmDeletePlaylist(Playlist playlist, std::function<void()> onConfirm) override;

private:
    YTMusicClientProtocol &client() const;
    LibraryViewModel *library() const;
    std::function<YTMusicClientProtocol *()> m_client;
    PlayerService *m_player;
    // Set for a page of the Library section; null once that library is gone.
    QPointer<LibraryViewModel> m_library;
    bool m_ownLibrary = false;
};

// What the playlist pages are built over besides the music client.
struct PlaylistPageServices
{
    // Liked Music's request scopes and live sync; outlives the factory.
    PlaylistLikesPort *likes = nullptr;
    // Playback, library and pins of the page; null members hide what needs them.
    PlaylistPageEnvironment page = {};
};

class AppPageViewModelFactory final : public PageViewModelFactory
{
public:
    AppPageViewModelFactory(FeedServices feed, PlayerBarServices playerBar, ArtistServices artist = {},
                            PlaylistPageServices playlist = {});
    const FeedServices &feedServices() const { return m_feed; }
    const PlayerBarServices &playerBarServices() const { return m_playerBar; }
    const ArtistServices &artistServices() const { return m_artist; }
    const PlaylistPageServices &playlistServices() const { return m_playlist; }

    RefreshablePageModel *makeHome(QObject *parent) override;
    RefreshablePageModel *makeExplore(QObject *parent) override;
    SearchPageModel *makeSearch(QObject *parent) override;
    // Liked Music, pins and pushed playlists: the page over its playlist
    // view model.
    PlaylistPageModel *makePlaylist(const Playlist &playlist, QObject *parent) override;
    // A pin's page over an adapter of its own on the window's library.
    PlaylistPageModel *makePinnedPlaylist(const Playlist &playlist, LibraryPageModel *library,
                                          QObject *parent) override;
    RefreshablePageModel *makeCharts(QObject *parent) override;
    RefreshablePageModel *makeMoodsAndGenres(QObject *parent) override;
    RefreshablePageModel *makeNewReleases(QObject *parent) override;
    HistoryPageModel *makeHistory(QObject *parent) override;
    PodcastsPageModel *makePodcasts(QObject *parent) override;
    // The Library page over a library view model of its own.
    LibraryPageModel *makeLibrary(QObject *parent) override;
    // The artist page and the pages behind its links, pushed playlists and a
    // mood category.
    PageModel *makeDestination(PageKind::Value kind, const NavigationDestination &value, LibraryPageModel *library,
                               const PlayerBarNavigationAction &navigation, QObject *parent) override;
    // A command bar over the client and the player; its model seam comes from
    // `commandBarAIClient` (no model without one).
    std::shared_ptr<CommandBarViewModel> makeCommandBar(std::function<Task<void>(QString)> searchRouter,
                                                        std::function<void()> dismissAction) override;
    std::function<CommandBarViewModel::AIClient()> commandBarAIClient;

private:
    // The show and All Episodes pages' services; subscriptions apply to
    // `library` at once when there is one.
    PodcastPageServices podcastPageServices(LibraryViewModel *library = nullptr) const;
    // A playlist page; with `library`, over an adapter of its own on it.
    PlaylistPageModel *makePlaylistPage(const Playlist &playlist, LibraryViewModel *library, QObject *parent);
    // Null without a player; the page then shows no bar.
    PlayerBarModel *makePlayerBar() const;
    PlaylistPageEnvironment playlistEnvironment() const;
    template<class Model>
    RefreshablePageModel *makeFeed(QObject *parent);

    FeedServices m_feed;
    PlayerBarServices m_playerBar;
    ArtistServices m_artist;
    PlaylistPageServices m_playlist;
};

} // namespace tamro
