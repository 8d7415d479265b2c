#pragma once

// The item a video surface shows the one watch web view in: black, clipped,
// and laying the web view 1.5 px beyond each edge so the page's outermost
// pixels never show. It asks for the web view whenever an input changes;
// once destroyed or out of its window, the web view parks itself.

#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class YouTubePlayerService;

class YouTubeWatchContainerView : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // The video playback service; anything else reads as none.
    Q_PROPERTY(QObject *player READ playerObject WRITE setPlayerObject NOTIFY playerChanged)
    // Empty takes the web view whatever plays; otherwise only while this video does.
    Q_PROPERTY(QString expectedVideoId READ expectedVideoId WRITE setExpectedVideoId NOTIFY expectedVideoIdChanged)

public:
    static constexpr qreal kOverhang = 1.5;

    explicit YouTubeWatchContainerView(QQuickItem *parent = nullptr);

    YouTubePlayerService *player() const;
    void setPlayer(YouTubePlayerService *player);
    QObject *playerObject() const;
    void setPlayerObject(QObject *player);
    QString expectedVideoId() const { return m_expectedVideoId; }
    void setExpectedVideoId(const QString &videoId);

    // Asks for the web view with the current inputs.
    Q_INVOKABLE void synchronize();

signals:
    void playerChanged();
    void expectedVideoIdChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override;

private:
    QRectF childFrame() const;
    void watchChild(QQuickItem *child);
    void unwatchChild(QQuickItem *child);

    QPointer<YouTubePlayerService> m_player;
    QList<QMetaObject::Connection> m_playerConnections;
    // Each child's geometry watch, while it is our child.
    QHash<QQuickItem *, QList<QMetaObject::Connection>> m_childConnections;
    QString m_expectedVideoId;
};

} // namespace tamro
