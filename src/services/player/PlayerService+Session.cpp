#include "async/DiagnosticsLogger.h"
#include "models/JsonValue.h"
#include "models/JsonWriter.h"
#include "models/Song.h"
#include "services/player/PlayerService.h"

#include <QJsonParseError>
#include <QPointer>
#include <QSet>

#include <deque>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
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
    removeSavedPlaybackSessionKeys();
    qCInfo(lcPlayer, "Cleared saved queue");
}

void PlayerService::removeSavedPlaybackSessionKeys()
{
    if (!queuePersistenceDefaults)
        return;
    queuePersistenceDefaults->remove(persistenceKey("tamro.saved.queue"));
    queuePersistenceDefaults->remove(persistenceKey("tamro.saved.queueIndex"));
    queuePersistenceDefaults->remove(savedPlaybackSessionKey());
    syncQueuePersistenceDefaults();
}

QString PlayerService::persistenceKey(const char *base) const
{
    return QLatin1String(base) + queuePersistenceKeySuffix;
}

bool PlayerService::syncQueuePersistenceDefaults()
{
    queuePersistenceDefaults->sync();
    if (queuePersistenceDefaults->status() == QSettings::NoError)
        return true;
    qCCritical(lcPlayer, "Failed to save playback session: %s", "the settings file could not be written");
    // The file may not hold what the signature says, so the next save must write.
    lastSavedPlaybackSessionSignature.reset();
    return false;
}

void PlayerService::removeSavedPlaybackSession()
{
    removeSavedPlaybackSessionKeys();
    setRestoredPlaybackSessionOwnerScope(std::nullopt);
    lastSavedPlaybackSessionSignature.reset();
}

bool PlayerService::hasPersistedPlaybackSessionPayload() const
{
    return queuePersistenceDefaults && queuePersistenceDefaults->contains(persistenceKey("tamro.saved.queue"))
        && queuePersistenceDefaults->contains(persistenceKey("tamro.saved.queueIndex"))
        && queuePersistenceDefaults->contains(savedPlaybackSessionKey());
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
    if (queue().isEmpty() && !currentTrack()) {
        if (syncWebQueue)
            clearWebQueueInjectionState();
        if (suppressNextEmptyQueuePersistence()) {
            setSuppressNextEmptyQueuePersistence(false);
            qCInfo(lcPlayer, "Skipped clearing saved playback session after guest-startup cleanup");
        } else {
            removeSavedPlaybackSession();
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
        for (const QueueEntry &entry : m_queueStorage) {
            if (entry.source == QueueEntry::Source::queued || (owner && entry.id == *owner))
                entries.append(entry);
        }
    }
    QHash<QUuid, int> positionByID;
    QList<Song> songs;
    for (const QueueEntry &entry : entries) {
        positionByID.insert(entry.id, int(songs.size()));
        songs.append(entry.song);
    }
    std::optional<QList<QueueEntry>> preShuffle;
    if (queueOrderBeforeShuffle()) {
        preShuffle.emplace();
        for (const QueueEntry &entry : *queueOrderBeforeShuffle()) {
            if (positionByID.contains(entry.id))
                preShuffle->append(entry);
        }
    }
    if (songs.isEmpty()) {
        if (syncWebQueue)
            clearWebQueueInjectionState();
        removeSavedPlaybackSession();
        return;
    }

    const int index = persistedCurrentIndex(owner, entries);
    std::optional<QString> currentVideoId;
    if (currentTrack())
        currentVideoId = currentTrack()->videoId;
    else if (index < songs.size())
        currentVideoId = songs[index].videoId;
    const std::optional<Song> queuedTrack = index < songs.size() ? std::optional<Song>(songs[index]) : std::nullopt;
    std::optional<Song> ownedTrack;
    if (owner)
        ownedTrack = entries[positionByID.value(*owner)].song;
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
    const QList<Song> savedSongs = guest ? queueWithoutAccountMetadata(songs) : songs;

    // JSON cannot hold these, and Qt would quietly write null in their place.
    bool finite = std::isfinite(position) && std::isfinite(duration);
    for (const Song &song : songs)
        finite = finite && (!song.duration || std::isfinite(*song.duration));
    if (!finite) {
        qCCritical(lcPlayer, "Failed to save playback session: %s", "a number is not finite");
        if (syncWebQueue)
            this->syncWebQueue();
        return;
    }

    auto songArray = [](const QList<Song> &list) {
        QJsonArray array;
        for (const Song &song : list)
            array.append(song.toJson());
        return array;
    };
    auto sourceArray = [](const QList<QueueEntry> &list) {
        QJsonArray array;
        for (const QueueEntry &entry : list)
            array.append(rawValue(entry.source));
        return array;
    };
    // QJsonObject keeps its members sorted, so equal content gives equal bytes.
    QJsonObject record;
    record.insert(QStringLiteral("queue"), songArray(savedSongs));
    record.insert(QStringLiteral("entrySources"), sourceArray(entries));
    record.insert(QStringLiteral("currentIndex"), qint64(index));
    if (currentVideoId)
        record.insert(QStringLiteral("currentVideoId"), *currentVideoId);
    record.insert(QStringLiteral("progress"), position);
    record.insert(QStringLiteral("duration"), duration);
    record.insert(QStringLiteral("ownerScope"), scope);
    record.insert(QStringLiteral("shuffleMode"), rawValue(shuffleMode()));
    if (preShuffle) {
        QJsonArray indices;
        QList<Song> preShuffleSongs;
        std::optional<int> activeIndex;
        for (const QueueEntry &entry : *preShuffle) {
            if (owner && !activeIndex && entry.id == *owner)
                activeIndex = int(preShuffleSongs.size());
            indices.append(positionByID.value(entry.id));
            preShuffleSongs.append(entry.song);
        }
        record.insert(QStringLiteral("preShuffleQueue"),
                      songArray(guest ? queueWithoutAccountMetadata(preShuffleSongs) : preShuffleSongs));
        record.insert(QStringLiteral("preShuffleEntrySources"), sourceArray(*preShuffle));
        record.insert(QStringLiteral("preShuffleEntryIndices"), indices);
        if (activeIndex)
            record.insert(QStringLiteral("preShuffleActiveIndex"), *activeIndex);
    }
    const QByteArray legacyData = toCompactJson(songArray(savedSongs));
    const QByteArray recordData = toCompactJson(record);

    if (lastSavedPlaybackSessionSignature == recordData && hasPersistedPlaybackSessionPayload()) {
        qCDebug(lcPlayer, "Skipped unchanged playback session persistence");
        if (syncWebQueue)
            this->syncWebQueue();
        return;
    }
    if (queuePersistenceDefaults) {
        queuePersistenceDefaults->setValue(persistenceKey("tamro.saved.queue"), legacyData);
        queuePersistenceDefaults->setValue(persistenceKey("tamro.saved.queueIndex"), qint64(index));
        queuePersistenceDefaults->setValue(savedPlaybackSessionKey(), recordData);
        ++queuePersistenceWriteCountForTesting;
        lastSavedPlaybackSessionSignature = recordData;
        setRestoredPlaybackSessionOwnerScope(scope);
        if (syncQueuePersistenceDefaults())
            qCInfo(lcPlayer, "Saved playback session with %ld songs at index %ld", long(songs.size()), long(index));
    }
    if (syncWebQueue)
        this->syncWebQueue();
}

namespace {

struct RecordError
{
    QString message;
};

QList<QueueEntry::Source> decodeSources(const JsonValue &value, const char *key)
{
    if (!value.isArray())
        throw RecordError{QStringLiteral("\"%1\" is not an array").arg(QLatin1String(key))};
    QList<QueueEntry::Source> sources;
    for (const JsonValue element : value.elements()) {
        const std::optional<QString> raw = element.string();
        const std::optional<QueueEntry::Source> source =
            raw ? fromRawValue<QueueEntry::Source>(*raw) : std::nullopt;
        if (!source)
            throw RecordError{QStringLiteral("\"%1\" holds an unknown source").arg(QLatin1String(key))};
        sources.append(*source);
    }
    return sources;
}

QList<Song> decodeSongs(const JsonValue &value, const char *key)
{
    if (!value.isArray())
        throw RecordError{QStringLiteral("\"%1\" is not an array").arg(QLatin1String(key))};
    QList<Song> songs;
    for (const JsonValue element : value.elements())
        songs.append(Song::fromJson(element));
    return songs;
}

bool isMissing(const JsonValue &value)
{
    return !value.exists() || value.isNull();
}

} // namespace

std::optional<PlayerService::PersistedPlaybackSession> PlayerService::PersistedPlaybackSession::decode(
    const QByteArray &data, QString *error)
{
    const JsonDocument document = JsonDocument::parse(QByteArrayView(data));
    try {
        if (!document.isValid())
            throw RecordError{document.errorString()};
        const JsonValue root = document.root();
        if (!root.isObject())
            throw RecordError{QStringLiteral("the record is not an object")};
        PersistedPlaybackSession record;
        record.queue = decodeSongs(root["queue"], "queue");
        const std::optional<qint64> index = root["currentIndex"].integer();
        if (!index)
            throw RecordError{QStringLiteral("\"currentIndex\" is not an integer")};
        record.currentIndex = *index;
        const std::optional<double> progress = root["progress"].number();
        const std::optional<double> duration = root["duration"].number();
        if (!progress || !duration)
            throw RecordError{QStringLiteral("\"progress\" or \"duration\" is not a number")};
        record.progress = *progress;
        record.duration = *duration;
        if (const JsonValue v = root["entrySources"]; !isMissing(v))
            record.entrySources = decodeSources(v, "entrySources");
        if (const JsonValue v = root["currentVideoId"]; !isMissing(v)) {
            if (!v.isString())
                throw RecordError{QStringLiteral("\"currentVideoId\" is not a string")};
            record.currentVideoId = v.string();
        }
        if (const JsonValue v = root["ownerScope"]; !isMissing(v)) {
            if (!v.isString())
                throw RecordError{QStringLiteral("\"ownerScope\" is not a string")};
            record.ownerScope = v.string();
        }
        if (const JsonValue v = root["shuffleMode"]; !isMissing(v)) {
            const std::optional<QString> raw = v.string();
            record.shuffleMode = raw ? fromRawValue<ShuffleMode>(*raw) : std::nullopt;
            if (!record.shuffleMode)
                throw RecordError{QStringLiteral("\"shuffleMode\" is unknown")};
        }
        if (const JsonValue v = root["preShuffleQueue"]; !isMissing(v))
            record.preShuffleQueue = decodeSongs(v, "preShuffleQueue");
        if (const JsonValue v = root["preShuffleEntrySources"]; !isMissing(v))
            record.preShuffleEntrySources = decodeSources(v, "preShuffleEntrySources");
        if (const JsonValue v = root["preShuffleActiveIndex"]; !isMissing(v)) {
            record.preShuffleActiveIndex = v.integer();
            if (!record.preShuffleActiveIndex)
                throw RecordError{QStringLiteral("\"preShuffleActiveIndex\" is not an integer")};
        }
        if (const JsonValue v = root["preShuffleEntryIndices"]; !isMissing(v)) {
            if (!v.isArray())
                throw RecordError{QStringLiteral("\"preShuffleEntryIndices\" is not an array")};
            QList<qint64> indices;
            for (const JsonValue element : v.elements()) {
                const std::optional<qint64> i = element.integer();
                if (!i)
                    throw RecordError{QStringLiteral("\"preShuffleEntryIndices\" holds a non-integer")};
                indices.append(*i);
            }
            record.preShuffleEntryIndices = indices;
        }
        return record;
    } catch (const RecordError &e) {
        if (error)
            *error = e.message;
    } catch (const Error &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

bool PlayerService::restoreQueueFromPersistence()
{
    if (!queuePersistenceDefaults)
        return false;
    const QVariant stored = queuePersistenceDefaults->value(savedPlaybackSessionKey());
    if (stored.isValid()) {
        QString error;
        const std::optional<PersistedPlaybackSession> record =
            PersistedPlaybackSession::decode(stored.toByteArray(), &error);
        if (!record) {
            qCCritical(lcPlayer, "Failed to restore playback session: %s", qUtf8Printable(error));
            queuePersistenceDefaults->remove(savedPlaybackSessionKey());
            syncQueuePersistenceDefaults();
        } else {
            const QList<Song> songs =
                record->ownerScope == u"guest" ? queueWithoutAccountMetadata(record->queue) : record->queue;
            if (songs.isEmpty()) {
                qCInfo(lcPlayer, "Saved playback session is empty");
                queuePersistenceDefaults->remove(savedPlaybackSessionKey());
                syncQueuePersistenceDefaults();
            } else {
                const int index = resolvedPersistedQueueIndex(record->currentIndex, record->currentVideoId, songs);
                applyRestoredPlaybackSession(songs, record->entrySources, index, record->progress, record->duration);
                ShuffleMode mode = record->shuffleMode.value_or(shuffleMode());
                if (mode == ShuffleMode::smart && !(smartShuffleFeatureEnabled && smartShuffleFeatureEnabled()))
                    mode = ShuffleMode::on;
                storeShuffleMode(mode);
                setQueueOrderBeforeShuffle(reconstructedPreShuffleEntries(
                    record->preShuffleQueue, record->preShuffleEntrySources, record->preShuffleActiveIndex,
                    record->preShuffleEntryIndices));
                setRestoredPlaybackSessionOwnerScope(record->ownerScope);
                qCInfo(lcPlayer, "Restored playback session with %ld songs at index %ld", long(songs.size()),
                       long(index));
                fillSmartShuffleWindowAfterRestoreIfNeeded();
                return true;
            }
        }
    }
    return restoreLegacyQueueFromPersistence();
}

bool PlayerService::restoreLegacyQueueFromPersistence()
{
    const QVariant data = queuePersistenceDefaults->value(persistenceKey("tamro.saved.queue"));
    bool integral = false;
    // The INI file reads numbers back as text: "1.5" is not an index.
    const qint64 storedIndex =
        queuePersistenceDefaults->value(persistenceKey("tamro.saved.queueIndex")).toString().toLongLong(&integral);
    if (!data.isValid() || !integral) {
        qCInfo(lcPlayer, "No saved queue found");
        return false;
    }
    QList<Song> songs;
    try {
        const JsonDocument document = JsonDocument::parse(QByteArrayView(data.toByteArray()));
        if (!document.isValid())
            throw RecordError{document.errorString()};
        songs = decodeSongs(document.root(), "queue");
    } catch (const RecordError &e) {
        qCCritical(lcPlayer, "Failed to restore legacy queue: %s", qUtf8Printable(e.message));
        clearSavedQueue();
        return false;
    } catch (const Error &e) {
        qCCritical(lcPlayer, "Failed to restore legacy queue: %s", e.what());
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
                                               const QList<Song> &songs) const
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

std::optional<QList<QueueEntry>> PlayerService::reconstructedPreShuffleEntries(
    const std::optional<QList<Song>> &songs, const std::optional<QList<QueueEntry::Source>> &sources,
    std::optional<qint64> activeIndex, const std::optional<QList<qint64>> &entryIndices) const
{
    if (!songs || songs->isEmpty())
        return std::nullopt;
    const QList<QueueEntry> &live = m_queueStorage;
    auto sourceFor = [&](qsizetype k, QueueEntry::Source fallback) {
        return sources && k < sources->size() ? sources->at(k) : fallback;
    };

    if (entryIndices && entryIndices->size() == songs->size()) {
        QSet<qint64> seen;
        bool valid = true;
        for (qsizetype k = 0; k < songs->size() && valid; ++k) {
            const qint64 i = entryIndices->at(k);
            valid = !seen.contains(i) && i >= 0 && i < live.size() && live.at(i).song->videoId == songs->at(k).videoId;
            seen.insert(i);
        }
        if (valid) {
            QList<QueueEntry> result;
            for (qsizetype k = 0; k < songs->size(); ++k) {
                QueueEntry entry = live.at(entryIndices->at(k));
                entry.source = sourceFor(k, entry.source);
                result.append(entry);
            }
            return result;
        }
    }

    // Matching: per key, the live rows still free, in queue order. Taking the first free row of a bucket
    // gives what a scan of the remaining queue would, without rescanning it for every position.
    const std::optional<QUuid> active = activePlaybackQueueEntryID();
    QHash<std::pair<QString, QString>, std::deque<qsizetype>> exactRows;
    QHash<QString, std::deque<qsizetype>> videoRows;
    for (qsizetype i = 0; i < live.size(); ++i) {
        exactRows[{live.at(i).song->id, live.at(i).song->videoId}].push_back(i);
        videoRows[live.at(i).song->videoId].push_back(i);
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
    std::optional<qsizetype> activeRow;
    if (active) {
        for (qsizetype i = 0; i < live.size(); ++i) {
            if (live.at(i).id == *active) {
                activeRow = i;
                break;
            }
        }
    }
    QList<QueueEntry> result;
    for (qsizetype k = 0; k < songs->size(); ++k) {
        const Song &saved = songs->at(k);
        std::optional<qsizetype> excluded;
        std::optional<qsizetype> row;
        if (activeIndex && *activeIndex != k) {
            excluded = activeRow;
        } else if (activeIndex && activeRow && !taken[*activeRow] && live.at(*activeRow).song->id == saved.id
                   && live.at(*activeRow).song->videoId == saved.videoId) {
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
        QueueEntry entry = live.at(*row);
        entry.source = sourceFor(k, entry.source);
        result.append(entry);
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
    if (isPendingRestoredLoadDeferred() && !hasResolvedStartupPlaybackOwnership())
        return;
    setRestoredPlaybackSessionOwnerScope(scope);
    if (!queuePersistenceDefaults || !queuePersistenceDefaults->contains(savedPlaybackSessionKey()))
        return;
    QJsonParseError parseError;
    QJsonDocument document =
        QJsonDocument::fromJson(queuePersistenceDefaults->value(savedPlaybackSessionKey()).toByteArray(), &parseError);
    if (!document.isObject()) {
        qCCritical(lcPlayer, "Failed to update playback session owner scope: %s",
                   qUtf8Printable(parseError.error == QJsonParseError::NoError ? QStringLiteral("not an object")
                                                                              : parseError.errorString()));
        return;
    }
    QJsonObject record = document.object();
    if (scope)
        record.insert(QStringLiteral("ownerScope"), *scope);
    else
        record.remove(QStringLiteral("ownerScope"));
    queuePersistenceDefaults->setValue(savedPlaybackSessionKey(), toCompactJson(record));
    syncQueuePersistenceDefaults();
    lastSavedPlaybackSessionSignature.reset();
}

} // namespace tamro
