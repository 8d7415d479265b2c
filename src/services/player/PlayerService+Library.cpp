// The current track's account state: like status, library writes (one at a
// time per song and account) and the metadata fetch that refreshes both.

#include "async/DiagnosticsLogger.h"
#include "models/ServiceId.h"
#include "models/YTMusicClientProtocol.h"
#include "services/api/YTMusicError.h"
#include "services/player/PlayerService.h"

#include <QPointer>

namespace tamro {

namespace {

const char *libraryBoolText(bool value)
{
    return value ? "true" : "false";
}

PlayerService::LibraryMutationResult failureOf(const std::exception &error)
{
    if (dynamic_cast<const CancellationError *>(&error))
        return {QStringLiteral("cancelled"), true};
    return {QString::fromUtf8(error.what()), false};
}

PlayerService::LibraryMutationResult cancelledResult()
{
    return {QStringLiteral("cancelled"), true};
}

// A handle whose task has already ended, for refused requests.
TaskHandle<void> finishedTask()
{
    auto state = std::make_shared<detail::TaskState<void>>();
    state->complete(nullptr);
    return detail::HandleAccess::make<void>(std::move(state));
}

bool isIdentifiedArtist(const Artist &artist)
{
    if (isNavigableArtistId(artist.id))
        return true;
    const QString name = artist.name.trimmed();
    return artist.id != QLatin1String("unknown") && !name.isEmpty()
        && name.compare(QLatin1String("Unknown Artist"), Qt::CaseInsensitive) != 0;
}

bool sameArtists(const QList<Artist> &a, const QList<Artist> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].name != b[i].name || a[i].thumbnailURL != b[i].thumbnailURL
            || a[i].subtitle != b[i].subtitle || a[i].profileKind != b[i].profileKind)
            return false;
    }
    return true;
}

void logLibraryWriteSucceeded(bool added)
{
    qCInfo(lcPlayer, "Successfully %s library", added ? "added to" : "removed from");
}

void logLibraryWriteFailed(const QString &error)
{
    qCCritical(lcPlayer, "Failed to toggle library status: %s", qUtf8Printable(error));
}

void logMetadataFetchFailed(const char *error)
{
    qCCritical(lcPlayer, "Failed to fetch song metadata: %s", error);
}

void logNoMetadataClient()
{
    qCCritical(lcPlayer, "No YTMusicClient available for fetching song metadata");
}

template<class T>
std::optional<T> firstPresent(std::initializer_list<std::optional<T>> candidates)
{
    for (const auto &candidate : candidates) {
        if (candidate)
            return candidate;
    }
    return std::nullopt;
}

} // namespace

// ---- like status ----

QString PlayerService::activeLikeAccountID() const
{
    return m_songLikeStatusManager ? m_songLikeStatusManager->activeAccountID() : QStringLiteral("primary");
}

std::optional<LikeStatus> PlayerService::cachedLikeStatus(const QString &videoId) const
{
    if (!m_songLikeStatusManager)
        return std::nullopt;
    return m_songLikeStatusManager->cachedStatus(videoId, m_songLikeStatusManager->activeAccountID());
}

void PlayerService::likeCurrentTrack()
{
    rateCurrentTrack(LikeStatus::like, "Ignoring like request while signed out", "Liking current track:");
}

void PlayerService::dislikeCurrentTrack()
{
    rateCurrentTrack(LikeStatus::dislike, "Ignoring dislike request while signed out", "Disliking current track:");
}

void PlayerService::rateCurrentTrack(LikeStatus target, const char *signedOutMessage, const char *logMessage)
{
    if (!canPerformAccountMutation()) {
        qCInfo(lcPlayer, "%s", signedOutMessage);
        return;
    }
    if (!currentTrack())
        return;
    const Song track = *currentTrack();
    qCDebug(lcPlayer, "%s %s", logMessage, qUtf8Printable(track.videoId));
    if (!m_songLikeStatusManager) {
        qCDebug(lcPlayer, "No like-status manager; rating not sent");
        return;
    }
    const QString accountID = m_songLikeStatusManager->activeAccountID();
    const LikeStatus previous = currentTrackLikeStatus();
    const LikeStatus requested = previous == target ? LikeStatus::indifferent : target;
    const TaskHandle<LikeStatus> rating =
        m_songLikeStatusManager->enqueueRating(track, requested, accountID, m_ytMusicClient, previous);
    setCurrentTrackLikeStatus(requested);
    spawn([self = QPointer<PlayerService>(this), rating, track, accountID]() -> Task<void> {
        const LikeStatus finalStatus = co_await rating;
        if (self)
            self->reconcileCurrentTrackLikeStatusAfterRating(track, accountID, finalStatus);
    });
}

void PlayerService::reconcileCurrentTrackLikeStatusAfterRating(const Song &track, const QString &requestedAccountID,
                                                               LikeStatus finalStatus)
{
    if (!currentTrack() || currentTrack()->videoId != track.videoId)
        return;
    if (activeLikeAccountID() == requestedAccountID)
        setCurrentTrackLikeStatus(finalStatus);
    else
        setCurrentTrackLikeStatus(cachedLikeStatus(track.videoId).value_or(LikeStatus::indifferent));
}

void PlayerService::updateLikeStatus(LikeStatus status)
{
    if (!currentTrack()) {
        currentTrackWebViewLikeStatusEvidence.reset();
        setCurrentTrackLikeStatus(status);
        return;
    }
    const QString videoId = currentTrack()->videoId;
    currentTrackWebViewLikeStatusEvidence = LikeStatusEvidence{videoId, status};
    setCurrentTrackLikeStatus(cachedLikeStatus(videoId).value_or(status));
}

PlayerService::CurrentTrackLikeStatusEvidence PlayerService::currentLikeStatusEvidence(const QString &videoId) const
{
    CurrentTrackLikeStatusEvidence evidence;
    if (const std::optional<QUuid> active = activePlaybackQueueEntryID()) {
        for (const QueueEntry &entry : m_queueStorage) {
            if (entry.id == *active && entry.song->videoId == videoId) {
                evidence.queueEntryStatus = entry.song->likeStatus;
                break;
            }
        }
    }
    if (currentTrackWebViewLikeStatusEvidence && currentTrackWebViewLikeStatusEvidence->videoId == videoId)
        evidence.webViewStatus = currentTrackWebViewLikeStatusEvidence->status;
    evidence.cachedStatus = cachedLikeStatus(videoId);
    if (currentTrack())
        evidence.currentTrackStatus = currentTrack()->likeStatus;
    evidence.playerStatus = currentTrackLikeStatus();
    return evidence;
}

LikeStatus PlayerService::resolveFetchedLikeStatus(std::optional<LikeStatus> fetched, bool ratingUnchanged,
                                                   const CurrentTrackLikeStatusEvidence &evidence,
                                                   const QString &videoId)
{
    if (ratingUnchanged && fetched) {
        if (m_songLikeStatusManager && m_songLikeStatusManager->setStatus(*fetched, videoId))
            return *fetched;
        return firstPresent<LikeStatus>({cachedLikeStatus(videoId), evidence.webViewStatus,
                                         evidence.currentTrackStatus, evidence.queueEntryStatus})
            .value_or(evidence.playerStatus);
    }
    return firstPresent<LikeStatus>(
               {evidence.cachedStatus, evidence.webViewStatus, evidence.currentTrackStatus, evidence.queueEntryStatus})
        .value_or(evidence.playerStatus);
}

// ---- serialised library writes ----

QString PlayerService::libraryKey(const QString &accountID, const QString &videoId)
{
    return accountID + QChar(0) + videoId;
}

QString PlayerService::pendingMutationKey(const QString &libraryKey, quint64 accountSessionGeneration)
{
    return libraryKey + QChar(0) + QString::number(accountSessionGeneration);
}

void PlayerService::clearLibraryMutationStates()
{
    m_libraryMutationStates.clear();
}

bool PlayerService::applyLibraryState(const QString &videoId, bool isInLibrary,
                                      const std::optional<FeedbackTokens> &feedbackTokens, bool save)
{
    bool updatedTrack = false;
    if (currentTrack() && currentTrack()->videoId == videoId) {
        setCurrentTrackInLibrary(isInLibrary);
        setCurrentTrackFeedbackTokens(feedbackTokens);
        Song track = *currentTrack();
        track.isInLibrary = isInLibrary;
        track.feedbackTokens = feedbackTokens;
        setCurrentTrack(track);
        updatedTrack = true;
    }
    QList<QueueEntry> entries = m_queueStorage;
    bool replaced = false;
    for (QueueEntry &entry : entries) {
        if (entry.song->videoId != videoId)
            continue;
        Song &song = entry.song.edit();
        song.isInLibrary = isInLibrary;
        song.feedbackTokens = feedbackTokens;
        replaced = true;
    }
    if (replaced)
        setQueue(entries);
    if ((replaced || updatedTrack) && save)
        saveQueueForPersistence(std::nullopt, true);
    return replaced || updatedTrack;
}

bool PlayerService::isLibraryRequestCurrent(const LibraryMutationRequest &request) const
{
    return activeLikeAccountID() == request.accountID && accountSessionGeneration() == request.accountSessionGeneration;
}

void PlayerService::recordConfirmedLibraryState(const QString &key, const MusicLibraryConfirmedState &state)
{
    PlayerConfirmedLibraryStateMap confirmed = confirmedLibraryStateByKey();
    confirmed.insert(key, state);
    setConfirmedLibraryStateByKey(confirmed);
    const auto it = m_libraryMutationStates.find(key);
    if (it != m_libraryMutationStates.end())
        it->confirmedState = state;
}

TaskHandle<PlayerService::LibraryMutationResult>
PlayerService::enqueueSerializedLibraryMutation(const LibraryMutationRequest &request)
{
    const QString key = libraryKey(request.accountID, request.videoId);
    YTMusicClientProtocol *const client = m_ytMusicClient;
    const TaskHandle<LibraryMutationResult> previous = libraryMutationTails.value(key);
    TaskHandle<LibraryMutationResult> write =
        spawn([self = QPointer<PlayerService>(this), request, client, previous]() -> Task<LibraryMutationResult> {
            if (!self)
                co_return cancelledResult();
            co_return co_await self->performLibraryMutation(request, client, previous);
        });
    libraryMutationTails.insert(key, write);
    libraryMutationTailGenerations.insert(key, request.mutationRevision);
    return write;
}

Task<PlayerService::LibraryMutationResult>
PlayerService::performLibraryMutation(LibraryMutationRequest request, YTMusicClientProtocol *client,
                                      TaskHandle<LibraryMutationResult> previous)
{
    const QPointer<PlayerService> self(this);
    const QString key = libraryKey(request.accountID, request.videoId);
    const QString pendingKey = pendingMutationKey(key, request.accountSessionGeneration);

    if (previous.isValid()) {
        try {
            co_await previous;
        } catch (const std::exception &) {
            // Only the order matters here; the earlier write's owner reports its outcome.
        }
        if (!self)
            co_return cancelledResult();
    }

    LibraryMutationResult result;
    if (!isLibraryRequestCurrent(request) || !client) {
        result = cancelledResult();
    } else if (request.token) {
        try {
            QStringList tokens{*request.token};
            co_await client->editSongLibraryStatus(tokens);
            if (!self)
                co_return cancelledResult();
            if (isLibraryRequestCurrent(request))
                recordConfirmedLibraryState(key, request.expectedState);
            else
                result = cancelledResult();
        } catch (const std::exception &error) {
            if (!self)
                co_return cancelledResult();
            result = failureOf(error);
        }
    } else {
        const auto stateIt = m_libraryMutationStates.constFind(key);
        const std::optional<MusicLibraryConfirmedState> prior =
            stateIt == m_libraryMutationStates.constEnd() ? std::nullopt : stateIt->confirmedState;
        try {
            const Song fetched = co_await client->getSong(request.videoId);
            if (!self)
                co_return cancelledResult();
            if (!isLibraryRequestCurrent(request) || !canPerformAccountMutation()) {
                result = cancelledResult();
            } else {
                const std::optional<FeedbackTokens> tokens =
                    fetched.feedbackTokens ? fetched.feedbackTokens : prior ? prior->feedbackTokens : std::nullopt;
                if (fetched.isInLibrary.value_or(false) && (!prior || prior->isInLibrary)) {
                    recordConfirmedLibraryState(key, MusicLibraryConfirmedState{true, tokens});
                } else {
                    std::optional<QString> addToken;
                    if (fetched.feedbackTokens && fetched.feedbackTokens->add)
                        addToken = fetched.feedbackTokens->add;
                    else if (prior && prior->feedbackTokens && prior->feedbackTokens->add)
                        addToken = prior->feedbackTokens->add;
                    if (!addToken) {
                        result = failureOf(YTMusicError::parseError(QStringLiteral("Song library token is unavailable")));
                    } else {
                        QStringList sent{*addToken};
                        co_await client->editSongLibraryStatus(sent);
                        if (!self)
                            co_return cancelledResult();
                        if (isLibraryRequestCurrent(request))
                            recordConfirmedLibraryState(key, MusicLibraryConfirmedState{true, tokens});
                        else
                            result = cancelledResult();
                    }
                }
            }
        } catch (const std::exception &error) {
            if (!self)
                co_return cancelledResult();
            result = failureOf(error);
        }
    }

    finishPendingLibraryMutation(pendingKey);
    const auto tail = libraryMutationTailGenerations.constFind(key);
    if (tail != libraryMutationTailGenerations.constEnd() && *tail == request.mutationRevision) {
        libraryMutationTails.remove(key);
        libraryMutationTailGenerations.remove(key);
    }
    co_return result;
}

void PlayerService::finishPendingLibraryMutation(const QString &key)
{
    PlayerCountMap counts = pendingLibraryMutationCountsByKey();
    const auto it = counts.find(key);
    if (it == counts.end())
        return;
    if (*it <= 1)
        counts.erase(it);
    else
        --*it;
    setPendingLibraryMutationCountsByKey(counts);
}

void PlayerService::finishLibraryMutationTracking(const QString &key, const QString &pendingKey,
                                                  quint64 mutationRevision)
{
    const auto revision = libraryMutationRevisions().constFind(key);
    if (revision == libraryMutationRevisions().constEnd() || *revision != mutationRevision)
        return;
    if (pendingLibraryMutationCountsByKey().contains(pendingKey))
        return;
    PlayerRevisionMap revisions = libraryMutationRevisions();
    revisions.remove(key);
    setLibraryMutationRevisions(revisions);
    PlayerConfirmedLibraryStateMap confirmed = confirmedLibraryStateByKey();
    confirmed.remove(key);
    setConfirmedLibraryStateByKey(confirmed);
}

// ---- library toggles ----

void PlayerService::toggleLibraryStatus()
{
    if (!canPerformAccountMutation()) {
        qCInfo(lcPlayer, "Ignoring library toggle request while signed out");
        return;
    }
    if (!currentTrack())
        return;
    qCDebug(lcPlayer, "Toggling library status for current track: %s", qUtf8Printable(currentTrack()->videoId));
    const bool inLibrary = currentTrackInLibrary();
    const std::optional<FeedbackTokens> tokens = currentTrackFeedbackTokens();
    const std::optional<QString> token = !tokens ? std::nullopt : inLibrary ? tokens->remove : tokens->add;
    if (!token) {
        qCCritical(lcPlayer, "No feedback token available for library toggle");
        return;
    }
    setLibraryStatus(*currentTrack(), MusicLibraryConfirmedState{inLibrary, tokens}, !inLibrary, token);
}

TaskHandle<void> PlayerService::addToLibrary(const Song &song)
{
    if (!canPerformAccountMutation() || !m_ytMusicClient)
        return finishedTask();
    MusicLibraryConfirmedState baseline;
    if (currentTrack() && currentTrack()->videoId == song.videoId) {
        baseline = {currentTrackInLibrary(), currentTrackFeedbackTokens()};
    } else {
        const Song *queueCopy = nullptr;
        for (const QueueEntry &entry : m_queueStorage) {
            if (entry.song->videoId == song.videoId && (entry.song->isInLibrary || entry.song->feedbackTokens)) {
                queueCopy = &*entry.song;
                break;
            }
        }
        const auto stateIt = m_libraryMutationStates.constFind(libraryKey(activeLikeAccountID(), song.videoId));
        const std::optional<MusicLibraryConfirmedState> confirmed =
            stateIt == m_libraryMutationStates.constEnd() ? std::nullopt : stateIt->confirmedState;
        if (queueCopy && queueCopy->isInLibrary)
            baseline.isInLibrary = *queueCopy->isInLibrary;
        else if (confirmed)
            baseline.isInLibrary = confirmed->isInLibrary;
        else
            baseline.isInLibrary = song.isInLibrary.value_or(false);
        if (queueCopy && queueCopy->feedbackTokens)
            baseline.feedbackTokens = queueCopy->feedbackTokens;
        else if (confirmed && confirmed->feedbackTokens)
            baseline.feedbackTokens = confirmed->feedbackTokens;
        else
            baseline.feedbackTokens = song.feedbackTokens;
    }
    return setLibraryStatus(song, baseline, true, std::nullopt);
}

TaskHandle<void> PlayerService::setLibraryStatus(const Song &song, const MusicLibraryConfirmedState &baseline,
                                                 bool expectedInLibrary, const std::optional<QString> &token)
{
    const QString accountID = activeLikeAccountID();
    setLibraryMutationRevisionCounter(libraryMutationRevisionCounter() + 1);
    const quint64 revision = libraryMutationRevisionCounter();
    const QString key = libraryKey(accountID, song.videoId);

    MusicLibraryMutationState &state = m_libraryMutationStates[key];
    state.generation = revision;

    PlayerRevisionMap revisions = libraryMutationRevisions();
    revisions.insert(key, revision);
    setLibraryMutationRevisions(revisions);

    if (!confirmedLibraryStateByKey().contains(key)) {
        PlayerConfirmedLibraryStateMap confirmed = confirmedLibraryStateByKey();
        confirmed.insert(key, baseline);
        setConfirmedLibraryStateByKey(confirmed);
    }

    const quint64 session = accountSessionGeneration();
    const QString pendingKey = pendingMutationKey(key, session);
    PlayerCountMap counts = pendingLibraryMutationCountsByKey();
    counts[pendingKey] += 1;
    setPendingLibraryMutationCountsByKey(counts);

    applyLibraryState(song.videoId, expectedInLibrary, baseline.feedbackTokens);

    const LibraryMutationRequest request{token,    song.videoId, accountID, revision, session,
                                         MusicLibraryConfirmedState{expectedInLibrary, baseline.feedbackTokens}};
    const TaskHandle<LibraryMutationResult> write = enqueueSerializedLibraryMutation(request);
    return spawn([self = QPointer<PlayerService>(this), song, tokens = baseline.feedbackTokens, expectedInLibrary, key,
                  pendingKey, revision, accountID, session, write]() -> Task<void> {
        if (self)
            co_await self->completeLibraryStatusChange(song, tokens, expectedInLibrary, key, pendingKey, revision,
                                                       accountID, session, write);
    });
}

Task<void> PlayerService::completeLibraryStatusChange(Song song, std::optional<FeedbackTokens> baselineTokens,
                                                      bool expectedInLibrary, QString key, QString pendingKey,
                                                      quint64 revision, QString accountID, quint64 session,
                                                      TaskHandle<LibraryMutationResult> write)
{
    const QPointer<PlayerService> self(this);
    LibraryMutationResult result;
    try {
        result = co_await write;
    } catch (const std::exception &error) {
        result = failureOf(error);
    }
    if (!self)
        co_return;

    if (result.succeeded()) {
        if (isLatestLibraryWrite(key, revision, session)) {
            logLibraryWriteSucceeded(expectedInLibrary);
            const auto confirmed = confirmedLibraryStateByKey().constFind(key);
            const std::optional<FeedbackTokens> tokens =
                confirmed != confirmedLibraryStateByKey().constEnd() && confirmed->feedbackTokens
                    ? confirmed->feedbackTokens
                    : baselineTokens;
            applyLibraryState(song.videoId, expectedInLibrary, tokens);
            try {
                co_await m_clock.sleep(std::chrono::milliseconds(500));
            } catch (const CancellationError &) {
                // An interrupted pause goes on like a finished one.
            }
            if (!self)
                co_return;
            if (isLatestLibraryWrite(key, revision, session) && activeLikeAccountID() == accountID) {
                co_await fetchSongMetadata(song.videoId, MusicQueueMetadataOwner::active(), false);
                if (!self)
                    co_return;
                if (isLatestLibraryWrite(key, revision, session) && activeLikeAccountID() == accountID
                    && currentTrack() && currentTrack()->videoId == song.videoId
                    && currentTrack()->isInLibrary != std::optional<bool>(expectedInLibrary))
                    applyLibraryState(song.videoId, expectedInLibrary, tokens);
            }
        }
    } else {
        logLibraryWriteFailed(*result.error);
        const auto confirmed = confirmedLibraryStateByKey().constFind(key);
        if (isLatestLibraryWrite(key, revision, session) && confirmed != confirmedLibraryStateByKey().constEnd())
            applyLibraryState(song.videoId, confirmed->isInLibrary, confirmed->feedbackTokens);
    }
    finishLibraryMutationTracking(key, pendingKey, revision);
}

bool PlayerService::isLatestLibraryWrite(const QString &key, quint64 revision, quint64 session) const
{
    const auto it = libraryMutationRevisions().constFind(key);
    return session == accountSessionGeneration() && it != libraryMutationRevisions().constEnd() && *it == revision;
}

// ---- metadata fetch ----

QList<Artist> PlayerService::resolvedFetchedArtists(const QList<Artist> &existing, const QList<Artist> &fetched)
{
    if (fetched.isEmpty())
        return existing;
    if (std::any_of(fetched.begin(), fetched.end(), [](const Artist &a) { return isNavigableArtistId(a.id); }))
        return fetched;
    if (existing.isEmpty())
        return fetched;
    if (std::any_of(existing.begin(), existing.end(), isIdentifiedArtist))
        return existing;
    return fetched;
}

Task<void> PlayerService::fetchSongMetadata(QString videoId, MusicQueueMetadataOwner queueOwner,
                                            bool updatesConfirmedLibraryState)
{
    YTMusicClientProtocol *const client = m_ytMusicClient;
    if (!client) {
        logNoMetadataClient();
        co_return;
    }
    const QPointer<PlayerService> self(this);
    SongMetadataRequest request;
    request.videoId = videoId;
    request.accountID = activeLikeAccountID();
    request.ratingRevision =
        m_songLikeStatusManager ? m_songLikeStatusManager->ratingRevision(videoId, request.accountID) : 0;
    request.key = libraryKey(request.accountID, videoId);
    const auto stateIt = m_libraryMutationStates.constFind(request.key);
    if (stateIt != m_libraryMutationStates.constEnd())
        request.libraryGeneration = stateIt->generation;
    request.accountSession = accountSessionGeneration();
    request.pendingKey = pendingMutationKey(request.key, request.accountSession);
    request.hadPendingWrite = pendingLibraryMutationCountsByKey().value(request.pendingKey, 0) > 0;
    if (queueOwner.kind() == MusicQueueMetadataOwner::Kind::entry)
        request.targetEntryID = queueOwner.entryID();
    else if (queueOwner.kind() == MusicQueueMetadataOwner::Kind::active)
        request.targetEntryID = activePlaybackQueueEntryID();
    request.updatesConfirmedLibraryState = updatesConfirmedLibraryState;

    Song response;
    try {
        response = co_await client->getSong(videoId);
    } catch (const std::exception &error) {
        if (self)
            logMetadataFetchFailed(error.what());
        co_return;
    }
    if (self)
        self->applyFetchedSongMetadata(request, response);
}

void PlayerService::applyFetchedSongMetadata(const SongMetadataRequest &request, const Song &response)
{
    const QString &videoId = request.videoId;
    if (activeLikeAccountID() != request.accountID)
        return;
    if (!currentTrack() || currentTrack()->videoId != videoId)
        return;
    const bool targetsActiveEntry = request.targetEntryID == activePlaybackQueueEntryID();
    const CurrentTrackLikeStatusEvidence evidence = currentLikeStatusEvidence(videoId);
    const quint64 ratingRevision =
        m_songLikeStatusManager ? m_songLikeStatusManager->ratingRevision(videoId, request.accountID) : 0;
    const bool ratingUnchanged = ratingRevision == request.ratingRevision;
    const auto nowState = m_libraryMutationStates.constFind(request.key);
    const std::optional<quint64> nowGeneration =
        nowState == m_libraryMutationStates.constEnd() ? std::nullopt : std::optional<quint64>(nowState->generation);
    const bool libraryMutationIsCurrent = nowGeneration == request.libraryGeneration
        && accountSessionGeneration() == request.accountSession && !request.hadPendingWrite
        && pendingLibraryMutationCountsByKey().value(request.pendingKey, 0) <= 0;
    const LikeStatus resolved = resolveFetchedLikeStatus(response.likeStatus, ratingUnchanged, evidence, videoId);

    const Song &current = *currentTrack();
    Song updated = current;
    if (current.title == QLatin1String("Loading..."))
        updated.title = response.title;
    updated.artists = resolvedFetchedArtists(current.artists, response.artists);
    if (response.album)
        updated.album = response.album;
    if (response.duration)
        updated.duration = response.duration;
    if (response.thumbnailURL)
        updated.thumbnailURL = response.thumbnailURL;
    updated.videoId = videoId;
    updated.isPlayable = response.isPlayable;
    if (response.hasVideo)
        updated.hasVideo = response.hasVideo;
    if (response.musicVideoType)
        updated.musicVideoType = response.musicVideoType;
    updated.likeStatus = resolved;
    if (libraryMutationIsCurrent) {
        updated.isInLibrary = response.isInLibrary;
        updated.feedbackTokens = response.feedbackTokens;
    }
    if (response.isExplicit)
        updated.isExplicit = response.isExplicit;
    updated.playlistSetVideoId.reset();
    if (response.audioTrackVideoId)
        updated.audioTrackVideoId = response.audioTrackVideoId;
    setCurrentTrack(updated);
    setCurrentTrackLikeStatus(resolved);

    // One arrival, one save: after the track, its library state and its entry.
    bool changed = false;
    if (libraryMutationIsCurrent) {
        changed = applyLibraryState(videoId, response.isInLibrary.value_or(false), response.feedbackTokens, false);
        if (request.updatesConfirmedLibraryState && confirmedLibraryStateByKey().contains(request.key)) {
            PlayerConfirmedLibraryStateMap confirmed = confirmedLibraryStateByKey();
            confirmed.insert(request.key,
                             MusicLibraryConfirmedState{currentTrackInLibrary(), currentTrackFeedbackTokens()});
            setConfirmedLibraryStateByKey(confirmed);
        }
    }
    if (response.musicVideoType) {
        const bool hasVideo = *response.musicVideoType == MusicVideoType::omv;
        updateVideoAvailability(hasVideo);
        qCDebug(lcPlayer, "Video availability from API: %s -> hasVideo=%s",
                qUtf8Printable(rawValue(*response.musicVideoType)), libraryBoolText(hasVideo));
    }
    qCInfo(lcPlayer, "Updated track metadata - inLibrary: %s, hasTokens: %s", libraryBoolText(currentTrackInLibrary()),
           libraryBoolText(currentTrackFeedbackTokens().has_value()));
    changed = applyFetchedMetadataToQueue(targetsActiveEntry ? request.targetEntryID : std::nullopt, response,
                                          resolved, libraryMutationIsCurrent)
              || changed;
    if (changed)
        saveQueueForPersistence(std::nullopt, true);
}

bool PlayerService::applyFetchedMetadataToQueue(const std::optional<QUuid> &entryID, const Song &response,
                                                std::optional<LikeStatus> resolvedLikeStatus,
                                                bool libraryMutationIsCurrent)
{
    if (!entryID)
        return false;
    const std::optional<int> index = queueIndexOfEntry(*entryID);
    if (!index)
        return false;
    QList<QueueEntry> entries = m_queueStorage;
    QueueEntry &entry = entries[*index];
    Song song = entry.song;
    if (songNeedsQueueEnrichment(song))
        song = mergingQueueMetadata(song, response, true);
    const QList<Artist> artists = resolvedFetchedArtists(song.artists, response.artists);
    if (!sameArtists(artists, song.artists))
        song.artists = artists;
    if (resolvedLikeStatus)
        song.likeStatus = resolvedLikeStatus;
    if (entryID == activePlaybackQueueEntryID()) {
        song.isInLibrary = currentTrackInLibrary();
        song.feedbackTokens = currentTrackFeedbackTokens();
    } else if (libraryMutationIsCurrent) {
        song.isInLibrary = response.isInLibrary;
        song.feedbackTokens = response.feedbackTokens;
    }
    entry.song = song;
    setQueue(entries);
    qCDebug(lcPlayer, "Enriched queue entry at index %d: '%s' with artists: %s", *index, qUtf8Printable(song.title),
            qUtf8Printable(song.artistsDisplay()));
    return true;
}

} // namespace tamro
