#pragma once

// Decides one sign-in attempt once and for all: commits its cookie
// transaction and publishes the sign-in, or rolls the transaction back. The
// rollback falls back to clearing all website data when a clean rollback is
// impossible.

#include "async/Task.h"
#include "models/ServiceProtocols.h"
#include "platform/cookies/CookieArchiveWriteQueue.h"

#include <functional>
#include <optional>

namespace tamro {

class LoginCompletionGate
{
public:
    LoginCompletionGate(WebKitManagerProtocol &webKitManager, AuthServiceProtocol &authService)
        : m_webKitManager(webKitManager)
        , m_authService(authService)
    {
    }

    // True when the sign-in was published; otherwise the attempt has been
    // rolled back (or found already decided).
    Task<bool> complete(LoginAttemptID expectedAttemptID, CookieBackupTransaction transaction,
                        std::function<void()> willPublishLogin);

private:
    Task<void> rollbackOrInvalidate(CookieBackupTransaction transaction, LoginAttemptID expectedAttemptID);

    WebKitManagerProtocol &m_webKitManager;
    AuthServiceProtocol &m_authService;
};

// The rollback step of an attempt's transaction. forceCleanup skips the
// rollback and clears all website data.
Task<CookieBackupRollbackResult> rollbackLoginCookiesWithFallback(bool forceCleanup, AuthServiceProtocol &authService,
                                                                  WebKitManagerProtocol &webKitManager,
                                                                  CookieBackupTransaction transaction,
                                                                  std::optional<LoginAttemptID> expectedAttemptID);

// The durable clean-up of a failed attempt with all website data cleared;
// the result of AuthService's clean-up (true, false, or none).
Task<std::optional<bool>> clearFailedLogin(AuthServiceProtocol &authService, WebKitManagerProtocol &webKitManager,
                                           LoginAttemptID expectedAttemptID);

} // namespace tamro
