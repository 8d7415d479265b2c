#pragma once

// Shared harness of the benchmarks on the fixture player page: the engine
// flags that send the service's host to loopback and accept the run's own
// certificate, the page served over TLS with the web profile, QML engine and
// parking window a player web view needs, a bounded wait on the event loop,
// and a reporter that keeps each benchmark's wall time for the closing ratio.
//
//   bench::FixtureEngineArguments arguments(argc, argv);
//   QtWebEngineQuick::initialize();
//   QGuiApplication app(arguments.argc, arguments.argv.data());
//   bench::FixturePageStage stage;
//   if (!stage.listen())
//       return 1;
//   SingletonPlayerWebView view(stage.environment());

#include "PlayerFixturePage.h"
#include "WallReporter.h"
#include "WebEngineFolders.h"
#include "platform/web/HiddenWebWindow.h"
#include "platform/web/WebProfile.h"
#include "support/TlsTestSupport.h"
#include "services/webplayback/SingletonPlayerWebView.h"
#include "support/FixtureServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlEngine>
#include <QQuickWebEngineProfile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tamro::bench {

inline const QString kFixtureServiceHost = QStringLiteral("music.youtube.com");

// The program's arguments plus the engine's: the service's (or the given)
// host resolves to the loopback server, whose certificate is made for this run.
struct FixtureEngineArguments
{
    FixtureEngineArguments(int programArgc, char **programArgv, const QString &host = kFixtureServiceHost)
        : argv(programArgv, programArgv + programArgc)
        , m_resolver("--host-resolver-rules=MAP " + host.toLatin1() + " 127.0.0.1")
    {
        static char separator[] = "--webEngineArgs";
        static char certificates[] = "--ignore-certificate-errors";
        argv.push_back(separator);
        argv.push_back(m_resolver.data());
        argv.push_back(certificates);
        argc = int(argv.size());
    }
    std::vector<char *> argv;
    int argc = 0;

private:
    QByteArray m_resolver;
};

// The fixture page at "/" and "/watch" over loopback TLS, and what a player
// web view is built on. Declare it before the views, so they go first.
class FixturePageStage
{
public:
    FixturePageStage()
        : m_profile(createPersistentWebProfile(
            {m_dir.filePath(QStringLiteral("data")), m_dir.filePath(QStringLiteral("cache"))}))
    {
        const auto page = [](const test::RecordedRequest &) {
            return test::FixtureResponse{
                200, testing::kPlayerFixturePage, {{"Content-Type", "text/html; charset=utf-8"}}, 0, false};
        };
        // The engine writes the profile's files again on its way out.
        removeAtExit(m_dir.path());
        server.setHandler(QStringLiteral("/"), page);
        server.setHandler(QStringLiteral("/watch"), page);
    }

    // Starts the server; false, with a line on stderr, when it cannot.
    bool listen()
    {
        m_tls = test::makeLoopbackTls();
        if (!m_tls || !server.listenTls(m_tls->server)) {
            std::fprintf(stderr, "no loopback TLS server (openssl missing?)\n");
            return false;
        }
        return true;
    }

    // What any fixture view is built on; `host` names the origin's host.
    QQmlEngine &engine() { return m_engine; }
    QQuickWebEngineProfile *profile() const { return m_profile.get(); }
    QQuickItem *parkingHost() const { return m_window.host(); }
    QUrl origin(const QString &host = kFixtureServiceHost) const
    {
        QUrl origin;
        origin.setScheme(QStringLiteral("https"));
        origin.setHost(host);
        origin.setPort(server.port());
        return origin;
    }

    PlayerWebViewEnvironment environment()
    {
        PlayerWebViewEnvironment environment;
        environment.engine = &m_engine;
        environment.persistentProfile = m_profile.get();
        environment.parkingHost = m_window.host();
        QUrl origin;
        origin.setScheme(QStringLiteral("https"));
        origin.setHost(kFixtureServiceHost);
        origin.setPort(server.port());
        environment.serviceOrigin = origin;
        return environment;
    }

    // Media and further paths are the bench's own.
    test::FixtureServer server;

private:
    std::optional<test::TlsPair> m_tls;
    // Before the profile, which may make the engine's default one.
    bool m_dataFolderGoesAtExit = (removeDataFolderAtExit(), true);
    QTemporaryDir m_dir;
    std::unique_ptr<QQuickWebEngineProfile> m_profile;
    QQmlEngine m_engine;
    HiddenWebWindow m_window;
};

// Runs the event loop until `done` holds; false when `milliseconds` pass first.
inline bool spinUntil(const std::function<bool()> &done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    return done();
}

} // namespace tamro::bench
