#pragma once

// The lists the video pages show, as list models: a first page resets a
// list, a further page appends rows, so delegates and the scroll position
// survive paging. Roles carry the items' own fields; `get(row)` hands a row
// to QML as a map of the same names.

#include "models/video/YouTubeFeeds.h"
#include "models/video/YouTubeItems.h"

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace tamro {

class YouTubeVideoListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video page models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // thumbnailURL is a string ("" when none); watchedPercent is -1 when
    // the site shows no progress.
    enum Role {
        VideoIdRole = Qt::UserRole + 1,
        TitleRole,
        ChannelNameRole,
        ChannelIdRole,
        LengthTextRole,
        ViewCountTextRole,
        PublishedTextRole,
        ThumbnailURLRole,
        IsLiveRole,
        IsShortRole,
        WatchedPercentRole,
    };
    Q_ENUM(Role)

    explicit YouTubeVideoListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_videos.size()); }
    const QList<YouTubeVideo> &videos() const { return m_videos; }
    // An equal list changes nothing; a list that extends the current one
    // appends; anything else resets.
    void setVideos(const QList<YouTubeVideo> &videos);
    void append(const QList<YouTubeVideo> &videos);
    // A further page: its videos not shown yet (repeats within the page stay).
    // How many it appended.
    qsizetype appendUnseen(const QList<YouTubeVideo> &videos);

    Q_INVOKABLE QVariantMap get(int row) const;
    // The row of a video id, -1 when absent.
    Q_INVOKABLE int indexOf(const QString &videoId) const;

    static QVariantMap toMap(const YouTubeVideo &video);

signals:
    void countChanged();

private:
    QList<YouTubeVideo> m_videos;
};

class YouTubeChannelListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video page models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ChannelIdRole = Qt::UserRole + 1,
        NameRole,
        HandleRole,
        SubscriberCountTextRole,
        DescriptionSnippetRole,
        ThumbnailURLRole,
    };
    Q_ENUM(Role)

    explicit YouTubeChannelListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_channels.size()); }
    const QList<YouTubeChannel> &channels() const { return m_channels; }
    void setChannels(const QList<YouTubeChannel> &channels);

    Q_INVOKABLE QVariantMap get(int row) const;

signals:
    void countChanged();

private:
    QList<YouTubeChannel> m_channels;
};

// The home page's rails. A rail keeps its row (and its videos model) while
// its id stays, so only rails that come or go are inserted or removed.
class YouTubeHomeSectionsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // kind: "continueWatching", "shelf" or "topic"; videos: the rail's
    // YouTubeVideoListModel.
    enum Role {
        SectionIdRole = Qt::UserRole + 1,
        TitleRole,
        KindRole,
        VideosRole,
    };
    Q_ENUM(Role)

    explicit YouTubeHomeSectionsModel(QObject *parent = nullptr);
    ~YouTubeHomeSectionsModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    QList<YouTubeHomeSection> sections() const;
    void setSections(const QList<YouTubeHomeSection> &sections);

    // The rail's videos model (a child of this model); null outside the list.
    Q_INVOKABLE tamro::YouTubeVideoListModel *videosAt(int row) const;
    Q_INVOKABLE QString sectionIdAt(int row) const;
    Q_INVOKABLE QString titleAt(int row) const;

    static QString kindName(YouTubeHomeSection::Kind kind);
    // The continue-watching rail's title in the current language.
    static QString continueWatchingTitle();

signals:
    void countChanged();

private:
    struct Row
    {
        QString id;
        QString title;
        YouTubeHomeSection::Kind kind = YouTubeHomeSection::Kind::shelf;
        std::unique_ptr<YouTubeVideoListModel> videos;
    };
    std::vector<Row> m_rows;
};

} // namespace tamro
