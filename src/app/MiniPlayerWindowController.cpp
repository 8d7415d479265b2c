/*
 * Runs the mini player window through its whole life, with the player service as the source of the
 * panel height and the receiver of minimise and close reports. show() builds the window or refits
 * the open one, and syncWindowState() follows later changes. Closing can start from the shell,
 * from the content's buttons or from the window manager; all three end in performCleanup(), which
 * empties the pointers so that the next show() builds anew. m_isClosing keeps these routes from
 * running into each other.
 */
#include "app/MiniPlayerWindowController.h"
#include "platform/localization/FollowLanguage.h"

#include "app/WindowFrames.h"
#include "async/DiagnosticsLogger.h"
#include "platform/diagnostics/AccessibilityID.h"
#include "viewmodels/miniplayer/MiniPlayerModel.h"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>

namespace tamro {

// The heights must stay between kMinimumHeight and kMaximumHeight, since applyPanelHeight() sets
// those as the window's limits: compact sits on the lower one (184) and lyrics on the upper one
// (500).
int MiniPlayerWindowController::heightFor(PlayerService::MiniPlayerPanel panel)
{
    switch (panel) {
    case PlayerService::MiniPlayerPanel::compact:
        return 184;
    case PlayerService::MiniPlayerPanel::expanded:
        return 320;
    case PlayerService::MiniPlayerPanel::lyrics:
        return 500;
    }
    // Reached only by a value outside the named panels.
    return kMinimumHeight;
}

MiniPlayerWindowController::MiniPlayerWindowController(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    if (!m_options.availableScreens)
        m_options.availableScreens = &WindowFrames::availableScreens;
}

MiniPlayerWindowController::~MiniPlayerWindowController()
{
    // Detached before the window is deleted, so that a state change during its destruction cannot
    // call into a half-destroyed controller.
    for (const auto &connection : std::as_const(m_observers))
        disconnect(connection);
    delete m_window.data();
}

void MiniPlayerWindowController::show()
{
    PlayerService *player = m_options.player;
    if (m_window) {
        m_isClosing = false;
        if (player)
            player->setIsMiniPlayerMiniaturized(m_window->windowState() == Qt::WindowMinimized);
        installContent();
        applyLevel();
        applyPanelHeight(false);
        // Reused as it is: a minimised window stays minimised.
        if (m_window->windowState() != Qt::WindowMinimized) {
            m_window->setVisible(true);
            m_window->raise();
        }
        return;
    }

    auto *window = new QQuickWindow();
    window->setObjectName(AccessibilityID::miniPlayerWindow);
    const auto nameWindow = [window] { window->setTitle(tr("Mini Player")); };
    nameWindow();
    followLanguage(window, nameWindow);
    window->setFlags(Qt::Window | Qt::FramelessWindowHint);
    window->setColor(Qt::transparent);
    const int height = heightFor(player ? player->miniPlayerPanel() : PlayerService::MiniPlayerPanel::compact);
    window->resize(kWidth, height);
    m_window = window;
    applyLevel();

    const QList<QRect> screens = m_options.availableScreens();
    std::optional<QRect> restored;
    // Without stored defaults, a stored frame or the right to place windows, the top-right corner
    // of the first screen is used. With no screens either, the position is left alone.
    if (m_options.userDefaults)
        restored = WindowFrames::restore(*m_options.userDefaults, autosaveName(), screens);
    // Only the left and top edges of a stored frame survive; the size is the panel's.
    if (restored && WindowFrames::clientPlacesWindows())
        window->setPosition(restored->topLeft());
    else if (!screens.isEmpty())
        window->setPosition(WindowFrames::topRight(screens.first(), QSize(kWidth, height), kFirstPlacementMargin));
    // Content, size limits and observers are in place before the window becomes visible, so it
    // does not appear empty and a state change caused by showing it is reported.
    installContent();
    applyPanelHeight(false);
    observeWindow();
    window->setVisible(true);
    window->raise();
    m_isClosing = false;
}

void MiniPlayerWindowController::bringForward()
{
    if (m_window && m_window->isVisible() && m_window->windowState() != Qt::WindowMinimized)
        m_window->raise();
}

void MiniPlayerWindowController::installContent()
{
    // Each show starts from a fresh view state: the pane shows lyrics again.
    delete m_content.data();
    // The model goes after the content, whose "model" property refers to it.
    delete m_model.data();
    if (!m_options.engine || !m_options.makeModel || !m_window)
        return;
    MiniPlayerModel *model = m_options.makeModel(this);
    m_model = model;
    // Queued, because closing deletes the content that may be emitting this signal; the emitter's
    // handler has to return first. Minimising deletes nothing and can stay direct.
    connect(model, &MiniPlayerModel::closeRequested, this, &MiniPlayerWindowController::closeFromUserAction,
            Qt::QueuedConnection);
    connect(model, &MiniPlayerModel::minimizeRequested, this, &MiniPlayerWindowController::minimize);
    connect(model, &MiniPlayerModel::returnToMainWindowRequested, this,
            &MiniPlayerWindowController::returnToMainWindow, Qt::QueuedConnection);
    QQmlComponent component(m_options.engine, m_options.content);
    // On a failed load the window stays open without content, and the next show() tries again.
    if (!component.isReady()) {
        qCWarning(lcUI, "mini player: %s", qPrintable(component.errorString()));
        return;
    }
    QObject *object = component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(model)}});
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        qCWarning(lcUI, "mini player: %s", qPrintable(component.errorString()));
        delete object;
        return;
    }
    // Keeps the QML engine's garbage collector from deleting the item. The visual parent below
    // makes it appear in the window, while the QObject parent makes it die with the window.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParentItem(m_window->contentItem());
    item->setParent(m_window);
    m_content = item;
}

void MiniPlayerWindowController::applyLevel()
{
    if (!m_window)
        return;
    // A missing keepOnTop callback counts as off. The flag is written only when it differs, so
    // repeated syncs leave the window alone.
    const bool onTop = m_options.keepOnTop && m_options.keepOnTop();
    if (m_window->flags().testFlag(Qt::WindowStaysOnTopHint) != onTop)
        m_window->setFlag(Qt::WindowStaysOnTopHint, onTop);
}

void MiniPlayerWindowController::applyPanelHeight(bool animated)
{
    if (!m_window || !m_options.player)
        return;
    const int target = heightFor(m_options.player->miniPlayerPanel());
    m_window->setMinimumSize(QSize(kWidth, kMinimumHeight));
    m_window->setMaximumSize(QSize(kWidth, kMaximumHeight));
    // A running animation would keep writing the old heights over the new one.
    if (m_heightAnimation)
        m_heightAnimation->stop();
    // Qt's y grows downward: keeping y keeps the top edge.
    if (m_window->width() != kWidth)
        m_window->setWidth(kWidth);
    if (!animated || !m_window->isVisible()) {
        m_window->setHeight(target);
        return;
    }
    auto *animation = new QPropertyAnimation(m_window, "height", m_window);
    animation->setDuration(kResizeAnimationMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // Starts from the height of the moment, not that of the previous panel: a change from compact
    // to expanded interrupted at 250 by lyrics goes on from 250 to 500 without a jump.
    animation->setStartValue(m_window->height());
    animation->setEndValue(target);
    m_heightAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MiniPlayerWindowController::observeWindow()
{
    // windowStateChanged reports only later changes, so the present state is passed on once here.
    if (m_options.player)
        m_options.player->setIsMiniPlayerMiniaturized(m_window->windowState() == Qt::WindowMinimized);
    m_closeWatcher = new WindowFrames::CloseWatcher(m_window, [this] { onClosing(); });
    WindowFrames::keepAtQuit(m_window, m_options.userDefaults, autosaveName());
    m_observers.append(connect(m_window, &QWindow::windowStateChanged, this,
                               &MiniPlayerWindowController::onWindowStateChanged));
}

void MiniPlayerWindowController::onWindowStateChanged(Qt::WindowState state)
{
    if (m_options.player)
        m_options.player->setIsMiniPlayerMiniaturized(state == Qt::WindowMinimized);
}

void MiniPlayerWindowController::syncWindowState()
{
    if (!m_window || !m_options.player)
        return;
    applyLevel();
    applyPanelHeight(true);
}

// The player is not told here; it learns of the change through onWindowStateChanged().
void MiniPlayerWindowController::minimize()
{
    if (m_window)
        m_window->showMinimized();
}

void MiniPlayerWindowController::close()
{
    if (m_isClosing || !m_window)
        return;
    // Raised before anything else, so that a close event set off by the steps below returns early
    // in onClosing().
    m_isClosing = true;
    WindowFrames::beginClose(m_window, m_observers, m_closeWatcher, m_options.userDefaults, autosaveName());
    finishClose();
}

// The player is told first. If its change already leads the shell to call close(), the window
// pointer is empty by the time of the call below, which then does nothing.
void MiniPlayerWindowController::closeFromUserAction()
{
    if (PlayerService *player = m_options.player)
        player->closeMiniPlayer(player->shouldRestoreMainWindowWhenMiniPlayerCloses());
    close();
}

void MiniPlayerWindowController::returnToMainWindow()
{
    if (PlayerService *player = m_options.player)
        player->closeMiniPlayer(true);
    close();
}

void MiniPlayerWindowController::onClosing()
{
    // The window manager's close (or the Close command): the will-close path.
    if (m_isClosing)
        return;
    // Raised before the player is told, so that a close() made in reaction returns at once and the
    // cleanup runs a single time.
    m_isClosing = true;
    WindowFrames::beginClose(m_window, m_observers, m_closeWatcher, m_options.userDefaults, autosaveName());
    if (PlayerService *player = m_options.player)
        player->closeMiniPlayer(player->shouldRestoreMainWindowWhenMiniPlayerCloses());
    performCleanup();
}

void MiniPlayerWindowController::finishClose()
{
    // performCleanup() empties m_window, so the pointer is copied first. The window is still alive
    // afterwards because deleteLater() waits for the event loop.
    QQuickWindow *window = m_window;
    performCleanup();
    if (window)
        window->close();
}

void MiniPlayerWindowController::performCleanup()
{
    WindowFrames::stopWatching(m_observers, m_closeWatcher);
    if (PlayerService *player = m_options.player; player && player->isMiniPlayerMiniaturized())
        player->setIsMiniPlayerMiniaturized(false);
    if (m_heightAnimation)
        m_heightAnimation->stop();
    // The window goes once its close has run; the next show makes a new one.
    // Its content (with any player host) goes with it, and a host leaving its
    // window parks the view first.
    // The content goes first, so a player host in it parks the view
    // before its window hides.
    delete m_content.data();
    if (m_window) {
        m_window->hide();
        m_window->deleteLater();
    }
    // Emptied by hand: a QPointer clears itself only when the object is really destroyed, and a
    // show() before that would reuse a window about to go.
    m_window = nullptr;
    m_content = nullptr;
    // Deferred, since one of the model's own signals may have led here.
    if (m_model)
        m_model->deleteLater();
    m_model = nullptr;
    // Lowered last, so that calls arriving during the cleanup still see a close in progress.
    m_isClosing = false;
}

} // namespace tamro
