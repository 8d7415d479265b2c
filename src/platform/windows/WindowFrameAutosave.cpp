/*
 * Restores a saved frame on construction, then lets each geometry change restart a single-shot
 * timer whose time-out writes the frame. Hiding the window or the quit's keeper cuts that wait
 * short, but only while a write is pending. The object is the window's child, and the settings it
 * refers to must outlive it.
 */
#include "platform/windows/WindowFrameAutosave.h"

#include "platform/settings/JsonSettings.h"
#include "platform/windows/DesktopWindows.h"
#include "platform/windows/WindowFrameKeeper.h"

#include <QSettings>
#include <QVariantList>
#include <QWindow>

namespace tamro {

namespace {

// Moves come in bursts while dragging: one write once they stop.
constexpr int saveDelayMs = 400;

bool hasPlainFrame(const QWindow &window)
{
    return window.isVisible()
        && !(window.windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

} // namespace

QString WindowFrameAutosave::key(const QString &name)
{
    return name + QStringLiteral("/geometry");
}

std::optional<QRect> WindowFrameAutosave::savedFrame(QSettings &defaults, const QString &name)
{
    // Stored as x, y, width and height. A missing key gives an empty list, which counts as no
    // saved frame, as does a part that is not a number.
    const QVariantList values = defaults.value(key(name)).toList();
    if (values.size() != 4)
        return std::nullopt;
    int parts[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        parts[i] = values.at(i).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QRect frame(parts[0], parts[1], parts[2], parts[3]);
    if (frame.width() <= 0 || frame.height() <= 0)
        return std::nullopt;
    return frame;
}

void WindowFrameAutosave::saveFrame(QSettings &defaults, const QString &name, const QRect &frame)
{
    defaults.setValue(key(name), QVariantList{frame.x(), frame.y(), frame.width(), frame.height()});
    syncSettings(defaults);
}

WindowFrameAutosave *WindowFrameAutosave::attach(QWindow *window, const QString &name, QSettings &defaults)
{
    if (!window || name.isEmpty())
        return nullptr;
    // A repeated name returns the existing object with the settings it was first given; a
    // different name gets a second object beside it.
    for (auto *existing : window->findChildren<WindowFrameAutosave *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (existing->m_name == name)
            return existing;
    }
    return new WindowFrameAutosave(window, name, defaults);
}

WindowFrameAutosave::WindowFrameAutosave(QWindow *window, const QString &name, QSettings &defaults)
    : QObject(window)
    , m_window(window)
    , m_name(name)
    , m_defaults(defaults)
{
    // Done before the signals are connected, so restoring a frame does not itself schedule a
    // write.
    if (const std::optional<QRect> saved = savedFrame(defaults, name))
        window->setGeometry(desktop::constrainFrameToScreens(*saved));

    m_debounce.setSingleShot(true);
    m_debounce.setInterval(saveDelayMs);
    connect(&m_debounce, &QTimer::timeout, this, &WindowFrameAutosave::saveNow);
    // Each signal restarts the same timer: changes at 0 and 300 ms give one write at 700 ms.
    for (auto signal : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        connect(window, signal, this, &WindowFrameAutosave::frameChanged);
    // Hiding ends the burst: what was pending is written before the window goes.
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible && m_debounce.isActive()) {
            m_debounce.stop();
            saveNow();
        }
    });
    // A move still pending is written at the quit.
    WindowFrameKeeper::keep(window, [self = QPointer<WindowFrameAutosave>(this)] {
        // The keeper is a separate child of the window and could outlive this object, hence the
        // guarded pointer.
        if (self && self->m_debounce.isActive())
            self->saveNow();
    });
}

void WindowFrameAutosave::frameChanged()
{
    if (m_window && hasPlainFrame(*m_window))
        m_debounce.start();
}

void WindowFrameAutosave::saveNow()
{
    // Stopping the timer spares a second write after a direct call. Visibility is deliberately not
    // tested below, unlike in hasPlainFrame: the hide handler calls this when the window is
    // already invisible. A window maximised during the delay writes nothing.
    m_debounce.stop();
    // Read before the window hides: a hidden window keeps the frame it had.
    if (m_window && !(m_window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        saveFrame(m_defaults, m_name, m_window->geometry());
}

} // namespace tamro
