/*
 * Declares one class that combines the fence, the queues for playlist and album writes, the
 * running deletions and the artist follow-ups. Public write calls wrap private bodies: playlist
 * and album calls go through enqueueMutation(), podcast, artist and song calls through
 * runTrackedAccountBoundaryMutation(), and deletions keep a map of their own. The bodies carry a
 * generation noted at the start and compare it again after they have been suspended. The templates
 * at the end let a tracked write return a value; they are defined here so that callers can
 * instantiate them.
 */
#pragma once

// Every write to the account's library, and the account-boundary fence they
// all pass. A write is sent for the account signed in when it started; an
// identity change (begin/end/drain, installed on the sign-in and account
// services) stops pending writes and waits for them to end. One instance
// per process (shared()); tests build their own. Main thread only.

#include "async/Clock.h"
#include "async/Error.h"
#include "async/Task.h"
#include "models/Album.h"
#include "models/Artist.h"
#include "models/Playlist.h"
#include "models/Podcast.h"
#include "models/Song.h"
#include "models/library/InsertionOrderedMap.h"
#include "services/library/LibraryMutationBroadcaster.h"
#include "services/library/LibraryPorts.h"
#include "services/player/PlayerTypes.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QAbstractNetworkCache;

namespace tamro {

class APICache;
class LibraryViewModel;
class YTMusicClientProtocol;

// The result slot of a tracked write with a value; empty while pending.
template<class T>
using TrackedMutationResult = std::optional<T>;

// Holds the broadcaster, cache and clock by reference, so these have to outlive it. The maps and
// counters are not locked; coroutines that share them interleave at co_await, so what was tested
// before a suspension has to be tested again after it.
class LibraryMutationActions : public QObject
{
    Q_OBJECT

public:
    using Operation = std::function<Task<void>()>;
    using Callback = std::function<void()>;
    using Condition = std::function<bool()>;

    // Pause between the local update after an accepted playlist or album write and the
    // reconciliation; a caller may pass another value.
    static constexpr Duration defaultReconciliationDelay = std::chrono::milliseconds(500);
    // Fixed for deletions, as deletePlaylist() takes no delay.
    static constexpr Duration deletionReconciliationDelay = std::chrono::milliseconds(500);
    // Pause between a podcast write and the refresh that checks it.
    static constexpr Duration podcastReconciliationDelay = std::chrono::milliseconds(500);
    // One entry per attempt, slept before that attempt: the first refresh starts 2 s after the
    // follow-up begins, the second 3 s after the first attempt has ended. A further entry means a
    // further attempt.
    static inline const QList<Duration> artistReconciliationRetryDelays{std::chrono::seconds(2),
                                                                        std::chrono::seconds(3)};

    LibraryMutationActions(LibraryMutationBroadcaster &broadcaster, APICache &cache, Clock &clock,
                           QObject *parent = nullptr);
    // The coroutines started here use the object's members, so it has to outlive them.
    ~LibraryMutationActions() override;

    // The process-wide instance over the shared broadcaster, response cache
    // and system clock, built on first use.
    static LibraryMutationActions &shared();

    // Neighbours; each may be absent.
    void setSidebarPins(SidebarPinsPort *pins) { m_sidebarPins = pins; }
    SidebarPinsPort *sidebarPins() const { return m_sidebarPins; }
    // The music client's network disk cache, cleared with the response cache.
    void setNetworkCache(QAbstractNetworkCache *cache);

    // ---- Fence -------------------------------------------------------------
    std::uint64_t accountBoundaryGeneration() const { return m_accountBoundaryGeneration; }
    // Number of begins still without their end; above 0 the fence refuses writes.
    int accountBoundaryDepth() const { return m_accountBoundaryDepth; }
    // Stays true after a begin until the cancelled work has ended, which can be later than the
    // matching end.
    bool hasAccountBoundaryDrainTask() const { return m_accountBoundaryDrainTask.has_value(); }
    // Tells whether work that noted `generation` may go on. The answer can change at a co_await,
    // so a body asks again after one.
    bool isAccountBoundaryCurrent(std::uint64_t generation) const;

    // Closes the fence, cancels pending work and starts the drain, but does not wait for it. Needs
    // one endAccountBoundary() per call.
    void beginAccountBoundary();
    // Lowers the depth by one. Writes stay refused until the drain has ended too. An end without a
    // begin is logged and leaves 0.
    void endAccountBoundary();
    // Returns when no drain is left, at once if there is none. Errors of the drained tasks are not
    // passed on.
    Task<void> awaitAccountBoundaryDrain();
    // Raises the generation and cancels pending work but leaves the depth alone and starts no
    // drain. With no boundary open, a new write is therefore admitted right after it.
    void invalidateAllPendingMutations();

    // Runs `operation` as a registered task that a boundary can cancel and drain. Throws
    // CancellationError without calling it when the fence is closed, and otherwise rethrows what
    // it throws.
    Task<void> runTrackedAccountBoundaryMutation(Operation operation);
    // As above for an operation with a result. T has to be movable; the value is given out when
    // the fence is still open at the end of the operation, otherwise CancellationError is thrown.
    template<class T>
    Task<T> withAccountBoundaryTracking(std::function<Task<T>()> operation);

    // This and the next four drop their entries first, then cancel, and do not wait for the tasks
    // to end. They leave the fence's generation as it is.
    void cancelAllPendingAccountBoundaryMutations();
    void cancelAllPendingPlaylistDeletions();
    void cancelAllPendingPlaylistMutations();
    void cancelAllPendingAlbumMutations();
    void cancelAllArtistReconciliationTasks();

    // Clears the cached library pages and add-to-playlist menus, then the
    // network disk cache.
    void invalidateResponseCaches();

    // ---- Playlists ---------------------------------------------------------
    Task<void> addPlaylistToLibrary(Playlist playlist, YTMusicClientProtocol &client,
                                    LibraryViewModel *libraryViewModel,
                                    Duration reconciliationDelay = defaultReconciliationDelay,
                                    Callback onMutationApplied = {});
    // `onMutationApplied` runs once the service has accepted the call and local state is updated,
    // before the pause. The returned task ends later, after the reconciliation.
    Task<void> removePlaylistFromLibrary(Playlist playlist, YTMusicClientProtocol &client,
                                         LibraryViewModel *libraryViewModel,
                                         Duration reconciliationDelay = defaultReconciliationDelay,
                                         Callback onMutationApplied = {});
    // True while an add or remove of this playlist is queued or running, its pause and
    // reconciliation included. Deletions do not count.
    bool isPlaylistMutationPending(const QString &playlistId) const;

    // ---- Albums ------------------------------------------------------------
    Task<void> addAlbumToLibrary(Album album, QString targetPlaylistId, YTMusicClientProtocol &client,
                                 LibraryViewModel *libraryViewModel,
                                 Duration reconciliationDelay = defaultReconciliationDelay,
                                 Callback onMutationApplied = {});
    // Album writes are queued by `targetPlaylistId`, so an add and a remove with the same target
    // run one after the other.
    Task<void> removeAlbumFromLibrary(Album album, QString targetPlaylistId, YTMusicClientProtocol &client,
                                      LibraryViewModel *libraryViewModel,
                                      Duration reconciliationDelay = defaultReconciliationDelay,
                                      Callback onMutationApplied = {});

    // ---- Deletion ----------------------------------------------------------
    Task<void> deletePlaylist(Playlist playlist, YTMusicClientProtocol &client, LibraryViewModel *libraryViewModel,
                              std::optional<MusicAccountMutationOwner> owner, Condition whileValid);

    // ---- Podcasts ----------------------------------------------------------
    Task<void> subscribeToPodcast(PodcastShow show, YTMusicClientProtocol &client, LibraryViewModel *libraryViewModel);
    // The view model may be null: the call is sent and the caches are cleared, without a local
    // update or a refresh.
    Task<void> unsubscribeFromPodcast(PodcastShow show, YTMusicClientProtocol &client,
                                      LibraryViewModel *libraryViewModel);

    // ---- Artists -----------------------------------------------------------
    Task<void> subscribeToArtist(Artist artist, QString channelId, YTMusicClientProtocol &client,
                                 LibraryViewModel *libraryViewModel);
    // The view model changes before the call is sent and is changed back if the call fails. The
    // returned task does not wait for the follow-up attempts.
    Task<void> unsubscribeFromArtist(Artist artist, QString channelId, YTMusicClientProtocol &client,
                                     LibraryViewModel *libraryViewModel);
    // The ids one artist can be listed under, `channelId` first and without duplicates.
    static QStringList artistLibraryAliases(const Artist &artist, const QString &channelId);
    // Counts superseded follow-ups too, until they have ended.
    qsizetype artistReconciliationCount() const { return m_artistReconciliationTasks.size(); }
    // Id of the newest follow-up for the channel; nullopt when none was started, it has ended or a
    // boundary has dropped it.
    std::optional<QString> latestArtistReconciliationID(const QString &channelId) const;

    // ---- Songs in playlists ------------------------------------------------
    // Neither fails towards its caller.
    Task<void> addSongToPlaylist(Song song, AddToPlaylistOption playlist, YTMusicClientProtocol &client);
    // Without a playlistSetVideoId nothing is sent and an error haptic is given. `page` may be
    // destroyed while the call runs.
    Task<void> removeSongFromPlaylist(Song song, PlaylistTrackRemovalPort &page, YTMusicClientProtocol &client);

signals:
    // After every invalidateResponseCaches().
    void responseCachesInvalidated();

private:
    // Owners of queued writes: the identity of the caller's view model, or
    // 0 when none was passed.
    using Owner = quintptr;
    // Says when a write was queued: it is stale once the queue's counter for `owner` no longer
    // equals `generation`.
    struct MutationContext
    {
        Owner owner = 0;
        std::uint64_t generation = 0;
    };
    // The owner is kept beside the task because cancelAll() has to raise counters of owners that
    // have no entry in `generations` yet.
    struct PendingMutation
    {
        Owner owner = 0;
        TaskHandle<void> task;
    };
    // The per-key queue shared by playlist and album writes.
    struct MutationQueue
    {
        // Writes that wait or run, by the id of the write.
        InsertionOrderedMap<QUuid, PendingMutation> pending;
        // From a key to the id of its newest write, the one that the next write of that key waits
        // for.
        QHash<QString, QUuid> latest;
        // Raised by cancelAll(). A missing entry means 0, and entries are not removed, so the
        // number an old write holds does not become current again.
        QHash<Owner, std::uint64_t> generations;
    };
    using QueuedOperation = std::function<Task<void>(MutationContext)>;

    // Two requests are the same deletion if both the playlist key and the owner agree. A missing
    // owner matches just a missing owner.
    struct PlaylistDeletionKey
    {
        QString playlistId;
        std::optional<MusicAccountMutationOwner> owner;
        friend bool operator==(const PlaylistDeletionKey &, const PlaylistDeletionKey &) = default;
    };
    friend size_t qHash(const PlaylistDeletionKey &key, size_t seed);
    // The id tells entries apart when a key is used again: a deletion that ends late leaves the
    // entry of its successor alone.
    struct PendingPlaylistDeletion
    {
        QUuid id;
        TaskHandle<void> task;
    };

    Task<void> trackedBody(std::uint64_t generation, Operation operation);
    template<class T>
    Task<void> storeTrackedValue(std::function<Task<T>()> operation, std::shared_ptr<TrackedMutationResult<T>> slot,
                                 std::uint64_t generation);
    // Static, working on handles passed in, because the maps have been emptied by the time it
    // runs.
    static Task<void> drain(QList<TaskHandle<void>> writes, QList<TaskHandle<void>> reconciliations);
    Task<void> clearDrainWhenDone(TaskHandle<void> drainTask);

    // Waits for earlier writes of `key`, runs `operation` and returns when that has ended. The
    // reference to `queue` is used after suspensions, so it has to name a queue that lives on,
    // such as a member.
    Task<void> enqueueMutation(MutationQueue &queue, QString key, LibraryViewModel *libraryViewModel,
                               QueuedOperation operation);
    Task<void> runQueued(MutationQueue &queue, TaskHandle<void> previous, std::uint64_t boundaryGeneration,
                         MutationContext context, QueuedOperation operation);
    void checkMutationIsCurrent(const MutationQueue &queue, std::uint64_t generation, Owner owner) const;
    bool isMutationCurrent(const MutationQueue &queue, const MutationContext &context) const;
    // Makes the queue's writes stale, running ones included, and cancels them.
    static void cancelAll(MutationQueue &queue);

    // What sets a playlist write apart from an album write; the queue, the
    // call, the pause and the reconciliation walk are the same for both.
    struct LibraryWrite
    {
        bool adding = true;
        QString playlistId; // what the call subscribes to
        const char *noun = ""; // for the log lines
        QString title;
        Callback applyLocally; // after the call, before onMutationApplied
        // Puts the written state back into a view model that differs from it and does nothing to
        // one that agrees.
        LibraryMutationBroadcaster::Reassert reassert;
    };
    LibraryWrite playlistWrite(bool adding, const Playlist &playlist, LibraryViewModel *libraryViewModel);
    LibraryWrite albumWrite(bool adding, const Album &album, const QString &targetPlaylistId,
                            LibraryViewModel *libraryViewModel);
    Task<void> queueLibraryWrite(MutationQueue &queue, QString key, LibraryViewModel *libraryViewModel,
                                 LibraryWrite write, YTMusicClientProtocol &client, Duration reconciliationDelay,
                                 Callback onMutationApplied);
    // The body of both kinds of write. Errors of a write that is still current are logged and
    // rethrown; the others become CancellationError.
    Task<void> performLibraryWrite(MutationQueue *queue, LibraryWrite write, LiveRef<YTMusicClientProtocol> client,
                                   Duration reconciliationDelay, Callback onMutationApplied, MutationContext context);

    // Starts with pins and list entries already taken out by deletePlaylist(); `removedPins` and
    // `receipt` are what it needs to put them back.
    Task<void> runPlaylistDeletion(Playlist playlist, LiveRef<YTMusicClientProtocol> client,
                                   QPointer<LibraryViewModel> libraryViewModel, Condition stillValid,
                                   QList<SidebarPinsPort::RemovedPin> removedPins,
                                   LibraryMutationBroadcaster::PlaylistRemovalReceipt receipt);

    Task<void> trackPodcastWrite(bool subscribing, PodcastShow show, YTMusicClientProtocol &client,
                                 LibraryViewModel *libraryViewModel);
    Task<void> podcastBody(bool subscribing, PodcastShow show, LiveRef<YTMusicClientProtocol> client,
                           QPointer<LibraryViewModel> libraryViewModel, std::uint64_t generation);

    Task<void> trackArtistWrite(bool subscribing, Artist artist, QString channelId, YTMusicClientProtocol &client,
                                LibraryViewModel *libraryViewModel);
    // `scopeGeneration` is the view model's account scope at the time of the request, or nullopt
    // without a view model. It decides whether a cancelled write is undone there.
    Task<void> artistBody(bool subscribing, Artist artist, QString channelId, LiveRef<YTMusicClientProtocol> client,
                          QPointer<LibraryViewModel> libraryViewModel, std::uint64_t generation,
                          std::optional<std::uint64_t> scopeGeneration);
    static void addArtistToLibrary(const Artist &artist, const QString &channelId, LibraryViewModel &viewModel);
    static void removeArtistAliases(const Artist &artist, const QString &channelId, LibraryViewModel &viewModel);
    static bool isArtistInLibrary(const Artist &artist, const QString &channelId, const LibraryViewModel &viewModel);
    // Replaces the running follow-up of the channel, so an unsubscribe soon after a subscribe is
    // not reversed by the older expectation.
    void scheduleArtistReconciliation(const Artist &artist, const QString &channelId, bool expectedInLibrary,
                                      QPointer<LibraryViewModel> libraryViewModel, std::uint64_t boundaryGeneration);
    // Gets both `id` and `key`, because it removes its own entries from two maps when it ends.
    Task<void> runArtistReconciliation(Artist artist, QString channelId, bool expectedInLibrary,
                                       QPointer<LibraryViewModel> libraryViewModel, std::uint64_t boundaryGeneration,
                                       QString id, QString key);
    Task<void> artistReconciliationAttempts(Artist artist, QString channelId, bool expectedInLibrary,
                                            QPointer<LibraryViewModel> libraryViewModel,
                                            std::uint64_t boundaryGeneration);

    Task<void> addSongBody(Song song, AddToPlaylistOption playlist, LiveRef<YTMusicClientProtocol> client,
                           std::uint64_t generation);
    // `page` is used only while `pageLifetime` has not expired.
    Task<void> removeSongBody(Song song, PlaylistTrackRemovalPort *page, std::weak_ptr<const void> pageLifetime,
                              LiveRef<YTMusicClientProtocol> client, std::uint64_t generation);

    LibraryMutationBroadcaster &m_broadcaster;
    APICache &m_cache;
    Clock &m_clock;
    // Not owned and not tracked, so it has to be set to null before the port is destroyed.
    SidebarPinsPort *m_sidebarPins = nullptr;
    // Becomes null by itself when the cache is destroyed; invalidateResponseCaches() then skips
    // it.
    QPointer<QAbstractNetworkCache> m_networkCache;

    // Fence.
    std::uint64_t m_accountBoundaryGeneration = 0;
    int m_accountBoundaryDepth = 0;
    // Work run through runTrackedAccountBoundaryMutation(), which here means podcast, artist and
    // song writes.
    InsertionOrderedMap<QUuid, TaskHandle<void>> m_pendingAccountBoundaryMutations;
    // Set while cancelled work is still ending; it closes the fence independently of the depth.
    std::optional<TaskHandle<void>> m_accountBoundaryDrainTask;

    // Pipelines.
    MutationQueue m_playlistMutations;
    // Apart from the playlist queue, so album and playlist writes do not wait for each other.
    MutationQueue m_albumMutations;
    InsertionOrderedMap<PlaylistDeletionKey, PendingPlaylistDeletion> m_pendingPlaylistDeletions;
    // Keyed by the id of the follow-up, not by artist, as a superseded task and its successor can
    // be listed together.
    InsertionOrderedMap<QString, TaskHandle<void>> m_artistReconciliationTasks;
    // From an artist key to the id of its newest follow-up.
    QHash<QString, QString> m_latestArtistReconciliationIDs;
};

// Adapts an operation with a result to the tracked path, which carries none: the value goes into a
// slot shared with withAccountBoundaryTracking().
template<class T>
Task<void> LibraryMutationActions::storeTrackedValue(std::function<Task<T>()> operation,
                                                     std::shared_ptr<TrackedMutationResult<T>> slot,
                                                     std::uint64_t generation)
{
    const std::function<Task<T>()> run = operation;
    const std::shared_ptr<TrackedMutationResult<T>> result = slot;
    std::exception_ptr failure;
    TrackedMutationResult<T> value;
    try {
        Task<T> task = run();
        T produced = co_await task;
        value.emplace(std::move(produced));
    } catch (...) {
        failure = std::current_exception();
    }
    // Tested before the stored failure, so an error that arrives after an account change is
    // reported as a cancellation and a value from the former account is dropped.
    if (isCancelled() || !isAccountBoundaryCurrent(generation))
        throw CancellationError();
    if (failure)
        std::rethrow_exception(failure);
    *result = std::move(value);
}

template<class T>
Task<T> LibraryMutationActions::withAccountBoundaryTracking(std::function<Task<T>()> operation)
{
    const std::function<Task<T>()> run = operation;
    const std::uint64_t generation = m_accountBoundaryGeneration;
    auto slot = std::make_shared<TrackedMutationResult<T>>();
    Task<void> tracked = runTrackedAccountBoundaryMutation(
        [this, run, slot, generation]() { return storeTrackedValue<T>(run, slot, generation); });
    co_await tracked;
    // An empty slot means that no value was delivered; it is reported as a cancellation, as
    // dereferencing it would be undefined.
    if (!slot->has_value())
        throw CancellationError();
    co_return std::move(**slot);
}

} // namespace tamro
