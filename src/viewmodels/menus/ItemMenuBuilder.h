#pragma once

// The item menus as data: the song, album, playlist, artist, podcast show
// and episode menus, and the two dispatchers for feed shelves and search
// results. Labels are translated here, keyed by their English text; service
// text is shown as it is. Pages pass their `play` and `navigate`; without
// `navigate` the value is pushed onto the page's navigation path.

#include "ContextMenuModel.h"

#include "models/Album.h"
#include "models/Artist.h"
#include "models/HomeSection.h"
#include "models/NavigationDestination.h"
#include "models/Playlist.h"
#include "models/Podcast.h"
#include "models/SearchResponse.h"
#include "models/Song.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

namespace tamro {

class ItemMenuEnvironment;
class NavigationPath;
class YTMusicClientProtocol;

// What the page hands to every menu it builds.
struct MenuContext
{
    ItemMenuEnvironment *environment = nullptr;
    YTMusicClientProtocol *client = nullptr;
    std::function<void()> play;
    std::function<void(const NavigationDestination &)> navigate;
    // Where a value goes without `navigate`.
    QPointer<NavigationPath> path;
};

// The owner's own library state of a song and its action.
struct SongLibraryToggle
{
    bool isInLibrary = false;
    std::function<void()> toggle;
};

struct SongMenuOptions
{
    std::optional<SongLibraryToggle> libraryToggle;
    bool showsGoToArtist = true;
    bool showsGoToAlbum = true;
};

// The playlist menu, with the state of its library entry.
class PlaylistMenuModel : public ContextMenuModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the menu builders")
public:
    PlaylistMenuModel(Playlist playlist, MenuContext context, QObject *parent = nullptr);
    bool isUpdatingLibrary() const { return m_isUpdatingLibrary; }
    void toggleLibrary(bool isInLibrary);
    void rebuild();
    // Entries a page adds after the menu's own, kept through rebuilds.
    void setTrailingEntries(QList<MenuEntry> entries);

private:
    Playlist m_playlist;
    MenuContext m_context;
    QList<MenuEntry> m_trailing;
    bool m_isUpdatingLibrary = false;
};

namespace ItemMenuBuilder {

// The playlist value that opens an album's page.
Playlist albumDetailPlaylist(const Album &album, const std::optional<QUrl> &fallbackThumbnailURL);
// Has no library entry: "LM", "RDPN", "SE" and the uploads, without "VL".
bool isLibraryExempt(const QString &playlistId);
bool isMoodCategory(const Playlist &playlist);

ContextMenuModel *songMenu(const Song &song, const SongMenuOptions &options, const MenuContext &context,
                           QObject *parent);
ContextMenuModel *albumMenu(const Album &album, bool isAudiobook, const MenuContext &context, QObject *parent);
PlaylistMenuModel *playlistMenu(const Playlist &playlist, const MenuContext &context, QObject *parent);
ContextMenuModel *artistMenu(const Artist &artist, const MenuContext &context, QObject *parent);
ContextMenuModel *showMenu(const PodcastShow &show, const MenuContext &context, QObject *parent);
ContextMenuModel *episodeMenu(const PodcastEpisode &episode, bool showsViewPodcast, const MenuContext &context,
                              QObject *parent);

// Null where the item has no menu (a mood category on a shelf).
ContextMenuModel *homeItemMenu(const HomeSectionItem &item, const MenuContext &context, QObject *parent);
ContextMenuModel *searchItemMenu(const SearchResultItem &item, const MenuContext &context, QObject *parent);

} // namespace ItemMenuBuilder

} // namespace tamro
