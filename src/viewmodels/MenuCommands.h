#pragma once

// The commands of the application menus and of the tray, with the titles
// and enabled states they show. Transport goes to the music player; the
// menus read everything here again whenever `changed` fires.

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>

#include <functional>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class PlayerService;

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
    // The tray's like item.
    bool canToggleLike() const;
    QString likeTitle() const;
    void toggleLike();


signals:
    void changed();
    void mainWindowRequested();

private:
    void stepVolume(double delta);

    QPointer<PlayerService> m_player;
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
