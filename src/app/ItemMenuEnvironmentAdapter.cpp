/*
 * Forwards the item menus' questions and commands to the app's services. Ratings, playback and
 * sign-in go through the pointers in `m_s`; the client and the library are asked for through their
 * functions at each call, so a change of either is seen by the next click. A missing service makes
 * a question answer with its empty value and a command do nothing. The exception is
 * `setPlaylistInLibrary`, which throws when there is no client, because its caller awaits the
 * outcome.
 */
#include "ItemMenuEnvironmentAdapter.h"

#include "models/library/LibraryContentIdentity.h"
#include "platform/diagnostics/HapticService.h"
#include "platform/share/SharePicker.h"
#include "services/api/APICache.h"
#include "services/auth/AuthService.h"
#include "services/library/LibraryMutationActions.h"
#include "services/library/LibraryViewModel.h"
#include "services/likes/SongLikeStatusManager.h"
#include "services/player/AlbumPlaybackActions.h"
#include "services/player/PlayerService.h"
#include "services/player/PlaylistPlaybackActions.h"

namespace tamro {

// Nothing here deletes the services, so they must outlive the adapter.
ItemMenuEnvironmentAdapter::ItemMenuEnvironmentAdapter(Services services)
    : m_s(std::move(services))
{
}

bool ItemMenuEnvironmentAdapter::isSignedIn() const
{
    // A logged-in state is not enough: with guest mode on the answer is false even for `loggedIn`.
    // The null check comes first, so a bundle without `auth` counts as signed out.
    return m_s.auth && m_s.auth->state().is(AuthState::loggedIn) && !m_s.auth->isGuestModeEnabled();
}

bool ItemMenuEnvironmentAdapter::isLiked(const Song &song) const
{
    // Without the ratings service a song is neither liked nor disliked: this and `isDisliked` both
    // give false.
    return m_s.likes && m_s.likes->isLiked(song);
}

bool ItemMenuEnvironmentAdapter::isDisliked(const Song &song) const
{
    return m_s.likes && m_s.likes->isDisliked(song);
}

bool ItemMenuEnvironmentAdapter::isPlaylistInLibrary(const QString &playlistId) const
{
    // Two checks are needed: calling an empty `std::function` throws, and a function that is set
    // may still give no library.
    LibraryViewModel *library = m_s.library ? m_s.library() : nullptr;
    // Matching is left to `LibraryContentIdentity` instead of a plain lookup of the id in the
    // list. No library means not saved.
    return library && LibraryContentIdentity::containsPlaylist(playlistId, library->libraryPlaylistIds());
}

bool ItemMenuEnvironmentAdapter::isPlaylistMutationPending(const QString &playlistId) const
{
    // Asks the same shared object that `addSongToPlaylist` writes through, so the answer does not
    // depend on anything in `m_s`.
    return LibraryMutationActions::shared().isPlaylistMutationPending(playlistId);
}

MusicAccountMutationOwner ItemMenuEnvironmentAdapter::currentOwner() const
{
    // Without a player the caller gets a default-built owner, not an error.
    return m_s.player ? m_s.player->currentAccountMutationOwner() : MusicAccountMutationOwner{};
}

Clock &ItemMenuEnvironmentAdapter::clock()
{
    return Clock::system();
}

void ItemMenuEnvironmentAdapter::like(const Song &song)
{
    // The helper takes the manager by reference, so a null one has to be stopped here; the other
    // three rating methods do the same.
    if (m_s.likes)
        SongActionsHelper::likeSong(song, *m_s.likes);
}

void ItemMenuEnvironmentAdapter::unlike(const Song &song)
{
    if (m_s.likes)
        SongActionsHelper::unlikeSong(song, *m_s.likes);
}

void ItemMenuEnvironmentAdapter::dislike(const Song &song)
{
    if (m_s.likes)
        SongActionsHelper::dislikeSong(song, *m_s.likes);
}

void ItemMenuEnvironmentAdapter::undislike(const Song &song)
{
    if (m_s.likes)
        SongActionsHelper::undislikeSong(song, *m_s.likes);
}

void ItemMenuEnvironmentAdapter::playNext(const Song &song)
{
    if (m_s.player)
        SongActionsHelper::addToQueueNext(song, *m_s.player);
}

void ItemMenuEnvironmentAdapter::addToQueue(const Song &song)
{
    if (m_s.player)
        SongActionsHelper::addToQueueLast(song, *m_s.player);
}

void ItemMenuEnvironmentAdapter::startRadio(const Song &song)
{
    // This check has to come before the intent, which the player itself hands out.
    if (!m_s.player)
        return;
    // The intent is taken in the click, before the task starts.
    const MusicPlaybackIntent intent = m_s.player->beginMusicPlaybackIntent(std::nullopt, false);
    // Not awaited: the method returns to the menu while the radio is started, and its result is
    // not reported here.
    spawn(m_s.player->playWithRadio(song, intent));
}

void ItemMenuEnvironmentAdapter::addSongToLibrary(const Song &song)
{
    if (m_s.player)
        m_s.player->addToLibrary(song);
}

void ItemMenuEnvironmentAdapter::playAlbum(const Album &album)
{
    // Fetched per click and not kept. Album and playlist playback need both the client and the
    // player; if either is missing the click does nothing.
    YTMusicClientProtocol *client = m_s.client ? m_s.client() : nullptr;
    if (m_s.player && client)
        AlbumPlaybackActions::playAlbum(album, *client, *m_s.player);
}

void ItemMenuEnvironmentAdapter::playAlbumNext(const Album &album)
{
    YTMusicClientProtocol *client = m_s.client ? m_s.client() : nullptr;
    if (m_s.player && client)
        AlbumPlaybackActions::addAlbumToQueueNext(album, *client, *m_s.player);
}

void ItemMenuEnvironmentAdapter::addAlbumToQueue(const Album &album)
{
    YTMusicClientProtocol *client = m_s.client ? m_s.client() : nullptr;
    if (m_s.player && client)
        AlbumPlaybackActions::addAlbumToQueueLast(album, *client, *m_s.player);
}

void ItemMenuEnvironmentAdapter::playPlaylist(const Playlist &playlist)
{
    YTMusicClientProtocol *client = m_s.client ? m_s.client() : nullptr;
    if (m_s.player && client)
        PlaylistPlaybackActions::playPlaylist(playlist, *client, *m_s.player);
}

// A coroutine, so `playlist` is taken by value: a reference could dangle once the task is
// suspended.
Task<void> ItemMenuEnvironmentAdapter::setPlaylistInLibrary(Playlist playlist, bool inLibrary)
{
    YTMusicClientProtocol *client = m_s.client ? m_s.client() : nullptr;
    // Returning normally would look like a finished write to the awaiting caller; the exception
    // says that nothing was written.
    if (!client)
        throw CancellationError();
    // Unlike the client, the library may be null: it is handed on as a pointer, and the write goes
    // ahead without one.
    LibraryViewModel *library = m_s.library ? m_s.library() : nullptr;
    // Only one branch runs, so `playlist` is moved once: true for `inLibrary` builds the adding
    // task, false the removing one. An exception from the chosen task leaves through the
    // `co_await` to the caller.
    Task<void> writing = inLibrary ? SongActionsHelper::addPlaylistToLibrary(std::move(playlist), *client, library)
                                   : SongActionsHelper::removePlaylistFromLibrary(std::move(playlist), *client, library);
    co_await writing;
}

void ItemMenuEnvironmentAdapter::presentLibraryUpdateError(std::exception_ptr error)
{
    SongActionsHelper::presentLibraryUpdateError(error);
}

void ItemMenuEnvironmentAdapter::successHaptic()
{
    HapticService::perform(HapticService::FeedbackType::success);
}

void ItemMenuEnvironmentAdapter::share(const QUrl &url)
{
    // With no shared picker the request is dropped silently.
    if (SharePicker *picker = SharePicker::shared())
        picker->show(url);
}

void ItemMenuEnvironmentAdapter::addSongToPlaylist(const Song &song, const AddToPlaylistOption &option)
{
    YTMusicClientProtocol *client = m_s.client ? m_s.client() : nullptr;
    // Runs on its own after the menu call returns. Without a client no task is started, and the
    // caller is not told.
    if (client)
        spawn(LibraryMutationActions::shared().addSongToPlaylist(song, option, *client));
}

void ItemMenuEnvironmentAdapter::dropAddToPlaylistCache()
{
    // This is the app-wide cache, so other readers of these entries through `APICache::shared()`
    // lose them too.
    APICache::shared().invalidate(QStringLiteral("playlist/get_add_to_playlist:"));
}

void ItemMenuEnvironmentAdapter::presentCreatePlaylistDialog(
    QString informativeText, SongActionsHelper::PlaylistCreationRequest request, std::function<bool()> onWillCreate,
    std::function<void(SongActionsHelper::PlaylistCreationResult)> completion)
{
    SongActionsHelper::presentCreatePlaylistDialog(std::move(informativeText), std::move(request),
                                                   std::move(onWillCreate), std::move(completion));
}

} // namespace tamro
