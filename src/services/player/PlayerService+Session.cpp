#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace tamro {

namespace {

void logUnbuilt(const char *member)
{
    qCDebug(lcPlayer, "%s is not built yet", member);
}

} // namespace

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
    removeSavedPlaybackSession();
    qCInfo(lcPlayer, "Cleared saved queue");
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
    if (queuePersistenceDefaults) {
        queuePersistenceDefaults->remove(persistenceKey("tamro.saved.queue"));
        queuePersistenceDefaults->remove(persistenceKey("tamro.saved.queueIndex"));
        queuePersistenceDefaults->remove(savedPlaybackSessionKey());
        syncQueuePersistenceDefaults();
    }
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
    for (Song &song : songs) {
        song.likeStatus.reset();
        song.isInLibrary.reset();
        song.feedbackTokens.reset();
    }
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
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_likeStatusRefreshScheduled = false;
            refreshCurrentTrackLikeStatusFromCache();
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
    const QByteArray legacyData = QJsonDocument(songArray(savedSongs)).toJson(QJsonDocument::Compact);
    const QByteArray recordData = QJsonDocument(record).toJson(QJsonDocument::Compact);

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

bool PlayerService::restoreQueueFromPersistence()
{
    logUnbuilt("restoreQueueFromPersistence()");
    return false;
}

Task<void> PlayerService::fetchSongMetadata(QString, MusicQueueMetadataOwner, bool)
{
    logUnbuilt("fetchSongMetadata()");
    co_return;
}

} // namespace tamro

namespace tamro {

void PlayerService::clearLibraryMutationStates()
{
    qCDebug(lcPlayer, "clearLibraryMutationStates() is not built yet");
}

} // namespace tamro

namespace tamro {

void PlayerService::reloadCurrentTrackForAuthDataStoreChange(bool)
{
    logUnbuilt("reloadCurrentTrackForAuthDataStoreChange()");
}

void PlayerService::reloadCurrentTrackForIdentitySwitch(bool)
{
    logUnbuilt("reloadCurrentTrackForIdentitySwitch()");
}

void PlayerService::likeCurrentTrack()
{
    logUnbuilt("likeCurrentTrack()");
}

} // namespace tamro
