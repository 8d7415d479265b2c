#pragma once

// The one view through which remote artwork is shown: asks the image cache
// for the URL at the size it is drawn, shows an image the cache already
// holds in memory in the very first frame (no placeholder, no fade, no
// load), and otherwise shows its placeholder until its own load ends, then
// fades the image in. With a corner radius the image is drawn with rounded
// corners of its own, so no mask effect (a shader and two offscreen passes)
// is needed around it. The load is one task per request (URL, size, memory
// hit), started while the item is in a window and cancelled when it leaves
// or the request changes; a late result of an old request is dropped.

#include "async/KeyedTask.h"

#include <QImage>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QSizeF>
#include <QUrl>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class ImageSource;

class CachedAsyncImage : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY requestChanged)
    Q_PROPERTY(QSizeF targetSize READ targetSize WRITE setTargetSize NOTIFY requestChanged)
    Q_PROPERTY(QQmlComponent *placeholder READ placeholder WRITE setPlaceholder NOTIFY placeholderChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(bool showsImage READ showsImage NOTIFY displayChanged)
    Q_PROPERTY(bool isMemoryHit READ isMemoryHit NOTIFY displayChanged)
    Q_PROPERTY(double contentOpacity READ contentOpacity NOTIFY displayChanged)
    // The current request's image is on its way (not in memory, not failed):
    // what a placeholder's spinner turns for.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY displayChanged)

public:
    explicit CachedAsyncImage(QQuickItem *parent = nullptr);
    ~CachedAsyncImage() override;

    // Where every instance loads from: the shared image cache unless set.
    static void setImageSource(ImageSource *source);
    static ImageSource *imageSource();

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url);
    QSizeF targetSize() const { return m_targetSize; }
    void setTargetSize(QSizeF size);
    QQmlComponent *placeholder() const { return m_placeholder; }
    void setPlaceholder(QQmlComponent *component);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool on);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);

    bool showsImage() const { return !displayedImage().isNull(); }
    bool isMemoryHit() const { return m_image.isNull() && !m_memoryImage.isNull(); }
    double contentOpacity() const;
    bool isLoading() const { return m_isLoading; }

signals:
    void requestChanged();
    void placeholderChanged();
    void reduceMotionChanged();
    void cornerRadiusChanged();
    void displayChanged();
    // A load for the current request ended with no image.
    void failure();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override;

private:
    struct Key
    {
        QUrl url;
        QSizeF targetSize;
        bool isMemoryHit = false;
        friend bool operator==(const Key &a, const Key &b)
        {
            return a.url == b.url && a.targetSize.width() == b.targetSize.width()
                   && a.targetSize.height() == b.targetSize.height() && a.isMemoryHit == b.isMemoryHit;
        }
    };

    void requestDidChange();
    void setLoading(bool on);
    void lookUpMemory();
    void restartLoad();
    Task<void> load(Key key);
    QImage displayedImage() const { return m_image.isNull() ? m_memoryImage : m_image; }
    void updatePlaceholder();
    QQmlComponent *placeholderComponent();
    void layOutPlaceholder();

    QUrl m_url;
    QSizeF m_targetSize;
    QPointer<QQmlComponent> m_placeholder; // none: SizedProgressView, centred
    QPointer<QQmlComponent> m_defaultPlaceholder;
    QPointer<QQuickItem> m_placeholderItem;
    bool m_reduceMotion = false;
    qreal m_cornerRadius = 0;
    QImage m_image;       // this item's own load
    bool m_isLoaded = false;
    bool m_isLoading = false;
    QImage m_memoryImage; // the cache's memory tier, looked up per request
    double m_fade = 0;
    QVariantAnimation m_fadeAnimation;
    qint64 m_textureKey = 0;
    bool m_textureDirty = true;
    KeyedTask<Key> m_task;
};

} // namespace tamro
