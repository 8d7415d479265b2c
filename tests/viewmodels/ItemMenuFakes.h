/*
 * Answers the menus' questions from public fields the test sets, and turns the actions they
 * trigger into strings in one ordered log. Actions don't feed back into the state: `like` leaves
 * `liked` alone, and a library write changes neither `inLibrary` nor `pending`. The library write
 * is the one action that takes time, on the clock passed in. Playlist creation is captured with
 * its callbacks, for the test to run as the dialog would.
 */
#pragma once

// A recording stand-in for the item menus' environment: the sign-in state,
// ratings and library state as the test sets them, every action logged.

#include "ItemMenuEnvironment.h"

#include "async/ManualClock.h"

#include <QSet>
#include <QStringList>

namespace tamro::test {

class FakeEnvironment : public ItemMenuEnvironment
{
public:
    // Keeps only a reference, so the clock must outlive the environment.
    explicit FakeEnvironment(Clock &clock) : m_clock(clock) {}

    bool signedIn = true;
    // `liked` and `disliked` hold video ids, the other two playlist ids. Nothing keeps a song from
    // being in both rating sets.
    QSet<QString> liked, disliked, inLibrary, pending;
    MusicAccountMutationOwner owner{QStringLiteral("A"), 1};
    QStringList log;
    // The library write: waits 1 s, then throws this when set.
    std::exception_ptr libraryError;
    // Runs after the wait and before the outcome, for a change that lands mid-write, such as a new
    // `owner`. It may also set `libraryError`, which is read only afterwards.
    std::function<void()> duringLibraryWrite;
    // Holds what one create-playlist request passed in. Neither callback is run here, so creation
    // goes no further until the test calls them.
    struct Dialog
    {
        QString text;
        SongActionsHelper::PlaylistCreationRequest request;
        std::function<bool()> onWillCreate;
        std::function<void(SongActionsHelper::PlaylistCreationResult)> completion;
    };
    QList<Dialog> dialogs;
    // The like store rows' like controls read; none: no control.
    SongLikeStatusManager *likes = nullptr;
    // The favorites store the favorites entries edit; none: no entry.
    FavoritesManager *favorites = nullptr;

    bool isSignedIn() const override { return signedIn; }
    SongLikeStatusManager *likeStatusManager() const override { return likes; }
    FavoritesManager *favoritesManager() const override { return favorites; }
    bool isLiked(const Song &song) const override { return liked.contains(song.videoId); }
    bool isDisliked(const Song &song) const override { return disliked.contains(song.videoId); }
    bool isPlaylistInLibrary(const QString &id) const override { return inLibrary.contains(id); }
    bool isPlaylistMutationPending(const QString &id) const override { return pending.contains(id); }
    MusicAccountMutationOwner currentOwner() const override { return owner; }
    Clock &clock() override { return m_clock; }

    void like(const Song &s) override { log << "like:" + s.videoId; }
    void unlike(const Song &s) override { log << "unlike:" + s.videoId; }
    void dislike(const Song &s) override { log << "dislike:" + s.videoId; }
    void undislike(const Song &s) override { log << "undislike:" + s.videoId; }
    void playNext(const Song &s) override { log << "playNext:" + s.videoId; }
    void addToQueue(const Song &s) override { log << "addToQueue:" + s.videoId; }
    void startRadio(const Song &s) override { log << "startRadio:" + s.videoId; }
    void addSongToLibrary(const Song &s) override { log << "addSongToLibrary:" + s.videoId; }
    void playAlbum(const Album &a) override { log << "playAlbum:" + a.id; }
    void playAlbumNext(const Album &a) override { log << "playAlbumNext:" + a.id; }
    void addAlbumToQueue(const Album &a) override { log << "addAlbumToQueue:" + a.id; }
    void playPlaylist(const Playlist &p) override { log << "playPlaylist:" + p.id; }
    Task<void> setPlaylistInLibrary(Playlist playlist, bool add) override
    {
        // Logged before the wait, so an attempt shows even if it fails later: adding "PL1" gives
        // "library:PL1:add".
        log << QStringLiteral("library:%1:%2").arg(playlist.id, add ? QStringLiteral("add") : QStringLiteral("remove"));
        // The coroutine uses members again after this wait, so the environment must outlive a
        // pending write.
        co_await m_clock.sleep(std::chrono::seconds(1));
        if (duringLibraryWrite)
            duringLibraryWrite();
        if (libraryError)
            std::rethrow_exception(libraryError);
    }
    // The exception itself is dropped; the log shows only that an alert was asked for, not which
    // error caused it.
    void presentLibraryUpdateError(std::exception_ptr) override { log << "alert"; }
    void successHaptic() override { log << "haptic"; }
    void share(const QUrl &url) override { log << "share:" + url.toString(); }
    void addSongToPlaylist(const Song &s, const AddToPlaylistOption &o) override
    {
        // Both ids are logged, the song's first: "addSongToPlaylist:v1:PL1".
        log << "addSongToPlaylist:" + s.videoId + ":" + o.playlistId;
    }
    void dropAddToPlaylistCache() override { log << "dropCache"; }
    void presentCreatePlaylistDialog(QString text, SongActionsHelper::PlaylistCreationRequest request,
                                     std::function<bool()> onWillCreate,
                                     std::function<void(SongActionsHelper::PlaylistCreationResult)> completion) override
    {
        dialogs.append({text, request, onWillCreate, completion});
    }

private:
    Clock &m_clock;
};

} // namespace tamro::test
