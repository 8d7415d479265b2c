/*
 * Turns a cookie list into a snapshot that can be stored and compared, and classifies lists that
 * give none. The valid sign-in cookies are filtered once, and the archive bytes, the session value
 * and the fingerprint are all derived from that same set. The fingerprint sorts its entries first,
 * so the order in which cookies arrive has no effect on it.
 */
#include "platform/cookies/CookieArchiveSnapshot.h"

#include "models/JsonWriter.h"
#include "platform/cookies/AuthMaterial.h"

#include <QJsonArray>

#include <algorithm>
#include <tuple>

namespace tamro {

CookieArchiveStabilityEntry::CookieArchiveStabilityEntry(const HttpCookie &cookie)
    : name(QString::fromLatin1(cookie.name))
    , value(QString::fromLatin1(cookie.value))
    , domain(cookie.domain.toLower())
    , path(cookie.path)
    , isSecure(cookie.secure)
    , isHTTPOnly(cookie.httpOnly)
    , isSessionOnly(cookie.isSessionOnly())
    , sameSitePolicy(cookie.sameSite ? sameSiteText(cookie.sameSite) : QStringLiteral("none"))
{
    if (cookie.expires)
        expiresDate = cookieExpiryMsecs(*cookie.expires);
}

QJsonObject CookieArchiveStabilityEntry::toJson() const
{
    QJsonObject object{
        {QStringLiteral("name"), name},
        {QStringLiteral("value"), value},
        {QStringLiteral("domain"), domain},
        {QStringLiteral("path"), path},
        {QStringLiteral("isSecure"), isSecure},
        {QStringLiteral("isHTTPOnly"), isHTTPOnly},
        {QStringLiteral("isSessionOnly"), isSessionOnly},
        {QStringLiteral("sameSitePolicy"), sameSitePolicy},
    };
    if (expiresDate)
        object.insert(QStringLiteral("expiresDate"), *expiresDate);
    return object;
}

QByteArray stabilityFingerprint(QList<CookieArchiveStabilityEntry> entries)
{
    // The pointers refer to the by-value parameter, which is not modified below, so they stay
    // valid through the sort. Each entry's JSON is built once here instead of in every comparison.
    std::vector<std::pair<const CookieArchiveStabilityEntry *, QByteArray>> texts;
    texts.reserve(std::size_t(entries.size()));
    for (const CookieArchiveStabilityEntry &entry : entries)
        texts.emplace_back(&entry, toCompactJson(entry.toJson()));
    // The JSON text breaks ties. Two cookies alike in domain, path, name and value but differing
    // in isSecure still get a fixed order, whatever order they came in.
    std::sort(texts.begin(), texts.end(), [](const auto &a, const auto &b) {
        const auto &x = *a.first;
        const auto &y = *b.first;
        return std::tie(x.domain, x.path, x.name, x.value, a.second) < std::tie(y.domain, y.path, y.name, y.value, b.second);
    });
    QJsonArray array;
    for (const auto &text : texts)
        array.append(text.first->toJson());
    return toCompactJson(array);
}

std::optional<CookieArchiveSnapshot> CookieArchiveSnapshot::make(const QList<HttpCookie> &cookies, const QDateTime &now,
                                                                 const AuthCookieDomains &domains)
{
    // makeArchiveResult() is documented to filter too, but the entries and the session value below
    // need the same filtered set.
    QList<HttpCookie> kept;
    for (const HttpCookie &cookie : cookies) {
        if (isValidAuthCookie(cookie, now, domains))
            kept.append(cookie);
    }
    const CookieArchiveEncodingResult archive = makeArchiveResult(kept, now, domains);
    // An empty result and a failed encoding both end here, so the caller cannot tell them apart.
    if (archive.kind != CookieArchiveEncodingResult::Kind::archive)
        return std::nullopt;

    QList<CookieArchiveStabilityEntry> entries;
    entries.reserve(kept.size());
    for (const HttpCookie &cookie : kept)
        entries.append(CookieArchiveStabilityEntry(cookie));

    CookieArchiveSnapshot snapshot;
    snapshot.data = archive.data;
    snapshot.cookieCount = archive.cookieCount;
    snapshot.primarySessionValue = sessionCookieValue(cookiesMatching(kept, domains.service), now);
    // The namespace is required: inside this class the plain name finds the data member, not the
    // function.
    snapshot.stabilityFingerprint = tamro::stabilityFingerprint(std::move(entries));
    return snapshot;
}

CookieArchiveVerificationState CookieArchiveVerificationState::make(const QList<HttpCookie> &cookies,
                                                                    const QDateTime &now,
                                                                    const AuthCookieDomains &domains)
{
    // Checked first because an absent snapshot alone would not say why. A list with just an
    // expired sign-in cookie gives noValidAuthCookies, while a valid sign-in cookie that is no
    // session cookie gives invalid.
    const bool anyValid = std::any_of(cookies.begin(), cookies.end(), [&](const HttpCookie &cookie) {
        return isValidAuthCookie(cookie, now, domains);
    });
    if (!anyValid)
        return {Kind::noValidAuthCookies, std::nullopt};
    auto snapshot = CookieArchiveSnapshot::make(cookies, now, domains);
    if (!snapshot)
        return {Kind::invalid, std::nullopt};
    return {Kind::snapshot, std::move(snapshot)};
}

} // namespace tamro
