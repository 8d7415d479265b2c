/*
 * Grows an episode list one page at a time. A change in the loading row's visibility or in the
 * token leads to syncLoadingRow(), which starts or cancels a task keyed to the token; that task
 * runs loadMoreEpisodes(), whose new token brings the next round. The cycle rests when the row is
 * hidden, no token is left or a load fails. m_episodes is the full list, and m_rows is handed it
 * again after each growth.
 */
#include "AllEpisodesController.h"

#include "async/DiagnosticsLogger.h"
#include "models/YTMusicClientProtocol.h"
#include "services/api/YTMusicError.h"

#include <QPointer>
#include <QSet>

namespace tamro {

AllEpisodesController::AllEpisodesController(AllEpisodesDestination destination, PodcastPageServices services,
                                             QObject *parent)
    : PageModel(parent)
    , m_show(std::move(destination.show))
    , m_s(std::move(services))
    , m_rows(new PodcastEpisodesModel(-1, this))
    , m_episodes(std::move(destination.episodes))
    , m_token(std::move(destination.continuationToken))
    , m_nextPageFailure(new NextPageFailure(
          [this] {
              // The token is unchanged: the row's task starts anew.
              m_rowTask.cancel();
              syncLoadingRow();
          },
          this))
{
    // Filled from the member, as the destination's list has been moved from by now.
    m_rows->setEpisodes(m_episodes);
    // As a view's task reacts to its key: after the change, not inside the
    // task that made it.
    connect(this, &AllEpisodesController::continuationTokenChanged, this, &AllEpisodesController::syncLoadingRow,
            Qt::QueuedConnection);
}

void AllEpisodesController::setPlayerBar(PlayerBarModel *bar, QObject *audioOutputs)
{
    m_chrome.setPlayerBar(bar, audioOutputs, this);
    emit playerBarChanged();
}

void AllEpisodesController::setIsLoadingMore(bool value)
{
    if (m_isLoadingMore == value)
        return;
    m_isLoadingMore = value;
    emit isLoadingMoreChanged();
}

QList<PodcastEpisode> AllEpisodesController::unlisted(const QList<PodcastEpisode> &listed,
                                                      const QList<PodcastEpisode> &received)
{
    QSet<QString> seen;
    seen.reserve(listed.size() + received.size());
    for (const PodcastEpisode &episode : listed)
        seen.insert(episode.id);
    QList<PodcastEpisode> kept;
    for (const PodcastEpisode &episode : received) {
        if (seen.contains(episode.id))
            continue;
        // Noting the id here also drops repeats within the received page: with a and b listed,
        // receiving b, c, c keeps one c.
        seen.insert(episode.id);
        kept.append(episode);
    }
    return kept;
}

Task<void> AllEpisodesController::loadMoreEpisodes()
{
    YTMusicClientProtocol *client = m_s.client;
    // The flag is set before the first wait, so a second call during a load returns here.
    if (m_isLoadingMore || !m_token || !client)
        co_return;
    QPointer<AllEpisodesController> self(this);
    const QString token = *m_token;
    setIsLoadingMore(true);

    std::optional<PodcastEpisodesContinuation> page;
    std::exception_ptr failure;
    try {
        page = co_await client->getPodcastEpisodesContinuation(token);
    } catch (...) {
        failure = std::current_exception();
    }
    // Members may be used again only after this test, as the page can go away during the request.
    if (!self)
        co_return;
    if (page) {
        m_nextPageFailure->clear();
        const QList<PodcastEpisode> kept = unlisted(m_episodes, page->episodes);
        // A page with nothing new leaves the rows alone, but its token is still dealt with below.
        if (!kept.isEmpty()) {
            m_episodes.append(kept);
            m_rows->setEpisodes(m_episodes);
        }
        // The token that comes back from here, not the page's own, decides what follows; an empty
        // one hides the loading row and ends the paging.
        const std::optional<QString> next = m_pageTokens.next(token, kept.size(), page->continuationToken);
        const bool tokenChanged = m_token != next;
        m_token = next;
        qCInfo(lcAPI, "Loaded %ld more episodes", long(kept.size()));
        if (tokenChanged)
            emit continuationTokenChanged();
    } else if (isCancellationError(failure)) {
        qCDebug(lcAPI, "Episodes continuation load cancelled");
    } else {
        // The failed request's line says so, and what it was for.
        m_nextPageFailure->report(failure);
    }
    // Reached after success, cancellation and failure alike. The token signal is delivered through
    // the event loop, so the load it leads to finds the flag already cleared.
    setIsLoadingMore(false);
}

void AllEpisodesController::setLoadingRowShown(bool shown)
{
    m_rowShown = shown;
    syncLoadingRow();
}

void AllEpisodesController::syncLoadingRow()
{
    if (!m_rowShown || !m_token) {
        m_rowTask.cancel();
        return;
    }
    // Tested after the branch above, so hiding the row still cancels its task once a failure is
    // final.
    if (m_nextPageFailure->isFinal())
        return;
    QPointer<AllEpisodesController> self(this);
    // The token serves only as the key; loadMoreEpisodes() reads m_token itself.
    m_rowTask.start(*m_token, [self](QString) -> Task<void> {
        if (self)
            co_await self->loadMoreEpisodes();
    });
}

void AllEpisodesController::playEpisode(int index)
{
    // m_rows was made without a limit, so a row number is also an index into m_episodes.
    PodcastEpisodeList::playFrom(m_s.episodes, m_episodes, index);
}

QObject *AllEpisodesController::itemMenu(int row)
{
    return PodcastEpisodeList::rowMenu(m_s.episodes, m_s.client, m_chrome.path(), m_episodes, row, this);
}

} // namespace tamro
