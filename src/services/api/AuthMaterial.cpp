/*
 * Turns a cookie list into the Cookie header and SAPISID value for one domain, in a single pass
 * that keeps the list's order. Each cookie is filtered by domain, then by header-breaking
 * characters, and only then by expiry.
 */
#include "services/api/AuthMaterial.h"

#include <QStringList>

namespace tamro {

namespace {

// Without one leading dot; compared without case, so nothing is copied.
QStringView withoutLeadingDot(QStringView domain)
{
    return domain.startsWith(QLatin1Char('.')) ? domain.mid(1) : domain;
}

bool isExpiredAt(const QNetworkCookie &cookie, const QDateTime &now)
{
    // Strict comparison: a cookie whose expiry equals `now` still counts as unexpired.
    return !cookie.isSessionCookie() && cookie.expirationDate().isValid() && cookie.expirationDate() < now;
}

// A value that would break the header line or its list: control characters
// (CR, LF) or the separator.
bool isHeaderSafe(const QByteArray &bytes)
{
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == ';')
            return false;
    }
    return true;
}

} // namespace

bool cookieDomainMatches(const QString &cookieDomain, const QString &domain)
{
    const QStringView cookie = withoutLeadingDot(cookieDomain);
    const QStringView target = withoutLeadingDot(domain);
    if (cookie.isEmpty() || target.size() < cookie.size())
        return false;
    // The character before the matched tail must be a dot. For "youtube.com" (11) against
    // "music.youtube.com" (17), index 5 is the dot and the match goes on; against "notyoutube.com"
    // (14), index 2 is "t" and it fails.
    if (target.size() > cookie.size() && target[target.size() - cookie.size() - 1] != QLatin1Char('.'))
        return false;
    return target.right(cookie.size()).compare(cookie, Qt::CaseInsensitive) == 0;
}

AuthMaterial authMaterial(const QList<QNetworkCookie> &cookies, const QString &domain, const QDateTime &now)
{
    AuthMaterial material;
    material.totalCookieCount = int(cookies.size());

    QStringList pairs;
    std::optional<QString> secure3p;
    std::optional<QString> plain;
    for (const QNetworkCookie &cookie : cookies) {
        if (!cookieDomainMatches(cookie.domain(), domain))
            continue;
        ++material.domainCookieCount;
        // A skipped cookie has already been counted in domainCookieCount. An "=" in a name would
        // move the point where the pair splits.
        if (!isHeaderSafe(cookie.name()) || !isHeaderSafe(cookie.value()) || cookie.name().contains('='))
            continue;
        pairs.append(QString::fromLatin1(cookie.name()) + QLatin1Char('=') + QString::fromLatin1(cookie.value()));
        // Expiry is tested after the pair was appended, so it decides only who may supply the
        // SAPISID, not what the header holds.
        if (isExpiredAt(cookie, now))
            continue;
        if (!secure3p && cookie.name() == "__Secure-3PAPISID")
            secure3p = QString::fromLatin1(cookie.value());
        else if (!plain && cookie.name() == "SAPISID")
            plain = QString::fromLatin1(cookie.value());
    }
    if (!pairs.isEmpty())
        material.cookieHeader = pairs.join(QStringLiteral("; "));
    // An empty value counts as absent here, so an empty secure cookie falls back to the plain one.
    if (secure3p && !secure3p->isEmpty())
        material.sapisid = secure3p;
    else if (plain && !plain->isEmpty())
        material.sapisid = plain;
    return material;
}

} // namespace tamro
