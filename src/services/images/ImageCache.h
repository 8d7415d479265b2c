#pragma once

#include "async/Task.h"
#include "async/BackgroundExecutor.h"
#include "async/WaiterList.h"
#include "services/images/ImageSource.h"
#include "services/images/MemoryImageCache.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QThreadPool;

namespace tamro {

class MemoryPressureMonitor;

struct ImageCacheOptions
{
    // Absent: "com.tamro.imagecache" in the user's cache location. An empty
    // folder (or no cache location at all) means no disk tier.
    std::optional<QString> diskCacheFolder;
    qint64 maxDiskCacheSize = 209'715'200;
    std::optional<qint64> initialEstimatedDiskCacheSize;
    int diskEvictionWriteThreshold = 32;
    bool startsEvictionTask = true;
    bool monitorsMemoryPressure = true;
    // Absent: the shared monitor.
    MemoryPressureMonitor *memoryPressureMonitor = nullptr;
    // Absent: the system's TLS defaults.
    std::optional<QSslConfiguration> sslConfiguration;
    // How eviction deletes a file; tests make deletions fail with it.
    std::function<bool(const QString &path)> removeFile;
};

// The process-wide artwork loader: a memory tier of decoded images keyed by
// URL and target size, a disk tier of downloaded bytes keyed by URL, and the
// network. Only https URLs are loaded; anything else is "no image" without a
// request or a disk access. Every failure is "no image"; only an answer past
// `diskFileSizeLimit` (cut off there) is logged, once.
//
// Bookkeeping lives on the main thread; blocking work that must keep its
// order (decoding downloads, disk writes, eviction passes, scans) runs on one
// serial worker thread, disk reads and their decodes on the thread pool. A
// load still running when the cache goes ends as "no image".
class ImageCache : public QObject, public ImageSource
{
    Q_OBJECT
public:
    static constexpr int memoryCountLimit = 200;
    static constexpr qint64 memoryCostLimit = 52'428'800;
    // A disk file is read only up to this (what lies there may be a FIFO or
    // a link to /dev/zero), and a download too: a longer answer is cut off.
    static constexpr qint64 diskFileSizeLimit = qint64(32) << 20;
    // Downloads under way at once; the others wait their turn. Each may hold
    // up to diskFileSizeLimit, and one host over HTTP/2 may serve any number
    // of images on one connection.
    static constexpr int maxConcurrentDownloads = 8;

    explicit ImageCache(ImageCacheOptions options = {}, QObject *parent = nullptr);
    ~ImageCache() override;

    // Made on first use on the main thread; lives until the process ends.
    static ImageCache *shared();

    QImage cachedImage(const QUrl &url, std::optional<QSizeF> targetSize) const override;
    Task<QImage> image(QUrl url, std::optional<QSizeF> targetSize) override;

    // Warms the cache: at most `maxConcurrent` loads at a time (at least one),
    // repeated URLs once, URLs already in memory skipped. Cancelling the
    // calling task stops new loads.
    Task<void> prefetch(QList<QUrl> urls, std::optional<QSizeF> targetSize, int maxConcurrent);

    // Running loads finish, but later requests no longer join them.
    void clearMemoryCache();
    // Memory, in-flight loads and every disk file.
    Task<void> clearAllCaches();
    // Measures the disk folder (bytes) and keeps the result as the estimate.
    Task<qint64> measureDiskCacheSize();

    QString diskCacheFolder() const { return m_folder; }

    static bool isLoadable(const QUrl &url);
    static QString memoryKey(const QUrl &url, std::optional<QSizeF> targetSize);
    static QString diskKey(const QUrl &url);
    // Applies the EXIF orientation; with a target, decodes with the long side
    // at most 2 × the larger target side (never enlarged, aspect kept).
    static QImage createImage(const QByteArray &bytes, std::optional<QSizeF> targetSize);
    static QList<QUrl> uniqued(const QList<QUrl> &urls);

    int diskCacheSizeScanCountForTesting() const { return m_scanCount->load(); }
    Task<void> saveToDiskForTesting(QUrl url, QByteArray data) { return saveToDisk(std::move(url), std::move(data)); }
    std::optional<qint64> estimatedDiskCacheSizeForTesting() const { return m_estimate; }
    Task<void> evictDiskCacheIfNeededForTesting(bool force) { return evictDiskCacheIfNeeded(force); }
    Task<void> waitForScheduledDiskEvictionForTesting();
    QString diskCachePathForTesting(const QUrl &url) const { return diskPath(url); }
    bool isDiskEvictionScheduledForTesting() const { return m_evictionTask.isValid(); }
    int inFlightCountForTesting() const { return int(m_inFlight.size()); }
    int rawDataInFlightCountForTesting() const { return int(m_rawDataInFlight.size()); }
    const MemoryImageCache &memoryCacheForTesting() const { return m_memory; }

private:
    Task<QImage> load(QUrl url, std::optional<QSizeF> targetSize, QString key);
    Task<std::optional<QByteArray>> rawImageData(QUrl url);
    Task<std::optional<QByteArray>> download(QUrl url);
    Task<void> saveToDisk(QUrl url, QByteArray data);
    void scheduleDiskEvictionIfNeededAfterWrite();
    void scheduleDiskEviction(bool force);
    Task<void> evictDiskCacheIfNeeded(bool force);
    QString diskPath(const QUrl &url) const;

    MemoryImageCache m_memory{memoryCountLimit, memoryCostLimit};
    QHash<QString, TaskHandle<QImage>> m_inFlight;
    QHash<QString, TaskHandle<std::optional<QByteArray>>> m_rawDataInFlight;
    // Shared with the downloads, which may outlive the cache while they wait.
    struct DownloadSlots
    {
        int running = 0;
        WaiterList waiting;
    };
    std::shared_ptr<DownloadSlots> m_downloadSlots = std::make_shared<DownloadSlots>();
    QNetworkAccessManager *m_network = nullptr;
    QString m_folder;
    qint64 m_maxDiskCacheSize;
    int m_writeThreshold;
    std::optional<qint64> m_estimate;
    int m_writesSinceEvictionCheck = 0;
    TaskHandle<void> m_evictionTask;
    std::shared_ptr<std::atomic<int>> m_scanCount = std::make_shared<std::atomic<int>>(0);
    std::optional<QSslConfiguration> m_sslConfiguration;
    std::function<bool(const QString &)> m_removeFile;
    // Gone once the cache is: running coroutines check it after each wait.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
    // Declared last: its destructor waits for the jobs, which use the above.
    std::unique_ptr<QThreadPool> m_serialPool;
    BackgroundExecutor m_serial;
    BackgroundExecutor m_pool;
};

} // namespace tamro
