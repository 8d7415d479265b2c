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

    // The clients never reach the sign-in attempt's members.
    std::optional<LoginAttemptID> activeLoginAttemptID() const override { return std::nullopt; }
    quint64 signOutSequence() const override { return 0; }
    Task<bool> completeLoginAfterDraining(LoginAttemptID, std::function<Task<std::optional<QString>>()>,
                                          std::function<Task<std::optional<QString>>()>,
                                          std::function<void()>) override
    {
        co_return false;
    }
    Task<CookieBackupRollbackResult> resolveLoginRollbackAfterDraining(
        std::optional<LoginAttemptID>, std::function<Task<bool>()>,
        std::function<Task<CookieBackupRollbackResult>(bool)>) override
    {
        co_return CookieBackupRollbackResult::superseded;
    }
    Task<std::optional<bool>> clearFailedLoginAfterDraining(LoginAttemptID, quint64,
                                                            std::function<Task<bool>()>) override
    {
        co_return std::nullopt;
    }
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
