// The inline video controls over a live web view on a real X server: the
// pointer moved by xdotool over the page must reach the controls'
// HoverHandler (around the view, as on the watch surface) with its
// positions, so the bar's activity comes from Qt and not from a page script.
// The page counts its own mousemove events: it shows the pointer really was
// over the web content.

#include "VideoBarFixture.h"
#include "support/EventWait.h"

#include <QDir>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <QtWebEngineQuick>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;
using namespace tamro::test;

namespace {

const QByteArray kScene = R"QML(
import QtQuick
import QtWebEngine
import Tamro

Window {
    id: window
    property alias controls: controls
    property int pageMoves: -1
    property bool pageReady: web.loadProgress === 100 && !web.loading
    function readPageMoves() { web.runJavaScript("window.moves", function (n) { window.pageMoves = n; }); }
    width: 800
    height: 450
    color: "black"

    YouTubeInlineVideoControls {
        id: controls
        anchors.fill: parent
        WebEngineView {
            id: web
            anchors.fill: parent
            Component.onCompleted: loadHtml("<html><body style='margin:0;background:#1d3a5a;color:#fff;"
                + "font:32px sans-serif;display:flex;align-items:center;justify-content:center;height:100vh'>"
                + "Web content<script>window.moves = 0;"
                + "document.addEventListener('mousemove', function () { window.moves += 1; });</script>"
                + "</body></html>")
        }
    }
}
)QML";

// Moves the X pointer to `global` as a hand does: a few small steps, the
// last one landing there (a single jump is only an enter for the item under
// it, which the web view does not pass on as a move).
bool movePointer(const QPoint &global)
{
    QStringList arguments;
    for (int step = 4; step >= 0; --step) {
        if (!arguments.isEmpty())
            arguments << QStringLiteral("sleep") << QStringLiteral("0.02");
        arguments << QStringLiteral("mousemove") << QString::number(global.x() - 6 * step)
                  << QString::number(global.y());
    }
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}

} // namespace

class WebViewHoverTest : public QObject
{
    Q_OBJECT

private slots:
    void hoverHandlerGetsPointerPositionsOverTheWebView()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server: run under xvfb-run");
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        VideoBarFixture fixture(engine, nullptr);
        fixture.reset(QStringLiteral("signedIn"));
        fixture.play(QStringLiteral("one"), false, 90, 600);

        QQmlComponent component(&engine);
        component.setData(kScene, QUrl(QStringLiteral("file:///webviewhover.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        window->setPosition(100, 100);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(waitUntil([&] { return window->property("pageReady").toBool(); }, 20000));

        auto *controls = window->property("controls").value<QQuickItem *>();
        QObject *state = controls->property("state").value<QObject *>();
        // The controls' own HoverHandler: the one on the controls item itself.
        QObject *hover = nullptr;
        for (QObject *child : controls->children()) {
            if (QByteArray(child->metaObject()->className()).startsWith("QQuickHoverHandler"))
                hover = child;
        }
        QVERIFY(hover);
        QQmlExpression position(qmlContext(hover), hover,
                                QStringLiteral("hovered ? Qt.point(point.position.x, point.position.y) : null"));
        const auto hoverPoint = [&] { return position.evaluate().toPointF().toPoint(); };
        const auto pageMoves = [&] {
            QMetaObject::invokeMethod(window, "readPageMoves");
            spinFor(50);
            return window->property("pageMoves").toInt();
        };

        // The pointer away from the window and the idle time past: the bar is away.
        QVERIFY(state->property("isEnabled").toBool());
        QVERIFY(movePointer(QPoint(1300, 850)));
        QVERIFY(waitUntil([&] { return !state->property("isRecentlyActive").toBool(); }, 10000));
        fixture.advance(3.1);
        QVERIFY(waitUntil([&] { return !state->property("showsBar").toBool(); }, 10000));

        // Two visits, the second after the idle hide: each time the bar
        // comes back with the handler at the pointer, over the page.
        for (const QPoint local : {QPoint(300, 200), QPoint(520, 140)}) {
            const int movesBefore = pageMoves();
            QVERIFY(movePointer(window->mapToGlobal(local)));
            QVERIFY2(waitUntil([&] { return hoverPoint() == local; }, 10000),
                     qPrintable(QStringLiteral("the handler is at %1,%2 (page moves %3 → %4)")
                                    .arg(hoverPoint().x())
                                    .arg(hoverPoint().y())
                                    .arg(movesBefore)
                                    .arg(pageMoves())));
            QVERIFY2(waitUntil([&] { return pageMoves() > movesBefore; }, 10000),
                     qPrintable(QStringLiteral("page moves %1 → %2").arg(movesBefore).arg(pageMoves())));
            QVERIFY(waitUntil([&] { return state->property("showsBar").toBool(); }, 10000));
            if (local == QPoint(300, 200)) {
                fixture.advance(3.1);
                QVERIFY(waitUntil([&] { return !state->property("showsBar").toBool(); }, 10000));
            }
        }
        QTRY_COMPARE(controls->findChild<QQuickItem *>(QStringLiteral("youtubeInlineVideoControls.barLayer"))->opacity(),
                     1.0);
        const QString shots = qEnvironmentVariable("TAMRO_UI_SHOTS");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            QVERIFY(window->grabWindow().save(shots + QStringLiteral("/inline-controls-over-web-view.png")));
        }

        // Leaving the window ends the hover.
        QVERIFY(movePointer(window->mapToGlobal(QPoint(900, 600))));
        QVERIFY(waitUntil([&] { return hoverPoint() == QPoint() && !state->property("isRecentlyActive").toBool(); },
                          10000));
    }
};

int main(int argc, char *argv[])
{
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    WebViewHoverTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_webviewhover.moc"
// The fake's meta-object code here, where its inline bodies are compiled anyway.
#include "../qml/moc_VideoBarFixture.cpp"
