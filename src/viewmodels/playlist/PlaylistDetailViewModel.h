#pragma once

// The state behind one playlist, album, Liked Music or uploads page: the
// first page and its refresh, further pages on demand and the drain of all
// of them, Liked Music kept in step with the user's likes, and optimistic
// removal of one entry at a time.
//
// Staleness is caught by generations, not locks: every step after a
// suspension compares the generation it started with (and, on Liked Music,
// the like store's request scope) and drops its result when either moved.
// The class's own tasks hold it by QPointer and touch nothing after
// resuming into a destroyed object; a Liked Music request scope they opened
// is still finished through the like store.

#include "PageModels.h"
#include "PlaylistLikesPort.h"
#include "async/Clock.h"
#include "async/WaiterList.h"
#include "models/LoadingState.h"
#include "models/PageTokens.h"
#include "models/Playlist.h"
#include "services/api/parsers/PlaylistParser.h"
#include "services/library/LibraryPorts.h"
#include "widgets/NextPageFailure.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <optional>

namespace tamro {

class YTMusicClientProtocol;

class PlaylistDetailViewModel final : public PlaylistPageModel, public PlaylistTrackRemovalPort
{
    Q_OBJECT
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)
    Q_PROPERTY(bool isRemovingTrack READ isRemovingTrack NOTIFY isRemovingTrackChanged)

public:
    PlaylistDetailViewModel(Playlist playlist, YTMusicClientProtocol *client, PlaylistLikesPort *likeStatusManager,
                            Clock &clock = Clock::system(), QObject *parent = nullptr);
    ~PlaylistDetailViewModel() override;

    // Ids. Liked Music: one leading "VL" removed, the rest is "LM".
    static bool isLikedMusicID(const QString &id);
    // Radio: contains "RDCLAK" or begins with "RD".
    static bool isRadioPlaylistID(const QString &id);
    // A listing row's author without the song count it may carry; none
    // when only the count was there.
    static std::optional<Artist> stripSongCountAuthor(const std::optional<Artist> &artist);

    const LoadingState &loadingState() const { return m_loadingState; }
    const std::optional<PlaylistDetail> &playlistDetail() const { return m_playlistDetail; }
    bool hasMore() const { return m_hasMore; }
    // The failed next page; the cursor stays, so Retry asks for it again.
    NextPageFailure *nextPageFailure() const { return m_nextPageFailure; }
    const Playlist &playlist() const { return m_playlist; }
    YTMusicClientProtocol *client() const { return m_client; }

    // ---- initial load and refresh -----------------------------------------
    Task<void> ensureLoaded() override;
    Task<void> load(bool restartingInFlightLoad);
    Task<bool> performRefresh() override;
    void replacePlaylistDetail(std::optional<PlaylistDetail> detail);

    // ---- paging ------------------------------------------------------------
    void loadMoreIfNeeded(qsizetype appearingAt);
    // The list's last rows are made (its end is in view or near it).
    bool endRowsMade() const;
    Task<void> loadMore();
    Task<void> loadAllRemaining();

    // ---- Liked Music live sync ---------------------------------------------
    void handleLikeStatusChange(const LikeStatusPort::Event &event) override;

    // ---- removal -----------------------------------------------------------
    bool isRemovingTrack() const override { return m_isRemovingTrack; }
    QString playlistId() const override { return m_playlist.id; }
    std::optional<PlaylistTrackRemovalSnapshot> beginOptimisticTrackRemoval(const QString &setVideoId) override;
    void confirmTrackRemoval(const PlaylistTrackRemovalSnapshot &snapshot) override;
    Task<void> rollbackTrackRemoval(PlaylistTrackRemovalSnapshot snapshot) override;
    Task<void> waitForTrackRemovalToFinish();

signals:
    void loadingStateChanged();
    void hasMoreChanged();
    void isRemovingTrackChanged();
    // Every assignment of the detail; one of the signals after it says what
    // changed, so a list model moves rows instead of resetting.
    void playlistDetailChanged();
    void tracksReplaced();
    void tracksAppended(qsizetype first, qsizetype count);
    void tracksInserted(qsizetype first, qsizetype count);
    void tracksRemoved(qsizetype first, qsizetype count);
    void trackCountChanged();

private:
    using Self = QPointer<PlaylistDetailViewModel>;
    using Likes = QPointer<PlaylistLikesPort>;

    struct InitialLoadContext
    {
        qint64 generation = 0;
        std::optional<LikedMusicRequestSnapshot> likedMusicSnapshot;
    };
    struct DeferredLikedMusicMetadata
    {
        QString videoId;
        bool addsLikedMusicMembership = false;
    };
    struct InitialLoadResult
    {
        PlaylistDetail detail;
        bool hasMore = false;
        std::optional<QString> continuationToken;
        QList<DeferredLikedMusicMetadata> deferredLikedMusicMetadata;
    };
    struct LikedMusicDetailResult
    {
        PlaylistDetail detail;
        QList<DeferredLikedMusicMetadata> deferredMetadata;
    };
    struct ContinuationDrainBatch
    {
        qint64 generation = 0;
        QString continuation;
        PlaylistDetail currentDetail;
        std::optional<LikedMusicRequestSnapshot> likedMusicSnapshot;
    };
    struct ContinuationReconciliation
    {
        QList<Song> tracks;
        QSet<QString> filteredVideoIDs;
        QSet<QString> membershipVideoIDs;
        QList<DeferredLikedMusicMetadata> deferredMetadata;
    };
    // A reconciled list without the inserted songs too incomplete to show,
    // which are fetched instead.
    struct DeferredSplit
    {
        QList<Song> tracks;
        QList<DeferredLikedMusicMetadata> deferred;
        QSet<QString> deferredIds;
    };
    struct LiveSyncTask
    {
        QUuid id;
        std::optional<LikedMusicRequestSnapshot> snapshot;
        TaskHandle<void> task;
    };
    enum class DetailChange { replaced, totalOnly };

    // Notifying setters: equal values are stored silently.
    void setLoadingState(const LoadingState &state);
    void setHasMore(bool value);
    void setContinuationToken(std::optional<QString> token);
    void setRemovingTrack(bool value);
    void setPlaylistDetail(std::optional<PlaylistDetail> detail, DetailChange change);
    // The shown detail with new tracks and total.
    PlaylistDetail rebuiltDetail(QList<Song> tracks, std::optional<qint64> trackCount) const;
    bool isLikedMusicPage() const { return isLikedMusicID(m_playlist.id); }
    // How "already shown" tells entries apart on this page.
    QString entryKey(const Song &song) const;

    // initial load
    static Task<void> runEnsureLoaded(Self self);
    // Waits for a load task, then clears the field if it still holds it.
    static Task<void> awaitLoadTask(Self self, TaskHandle<void> task);
    static Task<void> runLoad(Self self, Likes likes, bool restartingInFlightLoad);
    static Task<bool> runPerformRefresh(Self self, Likes likes);
    InitialLoadContext beginInitialLoad();
    static Task<std::optional<InitialLoadResult>> fetchInitialLoadResult(Self self, InitialLoadContext context);
    void applyInitialLoadResult(const InitialLoadResult &result, const InitialLoadContext &context);
    void handleInitialLoadCancellation(const InitialLoadContext &context);
    void handleInitialLoadError(const std::exception_ptr &error, const InitialLoadContext &context);
    void finishInitialLoad(const InitialLoadContext &context);
    bool canApplyInitialLoad(const InitialLoadContext &context);
    static Task<std::optional<QList<Song>>> fetchRadioPlaylistTracksIfNeeded(Self self);
    PlaylistDetail detailByReplacingRadioTracks(const PlaylistDetail &detail, const QList<Song> &radioTracks) const;
    PlaylistDetail detailByMergingOriginalPlaylistMetadata(const PlaylistDetail &detail) const;

    // paging
    // With more to come and the list's end made, asks for the next page,
    // busy from then on.
    void askIfEndMade();
    // Whether the page just applied leaves the list's end made with more to
    // come: the list then stays busy until its next page is asked.
    bool goesOn() const;
    // A page applied: the list is loaded, or kept busy when it goes on.
    void settleApplied();
    // A list kept busy for a next page that is not asked after all is loaded.
    void settleGoingOn();
    static Task<void> runLoadMore(Self self);
    static Task<bool> loadMoreBatch(Self self, std::optional<qint64> generation);
    static Task<bool> performLoadMoreBatch(Self self, std::optional<qint64> generation);
    bool applyRemainingTracksResponse(const PlaylistContinuationResponse &response, ContinuationDrainBatch batch);
    std::optional<ContinuationReconciliation> reconcileContinuationTracks(const QList<Song> &tracks,
                                                                          const std::optional<LikedMusicRequestSnapshot> &snapshot);
    static Task<void> runLoadAllRemaining(Self self);
    static Task<void> drain(Self self, qint64 generation);
    void closeLoadedLikedMusicScope();

    // Liked Music live sync
    // A title other than "Loading..." and one artist with a real name.
    static bool hasCompleteLikedMusicMetadata(const Song &song);
    static DeferredSplit splitDeferredLikedMusicSongs(const LikedMusicReconciliation &reconciliation);
    std::optional<LikedMusicDetailResult> reconciledLikedMusicDetail(const PlaylistDetail &detail,
                                                                     const LikedMusicRequestSnapshot &snapshot);
    void startDeferredLikedMusicMetadataTasks(const QList<DeferredLikedMusicMetadata> &deferred);
    bool isCurrentLikedMusicScope(const std::optional<LikedMusicRequestSnapshot> &snapshot) const;
    void startLiveSyncTask(const QString &videoId, bool addsLikedMusicMembership);
    void cancelLiveSyncTask(const QString &videoId);
    static Task<void> runLiveSyncTask(Self self, Likes likes, QString videoId, QUuid taskID,
                                      std::optional<LikedMusicRequestSnapshot> snapshot, bool addsLikedMusicMembership);
    static Task<void> fetchAndInsertLiveSyncedLikedSong(Self self, QString videoId, QUuid taskID,
                                                        std::optional<LikedMusicRequestSnapshot> snapshot,
                                                        bool addsLikedMusicMembership);
    void insertLiveSyncedLikedSong(const Song &song, bool addsLikedMusicMembership);
    void removeLiveSyncedLikedSong(const QString &videoId);
    void cancelAllLiveSyncTasks();
    void invalidateLikedMusicPagination(std::optional<qint64> generation);
    void replaceLoadedTrackVideoIds(const QList<Song> &songs);
    void insertLoadedTrackVideoIds(const QList<Song> &songs);

    // removal
    void finishTrackRemoval();
    PlaylistDetail filterPlaylistRemovals(const PlaylistDetail &detail);
    void applySkippedRemovalCount(qsizetype count, const PlaylistDetail &detail);
    bool isRemovedEntry(const Song &song) const;

    LoadingState m_loadingState = LoadingState::idle();
    std::optional<PlaylistDetail> m_playlistDetail;
    bool m_hasMore = false;
    const Playlist m_playlist;
    YTMusicClientProtocol *const m_client;
    const Likes m_likeStatusManager;
    Clock &m_clock;
    NextPageFailure *m_nextPageFailure;
    std::optional<QString> m_continuationToken;
    QHash<QString, LiveSyncTask> m_liveSyncTasks;
    qint64 m_loadGeneration = 0;
    QSet<QString> m_loadedTrackVideoIds;
    // entryKey() of every shown row; the video ids on Liked Music.
    QSet<QString> m_loadedEntryKeys;
    PageTokens m_pageTokens{QStringLiteral("playlist")};
    // The furthest row made in this load (loadMoreIfNeeded): a page that
    // came while the list's end was already made asks for the next itself.
    qsizetype m_furthestRowMade = -1;
    // Busy between a page applied and the next one asked (goesOn).
    bool m_goingOn = false;
    std::optional<LikedMusicRequestSnapshot> m_loadedLikedMusicScope;
    std::optional<QString> m_loadedLikedMusicAccountID;
    QSet<QString> m_countedFilteredLikedMusicVideoIDs;
    QSet<QString> m_confirmedRemovedPlaylistSetVideoIDs;
    QSet<QString> m_countedPlaylistRemovalSetVideoIDs;
    std::optional<QString> m_pendingRemovedPlaylistSetVideoID;
    bool m_isRemovingTrack = false;
    std::optional<TaskHandle<void>> m_loadTask;
    std::optional<TaskHandle<void>> m_fullLoadTask;
    std::optional<TaskHandle<bool>> m_pagingTask;
    WaiterList m_trackRemovalWaiters;
};

} // namespace tamro
