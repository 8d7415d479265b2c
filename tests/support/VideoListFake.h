/*
 * Keeps one list of videos and serves it to Qt views as a flat, read-only model. The list changes
 * only through reset() and append(), which bracket the change with Qt's begin and end calls so
 * attached views stay in step. A view learns the role names from roleNames() and reads values
 * through data(), so a new role needs an entry in the enum, the switch and the name table.
 * makeVideos() builds predictable rows to feed either call.
 */
#pragma once

// A page's list of videos as the feed models hand it to views: rows of
// `YouTubeVideo` with roles named as its fields; a first page resets, a
// later page appends.

#include "models/video/YouTubeItems.h"

#include <QAbstractListModel>

namespace tamro::test {

class VideoListFake : public QAbstractListModel
{
    Q_OBJECT
public:
    // Numbering starts above Qt::UserRole, so no role collides with Qt's built-in ones such as
    // DisplayRole.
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

    using QAbstractListModel::QAbstractListModel;

    const QList<YouTubeVideo> &videos() const { return m_videos; }

    void reset(QList<YouTubeVideo> videos)
    {
        beginResetModel();
        m_videos = std::move(videos);
        endResetModel();
    }

    void append(const QList<YouTubeVideo> &videos)
    {
        // An empty page would give a last row one below the first, a range beginInsertRows() does
        // not accept.
        if (videos.isEmpty())
            return;
        // Both ends are inclusive and counted before the append: 10 videos added to 20 announce
        // rows 20 to 29.
        beginInsertRows({}, int(m_videos.size()), int(m_videos.size() + videos.size() - 1));
        m_videos.append(videos);
        endInsertRows();
    }

    // Rows have no children, so a valid parent reports none.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_videos.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_videos.size())
            return {};
        const YouTubeVideo &video = m_videos.at(index.row());
        // An absent field becomes an invalid QVariant, which QML sees as undefined rather than as
        // an empty string or 0.
        const auto optional = [](const auto &value) { return value ? QVariant(*value) : QVariant(); };
        switch (role) {
        case VideoIdRole:
            return video.videoId;
        case TitleRole:
            return video.title;
        case ChannelNameRole:
            return optional(video.channelName);
        case ChannelIdRole:
            return optional(video.channelId);
        case LengthTextRole:
            return optional(video.lengthText);
        case ViewCountTextRole:
            return optional(video.viewCountText);
        case PublishedTextRole:
            return optional(video.publishedText);
        case ThumbnailURLRole:
            return optional(video.thumbnailURL);
        case IsLiveRole:
            return video.isLive;
        case IsShortRole:
            return video.isShort;
        case WatchedPercentRole:
            return optional(video.watchedPercent);
        default:
            return {};
        }
    }

    QHash<int, QByteArray> roleNames() const override
    {
        return {{VideoIdRole, "videoId"},
                {TitleRole, "title"},
                {ChannelNameRole, "channelName"},
                {ChannelIdRole, "channelId"},
                {LengthTextRole, "lengthText"},
                {ViewCountTextRole, "viewCountText"},
                {PublishedTextRole, "publishedText"},
                {ThumbnailURLRole, "thumbnailURL"},
                {IsLiveRole, "isLive"},
                {IsShortRole, "isShort"},
                {WatchedPercentRole, "watchedPercent"}};
    }

private:
    QList<YouTubeVideo> m_videos;
};

// Videos "<prefix>0", "<prefix>1", … with a title, a channel and an https
// thumbnail each.
inline QList<YouTubeVideo> makeVideos(int count, const QString &prefix = QStringLiteral("v"), int from = 0)
{
    QList<YouTubeVideo> videos;
    videos.reserve(count);
    // Numbering runs on from `from`, so a second page can avoid repeating ids: count 10 from 20
    // gives v20 to v29.
    for (int i = from; i < from + count; ++i) {
        YouTubeVideo video;
        video.videoId = prefix + QString::number(i);
        video.title = QStringLiteral("Video %1").arg(video.videoId);
        video.channelName = QStringLiteral("Channel %1").arg(i % 7);
        video.viewCountText = QStringLiteral("%1 views").arg(i * 10);
        video.publishedText = QStringLiteral("%1 days ago").arg(i % 30 + 1);
        // The seconds are a multiple of ten from 0 to 50, padded to two digits: video 8 gets
        // "8:20", video 6 gets "6:00".
        video.lengthText = QStringLiteral("%1:%2").arg(i % 60).arg(i % 6 * 10, 2, 10, QLatin1Char('0'));
        video.thumbnailURL = QUrl(QStringLiteral("https://i.example.test/vi/%1/hq.jpg").arg(video.videoId));
        videos.append(video);
    }
    return videos;
}

} // namespace tamro::test
