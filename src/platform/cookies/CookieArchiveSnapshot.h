#pragma once

// The valid sign-in cookies at one moment, as the archive bytes that would be
// stored and as a stability fingerprint: canonical JSON of the same cookies,
// equal for two snapshots exactly when their cookies agree in every recorded
// field. Fingerprints hold cookie values: they stay in memory, are compared
// byte for byte and never logged or written.

#include "platform/cookies/CookieArchive.h"

#include <QByteArray>
#include <QJsonObject>

#include <optional>

namespace tamro {

struct CookieArchiveStabilityEntry
{
    QString name;
    QString value;
    // Lower-cased.
    QString domain;
    QString path;
    // Milliseconds since 1970 (whole seconds × 1000); absent for a session cookie.
    std::optional<qint64> expiresDate;
    bool isSecure = false;
    bool isHTTPOnly = false;
    bool isSessionOnly = true;
    // "lax", "strict", "none"; "none" also without a policy.
    QString sameSitePolicy;

    explicit CookieArchiveStabilityEntry(const HttpCookie &cookie);
    // Keys sorted; "expiresDate" left out when absent.
    QJsonObject toJson() const;
    friend bool operator==(const CookieArchiveStabilityEntry &, const CookieArchiveStabilityEntry &) = default;
};

// The canonical text of a list of entries: sorted by domain, path, name and
// value (then the whole entry), compact JSON with sorted keys.
QByteArray stabilityFingerprint(QList<CookieArchiveStabilityEntry> entries);

struct CookieArchiveSnapshot
{
    QByteArray data;
    int cookieCount = 0;
    // The value that authorises requests, by the session cookie rule.
    std::optional<QString> primarySessionValue;
    QByteArray stabilityFingerprint;

    // Absent when the valid sign-in cookies hold no session cookie.
    static std::optional<CookieArchiveSnapshot> make(const QList<HttpCookie> &cookies, const QDateTime &now,
                                                     const AuthCookieDomains &domains);

    // Only the fingerprints take part.
    friend bool operator==(const CookieArchiveSnapshot &a, const CookieArchiveSnapshot &b)
    {
        return a.stabilityFingerprint == b.stabilityFingerprint;
    }
};

struct CookieArchiveVerificationState
{
    enum class Kind { snapshot, noValidAuthCookies, invalid };
    Kind kind = Kind::invalid;
    std::optional<CookieArchiveSnapshot> snapshot;

    static CookieArchiveVerificationState make(const QList<HttpCookie> &cookies, const QDateTime &now,
                                               const AuthCookieDomains &domains);
};

} // namespace tamro
