#include "services/api/APISessionConfiguration.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>

namespace tamro {

namespace {

// Stores nothing and offers nothing, so no response can plant a cookie that a
// later request would carry.
class ApiSessionNullCookieJar final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

} // namespace

const QString APISessionConfiguration::userAgent = QStringLiteral(
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 "
    "Safari/605.1.15");

APISession::APISession(APISessionConfiguration configuration, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_configuration(configuration)
    , m_clock(clock)
{
    m_manager.setCookieJar(new ApiSessionNullCookieJar(&m_manager));
    m_manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

} // namespace tamro
