/*
 * Loads the whole library in one pass. The landing page is fetched first, because its lists become
 * the fallbacks for the dedicated playlist, album and artist requests, which are then awaited one
 * after another. Those three helpers catch a failed request and answer with the landing list, and
 * the album and artist results also carry a source value telling the caller how far to trust the
 * list. Albums are the one list paged to its end here. A failure of the landing request itself is
 * not caught, so it ends the load.
 */
#include "services/api/YTMusicClient.h"

#include "models/PageTokens.h"

#include "services/api/ApiLog.h"
#include "services/api/YTMusicError.h"
#include "services/api/parsers/LibraryContentParser.h"

#include <QQueue>
#include <QSet>

namespace tamro {

// Named (not anonymous) so coroutine frames may hold what it declares.
namespace library_detail {

using AlbumsSource = LibraryContentParser::LibraryAlbumsSource;
using ArtistsSource = LibraryContentParser::LibraryArtistsSource;

// Gives library reads one shared cache lifetime of 300 and passes the policy on unchanged. First
// pages leave the policy unset, while album continuations ask for required. The client is held by
// reference across the await, so it must outlive the task.
Task<SharedJson> browseLibrary(YTMusicClient &client, QJsonObject body, std::optional<RequestAuthPolicy> policy)
{
    RequestOptions options;
    options.ttl = 300.0;
    options.authPolicy = policy;
    co_return co_await client.request(QStringLiteral("browse"), std::move(body), options);
}

// The id is read as Latin-1, so callers must pass plain ASCII literals.
QJsonObject libraryBrowseBody(const char *browseId)
{
    return QJsonObject{{QStringLiteral("browseId"), QString::fromLatin1(browseId)}};
}

// The fallback is taken by value so that it lives in the coroutine frame while the request is
// pending.
Task<QList<Playlist>> fetchLibraryPlaylists(YTMusicClient &client, QList<Playlist> fallback)
{
    SharedJson response;
    std::exception_ptr failure;
    try {
        response = co_await browseLibrary(client, libraryBrowseBody("FEmusic_liked_playlists"), std::nullopt);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        apilog::error("Library playlists endpoint failed, falling back to landing preview: %s",
                      qUtf8Printable(localizedDescription(failure)));
        co_return fallback;
    }
    // This is the same parser the landing page goes through, and only its playlists are used here.
    const QList<Playlist> dedicated = LibraryContentParser::parseLibraryContent(response->root()).playlists;
    if (!dedicated.isEmpty())
        co_return LibraryContentParser::mergedLibraryPlaylists(dedicated, fallback);
    // With an empty preview as well, the empty list is returned without a log line.
    if (!fallback.isEmpty())
        apilog::error("Library playlists endpoint returned no playlists, falling back to landing preview");
    co_return fallback;
}

// Pairs the albums with their origin: dedicated means the list was read to its end, partial means
// some page was missing or doubtful, and landingFallback means the endpoint gave nothing usable.
struct AlbumsResult
{
    QList<Album> albums;
    AlbumsSource source = AlbumsSource::landingFallback;
};

// Reads the first page, then works through a queue of continuation tokens and merges each page
// into one list. Problems after the first page don't discard what was loaded; they clear the
// complete flag, which decides at the end how the result is labelled.
Task<AlbumsResult> fetchLibraryAlbums(YTMusicClient &client, QList<Album> fallback)
{
    SharedJson first;
    std::exception_ptr failure;
    try {
        first = co_await browseLibrary(client, libraryBrowseBody("FEmusic_liked_albums"), std::nullopt);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Cancellation is passed on, since answering it with the fallback would make a cancelled
        // load look finished.
        if (isCancellationError(failure))
            std::rethrow_exception(failure);
        apilog::error("Saved albums endpoint failed, falling back to landing preview: %s",
                      qUtf8Printable(localizedDescription(failure)));
        co_return AlbumsResult{fallback, AlbumsSource::landingFallback};
    }

    const LibraryContentParser::LibraryAlbumsPage page = LibraryContentParser::parseLibraryAlbumsPage(first->root());
    // All three signs must be missing before the page is given up. A page that isn't authoritative
    // and has no albums but does carry one token still goes on to the paging loop.
    if (!page.isAuthoritative && page.albums.isEmpty() && page.continuationTokens.isEmpty()) {
        apilog::error("Saved albums endpoint returned an unrecognized response, falling back to landing preview");
        co_return AlbumsResult{fallback, AlbumsSource::landingFallback};
    }

    QList<Album> accumulated = page.albums;
    // One page may carry several tokens, so they wait in a queue and are asked for in the order
    // they were found.
    QQueue<QString> pending;
    for (const QString &token : page.continuationTokens)
        pending.enqueue(token);
    PageTokens tokens(QStringLiteral("saved albums"));
    // From here on the flag can only fall to false. A first page that isn't authoritative
    // therefore rules out the dedicated label, however well the later pages load.
    bool complete = page.isAuthoritative;
    int pagesRequested = 0;

    while (!pending.isEmpty()) {
        const QString token = pending.dequeue();
        if (!tokens.mayAsk(token)) {
            // A refused token is dropped, but the other queued tokens still get their turn.
            complete = false;
            continue;
        }
        // A service that hands out new tokens without end must not keep the
        // library loading forever.
        if (pagesRequested >= YTMusicClient::savedAlbumsPageLimit) {
            apilog::error("Saved albums pagination reached %d pages, keeping partial results",
                          YTMusicClient::savedAlbumsPageLimit);
            complete = false;
            break;
        }
        // The token is marked spent and the page counted before the request goes out, so failed
        // pages also use up the limit. The first page is not counted.
        tokens.spent(token);
        ++pagesRequested;

        const QJsonObject body{{QStringLiteral("continuation"), token}};
        SharedJson next;
        std::exception_ptr pageFailure;
        try {
            // The body holds a token and no browse id, so the need for a session is stated
            // explicitly.
            next = co_await browseLibrary(client, body, RequestAuthPolicy::required);
        } catch (...) {
            pageFailure = std::current_exception();
        }
        if (pageFailure) {
            if (isCancellationError(pageFailure))
                std::rethrow_exception(pageFailure);
            apilog::error("Saved albums continuation failed, keeping %lld loaded albums: %s", qint64(accumulated.size()),
                          qUtf8Printable(localizedDescription(pageFailure)));
            complete = false;
            // Only the pages behind this token are lost; the rest of the queue is still read.
            continue;
        }
        const LibraryContentParser::LibraryAlbumsPage more =
            LibraryContentParser::parseLibraryAlbumsContinuation(next->root());
        // The albums that were recognized are still merged below; only the claim to completeness
        // is lost.
        if (!more.isAuthoritative) {
            apilog::error("Saved albums continuation was only partially recognized, keeping partial results");
            complete = false;
        }
        // The growth of the list is the number of new albums. If the merge takes it from 50 to 70,
        // next() is told 20, and a page of known albums reports 0.
        const qsizetype before = accumulated.size();
        accumulated = LibraryContentParser::mergedLibraryAlbums(accumulated, more.albums);
        // A run of pages with no album new to the list ends it, as every
        // paged list's does.
        if (!more.continuationTokens.isEmpty()
            && !tokens.next(token, accumulated.size() - before, more.continuationTokens.first()) && tokens.ended()) {
            complete = false;
            break;
        }
        // Every token of the page is queued, although next() was asked only about the first. Each
        // one is checked by mayAsk when its turn comes.
        for (const QString &nextToken : more.continuationTokens)
            pending.enqueue(nextToken);
    }

    if (!accumulated.isEmpty() && complete)
        co_return AlbumsResult{accumulated, AlbumsSource::dedicated};
    // Some pages are missing, so the preview is merged in to bring back albums that only it may
    // hold.
    if (!accumulated.isEmpty())
        co_return AlbumsResult{LibraryContentParser::mergedLibraryAlbums(accumulated, fallback), AlbumsSource::partial};
    // A complete but empty answer is taken at its word. Returning the preview here would show
    // albums the service says are not saved.
    if (complete) {
        apilog::info("Saved albums endpoint returned an authoritative empty collection");
        co_return AlbumsResult{{}, AlbumsSource::dedicated};
    }
    // Nothing was loaded and something went wrong on the way, so the preview stands in, labelled
    // partial.
    co_return AlbumsResult{fallback, AlbumsSource::partial};
}

struct ArtistsResult
{
    QList<Artist> artists;
    ArtistsSource source = ArtistsSource::landingFallback;
};

Task<ArtistsResult> fetchLibraryArtists(YTMusicClient &client, QList<Artist> fallback)
{
    QJsonObject body = libraryBrowseBody("FEmusic_library_corpus_artists");
    body.insert(QStringLiteral("params"), QStringLiteral("ggMCCAU="));
    SharedJson response;
    std::exception_ptr failure;
    try {
        response = co_await browseLibrary(client, body, std::nullopt);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        apilog::error("Library corpus artists endpoint failed, falling back to landing preview: %s",
                      qUtf8Printable(localizedDescription(failure)));
        co_return ArtistsResult{fallback, ArtistsSource::landingFallback};
    }
    // There is no authoritative flag for artists, so an empty list can't be told from an
    // unrecognized answer and counts as a reason to fall back.
    QList<Artist> artists = LibraryContentParser::parseLibraryArtists(response->root());
    if (!artists.isEmpty())
        co_return ArtistsResult{artists, ArtistsSource::dedicated};
    apilog::error("Library corpus artists endpoint returned no artists, falling back to landing preview");
    co_return ArtistsResult{fallback, ArtistsSource::landingFallback};
}

// Uploads have no landing preview to fall back on, so a failure yields no playlist at all.
Task<std::optional<Playlist>> fetchUploadedSongsPlaylist(YTMusicClient &client)
{
    SharedJson response;
    std::exception_ptr failure;
    try {
        response = co_await browseLibrary(client, libraryBrowseBody("FEmusic_library_privately_owned_tracks"),
                                          std::nullopt);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        apilog::error("Uploaded songs endpoint failed, hiding uploads tile: %s",
                      qUtf8Printable(localizedDescription(failure)));
        co_return std::nullopt;
    }
    co_return LibraryContentParser::parseUploadedSongsPlaylist(response->root());
}

} // namespace library_detail

Task<LibraryContentParser::LibraryContent> YTMusicClient::getLibraryContent()
{
    apilog::info("Fetching library content");
    // Taken once, so a load that spans an account switch names its account.
    const QString accountScope = cacheScope(true);

    // Must come before the other requests, as its parsed lists are handed to them as fallbacks.
    const SharedJson landingResponse = co_await library_detail::browseLibrary(
        *this, library_detail::libraryBrowseBody("FEmusic_library_landing"), std::nullopt);
    const LibraryContentParser::LibraryContent landing =
        LibraryContentParser::parseLibraryContent(landingResponse->root());

    LibraryContentParser::LibraryContent content;
    content.playlists = co_await library_detail::fetchLibraryPlaylists(*this, landing.playlists);
    const library_detail::AlbumsResult albums = co_await library_detail::fetchLibraryAlbums(*this, landing.albums);
    content.albums = albums.albums;
    content.albumsSource = albums.source;
    const library_detail::ArtistsResult artists = co_await library_detail::fetchLibraryArtists(*this, landing.artists);
    content.artists = artists.artists;
    content.artistsSource = artists.source;
    // Podcast shows have no request of their own here and come straight from the landing page.
    content.podcastShows = landing.podcastShows;
    content.uploadedSongsPlaylist = co_await library_detail::fetchUploadedSongsPlaylist(*this);
    content.accountScope = accountScope;

    apilog::info("Parsed %lld library playlists, %lld albums, %lld artists, %lld podcasts, uploads: %s",
                 qint64(content.playlists.size()), qint64(content.albums.size()), qint64(content.artists.size()),
                 qint64(content.podcastShows.size()), content.uploadedSongsPlaylist ? "true" : "false");
    co_return content;
}

} // namespace tamro
