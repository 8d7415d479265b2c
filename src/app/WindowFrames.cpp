/*
 * Stores and reads window frames and supplies the shared closing sequence for windows that keep
 * them. A frame travels as text from save() to restore(), which refuses malformed or off-screen
 * values so that the caller can place the window itself. CloseWatcher turns a window's close event
 * into a callback; beginClose() first ends that watch and then saves, while keepAtQuit() covers
 * the quit.
 */
#include "app/WindowFrames.h"

#include "async/DiagnosticsLogger.h"
#include "platform/settings/JsonSettings.h"
#include "platform/windows/WindowFrameKeeper.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QWindow>

namespace tamro::WindowFrames {

QString key(const QString &autosaveName)
{
    return autosaveName + QStringLiteral("/geometry");
}

bool clientPlacesWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform == u"xcb" || platform == u"offscreen";
}

// Uses x + width rather than right(), which QRect defines as one pixel less. With an area of
// 1920x1080 at (0, 0), size 480x270 and margin 40 the result is (1400, 40).
QPoint topRight(const QRect &available, QSize size, int margin)
{
    return {available.x() + available.width() - size.width() - margin, available.y() + margin};
}

void save(QSettings &defaults, const QString &autosaveName, const QRect &frame)
{
    defaults.setValue(key(autosaveName), QStringLiteral("%1,%2,%3,%4")
                                             .arg(frame.x())
                                             .arg(frame.y())
                                             .arg(frame.width())
                                             .arg(frame.height()));
}

std::optional<QRect> restore(QSettings &defaults, const QString &autosaveName, const QList<QRect> &screens)
{
    const QVariant stored = defaults.value(key(autosaveName));
    if (!stored.isValid())
        return std::nullopt;
    const QStringList parts = stored.toString().split(QLatin1Char(','));
    QList<int> numbers;
    for (const QString &part : parts) {
        bool ok = false;
        // toInt() gives 0 on failure and that 0 is appended before the loop stops, so
        // "10,20,300,x" still reaches four numbers but falls to the height check below.
        numbers.append(part.trimmed().toInt(&ok));
        if (!ok)
            break;
        if (numbers.size() > 4)
            break;
    }
    // The counts are tested first, which keeps numbers[2] and numbers[3] in range.
    if (parts.size() != 4 || numbers.size() != 4 || numbers[2] <= 0 || numbers[3] <= 0) {
        qCInfo(lcUI, "%s: the stored frame does not read; placing it afresh", qUtf8Printable(autosaveName));
        return std::nullopt;
    }
    const QRect frame(numbers[0], numbers[1], numbers[2], numbers[3]);
    if (!screens.isEmpty()) {
        // Any overlap is enough and the frame is not moved: 480x270 at (1900, 0) on a screen 1920
        // wide counts, with 20 columns showing.
        const bool onScreen = std::any_of(screens.begin(), screens.end(),
                                          [&](const QRect &screen) { return screen.intersects(frame); });
        if (!onScreen) {
            qCInfo(lcUI, "%s: the stored frame lies on no screen; placing it afresh", qUtf8Printable(autosaveName));
            return std::nullopt;
        }
    }
    return frame;
}

CloseWatcher::CloseWatcher(QWindow *window, std::function<void()> closing)
    : QObject(window)
    , m_closing(std::move(closing))
{
    window->installEventFilter(this);
}

void CloseWatcher::stop()
{
    // Clearing the callback silences the watcher until deleteLater() takes effect; the deletion
    // waits because stop() may be called from within eventFilter().
    m_closing = nullptr;
    if (auto *window = qobject_cast<QWindow *>(parent()))
        window->removeEventFilter(this);
    deleteLater();
}

bool CloseWatcher::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Close && m_closing) {
        // A copy: the call may stop this watcher.
        const std::function<void()> closing = m_closing;
        closing();
    }
    return false;
}

QList<QRect> availableScreens()
{
    QList<QRect> areas;
    // Callers place a new window on the first entry, so the primary screen must lead; the loop
    // skips it to avoid listing it twice.
    if (QScreen *primary = QGuiApplication::primaryScreen())
        areas.append(primary->availableGeometry());
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            areas.append(screen->availableGeometry());
    }
    return areas;
}

void stopWatching(QList<QMetaObject::Connection> &observers, CloseWatcher *watcher)
{
    for (const QMetaObject::Connection &connection : std::as_const(observers))
        QObject::disconnect(connection);
    observers.clear();
    if (watcher)
        watcher->stop();
}

void beginClose(QWindow *window, QList<QMetaObject::Connection> &observers, CloseWatcher *watcher,
                QSettings *defaults, const QString &autosaveName)
{
    stopWatching(observers, watcher);
    if (window && defaults)
        save(*defaults, autosaveName, window->geometry());
}

void keepAtQuit(QWindow *window, QSettings *defaults, const QString &autosaveName)
{
    if (!window || !defaults)
        return;
    // The keeper is the window's child: it runs only while the window lives.
    WindowFrameKeeper::keep(window, [window, defaults = QPointer<QSettings>(defaults), autosaveName] {
        // The settings object can be destroyed before the window, so it is held weakly.
        if (!defaults)
            return;
        save(*defaults, autosaveName, window->geometry());
        syncSettings(*defaults);
    });
}

} // namespace tamro::WindowFrames
