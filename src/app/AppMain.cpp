#include "app/AppDelegate.h"
#include "app/AppIcon.h"
#include "app/MainWindowLayout.h"
#include "app/MainWindowManager.h"
#include "app/TamroApp.h"
#include "app/UnixSignalWatcher.h"
#include "async/DiagnosticsLogger.h"
#include "platform/diagnostics/UITestConfig.h"
#include "platform/instance/ApplicationInstance.h"
#include "platform/instance/LaunchCommandLine.h"
#include "platform/power/LogindSleepMonitor.h"
#include "platform/storage/PrivateFolder.h"
#include "platform/storage/SnapshotFileWriter.h"
#include "platform/windows/WindowFrameKeeper.h"
#include "platform/web/ExtensionUrlScheme.h"
#include "platform/settings/JsonSettings.h"
#include "platform/localization/AppLocalization.h"
#include "platform/localization/FollowLanguage.h"
#include "AppViewModel.h"
#include "app/AppMain.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtWebEngineQuick>

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace tamro {

std::unique_ptr<TamroSession> TamroSession::start(QGuiApplication &app, int *exitStatus,
                                                 std::optional<ClientOrigins> clients)
{
    *exitStatus = EXIT_SUCCESS;
    std::unique_ptr<TamroSession> session(new TamroSession());
    if (!session->launch(app, exitStatus, std::move(clients)))
        return nullptr;
    return session;
}

TamroSession::TamroSession() = default;

TamroSession::~TamroSession() = default;

QQuickWindow *TamroSession::mainWindow() const
{
    return m_engine && !m_engine->rootObjects().isEmpty() ? qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst())
                                                         : nullptr;
}

bool TamroSession::launch(QGuiApplication &app, int *exitStatus, std::optional<ClientOrigins> clients)
{
    const bool uiTestMode = UITestConfig::isUITestMode();
    // Closing the last window quits only in UI-test mode; otherwise the
    // main window hides and the process keeps playing.
    QGuiApplication::setQuitOnLastWindowClosed(uiTestMode);

    // A process of another user (root through sudo with the user's HOME)
    // would make the user's files its own and the user's saves fail: it
    // writes nothing there, not even the lock, and says so once.
    for (const QStandardPaths::StandardLocation location :
         {QStandardPaths::AppDataLocation, QStandardPaths::AppConfigLocation, QStandardPaths::CacheLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (const std::optional<OtherUsersFolder> other = otherUsersFolder(folder)) {
            std::fprintf(stderr, "tamro: %s belongs to another user (uid %u), so this launch ends: what it saved there "
                                 "would be this user's (uid %u). Launch Tamro as that user.\n",
                         qPrintable(other->folder), unsigned(other->owner), unsigned(::geteuid()));
            *exitStatus = EXIT_FAILURE;
            return false;
        }
    }
    // One Tamro per session: a second launch hands its links or action to
    // the first and ends; one the first does not take ends with the reason.
    // UI tests run in parallel, each alone.
    m_instance = std::make_unique<ApplicationInstance>();
    const ApplicationInstance::Request launch = ApplicationInstance::Request::fromArguments(app.arguments());
    const ApplicationInstance::Role role =
        m_instance->start(launch, uiTestMode, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    switch (role) {
    case ApplicationInstance::Role::forwarded:
        return false;
    case ApplicationInstance::Role::notTaken:
    case ApplicationInstance::Role::dataFolderInUse:
        std::fprintf(stderr, "tamro: %s\n", qPrintable(m_instance->refusal()));
        m_instance->announceRefusal();
        *exitStatus = EXIT_FAILURE;
        return false;
    case ApplicationInstance::Role::primary:
    case ApplicationInstance::Role::alone:
        break;
    }

    // The app's own folders, also those an earlier version made with the umask's mode.
    makePrivateFolder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    makePrivateFolder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));

    TamroApp::Options options;
    options.uiTestMode = uiTestMode;
    options.clientOrigins = std::move(clients);
    if (role == ApplicationInstance::Role::primary)
        options.scriptingHost = m_instance.get();
    m_tamro = std::make_unique<TamroApp>(std::move(options));
    TamroApp &tamro = *m_tamro;
    AppDelegate &delegate = tamro.appDelegate();

    m_signalWatcher = std::make_unique<UnixSignalWatcher>();
    QObject::connect(m_signalWatcher.get(), &UnixSignalWatcher::terminationRequested, &app, [&delegate](int signalNumber) {
        qCInfo(lcApp, "Quit requested by signal %d", signalNumber);
        delegate.requestQuit();
    });
    // exit(), not quit(): Qt's quit first asks every window to close, and a
    // sheet that turns its close into a dismiss (the sign-in sheet, an
    // extension's options) would cancel the quit for good.
    QObject::connect(&delegate, &AppDelegate::terminationReady, &app, [] { QCoreApplication::exit(EXIT_SUCCESS); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, [this] { prepareForQuit(); });

    // The main window's frame rules outlive its windows, made by the engine.
    m_windowLayout = std::make_unique<MainWindowLayout>(openUserDefaults());
    delegate.setMainWindowLayout(m_windowLayout.get());
    m_engine = std::make_unique<QQmlApplicationEngine>();
    QQmlApplicationEngine &engine = *m_engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    followLanguage(&engine, [&engine] { engine.retranslate(); });
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(EXIT_FAILURE); }, Qt::QueuedConnection);
    tamro.attachQmlEngine(engine);
    engine.setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(&tamro.viewModel())}});
    const QUrl mainQml(QStringLiteral("qrc:/qt/qml/Tamro/Main.qml"));

    // The main window: its registration with the delegate (before it is
    // made, which registers it), the reopen and activation.
    m_windows = std::make_unique<MainWindowManager>(*m_windowLayout, [&engine, mainQml] { engine.load(mainQml); });
    MainWindowManager &windows = *m_windows;
    AppViewModel &shell = tamro.viewModel();
    QObject::connect(&shell, &AppViewModel::mainWindowRegistered, &delegate, &AppDelegate::registerMainWindow);
    QObject::connect(&shell, &AppViewModel::mainWindowUnregistered, &delegate, &AppDelegate::unregisterMainWindow);
    QObject::connect(&shell, &AppViewModel::mainWindowShowRequested, &windows, &MainWindowManager::showMainWindow);
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &delegate,
                     [&delegate, wasActive = false](Qt::ApplicationState state) mutable {
                         const bool active = state == Qt::ApplicationActive;
                         if (active == wasActive)
                             return;
                         wasActive = active;
                         if (active)
                             delegate.applicationDidBecomeActive();
                         else
                             delegate.applicationDidResignActive();
                     });

    engine.load(mainQml);
    if (engine.rootObjects().isEmpty()) {
        qCCritical(lcApp, "The main window could not be created");
        *exitStatus = EXIT_FAILURE;
        return false;
    }
    // The window first: the web engine, its profile and the player view
    // follow its first frame.
    if (QQuickWindow *window = mainWindow()) {
        qCInfo(lcApp, "Main window shown: %s", qPrintable(window->title()));
        tamro.startWebEngineAfterFirstFrame(*window);
    } else {
        tamro.viewModel().setWindowOnScreen();
        tamro.startWebEngine();
    }
    // The reopen: the main window comes back, focused with the launcher's token.
    const auto reopen = [&windows](const QString &activationToken) {
        if (!activationToken.isEmpty())
            qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
        windows.showMainWindow();
    };
    // A plain second launch is the dock click's counterpart: nothing comes
    // forward while the mini player stands in for the main window.
    QObject::connect(m_instance.get(), &ApplicationInstance::activateRequested, &app,
                     [&delegate, reopen](const QString &activationToken) {
                         if (delegate.applicationShouldHandleReopen())
                             reopen(activationToken);
                     });
    QObject::connect(m_instance.get(), &ApplicationInstance::openRequested, &app,
                     [&delegate, reopen](const QStringList &urls, const QString &activationToken) {
                         reopen(activationToken);
                         delegate.openURLs(urls);
                     });
    QObject::connect(&tamro, &TamroApp::showMainWindowRequested, &app, [reopen] { reopen(QString()); });
    QObject::connect(m_instance.get(), &ApplicationInstance::actionRequested, &app,
                     [&tamro](const QString &action, const QString &) { tamro.performLauncherAction(action); });

    delegate.applicationDidFinishLaunching();
    m_sleepMonitor = std::make_unique<LogindSleepMonitor>();
    delegate.observeSleep(*m_sleepMonitor);
    // This launch's own links go first, then those handed over later.
    if (!launch.urls.isEmpty())
        delegate.openURLs(launch.urls);
    delegate.beginOpenURLDelivery();
    if (launch.action)
        tamro.performLauncherAction(*launch.action);
    return true;
}

void TamroSession::prepareForQuit()
{
    if (m_preparedForQuit || !m_tamro)
        return;
    m_preparedForQuit = true;
    // The loop ends without closing a window: the shown ones keep their
    // frames here, before the views leave them.
    WindowFrameKeeper::saveShownWindows();
    m_tamro->prepareForQuit();
    m_tamro->appDelegate().applicationWillTerminate();
}

namespace {

// --help, --version or a misuse, answered on the terminal in the desktop's
// language, with no display, bus or window: nothing of the app starts.
int answerCommandLine(const QStringList &arguments)
{
    // The program as its name was typed, without its folder.
    QByteArray program = QFileInfo(arguments.value(0, QStringLiteral("tamro"))).fileName().toLocal8Bit();
    int argc = 1;
    char *argv[] = {program.data(), nullptr};
    QCoreApplication app(argc, argv);
    AppLocalization::shared().setOverrideLanguageCode(std::nullopt);
    // Read again, so its words come in that language too.
    const LaunchCommandLine commandLine = LaunchCommandLine::read(arguments);
    switch (commandLine.answer) {
    case LaunchCommandLine::Answer::help:
        std::fputs(qPrintable(LaunchCommandLine::help()), stdout);
        return EXIT_SUCCESS;
    case LaunchCommandLine::Answer::version:
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return EXIT_SUCCESS;
    case LaunchCommandLine::Answer::misuse:
    case LaunchCommandLine::Answer::run:
        break;
    }
    std::fprintf(stderr, "%s: %s\n%s\n", program.constData(), qPrintable(commandLine.problem),
                 qPrintable(QCoreApplication::translate("LaunchCommandLine", "Try '%1 --help' for more information.")
                                .arg(QString::fromLocal8Bit(program))));
    // What command-line programs end with on a wrong use.
    return 2;
}

} // namespace

int runTamro(int argc, char *argv[])
{
    // Settings, data and caches live under "Tamro" (no organisation folder).
    QCoreApplication::setApplicationName(QStringLiteral("Tamro"));
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationVersion(QStringLiteral(TAMRO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.tamro.Tamro"));
    // The app's debug lines name ids, titles and search text; a launch from
    // the desktop sends stderr to the journal, so they show only when asked
    // for (QT_LOGGING_RULES outranks this rule).
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false"));

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (LaunchCommandLine::read(arguments).answer != LaunchCommandLine::Answer::run)
        return answerCommandLine(arguments);

    // UI-test mode sends nothing: its web engine resolves loopback only,
    // whoever launched it. The engine reads that from the arguments.
    std::vector<QByteArray> guardedArguments;
    std::vector<char *> guardedArgv;
    if (UITestConfig::isUITestMode(arguments)) {
        for (const QString &argument : UITestConfig::withOfflineWebEngine(arguments))
            guardedArguments.push_back(argument.toLocal8Bit());
        for (QByteArray &argument : guardedArguments)
            guardedArgv.push_back(argument.data());
        guardedArgv.push_back(nullptr);
        argc = int(guardedArguments.size());
        argv = guardedArgv.data();
    }

    // Before the application object: the engine shares its GL contexts and
    // fixes its schemes.
    registerExtensionUrlScheme();
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    // Every window's icon, the main window's _NET_WM_ICON among them.
    QGuiApplication::setWindowIcon(appIcon());
    int status = EXIT_SUCCESS;
    std::unique_ptr<TamroSession> session = TamroSession::start(app, &status);
    if (!session)
        return status;
    status = app.exec();
    // The line says the quit's saves are on disk: the stores' writers are
    // drained and the settings written before it. A settings change another
    // process's lock keeps back waits for it a little, then is said unsaved.
    session.reset();
    SnapshotFileWriter::flushAll();
    // Every store's newest save, the destroyed writers' last ones too: one
    // that did not land is named with its cause, never "Quit cleanly".
    QSettings &settings = openUserDefaults();
    const std::optional<QString> settingsUnsaved = saveSettingsForQuit(settings, std::chrono::seconds(3));
    QStringList unsaved;
    for (const SnapshotFileWriter::Unsaved &file : SnapshotFileWriter::unsavedFiles()) {
        if (file.filePath != settingsFilePath(settings))
            unsaved.append(QStringLiteral("the %1 (%2)").arg(file.label, file.reason));
    }
    if (settingsUnsaved)
        unsaved.append(QStringLiteral("the settings (%1)").arg(*settingsUnsaved));
    if (!unsaved.isEmpty())
        qCCritical(lcApp, "Quit without saving: %s", qUtf8Printable(unsaved.join(QStringLiteral("; "))));
    else
        qCInfo(lcApp, "Quit cleanly");
    UnixSignalWatcher::restartQuitDeadline();
    // The application's end waits for the shared pool: a read still running
    // there (a session file on a mount that stopped answering) would hold it
    // until the deadline ended the process as a failed quit. The saves are
    // done, so the process ends without it.
    if (!QThreadPool::globalInstance()->waitForDone(2000)) {
        qCWarning(lcApp, "Ended without waiting for a read that never returned");
        std::fflush(nullptr);
        ::_exit(status);
    }
    return status;
}

} // namespace tamro
