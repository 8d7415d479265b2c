/*
 * Each page model sends its requests to the scripted client, where they wait until the test
 * answers or fails them. An answer method turns the test's description into the response for one
 * kind of request and finishes the first pending call of that name, or returns false if none is
 * waiting. The pages share one client and one navigation path, which reset replaces together.
 * Opening a page builds both if they do not exist yet, but the answer methods expect a client to
 * be there.
 */
#pragma once

// The video search, channel, playlist and user-playlists pages for the QML
// tests: their real view models over the shared scripted video client, whose
// calls the test answers with items it describes as plain maps, and a
// loopback server that must never be asked for anything.

#include "support/FixtureServer.h"
#include "support/ScriptedVideoClient.h"
#include "video/YouTubeDetailPageModels.h"
#include "video/YouTubePlaylistsViewModel.h"
#include "video/YouTubeSearchViewModel.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <memory>

namespace tamro::test {

class VideoPagesFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString serverBase READ serverBase CONSTANT)

public:
    explicit VideoPagesFixture(QObject *parent = nullptr)
        : QObject(parent)
    {
        // Listening starts before QML can read serverBase, which is declared CONSTANT and so must
        // not change later.
        m_server.listen();
    }
    ~VideoPagesFixture() override { reset(); }

    // The trailing slash goes so that a test can append a path such as /a.jpg and get a single
    // slash.
    QString serverBase() const { return m_server.baseUrl().toString(QUrl::StripTrailingSlash); }
    Q_INVOKABLE int serverRequests() const { return m_server.requestCount(); }

    // A fresh client and fresh page models; the old ones go.
    Q_INVOKABLE void reset()
    {
        // After the pages of the last test, whose removal is posted too.
        for (const QPointer<QObject> &model : std::as_const(m_models)) {
            // The pointer is null if the model was deleted elsewhere. deleteLater leaves a live
            // model in place until the event loop runs, so it may still use the old client for a
            // while.
            if (model)
                model->deleteLater();
        }
        m_models.clear();
        // Ends the calls still waiting before the client is set aside. On the first reset there is
        // no client, and the list below takes an empty pointer.
        if (m_client)
            m_client->cancelAll();
        m_retired.push_back(std::move(m_client));
        m_client = std::make_unique<ScriptedVideoClient>();
        m_path.reset();
        m_path = std::make_unique<NavigationPath>(m_resolver);
    }

    // client() runs before keep, as part of its argument, and creates the path on first use, so
    // keep has a path to hand over.
    Q_INVOKABLE QObject *search() { return keep(new YouTubeSearchViewModel(client())); }
    Q_INVOKABLE QObject *channel(const QString &id) { return keep(new YouTubeChannelViewModel(id, client())); }
    Q_INVOKABLE QObject *playlist(const QString &id) { return keep(new YouTubePlaylistViewModel(id, client())); }
    Q_INVOKABLE QObject *playlists() { return keep(new YouTubePlaylistsViewModel(client())); }

    Q_INVOKABLE int callCount(const QString &name) const { return m_client ? m_client->count(name) : 0; }
    // Counts the calls still waiting, and starts again from zero after reset because the calls
    // belong to the client.
    Q_INVOKABLE int pendingCount(const QString &name) const
    {
        return m_client ? int(m_client->pending().count(name)) : 0;
    }
    Q_INVOKABLE QStringList lastArgs(const QString &name) const
    {
        // An index of -1 means no such call or no client yet, and gives the same empty list as a
        // call made without arguments.
        const qsizetype index = m_client ? m_client->last(name) : -1;
        return index < 0 ? QStringList() : m_client->calls[index]->args;
    }
    // The routes pushed by the page's clicks.
    Q_INVOKABLE int pushedCount() const { return m_path ? m_path->depth() : 0; }

    // { videos: [titles], channels: [...], playlists: [...], continuation }
    Q_INVOKABLE bool answerSearch(const QVariantMap &reply)
    {
        return answerFirst(QStringLiteral("search"), std::any(searchResponse(reply)));
    }
    Q_INVOKABLE bool answerContinuation(const QVariantMap &reply)
    {
        // std::any gives its value back only under the exact type it holds, so the optional
        // wrapper has to be part of the value. A plain response, as answerSearch sends, would be a
        // different type.
        return answerFirst(QStringLiteral("getSearchContinuation"),
                           std::any(std::optional<YouTubeSearchResponse>(searchResponse(reply))));
    }
    // { name, handle, subscribers, description, videos: [titles] }; a key
    // left out is an absent field.
    Q_INVOKABLE bool answerChannel(const QVariantMap &reply)
    {
        YouTubeChannelDetail detail;
        // The id is fixed, whatever id the page was opened with.
        detail.channel.channelId = QStringLiteral("UC1");
        detail.channel.name = reply.value(QStringLiteral("name")).toString();
        detail.channel.handle = optionalText(reply, QStringLiteral("handle"));
        detail.channel.subscriberCountText = optionalText(reply, QStringLiteral("subscribers"));
        detail.channel.descriptionSnippet = optionalText(reply, QStringLiteral("description"));
        detail.videos = videos(reply.value(QStringLiteral("videos")).toStringList());
        return answerFirst(QStringLiteral("getChannel"), std::any(detail));
    }
    // { title, owner, count, videos: [titles], continuation }
    Q_INVOKABLE bool answerPlaylist(const QVariantMap &reply)
    {
        YouTubePlaylistDetail detail;
        detail.playlist.playlistId = QStringLiteral("PL1");
        detail.playlist.title = reply.value(QStringLiteral("title")).toString();
        detail.playlist.channelName = optionalText(reply, QStringLiteral("owner"));
        detail.playlist.videoCountText = optionalText(reply, QStringLiteral("count"));
        detail.videos = videos(reply.value(QStringLiteral("videos")).toStringList());
        detail.continuation = optionalText(reply, QStringLiteral("continuation"));
        return answerFirst(QStringLiteral("getPlaylist"), std::any(detail));
    }
    // A playlist's further page: { videos: [titles], continuation }.
    Q_INVOKABLE bool answerPlaylistContinuation(const QVariantMap &reply)
    {
        YouTubeFeed page;
        page.videos = videos(reply.value(QStringLiteral("videos")).toStringList());
        page.continuation = optionalText(reply, QStringLiteral("continuation"));
        return answerFirst(QStringLiteral("getPlaylistContinuation"), std::any(page));
    }
    Q_INVOKABLE bool answerPlaylists(const QStringList &titles)
    {
        QList<YouTubePlaylist> list;
        // Ids come from the position alone, so answering again with as many titles gives the same
        // ids, unlike the serial ids of videos().
        for (qsizetype i = 0; i < titles.size(); ++i)
            list.append(YouTubePlaylist{QStringLiteral("PL%1").arg(i), titles.at(i), QStringLiteral("Owner"),
                                        QStringLiteral("3 videos"), std::nullopt, std::nullopt});
        return answerFirst(QStringLiteral("getUserPlaylists"), std::any(list));
    }
    Q_INVOKABLE bool fail(const QString &name, const QString &message)
    {
        // Nothing happens if no such call waits. A page has to be opened or reset called before,
        // since that creates the client.
        const qsizetype index = m_client->firstPending(name);
        if (index < 0)
            return false;
        m_client->fail(index, message);
        return true;
    }

private:
    ScriptedVideoClient *client()
    {
        if (!m_client)
            reset();
        return m_client.get();
    }
    QObject *keep(QObject *model)
    {
        // The search and playlists models have casts of their own, and other pages go through
        // PageModel. A model that matches none of the three is kept without a path.
        if (auto *search = qobject_cast<YouTubeSearchViewModel *>(model))
            search->setNavigationPath(m_path.get());
        else if (auto *playlists = qobject_cast<YouTubePlaylistsViewModel *>(model))
            playlists->setNavigationPath(m_path.get());
        else if (auto *page = qobject_cast<PageModel *>(model))
            page->setNavigationPath(m_path.get());
        // A parent keeps it out of the JavaScript collector's hands.
        model->setParent(this);
        m_models.append(model);
        return model;
    }
    bool answerFirst(const QString &name, std::any value)
    {
        const qsizetype index = m_client->firstPending(name);
        if (index < 0)
            return false;
        m_client->calls[index]->finish(std::move(value), {});
        return true;
    }
    static std::optional<QString> optionalText(const QVariantMap &reply, const QString &key)
    {
        // A key that is present with an empty text gives an empty text, not an absent field.
        return reply.contains(key) ? std::optional(reply.value(key).toString()) : std::nullopt;
    }
    QList<YouTubeVideo> videos(const QStringList &titles) const
    {
        QList<YouTubeVideo> list;
        for (qsizetype i = 0; i < titles.size(); ++i) {
            YouTubeVideo video;
            // The running serial keeps ids unique across answers, even for equal titles: from a
            // serial of 0, two titles give v0-0 and v1-1, and one title in the next answer gives
            // v2-0.
            video.videoId = QStringLiteral("v%1-%2").arg(m_serial++).arg(i);
            video.title = titles.at(i);
            video.channelName = QStringLiteral("Channel");
            list.append(video);
        }
        return list;
    }
    YouTubeSearchResponse searchResponse(const QVariantMap &reply) const
    {
        YouTubeSearchResponse response;
        response.videos = videos(reply.value(QStringLiteral("videos")).toStringList());
        const QStringList channels = reply.value(QStringLiteral("channels")).toStringList();
        // Channels and playlists draw on the same serial as the videos: from 0, two videos, one
        // channel and one playlist get v0-0, v1-1, UC2-0 and PL3-0.
        for (qsizetype i = 0; i < channels.size(); ++i)
            response.channels.append(YouTubeChannel{QStringLiteral("UC%1-%2").arg(m_serial++).arg(i), channels.at(i),
                                                    QStringLiteral("@handle"), QStringLiteral("1K subscribers"),
                                                    std::nullopt, std::nullopt});
        const QStringList playlists = reply.value(QStringLiteral("playlists")).toStringList();
        for (qsizetype i = 0; i < playlists.size(); ++i)
            response.playlists.append(YouTubePlaylist{QStringLiteral("PL%1-%2").arg(m_serial++).arg(i),
                                                      playlists.at(i), QStringLiteral("Owner"),
                                                      QStringLiteral("5 videos"), std::nullopt, std::nullopt});
        if (reply.contains(QStringLiteral("continuation")))
            response.continuation = reply.value(QStringLiteral("continuation")).toString();
        return response;
    }

    FixtureServer m_server;
    // The path is built over the resolver, so the resolver is declared first and outlives it.
    DestinationResolver m_resolver{DestinationResolver::Context{}};
    std::unique_ptr<NavigationPath> m_path;
    std::unique_ptr<ScriptedVideoClient> m_client;
    // Clients of earlier tests: a model's late task may still reach one.
    std::vector<std::unique_ptr<ScriptedVideoClient>> m_retired;
    QList<QPointer<QObject>> m_models;
    // Mutable because the const builders count it up. reset leaves it running, so video ids do not
    // repeat between tests on one fixture.
    mutable int m_serial = 0;
};

} // namespace tamro::test
