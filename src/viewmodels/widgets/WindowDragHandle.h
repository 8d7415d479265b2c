#pragma once

// A transparent area that moves its borderless window: a press starts the
// system's window move; a double click does what the desktop's title bar
// does (minimise, nothing, or toggle maximised). A third click drags again.

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tamro {

class WindowDragHandle : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit WindowDragHandle(QQuickItem *parent = nullptr);

    // Where the desktop's double-click setting is read; tests replace it.
    static void setSettingSource(std::function<std::optional<QString>()> source);

    // Applies a double click to the handle's window.
    Q_INVOKABLE void performDoubleClick();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

} // namespace tamro
