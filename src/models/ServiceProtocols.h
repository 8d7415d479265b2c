#pragma once

// The narrow service interfaces through which features hold the sign-in
// service, the player and the web data store without depending on the
// concrete classes. Each has exactly one implementation; only the members that
// callers reach through the interface are declared here.

#include "async/Task.h"

#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace tamro {

// Defined with the player and the sign-in cookie handling.
struct MusicPlaybackIntent;
enum class CookieBackupRollbackResult;

// One sign-in attempt of the auth service, numbered by its own counter.
struct LoginAttemptID
{
    quint64 rawValue = 0;

    friend bool operator==(const LoginAttemptID &, const LoginAttemptID &) = default;
};

class AuthServiceProtocol
{
public:
    virtual ~AuthServiceProtocol() = default;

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

protected:
    WebKitManagerProtocol() = default;
    WebKitManagerProtocol(const WebKitManagerProtocol &) = default;
    WebKitManagerProtocol &operator=(const WebKitManagerProtocol &) = default;
};

} // namespace tamro
