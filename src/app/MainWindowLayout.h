#pragma once

// The frame rules of the window recognised as the main window: the name its
// frame is saved and restored under, its minimum content size, and the
// growth of a restored frame that is too small.

#include <QSize>
#include <QString>

class QSettings;
class QWindow;

namespace tamro {

class MainWindowLayout
{
public:
    static inline const QString frameAutosaveName = QStringLiteral("TamroMainWindow");
    static inline const QString title = QStringLiteral("Tamro");
    static constexpr QSize minimumContentSize{980, 600};

    // Where frames are saved.
    explicit MainWindowLayout(QSettings &defaults);

    // The window is the main window by its frame name or title: configured
    // as below. Any other window is left alone.
    void configure(QWindow *window) const;
    // For a window already known to be the main window: the frame name
    // (restoring a saved frame), the minimum size, then growth.
    void configureKnownPrimaryWindow(QWindow *window) const;

    static bool isRecognisedMainWindow(const QWindow *window);
    // Grows a window whose content is below the minimum to the right and
    // downwards (its top-left corner stays), within its screen.
    static void expandIfNeeded(QWindow *window);

private:
    QSettings &m_defaults;
};

} // namespace tamro
