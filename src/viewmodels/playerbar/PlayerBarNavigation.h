#pragma once

// How the player bar opens the playing track's artist or album: it pushes onto
// the navigation stack of the page it sits under, and asks the page shown
// whether that album is already on screen. Also the watcher that returns a
// section's stack to its root when its sidebar row is chosen again.

#include "models/Artist.h"
#include "models/NavigationItem.h"
#include "models/Playlist.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace tamro {

class MainWindowController;
class NavigationPath;

// Both callbacks are empty outside a navigation stack.
struct PlayerBarNavigationAction
{
    std::function<void(const Artist &)> openArtist;
    std::function<void(const Playlist &)> openAlbum;

    // Pushes onto `path` for as long as it lives; a null path gives the empty action.
    static PlayerBarNavigationAction appending(NavigationPath *path);
    bool isEmpty() const { return !openArtist && !openAlbum; }
};

namespace PlayerBarCurrentRoute {
// The ids under which the playlist page on screen counts as an album; empty
// for an ordinary playlist.
QSet<QString> albumIDs(const Playlist &playlist, const PlaylistDetail *detail);
bool isAlbum(const Playlist &playlist, const QSet<QString> &albumIDs);
} // namespace PlayerBarCurrentRoute

// Clears `path` each time the window raises the reselect counter of `item`.
// The counter's value at construction is the baseline, not a change.
class SidebarReselectWatcher : public QObject
{
    Q_OBJECT
public:
    SidebarReselectWatcher(MainWindowController *window, NavigationItem item, NavigationPath *path,
                           QObject *parent = nullptr);

private:
    void generationChanged(NavigationItem item);

    QPointer<MainWindowController> m_window;
    NavigationItem m_item;
    QPointer<NavigationPath> m_path;
    int m_seen = 0;
};

} // namespace tamro
