#include "ThumbnailPrefetch.h"

#include "VideoGridRowsModel.h"
#include "services/images/ImageCache.h"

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

void ThumbnailPrefetch::setRows(VideoGridRowsModel *rows)
{
    if (m_rows == rows)
        return;
    disconnect(m_keyConnection);
    m_rows = rows;
    if (rows)
        m_keyConnection = connect(rows, &VideoGridRowsModel::firstBatchChanged, this, &ThumbnailPrefetch::update);
    emit rowsChanged();
    update();
}

void ThumbnailPrefetch::setActive(bool on)
{
    if (m_active == on)
        return;
    m_active = on;
    emit activeChanged();
    update();
}

void ThumbnailPrefetch::update()
{
    if (!m_active || !m_rows || m_rows->firstThumbnailBatchKey().isEmpty()) {
        m_task.cancel();
        return;
    }
    const QList<QUrl> urls = m_rows->firstThumbnailURLs();
    m_task.start(m_rows->firstThumbnailBatchKey(), [urls](QString) -> Task<void> {
        if (urls.isEmpty())
            co_return;
        if (const Prefetcher &prefetch = prefetcher())
            co_await prefetch(urls, targetSize, maxConcurrent);
        else
            co_await ImageCache::shared()->prefetch(urls, targetSize, maxConcurrent);
    });
}

} // namespace tamro
