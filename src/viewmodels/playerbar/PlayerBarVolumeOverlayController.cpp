/*
 * Ties an event filter and three signal connections to the shown state of an overlay. setPresented
 * and dismiss both switch them through startMonitoring and stopMonitoring; dismiss, the path the
 * watchers take, also emits dismissed so that the owner follows. Panel and anchor are weak
 * pointers, tested before each use.
 */
#include "PlayerBarVolumeOverlayController.h"

#include "platform/windows/EventReceivers.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickWindow>

namespace tamro {

PlayerBarVolumeOverlayController::PlayerBarVolumeOverlayController(QObject *parent)
    : QObject(parent)
{
}

PlayerBarVolumeOverlayController::~PlayerBarVolumeOverlayController()
{
    stopMonitoring();
}

void PlayerBarVolumeOverlayController::setPresented(bool on)
{
    if (on == m_presented)
        return;
    if (!on) {
        m_presented = false;
        stopMonitoring();
        emit presentedChanged();
        return;
    }
    // An anchor outside a window cannot be placed.
    if (!m_anchor || !m_anchor->window() || !m_anchor->isVisible()) {
        // The request is refused: m_presented stays false, so there is no presentedChanged, but
        // the owner's flag may already be true and dismissed lets it turn back.
        emit dismissed();
        return;
    }
    m_presented = true;
    startMonitoring();
    emit presentedChanged();
}

void PlayerBarVolumeOverlayController::setAnchor(QQuickItem *anchor)
{
    if (anchor == m_anchor)
        return;
    // The handles are about to be overwritten; without this the old anchor would go on triggering
    // checks and could no longer be disconnected through them.
    disconnect(m_windowConnection);
    disconnect(m_visibleConnection);
    m_anchor = anchor;
    // While hidden nothing is connected; startMonitoring does it on the next show.
    if (m_presented && m_filterInstalled && m_anchor) {
        m_windowConnection = connect(m_anchor, &QQuickItem::windowChanged, this,
                                     &PlayerBarVolumeOverlayController::anchorPlacementChanged);
        m_visibleConnection = connect(m_anchor, &QQuickItem::visibleChanged, this,
                                      &PlayerBarVolumeOverlayController::anchorPlacementChanged);
    }
    emit anchorChanged();
    // A new anchor that is already null, hidden or without a window sends no signal of that, so it
    // is tested at once.
    if (m_presented)
        anchorPlacementChanged();
}

void PlayerBarVolumeOverlayController::setPanel(QQuickItem *panel)
{
    if (panel == m_panel)
        return;
    m_panel = panel;
    emit panelChanged();
}

void PlayerBarVolumeOverlayController::dismiss()
{
    if (!m_presented)
        return;
    // Cleared before any signal goes out, so a handler that calls dismiss again stops at the guard
    // above.
    m_presented = false;
    stopMonitoring();
    emit presentedChanged();
    emit dismissed();
}

void PlayerBarVolumeOverlayController::startMonitoring()
{
    if (m_filterInstalled)
        return;
    qApp->installEventFilter(this);
    m_filterInstalled = true;
    ++m_installCount;
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_stateConnection = connect(app, &QGuiApplication::applicationStateChanged, this,
                                    [this](Qt::ApplicationState state) {
                                        if (state != Qt::ApplicationActive)
                                            dismiss();
                                    });
    }
    if (m_anchor) {
        m_windowConnection = connect(m_anchor, &QQuickItem::windowChanged, this,
                                     &PlayerBarVolumeOverlayController::anchorPlacementChanged);
        m_visibleConnection = connect(m_anchor, &QQuickItem::visibleChanged, this,
                                      &PlayerBarVolumeOverlayController::anchorPlacementChanged);
    }
    emit monitoringChanged();
}

void PlayerBarVolumeOverlayController::stopMonitoring()
{
    if (!m_filterInstalled)
        return;
    // The application object may already be gone at shutdown; the flag and the connections are
    // reset all the same.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_filterInstalled = false;
    disconnect(m_stateConnection);
    disconnect(m_windowConnection);
    disconnect(m_visibleConnection);
    emit monitoringChanged();
}

void PlayerBarVolumeOverlayController::anchorPlacementChanged()
{
    if (m_presented && (!m_anchor || !m_anchor->window() || !m_anchor->isVisible()))
        dismiss();
}

bool PlayerBarVolumeOverlayController::containsGlobal(QQuickItem *item, QPointF global) const
{
    // A null, hidden or windowless item counts as not hit.
    if (!item || !item->window() || !item->isVisible())
        return false;
    return item->contains(item->mapFromGlobal(global));
}

bool PlayerBarVolumeOverlayController::eventFilter(QObject *watched, QEvent *event)
{
    // Each press reaches the filter once per receiver on its way down; only
    // the window's own delivery is read, found by address (a member call on
    // a web engine's item ends the sanitized build).
    if (event->type() == QEvent::MouseButtonPress && knownWindow(watched)) {
        const QPointF global = static_cast<QMouseEvent *>(event)->globalPosition();
        // The anchor counts as inside, so a press on it does not dismiss here ahead of the
        // anchor's own handling.
        if (!containsGlobal(m_panel, global) && !containsGlobal(m_anchor, global))
            dismiss();
    }
    return false;
}

} // namespace tamro
