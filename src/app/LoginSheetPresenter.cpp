/*
 * Keeps the sign-in window in step with the main window's `showLoginSheet` flag. `attach` supplies
 * the QML engine, and each change of the flag leads to `update`, which opens or closes. The sheet
 * goes away by the same path: the controller's `dismiss` only clears the flag, and the queued
 * change signal then brings `closeWindow`.
 */
#include "app/LoginSheetPresenter.h"

#include "async/Clock.h"
#include "async/DiagnosticsLogger.h"
#include "services/auth/AuthService.h"
#include "services/webkit/WebKitManager.h"
#include "LoginSheetController.h"
#include "MainWindowController.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

namespace tamro {

LoginSheetPresenter::LoginSheetPresenter(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    // A turn later: the flag is set from inside writes of the auth service.
    connect(m_services.mainWindow, &MainWindowController::showLoginSheetChanged, this, &LoginSheetPresenter::update,
            Qt::QueuedConnection);
    // `m_controller` is cleared on closing, so a cookie change reaches only the controller of a
    // sheet that is up.
    connect(m_services.webKitManager, &WebKitManager::cookiesDidChangeChanged, this, [this] {
        if (m_controller)
            m_controller->cookiesDidChange();
    });
}

LoginSheetPresenter::~LoginSheetPresenter()
{
    // The window has no owner but this object. It goes before the controller, a child that the
    // base destructor deletes afterwards.
    delete m_window;
}

void LoginSheetPresenter::attach(QQmlEngine &engine)
{
    // The flag may have been raised before there was an engine, when `open` had to give up; the
    // update catches up on it.
    m_engine = &engine;
    update();
}

void LoginSheetPresenter::update()
{
    if (m_services.mainWindow->showLoginSheet())
        open();
    else
        closeWindow();
}

void LoginSheetPresenter::open()
{
    // Two queued changes that both find the flag set still give one window.
    if (m_window || !m_engine)
        return;
    LoginSheetController::Services services;
    services.auth = m_services.auth;
    services.webKitManager = m_services.webKitManager;
    services.clock = &Clock::system();
    services.prepareForReauthentication = m_services.prepareForReauthentication;
    services.webViewSource = m_services.webViewSource;
    MainWindowController *mainWindow = m_services.mainWindow;
    services.dismiss = [mainWindow] { mainWindow->setShowLoginSheet(false); };
    auto *controller = new LoginSheetController(std::move(services), this);
    // Closing the window does not delete the controller; it goes when it reports `finished`, or
    // with the presenter as its parent.
    connect(controller, &LoginSheetController::finished, controller, &QObject::deleteLater);

    QQmlComponent component(m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Tamro/login/LoginSheetWindow.qml")));
    // The controller is set as an initial property, so bindings already see it while the window is
    // being built.
    QObject *made =
        component.createWithInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(controller)}});
    auto *window = qobject_cast<QQuickWindow *>(made);
    // Reached when nothing was made and also when the root is not a window; deleting a null `made`
    // is harmless.
    if (!window) {
        qCCritical(lcUI, "The sign-in sheet could not be created: %s", qPrintable(component.errorString()));
        delete made;
        delete controller;
        // Otherwise the flag would stay set with no sheet on screen, and raising it again would be
        // no change.
        mainWindow->setShowLoginSheet(false);
        return;
    }
    m_controller = controller;
    m_window = window;
    for (QWindow *candidate : QGuiApplication::topLevelWindows()) {
        if (candidate != window && candidate->objectName() == QLatin1String("main")) {
            window->setTransientParent(candidate);
            break;
        }
    }
    window->show();
}

void LoginSheetPresenter::closeWindow()
{
    if (!m_window)
        return;
    QQuickWindow *window = m_window;
    // Cleared before hiding, so handlers run by `hide` find no current sheet, and a new one can
    // open before the old window is deleted.
    m_window = nullptr;
    m_controller = nullptr;
    // Hiding reports the disappearance; the window and its web view go now.
    window->hide();
    window->deleteLater();
}

} // namespace tamro
