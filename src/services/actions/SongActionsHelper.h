#pragma once

// The one place where a menu, card, row or page turns a choice on a song or
// a playlist into a call on the services that own the data. Stateless;
// main thread only. Work started here runs in tasks nobody keeps: stale
// results are caught by owner and validity checks, not by cancelling.

#include "async/Clock.h"
#include "async/Error.h"
#include "async/Task.h"
#include "models/Playlist.h"
#include "models/Song.h"
#include "platform/dialogs/DialogPresenter.h"
#include "services/player/PlayerTypes.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <functional>
#include <optional>
#include <variant>

namespace tamro {

class LibraryMutationActions;
class LibraryMutationBroadcaster;
class LibraryViewModel;
class PlayerService;
class SongLikeStatusManager;
class YTMusicClientProtocol;

namespace SongActionsHelper {

using OwnerSource = std::function<MusicAccountMutationOwner()>;

// Where the flows find their neighbours. Unset members fall back to the
// process-wide ones; tests set their own.
struct Environment
{
    LibraryMutationActions *mutations = nullptr;
    LibraryMutationBroadcaster *broadcaster = nullptr;
    DialogPresenter *presenter = nullptr;
    Clock *clock = nullptr;
};
void setEnvironment(Environment environment);

struct PlaylistCreationRequest
{
    YTMusicClientProtocol *client = nullptr;
    // The songs the playlist starts with; empty for an empty playlist.
    QStringList videoIds;
    std::optional<QUrl> thumbnailURL;
    // Whether the request still belongs to the account that made it.
    std::function<bool()> isValid;
};

class PlaylistCreationFailure : public Error, public RecoverableError
{
public:
    PlaylistCreationFailure(QString message, QString recoverySuggestion);
    QString message;
    QString recoverySuggestion_;
    QString userMessage() const override { return message; }
    QString recoverySuggestion() const override { return recoverySuggestion_; }
    friend bool operator==(const PlaylistCreationFailure &a, const PlaylistCreationFailure &b)
    {
        return a.message == b.message && a.recoverySuggestion_ == b.recoverySuggestion_;
    }

    static PlaylistCreationFailure nameRequired();
    static PlaylistCreationFailure switchedAccounts();
    static PlaylistCreationFailure connection();
};

using PlaylistCreationResult = std::variant<Playlist, PlaylistCreationFailure>;

// Ratings: the account is read now, the rating is enqueued in a task.
void likeSong(const Song &song, SongLikeStatusManager &likeStatusManager);
void unlikeSong(const Song &song, SongLikeStatusManager &likeStatusManager);
void dislikeSong(const Song &song, SongLikeStatusManager &likeStatusManager);
void undislikeSong(const Song &song, SongLikeStatusManager &likeStatusManager);

void addToQueueNext(const Song &song, PlayerService &playerService);
void addToQueueLast(const Song &song, PlayerService &playerService);

// Through the library pipeline with a 0.5 s reconciliation; errors
// (cancellation included) reach the caller.
Task<void> addPlaylistToLibrary(Playlist playlist, YTMusicClientProtocol &client, LibraryViewModel *libraryViewModel,
                                std::function<void()> onMutationApplied = {});
Task<void> removePlaylistFromLibrary(Playlist playlist, YTMusicClientProtocol &client,
                                     LibraryViewModel *libraryViewModel, std::function<void()> onMutationApplied = {});

// Error haptic, then an alert made from the error.
void presentLibraryUpdateError(std::exception_ptr error);

// The naming dialog. `completion` runs at most once, not at all on Cancel
// or when `onWillCreate` refuses. The handle ends with the whole flow.
TaskHandle<void> presentCreatePlaylistDialog(QString informativeText, PlaylistCreationRequest request,
                                             std::function<bool()> onWillCreate,
                                             std::function<void(PlaylistCreationResult)> completion);
void presentPlaylistCreationError(const PlaylistCreationFailure &failure);

// Asks, then deletes for the owner current when asked. The handle ends with
// the whole flow.
TaskHandle<void> confirmDeletePlaylist(Playlist playlist, YTMusicClientProtocol &client,
                                       LibraryViewModel *libraryViewModel, OwnerSource currentOwner,
                                       std::function<void()> onConfirm = {});
Task<void> deletePlaylist(Playlist playlist, YTMusicClientProtocol &client, LibraryViewModel *libraryViewModel,
                          MusicAccountMutationOwner owner, OwnerSource currentOwner);

} // namespace SongActionsHelper

} // namespace tamro
