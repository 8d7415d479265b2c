/*
 * Runs text searches, fetches further result pages and looks up search suggestions. Each search
 * method picks a filter and a log prefix and leaves the request to runSearch, which caches answers
 * for two minutes; the method then logs counts and returns the parsed response. A response's
 * continuation token is what getSearchContinuation takes to load the next page. That method also
 * guards against a change of m_continuationGeneration during its wait, which the first-page
 * searches don't check here.
 */
#include "services/api/YTMusicClient.h"

#include "services/api/ApiLog.h"
#include "services/api/parsers/SearchResponseParser.h"
#include "services/api/parsers/SearchSuggestionsParser.h"

namespace tamro {

namespace {

// The service's filters, sent verbatim as "params" (the podcast filter keeps
// its percent-escaped "%3D%3D").
namespace SearchFilterParams {
const QString songs = QStringLiteral("EgWKAQIIAWoMEA4QChADEAQQCRAF");
const QString videos = QStringLiteral("EgWKAQIQAWoMEA4QChADEAQQCRAF");
const QString albums = QStringLiteral("EgWKAQIYAWoMEA4QChADEAQQCRAF");
const QString artists = QStringLiteral("EgWKAQIgAWoMEA4QChADEAQQCRAF");
const QString profiles = QStringLiteral("EgWKAQJYAWoMEA4QChADEAQQCRAF");
const QString featuredPlaylists = QStringLiteral("EgeKAQQoADgBagwQDhAKEAMQBBAJEAU=");
const QString communityPlaylists = QStringLiteral("EgeKAQQoAEABagwQDhAKEAMQBBAJEAU=");
const QString podcasts = QStringLiteral("EgWKAQJQAWoQEBAQCRAEEAMQBRAKEBUQEQ%3D%3D");
const QString episodes = QStringLiteral("EgWKAQJIAWoMEA4QChADEAQQCRAF");
} // namespace SearchFilterParams

// A continuation token is the only sign that more results exist. The returned pointers are string
// literals, so they stay valid for the "%s" of any log call.
const char *searchHasMoreText(const SearchResponse &response)
{
    return response.continuationToken ? "true" : "false";
}

} // namespace

// The arguments are taken by value so that the coroutine owns its text across the suspension. The
// start line is only a log prefix, joined directly to the query, so it must bring its own trailing
// space.
Task<SearchResponse> YTMusicClient::runSearch(QString query, std::optional<QString> params, QString startLine)
{
    // Search text stays at debug level.
    apilog::debug("%s%s", qUtf8Printable(startLine), qUtf8Printable(query));
    QJsonObject body{{QStringLiteral("query"), query}};
    // An unfiltered search sends no "params" field at all. The filter goes into the body from
    // which the cache key is made, so a songs search and a videos search for the same words don't
    // answer each other.
    if (params)
        body.insert(QStringLiteral("params"), *params);
    RequestOptions options;
    options.ttl = 120.0;
    const SharedJson response = co_await request(QStringLiteral("search"), body, options);
    co_return SearchResponseParser::parse(response->root());
}

Task<SearchResponse> YTMusicClient::search(QString query)
{
    // std::nullopt means no filter, so the items can be of mixed kinds, and their count covers
    // them together.
    SearchResponse response = co_await runSearch(query, std::nullopt, QStringLiteral("Searching for: "));
    apilog::info("Search found %lld ordered results", qint64(response.items.size()));
    co_return response;
}

// Returns the bare songs and drops the continuation token, so a caller can't page on from here;
// searchSongsWithPagination keeps it. Both send the same body, so one may be answered from what
// the other cached within the last two minutes.
Task<QList<Song>> YTMusicClient::searchSongs(QString query)
{
    const SearchResponse response =
        co_await runSearch(query, SearchFilterParams::songs, QStringLiteral("Searching songs only for: "));
    QList<Song> songs = response.songs();
    apilog::info("Songs search found %lld songs", qint64(songs.size()));
    co_return songs;
}

Task<SearchResponse> YTMusicClient::searchSongsWithPagination(QString query)
{
    SearchResponse response =
        co_await runSearch(query, SearchFilterParams::songs, QStringLiteral("Searching songs with pagination for: "));
    // songs() gives only the songs of the response, while the whole response is returned so that
    // its token stays available.
    apilog::info("Songs search found %lld songs, hasMore: %s", qint64(response.songs().size()),
           searchHasMoreText(response));
    co_return response;
}

Task<SearchResponse> YTMusicClient::searchVideos(QString query)
{
    SearchResponse response =
        co_await runSearch(query, SearchFilterParams::videos, QStringLiteral("Searching videos only for: "));
    apilog::info("Videos search found %lld videos, hasMore: %s", qint64(response.videos().size()),
           searchHasMoreText(response));
    co_return response;
}

Task<SearchResponse> YTMusicClient::searchAlbums(QString query)
{
    SearchResponse response =
        co_await runSearch(query, SearchFilterParams::albums, QStringLiteral("Searching albums only for: "));
    // Audiobooks can arrive under the albums filter and are held apart from the albums, so both
    // are counted. A caller that shows only albums() would leave them out.
    apilog::info("Albums search found %lld albums and %lld audiobooks, hasMore: %s",
           qint64(response.albums().size()), qint64(response.audiobooks().size()), searchHasMoreText(response));
    co_return response;
}

Task<SearchResponse> YTMusicClient::searchArtists(QString query)
{
    SearchResponse response =
        co_await runSearch(query, SearchFilterParams::artists, QStringLiteral("Searching artists only for: "));
    apilog::info("Artists search found %lld artists, hasMore: %s", qint64(response.artists().size()),
           searchHasMoreText(response));
    co_return response;
}

Task<SearchResponse> YTMusicClient::searchProfiles(QString query)
{
    SearchResponse response =
        co_await runSearch(query, SearchFilterParams::profiles, QStringLiteral("Searching profiles only for: "));
    apilog::info("Profiles search found %lld profiles, hasMore: %s", qint64(response.profiles().size()),
           searchHasMoreText(response));
    co_return response;
}

Task<SearchResponse> YTMusicClient::searchFeaturedPlaylists(QString query)
{
    // Featured and community searches differ only in the filter sent. Both read their results
    // through playlists(), so the response itself doesn't say which of the two was asked for.
    SearchResponse response = co_await runSearch(query, SearchFilterParams::featuredPlaylists,
                                                 QStringLiteral("Searching featured playlists only for: "));
    apilog::info("Featured playlists search found %lld playlists, hasMore: %s", qint64(response.playlists().size()),
           searchHasMoreText(response));
    co_return response;
}

Task<SearchResponse> YTMusicClient::searchCommunityPlaylists(QString query)
{
    SearchResponse response = co_await runSearch(query, SearchFilterParams::communityPlaylists,
                                                 QStringLiteral("Searching community playlists only for: "));
    apilog::info("Community playlists search found %lld playlists, hasMore: %s",
           qint64(response.playlists().size()), searchHasMoreText(response));
    co_return response;
}

Task<SearchResponse> YTMusicClient::searchPodcasts(QString query)
{
    SearchResponse response =
        co_await runSearch(query, SearchFilterParams::podcasts, QStringLiteral("Searching podcasts only for: "));
    apilog::info("Podcasts search found %lld shows, hasMore: %s", qint64(response.podcastShows().size()),
           searchHasMoreText(response));
    co_return response;
}

Task<SearchResponse> YTMusicClient::searchEpisodes(QString query)
{
    // Podcast shows and podcast episodes have separate filters and separate lists: this search
    // reads podcastEpisodes(), searchPodcasts reads podcastShows().
    SearchResponse response = co_await runSearch(query, SearchFilterParams::episodes,
                                                 QStringLiteral("Searching podcast episodes only for: "));
    apilog::info("Episodes search found %lld episodes, hasMore: %s", qint64(response.podcastEpisodes().size()),
           searchHasMoreText(response));
    co_return response;
}

// Loads the page that a token from an earlier response points to. The body holds only the token,
// without the query or filter.
Task<SearchResponse> YTMusicClient::getSearchContinuation(QString token)
{
    apilog::info("Fetching search continuation");
    // Must be read before the co_await, as other code on the main thread can run while the request
    // waits. If it is 4 here and 5 when the answer arrives, the page belongs to the earlier
    // session state and is dropped.
    const quint64 generation = m_continuationGeneration;
    RequestOptions options;
    options.ttl = 120.0;
    const QJsonObject body{{QStringLiteral("continuation"), token}};
    const SharedJson response = co_await request(QStringLiteral("search"), body, options);
    if (m_continuationGeneration != generation) {
        apilog::info("Discarding stale search continuation after session reset");
        // Thrown as a cancellation because an empty page would look like the end of the results.
        // The check comes before parsing and applies to answers from the cache as well.
        throw CancellationError();
    }
    SearchResponse page = SearchResponseParser::parseContinuation(response->root());
    apilog::info("Search continuation loaded: %lld items, hasMore: %s", qint64(page.items.size()),
           searchHasMoreText(page));
    co_return page;
}

Task<QList<SearchSuggestion>> YTMusicClient::getSearchSuggestions(QString query)
{
    // Clearing the search field is an ordinary case: it gives an empty list without sending a
    // request or writing a log line.
    if (query.isEmpty())
        co_return QList<SearchSuggestion>{};
    apilog::debug("Fetching search suggestions for: %s", qUtf8Printable(query));
    const QJsonObject body{{QStringLiteral("input"), query}};
    // No options are passed, so there is no ttl and each call with text goes to the network. The
    // text travels as "input" here, not as "query".
    const SharedJson response = co_await request(QStringLiteral("music/get_search_suggestions"), body);
    QList<SearchSuggestion> suggestions = SearchSuggestionsParser::parse(response->root());
    apilog::debug("Found %lld suggestions", qint64(suggestions.size()));
    co_return suggestions;
}

} // namespace tamro
