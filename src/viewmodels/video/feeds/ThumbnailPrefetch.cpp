/*
 * Collapses a burst of property changes into one update on a later event loop turn, which then
 * cancels a keyed task or starts it with the thumbnail URLs. The setters store, signal and
 * schedule; the update works with whatever values hold by then. One prefetcher slot is shared by
 * the instances, and an empty slot means the shared image cache.
 */
#include "ThumbnailPrefetch.h"

#include "services/images/ImageCache.h"

#include <QTimer>

namespace tamro {

namespace {

ThumbnailPrefetch::Prefetcher &prefetcher()
{
    static ThumbnailPrefetch::Prefetcher instance;
    return instance;
}

} // namespace

ThumbnailPrefetch::ThumbnailPrefetch(QObject *parent)
    : QObject(parent)
{
}

ThumbnailPrefetch::~ThumbnailPrefetch() = default;

void ThumbnailPrefetch::setPrefetcher(Prefetcher value)
{
    prefetcher() = std::move(value);
}

void ThumbnailPrefetch::setBatchKey(const QString &key)
{
    if (m_key == key)
        return;
    m_key = key;
    emit changed();
    scheduleUpdate();
}

void ThumbnailPrefetch::setUrls(const QStringList &urls)
{
    if (m_urls == urls)
        return;
    m_urls = urls;
    emit changed();
    scheduleUpdate();
}

void ThumbnailPrefetch::setActive(bool on)
{
    if (m_active == on)
        return;
    m_active = on;
    emit changed();
    scheduleUpdate();
}

// The key and its URLs change together: the batch starts once both are in.
void ThumbnailPrefetch::scheduleUpdate()
{
    if (m_updateScheduled)
        return;
    m_updateScheduled = true;
    // Naming this object as context drops the call if the object is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before update() so that a setter called from there can schedule again.
        m_updateScheduled = false;
        update();
    });
}

void ThumbnailPrefetch::update()
{
    if (!m_active || m_key.isEmpty()) {
        m_task.cancel();
        return;
    }
    // The closure owns its copy, so a later setUrls() doesn't alter the list.
    QList<QUrl> urls;
    for (const QString &url : std::as_const(m_urls)) {
        if (!url.isEmpty())
            urls.append(QUrl(url));
    }
    m_task.start(m_key, [urls](QString) -> Task<void> {
        if (urls.isEmpty())
            co_return;
        if (const Prefetcher &prefetch = prefetcher())
            co_await prefetch(urls, targetSize, maxConcurrent);
        else
            co_await ImageCache::shared()->prefetch(urls, targetSize, maxConcurrent);
    });
}

} // namespace tamro
