/*
 * Fetches the library through the client, merges each answer with local edits in the content
 * reconciler and publishes the result field by field through signals. Loads and edits meet in one
 * number, m_libraryStateRevision: load() notes it before its request and drops the answer when it
 * has moved, so that older data does not overwrite an edit made meanwhile. refresh() moves it on
 * purpose, and during a running load it queues a reload instead of starting a second request.
 * Edits take one path: the revision moves first, then the reconciler changes a snapshot, which is
 * applied as a whole.
 */
#include "services/library/LibraryViewModel.h"

#include "async/DiagnosticsLogger.h"
#include "async/Error.h"
#include "models/YTMusicClientProtocol.h"
#include "models/library/LibraryContentIdentity.h"
#include "services/api/YTMusicError.h"
#include "services/library/LibraryMutationBroadcaster.h"

#include <QPointer>

namespace tamro {

LibraryViewModel::LibraryViewModel(YTMusicClientProtocol &client, LibraryMutationBroadcaster *broadcaster,
                                   QObject *parent)
    : QObject(parent)
    , m_client(client)
{
    if (broadcaster)
        broadcaster->registerViewModel(this);
}

LibraryViewModel::~LibraryViewModel() = default;

std::uint64_t LibraryViewModel::playlistMutationRevision(const QString &playlistId) const
{
    return m_playlistMutationRevisionByID.value(LibraryContentIdentity::playlistKey(playlistId), 0);
}

// Gathers every field that applySnapshot() writes back. A field added to one must be added to the
// other, or an edit would reset it. The Qt containers are implicitly shared, so the copies cost
// little until one is edited.
LibraryContentSnapshot LibraryViewModel::librarySnapshot() const
{
    LibraryContentSnapshot snapshot;
    snapshot.playlists = m_playlists;
    snapshot.albums = m_albums;
    snapshot.artists = m_artists;
    snapshot.podcastShows = m_podcastShows;
    snapshot.uploadedSongsPlaylist = m_uploadedSongsPlaylist;
    snapshot.playlistIds = m_libraryPlaylistIds;
    snapshot.artistIds = m_libraryArtistIds;
    snapshot.podcastIds = m_libraryPodcastIds;
    snapshot.accountScope = m_libraryAccountScope;
    snapshot.albumsSource = m_libraryAlbumsSource;
    return snapshot;
}

// The id sets and the albums source count as well as the lists. With all lists empty but an albums
// source known, a refresh shows loadingMore, and a failed load ends as loaded, not as an error.
bool LibraryViewModel::hasContent() const
{
    return !m_playlists.isEmpty() || !m_albums.isEmpty() || !m_artists.isEmpty() || !m_podcastShows.isEmpty()
        || m_uploadedSongsPlaylist.has_value() || !m_libraryPlaylistIds.isEmpty() || !m_libraryArtistIds.isEmpty()
        || !m_libraryPodcastIds.isEmpty() || m_libraryAlbumsSource.has_value();
}

void LibraryViewModel::setLoadingState(const LoadingState &state)
{
    assign(m_loadingState, state, &LibraryViewModel::loadingStateChanged);
}

void LibraryViewModel::setNeedsReloadAfterCurrentLoad(bool value)
{
    assign(m_needsReloadAfterCurrentLoad, value, &LibraryViewModel::needsReloadAfterCurrentLoadChanged);
}

void LibraryViewModel::bumpRevision()
{
    ++m_libraryStateRevision;
    emit libraryStateRevisionChanged();
}

void LibraryViewModel::markPlaylistStateChanged(const QString &playlistId)
{
    bumpRevision();
    ++m_playlistMutationRevisionByID[LibraryContentIdentity::playlistKey(playlistId)];
    emit playlistMutationRevisionByIDChanged();
}

// Signals go out between the assignments, so a slot on playlistsChanged can still read the old
// albums. contentApplied comes last, even when no field changed, and is the point where all fields
// agree.
void LibraryViewModel::applySnapshot(const LibraryContentSnapshot &snapshot)
{
    assign(m_playlists, snapshot.playlists, &LibraryViewModel::playlistsChanged);
    assign(m_albums, snapshot.albums, &LibraryViewModel::albumsChanged);
    assign(m_artists, snapshot.artists, &LibraryViewModel::artistsChanged);
    assign(m_podcastShows, snapshot.podcastShows, &LibraryViewModel::podcastShowsChanged);
    assign(m_uploadedSongsPlaylist, snapshot.uploadedSongsPlaylist, &LibraryViewModel::uploadedSongsPlaylistChanged);
    assign(m_libraryPlaylistIds, snapshot.playlistIds, &LibraryViewModel::libraryPlaylistIdsChanged);
    assign(m_libraryArtistIds, snapshot.artistIds, &LibraryViewModel::libraryArtistIdsChanged);
    assign(m_libraryPodcastIds, snapshot.podcastIds, &LibraryViewModel::libraryPodcastIdsChanged);
    assign(m_libraryAccountScope, snapshot.accountScope, &LibraryViewModel::libraryAccountScopeChanged);
    assign(m_libraryAlbumsSource, snapshot.albumsSource, &LibraryViewModel::libraryAlbumsSourceChanged);
    emit contentApplied();
}

void LibraryViewModel::applyLibraryContent(const LibraryContentParser::LibraryContent &content)
{
    const LibraryContentReconciler::Result result = m_contentReconciler.apply(content, librarySnapshot());
    emit contentReconcilerChanged();
    if (result.preservedExistingAlbums)
        qCDebug(lcAPI, "Preserving existing album snapshot because refresh fell back to landing preview");
    if (result.preservedExistingArtists)
        qCDebug(lcAPI, "Preserving existing artist snapshot because refresh fell back to landing preview");
    applySnapshot(result.snapshot);
}

Task<void> LibraryViewModel::load()
{
    // loadingMore passes, because refresh() and the queued reloads set it just before calling
    // load().
    if (m_loadingState.kind() == LoadingState::Case::loading)
        co_return;
    if (m_loadingState.kind() != LoadingState::Case::loadingMore)
        setLoadingState(LoadingState::loading());
    // Example: a load starts at revision 4 and an album is added meanwhile, giving 5. As 5 differs
    // from 4, the answer is dropped and the album stays.
    const std::uint64_t startRevision = m_libraryStateRevision;
    qCInfo(lcAPI, "Loading library content");

    // The view model may be destroyed while the request runs. After the co_await no member may be
    // touched until this pointer has been tested, which is why a failure is stored first and
    // handled later.
    QPointer<LibraryViewModel> self(this);
    std::optional<LibraryContentParser::LibraryContent> content;
    std::exception_ptr failure;
    try {
        LibraryContentParser::LibraryContent loaded = co_await m_client.getLibraryContent();
        content = std::move(loaded);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;

    if (failure) {
        if (isCancellationError(failure)) {
            qCDebug(lcAPI, "Library load cancelled");
            setLoadingState(hasContent() ? LoadingState::loaded() : LoadingState::idle());
        } else {
            logLoadFailure(lcAPI(), "Failed to load library: ", failure);
            setLoadingState(hasContent() ? LoadingState::loaded() : LoadingState::error(LoadingError::from(failure)));
        }
        co_return;
    }

    if (m_libraryStateRevision != startRevision) {
        qCDebug(lcAPI, "Discarding stale library load because local library state changed during the request");
        Task<void> finish = finishDiscardedLoad();
        co_await finish;
        co_return;
    }
    applyLibraryContent(*content);
    setLoadingState(LoadingState::loaded());
    qCInfo(lcAPI, "Loaded %lld playlists, %lld albums, %lld artists, and %lld podcasts",
           qint64(content->playlists.size()), qint64(content->albums.size()), qint64(content->artists.size()),
           qint64(content->podcastShows.size()));
    // A slot called from applyLibraryContent() can call refresh() while the state is still
    // loading. The revision check is already past by then, so the queued reload is picked up here.
    if (m_needsReloadAfterCurrentLoad) {
        setNeedsReloadAfterCurrentLoad(false);
        setLoadingState(hasContent() ? LoadingState::loadingMore() : LoadingState::idle());
        Task<void> again = load();
        co_await again;
    }
}

Task<void> LibraryViewModel::finishDiscardedLoad()
{
    if (m_needsReloadAfterCurrentLoad) {
        setNeedsReloadAfterCurrentLoad(false);
        // The state has to leave loading before the call, as load() returns at once in that state.
        setLoadingState(hasContent() ? LoadingState::loadingMore() : LoadingState::idle());
        Task<void> again = load();
        co_await again;
        co_return;
    }
    setLoadingState(hasContent() ? LoadingState::loaded() : LoadingState::idle());
}

Task<void> LibraryViewModel::refresh()
{
    // Comes before the state test so that a load already running drops its answer and ends in
    // finishDiscardedLoad(), which starts the queued reload. Several calls during one load lead to
    // one reload, as the flag holds no count.
    bumpRevision();
    const LoadingState::Case state = m_loadingState.kind();
    if (state == LoadingState::Case::loading || state == LoadingState::Case::loadingMore) {
        setNeedsReloadAfterCurrentLoad(true);
        qCDebug(lcAPI, "Library refresh queued until in-flight load finishes");
        co_return;
    }
    if (!hasContent())
        applySnapshot(LibraryContentSnapshot::empty());
    else
        setLoadingState(LoadingState::loadingMore());
    Task<void> loading = load();
    co_await loading;
}

Task<void> LibraryViewModel::reloadIfNeededOnActivation()
{
    if (!m_needsReloadOnActivation)
        co_return;
    // Cleared before the refresh, so a mark set while it runs is kept for the next activation.
    assign(m_needsReloadOnActivation, false, &LibraryViewModel::needsReloadOnActivationChanged);
    Task<void> refreshing = refresh();
    co_await refreshing;
}

void LibraryViewModel::markNeedsReloadOnActivation()
{
    assign(m_needsReloadOnActivation, true, &LibraryViewModel::needsReloadOnActivationChanged);
    ++m_activationReloadGeneration;
    emit activationReloadGenerationChanged();
}

void LibraryViewModel::activateAccountScope(const std::optional<QString> &scope, bool isPrimary)
{
    if (scope == m_libraryAccountScope)
        return;
    bumpRevision();
    // Going from no scope to the primary account only labels the content already there. Leaving a
    // known scope, or going from none to another account, empties it. Example: none to "primary"
    // keeps the lists, "primary" to none clears them.
    const bool reset = m_libraryAccountScope.has_value()
        || (scope.has_value() && !isPrimary && *scope != QLatin1String("primary"));
    if (reset) {
        ++m_accountScopeGeneration;
        emit accountScopeGenerationChanged();
        applySnapshot(LibraryContentSnapshot::empty());
        // A fresh reconciler, or the old account's local edits would be merged into the new
        // account's loads.
        m_contentReconciler = LibraryContentReconciler();
        emit contentReconcilerChanged();
    }
    // Comes after the reset, since applySnapshot() writes the scope field too.
    assign(m_libraryAccountScope, scope, &LibraryViewModel::libraryAccountScopeChanged);
}

// Runs one local edit on a copy of the state and changes the reconciler in the same step, so that
// later loads take the edit into account. Callers move the revision first: slots run by the
// signals here then see the new number, and a load in flight is already stale.
template<class Edit>
void LibraryViewModel::editContent(Edit edit)
{
    LibraryContentSnapshot snapshot = librarySnapshot();
    edit(m_contentReconciler, snapshot);
    emit contentReconcilerChanged();
    applySnapshot(snapshot);
}

void LibraryViewModel::addToLibrary(const Playlist &playlist)
{
    markPlaylistStateChanged(playlist.id);
    editContent([&](LibraryContentReconciler &r, LibraryContentSnapshot &s) { r.addPlaylist(playlist, s); });
}

void LibraryViewModel::discardOptimisticPlaylist(const QString &playlistId)
{
    markPlaylistStateChanged(playlistId);
    editContent([&](LibraryContentReconciler &r, LibraryContentSnapshot &s) { r.discardAddedPlaylist(playlistId, s); });
}

void LibraryViewModel::removeFromLibraryPlaylist(const QString &playlistId)
{
    markPlaylistStateChanged(playlistId);
    editContent([&](LibraryContentReconciler &r, LibraryContentSnapshot &s) { r.removePlaylist(playlistId, s); });
}

// Albums, podcasts and artists move only the library-wide revision; the per-playlist numbers are
// left alone.
void LibraryViewModel::addToLibrary(const Album &album)
{
    bumpRevision();
    editContent([&](LibraryContentReconciler &r, LibraryContentSnapshot &s) { r.addAlbum(album, s); });
}

void LibraryViewModel::removeFromLibraryAlbum(const QString &albumId, const std::optional<QString> &targetPlaylistId)
{
    bumpRevision();
    editContent(
        [&](LibraryContentReconciler &r, LibraryContentSnapshot &s) { r.removeAlbum(albumId, targetPlaylistId, s); });
}

void LibraryViewModel::addToLibrary(const PodcastShow &podcast)
{
    bumpRevision();
    editContent([&](LibraryContentReconciler &r, LibraryContentSnapshot &s) { r.addPodcast(podcast, s); });
}

void LibraryViewModel::removeFromLibraryPodcast(const QString &podcastId)
{
    bumpRevision();
    editContent([&](LibraryContentReconciler &r, LibraryContentSnapshot &s) { r.removePodcast(podcastId, s); });
}

void LibraryViewModel::addToLibrary(const Artist &artist, const std::optional<QString> &libraryArtistId)
{
    bumpRevision();
    editContent(
        [&](LibraryContentReconciler &r, LibraryContentSnapshot &s) { r.addArtist(artist, libraryArtistId, s); });
}

void LibraryViewModel::addToLibrarySet(const QString &artistId)
{
    bumpRevision();
    editContent([&](LibraryContentReconciler &r, LibraryContentSnapshot &s) { r.addArtistId(artistId, s); });
}

void LibraryViewModel::removeFromLibraryArtist(const QString &artistId)
{
    bumpRevision();
    editContent([&](LibraryContentReconciler &r, LibraryContentSnapshot &s) { r.removeArtist(artistId, s); });
}

// Matches on the album's own id or on its library target. Without a target only the id counts; two
// missing targets do not match.
bool LibraryViewModel::isInLibrary(const QString &albumId, const std::optional<QString> &targetPlaylistId) const
{
    for (const Album &album : m_albums) {
        if (album.id == albumId)
            return true;
        if (targetPlaylistId && album.libraryTargetId && *album.libraryTargetId == *targetPlaylistId)
            return true;
    }
    return false;
}

} // namespace tamro
