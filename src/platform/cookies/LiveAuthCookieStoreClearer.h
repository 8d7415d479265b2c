#pragma once

// Removes the sign-in cookies from the live cookie store and checks they are
// gone: deletion passes, each followed by a fresh read, then, when they keep
// coming back, the removal of every cookie of the store.

#include "async/Task.h"
#include "platform/cookies/CookieArchive.h"

#include <functional>

namespace tamro {

struct LiveAuthCookieClearResult
{
    // The last read found no sign-in cookie.
    bool removedAll = false;
    // The whole cookie store was cleared.
    bool escalated = false;

    friend bool operator==(const LiveAuthCookieClearResult &, const LiveAuthCookieClearResult &) = default;
};

class LiveAuthCookieStoreClearer
{
public:
    struct Operations
    {
        std::function<Task<QList<HttpCookie>>()> allCookies;
        std::function<Task<void>(HttpCookie)> deleteCookie;
        std::function<Task<void>()> clearCookieDataStore;
    };

    // A sign-in session cookie name on an allowed domain.
    static bool isLoginSessionCookie(const HttpCookie &cookie, const AuthCookieDomains &domains);

    static Task<LiveAuthCookieClearResult> clear(int maximumDeletePasses, Operations operations,
                                                 AuthCookieDomains domains = {});
};

} // namespace tamro
