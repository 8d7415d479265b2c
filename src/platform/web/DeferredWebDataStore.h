#pragma once

// The data store as the graph sees it before the web engine has started: the
// engine starts after the main window's first frame, while the cookie code is
// built (and may be called) before. Every call waits until the real store is
// attached, then goes to it: the calls made before resume in the order they
// came, each on a later turn; a call made after the attach goes straight on.

#include "platform/web/WebDataStore.h"

#include <QPointer>

namespace tamro {

class DeferredWebDataStore final : public WebDataStore
{
    Q_OBJECT

public:
    using WebDataStore::WebDataStore;

    // Once; the store must outlive this one.
    void attach(WebDataStore &store);
    bool isAttached() const { return m_store != nullptr; }

    Task<QList<HttpCookie>> allCookies() override;
    Task<void> setCookie(HttpCookie cookie) override;
    Task<void> setCookies(QList<HttpCookie> cookies) override;
    Task<void> deleteCookie(HttpCookie cookie) override;
    Task<void> deleteAllCookies() override;
    Task<void> removeAllWebsiteData() override;

signals:
    void attached();

private:
    Task<void> untilAttached();

    QPointer<WebDataStore> m_store;
};

} // namespace tamro
