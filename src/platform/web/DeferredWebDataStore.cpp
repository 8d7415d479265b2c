#include "platform/web/DeferredWebDataStore.h"

#include "async/SignalAwait.h"

namespace tamro {

void DeferredWebDataStore::attach(WebDataStore &store)
{
    if (m_store)
        return;
    m_store = &store;
    // The store's existing cookies are no change: only later ones are passed on.
    connect(&store, &WebDataStore::cookiesChanged, this, &WebDataStore::cookiesChanged);
    emit attached();
}

Task<void> DeferredWebDataStore::untilAttached()
{
    // Waiters resume in the order they connected, each on a later turn.
    if (!m_store)
        co_await awaitSignal(this, &DeferredWebDataStore::attached);
}

Task<QList<HttpCookie>> DeferredWebDataStore::allCookies()
{
    co_await untilAttached();
    co_return co_await m_store->allCookies();
}

Task<void> DeferredWebDataStore::setCookie(HttpCookie cookie)
{
    co_await untilAttached();
    co_await m_store->setCookie(std::move(cookie));
}

Task<void> DeferredWebDataStore::setCookies(QList<HttpCookie> cookies)
{
    co_await untilAttached();
    co_await m_store->setCookies(std::move(cookies));
}

Task<void> DeferredWebDataStore::deleteCookie(HttpCookie cookie)
{
    co_await untilAttached();
    co_await m_store->deleteCookie(std::move(cookie));
}

Task<void> DeferredWebDataStore::deleteAllCookies()
{
    co_await untilAttached();
    co_await m_store->deleteAllCookies();
}

Task<void> DeferredWebDataStore::removeAllWebsiteData()
{
    co_await untilAttached();
    co_await m_store->removeAllWebsiteData();
}

} // namespace tamro
