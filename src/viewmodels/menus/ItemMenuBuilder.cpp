/*
 * Builds the context menus of songs, albums, playlists, artists, podcast shows and episodes, and
 * picks the fitting one for home and search items. A builder gathers entries in order and hands
 * them over in one setEntries() call; it may add separators freely, since visibleRows() drops the
 * superfluous ones. Actions copy the item they act on and reach the services through the
 * environment pointer, which has to stay valid as long as the menu. The playlist menu and the
 * add-to-playlist submenu rebuild themselves later, while the other menus keep the state they were
 * built with.
 */
#include "ItemMenuBuilder.h"

#include "AddToPlaylistMenuModel.h"
#include "FavoritesContextMenu.h"
#include "ItemMenuEnvironment.h"
#include "NavigationPath.h"

#include "models/MoodCategory.h"
#include "models/ServiceId.h"
#include "platform/share/ShareLinks.h"

#include <QCoreApplication>

namespace tamro {

namespace {

// The context's navigate callback wins over its path, and with neither the entry does nothing. The
// path is held by a QPointer, so a menu that outlives it does not push onto a dead object.
MenuEntry navigation(const char *key, const char *symbol, NavigationDestination value, const MenuContext &context)
{
    auto navigate = context.navigate;
    QPointer<NavigationPath> path = context.path;
    return MenuEntry::make(key, symbol, [value = std::move(value), navigate, path] {
        if (navigate)
            navigate(value);
        else if (path)
            path->push(value);
    });
}

// An item without a link gets no entry at all, rather than a disabled one.
std::optional<MenuEntry> shareEntry(const std::optional<QUrl> &link, ItemMenuEnvironment *environment)
{
    if (!link)
        return std::nullopt;
    const QUrl url = *link;
    return MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Share"), "square.and.arrow.up",
                           [environment, url] { environment->share(url); });
}

// Takes the result of menuItem() as it comes, so the builders need no branch for favorites that
// cannot be edited.
void appendFavorites(QList<MenuEntry> &entries, std::optional<MenuEntry> entry)
{
    if (entry)
        entries.append(std::move(*entry));
}

void appendShare(QList<MenuEntry> &entries, const std::optional<QUrl> &link, ItemMenuEnvironment *environment)
{
    if (auto share = shareEntry(link, environment))
        entries.append(*share);
}

void appendQueueEntries(QList<MenuEntry> &entries, const Song &song, ItemMenuEnvironment *environment)
{
    entries.append(MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Play Next"), "text.insert",
                                   [environment, song] { environment->playNext(song); }));
    entries.append(MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Add to Queue"), "text.append",
                                   [environment, song] { environment->addToQueue(song); }));
}

// Three cases, read when the menu is built: a liked song gets Unlike alone, a disliked one gets
// Like and Remove Dislike, and an unrated one gets Like and Dislike.
void appendRatings(QList<MenuEntry> &entries, const Song &song, ItemMenuEnvironment *environment)
{
    if (environment->isLiked(song)) {
        entries.append(MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Unlike"), "hand.thumbsup.fill",
                                       [environment, song] { environment->unlike(song); }));
        return;
    }
    entries.append(MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Like"), "hand.thumbsup",
                                   [environment, song] { environment->like(song); }));
    if (environment->isDisliked(song))
        entries.append(
            MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Remove Dislike"), "hand.thumbsdown.fill",
                            [environment, song] { environment->undislike(song); }));
    else
        entries.append(MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Dislike"), "hand.thumbsdown",
                                       [environment, song] { environment->dislike(song); }));
}

// Drops one leading "VL": "VLSE" becomes "SE", while "SE" stays as it is.
QString withoutVL(const QString &id)
{
    return id.startsWith(QLatin1String("VL")) ? id.mid(2) : id;
}

} // namespace

// ---- playlist menu ---------------------------------------------------------

PlaylistMenuModel::PlaylistMenuModel(Playlist playlist, MenuContext context, QObject *parent)
    : ContextMenuModel(parent)
    , m_playlist(std::move(playlist))
    , m_context(std::move(context))
{
    rebuild();
}

// Runs at construction, when trailing entries are set and before and after a library update.
// Membership, pending state and favorites are read afresh each time.
void PlaylistMenuModel::rebuild()
{
    ItemMenuEnvironment *environment = m_context.environment;
    QList<MenuEntry> entries;
    entries.append(navigation(QT_TRANSLATE_NOOP("ItemMenu", "View Playlist"), "music.note.list",
                              m_playlist, m_context));
    entries.append(MenuEntry::separator());
    // A mood category gets no Play entry, only its view entry and what follows below.
    if (!ItemMenuBuilder::isMoodCategory(m_playlist)) {
        const Playlist playlist = m_playlist;
        entries.append(MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Play"), "play.fill",
                                       [environment, playlist] { environment->playPlaylist(playlist); }));
        entries.append(MenuEntry::separator());
    }
    if (environment->isSignedIn() && !ItemMenuBuilder::isLibraryExempt(m_playlist.id)) {
        const bool isInLibrary = environment->isPlaylistInLibrary(m_playlist.id);
        QPointer<PlaylistMenuModel> self = this;
        MenuEntry library = isInLibrary ? MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Remove from Library"), "minus.circle",
                                                          {})
                                        : MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Add to Library"), "plus.circle",
                                                          {});
        // The action is bound to the membership its label showed. If the membership changes while
        // the menu is open, the click still does what the entry said instead of the reverse.
        library.action = [self, isInLibrary] {
            if (self)
                self->toggleLibrary(isInLibrary);
        };
        // Disabled during this menu's own update and also while the environment reports a pending
        // change of the same playlist.
        library.enabled = !m_isUpdatingLibrary && !environment->isPlaylistMutationPending(m_playlist.id);
        entries.append(library);
    }
    appendFavorites(entries, FavoritesContextMenu::menuItem(m_playlist, environment));
    appendShare(entries, ShareLinks::link(m_playlist), environment);
    // Kept in a member because each rebuild replaces the whole list; entries added from outside
    // would otherwise vanish at the first library update.
    entries.append(m_trailing);
    setEntries(std::move(entries));
}

void PlaylistMenuModel::setTrailingEntries(QList<MenuEntry> entries)
{
    m_trailing = std::move(entries);
    rebuild();
}

// Writes the opposite of `isInLibrary`: true removes the playlist, false adds it. The flag goes up
// before the task is spawned, so a second call returns early, and each way out of the task goes
// through finish(), which lowers it again.
void PlaylistMenuModel::toggleLibrary(bool isInLibrary)
{
    if (m_isUpdatingLibrary)
        return;
    m_isUpdatingLibrary = true;
    rebuild();
    ItemMenuEnvironment *environment = m_context.environment;
    const MusicAccountMutationOwner owner = environment->currentOwner();
    const Playlist playlist = m_playlist;
    QPointer<PlaylistMenuModel> self = this;
    // The only part of the task that needs the menu. The write itself works on copies and the
    // environment, so it goes on when the menu is closed.
    auto finish = [self] {
        if (!self)
            return;
        self->m_isUpdatingLibrary = false;
        self->rebuild();
    };
    spawn([environment, owner, playlist, isInLibrary, finish]() -> Task<void> {
        // Tested when the task runs, not at the click: the account may have changed or another
        // change of this playlist may have begun, and then nothing is written.
        if (!(environment->currentOwner() == owner) || environment->isPlaylistMutationPending(playlist.id)) {
            finish();
            co_return;
        }
        std::exception_ptr failure;
        try {
            Task<void> writing = environment->setPlaylistInLibrary(playlist, !isInLibrary);
            co_await writing;
        } catch (const CancellationError &) {
            // A cancelled write gives neither haptic nor error, but the entry still has to be
            // enabled again.
            finish();
            co_return;
        } catch (...) {
            failure = std::current_exception();
        }
        // The account may also change during the write. Its outcome is then reported to nobody, as
        // the user now signed in did not ask for it.
        const bool sameOwner = environment->currentOwner() == owner;
        if (!failure && sameOwner)
            environment->successHaptic();
        else if (failure && sameOwner)
            environment->presentLibraryUpdateError(failure);
        // Comes last, so that the rebuild reads the library state after the write and the label
        // can change sides.
        finish();
    });
}

namespace ItemMenuBuilder {

// Dresses an album as a playlist, the form in which the menus navigate to an album. The album's
// own thumbnail wins; the fallback is used only when it has none.
Playlist albumDetailPlaylist(const Album &album, const std::optional<QUrl> &fallbackThumbnailURL)
{
    Playlist playlist;
    playlist.id = album.id;
    playlist.title = album.title;
    playlist.thumbnailURL = album.thumbnailURL ? album.thumbnailURL : fallbackThumbnailURL;
    playlist.trackCount = album.trackCount;
    const QString artists = album.artistsDisplay();
    if (!artists.isEmpty()) {
        Artist author;
        // The display text carries no artist id, so an inline one is made from it. However many
        // artists the text names, the result is a single author.
        author.id = Artist::inlineId(artists, QStringLiteral("album-artist"));
        author.name = artists;
        author.profileKind = ArtistProfileKind::unknown;
        playlist.author = author;
    }
    playlist.canDelete = false;
    playlist.libraryTargetId = album.libraryTargetId;
    return playlist;
}

// Compares without the "VL" prefix, so both spellings of an id match. Playlists with these ids get
// no library entry in their menu.
bool isLibraryExempt(const QString &playlistId)
{
    const QString id = withoutVL(playlistId);
    return id == u"LM" || id == u"RDPN" || id == u"SE" || id == u"FEmusic_library_privately_owned_tracks";
}

// Either sign is enough: an endpoint stored on the playlist or an id that parses as a mood
// category.
bool isMoodCategory(const Playlist &playlist)
{
    return playlist.moodCategoryEndpoint.has_value() || MoodCategory::parseId(playlist.id).has_value();
}

// Favorites, ratings, library and playlist entries need a signed-in user. Signed out, and without
// a play callback, the menu is Start Radio, Share when there is a link, Play Next and Add to
// Queue, followed by the artist and album entries the options allow.
ContextMenuModel *songMenu(const Song &song, const SongMenuOptions &options, const MenuContext &context,
                           QObject *parent)
{
    ItemMenuEnvironment *environment = context.environment;
    auto *model = new ContextMenuModel(parent);
    const bool signedIn = environment->isSignedIn();
    QList<MenuEntry> entries;
    if (context.play) {
        entries.append(MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Play"), "play.fill", context.play));
        entries.append(MenuEntry::separator());
    }
    // The ratings rely on this test; the favorites entry makes the same one itself.
    if (signedIn) {
        appendFavorites(entries, FavoritesContextMenu::menuItem(song, environment));
        appendRatings(entries, song, environment);
        entries.append(MenuEntry::separator());
    }
    entries.append(MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Start Radio"), "dot.radiowaves.left.and.right",
                         [environment, song] { environment->startRadio(song); }));
    if (signedIn) {
        // A caller that knows the song's library state passes it with the matching action, and the
        // label follows it. Without it the state is unknown here, so the entry only offers to add.
        if (options.libraryToggle) {
            const SongLibraryToggle toggle = *options.libraryToggle;
            entries.append(toggle.isInLibrary ? MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Remove from Library"), "minus.circle",
                                                                toggle.toggle)
                                              : MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Add to Library"), "plus.circle",
                                                                toggle.toggle));
        } else {
            entries.append(
                MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Add to Library"), "plus.circle",
                                [environment, song] { environment->addSongToLibrary(song); }));
        }
    }
    if (context.client && signedIn) {
        MenuEntry submenu;
        submenu.kind = MenuEntryKind::Submenu;
        submenu.key = QStringLiteral("Add to Playlist");
        // A child of the song menu, so it is destroyed along with it; the entry holds only a
        // QPointer. Building it sends no request, as loading waits until the submenu appears.
        submenu.submenu = new AddToPlaylistMenuModel(song, context.client, environment, model);
        // Taken from the submenu, so that the entry and the opened submenu carry the same title
        // and symbol.
        submenu.label = submenu.submenu->title();
        submenu.symbol = submenu.submenu->symbol();
        entries.append(submenu);
    }
    // Without a share link this separator and the next one meet, and visibleRows() shows just one
    // of them.
    entries.append(MenuEntry::separator());
    appendShare(entries, ShareLinks::link(song), environment);
    entries.append(MenuEntry::separator());
    appendQueueEntries(entries, song, environment);

    std::optional<Artist> artist;
    if (options.showsGoToArtist) {
        // The first artist with a navigable id wins. If the first of two has no such id and the
        // second has one, the entry leads to the second; if none has, there is no entry.
        for (const Artist &candidate : song.artists) {
            if (isNavigableArtistId(candidate.id)) {
                artist = candidate;
                break;
            }
        }
    }
    std::optional<Album> album;
    // An album that lacks a proper album id has no page to open, so it gets no entry.
    if (options.showsGoToAlbum && song.album && isAlbumId(song.album->id))
        album = song.album;
    if (artist || album)
        entries.append(MenuEntry::separator());
    if (artist)
        entries.append(navigation(QT_TRANSLATE_NOOP("ItemMenu", "Go to Artist"), "person", *artist, context));
    // The song's thumbnail stands in when its album has none.
    if (album)
        entries.append(navigation(QT_TRANSLATE_NOOP("ItemMenu", "Go to Album"), "square.stack",
                                  albumDetailPlaylist(*album, song.thumbnailURL), context));
    model->setEntries(std::move(entries));
    return model;
}

// `isAudiobook` changes only the label and symbol of the first entry. The play callback of the
// context is not used here; playing goes through the environment.
ContextMenuModel *albumMenu(const Album &album, bool isAudiobook, const MenuContext &context, QObject *parent)
{
    ItemMenuEnvironment *environment = context.environment;
    auto *model = new ContextMenuModel(parent);
    QList<MenuEntry> entries;
    // Only navigation takes the playlist form. Playing, favorites and sharing below keep the album
    // itself, so a pin is stored as an album.
    const Playlist detail = albumDetailPlaylist(album, std::nullopt);
    entries.append(isAudiobook ? navigation(QT_TRANSLATE_NOOP("ItemMenu", "View Audiobook"), "books.vertical",
                                            detail, context)
                               : navigation(QT_TRANSLATE_NOOP("ItemMenu", "View Album"), "square.stack",
                                            detail, context));
    entries.append(MenuEntry::separator());
    entries.append(MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Play"), "play.fill",
                                   [environment, album] { environment->playAlbum(album); }));
    entries.append(MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Play Next"), "text.insert",
                                   [environment, album] { environment->playAlbumNext(album); }));
    entries.append(MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Add to Queue"), "text.append",
                                   [environment, album] { environment->addAlbumToQueue(album); }));
    entries.append(MenuEntry::separator());
    appendFavorites(entries, FavoritesContextMenu::menuItem(album, environment));
    appendShare(entries, ShareLinks::link(album), environment);
    model->setEntries(std::move(entries));
    return model;
}

// Returns the concrete type, so that the caller can add its own entries with setTrailingEntries().
PlaylistMenuModel *playlistMenu(const Playlist &playlist, const MenuContext &context, QObject *parent)
{
    return new PlaylistMenuModel(playlist, context, parent);
}

ContextMenuModel *artistMenu(const Artist &artist, const MenuContext &context, QObject *parent)
{
    auto *model = new ContextMenuModel(parent);
    QList<MenuEntry> entries;
    // Any kind but profile, unknown included, is labelled as an artist.
    entries.append(artist.profileKind == ArtistProfileKind::profile
                       ? navigation(QT_TRANSLATE_NOOP("ItemMenu", "View Profile"), "person.crop.circle",
                                    artist, context)
                       : navigation(QT_TRANSLATE_NOOP("ItemMenu", "View Artist"), "person", artist, context));
    entries.append(MenuEntry::separator());
    appendFavorites(entries, FavoritesContextMenu::menuItem(artist, context.environment));
    appendShare(entries, ShareLinks::link(artist), context.environment);
    model->setEntries(std::move(entries));
    return model;
}

ContextMenuModel *showMenu(const PodcastShow &show, const MenuContext &context, QObject *parent)
{
    auto *model = new ContextMenuModel(parent);
    QList<MenuEntry> entries;
    entries.append(navigation(QT_TRANSLATE_NOOP("ItemMenu", "View Podcast"), "mic.fill", show, context));
    entries.append(MenuEntry::separator());
    appendFavorites(entries, FavoritesContextMenu::menuItem(show, context.environment));
    appendShare(entries, ShareLinks::link(show), context.environment);
    model->setEntries(std::move(entries));
    return model;
}

// Queue and share work on the episode's playback song. Unlike a song menu, this one has no
// favorites, rating, library or playlist entries, signed in or not.
ContextMenuModel *episodeMenu(const PodcastEpisode &episode, bool showsViewPodcast, const MenuContext &context,
                              QObject *parent)
{
    ItemMenuEnvironment *environment = context.environment;
    const Song song = episode.playbackSong();
    auto *model = new ContextMenuModel(parent);
    QList<MenuEntry> entries;
    if (context.play) {
        entries.append(MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Play"), "play.fill", context.play));
        entries.append(MenuEntry::separator());
    }
    appendQueueEntries(entries, song, environment);
    entries.append(MenuEntry::separator());
    appendShare(entries, ShareLinks::link(song), environment);
    // Needs both the show's id and its title. The show passed on is pieced together from the
    // episode and borrows the episode's thumbnail, so its other fields keep their defaults.
    if (showsViewPodcast && episode.showBrowseId && episode.showTitle) {
        PodcastShow show;
        show.id = *episode.showBrowseId;
        show.title = *episode.showTitle;
        show.thumbnailURL = episode.thumbnailURL;
        entries.append(MenuEntry::separator());
        entries.append(navigation(QT_TRANSLATE_NOOP("ItemMenu", "View Podcast"), "mic.fill", show, context));
    }
    model->setEntries(std::move(entries));
    return model;
}

// Returns null for a mood category and for an item that is none of the four kinds, so the caller
// has to be ready for no menu.
ContextMenuModel *homeItemMenu(const HomeSectionItem &item, const MenuContext &context, QObject *parent)
{
    if (const Song *song = item.asSong())
        return songMenu(*song, SongMenuOptions{}, context, parent);
    MenuContext withoutPlay = context;
    // The callback is meant for songs here. Clearing it also keeps the playlist menu, which stores
    // its context, from holding on to it.
    withoutPlay.play = nullptr;
    if (const Album *album = item.asAlbum())
        return albumMenu(*album, false, withoutPlay, parent);
    if (const Playlist *playlist = item.asPlaylist())
        return isMoodCategory(*playlist) ? nullptr : playlistMenu(*playlist, withoutPlay, parent);
    if (const Artist *artist = item.asArtist())
        return artistMenu(*artist, withoutPlay, parent);
    return nullptr;
}

// The kind picks the menu, and the accessor is tested as well: when the two do not agree, the
// result is null. Unlike on the home page, a mood category found as a playlist does get a menu,
// though without a Play entry.
ContextMenuModel *searchItemMenu(const SearchResultItem &item, const MenuContext &context, QObject *parent)
{
    MenuContext withoutPlay = context;
    withoutPlay.play = nullptr;
    switch (item.kind()) {
    case SearchResultItem::Kind::song:
    case SearchResultItem::Kind::video:
        // Videos share the song menu and, like episodes below, keep the play callback; the other
        // kinds get the context without it.
        return item.asSong() ? songMenu(*item.asSong(), SongMenuOptions{}, context, parent) : nullptr;
    case SearchResultItem::Kind::album:
    case SearchResultItem::Kind::audiobook:
        return item.asAlbum()
                   ? albumMenu(*item.asAlbum(), item.kind() == SearchResultItem::Kind::audiobook, withoutPlay, parent)
                   : nullptr;
    case SearchResultItem::Kind::artist:
    case SearchResultItem::Kind::profile:
        return item.asArtist() ? artistMenu(*item.asArtist(), withoutPlay, parent) : nullptr;
    case SearchResultItem::Kind::playlist:
        return item.asPlaylist() ? playlistMenu(*item.asPlaylist(), withoutPlay, parent) : nullptr;
    case SearchResultItem::Kind::podcastShow:
        return item.asPodcastShow() ? showMenu(*item.asPodcastShow(), withoutPlay, parent) : nullptr;
    case SearchResultItem::Kind::podcastEpisode:
        return item.asPodcastEpisode() ? episodeMenu(*item.asPodcastEpisode(), true, context, parent) : nullptr;
    }
    // Each case above returns, so this is reached only with a kind that has no case.
    return nullptr;
}

} // namespace ItemMenuBuilder

} // namespace tamro
