// The watch view's page scripts under load, on the fixture watch page over
// loopback TLS in a shown 640×360 window (a never-shown one draws no
// animation frames): the renderer's CPU time over 10 s of 1,000 node inserts
// a second with the view's scripts beside the same page without them
// (medians of three alternated windows; bar 1.5×), and the process's
// resident memory after 20 switches of the web data store beside after 2,
// read once the released stores are gone (bar 1.1×). Exits with 2 over a bar.

#include "FixturePageBench.h"
#include "WatchFixturePage.h"
#include "platform/web/WebViewHandle.h"
#include "services/videoplayer/YouTubeWatchWebView.h"

#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QtWebEngineQuick>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace tamro;

namespace {

const QString kSiteHost = QStringLiteral("www.youtube.com");
constexpr int kWindowMs = 10000;

// Hands the stage's profile to the watch view and offers no extensions. The profile is borrowed,
// and main sets it before the first view asks for it.
class ProfileWebKit final : public WebKitManaging
{
public:
    QQuickWebEngineProfile *profile = nullptr;
    QObject *dataStore() const override { return profileObject(profile); }
    const WebExtensionController *webExtensionController() const override { return nullptr; }
    void attachToExtensions(WebViewConfiguration &) const override {}
    WebExtensionHost *webExtensionHost() override { return nullptr; }
};

// User plus system time of a process, in seconds.
double cpuSeconds(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    // -1 marks a reading that could not be taken, for instance when the process is gone;
    // churnWindow passes it on.
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The command name may itself hold spaces and parentheses, so the split starts after the last
    // closing one.
    const QByteArray text = file.readAll();
    // The fields after the parenthesised command name.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // Index 0 here is the third field of the stat line, the state, so user and system time, fields
    // 14 and 15, sit at 11 and 12. Both count clock ticks: at 100 ticks a second, 250 + 50 ticks
    // are 3.0 s.
    if (fields.size() < 13)
        return -1;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

double residentMegabytes()
{
    // Covers this process alone; the renderer processes are not counted.
    QFile file(QStringLiteral("/proc/self/statm"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The second value is the resident size in pages: 51,200 pages of 4,096 bytes are 200 MB.
    const QList<QByteArray> fields = file.readAll().split(' ');
    return double(fields.value(1).toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Sorts its own copy, so the caller's order is kept. With three windows it takes the middle one;
// if two of them failed with -1, the median is -1 too, and main rejects it.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

// The renderer's CPU time over one window of the churning page.
double churnWindow(WebViewHandle &handle, const std::function<bool()> &loaded)
{
    if (!bench::spinUntil(loaded, 20000))
        return -1;
    // A condition that never holds turns spinUntil into a plain wait. This second keeps the tail
    // of the page load out of the measured window.
    bench::spinUntil([] { return false; }, 1000);
    // Read only after the load, and once, so both CPU readings belong to the same process.
    const qint64 pid = handle.renderProcessPid();
    const double before = cpuSeconds(pid);
    bench::spinUntil([] { return false; }, kWindowMs);
    const double after = cpuSeconds(pid);
    return before < 0 || after < 0 ? -1 : after - before;
}

} // namespace

int main(int argc, char **argv)
{
    // The order matters: WebEngine must be initialized before the application object exists, and
    // the application keeps using the argument storage, which therefore has to outlive it.
    bench::FixtureEngineArguments engineArguments(argc, argv, kSiteHost);
    QtWebEngineQuick::initialize();
    QGuiApplication app(engineArguments.argc, engineArguments.argv.data());
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false"));

    bench::FixturePageStage stage;
    if (!stage.listen())
        return 1;
    // Answers any video id with a page made the same way, so the scripted and the plain side load
    // like content.
    const auto page = [](const test::RecordedRequest &request) {
        const QByteArray id = request.query.queryItemValue(QStringLiteral("v")).toUtf8();
        return test::FixtureResponse{200, test::watchFixturePage(test::handMadePlayerResponse(id)),
                                     {{"Content-Type", "text/html; charset=utf-8"}}, 0, false};
    };
    stage.server.setHandler(QStringLiteral("/watch"), page);

    QQuickWindow window;
    window.resize(640, 360);
    window.show();
    ProfileWebKit webKit;
    webKit.profile = stage.profile();
    YouTubeWatchWebViewEnvironment environment;
    environment.engine = &stage.engine();
    environment.parkingHost = stage.parkingHost();
    environment.siteOrigin = stage.origin(kSiteHost);

    std::vector<double> withScripts;
    std::vector<double> without;
    // Each round measures one window with the scripts and one without, so a slow drift in machine
    // load falls on both. The inner scopes destroy one view before the other is made, so the two
    // never share the window.
    for (int round = 0; round < 3; ++round) {
        {
            YouTubeWatchWebView view(environment);
            view.getWebView(&webKit, nullptr, false);
            view.ensureInHierarchy(window.contentItem(), std::nullopt, std::nullopt);
            view.loadVideo(QStringLiteral("bench%1-churn").arg(round));
            // Loaded means that no navigation is in flight and that a document has been counted.
            // Without the second test, a view whose load had not begun could pass as loaded.
            withScripts.push_back(churnWindow(*view.handle(), [&] {
                return !view.documentGeneration().inFlightGeneration && view.documentGeneration().currentGeneration > 0;
            }));
            view.tearDown();
        }
        {
            WebViewConfiguration configuration;
            configuration.profile = stage.profile();
            configuration.settings.insert(QStringLiteral("playbackRequiresUserGesture"), false);
            WebViewHandle handle(stage.engine(), configuration);
            // Placed and sized by hand to fill the window, since a bare handle has no watch view
            // to do it.
            handle.moveTo(window.contentItem());
            handle.item()->setSize(QSizeF(640, 360));
            // Latches on the first successful load, so later events can't clear it. The connection
            // is made before load() so that the event can't be missed.
            bool finished = false;
            QObject::connect(&handle, &WebViewHandle::loadingChanged, [&finished](const WebViewLoadEvent &event) {
                finished = finished || event.status == WebViewLoadStatus::succeeded;
            });
            QUrl url = stage.origin(kSiteHost);
            url.setPath(QStringLiteral("/watch"));
            url.setQuery(QStringLiteral("v=plain%1-churn").arg(round));
            handle.load(url);
            without.push_back(churnWindow(handle, [&finished] { return finished; }));
        }
    }
    const double scripted = median(withScripts);
    const double plain = median(without);
    std::printf("renderer CPU over %d s of churn: scripts %.3f s, none %.3f s\n", kWindowMs / 1000, scripted, plain);

    // Store switches: each cookie-free view has a store of its own, released after it.
    YouTubeWatchWebView view(environment);
    // The flag alternates true, false, true, and both calls pass an even count, so a run ends on
    // false and the next starts on true: every pass is a switch. Each pass waits up to 10 s for
    // its load, so that stores are really used before they are replaced.
    const auto toggle = [&](int times) {
        for (int i = 0; i < times; ++i) {
            view.getWebView(&webKit, nullptr, i % 2 == 0);
            view.loadVideo(QStringLiteral("toggle%1").arg(i));
            bench::spinUntil([&] { return !view.documentGeneration().inFlightGeneration; }, 10000);
        }
        // The teardown comes before the pause, giving the released stores two seconds to go before
        // memory is read.
        view.tearDown();
        bench::spinUntil([] { return false; }, 2000);
    };
    // The first two switches also pay the one-time costs of the view, which puts them in the
    // baseline. The next reading then shows what twenty more switches add.
    toggle(2);
    const double afterTwo = residentMegabytes();
    toggle(20);
    const double afterTwenty = residentMegabytes();
    std::printf("resident memory: %.1f MB after 2 store switches, %.1f MB after 20\n", afterTwo, afterTwenty);

    // A missing or zero base gives -1 instead of a division by it.
    const double cpuRatio = plain > 0 ? scripted / plain : -1;
    const double memoryRatio = afterTwo > 0 ? afterTwenty / afterTwo : -1;
    std::printf("ratios: CPU %.2f (bar 1.5), memory %.3f (bar 1.1)\n", cpuRatio, memoryRatio);
    // A figure that could not be measured fails like one over its bar: a failed second memory
    // reading makes the ratio negative, and a plain time of zero leaves nothing to compare with.
    if (scripted < 0 || plain <= 0 || cpuRatio > 1.5 || memoryRatio < 0 || memoryRatio > 1.1)
        return 2;
    return 0;
}
