#include "services/scrobbling/ScrobbleQueue.h"

#include "async/DiagnosticsLogger.h"
#include "models/JsonWriter.h"
#include "platform/storage/PrivateFolder.h"
#include "platform/storage/KeptFileNotices.h"
#include "platform/storage/SnapshotFileWriter.h"
#include "platform/storage/StoredFileRead.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>
#include <QStandardPaths>

namespace tamro {

QString ScrobbleQueue::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

ScrobbleQueue::ScrobbleQueue(const QString &directory, const Clock &clock, Loading loading)
    : m_clock(clock)
{
    const QString folder = directory.isEmpty() ? defaultDirectory() : directory;
    // A failure shows up as a load or save failure.
    makePrivateFolder(folder);
    m_filePath = QDir(folder).filePath(QStringLiteral("scrobble-queue.json"));
    m_writer = std::make_unique<SnapshotFileWriter>(m_filePath, QStringLiteral("scrobble queue"));
    // Through a link, only a queue (a JSON list) is written over.
    m_writer->setOwnContent([](const QString &, const QByteArray &bytes) {
        const JsonDocument document = JsonDocument::parse(bytes);
        return document.isValid() && document.root().isArray();
    });
    // The copy's name is taken now: the clock belongs to this thread.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(qint64(m_clock.wallMilliseconds()), Qt::UTC);
    const QString aside = m_filePath + QStringLiteral(".corrupt-") + now.toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    if (loading == Loading::now) {
        finishLoad(read(m_filePath, aside));
        return;
    }
    m_loadContext = std::make_unique<QObject>();
    QPointer<QObject> context = m_loadContext.get();
    m_loader = std::async(std::launch::async, [this, context, path = m_filePath, aside] {
        LoadResult result = read(path, aside);
        // Dropped with the context when the queue is gone first.
        QMetaObject::invokeMethod(
            context, [this, result = std::move(result)]() mutable { finishLoad(std::move(result)); },
            Qt::QueuedConnection);
    });
}

ScrobbleQueue::~ScrobbleQueue()
{
    if (m_loader.valid())
        m_loader.wait();
    // A load still in the event queue goes with its context, before the writer flushes.
    m_loadContext.reset();
}

void ScrobbleQueue::flush()
{
    m_writer->flush();
}

ScrobbleQueue::LoadResult ScrobbleQueue::read(const QString &filePath, const QString &asidePath)
{
    LoadResult result;
    const StoredFileRead file = readStoredFile(filePath);
    if (file.outcome == StoredFileRead::Outcome::missing)
        return result;

    bool damaged = false;
    if (!file.wasRead()) {
        qCCritical(lcScrobbling, "Failed to load scrobble queue: the file is %s", qUtf8Printable(file.reason));
        damaged = true;
    } else {
        const JsonDocument document = JsonDocument::parse(file.bytes);
        const JsonValue root = document.root();
        if (!document.isValid() || !root.isArray()) {
            qCCritical(lcScrobbling, "Failed to load scrobble queue: %s",
                       qPrintable(document.isValid() ? QStringLiteral("the file does not hold an array")
                                                     : document.errorString()));
            damaged = true;
        } else {
            // Entry by entry: one bad entry must not cost the others.
            qsizetype index = 0;
            for (const JsonValue entry : root.elements()) {
                if (index == maxLoadedEntries) {
                    qCCritical(lcScrobbling, "The scrobble queue holds %lld entries; read the first %lld",
                               qlonglong(root.size()), qlonglong(maxLoadedEntries));
                    damaged = true;
                    break;
                }
                try {
                    result.items.append(ScrobbleTrack::fromJson(entry));
                } catch (const Error &error) {
                    // The reason names a key, never the entry's content.
                    qCCritical(lcScrobbling, "Skipped unreadable scrobble at index %lld: %s", qlonglong(index),
                               error.what());
                    damaged = true;
                }
                ++index;
            }
            qCInfo(lcScrobbling, "Loaded %lld pending scrobbles from disk", qlonglong(result.items.size()));
        }
    }
    if (!damaged)
        return result;
    std::optional<QString> kept;
    if (file.outcome == StoredFileRead::Outcome::refused) {
        // No file a save wrote: moved as it is, never opened (QFile's rename
        // would copy what it cannot move, and a FIFO blocks that copy).
        kept = setAsideUnreadable(filePath);
    } else if (result.items.isEmpty() ? QFile::rename(filePath, asidePath) : QFile::copy(filePath, asidePath)) {
        kept = asidePath;
    }
    if (kept) {
        qCWarning(lcScrobbling, "Kept the damaged scrobble queue as %s", qPrintable(QFileInfo(*kept).fileName()));
        KeptFileNotices::shared().report(*kept);
    } else {
        result.persistent = false;
        qCCritical(lcScrobbling, "The damaged scrobble queue could not be kept aside; the queue stays in memory "
                                 "for this session and the file is left as it is");
    }
    return result;
}

void ScrobbleQueue::finishLoad(LoadResult result)
{
    m_persistent = result.persistent;
    // Plays queued while the file was read come after the ones it held.
    result.items.append(m_items);
    m_items = std::move(result.items);
    m_loaded = true;
    if (m_saveWanted)
        save();
    if (onLoaded)
        onLoaded();
}

void ScrobbleQueue::save()
{
    if (!m_loaded) {
        m_saveWanted = true;
        return;
    }
    m_saveWanted = false;
    if (!m_persistent)
        return;
    // Encoded on the writer's thread; the list shares its entries until one changes.
    m_writer->write([items = m_items]() -> std::optional<QByteArray> {
        QJsonArray array;
        for (const ScrobbleTrack &track : items)
            array.append(track.toJson());
        return toCompactJson(array);
    });
}

void ScrobbleQueue::enqueue(const ScrobbleTrack &track)
{
    m_items.append(track);
    save();
    qCDebug(lcScrobbling, "Enqueued scrobble: %s by %s (queue size: %lld)", qPrintable(track.title),
            qPrintable(track.artist), qlonglong(m_items.size()));
}

void ScrobbleQueue::markCompleted(const QSet<QUuid> &ids)
{
    const qsizetype removed = m_items.removeIf([&ids](const ScrobbleTrack &track) { return ids.contains(track.id); });
    if (removed == 0)
        return;
    save();
    qCDebug(lcScrobbling, "Marked %lld scrobbles as completed (queue size: %lld)", qlonglong(removed),
            qlonglong(m_items.size()));
}

int ScrobbleQueue::pruneExpired()
{
    const double cutoff = m_clock.wallMilliseconds() / 1000.0 - maxAgeSeconds;
    const qsizetype removed = m_items.removeIf([cutoff](const ScrobbleTrack &track) { return track.timestamp < cutoff; });
    if (removed == 0)
        return 0;
    save();
    qCInfo(lcScrobbling, "Pruned %lld expired scrobbles (queue size: %lld)", qlonglong(removed),
           qlonglong(m_items.size()));
    return int(removed);
}

} // namespace tamro
