#pragma once

// Where a window the app opens over another stands: centred over that
// window from its first frame, and again at each change of its own size;
// closed with the keys, it hands them back to that window.
// Every such window (an alert's own, the settings window, the sign-in
// sheet, an extension's options) is placed here, told by its transient
// parent; without this each stood wherever the window system put it, at
// the screen's origin with no window manager.

#include <QObject>

class QWindow;

namespace tamro::desktop {

// `window` centred over `host` now and at each change of its size. Once
// per window: a later call with another host only changes the host.
void keepCentredOn(QWindow *window, QWindow *host);

// Centres each top-level window that has a transient parent over it as it
// is shown, and gives that parent the keys back when the window hides with
// them, through an application-wide event filter while it lives.
class TransientWindowPlacement : public QObject
{
    Q_OBJECT

public:
    explicit TransientWindowPlacement(QObject *parent = nullptr);
    ~TransientWindowPlacement() override;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override;
};

} // namespace tamro::desktop
