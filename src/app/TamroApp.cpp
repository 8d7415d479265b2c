#include "app/TamroApp.h"

#include "app/AppDelegate.h"
#include "app/MainWindowAdapters.h"
#include "async/DiagnosticsLogger.h"
#include "platform/localization/AppLocalization.h"
#include "platform/settings/JsonSettings.h"
#include "services/api/APICache.h"
#include "services/likes/SongLikeStatusManager.h"
#include "services/settings/SettingsManager.h"
#include "AppViewModel.h"

namespace tamro {

TamroApp::TamroApp(Options options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{
    // Declared values first: the delegate, then the shared stores.
    m_appDelegate = std::make_unique<AppDelegate>(m_options.uiTestMode);
    step("appDelegate");

    QSettings &defaults = m_options.defaults ? *m_options.defaults : openUserDefaults();
    SettingsManager::Effects effects;
    // The in-app language is the first thing applied: the store sets it as
    // it is created.
    effects.applyInAppLanguage = [this](const std::optional<QString> &code) {
        AppLocalization::shared().setOverrideLanguageCode(code);
        emit contentLanguageChanged();
    };
    m_ownedSettings = std::make_unique<SettingsManager>(defaults, std::move(effects));
    m_settings = m_ownedSettings.get();
    SettingsManager::setShared(m_settings);
    step("settings");

    m_navigationSelection = initialNavigationSelection(m_settings->launchPage());

    AppViewModel::Actions actions;
    actions.mainWindowShouldClose = [this] { return m_appDelegate->mainWindowShouldClose(); };
    actions.requestQuit = [this] { m_appDelegate->requestQuit(); };
    actions.contentLanguageKey = [this] { return rawValue(m_settings->contentLanguage()); };
    GeneralSettingsController::BuildInfo build{QStringLiteral(TAMRO_VERSION), QStringLiteral(TAMRO_BUILD_NUMBER),
                                               QUrl(QStringLiteral(TAMRO_REPOSITORY_URL))};
    m_viewModel = std::make_unique<AppViewModel>(
        std::move(actions), m_options.uiTestMode, new MusicSettingsViewModel(*m_settings),
        new GeneralSettingsController(*m_settings, GeneralSettingsController::Services{}, std::move(build)));
    connect(this, &TamroApp::contentLanguageChanged, m_viewModel.get(), &AppViewModel::notifyContentLanguageChanged);
    step("viewModel");

    // The main window. Sign-in, accounts, the player and the pages have not
    // landed: their interfaces stay null and the window shows its frame.
    MainWindowController::Services services;
    services.settings = m_settings;
    m_likeStatus = std::make_unique<LikeStatusAdapter>(SongLikeStatusManager::shared());
    services.likes = m_likeStatus.get();
    // No client installs a network disk cache yet: the response cache is all.
    services.clearSharedCaches = [] { APICache::shared().invalidateAll(); };
    MainWindowController::Options windowOptions;
    windowOptions.defaults = &defaults;
    windowOptions.runningVersion = WhatsNew::Version::parse(QStringLiteral(TAMRO_VERSION));
    windowOptions.uiTestMode = m_options.uiTestMode;
    auto *mainWindow = new MainWindowController(std::move(services), windowOptions);
    mainWindow->setNavigationSelection(m_navigationSelection);
    // Without a sign-in service there is no start-up playback to clear.
    mainWindow->setDidCompleteStartupPlaybackCleanup(true);
    m_viewModel->setMainWindow(mainWindow);
    step("mainWindow");

    if (m_options.uiTestMode)
        qCInfo(lcUI, "App launched in UI Test mode");
}

TamroApp::~TamroApp()
{
    if (m_settings)
        SettingsManager::setShared(nullptr);
}

void TamroApp::step(const char *name)
{
    m_buildSteps << QString::fromLatin1(name);
}

std::optional<NavigationItem> TamroApp::initialNavigationSelection(LaunchPage launchPage)
{
    switch (launchPage) {
    case LaunchPage::home:
        return NavigationItem::home;
    case LaunchPage::explore:
        return NavigationItem::explore;
    case LaunchPage::charts:
        return NavigationItem::charts;
    case LaunchPage::moodsAndGenres:
        return NavigationItem::moodsAndGenres;
    case LaunchPage::newReleases:
        return NavigationItem::newReleases;
    case LaunchPage::likedMusic:
        return NavigationItem::likedMusic;
    case LaunchPage::playlists:
        return NavigationItem::library;
    case LaunchPage::lastUsed:
        break;
    }
    return NavigationItem::home;
}

} // namespace tamro
