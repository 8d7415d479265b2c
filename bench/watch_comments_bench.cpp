// The watch page's comments, offscreen on the software scene graph: one page
// of 20 comments appended through the view model into the shown page and the
// next frame rendered, as the 2nd page against as the 50th. A page inserts
// only its own rows, so the 50th may cost at most 2x the 2nd (the 1st also
// compiles the delegates and is not measured). Run it with
// --benchmark_repetitions=5 for medians of five.

#include "BenchSupport.h"
#include "services/videoplayer/YouTubePlayerService.h"
#include "support/ScriptedVideoClient.h"
#include "video/watch/WatchCommentListModel.h"
#include "video/watch/WatchPageController.h"
#include "video/watch/YouTubeWatchViewModel.h"

#include "async/ManualClock.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;

namespace {

const char *const kPage = R"(
import QtQuick
import Tamro
Window {
    width: 1100; height: 800; visible: true
    YouTubeWatchView { anchors.fill: parent; viewModel: benchPage }
}
)";

constexpr int kPerPage = 20;

// Comment page k (1-based) is answered for the token "c<k>" and names the next one.
YouTubeCommentsPage commentsPage(int k)
{
    YouTubeCommentsPage page;
    for (int i = 0; i < kPerPage; ++i) {
        YouTubeComment comment;
        comment.id = QStringLiteral("comment-%1-%2").arg(k).arg(i);
        comment.author = QStringLiteral("@author%1").arg(i);
        comment.text = QStringLiteral("Comment %1 of page %2, a sentence or two long so it wraps like a real one.")
                           .arg(i)
                           .arg(k);
        comment.publishedText = QStringLiteral("%1 days ago").arg(k);
        comment.likeCountText = QString::number(i * 3);
        comment.likeAction = QStringLiteral("like");
        if (i % 4 == 0)
            comment.repliesContinuation = QStringLiteral("r-%1-%2").arg(k).arg(i);
        page.comments.append(comment);
    }
    page.continuation = QStringLiteral("c%1").arg(k + 1);
    return page;
}

void settle(ManualClock &clock)
{
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::sendPostedEvents();
        clock.advance(Duration::zero());
    }
}

// One shown watch page over a client that answers the watch page and the
// first `pages` comment pages at once.
struct Rig
{
    ManualClock clock;
    test::ScriptedVideoClient client;
    YouTubePlayerService player{nullptr, nullptr, [] { return false; }, std::chrono::seconds(15), clock};
    std::unique_ptr<WatchPageController> page;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;

    explicit Rig(int pages)
    {
        YouTubeWatchPage watch;
        watch.data.videoTitle = QStringLiteral("Bench video");
        watch.data.commentsContinuation = QStringLiteral("c1");
        client.ready.insert(test::ScriptedVideoClient::readyKey(QStringLiteral("getWatchPage"), QStringLiteral("*")),
                            watch);
        for (int k = 1; k <= pages; ++k)
            client.ready.insert(test::ScriptedVideoClient::readyKey(QStringLiteral("getComments"),
                                                                    QStringLiteral("c%1").arg(k)),
                                commentsPage(k));
        WatchPageController::Services services;
        services.client = &client;
        services.player = &player;
        YouTubeVideo video;
        video.videoId = QStringLiteral("bench");
        video.title = QStringLiteral("Bench video");
        page = std::make_unique<WatchPageController>(video, services);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.rootContext()->setContextProperty(QStringLiteral("benchPage"), page.get());
        QQmlComponent component(&engine);
        component.setData(kPage, QUrl());
        root.reset(component.create());
        error = component.errorString();
    }
    ~Rig()
    {
        root.reset();
        page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(root.get()); }
    QString error;
};

void appendPage(benchmark::State &state)
{
    const int measured = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<Rig>(measured);
        QQuickWindow *window = rig->window();
        if (!window) {
            state.SkipWithError(qPrintable(rig->error));
            return;
        }
        // The watch page and the first comments page arrive with the page's appearance.
        settle(rig->clock);
        window->grabWindow();
        for (int k = 2; k < measured; ++k) {
            spawn(rig->page->viewModel()->loadCommentsPage());
            settle(rig->clock);
            window->grabWindow();
        }
        const int before = rig->page->viewModel()->commentsModel()->count();
        state.ResumeTiming();

        spawn(rig->page->viewModel()->loadCommentsPage());
        settle(rig->clock);
        benchmark::DoNotOptimize(window->grabWindow());

        state.PauseTiming();
        if (rig->page->viewModel()->commentsModel()->count() != before + kPerPage)
            state.SkipWithError("the page was not appended");
        rig.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(appendPage)->Arg(2)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false"));
    return bench::runScalingBenchmarks(argc, argv, {"2", "50", "2nd page", "50th page", 2.0, true});
}
