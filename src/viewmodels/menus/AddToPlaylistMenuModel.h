#pragma once

// The "Add to Playlist" submenu of a song: asks the service which of the
// user's playlists can take the song (giving up after 12 s), lists them with
// a check on those holding it, adds it to the chosen one and offers a new
// private playlist that starts with it. Its state lives as long as the menu.

#include "ContextMenuModel.h"

#include "models/Playlist.h"
#include "models/Song.h"
#include "services/player/PlayerTypes.h"

#include <QPointer>

#include <chrono>

namespace tamro {

class ItemMenuEnvironment;
class YTMusicClientProtocol;

class AddToPlaylistMenuModel : public ContextMenuModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the menu builders")
    Q_PROPERTY(int loadState READ loadStateCase NOTIFY entriesChanged)
    Q_PROPERTY(bool isCreatingPlaylist READ isCreatingPlaylist NOTIFY entriesChanged)

public:
    enum class LoadState { loaded, failed, idle, loading };
    static constexpr std::chrono::seconds timeout{12};

    AddToPlaylistMenuModel(Song song, YTMusicClientProtocol *client, ItemMenuEnvironment *environment,
                           QObject *parent = nullptr);

    LoadState loadState() const { return m_state; }
    int loadStateCase() const { return int(m_state); }
    bool isCreatingPlaylist() const { return m_isCreatingPlaylist; }
    QString failureMessage() const { return m_failure; }

    void appeared() override { startLoadingPlaylistsIfNeeded(); }
    void startLoadingPlaylistsIfNeeded();
    // The create entry's action; public for the flows' tests.
    void presentCreatePlaylistDialog();

private:
    Task<void> loadPlaylists(bool forceRefresh);
    void setState(LoadState state);
    void rebuild();

    Song m_song;
    YTMusicClientProtocol *m_client = nullptr;
    ItemMenuEnvironment *m_environment = nullptr;
    LoadState m_state = LoadState::idle;
    AddToPlaylistMenu m_menu;
    QString m_failure;
    bool m_isCreatingPlaylist = false;
};

} // namespace tamro
