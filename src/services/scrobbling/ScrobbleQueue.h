#pragma once

// Every finished play not yet settled with the scrobbling services, kept in
// "scrobble-queue.json" so plays made offline survive a restart. Main thread
// only; every change hands the whole list to a background writer that
// replaces the file atomically. The app loads the file off the main thread,
// at most `maxLoadedEntries` of it.

#include "async/Clock.h"
#include "services/scrobbling/ScrobbleTypes.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <future>
#include <memory>

namespace tamro {

class SnapshotFileWriter;

class ScrobbleQueue
{
public:
    static constexpr double maxAgeSeconds = 14 * 24 * 60 * 60;
    // Far beyond 14 days of plays; a longer file is cut there (and kept aside).
    static constexpr qsizetype maxLoadedEntries = 50'000;
    enum class Loading { now, inBackground };

    // The product's data folder ("~/.local/share/Tamro").
    static QString defaultDirectory();

    // An empty `directory` means the default one. `clock` gives the wall
    // time for pruning and for the name of a corrupt file's copy.
    // In the background, the entries read join those enqueued meanwhile
    // (ahead of them), and the file is not written before they have.
    explicit ScrobbleQueue(const QString &directory = {}, const Clock &clock = Clock::system(),
                           Loading loading = Loading::now);
    ~ScrobbleQueue();
    ScrobbleQueue(const ScrobbleQueue &) = delete;
    ScrobbleQueue &operator=(const ScrobbleQueue &) = delete;

    const QList<ScrobbleTrack> &items() const { return m_items; }
    const QString &filePath() const { return m_filePath; }
    // False when a damaged file could not be set aside: this run keeps the
    // queue in memory and never writes over that file.
    bool isPersistent() const { return m_persistent; }
    bool isLoaded() const { return m_loaded; }
    // Called once a background load has merged its entries.
    std::function<void()> onLoaded;
    // Blocks until the file holds the newest list.
    void flush();

    void enqueue(const ScrobbleTrack &track);
    void markCompleted(const QSet<QUuid> &ids);
    // Drops entries that started more than 14 days ago; returns how many.
    int pruneExpired();

    struct LoadResult
    {
        QList<ScrobbleTrack> items;
        bool persistent = true;
    };
    // Reads the file; a damaged or cut one is kept as `asidePath`: renamed
    // when nothing was read from it, copied otherwise. What is no file a save
    // wrote (a FIFO, a device, past the cap) is renamed unopened as
    // "<file>.unreadable-<UTC stamp>". Any thread.
    static LoadResult read(const QString &filePath, const QString &asidePath);

private:
    void finishLoad(LoadResult result);
    void save();

    const Clock &m_clock;
    QString m_filePath;
    QList<ScrobbleTrack> m_items;
    bool m_persistent = true;
    bool m_loaded = false;
    bool m_saveWanted = false;
    std::unique_ptr<SnapshotFileWriter> m_writer;
    // Receives the background load's result on the main thread.
    std::unique_ptr<QObject> m_loadContext;
    std::future<void> m_loader;
};

} // namespace tamro
