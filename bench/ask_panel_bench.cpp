// One keystroke in the Ask panel's question field, offscreen on the software
// scene graph: the key reaches the field, the view model takes the text and
// the event loop runs the turn after it (deferred calls, polish, the frame).
// Once over an empty transcript and once over a 20-turn one, scrolled half
// way up. Typing touches neither the transcript nor the scroll position, so
// 20 turns may cost at most 1.2x the empty transcript (CPU time, in one run).
// Run it with --benchmark_repetitions=5 for medians of five.

#include "BenchSupport.h"
#include "services/api/mock/MockUITestYouTubeClient.h"
#include "video/ask/YouTubeAskViewModel.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;

namespace {

const char *const kScene = R"(
import QtQuick
import Tamro
Window {
    property alias panel: panel
    width: 760; height: 820; visible: true
    YouTubeAskPanel { id: panel; y: 72; viewModel: benchAsk; maximumHeight: 700 }
}
)";

// Runs the event loop until the view model's request is over (bounded).
bool settle(const YouTubeAskViewModel &vm)
{
    QElapsedTimer timer;
    timer.start();
    do
        QCoreApplication::processEvents();
    while (!vm.isIdle() && timer.elapsed() < 5000);
    return vm.isIdle();
}

void key(QQuickWindow *window, int code, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(window, &release);
    QCoreApplication::processEvents();
}

void keystroke(benchmark::State &state)
{
    const int questions = int(state.range(0));
    MockUITestYouTubeClient client([](const QString &name) -> std::optional<QString> {
        if (name == QLatin1String("MOCK_ASK_GEMINI_ENABLED"))
            return QStringLiteral("true");
        return std::nullopt;
    });
    YouTubeAskViewModel vm(QStringLiteral("fixture-video"), client);
    vm.seed(makeFixtureBootstrap(QStringLiteral("fixture-video"), {QStringLiteral("Explain the main idea")}, true));
    vm.setExpanded(true);
    if (!settle(vm)) {
        state.SkipWithError("the conversation did not open");
        return;
    }
    // Each question and its answer are two turns.
    for (int i = 0; i < questions; ++i) {
        vm.setInputText(QStringLiteral("Question %1: what does the speaker say about pricing here?").arg(i));
        vm.submitInput(1000 * i);
        if (!settle(vm)) {
            state.SkipWithError("a question was not answered");
            return;
        }
    }

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.rootContext()->setContextProperty(QStringLiteral("benchAsk"), &vm);
    QQmlComponent component(&engine);
    component.setData(kScene, QUrl());
    std::unique_ptr<QObject> root(component.create());
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    auto *panel = window ? window->property("panel").value<QQuickItem *>() : nullptr;
    if (!panel) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    auto *list = panel->property("list").value<QQuickItem *>();
    auto *input = panel->property("input").value<QQuickItem *>();
    if (questions > 0)
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, questions), Q_ARG(int, 0));
    input->forceActiveFocus();
    window->grabWindow();

    int typed = 0;
    for (auto _ : state) {
        // A letter, then Backspace: two keystrokes, the text stays short.
        key(window, Qt::Key_A, QStringLiteral("a"));
        key(window, Qt::Key_Backspace, QString());
        typed += 2;
    }
    state.SetItemsProcessed(typed);
    if (vm.transcript()->rowCount() != 2 * questions)
        state.SkipWithError("the transcript is not the one asked for");
    key(window, Qt::Key_A, QStringLiteral("a"));
    if (vm.inputText() != QLatin1String("a"))
        state.SkipWithError("the keys did not reach the question field");
}

BENCHMARK(keystroke)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false"));
    return bench::runScalingBenchmarks(argc, argv, {"0", "10", "empty transcript", "20 turns", 1.2, true});
}
