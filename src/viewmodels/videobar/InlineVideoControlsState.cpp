/*
 * Decides when the controls over an inline video are shown and when the mouse cursor is blanked.
 * Pointer, key, menu and playback events set flags, mostly through setFlag(), which leads to
 * afterChange(); that compares the visible result with the last one and emits the signals.
 * Activity opens an active period, and a single idle task ends it once no activity has come for
 * the idle delay. The blank cursor is an application-wide override, so it is set and taken back in
 * strict pairs.
 */
#include "InlineVideoControlsState.h"

#include "MenuTracker.h"
#include "VideoPlayerBars.h"

#include "async/Error.h"
#include "platform/desktop/DesktopPreferences.h"

#include <QCursor>
#include <QGuiApplication>
#include <QStyleHints>

namespace tamro {

namespace {

// The bars' clock, so that one clock times the whole bar.
Clock *barsClock()
{
    // Falls back to the system clock while the bars have no services or no clock.
    const auto &services = VideoPlayerBars::shared().services();
    return services && services->clock ? services->clock : &Clock::system();
}

} // namespace

// The two empty functions make fullKeyboardAccess() and applicationActive() ask Qt directly.
InlineVideoControlsState::InlineVideoControlsState(QObject *parent)
    : InlineVideoControlsState(Environment{barsClock(), &DesktopPreferences::shared(), &MenuTracker::shared(), {}, {}},
                               parent)
{
}

InlineVideoControlsState::InlineVideoControlsState(Environment environment, QObject *parent)
    : QObject(parent)
    , m_clock(environment.clock ? *environment.clock : Clock::system())
    , m_preferences(environment.preferences)
    , m_fullKeyboardAccess(std::move(environment.fullKeyboardAccess))
    , m_isApplicationActive(std::move(environment.isApplicationActive))
{
    m_activity.lastActivity = m_clock.now();
    if (m_preferences)
        connect(m_preferences, &DesktopPreferences::screenReaderEnabledChanged, this,
                &InlineVideoControlsState::afterChange);
    if (MenuTracker *menus = environment.menus) {
        // A menu holds the bar only when it was opened from the bar.
        connect(menus, &MenuTracker::trackingBegan, this, [this] { setFlag(m_isMenuOpen, m_isPointerOverControls); });
        connect(menus, &MenuTracker::trackingEnded, this, [this] { setFlag(m_isMenuOpen, false); });
    }
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            // The override would otherwise keep the cursor blank while the user works elsewhere.
            if (state != Qt::ApplicationActive)
                restoreCursor();
        });
    // The starting values are recorded without signals, so the first afterChange() reports only
    // real differences.
    m_lastScreenReader = isScreenReaderRunning();
    m_lastShowsControls = showsControls();
    m_lastShowsBar = showsBar();
    restartIdleTask();
}

InlineVideoControlsState::~InlineVideoControlsState()
{
    // The override outlives this object unless it is taken back, leaving the whole application
    // without a visible cursor.
    m_idle.cancel();
    restoreCursor();
}

bool InlineVideoControlsState::isScreenReaderRunning() const
{
    return m_preferences && m_preferences->screenReaderEnabled();
}

bool InlineVideoControlsState::showsControls() const
{
    // One reason is enough to keep the controls up. They hide only when the video plays and none
    // of the others holds.
    return !m_isPlaying || m_isRecentlyActive || m_isPointerOverControls || m_isVolumeOverlayPresented || m_isMenuOpen
           || isScreenReaderRunning() || m_isKeyboardNavigating;
}

void InlineVideoControlsState::setEnabled(bool enabled)
{
    if (enabled == m_isEnabled)
        return;
    m_isEnabled = enabled;
    if (!enabled) {
        // The reset writes the fields directly, so the single afterChange() below reports them as
        // one change. The playing flag is not touched, as it describes the video and not the
        // interaction.
        resetInteractionState();
        restoreCursor();
    }
    afterChange();
}

void InlineVideoControlsState::setPlaying(bool playing)
{
    setFlag(m_isPlaying, playing);
}

void InlineVideoControlsState::setPointerOverControls(bool over)
{
    setFlag(m_isPointerOverControls, over);
}

void InlineVideoControlsState::setVolumeOverlayPresented(bool presented)
{
    setFlag(m_isVolumeOverlayPresented, presented);
}

void InlineVideoControlsState::setFlag(bool &field, bool value)
{
    if (field == value)
        return;
    // The field is recognised by its address, so callers must pass the member itself and not a
    // copy. The new period begins before afterChange(); otherwise controls held only by the menu
    // would hide the moment it closes.
    const bool closing = !value && (&field == &m_isMenuOpen || &field == &m_isVolumeOverlayPresented);
    field = value;
    // A menu or the overlay closing over the video starts a new active period.
    if (closing && m_activity.isPointerInside)
        registerActivity();
    afterChange();
}

void InlineVideoControlsState::afterChange()
{
    // Sent for each call, even when the visibility stays the same; the two narrower signals below
    // depend on a difference.
    emit changed();
    restartIdleTask();
    const bool shows = showsControls();
    m_lastScreenReader = isScreenReaderRunning();
    // The bar follows the enabled flag too: a paused video shows its
    // controls all along, and enabling them must still bring the bar.
    const bool bar = showsBar();
    const bool barChanged = bar != m_lastShowsBar;
    m_lastShowsBar = bar;
    if (shows != m_lastShowsControls) {
        m_lastShowsControls = shows;
        // The cursor is blanked only at the moment the controls hide, and only over the video in
        // the active application. Showing the controls does not bring it back; pointer events do.
        if (!shows && m_isEnabled && m_activity.isPointerInside && applicationActive())
            hideCursor();
        emit showsControlsChanged();
    }
    if (barChanged)
        emit showsBarChanged();
}

void InlineVideoControlsState::keyDown(int key)
{
    if (!m_isEnabled)
        return;
    // Tabbing holds the controls up beyond the idle delay, until the pointer moves or the controls
    // are disabled. Other keys only count as activity.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && fullKeyboardAccess())
        setFlag(m_isKeyboardNavigating, true);
    registerActivity();
}

void InlineVideoControlsState::hoverMoved(double x, double y)
{
    if (!m_isEnabled)
        return;
    m_activity.isPointerInside = true;
    const QPointF point(x, y);
    // A report without movement is no activity.
    if (m_activity.lastPointerLocation && *m_activity.lastPointerLocation == point)
        return;
    m_activity.lastPointerLocation = point;
    restoreCursor();
    setFlag(m_isKeyboardNavigating, false);
    registerActivity();
}

void InlineVideoControlsState::hoverEnded()
{
    if (!m_isEnabled)
        return;
    m_activity.isPointerInside = false;
    // Forgetting the position makes the next report count as movement, even at the same point.
    m_activity.lastPointerLocation.reset();
    restoreCursor();
    // Leaving the video ends the active period at once, without waiting for the idle delay.
    setFlag(m_isRecentlyActive, false);
}

void InlineVideoControlsState::pointerPressed()
{
    restoreCursor();
}

void InlineVideoControlsState::registerActivity()
{
    // Within a running period only the time moves. The idle task reads it again on waking, so a
    // stream of pointer moves does not restart it.
    m_activity.lastActivity = m_clock.now();
    if (!m_isRecentlyActive)
        setFlag(m_isRecentlyActive, true);
}

void InlineVideoControlsState::resetInteractionState()
{
    m_activity.isPointerInside = false;
    m_activity.lastPointerLocation.reset();
    m_isRecentlyActive = false;
    m_isPointerOverControls = false;
    m_isVolumeOverlayPresented = false;
    m_isMenuOpen = false;
    m_isKeyboardNavigating = false;
}

void InlineVideoControlsState::restartIdleTask()
{
    // One task per active period: a new key only when the period begins or ends.
    m_idle.start(m_isEnabled && m_isRecentlyActive, [this](bool) { return hideWhenIdle(); });
}

Task<void> InlineVideoControlsState::hideWhenIdle()
{
    if (!m_isEnabled || !m_isRecentlyActive)
        co_return;
    for (;;) {
        // Sleeps until the delay after the last known activity, then checks for newer activity. If
        // the delay were 3 s, with activity at 0 and 2, the task would wake at 3, see that 5 is
        // not reached, sleep 2 more and hide at 5.
        const Instant deadline = m_activity.lastActivity + idleDelay;
        try {
            co_await m_clock.sleep(deadline - m_clock.now());
        } catch (const CancellationError &) {
            co_return;
        }
        if (m_clock.now() >= m_activity.lastActivity + idleDelay) {
            setFlag(m_isRecentlyActive, false);
            co_return;
        }
    }
}

void InlineVideoControlsState::hideCursor()
{
    if (m_cursorHidden)
        return;
    // Qt keeps override cursors on a stack, so the flag ensures one push for each pop. A second
    // push would leave the cursor blank after restoring.
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    m_cursorHidden = true;
}

void InlineVideoControlsState::restoreCursor()
{
    if (!m_cursorHidden)
        return;
    m_cursorHidden = false;
    QGuiApplication::restoreOverrideCursor();
}

bool InlineVideoControlsState::fullKeyboardAccess() const
{
    // A function given in the environment takes precedence over the platform's setting.
    if (m_fullKeyboardAccess)
        return m_fullKeyboardAccess();
    return QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls;
}

bool InlineVideoControlsState::applicationActive() const
{
    if (m_isApplicationActive)
        return m_isApplicationActive();
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

} // namespace tamro
