#pragma once

// What the music client needs of its neighbours: the sign-in state, the
// cookies of the web data store and the content language. The auth service,
// the web data store and the settings implement these; tests use fakes.

#include "async/Task.h"

#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QtGlobal>

namespace tamro {

enum class AuthState { initializing, loggedOut, loggingIn, loggedIn };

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
    // Ends the current session; called only while the failing request's
    // identity is still the current one.
    virtual void sessionExpired() = 0;

protected:
    AuthStateSource() = default;
    AuthStateSource(const AuthStateSource &) = default;
    AuthStateSource &operator=(const AuthStateSource &) = default;
};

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
