#pragma once

// The queue side panel's footer: undo and redo of queue changes, shuffle,
// save to playlist and clear. The save asks for a name, creates a private
// playlist with the queue's songs for the account captured when the dialog
// opened, and reports the outcome in an alert.

#include "async/Task.h"
#include "models/Playlist.h"
#include "services/player/PlayerTypes.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tamro {

class AuthStateSource;
class DialogPresenter;
class PlayerService;

class QueueFooterController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the queue panel's controller")
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY changed)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY changed)
    Q_PROPERTY(bool canShuffle READ hasSongs NOTIFY changed)
    Q_PROPERTY(bool canClear READ hasSongs NOTIFY changed)
    Q_PROPERTY(bool canSaveQueueAsPlaylist READ canSaveQueueAsPlaylist NOTIFY changed)
    Q_PROPERTY(bool isSavingPlaylist READ isSavingPlaylist NOTIFY changed)
    Q_PROPERTY(QString saveHelpText READ saveHelpText NOTIFY changed)

public:
    struct Services
    {
        PlayerService *player = nullptr;
        const AuthStateSource *auth = nullptr;
        DialogPresenter *dialogs = nullptr;
        // The account write; the player's own save unless a test replaces it.
        std::function<Task<Playlist>(QString, QList<Song>, MusicAccountMutationOwner)> save;
    };

    explicit QueueFooterController(Services services, QObject *parent = nullptr);

    bool canUndo() const;
    bool canRedo() const;
    bool hasSongs() const;
    bool canSaveQueueAsPlaylist() const;
    bool isSavingPlaylist() const { return m_isSavingPlaylist; }
    QString saveHelpText() const;

    // Each begins its intent here, before the task runs.
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    Q_INVOKABLE void shuffle();
    Q_INVOKABLE void clear();
    // The name dialog; the save runs after it.
    Q_INVOKABLE void presentSaveQueueAsPlaylistDialog();
    // The sign-in state moved; the buttons read it again.
    void signInChanged() { emit changed(); }

    // Runs the save for a confirmed name; nothing when the account moved
    // since `owner` was taken or a save runs.
    Task<void> saveQueueAsPlaylist(QString title, QList<Song> songs, MusicAccountMutationOwner owner);
    // The running dialog flow, for tests.
    const std::optional<TaskHandle<void>> &lastTask() const { return m_lastTask; }

signals:
    void changed();

private:
    bool isSignedIn() const;
    Task<void> runDialog(QList<Song> songs, MusicAccountMutationOwner owner);
    Task<void> presentResult(QString title, QString text, bool isError);
    void setSaving(bool saving);

    Services m_s;
    bool m_isSavingPlaylist = false;
    std::optional<TaskHandle<void>> m_lastTask;
};

} // namespace tamro
