#pragma once

// The video feeds' views for the QML tests: what a card, a channel row or
// a playlist shows for a video the test describes, a loopback server that counts the requests a page makes, the
// thumbnail prefetches the pages ask for, and the real page models in a
// store over the scripted video client, whose held requests the test
// answers.

#include "NavigationPath.h"
#include "YouTubeContentController.h"
#include "YouTubeSidebarModel.h"
#include "YouTubeViewModelStore.h"
#include "YouTubeHomeViewModel.h"
#include "YouTubeShortsViewModel.h"
#include "support/FixtureServer.h"
#include "support/ScriptedVideoClient.h"
#include "VideoFixture.h"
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
    ~VideoFeedsFixture() override
    {
        ThumbnailPrefetch::setPrefetcher({});
        release();
    }
    // Before the application goes: the models' tasks need it.
    void release()
    {
        m_content.reset();
        m_player.reset();
        m_store.reset();
        m_oldStores.clear();
        m_client.reset();
        m_oldClients.clear();
    }

    // The video root over a new playback service (no web view), for the
    // Shorts page; `guest` makes its playback cookie-free.
    Q_INVOKABLE QObject *shortsContent()
    {
        m_content.reset();
        m_player = std::make_unique<YouTubePlayerService>(nullptr, &m_page, [] { return false; },
                                                          std::chrono::seconds(15), m_clock);
        m_plays.clear();
        connect(m_player.get(), &YouTubePlayerService::currentVideoChanged, this, [this] {
            if (m_player->currentVideo())
                m_plays.append(m_player->currentVideo()->videoId);
        });
        YouTubeContentController::Services services;
        services.player = m_player.get();
        services.usesCookieFreePlaybackDataStore = [] { return true; };
        m_content = std::make_unique<YouTubeContentController>(std::move(services));
        QQmlEngine::setObjectOwnership(m_content.get(), QQmlEngine::CppOwnership);
        return m_content.get();
    }
    // The videos the player started, in order.
    Q_INVOKABLE QStringList plays() const { return m_plays; }
    Q_INVOKABLE QString playerVideoId() const
    {
        return m_player && m_player->currentVideo() ? m_player->currentVideo()->videoId : QString();
    }
    Q_INVOKABLE QString playerLocation() const
    {
        if (!m_player)
            return {};
        switch (m_player->surfaceLocation()) {
        case YouTubePlayerService::SurfaceLocation::inline_:
            return QStringLiteral("inline");
        case YouTubePlayerService::SurfaceLocation::floating:
            return QStringLiteral("floating");
        case YouTubePlayerService::SurfaceLocation::none:
            break;
        }
        return QStringLiteral("none");
    }
    Q_INVOKABLE void popOut() { m_player->popOutToWindow(); }
    // Another video (not a short) plays inline.
    Q_INVOKABLE void playOtherVideo()
    {
        YouTubeVideo video;
        video.videoId = QStringLiteral("other");
        video.title = QStringLiteral("Other");
        m_player->play(video);
    }

    // A new store over a new scripted client; returns the store.
    Q_INVOKABLE QObject *newStore()
    {
        // The old ones stay until the end: their cancelled requests resume later.
        if (m_client) {
            m_client->cancelAll();
            m_oldClients.push_back(std::move(m_client));
        }
        if (m_store)
            m_oldStores.push_back(std::move(m_store));
        m_client = std::make_unique<ScriptedVideoClient>();
        m_store = std::make_unique<YouTubeViewModelStore>(m_client.get(), nullptr);
        QQmlEngine::setObjectOwnership(m_store.get(), QQmlEngine::CppOwnership);
        return m_store.get();
    }
    Q_INVOKABLE QStringList pending() const { return m_client ? m_client->pending() : QStringList(); }
    Q_INVOKABLE int callCount(const QString &name) const { return m_client ? m_client->count(name) : 0; }
    Q_INVOKABLE QStringList callArguments(const QString &name) const
    {
        const qsizetype at = m_client ? m_client->last(name) : -1;
        return at < 0 ? QStringList() : m_client->calls[at]->args;
    }
    Q_INVOKABLE int pathDepth() const { return m_store ? m_store->navigationPath().depth() : -1; }
    Q_INVOKABLE void setMoreHomeFeed(bool more)
    {
        if (m_client)
            m_client->moreHomeFeed = more;
    }

    // Answers the first held call of that name with a feed of the
    // described videos; false when none is held.
    Q_INVOKABLE bool answerFeed(const QString &name, const QVariantList &videos, const QString &continuation = {})
    {
        const qsizetype at = held(name);
        if (at < 0)
            return false;
        YouTubeFeed feed;
        feed.videos = described(videos);
        if (!continuation.isEmpty())
            feed.continuation = continuation;
        if (name == QLatin1String("getHomeFeedContinuation"))
            m_client->answer(at, std::optional<YouTubeFeed>(feed));
        else
            m_client->answer(at, feed);
        return true;
    }
    // The home page: its grid, its shelves ({id, title, videos}) and
    // `chips` topic chips.
    Q_INVOKABLE bool answerHome(const QVariantList &videos, const QVariantList &shelves, int chips)
    {
        const qsizetype at = held(QStringLiteral("getHomeBundle"));
        if (at < 0)
            return false;
        YouTubeHomeBundle bundle;
        bundle.feed.videos = described(videos);
        for (const QVariant &entry : shelves) {
            const QVariantMap shelf = entry.toMap();
            YouTubeHomeSection section;
            section.id = shelf.value(QStringLiteral("id")).toString();
            section.title = shelf.value(QStringLiteral("title")).toString();
            section.videos = described(shelf.value(QStringLiteral("videos")).toList());
            bundle.shelves.append(section);
        }
        for (int i = 0; i < chips; ++i)
            bundle.chips.append(YouTubeHomeChip{QStringLiteral("Topic %1").arg(i), QStringLiteral("chip%1").arg(i)});
        m_client->answer(at, bundle);
        return true;
    }
    Q_INVOKABLE bool answerShorts(const QVariantList &videos)
    {
        const qsizetype at = held(QStringLiteral("getShorts"));
        if (at < 0)
            return false;
        m_client->answer(at, described(videos));
        return true;
    }
    Q_INVOKABLE bool answerChannels(const QVariantList &channels)
    {
        const qsizetype at = held(QStringLiteral("getSubscribedChannels"));
        if (at < 0)
            return false;
        QList<YouTubeChannel> list;
        for (const QVariant &entry : channels) {
            const QVariantMap fields = entry.toMap();
            YouTubeChannel channel;
            channel.channelId = fields.value(QStringLiteral("channelId")).toString();
            channel.name = fields.value(QStringLiteral("name")).toString();
            list.append(channel);
        }
        m_client->answer(at, list);
        return true;
    }
    Q_INVOKABLE bool failCall(const QString &name, const QString &message)
    {
        const qsizetype at = held(name);
        if (at < 0)
            return false;
        m_client->fail(at, message);
        return true;
    }
    // `count` described videos "<prefix>0", … with https thumbnails.
    Q_INVOKABLE QVariantList madeVideos(int count, const QString &prefix, int from = 0) const
    {
        QVariantList out;
        for (const YouTubeVideo &video : makeVideos(count, prefix, from)) {
            out.append(QVariantMap{{QStringLiteral("videoId"), video.videoId},
                                   {QStringLiteral("title"), video.title},
                                   {QStringLiteral("channelName"), *video.channelName},
                                   {QStringLiteral("viewCountText"), *video.viewCountText},
                                   {QStringLiteral("lengthText"), *video.lengthText},
                                   {QStringLiteral("thumbnailURL"), video.thumbnailURL->toString()}});
        }
        return out;
    }

    // The video sidebar over a sign-in state: "loggedIn", "loggedOut",
    // "initializing" or "loggingIn", and guest mode; the reselected items.
    Q_INVOKABLE QObject *sidebar(const QString &state, bool guest)
    {
        m_auth = std::make_unique<SidebarAuth>();
        m_auth->status = AuthStatus{state == QLatin1String("loggedIn")       ? AuthState::loggedIn
                                    : state == QLatin1String("initializing") ? AuthState::initializing
                                    : state == QLatin1String("loggingIn")    ? AuthState::loggingIn
                                                                             : AuthState::loggedOut,
                                    {}};
        m_auth->guest = guest;
        m_selection.reset();
        m_reselected.clear();
        YouTubeSidebarModel::Services services;
        services.auth = m_auth.get();
        services.selection = [this] { return m_selection; };
        services.setSelection = [this](std::optional<YouTubeNavigationItem> item) {
            m_selection = item;
            if (m_sidebar)
                m_sidebar->notifySelectionChanged();
        };
        services.onReselect = [this](YouTubeNavigationItem item) { m_reselected.append(rawValue(item)); };
        m_sidebar = std::make_unique<YouTubeSidebarModel>(std::move(services));
        QQmlEngine::setObjectOwnership(m_sidebar.get(), QQmlEngine::CppOwnership);
        return m_sidebar.get();
    }
    Q_INVOKABLE QStringList reselected() const { return m_reselected; }

    // A video from the test's description: the fields by name, absent ones absent.
    static YouTubeVideo video(const QVariantMap &fields)
    {
        const auto text = [&](const char *key) -> std::optional<QString> {
            const QVariant value = fields.value(QString::fromLatin1(key));
            if (!value.isValid() || value.isNull())
                return std::nullopt;
            return value.toString();
        };
        YouTubeVideo video;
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

    // A loopback server that answers nothing useful and counts requests.
    Q_INVOKABLE QString serverURL()
    {
        if (!m_server) {
            m_server = std::make_unique<FixtureServer>();
            m_server->listen();
        }
        return m_server->baseUrl().toString();
    }
    Q_INVOKABLE int serverRequestCount() const { return m_server ? int(m_server->requests().size()) : 0; }

    Q_INVOKABLE QVariantList prefetches() const { return m_prefetches; }
    Q_INVOKABLE void clearPrefetches() { m_prefetches.clear(); }

private:
    class SidebarAuth final : public AuthServicePort
    {
    public:
        AuthStatus status{AuthState::loggedOut, {}};
        bool guest = false;
        AuthStatus state() const override { return status; }
        bool isGuestModeEnabled() const override { return guest; }
        bool isCookieRestoreUnavailable() const override { return false; }
        quint64 accountIdentityGeneration() const override { return 1; }
        bool needsReauth() const override { return false; }
        bool loginCleanupRequired() const override { return false; }
    };

    qsizetype held(const QString &name) const { return m_client ? m_client->firstPending(name) : -1; }
    static QList<YouTubeVideo> described(const QVariantList &videos)
    {
        QList<YouTubeVideo> out;
        for (const QVariant &fields : videos)
            out.append(video(fields.toMap()));
        return out;
    }

    ManualClock m_clock;
    SilentWatchController m_page;
    std::unique_ptr<YouTubePlayerService> m_player;
    std::unique_ptr<YouTubeContentController> m_content;
    QStringList m_plays;
    std::unique_ptr<ScriptedVideoClient> m_client;
    std::vector<std::unique_ptr<ScriptedVideoClient>> m_oldClients;
    std::vector<std::unique_ptr<YouTubeViewModelStore>> m_oldStores;
    std::unique_ptr<YouTubeViewModelStore> m_store;
    std::unique_ptr<SidebarAuth> m_auth;
    std::unique_ptr<YouTubeSidebarModel> m_sidebar;
    std::optional<YouTubeNavigationItem> m_selection;
    QStringList m_reselected;
    std::unique_ptr<FixtureServer> m_server;
    QVariantList m_prefetches;
};

} // namespace tamro::test
