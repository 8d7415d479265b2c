#pragma once

// Writes a store's whole file from one background thread. The caller hands
// over a snapshot as an encoder (a function that builds the bytes from
// shared, copy-on-write data); the writer runs the newest one, replaces the
// file atomically (QSaveFile, synced before the rename) and drops snapshots
// that a newer one overtook before they started, so files never go back in
// time and the main thread never encodes or touches the disk. flush() waits
// for the newest snapshot; flushAll() does so for every live writer, at quit
// and before the system sleeps. A hold keeps snapshots waiting while more of
// the same moment's changes are on their way, so they are written once.
// A run of failed saves of a file is logged when it starts and when its
// cause changes; a save that lands ends it. The files whose newest save did
// not land, writers gone or not, are kept for the quit to name.

#include "platform/storage/StoredFileRead.h"
#include "platform/storage/WholeFileSave.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tamro {

class SnapshotFileWriter
{
public:
    // Runs on the writer thread; absent means nothing to write (the encoder
    // logs why) and the file stays as it is.
    using Encoder = std::function<std::optional<QByteArray>()>;

    // `label` names the file in log lines ("playback session"). With
    // `releaseOn`, an encoder that ran is destroyed on that object's thread:
    // a snapshot of values whose sharing is not thread-safe must end where
    // it was made. A snapshot over `sizeLimit`, the cap its reader reads to,
    // is not written (logged as a failed save).
    SnapshotFileWriter(QString filePath, QString label, QObject *releaseOn = nullptr,
                       qint64 sizeLimit = kStoredFileSizeLimit,
                       std::chrono::milliseconds longestHold = std::chrono::seconds(2));
    // Writes what is still pending, then stops the thread.
    ~SnapshotFileWriter();
    SnapshotFileWriter(const SnapshotFileWriter &) = delete;
    SnapshotFileWriter &operator=(const SnapshotFileWriter &) = delete;

    const QString &filePath() const { return m_filePath; }

    // Runs on the writer thread after a write that failed, with its reason.
    // Set before the first write.
    void setFailureHandler(std::function<void(const QString &reason)> handler);
    // Whether bytes found through a link read as this store's own file: a
    // link to a file that is not empty and does not is refused, never
    // written over. Set before the first write.
    void setOwnContent(OwnContent ownContent);

    // Called by an encoder (on the writer thread) that cannot give the bytes
    // for a cause that is a failed save: logged and handled as one.
    void encodingFailed(const QString &reason);

    // Replaces whatever is still waiting; returns at once. `written` runs on
    // the writer thread once this snapshot is on disk (never when it failed
    // or a newer one overtook it).
    void write(Encoder encoder, std::function<void()> written = {});
    void write(QByteArray bytes);
    // Removes the file, in order with the writes.
    void remove();

    // While a hold lives, what is handed over waits and the newest of it is
    // written once the last hold ends; a flush, the writer's end, or
    // `longestHold` after the first of it waited, write it anyway. Harmless
    // when it outlives its writer.
    class Hold
    {
    public:
        Hold() = default;
        Hold(Hold &&other) noexcept;
        Hold &operator=(Hold &&other) noexcept;
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
        ~Hold();

    private:
        friend class SnapshotFileWriter;
        Hold(SnapshotFileWriter *writer, quint64 serial)
            : m_writer(writer)
            , m_serial(serial)
        {
        }
        void end();
        SnapshotFileWriter *m_writer = nullptr;
        quint64 m_serial = 0;
    };
    [[nodiscard]] Hold hold();

    // Blocks until everything handed over so far is on disk (or failed).
    // True when the newest job succeeded.
    bool flush();
    // As flush(), for at most `bound`: false when that passed first.
    bool flushFor(std::chrono::milliseconds bound);
    // Flushes every writer alive in the process.
    static void flushAll();

    struct Unsaved
    {
        QString filePath;
        QString label;
        QString reason;
    };
    // The files whose newest save in this process failed (destroyed writers'
    // too), by path: what the quit names.
    static std::vector<Unsaved> unsavedFiles();
    // Flushes the writers of `filePath`: a read of it in this process then
    // finds what was handed over.
    static void flushWritersOf(const QString &filePath);

    // Whether the file will exist once the queue drains: the pending job,
    // else the job being performed, else the file itself.
    bool willExist() const;
    // Whether the newest job handed over ran and failed: nothing newer waits
    // or runs. A snapshot counts as saved only once it is on disk.
    bool lastJobFailed() const;
    // Jobs run and jobs dropped unrun, for tests.
    quint64 completedCount() const;
    quint64 droppedCount() const;

private:
    struct Job
    {
        Encoder encoder; // empty: remove the file
        std::function<void()> written;
        quint64 generation = 0;
    };
    void run();
    bool perform(const Job &job);
    // Logs a failure when a run of them starts or its cause changes; keeps it
    // for the quit.
    void noteFailed(const char *what, const QString &reason);
    void noteLanded();
    // Whether the pending job waits for a hold to end.
    bool pendingIsHeld() const;

    const QString m_filePath;
    const QString m_label;
    const qint64 m_sizeLimit;
    const std::chrono::milliseconds m_longestHold;
    // Tells this writer from a later one made at the same address.
    const quint64 m_serial;
    std::function<void(const QString &reason)> m_onFailure;
    OwnContent m_ownContent;
    // Set by encodingFailed() while an encoder runs.
    std::optional<QString> m_encodingFailure;
    // Outlives the writer (its owner joins the thread first).
    QObject *const m_releaseOn;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::optional<Job> m_pending;
    std::chrono::steady_clock::time_point m_pendingSince;
    int m_holds = 0;
    // Jobs up to this one are written even while held (a flush asked).
    quint64 m_unheldUpTo = 0;
    bool m_running = false; // a job taken from m_pending is being performed
    bool m_runningWrites = false;
    quint64 m_submitted = 0;
    quint64 m_finished = 0;
    quint64 m_completed = 0;
    quint64 m_dropped = 0;
    bool m_lastOk = true;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace tamro
