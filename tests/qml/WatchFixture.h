/*
 * Both page builders, one over hand-written values and one over recorded JSON, end in build(),
 * which files the answers in a scripted client by request name and argument and then puts a new
 * controller over that client. Each page gets its own client, while the player service, sign-in
 * state, manual clock and server are shared by all pages of a fixture. settle() moves the posted
 * work along after a page is built or acted on. release() ends the pages before the service they
 * point to and can be called ahead of the destructor.
 */
#pragma once

// The watch page for the QML tests: a WatchPageController over a player
// service without a web view (the surface stays black), a replaying video
// client whose answers the test picks, a sign-in state the test sets, and a
// loopback server that counts any request a page makes to it.

#include "VideoFixture.h"

#include "models/JsonValue.h"
#include "services/api/video/WatchNextParser.h"
#include "services/api/video/YouTubeCommentsParser.h"
#include "support/FixtureServer.h"
#include "support/Fixtures.h"
#include "support/ScriptedVideoClient.h"
#include "services/api/ask/YouTubeAskConversation.h"
#include "video/ask/YouTubeAskViewModel.h"
#include "video/watch/WatchPageController.h"

#include <QCoreApplication>
#include <QQmlEngine>

#include <memory>

namespace tamro::test {

// Owns every object it hands to QML. A pointer returned by page() or recordedPage() stays valid
// after later pages are built, until release() or the destructor runs.
class WatchFixture : public QObject
{
    Q_OBJECT
public:
    explicit WatchFixture(QObject *parent)
        : QObject(parent)
    {
        // Listening starts before any page exists, because page() resolves its image and markup
        // URLs against the server's base address.
        m_server.listen();
    }
    ~WatchFixture() override { release(); }
    // May run twice, once from the test's cleanup and once from the destructor: clearing an empty
    // list and resetting null pointers do nothing.
    void release()
    {
        // Retired pages were given the same player service as the current one, so they must go
        // while m_service is still alive.
        m_retired.clear();
        // The controller received raw pointers to the client and the service, so it is destroyed
        // before both.
        m_page.reset();
        m_client.reset();
        m_service.reset();
    }

    // A page over hand-made answers. `state` is "signedIn", "signedOut" or
    // "guest"; `chapters` gives two chapters; `ask` offers Ask; `markup`
    // puts an image tag aimed at the loopback server into every text.
    Q_INVOKABLE QObject *page(const QString &state, bool chapters, bool ask, bool markup)
    {
        // The tag costs a request only if a view renders the text as rich text. Shown as plain
        // text it leaves serverRequests() unchanged.
        const QString tag = QStringLiteral("<img src=%1>").arg(m_server.baseUrl().resolved(QUrl(QStringLiteral("/x"))).toString());
        YouTubeWatchPage watch;
        watch.data.videoTitle = markup ? tag : QStringLiteral("A watch page");
        watch.data.viewCountText = QStringLiteral("1,234 views");
        watch.data.publishedText = QStringLiteral("1 day ago");
        YouTubeChannel channel;
        channel.channelId = QStringLiteral("UC1");
        channel.name = markup ? tag : QStringLiteral("A channel");
        channel.subscriberCountText = QStringLiteral("10K subscribers");
        // Avatars and thumbnails point at the same server whether or not `markup` is set, so a
        // request for one of them raises the same count as a rendered tag.
        channel.thumbnailURL = m_server.baseUrl().resolved(QUrl(QStringLiteral("/avatar")));
        watch.data.channel = channel;
        // This token is the key under which build() files the comments page. Without it no
        // getComments answer would be scripted for the page.
        watch.data.commentsContinuation = QStringLiteral("c1");
        // Counts from 1, giving ids r1 to r3, with "Related video 1" on "Channel 1" at "1K views"
        // first.
        for (int i = 1; i <= 3; ++i) {
            YouTubeVideo related;
            related.videoId = QStringLiteral("r%1").arg(i);
            related.title = QStringLiteral("Related video %1").arg(i);
            related.channelName = QStringLiteral("Channel %1").arg(i);
            related.viewCountText = QStringLiteral("%1K views").arg(i);
            related.thumbnailURL = m_server.baseUrl().resolved(QUrl(QStringLiteral("/thumb")));
            watch.data.related.append(related);
        }
        if (chapters) {
            // Gives "Chapter 1" at 0 seconds and "Chapter 2" at 60. The chapters carry the id
            // "page", the same one build() gives the opened video.
            for (int i = 0; i < 2; ++i) {
                YouTubeChapter chapter;
                chapter.videoId = QStringLiteral("page");
                chapter.title = QStringLiteral("Chapter %1").arg(i + 1);
                chapter.startTime = i * 60;
                watch.data.chapters.append(chapter);
            }
        }
        // Without `ask` the bootstrap keeps its default value. With it, the bootstrap names the
        // same video id and carries one suggestion, "Explain".
        if (ask)
            watch.askBootstrap = makeFixtureBootstrap(QStringLiteral("page"), {QStringLiteral("Explain")}, true);
        YouTubeCommentsPage comments;
        YouTubeComment comment;
        comment.id = QStringLiteral("k1");
        comment.author = markup ? tag : QStringLiteral("Someone");
        comment.text = markup ? tag : QStringLiteral("Great video!");
        comment.authorAvatarURL = m_server.baseUrl().resolved(QUrl(QStringLiteral("/face")));
        comment.likeAction = QStringLiteral("like");
        comment.likeCountText = QStringLiteral("12");
        comments.comments.append(comment);
        comments.createCommentParams = QStringLiteral("p1");
        // The comment k1 is given no replies token above, so build() does not use the empty
        // replies page passed here.
        return build(state, watch, comments, {});
    }

    // A page over the recorded answers: the watch page with comments, its
    // first comments page and the first thread's replies; or, with
    // `chapters`, the page with seven chapters.
    Q_INVOKABLE QObject *recordedPage(bool chapters)
    {
        const QString base = QStringLiteral("newpipe-");
        // A recording that cannot be found becomes empty bytes rather than a failure, so a test
        // should ask hasRecordings() before relying on the parsed content.
        const auto bytes = [&](const QString &name) {
            return realFixture(base + name).value_or(QByteArray());
        };
        YouTubeWatchPage watch;
        YouTubeCommentsPage comments;
        YouTubeCommentsPage replies;
        if (chapters) {
            const JsonDocument document =
                JsonDocument::parse(bytes(QStringLiteral("stream-youtubestreamextractordefault-descriptionunboxing-8.json")));
            watch.data = WatchNextParser::parse(document.root());
            // No comments are loaded in this branch, so the token is dropped as well. build() then
            // scripts no comments answer that would be an empty page.
            watch.data.commentsContinuation.reset();
        } else {
            // The three recordings form a chain: the page's token leads to the first comments
            // page, and that page's first comment holds the token that leads to the replies.
            // build() files each answer under the token found in the one before.
            const JsonDocument page = JsonDocument::parse(bytes(QStringLiteral("youtubecommentsextractor-replies-2.json")));
            const JsonDocument first = JsonDocument::parse(bytes(QStringLiteral("youtubecommentsextractor-replies-3.json")));
            const JsonDocument reply = JsonDocument::parse(bytes(QStringLiteral("youtubecommentsextractor-replies-4.json")));
            watch.data = WatchNextParser::parse(page.root());
            comments = YouTubeCommentsParser::parse(first.root());
            replies = YouTubeCommentsParser::parse(reply.root());
        }
        return build(QStringLiteral("signedIn"), watch, comments, replies);
    }
    Q_INVOKABLE bool hasRecordings() const
    {
        // Looks for the watch page recording only and takes it as a sign that the others are there
        // too.
        return realFixture(QStringLiteral("newpipe-youtubecommentsextractor-replies-2.json")).has_value();
    }

    // Runs the posted work: task starts, answers, one scope check.
    Q_INVOKABLE void settle()
    {
        // Work posted during one turn is delivered in the next, so four turns cover a short chain
        // of steps; a longer chain needs another settle(). Advancing by zero leaves the time where
        // it is, so delays that are not yet due stay pending.
        for (int turn = 0; turn < 4; ++turn) {
            QCoreApplication::sendPostedEvents();
            m_clock.advance(Duration::zero());
        }
    }
    Q_INVOKABLE int serverRequests() const { return m_server.requestCount(); }
    // Needs a page built first, and reaches the current page only, not retired ones.
    Q_INVOKABLE void expandAsk(bool expanded) { m_page->viewModel()->ask()->setExpanded(expanded); }

private:
    QObject *build(const QString &state, const YouTubeWatchPage &watch, const YouTubeCommentsPage &comments,
                   const YouTubeCommentsPage &replies)
    {
        // An earlier page may still be drawn: its controller and client stay.
        if (m_page)
            m_retired.push_back({std::move(m_page), std::move(m_client)});
        // The client gets its answers before the controller exists, so they are in place whenever
        // the controller first asks.
        m_client = std::make_unique<ScriptedVideoClient>();
        m_client->ready.insert(ScriptedVideoClient::readyKey(QStringLiteral("getWatchPage"), QStringLiteral("*")),
                               watch);
        if (watch.data.commentsContinuation)
            m_client->ready.insert(
                ScriptedVideoClient::readyKey(QStringLiteral("getComments"), *watch.data.commentsContinuation),
                comments);
        // The emptiness test must come first, because first() may not be called on an empty list.
        // Only the first comment's replies are scripted.
        if (!comments.comments.isEmpty() && comments.comments.first().repliesContinuation)
            m_client->ready.insert(ScriptedVideoClient::readyKey(QStringLiteral("getComments"),
                                                                 *comments.comments.first().repliesContinuation),
                                   replies);
        // Created with the first page and then kept, since retired controllers still point to it.
        if (!m_service)
            m_service = std::make_unique<YouTubePlayerService>(nullptr, &m_silent, [] { return false; },
                                                               std::chrono::seconds(15), m_clock);
        // "guest" gives loggedIn with the guest flag set, "signedOut" gives loggedOut without it,
        // and any other text acts as "signedIn". The object is shared, so pages built earlier see
        // the new state too.
        m_auth.status = {state == u"signedOut" ? AuthState::loggedOut : AuthState::loggedIn, {}};
        m_auth.guest = state == u"guest";
        WatchPageController::Services services;
        services.client = m_client.get();
        services.player = m_service.get();
        services.auth = &m_auth;
        YouTubeVideo video;
        video.videoId = QStringLiteral("page");
        video.title = QStringLiteral("The page's video");
        m_page = std::make_unique<WatchPageController>(video, services);
        // An object without a parent that an invokable returns to QML would otherwise belong to
        // the JavaScript engine, whose garbage collector could delete it while m_page still owns
        // it.
        QQmlEngine::setObjectOwnership(m_page.get(), QQmlEngine::CppOwnership);
        return m_page.get();
    }

    ManualClock m_clock;
    SilentWatchController m_silent;
    VideoFixtureAuth m_auth;
    FixtureServer m_server;
    std::unique_ptr<YouTubePlayerService> m_service;
    std::unique_ptr<ScriptedVideoClient> m_client;
    std::unique_ptr<WatchPageController> m_page;
    // Keeps a replaced page together with the client it was built on, as build() gives every page
    // a new one. The list grows by one for each further page until release().
    struct Retired
    {
        std::unique_ptr<WatchPageController> page;
        std::unique_ptr<ScriptedVideoClient> client;
    };
    std::vector<Retired> m_retired;
};

} // namespace tamro::test
