/*
 * Assembles canned feeds, search results, comments and channel data, and serves them in pages
 * without any network call. First pages hand out a "<feed>-page-1" token; the continuation methods
 * take that token apart, count the request, let failWhileNextPagesFail throw, and only then ask
 * mocknextpages::serve which rows to build and which token comes next. The home grid has no token
 * in the caller's hands: its position lives in m_homeNextPage and m_homeTokens, which
 * getHomeBundle resets. Requests and offers are recorded under the same keys, so a key built
 * differently in one place would break the comparison between the two records.
 */
#include "services/api/mock/MockUITestYouTubeClient.h"

#include "services/api/YTMusicError.h"
#include "services/api/mock/MockNextPages.h"

#include <QStringList>
#include <QUuid>

namespace tamro {

const QString MockUITestYouTubeClient::suggestionAnswer =
    QStringLiteral("This is a synthetic YouTube-generated response for UI tests.");
const QString MockUITestYouTubeClient::freeTextAnswer =
    QStringLiteral("This is a synthetic free-text response for UI tests.");

namespace {

const QString mockChannelId = QStringLiteral("UCmockchannel");
const QString mockChannelName = QStringLiteral("Mock Channel");

// The char pointers are read as Latin-1, one character per byte, so these literals must stay plain
// ASCII; UTF-8 text would come out garbled. The channel strings are already QString and are shared
// rather than converted. Leaving out watchedPercent gives nullopt, which is distinct from 0
// percent.
YouTubeVideo video(const char *videoId, const char *title, const QString &channelName, const QString &channelId,
                   const char *length, const char *views, const char *published,
                   std::optional<int> watchedPercent = std::nullopt)
{
    YouTubeVideo made;
    made.videoId = QLatin1String(videoId);
    made.title = QLatin1String(title);
    made.channelName = channelName;
    made.channelId = channelId;
    made.lengthText = QLatin1String(length);
    made.viewCountText = QLatin1String(views);
    made.publishedText = QLatin1String(published);
    made.watchedPercent = watchedPercent;
    return made;
}

// Sets only what a short shows here; channel, length and published date keep the defaults of
// YouTubeVideo, so a test can't look for them on a short.
YouTubeVideo shortVideo(const char *videoId, const char *title, const char *views)
{
    YouTubeVideo made;
    made.videoId = QLatin1String(videoId);
    made.title = QLatin1String(title);
    made.viewCountText = QLatin1String(views);
    made.isShort = true;
    return made;
}

// Leaves the continuation untouched. Callers whose feed has further pages add their own token to
// the result, as getSubscriptionsFeed does; the topic and destination feeds return it as it is.
YouTubeFeed sampleFeed()
{
    YouTubeFeed feed;
    feed.videos = MockUITestYouTubeClient::sampleVideos();
    return feed;
}

// Built once and returned by reference, so callers that need to change it must copy it first, as
// watchPage does by assignment.
const WatchNextData &sampleWatchNext()
{
    static const WatchNextData data = [] {
        WatchNextData made;
        made.videoTitle = QStringLiteral("Mock Video One");
        made.viewCountText = QStringLiteral("1,234 views");
        made.publishedText = QStringLiteral("1 day ago");
        made.channel = MockUITestYouTubeClient::sampleChannel();
        // Drops the first sample video, since that is the one this data describes as being
        // watched; "Mock Video Two" and "Mock Video Three" remain.
        made.related = MockUITestYouTubeClient::sampleVideos().mid(1);
        // The watch page asks for its first comments page with this token.
        made.commentsContinuation = QStringLiteral("mock-comments");
        return made;
    }();
    return data;
}

// The further pages of each paged feed.
constexpr int furtherPages = 2;

// Makes the token that the continuation methods take apart again: pageToken("mock-history", 1) is
// "mock-history-page-1". The parsers count fields from the end, so the last two must stay "page"
// and the number. With page 0 it serves to get the bare prefix: chopping the single digit off
// leaves "mock-history-page-".
QString pageToken(const QString &feed, int page)
{
    return feed + QStringLiteral("-page-") + QString::number(page);
}

// Further page `page` of a feed: twelve videos of its own.
QList<YouTubeVideo> furtherVideos(const QString &feed, int page)
{
    QList<YouTubeVideo> videos;
    for (int k = 1; k <= 12; ++k) {
        // Numbers run on across pages, so ids don't repeat within a feed: page 1 gives 1 to 12,
        // page 2 gives (2 - 1) * 12 + 1 = 13 up to 24.
        const int number = (page - 1) * 12 + k;
        YouTubeVideo made;
        // The feed name is part of the id, which keeps "mock-history-video-1" apart from
        // "mock-home-video-1" and from the sample videos.
        made.videoId = feed + QStringLiteral("-video-") + QString::number(number);
        made.title = QStringLiteral("More Video ") + QString::number(number);
        made.channelName = mockChannelName;
        made.channelId = mockChannelId;
        made.lengthText = QStringLiteral("4:00");
        made.viewCountText = QStringLiteral("1K views");
        made.publishedText = QStringLiteral("1 week ago");
        videos.append(std::move(made));
    }
    return videos;
}

// The page a further-page token names: "<feed>-page-<n>", as the first pages
// hand them out, answered as `shape` says (MockNextPages.h).
YouTubeFeed furtherPage(const QString &continuation, mocknextpages::Shape shape)
{
    bool isNumber = false;
    const int page = continuation.section(u'-', -1).toInt(&isNumber);
    // Everything before the last two fields, so the feed name may itself contain hyphens:
    // "mock-playlist-PL-a-page-2" gives "mock-playlist-PL-a" and page 2.
    const QString feed = continuation.section(u'-', 0, -3);
    // The startsWith test makes sure that the field before the number really is "page";
    // "mock-history-part-2" ends in a number too but gets no page. The prefix handed to serve is
    // the feed's token without its number.
    const std::optional<mocknextpages::Served> served =
        isNumber && continuation.startsWith(feed + QStringLiteral("-page-"))
            ? mocknextpages::serve(shape, page, furtherPages, pageToken(feed, 0).chopped(1))
            : std::nullopt;
    if (!served)
        return YouTubeFeed::empty;
    YouTubeFeed next;
    // The rows come from served->rows, not from the page asked for, because serve may answer a
    // page with other rows than its own; kept then has the last word on which of them stay.
    next.videos = served->kept(furtherVideos(feed, served->rows));
    next.continuation = served->token;
    return next;
}

// The shelf repeats the three videos of the grid, so a title search on the home page can match in
// both places. The feed carries no token, as home pages are fetched through
// getHomeFeedContinuation.
YouTubeHomeBundle homeBundle()
{
    YouTubeHomeBundle bundle;
    bundle.feed = sampleFeed();
    bundle.chips = {YouTubeHomeChip{QStringLiteral("Gaming"), QStringLiteral("mock-chip-gaming")},
                    YouTubeHomeChip{QStringLiteral("Music"), QStringLiteral("mock-chip-music")}};
    bundle.shelves = {YouTubeHomeSection{QStringLiteral("shelf-1-Breaking news"), QStringLiteral("Breaking news"),
                                         MockUITestYouTubeClient::sampleVideos(), YouTubeHomeSection::Kind::shelf}};
    return bundle;
}

// Both the first page and getSearchContinuation build their tokens from this name. The parser
// expects the filter's raw value to start at the third hyphen-separated field, so the prefix must
// keep exactly two fields.
QString searchFeed(YouTubeSearchFilter filter)
{
    return QStringLiteral("mock-search-") + filter.rawValue();
}

// A filter fills just the list of its own kind, while All fills all three. For the videos filter
// the answer is three videos, no channels, no playlists and a token for page 1 of that filter's
// feed.
YouTubeSearchResponse searchResults(YouTubeSearchFilter filter)
{
    const bool all = filter == YouTubeSearchFilter::all;
    YouTubeSearchResponse response;
    if (all || filter == YouTubeSearchFilter::videos)
        response.videos = MockUITestYouTubeClient::sampleVideos();
    if (all || filter == YouTubeSearchFilter::channels)
        response.channels = {MockUITestYouTubeClient::sampleChannel()};
    if (all || filter == YouTubeSearchFilter::playlists)
        response.playlists = {MockUITestYouTubeClient::samplePlaylist()};
    // The mixed results stay one page (the tests find their last row at the end).
    if (!all)
        response.continuation = pageToken(searchFeed(filter), 1);
    return response;
}

// Further page `page` of a filtered search, answered as `shape` says:
// results of the filter's kind of their own.
std::optional<YouTubeSearchResponse> furtherSearchResults(YouTubeSearchFilter filter, int asked,
                                                          mocknextpages::Shape shape)
{
    const QString feed = searchFeed(filter);
    const std::optional<mocknextpages::Served> served =
        mocknextpages::serve(shape, asked, furtherPages, pageToken(feed, 0).chopped(1));
    if (!served)
        return std::nullopt;
    const int page = served->rows;
    YouTubeSearchResponse response;
    if (filter == YouTubeSearchFilter::channels) {
        for (int k = 1; k <= 12; ++k) {
            // A copy of the shared sample with id, name and handle replaced; the subscriber count
            // stays that of the sample. Page 2 yields "More Channel 13" to "More Channel 24".
            YouTubeChannel made = MockUITestYouTubeClient::sampleChannel();
            const QString number = QString::number((page - 1) * 12 + k);
            made.channelId = QStringLiteral("UCmocksearch") + number;
            made.name = QStringLiteral("More Channel ") + number;
            made.handle = QStringLiteral("@morechannel") + number;
            response.channels.append(made);
        }
    } else if (filter == YouTubeSearchFilter::playlists) {
        for (int k = 1; k <= 12; ++k) {
            // Also a copy, so the further playlists keep the sample's channel name, video count
            // and first video id.
            YouTubePlaylist made = MockUITestYouTubeClient::samplePlaylist();
            const QString number = QString::number((page - 1) * 12 + k);
            made.playlistId = QStringLiteral("PLmocksearch") + number;
            made.title = QStringLiteral("More Playlist ") + number;
            response.playlists.append(made);
        }
    } else {
        response.videos = furtherVideos(qPrintable(feed), page);
    }
    // Filtering all three lists spares a second branch on the filter: the two lists that were not
    // filled above are empty here.
    response.videos = served->kept(response.videos);
    response.channels = served->kept(response.channels);
    response.playlists = served->kept(response.playlists);
    response.continuation = served->token;
    return response;
}

// Equal to the token the watch page hands out for its first comments. Its last field is not a
// number, and that is how getComments tells it from "mock-comments-page-1".
const QString commentsFeed = QStringLiteral("mock-comments");

// The first page of comments: one comment and the next page's token.
YouTubeCommentsPage commentsPage()
{
    YouTubeComment comment;
    comment.id = QStringLiteral("mock-comment-1");
    comment.author = QStringLiteral("Mock Commenter");
    comment.text = QStringLiteral("Great video!");
    comment.publishedText = QStringLiteral("1 day ago");
    comment.likeCountText = QStringLiteral("12");
    YouTubeCommentsPage page;
    page.comments = {comment};
    page.createCommentParams = QStringLiteral("mock-create-params");
    page.continuation = pageToken(commentsFeed, 1);
    return page;
}

// Further page `page` of comments: eight of its own.
YouTubeCommentsPage furtherComments(int page)
{
    YouTubeCommentsPage next;
    for (int k = 1; k <= 8; ++k) {
        const QString number = QString::number((page - 1) * 8 + k);
        YouTubeComment comment;
        comment.id = QStringLiteral("mock-comment-more-") + number;
        comment.author = QStringLiteral("Commenter ") + number;
        comment.text = QStringLiteral("More comment ") + number;
        comment.publishedText = QStringLiteral("1 week ago");
        next.comments.append(comment);
    }
    return next;
}

// Echoes the id asked for, so a page that compares it with its own request finds a match; name,
// handle and videos are the same for any id.
YouTubeChannelDetail channelDetail(const QString &channelId)
{
    YouTubeChannelDetail detail;
    detail.channel = MockUITestYouTubeClient::sampleChannel();
    detail.channel.channelId = channelId;
    detail.videos = MockUITestYouTubeClient::sampleVideos();
    return detail;
}

YouTubePlaylistDetail playlistDetail(const QString &playlistId)
{
    YouTubePlaylistDetail detail;
    detail.playlist.playlistId = playlistId;
    detail.playlist.title = QStringLiteral("Mock Playlist");
    detail.playlist.channelName = MockUITestYouTubeClient::sampleChannel().name;
    detail.playlist.videoCountText = QStringLiteral("3 videos");
    detail.playlist.viewCountText = QStringLiteral("1K views");
    detail.videos = MockUITestYouTubeClient::sampleVideos();
    // The playlist id goes into the token, which gives each playlist its own further videos and
    // its own request count.
    detail.continuation = pageToken(QStringLiteral("mock-playlist-") + playlistId, 1);
    return detail;
}

// Without Ask the bootstrap keeps its default. The data is assigned as a copy, so nothing done to
// the page reaches the shared sample.
YouTubeWatchPage watchPage(bool withAsk)
{
    YouTubeWatchPage page;
    page.data = sampleWatchNext();
    // The same fixture bootstrap whatever video was asked for.
    if (withAsk) {
        const QStringList suggestions{QStringLiteral("Explain the main idea"), QStringLiteral("List the key moments")};
        page.askBootstrap = makeFixtureBootstrap(QStringLiteral("fixture-video"), suggestions, true);
    }
    return page;
}

} // namespace

bool MockUITestYouTubeClient::askGeminiEnabled(const Environment &environment)
{
    return environment(QStringLiteral("MOCK_ASK_GEMINI_ENABLED")) == QLatin1String("true");
}

// The Ask switch is read from m_environment, because the parameter has been moved from by then.
// This relies on m_environment being declared before m_isAskGeminiEligible in the class, as
// members are initialised in declaration order.
MockUITestYouTubeClient::MockUITestYouTubeClient(Environment environment)
    : m_environment(std::move(environment))
    , m_isAskGeminiEligible(askGeminiEnabled(m_environment))
{
}

// A missing key means the list has ended and records nothing. Offering the same key twice leaves
// one entry, since this is a set.
void MockUITestYouTubeClient::offer(const std::optional<QString> &key)
{
    if (key)
        m_furtherPagesOffered.insert(*key);
}

// The count comes before the failure, so a request that throws is still recorded, as is one with
// an unknown token. The key is the token itself: loading the history again and paging through it
// adds to the same counts, unlike the home and comments keys, which carry a load number.
YouTubeFeed MockUITestYouTubeClient::servedFurtherPage(const QString &continuation)
{
    ++m_furtherPageRequests[continuation];
    failWhileNextPagesFail();
    YouTubeFeed next = furtherPage(continuation, mocknextpages::shape(m_environment));
    offer(next.continuation);
    return next;
}

// Returns normally when the current shape is not a failing one. The environment is read again on
// each call, so a change between two requests takes effect on the second.
void MockUITestYouTubeClient::failWhileNextPagesFail() const
{
    mocknextpages::failAs(mocknextpages::shape(m_environment));
}

const QList<YouTubeVideo> &MockUITestYouTubeClient::sampleVideos()
{
    static const QList<YouTubeVideo> videos{
        video("mock-video-1", "Mock Video One", mockChannelName, mockChannelId, "10:00", "1K views", "1 day ago"),
        video("mock-video-2", "Mock Video Two", mockChannelName, mockChannelId, "5:30", "2K views", "2 days ago"),
        video("mock-video-3", "Mock Video Three", QStringLiteral("Another Channel"),
              QStringLiteral("UCanotherchannel"), "1:02:03", "3K views", "3 days ago"),
    };
    return videos;
}

// The three watched percentages, 35, 80 and 100, cover videos left partway as well as one watched
// to the end.
const QList<YouTubeVideo> &MockUITestYouTubeClient::sampleHistoryVideos()
{
    static const QList<YouTubeVideo> videos{
        video("mock-history-1", "Mock History One", mockChannelName, mockChannelId, "12:00", "5K views", "1 day ago",
              35),
        video("mock-history-2", "Mock History Two", QStringLiteral("Another Channel"),
              QStringLiteral("UCanotherchannel"), "8:20", "9K views", "2 days ago", 80),
        video("mock-history-3", "Mock History Three", mockChannelName, mockChannelId, "4:10", "1K views", "3 days ago",
              100),
    };
    return videos;
}

const YouTubeChannel &MockUITestYouTubeClient::sampleChannel()
{
    static const YouTubeChannel channel = [] {
        YouTubeChannel made;
        made.channelId = mockChannelId;
        made.name = mockChannelName;
        made.handle = QStringLiteral("@mockchannel");
        made.subscriberCountText = QStringLiteral("10K subscribers");
        return made;
    }();
    return channel;
}

const YouTubePlaylist &MockUITestYouTubeClient::samplePlaylist()
{
    static const YouTubePlaylist playlist = [] {
        YouTubePlaylist made;
        made.playlistId = QStringLiteral("PLmockplaylist");
        made.title = QStringLiteral("Mock Playlist");
        made.channelName = mockChannelName;
        made.videoCountText = QStringLiteral("3 videos");
        made.firstVideoId = QStringLiteral("mock-video-1");
        return made;
    }();
    return playlist;
}

// Appends only the assistant's message; the question is not added to the list. The result is built
// anew from the messages, one fixed suggestion and the Ask switch, so earlier suggestions are
// gone. The message id is random, so tests must match on the text.
YouTubeAskConversation MockUITestYouTubeClient::answered(const YouTubeAskConversation &conversation,
                                                         const QString &answer) const
{
    QList<YouTubeAskMessage> messages = conversation.messages;
    messages.append(YouTubeAskMessage{QUuid::createUuid(), YouTubeAskMessage::Role::assistant, answer, false});
    return YouTubeAskConversation::testing(messages, QStringList{QStringLiteral("Show another detail")},
                                           m_isAskGeminiEligible);
}

// ---- Feeds ----------------------------------------------------------------------

void MockUITestYouTubeClient::resetSessionStateForAccountSwitch()
{
}

Task<YouTubeHomeBundle> MockUITestYouTubeClient::getHomeBundle(bool)
{
    // A new bundle starts the grid's pages again: the next page the last
    // one offered is no more.
    if (m_homeNextPage)
        m_furtherPagesOffered.remove(homePageKey(*m_homeNextPage));
    // Must follow the removal above: homePageKey reads this counter, and after the increment it
    // would name the new load's page and leave the old offer in the set.
    ++m_homeBundlesServed;
    m_homeNextPage = 1;
    // The start over comes before shown, so that the new grid's first videos are noted for this
    // load and later pages can be measured against them.
    m_homeTokens.startOver();
    YouTubeHomeBundle bundle = homeBundle();
    m_homeTokens.shown(videoIds(bundle.feed.videos));
    co_return bundle;
}

// The load number keeps the pages of separate bundles apart: page 2 after the first bundle is
// "home load 1 page 2", after the second "home load 2 page 2". The page number must stay the last
// space-separated field, since getHomeFeedContinuation reads it back from there.
QString MockUITestYouTubeClient::homePageKey(int page) const
{
    return QStringLiteral("home load %1 page %2").arg(m_homeBundlesServed).arg(page);
}

Task<std::optional<YouTubeFeed>> MockUITestYouTubeClient::getHomeFeedContinuation()
{
    // As the real client keeps the feed's token, and holds its rule.
    if (!m_homeNextPage)
        co_return std::nullopt;
    const int page = *m_homeNextPage;
    // A refused key ends the grid: with the page number dropped, hasMoreHomeFeed turns false. The
    // refusal comes before the count, so it doesn't show up as a request.
    if (!m_homeTokens.mayAsk(homePageKey(page))) {
        m_homeNextPage.reset();
        co_return std::nullopt;
    }
    // Counted before the possible throw. A failure leaves m_homeNextPage as it was, so
    // hasMoreHomeFeed stays true and the next call tries the same page.
    ++m_furtherPageRequests[homePageKey(page)];
    failWhileNextPagesFail();
    const std::optional<mocknextpages::Served> served =
        mocknextpages::serve(mocknextpages::shape(m_environment), page, furtherPages, homePageKey(0).chopped(1));
    if (!served) {
        m_homeNextPage.reset();
        co_return std::nullopt;
    }
    YouTubeFeed feed;
    feed.videos = served->kept(furtherVideos(QStringLiteral("mock-home"), served->rows));
    // The token from serve has the form of homePageKey, because the prefix passed in was one
    // without its number; it can therefore be compared with the key just asked for. The rule also
    // weighs the videos not yet seen, so the result may differ from served->token.
    const std::optional<QString> next =
        m_homeTokens.next(homePageKey(page), m_homeTokens.unseen(videoIds(feed.videos)), served->token);
    // Turns the key back into a number, so "home load 1 page 2" gives 2. No key means no further
    // page, and hasMoreHomeFeed then answers false.
    m_homeNextPage = next ? std::optional(next->section(u' ', -1).toInt()) : std::nullopt;
    offer(next);
    co_return feed;
}

bool MockUITestYouTubeClient::hasMoreHomeFeed() const
{
    return m_homeNextPage.has_value();
}

// The topic token is ignored, so both chips of the home bundle lead to the same three videos.
Task<YouTubeFeed> MockUITestYouTubeClient::getHomeTopicFeed(QString, bool)
{
    co_return sampleFeed();
}

Task<YouTubeFeed> MockUITestYouTubeClient::getDestinationFeed(YouTubeDestination)
{
    co_return sampleFeed();
}

Task<QList<YouTubeVideo>> MockUITestYouTubeClient::getShorts()
{
    QList<YouTubeVideo> shorts;
    shorts.append(shortVideo("mock-short-1", "Mock Short One", "1M views"));
    shorts.append(shortVideo("mock-short-2", "Mock Short Two", "2M views"));
    co_return shorts;
}

// The token is a value parameter and so lives in the coroutine's frame, which lets
// servedFurtherPage borrow it by reference. An exception thrown there ends this coroutine body
// too.
Task<YouTubeFeed> MockUITestYouTubeClient::getPrivateFeedContinuation(QString continuation)
{
    co_return servedFurtherPage(continuation);
}

Task<YouTubeFeed> MockUITestYouTubeClient::getSubscriptionsFeed()
{
    YouTubeFeed feed = sampleFeed();
    feed.continuation = pageToken(QStringLiteral("mock-subscriptions"), 1);
    co_return feed;
}

Task<QList<YouTubeChannel>> MockUITestYouTubeClient::getSubscribedChannels()
{
    QList<YouTubeChannel> channels;
    channels.append(sampleChannel());
    co_return channels;
}

Task<YouTubeFeed> MockUITestYouTubeClient::getHistory(bool)
{
    YouTubeFeed feed;
    feed.videos = sampleHistoryVideos();
    feed.continuation = pageToken(QStringLiteral("mock-history"), 1);
    co_return feed;
}

Task<QList<YouTubePlaylist>> MockUITestYouTubeClient::getUserPlaylists()
{
    QList<YouTubePlaylist> playlists;
    playlists.append(samplePlaylist());
    co_return playlists;
}

// ---- Search, watch page, channel and playlist -------------------------------------

Task<YouTubeSearchResponse> MockUITestYouTubeClient::search(QString, YouTubeSearchFilter filter)
{
    co_return searchResults(filter);
}

Task<std::optional<YouTubeSearchResponse>> MockUITestYouTubeClient::getSearchContinuation(QString continuation)
{
    ++m_furtherPageRequests[continuation];
    failWhileNextPagesFail();
    // "mock-search-<filter>-page-<n>", as the first page hands it out; any
    // other token has no page.
    bool isNumber = false;
    // For "mock-search-videos-page-2" the last field gives 2, and the fields from the third up to
    // the third from the end give "videos".
    const int page = continuation.section(u'-', -1).toInt(&isNumber);
    const std::optional<YouTubeSearchFilter> filter =
        YouTubeSearchFilter::fromRawValue(continuation.section(u'-', 2, -3));
    // Rebuilding the token and comparing it whole catches what the field checks let through:
    // "mock-search-videos-page-02" parses as page 2 but is not the token handed out, so it gets no
    // page.
    if (!isNumber || !filter || continuation != pageToken(searchFeed(*filter), page))
        co_return std::nullopt;
    std::optional<YouTubeSearchResponse> next = furtherSearchResults(*filter, page, mocknextpages::shape(m_environment));
    if (next)
        offer(next->continuation);
    co_return next;
}

Task<WatchNextData> MockUITestYouTubeClient::getWatchNext(QString)
{
    co_return sampleWatchNext();
}

Task<YouTubeWatchPage> MockUITestYouTubeClient::getWatchPage(QString)
{
    co_return watchPage(m_isAskGeminiEligible);
}

// A request for the first page is neither counted nor made to fail, as only further pages are. The
// tokens are the same on each load, so the load number is added to the keys to tell one watch
// page's comments from the next.
Task<YouTubeCommentsPage> MockUITestYouTubeClient::getComments(QString continuation)
{
    // "mock-comments-page-<n>", as the pages hand them out; any other token
    // asks for the first page, which starts the further pages' count again.
    bool isNumber = false;
    const int page = continuation.section(u'-', -1).toInt(&isNumber);
    // The page < 1 test is needed besides the comparison, because "mock-comments-page-0" would
    // rebuild to itself; it is taken as a request for the first page.
    if (!isNumber || page < 1 || continuation != pageToken(commentsFeed, page)) {
        // Names the load that is ending, so it has to be built before the counter goes up. The "
        // page " after the number stops load 1 from also matching the keys of load 10. Request
        // counts of earlier loads are kept.
        const QString lastLoad = QStringLiteral("comments load %1 page ").arg(m_commentLoadsServed);
        m_furtherPagesOffered.removeIf([&](const QString &key) { return key.startsWith(lastLoad); });
        ++m_commentLoadsServed;
        co_return commentsPage();
    }
    ++m_furtherPageRequests[QStringLiteral("comments load %1 page %2").arg(m_commentLoadsServed).arg(page)];
    failWhileNextPagesFail();
    const std::optional<mocknextpages::Served> served =
        mocknextpages::serve(mocknextpages::shape(m_environment), page, furtherPages, pageToken(commentsFeed, 0).chopped(1));
    if (!served)
        co_return YouTubeCommentsPage();
    // As with the feeds, serve chooses the rows, and kept is applied afterwards.
    YouTubeCommentsPage next = furtherComments(served->rows);
    next.comments = served->kept(next.comments);
    next.continuation = served->token;
    // Offers the page under the key it will be counted by, not under its token: during load 1,
    // "mock-comments-page-2" becomes "comments load 1 page 2", the same string the count above
    // uses.
    if (next.continuation)
        offer(QStringLiteral("comments load %1 page %2").arg(m_commentLoadsServed).arg(next.continuation->section(u'-', -1)));
    co_return next;
}

Task<YouTubeChannelDetail> MockUITestYouTubeClient::getChannel(QString channelId)
{
    co_return channelDetail(channelId);
}

Task<YouTubePlaylistDetail> MockUITestYouTubeClient::getPlaylist(QString playlistId)
{
    co_return playlistDetail(playlistId);
}

Task<YouTubeFeed> MockUITestYouTubeClient::getPlaylistContinuation(QString continuation)
{
    co_return servedFurtherPage(continuation);
}

// ---- Mutations: accepted, remembered nowhere -----------------------------------------

Task<void> MockUITestYouTubeClient::postComment(QString, QString)
{
    co_return;
}

Task<void> MockUITestYouTubeClient::performCommentAction(QString)
{
    co_return;
}

Task<void> MockUITestYouTubeClient::rateVideo(QString, YouTubeRating)
{
    co_return;
}

Task<void> MockUITestYouTubeClient::setSubscribed(bool, QString)
{
    co_return;
}

Task<void> MockUITestYouTubeClient::addToWatchLater(QString)
{
    co_return;
}

Task<void> MockUITestYouTubeClient::removeFromWatchLater(QString)
{
    co_return;
}

// ---- Ask ----------------------------------------------------------------------------

Task<YouTubeAskConversation> MockUITestYouTubeClient::loadAskConversation(YouTubeAskBootstrap bootstrap)
{
    co_return makeDirectConversation(bootstrap);
}

// The chosen suggestion has no influence on the reply; the fixed text alone tells a test that this
// overload ran and not the one for typed questions.
Task<YouTubeAskConversation> MockUITestYouTubeClient::continueAskConversation(YouTubeAskConversation conversation,
                                                                              YouTubeAskSuggestion::ID)
{
    co_return answered(conversation, suggestionAnswer);
}

Task<YouTubeAskConversation> MockUITestYouTubeClient::continueAskConversation(YouTubeAskConversation conversation,
                                                                              QString, qint64)
{
    co_return answered(conversation, freeTextAnswer);
}

} // namespace tamro
