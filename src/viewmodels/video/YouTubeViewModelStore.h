#pragma once

// What the video mode keeps across its pages: the video client, the
// navigation path its pages push routes onto, and one model per root page.
// The models live as long as the store, so a page keeps its content while
// the user moves between sidebar items; an identity change replaces them.
//
// The store holds its models by std::shared_ptr (deleted with deleteLater
// once the last holder lets go): a request still running holds its model,
// so a reset with requests in flight never resumes into a freed model.
//
// The search and user-playlists models are built elsewhere; the store
// reaches them through the few operations it needs (PageHooks).

#include "async/Clock.h"
#include "MainWindowServices.h"
#include "NavigationPath.h"
#include "models/video/YouTubeNavigationItem.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace tamro {

class YouTubeClientProtocol;
class YouTubeExploreViewModel;
class YouTubeHistoryViewModel;
class YouTubeHomeViewModel;
class YouTubeShortsViewModel;
class YouTubeSubscriptionsViewModel;

class YouTubeViewModelStore : public VideoStorePort
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application shell")
    Q_PROPERTY(tamro::NavigationPath *navigationPath READ navigationPathObject CONSTANT)
    Q_PROPERTY(tamro::YouTubeHomeViewModel *home READ home NOTIFY homeChanged)
    Q_PROPERTY(QObject *search READ search NOTIFY searchChanged)
    Q_PROPERTY(tamro::YouTubeExploreViewModel *explore READ explore NOTIFY exploreChanged)
    Q_PROPERTY(tamro::YouTubeShortsViewModel *shorts READ shorts NOTIFY shortsChanged)
    Q_PROPERTY(tamro::YouTubeSubscriptionsViewModel *subscriptions READ subscriptions NOTIFY subscriptionsChanged)
    Q_PROPERTY(tamro::YouTubeHistoryViewModel *history READ history NOTIFY historyChanged)
    Q_PROPERTY(QObject *playlists READ playlists NOTIFY playlistsChanged)

public:
    // The search and user-playlists models: how to make one over the
    // client, and how to stop one before it is replaced. Unset, the store
    // holds none.
    struct PageHooks
    {
        std::function<std::shared_ptr<QObject>(YouTubeClientProtocol *)> makeSearch;
        // invalidateInFlightSearch(), then resetForEmptyQuery().
        std::function<void(QObject *)> resetSearch;
        std::function<std::shared_ptr<QObject>(YouTubeClientProtocol *)> makePlaylists;
        std::function<void(QObject *)> cancelPlaylistsLoad;
        // Times the home model's continue-watching refresh; the system clock when null.
        Clock *clock = nullptr;
    };

    // `pages` makes the pushed pages' view models; without it they have none.
    YouTubeViewModelStore(YouTubeClientProtocol *client, PageViewModelFactory *pages, QObject *parent = nullptr);
    YouTubeViewModelStore(YouTubeClientProtocol *client, PageViewModelFactory *pages, PageHooks hooks,
                          QObject *parent = nullptr);
    ~YouTubeViewModelStore() override;

    YouTubeClientProtocol *client() const { return m_client; }
    const PageHooks &hooks() const { return m_hooks; }
    NavigationPath &navigationPath() { return m_path; }
    NavigationPath *navigationPathObject() { return &m_path; }
    // Replaces the pushed routes; an equal list changes nothing.
    void setNavigationPath(const QList<NavigationDestination> &values);

    YouTubeHomeViewModel *home() const { return m_home.get(); }
    QObject *search() const { return m_search.get(); }
    YouTubeExploreViewModel *explore() const { return m_explore.get(); }
    YouTubeShortsViewModel *shorts() const { return m_shorts.get(); }
    YouTubeSubscriptionsViewModel *subscriptions() const { return m_subscriptions.get(); }
    YouTubeHistoryViewModel *history() const { return m_history.get(); }
    QObject *playlists() const { return m_playlists.get(); }

    // The root page of a sidebar item: its page kind and model (None and
    // null for items whose page the store does not hold).
    struct RootPage
    {
        PageKind::Value kind = PageKind::None;
        QObject *model = nullptr;
    };
    RootPage rootPage(YouTubeNavigationItem item) const;

    // VideoStorePort
    void clearNavigationPath() override;
    void resetForAccountChange() override;
    Task<void> refreshGuestContent() override;
    Task<void> refreshHome() override;

signals:
    void homeChanged();
    void searchChanged();
    void exploreChanged();
    void shortsChanged();
    void subscriptionsChanged();
    void historyChanged();
    void playlistsChanged();
    // After resetForAccountChange() replaced the models.
    void pagesReplaced();

private:
    void makePages();

    YouTubeClientProtocol *m_client;
    PageHooks m_hooks;
    DestinationResolver m_resolver;
    NavigationPath m_path;
    std::shared_ptr<YouTubeHomeViewModel> m_home;
    std::shared_ptr<QObject> m_search;
    std::shared_ptr<YouTubeExploreViewModel> m_explore;
    std::shared_ptr<YouTubeShortsViewModel> m_shorts;
    std::shared_ptr<YouTubeSubscriptionsViewModel> m_subscriptions;
    std::shared_ptr<YouTubeHistoryViewModel> m_history;
    std::shared_ptr<QObject> m_playlists;
};

} // namespace tamro
