#pragma once

// Closes the Ask overlay on Escape. While active it filters the application's
// events: in its window, while that window has the focus, it takes Escape's
// shortcut override (so no Shortcut of the window fires) and swallows the key
// press (so no control sees it), then reports one dismissal. Escape in any
// other window passes untouched.

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class AskEscapeMonitor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)

public:
    explicit AskEscapeMonitor(QObject *parent = nullptr);
    ~AskEscapeMonitor() override;

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    bool isActive() const { return m_active; }
    void setActive(bool active);

signals:
    void windowChanged();
    void activeChanged();
    void dismissRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool belongsToWindow(QObject *watched) const;
    void install();
    void uninstall();

    QPointer<QQuickWindow> m_window;
    bool m_active = false;
    bool m_installed = false;
};

} // namespace tamro
