/*
 * Gives a test three setups on one temporary directory: showWindow plays a clip and floats it,
 * content builds the root view's controller, and settingsPane builds the settings model over its
 * own store. The window and the controller share one playback service, which showWindow replaces
 * and content reuses if it is there. The window follows the service's surface location through a
 * signal connection, so popping out opens it and docking closes it. Call showWindow or content
 * before dock or location, and settingsPane before paneStored, since those use what these create.
 */
#pragma once

// The video mode's views for the QML tests: the floating video window over a
// playback service without a web view with one 1920×1080 screen, the root
// view's controller with a sign-in state the test sets, and the YouTube
// settings pane over a settings file the test fills.

#include "async/ManualClock.h"
#include "services/videoplayer/YouTubePlayerService.h"
#include "../services/videoplayer/SilentWatchController.h"
#include "MainWindowServices.h"
#include "NavigationPath.h"
#include "app/YouTubeVideoWindowController.h"
#include "models/video/YouTubeRoute.h"
#include "platform/settings/JsonSettings.h"
#include "services/settings/SettingsManager.h"
#include "sidebar/SignInRequiredModel.h"
#include "video/YouTubeContentController.h"
#include "video/YouTubeSettingsViewModel.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QWindow>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace tamro::test {

// Writing the fields announces nothing, so content sets them before it builds the controller that
// is given this object.
class VideoFixtureAuth final : public AuthServicePort
{
public:
    AuthStatus status{AuthState::loggedOut, {}};
    bool guest = false;
    AuthStatus state() const override { return status; }
    bool isGuestModeEnabled() const override { return guest; }
    bool isCookieRestoreUnavailable() const override { return false; }
    quint64 accountIdentityGeneration() const override { return 1; }
    bool needsReauth() const override { return false; }
    bool loginCleanupRequired() const override { return false; }
};

class VideoFixture : public QObject
{
    Q_OBJECT
public:
    VideoFixture(QQmlEngine &engine, QObject *parent) : QObject(parent), m_engine(engine) {}
    ~VideoFixture() override { release(); }
    // Before the application goes: the service's tasks need it.
    void release()
    {
        // The window shows the service and the controller was given a pointer to it, so both go
        // before it.
        m_window.reset();
        m_content.reset();
        m_service.reset();
    }

    // A video floating in a new window; `saved` is the stored frame
    // [x, y, w, h], or empty for none. Returns the window.
    Q_INVOKABLE QObject *showWindow(const QVariantList &saved)
    {
        // The old window was also given a pointer to the store replaced below, so it has to go
        // before that. A controller returned earlier by content is gone after this call.
        m_window.reset();
        m_content.reset();
        m_service = makeService();
        m_defaults = openJsonSettings(m_dir.filePath(QStringLiteral("video%1.json").arg(++m_files)));
        // Written before the window's controller is built, so the frame is there whenever it reads
        // the store. For example, [100, 50, 640, 360] stands for a 640 by 360 frame at 100, 50.
        if (!saved.isEmpty())
            m_defaults->setValue(YouTubeVideoWindowController::frameKey(), saved);
        YouTubeVideoWindowController::Options options;
        options.userDefaults = m_defaults.get();
        options.keepOnTop = [] { return false; };
        options.availableScreens = [] { return QList<QRect>{QRect(0, 0, 1920, 1080)}; };
        options.makeWindow = [this](YouTubeVideoWindowController &controller) {
            return makeQuickVideoWindow(m_engine, controller);
        };
        options.clock = &m_clock;
        m_window = std::make_unique<YouTubeVideoWindowController>(std::move(options));
        YouTubeVideoWindowController *controller = m_window.get();
        YouTubePlayerService *service = m_service.get();
        // Connected before the pop-out below, whose signal opens the window. The controller is the
        // connection's context, so destroying it ends the connection and its captured pointer is
        // not used after that.
        connect(service, &YouTubePlayerService::surfaceLocationChanged, controller, [controller, service] {
            if (service->surfaceLocation() == YouTubePlayerService::SurfaceLocation::floating)
                controller->show(service);
            else
                controller->close();
        });
        YouTubeVideo clip;
        clip.videoId = QStringLiteral("clip");
        clip.title = QStringLiteral("Title clip");
        service->play(clip);
        service->popOutToWindow();
        return windowObject();
    }
    Q_INVOKABLE QObject *windowObject() const
    {
        // Searches on each call instead of keeping a pointer, so a hidden or closed window gives
        // null.
        for (QWindow *window : QGuiApplication::allWindows()) {
            if (window->objectName() == QStringLiteral("youtubeContent.videoWindow") && window->isVisible())
                return window;
        }
        return nullptr;
    }
    Q_INVOKABLE QObject *windowController() const { return m_window.get(); }
    Q_INVOKABLE void dock() { m_service->dockInline(); }
    // "none", "inline" or "floating", and whether a video is loaded.
    Q_INVOKABLE QString location() const
    {
        switch (m_service->surfaceLocation()) {
        case YouTubePlayerService::SurfaceLocation::inline_:
            return QStringLiteral("inline");
        case YouTubePlayerService::SurfaceLocation::floating:
            return QStringLiteral("floating");
        case YouTubePlayerService::SurfaceLocation::none:
            break;
        }
        return QStringLiteral("none");
    }
    // Counts over the whole life of the fixture; content does not set it back to zero.
    Q_INVOKABLE int loginsStarted() const { return m_loginsStarted; }
    // Unlike location, this may be asked before a service exists and then answers false.
    Q_INVOKABLE bool hasVideo() const { return m_service && m_service->currentVideo().has_value(); }

    // The root view's controller; `state` is "signedIn", "signedOut" or "guest".
    Q_INVOKABLE QObject *content(const QString &selection, const QString &state)
    {
        // Goes before the sign-in model is replaced below, because it was given a plain pointer to
        // that model.
        m_content.reset();
        // An existing service is kept, so the new controller works with the video showWindow
        // started.
        if (!m_service)
            m_service = makeService();
        m_auth.status = {state == u"signedOut" ? AuthState::loggedOut : AuthState::loggedIn, {}};
        m_auth.guest = state == u"guest";
        YouTubeContentController::Services services;
        services.auth = &m_auth;
        services.player = m_service.get();
        services.path = &m_path;
        m_content = std::make_unique<YouTubeContentController>(std::move(services));
        SignInRequiredModel::Services signIn;
        signIn.auth = &m_auth;
        signIn.startLogin = [this] { ++m_loginsStarted; };
        m_signIn = std::make_unique<SignInRequiredModel>(std::move(signIn));
        m_content->setSignInModel(m_signIn.get());
        m_content->setSelection(fromRawValue<YouTubeNavigationItem>(selection));
        // The unique_ptr owns the controller; without this the QML engine could claim a parentless
        // object returned to JavaScript and delete it.
        QQmlEngine::setObjectOwnership(m_content.get(), QQmlEngine::CppOwnership);
        return m_content.get();
    }

    // A channel page pushed onto the root view's path.
    Q_INVOKABLE void pushChannel(const QString &channelId) { m_path.push(YouTubeRoute::channel(channelId)); }
    // The path belongs to the fixture and is not emptied by content, so pushes made before a new
    // controller still count.
    Q_INVOKABLE int pathDepth() const { return m_path.depth(); }

    // The pane over a fresh settings file; `style` is what it stores under
    // the style key, or empty for nothing.
    Q_INVOKABLE QObject *settingsPane(const QString &style)
    {
        m_paneDefaults = openJsonSettings(m_dir.filePath(QStringLiteral("pane%1.json").arg(++m_files)));
        // The text is stored unchecked and before the manager is built, so a test can also try a
        // style the pane does not know.
        if (!style.isEmpty())
            m_paneDefaults->setValue(QStringLiteral("settings.ambientBackdropStyle"), style);
        m_paneSettings = std::make_unique<SettingsManager>(*m_paneDefaults, SettingsManager::Effects{{}, {}, [] {}});
        m_pane = std::make_unique<YouTubeSettingsViewModel>(*m_paneSettings);
        QQmlEngine::setObjectOwnership(m_pane.get(), QQmlEngine::CppOwnership);
        return m_pane.get();
    }
    // Reads the store directly, past the settings manager. A key that is absent gives an invalid
    // QVariant, which is undefined in QML.
    Q_INVOKABLE QVariant paneStored(const QString &key) const { return m_paneDefaults->value(key); }

private:
    std::unique_ptr<YouTubePlayerService> makeService()
    {
        // Nothing in this class advances the clock, so a wait on it does not run out by itself.
        return std::make_unique<YouTubePlayerService>(nullptr, &m_page, [] { return false; },
                                                      std::chrono::seconds(15), m_clock);
    }

    QQmlEngine &m_engine;
    ManualClock m_clock;
    SilentWatchController m_page;
    QTemporaryDir m_dir;
    // Numbers window and pane files alike: showWindow and then settingsPane give video1.json and
    // pane2.json.
    int m_files = 0;
    std::unique_ptr<QSettings> m_defaults;
    std::unique_ptr<YouTubePlayerService> m_service;
    std::unique_ptr<YouTubeVideoWindowController> m_window;
    VideoFixtureAuth m_auth;
    DestinationResolver m_resolver{DestinationResolver::Context{}};
    NavigationPath m_path{m_resolver};
    std::unique_ptr<YouTubeContentController> m_content;
    std::unique_ptr<SignInRequiredModel> m_signIn;
    int m_loginsStarted = 0;
    std::unique_ptr<QSettings> m_paneDefaults;
    std::unique_ptr<SettingsManager> m_paneSettings;
    std::unique_ptr<YouTubeSettingsViewModel> m_pane;
};

} // namespace tamro::test
