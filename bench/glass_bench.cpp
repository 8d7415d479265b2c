// One frame of a queue-popup-sized glass surface (280 x 480, rounded) over a
// page that scrolls by 3 px every frame (cards and lines of text), with the
// material blurring the page beside the same surface with nothing to blur
// (its opaque base alone), in one run on the GL scene graph. Run under a
// display (xvfb-run -a): on llvmpipe every pass is the CPU's. Beside them the
// floor: the page under the same area copied at a quarter size and blurred
// by the stock blur alone (no mask, no veil), the least a blurred surface can
// cost here. Each frame is timed from the scroll to the swapped frame; each
// benchmark repeats three times in each of several processes, interleaved,
// and the fastest repetition of a process counts. The bar: the blurred
// surface at most 1.5x the unblurred one, in the median process. Exits with
// 2 when the verdict is over it.

#include "BenchSupport.h"
#include "FrameWait.h"
#include "WallReporter.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSurfaceFormat>

#include <algorithm>
#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

namespace {

constexpr double kMaxRatio = 1.5;

// `surface`: 0 the glass with nothing to blur, 1 the glass blurring the
// page, 2 the floor (the stock blur of the same area, no glass).
const char *const kScene = R"(
import QtQuick
import Qt5Compat.GraphicalEffects
import Tamro

Window {
    id: window
    required property int surface
    width: 1000; height: 700; visible: true
    color: Theme.background

    Item {
        id: stage
        anchors.fill: parent
        readonly property Item glassBackdrop: window.surface === 1 ? page : null

        ListView {
            id: page
            objectName: "page"
            anchors.fill: parent
            interactive: false
            model: 400
            delegate: Row {
                required property int index
                spacing: 12
                padding: 6
                Rectangle {
                    width: 44; height: 44; radius: 6
                    color: Qt.hsla((index * 0.13) % 1, 0.7, 0.5, 1)
                }
                Column {
                    Text { text: "Song " + index + "  3:00  4:20"; font.pixelSize: 14; color: Theme.textPrimary }
                    Text { text: "Ask anything about music, artist " + index; font.pixelSize: 12; color: Theme.textSecondary }
                }
            }
        }

        CompatGlass {
            id: glass
            visible: window.surface !== 2
            x: 700; y: 110; width: 280; height: 480
            radius: 20
        }

        ShaderEffectSource {
            id: capture
            visible: false
            live: true
            sourceItem: window.surface === 2 ? page : null
            sourceRect: Qt.rect(glass.x, glass.y, glass.width, glass.height)
            textureSize: Qt.size(glass.width / 4, glass.height / 4)
        }
        FastBlur {
            visible: window.surface === 2
            x: glass.x; y: glass.y; width: glass.width; height: glass.height
            source: capture
            radius: 24
        }
    }
}
)";

struct Scene
{
    std::unique_ptr<QObject> root;
    QQuickWindow *window = nullptr;
    QQuickItem *page = nullptr;
};

QQmlEngine *engine = nullptr;
// What drew the frames, as the GL driver names itself.
QByteArray renderer = "unknown renderer";

Scene makeScene(int surface)
{
    QQmlComponent component(engine);
    component.setData(kScene, QUrl());
    Scene scene;
    scene.root.reset(component.createWithInitialProperties({{QStringLiteral("surface"), surface}}));
    if (scene.root == nullptr) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return scene;
    }
    scene.window = qobject_cast<QQuickWindow *>(scene.root.get());
    scene.page = scene.root->findChild<QQuickItem *>(QStringLiteral("page"));
    QObject::connect(
        scene.window, &QQuickWindow::afterRendering, scene.window,
        [] {
            if (QOpenGLContext *context = QOpenGLContext::currentContext())
                renderer = reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER));
        },
        Qt::DirectConnection);
    tamro::bench::waitForFrame(scene.window, 5000);
    return scene;
}

void scrollFrames(benchmark::State &state, int surface)
{
    Scene scene = makeScene(surface);
    if (scene.window == nullptr || scene.page == nullptr) {
        state.SkipWithError("the scene did not load");
        return;
    }
    // Settle: the first frames build the blur's textures.
    for (int i = 0; i < 10; ++i) {
        scene.page->setProperty("contentY", 3 * i);
        tamro::bench::waitForFrame(scene.window, 5000);
    }
    int step = 10;
    for (auto _ : state) {
        scene.page->setProperty("contentY", (3 * step++) % 12000);
        if (!tamro::bench::waitForFrame(scene.window, 5000)) {
            state.SkipWithError("no frame");
            break;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    return tamro::bench::judgeAcrossProcesses([&] {
        // Frames as fast as they draw: no wait for a vertical blank, and drawn
        // on this thread, so the time from the scroll to the swap is the frame's.
        QSurfaceFormat format = QSurfaceFormat::defaultFormat();
        format.setSwapInterval(0);
        QSurfaceFormat::setDefaultFormat(format);
        qputenv("QSG_RENDER_LOOP", "basic");
        QGuiApplication app(argc, argv);
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.*=false"));
        QQmlEngine qml;
        qml.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine = &qml;

        benchmark::RegisterBenchmark("glass-unblurred", scrollFrames, 0)
            ->UseRealTime()->Iterations(120)->Repetitions(3)->ComputeStatistics("min", tamro::bench::minimum);
        benchmark::RegisterBenchmark("glass-blurred", scrollFrames, 1)
            ->UseRealTime()->Iterations(120)->Repetitions(3)->ComputeStatistics("min", tamro::bench::minimum);
        benchmark::RegisterBenchmark("stock-blur-floor", scrollFrames, 2)
            ->UseRealTime()->Iterations(120)->Repetitions(3)->ComputeStatistics("min", tamro::bench::minimum);

        tamro::bench::AggregateReporter reporter;
        if (!tamro::bench::runInterleaved(argc, argv, reporter))
            return 1;

        const double plain = reporter.fastest("glass-unblurred");
        const double blurred = reporter.fastest("glass-blurred");
        const double floor = reporter.fastest("stock-blur-floor");
        if (plain <= 0 || blurred <= 0) {
            std::printf("\nglass: no result\n");
            return 2;
        }
        const double ratio = blurred / plain;
        std::printf("\nglass over a scrolling page, one frame on %s (%s): blurred %.0f ns against unblurred %.0f ns "
                    "= %.2fx (bar %.1fx) %s\n",
                    qPrintable(QGuiApplication::platformName()),
                    renderer.constData(), blurred, plain, ratio, kMaxRatio, ratio <= kMaxRatio ? "within bar" : "OVER BAR");
        if (floor > 0)
            std::printf("floor (stock blur of the same area alone) %.0f ns = %.2fx the unblurred surface; the glass "
                        "against it: %.2fx\n",
                        floor, floor / plain, blurred / floor);
        return tamro::bench::judgeRatio("blurred against unblurred", ratio, kMaxRatio) ? 0 : 2;
    });
}
