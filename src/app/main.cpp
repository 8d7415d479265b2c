#include "app/UnixSignalWatcher.h"
#include "async/DiagnosticsLogger.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>

Q_IMPORT_QML_PLUGIN(TamroPlugin)

int main(int argc, char *argv[])
{
    // Settings, data and caches live under "Tamro" (no organisation folder).
    QCoreApplication::setApplicationName(QStringLiteral("Tamro"));
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationVersion(QStringLiteral(TAMRO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.tamro.Tamro"));

    QGuiApplication app(argc, argv);

    tamro::UnixSignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &tamro::UnixSignalWatcher::terminationRequested, &app, [](int signalNumber) {
        qCInfo(lcApp, "Quitting on signal %d", signalNumber);
        QCoreApplication::quit();
    });

    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(EXIT_FAILURE); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tamro/Main.qml")));
    if (engine.rootObjects().isEmpty()) {
        qCCritical(lcApp, "The main window could not be created");
        return EXIT_FAILURE;
    }

    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst())) {
        qCInfo(lcApp, "Main window shown: %s", qPrintable(window->title()));
    }

    const int status = app.exec();
    qCInfo(lcApp, "Quit cleanly");
    return status;
}
