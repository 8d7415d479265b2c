#pragma once

// Keeps a window's frame under "<name>/geometry" in the user defaults: the
// saved frame comes back when the window takes the name, moved onto a screen
// that is present, and each later move or resize is saved. A maximised,
// full-screen or minimised window keeps its last plain frame.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

#include <optional>

class QSettings;
class QWindow;

namespace tamro {

class WindowFrameAutosave : public QObject
{
    Q_OBJECT

public:
    // The key a frame is saved under.
    static QString key(const QString &name);
    static std::optional<QRect> savedFrame(QSettings &defaults, const QString &name);
    static void saveFrame(QSettings &defaults, const QString &name, const QRect &frame);

    // Restores `window`'s saved frame, if any, and saves its frame from now
    // on. The object lives as the window's child; attaching the same name
    // twice does nothing more.
    static WindowFrameAutosave *attach(QWindow *window, const QString &name, QSettings &defaults);

    // Writes the current frame now (moves and resizes are written shortly
    // after they stop).
    void saveNow();

private:
    WindowFrameAutosave(QWindow *window, const QString &name, QSettings &defaults);
    void frameChanged();

    QPointer<QWindow> m_window;
    QString m_name;
    QSettings &m_defaults;
    QTimer m_debounce;
};

} // namespace tamro
