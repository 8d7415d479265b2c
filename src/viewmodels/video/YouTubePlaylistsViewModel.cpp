#include "YouTubePlaylistsViewModel.h"

#include "NavigationPath.h"
#include "async/DiagnosticsLogger.h"
#include "feed/PageChrome.h"
#include "models/video/YouTubeRoute.h"
#include "services/api/YTMusicError.h"
#include "services/api/video/YouTubeClientProtocol.h"

namespace tamro {

YouTubePlaylistsViewModel::YouTubePlaylistsViewModel(YouTubeClientProtocol *client, QObject *parent)
    : QObject(parent)
    , m_playlists(new YouTubePlaylistGridModel(this))
    , m_client(client)
{
}

YouTubePlaylistsViewModel::~YouTubePlaylistsViewModel() = default;

std::shared_ptr<YouTubePlaylistsViewModel> YouTubePlaylistsViewModel::keepAlive()
{
    return weak_from_this().lock();
}

void YouTubePlaylistsViewModel::setLoadingState(LoadingState state)
{
    if (m_loadingState == state)
        return;
    m_loadingState = std::move(state);
    emit loadingStateChanged();
}

QString YouTubePlaylistsViewModel::errorTitle() const
{
    return PageChrome::errorTitle(m_loadingState);
}

QString YouTubePlaylistsViewModel::errorMessage() const
{
    return PageChrome::errorMessage(m_loadingState);
}

bool YouTubePlaylistsViewModel::errorRetryable() const
{
    return PageChrome::errorRetryable(m_loadingState);
}

void YouTubePlaylistsViewModel::setPlaylists(const QList<YouTubePlaylist> &playlists)
{
    if (m_playlists->playlists() == playlists)
        return;
    m_playlists->setPlaylists(playlists);
    emit playlistsChanged();
}

QString YouTubePlaylistsViewModel::navigationTitle() const
{
    //: YouTube playlists title
    return tr("Playlists");
}

QString YouTubePlaylistsViewModel::emptyTitle() const
{
    return tr("No playlists");
}

QString YouTubePlaylistsViewModel::emptyDescription() const
{
    //: Empty YouTube playlists description
    return tr("Playlists you create or save appear here.");
}

QString YouTubePlaylistsViewModel::loadingText() const
{
    return tr("Loading...");
}

Task<void> YouTubePlaylistsViewModel::load()
{
    if (m_loadingState.kind() == LoadingState::Case::loaded)
        co_return;
    TaskHandle<void> run = m_loadTask;
    if (!run.isValid()) {
        const qint64 runID = ++m_loadGeneration;
        // Stored before the run's body starts: spawn posts its start.
        m_loadTask = spawn([this, keep = keepAlive(), runID]() { return performLoad(runID); });
        run = m_loadTask;
    }
    try {
        co_await run;
    } catch (...) {
        // The run keeps its own outcome.
    }
}

Task<void> YouTubePlaylistsViewModel::performLoad(qint64 runID)
{
    const QPointer<YouTubePlaylistsViewModel> guard(this);
    // On every way out only the current run lets go of the handle.
    if (m_loadGeneration != runID || isCancelled()) {
        if (m_loadGeneration == runID)
            m_loadTask = {};
        co_return;
    }
    setLoadingState(LoadingState::loading());
    std::optional<QList<YouTubePlaylist>> playlists;
    std::exception_ptr failure;
    try {
        playlists = co_await m_client->getUserPlaylists();
    } catch (...) {
        failure = std::current_exception();
    }
    if (guard && m_loadGeneration == runID) {
        if (playlists) {
            setPlaylists(*playlists);
            setLoadingState(LoadingState::loaded());
        } else if (isCancellationError(failure)) {
            setLoadingState(LoadingState::idle());
        } else {
            qCCritical(lcAPI, "Failed to load YouTube playlists: %s", qUtf8Printable(localizedDescription(failure)));
            setLoadingState(LoadingState::error(LoadingError::from(failure)));
        }
    }
    if (guard && m_loadGeneration == runID)
        m_loadTask = {};
}

void YouTubePlaylistsViewModel::cancelLoad()
{
    m_loadTask.cancel();
    m_loadTask = {};
    // Whatever the cancelled run still delivers is dropped.
    ++m_loadGeneration;
}

void YouTubePlaylistsViewModel::appeared()
{
    spawn([guard = QPointer<YouTubePlaylistsViewModel>(this)]() -> Task<void> {
        if (guard)
            co_await guard->load();
    });
}

void YouTubePlaylistsViewModel::retry()
{
    spawn([guard = QPointer<YouTubePlaylistsViewModel>(this), keep = keepAlive()]() -> Task<void> {
        if (!guard)
            co_return;
        guard->cancelLoad();
        guard->setLoadingState(LoadingState::idle());
        guard->setPlaylists({});
        co_await guard->load();
    });
}

void YouTubePlaylistsViewModel::activate(int index)
{
    const QList<YouTubePlaylist> &list = playlists();
    if (!m_path || index < 0 || index >= list.size())
        return;
    m_path->push(YouTubeRoute::playlist(list.at(index).playlistId));
}

} // namespace tamro
