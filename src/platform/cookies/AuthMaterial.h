#pragma once

// What a signed-in request takes from the web cookies: the Cookie header and
// the SAPISID value. One rule for every caller (request headers, the start-up
// signed-in check, snapshots): the SAPISID value is that of the first
// unexpired `__Secure-3PAPISID` of the domain, else of its first unexpired
// `SAPISID`; absent when neither is unexpired.

#include "platform/cookies/HttpCookie.h"

#include <QDateTime>
#include <QList>
#include <QNetworkCookie>
#include <QString>

#include <optional>

namespace tamro {

struct AuthMaterial
{
    // "name=value; name=value" of the matching cookies; absent when none match.
    std::optional<QString> cookieHeader;
    std::optional<QString> sapisid;
    int totalCookieCount = 0;
    int domainCookieCount = 0;

    friend bool operator==(const AuthMaterial &, const AuthMaterial &) = default;
};

// A cookie expiry in seconds as milliseconds, held at the ends of the 64-bit
// range instead of wrapping: stored archives may carry any 64-bit value.
qint64 cookieExpiryMsecs(qint64 seconds) noexcept;

// True when `cookieDomain` (case-insensitive, one leading dot ignored) is
// `domain` or a parent domain of it.
bool cookieDomainMatches(QStringView cookieDomain, QStringView domain);

// The cookies sent to `domain`, in their given order, duplicates kept.
QList<HttpCookie> cookiesMatching(const QList<HttpCookie> &cookies, const QString &domain);
QList<QNetworkCookie> cookiesMatching(const QList<QNetworkCookie> &cookies, const QString &domain);

// The session value of the rule above, among cookies already matched to the
// domain; absent when there is none.
std::optional<QString> sessionCookieValue(const QList<HttpCookie> &matched, const QDateTime &now);

AuthMaterial authMaterial(const QList<HttpCookie> &cookies, const QString &domain, const QDateTime &now);
AuthMaterial authMaterial(const QList<QNetworkCookie> &cookies, const QString &domain, const QDateTime &now);

} // namespace tamro
