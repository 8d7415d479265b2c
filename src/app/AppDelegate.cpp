/*
 * Turns desktop events into calls on optional callbacks, operations on the main window and two
 * signals. Links wait in a list until delivery begins, then go straight out. Activation and reopen
 * ask about the mini player first and only otherwise reach the main window, which is either the
 * registered one or one found by its autosave name. Quitting marks the delegate as terminating,
 * lets a coroutine do the slow work and ends in terminationReady. Sleep handling decides how long
 * the monitor's lock is kept.
 */
#include "app/AppDelegate.h"

#include "app/MainWindowLayout.h"
#include "platform/diagnostics/AccessibilityID.h"
#include "platform/power/LogindSleepMonitor.h"
#include "platform/windows/DesktopWindows.h"
#include "platform/storage/SnapshotFileWriter.h"

#include <QPointer>
#include <QTimer>

#include "async/DiagnosticsLogger.h"

namespace tamro {

AppDelegate::AppDelegate(bool uiTestMode, QObject *parent)
    : QObject(parent)
    , m_uiTestMode(uiTestMode)
{
}

void AppDelegate::applicationDidFinishLaunching()
{
    qCInfo(lcApp, "AppDelegate: applicationDidFinishLaunching");
    if (m_collaborators.restoreQueueFromPersistence)
        m_collaborators.restoreQueueFromPersistence();
}

void AppDelegate::openURLs(const QStringList &urls)
{
    qCInfo(lcApp, "AppDelegate: open %lld URL(s)", qlonglong(urls.size()));
    deliverOpenURLs(urls);
}

void AppDelegate::deliverOpenURLs(const QStringList &urls)
{
    // Also covers beginOpenURLDelivery with nothing held: listeners get no empty batch.
    if (urls.isEmpty())
        return;
    if (m_isOpenURLDeliveryReady)
        emit openURLsDelivered(urls);
    else
        m_pendingOpenURLs.append(urls);
}

void AppDelegate::beginOpenURLDelivery()
{
    // Must precede the call below, which would otherwise put the held links back on the pending
    // list.
    m_isOpenURLDeliveryReady = true;
    // The member is emptied before the signal goes out, so a slot that opens more links, or a
    // second call, cannot send the held ones twice.
    deliverOpenURLs(std::exchange(m_pendingOpenURLs, {}));
}

bool AppDelegate::mainWindowShouldClose()
{
    return m_uiTestMode || m_isTerminating;
}

bool AppActivationWindowPolicy::shouldRevealMainWindow(const std::optional<QString> &keyWindowIdentifier,
                                                       const std::optional<QString> &mainWindowIdentifier)
{
    // An absent identifier vetoes nothing: with neither given the answer is true, while one
    // auxiliary window in either place makes it false.
    return !(keyWindowIdentifier && AccessibilityID::isAuxiliaryPlayerWindowIdentifier(*keyWindowIdentifier))
        && !(mainWindowIdentifier && AccessibilityID::isAuxiliaryPlayerWindowIdentifier(*mainWindowIdentifier));
}

void AppDelegate::registerMainWindow(QWindow *window)
{
    if (!window || AccessibilityID::isAuxiliaryPlayerWindowIdentifier(desktop::identifier(window)))
        return;
    if (m_layout)
        m_layout->configureKnownPrimaryWindow(window);
    m_mainWindow = window;
}

void AppDelegate::unregisterMainWindow(QWindow *window)
{
    // A late call for an older window must not clear a newer one registered since.
    if (window && m_mainWindow == window)
        m_mainWindow = nullptr;
}

void AppDelegate::showMainWindowIfNeeded()
{
    qCInfo(lcApp, "AppDelegate: showMainWindowIfNeeded");
    // The QPointer reads null once the window is destroyed; that, or a window no longer
    // recognised, leads to the search by name.
    QWindow *window = MainWindowLayout::isRecognisedMainWindow(m_mainWindow) ? m_mainWindow.data() : nullptr;
    const QList<QWindow *> windows = desktop::topLevelWindows();
    if (!window) {
        for (QWindow *candidate : windows) {
            if (desktop::frameAutosaveName(candidate) == MainWindowLayout::frameAutosaveName) {
                window = m_mainWindow = candidate;
                break;
            }
        }
    }
    if (!window) {
        // Neither adopted nor configured: only shown.
        for (QWindow *candidate : windows) {
            if (desktop::canBecomeMain(candidate)
                && !AccessibilityID::isAuxiliaryPlayerWindowIdentifier(desktop::identifier(candidate))) {
                if (!candidate->isVisible())
                    desktop::makeKeyAndOrderFront(candidate);
                // Stops at the first eligible window even if it is already visible, so at most one
                // is brought up.
                return;
            }
        }
        return;
    }
    if (m_layout)
        m_layout->configure(window);
    if (!window->isVisible())
        desktop::makeKeyAndOrderFront(window);
}

void AppDelegate::applicationDidResignActive()
{
    if (m_collaborators.refreshMediaControlStyle)
        m_collaborators.refreshMediaControlStyle();
}

void AppDelegate::applicationDidBecomeActive()
{
    if (m_collaborators.refreshMediaControlStyle)
        m_collaborators.refreshMediaControlStyle();
    // The mini player stands in for the main window: it comes forward.
    if (m_collaborators.isSwitchedToMiniPlayer && m_collaborators.isSwitchedToMiniPlayer()) {
        if (m_collaborators.bringMiniPlayerForward)
            m_collaborators.bringMiniPlayerForward();
        // Returns even when no callback raised the mini player, so the main window stays as it is.
        return;
    }
    const auto identifierOf = [](QWindow *window) -> std::optional<QString> {
        const QString name = desktop::identifier(window);
        // An empty name becomes no identifier, the form the policy treats as an ordinary window.
        return name.isEmpty() ? std::nullopt : std::optional(name);
    };
    QWindow *key = desktop::keyWindow();
    if (AppActivationWindowPolicy::shouldRevealMainWindow(identifierOf(key), identifierOf(desktop::mainWindowOf(key))))
        showMainWindowIfNeeded();
}

bool AppDelegate::applicationShouldHandleReopen()
{
    if (m_collaborators.isSwitchedToMiniPlayer && m_collaborators.isSwitchedToMiniPlayer()) {
        if (m_collaborators.bringMiniPlayerForward)
            m_collaborators.bringMiniPlayerForward();
        return false;
    }
    showMainWindowIfNeeded();
    return true;
}

void AppDelegate::requestQuit()
{
    // Set before any return, so mainWindowShouldClose allows closing from the first request on,
    // also while the preparation runs.
    m_isTerminating = true;
    // With nothing to prepare, the signal goes out within this call and no session is saved here;
    // that is left to applicationWillTerminate.
    if (!m_collaborators.prepareForTermination) {
        emit terminationReady();
        return;
    }
    // The flag is not cleared afterwards, so repeated requests share the one running task and its
    // single terminationReady.
    if (m_isPreparingTermination)
        return;
    m_isPreparingTermination = true;
    spawn(finishTermination());
}

Task<void> AppDelegate::finishTermination()
{
    // Copies: the task must not depend on the delegate's members changing.
    const auto prepare = m_collaborators.prepareForTermination;
    // The three seconds are only passed on: the callback has to keep to them, as the wait here has
    // no limit of its own.
    co_await prepare(std::chrono::seconds(3));
    // Saved after the wait and before the signal, because the receiver of terminationReady may end
    // the event loop.
    if (m_collaborators.saveQueueForPersistence)
        m_collaborators.saveQueueForPersistence();
    emit terminationReady();
}

void AppDelegate::applicationWillTerminate()
{
    if (m_collaborators.saveQueueForPersistence)
        m_collaborators.saveQueueForPersistence();
    qCInfo(lcPlayer, "Application will terminate - saved queue for persistence");
}

bool AppDelegate::systemWillSleep()
{
    if (!m_collaborators.isPlayerPlaying) {
        // Clears the answer of an earlier sleep, which systemDidWake would otherwise report.
        m_wasPlayingBeforeSleep = false;
        return false;
    }
    m_wasPlayingBeforeSleep = m_collaborators.isPlayerPlaying();
    if (!m_wasPlayingBeforeSleep)
        return false;
    qCInfo(lcPlayer, "System going to sleep, pausing playback");
    // False when the callback is unset, which tells observeSleep that there is no pause to wait
    // for. The flag above stays true either way.
    return m_collaborators.pausePlayerPageForSleep && m_collaborators.pausePlayerPageForSleep();
}

void AppDelegate::systemDidWake()
{
    qCInfo(lcPlayer, "System woke from sleep, wasPlayingBeforeSleep: %d", int(m_wasPlayingBeforeSleep));
}

void AppDelegate::observeSleep(LogindSleepMonitor &monitor, std::chrono::milliseconds pauseGrace)
{
    // The delayed release runs after this handler has returned, 500 ms later by default, and the
    // monitor may be destroyed in between.
    QPointer<LogindSleepMonitor> watched = &monitor;
    connect(&monitor, &LogindSleepMonitor::aboutToSleep, this, [this, watched, pauseGrace] {
        // Stored files reach the disk before the machine may lose power asleep.
        SnapshotFileWriter::flushAll();
        // No pause script is on its way, so holding the lock longer would only delay the sleep.
        if (!systemWillSleep()) {
            watched->releaseSleepLock();
            return;
        }
        // The page cannot answer through the script call: it gets the grace.
        QTimer::singleShot(pauseGrace, watched, [watched] {
            if (watched)
                watched->releaseSleepLock();
        });
    });
    connect(&monitor, &LogindSleepMonitor::didWake, this, &AppDelegate::systemDidWake);
}

} // namespace tamro
