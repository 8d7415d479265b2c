/*
 * Fetches the full lists behind three artist pages and turns each outcome into a LoadingState and,
 * where the list differs, a list signal. The loads share one path: enter loading, await the client
 * through fetchList, check that the object still exists, store the list, settle the state.
 * fetchList hands a failure back as a value, so success, cancellation and error are sorted out
 * after that check. Discography and episodes settle in loaded, idle or error, while top songs
 * settles in loaded whatever the outcome.
 */
#include "ArtistListViewModels.h"

#include "async/DiagnosticsLogger.h"
#include "models/YTMusicClientProtocol.h"
#include "services/api/YTMusicError.h"

#include <QPointer>

namespace tamro {

namespace {

// Returns true when the state was replaced, which is the setters' cue to emit. Setting loaded over
// an equal loaded returns false, so QML bindings are not run again for nothing.
bool storeListState(LoadingState &current, const LoadingState &next)
{
    if (current.kind() == next.kind() && current == next)
        return false;
    current = next;
    return true;
}

// Awaits one list call; the failure, if any, lands in `failure`.
template<class T>
Task<std::optional<QList<T>>> fetchList(Task<QList<T>> call, std::exception_ptr &failure)
{
    try {
        co_return co_await call;
    } catch (...) {
        // Kept for the caller instead of being handled here, because the caller must first find
        // out whether it still exists before it logs or changes state. The empty optional returned
        // below marks this case; an empty list is a success.
        failure = std::current_exception();
    }
    co_return std::nullopt;
}

} // namespace

// ---- Top songs ------------------------------------------------------------

TopSongsViewModel::TopSongsViewModel(TopSongsDestination destination, YTMusicClientProtocol *client, QObject *parent)
    : QObject(parent)
    , m_songs(destination.songs)
    , m_destination(std::move(destination))
    , m_client(client)
{
}

void TopSongsViewModel::setLoadingState(const LoadingState &state)
{
    if (storeListState(m_loadingState, state))
        emit loadingStateChanged();
}

// Swaps the songs given at construction for the full list when there is one to fetch. Since
// cancellation and errors end in loaded as well, a page that loads from idle does not ask again
// when it is shown later.
Task<void> TopSongsViewModel::load()
{
    // Without a browse id or a client the songs already held are the whole result, so the state
    // skips loading.
    if (!m_destination.songsBrowseId || !m_client) {
        setLoadingState(LoadingState::loaded());
        co_return;
    }
    if (m_loadingState.kind() == LoadingState::Case::loading)
        co_return;
    setLoadingState(LoadingState::loading());
    qCDebug(lcAPI, "Loading all artist songs: %s", qUtf8Printable(*m_destination.songsBrowseId));
    // The view model can be destroyed while the call is awaited; this pointer turns null then, and
    // no member may be touched after that.
    QPointer<TopSongsViewModel> self(this);
    std::exception_ptr failure;
    const std::optional<QList<Song>> songs =
        co_await fetchList(m_client->getArtistSongs(*m_destination.songsBrowseId, m_destination.songsParams), failure);
    if (!self)
        co_return;
    if (songs) {
        // An empty answer does not wipe the songs already on screen, and an equal one emits
        // nothing. With 5 songs held, an answer of 0 leaves 5 and an answer of 40 replaces them.
        if (!songs->isEmpty() && *songs != m_songs) {
            m_songs = *songs;
            emit songsChanged();
        }
        qCInfo(lcAPI, "Loaded %lld artist songs", qint64(m_songs.size()));
    } else if (isCancellationError(failure)) {
        qCDebug(lcAPI, "Artist songs load cancelled");
    } else {
        logLoadFailure(lcAPI(), "Failed to load artist songs: ", failure);
    }
    // Reached after success, cancellation and failure alike, so the songs held stay visible
    // instead of an error.
    setLoadingState(LoadingState::loaded());
}

// ---- Discography ----------------------------------------------------------

ArtistDiscographyViewModel::ArtistDiscographyViewModel(ArtistSeeAllDestination destination,
                                                       YTMusicClientProtocol *client, QObject *parent)
    : QObject(parent)
    , m_destination(std::move(destination))
    , m_client(client)
{
}

void ArtistDiscographyViewModel::setLoadingState(const LoadingState &state)
{
    if (storeListState(m_loadingState, state))
        emit loadingStateChanged();
}

// Loads the albums and, unlike top songs, reports failure as an error state that a retry can start
// from. Calling it again after loaded fetches again; the guard stops just overlapping calls.
Task<void> ArtistDiscographyViewModel::load()
{
    if (m_loadingState.kind() == LoadingState::Case::loading)
        co_return;
    setLoadingState(LoadingState::loading());
    const ShelfMoreEndpoint &endpoint = m_destination.endpoint;
    qCDebug(lcAPI, "Loading artist discography: %s", qUtf8Printable(endpoint.browseId));
    QPointer<ArtistDiscographyViewModel> self(this);
    std::exception_ptr failure;
    std::optional<QList<Album>> albums;
    // A missing client takes the same route as a failed call, so it ends in the error state with
    // the signed-out error.
    if (m_client)
        albums = co_await fetchList(m_client->getArtistDiscography(endpoint.browseId, endpoint.params), failure);
    else
        failure = std::make_exception_ptr(YTMusicError::notAuthenticated());
    if (!self)
        co_return;
    if (albums) {
        // An empty answer is stored too: an artist with no albums shows an empty grid, not the
        // earlier one.
        if (*albums != m_albums) {
            m_albums = *albums;
            emit albumsChanged();
        }
        setLoadingState(LoadingState::loaded());
        qCInfo(lcAPI, "Loaded %lld discography albums", qint64(m_albums.size()));
    } else if (isCancellationError(failure)) {
        qCDebug(lcAPI, "Discography load cancelled");
        // Back to idle, not error, so the next time the page is shown it loads again.
        setLoadingState(LoadingState::idle());
    } else {
        logLoadFailure(lcAPI(), "Failed to load discography: ", failure);
        setLoadingState(LoadingState::error(LoadingError::from(failure)));
    }
}

// ---- Episodes -------------------------------------------------------------

ArtistEpisodesListViewModel::ArtistEpisodesListViewModel(ArtistSeeAllDestination destination,
                                                         YTMusicClientProtocol *client, QObject *parent)
    : QObject(parent)
    , m_destination(std::move(destination))
    , m_client(client)
{
}

void ArtistEpisodesListViewModel::setLoadingState(const LoadingState &state)
{
    if (storeListState(m_loadingState, state))
        emit loadingStateChanged();
}

// Works as the discography load does, with the episodes call in its place; a change to the
// handling of states usually belongs in both.
Task<void> ArtistEpisodesListViewModel::load()
{
    if (m_loadingState.kind() == LoadingState::Case::loading)
        co_return;
    setLoadingState(LoadingState::loading());
    const ShelfMoreEndpoint &endpoint = m_destination.endpoint;
    qCDebug(lcAPI, "Loading artist episodes list: %s", qUtf8Printable(endpoint.browseId));
    QPointer<ArtistEpisodesListViewModel> self(this);
    std::exception_ptr failure;
    std::optional<QList<ArtistEpisode>> episodes;
    if (m_client)
        episodes = co_await fetchList(m_client->getArtistEpisodesList(endpoint.browseId, endpoint.params), failure);
    else
        failure = std::make_exception_ptr(YTMusicError::notAuthenticated());
    if (!self)
        co_return;
    if (episodes) {
        // The signal goes out before the state turns loaded, so listeners to the state already
        // find the new episodes.
        if (*episodes != m_episodes) {
            m_episodes = *episodes;
            emit episodesChanged();
        }
        setLoadingState(LoadingState::loaded());
        qCInfo(lcAPI, "Loaded %lld episodes", qint64(m_episodes.size()));
    } else if (isCancellationError(failure)) {
        qCDebug(lcAPI, "Artist episodes list load cancelled");
        // Hiding the page cancels the load; idle is what lets setShown start it again.
        setLoadingState(LoadingState::idle());
    } else {
        logLoadFailure(lcAPI(), "Failed to load artist episodes: ", failure);
        setLoadingState(LoadingState::error(LoadingError::from(failure)));
    }
}

} // namespace tamro
