#pragma once

// The commands of the application menus and of the tray, with the titles
// and enabled states they show. Transport goes to the music player; the
// menus read everything here again whenever `changed` fires.

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>

#include <functional>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "UpdateDialogModel.h"

namespace tamro {

class MainWindowController;
class PlaybackArbiter;
class PlayerService;
class SettingsManager;
class UpdaterService;
class YouTubePlayerService;

class MenuCommands : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application shell")
    Q_PROPERTY(QString playPauseTitle READ playPauseTitle NOTIFY changed)
    Q_PROPERTY(bool playPauseEnabled READ playPauseEnabled NOTIFY changed)
    Q_PROPERTY(bool trackNavigationEnabled READ trackNavigationEnabled NOTIFY changed)
    Q_PROPERTY(QString muteTitle READ muteTitle NOTIFY changed)
    Q_PROPERTY(QString shuffleTitle READ shuffleTitle NOTIFY changed)
    Q_PROPERTY(QString repeatTitle READ repeatTitle NOTIFY changed)
    Q_PROPERTY(QString lyricsTitle READ lyricsTitle NOTIFY changed)
    Q_PROPERTY(bool canRefreshHome READ canRefreshHome NOTIFY changed)
    Q_PROPERTY(QString switchSourceTitle READ switchSourceTitle NOTIFY changed)
    Q_PROPERTY(int appearance READ appearance NOTIFY changed)
    Q_PROPERTY(QStringList appearanceOptions READ appearanceOptions NOTIFY changed)
    Q_PROPERTY(bool floatOnTop READ floatOnTop WRITE setFloatOnTop NOTIFY changed)
    Q_PROPERTY(bool floatOnTopEnabled READ floatOnTopEnabled NOTIFY changed)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY changed)
    Q_PROPERTY(tamro::UpdateDialogModel *updateDialog READ updateDialog NOTIFY updateDialogChanged)
    // Raised by each language change; a binding that shows keyText() reads it.
    Q_PROPERTY(int keyNamesRevision READ keyNamesRevision NOTIFY keyNamesChanged)

public:
    // Without a player every transport item is disabled and does nothing.
    explicit MenuCommands(PlayerService *player, QObject *parent = nullptr);

    QString playPauseTitle() const;
    bool playPauseEnabled() const;
    bool trackNavigationEnabled() const;
    QString muteTitle() const;
    QString shuffleTitle() const;
    QString repeatTitle() const;
    QString lyricsTitle() const;

    Q_INVOKABLE void playPause();
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void volumeUp();
    Q_INVOKABLE void volumeDown();
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void toggleShuffle();
    Q_INVOKABLE void cycleRepeat();
    Q_INVOKABLE void toggleLyrics();
    Q_INVOKABLE void switchMiniPlayer();
    Q_INVOKABLE void showMainWindow() { emit mainWindowRequested(); }
    // The View menu and "What's New in Tamro": the main window's sections and
    // requests, and the settings. Without them these items do nothing.
    void setMainWindow(MainWindowController *mainWindow, SettingsManager *settings);
    bool canRefreshHome() const;
    QString switchSourceTitle() const;
    // `AppAppearance` as a number: system 0, light 1, dark 2.
    int appearance() const;
    // The options' own display names, in the order system, light, dark.
    QStringList appearanceOptions() const;
    Q_INVOKABLE void refreshHome();
    // 0 Home, 1 Explore, 2 Library, of the active mode.
    Q_INVOKABLE void selectSection(int section);
    Q_INVOKABLE void switchSource();
    Q_INVOKABLE void search();
    Q_INVOKABLE void openCommandBar();
    Q_INVOKABLE void setAppearance(int appearance);
    Q_INVOKABLE void showWhatsNew();
    // "Float on Top": the setting, offered while the video floats in a window.
    // With the arbiter too, the transport items drive the player the media
    // keys are routed to.
    void setVideoPlayer(YouTubePlayerService *videoPlayer, PlaybackArbiter *arbiter = nullptr);
    bool floatOnTop() const;
    void setFloatOnTop(bool floatOnTop);
    bool floatOnTopEnabled() const;

    // "Check for Updates...", disabled while no check can start, and the
    // dialog that tells what a check found. Without an updater: disabled.
    void setUpdater(UpdaterService *updater);
    bool canCheckForUpdates() const;
    Q_INVOKABLE void checkForUpdates();
    UpdateDialogModel *updateDialog() const { return m_updateDialog; }

    // A menu row's keys written portably ("Ctrl+Shift+R") as the in-app
    // language names them ("Strg+Umschalt+R", from Qt's catalogue).
    Q_INVOKABLE QString keyText(const QString &portable) const;
    int keyNamesRevision() const { return m_keyNamesRevision; }

    // The tray's like item.
    bool canToggleLike() const;
    QString likeTitle() const;
    void toggleLike();


signals:
    void changed();
    void mainWindowRequested();
    void updateDialogChanged();
    void keyNamesChanged();

private:
    void stepVolume(double delta);
    // Decided once per click, before any task starts.
    bool routesToVideo() const;

    QPointer<PlayerService> m_player;
    QPointer<MainWindowController> m_mainWindow;
    QPointer<SettingsManager> m_settings;
    QPointer<YouTubePlayerService> m_videoPlayer;
    QPointer<PlaybackArbiter> m_arbiter;
    QPointer<UpdaterService> m_updater;
    QPointer<UpdateDialogModel> m_updateDialog;
    int m_keyNamesRevision = 0;

    void presentUpdateDialog(UpdateDialogModel *dialog);
};

// The tray menu: the dock menu's items and Quit, built anew each time it opens.
class TrayMenuModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application shell")

public:
    enum Role { TitleRole = Qt::UserRole + 1, EnabledRole, SeparatorRole };
    enum class Command { playPause, next, previous, separator, toggleLike, quit };

    TrayMenuModel(MenuCommands &commands, std::function<void()> quit, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Called as the menu is about to show.
    Q_INVOKABLE void rebuild();
    Q_INVOKABLE void trigger(int row);

private:
    struct Item
    {
        Command command;
        QString title;
        bool enabled = true;
    };
    MenuCommands &m_commands;
    std::function<void()> m_quit;
    QList<Item> m_items;
};

} // namespace tamro
