#pragma once

// The real WebKitManager over a persistent profile in a temporary folder, for
// web-labelled tests: one profile, data store, QML engine and hidden window
// per test case (WebProfileRig), and per test a manager with its own cookie
// persistence (WebKitManagerRig). Link Qt6::WebEngineQuick.

#include "async/Clock.h"
#include "platform/cookies/CookiePersistence.h"
#include "platform/secrets/InMemorySecretItemStore.h"
#include "platform/web/HiddenWebWindow.h"
#include "platform/web/WebEngineDataStore.h"
#include "platform/web/WebProfile.h"
#include "platform/web/WebViewHandle.h"
#include "services/webkit/WebKitManager.h"
#include "support/EventWait.h"

#include <QQmlEngine>
#include <QQuickWebEngineProfile>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <QtTest>

#include <memory>

namespace tamro::test {

// The profile every run of a test keeps under `folder`.
inline std::unique_ptr<QQuickWebEngineProfile> webProfileAt(const QString &folder)
{
    return std::unique_ptr<QQuickWebEngineProfile>(
        createPersistentWebProfile({folder + QStringLiteral("/data"), folder + QStringLiteral("/cache")}));
}

inline bool loadAndWait(WebViewHandle &view, const QUrl &url)
{
    bool loaded = false;
    QObject::connect(&view, &WebViewHandle::loadingChanged, [&](const WebViewLoadEvent &e) {
        loaded = loaded || e.status == WebViewLoadStatus::succeeded;
    });
    view.load(url);
    return waitUntil([&] { return loaded; }, 20000);
}

class WebProfileRig
{
public:
    // Builds the profile with `interceptor` (which must outlive it) and
    // loads a blank page once, so the first test does not pay the engine's
    // start-up; false when that page never loaded.
    bool start(const QString &folder, QWebEngineUrlRequestInterceptor *interceptor)
    {
        m_profile = webProfileAt(folder);
        m_profile->setUrlRequestInterceptor(interceptor);
        m_store = std::make_unique<WebEngineDataStore>(*m_profile, folder + QStringLiteral("/data"), Clock::system());
        m_engine = std::make_unique<QQmlEngine>();
        m_window = std::make_unique<HiddenWebWindow>();
        WebViewHandle warmUp(*m_engine, {m_profile.get(), {}, {}, {}});
        warmUp.moveTo(m_window->host());
        return loadAndWait(warmUp, QUrl(QStringLiteral("about:blank")));
    }

    void stop()
    {
        m_window.reset();
        m_engine.reset();
        m_store.reset();
        m_profile.reset();
    }

    QQuickWebEngineProfile *profile() const { return m_profile.get(); }
    QQmlEngine &engine() const { return *m_engine; }
    // The hidden window's content item.
    QQuickItem *host() const { return m_window->host(); }
    WebEngineDataStore &store() const { return *m_store; }

    // A view parked in the hidden window.
    std::unique_ptr<WebViewHandle> makeHiddenView(const WebViewConfiguration &configuration) const
    {
        auto view = std::make_unique<WebViewHandle>(*m_engine, configuration);
        view->moveTo(m_window->host());
        return view;
    }

private:
    std::unique_ptr<QQuickWebEngineProfile> m_profile;
    std::unique_ptr<WebEngineDataStore> m_store;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<HiddenWebWindow> m_window;
};

struct WebKitManagerRig
{
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    InMemorySecretItemStore box;
    CookiePersistence persistence{box, settings, Clock::system(), AuthCookieDomains{},
                                  dir.filePath(QStringLiteral("cookies.dat"))};
    std::unique_ptr<WebKitManager> manager;

    // Builds the manager on `web`'s profile; extensions load only from a
    // registry given here.
    void startManager(const WebProfileRig &web, bool restoresCookies, WebExtensionRegistry *extensions = nullptr)
    {
        WebKitManager::Options options;
        options.restoresCookies = restoresCookies;
        options.loadsExtensions = extensions != nullptr;
        options.extensionRegistry = extensions;
        options.profile = web.profile();
        options.makeHiddenWebView = [&web](const WebViewConfiguration &configuration) {
            return web.makeHiddenView(configuration);
        };
        manager = std::make_unique<WebKitManager>(web.store(), persistence.writeQueue(), persistence.restorePolicy(),
                                                  nullptr, Clock::system(), options);
    }
};

} // namespace tamro::test
