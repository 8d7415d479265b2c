#pragma once

// Owns the music video window: made on show, reused while open (every show
// restarts the player's grace period), closed and forgotten afterwards. The
// shared player web view moves into the window's container, a player host
// like the others, and is switched to its video presentation while the
// window is open and back to hidden when it closes. Frame changes refresh
// the page's video styling once the size has been still for a frame. A
// user close lowers the player's showVideo. Main thread only.

#include "async/Clock.h"
#include "async/Debouncer.h"
#include "services/webplayback/SingletonPlayerWebView.h"

#include "app/WindowFrames.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUrl>

#include <functional>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;
class QSettings;

namespace tamro {

class PlayerService;

class VideoWindowController final : public QObject
{
    Q_OBJECT

public:
    using DisplayMode = SingletonPlayerWebView::DisplayMode;
    static constexpr QSize kContentSize{480, 270};
    static constexpr QSize kMinimumSize{160, 90};
    static constexpr int kFirstPlacementMargin = 40;
    static constexpr Duration kStyleRefreshDelay = std::chrono::nanoseconds(16'666'666);
    static QString autosaveName() { return QStringLiteral("TamroVideoWindow"); }

    // What the window does to the player's web view.
    struct WebViewDisplay
    {
        std::function<void(DisplayMode)> updateDisplayMode;
        std::function<DisplayMode()> displayMode;
        std::function<void()> refreshVideoModeCSS;
        // The host whose size changes refresh through this controller (null: none).
        std::function<void(QQuickItem *)> setDebouncedStyleHost;

        static WebViewDisplay of(SingletonPlayerWebView *webView);
    };

    struct Options
    {
        QQmlEngine *engine = nullptr;
        PlayerService *player = nullptr;
        QSettings *userDefaults = nullptr;
        WebViewDisplay display;
        std::function<QList<QRect>()> availableScreens;
        Clock *clock = nullptr;
        QUrl content = QUrl(QStringLiteral("qrc:/qt/qml/Tamro/miniplayer/VideoPlayerWindow.qml"));
    };

    explicit VideoWindowController(Options options, QObject *parent = nullptr);
    ~VideoWindowController() override;

    void show();
    // The player's close: tells it nothing.
    void close();

    // The engine the content is made in; it exists only after the graph.
    void setEngine(QQmlEngine *engine) { m_options.engine = engine; }
    const Options &options() const { return m_options; }

    QQuickWindow *window() const { return m_window.data(); }
    QQuickItem *content() const { return m_content.data(); }
    bool isClosing() const { return m_isClosing; }

private:
    void onClosing();
    void onFrameChanged();
    void performCleanup();
    void setDisplayMode(DisplayMode mode);

    Options m_options;
    Debouncer m_styleRefresh;
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_content;
    QList<QMetaObject::Connection> m_observers;
    QPointer<WindowFrames::CloseWatcher> m_closeWatcher;
    bool m_isClosing = false;
};

} // namespace tamro
