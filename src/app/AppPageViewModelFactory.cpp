/*
 * Builds the view models behind the application's pages, gives them their player bars, and adapts
 * the player, likes, account state and library to the narrow ports those models use. The adapters
 * keep little state: they look up the client when an action runs, forward the call, and turn
 * several service signals into one change signal. The factory keeps bundles of services and reads
 * them on every make call, and a missing service leaves a feature out or yields no page. A page
 * opened from a library page gets an adapter of its own, bound to that library and parented to the
 * page once the page exists.
 */
#include "AppPageViewModelFactory.h"

#include <QQmlEngine>

#include "artist/ArtistDetailPageViewModel.h"
#include "artist/ArtistListPages.h"
#include "browse/HistoryViewModel.h"
#include "library/FavoritesShelfModel.h"
#include "library/LibraryPageViewModel.h"
#include "menus/ItemMenuEnvironment.h"
#include "services/library/LibraryMutationBroadcaster.h"
#include "browse/MoodCategoryViewModel.h"
#include "feed/BrowseFeedViewModel.h"
#include "feed/ExploreViewModel.h"
#include "podcasts/AllEpisodesController.h"
#include "podcasts/PodcastShowController.h"
#include "podcasts/PodcastsViewModel.h"
#include "feed/HomeViewModel.h"
#include "playlist/PlaylistDetailPageViewModel.h"
#include "playlist/PlaylistDetailViewModel.h"
#include "playlist/SimplePlaylistDetailPageViewModel.h"
#include "services/actions/SongActionsHelper.h"
#include "services/library/LibraryMutationBroadcaster.h"
#include "services/library/LibraryViewModel.h"
#include "models/library/LibraryContentIdentity.h"
#include "search/SearchViewModel.h"
#include "platform/audio/AudioOutputRouter.h"
#include "services/auth/AuthService.h"
#include "services/favorites/FavoritesManager.h"
#include "services/images/ImageCache.h"
#include "services/api/YTMusicError.h"
#include "services/library/LibraryMutationActions.h"
#include "services/likes/SongLikeStatusManager.h"
#include "services/player/PlayerService.h"
#include "services/player/PlaylistPlaybackActions.h"

namespace tamro {

// The client and the image cache come as functions, asked again at each action, so an adapter made
// early sees whatever they return later. Either function may be empty, which counts the same as
// one that returns null.
FeedActionsAdapter::FeedActionsAdapter(PlayerService *player, std::function<YTMusicClientProtocol *()> client,
                                       std::function<ImageCache *()> images)
    : m_player(player)
    , m_client(std::move(client))
    , m_images(std::move(images))
{
}

void FeedActionsAdapter::playSongWithRadio(const Song &song)
{
    if (!m_player)
        return;
    // The intent is taken in the call itself and then handed to the task, so it marks the moment
    // of the request rather than some later point in the task's run.
    const MusicPlaybackIntent intent = m_player->beginMusicPlaybackIntent();
    spawn(m_player->playWithRadio(song, intent));
}

void FeedActionsAdapter::playPlaylist(const Playlist &playlist)
{
    // Both the player and a client are needed. If either is missing, the request is dropped
    // without an error.
    YTMusicClientProtocol *client = m_client ? m_client() : nullptr;
    if (m_player && client)
        PlaylistPlaybackActions::playPlaylist(playlist, *client, *m_player);
}

// isLiked is the state before the toggle: true queues indifferent, which removes the like, and
// false queues like.
void FeedActionsAdapter::toggleLike(const Song &song, bool isLiked)
{
    // Shown at once; the manager sends it and rolls back a failure.
    SongLikeStatusManager::shared().enqueueRating(song, isLiked ? LikeStatus::indifferent : LikeStatus::like);
}

// The list is taken by value because a coroutine keeps its value parameters in its own frame, so
// the caller's list may go while the prefetch is suspended. Without a cache the task ends at once,
// which callers can't tell from a finished prefetch.
Task<void> FeedActionsAdapter::prefetchImages(QList<QUrl> urls, QSizeF targetSize, int maxConcurrent)
{
    ImageCache *cache = m_images ? m_images() : nullptr;
    if (!cache)
        co_return;
    co_await cache->prefetch(std::move(urls), targetSize, maxConcurrent);
}

// auth and likes are kept as references and must outlive this adapter. favorites may be null, and
// then no connection is made for it.
FeedAccountAdapter::FeedAccountAdapter(AuthService &auth, FavoritesManager *favorites, SongLikeStatusManager &likes,
                                       QObject *parent)
    : FeedAccountPort(parent)
    , m_auth(auth)
    , m_favorites(favorites)
    , m_likes(likes)
{
    connect(&auth, &AuthService::stateChanged, this, &FeedAccountPort::changed);
    connect(&auth, &AuthService::isGuestModeEnabledChanged, this, &FeedAccountPort::changed);
    if (favorites)
        connect(favorites, &FavoritesManager::itemsChanged, this, &FeedAccountPort::changed);
    // Passes on the video ids of the latest batch, in the batch's order and with repeats kept:
    // events for a, b and a give [a, b, a]. When there is no batch, nothing is emitted.
    connect(&likes, &SongLikeStatusManager::lastLikeEventBatchChanged, this, [this] {
        const std::optional<LikeStatusEventBatch> &batch = m_likes.lastLikeEventBatch();
        if (!batch)
            return;
        QStringList ids;
        for (const LikeStatusEvent &event : batch->events)
            ids.append(event.videoId);
        emit likesChanged(ids);
    });
}

// Guest mode overrides the login: a logged-in user with guest mode on gets false. Both signals
// that can change this answer are forwarded as changed in the constructor.
bool FeedAccountAdapter::allowsPersonalActions() const
{
    return m_auth.state().is(AuthState::loggedIn) && !m_auth.isGuestModeEnabled();
}

// A missing manager reads the same as an empty list of favourites.
bool FeedAccountAdapter::hasFavorites() const
{
    return m_favorites && !m_favorites->items().isEmpty();
}

bool FeedAccountAdapter::isLiked(const Song &song) const
{
    return m_likes.isLiked(song);
}

MusicPlaybackIntent ArtistPlaybackAdapter::beginIntent()
{
    // The second argument is allowsPriorTerminalEvent, fixed to false for artist pages.
    // PlaylistPlaybackAdapter::beginIntent leaves that choice to its caller.
    return m_player.beginMusicPlaybackIntent(std::nullopt, false);
}

quint64 ArtistPlaybackAdapter::currentIntentGeneration() const
{
    return m_player.musicPlaybackIntentGeneration();
}

// Playback takes two steps: installing the queue under the given intent yields a ticket, and only
// that ticket can start it. Without a ticket the task ends normally and nothing is started, so the
// caller sees no error.
Task<void> ArtistPlaybackAdapter::installAndStart(QList<Song> songs, int startIndex, MusicPlaybackIntent intent)
{
    const std::optional<PlayerService::InstalledQueue> ticket =
        m_player.installQueue(songs, startIndex, false, intent);
    if (!ticket)
        co_return;
    Task<std::optional<qint64>> start = m_player.startInstalledQueue(*ticket);
    co_await start;
}

// The player's task carries an optional number, but the port promises Task<void>. Hence this is a
// coroutine that awaits the result and drops it, not a plain forward.
Task<void> ArtistPlaybackAdapter::playQueue(QList<Song> songs, int startIndex)
{
    Task<std::optional<qint64>> play = m_player.playQueue(std::move(songs), startIndex, false);
    co_await play;
}

Task<void> ArtistPlaybackAdapter::playMix(QString playlistId, std::optional<QString> startVideoId,
                                          MusicPlaybackIntent intent)
{
    // The result types match, so the player's own task is returned and no coroutine frame is made
    // here. The player is called as soon as this method is.
    return m_player.playWithMix(std::move(playlistId), std::move(startVideoId), intent);
}

Task<void> ArtistPlaybackAdapter::playEpisode(ArtistEpisode episode, MusicPlaybackIntent intent)
{
    return m_player.playEpisode(std::move(episode), intent);
}

ArtistSubscriptionAdapter::ArtistSubscriptionAdapter(std::function<YTMusicClientProtocol *()> client,
                                                     LibraryViewModel *library, QObject *parent)
    : QObject(parent)
    , m_client(std::move(client))
    , m_library(library)
{
}

Task<void> ArtistSubscriptionAdapter::setSubscribed(Artist artist, QString channelId, bool subscribed)
{
    YTMusicClientProtocol *client = m_client ? m_client() : nullptr;
    // A missing client is reported as an exception, unlike in FeedActionsAdapter, where it makes
    // the action do nothing. The check comes before the mutation pipeline is entered, so a failure
    // here leaves the library untouched.
    if (!client)
        throw YTMusicError::notAuthenticated();
    // Without a library the pipeline changes only the service.
    LibraryMutationActions &actions = LibraryMutationActions::shared();
    LibraryViewModel *library = m_library.data();
    Task<void> write = subscribed
                           ? actions.subscribeToArtist(std::move(artist), std::move(channelId), *client, library)
                           : actions.unsubscribeFromArtist(std::move(artist), std::move(channelId), *client, library);
    co_await write;
}

AppPageViewModelFactory::AppPageViewModelFactory(FeedServices feed, PlayerBarServices playerBar, ArtistServices artist,
                                                 PlaylistPageServices playlist)
    : m_feed(feed)
    , m_playerBar(std::move(playerBar))
    , m_artist(std::move(artist))
    , m_playlist(playlist)
{
}

// Track changes and state changes both arrive as nowPlayingChanged, so a listener must read
// currentVideoId() and isPlaying() again to learn which of them moved.
PlaylistPlaybackAdapter::PlaylistPlaybackAdapter(PlayerService &player, QObject *parent)
    : PlaylistPlaybackPort(parent)
    , m_player(player)
{
    connect(&player, &PlayerService::currentTrackChanged, this, &PlaylistPlaybackPort::nowPlayingChanged);
    connect(&player, &PlayerService::stateChanged, this, &PlaylistPlaybackPort::nowPlayingChanged);
}

MusicPlaybackIntent PlaylistPlaybackAdapter::beginIntent(bool allowsPriorTerminalEvent)
{
    return m_player.beginMusicPlaybackIntent(std::nullopt, allowsPriorTerminalEvent);
}

// The returned ticket is what startInstalledQueue() needs. An empty result means there is nothing
// to start.
std::optional<PlaylistPlaybackPort::InstalledQueue>
PlaylistPlaybackAdapter::installQueue(const QList<Song> &songs, int startingAt, bool deferringSmartShuffleFill,
                                      MusicPlaybackIntent intent)
{
    return m_player.installQueue(songs, startingAt, deferringSmartShuffleFill, intent);
}

Task<std::optional<qint64>> PlaylistPlaybackAdapter::startInstalledQueue(InstalledQueue installed)
{
    return m_player.startInstalledQueue(std::move(installed));
}

qint64 PlaylistPlaybackAdapter::queueLoadGeneration() const
{
    return m_player.queueLoadGeneration;
}

void PlaylistPlaybackAdapter::appendOriginalTracks(const QList<Song> &songs)
{
    m_player.appendOriginalTracks(songs);
}

Task<void> PlaylistPlaybackAdapter::endQueueLoading(qint64 generation)
{
    return m_player.endQueueLoading(generation);
}

void PlaylistPlaybackAdapter::insertNextInQueue(const QList<Song> &songs)
{
    m_player.insertNextInQueue(songs);
}

void PlaylistPlaybackAdapter::appendToQueue(const QList<Song> &songs)
{
    m_player.appendToQueue(songs);
}

Task<void> PlaylistPlaybackAdapter::playQueue(QList<Song> songs, int startingAt)
{
    // As in ArtistPlaybackAdapter::playQueue, the optional number is awaited and dropped to fit
    // the port's Task<void>.
    Task<std::optional<qint64>> play = m_player.playQueue(std::move(songs), startingAt, false);
    co_await play;
}

ShuffleMode PlaylistPlaybackAdapter::shuffleMode() const
{
    return m_player.shuffleMode();
}

void PlaylistPlaybackAdapter::setShuffleMode(ShuffleMode mode)
{
    m_player.setShuffleMode(mode);
}

// Returns a copy of the id, so the result stays valid after the player moves to another track. No
// track gives nullopt rather than an empty string.
std::optional<QString> PlaylistPlaybackAdapter::currentVideoId() const
{
    const std::optional<Song> &track = m_player.currentTrack();
    return track ? std::optional(track->videoId) : std::nullopt;
}

bool PlaylistPlaybackAdapter::isPlaying() const
{
    return m_player.isPlaying();
}

namespace {
// The library on screen, if any.
LibraryViewModel *activeLibrary()
{
    // If several libraries are active, the first in the broadcaster's list is used. With none the
    // result is null, which callers must expect.
    const QList<LibraryViewModel *> active = LibraryMutationBroadcaster::shared().activeLibraryViewModels();
    return active.isEmpty() ? nullptr : active.first();
}
} // namespace

PlaylistLibraryAdapter::PlaylistLibraryAdapter(std::function<YTMusicClientProtocol *()> client, PlayerService *player,
                                               QObject *parent)
    : PlaylistLibraryPort(parent)
    , m_client(std::move(client))
    , m_player(player)
{
}

// Binds the adapter to one given library instead of the one on screen, and forwards that library's
// changes to the page.
PlaylistLibraryAdapter::PlaylistLibraryAdapter(std::function<YTMusicClientProtocol *()> client, PlayerService *player,
                                               LibraryViewModel *library, QObject *parent)
    : PlaylistLibraryAdapter(std::move(client), player, parent)
{
    m_library = library;
    // Set before the null check on purpose of the lookup in library(): an adapter bound to a null
    // library reports no library and doesn't fall back to the one on screen.
    m_ownLibrary = true;
    if (!library)
        return;
    // Playlist ids, albums and newly applied content can each alter what containsPlaylist() and
    // containsAlbum() answer, so all three lead to the same changed signal.
    connect(library, &LibraryViewModel::libraryPlaylistIdsChanged, this, &PlaylistLibraryPort::changed);
    connect(library, &LibraryViewModel::albumsChanged, this, &PlaylistLibraryPort::changed);
    connect(library, &LibraryViewModel::contentApplied, this, &PlaylistLibraryPort::changed);
}

// Looked up on each call. For an adapter without a library of its own, the answer can differ
// between two calls as the active library changes.
LibraryViewModel *PlaylistLibraryAdapter::library() const
{
    return m_ownLibrary ? m_library.data() : activeLibrary();
}

// For the write tasks below, which can fail with an exception. confirmDeletePlaylist() doesn't use
// it, because it returns void and must simply do nothing without a client.
YTMusicClientProtocol &PlaylistLibraryAdapter::client() const
{
    YTMusicClientProtocol *client = m_client ? m_client() : nullptr;
    if (!client)
        throw YTMusicError::notAuthenticated();
    return *client;
}

// No library counts as not containing the playlist, so false can also mean that there was nothing
// to look in.
bool PlaylistLibraryAdapter::containsPlaylist(const QString &playlistId) const
{
    const LibraryViewModel *shown = library();
    return shown && LibraryContentIdentity::containsPlaylist(playlistId, shown->libraryPlaylistIds());
}

bool PlaylistLibraryAdapter::containsAlbum(const QString &albumId, const std::optional<QString> &targetPlaylistId) const
{
    const LibraryViewModel *shown = library();
    return shown && shown->isInLibrary(albumId, targetPlaylistId);
}

Task<void> PlaylistLibraryAdapter::setPlaylistInLibrary(Playlist playlist, bool add, Duration reconciliationDelay,
                                                        Applied applied)
{
    LibraryMutationActions &actions = LibraryMutationActions::shared();
    // Resolved before the pipeline is called: without a client the task fails here, so no library
    // entry changes and this method never hands over applied.
    YTMusicClientProtocol &c = client();
    Task<void> write =
        add ? actions.addPlaylistToLibrary(std::move(playlist), c, library(), reconciliationDelay, applied)
            : actions.removePlaylistFromLibrary(std::move(playlist), c, library(), reconciliationDelay, applied);
    co_await write;
}

Task<void> PlaylistLibraryAdapter::setAlbumInLibrary(Album album, QString targetPlaylistId, bool add,
                                                     Duration reconciliationDelay, Applied applied)
{
    LibraryMutationActions &actions = LibraryMutationActions::shared();
    // As for playlists, a missing client ends the task before either pipeline call is made.
    YTMusicClientProtocol &c = client();
    Task<void> write = add ? actions.addAlbumToLibrary(std::move(album), std::move(targetPlaylistId), c,
                                                       library(), reconciliationDelay, applied)
                           : actions.removeAlbumFromLibrary(std::move(album), std::move(targetPlaylistId), c,
                                                            library(), reconciliationDelay, applied);
    co_await write;
}

// page is a reference that is handed to the pipeline, so it must stay alive until the returned
// task has finished.
Task<void> PlaylistLibraryAdapter::removeSongFromPlaylist(Song song, PlaylistTrackRemovalPort &page)
{
    Task<void> write = LibraryMutationActions::shared().removeSongFromPlaylist(std::move(song), page, client());
    co_await write;
}

void PlaylistLibraryAdapter::confirmDeletePlaylist(Playlist playlist, std::function<void()> onConfirm)
{
    YTMusicClientProtocol *c = m_client ? m_client() : nullptr;
    if (!c)
        return;
    // A local copy lets the lambda below capture the player and not this adapter, which may be
    // gone by the time the dialog is answered. The player itself must still exist then. The
    // mutation owner is asked for when the lambda runs, and is a default one if there is no
    // player.
    PlayerService *player = m_player;
    SongActionsHelper::confirmDeletePlaylist(
        std::move(playlist), *c, library(),
        [player] { return player ? player->currentAccountMutationOwner() : MusicAccountMutationOwner{}; },
        std::move(onConfirm));
}

PlaylistPageEnvironment AppPageViewModelFactory::playlistEnvironment() const
{
    // Works on a copy and fills only the gaps: likes, account or menus already set for playlist
    // pages win over the shared ones. The stored bundle stays as it was, so callers may change the
    // result for a single page.
    PlaylistPageEnvironment environment = m_playlist.page;
    if (!environment.likes)
        environment.likes = m_playlist.likes;
    if (!environment.account)
        environment.account = m_feed.account;
    if (!environment.menus)
        environment.menus = m_feed.menus;
    return environment;
}

PlaylistPageModel *AppPageViewModelFactory::makePlaylist(const Playlist &playlist, QObject *parent)
{
    // With no library given, the page keeps the library adapter that the shared environment
    // brings.
    return makePlaylistPage(playlist, nullptr, parent);
}

PlaylistPageModel *AppPageViewModelFactory::makePinnedPlaylist(const Playlist &playlist, LibraryPageModel *library,
                                                               QObject *parent)
{
    // The cast gives null for a null page and for any other kind of library page. The result is
    // then the same as from makePlaylist().
    auto *page = qobject_cast<LibraryPageViewModel *>(library);
    return makePlaylistPage(playlist, page ? &page->library() : nullptr, parent);
}

// The order matters: the environment must hold the library adapter before the page is constructed
// from it, yet the adapter's parent is that page. So the adapter starts without a parent and gets
// one right after.
PlaylistPageModel *AppPageViewModelFactory::makePlaylistPage(const Playlist &playlist, LibraryViewModel *library,
                                                             QObject *parent)
{
    PlaylistPageEnvironment environment = playlistEnvironment();
    PlaylistLibraryAdapter *own = nullptr;
    if (library) {
        // The client pointer is copied into the function here, so this adapter keeps the client
        // the factory had when the page was made.
        own = new PlaylistLibraryAdapter([client = m_feed.client] { return client; }, m_playerBar.player, library);
        environment.library = own;
    }
    auto *model = new PlaylistDetailViewModel(playlist, m_feed.client, m_playlist.likes, Clock::system());
    auto *page = new PlaylistDetailPageViewModel(model, environment, parent);
    // From here the page owns the adapter and deletes it with itself. The shared adapter, used
    // when there is no library, is not reparented.
    if (own)
        own->setParent(page);
    page->setPlayerBar(makePlayerBar(), m_playerBar.audioOutputs);
    return page;
}

// Makes a new bar on every call, so pages don't share one. Without a player it returns null, and
// callers pass that on to setPlayerBar(), checking it first only where they set the navigation.
PlayerBarModel *AppPageViewModelFactory::makePlayerBar() const
{
    if (!m_playerBar.player)
        return nullptr;
    auto *bar = new PlayerBarModel(*m_playerBar.player, m_playerBar.auth,
                                   m_playerBar.tracklist ? m_playerBar.tracklist() : PlayerBarTracklist{});
    bar->setItemMenus(m_feed.menus, m_feed.client);
    return bar;
}

RefreshablePageModel *AppPageViewModelFactory::makeHome(QObject *parent)
{
    auto *home = new HomeViewModel(m_feed, parent);
    home->setPlayerBar(makePlayerBar(), m_playerBar.audioOutputs);
    // The favourites manager is reached through the menus, so without menus, or with menus that
    // have no manager, the home page has no shelf.
    if (FavoritesManager *favorites = m_feed.menus ? m_feed.menus->favoritesManager() : nullptr) {
        // The shelf asks for the navigation path later, through a function. The guarded pointer
        // turns null when the page is destroyed, so a late call gets no path instead of a dangling
        // page.
        QPointer<HomeViewModel> page = home;
        home->setFavoritesShelf(new FavoritesShelfModel(FavoritesShelfServices{
            favorites, m_feed.actions, m_feed.menus, m_feed.client,
            [page]() -> NavigationPath * { return page ? page->navigationPath() : nullptr; }}));
    }
    return home;
}

RefreshablePageModel *AppPageViewModelFactory::makeExplore(QObject *parent)
{
    auto *explore = new ExploreViewModel(m_feed, parent);
    explore->setPlayerBar(makePlayerBar(), m_playerBar.audioOutputs);
    return explore;
}

std::shared_ptr<CommandBarViewModel> AppPageViewModelFactory::makeCommandBar(
    std::function<Task<void>(QString)> searchRouter, std::function<void()> dismissAction)
{
    PlayerService *player = m_playerBar.player;
    // The command bar takes the client and the player by reference, so both must exist before it
    // can be made. Callers have to expect a null result.
    if (!m_feed.client || !player)
        return nullptr;
    // The deleter uses deleteLater(), so the last owner may let go even inside one of the bar's
    // own signal handlers: the object goes once control is back in the event loop.
    std::shared_ptr<CommandBarViewModel> bar(
        new CommandBarViewModel(*m_feed.client, *player,
                                commandBarAIClient ? commandBarAIClient() : CommandBarViewModel::AIClient::unavailable(),
                                std::move(searchRouter), std::move(dismissAction)),
        [](CommandBarViewModel *model) { model->deleteLater(); });
    // QML must never take it over.
    QQmlEngine::setObjectOwnership(bar.get(), QQmlEngine::CppOwnership);
    // The suggestions follow the player.
    CommandBarViewModel *raw = bar.get();
    // The connections use the raw pointer: capturing the shared one would keep the bar alive for
    // as long as the player. Qt drops them when the bar is destroyed.
    for (auto signal : {&PlayerService::currentTrackChanged, &PlayerService::stateChanged})
        QObject::connect(player, signal, raw, &CommandBarViewModel::refreshSuggestions);
    QObject::connect(player, &PlayerService::queueChanged, raw, &CommandBarViewModel::refreshSuggestions);
    return bar;
}

SearchPageModel *AppPageViewModelFactory::makeSearch(QObject *parent)
{
    // The values are matched to the fields by position, so a change in the order of SearchServices
    // must be repeated here. The empty slot is filled below when there is a player.
    SearchServices services{m_feed.client, m_feed.actions, m_feed.account, m_feed.network, {}, nullptr, m_feed.menus};
    if (PlayerService *player = m_playerBar.player) {
        services.playAlone = [player](const Song &song) { spawn(player->play(song)); };
    }
    auto *search = new SearchViewModel(std::move(services), parent);
    search->setPlayerBar(makePlayerBar(), m_playerBar.audioOutputs);
    return search;
}

// Serves page models that are built from the feed services and a parent and need nothing else but
// a player bar. The body is visible only in this source file, so new uses belong here too.
template<class Model>
RefreshablePageModel *AppPageViewModelFactory::makeFeed(QObject *parent)
{
    auto *feed = new Model(m_feed, parent);
    feed->setPlayerBar(makePlayerBar(), m_playerBar.audioOutputs);
    return feed;
}

RefreshablePageModel *AppPageViewModelFactory::makeCharts(QObject *parent)
{
    return makeFeed<ChartsViewModel>(parent);
}

RefreshablePageModel *AppPageViewModelFactory::makeMoodsAndGenres(QObject *parent)
{
    return makeFeed<MoodsAndGenresViewModel>(parent);
}

RefreshablePageModel *AppPageViewModelFactory::makeNewReleases(QObject *parent)
{
    return makeFeed<NewReleasesViewModel>(parent);
}

HistoryPageModel *AppPageViewModelFactory::makeHistory(QObject *parent)
{
    HistoryServices services{m_feed.client, m_feed.network, nullptr, {}, {}};
    PlayerService *player = m_playerBar.player;
    if (player) {
        // The history uses the player's clock when there is a player. Otherwise the clock stays
        // null and both functions stay empty.
        services.clock = &player->clock();
        // spawn() gets the lambda itself, not the task it returns. A coroutine lambda's captures
        // live in the closure object and not in the coroutine frame, so the closure must outlast
        // the run.
        services.playQueue = [player](QList<Song> songs, int index) {
            spawn([player, songs = std::move(songs), index]() -> Task<void> {
                co_await player->playQueue(songs, index, false);
            });
        };
        services.currentVideoId = [player]() -> std::optional<QString> {
            const std::optional<Song> &track = player->currentTrack();
            return track ? std::optional(track->videoId) : std::nullopt;
        };
    }
    auto *history = new HistoryViewModel(std::move(services), parent);
    history->setItemMenus(m_feed.menus);
    // history is the connection's context, so the link to the longer-lived player ends with the
    // page.
    if (player)
        QObject::connect(player, &PlayerService::currentTrackChanged, history, &HistoryViewModel::playbackChanged);
    history->setPlayerBar(makePlayerBar(), m_playerBar.audioOutputs);
    return history;
}

PodcastsPageModel *AppPageViewModelFactory::makePodcasts(QObject *parent)
{
    // Stays an empty function when there is no player, which is how the page model learns that it
    // can't play.
    std::function<void(const Song &)> playAlone;
    if (PlayerService *player = m_playerBar.player)
        playAlone = [player](const Song &song) { spawn(player->play(song)); };
    auto *podcasts = new PodcastsViewModel(m_feed.client, m_feed.network, std::move(playAlone), parent);
    podcasts->setItemMenus(m_feed.menus);
    podcasts->setPlayerBar(makePlayerBar(), m_playerBar.audioOutputs);
    return podcasts;
}

LibraryPageModel *AppPageViewModelFactory::makeLibrary(QObject *parent)
{
    // Unlike the other page makers here, this one refuses to build a page without a client, so
    // callers must handle null.
    if (!m_feed.client)
        return nullptr;
    auto *library = new LibraryPageViewModel(
        LibraryPageServices{m_feed.client, &LibraryMutationBroadcaster::shared(), m_feed.network, m_feed.menus}, parent);
    library->setPlayerBar(makePlayerBar(), m_playerBar.audioOutputs);
    return library;
}

PodcastPageServices AppPageViewModelFactory::podcastPageServices(LibraryViewModel *library) const
{
    PodcastPageServices services;
    services.client = m_feed.client;
    services.account = m_feed.account;
    // Without a client setSubscribed stays empty. The library is held by a guarded pointer because
    // its page may close while the podcast page is still open; data() then gives null at the time
    // of the call. The lambda is no coroutine: it returns the pipeline's task directly, so its
    // captures aren't needed once it has returned.
    if (YTMusicClientProtocol *client = m_feed.client) {
        // Without a library the pipeline changes only the service.
        services.setSubscribed = [client, library = QPointer(library)](PodcastShow show, bool subscribe) -> Task<void> {
            LibraryMutationActions &actions = LibraryMutationActions::shared();
            return subscribe ? actions.subscribeToPodcast(std::move(show), *client, library.data())
                             : actions.unsubscribeFromPodcast(std::move(show), *client, library.data());
        };
    }
    if (PlayerService *player = m_playerBar.player) {
        services.episodes.playQueue = [player](QList<Song> songs, int index) {
            spawn([player, songs = std::move(songs), index]() -> Task<void> {
                co_await player->playQueue(songs, index, false);
            });
        };
    }
    services.episodes.menus = m_feed.menus;
    return services;
}

// The kind and the type held in value must fit together. A mismatch, such as PlaylistDetail with
// an Artist, returns null before any page is created. The result is also null for kinds that no
// branch handles.
PageModel *AppPageViewModelFactory::makeDestination(PageKind::Value kind, const NavigationDestination &value,
                                                    LibraryPageModel *libraryPage,
                                                    const PlayerBarNavigationAction &navigation, QObject *parent)
{
    // The pushing page's library: pushed pages apply their library writes to
    // it at once.
    auto *libraryPageModel = qobject_cast<LibraryPageViewModel *>(libraryPage);
    // Null when the pushing page is not a library page. The new page then works with the shared
    // services instead of a library adapter of its own.
    LibraryViewModel *library = libraryPageModel ? &libraryPageModel->library() : nullptr;
    // These two kinds share a branch in which the type held in value, not the kind, selects the
    // controller.
    if (kind == PageKind::PodcastShow || kind == PageKind::AllEpisodes) {
        PlayerBarModel *bar = nullptr;
        // Generic because the two controllers have different types, and the caller's return needs
        // the concrete one. The navigation is set before the page receives the bar.
        auto withBar = [&](auto *page) {
            bar = makePlayerBar();
            if (bar)
                bar->setNavigation(navigation);
            page->setPlayerBar(bar, m_playerBar.audioOutputs);
            return page;
        };
        if (const auto *show = std::get_if<PodcastShow>(&value))
            return withBar(new PodcastShowController(*show, podcastPageServices(library), parent));
        if (const auto *all = std::get_if<AllEpisodesDestination>(&value))
            return withBar(new AllEpisodesController(*all, podcastPageServices(library), parent));
        return nullptr;
    }
    if (kind == PageKind::PlaylistDetail) {
        const Playlist *playlist = std::get_if<Playlist>(&value);
        return playlist ? makePlaylistPage(*playlist, library, parent) : nullptr;
    }
    if (kind == PageKind::SimplePlaylistDetail) {
        const Playlist *playlist = std::get_if<Playlist>(&value);
        if (!playlist)
            return nullptr;
        // The same steps as in makePlaylistPage(), with another page class and with navigation on
        // the bar. A change to how the adapter is built or parented belongs in both places.
        PlaylistPageEnvironment environment = playlistEnvironment();
        PlaylistLibraryAdapter *own = nullptr;
        if (library) {
            own = new PlaylistLibraryAdapter([client = m_feed.client] { return client; }, m_playerBar.player,
                                             library);
            environment.library = own;
        }
        auto *model = new PlaylistDetailViewModel(*playlist, m_feed.client, m_playlist.likes, Clock::system());
        auto *page = new SimplePlaylistDetailPageViewModel(model, environment, parent);
        // Only now does a page exist that can own the adapter.
        if (own)
            own->setParent(page);
        PlayerBarModel *bar = makePlayerBar();
        if (bar)
            bar->setNavigation(navigation);
        page->setPlayerBar(bar, m_playerBar.audioOutputs);
        return page;
    }
    if (kind == PageKind::MoodCategoryDetail) {
        const auto *category = std::get_if<MoodCategory>(&value);
        if (!category)
            return nullptr;
        auto *page = new MoodCategoryViewModel(*category, m_feed, parent);
        PlayerBarModel *bar = makePlayerBar();
        if (bar)
            bar->setNavigation(navigation);
        page->setPlayerBar(bar, m_playerBar.audioOutputs);
        return page;
    }
    // The artist branches only construct the page; menus and player bar are added once at the end,
    // through the common base class.
    ArtistPageBase *page = nullptr;
    if (kind == PageKind::ArtistDetail) {
        if (const Artist *artist = std::get_if<Artist>(&value)) {
            // A copy, so that replacing the subscriptions below affects this page alone and not
            // the factory's stored services.
            ArtistServices services = m_artist;
            ArtistSubscriptionAdapter *own = nullptr;
            // The adapter bound to the library replaces an existing subscription service but never
            // adds one: if the services came without subscriptions, the page stays without them.
            if (library && services.subscriptions) {
                own = new ArtistSubscriptionAdapter([client = m_feed.client] { return client; }, library);
                services.subscriptions = own;
            }
            page = new ArtistDetailPageViewModel(*artist, m_feed.client, services, m_feed.account, parent);
            if (own)
                own->setParent(page);
        }
    } else if (kind == PageKind::TopSongs) {
        if (const auto *destination = std::get_if<TopSongsDestination>(&value))
            page = new TopSongsPageViewModel(*destination, m_feed.client, m_artist.playback, parent);
    } else if (kind == PageKind::ArtistDiscography) {
        // Discography and episodes list carry the same destination type, so here the kind alone
        // tells them apart. Only the episodes list is given the playback port.
        if (const auto *destination = std::get_if<ArtistSeeAllDestination>(&value))
            page = new ArtistDiscographyPageViewModel(*destination, m_feed.client, parent);
    } else if (kind == PageKind::ArtistEpisodesList) {
        if (const auto *destination = std::get_if<ArtistSeeAllDestination>(&value))
            page = new ArtistEpisodesListPageViewModel(*destination, m_feed.client, m_artist.playback, parent);
    }
    // Reached with null both for a kind without a branch and for an artist kind whose value held
    // another type.
    if (!page)
        return nullptr;
    page->setItemMenus(m_feed.menus);
    PlayerBarModel *bar = makePlayerBar();
    if (bar)
        bar->setNavigation(navigation);
    page->setPlayerBar(bar, m_playerBar.audioOutputs);
    return page;
}

} // namespace tamro
