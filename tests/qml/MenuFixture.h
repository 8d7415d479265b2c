#pragma once

// The item menus' Qt Quick tests: a song menu on a recording environment
// with a held add-to-playlist call the test answers, the real alert
// presenter, and the clipboard after Copy Link.

#include "ItemMenuFakes.h"
#include "support/ScriptedMusicClient.h"

#include "ItemMenuBuilder.h"
#include "async/ManualClock.h"
#include "services/actions/SongActionsHelper.h"
#include "platform/dialogs/QuickDialogPresenter.h"
#include "platform/share/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlEngine>
#include <QQuickWindow>

namespace tamro::test {

class MenuFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList log READ log NOTIFY changed)

public:
    // Its alerts are the app's, made in `engine`.
    MenuFixture(QQmlEngine &engine, QObject *parent)
        : QObject(parent)
    {
        m_presenter.attach({&engine, QUrl(QStringLiteral("qrc:/qt/qml/Tamro/dialogs/AlertDialog.qml")),
                            QUrl(QStringLiteral("qrc:/qt/qml/Tamro/dialogs/AlertWindow.qml"))});
    }

    QStringList log() const { return m_env.log; }

    // A signed-in song menu with Play, its add-to-playlist submenu and both
    // go-to entries.
    Q_INVOKABLE QObject *songMenu()
    {
        Song song;
        song.videoId = QStringLiteral("vid1");
        song.title = QStringLiteral("Song A");
        Artist artist;
        artist.id = QStringLiteral("UCartist");
        song.artists = {artist};
        Album album;
        album.id = QStringLiteral("MPREb_1");
        song.album = album;
        MenuContext context;
        context.environment = &m_env;
        context.client = &m_client;
        context.play = [this] {
            m_env.log << QStringLiteral("play");
            emit changed();
        };
        context.navigate = [](const NavigationDestination &) {};
        return ItemMenuBuilder::songMenu(song, {}, context, this);
    }
    // Entries with a leading, a doubled and a trailing separator.
    Q_INVOKABLE QObject *separatorMenu()
    {
        auto *menu = new ContextMenuModel(this);
        menu->setEntries({MenuEntry::separator(), MenuEntry::make("Play", "play.fill", [] {}), MenuEntry::separator(),
                          MenuEntry::separator(), MenuEntry::make("Share", "square.and.arrow.up", [] {}),
                          MenuEntry::separator()});
        return menu;
    }
    // Ends every request still held, while the application runs.
    Q_INVOKABLE void reset()
    {
        for (qsizetype i = 0; i < m_client.held.size(); ++i)
            m_client.cancel(i);
        m_clock.advance(std::chrono::milliseconds(0));
        m_client.held.clear();
        m_env.log.clear();
        SongActionsHelper::setEnvironment({});
    }
    // Add-to-playlist requests waiting for an answer.
    Q_INVOKABLE int pendingLoads() const
    {
        return int(m_client.pending().count(QStringLiteral("getAddToPlaylistOptions")));
    }
    // Answers the open add-to-playlist request with these titles.
    Q_INVOKABLE void answerPlaylists(const QStringList &titles)
    {
        AddToPlaylistMenu menu;
        for (const QString &title : titles)
            menu.options.append(AddToPlaylistOption{QStringLiteral("PL") + title, title});
        const qsizetype index = m_client.last(QStringLiteral("getAddToPlaylistOptions"));
        if (index >= 0)
            m_client.answer(index, menu);
        m_clock.advance(std::chrono::milliseconds(0));
    }

    // Fails the open add-to-playlist request.
    Q_INVOKABLE void failPlaylists()
    {
        const qsizetype index = m_client.last(QStringLiteral("getAddToPlaylistOptions"));
        if (index >= 0)
            m_client.fail(index, QStringLiteral("The network connection was lost."));
        m_clock.advance(std::chrono::milliseconds(0));
    }
    // Asks through the real presenter whether to delete a playlist titled
    // `title`, as the playlist menu's Delete does.
    Q_INVOKABLE void confirmDelete(const QString &title)
    {
        SongActionsHelper::setEnvironment({nullptr, nullptr, &m_presenter, &m_clock});
        Playlist playlist;
        playlist.id = QStringLiteral("PLmine");
        playlist.title = title;
        const MusicAccountMutationOwner owner{QStringLiteral("A"), 1};
        SongActionsHelper::confirmDeletePlaylist(playlist, m_client, nullptr, [owner] { return owner; });
    }

    // The window the test draws in, as the screen shows it.
    Q_INVOKABLE bool grabWindow(const QString &file) const
    {
        auto *window = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow());
        return window && window->grabWindow().save(file);
    }

    // Shows an alert through the real presenter; `answered` follows.
    Q_INVOKABLE void presentAlert(const QString &title)
    {
        Alert alert;
        alert.title = title;
        alert.text = QStringLiteral("Some text");
        alert.buttons = {QStringLiteral("Create"), QStringLiteral("Cancel")};
        alert.fieldPlaceholder = QStringLiteral("Playlist name");
        m_answer = -2;
        spawn([this, alert]() -> Task<void> {
            Task<AlertAnswer> presenting = m_presenter.present(alert);
            AlertAnswer answer = co_await presenting;
            m_answer = answer.button;
            m_fieldText = answer.fieldText;
        });
    }
    Q_INVOKABLE QObject *currentDialog() const { return m_presenter.currentDialog(); }
    Q_INVOKABLE QObject *hostWindow() const { return QuickDialogPresenter::hostWindow(); }
    // The window the dialog is shown in.
    Q_INVOKABLE QObject *dialogWindow() const
    {
        auto *item = qobject_cast<QQuickItem *>(m_presenter.currentDialog()
                                                    ? m_presenter.currentDialog()->parent()
                                                    : nullptr);
        return item ? item->window() : nullptr;
    }
    Q_INVOKABLE int dialogWindowModality() const
    {
        auto *window = qobject_cast<QWindow *>(dialogWindow());
        return window ? int(window->modality()) : -1;
    }
    Q_INVOKABLE int answer() const { return m_answer; }
    Q_INVOKABLE QString fieldText() const { return m_fieldText; }

    Q_INVOKABLE bool copyLink(const QUrl &url) { return Clipboard::copyLink(url); }
    Q_INVOKABLE QStringList clipboardFormats() const
    {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        return data ? data->formats() : QStringList();
    }
    Q_INVOKABLE QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
    Q_INVOKABLE QString clipboardUriList() const
    {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        return data ? QString::fromUtf8(data->data(QStringLiteral("text/uri-list"))).trimmed() : QString();
    }

signals:
    void changed();

private:
    ManualClock m_clock;
    FakeEnvironment m_env{m_clock};
    ScriptedMusicClient m_client{m_clock};
    QuickDialogPresenter m_presenter;
    int m_answer = -2;
    QString m_fieldText;
};

} // namespace tamro::test
