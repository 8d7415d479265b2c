// One keystroke in the Ask panel's question field, offscreen on the software
// scene graph: the key reaches the field, the view model takes the text and
// the event loop runs the turn after it (deferred calls, polish, the frame).
// Once over an empty transcript and once over a 20-turn one, scrolled half
// way up. Typing touches neither the transcript nor the scroll position, so
// 20 turns may cost at most 1.2x the empty transcript (CPU time, in one run:
// the median of fifteen repetitions of each, interleaved; on a busy machine
// the fastest of a keystroke's repetitions was a lucky one on one side).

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

// A panel over a conversation of `questions` questions and their answers
// (two turns each), in a window of its own, its field focused.
struct Scene
{
    MockUITestYouTubeClient client{[](const QString &name) -> std::optional<QString> {
        if (name == QLatin1String("MOCK_ASK_GEMINI_ENABLED"))
            return QStringLiteral("true");
        return std::nullopt;
    }};
    YouTubeAskViewModel vm{QStringLiteral("fixture-video"), client};
    std::unique_ptr<QObject> root;
    QQuickWindow *window = nullptr;
    QQuickItem *input = nullptr;
    int questions = 0;
    QString error;

    Scene(QQmlEngine &engine, int questionCount)
        : questions(questionCount)
    {
        vm.seed(makeFixtureBootstrap(QStringLiteral("fixture-video"), {QStringLiteral("Explain the main idea")}, true));
        vm.setExpanded(true);
        if (!settle(vm)) {
            error = QStringLiteral("the conversation did not open");
            return;
        }
        for (int i = 0; i < questions; ++i) {
            vm.setInputText(QStringLiteral("Question %1: what does the speaker say about pricing here?").arg(i));
            vm.submitInput(1000 * i);
            if (!settle(vm)) {
                error = QStringLiteral("a question was not answered");
                return;
            }
        }
        QQmlComponent component(&engine);
        component.setData(kScene, QUrl());
        QQmlContext *context = new QQmlContext(&engine);
        context->setContextProperty(QStringLiteral("benchAsk"), &vm);
        root.reset(component.create(context));
        context->setParent(root.get());
        window = qobject_cast<QQuickWindow *>(root.get());
        auto *panel = window ? window->property("panel").value<QQuickItem *>() : nullptr;
        if (!panel) {
            error = component.errorString();
            return;
        }
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        auto *list = panel->property("list").value<QQuickItem *>();
        if (questions > 0)
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, questions), Q_ARG(int, 0));
        input = panel->property("input").value<QQuickItem *>();
        window->grabWindow();
    }

    // Keys go to the active window's focused item.
    bool focus()
    {
        window->requestActivate();
        for (int i = 0; i < 10 && QGuiApplication::focusWindow() != window; ++i)
            QCoreApplication::processEvents();
        input->forceActiveFocus();
        return input->hasActiveFocus();
    }
};

// Both scenes are built before either is measured, so neither pays for the
// other's leftovers.
Scene *scenes[2] = {};

void keystroke(benchmark::State &state)
{
    Scene &scene = *scenes[state.range(0) == 0 ? 0 : 1];
    if (!scene.error.isEmpty()) {
        state.SkipWithError(qPrintable(scene.error));
        return;
    }
    if (!scene.focus()) {
        state.SkipWithError("the question field has no focus");
        return;
    }
    int typed = 0;
    for (auto _ : state) {
        // A letter, then Backspace: two keystrokes, the text stays short.
        key(scene.window, Qt::Key_A, QStringLiteral("a"));
        key(scene.window, Qt::Key_Backspace, QString());
        typed += 2;
    }
    state.SetItemsProcessed(typed);
    if (scene.vm.conversation()->messages.size() != 2 * scene.questions)
        state.SkipWithError("the transcript is not the one asked for");
    key(scene.window, Qt::Key_A, QStringLiteral("a"));
    if (scene.vm.inputText() != QLatin1String("a"))
        state.SkipWithError("the keys did not reach the question field");
    key(scene.window, Qt::Key_Backspace, QString());
}

BENCHMARK(keystroke)->Arg(0)->Arg(10)->Repetitions(15)->MinTime(0.1)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false"));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    Scene empty(engine, 0);
    Scene twentyTurns(engine, 10);
    scenes[0] = &empty;
    scenes[1] = &twentyTurns;
    return bench::runScalingBenchmarks(argc, argv, {"0", "10", "empty transcript", "20 turns", 1.2, true});
}
