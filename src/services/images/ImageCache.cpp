/*
 * Serves an image from memory, then from disk, then from the network, and fills the faster tiers
 * on the way back. Requests for the same URL and size join one running load, and overlapping loads
 * of one URL at different sizes share one download, whose bytes are saved once. Saves move an
 * estimate of the folder's size, and that estimate or the number of writes starts an eviction
 * pass, which lists the folder and corrects the estimate. Coroutines hold a weak reference to the
 * cache's life token and test it after a wait, before they touch members again.
 */
#include "services/images/ImageCache.h"

#include "async/AnswerSizeGuard.h"
#include "async/DiagnosticsLogger.h"
#include "async/NetworkAwait.h"
#include "async/ScopeExit.h"
#include "platform/memorypressure/MemoryPressureMonitor.h"
#include "platform/storage/PrivateFolder.h"
#include "platform/storage/StoredFileRead.h"
#include "platform/storage/WholeFileSave.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace tamro {

namespace image_cache_detail {

// A side as the keys write it: truncated toward zero; not a finite number
// within the integer range counts as 0.
qint64 truncatedSide(double side)
{
    // Converting a double outside the integer's range is undefined, hence the bounds just inside
    // it. A side of 99.9 gives 99 and one of -0.5 gives 0, so sizes that differ only in the
    // fraction share a key.
    if (!std::isfinite(side) || side <= -9.0e18 || side >= 9.0e18)
        return 0;
    return qint64(std::trunc(side));
}

// Lowers the worker's priority while utility work (eviction) runs.
class UtilityPriorityScope
{
public:
    // Both ends act on the current thread, so the scope must end on the thread where it began.
    // Pool threads are reused: a priority left low would carry over to the next job.
    UtilityPriorityScope()
        : m_previous(QThread::currentThread()->priority())
    {
        QThread::currentThread()->setPriority(QThread::LowPriority);
    }
    // A pool thread reports InheritPriority, which cannot be set back: it
    // ran at the normal priority it inherited.
    ~UtilityPriorityScope()
    {
        QThread::currentThread()->setPriority(m_previous == QThread::InheritPriority ? QThread::NormalPriority
                                                                                    : m_previous);
    }

private:
    QThread::Priority m_previous;
};

// A snapshot taken once per pass. Sorting and summing use these values alone, so a file that
// changes meanwhile cannot upset the order.
struct CachedFileInfo
{
    QString path;
    qint64 modifiedMs = 0;
    qint64 fileSize = 0;
};

// Direct, visible files of the folder with both their date and size, in
// listing order; absent when the folder cannot be listed.
std::optional<std::vector<CachedFileInfo>> cachedFilesForEviction(const QString &folder, std::atomic<int> &scans)
{
    // Counted before the folder is looked at, so a listing that fails counts as a scan too. The
    // counter is atomic because the worker raises it while another thread may read it.
    ++scans;
    const QDir dir(folder);
    // Absent is not the same as empty: without a listing the earlier estimate is kept, while an
    // empty folder sets it to 0.
    if (folder.isEmpty() || !dir.exists() || !dir.isReadable())
        return std::nullopt;
    std::vector<CachedFileInfo> files;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const QDateTime modified = entry.lastModified();
        if (!modified.isValid())
            continue;
        files.push_back({entry.absoluteFilePath(), modified.toMSecsSinceEpoch(), entry.size()});
    }
    return files;
}

qint64 scanDiskCacheSize(const QString &folder, std::atomic<int> &scans)
{
    ++scans;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return 0;
    qint64 total = 0;
    // Files in subfolders count here, while the eviction listing sees only the folder's direct
    // files.
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// When `listed` is false the folder could not be read, and the estimate says nothing.
struct EvictionOutcome
{
    bool listed = false;
    qint64 estimate = 0;
};

// Deletes the oldest files until the folder is at or under the limit, and no
// further. Files with equal dates go in listing order; a failed deletion is
// passed over.
EvictionOutcome evictOldestFiles(const QString &folder, qint64 limit, std::atomic<int> &scans,
                                 const std::function<bool(const QString &)> &removeFile)
{
    UtilityPriorityScope priority;
    auto files = cachedFilesForEviction(folder, scans);
    if (!files)
        return {};
    qint64 total = 0;
    for (const auto &file : *files)
        total += file.fileSize;
    if (total <= limit)
        return {true, total};
    std::stable_sort(files->begin(), files->end(),
                     [](const CachedFileInfo &a, const CachedFileInfo &b) { return a.modifiedMs < b.modifiedMs; });
    // With a limit of 100 and files of 50, 40 and 30 bytes, oldest first, 20 bytes must go.
    // Deleting the first brings this to -30, the loop stops, and the estimate becomes 70.
    qint64 toFree = total - limit;
    qint64 freed = 0;
    for (const auto &file : *files) {
        if (toFree <= 0)
            break;
        // A failed deletion frees nothing, so the next oldest file is tried in its place and the
        // file that stayed remains in the estimate.
        if (removeFile(file.path)) {
            toFree -= file.fileSize;
            freed += file.fileSize;
        }
    }
    return {true, std::max<qint64>(0, total - freed)};
}

// Carries both sizes so that the estimate can move by their difference: replacing a 300 byte file
// with 500 bytes adds 200.
struct WriteOutcome
{
    bool written = false;
    qint64 previousSize = 0;
    qint64 newSize = 0;
};

WriteOutcome writeFile(const QString &path, const QByteArray &data)
{
    WriteOutcome outcome;
    const QFileInfo previous(path);
    // Must be read before the save, which replaces the file at this path.
    outcome.previousSize = previous.isFile() ? previous.size() : 0;
    if (!saveWholeFile(path, data, nullptr, ImageCache::diskFileSizeLimit))
        return outcome;
    outcome.written = true;
    outcome.newSize = data.size();
    return outcome;
}

// Counts running prefetch loads; the prefetching task waits on it for a free
// slot. Touched on the main thread only.
struct PrefetchGroup
{
    int running = 0;
    std::coroutine_handle<> waiter;
    TaskContext *waiterContext = nullptr;
    std::vector<TaskHandle<void>> children;

    void childFinished()
    {
        --running;
        // The exchange empties the waiter before it is resumed, so a second load that finishes
        // cannot resume the same coroutine again. Every finished load wakes the waiter, whatever
        // its limit, so the waiting code has to test its condition in a loop.
        if (waiter)
            detail::resumeLater(waiterContext, std::exchange(waiter, {}));
    }

    struct Awaiter
    {
        PrefetchGroup *group;
        int limit;
        bool await_ready() const noexcept { return group->running < limit; }
        template<class P>
        void await_suspend(std::coroutine_handle<P> handle) noexcept
        {
            // There is room for one waiter; a second coroutine waiting on the same group would
            // overwrite the first, which would then not be resumed.
            group->waiter = handle;
            group->waiterContext = detail::contextOf(handle);
        }
        void await_resume() const noexcept {}
    };
    // Resumes once fewer than `limit` loads run (at once when already so).
    Awaiter fewerThan(int limit) { return {this, limit}; }
};

// The blocking jobs, built outside the coroutines so that no lambda type
// lives in a coroutine frame.
Task<QImage> readAndDecode(BackgroundExecutor executor, QString path, std::optional<QSizeF> targetSize)
{
    return runInBackground<QImage>(std::move(executor), [path, targetSize] {
        const StoredFileRead file = readStoredFile(path, ImageCache::diskFileSizeLimit);
        // A file that could not be read gives a null image, which `load` takes as a miss and
        // answers with a download.
        if (!file.wasRead())
            return QImage();
        return ImageCache::createImage(file.bytes, targetSize);
    });
}

Task<QImage> decode(BackgroundExecutor executor, QByteArray bytes, std::optional<QSizeF> targetSize)
{
    return runInBackground<QImage>(std::move(executor),
                                   [bytes, targetSize] { return ImageCache::createImage(bytes, targetSize); });
}

Task<WriteOutcome> write(BackgroundExecutor executor, QString path, QByteArray data)
{
    return runInBackground<WriteOutcome>(std::move(executor), [path, data] { return writeFile(path, data); });
}

Task<EvictionOutcome> evict(BackgroundExecutor executor, QString folder, qint64 limit, std::shared_ptr<std::atomic<int>> scans,
                            std::function<bool(const QString &)> removeFile)
{
    // The job owns copies of what it needs and shares only the atomic counter, so it touches no
    // member of the cache from the worker thread.
    return runInBackground<EvictionOutcome>(std::move(executor), [folder, limit, scans, removeFile] {
        return evictOldestFiles(folder, limit, *scans, removeFile);
    });
}

// Runs on the same serial worker as the writes: a save queued earlier is emptied out with the
// folder, and one queued later finds the folder made again.
Task<bool> recreateFolder(BackgroundExecutor executor, QString folder)
{
    return runInBackground<bool>(std::move(executor), [folder] {
        // Emptied only when it is this user's: a link at its place to
        // another user's folder is left as it is.
        if (isOwnFolder(folder))
            QDir(folder).removeRecursively();
        return makePrivateFolder(folder);
    });
}

Task<qint64> scan(BackgroundExecutor executor, QString folder, std::shared_ptr<std::atomic<int>> scans)
{
    return runInBackground<qint64>(std::move(executor), [folder, scans] { return scanDiskCacheSize(folder, *scans); });
}

// One prefetch load, a task of its own so that a cancelled prefetch can end
// the loads that have not started.
TaskHandle<void> spawnPrefetchLoad(ImageCache *cache, QUrl url, std::optional<QSizeF> targetSize,
                                   std::shared_ptr<PrefetchGroup> group)
{
    // The cache is held by a QPointer because it may be gone before this task runs.
    // `childFinished` is called whether or not the load took place, since the prefetch has already
    // counted it as running and waits for that count to fall.
    return spawn([cache = QPointer<ImageCache>(cache), url, targetSize, group]() -> Task<void> {
        if (!isCancelled() && cache) {
            const QImage ignored = co_await cache->image(url, targetSize);
        }
        group->childFinished();
    });
}

CancelCallback cancelLoadsWithPrefetch(std::shared_ptr<PrefetchGroup> group)
{
    // Must be called from within the prefetching task, whose context is the current one. The
    // callback holds the group and reads the children when the cancellation comes, so loads added
    // after the registration are cancelled as well.
    return CancelCallback(TaskContext::current(), [group] {
        for (const auto &child : group->children)
            child.cancel();
    });
}

// Outside the coroutine: a logging category's local type may not live in a
// coroutine frame.
void logOversizedImage(qint64 cap)
{
    qCWarning(lcNetwork, "Image not loaded: the answer is %s", qUtf8Printable(AnswerSizeGuard::describe(cap)));
}

} // namespace image_cache_detail

using namespace image_cache_detail;

ImageCache::ImageCache(ImageCacheOptions options, QObject *parent)
    : QObject(parent)
    , m_maxDiskCacheSize(options.maxDiskCacheSize)
    , m_writeThreshold(options.diskEvictionWriteThreshold)
    , m_estimate(options.initialEstimatedDiskCacheSize)
    , m_sslConfiguration(std::move(options.sslConfiguration))
    , m_removeFile(options.removeFile ? std::move(options.removeFile)
                                      : std::function<bool(const QString &)>([](const QString &path) { return QFile::remove(path); }))
    , m_serialPool(std::make_unique<QThreadPool>())
{
    // A single thread is what makes this pool serial: writes, eviction passes and scans cannot
    // overlap.
    m_serialPool->setMaxThreadCount(1);
    m_serial = poolExecutor(m_serialPool.get());
    m_pool = defaultBackgroundExecutor();

    m_network = new QNetworkAccessManager(this);
    // Redirects are followed, but not from https to http; `download` tests the final URL once
    // more.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_network->setTransferTimeout(QNetworkRequest::DefaultTransferTimeoutConstant);

    if (options.diskCacheFolder) {
        m_folder = *options.diskCacheFolder;
    } else {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        if (!base.isEmpty())
            m_folder = base + QStringLiteral("/com.tamro.imagecache");
    }
    // No folder of this user's (a link to a device or another user's
    // folder): images are kept in memory only.
    if (!m_folder.isEmpty() && !makePrivateFolder(m_folder))
        m_folder.clear();

    if (options.monitorsMemoryPressure) {
        MemoryPressureMonitor *monitor =
            options.memoryPressureMonitor ? options.memoryPressureMonitor : MemoryPressureMonitor::shared();
        // With `this` as the context object, the connection ends with the cache even though the
        // monitor may live on.
        connect(monitor, &MemoryPressureMonitor::lowMemoryWarning, this, [this] { clearMemoryCache(); });
    }

    if (options.startsEvictionTask) {
        QPointer<ImageCache> self(this);
        spawn([self]() -> Task<void> {
            // The first pass is forced, so the folder is listed even when an initial estimate
            // below the limit was given. If a save has already scheduled a pass, that one is
            // enough.
            if (self && !self->m_evictionTask.isValid())
                self->scheduleDiskEviction(true);
            co_return;
        });
    }
}

ImageCache::~ImageCache()
{
    // Loads still running see this and end without touching the cache.
    m_life.reset();
    // Downloads waiting for a slot wake up, find the life token expired and end without a request.
    // The token therefore has to be reset first.
    m_downloadSlots->waiting.resumeAll();
    m_serialPool->waitForDone();
}

ImageCache *ImageCache::shared()
{
    static ImageCache *instance = new ImageCache();
    return instance;
}

bool ImageCache::isLoadable(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

QString ImageCache::memoryKey(const QUrl &url, std::optional<QSizeF> targetSize)
{
    QString key = url.toString(QUrl::FullyEncoded);
    // A target of 300.7 x 200 adds "@300x200" to the URL. Without a target the key is the plain
    // URL, so the full-size image has an entry of its own.
    if (targetSize) {
        key += QLatin1Char('@') + QString::number(truncatedSide(targetSize->width())) + QLatin1Char('x')
               + QString::number(truncatedSide(targetSize->height()));
    }
    return key;
}

QString ImageCache::diskKey(const QUrl &url)
{
    // The hash gives a file name of fixed length without slashes, whatever the URL holds. The
    // target size is not part of it, so one file serves all sizes.
    return QString::fromLatin1(
        QCryptographicHash::hash(url.toString(QUrl::FullyEncoded).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString ImageCache::diskPath(const QUrl &url) const
{
    // An empty path stands for "no disk tier"; `load` and `saveToDisk` both test for it.
    return m_folder.isEmpty() ? QString() : m_folder + QLatin1Char('/') + diskKey(url);
}

QImage ImageCache::createImage(const QByteArray &bytes, std::optional<QSizeF> targetSize)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (targetSize) {
        // Read from the image's header, before any decoding. A format that cannot tell its size
        // gives an invalid one, and the image is then decoded without scaling.
        const QSize source = reader.size();
        const double larger = std::max(targetSize->width(), targetSize->height());
        // A target of 300 x 200 gives a limit of 600. Zero and negative targets end at 1, and the
        // upper bound keeps the later conversions to int in range.
        const double limit = std::isfinite(larger) ? std::clamp(2.0 * larger, 1.0, 1.0e9) : 1.0;
        const int sourceLong = std::max(source.width(), source.height());
        if (source.isValid() && sourceLong > limit) {
            // A 4000 x 3000 source with a limit of 600 has a scale of 0.15 and becomes 600 x 450.
            // The minimum of 1 matters for thin images: 5000 x 2 would otherwise round to a height
            // of 0, which is no valid size.
            const double scale = std::floor(limit) / sourceLong;
            const QSize scaled(std::max(1, int(std::lround(source.width() * scale))),
                               std::max(1, int(std::lround(source.height() * scale))));
            // The JPEG decoder shrinks by 2, 4 or 8 while it decodes (only
            // below its high-quality setting, and then with a nearest-pixel
            // finish): take the largest factor whose result still comes
            // within a tenth of the limit, and ask for exactly that size.
            // Rescaling that last tenth would cost as much as the decode and
            // add no detail; the view's own filtering covers it.
            const double limitPixels = std::floor(limit);
            // With a limit of 600 the shrunk long side must be at least 540. A side of 4000 stops
            // at factor 4, since 4000 / 8 is only 500; the resulting 1000 is then scaled down to
            // 600. A side of 4600 reaches factor 8, and its 575 pixels are returned as they are.
            int factor = 1;
            while (factor < 8 && sourceLong / (2.0 * factor) >= 0.9 * limitPixels)
                factor *= 2;
            if (factor >= 2 && reader.format() == "jpeg") {
                reader.setQuality(49);
                // The division rounds up, as the JPEG decoder does for its reduced sizes: 4001 at
                // factor 4 gives 1001. It also keeps a tiny side from becoming 0.
                reader.setScaledSize(QSize((source.width() + factor - 1) / factor, (source.height() + factor - 1) / factor));
                const QImage shrunk = reader.read();
                if (shrunk.isNull() || std::max(shrunk.width(), shrunk.height()) <= limitPixels)
                    return shrunk;
                // The EXIF orientation may have turned the picture a quarter.
                const bool turned = (shrunk.width() > shrunk.height()) != (source.width() > source.height());
                // The source size is the one before orientation, the shrunk image the one after
                // it. A stored 4000 x 3000 picture turned upright arrives as 750 x 1000, so its
                // target has to be 450 x 600. The aspect ratio can be ignored because the target
                // already has it.
                return shrunk.scaled(turned ? scaled.transposed() : scaled, Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation);
            }
            reader.setScaledSize(scaled);
        }
    }
    // Reached without a target, for a source already within the limit or of unknown size, and for
    // images the reader scales to the size set above.
    return reader.read();
}

QList<QUrl> ImageCache::uniqued(const QList<QUrl> &urls)
{
    // A URL keeps its first place, so A, B, A, C gives A, B, C and a prefetch follows the caller's
    // order.
    QList<QUrl> result;
    QSet<QUrl> seen;
    for (const QUrl &url : urls) {
        if (!seen.contains(url)) {
            seen.insert(url);
            result.append(url);
        }
    }
    return result;
}

QImage ImageCache::cachedImage(const QUrl &url, std::optional<QSizeF> targetSize) const
{
    if (!isLoadable(url))
        return {};
    // The lookup is not a const method of the memory cache, hence the cast. A miss returns a null
    // image at once and starts no load.
    return const_cast<MemoryImageCache &>(m_memory).object(memoryKey(url, targetSize));
}

Task<QImage> ImageCache::image(QUrl url, std::optional<QSizeF> targetSize)
{
    if (!isLoadable(url))
        co_return QImage();
    const QString key = memoryKey(url, targetSize);
    if (QImage hit = m_memory.object(key); !hit.isNull())
        co_return hit;
    if (auto running = m_inFlight.constFind(key); running != m_inFlight.constEnd()) {
        // Copied before the wait, because a clear or the request that started the load may remove
        // the entry meanwhile.
        const TaskHandle<QImage> handle = *running;
        co_return co_await handle;
    }
    const std::weak_ptr<void> life = m_life;
    // The load is a task of its own, so that several requests can wait for the same handle. The
    // token is tested first, before any use of `this`.
    const TaskHandle<QImage> handle = spawn([this, life, url, targetSize, key]() -> Task<QImage> {
        if (life.expired())
            co_return QImage();
        co_return co_await load(url, targetSize, key);
    });
    // No wait lies between the lookup above and this insert, so another request on the main thread
    // cannot slip in and start the same load twice.
    m_inFlight.insert(key, handle);
    QImage result = co_await handle;
    if (life.expired())
        co_return result;
    // A clear may have dropped this entry, and a newer load taken its place.
    if (auto entry = m_inFlight.constFind(key); entry != m_inFlight.constEnd() && *entry == handle)
        m_inFlight.erase(entry);
    co_return result;
}

Task<QImage> ImageCache::load(QUrl url, std::optional<QSizeF> targetSize, QString key)
{
    const std::weak_ptr<void> life = m_life;
    try {
        const QString path = diskPath(url);
        if (!path.isEmpty()) {
            QImage fromDisk = co_await readAndDecode(m_pool, path, targetSize);
            if (life.expired())
                co_return QImage();
            // A stored file that does not decode counts as a miss; the download that follows
            // writes its bytes to the same path.
            if (!fromDisk.isNull()) {
                // The cost is the size of the decoded pixels, not of the downloaded bytes, as it
                // is the pixels that stay in memory.
                m_memory.insert(key, fromDisk, fromDisk.sizeInBytes());
                co_return fromDisk;
            }
        }
        // For the load that started the download, this returns after the bytes have been saved;
        // loads that joined it do not wait for the save.
        const std::optional<QByteArray> bytes = co_await rawImageData(url);
        if (!bytes || life.expired())
            co_return QImage();
        QImage decoded = co_await decode(m_serial, *bytes, targetSize);
        if (decoded.isNull() || life.expired())
            co_return QImage();
        m_memory.insert(key, decoded, decoded.sizeInBytes());
        co_return decoded;
    } catch (...) {
        // Whatever was thrown becomes a null image, so a request and all that joined it see an
        // ordinary failure.
        co_return QImage();
    }
}

Task<std::optional<QByteArray>> ImageCache::rawImageData(QUrl url)
{
    // Keyed without the target size, unlike the map of loads: requests for a thumbnail and for a
    // large view of one artwork share the download and then decode it separately.
    const QString key = diskKey(url);
    if (auto running = m_rawDataInFlight.constFind(key); running != m_rawDataInFlight.constEnd()) {
        const auto handle = *running;
        co_return co_await handle;
    }
    const std::weak_ptr<void> life = m_life;
    const TaskHandle<std::optional<QByteArray>> handle = spawn([this, life, url]() -> Task<std::optional<QByteArray>> {
        if (life.expired())
            co_return std::nullopt;
        co_return co_await download(url);
    });
    m_rawDataInFlight.insert(key, handle);
    std::optional<QByteArray> bytes = co_await handle;
    if (life.expired())
        co_return std::nullopt;
    // The same comparison as in `image`: after a clear, this key may belong to a newer download,
    // whose entry has to stay.
    if (auto entry = m_rawDataInFlight.constFind(key); entry != m_rawDataInFlight.constEnd() && *entry == handle)
        m_rawDataInFlight.erase(entry);
    // Only the request that started the download gets this far, so the bytes are written once
    // however many joined it.
    if (bytes)
        co_await saveToDisk(url, *bytes);
    co_return bytes;
}

Task<std::optional<QByteArray>> ImageCache::download(QUrl url)
{
    // Held locally because the cache, and its own pointer to the slots, may be gone when this
    // coroutine wakes or gives its slot back.
    const std::shared_ptr<DownloadSlots> turns = m_downloadSlots;
    const std::weak_ptr<void> life = m_life;
    // A freed slot wakes all who wait, and the first to run takes it. The others find the count at
    // the limit again and go back to waiting.
    while (turns->running >= maxConcurrentDownloads) {
        co_await turns->waiting.wait();
        if (life.expired() || isCancelled())
            co_return std::nullopt;
    }
    ++turns->running;
    // Set up only after the count went up, so the early return in the loop above gives back no
    // slot it did not take. From here on, each way out frees the slot.
    const ScopeExit freeTurn([turns] {
        --turns->running;
        turns->waiting.resumeAll();
    });

    QNetworkRequest request(url);
    // Images are fetched without stored cookies or cached credentials, and cookies in the answer
    // are not kept.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    if (m_sslConfiguration)
        request.setSslConfiguration(*m_sslConfiguration);
    // The reply is a child of the network manager and may be deleted with it during the wait, so
    // it is tested before each later use.
    QPointer<QNetworkReply> reply = m_network->get(request);
    // An image is read up to what its disk copy may hold.
    AnswerSizeGuard sizeGuard(reply, diskFileSizeLimit);
    try {
        co_await awaitReply(reply);
    } catch (...) {
        if (reply)
            reply->deleteLater();
        co_return std::nullopt;
    }
    if (!reply)
        co_return std::nullopt;
    reply->deleteLater();
    // Tested before the status and the error, so that an answer over the limit is logged and does
    // not end silently like the other failures.
    if (sizeGuard.tooLarge()) {
        logOversizedImage(sizeGuard.cap());
        co_return std::nullopt;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A missing status reads as 0 and fails the range. The reply's URL is the one after redirects,
    // so the https rule holds for where the bytes came from, not only for what was asked.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299 || !isLoadable(reply->url()))
        co_return std::nullopt;
    co_return sizeGuard.takeBody();
}

Task<void> ImageCache::saveToDisk(QUrl url, QByteArray data)
{
    const QString path = diskPath(url);
    if (path.isEmpty() || data.size() > diskFileSizeLimit)
        co_return;
    const std::weak_ptr<void> life = m_life;
    const WriteOutcome outcome = co_await write(m_serial, path, data);
    if (!outcome.written || life.expired())
        co_return;
    // Without an estimate there is nothing to add the new size to; a forced pass lists the folder
    // and sets one.
    if (!m_estimate) {
        if (!m_evictionTask.isValid())
            scheduleDiskEviction(true);
        co_return;
    }
    // With an estimate of 1000, replacing a 300 byte file with 500 bytes gives 1200. The floor of
    // 0 covers an estimate that was lower than the file replaced.
    m_estimate = std::max<qint64>(0, *m_estimate - outcome.previousSize + outcome.newSize);
    ++m_writesSinceEvictionCheck;
    scheduleDiskEvictionIfNeededAfterWrite();
}

void ImageCache::scheduleDiskEvictionIfNeededAfterWrite()
{
    if (!m_estimate) {
        if (!m_evictionTask.isValid())
            scheduleDiskEviction(true);
        return;
    }
    // Enough writes force a pass even when the estimate is under the limit, so that the estimate
    // is regularly set right from the real folder. Otherwise a pass starts only once the estimate
    // is over the limit.
    const bool thresholdReached = m_writesSinceEvictionCheck >= m_writeThreshold;
    if (!thresholdReached && *m_estimate <= m_maxDiskCacheSize)
        return;
    scheduleDiskEviction(thresholdReached);
}

void ImageCache::scheduleDiskEviction(bool force)
{
    // A valid handle means that a pass is scheduled or running, and there is at most one scheduled
    // at a time.
    if (m_evictionTask.isValid())
        return;
    if (!force && m_estimate && *m_estimate <= m_maxDiskCacheSize)
        return;
    m_evictionTask = spawn([this, life = std::weak_ptr<void>(m_life), force]() -> Task<void> {
        if (!life.expired())
            co_await evictDiskCacheIfNeeded(force);
    });
}

Task<void> ImageCache::evictDiskCacheIfNeeded(bool force)
{
    // Tested again because the estimate may have changed since the pass was scheduled; clearing
    // the caches, for example, sets it to 0.
    if (force || !m_estimate || *m_estimate > m_maxDiskCacheSize) {
        const std::weak_ptr<void> life = m_life;
        try {
            const EvictionOutcome outcome =
                co_await evict(m_serial, m_folder, m_maxDiskCacheSize, m_scanCount, m_removeFile);
            if (life.expired())
                co_return;
            if (outcome.listed)
                m_estimate = outcome.estimate;
        } catch (...) {
            if (life.expired())
                co_return;
        }
    }
    // Reached after a pass that was skipped, failed or threw as well. If the handle stayed valid,
    // `scheduleDiskEviction` would turn down every later pass.
    m_evictionTask = {};
    m_writesSinceEvictionCheck = 0;
}

Task<void> ImageCache::waitForScheduledDiskEvictionForTesting()
{
    const std::weak_ptr<void> life = m_life;
    // A new pass may have been scheduled by the time the awaited one ends, and it is then waited
    // for too. If the handle is still the same, the loop stops, as it would otherwise go round on
    // a finished task.
    while (m_evictionTask.isValid()) {
        const TaskHandle<void> pass = m_evictionTask;
        co_await pass;
        if (life.expired() || m_evictionTask == pass)
            break;
    }
}

void ImageCache::clearMemoryCache()
{
    m_memory.clear();
    // Dropping the handles does not stop the tasks behind them. Their starters still wake up
    // later, which is why they compare handles before they erase an entry.
    m_inFlight.clear();
    m_rawDataInFlight.clear();
}

Task<void> ImageCache::clearAllCaches()
{
    clearMemoryCache();
    const std::weak_ptr<void> life = m_life;
    if (!m_folder.isEmpty()) {
        try {
            co_await recreateFolder(m_serial, m_folder);
        } catch (...) {
        }
    }
    if (!life.expired())
        m_estimate = 0;
}

Task<qint64> ImageCache::measureDiskCacheSize()
{
    qint64 size = 0;
    const std::weak_ptr<void> life = m_life;
    try {
        // Queued on the serial worker behind earlier writes, so their files are part of the
        // measured size.
        size = co_await scan(m_serial, m_folder, m_scanCount);
    } catch (...) {
    }
    if (!life.expired())
        m_estimate = size;
    co_return size;
}

Task<void> ImageCache::prefetch(QList<QUrl> urls, std::optional<QSizeF> targetSize, int maxConcurrent)
{
    const QList<QUrl> unique = uniqued(urls);
    // A limit of 0 would make the wait for a free slot endless, since the running count does not
    // fall below 0.
    const int limit = std::max(1, maxConcurrent);
    auto group = std::make_shared<PrefetchGroup>();
    const CancelCallback onCancel = cancelLoadsWithPrefetch(group);
    const std::weak_ptr<void> life = m_life;
    for (const QUrl &url : unique) {
        if (isCancelled() || life.expired())
            break;
        // Only memory is asked. An image that is on disk still goes through `image`, which decodes
        // it into memory.
        if (m_memory.contains(memoryKey(url, targetSize)))
            continue;
        while (group->running >= limit)
            co_await group->fewerThan(limit);
        // Tested again because the wait for a slot may have been long enough for a cancellation or
        // the end of the cache.
        if (isCancelled() || life.expired())
            break;
        // Raised before the load is spawned, as the load lowers it when it ends, however soon that
        // is.
        ++group->running;
        group->children.push_back(spawnPrefetchLoad(this, url, targetSize, group));
    }
    // Loads already started are waited for even after a cancellation. A limit of 1 means "none
    // running", and the loop is needed because each finished load wakes this task.
    while (group->running > 0)
        co_await group->fewerThan(1);
}

} // namespace tamro
