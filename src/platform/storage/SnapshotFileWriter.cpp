/*
 * Saves snapshots of one file on a thread of its own, keeping only the newest one that waits. A
 * write or removal fills a single pending slot and wakes the thread, which waits out any hold,
 * takes the job, encodes and saves it without the lock, then marks its generation finished for
 * those who flush. A process-wide registry of live writers serves the static flushes and the
 * holds, and a ledger by path keeps the failures not yet made good. Where both are needed, the
 * registry's mutex is taken before a writer's own.
 */
#include "platform/storage/SnapshotFileWriter.h"

#include "async/DiagnosticsLogger.h"
#include "platform/storage/WholeFileSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <atomic>
#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace tamro {

namespace {

std::mutex &registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::set<SnapshotFileWriter *> &registry()
{
    static std::set<SnapshotFileWriter *> writers;
    return writers;
}

// The newest failure of each file's saves, by path; a save that lands
// removes its file.
std::mutex &ledgerMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<QString, SnapshotFileWriter::Unsaved> &ledger()
{
    static std::map<QString, SnapshotFileWriter::Unsaved> files;
    return files;
}

// Tells a writer from a later one made at the same address; the first serial is 1.
quint64 nextSerial()
{
    static std::atomic<quint64> serial = 0;
    return ++serial;
}

} // namespace

SnapshotFileWriter::SnapshotFileWriter(QString filePath, QString label, QObject *releaseOn, qint64 sizeLimit,
                                       std::chrono::milliseconds longestHold)
    : m_filePath(std::move(filePath))
    , m_label(std::move(label))
    , m_sizeLimit(sizeLimit)
    , m_longestHold(longestHold)
    , m_serial(nextSerial())
    , m_releaseOn(releaseOn)
{
    {
        std::lock_guard lock(registryMutex());
        registry().insert(this);
    }
    // Started last, because run() reads the fields set above at once.
    m_thread = std::thread([this] { run(); });
}

// Leaves the registry first, which also waits for any static flush still using this writer. A
// pending job is not lost: stopping lifts the hold, and run() writes the job before it returns to
// the join.
SnapshotFileWriter::~SnapshotFileWriter()
{
    {
        std::lock_guard lock(registryMutex());
        registry().erase(this);
    }
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void SnapshotFileWriter::setFailureHandler(std::function<void(const QString &reason)> handler)
{
    std::lock_guard lock(m_mutex);
    m_onFailure = std::move(handler);
}

void SnapshotFileWriter::setOwnContent(OwnContent ownContent)
{
    std::lock_guard lock(m_mutex);
    m_ownContent = std::move(ownContent);
}

void SnapshotFileWriter::encodingFailed(const QString &reason)
{
    // Only the writer thread runs encoders and reads this.
    m_encodingFailure = reason;
}

// The encoder and `written` run later on the writer thread, so what they capture must be fit for
// use there.
void SnapshotFileWriter::write(Encoder encoder, std::function<void()> written)
{
    {
        std::lock_guard lock(m_mutex);
        // A replacement keeps the first job's start time, so steady writing cannot put off a held
        // save for ever. With a longest hold of 500 ms and writes at 0 and 300 ms, the second is
        // due by 500, not 800.
        if (m_pending)
            ++m_dropped;
        else
            m_pendingSince = std::chrono::steady_clock::now();
        m_pending = Job{std::move(encoder), std::move(written), ++m_submitted};
    }
    m_wake.notify_all();
}

void SnapshotFileWriter::write(QByteArray bytes)
{
    write([bytes = std::move(bytes)]() -> std::optional<QByteArray> { return bytes; });
}

// An empty encoder is the mark of a removal, which takes its turn in the same slot: it replaces a
// waiting write and a later write replaces it.
void SnapshotFileWriter::remove()
{
    write(Encoder{});
}

SnapshotFileWriter::Hold SnapshotFileWriter::hold()
{
    std::lock_guard lock(m_mutex);
    ++m_holds;
    return Hold(this, m_serial);
}

// The source is left with a null writer, so its destructor ends nothing and the hold is counted
// down once.
SnapshotFileWriter::Hold::Hold(Hold &&other) noexcept
    : m_writer(std::exchange(other.m_writer, nullptr))
    , m_serial(other.m_serial)
{
}

SnapshotFileWriter::Hold &SnapshotFileWriter::Hold::operator=(Hold &&other) noexcept
{
    if (this != &other) {
        end();
        m_writer = std::exchange(other.m_writer, nullptr);
        m_serial = other.m_serial;
    }
    return *this;
}

SnapshotFileWriter::Hold::~Hold()
{
    end();
}

void SnapshotFileWriter::Hold::end()
{
    SnapshotFileWriter *writer = std::exchange(m_writer, nullptr);
    if (!writer)
        return;
    // The writer may be gone, or another made where it was.
    std::lock_guard registryLock(registryMutex());
    // The address is looked up before it is followed, and the serial then rules out a new writer
    // at the old place. The registry lock stays held to the end, so the writer cannot go
    // meanwhile.
    if (!registry().contains(writer) || writer->m_serial != m_serial)
        return;
    {
        std::lock_guard lock(writer->m_mutex);
        --writer->m_holds;
    }
    writer->m_wake.notify_all();
}

bool SnapshotFileWriter::flush()
{
    std::unique_lock lock(m_mutex);
    const quint64 target = m_submitted;
    // Lifts the hold for jobs up to this generation only: after a flush at 3, job 3 goes out
    // despite an open hold, while job 4 waits.
    m_unheldUpTo = target;
    m_wake.notify_all();
    m_done.wait(lock, [&] { return m_finished >= target; });
    return m_lastOk;
}

// The result says whether the jobs finished in time, not whether they were saved, unlike flush(),
// which returns the last job's success.
bool SnapshotFileWriter::flushFor(std::chrono::milliseconds bound)
{
    std::unique_lock lock(m_mutex);
    const quint64 target = m_submitted;
    m_unheldUpTo = target;
    m_wake.notify_all();
    return m_done.wait_for(lock, bound, [&] { return m_finished >= target; });
}

void SnapshotFileWriter::flushAll()
{
    // Held through all the waits, so no writer in the set can be destroyed while it is flushed.
    std::lock_guard lock(registryMutex());
    for (SnapshotFileWriter *writer : registry())
        writer->flush();
}

std::vector<SnapshotFileWriter::Unsaved> SnapshotFileWriter::unsavedFiles()
{
    std::lock_guard lock(ledgerMutex());
    std::vector<Unsaved> files;
    for (const auto &[path, unsaved] : ledger())
        files.push_back(unsaved);
    return files;
}

void SnapshotFileWriter::flushWritersOf(const QString &filePath)
{
    std::lock_guard lock(registryMutex());
    for (SnapshotFileWriter *writer : registry()) {
        if (writer->m_filePath == filePath)
            writer->flush();
    }
}

bool SnapshotFileWriter::willExist() const
{
    {
        std::lock_guard lock(m_mutex);
        // The pending job is asked first, as it runs after the one in progress and so decides how
        // the file ends up.
        if (m_pending)
            return bool(m_pending->encoder);
        // Taken but not yet on disk: a removal ends absent, a write present.
        if (m_running)
            return m_runningWrites;
    }
    return QFile::exists(m_filePath);
}

bool SnapshotFileWriter::lastJobFailed() const
{
    std::lock_guard lock(m_mutex);
    // A failure counts only while the writer is idle; a waiting or running job may still put it
    // right.
    return !m_pending && !m_running && !m_lastOk;
}

quint64 SnapshotFileWriter::completedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_completed;
}

quint64 SnapshotFileWriter::droppedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_dropped;
}

void SnapshotFileWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Stopping also ends this wait, but a job still in the slot is run first.
        m_wake.wait(lock, [this] { return m_pending || m_stopping; });
        if (!m_pending)
            return; // stopping with nothing left
        // Newer snapshots may replace a held one meanwhile; past the longest
        // hold it is written anyway.
        m_wake.wait_until(lock, m_pendingSince + m_longestHold, [this] { return !pendingIsHeld(); });
        // Emptying the slot before the work lets a new write queue up behind this job instead of
        // counting as a replacement.
        Job job = std::move(*m_pending);
        m_pending.reset();
        m_running = true;
        m_runningWrites = bool(job.encoder);
        // Jobs dropped unrun count as finished: the newer one carries their state.
        lock.unlock();
        const bool ok = perform(job);
        // Runs before the job is marked finished, so a flush that waited for this job returns
        // after its callback.
        if (ok && job.written)
            job.written();
        // The encoder, with all it captured, is moved into an event for that object, so the
        // captures are destroyed on its thread and not on this one.
        if (m_releaseOn && job.encoder) {
            // Posted events still waiting when the object goes are destroyed
            // by it, on its thread too.
            QMetaObject::invokeMethod(
                m_releaseOn, [encoder = std::move(job.encoder)] {}, Qt::QueuedConnection);
        }
        lock.lock();
        m_running = false;
        m_lastOk = ok;
        ++m_completed;
        // Generations skip over replaced jobs: if 1 and 2 were dropped for 3, finishing 3 also
        // releases a flush waiting for 2.
        m_finished = job.generation;
        m_done.notify_all();
    }
}

bool SnapshotFileWriter::pendingIsHeld() const
{
    return m_holds > 0 && !m_stopping && m_pending && m_pending->generation > m_unheldUpTo;
}

bool SnapshotFileWriter::perform(const Job &job)
{
    if (!job.encoder) {
        // A link into a synced folder stays: the file it leads to goes.
        QString reason;
        if (!removeWholeFile(m_filePath, &reason)) {
            noteFailed("remove", reason);
            return false;
        }
        noteLanded();
        return true;
    }
    // Cleared so that a reason left by an earlier encoder is not blamed on this one.
    m_encodingFailure.reset();
    const std::optional<QByteArray> bytes = job.encoder();
    // An encoder that returns nothing fails the job. Only one that also called encodingFailed()
    // gets a log line, a ledger entry and the handler.
    if (!bytes) {
        if (m_encodingFailure)
            noteFailed("save", *std::exchange(m_encodingFailure, std::nullopt));
        return false;
    }
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    OwnContent ownContent;
    {
        // Copied under the lock, as the setter may run on another thread, and then used without
        // it, so a slow save does not block callers of write().
        std::lock_guard lock(m_mutex);
        ownContent = m_ownContent;
    }
    // The save syncs the new file before it renames it, and the folder after.
    QString reason;
    if (!saveWholeFile(m_filePath, *bytes, &reason, m_sizeLimit, ownContent)) {
        noteFailed("save", reason);
        return false;
    }
    noteLanded();
    return true;
}

void SnapshotFileWriter::noteFailed(const char *what, const QString &reason)
{
    bool news = false;
    {
        std::lock_guard lock(ledgerMutex());
        auto [entry, made] = ledger().try_emplace(m_filePath, Unsaved{m_filePath, m_label, reason});
        // The same reason twice in a row is logged once. After a success has erased the entry, it
        // is news again.
        news = made || entry->second.reason != reason;
        entry->second.label = m_label;
        entry->second.reason = reason;
    }
    // A refused file is refused at every change (a dragged slider makes
    // hundreds): said when it begins and when the cause changes.
    if (news)
        qCCritical(lcApp, "Failed to %s the %s file: %s", what, qUtf8Printable(m_label), qUtf8Printable(reason));
    // The handler hears of saves; a removal that failed leaves the old file.
    if (std::strcmp(what, "save") != 0)
        return;
    // Called from a copy with no lock held, so the handler may call back into this writer, for
    // example to write again. It runs on the writer thread and hears of each failed save, logged
    // or not.
    std::function<void(const QString &)> onFailure;
    {
        std::lock_guard lock(m_mutex);
        onFailure = m_onFailure;
    }
    if (onFailure)
        onFailure(reason);
}

void SnapshotFileWriter::noteLanded()
{
    std::lock_guard lock(ledgerMutex());
    ledger().erase(m_filePath);
}

} // namespace tamro
