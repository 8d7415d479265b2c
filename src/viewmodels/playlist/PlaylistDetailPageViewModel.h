#pragma once

// The playlist and album page: what its header shows (kind, title, artist
// links, counts, the action row), the rows, playback from a row or the
// header, the library toggle, the row menus and the refine sheet. It holds
// the playlist view model and answers the window's playlist-page calls by
// forwarding to it. Sequences that outlive the page (playback, library
// writes, removals) are static tasks holding both models by QPointer.

#include "PlaylistDetailViewModel.h"
#include "PlaylistPagePorts.h"
#include "PlaylistTrackListModel.h"
#include "async/KeyedTask.h"
#include "feed/PageChrome.h"
#include "widgets/PullToRefreshState.h"

#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class ContextMenuModel;

class PlaylistDetailPageViewModel : public PlaylistPageModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page factory")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(int loadingState READ loadingStateValue NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY loadingStateChanged)
    Q_PROPERTY(bool errorRetryable READ errorRetryable NOTIFY loadingStateChanged)
    Q_PROPERTY(bool showsError READ showsError NOTIFY loadingStateChanged)
    Q_PROPERTY(bool showsPlayerBar READ showsPlayerBar NOTIFY loadingStateChanged)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY loadingStateChanged)
    Q_PROPERTY(tamro::PlayerBarModel *playerBar READ playerBar NOTIFY playerBarChanged)
    Q_PROPERTY(QObject *audioOutputs READ audioOutputs NOTIFY playerBarChanged)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY detailChanged)
    Q_PROPERTY(QString kindText READ kindText NOTIFY detailChanged)
    Q_PROPERTY(QString detailTitle READ detailTitle NOTIFY detailChanged)
    Q_PROPERTY(QString metadataText READ metadataText NOTIFY detailChanged)
    Q_PROPERTY(QUrl artworkUrl READ artworkUrl NOTIFY detailChanged)
    Q_PROPERTY(bool isAlbum READ isAlbum NOTIFY detailChanged)
    // [{name, isLink}]; empty: no author line.
    Q_PROPERTY(QVariantList headerArtists READ headerArtistRows NOTIFY detailChanged)
    // [{key, title, icon, enabled, prominent, destructive, tooltip}] in row order.
    Q_PROPERTY(QVariantList headerButtons READ headerButtonRows NOTIFY headerChanged)
    Q_PROPERTY(tamro::PlaylistTrackListModel *tracks READ tracks CONSTANT)
    Q_PROPERTY(bool allowsLikeActions READ allowsLikeActions NOTIFY headerChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY nowPlayingChanged)
    Q_PROPERTY(tamro::PullToRefreshController *pullToRefresh READ pullToRefresh CONSTANT)

public:
    struct HeaderButton
    {
        QString key;
        QString title;
        QString icon;
        bool enabled = true;
        bool prominent = false;
        bool destructive = false;
        QString tooltip;
    };

    // Takes `model`.
    PlaylistDetailPageViewModel(PlaylistDetailViewModel *model, PlaylistPageEnvironment environment,
                                QObject *parent = nullptr);
    ~PlaylistDetailPageViewModel() override;

    PlaylistDetailViewModel *viewModel() const { return m_model; }
    const Playlist &playlist() const { return m_model->playlist(); }

    // PlaylistPageModel, forwarded.
    void setNavigationPath(NavigationPath *path) override { m_chrome.setNavigationPath(path); }
    void handleLikeStatusChange(const LikeStatusPort::Event &event) override;
    Task<void> ensureLoaded() override;
    bool isRemovingTrack() const override;
    Task<bool> performRefresh() override;

    // Takes `bar` (made for this page).
    void setPlayerBar(PlayerBarModel *bar, QObject *audioOutputs);
    PlayerBarModel *playerBar() const { return m_chrome.playerBar(); }
    QObject *audioOutputs() const { return m_chrome.audioOutputs(); }
    // Deleted playlists go here instead of closing the page.
    void setOnPlaylistDeleted(std::function<void()> callback) { m_onPlaylistDeleted = std::move(callback); }

    QString title() const { return playlist().title; }
    int loadingStateValue() const;
    QString errorTitle() const;
    QString errorMessage() const;
    bool errorRetryable() const;
    bool showsError() const;
    bool showsPlayerBar() const;
    bool isLoadingMore() const;
    bool hasDetail() const { return m_model->playlistDetail().has_value(); }
    QString kindText() const;
    QString detailTitle() const;
    QString metadataText() const;
    QUrl artworkUrl() const;
    bool isAlbum() const;
    QList<Artist> headerArtists() const;
    QVariantList headerArtistRows() const;
    QList<HeaderButton> headerButtons() const;
    QVariantList headerButtonRows() const;
    PlaylistTrackListModel *tracks() const { return m_tracks; }
    bool allowsLikeActions() const;
    bool isPlaying() const;
    PullToRefreshController *pullToRefresh() const { return m_pull; }

    bool isInLibrary() const;
    bool isLibraryMutationInFlight() const { return m_libraryActivity.has_value(); }
    bool canRemoveTrack(const Song &song) const;
    // The playable songs, completed for the queue from the fallbacks.
    static QList<Song> playableTracks(const QList<Song> &tracks, const std::optional<QString> &fallbackArtist,
                                      const std::optional<Album> &fallbackAlbum);

    // The page is on screen: loads from idle, and on Liked Music applies
    // the like batches itself.
    Q_INVOKABLE void setShown(bool shown);
    Q_INVOKABLE void retry();
    Q_INVOKABLE void playRow(int row);
    Q_INVOKABLE void loadMoreIfNeeded(int row);
    // The row's menu, owned by the caller's presentation; null when empty.
    Q_INVOKABLE QObject *rowMenu(int row);
    // The row's like control, owned by QML; null without a like store.
    Q_INVOKABLE QObject *likeButton(int row);
    Q_INVOKABLE void openRowArtist(int row, int link);
    Q_INVOKABLE void openHeaderArtist(int index);
    Q_INVOKABLE void triggerHeaderButton(const QString &key);

    void playAll();
    void addToQueue(bool next);
    void toggleSidebarPin();
    void toggleLibrary();
    void deletePlaylist();

    // The playback sequence of the last gesture, while it runs (tests).
    TaskHandle<void> playbackTask() const { return m_playback; }
    TaskHandle<void> libraryTask() const { return m_libraryTask; }
    TaskHandle<void> loadTask() const { return m_loadTask.handle(); }

signals:
    void loadingStateChanged();
    void playerBarChanged();
    void detailChanged();
    void headerChanged();
    void nowPlayingChanged();

private:
    static Task<void> runLoadAndPlay(QPointer<PlaylistDetailViewModel> model, QPointer<PlaylistPlaybackPort> player,
                                     QList<Song> initial, int start, MusicPlaybackIntent intent,
                                     std::optional<QString> fallbackArtist, Album fallbackAlbum);
    static Task<void> runLibraryToggle(QPointer<PlaylistDetailPageViewModel> self,
                                       QPointer<PlaylistLibraryPort> library, QUuid operationID,
                                       PlaylistDetail detail, Playlist playlist, bool wasInLibrary,
                                       std::function<void(bool)> haptic);
    static Task<void> runRemoval(QPointer<PlaylistDetailViewModel> model, QPointer<PlaylistLibraryPort> library,
                                 Song song);
    void finishLibraryActivity(const QUuid &operationID);
    void startPlayback(const QList<Song> &initial, int start, const PlaylistDetail &detail);
    void updateLoadTask();
    void applyLikeBatch();
    void updateRoute();
    void open(const NavigationDestination &value);
    std::optional<SidebarPinnedItem> pinItem() const;
    bool refineAvailable() const;

    PlaylistDetailViewModel *m_model;
    PlaylistPageEnvironment m_env;
    PageChrome m_chrome;
    PlaylistTrackListModel *m_tracks;
    PullToRefreshController *m_pull;
    std::function<void()> m_onPlaylistDeleted;
    bool m_shown = false;
    KeyedTask<bool> m_loadTask;
    TaskHandle<void> m_playback;
    TaskHandle<void> m_libraryTask;
    std::optional<QUuid> m_libraryActivity;
};

} // namespace tamro
