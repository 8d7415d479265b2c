#pragma once

// What the playlist pages need of the player, the library and the window
// beside their view model, as narrow interfaces the app implements over its
// services and tests replace with recording fakes. A null member hides what
// needs it.

#include "async/Clock.h"
#include "async/Task.h"
#include "models/Album.h"
#include "models/Playlist.h"
#include "models/Song.h"
#include "services/player/PlayerService.h"

#include <QObject>

#include <functional>
#include <optional>

namespace tamro {

class FeedAccountPort;
class ItemMenuEnvironment;
class LanguageModelBackend;
class PlaylistLikesPort;
class PlaylistTrackRemovalPort;
class SidebarPinnedItemsManager;
class YTMusicClientProtocol;

class PlaylistPlaybackPort : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    using InstalledQueue = PlayerService::InstalledQueue;

    virtual MusicPlaybackIntent beginIntent(bool allowsPriorTerminalEvent) = 0;
    // None when a newer intent exists.
    virtual std::optional<InstalledQueue> installQueue(const QList<Song> &songs, int startingAt,
                                                       bool deferringSmartShuffleFill, MusicPlaybackIntent intent) = 0;
    // The queue-load generation; none when the ticket went stale.
    virtual Task<std::optional<qint64>> startInstalledQueue(InstalledQueue installed) = 0;
    virtual qint64 queueLoadGeneration() const = 0;
    virtual void appendOriginalTracks(const QList<Song> &songs) = 0;
    virtual Task<void> endQueueLoading(qint64 generation) = 0;
    virtual void insertNextInQueue(const QList<Song> &songs) = 0;
    virtual void appendToQueue(const QList<Song> &songs) = 0;
    // Opens its own intent.
    virtual Task<void> playQueue(QList<Song> songs, int startingAt) = 0;
    virtual ShuffleMode shuffleMode() const = 0;
    virtual void setShuffleMode(ShuffleMode mode) = 0;
    virtual std::optional<QString> currentVideoId() const = 0;
    virtual bool isPlaying() const = 0;

signals:
    void nowPlayingChanged();
};

// The library state the header shows and the writes behind its toggle and
// the row's Remove. Writes throw on failure and CancellationError when
// superseded; `applied` runs once the library models show the change.
class PlaylistLibraryPort : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    using Applied = std::function<void()>;

    // False without the window's library.
    virtual bool containsPlaylist(const QString &playlistId) const = 0;
    virtual bool containsAlbum(const QString &albumId, const std::optional<QString> &targetPlaylistId) const = 0;
    // Returns once the library was refreshed `reconciliationDelay` after
    // the change was applied.
    virtual Task<void> setPlaylistInLibrary(Playlist playlist, bool add, Duration reconciliationDelay,
                                            Applied applied) = 0;
    virtual Task<void> setAlbumInLibrary(Album album, QString targetPlaylistId, bool add, Duration reconciliationDelay,
                                         Applied applied) = 0;
    virtual Task<void> removeSongFromPlaylist(Song song, PlaylistTrackRemovalPort &page) = 0;
    // Asks, then deletes; `onConfirm` runs on the user's yes.
    virtual void confirmDeletePlaylist(Playlist playlist, std::function<void()> onConfirm) = 0;

signals:
    void changed();
};

struct PlaylistPageEnvironment
{
    PlaylistPlaybackPort *player = nullptr;
    // Liked Music's batches while the page is shown.
    PlaylistLikesPort *likes = nullptr;
    FeedAccountPort *account = nullptr;
    SidebarPinnedItemsManager *pins = nullptr;
    PlaylistLibraryPort *library = nullptr;
    ItemMenuEnvironment *menus = nullptr;
    // Null or unavailable: no Refine.
    LanguageModelBackend *languageModel = nullptr;
    // Runs the haptic of a finished library toggle (true: success).
    std::function<void(bool)> haptic;
};

} // namespace tamro
