#pragma once

// What both playlist pages (the main one and the fallback) share over
// their playlist view model: the window's playlist-page calls forwarded,
// the load state as the page shows it, the idle-keyed load while shown,
// Liked Music's like batches (on screen or not), refresh (refused during a
// removal), the rows, and the player bar with the page's album ids.

#include "PlaylistDetailViewModel.h"
#include "PlaylistPagePorts.h"
#include "PlaylistTrackListModel.h"
#include "async/KeyedTask.h"
#include "feed/PageChrome.h"
#include "widgets/PullToRefreshState.h"

#include <QUrl>
#include <memory>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class ContextMenuModel;

class PlaylistPageBase : public PlaylistPageModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page factory")
    Q_PROPERTY(QString title READ title NOTIFY detailChanged)
    Q_PROPERTY(int loadingState READ loadingStateValue NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY loadingStateChanged)
    Q_PROPERTY(bool errorRetryable READ errorRetryable NOTIFY loadingStateChanged)
    Q_PROPERTY(bool showsError READ showsError NOTIFY loadingStateChanged)
    Q_PROPERTY(bool showsPlayerBar READ showsPlayerBar NOTIFY loadingStateChanged)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY loadingStateChanged)
    Q_PROPERTY(tamro::NextPageFailure *nextPageFailure READ nextPageFailure CONSTANT)
    Q_PROPERTY(tamro::PlayerBarModel *playerBar READ playerBar NOTIFY playerBarChanged)
    Q_PROPERTY(QObject *audioOutputs READ audioOutputs NOTIFY playerBarChanged)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY detailChanged)
    Q_PROPERTY(QString detailTitle READ detailTitle NOTIFY detailChanged)
    Q_PROPERTY(QUrl artworkUrl READ artworkUrl NOTIFY detailChanged)
    Q_PROPERTY(bool isAlbum READ isAlbum NOTIFY detailChanged)
    Q_PROPERTY(tamro::PlaylistTrackListModel *tracks READ tracks CONSTANT)
    Q_PROPERTY(tamro::PullToRefreshController *pullToRefresh READ pullToRefresh CONSTANT)

public:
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

    QString title() const;
    int loadingStateValue() const;
    QString errorTitle() const;
    QString errorMessage() const;
    bool errorRetryable() const;
    bool showsError() const;
    bool showsPlayerBar() const;
    bool isLoadingMore() const;
    NextPageFailure *nextPageFailure() const { return m_model->nextPageFailure(); }
    bool hasDetail() const { return m_model->playlistDetail().has_value(); }
    QString detailTitle() const;
    QUrl artworkUrl() const;
    bool isAlbum() const;
    PlaylistTrackListModel *tracks() const { return m_tracks; }
    PullToRefreshController *pullToRefresh() const { return m_pull; }

    // The page is on screen: loads from idle.
    Q_INVOKABLE void setShown(bool shown);
    Q_INVOKABLE void retry();
    Q_INVOKABLE void loadMoreIfNeeded(int row);

    TaskHandle<void> loadTask() const { return m_loadTask.handle(); }

signals:
    void loadingStateChanged();
    void playerBarChanged();
    void detailChanged();

protected:
    // Takes `model`.
    PlaylistPageBase(PlaylistDetailViewModel *model, PlaylistPageEnvironment environment, QObject *parent);
    ~PlaylistPageBase() override;

    // The shared song menu of a playable row (go-to-album left out on an
    // album), playing `play`; null for an unplayable song or without menus.
    ContextMenuModel *songMenu(const Song &song, std::function<void()> play, QObject *parent) const;
    NavigationPath *path() const { return m_chrome.path(); }
    // The row's place among the playable songs; -1 when it is out of range
    // or not playable.
    static int playablePosition(const QList<Song> &tracks, int row);
    // Where `song`'s entry (video and set id) is listed now; -1 once gone.
    int rowOf(const Song &song) const;

    PlaylistDetailViewModel *m_model;
    // Shared with sequences that outlive the page (a load-and-play under
    // way); the last holder deletes the model.
    std::shared_ptr<PlaylistDetailViewModel> m_modelHold;
    PlaylistPageEnvironment m_env;

private:
    void updateLoadTask();
    void applyLikeBatch();
    void updateRoute();

    PageChrome m_chrome;
    PlaylistTrackListModel *m_tracks;
    PullToRefreshController *m_pull;
    bool m_shown = false;
    KeyedTask<bool> m_loadTask;
};

} // namespace tamro
