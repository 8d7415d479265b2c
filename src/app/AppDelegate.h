#pragma once

// The shell's answers to the desktop's application events: opened links held
// until the main window can take them, the main window hidden rather than
// closed, and a quit deferred until scrobbles are finalised and the playback
// session is saved.

#include "async/Clock.h"
#include "async/Task.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWindow>

#include <chrono>
#include <functional>
#include <optional>

namespace tamro {

class LogindSleepMonitor;
class MainWindowLayout;

// Whether activating the application should bring the main window forward:
// not when the focus is on one of the floating player windows.
struct AppActivationWindowPolicy
{
    static bool shouldRevealMainWindow(const std::optional<QString> &keyWindowIdentifier,
                                       const std::optional<QString> &mainWindowIdentifier);
};

class AppDelegate : public QObject
{
    Q_OBJECT

public:
    // The neighbours the delegate calls; each is unset until its service is
    // part of the graph, and then skipped.
    struct Collaborators
    {
        // Scrobbling: finalise within the timeout. Never throws.
        std::function<Task<void>(std::chrono::milliseconds timeout)> prepareForTermination;
        // The player: save and restore the playback session.
        std::function<void()> saveQueueForPersistence;
        std::function<void()> restoreQueueFromPersistence;
        // Whether music is playing, and the pause script sent to the player's
        // page (false when there is no page).
        std::function<bool()> isPlayerPlaying;
        std::function<bool()> pausePlayerPageForSleep;
        // The mini player stands in for the main window.
        std::function<bool()> isSwitchedToMiniPlayer;
        // Raises the mini player's window when it exists, without
        // activating it.
        std::function<void()> bringMiniPlayerForward;
        // Has the player's page re-apply its media-session handlers (when it
        // uses next/previous and exists).
        std::function<void()> refreshMediaControlStyle;
    };

    explicit AppDelegate(bool uiTestMode, QObject *parent = nullptr);

    void setCollaborators(Collaborators collaborators) { m_collaborators = std::move(collaborators); }
    const Collaborators &collaborators() const { return m_collaborators; }

    // Launch finished: restores the saved session.
    void applicationDidFinishLaunching();

    // Links the desktop asked us to open, as written, in arrival order.
    void openURLs(const QStringList &urls);
    // The main window listens from now on: held URLs go out in one batch.
    void beginOpenURLDelivery();

    // Close asked on the main window: hide it unless quitting or testing.
    bool mainWindowShouldClose();

    // The main window's frame rules; none: windows are adopted unconfigured.
    void setMainWindowLayout(const MainWindowLayout *layout) { m_layout = layout; }
    // The window hosting the main content, once it is known (a floating
    // player window is ignored), and when the content leaves it.
    void registerMainWindow(QWindow *window);
    void unregisterMainWindow(QWindow *window);
    QWindow *mainWindow() const { return m_mainWindow; }
    // Shows the main window when it is hidden, adopting it when found by name.
    void showMainWindowIfNeeded();
    // The application gained or lost the focus.
    void applicationDidBecomeActive();
    void applicationDidResignActive();
    // The launcher was activated again (the dock click's counterpart): false
    // when the mini player stands in for the main window.
    bool applicationShouldHandleReopen();

    // A quit request (menu, tray, signal). Deferred while the scrobbles are
    // finalised; a second request starts nothing new.
    void requestQuit();
    // The process is about to end: save the session once more.
    void applicationWillTerminate();

    // Sleep and wake as logind announces them. The sleep lock is let go once
    // the page had its pause script, after `pauseGrace`; playback is never
    // resumed on wake.
    void observeSleep(LogindSleepMonitor &monitor,
                      std::chrono::milliseconds pauseGrace = std::chrono::milliseconds(500));
    // Answers whether a pause script went to the page.
    bool systemWillSleep();
    void systemDidWake();
    bool wasPlayingBeforeSleep() const { return m_wasPlayingBeforeSleep; }

    bool isTerminating() const { return m_isTerminating; }
    bool isPreparingTermination() const { return m_isPreparingTermination; }

signals:
    // The URLs delivered to the main window, as one batch.
    void openURLsDelivered(const QStringList &urls);
    // The deferred quit is done: the application may exit now.
    void terminationReady();

private:
    void deliverOpenURLs(const QStringList &urls);
    Task<void> finishTermination();

    bool m_uiTestMode;
    Collaborators m_collaborators;
    QStringList m_pendingOpenURLs;
    bool m_isOpenURLDeliveryReady = false;
    const MainWindowLayout *m_layout = nullptr;
    QPointer<QWindow> m_mainWindow;
    bool m_isTerminating = false;
    bool m_isPreparingTermination = false;
    bool m_wasPlayingBeforeSleep = false;
};

} // namespace tamro
