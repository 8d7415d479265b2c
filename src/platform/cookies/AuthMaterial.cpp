#include "platform/cookies/AuthMaterial.h"

#include <QStringList>
#include <QtNumeric>

#include <limits>

namespace tamro {

namespace {

QStringView withoutLeadingDot(QStringView domain)
{
    return domain.startsWith(QLatin1Char('.')) ? domain.mid(1) : domain;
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

// Both cookie types through one rule.
struct HttpCookieAccess
{
    static QString domain(const HttpCookie &c) { return c.domain; }
    static const QByteArray &name(const HttpCookie &c) { return c.name; }
    static const QByteArray &value(const HttpCookie &c) { return c.value; }
    static bool isExpiredAt(const HttpCookie &c, qint64 nowMs)
    {
        return c.expires && cookieExpiryMsecs(*c.expires) < nowMs;
    }
};

struct NetworkCookieAccess
{
    static QString domain(const QNetworkCookie &c) { return c.domain(); }
    static QByteArray name(const QNetworkCookie &c) { return c.name(); }
    static QByteArray value(const QNetworkCookie &c) { return c.value(); }
    static bool isExpiredAt(const QNetworkCookie &c, qint64 nowMs)
    {
        if (c.isSessionCookie())
            return false;
        const QDateTime expiry = c.expirationDate();
        return expiry.isValid() && expiry.toMSecsSinceEpoch() < nowMs;
    }
};

// The session cookie rule over the domain's cookies, offered in order.
template<class Access>
class SessionPick
{
public:
    template<class Cookie>
    void offer(const Cookie &cookie, qint64 nowMs)
    {
        if (m_secure3p && m_plain)
            return;
        const auto &name = Access::name(cookie);
        const bool is3p = name == "__Secure-3PAPISID";
        if (!is3p && name != "SAPISID")
            return;
        std::optional<QString> &slot = is3p ? m_secure3p : m_plain;
        if (!slot && !Access::isExpiredAt(cookie, nowMs))
            slot = QString::fromLatin1(Access::value(cookie));
    }
    std::optional<QString> result() const
    {
        if (m_secure3p && !m_secure3p->isEmpty())
            return m_secure3p;
        if (m_plain && !m_plain->isEmpty())
            return m_plain;
        return std::nullopt;
    }

private:
    std::optional<QString> m_secure3p;
    std::optional<QString> m_plain;
};

bool isSendable(const QByteArray &name, const QByteArray &value)
{
    return isHeaderSafe(name) && isHeaderSafe(value) && !name.contains('=');
}

template<class Access, class Cookie>
QList<Cookie> matching(const QList<Cookie> &cookies, const QString &domain)
{
    QList<Cookie> result;
    for (const Cookie &cookie : cookies) {
        if (cookieDomainMatches(Access::domain(cookie), domain))
            result.append(cookie);
    }
    return result;
}

template<class Access, class Cookie>
AuthMaterial material(const QList<Cookie> &cookies, const QString &domain, const QDateTime &now)
{
    AuthMaterial result;
    result.totalCookieCount = int(cookies.size());
    const qint64 nowMs = now.toMSecsSinceEpoch();

    QString header;
    SessionPick<Access> session;
    for (const Cookie &cookie : cookies) {
        if (!cookieDomainMatches(Access::domain(cookie), domain))
            continue;
        ++result.domainCookieCount;
        const auto &name = Access::name(cookie);
        const auto &value = Access::value(cookie);
        if (!isSendable(name, value))
            continue;
        if (!header.isEmpty())
            header += QLatin1String("; ");
        header += QLatin1String(name) + QLatin1Char('=') + QLatin1String(value);
        session.offer(cookie, nowMs);
    }
    if (!header.isEmpty())
        result.cookieHeader = std::move(header);
    result.sapisid = session.result();
    return result;
}

} // namespace

qint64 cookieExpiryMsecs(qint64 seconds) noexcept
{
    qint64 msecs = 0;
    if (qMulOverflow(seconds, qint64(1000), &msecs))
        return seconds < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return msecs;
}

bool cookieDomainMatches(QStringView cookieDomain, QStringView domain)
{
    const QStringView cookie = withoutLeadingDot(cookieDomain);
    const QStringView target = withoutLeadingDot(domain);
    if (cookie.isEmpty() || target.size() < cookie.size())
        return false;
    if (target.size() > cookie.size() && target[target.size() - cookie.size() - 1] != QLatin1Char('.'))
        return false;
    return target.right(cookie.size()).compare(cookie, Qt::CaseInsensitive) == 0;
}

QList<HttpCookie> cookiesMatching(const QList<HttpCookie> &cookies, const QString &domain)
{
    return matching<HttpCookieAccess>(cookies, domain);
}

QList<QNetworkCookie> cookiesMatching(const QList<QNetworkCookie> &cookies, const QString &domain)
{
    return matching<NetworkCookieAccess>(cookies, domain);
}

std::optional<QString> sessionCookieValue(const QList<HttpCookie> &matched, const QDateTime &now)
{
    const qint64 nowMs = now.toMSecsSinceEpoch();
    SessionPick<HttpCookieAccess> session;
    for (const HttpCookie &cookie : matched) {
        if (isSendable(cookie.name, cookie.value))
            session.offer(cookie, nowMs);
    }
    return session.result();
}

AuthMaterial authMaterial(const QList<HttpCookie> &cookies, const QString &domain, const QDateTime &now)
{
    return material<HttpCookieAccess>(cookies, domain, now);
}

AuthMaterial authMaterial(const QList<QNetworkCookie> &cookies, const QString &domain, const QDateTime &now)
{
    return material<NetworkCookieAccess>(cookies, domain, now);
}

} // namespace tamro
