#include "platform/web/WebEngineDataStore.h"

#include "async/DiagnosticsLogger.h"
#include "async/SignalAwait.h"
#include "platform/web/WebProfile.h"

#include <QDateTime>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <QQuickWebEngineProfile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QWebEngineCookieStore>

namespace tamro {

namespace {

// Chromium's cookie times: microseconds since 1601-01-01 UTC.
constexpr qint64 kWindowsToUnixEpochSeconds = 11644473600LL;

QString hostOf(const QString &domain)
{
    return domain.startsWith(QLatin1Char('.')) ? domain.mid(1) : domain;
}

// Always https: the engine refuses Secure cookies from an http origin.
QUrl originFor(const HttpCookie &cookie)
{
    QUrl origin;
    origin.setScheme(QStringLiteral("https"));
    origin.setHost(hostOf(cookie.domain));
    origin.setPath(cookie.path.isEmpty() ? QStringLiteral("/") : cookie.path);
    return origin;
}

// The engine prepends a dot to any domain it is given, which would turn a
// host-only cookie into a domain cookie (and break "__Host-" names): a
// host-only cookie goes without a domain, its host in the origin.
QNetworkCookie engineCookie(const HttpCookie &cookie)
{
    QNetworkCookie result = toNetworkCookie(cookie);
    if (!cookie.domain.startsWith(QLatin1Char('.')))
        result.setDomain(QString());
    if (cookie.path.isEmpty())
        result.setPath(QStringLiteral("/"));
    return result;
}

// The probe of a clear of the HTTP cache: a session cookie of a host no page
// has (.invalid never resolves), written anew every kProbeInterval while the
// clear runs.
const QByteArray kProbeName = QByteArrayLiteral("cache-clear-probe");
const QString kProbeHost = QStringLiteral("cache-clear-probe.invalid");
constexpr auto kProbeInterval = std::chrono::milliseconds(25);

QUrl probeOrigin()
{
    return QUrl(QStringLiteral("https://") + kProbeHost + QStringLiteral("/"));
}

QNetworkCookie probeCookie(int value)
{
    QNetworkCookie probe(kProbeName, QByteArray::number(value));
    probe.setPath(QStringLiteral("/"));
    return probe;
}

bool isProbe(const QNetworkCookie &cookie)
{
    return cookie.name() == kProbeName && hostOf(cookie.domain()).compare(kProbeHost, Qt::CaseInsensitive) == 0;
}

std::optional<CookieSameSite> sameSiteFromChromium(int value)
{
    switch (value) {
    case 0:
        return CookieSameSite::none;
    case 1:
        return CookieSameSite::lax;
    case 2:
        return CookieSameSite::strict;
    default:
        return std::nullopt;
    }
}

} // namespace

// One write waiting for its echo; done() fires once, on the echo or the time-out.
class WebEngineDataStore::EchoWait : public QObject
{
    Q_OBJECT

public:
    explicit EchoWait(std::function<bool()> condition)
        : condition(std::move(condition))
    {
    }
    void finish()
    {
        if (finished)
            return;
        finished = true;
        emit done();
    }

    std::function<bool()> condition;
    bool finished = false;

signals:
    void done();
};

WebEngineDataStore::WebEngineDataStore(QQuickWebEngineProfile &profile, QString storagePath, Clock &clock,
                                       QObject *parent)
    : WebDataStore(parent)
    , m_profile(profile)
    , m_store(profile.cookieStore())
    , m_storagePath(std::move(storagePath))
    , m_clock(clock)
{
    connect(m_store, &QWebEngineCookieStore::cookieAdded, this, &WebEngineDataStore::onCookieAdded);
    connect(m_store, &QWebEngineCookieStore::cookieRemoved, this, &WebEngineDataStore::onCookieRemoved);
    m_probeTimer = new QTimer(this);
    m_probeTimer->setInterval(kProbeInterval);
    connect(m_probeTimer, &QTimer::timeout, this, &WebEngineDataStore::probeRound);
}

WebEngineDataStore::~WebEngineDataStore()
{
    // The engine's events run here: the clear's end is one of them. Each pass
    // waits for an event; the probe's rounds and the echo time-out come as
    // timers, and the probe ends the watch at its bound.
    if (!m_clearing)
        return;
    QEventLoop loop;
    while (m_clearing && !m_clearDeadline.hasExpired())
        loop.processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    if (m_clearing)
        qCWarning(lcWebKit, "The HTTP cache clear had not ended when the web data store went");
}

std::optional<QList<HttpCookie>> WebEngineDataStore::readCookieDatabase(const QString &path, qint64 nowSeconds)
{
    const QString connection = QStringLiteral("tamro-cookies-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::optional<QList<HttpCookie>> result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            qCWarning(lcWebKit, "The cookie database could not be opened");
        } else {
            const QSqlRecord record = db.record(QStringLiteral("cookies"));
            static const char *const required[] = {"host_key", "name", "value", "path", "expires_utc",
                                                   "is_secure", "is_httponly", "is_persistent", "samesite"};
            bool known = !record.isEmpty();
            for (const char *column : required)
                known = known && record.contains(QLatin1String(column));
            if (!known) {
                qCWarning(lcWebKit, "The cookie database has an unknown schema; no cookies seeded");
            } else {
                QSqlQuery query(db);
                query.setForwardOnly(true);
                if (query.exec(QStringLiteral("SELECT host_key, name, value, path, expires_utc, is_secure, "
                                              "is_httponly, samesite FROM cookies WHERE is_persistent != 0"))) {
                    QList<HttpCookie> cookies;
                    while (query.next()) {
                        const qint64 expires = query.value(4).toLongLong() / 1000000 - kWindowsToUnixEpochSeconds;
                        if (expires <= nowSeconds)
                            continue;
                        HttpCookie cookie;
                        cookie.domain = query.value(0).toString();
                        cookie.name = query.value(1).toString().toUtf8();
                        cookie.value = query.value(2).toString().toUtf8();
                        cookie.path = query.value(3).toString();
                        cookie.expires = expires;
                        cookie.secure = query.value(5).toInt() != 0;
                        cookie.httpOnly = query.value(6).toInt() != 0;
                        cookie.sameSite = sameSiteFromChromium(query.value(7).toInt());
                        cookies.append(std::move(cookie));
                    }
                    result = std::move(cookies);
                } else {
                    qCWarning(lcWebKit, "The cookie database could not be read");
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return result;
}

qsizetype WebEngineDataStore::indexOf(const QByteArray &name, const QString &domain, const QString &path) const
{
    for (qsizetype i = 0; i < m_mirror.size(); ++i) {
        const HttpCookie &c = m_mirror.at(i);
        if (c.name == name && c.path == path && c.domain.compare(domain, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void WebEngineDataStore::onCookieAdded(const QNetworkCookie &cookie)
{
    if (isProbe(cookie)) {
        onProbeEcho(cookie, true);
        return;
    }
    HttpCookie added = fromNetworkCookie(cookie);
    if (!added.sameSite) {
        const auto written = m_writtenSameSite.constFind(cookieKey(added.name, added.domain, added.path));
        if (written != m_writtenSameSite.cend())
            added.sameSite = *written;
    }
    const qsizetype index = indexOf(added.name, added.domain, added.path);
    if (index >= 0)
        m_mirror[index] = added;
    else
        m_mirror.append(added);
    emit cookieChanged(added, true);
    mirrorChanged();
}

void WebEngineDataStore::onCookieRemoved(const QNetworkCookie &cookie)
{
    if (isProbe(cookie)) {
        onProbeEcho(cookie, false);
        return;
    }
    const HttpCookie removed = fromNetworkCookie(cookie);
    const qsizetype index = indexOf(removed.name, removed.domain, removed.path);
    if (index < 0)
        return;
    const HttpCookie gone = m_mirror.takeAt(index);
    emit cookieChanged(gone, false);
    mirrorChanged();
}

void WebEngineDataStore::mirrorChanged()
{
    checkWaits();
    emit cookiesChanged();
}

void WebEngineDataStore::checkWaits()
{
    const auto waits = m_waits;
    for (const QPointer<EchoWait> &wait : waits)
        if (wait && wait->condition())
            wait->finish();
}

Task<void> WebEngineDataStore::awaitMirror(std::function<bool()> condition, Duration timeout)
{
    if (condition())
        co_return;
    auto wait = std::make_unique<EchoWait>(std::move(condition));
    QPointer<EchoWait> guard(wait.get());
    m_waits.append(guard);
    TaskHandle<void> timer = spawn([guard, clock = ClockRef(m_clock), timeout]() -> Task<void> {
        co_await clock->sleep(timeout);
        if (guard)
            guard->finish();
    });
    QPointer<WebEngineDataStore> self(this);
    auto signal = awaitSignal(wait.get(), &EchoWait::done);
    co_await std::move(signal);
    timer.cancel();
    if (self)
        m_waits.removeAll(guard);
}

Task<QList<HttpCookie>> WebEngineDataStore::allCookies()
{
    co_return m_mirror;
}

std::function<bool()> WebEngineDataStore::write(const HttpCookie &cookie)
{
    const QNetworkCookie engine = engineCookie(cookie);
    const QUrl origin = originFor(cookie);
    // The echo carries the host as a host-only cookie's domain.
    const QString domain = cookie.domain.isEmpty() ? origin.host() : cookie.domain;
    const QString path = engine.path();
    m_writtenSameSite.insert(cookieKey(cookie.name, domain, path), cookie.sameSite);
    m_store->setCookie(engine, origin);
    const qint64 now = qint64(m_clock.wallMilliseconds() / 1000);
    if (cookie.expires && *cookie.expires <= now)
        return {};
    return [this, name = cookie.name, value = cookie.value, domain, path] {
        const qsizetype index = indexOf(name, domain, path);
        return index >= 0 && m_mirror.at(index).value == value;
    };
}

Task<void> WebEngineDataStore::setCookie(HttpCookie cookie)
{
    std::function<bool()> echoed = write(cookie);
    if (echoed)
        co_await awaitMirror(std::move(echoed));
}

Task<void> WebEngineDataStore::setCookies(QList<HttpCookie> cookies)
{
    QList<std::function<bool()>> pending;
    for (const HttpCookie &cookie : std::as_const(cookies))
        if (std::function<bool()> echoed = write(cookie))
            pending.append(std::move(echoed));
    std::function<bool()> all = [pending] {
        return std::all_of(pending.cbegin(), pending.cend(), [](const std::function<bool()> &f) { return f(); });
    };
    co_await awaitMirror(std::move(all));
}

Task<void> WebEngineDataStore::deleteCookie(HttpCookie cookie)
{
    const QString path = cookie.path.isEmpty() ? QStringLiteral("/") : cookie.path;
    // Told even when the mirror lacks it: a set whose echo is still to come
    // is in the engine already, and the engine takes the two in order.
    m_store->deleteCookie(engineCookie(cookie), originFor(cookie));
    if (indexOf(cookie.name, cookie.domain, path) < 0)
        co_return;
    std::function<bool()> gone = [this, cookie, path] { return indexOf(cookie.name, cookie.domain, path) < 0; };
    co_await awaitMirror(std::move(gone));
}

Task<void> WebEngineDataStore::deleteAllCookies()
{
    m_store->deleteAllCookies();
    std::function<bool()> empty = [this] { return m_mirror.isEmpty(); };
    co_await awaitMirror(std::move(empty));
}

Task<void> WebEngineDataStore::removeAllWebsiteData()
{
    if (!requestWebsiteDataWipe(m_storagePath))
        qCWarning(lcWebKit, "The website data wipe could not be scheduled");
    // The cookies go before the clear: its end replaces the engine's jar, and
    // their removals echo only from the jar they were in.
    co_await deleteAllCookies();
    if (!m_clearing) {
        m_clearing = true;
        m_clearDeadline = QDeadlineTimer(kHttpCacheClearBound);
        // The probe is in the jar the clear will replace.
        m_lastProbeEcho.reset();
        m_probeValue = 0;
        writeProbe(0);
        QPointer<WebEngineDataStore> self(this);
        co_await awaitMirror([this] { return m_lastProbeEcho && m_lastProbeEcho->added; });
        if (!self)
            co_return;
        m_profile.clearHttpCache();
        m_probeTimer->start();
    }
    co_await httpCacheClearEnded();
}

Task<void> WebEngineDataStore::httpCacheClearEnded()
{
    if (!m_clearing)
        co_return;
    // probeRound ends the watch at its bound; this one is a backstop.
    co_await awaitMirror([this] { return !m_clearing; }, kHttpCacheClearBound + kEchoTimeout);
}

void WebEngineDataStore::writeProbe(int value)
{
    m_store->setCookie(probeCookie(value), probeOrigin());
}

void WebEngineDataStore::probeRound()
{
    if (!m_clearing)
        return;
    if (m_clearDeadline.hasExpired()) {
        endHttpCacheClear(false);
        return;
    }
    writeProbe(++m_probeValue);
}

void WebEngineDataStore::onProbeEcho(const QNetworkCookie &cookie, bool added)
{
    bool valid = false;
    const int value = cookie.value().toInt(&valid);
    if (!valid)
        return;
    const std::optional<ProbeEcho> before = std::exchange(m_lastProbeEcho, ProbeEcho{added, value});
    // In the jar the clear replaces, each round's write first removes the
    // round before (an overwrite); in the new, empty one it only adds. An
    // echo the replaced jar still owed is lost with it, which also shows.
    if (m_clearing && m_probeTimer->isActive() && added && value >= 1 && before
        && (before->added || before->value != value - 1)) {
        endHttpCacheClear(true);
        return;
    }
    checkWaits();
}

void WebEngineDataStore::endHttpCacheClear(bool seen)
{
    m_clearing = false;
    m_probeTimer->stop();
    if (!seen)
        qCWarning(lcWebKit, "The HTTP cache clear was not seen to end within %lld ms",
                  qint64(std::chrono::duration_cast<std::chrono::milliseconds>(kHttpCacheClearBound).count()));
    m_store->deleteCookie(probeCookie(m_probeValue), probeOrigin());
    checkWaits();
}

} // namespace tamro

#include "WebEngineDataStore.moc"
