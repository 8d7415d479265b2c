#pragma once

// The narrow views the player holds of services that live elsewhere.

#include "async/Task.h"
#include "models/Playlist.h"
#include "models/Song.h"

#include <QString>

#include <functional>
#include <optional>

namespace tamro {

class YTMusicClientProtocol;

// Whether account writes are possible: the sign-in service's state.
class PlayerAuthState
{
public:
    virtual ~PlayerAuthState() = default;
    virtual bool isLoggedIn() const = 0;
    virtual bool isGuestModeEnabled() const = 0;
    // Whether a saved playback session belongs to the guest; the auth service refines this.
    virtual bool shouldPersistGuestPlaybackState() const { return isGuestModeEnabled() || !isLoggedIn(); }
};

// The rating cache the current track's like status is read from.
class SongLikeStatusSource
{
public:
    virtual ~SongLikeStatusSource() = default;
    virtual quint64 cacheGeneration() const = 0;
    virtual QString activeAccountID() const = 0;
    virtual std::optional<LikeStatus> cachedStatus(const QString &videoId, const QString &accountID) const = 0;
    // A like or dislike carried by the restored session, recorded under the launch account.
    virtual void setRestoredStatus(LikeStatus status, const QString &videoId) = 0;
    // Ends the rating session at an identity boundary.
    virtual void invalidateSession(bool clearsActiveCache, bool publishesRollbackEvents) = 0;
    // A status the service reported for the active account; false, and
    // nothing stored, while a local rating of the song must be preserved.
    virtual bool setStatus(LikeStatus status, const QString &videoId) = 0;
    // Changes with every rating of the song under that account; 0 when never rated.
    virtual quint64 ratingRevision(const QString &videoId, const QString &accountID) const = 0;
    // Shows `status` at once and sends it; the task yields the song's final
    // status once the rating has settled, and never fails.
    virtual TaskHandle<LikeStatus> enqueueRating(const Song &song, LikeStatus status, const QString &accountID,
                                                 YTMusicClientProtocol *client,
                                                 std::optional<LikeStatus> visibleBaseline) = 0;
};

// The detector of sub-tracks of a long mix.
class NowPlayingTracklistUpdating
{
public:
    virtual ~NowPlayingTracklistUpdating() = default;
    virtual void update(const std::optional<Song> &track, double duration) = 0;
};

// A library view as saving the queue as a playlist reaches it.
class QueuePlaylistLibraryView
{
public:
    virtual ~QueuePlaylistLibraryView() = default;
    virtual void markNeedsReloadOnActivation() = 0;
    // Shows the playlist at once, before the service lists it.
    virtual void addToLibrary(const Playlist &playlist) = 0;
    virtual void discardOptimisticPlaylist(const QString &playlistId) = 0;
};

// The library's write machinery as saving the queue as a playlist uses it.
class QueuePlaylistLibrary
{
public:
    virtual ~QueuePlaylistLibrary() = default;
    // Runs `write` as one tracked library write, which an account-boundary
    // drain waits for; throws CancellationError when the boundary fence
    // refuses it. Errors of `write` pass through unchanged.
    virtual Task<void> withAccountBoundaryTracking(std::function<Task<void>()> write) = 0;
    virtual void invalidateResponseCaches() = 0;
    // The live registered library views, in registration order.
    virtual QList<QueuePlaylistLibraryView *> activeLibraryViewModels() const = 0;
    // Has the views reconcile the created playlist with the service while
    // `whileValid` holds; answers whether that succeeded.
    virtual Task<bool> reconcileCreatedPlaylist(Playlist playlist, std::function<bool()> whileValid) = 0;
};

} // namespace tamro
