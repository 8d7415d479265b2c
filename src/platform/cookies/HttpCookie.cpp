/*
 * Converts cookies between Qt's network type and the plain value the cookie code compares, and
 * builds their identity keys and text forms. The two conversions mirror each other field by field,
 * so a converted cookie goes back with the same name, scope, flags and whole-second expiry.
 * Nothing here keeps state.
 */
#include "platform/cookies/HttpCookie.h"

#include <QDateTime>
#include <QDebug>
#include <QTimeZone>

namespace tamro {

// Only the domain is folded to lower case; name and path stay case-sensitive. ".Example.com" and
// ".example.com" give one key, but the leading dot stays, so a host-only cookie gets a key of its
// own.
QByteArray cookieKey(const QByteArray &name, const QString &domain, const QString &path)
{
    // A name or path holds no line break (the engine refuses one).
    return name + '\n' + domain.toLower().toUtf8() + '\n' + path.toUtf8();
}

HttpCookie fromNetworkCookie(const QNetworkCookie &cookie)
{
    HttpCookie result;
    result.name = cookie.name();
    result.value = cookie.value();
    result.domain = cookie.domain();
    result.path = cookie.path();
    // Without a valid date the cookie counts as a session cookie. Fractions are dropped: 10.9
    // seconds after the epoch is kept as 10.
    if (!cookie.isSessionCookie() && cookie.expirationDate().isValid())
        result.expires = cookie.expirationDate().toSecsSinceEpoch();
    result.secure = cookie.isSecure();
    result.httpOnly = cookie.isHttpOnly();
    switch (cookie.sameSitePolicy()) {
    case QNetworkCookie::SameSite::Lax:
        result.sameSite = CookieSameSite::lax;
        break;
    case QNetworkCookie::SameSite::Strict:
        result.sameSite = CookieSameSite::strict;
        break;
    case QNetworkCookie::SameSite::None:
        result.sameSite = CookieSameSite::none;
        break;
    // No policy differs from None: the field stays absent, and toNetworkCookie then leaves Qt's
    // default untouched.
    case QNetworkCookie::SameSite::Default:
        break;
    }
    return result;
}

QNetworkCookie toNetworkCookie(const HttpCookie &cookie)
{
    QNetworkCookie result(cookie.name, cookie.value);
    result.setDomain(cookie.domain);
    result.setPath(cookie.path);
    if (cookie.expires)
        result.setExpirationDate(QDateTime::fromSecsSinceEpoch(*cookie.expires, QTimeZone::utc()));
    result.setSecure(cookie.secure);
    result.setHttpOnly(cookie.httpOnly);
    if (cookie.sameSite) {
        switch (*cookie.sameSite) {
        case CookieSameSite::lax:
            result.setSameSitePolicy(QNetworkCookie::SameSite::Lax);
            break;
        case CookieSameSite::strict:
            result.setSameSitePolicy(QNetworkCookie::SameSite::Strict);
            break;
        case CookieSameSite::none:
            result.setSameSitePolicy(QNetworkCookie::SameSite::None);
            break;
        }
    }
    return result;
}

QList<HttpCookie> fromNetworkCookies(const QList<QNetworkCookie> &cookies)
{
    QList<HttpCookie> result;
    result.reserve(cookies.size());
    for (const QNetworkCookie &cookie : cookies)
        result.append(fromNetworkCookie(cookie));
    return result;
}

QString sameSiteText(std::optional<CookieSameSite> policy)
{
    if (!policy)
        return {};
    switch (*policy) {
    case CookieSameSite::lax:
        return QStringLiteral("lax");
    case CookieSameSite::strict:
        return QStringLiteral("strict");
    case CookieSameSite::none:
        return QStringLiteral("none");
    }
    return {};
}

std::optional<CookieSameSite> sameSiteFromText(QStringView text)
{
    // The match is exact: "Lax" or an unknown word gives no policy, as does the empty text that
    // sameSiteText returns for none.
    if (text == u"lax")
        return CookieSameSite::lax;
    if (text == u"strict")
        return CookieSameSite::strict;
    if (text == u"none")
        return CookieSameSite::none;
    return std::nullopt;
}

QDebug operator<<(QDebug debug, const HttpCookie &cookie)
{
    // Puts the caller's stream settings back on return; nospace() would otherwise affect whatever
    // is logged next.
    QDebugStateSaver saver(debug);
    debug.nospace() << "HttpCookie(" << cookie.name.constData() << " @ " << cookie.domain << ')';
    return debug;
}

} // namespace tamro
