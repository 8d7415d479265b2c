#pragma once

// The composition root: builds every long-lived service once, in a fixed
// order, wires them together and owns them for the life of the process.
// A service whose subsystem has not landed yet is absent (null); what needs
// it is skipped.

#include "models/NavigationItem.h"
#include "services/settings/SettingsTypes.h"

#include <QObject>
#include <QSettings>
#include <QStringList>

#include <memory>
#include <optional>

namespace tamro {

class AppDelegate;
class AppViewModel;
class EqualizerService;
class FavoritesManager;
class SettingsManager;
class SongLikeStatusManager;
class YTMusicClientProtocol;

class TamroApp : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        // The user defaults; the app's own file when null.
        QSettings *defaults = nullptr;
        bool uiTestMode = false;
        // Where favorites live; the product's data folder when empty.
        QString dataFolder;
    };

    explicit TamroApp(Options options, QObject *parent = nullptr);
    ~TamroApp() override;

    AppDelegate &appDelegate() { return *m_appDelegate; }
    SettingsManager &settings() { return *m_settings; }
    FavoritesManager &favoritesManager() { return *m_favoritesManager; }
    SongLikeStatusManager &likeStatusManager() { return *m_likeStatusManager; }
    EqualizerService &equalizerService() { return *m_equalizerService; }
    // The music client handed to the player and the views; null until the
    // sign-in and web data store services it needs exist, except in UI-test
    // mode, where it is the mock client.
    YTMusicClientProtocol *musicClient() const { return m_musicClient.get(); }

    // The process is about to end: what is still pending goes to disk.
    void prepareForQuit();
    AppViewModel &viewModel() { return *m_viewModel; }

    // The names of the graph's steps in the order they ran; tests pin it.
    const QStringList &buildSteps() const { return m_buildSteps; }

    // The section the main window starts on, from the launch page.
    static std::optional<NavigationItem> initialNavigationSelection(LaunchPage launchPage);
    std::optional<NavigationItem> navigationSelection() const { return m_navigationSelection; }

signals:
    // The in-app language changed: views retranslate and rebuild.
    void contentLanguageChanged();

private:
    void step(const char *name);

    Options m_options;
    QStringList m_buildSteps;
    std::unique_ptr<AppDelegate> m_appDelegate;
    std::unique_ptr<FavoritesManager> m_favoritesManager;
    SongLikeStatusManager *m_likeStatusManager = nullptr;
    EqualizerService *m_equalizerService = nullptr;
    std::unique_ptr<EqualizerService> m_ownedEqualizer;
    std::unique_ptr<YTMusicClientProtocol> m_musicClient;
    SettingsManager *m_settings = nullptr;
    std::unique_ptr<SettingsManager> m_ownedSettings;
    std::unique_ptr<AppViewModel> m_viewModel;
    std::optional<NavigationItem> m_navigationSelection;
};

// Starts the application: the one call main() makes.
int runTamro(int argc, char *argv[]);

} // namespace tamro
