/*
 * Routes the page's load requests through one single-flight object and hands it the subclass's
 * performLoad() as the run to start.
 */
#include "YouTubeFirstPageModel.h"

namespace tamro {

Task<void> YouTubeFirstPageModel::loadAsync()
{
    // Idle, error and loadingMore all count as not loaded here.
    return m_load.load(loadingState().kind() == LoadingState::Case::loaded,
                       [this](qint64 runID) { return performLoad(runID); }, hold());
}

void YouTubeFirstPageModel::load()
{
    spawn(loadAsync());
}

void YouTubeFirstPageModel::cancelLoad()
{
    m_load.cancel(true);
}

} // namespace tamro
