#include "YouTubeFeedModel.h"

#include "NavigationPath.h"
#include "async/Error.h"

namespace tamro {

YouTubeFeedModel::YouTubeFeedModel(YouTubeClientProtocol *client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{
}

YouTubeClientProtocol &YouTubeFeedModel::requireClient() const
{
    if (!m_client)
        throw Error(tr("The video service is not available."));
    return *m_client;
}

void YouTubeFeedModel::setLoadingState(const LoadingState &state)
{
    if (m_loadingState == state)
        return;
    m_loadingState = state;
    emit loadingStateChanged();
}

QString YouTubeFeedModel::errorTitle() const
{
    const LoadingError *error = m_loadingState.loadingError();
    return error ? error->title : QString();
}

QString YouTubeFeedModel::errorMessage() const
{
    const LoadingError *error = m_loadingState.loadingError();
    return error ? error->message : QString();
}

bool YouTubeFeedModel::errorRetryable() const
{
    const LoadingError *error = m_loadingState.loadingError();
    return error && error->isRetryable;
}

void YouTubeFeedModel::openRoute(const YouTubeRoute &route)
{
    if (m_path)
        m_path->push(route);
}

} // namespace tamro
