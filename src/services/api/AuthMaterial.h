#pragma once

// The sign-in material a set of web cookies gives for one domain. One rule for
// every caller (request headers, the start-up signed-in check): the SAPISID
// value is that of the first unexpired `__Secure-3PAPISID`, else of the first
// unexpired `SAPISID`.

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
};

// True when `cookieDomain` (case-insensitive, one leading dot ignored) is
// `domain` or a parent domain of it.
bool cookieDomainMatches(const QString &cookieDomain, const QString &domain);

AuthMaterial authMaterial(const QList<QNetworkCookie> &cookies, const QString &domain, const QDateTime &now);

} // namespace tamro
