/*
 * Drives one podcast show's page, from its first load to playing, menus and the library toggle.
 * appeared() spawns loadShow(), which moves the state from idle to loading and then to loaded,
 * error or, when cancelled, back to idle. toggleSubscription() runs beside it and may overlap it,
 * so the two share a counter of completed changes that decides whose subscription value stands.
 * Both coroutines hold a QPointer to the page and test it after their await, before touching any
 * member.
 */
#include "PodcastShowController.h"
#include "async/TaskHold.h"

#include "async/DiagnosticsLogger.h"
#include "menus/ContextMenuModel.h"
#include "menus/FavoritesContextMenu.h"
#include "models/YTMusicClientProtocol.h"
#include "services/api/YTMusicError.h"

#include <QPointer>

namespace tamro {

PodcastShowController::PodcastShowController(PodcastShow show, PodcastPageServices services, QObject *parent)
    : PageModel(parent)
    , m_show(std::move(show))
    , m_s(std::move(services))
    , m_rows(new PodcastEpisodesModel(previewEpisodeCount, this))
{
    // Passing the signal on makes QML read showsLibraryToggle again when the account changes.
    if (m_s.account)
        connect(m_s.account, &FeedAccountPort::changed, this, &PodcastShowController::accountChanged);
}

PodcastShowController::~PodcastShowController()
{
    m_load.cancel();
}

QString PodcastShowController::artworkUrl() const
{
    return m_show.thumbnailURL ? m_show.thumbnailURL->toString() : QString();
}

bool PodcastShowController::showsLibraryToggle() const
{
    return m_s.account && m_s.account->allowsPersonalActions();
}

void PodcastShowController::setPlayerBar(PlayerBarModel *bar, QObject *audioOutputs)
{
    m_chrome.setPlayerBar(bar, audioOutputs, this);
    emit playerBarChanged();
}

void PodcastShowController::setLoadingState(const LoadingState &state)
{
    // The title, message and retry properties share this signal, so a difference in either value
    // or kind has to emit it.
    if (m_loadingState == state && m_loadingState.kind() == state.kind())
        return;
    m_loadingState = state;
    emit loadingStateChanged();
}

void PodcastShowController::setIsSubscribed(bool value)
{
    if (m_isSubscribed == value)
        return;
    m_isSubscribed = value;
    emit subscriptionChanged();
}

void PodcastShowController::setIsSubscribing(bool value)
{
    if (m_isSubscribing == value)
        return;
    m_isSubscribing = value;
    emit subscriptionChanged();
}

Task<void> PodcastShowController::loadShow()
{
    YTMusicClientProtocol *client = m_s.client;
    if (m_loadingState.kind() != LoadingState::Case::idle || !client)
        co_return;
    QPointer<PodcastShowController> self(this);
    // With 0 here and a toggle that completes during the fetch, the counter reads 1 afterwards and
    // the fetched subscription flag is left unused.
    const quint64 changesAtStart = m_subscriptionChanges;
    setLoadingState(LoadingState::loading());

    std::optional<PodcastShowDetail> detail;
    std::exception_ptr failure;
    try {
        detail = co_await client->getPodcastShow(m_show.id);
    } catch (...) {
        failure = std::current_exception();
    }
    // The page may have been destroyed during the await; from here on members are touched.
    if (!self)
        co_return;
    if (detail) {
        // The header keeps the show the page was opened with.
        m_episodes = detail->episodes;
        // Set before episodesChanged, because showsShowAll reads it together with the list: five
        // episodes without a token give false, five with a token or six without give true.
        m_continuationToken = detail->continuationToken;
        m_rows->setEpisodes(m_episodes);
        emit episodesChanged();
        if (changesAtStart == m_subscriptionChanges)
            setIsSubscribed(detail->isSubscribed);
        setLoadingState(LoadingState::loaded());
    } else if (isCancellationError(failure)) {
        // Left before it ended: the next appearance loads.
        qCDebug(lcAPI, "Podcast show load cancelled");
        setLoadingState(LoadingState::idle());
    } else {
        logLoadFailure(lcAPI(), "Failed to load podcast show: ", failure);
        setLoadingState(LoadingState::error(LoadingError::from(failure)));
    }
}

Task<void> PodcastShowController::toggleSubscription()
{
    if (m_isSubscribing || !m_s.setSubscribed)
        co_return;
    QPointer<PodcastShowController> self(this);
    // The outcome is derived from this value, not from m_isSubscribed, which a load ending during
    // the write may change.
    const bool wasSubscribed = m_isSubscribed;
    const PodcastShow show = m_show;
    setIsSubscribing(true);
    qCDebug(lcAPI, "toggleSubscription called, isSubscribed=%d, showId=%s", int(wasSubscribed),
            qUtf8Printable(show.id));
    std::exception_ptr failure;
    try {
        Task<void> write = m_s.setSubscribed(show, !wasSubscribed);
        co_await write;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        // Counted on success only, so a failed write does not stop a running load from setting the
        // flag.
        ++m_subscriptionChanges;
        setIsSubscribed(!wasSubscribed);
        if (wasSubscribed)
            qCDebug(lcAPI, "Unsubscribe completed, isSubscribed now=%d", int(m_isSubscribed));
        else
            qCDebug(lcAPI, "Subscribe completed, isSubscribed now=%d", int(m_isSubscribed));
    } else {
        const QString message = localizedDescription(failure);
        qCDebug(lcAPI, "Podcast subscription failed for %s", qUtf8Printable(logSafeText(show.title)));
        qCCritical(lcAPI, "Failed to toggle podcast subscription: %s", qUtf8Printable(message));
        // The flag keeps its value on failure, and the message stays until it is dismissed or
        // replaced.
        m_subscriptionError = message;
        emit subscriptionErrorChanged();
    }
    // Reached after success and failure alike; left true, it would make every later toggle return
    // at once.
    setIsSubscribing(false);
}

void PodcastShowController::appeared()
{
    // A loaded page that comes back keeps its episodes, and a failed one waits for retry().
    if (m_loadingState.kind() != LoadingState::Case::idle)
        return;
    m_load.cancel();
    m_load = spawnHeld(*this, [this] { return loadShow(); });
}

void PodcastShowController::disappeared()
{
    // The state is not set here: loadShow() returns it to idle when the cancellation reaches it.
    m_load.cancel();
}

void PodcastShowController::retry()
{
    if (m_loadingState.kind() != LoadingState::Case::error)
        return;
    // Both appeared() and loadShow() refuse any state but idle, so the error has to be cleared
    // first.
    setLoadingState(LoadingState::idle());
    appeared();
}

void PodcastShowController::requestToggleSubscription()
{
    // The handle is not kept in m_load, so leaving the page does not cancel the write.
    spawnHeld(*this, [this] { return toggleSubscription(); });
}

void PodcastShowController::dismissSubscriptionError()
{
    if (!m_subscriptionError)
        return;
    m_subscriptionError.reset();
    emit subscriptionErrorChanged();
}

void PodcastShowController::playEpisode(int index)
{
    PodcastEpisodeList::playFrom(m_s.episodes, m_episodes, index);
}

void PodcastShowController::showAll()
{
    if (NavigationPath *path = m_chrome.path())
        path->push(AllEpisodesDestination{m_show, m_episodes, m_continuationToken});
}

QObject *PodcastShowController::itemMenu(int row)
{
    // m_episodes may hold more than the preview shows: with eight loaded, rows 5 to 7 get no menu
    // here.
    if (row >= previewEpisodeCount)
        return nullptr;
    return PodcastEpisodeList::rowMenu(m_s.episodes, m_s.client, m_chrome.path(), m_episodes, row, this);
}

QObject *PodcastShowController::artworkMenu()
{
    const std::optional<MenuEntry> favorite = FavoritesContextMenu::menuItem(m_show, m_s.episodes.menus);
    if (!favorite)
        return nullptr;
    // The page is the parent, so the menu lives no longer than the page.
    auto *menu = new ContextMenuModel(this);
    menu->setEntries({*favorite});
    return menu;
}

} // namespace tamro
