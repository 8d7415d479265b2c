// Restoring a 15-cookie archive into a real web profile through the manager
// (restore delay 0), beside setting and echo-awaiting the same cookies
// straight through the engine's cookie store in the same run. The bar: the
// restore costs at most 3× the straight writes; the program exits with 2
// when the run is over it. Wall time: the engine works on its own threads.
// Each side is the fastest of nine repetitions, interleaved: the restore
// crosses the event loop several times, and each crossing waits behind
// whatever else the machine runs (one run on a busy machine gave 3.77×).
// The verdict is the median of several processes' ratios: one engine
// process in five or six sets every restore of its run half again slower
// (1.8–2.2 ms in most runs of an unchanged tree, 3.2–3.6 ms in the rest).

#include "async/Clock.h"
#include "async/TestSupport.h"
#include "platform/cookies/CookiePersistence.h"
#include "platform/secrets/InMemorySecretItemStore.h"
#include "platform/web/HiddenWebWindow.h"
#include "platform/web/WebEngineDataStore.h"
#include "platform/web/WebProfile.h"
#include "platform/web/WebViewHandle.h"
#include "services/webkit/WebKitManager.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWebEngineProfile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QtWebEngineQuick>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "WallReporter.h"
#include "WebEngineFolders.h"

#include <cstdio>
#include <map>

using namespace tamro;

namespace {

constexpr double kMaxRatio = 3.0;
constexpr auto kArchiveKey = "youtube-music-cookies";

QList<HttpCookie> archiveCookies(int round)
{
    QList<HttpCookie> cookies;
    for (const QByteArray &name : authCookieNames()) {
        HttpCookie cookie;
        cookie.name = name;
        cookie.value = name + "-" + QByteArray::number(round);
        cookie.domain = QStringLiteral(".youtube.com");
        cookie.path = QStringLiteral("/");
        cookie.expires = QDateTime::currentSecsSinceEpoch() + 86400;
        cookie.secure = true;
        cookies.append(cookie);
    }
    return cookies;
}

void clearAll(WebEngineDataStore &store)
{
    runSync(store.deleteAllCookies(), 10000);
}

} // namespace

#include "support/WebEngineSanitizerDefaults.h"

int measureInOneProcess(int argc, char **argv)
{
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    bench::removeDataFolderAtExit();
    QTemporaryDir dir;
    // The engine writes the profile's files again on its way out.
    bench::removeAtExit(dir.path());
    std::unique_ptr<QQuickWebEngineProfile> profile(
        createPersistentWebProfile({dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("cache"))}));
    WebEngineDataStore store(*profile, dir.filePath(QStringLiteral("data")), Clock::system());
    QQmlEngine engine;
    HiddenWebWindow window;
    {
        WebViewHandle warmUp(engine, {profile.get(), {}, {}, {}});
        warmUp.moveTo(window.host());
        bool loaded = false;
        QObject::connect(&warmUp, &WebViewHandle::loadingChanged,
                         [&](const WebViewLoadEvent &e) { loaded = loaded || e.status != WebViewLoadStatus::started; });
        warmUp.load(QUrl(QStringLiteral("about:blank")));
        while (!loaded)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    int round = 0;

    benchmark::RegisterBenchmark("straight-writes", [&](benchmark::State &state) {
        QWebEngineCookieStore *engineStore = profile->cookieStore();
        for (auto _ : state) {
            state.PauseTiming();
            clearAll(store);
            const QList<HttpCookie> cookies = archiveCookies(++round);
            state.ResumeTiming();
            int echoed = 0;
            QEventLoop loop;
            auto connection = QObject::connect(engineStore, &QWebEngineCookieStore::cookieAdded,
                                               [&](const QNetworkCookie &) {
                                                   if (++echoed == cookies.size())
                                                       loop.quit();
                                               });
            for (const HttpCookie &cookie : cookies)
                engineStore->setCookie(toNetworkCookie(cookie), QUrl(QStringLiteral("https://youtube.com/")));
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            loop.exec();
            QObject::disconnect(connection);
            if (echoed != cookies.size()) {
                state.SkipWithError("echoes missing");
                break;
            }
        }
    })->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(9)->ComputeStatistics("min", bench::minimum);

    benchmark::RegisterBenchmark("manager-restore", [&](benchmark::State &state) {
        for (auto _ : state) {
            state.PauseTiming();
            clearAll(store);
            QTemporaryDir stateDir;
            QSettings settings(stateDir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
            InMemorySecretItemStore box;
            CookiePersistence persistence(box, settings, Clock::system(), AuthCookieDomains{},
                                          stateDir.filePath(QStringLiteral("cookies.dat")));
            const CookieArchiveEncodingResult archive =
                makeArchiveResult(archiveCookies(++round), QDateTime::currentDateTimeUtc(), AuthCookieDomains{});
            box.setItem(QString::fromLatin1(kArchiveKey), archive.data);
            runSync(persistence.restorePolicy().setRestoreAllowed(true));
            WebKitManager::Options options;
            options.restoreDelay = Duration::zero();
            options.loadsExtensions = false;
            state.ResumeTiming();
            auto manager = std::make_unique<WebKitManager>(store, persistence.writeQueue(),
                                                           persistence.restorePolicy(), nullptr, Clock::system(),
                                                           options);
            const CookieRestoreResult result = waitFor(spawn(manager->waitForInitialCookieRestore()), 20000);
            state.PauseTiming();
            manager.reset();
            state.ResumeTiming();
            if (result != CookieRestoreResult::ready) {
                state.SkipWithError("restore failed");
                break;
            }
        }
    })->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(9)->ComputeStatistics("min", bench::minimum);

    bench::AggregateReporter reporter;
    if (!bench::runInterleaved(argc, argv, reporter))
        return 1;

    const double straight = reporter.fastest("straight-writes");
    const double restore = reporter.fastest("manager-restore");
    if (straight <= 0 || restore <= 0)
        return bench::notMeasured("the restore or the straight writes");
    const double ratio = restore / straight;
    std::printf("restore of 15 archived cookies %.2f ms, straight writes %.2f ms: %.2f× (bar %.1f×) %s\n",
                restore / 1e6, straight / 1e6, ratio, kMaxRatio, ratio <= kMaxRatio ? "within bar" : "OVER BAR");
    return bench::judgeRatio("restore against straight writes", ratio, kMaxRatio) ? 0 : 2;
}

int main(int argc, char **argv)
{
    return bench::judgeAcrossProcesses([&] { return measureInOneProcess(argc, argv); });
}
