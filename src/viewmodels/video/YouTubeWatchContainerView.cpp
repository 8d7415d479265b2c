/*
 * Ties an item to the player's playback controller and keeps the children placed in it at one
 * frame. A new player, a change of video, a new expected id, completion and entry into a window
 * all end in synchronize(), which hands the controller this item with the expected and the current
 * video id. Layout runs apart from that: added children and changed geometry only request a
 * polish, and updatePolish() then sets the positions and sizes.
 */
#include "YouTubeWatchContainerView.h"

#include "services/videoplayer/YouTubePlayerService.h"
#include "services/videoplayer/YouTubeWatchPlaybackControlling.h"

#include <QQuickWindow>
#include <QSGRectangleNode>

namespace tamro {

YouTubeWatchContainerView::YouTubeWatchContainerView(QQuickItem *parent) : QQuickItem(parent)
{
    // Without this flag Qt Quick does not call updatePaintNode(), and the black backing would be
    // missing.
    setFlag(ItemHasContents, true);
    setClip(true);
}

void YouTubeWatchContainerView::setPlayer(YouTubePlayerService *player)
{
    if (m_player == player)
        return;
    // Left connected, the previous player could still trigger synchronize() on this item.
    for (const auto &connection : std::as_const(m_playerConnections))
        disconnect(connection);
    m_playerConnections.clear();
    m_player = player;
    if (player) {
        // A change of video can make the expected id match or stop matching, so the controller is
        // asked again.
        m_playerConnections << connect(player, &YouTubePlayerService::currentVideoChanged, this,
                                       &YouTubeWatchContainerView::synchronize);
        // A recreated web view (another data store) has to be taken again.
        if (auto *view = dynamic_cast<QObject *>(player->playbackController());
            view && view->metaObject()->indexOfSignal("webViewChanged()") >= 0)
            m_playerConnections << connect(view, SIGNAL(webViewChanged()), this, SLOT(synchronize()));
    }
    emit playerChanged();
    synchronize();
}

YouTubePlayerService *YouTubeWatchContainerView::player() const
{
    return m_player.data();
}

QObject *YouTubeWatchContainerView::playerObject() const
{
    return m_player.data();
}

void YouTubeWatchContainerView::setPlayerObject(QObject *player)
{
    // Null or an object of another type casts to null, which detaches the current player.
    setPlayer(qobject_cast<YouTubePlayerService *>(player));
}

void YouTubeWatchContainerView::setExpectedVideoId(const QString &videoId)
{
    if (m_expectedVideoId == videoId)
        return;
    m_expectedVideoId = videoId;
    emit expectedVideoIdChanged();
    synchronize();
}

void YouTubeWatchContainerView::synchronize()
{
    // Requests that come too early can be dropped here: componentComplete() and the scene change
    // in itemChange() both ask again.
    if (!isComponentComplete() || !window() || !m_player)
        return;
    YouTubeWatchPlaybackControlling *controller = m_player->playbackController();
    if (!controller)
        return;
    // An empty id becomes nullopt, so the controller can tell "no expectation" from an id that
    // fails to match.
    const std::optional<QString> expected =
        m_expectedVideoId.isEmpty() ? std::nullopt : std::optional<QString>(m_expectedVideoId);
    const std::optional<QString> selected =
        m_player->currentVideo() ? std::optional<QString>(m_player->currentVideo()->videoId) : std::nullopt;
    controller->ensureInHierarchy(this, expected, selected);
}

void YouTubeWatchContainerView::componentComplete()
{
    QQuickItem::componentComplete();
    synchronize();
}

void YouTubeWatchContainerView::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // The window is null when the item leaves its scene; only an entry asks for the web view.
    if (change == ItemSceneChange && value.window)
        synchronize();
    if (change == ItemChildAddedChange && value.item) {
        watchChild(value.item);
        polish();
    }
    // The web view moves between containers on every pop-out and dock: the
    // one it left lets go of it.
    if (change == ItemChildRemovedChange && value.item)
        unwatchChild(value.item);
}

void YouTubeWatchContainerView::watchChild(QQuickItem *child)
{
    // A second set of connections for the same child would request every relayout twice.
    if (m_childConnections.contains(child))
        return;
    // The web view frames itself to our size; the overhang is laid over that.
    const auto relayout = [this, child] {
        // updatePolish() moves the child itself and so raises these signals; once the frame
        // matches, no further pass is requested and the cycle ends.
        if (child->parentItem() == this && QRectF(child->position(), child->size()) != childFrame())
            polish();
    };
    QList<QMetaObject::Connection> &connections = m_childConnections[child];
    connections << connect(child, &QQuickItem::xChanged, this, relayout);
    connections << connect(child, &QQuickItem::yChanged, this, relayout);
    connections << connect(child, &QQuickItem::widthChanged, this, relayout);
    connections << connect(child, &QQuickItem::heightChanged, this, relayout);
}

void YouTubeWatchContainerView::unwatchChild(QQuickItem *child)
{
    // take() also drops the entry, so a child that comes back is watched afresh.
    for (const QMetaObject::Connection &connection : m_childConnections.take(child))
        disconnect(connection);
}

void YouTubeWatchContainerView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    polish();
}

QRectF YouTubeWatchContainerView::childFrame() const
{
    // A 640 x 360 item gives its children a frame at (-1.5, -1.5) of 643 x 363.
    return QRectF(-kOverhang, -kOverhang, width() + 2 * kOverhang, height() + 2 * kOverhang);
}

void YouTubeWatchContainerView::updatePolish()
{
    const QRectF frame = childFrame();
    for (QQuickItem *child : childItems()) {
        child->setPosition(frame.topLeft());
        child->setSize(frame.size());
    }
}

QSGNode *YouTubeWatchContainerView::updatePaintNode(QSGNode *node, UpdatePaintNodeData *)
{
    auto *rect = static_cast<QSGRectangleNode *>(node);
    // Qt passes back the node returned last time, so it is created and coloured once and only its
    // rectangle is updated afterwards.
    if (!rect) {
        rect = window()->createRectangleNode();
        rect->setColor(Qt::black);
    }
    rect->setRect(boundingRect());
    return rect;
}

} // namespace tamro
