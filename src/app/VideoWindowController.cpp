/*
 * Builds one QQuickWindow on demand, fills it with QML content and drives the player web view
 * through the callbacks in Options. show() either reuses the live window or makes, places and
 * wires a new one; size changes then pass through onFrameChanged() to a delayed style refresh.
 * Closing arrives from two sides, close() for the program and onClosing() for the window's own
 * close event, and both keep the frame before performCleanup() tears things down. m_isClosing
 * stops one path from re-entering the other, and m_window tells whether a window exists.
 */
#include "app/VideoWindowController.h"
#include "platform/localization/FollowLanguage.h"

#include "app/WindowFrames.h"
#include "async/DiagnosticsLogger.h"
#include "platform/desktop/WindowRatioHint.h"
#include "platform/diagnostics/AccessibilityID.h"
#include "platform/web/PlayerViewHost.h"
#include "services/player/PlayerService.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>

namespace tamro {

// The callbacks hold a weak pointer, so a display may outlive its web view: once the view is gone,
// or if null was passed, displayMode() answers hidden and the others do nothing.
VideoWindowController::WebViewDisplay VideoWindowController::WebViewDisplay::of(SingletonPlayerWebView *webView)
{
    QPointer<SingletonPlayerWebView> view(webView);
    WebViewDisplay display;
    display.updateDisplayMode = [view](DisplayMode mode) {
        if (view)
            view->updateDisplayMode(mode);
    };
    display.displayMode = [view] { return view ? view->displayMode() : DisplayMode::hidden; };
    display.refreshVideoModeCSS = [view] {
        if (view)
            view->refreshVideoModeCSS();
    };
    display.setDebouncedStyleHost = [view](QQuickItem *host) {
        if (view)
            view->setDebouncedStyleHost(host);
    };
    return display;
}

// m_styleRefresh reads m_options.clock, so m_options must stay declared before it in the class;
// members are built in declaration order.
VideoWindowController::VideoWindowController(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_styleRefresh(m_options.clock ? *m_options.clock : Clock::system(), kStyleRefreshDelay)
{
    // show() calls availableScreens without testing it, so an empty function has to be replaced
    // here.
    if (!m_options.availableScreens)
        m_options.availableScreens = &WindowFrames::availableScreens;
}

VideoWindowController::~VideoWindowController()
{
    m_styleRefresh.cancel();
    // Dropped before the window is deleted, so its last size signals cannot schedule a refresh on
    // a dying controller.
    for (const auto &connection : std::as_const(m_observers))
        disconnect(connection);
    if (m_options.display.setDebouncedStyleHost)
        m_options.display.setDebouncedStyleHost(nullptr);
    delete m_window.data();
}

void VideoWindowController::setDisplayMode(DisplayMode mode)
{
    if (m_options.display.updateDisplayMode)
        m_options.display.updateDisplayMode(mode);
}

void VideoWindowController::show()
{
    // Every show restarts the grace period of a confirmed track change.
    if (m_options.player)
        m_options.player->videoWindowDidOpen();
    if (m_window) {
        m_isClosing = false;
        m_window->setVisible(true);
        m_window->raise();
        setDisplayMode(DisplayMode::video);
        return;
    }

    auto *window = new QQuickWindow();
    window->setObjectName(AccessibilityID::musicVideoWindow);
    const auto nameWindow = [window] { window->setTitle(tr("Video")); };
    nameWindow();
    followLanguage(window, nameWindow);
    // Decorated, closable and resizable; no minimise button.
    window->setFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                     | Qt::WindowMaximizeButtonHint);
    window->setColor(Qt::black);
    window->setMinimumSize(kMinimumSize);
    window->resize(kContentSize);
    m_window = window;

    const QList<QRect> screens = m_options.availableScreens();
    std::optional<QRect> restored;
    if (m_options.userDefaults)
        restored = WindowFrames::restore(*m_options.userDefaults, autosaveName(), screens);
    if (restored) {
        // A stored size below the minimum is raised side by side: 100x200 opens as 160x200.
        window->resize(restored->size().expandedTo(kMinimumSize));
        if (WindowFrames::clientPlacesWindows())
            window->setPosition(restored->topLeft());
    } else if (!screens.isEmpty()) {
        window->setPosition(WindowFrames::topRight(screens.first(), window->size(), kFirstPlacementMargin));
    }

    if (m_options.engine) {
        QQmlComponent component(m_options.engine, m_options.content);
        QObject *object = component.isReady() ? component.create() : nullptr;
        if (auto *item = qobject_cast<QQuickItem *>(object)) {
            // The item gets C++ ownership so the QML engine does not collect it. setParentItem()
            // places it in the scene, while setParent() makes the window delete it should the
            // window go first.
            QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
            item->setParentItem(window->contentItem());
            item->setParent(window);
            m_content = item;
            if (m_options.display.setDebouncedStyleHost)
                m_options.display.setDebouncedStyleHost(item->findChild<PlayerViewHost *>());
        } else {
            qCWarning(lcUI, "video window: %s", qPrintable(component.errorString()));
            delete object;
        }
    }

    window->setVisible(true);
    window->raise();
    // After the geometry above: Qt wrote the size hints again.
    setWindowRatioHint(*window, 16, 9);
    m_isClosing = false;
    m_closeWatcher = new WindowFrames::CloseWatcher(window, [this] { onClosing(); });
    WindowFrames::keepAtQuit(window, m_options.userDefaults, autosaveName());
    m_observers.append(connect(window, &QWindow::widthChanged, this, &VideoWindowController::onFrameChanged));
    m_observers.append(connect(window, &QWindow::heightChanged, this, &VideoWindowController::onFrameChanged));
    setDisplayMode(DisplayMode::video);
}

void VideoWindowController::onFrameChanged()
{
    // The task runs later and may find the controller gone, hence the weak pointer instead of
    // this.
    QPointer<VideoWindowController> self(this);
    m_styleRefresh.schedule([self]() -> Task<void> {
        // The page may have left its video presentation meanwhile.
        if (self && self->m_options.display.displayMode
            && self->m_options.display.displayMode() == DisplayMode::video && self->m_options.display.refreshVideoModeCSS)
            self->m_options.display.refreshVideoModeCSS();
        co_return;
    });
}

void VideoWindowController::close()
{
    if (m_isClosing || !m_window)
        return;
    m_isClosing = true;
    WindowFrames::beginClose(m_window, m_observers, m_closeWatcher, m_options.userDefaults, autosaveName());
    performCleanup();
}

void VideoWindowController::onClosing()
{
    if (m_isClosing)
        return;
    m_isClosing = true;
    WindowFrames::beginClose(m_window, m_observers, m_closeWatcher, m_options.userDefaults, autosaveName());
    performCleanup();
    // Told last: if lowering showVideo leads back to close(), m_window is already null and close()
    // returns at once.
    if (PlayerService *player = m_options.player; player && player->showVideo())
        player->setShowVideo(false);
}

void VideoWindowController::performCleanup()
{
    WindowFrames::stopWatching(m_observers, m_closeWatcher);
    m_styleRefresh.cancel();
    if (m_options.player)
        m_options.player->videoWindowDidClose();
    if (m_options.display.setDebouncedStyleHost)
        m_options.display.setDebouncedStyleHost(nullptr);
    setDisplayMode(DisplayMode::hidden);
    // Closing never drops the view: its host parks it as it leaves the window.
    // The content goes first, so a player host in it parks the view
    // before its window hides.
    delete m_content.data();
    if (m_window) {
        m_window->hide();
        // Deferred because this may run inside the window's own close event, through the close
        // watcher.
        m_window->deleteLater();
    }
    // Forgotten now, since the weak pointer would stay set until the event loop deletes the
    // window, and show() would reuse a window about to vanish.
    m_window = nullptr;
    m_content = nullptr;
    m_isClosing = false;
}

} // namespace tamro
