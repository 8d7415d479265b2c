/*
 * Runs a floating 16:9 video window and keeps its full screen phase in step with the window
 * system. The controller talks to the window through a VideoWindowHandle; QuickVideoWindow
 * implements it over a QQuickWindow and reports visibility, size and close events back. The phase
 * is stored in the player service, while m_savesFrame, m_lastNormalized and m_isClosing guard the
 * controller against echoes of its own actions. Resizes and full screen requests each start a
 * cancellable delayed task, and both ways of closing save the frame before performCleanup() resets
 * the state for the next show().
 */
#include "app/YouTubeVideoWindowController.h"
#include "async/TaskHold.h"

#include "async/DiagnosticsLogger.h"
#include "platform/settings/JsonSettings.h"
#include "platform/windows/WindowFrameKeeper.h"
#include "services/videoplayer/YouTubePlayerService.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QVariantList>

#include <cmath>

namespace tamro {

namespace {

// A stored frame is four finite numbers; anything else is no frame.
std::optional<QRect> readFrame(const QVariant &value)
{
    const QVariantList list = value.toList();
    // The type is checked as well as the length, because toList() also converts other types, such
    // as a string list.
    if (value.typeId() != QMetaType::QVariantList || list.size() != 4)
        return std::nullopt;
    double numbers[4];
    for (int i = 0; i < 4; ++i) {
        const int type = list[i].typeId();
        if (type != QMetaType::Double && type != QMetaType::Int && type != QMetaType::LongLong
            && type != QMetaType::UInt && type != QMetaType::ULongLong)
            return std::nullopt;
        numbers[i] = list[i].toDouble();
        // The bound keeps the later rounding to int in range. Zero or negative sizes pass here and
        // are left to isValid() in initialFrame().
        if (!std::isfinite(numbers[i]) || std::abs(numbers[i]) > 1e6)
            return std::nullopt;
    }
    return QRectF(numbers[0], numbers[1], numbers[2], numbers[3]).toRect();
}

// Owns the window but holds it weakly, so its methods tolerate a window destroyed elsewhere. The
// signal and close callbacks capture the controller by reference, so it has to outlive this
// object, as it does when it keeps the handle in m_window.
class QuickVideoWindow final : public VideoWindowHandle
{
public:
    QuickVideoWindow(QQuickWindow *window, YouTubeVideoWindowController &controller) : m_window(window)
    {
        QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
        m_connections << QObject::connect(window, &QWindow::visibilityChanged, &controller,
                                          [&controller](QWindow::Visibility visibility) {
                                              controller.handleVisibilityChanged(visibility);
                                          });
        // The close event, whoever closes it: the controller tells its own from the user's.
        m_closeFilter = std::make_unique<CloseFilter>([&controller] { controller.handleClosing(); });
        window->installEventFilter(m_closeFilter.get());
        const auto resized = [&controller, window] { controller.handleContentResized(window->size()); };
        m_connections << QObject::connect(window, &QWindow::widthChanged, &controller, resized);
        m_connections << QObject::connect(window, &QWindow::heightChanged, &controller, resized);
        // Unlike the callbacks above, this one stays with the window, whose deletion is deferred,
        // so it checks that the controller still exists.
        WindowFrameKeeper::keep(window, [controller = QPointer<YouTubeVideoWindowController>(&controller)] {
            if (!controller)
                return;
            controller->saveFrame();
            if (QSettings *defaults = controller->options().userDefaults)
                syncSettings(*defaults);
        });
    }
    ~QuickVideoWindow() override
    {
        // Must precede hide(), or the visibility change would be reported to a controller already
        // letting go of this handle.
        for (const auto &connection : std::as_const(m_connections))
            QObject::disconnect(connection);
        if (m_window)
            m_window->removeEventFilter(m_closeFilter.get());
        // Possibly released from inside its own filter call.
        m_closeFilter.release()->deleteLater();
        // Possibly released from inside its own closing signal.
        if (m_window) {
            m_window->hide();
            m_window->deleteLater();
        }
    }

    QWindow::Visibility visibility() const override { return m_window ? m_window->visibility() : QWindow::Hidden; }
    QRect frame() const override { return m_window ? m_window->geometry() : QRect(); }
    void setFrame(const QRect &frame) override
    {
        if (m_window)
            m_window->setGeometry(frame);
    }
    void setTitle(const QString &title) override
    {
        if (m_window)
            m_window->setTitle(title);
    }
    void setStaysOnTop(bool onTop) override
    {
        if (m_window && m_window->flags().testFlag(Qt::WindowStaysOnTopHint) != onTop)
            m_window->setFlag(Qt::WindowStaysOnTopHint, onTop);
    }
    void showFullScreen() override
    {
        if (m_window)
            m_window->showFullScreen();
    }
    void showNormal() override
    {
        if (m_window)
            m_window->showNormal();
    }
    void present() override
    {
        if (!m_window)
            return;
        // Brought to the front, not made the focus window: the keys stay
        // where the user was typing. The property asks an X11 window manager
        // not to focus the window it maps.
        m_window->setProperty("_q_showWithoutActivating", true);
        m_window->show();
        m_window->raise();
    }
    void close() override
    {
        // Sends a close event through CloseFilter into handleClosing(), which returns early when
        // the controller began the close itself.
        if (m_window)
            m_window->close();
    }

private:
    class CloseFilter final : public QObject
    {
    public:
        explicit CloseFilter(std::function<void()> closing) : m_closing(std::move(closing)) {}

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Close)
                m_closing();
            // Reached after the callback, which may have released this filter; deleteLater() in
            // the handle's destructor keeps it alive until here.
            return false;
        }

    private:
        std::function<void()> m_closing;
    };

    QPointer<QQuickWindow> m_window;
    QList<QMetaObject::Connection> m_connections;
    std::unique_ptr<CloseFilter> m_closeFilter;
};

} // namespace

std::unique_ptr<VideoWindowHandle> makeQuickVideoWindow(QQmlEngine &engine, YouTubeVideoWindowController &controller)
{
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Tamro/video/YouTubeVideoWindow.qml")));
    // Passing the controller as an initial property makes it available before the QML bindings are
    // first evaluated.
    QObject *object = component.createWithInitialProperties(
        {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(&controller)}});
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (!window) {
        qCWarning(lcUI, "video window: %s", qPrintable(component.errorString()));
        delete object;
        return nullptr;
    }
    return std::make_unique<QuickVideoWindow>(window, controller);
}

YouTubeVideoWindowController::YouTubeVideoWindowController(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options))
{
}

YouTubeVideoWindowController::~YouTubeVideoWindowController()
{
    m_resizeTask.cancel();
    m_entryTask.cancel();
}

// The side that changed more against the current size decides; a tie or a missing current size
// goes to the width. From 480x270, a drag to 500x400 changes the height by 130 and the width by
// 20, so the height stays 400 and the width becomes 711. With no current size, 640x400 becomes
// 640x360. These results hold while the minimum is smaller; otherwise each side is raised to it.
QSizeF YouTubeVideoWindowController::normalizedContentSize(QSizeF proposed, QSizeF minimum,
                                                           std::optional<QSizeF> current)
{
    // std::round takes halves away from zero.
    if (!current
        || std::abs(proposed.height() - current->height()) <= std::abs(proposed.width() - current->width())) {
        const double width = std::max(proposed.width(), minimum.width());
        return QSizeF(width, std::max(minimum.height(), std::round(width * 9.0 / 16.0)));
    }
    const double height = std::max(proposed.height(), minimum.height());
    return QSizeF(std::max(minimum.width(), std::round(height * 16.0 / 9.0)), height);
}

QObject *YouTubeVideoWindowController::youtubePlayerObject() const
{
    return m_service.data();
}

// The service holds the phase. With no service the answer is windowed and setPhase() has no
// effect.
YouTubeVideoWindowController::Phase YouTubeVideoWindowController::phase() const
{
    return m_service ? m_service->windowFullscreenPhase() : Phase::windowed;
}

void YouTubeVideoWindowController::setPhase(Phase phase)
{
    if (m_service && m_service->windowFullscreenPhase() != phase)
        m_service->setWindowFullscreenPhase(phase);
}

QString YouTubeVideoWindowController::title() const
{
    if (m_service && m_service->currentVideo())
        return m_service->currentVideo()->title;
    return QStringLiteral("YouTube");
}

void YouTubeVideoWindowController::applyLevel()
{
    if (m_window)
        m_window->setStaysOnTop(m_options.keepOnTop && m_options.keepOnTop());
}

void YouTubeVideoWindowController::show(YouTubePlayerService *service)
{
    if (m_service != service) {
        m_service = service;
        emit youtubePlayerChanged();
    }
    // An open window keeps its place and size; the title and stacking are renewed, and the level
    // too when it is windowed.
    if (m_window) {
        m_isClosing = false;
        m_window->setTitle(title());
        syncWindowState();
        m_window->present();
        return;
    }
    if (m_options.makeWindow)
        m_window = m_options.makeWindow(*this);
    if (!m_window) {
        qCInfo(lcUI, "video window: could not be made");
        return;
    }
    m_window->setTitle(title());
    applyLevel();
    const QRect frame = initialFrame();
    const QSizeF size = normalizedContentSize(frame.size(), kMinimumContentSize, std::nullopt);
    // Recorded before setFrame(), so the size signals that call raises are recognised in
    // handleContentResized() and start no correction.
    m_lastNormalized = size;
    m_window->setFrame(QRect(frame.topLeft(), size.toSize()));
    m_window->present();
    m_isClosing = false;
}

QRect YouTubeVideoWindowController::firstPlacement(QSize size) const
{
    const QList<QRect> screens = m_options.availableScreens ? m_options.availableScreens() : QList<QRect>{};
    const QRect area = screens.isEmpty() ? QRect(0, 0, 1280, 800) : screens.first();
    return QRect(area.x() + area.width() - size.width() - kFirstPlacementInset, area.y() + kFirstPlacementInset,
                 size.width(), size.height());
}

QRect YouTubeVideoWindowController::initialFrame() const
{
    if (!m_options.userDefaults)
        return firstPlacement(kFirstContentSize);
    const QVariant stored = m_options.userDefaults->value(frameKey());
    if (!stored.isValid())
        return firstPlacement(kFirstContentSize);
    const std::optional<QRect> frame = readFrame(stored);
    const QList<QRect> screens = m_options.availableScreens ? m_options.availableScreens() : QList<QRect>{};
    if (frame && frame->isValid()) {
        // The first overlapping screen in list order wins. With no screens listed, the stored
        // frame is dropped.
        for (const QRect &area : screens) {
            if (!area.intersects(*frame))
                continue;
            // Kept on the screen it overlaps, whole where it fits.
            const int width = std::min(frame->width(), area.width());
            const int height = std::min(frame->height(), area.height());
            // The size was cut to the area first, so the upper bound is never below the lower one,
            // as std::clamp requires. On an area from 0 to 1920, a frame 400 wide at x 1800 moves
            // to 1520.
            const int x = std::clamp(frame->x(), area.x(), area.x() + area.width() - width);
            const int y = std::clamp(frame->y(), area.y(), area.y() + area.height() - height);
            return QRect(x, y, width, height);
        }
    }
    qCDebug(lcUI, "video window: stored frame unusable, placing it anew");
    return firstPlacement(kFirstContentSize);
}

void YouTubeVideoWindowController::saveFrame()
{
    // m_savesFrame is false from the request for full screen until the return, which covers the
    // transitions where the visibility does not yet say FullScreen.
    if (!m_window || !m_options.userDefaults || !m_savesFrame || m_window->visibility() == QWindow::FullScreen)
        return;
    const QRect frame = m_window->frame();
    m_options.userDefaults->setValue(frameKey(),
                                     QVariantList{frame.x(), frame.y(), frame.width(), frame.height()});
}

void YouTubeVideoWindowController::syncWindowState()
{
    // Outside the windowed phase the level is left alone; the return to windowed applies it.
    if (!m_window || phase() != Phase::windowed)
        return;
    if (m_window->visibility() != QWindow::FullScreen)
        applyLevel();
}

void YouTubeVideoWindowController::toggleFullscreen(bool returnInlineOnExit)
{
    if (!m_window)
        return;
    if (m_window->visibility() == QWindow::FullScreen) {
        // Just a request: handleVisibilityChanged() finishes the exit once the window reports that
        // it has left full screen.
        setPhase(Phase::exiting);
        m_window->showNormal();
        return;
    }
    // Set before showFullScreen(), which may report the new visibility at once; the handler then
    // knows the change was requested here.
    setPhase(Phase::entering);
    m_savesFrame = false;
    if (returnInlineOnExit)
        m_returnsInlineOnExit = true;
    m_window->showFullScreen();
    // An earlier watch must not judge this attempt by its own, older deadline.
    m_entryTask.cancel();
    m_entryTask = spawnHeld(*this, [this] { return watchEntry(); });
}

Task<void> YouTubeVideoWindowController::watchEntry()
{
    // A task cancelled before it started still starts: touch nothing then.
    if (isCancelled())
        co_return;
    ClockRef clock(m_options.clock ? *m_options.clock : Clock::system());
    co_await clock->sleep(kFullScreenEntryTimeout);
    if (isCancelled())
        co_return;
    // A finished or abandoned entry has already moved the phase on, so it is left alone.
    if (m_window && m_window->visibility() != QWindow::FullScreen && phase() == Phase::entering)
        failEntry();
}

void YouTubeVideoWindowController::failEntry()
{
    qCInfo(lcUI, "video window: full screen was refused");
    // Undoes what toggleFullscreen() set up, so frames are saved again and a later exit does not
    // ask for a pop-in.
    m_savesFrame = true;
    m_returnsInlineOnExit = false;
    applyLevel();
    setPhase(Phase::windowed);
}

// An entry requested here moves from entering to fullscreen; one made by the window manager is
// walked through entering first. Likewise, an exit the window manager makes passes from fullscreen
// through exiting to windowed within one call. A windowed report while still entering changes
// nothing and leaves the outcome to watchEntry().
void YouTubeVideoWindowController::handleVisibilityChanged(QWindow::Visibility visibility)
{
    // Only full screen and windowed or maximised move the phases: a window
    // minimised (in full screen too) has not left full screen.
    if (!m_window || visibility == QWindow::Hidden || visibility == QWindow::Minimized)
        return;
    const Phase now = phase();
    if (visibility == QWindow::FullScreen) {
        if (now == Phase::fullscreen)
            return;
        // The window manager's own full screen gets the step we would have taken.
        if (now != Phase::entering) {
            setPhase(Phase::entering);
            m_savesFrame = false;
        }
        m_entryTask.cancel();
        setPhase(Phase::fullscreen);
        return;
    }
    if (now == Phase::fullscreen)
        setPhase(Phase::exiting);
    if (phase() != Phase::exiting)
        return;
    m_savesFrame = true;
    applyLevel();
    setPhase(Phase::windowed);
    if (m_returnsInlineOnExit) {
        // Lowered before the request, so the pop-in is asked for once even if the service calls
        // back into this controller.
        m_returnsInlineOnExit = false;
        if (m_service)
            m_service->requestPopIn();
    }
}

void YouTubeVideoWindowController::close()
{
    if (m_isClosing || !m_window)
        return;
    // Raised before the window closes: the close event then returns early in handleClosing() and
    // the service is not stopped.
    m_isClosing = true;
    saveFrame();
    m_window->close();
    performCleanup();
}

void YouTubeVideoWindowController::handleClosing()
{
    if (m_isClosing || !m_window)
        return;
    m_isClosing = true;
    // Has to come before performCleanup(), which destroys the handle the frame is read from.
    saveFrame();
    performCleanup();
    // The user closed it: a video still floating has nowhere to play.
    if (m_service && m_service->surfaceLocation() == YouTubePlayerService::SurfaceLocation::floating)
        m_service->stop();
}

void YouTubeVideoWindowController::performCleanup()
{
    setPhase(Phase::windowed);
    m_returnsInlineOnExit = false;
    m_resizeTask.cancel();
    m_entryTask.cancel();
    m_window.reset();
    m_savesFrame = true;
    m_lastNormalized.reset();
    if (m_hovering) {
        m_hovering = false;
        emit hoveringChanged();
    }
    if (m_volumeOverlayPresented) {
        m_volumeOverlayPresented = false;
        emit volumeOverlayPresentedChanged();
    }
    // Cleared by hand, since setWindowChromeVisible() does nothing once m_window is empty.
    if (m_chromeVisible) {
        m_chromeVisible = false;
        emit chromeVisibleChanged();
    }
    m_isClosing = false;
}

void YouTubeVideoWindowController::handleContentResized(QSize size)
{
    if (!m_window || m_isClosing || phase() != Phase::windowed || m_window->visibility() == QWindow::FullScreen)
        return;
    // Our own correction reports back too.
    if (m_lastNormalized && m_lastNormalized->toSize() == size)
        return;
    // Each new size restarts the wait, so a drag yields one correction after it pauses.
    m_resizeTask.cancel();
    m_resizeTask = spawn(settleResize(size));
}

Task<void> YouTubeVideoWindowController::settleResize(QSize)
{
    // A drag in progress cannot be vetted: the content letterboxes until the
    // user stops, then the window takes the nearest 16:9 size.
    if (isCancelled())
        co_return;
    ClockRef clock(m_options.clock ? *m_options.clock : Clock::system());
    co_await clock->sleep(kResizeSettle);
    if (isCancelled() || !m_window || phase() != Phase::windowed || m_window->visibility() == QWindow::FullScreen)
        co_return;
    const QRect frame = m_window->frame();
    // Compared with the last settled size, not the previous event: from 640x360, a drag that ends
    // at 700x370 changed the width more, so the width stays 700 and the height becomes 394. The
    // top-left corner stays where it is.
    const QSizeF target = normalizedContentSize(frame.size(), kMinimumContentSize, m_lastNormalized);
    m_lastNormalized = target;
    if (target.toSize() != frame.size())
        m_window->setFrame(QRect(frame.topLeft(), target.toSize()));
}

void YouTubeVideoWindowController::setWindowChromeVisible(bool visible)
{
    if (!m_window || m_chromeVisible == visible)
        return;
    m_chromeVisible = visible;
    emit chromeVisibleChanged();
}

// Either reason keeps the chrome up: when the pointer leaves with the volume overlay open, it
// stays until the overlay closes too.
void YouTubeVideoWindowController::applyChrome()
{
    setWindowChromeVisible(m_hovering || m_volumeOverlayPresented);
}

void YouTubeVideoWindowController::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    emit hoveringChanged();
    applyChrome();
}

void YouTubeVideoWindowController::setVolumeOverlayPresented(bool presented)
{
    if (m_volumeOverlayPresented == presented)
        return;
    m_volumeOverlayPresented = presented;
    emit volumeOverlayPresentedChanged();
    applyChrome();
}

} // namespace tamro
