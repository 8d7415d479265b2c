#pragma once

// What the history and subscriptions models share: a list of videos whose
// first page one load brings and whose further pages the grid's paging
// cell appends, with the continuation token and the trigger the cell is
// keyed on. A subclass supplies the first-page run.

#include "VideoPaging.h"
#include "YouTubeFirstPageModel.h"
#include "YouTubeListModels.h"

namespace tamro {

class YouTubePagedFeedModel : public YouTubeFirstPageModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a base of the video page models")
    Q_PROPERTY(tamro::YouTubeVideoListModel *videos READ videosModel CONSTANT)
    // A further page is known: the grid shows its paging cell.
    Q_PROPERTY(bool hasContinuation READ hasContinuation NOTIFY continuationChanged)
    Q_PROPERTY(int paginationTrigger READ paginationTrigger NOTIFY paginationTriggerChanged)
    // The failed further page; the token stays, so Retry asks for it again.
    Q_PROPERTY(tamro::NextPageFailure *nextPageFailure READ nextPageFailure CONSTANT)

public:
    // What becomes of a further page that arrives after a new first load
    // began: dropped, or appended whenever it comes.
    enum class LatePage { dropped, applied };

    YouTubeVideoListModel *videosModel() const { return m_videos; }
    const QList<YouTubeVideo> &videos() const { return m_videos->videos(); }
    const std::optional<QString> &continuation() const { return m_paging->continuation(); }
    bool hasContinuation() const { return m_paging->hasContinuation(); }
    int paginationTrigger() const { return m_paging->trigger(); }
    NextPageFailure *nextPageFailure() const { return m_paging->failure(); }

    Task<void> refreshAsync();
    Task<void> loadMoreAsync();

    Q_INVOKABLE void refresh();
    // The paging cell: keyed on paginationTrigger. Its leaving or being made
    // anew cancels nothing: the page goes on, asked once.
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void openVideo(int index);

signals:
    void continuationChanged();
    void paginationTriggerChanged();

protected:
    YouTubePagedFeedModel(QString list, YouTubeClientProtocol *client, LatePage latePage, QObject *parent);

    // Empties what the subclass shows beside the videos, for a refresh.
    virtual void clearExtras() {}

    // A new first page: its videos, its token, and a new trigger.
    void setFirstPage(const YouTubeFeed &feed);

private:
    YouTubeVideoListModel *m_videos;
    LatePage m_latePage;
    VideoPaging *m_paging;
};

} // namespace tamro
