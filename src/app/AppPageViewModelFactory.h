#pragma once

// The page view models the main window builds, over the app's services.
// Each page's own work adds its make… here.

#include "PageModels.h"
#include "feed/FeedPorts.h"

#include <functional>

namespace tamro {

class AuthService;
class FavoritesManager;
class ImageCache;
class PlayerService;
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

class AppPageViewModelFactory final : public PageViewModelFactory
{
public:
    explicit AppPageViewModelFactory(FeedServices feed);
    const FeedServices &feedServices() const { return m_feed; }

    RefreshablePageModel *makeHome(QObject *parent) override;
    RefreshablePageModel *makeExplore(QObject *parent) override;

private:
    FeedServices m_feed;
};

} // namespace tamro
