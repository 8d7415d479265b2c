#pragma once

// The signed-in account's playlists on the video site, kept by the video
// view-model store across navigation. Concurrent loads share one run, a
// loaded list is not fetched again, and a run is a task of its own: leaving
// the page does not cancel it, only cancelLoad() does.

#include "NavigationPath.h"
#include "YouTubePageGridModels.h"
#include "async/Task.h"
#include "models/LoadingState.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tamro {

class YouTubeClientProtocol;

class YouTubePlaylistsViewModel : public QObject, public std::enable_shared_from_this<YouTubePlaylistsViewModel>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video view-model store")
    Q_PROPERTY(int loadingState READ loadingStateValue NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY loadingStateChanged)
    Q_PROPERTY(bool errorRetryable READ errorRetryable NOTIFY loadingStateChanged)
    Q_PROPERTY(tamro::YouTubePlaylistGridModel *playlists READ playlistsModel CONSTANT)
    Q_PROPERTY(QString navigationTitle READ navigationTitle CONSTANT)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyDescription READ emptyDescription CONSTANT)
    Q_PROPERTY(QString loadingText READ loadingText CONSTANT)

public:
    explicit YouTubePlaylistsViewModel(YouTubeClientProtocol *client, QObject *parent = nullptr);
    ~YouTubePlaylistsViewModel() override;

    const LoadingState &loadingState() const { return m_loadingState; }
    void setLoadingState(LoadingState state);
    int loadingStateValue() const { return int(m_loadingState.kind()); }
    QString errorTitle() const;
    QString errorMessage() const;
    bool errorRetryable() const;
    const QList<YouTubePlaylist> &playlists() const { return m_playlists->playlists(); }
    void setPlaylists(const QList<YouTubePlaylist> &playlists);
    YouTubePlaylistGridModel *playlistsModel() const { return m_playlists; }
    QString navigationTitle() const;
    QString emptyTitle() const;
    QString emptyDescription() const;
    QString loadingText() const;
    qint64 loadGeneration() const { return m_loadGeneration; }
    const TaskHandle<void> &loadTask() const { return m_loadTask; }

    // Returns when the run it started or joined has finished, or at once
    // when the list is loaded.
    Task<void> load();
    // Also the store's, on an account change, before it replaces the model.
    void cancelLoad();

    // The page came into view (the view's task; leaving does not end a run).
    Q_INVOKABLE void appeared();
    // The error view's retry: cancel, empty, then load again.
    Q_INVOKABLE void retry();
    // A playlist card chosen: its route onto the navigation path.
    Q_INVOKABLE void activate(int index);
    void setNavigationPath(NavigationPath *path) { m_path = path; }
    NavigationPath *navigationPath() const { return m_path; }

signals:
    void loadingStateChanged();
    void playlistsChanged();

private:
    Task<void> performLoad(qint64 runID);
    std::shared_ptr<YouTubePlaylistsViewModel> keepAlive();

    LoadingState m_loadingState;
    YouTubePlaylistGridModel *m_playlists;
    qint64 m_loadGeneration = 0;
    TaskHandle<void> m_loadTask;
    YouTubeClientProtocol *m_client;
    QPointer<NavigationPath> m_path;
};

} // namespace tamro
