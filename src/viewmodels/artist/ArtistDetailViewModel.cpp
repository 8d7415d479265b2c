/*
 * Loads one artist's page data and keeps it with the loading, subscription and song list state
 * that the page shows. A load moves the state from idle to loading and then to loaded, error or
 * back to idle, and stores the detail before it reports loaded. Each coroutine takes a guarded
 * pointer to the model before it awaits, and touches members again only if the model still exists.
 * The song list for playback is fetched on demand, using the browse ID in the loaded detail. State
 * changes go out as signals, and most setters stay silent when the value is the same.
 */
#include "ArtistDetailViewModel.h"

#include "async/DiagnosticsLogger.h"
#include "models/YTMusicClientProtocol.h"
#include "services/api/YTMusicError.h"

#include <QPointer>

namespace tamro {

namespace {

const QString kUnknownArtist = QStringLiteral("Unknown Artist");

bool sameLoadingState(const LoadingState &a, const LoadingState &b)
{
    return a.kind() == b.kind() && a == b;
}

} // namespace

// The client and the subscription port are plain pointers that are not owned here. Either may be
// null, which the methods check before use, but a non-null one must outlive the model.
ArtistDetailViewModel::ArtistDetailViewModel(Artist artist, YTMusicClientProtocol *client,
                                             ArtistSubscriptionPort *subscriptions, QObject *parent)
    : QObject(parent)
    , m_artist(std::move(artist))
    , m_client(client)
    , m_subscriptions(subscriptions)
{
}

ArtistDetail ArtistDetailViewModel::merged(const ArtistDetail &fetched, const Artist &opening)
{
    // The placeholder name counts as missing: a fetched "Unknown Artist" opened from a reference
    // named "Ana" gives "Ana".
    const QString name = fetched.artist.name == kUnknownArtist ? opening.name : fetched.artist.name;
    const std::optional<QUrl> thumbnail = fetched.thumbnailURL ? fetched.thumbnailURL : opening.thumbnailURL;
    const ArtistProfileKind kind =
        fetched.artist.profileKind == ArtistProfileKind::unknown ? opening.profileKind : fetched.artist.profileKind;
    // Nothing had to be filled in, so the fetched detail goes back untouched. The subtitle is not
    // part of this test: it is completed only when the name, artwork or kind was.
    if (name == fetched.artist.name && thumbnail == fetched.thumbnailURL && kind == fetched.artist.profileKind)
        return fetched;
    ArtistDetail detail = fetched;
    detail.artist.name = name;
    detail.artist.thumbnailURL = thumbnail;
    detail.artist.profileKind = kind;
    if (!detail.artist.subtitle)
        detail.artist.subtitle = opening.subtitle;
    // The artwork is held both on the detail and on its artist, so both get the same value.
    detail.thumbnailURL = thumbnail;
    return detail;
}

Task<void> ArtistDetailViewModel::load()
{
    // Joins no second request to a running one; from idle, loaded or error a new load may start.
    if (m_loadingState.kind() == LoadingState::Case::loading)
        co_return;
    setLoadingState(LoadingState::loading());
    qCDebug(lcAPI, "Loading artist: %s", qUtf8Printable(m_artist.name));
    QPointer<ArtistDetailViewModel> self(this);
    std::optional<ArtistDetail> fetched;
    std::exception_ptr failure;
    try {
        // Thrown inside the try so that a missing client ends in the same error state as a failed
        // request.
        if (!m_client)
            throw YTMusicError::notAuthenticated();
        Task<ArtistDetail> call = m_client->getArtist(m_artist.id);
        fetched = co_await call;
    } catch (...) {
        // Only stored here, because handling it touches members and the model may have gone during
        // the await.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (fetched) {
        // The detail comes first, so a listener woken by the loaded state already finds it.
        setArtistDetail(merged(*fetched, m_artist));
        setLoadingState(LoadingState::loaded());
        qCInfo(lcAPI, "Artist loaded: %lld songs", qint64(m_artistDetail->songs.size()));
    } else if (isCancellationError(failure)) {
        qCDebug(lcAPI, "Artist detail load cancelled");
        // Cancelling is no error to the user; idle leaves the page free to load again.
        setLoadingState(LoadingState::idle());
    } else {
        logLoadFailure(lcAPI(), "Failed to load artist: ", failure);
        setLoadingState(LoadingState::error(LoadingError::from(failure)));
    }
}

// The kept full song list is not cleared. If a load is already running, the call below returns at
// once and that load fills in the detail.
Task<void> ArtistDetailViewModel::refresh()
{
    setArtistDetail(std::nullopt);
    setShowAllSongs(false);
    co_await load();
}

Task<void> ArtistDetailViewModel::toggleSubscription()
{
    // Needs a loaded detail, its channel ID and a subscription port; otherwise it returns without
    // setting an error text.
    if (!m_artistDetail || !m_artistDetail->channelId || !m_subscriptions) {
        qCCritical(lcAPI, "Cannot toggle subscription: missing channel ID");
        co_return;
    }
    setSubscribing(true);
    setSubscriptionError(std::nullopt);
    // The target value, artist and channel are copied before the await, since a refresh may drop
    // or replace the detail while the request runs.
    const bool subscribe = !m_artistDetail->isSubscribed;
    const Artist artist = m_artistDetail->artist;
    const QString channelId = *m_artistDetail->channelId;
    QPointer<ArtistDetailViewModel> self(this);
    std::exception_ptr failure;
    try {
        Task<void> call = m_subscriptions->setSubscribed(artist, channelId, subscribe);
        co_await call;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        setSubscriptionError(tr("Failed to update subscription. Please try again."));
        logLoadFailure(lcAPI(), "Failed to toggle subscription: ", failure);
    } else if (m_artistDetail) {
        // The flag changes only after the request succeeded, so a failure has nothing to roll
        // back. This edits the detail in place, past its setter, and so must emit the signal
        // itself.
        m_artistDetail->isSubscribed = subscribe;
        emit artistDetailChanged();
    }
    setSubscribing(false);
}

// Five songs are listed in full, six are cut to the first five. The cut is a prefix, so a row's
// index is also its index in the detail's songs.
QList<Song> ArtistDetailViewModel::displayedSongs() const
{
    if (!m_artistDetail)
        return {};
    const QList<Song> &songs = m_artistDetail->songs;
    if (m_showAllSongs || songs.size() < 6)
        return songs;
    return songs.first(5);
}

QList<Song> ArtistDetailViewModel::fallbackSongs() const
{
    return m_artistDetail ? m_artistDetail->songs : QList<Song>();
}

Task<QList<Song>> ArtistDetailViewModel::getAllSongs()
{
    if (m_allSongs)
        co_return *m_allSongs;
    if (!m_artistDetail || !m_artistDetail->songsBrowseId || !m_client)
        co_return fallbackSongs();
    const QString browseId = *m_artistDetail->songsBrowseId;
    const std::optional<QString> params = m_artistDetail->songsParams;
    qCDebug(lcAPI, "Fetching all artist songs for queue: %s", qUtf8Printable(browseId));
    QPointer<ArtistDetailViewModel> self(this);
    QList<Song> fetched;
    std::exception_ptr failure;
    try {
        Task<QList<Song>> call = m_client->getArtistSongs(browseId, params);
        fetched = co_await call;
    } catch (...) {
        failure = std::current_exception();
    }
    // Said even when the page has gone meanwhile: its play then has nothing.
    if (failure)
        logLoadFailure(lcAPI(), "Failed to fetch all songs: ", failure);
    if (!self)
        co_return fetched;
    // Only a non-empty result is kept. After a failure or an empty answer the caller gets the
    // detail's songs, and the next call fetches again.
    if (!fetched.isEmpty()) {
        m_allSongs = fetched;
        emit allSongsChanged();
        co_return fetched;
    }
    co_return fallbackSongs();
}

void ArtistDetailViewModel::setLoadingState(const LoadingState &state)
{
    if (sameLoadingState(m_loadingState, state))
        return;
    m_loadingState = state;
    emit loadingStateChanged();
}

void ArtistDetailViewModel::setArtistDetail(std::optional<ArtistDetail> detail)
{
    // The detail has no equality: every assignment notifies.
    m_artistDetail = std::move(detail);
    emit artistDetailChanged();
}

void ArtistDetailViewModel::setSubscribing(bool value)
{
    if (m_isSubscribing == value)
        return;
    m_isSubscribing = value;
    emit isSubscribingChanged();
}

void ArtistDetailViewModel::setSubscriptionError(std::optional<QString> text)
{
    if (m_subscriptionError == text)
        return;
    m_subscriptionError = std::move(text);
    emit subscriptionErrorChanged();
}

void ArtistDetailViewModel::setShowAllSongs(bool value)
{
    if (m_showAllSongs == value)
        return;
    m_showAllSongs = value;
    emit showAllSongsChanged();
}

} // namespace tamro
