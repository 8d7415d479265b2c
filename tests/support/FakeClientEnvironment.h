#pragma once

// Test stand-ins for what the API clients need of their neighbours: the sign-in
// state, the web data store's cookies and the content language.

#include "services/api/ClientEnvironment.h"

#include <QDateTime>
#include <QList>
#include <QNetworkCookie>

#include <functional>

namespace tamro::test {

class FakeAuthState final : public AuthStateSource
{
public:
    AuthState state = AuthState::loggedOut;
    bool guestMode = false;
    quint64 generation = 1;
    int sessionExpiredCalls = 0;

    AuthState authState() const override { return state; }
    bool isGuestModeEnabled() const override { return guestMode; }
    quint64 accountIdentityGeneration() const override { return generation; }
    void sessionExpired() override
    {
        ++sessionExpiredCalls;
        state = AuthState::loggedOut;
    }

    void signIn() { state = AuthState::loggedIn; }
};

class FakeCookieSource final : public WebCookieSource
{
public:
    QList<QNetworkCookie> cookies;
    int fetchCount = 0;
    // Runs inside every fetch: lets a test change the identity while the
    // cookies are being read.
    std::function<void()> duringFetch;

    Task<QList<QNetworkCookie>> getAllCookies() override
    {
        ++fetchCount;
        if (duringFetch)
            duringFetch();
        co_return cookies;
    }

    static QNetworkCookie cookie(const QByteArray &name, const QByteArray &value,
                                 const QString &domain = QStringLiteral(".youtube.com"),
                                 const QDateTime &expires = {})
    {
        QNetworkCookie result(name, value);
        result.setDomain(domain);
        result.setPath(QStringLiteral("/"));
        if (expires.isValid())
            result.setExpirationDate(expires);
        return result;
    }
};

class FakeContentLanguage final : public ContentLanguageSource
{
public:
    QString code = QStringLiteral("en");
    QString apiLanguageCode() const override { return code; }
};

} // namespace tamro::test
