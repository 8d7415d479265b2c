#pragma once

// The signed-in account's playlists on the video site, kept by the video
// view-model store across navigation. Concurrent loads share one run, a
// loaded list is not fetched again, and a run is a task of its own: leaving
// the page does not cancel it, only cancelLoad() does.

#include "YouTubeFeedModel.h"
#include "YouTubePageGridModels.h"
#include "async/Task.h"

namespace tamro {

class YouTubeClientProtocol;

class YouTubePlaylistsViewModel : public YouTubeFeedModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video view-model store")
    Q_PROPERTY(tamro::YouTubePlaylistGridModel *playlists READ playlistsModel CONSTANT)
    Q_PROPERTY(QString navigationTitle READ navigationTitle NOTIFY textsChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY textsChanged)
    Q_PROPERTY(QString emptyDescription READ emptyDescription NOTIFY textsChanged)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY textsChanged)

public:
    explicit YouTubePlaylistsViewModel(YouTubeClientProtocol *client, QObject *parent = nullptr);
    ~YouTubePlaylistsViewModel() override;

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

signals:
    // Its texts in a new language.
    void textsChanged();
    void playlistsChanged();

private:
    Task<void> performLoad(qint64 runID);

    YouTubePlaylistGridModel *m_playlists;
    qint64 m_loadGeneration = 0;
    TaskHandle<void> m_loadTask;
};

} // namespace tamro
