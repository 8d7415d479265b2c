#pragma once

// What the user sees as liked, disliked or neither, per account scope: the
// status cache, the statuses the service confirmed, ratings still on their
// way to the service and the local overlays that keep fresh ratings visible
// on the Liked Music page. Nothing is stored on disk; every member runs on
// the main thread.

#include "async/Lifetime.h"
#include "async/Task.h"
#include "models/Song.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace tamro {

class YTMusicClientProtocol;

// One like-status change. Two events are equal when their ids are.
struct LikeStatusEvent
{
    QString videoId;
    LikeStatus status = LikeStatus::indifferent;
    std::optional<Song> song;
    std::optional<bool> addsLikedMusicMembership;
    QUuid eventId = QUuid::createUuid();

    friend bool operator==(const LikeStatusEvent &a, const LikeStatusEvent &b) { return a.eventId == b.eventId; }
};

// The events of one change set of one scope, in the order they happened.
struct LikeStatusEventBatch
{
    QString accountID;
    QList<LikeStatusEvent> events;
    QUuid batchId = QUuid::createUuid();

    friend bool operator==(const LikeStatusEventBatch &a, const LikeStatusEventBatch &b)
    {
        return a.batchId == b.batchId;
    }
};

// Taken when a Liked Music fetch starts; every page of that fetch and its
// finish pass the same snapshot.
struct LikedMusicRequestSnapshot
{
    QString accountID;
    std::uint64_t scopeGeneration = 0;
    std::uint64_t requestID = 0;

    friend bool operator==(const LikedMusicRequestSnapshot &, const LikedMusicRequestSnapshot &) = default;
};

// A fetched Liked Music page merged with the user's recent ratings.
struct LikedMusicReconciliation
{
    // Every song with likeStatus == like.
    QList<Song> reconciledTracks;
    // Fetched, but a local rating made them not liked.
    QSet<QString> removedVideoIDs;
    // Liked locally, missing from the fetch, put in front.
    QSet<QString> insertedVideoIDs;
    // Every id whose presence a local rating decided.
    QSet<QString> locallyRatedVideoIDs;
    // Kept or inserted songs whose local like adds Liked Music membership.
    QSet<QString> membershipAddedVideoIDs;
};

class SongLikeStatusManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quint64 cacheGeneration READ cacheGeneration NOTIFY cacheGenerationChanged)
    Q_PROPERTY(quint64 requestScopeGeneration READ requestScopeGeneration NOTIFY requestScopeGenerationChanged)
    Q_PROPERTY(QString activeAccountID READ activeAccountID NOTIFY activeAccountIDChanged)

public:
    static inline const QString primaryScope = QStringLiteral("primary");
    static inline const QString guestScope = QStringLiteral("guest");

    explicit SongLikeStatusManager(QObject *parent = nullptr);
    ~SongLikeStatusManager() override;

    // The process-wide instance, built on first use.
    static SongLikeStatusManager &shared();

    // The client used when a rating passes none; must outlive its use.
    YTMusicClientProtocol *client() const { return m_client; }
    void setClient(YTMusicClientProtocol *client) { m_client = client; }

    std::uint64_t cacheGeneration() const { return m_cacheGeneration; }
    std::uint64_t requestScopeGeneration() const { return m_requestScopeGeneration; }
    QString activeAccountID() const { return m_activeAccountID; }
    const std::optional<LikeStatusEvent> &lastLikeEvent() const { return m_lastLikeEvent; }
    const std::optional<LikeStatusEventBatch> &lastLikeEventBatch() const { return m_lastLikeEventBatch; }
    // scope -> (video id -> status), the statuses views show.
    const QHash<QString, QHash<QString, LikeStatus>> &statusCacheByAccount() const { return m_statusCache; }

    // Scope switching and resets.
    void setActiveAccountID(const std::optional<QString> &accountID);
    void invalidateSession(bool clearsActiveCache, bool publishesRollbackEvents);
    void clearCache();

    // Queries. A missing account id means "primary" here...
    std::optional<LikeStatus> status(const QString &videoId, const std::optional<QString> &accountID = {}) const;
    bool isLiked(const Song &song) const;
    bool isDisliked(const Song &song) const;
    // A status the service reported for the active scope; false (and nothing
    // changes) while a local rating of the song must be preserved.
    bool setStatus(LikeStatus status, const QString &videoId);
    // ...and the active scope here. 0 when the song was never rated.
    std::uint64_t ratingRevision(const QString &videoId, const std::optional<QString> &accountID = {}) const;

    // Rates the song: shown at once, sent to the service one call at a time
    // per song and scope, rolled back to the confirmed status on failure.
    // The returned task yields the song's final status and never fails.
    TaskHandle<LikeStatus> enqueueRating(const Song &song, LikeStatus status,
                                         const std::optional<QString> &accountID = {},
                                         YTMusicClientProtocol *client = nullptr,
                                         const std::optional<LikeStatus> &visibleBaseline = {});

    // Liked Music fetches.
    LikedMusicRequestSnapshot beginLikedMusicRequest();
    void finishLikedMusicRequest(const LikedMusicRequestSnapshot &snapshot);
    std::optional<LikedMusicReconciliation> reconcileLikedMusicTracks(const QList<Song> &tracks,
                                                                      const LikedMusicRequestSnapshot &snapshot,
                                                                      bool deduplicating);

signals:
    void cacheGenerationChanged();
    void requestScopeGenerationChanged();
    void activeAccountIDChanged();
    void lastLikeEventChanged();
    void lastLikeEventBatchChanged();

private:
    struct ConfirmedRatingStatus
    {
        std::optional<LikeStatus> value;
    };
    struct PendingRating
    {
        std::uint64_t revision = 0;
        LikeStatus status = LikeStatus::indifferent;
        Song song;
    };
    struct LocalRatingOverlay
    {
        std::uint64_t revision = 0;
        LikeStatus status = LikeStatus::indifferent;
        Song song;
        bool addsLikedMusicMembership = false;
        QSet<std::uint64_t> protectedRequestIDs;
    };
    struct RatingMutationRequest
    {
        QString videoId;
        LikeStatus status = LikeStatus::indifferent;
        QString accountID;
        std::uint64_t revision = 0;
        std::uint64_t sessionGeneration = 0;
    };
    struct MutationTail
    {
        TaskHandle<void> task;
        std::uint64_t revision = 0;
    };

    static QString mutationKey(const QString &accountID, const QString &videoId);

    // Building blocks; every status cache write raises cacheGeneration.
    void setStatus(LikeStatus status, const QString &videoId, const QString &accountID);
    void removeStatus(const QString &videoId, const QString &accountID);
    void setConfirmedStatus(std::optional<LikeStatus> status, const QString &videoId, const QString &accountID);
    bool shouldPreserveLocalRating(const QString &videoId, const QString &accountID) const;
    void publishEvents(const QList<LikeStatusEvent> &events, const QString &accountID);
    void bumpCacheGeneration();
    void bumpSessionGenerations();
    void cancelRatingTasks();
    void setLastEvents(std::optional<LikeStatusEvent> event, std::optional<LikeStatusEventBatch> batch);

    std::uint64_t beginRatingOperation(const QString &videoId, const QString &accountID);
    TaskHandle<void> enqueueSerializedRatingMutation(YTMusicClientProtocol *client, RatingMutationRequest mutation);
    // Static: a task may start after the manager is gone, so it reaches the
    // manager only through `self`.
    static Task<void> runRatingMutation(QPointer<SongLikeStatusManager> self, LiveRef<YTMusicClientProtocol> client,
                                        RatingMutationRequest mutation, TaskHandle<void> previous);
    static Task<LikeStatus> settleRatingMutation(QPointer<SongLikeStatusManager> self, Song song, LikeStatus status,
                                                 RatingMutationRequest mutation, TaskHandle<void> request);
    LikeStatus rollbackRatingMutation(const Song &song, const RatingMutationRequest &mutation, bool logsCancellation);
    void finishRatingMutation(const QString &accountID, const QString &videoId, std::uint64_t revision,
                              const TaskHandle<void> &task);
    QList<LikeStatusEvent> restorePendingRatings(const QString &accountID);

    std::uint64_t m_cacheGeneration = 0;
    QHash<QString, QHash<QString, LikeStatus>> m_statusCache;
    std::uint64_t m_sessionGeneration = 0;
    std::uint64_t m_requestScopeGeneration = 0;
    std::uint64_t m_likedMusicRequestCounter = 0;
    QHash<QString, QSet<std::uint64_t>> m_activeLikedMusicRequestIDs;
    std::uint64_t m_ratingRevisionCounter = 0;
    QHash<QString, QHash<QString, std::uint64_t>> m_ratingRevisions;
    QHash<QString, QHash<QString, ConfirmedRatingStatus>> m_confirmed;
    QHash<QString, QHash<QString, PendingRating>> m_pending;
    QHash<QString, QHash<QString, LocalRatingOverlay>> m_overlays;
    QHash<QString, MutationTail> m_ratingMutationTails;
    QString m_activeAccountID = primaryScope;
    std::optional<LikeStatusEvent> m_lastLikeEvent;
    std::optional<LikeStatusEventBatch> m_lastLikeEventBatch;
    YTMusicClientProtocol *m_client = nullptr;
};

} // namespace tamro
