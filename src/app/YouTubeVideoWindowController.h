#pragma once

// The floating video window: shows it when the video floats, closes it when
// the video leaves, keeps it 16:9, floats it above other windows on request
// and runs its full-screen phases, which the video playback service
// publishes. The window itself is QML (video/YouTubeVideoWindow.qml); all it
// does goes through VideoWindowHandle, so sizing and phases are tested
// without one. Main thread only.

#include "async/Clock.h"
#include "async/Task.h"
#include "services/videoplayer/YouTubePlaybackTypes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QSettings;

namespace tamro {

class YouTubePlayerService;

// What the controller does to its window.
class VideoWindowHandle
{
public:
    virtual ~VideoWindowHandle() = default;
    virtual QWindow::Visibility visibility() const = 0;
    // The content area in screen coordinates.
    virtual QRect frame() const = 0;
    virtual void setFrame(const QRect &frame) = 0;
    virtual void setTitle(const QString &title) = 0;
    virtual void setStaysOnTop(bool onTop) = 0;
    virtual void showFullScreen() = 0;
    virtual void showNormal() = 0;
    // Shows it if hidden and raises it, leaving the keyboard focus where it is.
    virtual void present() = 0;
    virtual void close() = 0;
};

class YouTubeVideoWindowController final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *youtubePlayer READ youtubePlayerObject NOTIFY youtubePlayerChanged)
    Q_PROPERTY(bool chromeVisible READ chromeVisible NOTIFY chromeVisibleChanged)
    Q_PROPERTY(bool hovering READ hovering WRITE setHovering NOTIFY hoveringChanged)
    Q_PROPERTY(bool volumeOverlayPresented READ volumeOverlayPresented WRITE setVolumeOverlayPresented
                   NOTIFY volumeOverlayPresentedChanged)
    Q_PROPERTY(QSize minimumContentSize READ minimumContentSize CONSTANT)

public:
    static constexpr QSize kFirstContentSize{640, 360};
    static constexpr QSize kMinimumContentSize{512, 288};
    static constexpr int kFirstPlacementInset = 40;
    static constexpr Duration kResizeSettle = std::chrono::milliseconds(200);
    static constexpr Duration kFullScreenEntryTimeout = std::chrono::seconds(2);
    static QString frameKey() { return QStringLiteral("TamroYouTubeVideoWindow/geometry"); }

    struct Options
    {
        // The user defaults the frame is kept in.
        QSettings *userDefaults = nullptr;
        // The keepYouTubeVideoOnTop setting, read afresh.
        std::function<bool()> keepOnTop;
        // The screens' available areas, the primary first.
        std::function<QList<QRect>()> availableScreens;
        // Makes the window for this controller; null when none can be made.
        std::function<std::unique_ptr<VideoWindowHandle>(YouTubeVideoWindowController &)> makeWindow;
        Clock *clock = nullptr;
    };

    explicit YouTubeVideoWindowController(Options options, QObject *parent = nullptr);
    ~YouTubeVideoWindowController() override;
    const Options &options() const { return m_options; }

    // A 16:9 content size for a proposed one: the axis the user changed more
    // leads (the width when there is no current size); never below `minimum`;
    // halves round away from zero.
    static QSizeF normalizedContentSize(QSizeF proposed, QSizeF minimum, std::optional<QSizeF> current);

    // Shows the window for the service's video, making it when there is none.
    void show(YouTubePlayerService *service);
    // The app's close: the video left the window. Never stops it.
    void close();
    // Applies the on-top setting, only while windowed.
    void syncWindowState();
    Q_INVOKABLE void toggleFullscreen(bool returnInlineOnExit);
    void setWindowChromeVisible(bool visible);

    // What the window reports.
    void handleVisibilityChanged(QWindow::Visibility visibility);
    // The window is closing; a close we did not start is the user's.
    void handleClosing();
    void handleContentResized(QSize size);
    // Keeps the window's frame (none in full screen) in the user defaults;
    // its close does, and the quit for a window still shown.
    void saveFrame();

    VideoWindowHandle *window() const { return m_window.get(); }
    QObject *youtubePlayerObject() const;
    bool chromeVisible() const { return m_chromeVisible; }
    bool hovering() const { return m_hovering; }
    void setHovering(bool hovering);
    bool volumeOverlayPresented() const { return m_volumeOverlayPresented; }
    void setVolumeOverlayPresented(bool presented);
    QSize minimumContentSize() const { return kMinimumContentSize; }
    bool returnsInlineOnExit() const { return m_returnsInlineOnExit; }

signals:
    void youtubePlayerChanged();
    void chromeVisibleChanged();
    void hoveringChanged();
    void volumeOverlayPresentedChanged();

private:
    using Phase = YouTubeVideoWindowFullscreenPhase;

    Phase phase() const;
    void setPhase(Phase phase);
    QString title() const;
    void applyLevel();
    QRect initialFrame() const;
    QRect firstPlacement(QSize size) const;
    void performCleanup();
    void failEntry();
    void applyChrome();
    Task<void> settleResize(QSize size);
    Task<void> watchEntry();

    Options m_options;
    std::unique_ptr<VideoWindowHandle> m_window;
    QPointer<YouTubePlayerService> m_service;
    bool m_isClosing = false;
    // Off from the will-enter step until full screen ends: its frame is never kept.
    bool m_savesFrame = true;
    bool m_returnsInlineOnExit = false;
    std::optional<QSizeF> m_lastNormalized;
    bool m_chromeVisible = false;
    bool m_hovering = false;
    bool m_volumeOverlayPresented = false;
    TaskHandle<void> m_resizeTask;
    TaskHandle<void> m_entryTask;
};

// The QML window (video/YouTubeVideoWindow.qml) made in `engine`, reporting
// to `controller`; null when it cannot be made.
std::unique_ptr<VideoWindowHandle> makeQuickVideoWindow(QQmlEngine &engine, YouTubeVideoWindowController &controller);

} // namespace tamro
