#include "platform/cookies/CookieArchive.h"

#include "platform/cookies/WebKitLog.h"
#include "models/JsonValue.h"
#include "models/JsonWriter.h"
#include "platform/cookies/AuthMaterial.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamro {

namespace {

bool lessInArchiveOrder(const HttpCookie &a, const HttpCookie &b)
{
    const QByteArray domainA = a.domain.toLower().toUtf8();
    const QByteArray domainB = b.domain.toLower().toUtf8();
    if (domainA != domainB)
        return domainA < domainB;
    const QByteArray pathA = a.path.toUtf8();
    const QByteArray pathB = b.path.toUtf8();
    if (pathA != pathB)
        return pathA < pathB;
    return a.name < b.name;
}

std::optional<QByteArray> fromStrictBase64(std::string_view text)
{
    auto decoded = QByteArray::fromBase64Encoding(QByteArray(text.data(), qsizetype(text.size())),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// Any whole number, held inside the range whose milliseconds fit 64 bits: a
// far expiry stays far, a far past stays past, and no later product overflows.
std::optional<qint64> decodedExpiry(const JsonValue &value)
{
    constexpr qint64 kLimit = std::numeric_limits<qint64>::max() / 1000;
    bool negative = false;
    if (const std::optional<qint64> seconds = value.integer()) {
        if (*seconds >= -kLimit && *seconds <= kLimit)
            return seconds;
        negative = *seconds < 0;
    } else {
        // Whole numbers beyond 64 bits arrive as doubles.
        const std::optional<double> number = value.number();
        if (!number || std::trunc(*number) != *number)
            return std::nullopt;
        negative = *number < 0;
    }
    webkitlog::warning("Cookie expiry out of range, held at the %s one", negative ? "earliest" : "latest");
    return negative ? -kLimit : kLimit;
}

} // namespace

const QSet<QByteArray> &authCookieNames()
{
    static const QSet<QByteArray> names{
        "SAPISID",          "__Secure-3PAPISID", "__Secure-1PAPISID", "SID",
        "HSID",             "SSID",              "APISID",            "LOGIN_INFO",
        "SIDCC",            "__Secure-1PSID",    "__Secure-3PSID",    "__Secure-1PSIDCC",
        "__Secure-3PSIDCC", "__Secure-1PSIDTS",  "__Secure-3PSIDTS",
    };
    return names;
}

const QSet<QByteArray> &loginSessionCookieNames()
{
    static const QSet<QByteArray> names = [] {
        QSet<QByteArray> all = authCookieNames();
        for (const char *name : {"LSID", "ACCOUNT_CHOOSER", "GAPS", "__Host-GAPS", "__Host-1PLSID", "__Host-3PLSID",
                                 "__Secure-1PLSID", "__Secure-3PLSID", "SMSV"})
            all.insert(name);
        return all;
    }();
    return names;
}

bool isAllowedAuthCookieDomain(QStringView domain, const AuthCookieDomains &domains)
{
    QString rest = domain.trimmed().toString().toLower();
    qsizetype dots = 0;
    while (dots < rest.size() && rest[dots] == QLatin1Char('.'))
        ++dots;
    rest.remove(0, dots);
    if (rest.isEmpty())
        return false;
    for (const QString *allowed : {&domains.service, &domains.account}) {
        const QString lowered = allowed->toLower();
        if (lowered.isEmpty())
            continue;
        if (rest == lowered || rest.endsWith(QLatin1Char('.') + lowered))
            return true;
    }
    return false;
}

bool isAuthCookieCandidate(const HttpCookie &cookie, const AuthCookieDomains &domains)
{
    return authCookieNames().contains(cookie.name) && isAllowedAuthCookieDomain(cookie.domain, domains);
}

bool isValidAuthCookie(const HttpCookie &cookie, const QDateTime &now, const AuthCookieDomains &domains)
{
    if (!isAuthCookieCandidate(cookie, domains))
        return false;
    return !cookie.expires || cookieExpiryMsecs(*cookie.expires) >= now.toMSecsSinceEpoch();
}

QByteArray encodeCookieBlob(const HttpCookie &cookie)
{
    QJsonObject object{
        {QStringLiteral("domain"), cookie.domain},
        {QStringLiteral("httpOnly"), cookie.httpOnly},
        {QStringLiteral("name"), QString::fromLatin1(cookie.name)},
        {QStringLiteral("path"), cookie.path},
        {QStringLiteral("secure"), cookie.secure},
        {QStringLiteral("value"), QString::fromLatin1(cookie.value.toBase64())},
    };
    if (cookie.expires)
        object.insert(QStringLiteral("expires"), *cookie.expires);
    if (cookie.sameSite)
        object.insert(QStringLiteral("sameSite"), sameSiteText(cookie.sameSite));
    return toCompactJson(object);
}

QByteArray encodeCookieArchive(const QList<QByteArray> &blobs)
{
    QJsonArray array;
    for (const QByteArray &blob : blobs)
        array.append(QString::fromLatin1(blob.toBase64()));
    return toCompactJson(array);
}

std::optional<HttpCookie> decodeCookieBlob(const QByteArray &blob)
{
    const JsonDocument document = JsonDocument::parse(QByteArrayView(blob));
    const JsonValue root = document.root();
    if (!root.isObject())
        return std::nullopt;
    const JsonValue name = root["name"];
    const JsonValue value = root["value"];
    const JsonValue domain = root["domain"];
    const JsonValue path = root["path"];
    const auto secure = root["secure"].boolean();
    const auto httpOnly = root["httpOnly"].boolean();
    if (!name.isString() || !value.isString() || !domain.isString() || !path.isString() || !secure || !httpOnly)
        return std::nullopt;
    const auto valueBytes = fromStrictBase64(value.stringView());
    if (!valueBytes)
        return std::nullopt;

    HttpCookie cookie;
    cookie.name = QString::fromUtf8(name.stringView()).toLatin1();
    cookie.value = *valueBytes;
    cookie.domain = QString::fromUtf8(domain.stringView());
    cookie.path = QString::fromUtf8(path.stringView());
    cookie.secure = *secure;
    cookie.httpOnly = *httpOnly;
    if (root.contains("expires")) {
        const auto expires = decodedExpiry(root["expires"]);
        if (!expires)
            return std::nullopt;
        cookie.expires = *expires;
    }
    if (root.contains("sameSite")) {
        const auto policy = sameSiteFromText(QString::fromUtf8(root["sameSite"].stringView()));
        if (!policy)
            return std::nullopt;
        cookie.sameSite = policy;
    }
    if (cookie.name.isEmpty())
        return std::nullopt;
    return cookie;
}

CookieArchiveEncodingResult makeArchiveResult(const QList<HttpCookie> &cookies, const QDateTime &now,
                                              const AuthCookieDomains &domains)
{
    return makeArchiveResult(
        cookies, now, domains, [](const HttpCookie &cookie) -> std::optional<QByteArray> { return encodeCookieBlob(cookie); },
        [](const QList<QByteArray> &blobs) -> std::optional<QByteArray> { return encodeCookieArchive(blobs); });
}

CookieArchiveEncodingResult makeArchiveResult(const QList<HttpCookie> &cookies, const QDateTime &now,
                                              const AuthCookieDomains &domains, const SerializeCookie &serializeCookie,
                                              const SerializeArchive &serializeArchive)
{
    using Kind = CookieArchiveEncodingResult::Kind;
    QList<HttpCookie> kept;
    for (const HttpCookie &cookie : cookies) {
        if (isValidAuthCookie(cookie, now, domains))
            kept.append(cookie);
    }
    const QList<HttpCookie> serviceCookies = cookiesMatching(kept, domains.service);
    const bool hasSession = std::any_of(serviceCookies.begin(), serviceCookies.end(), [](const HttpCookie &c) {
        return c.name == "__Secure-3PAPISID" || c.name == "SAPISID";
    });
    if (!hasSession)
        return {Kind::empty, {}, 0};

    std::vector<std::pair<const HttpCookie *, QByteArray>> entries;
    entries.reserve(std::size_t(kept.size()));
    for (const HttpCookie &cookie : kept) {
        auto blob = serializeCookie(cookie);
        if (!blob) {
            webkitlog::error("Failed to serialize a cookie for backup storage");
            return {Kind::failure, {}, 0};
        }
        entries.emplace_back(&cookie, std::move(*blob));
    }
    // Cookies equal in domain (up to case), path and name are ordered by
    // their blobs, so any input order gives the same bytes.
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        if (lessInArchiveOrder(*a.first, *b.first))
            return true;
        if (lessInArchiveOrder(*b.first, *a.first))
            return false;
        return a.second < b.second;
    });
    QList<QByteArray> blobs;
    blobs.reserve(qsizetype(entries.size()));
    for (auto &entry : entries)
        blobs.append(std::move(entry.second));
    auto archive = serializeArchive(blobs);
    if (!archive) {
        webkitlog::error("Failed to serialize cookies for backup storage");
        return {Kind::failure, {}, 0};
    }
    return {Kind::archive, std::move(*archive), int(blobs.size())};
}

std::optional<QList<HttpCookie>> decodeArchive(const QByteArray &bytes)
{
    const JsonDocument document = JsonDocument::parse(QByteArrayView(bytes));
    const JsonValue root = document.root();
    if (!root.isArray())
        return std::nullopt;
    for (const JsonValue element : root.elements()) {
        if (!element.isString())
            return std::nullopt;
    }
    QList<HttpCookie> cookies;
    for (const JsonValue element : root.elements()) {
        const auto blob = fromStrictBase64(element.stringView());
        if (!blob)
            continue;
        if (auto cookie = decodeCookieBlob(*blob))
            cookies.append(std::move(*cookie));
    }
    return cookies;
}

QList<HttpCookie> decodeCookies(const QByteArray &bytes)
{
    auto cookies = decodeArchive(bytes);
    if (!cookies) {
        webkitlog::error("Failed to decode cookie archive data");
        return {};
    }
    if (!cookies->isEmpty())
        webkitlog::info("Loaded %lld auth cookies from cookie backup storage", qlonglong(cookies->size()));
    return std::move(*cookies);
}

QByteArray encodeRestorePolicy(bool allowed)
{
    return QByteArray(1, allowed ? char(0x01) : char(0x00));
}

CookieRestorePolicyLoadResult decodeRestorePolicy(const QByteArray &bytes)
{
    if (bytes.size() != 1)
        return CookieRestorePolicyLoadResult::failure;
    if (bytes[0] == char(0x01))
        return CookieRestorePolicyLoadResult::allowed;
    if (bytes[0] == char(0x00))
        return CookieRestorePolicyLoadResult::denied;
    return CookieRestorePolicyLoadResult::failure;
}

bool CookieArchiveWriteCoordinator::beginSaveIfNeeded(const QByteArray &bytes)
{
    if (m_pendingArchiveData == bytes || m_lastSavedArchiveData == bytes)
        return false;
    m_pendingArchiveData = bytes;
    return true;
}

void CookieArchiveWriteCoordinator::finishSave(const QByteArray &bytes, bool success)
{
    if (m_pendingArchiveData == bytes) {
        m_pendingArchiveData.reset();
        if (success)
            m_lastSavedArchiveData = bytes;
    }
}

void CookieArchiveWriteCoordinator::seedPersistedArchive(const std::optional<QByteArray> &bytes)
{
    m_lastSavedArchiveData = bytes;
    if (!bytes || m_pendingArchiveData == bytes)
        m_pendingArchiveData.reset();
}

} // namespace tamro
