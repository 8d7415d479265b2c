#include "async/BackgroundExecutor.h"
#include "async/DiagnosticsLogger.h"
#include "async/ScopeExit.h"
#include "async/Yield.h"
#include "models/JsonValue.h"
#include "models/JsonWriter.h"
#include "models/SessionId.h"
#include "platform/storage/KeptFileNotices.h"
#include "platform/storage/SnapshotFileWriter.h"
#include "platform/storage/StoredFileRead.h"
#include "platform/storage/WholeFileSave.h"
#include "models/Song.h"
#include "services/player/PlayerService.h"
#include "platform/settings/JsonSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonParseError>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>

#include <deque>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <cmath>

namespace tamro {

void PlayerService::resetTrackStatus()
{
    setCurrentTrackLikeStatus(LikeStatus::indifferent);
    currentTrackWebViewLikeStatusEvidence.reset();
    setCurrentTrackInLibrary(false);
    setCurrentTrackFeedbackTokens(std::nullopt);
}

QString PlayerService::savedPlaybackSessionKey() const
{
    return QStringLiteral("tamro.saved.playbackSession") + queuePersistenceKeySuffix;
}

void PlayerService::clearSavedQueue()
{
    // Said when there was one to clear.
    const bool hadSession = hasPersistedPlaybackSessionPayload();
    removeSavedPlaybackSessionKeys();
    if (hadSession)
        qCInfo(lcPlayer, "Cleared saved queue");
}

void PlayerService::setPlaybackSessionFile(const QString &filePath)
{
    m_sessionWriter = std::make_unique<SnapshotFileWriter>(filePath, QStringLiteral("playback session"), this,
                                                           sessionFileSizeLimit);
    // Through a link, only a session (or nothing) is written over.
    m_sessionWriter->setOwnContent([](const QString &, const QByteArray &bytes) {
        QString error;
        return PlaybackSessionRecord::decode(bytes, &error).has_value();
    });
    // A full disk fails every save after the first: the user hears of it
    // once, in the window, with the reason.
    auto told = std::make_shared<std::atomic_bool>(false);
    m_sessionWriter->setFailureHandler([filePath, told](const QString &reason) {
        if (!told->exchange(true))
            KeptFileNotices::shared().reportUnsaved(filePath, reason);
    });
    m_lastSavedSession.reset();
}

QString PlayerService::playbackSessionFilePath() const
{
    return m_sessionWriter ? m_sessionWriter->filePath() : QString();
}

SnapshotFileWriter::Hold PlayerService::holdSessionWrites()
{
    return m_sessionWriter ? m_sessionWriter->hold() : SnapshotFileWriter::Hold();
}

void PlayerService::flushPlaybackSession()
{
    if (m_sessionWriter)
        m_sessionWriter->flush();
}

void PlayerService::removeSavedPlaybackSessionKeys()
{
    if (m_sessionWriter)
        m_sessionWriter->remove();
    m_lastSavedSession.reset();
}

QString PlayerService::persistenceKey(const char *base) const
{
    return QLatin1String(base) + queuePersistenceKeySuffix;
}

void PlayerService::removeSavedPlaybackSession()
{
    removeSavedPlaybackSessionKeys();
    setRestoredPlaybackSessionOwnerScope(std::nullopt);
}

bool PlayerService::hasPersistedPlaybackSessionPayload() const
{
    return m_sessionWriter && m_sessionWriter->willExist();
}

int PlayerService::persistedCurrentIndex(const std::optional<QUuid> &currentID, const QList<QueueEntry> &entries) const
{
    if (currentID) {
        for (int i = 0; i < entries.size(); ++i) {
            if (entries[i].id == *currentID)
                return i;
        }
    }
    return std::min(std::max(currentIndex(), 0), int(entries.size()) - 1);
}

double PlayerService::resolvedPersistenceDuration(const std::optional<Song> &queuedTrack,
                                                  const std::optional<Song> &ownedQueueTrack) const
{
    const std::optional<Song> &track = currentTrack() ? currentTrack() : ownedQueueTrack ? ownedQueueTrack : queuedTrack;
    const double duration = bestKnownDuration(track);
    return duration > 0 ? duration : positiveMetadataDuration(ownedQueueTrack);
}

QList<Song> PlayerService::queueWithoutAccountMetadata(QList<Song> songs)
{
    for (Song &song : songs)
        song = withoutLibraryState(std::move(song));
    return songs;
}

void PlayerService::observeNowPlayingLikeStatus()
{
    // The connections die with the service, so a late change never reaches it.
    connect(this, &PlayerService::currentTrackChanged, this, &PlayerService::scheduleLikeStatusRefresh);
    connect(this, &PlayerService::songLikeStatusManagerChanged, this, &PlayerService::scheduleLikeStatusRefresh);
}

void PlayerService::likeStatusCacheDidChange()
{
    scheduleLikeStatusRefresh();
}

void PlayerService::scheduleLikeStatusRefresh()
{
    if (m_likeStatusRefreshScheduled)
        return;
    m_likeStatusRefreshScheduled = true;
    // One refresh per burst, reading the values as they are when it runs.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<PlayerService>(this)] {
            if (!self)
                return;
            self->m_likeStatusRefreshScheduled = false;
            self->refreshCurrentTrackLikeStatusFromCache();
        },
        Qt::QueuedConnection);
}

void PlayerService::refreshCurrentTrackLikeStatusFromCache()
{
    if (!currentTrack() || !m_songLikeStatusManager)
        return;
    if (const auto status =
            m_songLikeStatusManager->cachedStatus(currentTrack()->videoId, m_songLikeStatusManager->activeAccountID()))
        setCurrentTrackLikeStatus(*status);
}

void PlayerService::saveQueueForPersistence(std::optional<QString> ownerScopeOverride, bool syncWebQueue)
{
    if (holdsPendingSessionRestore()) {
        // The stored session is still being read: it stays as it is, whole.
        qCDebug(lcPlayer, "Skipped playback session persistence while the saved session is restored");
        return;
    }
    if (queue().isEmpty() && !currentTrack()) {
        if (syncWebQueue)
            clearWebQueueInjectionState();
        if (suppressNextEmptyQueuePersistence()) {
            setSuppressNextEmptyQueuePersistence(false);
            qCInfo(lcPlayer, "Skipped clearing saved playback session after guest-startup cleanup");
        } else {
            // Said when there was one: a quit saves twice, as it asks to end and as it ends.
            const bool hadSession = hasPersistedPlaybackSessionPayload();
            removeSavedPlaybackSession();
            if (hadSession)
                qCInfo(lcPlayer, "Cleared saved playback session (queue is empty)");
        }
        return;
    }
    setSuppressNextEmptyQueuePersistence(false);

    const std::optional<QUuid> owner = queueEntryIDOwningCurrentPlayback();
    QList<QueueEntry> entries;
    if (!owner && currentTrack()) {
        // The shown track belongs to no entry: the live queue is not what would come back.
        entries.append(QueueEntry::make(*currentTrack()));
    } else {
        const auto kept = [&owner](const QueueEntry &entry) {
            return entry.source == QueueEntry::Source::queued || (owner && entry.id == *owner);
        };
        const QList<QueueEntry> &live = m_queueStorage;
        if (std::all_of(live.cbegin(), live.cend(), kept)) {
            // Shared, not copied: the usual queue holds no suggestions.
            entries = live;
        } else {
            for (const QueueEntry &entry : live) {
                if (kept(entry))
                    entries.append(entry);
            }
        }
    }
    // Positions by id only matter for the order before shuffling.
    QHash<QUuid, int> positionByID;
    if (queueOrderBeforeShuffle()) {
        for (qsizetype i = 0; i < entries.size(); ++i)
            positionByID.insert(entries.at(i).id, int(i));
    }
    std::optional<QList<QueueEntry>> preShuffle;
    if (queueOrderBeforeShuffle()) {
        preShuffle.emplace();
        for (const QueueEntry &entry : *queueOrderBeforeShuffle()) {
            if (positionByID.contains(entry.id))
                preShuffle->append(entry);
        }
    }
    if (entries.isEmpty()) {
        if (syncWebQueue)
            clearWebQueueInjectionState();
        removeSavedPlaybackSession();
        return;
    }

    const int index = persistedCurrentIndex(owner, entries);
    std::optional<QString> currentVideoId;
    if (currentTrack())
        currentVideoId = currentTrack()->videoId;
    else if (index < entries.size())
        currentVideoId = entries.at(index).song->videoId;
    const std::optional<Song> queuedTrack =
        index < entries.size() ? std::optional<Song>(*entries.at(index).song) : std::nullopt;
    std::optional<Song> ownedTrack;
    if (owner) {
        for (const QueueEntry &entry : std::as_const(entries)) {
            if (entry.id == *owner) {
                ownedTrack = *entry.song;
                break;
            }
        }
    }
    const double duration = resolvedPersistenceDuration(queuedTrack, ownedTrack);
    double position = progress() > 0 ? progress() : 0.0;
    if (duration > 0 && position > duration)
        position = duration;

    QString scope;
    if (isPendingRestoredLoadDeferred() && !hasResolvedStartupPlaybackOwnership())
        scope = restoredPlaybackSessionOwnerScope().value_or(QStringLiteral("authenticated"));
    else if (ownerScopeOverride)
        scope = *ownerScopeOverride;
    else if (authService() && authService()->shouldPersistGuestPlaybackState())
        scope = QStringLiteral("guest");
    else
        scope = QStringLiteral("authenticated");
    const bool guest = scope == u"guest";

    // JSON cannot hold these, and Qt would quietly write null in their place.
    bool finite = std::isfinite(position) && std::isfinite(duration);
    for (const QueueEntry &entry : std::as_const(entries))
        finite = finite && (!entry.song->duration || std::isfinite(*entry.song->duration));
    if (!finite) {
        qCCritical(lcPlayer, "Failed to save playback session: %s", "a number is not finite");
        if (syncWebQueue)
            this->syncWebQueue();
        return;
    }

    // The snapshot shares the entries' songs; the writer's thread encodes
    // it, this thread only compares it with the last one.
    PlaybackSessionSnapshot snapshot;
    snapshot.guestForm = guest;
    PlaybackSessionRecord &record = snapshot.fields;
    record.entrySources.emplace();
    record.entrySources->reserve(entries.size());
    for (const QueueEntry &entry : std::as_const(entries))
        record.entrySources->append(entry.source);
    record.currentIndex = index;
    record.currentVideoId = currentVideoId;
    record.progress = position;
    record.duration = duration;
    record.ownerScope = scope;
    record.shuffleMode = shuffleMode();
    if (preShuffle) {
        QList<QueueEntry::Source> preShuffleSources;
        QList<qint64> indices;
        std::optional<qint64> activeIndex;
        for (const QueueEntry &entry : std::as_const(*preShuffle)) {
            if (owner && !activeIndex && entry.id == *owner)
                activeIndex = indices.size();
            indices.append(positionByID.value(entry.id));
            preShuffleSources.append(entry.source);
        }
        record.preShuffleEntrySources = preShuffleSources;
        record.preShuffleEntryIndices = indices;
        record.preShuffleActiveIndex = activeIndex;
    }
    const qsizetype count = entries.size();
    snapshot.entries = std::move(entries);
    snapshot.preShuffleEntries = std::move(preShuffle);

    // The last snapshot counts only once it is on disk: after a failed
    // write (a full disk) the same queue is written again.
    if (m_lastSavedSession && m_lastSavedSession->hasSameContent(snapshot) && hasPersistedPlaybackSessionPayload()
        && !m_sessionWriter->lastJobFailed()) {
        qCDebug(lcPlayer, "Skipped unchanged playback session persistence");
        if (syncWebQueue)
            this->syncWebQueue();
        return;
    }
    if (m_sessionWriter) {
        // Said once it is on disk; a failed write says so itself.
        m_sessionWriter->write([snapshot]() -> std::optional<QByteArray> { return snapshot.encode(); },
                               [count, index] {
                                   qCInfo(lcPlayer, "Saved playback session with %ld songs at index %ld", long(count),
                                          long(index));
                               });
        ++queuePersistenceWriteCountForTesting;
        m_lastSavedSession = std::move(snapshot);
        setRestoredPlaybackSessionOwnerScope(scope);
    }
    if (syncWebQueue)
        this->syncWebQueue();
}

namespace {

struct RecordError
{
    QString message;
};

QList<Song> decodeSongs(const JsonValue &value, const char *key)
{
    if (!value.isArray())
        throw RecordError{QStringLiteral("\"%1\" is not an array").arg(QLatin1String(key))};
    QList<Song> songs;
    qsizetype index = 0;
    for (const JsonValue element : value.elements()) {
        // One by one: an unreadable song must not cost the others.
        try {
            songs.append(Song::fromJson(element));
        } catch (const Error &error) {
            qCCritical(lcPlayer, "Skipped unreadable song at index %lld of the saved queue: %s", qlonglong(index),
                       qUtf8Printable(logSafeText(QString::fromUtf8(error.what()))));
        }
        ++index;
    }
    return songs;
}

} // namespace

void PlayerService::keepUnreadablePlaybackSession(const QByteArray &bytes, uint mode)
{
    const QString sessionPath = m_sessionWriter->filePath();
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString base = QFileInfo(sessionPath).dir().filePath(QStringLiteral("playback-session.unreadable-") + stamp);
    QDir().mkpath(QFileInfo(base).absolutePath());
    // Made first, empty, with at most the mode of what it copies: the save
    // keeps an existing file's mode, so the copy is never readable by more
    // users than the file was.
    QString kept = base;
    int fd = -1;
    for (int n = 1; fd < 0 && n < 100; ++n) {
        fd = ::open(QFile::encodeName(kept).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    mode_t(mode & 0666));
        if (fd < 0 && errno == EEXIST)
            kept = base + u'-' + QString::number(n);
        else if (fd < 0)
            break;
    }
    QString reason;
    if (fd < 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
    } else {
        ::close(fd);
        if (saveWholeFile(kept, bytes, &reason, sessionFileSizeLimit)) {
            qCWarning(lcPlayer, "Kept the unreadable playback session as %s",
                      qUtf8Printable(QFileInfo(kept).fileName()));
            KeptFileNotices::shared().report(kept);
            return;
        }
        QFile::remove(kept);
    }
    qCCritical(lcPlayer, "Failed to keep the unreadable playback session: %s", qUtf8Printable(reason));
}

void PlayerService::setAsideRefusedPlaybackSession()
{
    // Moved, not copied: a link is moved, what it leads to stays where it is.
    const QString sessionPath = m_sessionWriter->filePath();
    const QString base = QFileInfo(sessionPath).dir().filePath(QStringLiteral("playback-session"));
    if (const std::optional<QString> kept = setAsideUnreadable(sessionPath, base)) {
        qCWarning(lcPlayer, "Kept the unreadable playback session as %s", qUtf8Printable(QFileInfo(*kept).fileName()));
        KeptFileNotices::shared().report(*kept);
    } else {
        qCCritical(lcPlayer, "Failed to keep the unreadable playback session: %s", std::strerror(errno));
    }
}

// Named, not anonymous: the restore coroutine's frame holds one.
namespace session_read {

// What the worker makes of the stored session; only values cross back.
struct ReadSession
{
    std::optional<QByteArray> stored;
    // The stored file's permission bits.
    uint storedMode = 0600;
    bool fromLegacyKeys = false;
    QString readError;
    // No file a save wrote (a FIFO, a device, too large): what it is.
    QString refusedFile;
    QString error;
    QStringList refusals;
    std::optional<PlaybackSessionRecord> record;
    // The record's queue as it is restored (guest form applied).
    QList<Song> songs;
    int index = 0;
    QList<QUuid> ids;
    QList<QueueEntry::Source> sources;
    std::optional<PlayerService::PreShuffleRows> preShuffle;
    // The app quit while the record was read: nothing is applied.
    bool stopped = false;
};

} // namespace session_read
using session_read::ReadSession;

Task<bool> PlayerService::restoreQueueFromPersistence()
{
    if (!m_sessionWriter)
        co_return false;
    QPointer<PlayerService> self(this);
    // Nothing of this run is pending at launch; flushing keeps a later call honest.
    m_sessionWriter->flush();
    std::optional<QByteArray> settingsBytes;
    if (queuePersistenceDefaults) {
        const QVariant stored = queuePersistenceDefaults->value(savedPlaybackSessionKey());
        if (stored.isValid())
            settingsBytes = stored.toByteArray();
    }
    auto pending = std::make_shared<PendingSessionRestore>();
    pending->queueMutationGeneration = queueMutationGeneration();
    pending->playbackContextGeneration = playbackContextGeneration();
    pending->accountSessionGeneration = accountSessionGeneration();
    if (m_pendingSessionRestore) {
        // A second call takes over the first, with the decisions it held.
        m_pendingSessionRestore->cancelled = true;
        pending->deferredDecisions = std::exchange(m_pendingSessionRestore->deferredDecisions, {});
    }
    m_pendingSessionRestore = pending;
    // However the restore ends (a failed read included), saves go on and the
    // decisions it held run.
    const ScopeExit finish([self, pending] {
        // A restore stopped at quit stays held: the app ends with the file as it was.
        if (self && !pending->stoppedForQuit)
            self->finishPendingSessionRestore(pending);
    });

    const QString path = m_sessionWriter->filePath();
    // Named, not a temporary of the await: the compiler mishandles those.
    std::function<ReadSession()> work = [path, settingsBytes, stop = pending->stopReading] {
        ReadSession out;
        const auto stopped = [&out, &stop] {
            if (!stop->load(std::memory_order_relaxed))
                return false;
            out = ReadSession();
            out.stopped = true;
            return true;
        };
        StoredFileRead file = readStoredFile(path, sessionFileSizeLimit);
        if (file.wasRead()) {
            out.stored = std::move(file.bytes);
            out.storedMode = file.mode;
        } else if (file.outcome == StoredFileRead::Outcome::refused) {
            out.refusedFile = file.reason;
        } else if (file.outcome == StoredFileRead::Outcome::failed) {
            out.readError = file.reason;
        } else if (settingsBytes) {
            out.stored = settingsBytes;
            out.fromLegacyKeys = true;
        }
        if (!out.stored || stopped())
            return out;
        out.record = PersistedPlaybackSession::decode(*out.stored, &out.error, &out.refusals, stop.get());
        if (stopped() || !out.record)
            return out;
        out.songs = out.record->ownerScope == u"guest" ? queueWithoutAccountMetadata(out.record->queue)
                                                        : out.record->queue;
        if (out.songs.isEmpty())
            return out;
        out.index = resolvedPersistedQueueIndex(out.record->currentIndex, out.record->currentVideoId, out.songs);
        // A damaged record's position and duration are its current song's:
        // when that song was lost, the one restored in its place starts from
        // the top with its own duration.
        if (!out.refusals.isEmpty() && out.songs.at(out.index).videoId != out.record->currentVideoId
            && (out.record->progress != 0 || out.record->duration != 0)) {
            out.refusals.append(QStringLiteral("\"progress\" and \"duration\" are left out: the song they belong to "
                                               "was not restored"));
            out.record->progress = 0;
            out.record->duration = 0;
        }
        // Sources of another length are not used: every entry is queued.
        const std::optional<QList<QueueEntry::Source>> &savedSources = out.record->entrySources;
        out.sources = savedSources && savedSources->size() == out.songs.size()
            ? *savedSources
            : QList<QueueEntry::Source>(out.songs.size(), QueueEntry::Source::queued);
        out.ids.reserve(out.songs.size());
        for (qsizetype i = 0; i < out.songs.size(); ++i)
            out.ids.append(sessionUniqueId());
        if (stopped())
            return out;
        // The entry at the index owns the restored playback.
        out.preShuffle = reconstructedPreShuffleRows(out.songs, out.sources, qsizetype(out.index),
                                                     out.record->preShuffleQueue, out.record->preShuffleEntrySources,
                                                     out.record->preShuffleActiveIndex,
                                                     out.record->preShuffleEntryIndices);
        if (!out.refusals.isEmpty()) {
            // The record is written back as read: the songs to install are copies of their own.
            out.songs.detach();
        } else {
            // Freed here, not in the main thread's turn: the songs only matched.
            out.record->queue.clear();
            out.record->preShuffleQueue.reset();
            if (!out.fromLegacyKeys)
                out.stored = QByteArray();
        }
        return out;
    };
    Task<ReadSession> reading = runInBackground<ReadSession>(m_sessionRestoreExecutor, std::move(work));
    ReadSession read = co_await std::move(reading);
    if (!self || pending->cancelled || pending->stoppedForQuit) {
        // Freed on a worker: a long queue's songs take a while to free.
        if (self)
            m_sessionRestoreExecutor([spent = std::make_shared<ReadSession>(std::move(read))] {});
        co_return false;
    }
    if (!isPendingSessionRestoreCurrent(*pending)) {
        qCInfo(lcPlayer, "Dropped the saved playback session: a newer queue came first");
        co_return false;
    }

    const bool fromLegacyKeys = read.fromLegacyKeys;
    const bool hadStored = read.stored.has_value();
    if (!read.readError.isEmpty())
        qCCritical(lcPlayer, "Failed to restore playback session: %s", qUtf8Printable(read.readError));
    if (!read.refusedFile.isEmpty()) {
        qCCritical(lcPlayer, "Failed to restore playback session: the file is %s", qUtf8Printable(read.refusedFile));
        setAsideRefusedPlaybackSession();
    }
    bool restored = false;
    bool dropped = false;
    if (hadStored) {
        const QByteArray &stored = *read.stored;
        for (const QString &refusal : std::as_const(read.refusals))
            qCCritical(lcPlayer, "Skipped an unreadable value of the playback session: %s",
                       qUtf8Printable(logSafeText(refusal)));
        // A file of which nothing reads as a session is moved aside as it
        // lies there: a link (to a key, say) is moved, and what it leads to
        // is neither copied nor removed.
        if (!read.record && !fromLegacyKeys)
            setAsideRefusedPlaybackSession();
        else if (!read.record || !read.refusals.isEmpty())
            keepUnreadablePlaybackSession(stored, fromLegacyKeys ? settingsFileMode() : read.storedMode);
        if (!read.record) {
            qCCritical(lcPlayer, "Failed to restore playback session: %s", qUtf8Printable(logSafeText(read.error)));
        } else if (read.songs.isEmpty()) {
            qCInfo(lcPlayer, "Saved playback session is empty");
            if (!fromLegacyKeys)
                m_sessionWriter->remove();
        } else {
            // The entries' songs belong to this thread: they are made here, a
            // slice per turn, and shown only once all are made.
            QList<QueueEntry> entries;
            entries.reserve(read.songs.size());
            for (qsizetype row = 0; row < read.songs.size(); ++row) {
                if (row > 0 && row % sessionRestoreSliceRows == 0) {
                    co_await yieldToEventLoop();
                    if (!self || pending->cancelled || pending->stoppedForQuit)
                        co_return false;
                    if (!isPendingSessionRestoreCurrent(*pending)) {
                        dropped = true;
                        break;
                    }
                }
                entries.append(QueueEntry{read.ids.at(row), std::move(read.songs[row]), read.sources.at(row)});
            }
            if (dropped) {
                qCInfo(lcPlayer, "Dropped the saved playback session: a newer queue came first");
                co_return false;
            }
            const PlaybackSessionRecord &record = *read.record;
            m_pendingSessionRestore.reset();
            applyRestoredPlaybackSession(entries, read.index, record.progress, record.duration);
            ShuffleMode mode = record.shuffleMode.value_or(shuffleMode());
            if (mode == ShuffleMode::smart && !(smartShuffleFeatureEnabled && smartShuffleFeatureEnabled()))
                mode = ShuffleMode::on;
            storeShuffleMode(mode);
            std::optional<QList<QueueEntry>> preShuffle;
            if (read.preShuffle) {
                preShuffle.emplace();
                preShuffle->reserve(read.preShuffle->size());
                for (const auto &[row, source] : std::as_const(*read.preShuffle)) {
                    QueueEntry entry = entries.at(row);
                    entry.source = source;
                    preShuffle->append(std::move(entry));
                }
            }
            setQueueOrderBeforeShuffle(std::move(preShuffle));
            setRestoredPlaybackSessionOwnerScope(record.ownerScope);
            qCInfo(lcPlayer, "Restored playback session with %ld songs at index %ld", long(entries.size()),
                   long(read.index));
            seedLastSavedSession(record);
            fillSmartShuffleWindowAfterRestoreIfNeeded();
            // The record moves to its own file as it was stored; a damaged
            // one is replaced by what was read of it, so the next launch
            // neither keeps nor reports it again.
            if (!read.refusals.isEmpty()) {
                m_sessionWriter->write(
                    [record = std::move(read.record)]() -> std::optional<QByteArray> { return record->encode(false); });
            } else if (fromLegacyKeys) {
                m_sessionWriter->write(stored);
            }
            restored = true;
            // What is left of the read dies on a worker: freeing the spent
            // songs of a long queue took a turn of its own.
            m_sessionRestoreExecutor([spent = std::make_shared<ReadSession>(std::move(read))] {});
        }
    }
    if (!restored && (!hadStored || fromLegacyKeys))
        restored = restoreLegacyQueueFromPersistence();
    // The keys of the settings file are read once: from now on the session
    // lives in its own file.
    if (m_sessionWriter && queuePersistenceDefaults
        && (queuePersistenceDefaults->contains(savedPlaybackSessionKey())
            || queuePersistenceDefaults->contains(persistenceKey("tamro.saved.queue"))
            || queuePersistenceDefaults->contains(persistenceKey("tamro.saved.queueIndex")))) {
        m_sessionWriter->flush();
        queuePersistenceDefaults->remove(persistenceKey("tamro.saved.queue"));
        queuePersistenceDefaults->remove(persistenceKey("tamro.saved.queueIndex"));
        queuePersistenceDefaults->remove(savedPlaybackSessionKey());
        syncSettings(*queuePersistenceDefaults);
        qCInfo(lcPlayer, "Moved the saved playback session out of the settings file");
    }
    co_return restored;
}

void PlayerService::seedLastSavedSession(const PlaybackSessionRecord &restored)
{
    // The file restores to exactly this: the record's fields over the
    // entries just made from its songs. A save that would write the same
    // (compared as any save compares) need not encode and write them again;
    // built from what the restore holds, it costs the main thread nothing.
    PlaybackSessionSnapshot stored;
    stored.fields = restored;
    stored.fields.queue.clear();
    stored.fields.preShuffleQueue.reset();
    stored.entries = m_queueStorage;
    stored.preShuffleEntries = queueOrderBeforeShuffle();
    stored.guestForm = restored.ownerScope == u"guest";
    m_lastSavedSession = std::move(stored);
}

void PlayerService::stopSessionRestoreForQuit()
{
    // Only a restore that still holds the saves: one that a user's change
    // made stale has let that change be saved, and ends as it would. The
    // quit asks twice (when it is asked for and as it ends): said once.
    if (!m_pendingSessionRestore || m_pendingSessionRestore->stoppedForQuit
        || !isPendingSessionRestoreCurrent(*m_pendingSessionRestore))
        return;
    m_pendingSessionRestore->stopReading->store(true, std::memory_order_relaxed);
    m_pendingSessionRestore->stoppedForQuit = true;
    qCInfo(lcPlayer, "Stopped restoring the playback session: the app quits");
}

bool PlayerService::isPendingSessionRestoreCurrent(const PendingSessionRestore &pending) const
{
    return !pending.cancelled && pending.queueMutationGeneration == queueMutationGeneration()
        && pending.playbackContextGeneration == playbackContextGeneration()
        && pending.accountSessionGeneration == accountSessionGeneration();
}

bool PlayerService::holdsPendingSessionRestore()
{
    if (!m_pendingSessionRestore)
        return false;
    if (isPendingSessionRestoreCurrent(*m_pendingSessionRestore))
        return true;
    // Stale: the newer state is saved as usual, and the restore drops itself when it resumes.
    finishPendingSessionRestore(m_pendingSessionRestore);
    return false;
}

void PlayerService::finishPendingSessionRestore(std::shared_ptr<PendingSessionRestore> pending)
{
    if (m_pendingSessionRestore == pending)
        m_pendingSessionRestore.reset();
    pending->cancelled = true;
    for (const std::function<void()> &decision : std::exchange(pending->deferredDecisions, {}))
        decision();
}

void PlayerService::afterSessionRestore(std::function<void()> then)
{
    if (!deferUntilSessionRestored(then))
        then();
}

bool PlayerService::deferUntilSessionRestored(std::function<void()> decision)
{
    if (!holdsPendingSessionRestore())
        return false;
    m_pendingSessionRestore->deferredDecisions.append(std::move(decision));
    return true;
}

uint PlayerService::settingsFileMode() const
{
    // The legacy keys' file; without one, this user's alone.
    struct stat status {};
    if (queuePersistenceDefaults
        && ::stat(QFile::encodeName(settingsFilePath(*queuePersistenceDefaults)).constData(), &status) == 0)
        return status.st_mode & 0777;
    return 0600;
}

bool PlayerService::restoreLegacyQueueFromPersistence()
{
    if (!queuePersistenceDefaults) {
        qCInfo(lcPlayer, "No saved queue found");
        return false;
    }
    const QVariant data = queuePersistenceDefaults->value(persistenceKey("tamro.saved.queue"));
    bool integral = false;
    // The INI file reads numbers back as text: "1.5" is not an index.
    const qint64 storedIndex =
        queuePersistenceDefaults->value(persistenceKey("tamro.saved.queueIndex")).toString().toLongLong(&integral);
    if (!data.isValid() || !integral) {
        qCInfo(lcPlayer, "No saved queue found");
        // The keys go after this read: songs without a usable index are kept aside.
        if (data.isValid())
            keepUnreadablePlaybackSession(data.toByteArray(), settingsFileMode());
        return false;
    }
    QList<Song> songs;
    try {
        const JsonDocument document = JsonDocument::parse(QByteArrayView(data.toByteArray()));
        if (!document.isValid())
            throw RecordError{document.errorString()};
        songs = decodeSongs(document.root(), "queue");
    } catch (const RecordError &e) {
        qCCritical(lcPlayer, "Failed to restore legacy queue: %s", qUtf8Printable(logSafeText(e.message)));
        keepUnreadablePlaybackSession(data.toByteArray(), settingsFileMode());
        clearSavedQueue();
        return false;
    }
    if (songs.isEmpty()) {
        qCInfo(lcPlayer, "Saved queue is empty");
        clearSavedQueue();
        return false;
    }
    const int index = int(std::clamp<qint64>(storedIndex, 0, songs.size() - 1));
    applyRestoredPlaybackSession(songs, std::nullopt, index, 0, songs.at(index).duration.value_or(0.0));
    setRestoredPlaybackSessionOwnerScope(std::nullopt);
    qCInfo(lcPlayer, "Restored legacy queue with %ld songs at index %ld", long(songs.size()), long(index));
    fillSmartShuffleWindowAfterRestoreIfNeeded();
    return true;
}

int PlayerService::resolvedPersistedQueueIndex(qint64 savedIndex, const std::optional<QString> &currentVideoId,
                                               const QList<Song> &songs)
{
    if (savedIndex >= 0 && savedIndex < songs.size())
        return int(savedIndex);
    if (currentVideoId) {
        for (qsizetype i = 0; i < songs.size(); ++i) {
            if (songs.at(i).videoId == *currentVideoId)
                return int(i);
        }
    }
    return int(std::clamp<qint64>(savedIndex, 0, songs.size() - 1));
}

std::optional<PlayerService::PreShuffleRows> PlayerService::reconstructedPreShuffleRows(
    const QList<Song> &live, const QList<QueueEntry::Source> &liveSources, std::optional<qsizetype> activeRow,
    const std::optional<QList<Song>> &songs, const std::optional<QList<QueueEntry::Source>> &sources,
    std::optional<qint64> activeIndex, const std::optional<QList<qint64>> &entryIndices)
{
    if (!songs || songs->isEmpty())
        return std::nullopt;
    auto sourceFor = [&](qsizetype k, QueueEntry::Source fallback) {
        return sources && k < sources->size() ? sources->at(k) : fallback;
    };

    if (entryIndices && entryIndices->size() == songs->size()) {
        QSet<qint64> seen;
        bool valid = true;
        for (qsizetype k = 0; k < songs->size() && valid; ++k) {
            const qint64 i = entryIndices->at(k);
            valid = !seen.contains(i) && i >= 0 && i < live.size() && live.at(i).videoId == songs->at(k).videoId;
            seen.insert(i);
        }
        if (valid) {
            PreShuffleRows result;
            for (qsizetype k = 0; k < songs->size(); ++k) {
                const qsizetype row = qsizetype(entryIndices->at(k));
                result.append({row, sourceFor(k, liveSources.at(row))});
            }
            return result;
        }
    }

    // Matching: per key, the live rows still free, in queue order. Taking the first free row of a bucket
    // gives what a scan of the remaining queue would, without rescanning it for every position.
    QHash<std::pair<QString, QString>, std::deque<qsizetype>> exactRows;
    QHash<QString, std::deque<qsizetype>> videoRows;
    for (qsizetype i = 0; i < live.size(); ++i) {
        exactRows[{live.at(i).id, live.at(i).videoId}].push_back(i);
        videoRows[live.at(i).videoId].push_back(i);
    }
    QList<bool> taken(live.size(), false);
    // The first free row of a bucket other than `excluded`.
    auto firstFree = [&](std::deque<qsizetype> &rows, std::optional<qsizetype> excluded) -> std::optional<qsizetype> {
        while (!rows.empty() && taken[rows.front()])
            rows.pop_front();
        for (const qsizetype row : rows) {
            if (!taken[row] && row != excluded)
                return row;
        }
        return std::nullopt;
    };
    if (activeRow && (*activeRow < 0 || *activeRow >= live.size()))
        activeRow.reset();
    PreShuffleRows result;
    for (qsizetype k = 0; k < songs->size(); ++k) {
        const Song &saved = songs->at(k);
        std::optional<qsizetype> excluded;
        std::optional<qsizetype> row;
        if (activeIndex && *activeIndex != k) {
            excluded = activeRow;
        } else if (activeIndex && activeRow && !taken[*activeRow] && live.at(*activeRow).id == saved.id
                   && live.at(*activeRow).videoId == saved.videoId) {
            row = activeRow;
        }
        if (!row) {
            auto exact = exactRows.find({saved.id, saved.videoId});
            if (exact != exactRows.end())
                row = firstFree(*exact, excluded);
        }
        if (!row) {
            auto video = videoRows.find(saved.videoId);
            if (video != videoRows.end())
                row = firstFree(*video, excluded);
        }
        if (!row)
            continue;
        taken[*row] = true;
        result.append({*row, sourceFor(k, liveSources.at(*row))});
    }
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

void PlayerService::fillSmartShuffleWindowAfterRestoreIfNeeded()
{
    if (shuffleMode() != ShuffleMode::smart)
        return;
    scheduleSmartShuffleFillForCurrentQueue();
}

void PlayerService::updateRestoredPlaybackSessionOwnerScope(const std::optional<QString> &scope)
{
    if (deferUntilSessionRestored([this, scope] { updateRestoredPlaybackSessionOwnerScope(scope); }))
        return;
    if (isPendingRestoredLoadDeferred() && !hasResolvedStartupPlaybackOwnership())
        return;
    setRestoredPlaybackSessionOwnerScope(scope);
    if (!hasPersistedPlaybackSessionPayload())
        return;
    // The newest record is the one this run handed over, else the file's:
    // the writer runs the rewrite after every write before it.
    const QString path = m_sessionWriter->filePath();
    std::optional<PlaybackSessionSnapshot> last = m_lastSavedSession;
    if (last)
        last->fields.ownerScope = scope;
    m_sessionWriter->write([last = std::move(last), path, scope]() -> std::optional<QByteArray> {
        if (last)
            return last->encode();
        const StoredFileRead file = readStoredFile(path, sessionFileSizeLimit);
        if (!file.wasRead())
            return std::nullopt;
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(file.bytes, &parseError);
        if (!document.isObject()) {
            qCCritical(lcPlayer, "Failed to update playback session owner scope: %s",
                       qUtf8Printable(parseError.error == QJsonParseError::NoError ? QStringLiteral("not an object")
                                                                                  : parseError.errorString()));
            return std::nullopt;
        }
        QJsonObject record = document.object();
        if (scope)
            record.insert(QStringLiteral("ownerScope"), *scope);
        else
            record.remove(QStringLiteral("ownerScope"));
        return toCompactJson(record);
    });
    m_lastSavedSession.reset();
}

} // namespace tamro
