/*
 * Turns a loaded playlist or album into the page's header texts, buttons and row menus, and
 * carries out the gestures made there. Reads go through the model's optional detail and give empty
 * results until it is loaded. Changes in the model, account, pins, library and language model all
 * arrive at the view as headerChanged. Playback, library toggles and track removal run as static
 * coroutines that get what they need as arguments and hold the page, player and library weakly,
 * because these may go away while a coroutine is suspended.
 */
#include "PlaylistDetailPageViewModel.h"

#include "PlaylistPageText.h"
#include "async/DiagnosticsLogger.h"
#include "async/Error.h"
#include "feed/FeedPorts.h"
#include "likes/LikeButtonModel.h"
#include "menus/ItemMenuBuilder.h"
#include "models/Thumbnails.h"
#include "playerbar/PlayerBarNavigation.h"
#include "services/api/YTMusicError.h"
#include "services/player/AlbumPlaybackActions.h"
#include "services/intelligence/RefineIntelligence.h"
#include "services/player/PlaylistPlaybackActions.h"
#include "services/sidebar/SidebarPinnedItemsManager.h"

#include <QCoreApplication>

using namespace std::chrono_literals;

namespace tamro {

using namespace PlaylistPageText;

PlaylistDetailPageViewModel::PlaylistDetailPageViewModel(PlaylistDetailViewModel *model,
                                                         PlaylistPageEnvironment environment, QObject *parent)
    : PlaylistPageBase(model, std::move(environment), parent)
{
    // One signal covers the whole header, so each source that headerButtons or the header texts
    // read has to be connected here; a new condition without its connection would leave the header
    // stale. The ports are optional and are tested again wherever they are used.
    connect(this, &PlaylistPageBase::detailChanged, this, &PlaylistDetailPageViewModel::headerChanged);
    connect(model, &PlaylistDetailViewModel::isRemovingTrackChanged, this, &PlaylistDetailPageViewModel::headerChanged);
    if (m_env.account)
        connect(m_env.account, &FeedAccountPort::changed, this, &PlaylistDetailPageViewModel::headerChanged);
    if (m_env.pins)
        connect(m_env.pins, &SidebarPinnedItemsManager::itemsChanged, this, &PlaylistDetailPageViewModel::headerChanged);
    if (m_env.library)
        connect(m_env.library, &PlaylistLibraryPort::changed, this, &PlaylistDetailPageViewModel::headerChanged);
    if (m_env.player)
        connect(m_env.player, &PlaylistPlaybackPort::nowPlayingChanged, this,
                &PlaylistDetailPageViewModel::nowPlayingChanged);
    if (m_env.languageModel) {
        // Created just when there is a language model; refineAvailable tests the pointer before
        // asking it.
        m_intelligence = new BackendRefineIntelligence(m_env.languageModel, this);
        connect(m_intelligence, &RefineIntelligence::availabilityChanged, this,
                &PlaylistDetailPageViewModel::headerChanged);
    }
    // Its destruction with the page cancels a running refinement.
    m_refineSheet = new RefinePlaylistSheetModel(m_intelligence, this);
}

PlaylistDetailPageViewModel::~PlaylistDetailPageViewModel() = default;

// ---- window calls --------------------------------------------------------------

// ---- state -----------------------------------------------------------------

QString PlaylistDetailPageViewModel::kindText() const
{
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    return detail ? QLocale().toUpper(contentKindText(*detail)) : QString();
}

QString PlaylistDetailPageViewModel::metadataText() const
{
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    return detail ? PlaylistPageText::metadataText(*detail) : QString();
}

QList<Artist> PlaylistDetailPageViewModel::headerArtists() const
{
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    return detail ? PlaylistPageText::headerArtists(*detail) : QList<Artist>();
}

QVariantList PlaylistDetailPageViewModel::headerArtistRows() const
{
    QVariantList rows;
    // Artists that cannot be opened stay in the list with isLink false: the view's index goes back
    // to openHeaderArtist, which counts in the same unfiltered list.
    for (const Artist &artist : headerArtists())
        rows.append(QVariantMap{{QStringLiteral("name"), artist.name}, {QStringLiteral("isLink"), isNavigable(artist)}});
    return rows;
}

bool PlaylistDetailPageViewModel::allowsLikeActions() const
{
    // Without an account port this is false, which also takes the sidebar and library buttons out
    // of the header.
    return m_env.account && m_env.account->allowsPersonalActions();
}

bool PlaylistDetailPageViewModel::isPlaying() const
{
    return m_env.player && m_env.player->isPlaying();
}

bool PlaylistDetailPageViewModel::isInLibrary() const
{
    if (!m_env.library)
        return false;
    // An album is looked up by its id together with the library target id, which is known once the
    // detail has loaded; until then the id alone is passed. Other playlists are looked up by id.
    if (isAlbumID(playlist().id)) {
        const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
        return m_env.library->containsAlbum(playlist().id, detail ? detail->libraryTargetId : std::nullopt);
    }
    return m_env.library->containsPlaylist(playlist().id);
}

bool PlaylistDetailPageViewModel::canRemoveTrack(const Song &song) const
{
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    // The detail must be a deletable playlist that is neither an album nor uploads, and the song
    // must carry its playlistSetVideoId. While one removal is running no other can be offered.
    return detail && !m_model->isRemovingTrack() && detail->canDelete && !isAlbumID(detail->id)
        && !isUploadsID(detail->id) && song.playlistSetVideoId.has_value();
}

std::optional<SidebarPinnedItem> PlaylistDetailPageViewModel::pinItem() const
{
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    // Empty in two cases: the detail is not loaded, or it is loaded but yields no pinnable item.
    return detail ? SidebarPinnedItem::from(*detail) : std::nullopt;
}

bool PlaylistDetailPageViewModel::refineAvailable() const
{
    return m_intelligence && m_intelligence->isAvailable();
}

void PlaylistDetailPageViewModel::openRefineSheet()
{
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    // The sheet is given the tracks loaded so far; without a detail it stays closed.
    if (detail)
        m_refineSheet->present(detail->tracks);
}

// ---- header row ------------------------------------------------------------

QList<PlaylistDetailPageViewModel::HeaderButton> PlaylistDetailPageViewModel::headerButtons() const
{
    // The list is built afresh from the current state on each call, and both the drawn rows and
    // triggerHeaderButton use it, so the conditions for showing a button and for acting on it
    // cannot drift apart.
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    if (!detail)
        return {};
    const bool album = isAlbumID(detail->id);
    const bool uploads = isUploadsID(detail->id);
    const bool signedIn = allowsLikeActions();
    // One playable track is enough. When there is none, the three playback buttons stay in place
    // but are disabled.
    const bool playable = !playableTracks(detail->tracks, fallbackArtist(*detail), fallbackAlbum(*detail)).isEmpty();
    QList<HeaderButton> buttons{
        {QStringLiteral("play"), tr("Play"), QStringLiteral("play.fill"), playable, true},
        {QStringLiteral("playNext"), tr("Play Next"), QStringLiteral("text.insert"), playable},
        {QStringLiteral("addToQueue"), tr("Add to Queue"), QStringLiteral("text.append"), playable},
    };
    const std::optional<SidebarPinnedItem> pin = pinItem();
    if (signedIn && !uploads && pin) {
        // The title names the present state and the tooltip the action a click takes, so a pinned
        // item reads "In Sidebar" but offers "Remove from Sidebar".
        const bool pinned = m_env.pins && m_env.pins->isPinned(*pin);
        buttons.append({QStringLiteral("sidebar"), pinned ? tr("In Sidebar") : tr("Add to Sidebar"),
                        pinned ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("sidebar.left"), true, false,
                        false, pinned ? tr("Remove from Sidebar") : tr("Add to Sidebar")});
    }
    if (signedIn && Playlist::supportsLibraryToggle(detail->id)) {
        const bool inLibrary = isInLibrary();
        // Off while a toggle is still running, and for an album without a library target id, since
        // runLibraryToggle has nothing to write to in that case.
        const bool enabled = !m_libraryActivity && !(album && !detail->libraryTargetId);
        buttons.append({QStringLiteral("library"), inLibrary ? tr("Added to Library") : tr("Add to Library"),
                        inLibrary ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("plus.circle"), enabled});
    }
    if (!album && !uploads && refineAvailable())
        buttons.append({QStringLiteral("refine"), tr("Refine"), QStringLiteral("sparkles")});
    // The last three values are enabled, prominent and destructive.
    if (!album && !uploads && detail->canDelete)
        buttons.append({QStringLiteral("delete"), tr("Delete Playlist"), QStringLiteral("trash"), true, false, true});
    return buttons;
}

QVariantList PlaylistDetailPageViewModel::headerButtonRows() const
{
    // Plain maps, because the view cannot read the C++ struct; it passes key back to
    // triggerHeaderButton.
    QVariantList rows;
    for (const HeaderButton &button : headerButtons()) {
        rows.append(QVariantMap{
            {QStringLiteral("key"), button.key},
            {QStringLiteral("title"), button.title},
            {QStringLiteral("icon"), button.icon},
            {QStringLiteral("enabled"), button.enabled},
            {QStringLiteral("prominent"), button.prominent},
            {QStringLiteral("destructive"), button.destructive},
            {QStringLiteral("tooltip"), button.tooltip},
        });
    }
    return rows;
}

void PlaylistDetailPageViewModel::triggerHeaderButton(const QString &key)
{
    // The buttons are computed again rather than taken from what was drawn: a key whose button has
    // since gone matches nothing, and one that has become disabled is ignored. The loop owns its
    // copy of the list, so an action that emits headerChanged, as toggleLibrary does, cannot
    // disturb it.
    for (const HeaderButton &button : headerButtons()) {
        if (button.key != key)
            continue;
        if (!button.enabled)
            return;
        // Each key from headerButtons needs its branch here; a key without one would be accepted
        // and do nothing.
        if (key == QLatin1String("play"))
            playAll();
        else if (key == QLatin1String("playNext"))
            addToQueue(true);
        else if (key == QLatin1String("addToQueue"))
            addToQueue(false);
        else if (key == QLatin1String("sidebar"))
            toggleSidebarPin();
        else if (key == QLatin1String("library"))
            toggleLibrary();
        else if (key == QLatin1String("refine"))
            openRefineSheet();
        else if (key == QLatin1String("delete"))
            deletePlaylist();
        return;
    }
}

// ---- playback --------------------------------------------------------------

QList<Song> PlaylistDetailPageViewModel::playableTracks(const QList<Song> &tracks,
                                                        const std::optional<QString> &fallbackArtist,
                                                        const std::optional<Album> &fallbackAlbum)
{
    // Unplayable songs are dropped first, so positions in the result are not row numbers. The
    // fallbacks are passed along for songsForQueue to use on the remaining songs.
    QList<Song> playable;
    for (const Song &song : tracks) {
        if (song.isPlayable)
            playable.append(song);
    }
    return QueueSongMetadata::songsForQueue(playable, fallbackArtist, fallbackAlbum);
}

void PlaylistDetailPageViewModel::playAll()
{
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    if (!detail || !m_env.player)
        return;
    const QList<Song> initial = playableTracks(detail->tracks, fallbackArtist(*detail), fallbackAlbum(*detail));
    if (initial.isEmpty())
        return;
    startPlayback(initial, 0, *detail);
}

void PlaylistDetailPageViewModel::playRow(int row)
{
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    // Translates the row into a position among the playable tracks: when row 1 of three cannot be
    // played, row 2 has to start at position 1. A negative result means there is nothing to start
    // from.
    const int start = detail ? playablePosition(detail->tracks, row) : -1;
    if (start < 0 || !m_env.player)
        return;
    startPlayback(playableTracks(detail->tracks, fallbackArtist(*detail), fallbackAlbum(*detail)), start, *detail);
}

void PlaylistDetailPageViewModel::startPlayback(const QList<Song> &initial, int start, const PlaylistDetail &detail)
{
    // Taken in the gesture, so a later gesture supersedes this one.
    const MusicPlaybackIntent intent = m_env.player->beginIntent(false);
    // The coroutine shares ownership of the model through m_modelHold, so the model outlives the
    // page if the sequence is still using it. The fallbacks are worked out now, from the same
    // detail as the initial songs.
    m_playback = spawn(runLoadAndPlay(m_modelHold, m_env.player, initial, start, intent, fallbackArtist(detail),
                                      fallbackAlbum(detail)));
}

// Named, not anonymous: the load-and-play coroutine's frame holds one.
namespace playlist_detail_page {
// Lets go of the playlist view model on a later turn: the last holder
// deletes it, and not from inside a step that is still returning into it.
struct ReleaseLater
{
    // Refers to the coroutine's own parameter, which lives in its frame and is destroyed after the
    // locals of the body, so the reference is still valid in the destructor.
    std::shared_ptr<PlaylistDetailViewModel> &model;
    ~ReleaseLater()
    {
        // The queued call owns the pointer after the move and drops it once it has run. Without an
        // application object there is no event loop to post to, and the parameter releases the
        // model in place.
        if (model && QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), [held = std::move(model)] {},
                                      Qt::QueuedConnection);
    }
};
} // namespace playlist_detail_page

Task<void> PlaylistDetailPageViewModel::runLoadAndPlay(std::shared_ptr<PlaylistDetailViewModel> model,
                                                       QPointer<PlaylistPlaybackPort> player, QList<Song> initial,
                                                       int start, MusicPlaybackIntent intent,
                                                       std::optional<QString> fallbackArtist, Album fallbackAlbum)
{
    // Declared first, so it is destroyed last of the body's locals and covers the early returns
    // and the caught exceptions as well.
    const playlist_detail_page::ReleaseLater release{model};
    if (!model || !player)
        co_return;
    std::optional<qint64> generation;
    try {
        // The tracks loaded so far are installed at once, so playback need not wait for the
        // remaining pages; the player is told whether more are to come.
        const bool hasMore = model->hasMore();
        const std::optional<PlaylistPlaybackPort::InstalledQueue> ticket =
            player->installQueue(initial, start, hasMore, intent);
        if (!ticket)
            co_return;
        // The generation identifies the queue that was started and is compared again after the
        // long waits below. Without one the sequence ends here.
        generation = co_await player->startInstalledQueue(*ticket);
        if (!generation)
            co_return;
        co_await model->loadAllRemaining();
        // Waiting for a running removal as well means that the track list read below already
        // reflects its outcome, whether the track went or was put back.
        co_await model->waitForTrackRemovalToFinish();
        // Both may have changed during the waits: the player can be gone, or a later gesture can
        // have started another queue, to which these tracks must not be added.
        if (!player || player->queueLoadGeneration() != *generation)
            co_return;
        // Read after the waits so that it includes the pages loaded meanwhile; a detail that has
        // been cleared gives an empty list.
        const std::optional<PlaylistDetail> &detail = model->playlistDetail();
        const QList<Song> full = detail ? playableTracks(detail->tracks, fallbackArtist, fallbackAlbum) : QList<Song>();
        // The initial songs go in for comparison because they are already in the queue and should
        // not be added a second time.
        player->appendOriginalTracks(PlaylistPlaybackActions::remainingTracks(initial, full));
        // Reached even when there was nothing to append, so the player still learns that loading
        // this queue is over.
        co_await player->endQueueLoading(*generation);
    } catch (const CancellationError &) {
    } catch (...) {
        // The installed queue stays as it is.
        qCWarning(lcPlayer) << "Playlist playback sequence failed:" << localizedDescription(std::current_exception());
    }
}

void PlaylistDetailPageViewModel::addToQueue(bool next)
{
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    if (!detail || !m_env.player)
        return;
    // Counts and order are those of the playable songs, so an unplayable track is neither queued
    // nor included in the logged number.
    const QList<Song> songs = playableTracks(detail->tracks, fallbackArtist(*detail), fallbackAlbum(*detail));
    if (songs.isEmpty())
        return;
    if (next) {
        m_env.player->insertNextInQueue(songs);
        qCInfo(lcUI, "Added %lld songs to play next", qlonglong(songs.size()));
    } else {
        m_env.player->appendToQueue(songs);
        qCInfo(lcUI, "Added %lld songs to end of queue", qlonglong(songs.size()));
    }
}

// ---- sidebar, library, deletion -----------------------------------------------

void PlaylistDetailPageViewModel::toggleSidebarPin()
{
    const std::optional<SidebarPinnedItem> pin = pinItem();
    // The same pinItem decides the button's pinned state, so the item toggled is the one the
    // header asked about.
    if (m_env.pins && pin)
        m_env.pins->toggle(*pin);
}

void PlaylistDetailPageViewModel::toggleLibrary()
{
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    // A set m_libraryActivity blocks a second toggle, so two opposite writes from this page cannot
    // overlap.
    if (!detail || !Playlist::supportsLibraryToggle(detail->id) || m_libraryActivity || !m_env.library)
        return;
    const QUuid operationID = QUuid::createUuid();
    // Set before the task is spawned: finishLibraryActivity clears a matching id, so a task that
    // finished at once would otherwise leave its id behind and the button disabled. The signal
    // after it redraws the button as disabled.
    m_libraryActivity = operationID;
    emit headerChanged();
    // Captured once, so the write aims at the opposite of what the user saw even if the library
    // changes while it runs.
    const bool wasInLibrary = isInLibrary();
    m_libraryTask = spawn(runLibraryToggle(this, m_env.library, operationID, *detail, playlist(), wasInLibrary,
                                           m_env.haptic));
}

void PlaylistDetailPageViewModel::finishLibraryActivity(const QUuid &operationID)
{
    // May be called twice for one toggle, by the library port through the callback and by the
    // coroutine at its end. The second call finds no id, or that of a newer toggle, and must leave
    // it alone.
    if (m_libraryActivity != operationID)
        return;
    m_libraryActivity.reset();
    emit headerChanged();
}

Task<void> PlaylistDetailPageViewModel::runLibraryToggle(QPointer<PlaylistDetailPageViewModel> self,
                                                         QPointer<PlaylistLibraryPort> library, QUuid operationID,
                                                         PlaylistDetail detail, Playlist playlist, bool wasInLibrary,
                                                         std::function<void(bool)> haptic)
{
    // Holds its captures by value because it is handed to the library port and may be kept beyond
    // this frame.
    const std::function<void()> finish = [self, operationID] {
        if (self)
            self->finishLibraryActivity(operationID);
    };
    // Captures by reference, which is sound because it is called just within this coroutine and
    // haptic lives in its frame. An empty haptic is skipped.
    const std::function<void(bool)> play = [&haptic](bool success) {
        if (haptic)
            haptic(success);
    };
    try {
        // Thrown to share the cancellation path: the activity is cleared with no failure haptic
        // and no error in the log.
        if (!library)
            throw CancellationError();
        if (isAlbumID(detail.id)) {
            // The header disables its button in this case, but toggleLibrary itself does not test
            // for it. The id is logged at debug level alone, and the error line leaves it out.
            if (!detail.libraryTargetId) {
                qCDebug(lcAPI, "Album library target is unavailable for %s", qUtf8Printable(detail.id));
                qCCritical(lcAPI, "Album library target is unavailable");
                play(false);
                finish();
                co_return;
            }
            Album album;
            album.id = detail.id;
            album.title = detail.title;
            // Without an author the album keeps its default artists.
            if (detail.author)
                album.artists = QList<Artist>{*detail.author};
            album.thumbnailURL = detail.thumbnailURL;
            album.trackCount = detail.trackCount;
            album.libraryTargetId = detail.libraryTargetId;
            // The wanted state is passed, not a flip: an album that was in the library is sent
            // false. The port also receives finish, so it can clear the activity before this wait
            // ends.
            co_await library->setAlbumInLibrary(album, *detail.libraryTargetId, !wasInLibrary, 500ms, finish);
        } else {
            co_await library->setPlaylistInLibrary(playlist, !wasInLibrary, 500ms, finish);
        }
        play(true);
        finish();
    } catch (const CancellationError &) {
        // A cancelled toggle is neither success nor failure, so it gives no haptic.
        finish();
    } catch (...) {
        qCCritical(lcAPI, "Failed to update library status: %s",
                   qUtf8Printable(localizedDescription(std::current_exception())));
        // The failure haptic comes before the header is enabled again; no library state is kept
        // here, so the button goes back to whatever the port reports.
        play(false);
        finish();
    }
}

void PlaylistDetailPageViewModel::deletePlaylist()
{
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    if (!detail || !m_env.library)
        return;
    // A Playlist is assembled from the loaded detail, so the port gets the title and canDelete as
    // the page shows them.
    Playlist target;
    target.id = detail->id;
    target.title = detail->title;
    target.description = detail->description;
    target.thumbnailURL = detail->thumbnailURL;
    target.trackCount = detail->trackCount;
    target.author = detail->author;
    target.canDelete = detail->canDelete;
    // The page may be closed before the port calls back, hence the weak pointer. A handler in
    // m_onPlaylistDeleted replaces the default step, which pops the navigation stack unless it is
    // empty.
    m_env.library->confirmDeletePlaylist(target, [self = QPointer(this)] {
        if (!self)
            return;
        if (self->m_onPlaylistDeleted) {
            self->m_onPlaylistDeleted();
        } else if (NavigationPath *stack = self->path(); stack && !stack->isEmpty()) {
            stack->pop();
        }
    });
}

// ---- rows --------------------------------------------------------------------

QObject *PlaylistDetailPageViewModel::rowMenu(int row)
{
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    // The row comes from the view and may be out of date when the list has just become shorter.
    if (!detail || row < 0 || row >= detail->tracks.size())
        return nullptr;
    // A copy, because the menu's actions run later, when the track list may have changed.
    const Song song = detail->tracks[row];
    QList<MenuEntry> entries;
    auto *menu = new ContextMenuModel(this);
    // Bound to the entry: rows may shift while the menu is open.
    const auto play = [self = QPointer(this), song] {
        // Looks the song up again at the click: if a removal moved it from row 5 to row 4, row 4
        // is played, and if it has gone nothing happens.
        if (const int at = self ? self->rowOf(song) : -1; at >= 0)
            self->playRow(at);
    };
    if (ContextMenuModel *shared = songMenu(song, play, menu))
        entries = shared->entries();
    if (canRemoveTrack(song)) {
        // The separator is added just when shared entries come before it, so a menu holding the
        // removal alone does not start with one.
        if (!entries.isEmpty())
            entries.append(MenuEntry::separator());
        // The macro marks the text for translation in the ItemMenu context and returns it
        // untranslated. Model and library are captured weakly, since the action can fire after
        // either has gone.
        MenuEntry remove = MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Remove from Playlist"), "minus.circle",
                                           [model = QPointer(m_model), library = QPointer(m_env.library), song] {
                                               spawn(runRemoval(model, library, song));
                                           });
        remove.destructive = true;
        entries.append(remove);
    }
    if (entries.isEmpty()) {
        // With nothing to offer the caller gets null rather than an empty menu, and the unused
        // object is freed now instead of staying with the page as its parent.
        delete menu;
        return nullptr;
    }
    menu->setEntries(entries);
    return menu;
}

QObject *PlaylistDetailPageViewModel::likeButton(int row)
{
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    if (!detail || row < 0 || row >= detail->tracks.size())
        return nullptr;
    // May give null, which is passed on; the sign-in state is read when the button is created.
    LikeButtonModel *model = LikeButtonModel::create(detail->tracks[row], m_env.menus, allowsLikeActions());
    if (model)
        model->setNestedInButton(false);
    return model;
}

Task<void> PlaylistDetailPageViewModel::runRemoval(QPointer<PlaylistDetailViewModel> model,
                                                   QPointer<PlaylistLibraryPort> library, Song song)
{
    // Tested when the coroutine starts, since both are weak pointers taken when the menu was
    // built.
    if (!model || !library)
        co_return;
    try {
        // The write rolls the row back and reports its own failures.
        co_await library->removeSongFromPlaylist(song, *model);
    } catch (...) {
    }
}

void PlaylistDetailPageViewModel::open(const NavigationDestination &value)
{
    // A page without a navigation path ignores the request.
    if (NavigationPath *stack = path())
        stack->push(value);
}

void PlaylistDetailPageViewModel::openRowArtist(int row, int link)
{
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    if (!detail || row < 0 || row >= detail->tracks.size())
        return;
    const std::optional<QList<Artist>> artists =
        trackArtists(detail->tracks[row], fallbackArtist(*detail), detail->author);
    // The link index counts within this row's artists. There may be none at all, and an index out
    // of range or an artist without a page is ignored.
    if (artists && link >= 0 && link < artists->size() && isNavigable(artists->at(link)))
        open(artists->at(link));
}

void PlaylistDetailPageViewModel::openHeaderArtist(int index)
{
    // Uses the list headerArtistRows was built from, so the index from the view fits; it is
    // checked all the same, because the detail can change between drawing and click.
    const QList<Artist> artists = headerArtists();
    if (index >= 0 && index < artists.size() && isNavigable(artists[index]))
        open(artists[index]);
}

// ---- appearance --------------------------------------------------------------

} // namespace tamro
