#include "GlassCapture.h"

#include "async/DiagnosticsLogger.h"

#include <QList>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace tamro {

namespace {

// A window's sources, under its root item and outside every layer a surface
// blurs. One not lent out draws an empty item of its own: a renderer that
// drew a layer lets go of it at its next draw, so it holds no scene while it
// waits, and it draws itself (1×1, transparent) only so that draw comes.
class CapturePool : public QQuickItem
{
public:
    explicit CapturePool(QQuickItem *root)
        : QQuickItem(root)
        , m_empty(new QQuickItem(this))
    {
        setObjectName(QStringLiteral("glassCaptures"));
        setZ(-1);
        setSize(QSizeF(1, 1));
        m_empty->setSize(QSizeF(1, 1));
    }

    static CapturePool *of(QQuickWindow *window)
    {
        QQuickItem *root = window->contentItem();
        for (QQuickItem *child : root->childItems()) {
            if (auto *pool = dynamic_cast<CapturePool *>(child))
                return pool;
        }
        return new CapturePool(root);
    }

    QQuickItem *lend(QQmlEngine *engine)
    {
        while (!m_waiting.isEmpty()) {
            if (QQuickItem *source = m_waiting.takeLast()) {
                source->setSize(QSizeF());
                return source;
            }
        }
        if (!m_component || m_component->engine() != engine) {
            // The engine's: it goes with the engine, which may go first.
            m_component = new QQmlComponent(engine, engine);
            m_component->setData("import QtQuick\nShaderEffectSource {}", QUrl());
        }
        auto *source = qobject_cast<QQuickItem *>(m_component->create());
        if (!source) {
            qCWarning(lcUI) << "No glass capture:" << m_component->errors();
            return nullptr;
        }
        source->setParent(this);
        source->setParentItem(this);
        return source;
    }

    void takeBack(QQuickItem *source)
    {
        source->setProperty("sourceItem", QVariant::fromValue(m_empty));
        source->setProperty("sourceRect", QRectF());
        source->setProperty("textureSize", QSize(1, 1));
        source->setSize(QSizeF(1, 1));
        m_waiting.append(source);
    }

private:
    QQuickItem *m_empty;
    QPointer<QQmlComponent> m_component;
    QList<QPointer<QQuickItem>> m_waiting;
};

} // namespace

GlassCapture::GlassCapture(QQuickItem *parent)
    : QQuickItem(parent)
{
}

GlassCapture::~GlassCapture()
{
    giveBack(false);
}

void GlassCapture::setSourceItem(QQuickItem *item)
{
    if (m_sourceItem == item)
        return;
    m_sourceItem = item;
    apply();
    emit sourceItemChanged();
}

void GlassCapture::setSourceRect(const QRectF &rect)
{
    if (m_sourceRect == rect)
        return;
    m_sourceRect = rect;
    apply();
    emit sourceRectChanged();
}

void GlassCapture::setTextureSize(const QSize &size)
{
    if (m_textureSize == size)
        return;
    m_textureSize = size;
    apply();
    emit textureSizeChanged();
}

void GlassCapture::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        follow();
}

void GlassCapture::releaseResources()
{
    // Leaving the window: the source stays with it.
    giveBack();
}

void GlassCapture::follow()
{
    QQuickWindow *shownIn = isVisible() ? window() : nullptr;
    if (m_texture && m_texture->window() == shownIn)
        return;
    giveBack();
    QQmlEngine *engine = qmlEngine(this);
    if (!shownIn || !engine)
        return;
    m_texture = CapturePool::of(shownIn)->lend(engine);
    apply();
    emit textureChanged();
}

void GlassCapture::giveBack(bool notify)
{
    if (!m_texture)
        return;
    QQuickItem *source = m_texture;
    m_texture = nullptr;
    if (auto *pool = dynamic_cast<CapturePool *>(source->parentItem()))
        pool->takeBack(source);
    if (notify)
        emit textureChanged();
}

void GlassCapture::apply()
{
    if (!m_texture)
        return;
    m_texture->setProperty("sourceItem", QVariant::fromValue(m_sourceItem.data()));
    m_texture->setProperty("sourceRect", m_sourceRect);
    m_texture->setProperty("textureSize", m_textureSize);
}

} // namespace tamro
