#include "AppPageViewModelFactory.h"

#include "feed/ExploreViewModel.h"
#include "feed/HomeViewModel.h"
#include "search/SearchViewModel.h"
#include "platform/audio/AudioOutputRouter.h"
#include "services/auth/AuthService.h"
#include "services/favorites/FavoritesManager.h"
#include "services/images/ImageCache.h"
#include "services/likes/SongLikeStatusManager.h"
#include "services/player/PlayerService.h"
#include "services/player/PlaylistPlaybackActions.h"

namespace tamro {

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
    const MusicPlaybackIntent intent = m_player->beginMusicPlaybackIntent();
    spawn(m_player->playWithRadio(song, intent));
}

void FeedActionsAdapter::playPlaylist(const Playlist &playlist)
{
    YTMusicClientProtocol *client = m_client ? m_client() : nullptr;
    if (m_player && client)
        PlaylistPlaybackActions::playPlaylist(playlist, *client, *m_player);
}

void FeedActionsAdapter::toggleLike(const Song &song, bool isLiked)
{
    // Shown at once; the manager sends it and rolls back a failure.
    SongLikeStatusManager::shared().enqueueRating(song, isLiked ? LikeStatus::indifferent : LikeStatus::like);
}

Task<void> FeedActionsAdapter::prefetchImages(QList<QUrl> urls, QSizeF targetSize, int maxConcurrent)
{
    ImageCache *cache = m_images ? m_images() : nullptr;
    if (!cache)
        co_return;
    co_await cache->prefetch(std::move(urls), targetSize, maxConcurrent);
}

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

bool FeedAccountAdapter::allowsPersonalActions() const
{
    return m_auth.state().is(AuthState::loggedIn) && !m_auth.isGuestModeEnabled();
}

bool FeedAccountAdapter::hasFavorites() const
{
    return m_favorites && !m_favorites->items().isEmpty();
}

bool FeedAccountAdapter::isLiked(const Song &song) const
{
    return m_likes.isLiked(song);
}

AppPageViewModelFactory::AppPageViewModelFactory(FeedServices feed, PlayerBarServices playerBar)
    : m_feed(feed)
    , m_playerBar(std::move(playerBar))
{
}

PlayerBarModel *AppPageViewModelFactory::makePlayerBar() const
{
    if (!m_playerBar.player)
        return nullptr;
    return new PlayerBarModel(*m_playerBar.player, m_playerBar.auth,
                              m_playerBar.tracklist ? m_playerBar.tracklist() : PlayerBarTracklist{});
}

RefreshablePageModel *AppPageViewModelFactory::makeHome(QObject *parent)
{
    auto *home = new HomeViewModel(m_feed, parent);
    home->setPlayerBar(makePlayerBar(), m_playerBar.audioOutputs);
    return home;
}

RefreshablePageModel *AppPageViewModelFactory::makeExplore(QObject *parent)
{
    auto *explore = new ExploreViewModel(m_feed, parent);
    explore->setPlayerBar(makePlayerBar(), m_playerBar.audioOutputs);
    return explore;
}

SearchPageModel *AppPageViewModelFactory::makeSearch(QObject *parent)
{
    SearchServices services{m_feed.client, m_feed.actions, m_feed.account, m_feed.network, {}, nullptr};
    if (PlayerService *player = m_playerBar.player) {
        services.playAlone = [player](const Song &song) { spawn(player->play(song)); };
    }
    auto *search = new SearchViewModel(std::move(services), parent);
    search->setPlayerBar(makePlayerBar(), m_playerBar.audioOutputs);
    return search;
}

} // namespace tamro
