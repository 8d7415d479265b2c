/*
 * Keeps the one shared web view inside whichever player host is current and loads the player's
 * pending video into it. A host being attached is served at once through make(), while web view
 * and pending video changes go through scheduleUpdate() to update(). Both paths attach the view
 * before loading. Without a host in a window, neither does anything.
 */
#include "app/PersistentPlayerView.h"

#include "async/DiagnosticsLogger.h"
#include "platform/web/PlayerViewHost.h"
#include "services/player/PlayerService.h"
#include "services/webplayback/SingletonPlayerWebView.h"

#include <QQuickItem>
#include <QTimer>

namespace tamro {

PersistentPlayerView::PersistentPlayerView(SingletonPlayerWebView &webView, PlayerService &player,
                                           std::function<bool()> usesCookieFreeDataStore, QObject *parent)
    : QObject(parent)
    , m_webView(webView)
    , m_player(player)
    , m_usesCookieFreeDataStore(std::move(usesCookieFreeDataStore))
{
    auto &registry = PlayerViewHostRegistry::instance();
    connect(&registry, &PlayerViewHostRegistry::attached, this, &PersistentPlayerView::make);
    connect(&registry, &PlayerViewHostRegistry::releaseRequested, this, [this](PlayerViewHost *host) {
        // The web view parks itself; the next host made takes it.
        if (host == m_host.data())
            m_host = nullptr;
    });
    // Changes reach the host on a later turn, as a view update would: the
    // handlers of the change itself (a load, a rebuild) run first.
    connect(&m_webView, &SingletonPlayerWebView::webViewChanged, this, &PersistentPlayerView::scheduleUpdate);
    connect(&m_player, &PlayerService::pendingPlayVideoIdChanged, this, &PersistentPlayerView::scheduleUpdate);
}

// The latest attached host replaces the earlier one and takes the view from it.
void PersistentPlayerView::make(PlayerViewHost *host)
{
    if (!host || !host->window())
        return;
    const std::optional<QString> videoId = m_player.pendingPlayVideoId();
    qCDebug(lcPlayer, "PersistentPlayerView.makeNSView for videoId: %s",
            videoId ? qUtf8Printable(*videoId) : "nil");
    m_host = host;
    attachView();
    loadPendingVideoIfNeeded(true);
}

// Covers hosts attached before the constructor connected to the registry. The search runs from the
// end of the list, and one host is enough since there is a single view.
void PersistentPlayerView::adoptExistingHosts()
{
    const QList<PlayerViewHost *> hosts = PlayerViewHost::hosts();
    for (auto host = hosts.crbegin(); host != hosts.crend(); ++host) {
        if ((*host)->window()) {
            make(*host);
            return;
        }
    }
}

void PersistentPlayerView::update()
{
    if (!m_host || !m_host->window())
        return;
    attachView();
    loadPendingVideoIfNeeded(false);
}

void PersistentPlayerView::dataStoreChoiceChanged()
{
    // Keeps the current video, so a forced reload of the same track that
    // follows (or came first) takes the full-page path.
    m_webView.rebuildForAuthDataStoreChange(m_usesCookieFreeDataStore());
    scheduleUpdate();
}

void PersistentPlayerView::attachView()
{
    // The view has to exist before it can be placed, and the data store choice is read afresh each
    // time.
    QObject *view = m_webView.getWebView(m_usesCookieFreeDataStore());
    if (!view)
        return;
    if (m_webView.currentContainer() != m_host.data())
        qCInfo(lcPlayer, "Re-parenting WebView to current container");
    m_webView.ensureInHierarchy(m_host.data());
}

void PersistentPlayerView::loadPendingVideoIfNeeded(bool logs)
{
    const std::optional<QString> videoId = m_player.pendingPlayVideoId();
    if (!videoId || !m_player.shouldAutoloadPendingVideo())
        return;
    // This runs on every update, so without the check a mere change of host would load the current
    // video again.
    if (m_webView.currentVideoId() == videoId)
        return;
    if (logs)
        qCDebug(lcPlayer, "Initial hidden load for videoId: %s", qUtf8Printable(*videoId));
    m_webView.loadVideo(*videoId, PlayerWebView::VideoLoadStrategy::standard);
}

// Several changes in one turn lead to a single update: a rebuild that emits webViewChanged and
// then calls this directly sets one timer.
void PersistentPlayerView::scheduleUpdate()
{
    if (m_isUpdateScheduled)
        return;
    m_isUpdateScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Lowered before update(), so that a change raised while it runs schedules another turn
        // instead of being lost.
        m_isUpdateScheduled = false;
        update();
    });
}

} // namespace tamro
