#pragma once

// What the item menus read and call of the app's services: the sign-in
// state, ratings, the player, the library pipeline, the share picker. The
// app implements it over its services; tests replace it with a recording
// fake.

#include "async/Clock.h"
#include "async/Task.h"
#include "models/Album.h"
#include "models/Playlist.h"
#include "models/Song.h"
#include "services/actions/SongActionsHelper.h"
#include "services/player/PlayerTypes.h"

#include <QString>
#include <QUrl>

#include <exception>

namespace tamro {

class SongLikeStatusManager;

class ItemMenuEnvironment
{
public:
    virtual ~ItemMenuEnvironment() = default;

    // Signed in and not a guest.
    virtual bool isSignedIn() const = 0;
    virtual bool isLiked(const Song &song) const = 0;
    virtual bool isDisliked(const Song &song) const = 0;
    // False without a library view model.
    virtual bool isPlaylistInLibrary(const QString &playlistId) const = 0;
    virtual bool isPlaylistMutationPending(const QString &playlistId) const = 0;
    virtual MusicAccountMutationOwner currentOwner() const = 0;
    virtual Clock &clock() = 0;

    virtual void like(const Song &song) = 0;
    virtual void unlike(const Song &song) = 0;
    virtual void dislike(const Song &song) = 0;
    virtual void undislike(const Song &song) = 0;
    virtual void playNext(const Song &song) = 0;
    virtual void addToQueue(const Song &song) = 0;
    // Begins the playback intent now, then plays the song's radio.
    virtual void startRadio(const Song &song) = 0;
    virtual void addSongToLibrary(const Song &song) = 0;

    virtual void playAlbum(const Album &album) = 0;
    virtual void playAlbumNext(const Album &album) = 0;
    virtual void addAlbumToQueue(const Album &album) = 0;
    virtual void playPlaylist(const Playlist &playlist) = 0;

    // Adds or removes through the library pipeline; throws what it throws.
    virtual Task<void> setPlaylistInLibrary(Playlist playlist, bool inLibrary) = 0;
    virtual void presentLibraryUpdateError(std::exception_ptr error) = 0;
    virtual void successHaptic() = 0;

    virtual void share(const QUrl &url) = 0;

    // Add to Playlist.
    virtual void addSongToPlaylist(const Song &song, const AddToPlaylistOption &option) = 0;
    // Drops every cached add-to-playlist answer and its pending writes.
    virtual void dropAddToPlaylistCache() = 0;
    virtual void presentCreatePlaylistDialog(QString informativeText,
                                             SongActionsHelper::PlaylistCreationRequest request,
                                             std::function<bool()> onWillCreate,
                                             std::function<void(SongActionsHelper::PlaylistCreationResult)> completion)
        = 0;

    // The like-status store row like controls observe; none by default.
    virtual SongLikeStatusManager *likeStatusManager() const { return nullptr; }
};

} // namespace tamro
