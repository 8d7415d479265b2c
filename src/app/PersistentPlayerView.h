#pragma once

// What every player host does with the one player web view: when a host
// comes into a window (made) and whenever the page, the pending video or the
// data-store choice changes (updated), the host that came last gets the view
// (built for the current data-store choice) and the pending video is loaded
// if the page does not hold it yet. The hosts make sure only one is on
// screen at a time.

#include "platform/web/PlayerViewHost.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace tamro {

class PlayerService;
class SingletonPlayerWebView;

class PersistentPlayerView final : public QObject
{
    Q_OBJECT

public:
    PersistentPlayerView(SingletonPlayerWebView &webView, PlayerService &player,
                         std::function<bool()> usesCookieFreeDataStore, QObject *parent = nullptr);

    PlayerViewHost *host() const { return m_host.data(); }
    // A host came into a window.
    void make(PlayerViewHost *host);
    // Made after the windows: the last host already in a window takes the view.
    void adoptExistingHosts();
    // Re-asserts the current host's view and runs the pending-load check.
    void update();
    // The data-store choice changed: the view is rebuilt in its host.
    void dataStoreChoiceChanged();

private:
    void attachView();
    void loadPendingVideoIfNeeded(bool logs);
    void scheduleUpdate();

    SingletonPlayerWebView &m_webView;
    PlayerService &m_player;
    std::function<bool()> m_usesCookieFreeDataStore;
    QPointer<PlayerViewHost> m_host;
    bool m_isUpdateScheduled = false;
};

} // namespace tamro
