#pragma once

// What the main window uses of its neighbour services, one interface per
// service. Each service's own subsystem implements its interface (or the
// composition root adapts it); until then the service is absent (null) and
// the window skips what needs it. Every interface announces any change of
// what it reads through `changed()`; the window compares values itself.

#include "async/Task.h"
#include "models/Song.h"
#include "models/UserAccount.h"
#include "models/WhatsNew.h"
#include "services/api/ClientEnvironment.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tamro {

// The sign-in state. The token is part of the value so that a new token is
// a change, but it is never compared or logged by the window.
struct AuthStatus
{
    AuthState kind = AuthState::initializing;
    QString sapisid;

    bool is(AuthState state) const { return kind == state; }
    friend bool operator==(const AuthStatus &, const AuthStatus &) = default;
};

class AuthServicePort : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual AuthStatus state() const = 0;
    virtual bool isGuestModeEnabled() const = 0;
    virtual bool isCookieRestoreUnavailable() const = 0;
    virtual quint64 accountIdentityGeneration() const = 0;
    virtual bool needsReauth() const = 0;
    virtual bool loginCleanupRequired() const = 0;
signals:
    void changed();
};

class AccountServicePort : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual std::optional<UserAccount> currentAccount() const = 0;
    virtual std::optional<QString> currentAccountScopeID() const = 0;
    virtual bool didCompleteAccountResolution() const = 0;
    virtual int verifiedIdentitySequence() const = 0;
    virtual std::optional<QString> verifiedAccountId() const = 0;
    virtual void authenticationIdentityDidChange() = 0;
    virtual void clearAccounts() = 0;
    virtual Task<void> fetchAccounts() = 0;
signals:
    void changed();
};

class PlayerServicePort : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool showLyrics() const = 0;
    virtual bool showQueue() const = 0;
    // The queue panel is a side panel rather than the popup list.
    virtual bool queueIsSidePanel() const = 0;
    virtual bool showVideo() const = 0;
    virtual bool shouldHostPlaybackInMiniPlayer() const = 0;
    virtual bool isPendingRestoredLoadDeferred() const = 0;
    virtual std::optional<QString> pendingPlayVideoId() const = 0;
    virtual std::optional<Song> currentTrack() const = 0;
    virtual void setCurrentTrackLikeStatus(LikeStatus status) = 0;
    virtual void clearPlaybackForSignOut() = 0;
    virtual void clearPlaybackForGuestStartup() = 0;
    virtual void reloadCurrentTrackForAuthDataStoreChange(bool usesCookieFreeDataStore) = 0;
    virtual void reloadCurrentTrackForIdentitySwitch(bool invalidatesLikeSession) = 0;
    virtual void resetTrackStatus() = 0;
    // Queue owner "active", confirmed library state updated.
    virtual Task<void> fetchSongMetadata(QString videoId) = 0;
signals:
    void changed();
};

class VideoPlayerPort : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool hasCurrentVideo() const = 0;
    virtual void stop() = 0;
    virtual void reloadCurrentVideoForAuthDataStoreChange(bool usesCookieFreeDataStore) = 0;
    virtual void reloadCurrentVideoForIdentitySwitch() = 0;
signals:
    void changed();
};

// The video mode's navigation path and screen view models.
class VideoStorePort : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void clearNavigationPath() = 0;
    virtual void resetForAccountChange() = 0;
    virtual Task<void> refreshGuestContent() = 0;
    virtual Task<void> refreshHome() = 0;
};

class PodcastsAvailabilityPort : public QObject
{
    Q_OBJECT
public:
    enum class Availability { unknown, available, unavailable };
    using QObject::QObject;
    virtual Availability availability() const = 0;
    virtual void activateAccount(std::optional<QString> accountId) = 0;
    // Probes over the window's music client.
    virtual Task<void> probe(std::optional<QString> accountId) = 0;
    virtual void reset() = 0;
    // The Podcasts page's own findings for an account.
    virtual void markAvailable(std::optional<QString>) {}
    virtual void markUnavailable(std::optional<QString>) {}
signals:
    void changed();
};

// The library's mutation bookkeeping at an account boundary.
class LibraryMutationsPort
{
public:
    virtual ~LibraryMutationsPort() = default;
    // Raises the boundary generation, then cancels pending playlist, album,
    // deletion, artist-reconciliation and boundary mutations in that order.
    virtual void crossAccountBoundary() = 0;
};

// The like-status store as the window sees it.
class LikeStatusPort : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    struct Event
    {
        QString videoId;
        LikeStatus status = LikeStatus::indifferent;
        // The rated song when the rating carried it; Liked Music shows it
        // without fetching.
        std::optional<Song> song = {};
        // Absent counts as adding the song to Liked Music.
        std::optional<bool> addsLikedMusicMembership = {};
    };
    struct Batch
    {
        QString accountID;
        QList<Event> events;
        // Tells two batches apart; equal ids are the same batch.
        QString batchId;
        friend bool operator==(const Batch &a, const Batch &b) { return a.batchId == b.batchId; }
    };
    virtual std::optional<Batch> lastLikeEventBatch() const = 0;
    virtual QString activeAccountID() const = 0;
    virtual void clearCache() = 0;
signals:
    void changed();
};

// The release notes of the What's New sheet.
class WhatsNewProviderPort
{
public:
    virtual ~WhatsNewProviderPort() = default;
    // The notes of that version from the release-notes service; nothing on
    // any failure.
    virtual Task<std::optional<WhatsNew>> fetch(WhatsNew::Version version) = 0;
    // The built-in notes, searched in order.
    virtual QList<WhatsNew> fallbackCollection() const = 0;
};

} // namespace tamro
