#pragma once

// The player on the real player web view, on the fixture player page served
// over loopback TLS as the service's host: one stage per test case (server,
// profile, QML engine, hidden window) and a rig per test (settings, view,
// player). Run the test with execPlayerWebTest() so the engine maps the host
// to loopback and takes the test certificate.

#include "PlayerTestSupport.h"

#include "../webplayback/PlayerFixturePage.h"
#include "async/Clock.h"
#include "async/TestSupport.h"
#include "platform/web/HiddenWebWindow.h"
#include "platform/web/WebProfile.h"
#include "platform/web/WebViewHandle.h"
#include "support/TlsTestSupport.h"
#include "services/webplayback/SingletonPlayerWebView.h"
#include "support/FixtureServer.h"
#include "support/LoopbackEngineArguments.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWebEngineProfile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <QtWebEngineQuick>

#include <algorithm>
#include <memory>
#include <optional>

namespace tamro::test {

inline const QString kPlayerServiceHost = QStringLiteral("music.youtube.com");

inline FixtureResponse htmlResponse(const QByteArray &body, int status = 200)
{
    return {status, body, {{"Content-Type", "text/html; charset=utf-8"}}, 0, false};
}

template<class View, class Player>
struct PlayerWebRig
{
    TempSettings prefs;
    QSettings session{prefs.dir.filePath(QStringLiteral("playback-session.ini")), QSettings::IniFormat};
    std::unique_ptr<View> view;
    std::unique_ptr<Player> player;
    QString sessionPath() const { return prefs.dir.filePath(QStringLiteral("data/playback-session.json")); }
    // The view calls into the player until it goes.
    ~PlayerWebRig() { view.reset(); }

    std::optional<QString> evaluate(const QString &script)
    {
        return runSync(view->handle()->evaluateJavaScript(script, 0, std::chrono::seconds(5), Clock::system()), 8000);
    }
};

class PlayerWebStage
{
    // Before the server, which goes first.
    QTemporaryDir m_dir;
    std::unique_ptr<QQuickWebEngineProfile> m_profile;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<HiddenWebWindow> m_window;

public:
    FixtureServer server;

    // Serves the fixture page at "/"; empty when ready, else what failed.
    QString start()
    {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        const auto tls = makeLoopbackTls();
        if (!tls)
            return QStringLiteral("openssl could not make a certificate");
        if (!server.listenTls(tls->server))
            return QStringLiteral("the fixture server could not listen");
        server.setHandler(QStringLiteral("/"),
                          [](const RecordedRequest &) { return htmlResponse(testing::kPlayerFixturePage); });
        m_profile.reset(createPersistentWebProfile(
            {m_dir.filePath(QStringLiteral("data")), m_dir.filePath(QStringLiteral("cache"))}));
        m_engine = std::make_unique<QQmlEngine>();
        // The app's own QML types (the window hosts), for tests that make them.
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window = std::make_unique<HiddenWebWindow>();
        return {};
    }

    QQmlEngine *engine() const { return m_engine.get(); }
    // Where the view waits while no window shows it.
    QQuickItem *parkingHost() const { return m_window->host(); }

    void stop()
    {
        m_window.reset();
        m_engine.reset();
        m_profile.reset();
    }

    QUrl origin() const
    {
        QUrl url;
        url.setScheme(QStringLiteral("https"));
        url.setHost(kPlayerServiceHost);
        url.setPort(server.port());
        return url;
    }

    // A view and a player wired to each other, saving the session into the
    // rig's own file; the first play is the view's first document.
    template<class View, class Player>
    void wire(PlayerWebRig<View, Player> &rig) const
    {
        PlayerWebViewEnvironment environment;
        environment.engine = m_engine.get();
        environment.persistentProfile = m_profile.get();
        environment.parkingHost = m_window->host();
        environment.serviceOrigin = origin();
        environment.suppressesHomePreload = true;
        rig.view = std::make_unique<View>(environment);
        rig.player = std::make_unique<Player>(*rig.prefs.settings, *rig.view);
        rig.view->setPlayer(&rig.player->bridgePlayer(), &rig.player->webViewPlayer());
        rig.player->queuePersistenceDefaults = &rig.session;
        rig.player->setPlaybackSessionFile(rig.sessionPath());
    }
};

template<class Test>
int execPlayerWebTest(int argc, char *argv[])
{
    LoopbackEngineArguments engine(argc, argv, {kPlayerServiceHost.toLatin1()});
    QtWebEngineQuick::initialize();
    QGuiApplication app(engine.argc(), engine.argv());
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace tamro::test
