#pragma once

// What the music client needs of its neighbours: the sign-in state, the
// cookies of the web data store and the content language. The auth service,
// the web data store and the settings implement these; tests use fakes.

#include "async/Task.h"
#include "models/ServiceProtocols.h"

#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QtGlobal>

namespace tamro {

class WebCookieSource
{
public:
    virtual ~WebCookieSource() = default;

    // Every cookie of the shared web data store, in the store's order.
    virtual Task<QList<QNetworkCookie>> getAllCookies() = 0;

protected:
    WebCookieSource() = default;
    WebCookieSource(const WebCookieSource &) = default;
    WebCookieSource &operator=(const WebCookieSource &) = default;
};

class ContentLanguageSource
{
public:
    virtual ~ContentLanguageSource() = default;

    // The code sent as "hl" for the current setting and locale ("en",
    // "zh-Hans", ...); read anew for every request.
    virtual QString apiLanguageCode() const = 0;

protected:
    ContentLanguageSource() = default;
    ContentLanguageSource(const ContentLanguageSource &) = default;
    ContentLanguageSource &operator=(const ContentLanguageSource &) = default;
};

} // namespace tamro
