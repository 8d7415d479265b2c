#pragma once

// Watches the volume overlay while it is shown: a mouse press anywhere in
// the application outside the panel and its anchor, the application leaving
// the active state, or the anchor losing its window or visibility dismiss it.
// The press is never consumed, so the click still acts on its target. The
// filter and the connections exist exactly while shown; an update with
// presented false hides without calling back.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class PlayerBarVolumeOverlayController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool presented READ isPresented WRITE setPresented NOTIFY presentedChanged)
    Q_PROPERTY(QQuickItem *anchor READ anchor WRITE setAnchor NOTIFY anchorChanged)
    Q_PROPERTY(QQuickItem *panel READ panel WRITE setPanel NOTIFY panelChanged)
    Q_PROPERTY(bool isMonitoring READ isMonitoring NOTIFY monitoringChanged)

public:
    explicit PlayerBarVolumeOverlayController(QObject *parent = nullptr);
    ~PlayerBarVolumeOverlayController() override;

    bool isPresented() const { return m_presented; }
    // The owner's update: true shows (when the anchor is in a window), false
    // hides silently.
    void setPresented(bool on);
    QQuickItem *anchor() const { return m_anchor; }
    void setAnchor(QQuickItem *anchor);
    QQuickItem *panel() const { return m_panel; }
    void setPanel(QQuickItem *panel);

    bool isMonitoring() const { return m_filterInstalled; }
    // How many times the application filter has been installed, for tests.
    int filterInstallCount() const { return m_installCount; }

    // Hides and asks the owner to turn its Boolean false.
    Q_INVOKABLE void dismiss();

signals:
    void presentedChanged();
    void anchorChanged();
    void panelChanged();
    void monitoringChanged();
    // The owner's binding turns false.
    void dismissed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startMonitoring();
    void stopMonitoring();
    void anchorPlacementChanged();
    bool containsGlobal(QQuickItem *item, QPointF global) const;

    bool m_presented = false;
    QPointer<QQuickItem> m_anchor;
    QPointer<QQuickItem> m_panel;
    bool m_filterInstalled = false;
    int m_installCount = 0;
    QMetaObject::Connection m_stateConnection;
    QMetaObject::Connection m_windowConnection;
    QMetaObject::Connection m_visibleConnection;
};

} // namespace tamro
