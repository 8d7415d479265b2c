#pragma once

// The subscriptions page's model: the first page of the subscriptions feed
// and the subscribed channels, requested together, then further pages.

#include "YouTubePagedFeedModel.h"

namespace tamro {

class YouTubeSubscriptionsViewModel : public YouTubePagedFeedModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video view-model store")
    Q_PROPERTY(tamro::YouTubeChannelListModel *channels READ channelsModel CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY textsChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY textsChanged)
    Q_PROPERTY(QString emptyDescription READ emptyDescription NOTIFY textsChanged)

public:
    explicit YouTubeSubscriptionsViewModel(YouTubeClientProtocol *client, QObject *parent = nullptr);

    YouTubeChannelListModel *channelsModel() const { return m_channels; }
    const QList<YouTubeChannel> &channels() const { return m_channels->channels(); }
    QString title() const;
    QString loadingText() const;
    QString emptyTitle() const;
    QString emptyDescription() const;

    Q_INVOKABLE void openChannel(int index);

protected:
    Task<void> performLoad(qint64 runID) override;
    void clearExtras() override;

signals:
    // Its texts in a new language.
    void textsChanged();

private:
    YouTubeChannelListModel *m_channels;
};

} // namespace tamro
