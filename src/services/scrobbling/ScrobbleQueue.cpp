#include "services/scrobbling/ScrobbleQueue.h"

#include "async/DiagnosticsLogger.h"
#include "models/JsonWriter.h"
#include "platform/storage/PrivateFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSaveFile>
#include <QStandardPaths>

namespace tamro {

QString ScrobbleQueue::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

ScrobbleQueue::ScrobbleQueue(const QString &directory, const Clock &clock)
    : m_clock(clock)
{
    const QString folder = directory.isEmpty() ? defaultDirectory() : directory;
    // A failure shows up as a load or save failure.
    makePrivateFolder(folder);
    m_filePath = QDir(folder).filePath(QStringLiteral("scrobble-queue.json"));
    load();
}

void ScrobbleQueue::load()
{
    QFile file(m_filePath);
    if (!file.exists())
        return;

    bool damaged = false;
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(lcScrobbling, "Failed to load scrobble queue: %s", qPrintable(file.errorString()));
        damaged = true;
    } else {
        const JsonDocument document = JsonDocument::parse(file.readAll());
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
                try {
                    m_items.append(ScrobbleTrack::fromJson(entry));
                } catch (const Error &error) {
                    // The reason names a key, never the entry's content.
                    qCCritical(lcScrobbling, "Skipped unreadable scrobble at index %lld: %s", qlonglong(index),
                               error.what());
                    damaged = true;
                }
                ++index;
            }
            qCInfo(lcScrobbling, "Loaded %lld pending scrobbles from disk", qlonglong(m_items.size()));
        }
    }
    if (damaged && !setAside(m_items.isEmpty())) {
        m_persistent = false;
        qCCritical(lcScrobbling, "The damaged scrobble queue could not be kept aside; the queue stays in memory "
                                 "for this session and the file is left as it is");
    }
}

bool ScrobbleQueue::setAside(bool nothingLoaded)
{
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(qint64(m_clock.wallMilliseconds()), Qt::UTC);
    const QString aside = m_filePath + QStringLiteral(".corrupt-") + now.toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    const bool kept = nothingLoaded ? QFile::rename(m_filePath, aside) : QFile::copy(m_filePath, aside);
    if (kept)
        qCWarning(lcScrobbling, "Kept the damaged scrobble queue as %s", qPrintable(QFileInfo(aside).fileName()));
    return kept;
}

void ScrobbleQueue::save()
{
    if (!m_persistent)
        return;
    QJsonArray array;
    for (const ScrobbleTrack &track : std::as_const(m_items))
        array.append(track.toJson());
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(toCompactJson(array)) < 0 || !file.commit())
        qCCritical(lcScrobbling, "Failed to save scrobble queue: %s", qPrintable(file.errorString()));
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
