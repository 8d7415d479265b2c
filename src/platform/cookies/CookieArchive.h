#pragma once

// Which cookies are the sign-in session, and the archive they are backed up
// as. The archive is compact JSON: an array of strings, each the base64 of one
// cookie's blob, itself a compact JSON object with the keys "domain",
// "expires" (seconds; left out for a session cookie), "httpOnly", "name",
// "path", "sameSite" (left out without a policy), "secure" and "value"
// (base64). Keys come out sorted and cookies in archive order, so equal
// cookies always give equal bytes.

#include "platform/cookies/HttpCookie.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace tamro {

// The registrable domains sign-in cookies live on: the service's own (the
// domain of the session rule) and the account provider's.
struct AuthCookieDomains
{
    QString service = QStringLiteral("youtube.com");
    QString account = QStringLiteral("google.com");
};

// The 15 sign-in cookie names, matched exactly.
const QSet<QByteArray> &authCookieNames();
// Those plus the 9 session names of the account provider's sign-in page.
const QSet<QByteArray> &loginSessionCookieNames();

// Trimmed, lower-cased and without leading dots, the domain is one of the
// allowed ones or below one (a dot boundary is required).
bool isAllowedAuthCookieDomain(QStringView domain, const AuthCookieDomains &domains);
// A sign-in name on an allowed domain, not expired before `now` (a cookie
// expiring exactly at `now` is still valid).
bool isValidAuthCookie(const HttpCookie &cookie, const QDateTime &now, const AuthCookieDomains &domains);
// Name and domain only; expiry is left to the caller.
bool isAuthCookieCandidate(const HttpCookie &cookie, const AuthCookieDomains &domains);

struct CookieArchiveEncodingResult
{
    enum class Kind {
        archive,
        // No session cookie among the valid ones: nothing to back up.
        empty,
        failure,
    };
    Kind kind = Kind::failure;
    QByteArray data;
    int cookieCount = 0;
};

using SerializeCookie = std::function<std::optional<QByteArray>(const HttpCookie &)>;
using SerializeArchive = std::function<std::optional<QByteArray>(const QList<QByteArray> &blobs)>;

QByteArray encodeCookieBlob(const HttpCookie &cookie);
QByteArray encodeCookieArchive(const QList<QByteArray> &blobs);
std::optional<HttpCookie> decodeCookieBlob(const QByteArray &blob);

// Keeps the valid sign-in cookies, sorts them into archive order (lower-cased
// domain, path, name, by their UTF-8 bytes, then the blob) and serialises
// them.
CookieArchiveEncodingResult makeArchiveResult(const QList<HttpCookie> &cookies, const QDateTime &now,
                                              const AuthCookieDomains &domains);
CookieArchiveEncodingResult makeArchiveResult(const QList<HttpCookie> &cookies, const QDateTime &now,
                                              const AuthCookieDomains &domains, const SerializeCookie &serializeCookie,
                                              const SerializeArchive &serializeArchive);

// The cookies of an archive, in archive order; a damaged blob is skipped.
// Absent when the outer layer is not an array of strings.
std::optional<QList<HttpCookie>> decodeArchive(const QByteArray &bytes);
// Same, logged; an undecodable archive gives an empty list.
QList<HttpCookie> decodeCookies(const QByteArray &bytes);

struct CookieArchiveLoadResult
{
    enum class Kind { data, notFound, failure };
    Kind kind = Kind::failure;
    QByteArray bytes;

    static CookieArchiveLoadResult ofData(QByteArray bytes) { return {Kind::data, std::move(bytes)}; }
    static CookieArchiveLoadResult notFound() { return {Kind::notFound, {}}; }
    static CookieArchiveLoadResult failure() { return {Kind::failure, {}}; }
    bool isData() const noexcept { return kind == Kind::data; }
};

enum class CookieRestorePolicyLoadResult { allowed, denied, notFound, failure };
enum class CookieArchiveRestoreDecision { allowed, denied, unavailable };

// One byte: 0x01 allowed, 0x00 denied.
QByteArray encodeRestorePolicy(bool allowed);
// Anything but exactly one byte of 0 or 1 is a failure.
CookieRestorePolicyLoadResult decodeRestorePolicy(const QByteArray &bytes);

// Remembers which archive the store holds and which one is being written, so
// an archive is not written twice. Byte-for-byte comparisons only.
class CookieArchiveWriteCoordinator
{
public:
    // False when these bytes are the ones being written or already saved.
    bool beginSaveIfNeeded(const QByteArray &bytes);
    void finishSave(const QByteArray &bytes, bool success);
    // Bytes just read from the store (absent: nothing there).
    void seedPersistedArchive(const std::optional<QByteArray> &bytes);

private:
    std::optional<QByteArray> m_lastSavedArchiveData;
    std::optional<QByteArray> m_pendingArchiveData;
};

} // namespace tamro
