#include "platform/cookies/LiveAuthCookieStoreClearer.h"

#include <algorithm>

namespace tamro {

namespace clearer {

// Lets other work waiting on the event loop run before the next pass.
struct YieldToEventLoop
{
    bool await_ready() const noexcept { return false; }
    template<class P>
    void await_suspend(std::coroutine_handle<P> awaiter) const
    {
        detail::resumeLater(detail::contextOf(awaiter), awaiter);
    }
    void await_resume() const noexcept {}
};

bool noneLeft(const QList<HttpCookie> &cookies, const AuthCookieDomains &domains)
{
    return std::none_of(cookies.begin(), cookies.end(), [&domains](const HttpCookie &c) {
        return LiveAuthCookieStoreClearer::isLoginSessionCookie(c, domains);
    });
}

} // namespace clearer

bool LiveAuthCookieStoreClearer::isLoginSessionCookie(const HttpCookie &cookie, const AuthCookieDomains &domains)
{
    return loginSessionCookieNames().contains(cookie.name) && isAllowedAuthCookieDomain(cookie.domain, domains);
}

Task<LiveAuthCookieClearResult> LiveAuthCookieStoreClearer::clear(int maximumDeletePasses, Operations operations,
                                                                  AuthCookieDomains domains)
{
    for (int pass = 1; pass <= maximumDeletePasses; ++pass) {
        const QList<HttpCookie> before = co_await operations.allCookies();
        for (const HttpCookie &cookie : before) {
            if (isLoginSessionCookie(cookie, domains))
                co_await operations.deleteCookie(cookie);
        }
        const QList<HttpCookie> after = co_await operations.allCookies();
        if (clearer::noneLeft(after, domains))
            co_return LiveAuthCookieClearResult{true, false};
        co_await clearer::YieldToEventLoop{};
    }
    co_await operations.clearCookieDataStore();
    const QList<HttpCookie> remaining = co_await operations.allCookies();
    co_return LiveAuthCookieClearResult{clearer::noneLeft(remaining, domains), true};
}

} // namespace tamro
