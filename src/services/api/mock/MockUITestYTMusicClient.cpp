/*
 * Answers the music API for UI tests from fixtures in the environment or, failing these, from
 * built-in lists. The constructor settles home, explore, search and playlists once; calls such as
 * getHome() then wait on the given clock and return them, while the mutations change nothing. A
 * feed's paging is held in m_feedPaging: firstPageServed() starts it over, nextFurtherPage()
 * fetches the next page and furtherPageServed() settles what follows, in that order. Search,
 * playlist and episode pages carry their position in the token text instead, and mocknextpages
 * decides what each further page holds.
 */
#include "services/api/mock/MockUITestYTMusicClient.h"

#include "services/api/mock/MockFixtureSupport.h"
#include "services/api/mock/MockNextPages.h"

#include "async/Error.h"
#include "models/ModelJson.h"
#include "services/api/YTMusicError.h"
#include "services/api/parsers/ArtistDetail.h"
#include "services/api/parsers/LibraryContentParser.h"
#include "services/api/parsers/PlaylistParser.h"
#include "services/api/parsers/RadioQueueParser.h"

#include <QUuid>

namespace tamro {

const QString MockUITestYTMusicClient::googleEmail = QStringLiteral("test@example.com");
// The id createPlaylist answers with, whatever title it was given.
const QString MockUITestYTMusicClient::createdPlaylistId = QStringLiteral("PLMOCKCREATED");
// Handed out with the first part of a mix. getMixQueueContinuation does not compare it, so any
// token gets the second part.
const QString MockUITestYTMusicClient::mixContinuationToken = QStringLiteral("mock-continuation-token");
// playlistPage recognises the playlist of several pages by this id; other playlists come as a
// single page.
const QString MockUITestYTMusicClient::pagedPlaylistId = QStringLiteral("PLmockPagedPlaylist");
const QString MockUITestYTMusicClient::pagedShowId = QStringLiteral("MPSPPMockShow1");
// The "MPRE" at the start matters: pagedAlbum cuts these four characters off to form the library
// target id.
const QString MockUITestYTMusicClient::pagedAlbumId = QStringLiteral("MPREbMockLongAlbum");

Playlist MockUITestYTMusicClient::pagedPlaylist()
{
    Playlist playlist;
    playlist.id = pagedPlaylistId;
    playlist.title = QStringLiteral("Long Playlist");
    playlist.description = QStringLiteral("A playlist of several pages");
    // Counts the first page and the further ones, all of one size: 20 tracks a page and 3 further
    // pages would give 80. It has to agree with the pages getPlaylistContinuation serves.
    playlist.trackCount = pagedPlaylistPageTracks * (furtherPages + 1);
    playlist.author = mockfixture::inlineArtist(QStringLiteral("Test User"), QStringLiteral("playlist-author"));
    playlist.canDelete = false;
    return playlist;
}

Album MockUITestYTMusicClient::pagedAlbum()
{
    Album album;
    album.id = pagedAlbumId;
    album.title = QStringLiteral("Long Album");
    album.artists = QList<Artist>{mockfixture::artist(QStringLiteral("UCMockLongAlbumArtist"), QStringLiteral("Album Artist 5"))};
    album.year = QStringLiteral("2024");
    album.trackCount = pagedPlaylistPageTracks * (furtherPages + 1);
    // Gives "OLAK5uy_lbMockLongAlbum", the same text libraryTargetId would derive from the album's
    // id.
    album.libraryTargetId = QStringLiteral("OLAK5uy_l") + album.id.mid(4);
    return album;
}

namespace {

// One song of a generated radio, mix or mood queue.
Song mockQueueSong(QString id, QString title, Artist artist, std::optional<double> duration, QString videoId)
{
    Song song;
    song.id = std::move(id);
    song.title = std::move(title);
    song.artists = {std::move(artist)};
    // May be unset: the mood songs are made without a duration.
    song.duration = duration;
    song.videoId = std::move(videoId);
    song.isPlayable = true;
    return song;
}

// Mix songs of indices [first, last]; the continuation's ids carry no
// playlist id.
QList<Song> mockMixSongs(int first, int last, const std::optional<QString> &playlistId)
{
    // Part of each song and video id, as in "mix-PL1-0" for the first song of playlist "PL1" and
    // "mix-continuation-50" for the first one of the continuation.
    const QString part = playlistId ? *playlistId : QStringLiteral("continuation");
    QList<Song> songs;
    // Both ends are included, so 0 to 49 makes fifty songs. Ids count from 0 and titles from 1;
    // five artists take turns and each song is five seconds longer than the one before. Index 7 is
    // "Mix Song 8" by "Mix Artist 3", 215 seconds long.
    for (int i = first; i <= last; ++i) {
        songs.append(mockQueueSong(QStringLiteral("mix-") + part + QLatin1Char('-') + QString::number(i),
                                   mockfixture::numbered("Mix Song ", i + 1),
                                   mockfixture::artist(mockfixture::numbered("mix-artist-", i % 5),
                                                       mockfixture::numbered("Mix Artist ", i % 5 + 1)),
                                   180.0 + 5.0 * i,
                                   QStringLiteral("mix-video-") + part + QLatin1Char('-') + QString::number(i)));
    }
    return songs;
}

// Appends fixed endings to the query: "jazz" gives "jazz songs", "jazz artist" and "jazz album".
// The ids are new on each call, so the same suggestion can be matched across calls by its text
// only.
QList<SearchSuggestion> mockSuggestions(const QString &query)
{
    QList<SearchSuggestion> suggestions;
    for (const char *suffix : {" songs", " artist", " album"})
        suggestions.append(
            SearchSuggestion{modeljson::uuidToStoredText(QUuid::createUuid()), query + QLatin1String(suffix)});
    return suggestions;
}

// Builds a page for whatever id is asked for. Name, description and songs are always the same;
// only the artist id and the mix id follow the argument.
ArtistDetail mockArtistDetail(const QString &id)
{
    ArtistDetail detail;
    detail.artist = mockfixture::artist(id, QStringLiteral("Test Artist"));
    // An artist's page with its Shuffle and its Mix, as real artists have.
    detail.artist.profileKind = ArtistProfileKind::artist;
    // Derived from the artist's id, so different artists have different mixes: "UC1" gives
    // "RDEMUC1".
    detail.mixPlaylistId = QStringLiteral("RDEM") + id;
    detail.mixVideoId = QStringLiteral("video-0");
    detail.description = QStringLiteral("A mock artist for UI testing");
    detail.songs = MockUITestYTMusicClient::defaultSongs(5);
    detail.orderedSections = {ArtistDetailSection{
        QStringLiteral("Albums"), ArtistDetailSectionContent::albums(MockUITestYTMusicClient::defaultAlbums(3))}};
    detail.isSubscribed = false;
    detail.hasMoreSongs = false;
    return detail;
}

// The video id doubles as the song id, so a caller gets back the song it asked for under either.
Song mockSong(const QString &videoId)
{
    Song song;
    song.id = videoId;
    song.videoId = videoId;
    song.title = QStringLiteral("Mock Song");
    song.artists = {mockfixture::artist(QStringLiteral("mock-artist"), QStringLiteral("Mock Artist"))};
    song.isPlayable = true;
    return song;
}

// The starting video's id is part of each song and video id, which keeps two radio queues apart
// even though their titles are the same. The starting song itself is not in the list.
QList<Song> mockRadioSongs(const QString &videoId)
{
    QList<Song> songs;
    for (int i = 0; i < 25; ++i) {
        songs.append(mockQueueSong(QStringLiteral("radio-") + videoId + QLatin1Char('-') + QString::number(i),
                                   mockfixture::numbered("Radio Song ", i + 1),
                                   mockfixture::artist(mockfixture::numbered("radio-artist-", i % 5),
                                                       mockfixture::numbered("Radio Artist ", i % 5 + 1)),
                                   180.0 + 5.0 * i,
                                   QStringLiteral("radio-video-") + videoId + QLatin1Char('-') + QString::number(i)));
    }
    return songs;
}

// One section of ten songs by three artists in turn, none with a duration.
HomeResponse mockMoodCategory()
{
    HomeSection section;
    section.id = QStringLiteral("mood-section");
    section.title = QStringLiteral("Top Songs");
    section.isChart = false;
    for (int i = 0; i < 10; ++i) {
        section.items.append(HomeSectionItem::song(
            mockQueueSong(mockfixture::numbered("mood-song-", i), mockfixture::numbered("Mood Song ", i + 1),
                          mockfixture::artist(mockfixture::numbered("mood-artist-", i % 3),
                                              mockfixture::numbered("Mood Artist ", i % 3 + 1)),
                          std::nullopt, mockfixture::numbered("mood-video-", i))));
    }
    HomeResponse response;
    response.sections.append(std::move(section));
    return response;
}

// Followed by the filter name, a "-" and the page. getSearchContinuation splits at the first "-"
// after the prefix, so a filter name must not contain one.
const QString searchTokenPrefix = QStringLiteral("mock-search-");

// The paged playlist's and the paged album's further pages: "<prefix><page>".
const QString playlistTokenPrefix = QStringLiteral("mock-playlist-");
// Has to differ from the playlist prefix, since the prefix is all that tells
// getPlaylistContinuation whose page is meant.
const QString albumTokenPrefix = QStringLiteral("mock-album-");
const QString episodesTokenPrefix = QStringLiteral("mock-episodes-");

QString episodesToken(int page)
{
    return episodesTokenPrefix + QString::number(page);
}

QString playlistToken(const QString &prefix, int page)
{
    return prefix + QString::number(page);
}

// Filter "songs" and page 1 give "mock-search-songs-1".
QString searchToken(const QString &filter, int page)
{
    return searchTokenPrefix + filter + u'-' + QString::number(page);
}

// A title with its trailing number (added where it has none) made `number`.
QString renumberedTitle(const QString &title, int number)
{
    // Only digits at the very end are cut, and the space before them goes with the trim. With
    // number 25, both "Test Song 12" and "Test Song" become "Test Song 25".
    qsizetype end = title.size();
    while (end > 0 && title[end - 1].isDigit())
        --end;
    return title.left(end).trimmed() + u' ' + QString::number(number);
}

// A first-page result again as result `number` of a further page.
SearchResultItem renumbered(const SearchResultItem &item, int number)
{
    // Further pages repeat the first page's results, so each id needs the new number to stay
    // unique in the whole list. An id "song-1" made result 25 is "song-1-25".
    const QString suffix = u'-' + QString::number(number);
    const auto song = [&](Song made) {
        made.id += suffix;
        // An empty video id stays empty; with the suffix it would look like a real one.
        if (!made.videoId.isEmpty())
            made.videoId += suffix;
        made.title = renumberedTitle(made.title, number);
        return made;
    };
    const auto album = [&](Album made) {
        made.id += suffix;
        made.title = renumberedTitle(made.title, number);
        return made;
    };
    const auto artist = [&](Artist made) {
        made.id += suffix;
        made.name = renumberedTitle(made.name, number);
        return made;
    };
    // Each branch wraps the copy as the kind it came from. Song and video share one payload type,
    // as do album and audiobook, and artist and profile, so the kind would be lost if they were
    // handled as one.
    switch (item.kind()) {
    case SearchResultItem::Kind::song: return SearchResultItem::song(song(*item.asSong()));
    case SearchResultItem::Kind::video: return SearchResultItem::video(song(*item.asSong()));
    case SearchResultItem::Kind::album: return SearchResultItem::album(album(*item.asAlbum()));
    case SearchResultItem::Kind::audiobook: return SearchResultItem::audiobook(album(*item.asAlbum()));
    case SearchResultItem::Kind::artist: return SearchResultItem::artist(artist(*item.asArtist()));
    case SearchResultItem::Kind::profile: return SearchResultItem::profile(artist(*item.asArtist()));
    case SearchResultItem::Kind::playlist: {
        Playlist made = *item.asPlaylist();
        made.id += suffix;
        made.title = renumberedTitle(made.title, number);
        return SearchResultItem::playlist(std::move(made));
    }
    case SearchResultItem::Kind::podcastShow: {
        PodcastShow made = *item.asPodcastShow();
        made.id += suffix;
        made.title = renumberedTitle(made.title, number);
        return SearchResultItem::podcastShow(std::move(made));
    }
    case SearchResultItem::Kind::podcastEpisode: {
        PodcastEpisode made = *item.asPodcastEpisode();
        made.id += suffix;
        made.title = renumberedTitle(made.title, number);
        return SearchResultItem::podcastEpisode(std::move(made));
    }
    }
    // Met only by a kind outside the cases above; the item then goes back unchanged.
    return item;
}

// Reads the fixture at the time of the answer. A fixture that yields an empty list gives an answer
// without accounts; the built-in account is used only when there is no usable fixture.
AccountsListResponse mockAccounts(const MockUITestYTMusicClient::Environment &environment)
{
    AccountsListResponse response;
    response.googleEmail = MockUITestYTMusicClient::googleEmail;
    if (std::optional<QList<UserAccount>> accounts = MockUITestYTMusicClient::parseAccounts(environment)) {
        response.accounts = std::move(*accounts);
    } else {
        UserAccount primary;
        primary.id = QStringLiteral("primary");
        primary.name = QStringLiteral("Test User");
        primary.handle = QStringLiteral("@testuser");
        primary.isSelected = true;
        response.accounts.append(std::move(primary));
    }
    return response;
}

} // namespace

// The returned function asks the process each time it is called, so a variable changed while the
// client runs is seen by the readers that run later.
MockUITestYTMusicClient::Environment MockUITestYTMusicClient::processEnvironment()
{
    return [](const QString &name) -> std::optional<QString> {
        // Kept in a variable because both calls below use a pointer into it.
        const QByteArray variable = name.toLocal8Bit();
        // Asked separately so that a variable set to empty text is told from an absent one: the
        // first gives an empty string, the second no value.
        if (!qEnvironmentVariableIsSet(variable.constData()))
            return std::nullopt;
        return qEnvironmentVariable(variable.constData());
    };
}

// The body reads everything through m_environment, because the parameter has already been moved
// from by then.
MockUITestYTMusicClient::MockUITestYTMusicClient(Clock &clock, Environment environment)
    : m_clock(clock)
    , m_environment(std::move(environment))
{
    // Explore reads the variable again rather than sharing home's copy.
    const std::optional<QList<HomeSection>> home = parseHomeSections(m_environment);
    m_homeSections = home.value_or(defaultHomeSections());
    m_exploreSections = parseHomeSections(m_environment).value_or(defaultHomeSections());
    // Home and explore show the fixture and nothing more. This must be set before the loop at the
    // end, as firstPageServed looks it up to decide whether a further page exists.
    if (home)
        m_fixedFeeds = {Feed::home, Feed::explore};
    std::optional<SearchResponse> search = parseSearchResults(m_environment);
    // Remembered because filteredResults offers further pages for the built-in results only.
    m_searchFromFixture = search.has_value();
    m_searchResults = search ? std::move(*search) : defaultSearchResults();
    const std::optional<QList<Playlist>> fixturePlaylists = parsePlaylists(m_environment);
    // Remembered so that getLibraryContent does not add the paged playlist to the test's own ones.
    m_playlistsFromFixture = fixturePlaylists.has_value();
    m_playlists = fixturePlaylists.value_or(defaultPlaylists());
    // Takes the next page away from the fixed feeds at once, so they report no more sections even
    // before their first page is asked for.
    for (const Feed feed : std::as_const(m_fixedFeeds))
        firstPageServed(feed);
}

// The wait that comes before the answers. Cancelling the caller cuts it short without an error,
// but if the client is destroyed meanwhile it throws.
Task<void> MockUITestYTMusicClient::pause(Duration duration)
{
    // Taken before the wait: once the client is gone, its member could no longer be read to find
    // that out.
    const std::weak_ptr<int> alive = m_lifetime;
    try {
        co_await m_clock.sleep(duration);
    } catch (const CancellationError &) {
        // A cancelled caller still gets its answer, only sooner.
    }
    // The calling coroutines go on to use members right after the wait. The exception stops them
    // before they touch a destroyed client.
    if (alive.expired())
        throw CancellationError();
}

// Keeps of the search results the kinds that belong to one filter. An unknown filter gives an
// empty response, which getSearchContinuation relies on when a token names one.
SearchResponse MockUITestYTMusicClient::filteredResults(const QString &filter) const
{
    // The filtered searches by the name their tokens carry.
    static const QList<std::pair<QString, ResultKinds>> filters{
        {QStringLiteral("songs"), {.songs = true}},
        {QStringLiteral("videos"), {.videos = true}},
        {QStringLiteral("albums"), {.albumsAndAudiobooks = true}},
        {QStringLiteral("artists"), {.artists = true}},
        {QStringLiteral("profiles"), {.profiles = true}},
        {QStringLiteral("featuredPlaylists"), {.playlists = true}},
        {QStringLiteral("communityPlaylists"), {.playlists = true}},
        {QStringLiteral("podcasts"), {.podcastShows = true}},
        {QStringLiteral("episodes"), {.podcastEpisodes = true}},
    };
    // Names are compared exactly, so the texts the search methods pass have to match the table
    // letter by letter.
    const auto found = std::find_if(filters.cbegin(), filters.cend(), [&](const auto &entry) { return entry.first == filter; });
    if (found == filters.cend())
        return SearchResponse::empty();
    const ResultKinds kinds = found->second;
    const SearchResponse &all = m_searchResults;
    // The lists follow the order fromLists expects. A token that came with the unfiltered results
    // is not passed on.
    SearchResponse response = SearchResponse::fromLists(
        kinds.songs ? all.songs() : QList<Song>(), kinds.videos ? all.videos() : QList<Song>(),
        kinds.albumsAndAudiobooks ? all.albums() : QList<Album>(),
        kinds.albumsAndAudiobooks ? all.audiobooks() : QList<Album>(), kinds.artists ? all.artists() : QList<Artist>(),
        kinds.profiles ? all.profiles() : QList<Artist>(), kinds.playlists ? all.playlists() : QList<Playlist>(),
        kinds.podcastShows ? all.podcastShows() : QList<PodcastShow>(),
        kinds.podcastEpisodes ? all.podcastEpisodes() : QList<PodcastEpisode>(), std::nullopt);
    // Only built-in results that are not empty have a second page. The token names the filter, so
    // featured and community playlists page separately although both show the same results.
    if (!response.items.isEmpty() && !m_searchFromFixture)
        response.continuationToken = searchToken(filter, 1);
    return response;
}

// Records a token given out with a further page. No token means the end of the list, and nothing
// is recorded.
void MockUITestYTMusicClient::offer(const std::optional<QString> &token)
{
    if (token)
        m_furtherPagesOffered.insert(*token);
}

// The shape is read from the environment on each call, so a test can switch failures on and off
// between two pages. The paging methods call this after their wait and before they build any rows.
void MockUITestYTMusicClient::failWhileNextPagesFail() const
{
    mocknextpages::failAs(mocknextpages::shape(m_environment));
}

// Names one page of one load of a feed: after home's first page was served twice, its page 1 is
// "home load 2 page 1". The load number keeps the pages of a reload apart from those before it.
QString MockUITestYTMusicClient::furtherPageKey(Feed feed, int page) const
{
    // Indexed by the value of Feed, so the order here has to follow the enum.
    static constexpr std::array<const char *, 7> names{"home",    "explore", "charts", "moodsAndGenres",
                                                        "newReleases", "history", "podcasts"};
    // The page number must stay last with a space before it, because furtherPageServed reads it
    // back from the end and nextFurtherPage cuts it off to get the prefix.
    return QStringLiteral("%1 load %2 page %3")
        .arg(QLatin1String(names[size_t(feed)]))
        .arg(m_firstPagesServed[size_t(feed)])
        .arg(page);
}

// Starts a feed's paging over once its first page is ready. Any pages seen so far are forgotten,
// and page 1 comes next unless the feed is fixed.
void MockUITestYTMusicClient::firstPageServed(Feed feed)
{
    FeedPaging &paging = m_feedPaging[size_t(feed)];
    // The page on offer from the old load is withdrawn. This has to come before the counter goes
    // up, since the key contains the load number and would otherwise name another page.
    if (paging.next)
        m_furtherPagesOffered.remove(furtherPageKey(feed, *paging.next));
    ++m_firstPagesServed[size_t(feed)];
    paging.tokens.startOver();
    // No next page for a fixed feed, however often it is loaded again.
    paging.next = m_fixedFeeds.contains(feed) ? std::nullopt : std::optional(1);
}

// Waits for and returns the feed's next page, or no value when there is none. It does not move on
// to the page after it; the caller does so with furtherPageServed once the sections are known.
Task<std::optional<mocknextpages::Served>> MockUITestYTMusicClient::nextFurtherPage(Feed feed)
{
    // As the real client keeps the feed's token: a page the feed had
    // already is not asked for.
    FeedPaging &paging = m_feedPaging[size_t(feed)];
    if (!paging.next)
        co_return std::nullopt;
    // Copied before the wait, as the feed's state can change while this coroutine is suspended.
    const int page = *paging.next;
    const QString key = furtherPageKey(feed, page);
    // A key the token rule refuses ends the paging, so that hasMore and the next call agree that
    // nothing follows.
    if (!paging.tokens.mayAsk(key)) {
        paging.next.reset();
        co_return std::nullopt;
    }
    // Counted before the wait, so a request that fails afterwards is counted too.
    ++m_furtherPageRequests[key];
    co_await pause(standardWait);
    failWhileNextPagesFail();
    // The prefix is the key of page 0 without its last character: "home load 2 page 0" becomes
    // "home load 2 page ". Tokens built on it have the form of furtherPageKey.
    const std::optional<mocknextpages::Served> served =
        mocknextpages::serve(mocknextpages::shape(m_environment), page, furtherPages, furtherPageKey(feed, 0).chopped(1));
    // Nothing served is the end of the feed.
    if (!served)
        m_feedPaging[size_t(feed)].next.reset();
    co_return served;
}

// Settles what follows a served page. The token rule is given this page's key, those sections not
// seen before and the token served, and its answer becomes the feed's next page or its end.
void MockUITestYTMusicClient::furtherPageServed(Feed feed, int page, const mocknextpages::Served &served,
                                                const QStringList &sections)
{
    // The feed's rule, as the real client holds it.
    FeedPaging &paging = m_feedPaging[size_t(feed)];
    const std::optional<QString> next =
        paging.tokens.next(furtherPageKey(feed, page), paging.tokens.unseen(sections), served.token);
    // Only the page number is kept, taken from behind the last space: "home load 2 page 3" gives
    // 3.
    paging.next = next ? std::optional(next->section(u' ', -1).toInt()) : std::nullopt;
    offer(next);
}

// Shared by the feeds made of home sections. `name` goes into the generated sections, so that each
// feed's further pages can be told apart.
Task<std::optional<QList<HomeSection>>> MockUITestYTMusicClient::furtherHomePage(Feed feed, const char *name)
{
    // Read before the wait, because nextFurtherPage may clear it. When it is empty nextFurtherPage
    // serves nothing, so the dereference below is reached only with a page present.
    const std::optional<int> page = m_feedPaging[size_t(feed)].next;
    const std::optional<mocknextpages::Served> served = co_await nextFurtherPage(feed);
    if (!served)
        co_return std::nullopt;
    // The rows come from the served page, not from `page`, as the shape decides which rows a page
    // shows. What it does not keep is also left out of the keys below.
    const QList<HomeSection> sections = served->kept(furtherHomeSections(QLatin1String(name), served->rows));
    furtherPageServed(feed, *page, *served, sectionKeys(sections));
    co_return sections;
}

// ---- Feed pages -------------------------------------------------------------

Task<HomeResponse> MockUITestYTMusicClient::getHome(bool)
{
    // The wait comes first, so paging starts over only when the new first page is ready to be
    // returned. The same order holds for the other feeds.
    co_await pause(standardWait);
    firstPageServed(Feed::home);
    co_return HomeResponse{m_homeSections};
}

Task<HomeResponse> MockUITestYTMusicClient::getExplore()
{
    co_await pause(standardWait);
    firstPageServed(Feed::explore);
    co_return HomeResponse{m_exploreSections};
}

// The other feeds always serve the built-in sections, whatever
// "MOCK_HOME_SECTIONS" says.
Task<HomeResponse> MockUITestYTMusicClient::getCharts()
{
    // The sections are made anew for each answer; the lists held for home and explore are not used
    // here.
    co_await pause(standardWait);
    firstPageServed(Feed::charts);
    co_return HomeResponse{defaultHomeSections()};
}

Task<HomeResponse> MockUITestYTMusicClient::getMoodsAndGenres()
{
    co_await pause(standardWait);
    firstPageServed(Feed::moodsAndGenres);
    co_return HomeResponse{defaultHomeSections()};
}

Task<HomeResponse> MockUITestYTMusicClient::getNewReleases()
{
    co_await pause(standardWait);
    firstPageServed(Feed::newReleases);
    co_return HomeResponse{defaultHomeSections()};
}

Task<HomeResponse> MockUITestYTMusicClient::getHistory()
{
    co_await pause(standardWait);
    firstPageServed(Feed::history);
    co_return HomeResponse{defaultHomeSections()};
}

Task<QList<PodcastSection>> MockUITestYTMusicClient::getPodcasts()
{
    co_await pause(standardWait);
    // Only the exact text "true" counts. The error is thrown before the paging is touched, so a
    // failed load leaves the previous one's further pages as they were.
    if (m_environment(QStringLiteral("MOCK_PODCASTS_REGION_UNAVAILABLE")) == QLatin1String("true"))
        throw YTMusicError::apiError(QStringLiteral("HTTP 404"), 404);
    firstPageServed(Feed::podcasts);
    // The empty answer comes after firstPageServed and so counts as a served first page.
    if (m_environment(QStringLiteral("MOCK_PODCASTS_EMPTY")) == QLatin1String("true"))
        co_return QList<PodcastSection>();
    co_return defaultPodcastSections();
}

// Not a coroutine itself: it hands on the task of furtherHomePage, as the other home-like feeds
// do.
Task<std::optional<QList<HomeSection>>> MockUITestYTMusicClient::getHomeContinuation()
{
    return furtherHomePage(Feed::home, "home");
}

Task<std::optional<QList<HomeSection>>> MockUITestYTMusicClient::getExploreContinuation()
{
    return furtherHomePage(Feed::explore, "explore");
}

Task<std::optional<QList<HomeSection>>> MockUITestYTMusicClient::getChartsContinuation()
{
    return furtherHomePage(Feed::charts, "charts");
}

Task<std::optional<QList<HomeSection>>> MockUITestYTMusicClient::getMoodsAndGenresContinuation()
{
    return furtherHomePage(Feed::moodsAndGenres, "moodsAndGenres");
}

Task<std::optional<QList<HomeSection>>> MockUITestYTMusicClient::getNewReleasesContinuation()
{
    return furtherHomePage(Feed::newReleases, "newReleases");
}

Task<std::optional<QList<HomeSection>>> MockUITestYTMusicClient::getHistoryContinuation()
{
    return furtherHomePage(Feed::history, "history");
}

// The same steps as furtherHomePage for the section type of podcasts: note the page, fetch, keep
// what the shape keeps, then settle the next page from the kept sections' keys.
Task<std::optional<QList<PodcastSection>>> MockUITestYTMusicClient::getPodcastsContinuation()
{
    const std::optional<int> page = m_feedPaging[size_t(Feed::podcasts)].next;
    const std::optional<mocknextpages::Served> served = co_await nextFurtherPage(Feed::podcasts);
    if (!served)
        co_return std::nullopt;
    const QList<PodcastSection> sections = served->kept(furtherPodcastSections(served->rows));
    furtherPageServed(Feed::podcasts, *page, *served, sectionKeys(sections));
    co_return sections;
}

// Answers at once from the paging state; after a failed or refused page the result depends on what
// nextFurtherPage left there.
bool MockUITestYTMusicClient::hasMoreHomeSections() const
{
    return hasMore(Feed::home);
}

bool MockUITestYTMusicClient::hasMoreExploreSections() const
{
    return hasMore(Feed::explore);
}

bool MockUITestYTMusicClient::hasMoreChartsSections() const
{
    return hasMore(Feed::charts);
}

bool MockUITestYTMusicClient::hasMoreMoodsAndGenresSections() const
{
    return hasMore(Feed::moodsAndGenres);
}

bool MockUITestYTMusicClient::hasMoreNewReleasesSections() const
{
    return hasMore(Feed::newReleases);
}

bool MockUITestYTMusicClient::hasMoreHistorySections() const
{
    return hasMore(Feed::history);
}

bool MockUITestYTMusicClient::hasMorePodcastsSections() const
{
    return hasMore(Feed::podcasts);
}

Task<PodcastShowDetail> MockUITestYTMusicClient::getPodcastShow(QString browseId)
{
    co_await pause(standardWait);
    PodcastShowDetail detail;
    // Only the paged show has episodes and a token. Any other id gets one and the same show
    // without episodes, whose id is "test" and not the one asked for.
    if (browseId == pagedShowId) {
        detail.show.id = pagedShowId;
        detail.show.title = QStringLiteral("Test Show 1");
        detail.show.author = QStringLiteral("Podcast Host");
        detail.episodes = showEpisodes(0);
        // The first page is page 0, so the token asks for page 1.
        detail.continuationToken = episodesToken(1);
        co_return detail;
    }
    detail.show.id = QStringLiteral("test");
    detail.show.title = QStringLiteral("Test Show");
    detail.isSubscribed = false;
    co_return detail;
}

// Episodes are numbered through all pages, starting at 1. With 10 a page, page 0 would hold 1 to
// 10 and page 2 would hold 21 to 30.
QList<PodcastEpisode> MockUITestYTMusicClient::showEpisodes(int page)
{
    QList<PodcastEpisode> episodes;
    for (int i = page * pagedShowPageEpisodes + 1; i <= (page + 1) * pagedShowPageEpisodes; ++i) {
        PodcastEpisode episode;
        episode.id = mockfixture::numbered("mock-show-episode-", i);
        episode.title = mockfixture::numbered("Show Episode ", i);
        episode.showTitle = QStringLiteral("Test Show 1");
        episode.showBrowseId = pagedShowId;
        episode.duration = QStringLiteral("32 min");
        // The same length as the text above: 32 minutes of 60 seconds.
        episode.durationSeconds = 1920;
        episodes.append(std::move(episode));
    }
    return episodes;
}

Task<PodcastEpisodesContinuation> MockUITestYTMusicClient::getPodcastEpisodesContinuation(QString token)
{
    // "mock-episodes-<page>" of the paged show; any other token has no page.
    if (!token.startsWith(episodesTokenPrefix)) {
        co_await pause(standardWait);
        co_return PodcastEpisodesContinuation();
    }
    // Counted only for tokens of the paged show, and before the wait, so failed requests are
    // included.
    ++m_furtherPageRequests[token];
    co_await pause(standardWait);
    failWhileNextPagesFail();
    // A remainder that is no number reads as page 0; what that page gives is up to serve().
    const int page = token.mid(episodesTokenPrefix.size()).toInt();
    PodcastEpisodesContinuation next;
    const std::optional<mocknextpages::Served> served =
        mocknextpages::serve(mocknextpages::shape(m_environment), page, furtherPages, episodesTokenPrefix);
    if (!served)
        co_return next;
    // Built from the row number served, which the shape may set apart from the page asked for, and
    // then reduced to what the shape keeps.
    next.episodes = served->kept(showEpisodes(served->rows));
    next.continuationToken = served->token;
    offer(next.continuationToken);
    co_return next;
}

// ---- Search -----------------------------------------------------------------

Task<SearchResponse> MockUITestYTMusicClient::search(QString)
{
    // The query plays no part: each search gives the same results, in their full mix of kinds and
    // with the fixture's token if it has one.
    co_await pause(standardWait);
    co_return m_searchResults;
}

// Returns a bare list, so the caller gets no token. searchSongsWithPagination serves the same
// songs with one.
Task<QList<Song>> MockUITestYTMusicClient::searchSongs(QString)
{
    co_await pause(standardWait);
    co_return m_searchResults.songs();
}

Task<SearchResponse> MockUITestYTMusicClient::searchSongsWithPagination(QString)
{
    co_await pause(standardWait);
    co_return filteredResults(QStringLiteral("songs"));
}

Task<SearchResponse> MockUITestYTMusicClient::searchVideos(QString)
{
    co_await pause(standardWait);
    co_return filteredResults(QStringLiteral("videos"));
}

// The albums filter covers audiobooks as well.
Task<SearchResponse> MockUITestYTMusicClient::searchAlbums(QString)
{
    co_await pause(standardWait);
    co_return filteredResults(QStringLiteral("albums"));
}

Task<SearchResponse> MockUITestYTMusicClient::searchArtists(QString)
{
    co_await pause(standardWait);
    co_return filteredResults(QStringLiteral("artists"));
}

Task<SearchResponse> MockUITestYTMusicClient::searchProfiles(QString)
{
    co_await pause(standardWait);
    co_return filteredResults(QStringLiteral("profiles"));
}

// Gives the same playlists as the community search; only the filter name in the token differs.
Task<SearchResponse> MockUITestYTMusicClient::searchFeaturedPlaylists(QString)
{
    co_await pause(standardWait);
    co_return filteredResults(QStringLiteral("featuredPlaylists"));
}

Task<SearchResponse> MockUITestYTMusicClient::searchCommunityPlaylists(QString)
{
    co_await pause(standardWait);
    co_return filteredResults(QStringLiteral("communityPlaylists"));
}

// Shows only; episodes have a filter of their own.
Task<SearchResponse> MockUITestYTMusicClient::searchPodcasts(QString)
{
    co_await pause(standardWait);
    co_return filteredResults(QStringLiteral("podcasts"));
}

Task<SearchResponse> MockUITestYTMusicClient::searchEpisodes(QString)
{
    co_await pause(standardWait);
    co_return filteredResults(QStringLiteral("episodes"));
}

// Lets a test set the wait for a further search page in milliseconds. "0" means no delay, while an
// absent variable, "-5", "abc" or a number too large for an int gives the standard wait.
Duration MockUITestYTMusicClient::searchPageWait() const
{
    bool isNumber = false;
    const int ms = m_environment(QStringLiteral("MOCK_NEXT_PAGE_DELAY")).value_or(QString()).toInt(&isNumber);
    return isNumber && ms >= 0 ? Duration(std::chrono::milliseconds(ms)) : standardWait;
}

Task<SearchResponse> MockUITestYTMusicClient::getSearchContinuation(QString token)
{
    // Counted for any token, even one that turns out to have no page, unlike in the playlist and
    // episode continuations.
    ++m_furtherPageRequests[token];
    co_await pause(searchPageWait());
    failWhileNextPagesFail();
    // "mock-search-<filter>-<page>"; any other token has no page.
    if (!token.startsWith(searchTokenPrefix))
        co_return SearchResponse::empty();
    // "mock-search-songs-2" leaves "songs-2", which splits into the filter "songs" and the page 2.
    const QString rest = token.mid(searchTokenPrefix.size());
    const QString filter = rest.section(u'-', 0, 0);
    bool isNumber = false;
    // Takes everything after the first "-", so "songs-2-3" leaves "2-3", which is no number and
    // gives an empty answer.
    const int page = rest.section(u'-', 1).toInt(&isNumber);
    // The first page is made again as the pattern for this one. The test for emptiness below also
    // keeps the modulo further down from dividing by zero.
    const QList<SearchResultItem> first = filteredResults(filter).items;
    const std::optional<mocknextpages::Served> served =
        isNumber && !first.isEmpty()
            ? mocknextpages::serve(mocknextpages::shape(m_environment), page, furtherPages,
                                   searchTokenPrefix + filter + u'-')
            : std::nullopt;
    if (!served)
        co_return SearchResponse::empty();
    QList<SearchResultItem> items;
    for (int k = 0; k < furtherSearchResults; ++k) {
        // Numbers go on where the previous rows ended. With 5 first results and 10 to a further
        // page, rows 1 would start at 5 + 0 + 0 + 1 = 6 and rows 2 at 5 + 10 + 0 + 1 = 16.
        const int number = int(first.size()) + (served->rows - 1) * furtherSearchResults + k + 1;
        // Walks round the first page as often as needed, so a further page can hold more results
        // than the first.
        items.append(renumbered(first[k % first.size()], number));
    }
    SearchResponse response;
    response.items = served->kept(items);
    response.continuationToken = served->token;
    offer(response.continuationToken);
    co_return response;
}

// Lists, paging and request counts all carry on across a switch of accounts.
void MockUITestYTMusicClient::resetSessionStateForAccountSwitch()
{
}

// Has a wait of its own, separate from that of the searches.
Task<QList<SearchSuggestion>> MockUITestYTMusicClient::getSearchSuggestions(QString query)
{
    co_await pause(suggestionsWait);
    co_return mockSuggestions(query);
}

// ---- Library, playlists and artists -------------------------------------------

Task<LibraryContentParser::LibraryContent> MockUITestYTMusicClient::getLibraryContent()
{
    co_await pause(standardWait);
    LibraryContentParser::LibraryContent content;
    // A copy, so adding the paged playlist below leaves m_playlists alone and the playlist does
    // not appear in the add-to-playlist menu.
    content.playlists = m_playlists;
    // Beside a fixture's playlists, none of its own.
    if (!m_playlistsFromFixture)
        content.playlists.append(pagedPlaylist());
    content.albums = defaultLibraryAlbums();
    // Added whether or not the playlists came from a fixture.
    content.albums.append(pagedAlbum());
    content.albumsSource = LibraryContentParser::LibraryAlbumsSource::dedicated;
    content.artistsSource = LibraryContentParser::LibraryArtistsSource::dedicated;
    co_return content;
}

Task<PlaylistTracksResponse> MockUITestYTMusicClient::getPlaylist(QString id)
{
    co_await pause(standardWait);
    co_return playlistPage(id);
}

// Finds the page for an id in a fixed order: the paged playlist, the paged album, a library album,
// one of m_playlists and at last a made-up playlist. An id that is both album and playlist
// therefore opens as the album.
PlaylistTracksResponse MockUITestYTMusicClient::playlistPage(const QString &id) const
{
    std::optional<Album> libraryAlbum;
    // Looked up ahead of the special cases but used only after them. The album is kept in full
    // because libraryTargetId needs its own target id, which the playlist made from it does not
    // carry.
    for (const Album &album : defaultLibraryAlbums()) {
        if (album.id == id) {
            libraryAlbum = album;
            break;
        }
    }

    if (id == pagedPlaylistId) {
        // Only the first page of tracks goes out here, while the playlist states the full count.
        // The paged playlist has no library target id.
        return PlaylistTracksResponse{PlaylistDetail::fromPlaylist(pagedPlaylist(), defaultSongs(pagedPlaylistPageTracks),
                                                                   QStringLiteral("1 hour"), std::nullopt),
                                      playlistToken(playlistTokenPrefix, 1)};
    }
    if (id == pagedAlbumId) {
        const Album album = pagedAlbum();
        // The target id comes straight from the album, so the prefix rules of libraryTargetId are
        // not needed.
        return PlaylistTracksResponse{PlaylistDetail::fromPlaylist(playlist(album), defaultSongs(pagedPlaylistPageTracks),
                                                                   QStringLiteral("1 hour"), album.libraryTargetId),
                                      playlistToken(albumTokenPrefix, 1)};
    }

    std::optional<Playlist> playlist;
    if (libraryAlbum) {
        // Qualified because the local variable of the same name hides the method.
        playlist = MockUITestYTMusicClient::playlist(*libraryAlbum);
    } else {
        for (const Playlist &candidate : m_playlists) {
            if (candidate.id == id) {
                playlist = candidate;
                break;
            }
        }
    }
    // An unknown id still opens a page, which bears the id asked for. There is no not-found
    // answer.
    if (!playlist) {
        Playlist fallback;
        fallback.id = id;
        fallback.title = QStringLiteral("Test Playlist");
        fallback.description = QStringLiteral("A test playlist");
        fallback.trackCount = 10;
        fallback.author = mockfixture::inlineArtist(QStringLiteral("Test User"), QStringLiteral("playlist-author"));
        fallback.canDelete = false;
        playlist = std::move(fallback);
    }

    // Ten tracks whatever the stated count; the detail falls back to the
    // playlist's own target id.
    return PlaylistTracksResponse{PlaylistDetail::fromPlaylist(*playlist, defaultSongs(10),
                                                               QStringLiteral("30 minutes"),
                                                               libraryTargetId(*playlist, libraryAlbum)),
                                  std::nullopt};
}

Task<QList<Song>> MockUITestYTMusicClient::getPlaylistAllTracks(QString)
{
    co_await pause(standardWait);
    // The same fifty songs for any id, independent of the counts and pages getPlaylist reports.
    co_return defaultSongs(50);
}

Task<PlaylistContinuationResponse> MockUITestYTMusicClient::getPlaylistContinuation(QString token, bool)
{
    // "mock-playlist-<page>" of the paged playlist, "mock-album-<page>" of
    // the paged album; any other token has no page.
    const QString prefix = token.startsWith(playlistTokenPrefix) ? playlistTokenPrefix
                           : token.startsWith(albumTokenPrefix)  ? albumTokenPrefix
                                                                 : QString();
    // Answered without a wait and without being counted.
    if (prefix.isEmpty())
        co_return PlaylistContinuationResponse();
    ++m_furtherPageRequests[token];
    co_await pause(standardWait);
    failWhileNextPagesFail();
    const int page = token.mid(prefix.size()).toInt();
    PlaylistContinuationResponse response;
    const std::optional<mocknextpages::Served> served =
        mocknextpages::serve(mocknextpages::shape(m_environment), page, furtherPages, prefix);
    if (!served)
        co_return response;
    // Builds the songs from the start and drops those of earlier pages, so the list continues the
    // first page's numbering. With 20 a page and rows 1, 40 songs are made and the first 20 are
    // cut off.
    response.tracks =
        served->kept(defaultSongs(pagedPlaylistPageTracks * (served->rows + 1)).mid(pagedPlaylistPageTracks * served->rows));
    response.continuationToken = served->token;
    offer(response.continuationToken);
    co_return response;
}

Task<ArtistDetail> MockUITestYTMusicClient::getArtist(QString id)
{
    co_await pause(standardWait);
    co_return mockArtistDetail(id);
}

// Ignores which artist is meant, as the discography below does; twenty default songs for anyone.
Task<QList<Song>> MockUITestYTMusicClient::getArtistSongs(QString, std::optional<QString>)
{
    co_await pause(standardWait);
    co_return defaultSongs(20);
}

Task<QList<Album>> MockUITestYTMusicClient::getArtistDiscography(QString, std::optional<QString>)
{
    co_await pause(standardWait);
    co_return defaultAlbums(20);
}

// No artist has episodes here.
Task<QList<ArtistEpisode>> MockUITestYTMusicClient::getArtistEpisodesList(QString, std::optional<QString>)
{
    co_await pause(standardWait);
    co_return QList<ArtistEpisode>();
}

// ---- Mutations: accepted at once, nothing changes -----------------------------

Task<void> MockUITestYTMusicClient::rateSong(QString, LikeStatus)
{
    co_return;
}

Task<void> MockUITestYTMusicClient::editSongLibraryStatus(QStringList)
{
    co_return;
}

Task<void> MockUITestYTMusicClient::subscribeToPlaylist(QString)
{
    co_return;
}

Task<void> MockUITestYTMusicClient::deletePlaylist(QString)
{
    co_return;
}

// Answers without a wait. The options follow m_playlists, so a playlist fixture shows up here as
// well.
Task<AddToPlaylistMenu> MockUITestYTMusicClient::getAddToPlaylistOptions(QString)
{
    AddToPlaylistMenu menu;
    menu.title = QStringLiteral("Add to playlist");
    for (const Playlist &playlist : m_playlists) {
        AddToPlaylistOption option;
        option.playlistId = playlist.id;
        option.title = playlist.title;
        // A playlist without an author gives an option without a subtitle.
        if (playlist.author)
            option.subtitle = playlist.author->name;
        option.thumbnailURL = playlist.thumbnailURL;
        // The song asked about is ignored, so no playlist is shown as already containing it.
        option.isSelected = false;
        menu.options.append(std::move(option));
    }
    menu.canCreatePlaylist = false;
    co_return menu;
}

Task<void> MockUITestYTMusicClient::addSongToPlaylist(QString, QString, bool)
{
    co_return;
}

Task<void> MockUITestYTMusicClient::removeSongFromPlaylist(QString, QString, QString)
{
    co_return;
}

// The new playlist is not added to m_playlists: the library stays as it was, and opening the
// returned id gets the made-up page of playlistPage.
Task<QString> MockUITestYTMusicClient::createPlaylist(QString, std::optional<QString>, PlaylistPrivacyStatus,
                                                      QStringList)
{
    co_return createdPlaylistId;
}

Task<void> MockUITestYTMusicClient::unsubscribeFromPlaylist(QString)
{
    co_return;
}

Task<void> MockUITestYTMusicClient::subscribeToPodcast(QString)
{
    co_return;
}

Task<void> MockUITestYTMusicClient::unsubscribeFromPodcast(QString)
{
    co_return;
}

Task<void> MockUITestYTMusicClient::subscribeToArtist(QString)
{
    co_return;
}

Task<void> MockUITestYTMusicClient::unsubscribeFromArtist(QString)
{
    co_return;
}

// ---- Lyrics, songs, queues and accounts ---------------------------------------

Task<Lyrics> MockUITestYTMusicClient::getLyrics(QString)
{
    co_await pause(standardWait);
    co_return Lyrics{
        QStringLiteral("These are mock lyrics for UI testing.\n\nVerse 1 of the song.\nVerse 2 of the song."),
        QStringLiteral("Mock Source")};
}

// Timed lyrics are always reported as unavailable, so a test sees the plain text of getLyrics
// instead.
Task<LyricResult> MockUITestYTMusicClient::getTimedLyrics(QString)
{
    co_await pause(standardWait);
    co_return LyricResult::unavailable();
}

Task<Song> MockUITestYTMusicClient::getSong(QString videoId)
{
    co_await pause(standardWait);
    co_return mockSong(videoId);
}

Task<QList<Song>> MockUITestYTMusicClient::getRadioQueue(QString videoId)
{
    co_await pause(standardWait);
    co_return mockRadioSongs(videoId);
}

// Fifty songs of indices 0 to 49, with a token for the rest. The id of the playlist becomes part
// of the song ids; the second argument is ignored.
Task<RadioQueueResult> MockUITestYTMusicClient::getMixQueue(QString playlistId, std::optional<QString>)
{
    co_await pause(standardWait);
    co_return RadioQueueResult{mockMixSongs(0, 49, playlistId), mixContinuationToken};
}

// The remaining 25 songs, indices 50 to 74, without a token, which ends the mix. The titles run on
// from the first part, starting at "Mix Song 51".
Task<RadioQueueResult> MockUITestYTMusicClient::getMixQueueContinuation(QString)
{
    co_await pause(standardWait);
    co_return RadioQueueResult{mockMixSongs(50, 74, std::nullopt), std::nullopt};
}

Task<HomeResponse> MockUITestYTMusicClient::getMoodCategory(QString, std::optional<QString>)
{
    co_await pause(standardWait);
    co_return mockMoodCategory();
}

// Gives the accounts after a wait that "MOCK_ACCOUNT_LOADING_DELAY" controls: "hold" keeps the
// call open, "true" makes it slow, and anything else gives the standard wait.
Task<AccountsListResponse> MockUITestYTMusicClient::fetchAccountsList(bool)
{
    // A function and not a stored value, so each round of the loop and the choice after it see the
    // variable as it is at that moment.
    const std::function<std::optional<QString>()> delay = [this] {
        return m_environment(QStringLiteral("MOCK_ACCOUNT_LOADING_DELAY"));
    };
    // Held until the variable changes, so a test reads the loading state
    // without racing a timer; a cancelled caller is answered at once.
    while (delay() == QLatin1String("hold") && !isCancelled())
        co_await pause(standardWait);
    co_await pause(delay() == QLatin1String("true") ? slowAccountsWait : standardWait);
    // Read after the wait, so accounts changed while the call was held are in the answer.
    co_return mockAccounts(m_environment);
}

} // namespace tamro
