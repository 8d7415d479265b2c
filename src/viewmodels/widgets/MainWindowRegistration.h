#pragma once

// An invisible item placed in the main window's content: it reports the
// window hosting the content once, when the content arrives in it, and that
// window's departure when the content moves to another window, leaves every
// window or goes away.

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class MainWindowRegistration : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit MainWindowRegistration(QQuickItem *parent = nullptr);
    ~MainWindowRegistration() override;

    // Compares the window last reported with the current one and reports
    // the change, if any: the departure first, then the arrival.
    void registerCurrentWindowIfNeeded();

signals:
    void windowDidChange(QQuickWindow *window);
    void windowDidDetach(QQuickWindow *window);

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    QPointer<QQuickWindow> m_registeredWindow;
};

} // namespace tamro
