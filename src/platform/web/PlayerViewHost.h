#pragma once

// Where a window shows (or hides) the player's web view: the main window, the
// mini player and the video window each place one. The view is lent, never
// given: before a host is destroyed or leaves its window it asks for the view
// to be parked, so the page never lands in no window (where it turns hidden
// and throttles its timers and audio).

#include <QQuickItem>

namespace tamro {

class PlayerViewHost : public QQuickItem
{
    Q_OBJECT

public:
    explicit PlayerViewHost(QQuickItem *parent = nullptr);
    ~PlayerViewHost() override;

    // The hosts in creation order.
    static QList<PlayerViewHost *> hosts();
    // Makes `PlayerViewHost` available to QML under `uri` (once, at start-up).
    static void registerQmlType(const char *uri = "Tamro");

signals:
    // The host is about to go or left its window: take the view out now.
    void releaseRequested(tamro::PlayerViewHost *host);
    // A host appeared or came into a window; it may want the view.
    void attached(tamro::PlayerViewHost *host);
    void sizeChanged(tamro::PlayerViewHost *host);

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
};

// Announces every host's release and attachment to one listener (the player
// web view), whichever QML file makes the host.
class PlayerViewHostRegistry : public QObject
{
    Q_OBJECT

public:
    static PlayerViewHostRegistry &instance();

signals:
    void releaseRequested(tamro::PlayerViewHost *host);
    void attached(tamro::PlayerViewHost *host);
    void sizeChanged(tamro::PlayerViewHost *host);
};

} // namespace tamro
