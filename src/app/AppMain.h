#pragma once

// One run of the application inside a QGuiApplication the caller made: the
// single-instance check, the composition root, the QML engine with the main
// window, and the delegate's launch steps. runTamro() makes one and runs the
// event loop; the UI tests make one in their own process and drive it.

#include "app/ClientOrigins.h"

#include <QtGlobal>

#include <memory>
#include <optional>

class QGuiApplication;
class QQmlApplicationEngine;
class QQuickWindow;

namespace tamro {

class ApplicationInstance;
class LogindSleepMonitor;
class MainWindowLayout;
class MainWindowManager;
class TamroApp;
class UnixSignalWatcher;

class TamroSession
{
public:
    // Null when this launch handed over to a running Tamro or the main
    // window failed; `exitStatus` then says how the process should end.
    // With `clients`, the real clients go there (the UI tests' loopback server).
    static std::unique_ptr<TamroSession> start(QGuiApplication &app, int *exitStatus,
                                               std::optional<ClientOrigins> clients = std::nullopt);
    ~TamroSession();
    TamroSession(const TamroSession &) = delete;
    TamroSession &operator=(const TamroSession &) = delete;

    TamroApp &app() const { return *m_tamro; }
    QQmlApplicationEngine &engine() const { return *m_engine; }
    QQuickWindow *mainWindow() const;
    // The quit's last steps (the shown windows' frames, flushes, the
    // delegate's termination); runs once, at the application's aboutToQuit
    // or when a test ends the run.
    void prepareForQuit();

private:
    TamroSession();
    bool launch(QGuiApplication &app, int *exitStatus, std::optional<ClientOrigins> clients);

    // Declared in the order the run builds them; they go in reverse.
    std::unique_ptr<ApplicationInstance> m_instance;
    std::unique_ptr<TamroApp> m_tamro;
    std::unique_ptr<UnixSignalWatcher> m_signalWatcher;
    std::unique_ptr<MainWindowLayout> m_windowLayout;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<MainWindowManager> m_windows;
    std::unique_ptr<LogindSleepMonitor> m_sleepMonitor;
    bool m_preparedForQuit = false;
};

} // namespace tamro
