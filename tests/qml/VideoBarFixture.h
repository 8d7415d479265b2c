/*
 * Builds a player bar whose inputs a test drives by hand: reset assembles the page, service,
 * settings and sign-in state and registers them with the shared VideoPlayerBars, and later calls
 * change one input at a time. Playback is faked by sending PlaybackUpdate reports to the service,
 * while what the service asks of the page lands in a list of strings the test reads back. reset
 * has to come first, since it creates the service and settings the other methods use, and play has
 * to precede the reports that take their id from the current video.
 */
#pragma once

// The video player bar for the QML tests: the real video player service over
// a recording watch page on a manual clock, a sign-in state and settings the
// test sets, handed to VideoPlayerBars as the application does.

#include "async/ManualClock.h"
#include "services/videoplayer/YouTubePlayerService.h"
#include "services/videoplayer/YouTubeWatchPlaybackControlling.h"
#include "NavigationPath.h"
#include "app/YouTubeVideoWindowController.h"
#include "platform/settings/JsonSettings.h"
#include "models/ServiceProtocols.h"
#include "services/settings/SettingsManager.h"
#include "videobar/VideoPlayerBars.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QWindow>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace tamro::test {

// Both fields are plain and public, so writing them tells no listener; whoever changes them must
// emit the signals as well, as setSignIn does. QObject stays the first base because moc requires
// it.
class VideoBarAuth final : public QObject, public AuthStateSource
{
    Q_OBJECT
public:
    AuthState state = AuthState::loggedIn;
    // Guest mode is a flag beside the state, so a guest here is logged in with this set to true.
    bool guest = false;
    AuthState authState() const override { return state; }
    bool isGuestModeEnabled() const override { return guest; }
    quint64 accountIdentityGeneration() const override { return 1; }
    void sessionExpired() override {}

signals:
    void stateChanged();
    void isGuestModeEnabledChanged();
};

// A watch page that records the calls and scripts it gets and answers the
// option reads with what the test offers.
class RecordingWatchPage final : public YouTubeWatchPlaybackControlling
{
public:
    // Calls are logged in order as text, with numbers in the short form of QString::arg: a seek to
    // 12.5 is logged as seek(12.5) and one to 90.0 as seek(90). Loads, teardown and cancels are
    // left out of the log.
    QStringList calls;
    QList<YouTubeCaptionTrack> captions;
    QStringList qualityLevels;

    void getWebView(WebKitManaging *, YouTubePlayerService *, bool) override {}
    void loadVideo(const QString &id) override { m_id = id; }
    void reloadVideo(const QString &id, std::optional<double>) override { m_id = id; }
    bool cancelPendingLoad() override { return false; }
    void tearDown() override {}
    void ensureInHierarchy(QQuickItem *, const std::optional<QString> &, const std::optional<QString> &) override {}
    void seek(double s) override { calls << QStringLiteral("seek(%1)").arg(s); }
    void seekWithRecovery(double s) override { calls << QStringLiteral("seekWithRecovery(%1)").arg(s); }
    void cancelPendingRecoverySeek() override {}
    void markCurrentPlaybackOccurrenceEnded() override {}
    void setVolume(double v) override { calls << QStringLiteral("setVolume(%1)").arg(v); }
    void setQualityLevel(const QString &l) override { calls << QStringLiteral("setQualityLevel(%1)").arg(l); }
    Task<QList<YouTubeCaptionTrack>> availableCaptionTracks() override { co_return captions; }
    // With no current language and no current quality level, the page offers choices without
    // reporting one as selected.
    Task<std::optional<QString>> currentCaptionLanguageCode() override { co_return std::nullopt; }
    Task<QStringList> availableQualityLevels() override { co_return qualityLevels; }
    Task<std::optional<QString>> currentQualityLevel() override { co_return std::nullopt; }
    Task<std::optional<QString>> storyboardSpec(QString) override { co_return std::nullopt; }
    bool hasWebView() const override { return true; }
    // Logs only that a script was sent; its text is dropped, so a test can count scripts but not
    // tell them apart.
    void evaluatePageScript(const QString &) override { calls << QStringLiteral("script"); }
    std::optional<QString> currentVideoId() const override { return m_id; }
    void setCurrentVideoId(const std::optional<QString> &id) override { m_id = id; }

private:
    std::optional<QString> m_id;
};

class VideoBarFixture : public QObject
{
    Q_OBJECT
public:
    VideoBarFixture(QQmlEngine &engine, QObject *parent) : QObject(parent), m_engine(engine) {}
    ~VideoBarFixture() override { release(); }

    // Before the application goes: the service's tasks need it.
    void release()
    {
        // The bars were given raw pointers to the service and settings and a callback into this
        // fixture, so they let go first. The window was shown with the service and goes before it.
        // A second call finds the pointers already empty.
        VideoPlayerBars::shared().clear();
        m_window.reset();
        m_service.reset();
    }

    // A fresh service with nothing playing; `state` is "signedIn",
    // "signedOut" or "guest".
    Q_INVOKABLE void reset(const QString &state)
    {
        VideoPlayerBars::shared().clear();
        m_window.reset();
        m_service.reset();
        // Replaced while no service exists to use it. The object keeps its address and starts with
        // an empty log, so calls recorded before the reset are gone.
        m_page = RecordingWatchPage();
        m_service = std::make_unique<YouTubePlayerService>(nullptr, &m_page, [] { return false; },
                                                           std::chrono::seconds(15), m_clock);
        // Each reset uses a new file name, bar1.ini on the first call, so no setting carries over
        // from an earlier test.
        m_defaults = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("bar%1.ini").arg(++m_files)),
                                                 QSettings::IniFormat);
        m_settings = std::make_unique<SettingsManager>(*m_defaults, SettingsManager::Effects{{}, {}, [] {}});
        setSignIn(state);
        m_fullscreen.clear();
        VideoPlayerBarServices services;
        services.player = m_service.get();
        services.auth = &m_auth;
        services.settings = m_settings.get();
        services.path = &m_path;
        // Records the request and its argument and changes nothing else; a test that wants the
        // window's phase to follow sets it through setPhase.
        services.toggleFullscreen = [this](bool returnInline) { m_fullscreen << returnInline; };
        services.clock = &m_clock;
        VideoPlayerBars::shared().setServices(std::move(services), nullptr);
    }
    Q_INVOKABLE void setSignIn(const QString &state)
    {
        // Anything but signedOut counts as logged in. Both fields are written before either
        // signal, so a listener woken by the first does not see a half-changed pair.
        m_auth.state = state == u"signedOut" ? AuthState::loggedOut : AuthState::loggedIn;
        m_auth.guest = state == u"guest";
        emit m_auth.stateChanged();
        emit m_auth.isGuestModeEnabledChanged();
    }
    // Plays a video reported at `progress` of `duration` seconds; its title
    // is "Mock Video <id>" unless given.
    Q_INVOKABLE void play(const QString &id, bool live, double progress, double duration, const QString &title = {})
    {
        YouTubeVideo v;
        v.videoId = id;
        v.isLive = live;
        v.title = title.isEmpty() ? QStringLiteral("Mock Video ") + id : title;
        v.channelName = QStringLiteral("Mock Channel");
        v.channelId = QStringLiteral("UCmock");
        // The video is made current first, and the report that follows carries its id.
        m_service->play(v);
        auto u = YouTubePlayerService::PlaybackUpdate::ready(id, true, progress, duration);
        u.isLive = live;
        m_service->updatePlaybackState(u);
    }
    Q_INVOKABLE void setAd(bool ad)
    {
        // Reads the id from the current video, so a play must have come before. The report says
        // playing even if the video was paused, and repeats the progress and duration so that the
        // ad flag comes with unchanged times.
        auto u = YouTubePlayerService::PlaybackUpdate::ready(m_service->currentVideo()->videoId, true, m_service->progress(),
                        m_service->duration());
        u.isAd = ad;
        m_service->updatePlaybackState(u);
    }
    Q_INVOKABLE void setChapters(const QStringList &titles, const QList<double> &starts)
    {
        QList<YouTubeChapter> chapters;
        // Stops at the shorter list: three titles with two starts give two chapters.
        for (qsizetype i = 0; i < titles.size() && i < starts.size(); ++i) {
            YouTubeChapter c;
            c.videoId = m_service->currentVideo()->videoId;
            c.title = titles.at(i);
            c.startTime = starts.at(i);
            chapters << c;
        }
        m_service->setChapters(chapters);
    }
    // Captions "en"/"a.en" and three quality levels, as a page offers them.
    Q_INVOKABLE void offerOptions()
    {
        // The page must hold the choices before the refresh starts, as its option calls answer
        // from these fields.
        m_page.captions = {{QStringLiteral("en"), QStringLiteral("English")},
                           {QStringLiteral("a.en"), QStringLiteral("English (auto-generated)")}};
        m_page.qualityLevels = {QStringLiteral("hd1080"), QStringLiteral("hd720"),
                                               QStringLiteral("large")};
        spawn(m_service->refreshPlaybackOptions());
        m_clock.advance(Duration::zero());
    }
    Q_INVOKABLE void popOut() { m_service->popOutToWindow(); }
    // The playing video popped out into the floating window; returns the window.
    Q_INVOKABLE QObject *showWindow()
    {
        // Shares its counter with the settings files, so after one reset the first window file is
        // window2.json.
        m_windowDefaults = openJsonSettings(m_dir.filePath(QStringLiteral("window%1.json").arg(++m_files)));
        YouTubeVideoWindowController::Options options;
        options.userDefaults = m_windowDefaults.get();
        // Reads the setting through the fixture each time it is asked, so the answer follows later
        // changes.
        options.keepOnTop = [this] { return m_settings->keepYouTubeVideoOnTop(); };
        options.availableScreens = [] { return QList<QRect>{QRect(0, 0, 1920, 1080)}; };
        options.makeWindow = [this](YouTubeVideoWindowController &controller) {
            return makeQuickVideoWindow(m_engine, controller);
        };
        options.clock = &m_clock;
        m_window = std::make_unique<YouTubeVideoWindowController>(std::move(options));
        // Nothing here connects the service's surface changes to the window, so popping out and
        // showing are two steps.
        m_service->popOutToWindow();
        m_window->show(m_service.get());
        // The window is found again by its object name. Hidden ones are skipped, and null comes
        // back if none is showing.
        for (QWindow *window : QGuiApplication::allWindows()) {
            if (window->objectName() == QStringLiteral("youtubeContent.videoWindow") && window->isVisible())
                return window;
        }
        return nullptr;
    }
    // 0 windowed, 1 entering, 2 full screen, 3 exiting.
    Q_INVOKABLE void setPhase(int phase)
    {
        // The number is cast as it stands, with no range check.
        m_service->setWindowFullscreenPhase(YouTubeVideoWindowFullscreenPhase(phase));
    }
    Q_INVOKABLE void setPlaying(bool playing)
    {
        auto u = YouTubePlayerService::PlaybackUpdate::ready(m_service->currentVideo()->videoId, playing, m_service->progress(),
                        m_service->duration());
        m_service->updatePlaybackState(u);
    }
    // A ready report that only changes the duration.
    Q_INVOKABLE void setDuration(double duration)
    {
        auto u = YouTubePlayerService::PlaybackUpdate::ready(m_service->currentVideo()->videoId, m_service->isPlaying(),
                                                             m_service->progress(), duration);
        m_service->updatePlaybackState(u);
    }
    Q_INVOKABLE void setShowsControlsOnVideo(bool on) { m_settings->setShowYouTubeControlsOnVideo(on); }
    Q_INVOKABLE QStringList calls() const { return m_page.calls; }
    Q_INVOKABLE QList<bool> fullscreenToggles() const { return m_fullscreen; }
    Q_INVOKABLE void advance(double seconds)
    {
        // Goes through floating seconds so that a test can advance by part of a second, such as
        // 0.25.
        m_clock.advance(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds)));
    }

private:
    // Kept by reference and used when a window is made, so the engine has to be alive at that
    // point.
    QQmlEngine &m_engine;
    QTemporaryDir m_dir;
    int m_files = 0;
    VideoBarAuth m_auth;
    DestinationResolver m_resolver{DestinationResolver::Context{}};
    NavigationPath m_path{m_resolver};
    // The settings manager is built over a reference to this store, so the store is declared first
    // and destroyed after it.
    std::unique_ptr<QSettings> m_defaults;
    std::unique_ptr<SettingsManager> m_settings;
    ManualClock m_clock;
    RecordingWatchPage m_page;
    // Holds a pointer to the page and is built with the clock, both declared above so that they
    // outlive it.
    std::unique_ptr<YouTubePlayerService> m_service;
    std::unique_ptr<QSettings> m_windowDefaults;
    std::unique_ptr<YouTubeVideoWindowController> m_window;
    QList<bool> m_fullscreen;
};

} // namespace tamro::test
