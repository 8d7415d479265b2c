#pragma once

// What the library writes need of neighbouring screens that live elsewhere:
// the sidebar's playlist pins and the playlist page's track removal.

#include "async/Task.h"
#include "models/Playlist.h"
#include "models/Song.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace tamro {

class SidebarPinsPort
{
public:
    // One removed pin: the pinned item and its old place in the pin list.
    struct RemovedPin
    {
        QVariant item;
        qsizetype index = 0;
    };

    virtual ~SidebarPinsPort() = default;
    // Removes every pinned playlist of that id (compared without a leading
    // "VL"); the removed pins in pin order.
    virtual QList<RemovedPin> removePlaylistPins(const QString &playlistId, bool recordsCommittedRemoval) = 0;
    virtual void commitPlaylistPinRemoval(const QList<RemovedPin> &pins) = 0;
    // Puts the pins back at their old indexes.
    virtual void restore(const QList<RemovedPin> &pins) = 0;
};

// One optimistic row removal on a playlist page.
struct PlaylistTrackRemovalSnapshot
{
    Song song;
    qsizetype index = 0;
    quint64 loadGeneration = 0;
    std::optional<PlaylistDetail> detailBeforeRemoval;
    bool hadMoreTracks = false;
    std::optional<QString> continuationToken;
    // The cursors applied by then: a rollback onto a newer load restores
    // them with the cursor, which would otherwise count as repeated.
    QSet<QString> seenContinuationTokens;
};

class PlaylistTrackRemovalPort
{
public:
    virtual ~PlaylistTrackRemovalPort() = default;
    // Expires with the page: a removal holds the page only through this
    // across its service call, since the user may leave the page meanwhile.
    std::weak_ptr<const void> lifetime() const { return m_lifetime; }
    // The id of the playlist the page shows.
    virtual QString playlistId() const = 0;
    // None when a removal is in progress, the entry is gone, nothing is
    // loaded or no row has that set video id.
    virtual std::optional<PlaylistTrackRemovalSnapshot> beginOptimisticTrackRemoval(const QString &setVideoId) = 0;
    virtual void confirmTrackRemoval(const PlaylistTrackRemovalSnapshot &snapshot) = 0;
    virtual Task<void> rollbackTrackRemoval(PlaylistTrackRemovalSnapshot snapshot) = 0;

protected:
    PlaylistTrackRemovalPort() = default;
    // A copy is another page, with a lifetime of its own.
    PlaylistTrackRemovalPort(const PlaylistTrackRemovalPort &) {}
    PlaylistTrackRemovalPort &operator=(const PlaylistTrackRemovalPort &) { return *this; }

private:
    std::shared_ptr<const int> m_lifetime = std::make_shared<const int>(0);
};

} // namespace tamro
