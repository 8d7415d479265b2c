#pragma once

// When the bar over an inline video shows. While the video plays, the bar
// hides 3 seconds after the last activity (pointer movement over the video,
// a key press in its window); the pointer over the bar, a menu opened from
// the bar, the volume overlay, a running screen reader and Tab navigation
// with full keyboard access hold it. When it hides with the pointer over the
// video, the pointer is blanked until it moves. Pointer data lives apart
// from the notifying flags, so a movement notifies nothing. Main thread only.

#include "async/Clock.h"
#include "async/KeyedTask.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tamro {

class DesktopPreferences;
class MenuTracker;

class InlineVideoControlsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(bool isPlaying READ isPlaying WRITE setPlaying NOTIFY changed)
    Q_PROPERTY(bool isPointerOverControls READ isPointerOverControls WRITE setPointerOverControls NOTIFY changed)
    Q_PROPERTY(bool isVolumeOverlayPresented READ isVolumeOverlayPresented WRITE setVolumeOverlayPresented
                   NOTIFY changed)
    Q_PROPERTY(bool isRecentlyActive READ isRecentlyActive NOTIFY changed)
    Q_PROPERTY(bool isMenuOpen READ isMenuOpen NOTIFY changed)
    Q_PROPERTY(bool isKeyboardNavigating READ isKeyboardNavigating NOTIFY changed)
    Q_PROPERTY(bool isScreenReaderRunning READ isScreenReaderRunning NOTIFY changed)
    Q_PROPERTY(bool showsControls READ showsControls NOTIFY showsControlsChanged)
    // The bar is there at all: enabled and shown.
    Q_PROPERTY(bool showsBar READ showsBar NOTIFY showsBarChanged)

public:
    static constexpr Duration idleDelay = std::chrono::seconds(3);

    struct Environment
    {
        Clock *clock = nullptr;
        // The screen-reader flag's source; none: never running.
        DesktopPreferences *preferences = nullptr;
        MenuTracker *menus = nullptr;
        // Tab moves the focus through all controls; default: the style hints.
        std::function<bool()> fullKeyboardAccess;
        // The application is the active one; default: the application state.
        std::function<bool()> isApplicationActive;
    };

    // QML's: the system clock, the shared preferences and menu tracker.
    explicit InlineVideoControlsState(QObject *parent = nullptr);
    InlineVideoControlsState(Environment environment, QObject *parent = nullptr);
    ~InlineVideoControlsState() override;

    bool isEnabled() const { return m_isEnabled; }
    void setEnabled(bool enabled);
    bool isPlaying() const { return m_isPlaying; }
    void setPlaying(bool playing);
    bool isRecentlyActive() const { return m_isRecentlyActive; }
    bool isPointerOverControls() const { return m_isPointerOverControls; }
    void setPointerOverControls(bool over);
    bool isVolumeOverlayPresented() const { return m_isVolumeOverlayPresented; }
    void setVolumeOverlayPresented(bool presented);
    bool isMenuOpen() const { return m_isMenuOpen; }
    bool isKeyboardNavigating() const { return m_isKeyboardNavigating; }
    bool isScreenReaderRunning() const;
    bool showsControls() const;
    bool showsBar() const { return m_isEnabled && showsControls(); }
    bool isCursorHidden() const { return m_cursorHidden; }
    bool isPointerInside() const { return m_activity.isPointerInside; }

    // The key monitor's report.
    Q_INVOKABLE void keyDown(int key);
    // The hover over the video: a position (local coordinates) or its end.
    Q_INVOKABLE void hoverMoved(double x, double y);
    Q_INVOKABLE void hoverEnded();
    // A press over the video brings the pointer back.
    Q_INVOKABLE void pointerPressed();
    void registerActivity();

signals:
    void changed();
    void showsControlsChanged();
    void showsBarChanged();

private:
    // Written on every movement and read by the idle task; never notifies.
    struct UserActivity
    {
        Instant lastActivity;
        std::optional<QPointF> lastPointerLocation;
        bool isPointerInside = false;
    };

    void setFlag(bool &field, bool value);
    void afterChange();
    void resetInteractionState();
    void restartIdleTask();
    Task<void> hideWhenIdle();
    void hideCursor();
    void restoreCursor();
    bool fullKeyboardAccess() const;
    bool applicationActive() const;

    Clock &m_clock;
    QPointer<DesktopPreferences> m_preferences;
    std::function<bool()> m_fullKeyboardAccess;
    std::function<bool()> m_isApplicationActive;
    UserActivity m_activity;

    bool m_isEnabled = false;
    bool m_isPlaying = false;
    bool m_isRecentlyActive = false;
    bool m_isPointerOverControls = false;
    bool m_isVolumeOverlayPresented = false;
    bool m_isMenuOpen = false;
    bool m_isKeyboardNavigating = false;
    // The last values the watchers saw.
    bool m_lastShowsControls = true;
    bool m_lastShowsBar = false;
    bool m_lastScreenReader = false;
    bool m_cursorHidden = false;
    KeyedTask<bool> m_idle;
};

} // namespace tamro
