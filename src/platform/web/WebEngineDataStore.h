#pragma once

// The data store over the persistent web profile. The cookies are a mirror of
// the engine's cookie store, fed by its cookieAdded/cookieRemoved signals.
// The profile keeps cookies for the session only, so both start empty.
//
// The engine's writes have no completion callback: a write waits for its
// echo in the mirror, at most kEchoTimeout. Deleting a cookie the mirror
// lacks (still tells the engine) or writing an expired one returns at once.

#include "async/Clock.h"
#include "platform/web/WebDataStore.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkCookie;
class QQuickWebEngineProfile;
class QWebEngineCookieStore;

namespace tamro {

class WebEngineDataStore final : public WebDataStore
{
    Q_OBJECT

public:
    static constexpr Duration kEchoTimeout = std::chrono::seconds(1);

    // Follows the profile's cookie store; `storagePath` is where a wipe of
    // the website data is scheduled. Call before any view of the profile loads.
    WebEngineDataStore(QQuickWebEngineProfile &profile, QString storagePath, Clock &clock,
                       QObject *parent = nullptr);
    ~WebEngineDataStore() override;

    Task<QList<HttpCookie>> allCookies() override;
    Task<void> setCookie(HttpCookie cookie) override;
    // All written at once, then one wait for every echo.
    Task<void> setCookies(QList<HttpCookie> cookies) override;
    Task<void> deleteCookie(HttpCookie cookie) override;
    Task<void> deleteAllCookies() override;
    Task<void> removeAllWebsiteData() override;

    // The mirror as it is now.
    const QList<HttpCookie> &cookies() const noexcept { return m_mirror; }

    // The persistent rows of an engine cookie database (as earlier versions
    // wrote one) not expired at `nowSeconds`; absent when the file cannot be
    // read or its schema is not the known one.
    static std::optional<QList<HttpCookie>> readCookieDatabase(const QString &path, qint64 nowSeconds);

signals:
    // One cookie of the mirror changed, before cookiesChanged: as it now is
    // (`present`), or as it was when it went.
    void cookieChanged(const tamro::HttpCookie &cookie, bool present);

private:
    class EchoWait;

    void onCookieAdded(const QNetworkCookie &cookie);
    void onCookieRemoved(const QNetworkCookie &cookie);
    void mirrorChanged();
    void scheduleWipe();
    // Hands the cookie to the engine; the condition its echo fulfils, or
    // none when no echo is awaited (an expired cookie).
    std::function<bool()> write(const HttpCookie &cookie);
    qsizetype indexOf(const QByteArray &name, const QString &domain, const QString &path) const;
    // Until `condition` holds or the echo time-out passed.
    Task<void> awaitMirror(std::function<bool()> condition);

    QQuickWebEngineProfile &m_profile;
    QWebEngineCookieStore *m_store = nullptr;
    QString m_storagePath;
    Clock &m_clock;
    QList<HttpCookie> m_mirror;
    // The engine's signals carry no SameSite policy: the policy this store
    // last wrote under a cookie's name, domain and path.
    QHash<QByteArray, std::optional<CookieSameSite>> m_writtenSameSite;
    QList<QPointer<EchoWait>> m_waits;
};

} // namespace tamro
