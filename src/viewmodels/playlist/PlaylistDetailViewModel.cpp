/*
 * Loads a playlist's first page, refreshes it and holds the helpers that change its state and
 * announce it. A load runs from beginInitialLoad through fetchInitialLoadResult to
 * applyInitialLoadResult or one of the failure handlers, and finishInitialLoad closes it. Each
 * load raises m_loadGeneration, and work that carries an older number drops its result after a
 * wait. A Liked Music load also opens a request scope, which stays open while further pages remain
 * and has to be finished afterwards. Coroutines hold the model through Self and check it after a
 * suspension, since the model may be destroyed meanwhile.
 */
#include "PlaylistDetailViewModel.h"

#include "async/DiagnosticsLogger.h"
#include "models/YTMusicClientProtocol.h"
#include "services/api/YTMusicError.h"
#include "services/player/PlaylistPlaybackActions.h"

#include <QRegularExpression>
#include <QTimer>

namespace tamro {

namespace {

// Works as a marker for a missing title: detailByMergingOriginalPlaylistMetadata replaces it with
// the title the playlist was opened with.
const QString kUnknownPlaylistTitle = QStringLiteral("Unknown Playlist");

// Waits for a stored task; its failure is its creator's to report.
template<class T>
Task<void> awaitPlaylistTaskQuietly(TaskHandle<T> handle)
{
    try {
        co_await handle;
    } catch (...) {
    }
}

} // namespace

// The retry callback holds a Self instead of a bare this, so a retry that runs late ends at the
// null check in runLoadMore.
PlaylistDetailViewModel::PlaylistDetailViewModel(Playlist playlist, YTMusicClientProtocol *client,
                                                 PlaylistLikesPort *likeStatusManager, Clock &clock, QObject *parent)
    : PlaylistPageModel(parent)
    , m_playlist(std::move(playlist))
    , m_client(client)
    , m_likeStatusManager(likeStatusManager)
    , m_clock(clock)
    , m_nextPageFailure(new NextPageFailure([self = Self(this)] { spawn(runLoadMore(self)); }, this))
{
}

PlaylistDetailViewModel::~PlaylistDetailViewModel()
{
    // The coroutines hold only a Self, so they may outlive the model; cancelling spares them work
    // whose result nobody would take.
    for (const auto *task : {&m_loadTask, &m_fullLoadTask})
        if (*task)
            (*task)->cancel();
    if (m_pagingTask)
        m_pagingTask->cancel();
    // Each live sync task still finishes its own scope.
    for (const LiveSyncTask &entry : std::as_const(m_liveSyncTasks))
        entry.task.cancel();
    // A scope is still held here when the list was left with pages to come. It is finished from
    // the event loop, so the lambda takes copies and no members; with likes as the context object,
    // it does not run if that object goes first.
    if (m_loadedLikedMusicScope && m_likeStatusManager) {
        Likes likes = m_likeStatusManager;
        const LikedMusicRequestSnapshot scope = *m_loadedLikedMusicScope;
        QTimer::singleShot(0, likes.data(), [likes, scope] {
            if (likes)
                likes->finishLikedMusicRequest(scope);
        });
    }
    // Nobody is left to finish the removal; its waiters must not hang.
    m_trackRemovalWaiters.resumeAll();
}

// ---- ids and small helpers ------------------------------------------------

bool PlaylistDetailViewModel::isLikedMusicID(const QString &id)
{
    // Both "LM" and "VLLM" match. The comparison is of the whole rest, so a longer id that merely
    // begins with LM does not.
    const QStringView rest = id.startsWith(QLatin1String("VL")) ? QStringView(id).mid(2) : QStringView(id);
    return rest == QLatin1String("LM");
}

bool PlaylistDetailViewModel::isRadioPlaylistID(const QString &id)
{
    // The longer mark is looked for anywhere, which also finds it behind a prefix such as VL. The
    // short "RD" counts only at the start, since two letters could occur inside an unrelated id.
    return id.contains(QLatin1String("RDCLAK")) || id.startsWith(QLatin1String("RD"));
}

std::optional<Artist> PlaylistDetailViewModel::stripSongCountAuthor(const std::optional<Artist> &artist)
{
    // Takes the song count out of an author line. "Ann • 1,204 songs" becomes "Ann"; " • 5 songs •
    // Ann" first becomes " • Ann", then loses its leading separator. If nothing but blanks
    // remains, there is no author at all.
    if (!artist)
        return std::nullopt;
    // \d is any script's decimal digit here, as listings write counts.
    static const QRegularExpression countPart(QStringLiteral(" \u2022 [\\d,]+ (?:songs?|tracks?)"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    QString name = artist->name;
    name.remove(countPart);
    // The three characters are the space, the bullet and the space of a separator whose left side
    // was removed or empty.
    if (name.startsWith(QStringLiteral(" \u2022 ")))
        name.remove(0, 3);
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && isBlank(name.at(begin)))
        ++begin;
    while (end > begin && isBlank(name.at(end - 1)))
        --end;
    if (begin == end)
        return std::nullopt;
    Artist stripped = *artist;
    stripped.name = name.mid(begin, end - begin);
    return stripped;
}

// Gives the key by which paging decides whether a row is already loaded. The prefixes keep a set
// video id from ever equalling a video id, and an empty set video id is treated like a missing
// one. Keys are comparable only within one list, as Liked Music uses the bare video id.
QString PlaylistDetailViewModel::entryKey(const Song &song) const
{
    // A playlist may hold a video several times, each entry with its own set
    // video id; Liked Music lists a video once.
    if (!isLikedMusicPage() && song.playlistSetVideoId && !song.playlistSetVideoId->isEmpty())
        return QStringLiteral("set:") + *song.playlistSetVideoId;
    return isLikedMusicPage() ? song.videoId : QStringLiteral("video:") + song.videoId;
}

void PlaylistDetailViewModel::setLoadingState(const LoadingState &state)
{
    // The full comparison matters for states of one kind with different content: a second,
    // different error is still announced.
    if (m_loadingState.kind() == state.kind() && m_loadingState == state)
        return;
    m_loadingState = state;
    emit loadingStateChanged();
}

void PlaylistDetailViewModel::setHasMore(bool value)
{
    if (m_hasMore == value)
        return;
    m_hasMore = value;
    emit hasMoreChanged();
}

void PlaylistDetailViewModel::setContinuationToken(std::optional<QString> token)
{
    // Emits nothing, unlike the setters around it; views follow hasMore instead.
    m_continuationToken = std::move(token);
}

void PlaylistDetailViewModel::setRemovingTrack(bool value)
{
    if (m_isRemovingTrack == value)
        return;
    m_isRemovingTrack = value;
    emit isRemovingTrackChanged();
}

// Announces a changed total apart from replaced rows, so a new count does not make a view reset
// its list. It does not call replaceLoadedTrackVideoIds, unlike replacePlaylistDetail, so a caller
// that changes rows has to do that as well.
void PlaylistDetailViewModel::setPlaylistDetail(std::optional<PlaylistDetail> detail, DetailChange change)
{
    m_playlistDetail = std::move(detail);
    emit playlistDetailChanged();
    if (change == DetailChange::totalOnly)
        emit trackCountChanged();
    else
        emit tracksReplaced();
}

// Keeps the other fields of the current detail and swaps only rows and total. It changes no state:
// the caller stores the result, refreshes the loaded keys and emits the signals.
PlaylistDetail PlaylistDetailViewModel::rebuiltDetail(QList<Song> tracks, std::optional<qint64> trackCount) const
{
    PlaylistDetail detail = m_playlistDetail ? *m_playlistDetail : PlaylistDetail{};
    detail.tracks = std::move(tracks);
    detail.trackCount = trackCount;
    if (!detail.libraryTargetId)
        detail.libraryTargetId = m_playlist.libraryTargetId;
    return detail;
}

// ---- initial load ----------------------------------------------------------

Task<void> PlaylistDetailViewModel::ensureLoaded()
{
    return runEnsureLoaded(Self(this));
}

Task<void> PlaylistDetailViewModel::awaitLoadTask(Self self, TaskHandle<void> task)
{
    co_await awaitPlaylistTaskQuietly(task);
    // Several callers may wait for the same task, and a newer one may be stored by the time they
    // resume. Comparing the handles lets a waiter clear only the task it waited for.
    if (self && self->m_loadTask == task)
        self->m_loadTask.reset();
}

Task<void> PlaylistDetailViewModel::runEnsureLoaded(Self self)
{
    if (!self)
        co_return;
    if (self->m_loadTask)
        co_await awaitLoadTask(self, *self->m_loadTask);
    // Only an idle model is loaded. After an error this returns without a new attempt, and a load
    // started directly through load(), which stores no m_loadTask, is not waited for.
    if (!self || self->m_loadingState.kind() != LoadingState::Case::idle)
        co_return;
    // Another caller may have started one meanwhile.
    while (self->m_loadingState.kind() == LoadingState::Case::idle && self->m_loadTask) {
        co_await awaitLoadTask(self, *self->m_loadTask);
        if (!self)
            co_return;
    }
    if (self->m_loadingState.kind() != LoadingState::Case::idle)
        co_return;
    // Nothing suspends between the idle check and storing the handle, so two callers cannot both
    // start a load.
    const TaskHandle<void> started = spawn(runLoad(self, self->m_likeStatusManager, false));
    self->m_loadTask = started;
    co_await awaitLoadTask(self, started);
}

Task<void> PlaylistDetailViewModel::load(bool restartingInFlightLoad)
{
    return runLoad(Self(this), m_likeStatusManager, restartingInFlightLoad);
}

Task<void> PlaylistDetailViewModel::runLoad(Self self, Likes likes, bool restartingInFlightLoad)
{
    if (!self)
        co_return;
    const LoadingState::Case state = self->m_loadingState.kind();
    // A restart passes even while a load is running; the raised generation then makes the older
    // load drop its result.
    if (!restartingInFlightLoad && (state == LoadingState::Case::loading || state == LoadingState::Case::loadingMore))
        co_return;
    const InitialLoadContext context = self->beginInitialLoad();
    // Stays empty without a failure when the fetch found itself overtaken or its scope stale.
    // Nothing is applied then, but finishInitialLoad still has to run.
    std::optional<InitialLoadResult> result;
    std::exception_ptr failure;
    try {
        result = co_await fetchInitialLoadResult(self, context);
    } catch (...) {
        failure = std::current_exception();
    }
    // The likes object is passed in on its own because the model's member can no longer be read at
    // this point.
    if (!self) {
        // Torn down mid-load: the scope this load opened is still ours.
        if (context.likedMusicSnapshot && likes)
            likes->finishLikedMusicRequest(*context.likedMusicSnapshot);
        co_return;
    }
    if (failure) {
        if (isCancellationError(failure))
            self->handleInitialLoadCancellation(context);
        else
            self->handleInitialLoadError(failure, context);
    } else if (result) {
        self->applyInitialLoadResult(*result, context);
    }
    // Comes after applying, since it tells from m_loadedLikedMusicScope whether the list took the
    // scope over.
    self->finishInitialLoad(context);
}

PlaylistDetailViewModel::InitialLoadContext PlaylistDetailViewModel::beginInitialLoad()
{
    // A drain belongs to the list being replaced, and left in place it would make loadAllRemaining
    // wait for the old run.
    if (m_fullLoadTask) {
        m_fullLoadTask->cancel();
        m_fullLoadTask.reset();
    }
    // From here on, contexts and page requests that carry the old number no longer match.
    ++m_loadGeneration;
    // No row has been made yet. A list of two rows or fewer still counts as having its end made,
    // as -1 >= 2 - 3.
    m_furthestRowMade = -1;
    m_goingOn = false;
    std::optional<LikedMusicRequestSnapshot> snapshot;
    if (isLikedMusicPage() && m_likeStatusManager)
        snapshot = m_likeStatusManager->beginLikedMusicRequest();
    // The new scope opens before the old one closes.
    closeLoadedLikedMusicScope();
    // Both sets say what was already taken off the old list's total; the new list comes with a
    // total of its own.
    m_countedPlaylistRemovalSetVideoIDs.clear();
    m_countedFilteredLikedMusicVideoIDs.clear();
    m_pageTokens.startOver();
    m_nextPageFailure->clear();
    setLoadingState(LoadingState::loading());
    // m_hasMore may still hold the old list's value here; the empty token is what keeps paging
    // from going on until the load is applied.
    setContinuationToken(std::nullopt);
    qCDebug(lcAPI, "Loading playlist: %s, ID: %s", qUtf8Printable(m_playlist.title), qUtf8Printable(m_playlist.id));
    return InitialLoadContext{m_loadGeneration, snapshot};
}

bool PlaylistDetailViewModel::canApplyInitialLoad(const InitialLoadContext &context)
{
    // The two refusals differ. An overtaken load must not touch the state, which the newer one
    // owns. A load that is current but whose scope went stale returns the model to idle, so that
    // ensureLoaded can load it again.
    if (context.generation != m_loadGeneration)
        return false;
    if (isCurrentLikedMusicScope(context.likedMusicSnapshot))
        return true;
    setLoadingState(LoadingState::idle());
    return false;
}

Task<std::optional<PlaylistDetailViewModel::InitialLoadResult>>
PlaylistDetailViewModel::fetchInitialLoadResult(Self self, InitialLoadContext context)
{
    YTMusicClientProtocol *client = self->m_client;
    if (!client)
        throw YTMusicError::notAuthenticated();
    Task<PlaylistTracksResponse> call = client->getPlaylist(self->m_playlist.id);
    PlaylistTracksResponse response = co_await call;
    // Checked after the wait, when the model may be gone or a newer load begun.
    if (!self || !self->canApplyInitialLoad(context))
        co_return std::nullopt;
    PlaylistDetail detail = std::move(response.detail);
    std::optional<QString> token = std::move(response.continuationToken);
    bool hasMore = token.has_value();

    const std::optional<QList<Song>> radioTracks = co_await fetchRadioPlaylistTracksIfNeeded(self);
    if (!self)
        co_return std::nullopt;
    // The queue's list is taken only when it is longer. With 100 rows from both, the browse result
    // stays together with its token, and paging goes on as usual.
    if (radioTracks) {
        if (!self->canApplyInitialLoad(context))
            co_return std::nullopt;
        // The queue returned the whole list: nothing is left to page.
        if (detail.tracks.size() < radioTracks->size()) {
            detail = self->detailByReplacingRadioTracks(detail, *radioTracks);
            token.reset();
            hasMore = false;
        }
    }
    // Runs after the radio rows are in place, because the merged total and the fallback thumbnail
    // are taken from the rows.
    detail = self->detailByMergingOriginalPlaylistMetadata(detail);

    QList<DeferredLikedMusicMetadata> deferred;
    if (context.likedMusicSnapshot) {
        std::optional<LikedMusicDetailResult> reconciled =
            self->reconciledLikedMusicDetail(detail, *context.likedMusicSnapshot);
        // No reconciliation means the rows cannot be matched with the like state, so nothing is
        // shown and the model returns to idle.
        if (!reconciled) {
            self->setLoadingState(LoadingState::idle());
            co_return std::nullopt;
        }
        detail = std::move(reconciled->detail);
        deferred = std::move(reconciled->deferredMetadata);
    }
    // The service may still list an entry whose removal is confirmed or under way; filtering here
    // keeps it from coming back with a reload.
    detail = self->filterPlaylistRemovals(detail);
    co_return InitialLoadResult{std::move(detail), hasMore, std::move(token), std::move(deferred)};
}

void PlaylistDetailViewModel::applyInitialLoadResult(const InitialLoadResult &result,
                                                     const InitialLoadContext &context)
{
    // A newer load owns the state; a stale Liked Music scope leaves it idle.
    if (!canApplyInitialLoad(context))
        return;
    // The detail and the loaded keys are both in place before the signals, so a slot that reads
    // the model sees them agree.
    m_playlistDetail = result.detail;
    replaceLoadedTrackVideoIds(result.detail.tracks);
    emit playlistDetailChanged();
    emit tracksReplaced();
    m_loadedLikedMusicAccountID =
        context.likedMusicSnapshot ? std::optional(context.likedMusicSnapshot->accountID) : std::nullopt;
    // A Liked Music list with further pages keeps its scope until the last.
    m_loadedLikedMusicScope = result.hasMore ? context.likedMusicSnapshot : std::nullopt;
    // The flag and the cursor are set before the loaded state, because the paging check that
    // follows needs all three.
    setHasMore(result.hasMore);
    setContinuationToken(result.hasMore ? result.continuationToken : std::nullopt);
    setLoadingState(LoadingState::loaded());
    // The view makes the rows in view as the list resets, before it knows
    // it has more: a first page whose end is made asks for the next here.
    askIfEndMade();
    const qsizetype loaded = result.detail.tracks.size();
    qCInfo(lcAPI, "Playlist loaded: %lld loaded tracks, total: %lld, hasMore: %s", qint64(loaded),
           qint64(result.detail.trackCount.value_or(loaded)), result.hasMore ? "true" : "false");
    // Started last, once the rows this metadata belongs to are in the list.
    startDeferredLikedMusicMetadataTasks(result.deferredLikedMusicMetadata);
}

void PlaylistDetailViewModel::handleInitialLoadCancellation(const InitialLoadContext &context)
{
    // An overtaken load is usually cancelled by its successor's arrival or simply ends late;
    // either way the state is no longer its own.
    if (context.generation != m_loadGeneration)
        return;
    if (isCurrentLikedMusicScope(context.likedMusicSnapshot))
        qCDebug(lcAPI, "Playlist detail load cancelled");
    // Idle and not an error: nothing is reported to the user, and the next ensureLoaded starts
    // afresh.
    setLoadingState(LoadingState::idle());
}

void PlaylistDetailViewModel::handleInitialLoadError(const std::exception_ptr &error,
                                                     const InitialLoadContext &context)
{
    // A newer load owns the state; a stale Liked Music scope leaves it idle.
    if (!canApplyInitialLoad(context))
        return;
    logLoadFailure(lcAPI(), "Failed to load playlist: ", error);
    // ensureLoaded does not leave this state by itself, as it acts only on idle; load() does.
    setLoadingState(LoadingState::error(LoadingError::from(error)));
}

void PlaylistDetailViewModel::finishInitialLoad(const InitialLoadContext &context)
{
    // A list with further pages has taken the scope over, the two are equal, and
    // closeLoadedLikedMusicScope ends it later. A complete, failed or overtaken load has not, so
    // its scope is finished here.
    if (context.likedMusicSnapshot && m_loadedLikedMusicScope != context.likedMusicSnapshot && m_likeStatusManager)
        m_likeStatusManager->finishLikedMusicRequest(*context.likedMusicSnapshot);
}

Task<std::optional<QList<Song>>> PlaylistDetailViewModel::fetchRadioPlaylistTracksIfNeeded(Self self)
{
    const QString id = self->m_playlist.id;
    const bool isRadio = isRadioPlaylistID(id);
    qCDebug(lcAPI, "Playlist ID: %s, isRadioPlaylist: %s", qUtf8Printable(id), isRadio ? "true" : "false");
    if (!isRadio)
        co_return std::nullopt;
    qCInfo(lcAPI, "Radio playlist detected, fetching all tracks via queue API");
    YTMusicClientProtocol *client = self->m_client;
    // An empty result means either that this is no radio playlist or that the queue request
    // failed; in both cases the caller keeps the browse result.
    try {
        Task<QList<Song>> call = client->getPlaylistAllTracks(id);
        co_return co_await call;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // Cancellation must not turn into the fallback below: it is thrown on, so that runLoad
        // takes its cancellation path.
        if (isCancellationError(failure))
            throw CancellationError();
        qCCritical(lcAPI, "Queue API failed, using browse results: %s", qUtf8Printable(localizedDescription(failure)));
    }
    co_return std::nullopt;
}

PlaylistDetail PlaylistDetailViewModel::detailByReplacingRadioTracks(const PlaylistDetail &detail,
                                                                     const QList<Song> &radioTracks) const
{
    qCInfo(lcAPI, "Queue API returned %lld tracks (vs %lld from browse)", qint64(radioTracks.size()),
           qint64(detail.tracks.size()));
    PlaylistDetail replaced = detail;
    // The total is the queue's own length, as no page follows it.
    replaced.trackCount = radioTracks.size();
    replaced.canDelete = detail.canDelete || m_playlist.canDelete;
    replaced.tracks = PlaylistPlaybackActions::tracksForPlaylistPlayback(detail.tracks, radioTracks);
    if (!replaced.libraryTargetId)
        replaced.libraryTargetId = m_playlist.libraryTargetId;
    return replaced;
}

PlaylistDetail PlaylistDetailViewModel::detailByMergingOriginalPlaylistMetadata(const PlaylistDetail &detail) const
{
    std::optional<QUrl> thumbnail = detail.thumbnailURL;
    // The order is the fetched thumbnail, then the playlist's own, then that of the first track.
    if (!thumbnail)
        thumbnail = m_playlist.thumbnailURL;
    if (!thumbnail && !detail.tracks.isEmpty())
        thumbnail = detail.tracks.first().thumbnailURL;
    const bool replaceTitle = detail.title == kUnknownPlaylistTitle && m_playlist.title != kUnknownPlaylistTitle;
    // A detail with a usable title and thumbnail is returned as it is. The other fields are filled
    // in only when one of these two needs replacing.
    if (!replaceTitle && (detail.thumbnailURL || !thumbnail))
        return detail;
    PlaylistDetail merged = detail;
    merged.id = m_playlist.id;
    if (replaceTitle)
        merged.title = m_playlist.title;
    if (!merged.description)
        merged.description = m_playlist.description;
    merged.thumbnailURL = thumbnail;
    if (!merged.author)
        merged.author = stripSongCountAuthor(m_playlist.author);
    // The largest count known wins: 100 loaded rows, no reported total and 240 from the playlist
    // give 240.
    merged.trackCount = std::max({qint64(detail.tracks.size()), detail.trackCount.value_or(0),
                                  m_playlist.trackCount.value_or(0)});
    merged.canDelete = detail.canDelete || m_playlist.canDelete;
    if (!merged.libraryTargetId)
        merged.libraryTargetId = m_playlist.libraryTargetId;
    return merged;
}

// ---- refresh and replacement ---------------------------------------------

Task<bool> PlaylistDetailViewModel::performRefresh()
{
    return runPerformRefresh(Self(this), m_likeStatusManager);
}

Task<bool> PlaylistDetailViewModel::runPerformRefresh(Self self, Likes likes)
{
    if (!self)
        co_return false;
    self->cancelAllLiveSyncTasks();
    // Emptying the detail also closes the old scope and clears the loaded keys, so the old rows
    // are gone before the new request starts.
    self->replacePlaylistDetail(std::nullopt);
    self->setHasMore(false);
    self->setContinuationToken(std::nullopt);
    co_await runLoad(self, likes, true);
    // The model may have been destroyed during the load, so self is tested before its state is
    // read.
    co_return self && self->m_loadingState.kind() == LoadingState::Case::loaded && self->m_playlistDetail;
}

void PlaylistDetailViewModel::replacePlaylistDetail(std::optional<PlaylistDetail> detail)
{
    m_playlistDetail = std::move(detail);
    // Only an empty detail ends the scope and forgets the account. When rollback puts an earlier
    // detail back, both are left as they are.
    if (!m_playlistDetail) {
        closeLoadedLikedMusicScope();
        m_loadedLikedMusicAccountID.reset();
    }
    replaceLoadedTrackVideoIds(m_playlistDetail ? m_playlistDetail->tracks : QList<Song>());
    emit playlistDetailChanged();
    emit tracksReplaced();
}

void PlaylistDetailViewModel::closeLoadedLikedMusicScope()
{
    if (!m_loadedLikedMusicScope)
        return;
    // The member is emptied before the call, so if the call leads back here, the scope is not
    // finished a second time.
    const LikedMusicRequestSnapshot scope = *std::exchange(m_loadedLikedMusicScope, std::nullopt);
    if (m_likeStatusManager)
        m_likeStatusManager->finishLikedMusicRequest(scope);
}

} // namespace tamro
