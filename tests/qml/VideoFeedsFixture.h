/*
 * Turns the plain maps a QML test writes into video, channel and playlist values and passes them
 * through VideoPresentation, so a test works with the maps that code produces. It also makes
 * VideoListFake models that the test can later grow or refill in place. The constructor installs a
 * prefetcher that logs each request instead of fetching, and the destructor removes it. The server
 * starts on first use, and its request count tells a test whether a page asked it for anything.
 */
#pragma once

// The video feeds' views for the QML tests: what a card, a channel row or
// a playlist shows for a video the test describes, lists of videos that
// page, a loopback server that counts the requests a page makes, and the
// thumbnail prefetches the pages ask for.

#include "support/FixtureServer.h"
#include "ThumbnailPrefetch.h"
#include "VideoPresentation.h"
#include "support/VideoListFake.h"

#include <QObject>
#include <QVariantList>

#include <memory>

namespace tamro::test {

class VideoFeedsFixture : public QObject
{
    Q_OBJECT
public:
    explicit VideoFeedsFixture(QObject *parent)
        : QObject(parent)
    {
        // The hook is static and this lambda holds the fixture, which is why the destructor clears
        // it. The parameters are taken by value because a coroutine copies those into its frame,
        // where a reference could outlive the caller's list. Each request becomes one map with the
        // urls as strings, the size and the concurrency limit.
        ThumbnailPrefetch::setPrefetcher([this](QList<QUrl> urls, QSizeF size, int maxConcurrent) -> Task<void> {
            QVariantList call;
            for (const QUrl &url : urls)
                call.append(url.toString());
            m_prefetches.append(QVariant(QVariantMap{{QStringLiteral("urls"), call},
                                                     {QStringLiteral("width"), size.width()},
                                                     {QStringLiteral("height"), size.height()},
                                                     {QStringLiteral("maxConcurrent"), maxConcurrent}}));
            co_return;
        });
    }
    ~VideoFeedsFixture() override { ThumbnailPrefetch::setPrefetcher({}); }

    // A video from the test's description: the fields by name, absent ones absent.
    static YouTubeVideo video(const QVariantMap &fields)
    {
        // A missing key and a null value both give no value, while an empty string counts as
        // present. So an empty lengthText is set on the video as an empty text, not left absent.
        const auto text = [&](const char *key) -> std::optional<QString> {
            const QVariant value = fields.value(QString::fromLatin1(key));
            if (!value.isValid() || value.isNull())
                return std::nullopt;
            return value.toString();
        };
        YouTubeVideo video;
        // A video described without an id gets v, so two such videos in one list share an id.
        video.videoId = fields.value(QStringLiteral("videoId"), QStringLiteral("v")).toString();
        video.title = fields.value(QStringLiteral("title")).toString();
        video.channelName = text("channelName");
        video.lengthText = text("lengthText");
        video.viewCountText = text("viewCountText");
        video.publishedText = text("publishedText");
        if (const std::optional<QString> url = text("thumbnailURL"))
            video.thumbnailURL = QUrl(*url);
        video.isLive = fields.value(QStringLiteral("isLive")).toBool();
        video.isShort = fields.value(QStringLiteral("isShort")).toBool();
        // Checked by key so that 0 percent stays distinct from no progress at all.
        if (fields.contains(QStringLiteral("watchedPercent")))
            video.watchedPercent = fields.value(QStringLiteral("watchedPercent")).toInt();
        return video;
    }

    Q_INVOKABLE QVariantMap card(const QVariantMap &fields) const { return VideoPresentation::videoCard(video(fields)); }

    Q_INVOKABLE QVariantMap channel(const QVariantMap &fields) const
    {
        YouTubeChannel channel;
        channel.channelId = fields.value(QStringLiteral("channelId"), QStringLiteral("c")).toString();
        channel.name = fields.value(QStringLiteral("name")).toString();
        // Here presence is decided by the key alone, unlike in video(): a handle given as null
        // becomes an empty handle rather than an absent one.
        if (fields.contains(QStringLiteral("handle")))
            channel.handle = fields.value(QStringLiteral("handle")).toString();
        if (fields.contains(QStringLiteral("subscriberCountText")))
            channel.subscriberCountText = fields.value(QStringLiteral("subscriberCountText")).toString();
        if (fields.contains(QStringLiteral("descriptionSnippet")))
            channel.descriptionSnippet = fields.value(QStringLiteral("descriptionSnippet")).toString();
        if (fields.contains(QStringLiteral("thumbnailURL")))
            channel.thumbnailURL = QUrl(fields.value(QStringLiteral("thumbnailURL")).toString());
        return VideoPresentation::channelRow(channel);
    }

    Q_INVOKABLE QVariantMap playlist(const QVariantMap &fields) const
    {
        YouTubePlaylist playlist;
        playlist.playlistId = fields.value(QStringLiteral("playlistId"), QStringLiteral("p")).toString();
        playlist.title = fields.value(QStringLiteral("title")).toString();
        if (fields.contains(QStringLiteral("channelName")))
            playlist.channelName = fields.value(QStringLiteral("channelName")).toString();
        if (fields.contains(QStringLiteral("videoCountText")))
            playlist.videoCountText = fields.value(QStringLiteral("videoCountText")).toString();
        if (fields.contains(QStringLiteral("thumbnailURL")))
            playlist.thumbnailURL = QUrl(fields.value(QStringLiteral("thumbnailURL")).toString());
        return VideoPresentation::playlistCard(playlist);
    }

    // A list of `count` made-up videos "<prefix>0", …
    Q_INVOKABLE QObject *videoList(int count, const QString &prefix)
    {
        // Parented to the fixture, so the JavaScript collector leaves it alone and it lives until
        // the fixture goes.
        auto *list = new VideoListFake(this);
        list->reset(makeVideos(count, prefix));
        return list;
    }
    // A list of the videos the test describes.
    Q_INVOKABLE QObject *describedVideos(const QVariantList &described)
    {
        auto *list = new VideoListFake(this);
        QList<YouTubeVideo> videos;
        for (const QVariant &fields : described)
            videos.append(video(fields.toMap()));
        list->reset(videos);
        return list;
    }
    Q_INVOKABLE void appendVideos(QObject *list, int count, const QString &prefix, int from)
    {
        // Null or an object of another type is silently ignored.
        if (auto *videos = qobject_cast<VideoListFake *>(list))
            videos->append(makeVideos(count, prefix, from));
    }
    Q_INVOKABLE void resetVideos(QObject *list, int count, const QString &prefix)
    {
        // Refills the same object, so a view bound to it keeps its model.
        if (auto *videos = qobject_cast<VideoListFake *>(list))
            videos->reset(makeVideos(count, prefix));
    }

    // A loopback server that answers nothing useful and counts requests.
    Q_INVOKABLE QString serverURL()
    {
        if (!m_server) {
            // Created once and kept, so later calls give the same server and its count runs on;
            // compare with the count before a step.
            m_server = std::make_unique<FixtureServer>();
            m_server->listen();
        }
        return m_server->baseUrl().toString();
    }
    // Zero before serverURL has been called, since no server exists yet.
    Q_INVOKABLE int serverRequestCount() const { return m_server ? int(m_server->requests().size()) : 0; }

    Q_INVOKABLE QVariantList prefetches() const { return m_prefetches; }
    // Logged requests pile up across pages, so clear them before the step whose requests are to be
    // checked.
    Q_INVOKABLE void clearPrefetches() { m_prefetches.clear(); }

private:
    std::unique_ptr<FixtureServer> m_server;
    QVariantList m_prefetches;
};

} // namespace tamro::test
