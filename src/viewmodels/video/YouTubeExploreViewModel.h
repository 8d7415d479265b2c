#pragma once

// The video explore page's model: one destination feed at a time, chosen by
// the page's segmented control.

#include "models/video/YouTubeOptions.h"
#include "YouTubeFirstPageModel.h"
#include "YouTubeListModels.h"

#include <QVariantList>

namespace tamro {

class YouTubeExploreViewModel : public YouTubeFirstPageModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video view-model store")
    Q_PROPERTY(tamro::YouTubeVideoListModel *videos READ videosModel CONSTANT)
    // The destination's raw value ("gaming", "news", …); writing another one
    // resets the page for it.
    Q_PROPERTY(QString selectedDestination READ selectedDestinationRawValue WRITE setSelectedDestinationRawValue
                   NOTIFY selectedDestinationChanged)
    // The control's segments in order: {rawValue, displayName}.
    Q_PROPERTY(QVariantList destinations READ destinations NOTIFY textsChanged)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString categoryLabel READ categoryLabel NOTIFY textsChanged)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY textsChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY textsChanged)

public:
    explicit YouTubeExploreViewModel(YouTubeClientProtocol *client, QObject *parent = nullptr);

    YouTubeVideoListModel *videosModel() const { return m_videos; }
    const QList<YouTubeVideo> &videos() const { return m_videos->videos(); }
    void setVideos(const QList<YouTubeVideo> &videos) { m_videos->setVideos(videos); }
    YouTubeDestination selectedDestination() const { return m_selectedDestination; }
    void setSelectedDestination(YouTubeDestination destination);
    QString selectedDestinationRawValue() const { return m_selectedDestination.rawValue(); }
    void setSelectedDestinationRawValue(const QString &rawValue);
    QVariantList destinations() const;
    QString title() const;
    QString categoryLabel() const;
    QString loadingText() const;
    QString emptyTitle() const;

    Task<void> refreshAsync();

    // The error view's retry.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openVideo(int index);

signals:
    // Its texts in a new language.
    void textsChanged();
    void selectedDestinationChanged();

protected:
    Task<void> performLoad(qint64 runID) override;

private:
    YouTubeVideoListModel *m_videos;
    YouTubeDestination m_selectedDestination = YouTubeDestination::gaming;
};

} // namespace tamro
