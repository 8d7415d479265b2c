/*
 * Loads the user's playlists once and shows them in a grid model. Callers of load() share one
 * running task, and each run carries a number that must still match m_loadGeneration before it may
 * change anything. Cancelling raises that number, so a late result is ignored. retry() cancels,
 * clears and loads again.
 */
#include "YouTubePlaylistsViewModel.h"

#include "models/video/YouTubeRoute.h"
#include "platform/localization/FollowLanguage.h"
#include "services/api/video/YouTubeClientProtocol.h"

namespace tamro {

YouTubePlaylistsViewModel::YouTubePlaylistsViewModel(YouTubeClientProtocol *client, QObject *parent)
    : YouTubeFeedModel(client, parent)
    , m_playlists(new YouTubePlaylistGridModel(this))
{
    followLanguage(this, &YouTubePlaylistsViewModel::textsChanged);
}

YouTubePlaylistsViewModel::~YouTubePlaylistsViewModel() = default;

void YouTubePlaylistsViewModel::setPlaylists(const QList<YouTubePlaylist> &playlists)
{
    // Tested here as well as in the grid model, so that playlistsChanged is emitted only for a
    // real change.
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
    // A model its owner let go of starts nothing.
    if (loadingState().kind() == LoadingState::Case::loaded || !hold())
        co_return;
    // A local copy, so the await below keeps its handle when the run or cancelLoad() clears
    // m_loadTask.
    TaskHandle<void> run = m_loadTask;
    if (!run.isValid()) {
        // If this run is 1 and cancelLoad() raises the generation to 2, run 1 no longer matches,
        // and the next load becomes run 3.
        const qint64 runID = ++m_loadGeneration;
        // Stored before the run's body starts: spawn posts its start.
        m_loadTask = spawnHeld([this, runID] { return performLoad(runID); });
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
    // The model may be destroyed during the await, so the guard is tested before any member is
    // read afterwards.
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
        playlists = co_await requireClient().getUserPlaylists();
    } catch (...) {
        failure = std::current_exception();
    }
    if (guard && m_loadGeneration == runID) {
        if (playlists) {
            setPlaylists(*playlists);
            setLoadingState(LoadingState::loaded());
        } else {
            failLoad(failure, "Failed to load YouTube playlists");
        }
    }
    // Checked again because slots run by the signals above may have cancelled the load or deleted
    // the model.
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
    spawnHeld([this] { return load(); });
}

void YouTubePlaylistsViewModel::retry()
{
    spawnHeld([this]() -> Task<void> {
        // The state must leave loaded before load() is called, or load() would return at once.
        cancelLoad();
        setLoadingState(LoadingState::idle());
        setPlaylists({});
        co_await load();
    });
}

void YouTubePlaylistsViewModel::activate(int index)
{
    const QList<YouTubePlaylist> &list = playlists();
    if (index >= 0 && index < list.size())
        openRoute(YouTubeRoute::playlist(list.at(index).playlistId));
}

} // namespace tamro
