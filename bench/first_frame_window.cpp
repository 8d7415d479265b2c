// An empty Qt Quick window of the main window's size, for the start-up
// measurement (first_frame.py). Built twice: bare, and linked with the web
// engine and initialising it as the app must before its application object,
// which is the floor a web-engine app starts from. With --controls the window
// is an empty ApplicationWindow (the main window's type), which loads the
// Controls style as the app does.

#include "platform/diagnostics/FirstFrame.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#ifdef TAMRO_FIRST_FRAME_WEBENGINE
#include <QtWebEngineQuick>
#endif

int main(int argc, char *argv[])
{
#ifdef TAMRO_FIRST_FRAME_WEBENGINE
    QtWebEngineQuick::initialize();
#endif
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    if (app.arguments().contains(QStringLiteral("--controls")))
        engine.loadData(QByteArrayLiteral("import QtQuick\nimport QtQuick.Controls\n"
                                          "ApplicationWindow { width: 1100; height: 760; visible: true; title: \"Empty\" }\n"));
    else
        engine.loadData(QByteArrayLiteral("import QtQuick\n"
                                          "Window { width: 1100; height: 760; visible: true; title: \"Empty\" }\n"));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    tamro::afterFirstFrame(*window, &app, [] {});
    return app.exec();
}
