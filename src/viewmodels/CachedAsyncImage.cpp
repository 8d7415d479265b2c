/*
 * Takes a request (URL and target size) through three stages: a look into the source's memory, a
 * coroutine load if that finds nothing, and a texture upload in updatePaintNode(). m_memoryImage
 * holds the first result and m_image the second; displayedImage() picks between them, and the
 * placeholder's visibility follows from it. m_textureDirty tells the paint step that the uploaded
 * texture no longer matches. Loads start only once the component is complete and in a window, so
 * properties can be set in any order during creation.
 */
#include "CachedAsyncImage.h"

#include "services/images/ImageCache.h"

#include <QEasingCurve>
#include <QPainter>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGOpacityNode>
#include <QSGTexture>

#include <algorithm>

namespace tamro {

namespace {

// Shared by all instances and not owned: whoever sets it must keep it alive while items may still
// load.
ImageSource *g_cachedImageSource = nullptr;

// The part of an image that fills `target` when scaled to cover it.
QRectF coverSourceRect(QSizeF image, QSizeF target)
{
    // Guards the divisions below; with an empty target the whole image is returned.
    if (image.isEmpty() || target.isEmpty())
        return QRectF(QPointF(0, 0), image);
    // The larger ratio makes both sides reach the target, and the overflow is cut equally from
    // both ends. A 1280 x 720 image in a 100 x 100 target scales by 100/720, so the visible part
    // is 720 x 720 starting at (280, 0).
    const double scale = std::max(target.width() / image.width(), target.height() / image.height());
    const QSizeF shown(target.width() / scale, target.height() / scale);
    return QRectF(QPointF((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2), shown);
}

// The part of `image` that covers `pixels`, drawn at that size with rounded
// corners (antialiased, transparent outside).
QImage roundedCover(const QImage &image, QSize pixels, qreal radius)
{
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(pixels)), radius, radius);
    // SourceIn keeps the image only where the white shape is already opaque and takes over its
    // edge alpha, which gives smooth corners. A clip path would leave them jagged.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), image, coverSourceRect(image.size(), QSizeF(pixels)));
    return out;
}

} // namespace

CachedAsyncImage::CachedAsyncImage(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    m_fadeAnimation.setDuration(250);
    // InQuad starts slowly: halfway through, at 125 ms, the opacity is 0.25.
    m_fadeAnimation.setEasingCurve(QEasingCurve::InQuad);
    m_fadeAnimation.setStartValue(0.0);
    m_fadeAnimation.setEndValue(1.0);
    connect(&m_fadeAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_fade = value.toDouble();
        emit displayChanged();
        update();
    });
}

CachedAsyncImage::~CachedAsyncImage() = default;

void CachedAsyncImage::setImageSource(ImageSource *source)
{
    g_cachedImageSource = source;
}

ImageSource *CachedAsyncImage::imageSource()
{
    return g_cachedImageSource ? g_cachedImageSource : ImageCache::shared();
}

void CachedAsyncImage::setUrl(const QUrl &url)
{
    if (url == m_url)
        return;
    m_url = url;
    requestDidChange();
}

void CachedAsyncImage::setTargetSize(QSizeF size)
{
    // Compared side by side because QSizeF's own == is fuzzy and would swallow very small changes.
    // Key and load() compare the same way, so all three agree on what counts as a new request.
    if (size.width() == m_targetSize.width() && size.height() == m_targetSize.height())
        return;
    m_targetSize = size;
    requestDidChange();
}

void CachedAsyncImage::setPlaceholder(QQmlComponent *component)
{
    if (component == m_placeholder)
        return;
    m_placeholder = component;
    if (m_placeholderItem)
        m_placeholderItem->deleteLater();
    // deleteLater() leaves the old item alive until the event loop runs, so the pointer is cleared
    // by hand; otherwise updatePlaceholder() would find it and not build the new one.
    m_placeholderItem = nullptr;
    emit placeholderChanged();
    updatePlaceholder();
}

void CachedAsyncImage::setReduceMotion(bool on)
{
    if (on == m_reduceMotion)
        return;
    m_reduceMotion = on;
    emit reduceMotionChanged();
}

void CachedAsyncImage::setCornerRadius(qreal radius)
{
    radius = std::max<qreal>(0, radius);
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    // The corners are part of the texture's pixels, so a new radius needs a new upload, not just a
    // repaint.
    m_textureDirty = true;
    emit cornerRadiusChanged();
    update();
}

double CachedAsyncImage::contentOpacity() const
{
    // Tested first because a memory hit leaves m_isLoaded false and would otherwise come out as 0.
    if (isMemoryHit())
        return 1.0;
    if (!m_isLoaded)
        return 0.0;
    return m_fade;
}

// A new request drops this item's image, looks into memory and restarts the
// load (before the first frame when the request is set at creation).
void CachedAsyncImage::requestDidChange()
{
    // Stopped before m_fade is reset, so that no further tick of the old fade raises the opacity
    // for the new request.
    m_fadeAnimation.stop();
    m_image = QImage();
    m_isLoaded = false;
    m_fade = 0;
    // Has to follow the clearing of m_image, since the lookup is skipped while an own image is
    // held, and precede restartLoad(), whose key includes the hit.
    lookUpMemory();
    m_textureDirty = true;
    emit requestChanged();
    emit displayChanged();
    updatePlaceholder();
    update();
    restartLoad();
}

void CachedAsyncImage::lookUpMemory()
{
    m_memoryImage = QImage();
    if (m_image.isNull() && m_url.isValid() && !m_url.isEmpty())
        m_memoryImage = imageSource()->cachedImage(m_url, m_targetSize);
}

void CachedAsyncImage::restartLoad()
{
    if (!isComponentComplete() || !window()) {
        m_task.cancel();
        setLoading(false);
        return;
    }
    const Key key{m_url, m_targetSize, isMemoryHit()};
    // A memory hit or empty URL still goes through start(), so the task follows the current
    // request, but load() returns at once and no loading state is shown.
    if (m_task.start(key, [this](Key key) { return load(std::move(key)); }))
        setLoading(!key.isMemoryHit && !key.url.isEmpty());
}

void CachedAsyncImage::setLoading(bool on)
{
    if (m_isLoading == on)
        return;
    m_isLoading = on;
    emit displayChanged();
}

Task<void> CachedAsyncImage::load(Key key)
{
    if (key.isMemoryHit || key.url.isEmpty())
        co_return;
    // The item can be destroyed while the load is suspended, so self is tested before any member
    // is touched. The key is then compared with the current request, which may have changed
    // meanwhile.
    QPointer<CachedAsyncImage> self(this);
    const QImage image = co_await imageSource()->image(key.url, key.targetSize);
    if (!self || isCancelled() || key.url != m_url || key.targetSize.width() != m_targetSize.width()
        || key.targetSize.height() != m_targetSize.height())
        co_return;
    m_memoryImage = QImage();
    // Set directly instead of through setLoading(), so that displayChanged goes out once, after
    // the image state is consistent too.
    m_isLoading = false;
    // A failed load leaves no image, so the placeholder stays visible; failure() comes last, when
    // listeners can already read the final state.
    if (image.isNull()) {
        m_image = QImage();
        m_isLoaded = false;
        emit displayChanged();
        updatePlaceholder();
        emit failure();
        co_return;
    }
    m_image = image;
    m_isLoaded = true;
    m_textureDirty = true;
    if (m_reduceMotion) {
        m_fade = 1.0;
    } else {
        m_fade = 0.0;
        m_fadeAnimation.start();
    }
    emit displayChanged();
    updatePlaceholder();
    update();
}

QQmlComponent *CachedAsyncImage::placeholderComponent()
{
    if (m_placeholder)
        return m_placeholder;
    // The default: the app's 20 x 20 spinner, where the app's module is there.
    if (!m_defaultPlaceholder && qmlEngine(this)) {
        m_defaultPlaceholder = new QQmlComponent(qmlEngine(this), this);
        m_defaultPlaceholder->setData("import Tamro\nSizedProgressView {}\n", QUrl());
    }
    // A component that is not ready, for instance because the import failed, yields null, and the
    // item then simply has no placeholder.
    return m_defaultPlaceholder && m_defaultPlaceholder->isReady() ? m_defaultPlaceholder.data() : nullptr;
}

void CachedAsyncImage::layOutPlaceholder()
{
    if (!m_placeholderItem)
        return;
    // A custom placeholder is stretched over the item; the default one keeps its implicit size and
    // is centred. In a 100 x 60 item, a 20 x 20 spinner sits at (40, 20).
    if (m_placeholder) {
        m_placeholderItem->setPosition(QPointF(0, 0));
        m_placeholderItem->setSize(size());
    } else {
        const QSizeF own(m_placeholderItem->implicitWidth(), m_placeholderItem->implicitHeight());
        m_placeholderItem->setSize(own);
        m_placeholderItem->setPosition(QPointF((width() - own.width()) / 2, (height() - own.height()) / 2));
    }
}

void CachedAsyncImage::updatePlaceholder()
{
    const bool wanted = !showsImage();
    // Created only when first needed, so an item whose image is in memory from the start never
    // pays for one. Once made it is kept and merely hidden or shown.
    if (wanted && !m_placeholderItem && isComponentComplete()) {
        if (QQmlComponent *component = placeholderComponent()) {
            // In the context the component was written in: a placeholder
            // declared inside a QML type made of this item (RoundedArtwork)
            // reads that type's ids, not those of the file that uses it.
            QQmlContext *context = component->creationContext() ? component->creationContext() : qmlContext(this);
            QObject *made = component->create(context);
            m_placeholderItem = qobject_cast<QQuickItem *>(made);
            if (m_placeholderItem) {
                m_placeholderItem->setParent(this);
                m_placeholderItem->setParentItem(this);
                layOutPlaceholder();
            } else {
                // The component may produce an object that is not a visual item; nobody else owns
                // it, so it is deleted here. Deleting null is harmless.
                delete made;
            }
        }
    }
    if (m_placeholderItem)
        m_placeholderItem->setVisible(wanted);
}

void CachedAsyncImage::componentComplete()
{
    QQuickItem::componentComplete();
    lookUpMemory();
    emit displayChanged();
    updatePlaceholder();
    // Setters that ran during creation got no further than restartLoad()'s completeness check, so
    // this is where their request can first start, provided the item is already in a window.
    restartLoad();
}

void CachedAsyncImage::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange) {
        if (value.window) {
            restartLoad();
        } else {
            m_task.cancel();
            setLoading(false);
        }
        // A texture belongs to the scene graph of the window that created it, so a change of
        // window calls for a new one.
        m_textureDirty = true;
    } else if (change == ItemDevicePixelRatioHasChanged && m_cornerRadius > 0) {
        m_textureDirty = true;
        update();
    }
    QQuickItem::itemChange(change, value);
}

void CachedAsyncImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Rounded corners are drawn at the item's size.
    if (m_cornerRadius > 0 && newGeometry.size() != oldGeometry.size())
        m_textureDirty = true;
    // Runs on every geometry change, because centring or filling depends on the current size.
    layOutPlaceholder();
    update();
}

QSGNode *CachedAsyncImage::updatePaintNode(QSGNode *node, UpdatePaintNodeData *)
{
    const QImage image = displayedImage();
    if (image.isNull() || width() <= 0 || height() <= 0) {
        // Deleting the opacity node takes its image node and, through the ownership set below, the
        // texture with it.
        delete node;
        return nullptr;
    }
    auto *opacityNode = static_cast<QSGOpacityNode *>(node);
    QSGImageNode *imageNode = nullptr;
    if (!opacityNode) {
        opacityNode = new QSGOpacityNode;
        imageNode = window()->createImageNode();
        // The node frees its texture when it is replaced or destroyed, so the uploads below need
        // no cleanup of their own.
        imageNode->setOwnsTexture(true);
        opacityNode->appendChildNode(imageNode);
        m_textureDirty = true;
    } else {
        imageNode = static_cast<QSGImageNode *>(opacityNode->firstChild());
    }
    const qreal ratio = window()->effectiveDevicePixelRatio();
    // Device pixels, at least 1 x 1: an item 100 wide at ratio 1.5 gives 150, and a radius of 8 is
    // drawn as 12, keeping corners sharp on scaled screens.
    const QSize pixels(std::max(1, qRound(width() * ratio)), std::max(1, qRound(height() * ratio)));
    const bool rounded = m_cornerRadius > 0;
    // The cache key catches a different image even when nobody set the flag. Fade ticks change
    // neither, so they only adjust the opacity node without uploading again.
    if (m_textureDirty || image.cacheKey() != m_textureKey) {
        imageNode->setTexture(window()->createTextureFromImage(
            rounded ? roundedCover(image, pixels, m_cornerRadius * ratio) : image));
        m_textureKey = image.cacheKey();
        m_textureDirty = false;
    }
    imageNode->setFiltering(QSGTexture::Linear);
    imageNode->setRect(boundingRect());
    // A rounded texture is already cropped, so all of it is shown. A plain one holds the full
    // image and is cropped here, which is why resizing it needs no new upload.
    if (rounded)
        imageNode->setSourceRect(QRectF(QPointF(0, 0), QSizeF(imageNode->texture()->textureSize())));
    else
        imageNode->setSourceRect(coverSourceRect(image.size(), size()));
    opacityNode->setOpacity(contentOpacity());
    return opacityNode;
}

} // namespace tamro
