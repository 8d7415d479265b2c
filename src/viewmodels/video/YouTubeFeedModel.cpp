/*
 * Holds what the video feed pages have in common: a client that may be absent, a loading state
 * that signals its changes, and a path for routes. A subclass catches its load's exception and
 * hands it to failLoad(). That method settles the state as idle or error.
 */
#include "YouTubeFeedModel.h"

#include "NavigationPath.h"
#include "async/DiagnosticsLogger.h"
#include "async/Error.h"
#include "feed/PageChrome.h"
#include "services/api/YTMusicError.h"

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
    return PageChrome::errorTitle(m_loadingState);
}

QString YouTubeFeedModel::errorMessage() const
{
    return PageChrome::errorMessage(m_loadingState);
}

bool YouTubeFeedModel::errorRetryable() const
{
    return PageChrome::errorRetryable(m_loadingState);
}

void YouTubeFeedModel::openRoute(const YouTubeRoute &route)
{
    // Without a live path the click does nothing.
    if (m_path)
        m_path->push(route);
}

void YouTubeFeedModel::failLoad(const std::exception_ptr &failure, const char *what)
{
    // Rethrown to tell a cancellation from other failures by type. The pointer must not be null:
    // rethrowing a null one is undefined behaviour.
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError &) {
        setLoadingState(LoadingState::idle());
    } catch (...) {
        logLoadFailure(lcAPI(), qUtf8Printable(QString::fromUtf8(what) + QStringLiteral(": ")), failure);
        setLoadingState(LoadingState::error(LoadingError::from(failure)));
    }
}

} // namespace tamro
