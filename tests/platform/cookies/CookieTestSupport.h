#pragma once

// Cookies for the cookie tests: a fixed "now" and short builders.

#include "platform/cookies/HttpCookie.h"

#include <QDateTime>
#include <QTimeZone>

namespace tamro::test {

// 2023-11-14 22:13:20 UTC, in whole seconds.
inline constexpr qint64 kNowSeconds = 1700000000;

inline QDateTime testNow(qint64 offsetMs = 0)
{
    return QDateTime::fromMSecsSinceEpoch(kNowSeconds * 1000 + offsetMs, QTimeZone::utc());
}

inline HttpCookie makeCookie(const QByteArray &name, const QByteArray &value,
                             const QString &domain = QStringLiteral(".youtube.com"),
                             std::optional<qint64> expires = std::nullopt)
{
    HttpCookie cookie;
    cookie.name = name;
    cookie.value = value;
    cookie.domain = domain;
    cookie.path = QStringLiteral("/");
    cookie.expires = expires;
    cookie.secure = true;
    return cookie;
}

// A minimal signed-in set on the service domain, valid at testNow().
inline QList<HttpCookie> signedInCookies()
{
    return {
        makeCookie("SID", "sid-value", QStringLiteral(".youtube.com"), kNowSeconds + 3600),
        makeCookie("__Secure-3PAPISID", "3p-value", QStringLiteral(".youtube.com"), kNowSeconds + 3600),
        makeCookie("SAPISID", "plain-value", QStringLiteral(".youtube.com"), kNowSeconds + 3600),
        makeCookie("LSID", "account-value", QStringLiteral("accounts.google.com")),
        makeCookie("HSID", "hsid", QStringLiteral(".google.com")),
    };
}

} // namespace tamro::test
