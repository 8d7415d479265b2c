#pragma once

// The Shorts page's model: the list of short videos, fetched at most once
// at a time; a superseded or cancelled fetch never changes the page.

#include "YouTubeFirstPageModel.h"
#include "YouTubeListModels.h"

namespace tamro {

class YouTubeShortsViewModel : public YouTubeFirstPageModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video view-model store")
    Q_PROPERTY(tamro::YouTubeVideoListModel *shorts READ shortsModel CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY textsChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY textsChanged)
    Q_PROPERTY(QString emptyDescription READ emptyDescription NOTIFY textsChanged)

public:
    explicit YouTubeShortsViewModel(YouTubeClientProtocol *client, QObject *parent = nullptr);

    YouTubeVideoListModel *shortsModel() const { return m_shorts; }
    const QList<YouTubeVideo> &shorts() const { return m_shorts->videos(); }
    void setShorts(const QList<YouTubeVideo> &shorts) { m_shorts->setVideos(shorts); }
    QString title() const;
    QString loadingText() const;
    QString emptyTitle() const;
    QString emptyDescription() const;

    // The error view's retry: cancelLoad(), idle, no shorts, load().
    Q_INVOKABLE void retry();

protected:
    Task<void> performLoad(qint64 runID) override;

signals:
    // Its texts in a new language.
    void textsChanged();

private:
    YouTubeVideoListModel *m_shorts;
};

} // namespace tamro
