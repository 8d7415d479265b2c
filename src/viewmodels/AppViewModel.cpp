/*
 * Holds the window-level state and hands the windows the models the shell supplies, becoming the
 * QObject parent of each one. Decisions run through the optional callbacks in m_actions, while
 * requests towards the window or the shell leave as signals. The setters for models emit nothing,
 * so a window sees only what was set before it read the property.
 */
#include "AppViewModel.h"

#include <QMetaMethod>

namespace tamro {

AppViewModel::AppViewModel(Actions actions, bool uiTestMode, MusicSettingsViewModel *musicSettings,
                           GeneralSettingsController *generalSettings, ScrobbleServiceRowModel *scrobblingServices,
                           QObject *parent)
    : QObject(parent)
    , m_actions(std::move(actions))
    , m_uiTestMode(uiTestMode)
    , m_musicSettings(musicSettings)
    , m_generalSettings(generalSettings)
    , m_scrobblingServices(scrobblingServices)
    , m_extensionsSettings(new ExtensionsSettingsController({}, this))
    , m_textInputFocus(new TextInputFocusState(this))
{
    // Reparenting ties the lifetimes together: QObject deletes its children, so these three are
    // destroyed with this object and must not be deleted elsewhere. They are dereferenced
    // unchecked, so null is not accepted.
    m_musicSettings->setParent(this);
    m_generalSettings->setParent(this);
    m_scrobblingServices->setParent(this);
}

void AppViewModel::setExtensionsSettings(ExtensionsSettingsController *extensionsSettings)
{
    Q_ASSERT(extensionsSettings);
    // The constructor put a stand-alone controller here, which would otherwise live on as a child
    // until shutdown. Pointers to it obtained earlier dangle after this call. The comparison lets
    // the same controller be passed twice without being freed.
    if (m_extensionsSettings != extensionsSettings)
        delete m_extensionsSettings;
    m_extensionsSettings = extensionsSettings;
    extensionsSettings->setParent(this);
}

void AppViewModel::setVideoSettings(YouTubeSettingsViewModel *videoSettings)
{
    m_videoSettings = videoSettings;
    if (videoSettings)
        videoSettings->setParent(this);
}

void AppViewModel::setIntelligence(IntelligencePaneModel *intelligence)
{
    m_intelligence = intelligence;
    if (intelligence)
        intelligence->setParent(this);
}

void AppViewModel::setEqualizer(EqualizerPaneModel *equalizer)
{
    m_equalizer = equalizer;
    if (equalizer)
        equalizer->setParent(this);
}

QString AppViewModel::contentLanguageKey() const
{
    return m_actions.contentLanguageKey ? m_actions.contentLanguageKey() : QString();
}

bool AppViewModel::mainWindowShouldClose()
{
    // With no callback the close goes ahead, so a window without a shell behind it can still be
    // closed.
    return m_actions.mainWindowShouldClose ? m_actions.mainWindowShouldClose() : true;
}

void AppViewModel::requestQuit()
{
    if (m_actions.requestQuit)
        m_actions.requestQuit();
}

void AppViewModel::showNotice(const QString &text)
{
    // Repeating the text already shown emits nothing. After dismissNotice() the stored text is
    // empty, so the same words count as a new notice again.
    if (m_notice == text)
        return;
    m_notice = text;
    emit noticeChanged();
}

void AppViewModel::dismissNotice()
{
    showNotice(QString());
}

void AppViewModel::setWindowOnScreen()
{
    // One-way: the flag never returns to false, and the signal fires once at most.
    if (m_windowOnScreen)
        return;
    m_windowOnScreen = true;
    emit windowOnScreenChanged();
}

bool AppViewModel::showMainWindow()
{
    // True means that something is connected to the signal, not that a window has appeared.
    if (!isSignalConnected(QMetaMethod::fromSignal(&AppViewModel::mainWindowShowRequested)))
        return false;
    emit mainWindowShowRequested();
    return true;
}

void AppViewModel::showSettings()
{
    emit settingsRequested();
}

void AppViewModel::setMainWindow(MainWindowController *mainWindow)
{
    m_mainWindow = mainWindow;
    // Unlike the optional models, the main window controller has to be non-null here, as do both
    // arguments of setCommands().
    m_mainWindow->setParent(this);
}

void AppViewModel::setKeptFileToast(KeptFileToastController *toast)
{
    m_keptFileToast = toast;
    if (toast)
        toast->setParent(this);
}

void AppViewModel::setSidebar(SidebarViewModel *sidebar)
{
    m_sidebar = sidebar;
    if (sidebar)
        sidebar->setParent(this);
}

void AppViewModel::setAccountViews(AccountSwitcherModel *switcher, AccountErrorToastController *errorToast)
{
    m_accountSwitcher = switcher;
    m_accountErrorToast = errorToast;
    if (switcher)
        switcher->setParent(this);
    if (errorToast)
        errorToast->setParent(this);
}

void AppViewModel::setCommands(MenuCommands *commands, TrayMenuModel *trayMenu)
{
    m_commands = commands;
    m_commands->setParent(this);
    m_trayMenu = trayMenu;
    m_trayMenu->setParent(this);
}

void AppViewModel::notifyContentLanguageChanged()
{
    // The key is not stored here; bindings fetch it again through the callback, which must already
    // return the new value when this is called.
    emit contentLanguageKeyChanged();
}

} // namespace tamro
