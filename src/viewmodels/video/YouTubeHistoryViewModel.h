#pragma once

// The video history page's model: the first page of the watch history and
// every further page, appended as the grid's end comes into view.

#include "async/KeyedTask.h"
#include "SingleFlightLoad.h"
#include "YouTubeFeedModel.h"
#include "YouTubeListModels.h"

#include <optional>

namespace tamro {

class YouTubeHistoryViewModel : public YouTubeFeedModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video view-model store")
    Q_PROPERTY(tamro::YouTubeVideoListModel *videos READ videosModel CONSTANT)
    // A further page is known: the grid shows its paging cell.
    Q_PROPERTY(bool hasContinuation READ hasContinuation NOTIFY continuationChanged)
    Q_PROPERTY(int paginationTrigger READ paginationTrigger NOTIFY paginationTriggerChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString loadingText READ loadingText CONSTANT)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyDescription READ emptyDescription CONSTANT)

public:
    explicit YouTubeHistoryViewModel(YouTubeClientProtocol *client, QObject *parent = nullptr);

    YouTubeVideoListModel *videosModel() const { return m_videos; }
    const QList<YouTubeVideo> &videos() const { return m_videos->videos(); }
    const std::optional<QString> &continuation() const { return m_continuation; }
    bool hasContinuation() const { return m_continuation.has_value(); }
    int paginationTrigger() const { return m_paginationTrigger; }
    QString title() const;
    QString loadingText() const;
    QString emptyTitle() const;
    QString emptyDescription() const;

    qint64 loadGeneration() const { return m_load.generation(); }
    bool isLoadRunning() const { return m_load.isRunning(); }

    Task<void> loadAsync();
    Task<void> refreshAsync();
    Task<void> loadMoreAsync();

    Q_INVOKABLE void load();
    Q_INVOKABLE void refresh();
    // The paging cell: keyed on paginationTrigger; its leaving cancels it.
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void cancelLoadMore();
    Q_INVOKABLE void cancelLoad();
    Q_INVOKABLE void openVideo(int index);

signals:
    void continuationChanged();
    void paginationTriggerChanged();

private:
    Task<void> performLoad(qint64 runID);
    void setContinuation(std::optional<QString> continuation);
    void raisePaginationTrigger();

    YouTubeVideoListModel *m_videos;
    std::optional<QString> m_continuation;
    int m_paginationTrigger = 0;
    SingleFlightLoad m_load;
    KeyedTask<int> m_pagingTask;
};

} // namespace tamro
