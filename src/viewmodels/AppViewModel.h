#pragma once

// What the windows show and ask of the application shell: window state,
// the quit and close decisions and the commands of the application menu.

#include "EqualizerPaneModel.h"
#include "IntelligencePaneModel.h"
#include "ExtensionsSettingsController.h"
#include "GeneralSettingsController.h"
#include "MainWindowController.h"
#include "video/YouTubeSettingsViewModel.h"
#include "MenuCommands.h"
#include "MusicSettingsViewModel.h"
#include "ScrobbleServiceRowModel.h"
#include "accounts/AccountSwitcherModel.h"
#include "sidebar/SidebarViewModel.h"
#include "widgets/AccountErrorToastController.h"
#include "widgets/KeptFileToastController.h"
#include "widgets/TextInputFocusState.h"

#include <QObject>
#include <QQuickWindow>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tamro {

class AppViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application shell")
    Q_PROPERTY(QString mainWindowTitle READ mainWindowTitle CONSTANT)
    Q_PROPERTY(bool uiTestMode READ uiTestMode CONSTANT)
    Q_PROPERTY(int minimumWidth READ minimumWidth CONSTANT)
    Q_PROPERTY(int minimumHeight READ minimumHeight CONSTANT)
    Q_PROPERTY(QString contentLanguageKey READ contentLanguageKey NOTIFY contentLanguageKeyChanged)
    Q_PROPERTY(tamro::MusicSettingsViewModel *musicSettings READ musicSettings CONSTANT)
    Q_PROPERTY(tamro::YouTubeSettingsViewModel *videoSettings READ videoSettings CONSTANT)
    Q_PROPERTY(tamro::EqualizerPaneModel *equalizer READ equalizer CONSTANT)
    Q_PROPERTY(tamro::IntelligencePaneModel *intelligence READ intelligence CONSTANT)
    Q_PROPERTY(tamro::ExtensionsSettingsController *extensionsSettings READ extensionsSettings CONSTANT)
    Q_PROPERTY(tamro::GeneralSettingsController *generalSettings READ generalSettings CONSTANT)
    Q_PROPERTY(tamro::ScrobbleServiceRowModel *scrobblingServices READ scrobblingServices CONSTANT)
    Q_PROPERTY(tamro::MainWindowController *mainWindow READ mainWindow CONSTANT)
    Q_PROPERTY(tamro::MenuCommands *commands READ commands CONSTANT)
    Q_PROPERTY(tamro::TrayMenuModel *trayMenu READ trayMenu CONSTANT)
    Q_PROPERTY(bool hasTrayHost READ hasTrayHost CONSTANT)
    Q_PROPERTY(tamro::TextInputFocusState *textInputFocus READ textInputFocus CONSTANT)
    Q_PROPERTY(tamro::AccountSwitcherModel *accountSwitcher READ accountSwitcher CONSTANT)
    Q_PROPERTY(tamro::AccountErrorToastController *accountErrorToast READ accountErrorToast CONSTANT)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(tamro::KeptFileToastController *keptFileToast READ keptFileToast CONSTANT)
    Q_PROPERTY(tamro::SidebarViewModel *sidebar READ sidebar CONSTANT)
    Q_PROPERTY(bool windowOnScreen READ windowOnScreen NOTIFY windowOnScreenChanged)

public:
    // What the shell does for the window; unset actions are skipped.
    struct Actions
    {
        std::function<bool()> mainWindowShouldClose;
        std::function<void()> requestQuit;
        std::function<QString()> contentLanguageKey;
    };

    // The settings panes' view models become children of this object.
    AppViewModel(Actions actions, bool uiTestMode, MusicSettingsViewModel *musicSettings,
                 GeneralSettingsController *generalSettings, ScrobbleServiceRowModel *scrobblingServices,
                 QObject *parent = nullptr);

    MusicSettingsViewModel *musicSettings() const { return m_musicSettings; }
    YouTubeSettingsViewModel *videoSettings() const { return m_videoSettings; }
    // Set once, before the windows load; becomes a child of this object.
    void setVideoSettings(YouTubeSettingsViewModel *videoSettings);
    EqualizerPaneModel *equalizer() const { return m_equalizer; }
    // Set once, before the windows load; becomes a child of this object.
    void setEqualizer(EqualizerPaneModel *equalizer);
    // The Intelligence tab's model; none: the tab shows nothing to set.
    IntelligencePaneModel *intelligence() const { return m_intelligence; }
    void setIntelligence(IntelligencePaneModel *intelligence);
    // Without a registry until the shell sets the real one, before the
    // settings window first opens.
    ExtensionsSettingsController *extensionsSettings() const { return m_extensionsSettings; }
    void setExtensionsSettings(ExtensionsSettingsController *extensionsSettings);
    GeneralSettingsController *generalSettings() const { return m_generalSettings; }
    ScrobbleServiceRowModel *scrobblingServices() const { return m_scrobblingServices; }
    // What it was built with; the composition root's test reads it.
    const Actions &actions() const { return m_actions; }
    MainWindowController *mainWindow() const { return m_mainWindow; }
    // Set once, before the windows load; becomes a child of this object.
    void setMainWindow(MainWindowController *mainWindow);
    // The menus' and the tray's commands; set once, before the windows load.
    MenuCommands *commands() const { return m_commands; }
    TrayMenuModel *trayMenu() const { return m_trayMenu; }
    void setCommands(MenuCommands *commands, TrayMenuModel *trayMenu);
    // Whether the desktop shows tray icons; without one the launcher actions remain.
    bool hasTrayHost() const { return m_hasTrayHost; }
    void setHasTrayHost(bool hasTrayHost) { m_hasTrayHost = hasTrayHost; }
    // Whether the user is typing: single-key shortcuts stay quiet meanwhile.
    // The main window starts its monitoring when it first shows.
    TextInputFocusState *textInputFocus() const { return m_textInputFocus; }
    // The account switcher behind the sidebar's profile button and the
    // account-error toast; set once, before the windows load (either may stay
    // null), and become children of this object.
    AccountSwitcherModel *accountSwitcher() const { return m_accountSwitcher; }
    AccountErrorToastController *accountErrorToast() const { return m_accountErrorToast; }
    // The toast naming files set aside as unreadable; set once, before the windows load.
    KeptFileToastController *keptFileToast() const { return m_keptFileToast; }
    void setKeptFileToast(KeptFileToastController *toast);
    // The music sidebar; set once, before the windows load; becomes a child.
    SidebarViewModel *sidebar() const { return m_sidebar; }
    void setSidebar(SidebarViewModel *sidebar);
    void setAccountViews(AccountSwitcherModel *switcher, AccountErrorToastController *errorToast);

    QString mainWindowTitle() const { return QStringLiteral("Tamro"); }
    bool uiTestMode() const { return m_uiTestMode; }
    int minimumWidth() const { return 980; }
    int minimumHeight() const { return 600; }
    // Changes when the in-app language does; the windows rebuild their content.
    QString contentLanguageKey() const;

    // A short notice from the shell (empty: none), shown until dismissed.
    QString notice() const { return m_notice; }
    void showNotice(const QString &text);
    Q_INVOKABLE void dismissNotice();

    // Asked when the user closes the main window: false hides it instead.
    Q_INVOKABLE bool mainWindowShouldClose();
    Q_INVOKABLE void requestQuit();
    Q_INVOKABLE void showSettings();
    // The main window's registration (the window hosting its content) and a
    // request to bring it forward. False when the shell does not handle it.
    Q_INVOKABLE void registerMainWindow(QQuickWindow *window) { emit mainWindowRegistered(window); }
    Q_INVOKABLE void unregisterMainWindow(QQuickWindow *window) { emit mainWindowUnregistered(window); }
    Q_INVOKABLE bool showMainWindow();

    void notifyContentLanguageChanged();

    // Whether the main window's first frame is on screen. The window's
    // content is made only then, so the frame comes without waiting for it.
    bool windowOnScreen() const { return m_windowOnScreen; }
    Q_INVOKABLE void setWindowOnScreen();

signals:
    void settingsRequested();
    void mainWindowRegistered(QWindow *window);
    void mainWindowUnregistered(QWindow *window);
    void mainWindowShowRequested();
    void contentLanguageKeyChanged();
    void noticeChanged();
    void windowOnScreenChanged();

private:
    Actions m_actions;
    bool m_uiTestMode;
    bool m_windowOnScreen = false;
    MusicSettingsViewModel *m_musicSettings;
    YouTubeSettingsViewModel *m_videoSettings = nullptr;
    EqualizerPaneModel *m_equalizer = nullptr;
    IntelligencePaneModel *m_intelligence = nullptr;
    GeneralSettingsController *m_generalSettings;
    ScrobbleServiceRowModel *m_scrobblingServices;
    MainWindowController *m_mainWindow = nullptr;
    MenuCommands *m_commands = nullptr;
    TrayMenuModel *m_trayMenu = nullptr;
    bool m_hasTrayHost = false;
    ExtensionsSettingsController *m_extensionsSettings;
    TextInputFocusState *m_textInputFocus;
    AccountSwitcherModel *m_accountSwitcher = nullptr;
    AccountErrorToastController *m_accountErrorToast = nullptr;
    QString m_notice;
    KeptFileToastController *m_keptFileToast = nullptr;
    SidebarViewModel *m_sidebar = nullptr;
};

} // namespace tamro
