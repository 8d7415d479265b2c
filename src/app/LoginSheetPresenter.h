#pragma once

// Opens and closes the sign-in sheet as the main window's `showLoginSheet`
// says: a new controller and a new window for each presentation, a window of
// the app's one QML engine over the main window. A closed window is deleted
// at once (its web view with it); its controller lives on until the clean-up
// after the sheet went away has finished.

#include "async/Task.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include "LoginSheetController.h"

#include <functional>

class QQmlEngine;

namespace tamro {

class AuthService;
class LoginWebViewSource;
class MainWindowController;
class WebKitManager;

class LoginSheetPresenter : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        AuthService *auth = nullptr;
        WebKitManager *webKitManager = nullptr;
        LoginWebViewSource *webViewSource = nullptr;
        MainWindowController *mainWindow = nullptr;
        std::function<Task<void>()> prepareForReauthentication;
    };

    explicit LoginSheetPresenter(Services services, QObject *parent = nullptr);
    ~LoginSheetPresenter() override;
    // What it was built with; the composition root's test reads it.
    const Services &services() const { return m_services; }

    // Windows are made in this engine, over the main window when it has one.
    void attach(QQmlEngine &engine);

    QQuickWindow *window() const { return m_window; }
    LoginSheetController *controller() const { return m_controller; }

private:
    void update();
    void open();
    void closeWindow();

    Services m_services;
    QPointer<QQmlEngine> m_engine;
    QPointer<QQuickWindow> m_window;
    QPointer<LoginSheetController> m_controller;
};

} // namespace tamro
