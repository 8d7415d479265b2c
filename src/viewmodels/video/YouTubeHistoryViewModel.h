#pragma once

// The video history page's model: the first page of the watch history and
// every further page, appended as the grid's end comes into view.

#include "YouTubePagedFeedModel.h"

namespace tamro {

class YouTubeHistoryViewModel : public YouTubePagedFeedModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video view-model store")
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY textsChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY textsChanged)
    Q_PROPERTY(QString emptyDescription READ emptyDescription NOTIFY textsChanged)

public:
    explicit YouTubeHistoryViewModel(YouTubeClientProtocol *client, QObject *parent = nullptr);

    QString title() const;
    QString loadingText() const;
    QString emptyTitle() const;
    QString emptyDescription() const;

protected:
    Task<void> performLoad(qint64 runID) override;

signals:
    // Its texts in a new language.
    void textsChanged();
};

} // namespace tamro
