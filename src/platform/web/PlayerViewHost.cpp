/*
 * Keeps a process-wide list of the live hosts and turns each host's life into signals: its scene
 * changes, its resizes and its destruction. The constructor links all three signals to the single
 * registry, so a listener connects once there and hears hosts made before or after it.
 */
#include "platform/web/PlayerViewHost.h"

#include <QQmlEngine>
#include <QQuickWindow>

namespace tamro {

namespace {
QList<PlayerViewHost *> &allHosts()
{
    static QList<PlayerViewHost *> hosts;
    return hosts;
}
} // namespace

PlayerViewHostRegistry &PlayerViewHostRegistry::instance()
{
    static PlayerViewHostRegistry registry;
    return registry;
}

PlayerViewHost::PlayerViewHost(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
    setClip(true);
    allHosts().append(this);
    auto &registry = PlayerViewHostRegistry::instance();
    connect(this, &PlayerViewHost::releaseRequested, &registry, &PlayerViewHostRegistry::releaseRequested);
    connect(this, &PlayerViewHost::attached, &registry, &PlayerViewHostRegistry::attached);
    connect(this, &PlayerViewHost::sizeChanged, &registry, &PlayerViewHostRegistry::sizeChanged);
}

PlayerViewHost::~PlayerViewHost()
{
    // Removed before the signal, so a listener that picks another home from hosts() during the
    // call cannot be given this dying host.
    allHosts().removeAll(this);
    // Children go after this destructor; the view must leave first.
    emit releaseRequested(this);
}

QList<PlayerViewHost *> PlayerViewHost::hosts()
{
    return allHosts();
}

void PlayerViewHost::registerQmlType(const char *uri)
{
    qmlRegisterType<PlayerViewHost>(uri, 1, 0, "PlayerViewHost");
}

void PlayerViewHost::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange) {
        // A null window means the item has just left its scene.
        if (value.window)
            emit attached(this);
        else
            emit releaseRequested(this);
    }
    QQuickItem::itemChange(change, value);
}

void PlayerViewHost::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A pure move stays silent: going from (0, 0, 320, 180) to (10, 0, 320, 180) emits nothing.
    if (newGeometry.size() != oldGeometry.size())
        emit sizeChanged(this);
}

} // namespace tamro
