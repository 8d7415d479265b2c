/*
 * Binds the abstract menu environment to a bundle of borrowed services, handed over once at
 * construction. The plain pointers stay the same for the adapter's life, while the client and the
 * library come from functions and may differ between two clicks. The methods check what they need
 * before use, so a partly filled bundle still works.
 */
#pragma once

// The item menus' environment over the app's services: the sign-in state,
// ratings, the player, the library pipeline and the share picker.

#include "menus/ItemMenuEnvironment.h"

#include <QPointer>

#include <functional>

namespace tamro {

class AuthService;
class LibraryViewModel;
class PlayerService;
class SongLikeStatusManager;
class YTMusicClientProtocol;

class ItemMenuEnvironmentAdapter : public ItemMenuEnvironment
{
public:
    // Each member may be left at its default; the menu actions that depend on it then have no
    // effect or report failure.
    struct Services
    {
        // Null reads as signed out.
        AuthService *auth = nullptr;
        PlayerService *player = nullptr;
        SongLikeStatusManager *likes = nullptr;
        // Both the function and the pointer it returns may be empty, so callers test both and do
        // not keep the result.
        std::function<YTMusicClientProtocol *()> client;
        // The library the menus read and write; may give none.
        std::function<LibraryViewModel *()> library;
    };
    explicit ItemMenuEnvironmentAdapter(Services services);
    // Refers to the adapter's own member, so it is valid only while the adapter lives.
    const Services &services() const { return m_s; }

    bool isSignedIn() const override;
    bool isLiked(const Song &song) const override;
    bool isDisliked(const Song &song) const override;
    bool isPlaylistInLibrary(const QString &playlistId) const override;
    bool isPlaylistMutationPending(const QString &playlistId) const override;
    MusicAccountMutationOwner currentOwner() const override;
    Clock &clock() override;

    void like(const Song &song) override;
    void unlike(const Song &song) override;
    void dislike(const Song &song) override;
    void undislike(const Song &song) override;
    void playNext(const Song &song) override;
    void addToQueue(const Song &song) override;
    void startRadio(const Song &song) override;
    void addSongToLibrary(const Song &song) override;

    void playAlbum(const Album &album) override;
    void playAlbumNext(const Album &album) override;
    void addAlbumToQueue(const Album &album) override;
    void playPlaylist(const Playlist &playlist) override;

    // Throws `CancellationError` when there is no client.
    Task<void> setPlaylistInLibrary(Playlist playlist, bool inLibrary) override;
    void presentLibraryUpdateError(std::exception_ptr error) override;
    void successHaptic() override;
    void share(const QUrl &url) override;

    void addSongToPlaylist(const Song &song, const AddToPlaylistOption &option) override;
    void dropAddToPlaylistCache() override;
    void presentCreatePlaylistDialog(QString informativeText, SongActionsHelper::PlaylistCreationRequest request,
                                     std::function<bool()> onWillCreate,
                                     std::function<void(SongActionsHelper::PlaylistCreationResult)> completion) override;
    // May be null; callers have to check.
    SongLikeStatusManager *likeStatusManager() const override { return m_s.likes; }

private:
    // Set in the constructor and not replaced afterwards.
    Services m_s;
};

} // namespace tamro
