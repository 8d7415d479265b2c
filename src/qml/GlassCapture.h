#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QSize>
#include <QtQml/qqmlregistration.h>

namespace tamro {

// What a glass surface blurs: its patch of the layer behind it, drawn into
// a texture by a ShaderEffectSource the window lends (`texture`, to hand to
// the blur) while the surface is in it and shown. The source goes back when
// the surface hides or goes, and draws an empty item while it waits, so it
// holds no scene.
//
// Why the window's: Qt 6.4's scene-graph renderer, deleted while a scene is
// attached to it, loses that scene's clip bookkeeping (QTBUG-128283). A
// source deleted with its surface deleted its renderer so whenever the layer
// it drew lived on: at every close of a panel over the window's content. The
// window's sources go only with the window, after its scene.
class GlassCapture : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *sourceItem READ sourceItem WRITE setSourceItem NOTIFY sourceItemChanged)
    Q_PROPERTY(QRectF sourceRect READ sourceRect WRITE setSourceRect NOTIFY sourceRectChanged)
    Q_PROPERTY(QSize textureSize READ textureSize WRITE setTextureSize NOTIFY textureSizeChanged)
    Q_PROPERTY(QQuickItem *texture READ texture NOTIFY textureChanged)

public:
    explicit GlassCapture(QQuickItem *parent = nullptr);
    ~GlassCapture() override;

    QQuickItem *sourceItem() const { return m_sourceItem; }
    void setSourceItem(QQuickItem *item);
    QRectF sourceRect() const { return m_sourceRect; }
    void setSourceRect(const QRectF &rect);
    QSize textureSize() const { return m_textureSize; }
    void setTextureSize(const QSize &size);
    // The borrowed ShaderEffectSource; null while the surface is hidden or
    // out of a window.
    QQuickItem *texture() const { return m_texture; }

signals:
    void sourceItemChanged();
    void sourceRectChanged();
    void textureSizeChanged();
    void textureChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void releaseResources() override;

private:
    // Borrows a source while in a window and shown, gives it back otherwise.
    void follow();
    void giveBack(bool notify = true);
    void apply();

    QPointer<QQuickItem> m_sourceItem;
    QRectF m_sourceRect;
    QSize m_textureSize;
    QPointer<QQuickItem> m_texture;
};

} // namespace tamro
