#include "app/TamroApp.h"

#include "app/AppDelegate.h"
#include "async/DiagnosticsLogger.h"
#include "platform/diagnostics/UITestConfig.h"
#include "platform/localization/AppLocalization.h"
#include "platform/settings/JsonSettings.h"
#include "services/api/mock/MockUITestYTMusicClient.h"
#include "services/equalizer/EQModel.h"
#include "services/equalizer/EqualizerAudioEngine.h"
#include "services/equalizer/EqualizerService.h"
#include "services/favorites/FavoritesFolder.h"
#include "services/favorites/FavoritesManager.h"
#include "services/images/ImageCache.h"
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

    // Favorites stay in memory under UI tests and unit tests.
    const bool skipPersistence = m_options.uiTestMode || UITestConfig::isRunningUnitTests();
    const QString favoritesFolder =
        m_options.dataFolder.isEmpty() ? FavoritesManager::defaultStorageDirectory() : m_options.dataFolder;
    m_favoritesManager = std::make_unique<FavoritesManager>(std::make_unique<FavoritesFolder>(favoritesFolder),
                                                            skipPersistence, m_options.uiTestMode, Clock::system());
    FavoritesManager::setShared(m_favoritesManager.get());
    step("favorites");

    m_likeStatusManager = &SongLikeStatusManager::shared();
    step("likeStatus");

    if (m_options.defaults) {
        m_ownedEqualizer = std::make_unique<EqualizerService>(
            std::make_unique<EqualizerAudioEngine>(EQBand::defaultBands()), EqualizerService::Environment{},
            defaults, AudioHardware::system(), Clock::system());
        m_equalizerService = m_ownedEqualizer.get();
    } else {
        m_equalizerService = &EqualizerService::shared();
    }
    step("equalizer");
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

    // The music client: in UI-test mode the mock serves fixtures; the real
    // client joins once sign-in and the web data store are in the graph.
    if (m_options.uiTestMode) {
        m_musicClient = std::make_unique<MockUITestYTMusicClient>();
        m_likeStatusManager->setClient(m_musicClient.get());
        step("musicClient");
    }

    AppViewModel::Actions actions;
    actions.mainWindowShouldClose = [this] { return m_appDelegate->mainWindowShouldClose(); };
    actions.requestQuit = [this] { m_appDelegate->requestQuit(); };
    actions.contentLanguageKey = [this] { return rawValue(m_settings->contentLanguage()); };
    GeneralSettingsController::BuildInfo build{QStringLiteral(TAMRO_VERSION), QStringLiteral(TAMRO_BUILD_NUMBER),
                                               QUrl(QStringLiteral(TAMRO_REPOSITORY_URL))};
    GeneralSettingsController::Services general;
    // The image cache is made on first use, when the pane first measures it.
    general.measureDiskCacheSize = [] { return ImageCache::shared()->measureDiskCacheSize(); };
    general.clearAndMeasureDiskCache = []() -> Task<qint64> {
        co_await ImageCache::shared()->clearAllCaches();
        co_return co_await ImageCache::shared()->measureDiskCacheSize();
    };
    m_viewModel = std::make_unique<AppViewModel>(
        std::move(actions), m_options.uiTestMode, new MusicSettingsViewModel(*m_settings),
        new GeneralSettingsController(*m_settings, std::move(general), std::move(build)));
    connect(this, &TamroApp::contentLanguageChanged, m_viewModel.get(), &AppViewModel::notifyContentLanguageChanged);
    step("viewModel");

    if (m_options.uiTestMode)
        qCInfo(lcUI, "App launched in UI Test mode");
}

TamroApp::~TamroApp()
{
    // The like store is process-wide; it must not keep a client that goes now.
    if (m_musicClient)
        m_likeStatusManager->setClient(nullptr);
}

void TamroApp::prepareForQuit()
{
    m_favoritesManager->flushForQuit();
    m_equalizerService->flushPendingPersist();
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
