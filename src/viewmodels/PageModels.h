#pragma once

// What the main window asks of the page view models it holds. Each page's
// own view model implements the interface of its role; the window builds
// them through a PageViewModelFactory and never names their classes.

#include "async/Task.h"
#include "MainWindowServices.h"
#include "models/NavigationDestination.h"
#include "playerbar/PlayerBarNavigation.h"

#include <QObject>

#include <functional>
#include <memory>
#include <QtQml/qqmlregistration.h>

namespace tamro {

// The kinds of page the detail column and its stacks show. QML's page
// registry maps each to a component; a kind without one draws nothing.
namespace PageKind {
Q_NAMESPACE
QML_ELEMENT
enum Value {
        None,
        // sections
        Home,
        Explore,
        Search,
        Charts,
        MoodsAndGenres,
        NewReleases,
        Podcasts,
        LikedMusic,
        Library,
        History,
        // pushed or pinned pages
        PlaylistDetail,
        SimplePlaylistDetail,
        MoodCategoryDetail,
        ArtistDetail,
        TopSongs,
        PodcastShow,
        AllEpisodes,
        ArtistDiscography,
        ArtistEpisodesList,
        VideoWatch,
        VideoChannel,
        VideoPlaylist,
        // the video mode's root pages, each over its model in the video store
        VideoHome,
        VideoExplore,
        VideoShorts,
        VideoSubscriptions,
        VideoHistory,
        VideoSearch,
        VideoPlaylists,
        Empty,
        // placeholders and chrome
        SignInRequired,
        MusicSidebar,
        VideoSidebar,
        VideoContent,
        Lyrics,
        SimpleLyrics,
        QueueSidePanel,
        QueuePopup,
        CommandBar,
        AccountErrorToast,
        LoginSheet,
        WhatsNewSheet,
        PlayerHost,
        // components pages place by name; unregistered ones draw nothing
        PlayerBar,
        LikeButton,
        HoverObservingRow,
        FavoritesShelf,
        ItemMenu,
};
Q_ENUM_NS(Value)
} // namespace PageKind

// The window replaces its models at every identity change and deletes the
// old ones while their refresh may still be waiting: an implementation
// checks that it is still alive (a QPointer to itself) after each wait.
class PageModel : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // The stack of the section this page is the root of; the window sets it
    // once, before the page is shown. Pages that push nothing ignore it.
    virtual void setNavigationPath(NavigationPath *) {}
};

// Home, Explore, Charts, Moods & Genres and New Releases.
class RefreshablePageModel : public PageModel
{
    Q_OBJECT
public:
    using PageModel::PageModel;
    virtual Task<void> refresh() = 0;
    // The content of a page made for the identity now in use: a page that
    // loads or has loaded on its own already brings it, so it is not loaded
    // again; by default, a refresh.
    virtual Task<void> loadFirstContent() { return refresh(); }
};

class SearchPageModel : public PageModel
{
    Q_OBJECT
    // The window's request to focus the search field, mirrored for the
    // page; the page sets it back to false once the field has focus.
    Q_PROPERTY(bool focusTrigger READ focusTrigger WRITE setFocusTrigger NOTIFY focusTriggerChanged)
public:
    using PageModel::PageModel;
    virtual void clear() = 0;

    bool focusTrigger() const { return m_focusTrigger; }
    void setFocusTrigger(bool trigger)
    {
        if (m_focusTrigger == trigger)
            return;
        m_focusTrigger = trigger;
        emit focusTriggerChanged();
    }

signals:
    void focusTriggerChanged();

private:
    bool m_focusTrigger = false;
};

class PodcastsPageModel : public RefreshablePageModel
{
    Q_OBJECT
public:
    using RefreshablePageModel::RefreshablePageModel;
    virtual void configure(PodcastsAvailabilityPort *availability, std::optional<QString> accountId) = 0;
};

// A playlist page; the window holds the one of Liked Music.
class PlaylistPageModel : public PageModel
{
    Q_OBJECT
public:
    using PageModel::PageModel;
    virtual void handleLikeStatusChange(const LikeStatusPort::Event &event) = 0;
    virtual Task<void> ensureLoaded() = 0;
    virtual bool isRemovingTrack() const = 0;
    virtual Task<bool> performRefresh() = 0;
    // Called once the page's playlist was deleted from the page (instead of
    // popping it); pages that cannot delete ignore it.
    virtual void setOnPlaylistDeleted(std::function<void()>) {}
};

class LibraryPageModel : public RefreshablePageModel
{
    Q_OBJECT
public:
    using RefreshablePageModel::RefreshablePageModel;
    virtual void activateAccountScope(std::optional<QString> scope, bool isPrimary) = 0;
    // Nothing loaded or loading yet.
    virtual bool isIdle() const = 0;
    virtual Task<void> load() = 0;
};

class HistoryPageModel : public PageModel
{
    Q_OBJECT
public:
    using PageModel::PageModel;
    virtual Task<void> load() = 0;
    virtual void reset() = 0;
};

// Builds page view models. Every method gives nothing until that page's own
// view model exists, and the page then draws nothing.
class CommandBarViewModel;

class PageViewModelFactory
{
public:
    virtual ~PageViewModelFactory() = default;

    // One command bar presentation; released with deleteLater.
    virtual std::shared_ptr<CommandBarViewModel> makeCommandBar(std::function<Task<void>(QString)> /*searchRouter*/,
                                                                std::function<void()> /*dismissAction*/)
    {
        return nullptr;
    }

    virtual RefreshablePageModel *makeHome(QObject *) { return nullptr; }
    virtual RefreshablePageModel *makeExplore(QObject *) { return nullptr; }
    virtual SearchPageModel *makeSearch(QObject *) { return nullptr; }
    virtual RefreshablePageModel *makeCharts(QObject *) { return nullptr; }
    virtual RefreshablePageModel *makeMoodsAndGenres(QObject *) { return nullptr; }
    virtual RefreshablePageModel *makeNewReleases(QObject *) { return nullptr; }
    virtual PodcastsPageModel *makePodcasts(QObject *) { return nullptr; }
    // A playlist page over `playlist` (Liked Music, a pin or a pushed list).
    virtual PlaylistPageModel *makePlaylist(const Playlist &, QObject *) { return nullptr; }
    // A pinned item's root page, following `library` (the window's) as a
    // page pushed from it does.
    virtual PlaylistPageModel *makePinnedPlaylist(const Playlist &playlist, LibraryPageModel *, QObject *parent)
    {
        return makePlaylist(playlist, parent);
    }
    virtual LibraryPageModel *makeLibrary(QObject *) { return nullptr; }
    virtual HistoryPageModel *makeHistory(QObject *) { return nullptr; }
    // A pushed page of `kind` for `value`; `library` is the window's,
    // `navigation` pushes onto the stack the page is on.
    virtual PageModel *makeDestination(PageKind::Value, const NavigationDestination &, LibraryPageModel *,
                                       const PlayerBarNavigationAction &, QObject *)
    {
        return nullptr;
    }
};

} // namespace tamro
