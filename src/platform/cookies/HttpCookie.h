#pragma once

// One cookie of the web data store as the cookie code sees it. Expiry is kept
// in whole seconds: the web engine stores it to the second, so anything finer
// would never match again after a round trip through the store.

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QtGlobal>

#include <optional>

class QDebug;

namespace tamro {

enum class CookieSameSite { lax, strict, none };

struct HttpCookie
{
    QByteArray name;
    QByteArray value;
    // As the store reports it: a leading dot is a domain cookie, none a
    // host-only one.
    QString domain;
    QString path;
    // Seconds since 1970; absent for a session cookie.
    std::optional<qint64> expires;
    bool secure = false;
    bool httpOnly = false;
    // Absent when the cookie carries no policy.
    std::optional<CookieSameSite> sameSite;

    bool isSessionOnly() const noexcept { return !expires.has_value(); }
    friend bool operator==(const HttpCookie &, const HttpCookie &) = default;
};

// A cookie's place in a store as one key: its name, its domain in any case
// and its path.
QByteArray cookieKey(const QByteArray &name, const QString &domain, const QString &path);
inline QByteArray cookieKey(const HttpCookie &cookie)
{
    return cookieKey(cookie.name, cookie.domain, cookie.path);
}

HttpCookie fromNetworkCookie(const QNetworkCookie &cookie);
QNetworkCookie toNetworkCookie(const HttpCookie &cookie);
QList<HttpCookie> fromNetworkCookies(const QList<QNetworkCookie> &cookies);

// "lax", "strict", "none"; empty for no policy.
QString sameSiteText(std::optional<CookieSameSite> policy);
std::optional<CookieSameSite> sameSiteFromText(QStringView text);

// Names and domain only: values never reach a log.
QDebug operator<<(QDebug debug, const HttpCookie &cookie);

} // namespace tamro
