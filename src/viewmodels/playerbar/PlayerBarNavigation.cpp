/*
 * Turns a page's navigation stack into the bar's link callbacks, works out the ids an album page
 * answers to, and empties a section's stack when its row is chosen again. The callbacks and the
 * watcher hold the stack weakly, so once it is destroyed they do nothing.
 */
#include "PlayerBarNavigation.h"

#include "MainWindowController.h"
#include "NavigationPath.h"
#include "models/ServiceId.h"

namespace tamro {

PlayerBarNavigationAction PlayerBarNavigationAction::appending(NavigationPath *path)
{
    // Empty functions, not ones that do nothing, so isEmpty() reports that there are no links.
    if (!path)
        return {};
    QPointer<NavigationPath> target = path;
    PlayerBarNavigationAction action;
    action.openArtist = [target](const Artist &artist) {
        if (target)
            target->push(artist);
    };
    action.openAlbum = [target](const Playlist &album) {
        if (target)
            target->push(album);
    };
    return action;
}

namespace PlayerBarCurrentRoute {

QSet<QString> albumIDs(const Playlist &playlist, const PlaylistDetail *detail)
{
    // The page may be an "OLAK" playlist with a "-"; it still shows an album.
    if (!hasAlbumIdPrefix(playlist.id))
        return {};
    // Without a loaded detail only the playlist's own ids count; the tracks' album ids join once
    // it is there.
    QSet<QString> ids{playlist.id};
    if (playlist.libraryTargetId)
        ids.insert(*playlist.libraryTargetId);
    if (!detail)
        return ids;
    if (detail->libraryTargetId)
        ids.insert(*detail->libraryTargetId);
    for (const Song &track : detail->tracks) {
        if (track.album && isAlbumId(track.album->id))
            ids.insert(track.album->id);
    }
    return ids;
}

bool isAlbum(const Playlist &playlist, const QSet<QString> &albumIDs)
{
    return albumIDs.contains(playlist.id) || (playlist.libraryTargetId && albumIDs.contains(*playlist.libraryTargetId));
}

} // namespace PlayerBarCurrentRoute

SidebarReselectWatcher::SidebarReselectWatcher(MainWindowController *window, NavigationItem item,
                                               NavigationPath *path, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_item(item)
    , m_path(path)
    , m_seen(window ? window->reselectGeneration(item) : 0)
{
    if (window)
        connect(window, &MainWindowController::reselectGenerationChanged, this,
                &SidebarReselectWatcher::generationChanged);
}

void SidebarReselectWatcher::generationChanged(NavigationItem item)
{
    if (item != m_item || !m_window)
        return;
    // The signal carries just the item, so the counter is read back and compared; an unchanged
    // value clears nothing.
    const int generation = m_window->reselectGeneration(item);
    if (generation == m_seen)
        return;
    // Recorded even when the stack is already empty, so this reselect can't clear pages pushed
    // later.
    m_seen = generation;
    if (m_path && !m_path->isEmpty())
        m_path->clear();
}

} // namespace tamro
