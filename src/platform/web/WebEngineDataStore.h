#pragma once

// The data store over the persistent web profile. The cookies are a mirror of
// the engine's cookie store, fed by its cookieAdded/cookieRemoved signals.
// The profile keeps cookies for the session only, so both start empty.
//
// The engine's writes have no completion callback: a write waits for its
// echo in the mirror, at most kEchoTimeout. Deleting a cookie the mirror
// lacks (still tells the engine) or writing an expired one returns at once.
//
// Nor has the clear of the HTTP cache (Qt 6.4): the engine ends it on its own
// time by replacing the profile's network context, and a profile deleted
// before that reads its own freed fields. The store watches for that end (a
// probe cookie on a host no page has, kept out of the mirror, goes with the
// replaced in-memory jar), at most kHttpCacheClearBound from the clear's
// start: the removal of all website data ends with it, and a store that goes
// while it runs waits for it, so the profile, deleted after its store, never
// goes under a running clear.

#include "async/Clock.h"
#include "platform/web/WebDataStore.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkCookie;
class QTimer;
class QQuickWebEngineProfile;
class QWebEngineCookieStore;

namespace tamro {

class WebEngineDataStore final : public WebDataStore
{
    Q_OBJECT

public:
    static constexpr Duration kEchoTimeout = std::chrono::seconds(1);
    static constexpr Duration kHttpCacheClearBound = std::chrono::seconds(5);

    // Follows the profile's cookie store; `storagePath` is where a wipe of
    // the website data is scheduled. Call before any view of the profile loads.
    WebEngineDataStore(QQuickWebEngineProfile &profile, QString storagePath, Clock &clock,
                       QObject *parent = nullptr);
    // Waits (the events running) while a clear of the HTTP cache runs, to its
    // bound: the profile goes after its store.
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

    // Whether a clear of the HTTP cache this store started still runs.
    bool isClearingHttpCache() const noexcept { return m_clearing; }
    // Until that clear has ended or its bound passed; at once when none runs.
    Task<void> httpCacheClearEnded();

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
    void checkWaits();
    // The probe's writes and echoes; the clear ends at a write that added
    // the probe without first replacing the one before it.
    void writeProbe(int value);
    void onProbeEcho(const QNetworkCookie &cookie, bool added);
    void probeRound();
    void endHttpCacheClear(bool seen);
    // Hands the cookie to the engine; the condition its echo fulfils, or
    // none when no echo is awaited (an expired cookie).
    std::function<bool()> write(const HttpCookie &cookie);
    qsizetype indexOf(const QByteArray &name, const QString &domain, const QString &path) const;
    // Until `condition` holds or the echo time-out passed.
    Task<void> awaitMirror(std::function<bool()> condition, Duration timeout = kEchoTimeout);

    QQuickWebEngineProfile &m_profile;
    QWebEngineCookieStore *m_store = nullptr;
    QString m_storagePath;
    Clock &m_clock;
    QList<HttpCookie> m_mirror;
    // The engine's signals carry no SameSite policy: the policy this store
    // last wrote under a cookie's name, domain and path.
    QHash<QByteArray, std::optional<CookieSameSite>> m_writtenSameSite;
    QList<QPointer<EchoWait>> m_waits;

    bool m_clearing = false;
    QDeadlineTimer m_clearDeadline;
    QTimer *m_probeTimer = nullptr;
    int m_probeValue = 0;
    // The probe's last echo: whether it was an add, and its value.
    struct ProbeEcho
    {
        bool added = false;
        int value = -1;
    };
    std::optional<ProbeEcho> m_lastProbeEcho;
};

} // namespace tamro
