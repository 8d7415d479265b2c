#pragma once

// The narrow service interfaces through which features hold the sign-in
// service, the player and the web data store without depending on the
// concrete classes. Each has exactly one implementation; only the members that
// callers reach through the interface are declared here.

#include "async/Task.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace tamro {

// Defined with the player and the sign-in cookie handling.
struct MusicPlaybackIntent;
struct MusicPlaybackReservation;
struct InstalledQueue;
struct QueueEntry;
struct Song;
namespace playermodes {
enum class ShuffleMode;
}
using playermodes::ShuffleMode;
enum class LikeStatus;
struct CookieBackupTransaction;

// The case of the sign-in state; the signed-in case's cookie value stays with
// the auth service.
enum class AuthState { initializing, loggedOut, loggingIn, loggedIn };

// How the start-up restore of the archived sign-in cookies ended.
enum class CookieRestoreResult { ready, unavailable, failed };

// How undoing a sign-in attempt's cookie transaction ended. The first two
// settle the attempt; the other two leave a clean-up owed.
enum class CookieBackupRollbackResult { restored, clearedAllData, superseded, failed };

// One sign-in attempt of the auth service, numbered by its own counter.
struct LoginAttemptID
{
    quint64 rawValue = 0;

    friend bool operator==(const LoginAttemptID &, const LoginAttemptID &) = default;
};

// The sign-in state as the API clients see it.
class AuthStateSource
{
public:
    virtual ~AuthStateSource() = default;

    virtual AuthState authState() const = 0;
    // A signed-in user chose to browse signed out.
    virtual bool isGuestModeEnabled() const = 0;
    // Moves on whenever the identity requests are made for changes; only
    // compared for equality.
    virtual quint64 accountIdentityGeneration() const = 0;
    // Ends the current session; the API clients call it only while the
    // failing request's identity is still the current one.
    virtual void sessionExpired() = 0;

protected:
    AuthStateSource() = default;
    AuthStateSource(const AuthStateSource &) = default;
    AuthStateSource &operator=(const AuthStateSource &) = default;
};

// The sign-in service as the completion gate and the attempt clean-up see it:
// the clients' view and the attempt's operations. AuthService is its one
// implementation.
class AuthServiceProtocol : public AuthStateSource
{
public:
    // The attempt in progress, if any.
    virtual std::optional<LoginAttemptID> activeLoginAttemptID() const = 0;
    // Advances with the service's sign-outs.
    virtual quint64 signOutSequence() const = 0;

    // Commits a successful attempt: makes the new session durable through the
    // two persistence steps (each yields the session value or nothing), calls
    // willPublishLogin, then publishes the signed-in state. True when published.
    virtual Task<bool> completeLoginAfterDraining(LoginAttemptID expectedAttemptID,
                                                  std::function<Task<std::optional<QString>>()> persistBeforeCommit,
                                                  std::function<Task<std::optional<QString>>()> persistFinalSession,
                                                  std::function<void()> willPublishLogin) = 0;

    // Undoes a cancelled or failed attempt: runs prepareRollback, then rollback
    // with forceCleanup set when the preparation failed, and returns rollback's
    // outcome.
    virtual Task<CookieBackupRollbackResult> resolveLoginRollbackAfterDraining(
        std::optional<LoginAttemptID> expectedAttemptID, std::function<Task<bool>()> prepareRollback,
        std::function<Task<CookieBackupRollbackResult>(bool forceCleanup)> rollback) = 0;

    // The durable clean-up after a failed attempt: true cleared, false still
    // owed, none when it did not run or was overtaken.
    virtual Task<std::optional<bool>> clearFailedLoginAfterDraining(LoginAttemptID expectedAttemptID,
                                                                    quint64 expectedSignOutSequence,
                                                                    std::function<Task<bool>()> clearCookies) = 0;

protected:
    AuthServiceProtocol() = default;
    AuthServiceProtocol(const AuthServiceProtocol &) = default;
    AuthServiceProtocol &operator=(const AuthServiceProtocol &) = default;
};

class PlayerServiceProtocol
{
public:
    virtual ~PlayerServiceProtocol() = default;

    virtual bool isPlaying() const = 0;
    // Whether the intent is still the current one, i.e. its generation is the
    // player's current music-playback generation.
    virtual bool acceptsMusicPlaybackIntent(const MusicPlaybackIntent &intent) const = 0;

    // What the command bar and its executor read and call.
    virtual std::optional<Song> currentSong() const = 0;
    virtual const QList<QueueEntry> &queueEntries() const = 0;
    virtual QList<Song> queue() const = 0;
    virtual std::optional<QUuid> queueEntryIDOwningCurrentPlayback() const = 0;
    virtual qint64 currentQueueLoadGeneration() const = 0;
    virtual ShuffleMode currentShuffleMode() const = 0;
    virtual LikeStatus currentLikeStatus() const = 0;
    virtual bool canPerformAccountMutation() const = 0;

    virtual MusicPlaybackReservation reserveMusicPlaybackIntent() = 0;
    virtual bool acceptsMusicPlaybackReservation(const MusicPlaybackReservation &reservation) const = 0;
    virtual std::optional<MusicPlaybackIntent> claimMusicPlaybackIntent(const MusicPlaybackReservation &reservation) = 0;
    virtual MusicPlaybackIntent beginMusicPlaybackIntent(std::optional<double> issuedAtMilliseconds,
                                                         bool allowsPriorTerminalEvent) = 0;

    virtual Task<void> pause(MusicPlaybackIntent intent) = 0;
    virtual Task<void> resume(MusicPlaybackIntent intent) = 0;
    virtual Task<void> next() = 0;
    virtual Task<void> previous() = 0;
    virtual void setShuffleMode(ShuffleMode mode) = 0;

    virtual std::optional<InstalledQueue> installQueue(const QList<Song> &songs, int startingAt,
                                                       bool deferringSmartShuffleFill, MusicPlaybackIntent intent) = 0;
    virtual Task<std::optional<qint64>> startInstalledQueue(InstalledQueue installed) = 0;
    virtual void appendToQueue(const QList<Song> &songs) = 0;
    virtual void clearQueue() = 0;
    virtual void shuffleQueue() = 0;

    virtual void likeCurrentTrack() = 0;
    virtual void dislikeCurrentTrack() = 0;

protected:
    PlayerServiceProtocol() = default;
    PlayerServiceProtocol(const PlayerServiceProtocol &) = default;
    PlayerServiceProtocol &operator=(const PlayerServiceProtocol &) = default;
};

class WebKitManagerProtocol
{
public:
    virtual ~WebKitManagerProtocol() = default;

    // Makes the identity behind `signinUrl` the session's active one without
    // showing anything; fails unless the service confirms `expectedBrandId`
    // (none for the primary account).
    virtual Task<void> switchSessionIdentity(QUrl signinUrl, std::optional<QString> expectedBrandId) = 0;

    // The start-up restore's result, waiting for it (a new one after an
    // unavailable result).
    virtual Task<CookieRestoreResult> waitForInitialCookieRestore() = 0;
    // The live session cookie's value, or none.
    virtual Task<std::optional<QString>> getSAPISID() = 0;
    // Both go through the one clear coordinator; true on success.
    virtual Task<bool> clearAuthCookies() = 0;
    virtual Task<bool> clearAllData() = 0;

    // A sign-in attempt's cookie transaction. Each step acts only on the
    // active transaction and answers neutrally for any other.
    virtual Task<std::optional<CookieBackupTransaction>> beginLoginCookieBackup() = 0;
    virtual bool loginCookieBackupSetupRequiresCleanup() const = 0;
    virtual Task<bool> hasLoginCookieSnapshotChanged(CookieBackupTransaction transaction) = 0;
    virtual Task<std::optional<QString>> commitLoginCookieBackup(CookieBackupTransaction transaction) = 0;
    virtual Task<std::optional<QString>> finalizeLoginCookieBackup(CookieBackupTransaction transaction) = 0;
    virtual Task<bool> prepareLoginCookieBackupRollback(CookieBackupTransaction transaction) = 0;
    virtual Task<CookieBackupRollbackResult> rollbackLoginCookieBackup(CookieBackupTransaction transaction) = 0;

protected:
    WebKitManagerProtocol() = default;
    WebKitManagerProtocol(const WebKitManagerProtocol &) = default;
    WebKitManagerProtocol &operator=(const WebKitManagerProtocol &) = default;
};

} // namespace tamro
