#pragma once

// Where the auxiliary windows keep their frames: "<name>/geometry" in the
// user defaults, as "x,y,width,height". A client may place windows only on
// some platforms (X11, offscreen; not Wayland), so a restored position is
// used only there; sizes always are.

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QSettings;
class QWindow;

namespace tamro::WindowFrames {

QString key(const QString &autosaveName);
// The platform lets the application place its windows.
bool clientPlacesWindows();
// The top-right corner of `available` with `margin` on both sides.
QPoint topRight(const QRect &available, QSize size, int margin);
void save(QSettings &defaults, const QString &autosaveName, const QRect &frame);
// The stored frame, if it reads and overlaps one of `screens` (any when
// `screens` is empty); one info line otherwise.
std::optional<QRect> restore(QSettings &defaults, const QString &autosaveName, const QList<QRect> &screens);
// The available areas of the screens, the primary first.
QList<QRect> availableScreens();

// Calls `closing` when its window receives a close event (the window
// manager's close, or close()). A child of the window; stop() ends the watch
// at once, also from inside `closing`, and lets it go later.
class CloseWatcher final : public QObject
{
public:
    CloseWatcher(QWindow *window, std::function<void()> closing);
    void stop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_closing;
};

// Ends the watch of a closing window: its observers are dropped and its
// close watcher (when there is one) stopped, also from inside the watcher's
// own call. Repeating it does nothing.
void stopWatching(QList<QMetaObject::Connection> &observers, CloseWatcher *watcher);

// The step every close path of an auxiliary window starts with, whoever
// closes it: the watch ends, then the frame is kept under `autosaveName`
// (when there are defaults and a window).
void beginClose(QWindow *window, QList<QMetaObject::Connection> &observers, CloseWatcher *watcher,
                QSettings *defaults, const QString &autosaveName);

// Keeps the frame under `autosaveName` also when the app quits with the
// window shown: the quit closes no window (see WindowFrameKeeper).
void keepAtQuit(QWindow *window, QSettings *defaults, const QString &autosaveName);

} // namespace tamro::WindowFrames
