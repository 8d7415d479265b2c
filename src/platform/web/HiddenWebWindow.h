#pragma once

// The window of the pages nobody sees: never shown, so its views keep their
// timers and animation frames (a view with visible false would stop them).

#include <QQuickWindow>

namespace tamro {

class HiddenWebWindow final : public QQuickWindow
{
    Q_OBJECT

public:
    HiddenWebWindow();

    // Where hidden views are parented.
    QQuickItem *host() const { return contentItem(); }
};

} // namespace tamro
