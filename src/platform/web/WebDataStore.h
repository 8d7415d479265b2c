#pragma once

// The one persistent website data store every web view shares, as the cookie
// code sees it: the cookies (a mirror of the engine's store, read without
// waiting on the engine) and the removal of website data. Writes end when the
// store echoed them, or after a bounded wait; a missing echo is no error, the
// callers read back what they need.

#include "async/Task.h"
#include "platform/cookies/HttpCookie.h"

#include <QObject>

namespace tamro {

class WebDataStore : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Every cookie of the store, in the store's order.
    virtual Task<QList<HttpCookie>> allCookies() = 0;
    virtual Task<void> setCookie(HttpCookie cookie) = 0;
    // In order; ends when every one echoed (or the wait ran out).
    virtual Task<void> setCookies(QList<HttpCookie> cookies)
    {
        for (HttpCookie &cookie : cookies)
            co_await setCookie(std::move(cookie));
    }
    virtual Task<void> deleteCookie(HttpCookie cookie) = 0;
    // The store's whole cookie data.
    virtual Task<void> deleteAllCookies() = 0;
    // Every kind of website data the store keeps.
    virtual Task<void> removeAllWebsiteData() = 0;

signals:
    // A cookie was added, changed or removed.
    void cookiesChanged();
};

} // namespace tamro
