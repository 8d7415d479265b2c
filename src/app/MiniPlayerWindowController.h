#pragma once

// Owns the floating mini player window: made on the first show and reused
// while open, a fresh content item and model on every show, its height in
// step with the player's panel (the top edge stays), its stay-on-top hint in
// step with the setting, its frame kept across launches, and minimising and
// the user's closing reported back to the player. It never raises the
// player's visibility flag: the shell shows and closes it in reaction to it.
// Main thread only.

#include "services/player/PlayerService.h"
#include "viewmodels/miniplayer/MiniPlayerModel.h"

#include "app/WindowFrames.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUrl>

#include <functional>

class QPropertyAnimation;
class QQmlEngine;
class QQuickItem;
class QQuickWindow;
class QSettings;

namespace tamro {

class MiniPlayerWindowController final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kWidth = 320;
    static constexpr int kMinimumHeight = 184;
    static constexpr int kMaximumHeight = 500;
    static constexpr int kFirstPlacementMargin = 32;
    static constexpr int kResizeAnimationMs = 200;
    static QString autosaveName() { return QStringLiteral("TamroMiniPlayerWindow"); }
    static int heightFor(PlayerService::MiniPlayerPanel panel);

    struct Options
    {
        QQmlEngine *engine = nullptr;
        PlayerService *player = nullptr;
        // The user defaults the frame is kept in.
        QSettings *userDefaults = nullptr;
        // The keepMiniPlayerOnTop setting, read afresh.
        std::function<bool()> keepOnTop;
        // A fresh model for one show, owned by `parent`.
        std::function<MiniPlayerModel *(QObject *parent)> makeModel;
        // The screens' available areas, the primary first; the real ones when unset.
        std::function<QList<QRect>()> availableScreens;
        QUrl content = QUrl(QStringLiteral("qrc:/qt/qml/Tamro/miniplayer/MiniPlayerWindow.qml"));
    };

    explicit MiniPlayerWindowController(Options options, QObject *parent = nullptr);
    ~MiniPlayerWindowController() override;

    // Makes or reuses the window, installs fresh content and brings it to
    // the front without taking the focus.
    void show();
    // The shell's close: saves the frame; tells the player nothing.
    void close();
    // The red button: the player learns the mini player closes, then close().
    void closeFromUserAction();
    // The return button: always brings the main window back.
    void returnToMainWindow();
    void minimize();
    // Raises a shown window without taking the focus (the app was
    // activated while the mini player stands in for the main window); a
    // minimised one stays minimised.
    void bringForward();
    // The panel or the on-top setting changed: level and height, animated.
    void syncWindowState();

    // The engine the content is made in; it exists only after the graph.
    void setEngine(QQmlEngine *engine) { m_options.engine = engine; }
    const Options &options() const { return m_options; }

    QQuickWindow *window() const { return m_window.data(); }
    QQuickItem *content() const { return m_content.data(); }
    MiniPlayerModel *model() const { return m_model.data(); }
    bool isClosing() const { return m_isClosing; }

private:
    void installContent();
    void applyLevel();
    void applyPanelHeight(bool animated);
    void observeWindow();
    void onWindowStateChanged(Qt::WindowState state);
    void onClosing();
    void performCleanup();
    void finishClose();

    Options m_options;
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_content;
    QPointer<MiniPlayerModel> m_model;
    QPointer<QPropertyAnimation> m_heightAnimation;
    QList<QMetaObject::Connection> m_observers;
    QPointer<WindowFrames::CloseWatcher> m_closeWatcher;
    bool m_isClosing = false;
};

} // namespace tamro
