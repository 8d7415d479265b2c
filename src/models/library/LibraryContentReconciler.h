/*
 * Keeps the displayed library in step with service loads while local edits are still pending. A
 * caller owns the snapshot and passes it to each edit method, which changes it in place, while the
 * reconciler holds just the pending edits and their counters between calls. A load goes through
 * apply, which takes the current snapshot as const and returns a new one in Result, so the caller
 * must store that snapshot for the load to take effect. Playlists, albums and artists each have
 * containers for pending additions and removals, and podcasts have none.
 */
#pragma once

// The library as shown, and the local edits still waiting for the service to
// agree. Pure values: no clock, no I/O; a pending edit retires after two
// consecutive full loads agree with it.

#include "models/library/InsertionOrderedMap.h"
#include "models/library/LibraryContent.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tamro {

struct LibraryContentSnapshot
{
    QList<Playlist> playlists;
    QList<Album> albums;
    // After a load their ids are artist keys.
    QList<Artist> artists;
    QList<PodcastShow> podcastShows;
    std::optional<Playlist> uploadedSongsPlaylist;
    // Raw ids of the saved playlists (not reduced to keys).
    QSet<QString> playlistIds;
    QSet<QString> artistIds;
    QSet<QString> podcastIds;
    std::optional<QString> accountScope;
    // Absent until the first load was applied.
    std::optional<LibraryContentParser::LibraryAlbumsSource> albumsSource;

    static const LibraryContentSnapshot &empty();
    bool hasVisibleContent() const;

    // List order counts in this comparison: the same albums in another order make two snapshots
    // unequal, whereas the id sets compare without regard to order.
    friend bool operator==(const LibraryContentSnapshot &, const LibraryContentSnapshot &) = default;
};

class LibraryContentReconciler
{
public:
    struct Result
    {
        LibraryContentSnapshot snapshot;
        bool preservedExistingAlbums = false;
        bool preservedExistingArtists = false;
    };

    LibraryContentReconciler() = default;

    Result apply(const LibraryContentParser::LibraryContent &content, const LibraryContentSnapshot &currentSnapshot);
    // Being const, this query can be repeated without moving a pending edit closer to retirement.
    bool needsArtistReconciliation(const QStringList &artistIds, bool expectedInLibrary) const;

    // Local edits: each changes the pending state and the given snapshot.
    void addPlaylist(const Playlist &playlist, LibraryContentSnapshot &snapshot);
    void discardAddedPlaylist(const QString &playlistId, LibraryContentSnapshot &snapshot);
    void removePlaylistId(const QString &playlistId, LibraryContentSnapshot &snapshot);
    void removePlaylist(const QString &playlistId, LibraryContentSnapshot &snapshot);
    void addAlbum(const Album &album, LibraryContentSnapshot &snapshot);
    void removeAlbum(const QString &albumId, const std::optional<QString> &targetPlaylistId,
                     LibraryContentSnapshot &snapshot);
    // The class has no pending field for podcasts, so this edit and removePodcast are recorded in
    // the given snapshot alone.
    void addPodcast(const PodcastShow &show, LibraryContentSnapshot &snapshot);
    void removePodcast(const QString &showId, LibraryContentSnapshot &snapshot);
    void addArtist(const Artist &artist, const std::optional<QString> &libraryArtistId,
                   LibraryContentSnapshot &snapshot);
    void addArtistId(const QString &artistId, LibraryContentSnapshot &snapshot);
    void removeArtist(const QString &artistId, LibraryContentSnapshot &snapshot);

    // Read access to the pending state.
    const InsertionOrderedMap<QString, Playlist> &pendingAddedPlaylists() const { return m_pendingAddedPlaylists; }
    // These getters return references to live members, so a later apply or edit can change what a
    // held reference shows. Copy the container to keep a fixed view.
    const QSet<QString> &pendingRemovedPlaylistKeys() const { return m_pendingRemovedPlaylistKeys; }
    const InsertionOrderedMap<QString, Album> &pendingAddedAlbums() const { return m_pendingAddedAlbums; }
    const InsertionOrderedMap<QString, QStringList> &pendingRemovedAlbumIdentities() const
    {
        return m_pendingRemovedAlbumIdentities;
    }
    const InsertionOrderedMap<QString, Artist> &pendingAddedArtists() const { return m_pendingAddedArtists; }
    const QSet<QString> &pendingRemovedArtistKeys() const { return m_pendingRemovedArtistKeys; }
    bool hasPendingEdits() const;

    static QList<Album> mergedPartialAlbums(const QList<Album> &existing, const QList<Album> &incoming);
    static Album mergedAlbum(const Album &existing, const Album &incoming);

    // The counters take part too: two reconcilers with the same pending edits are unequal if one
    // has seen an agreeing load more than the other.
    friend bool operator==(const LibraryContentReconciler &, const LibraryContentReconciler &) = default;

private:
    struct AlbumReconciliationResult
    {
        QList<Album> albums;
        bool preservedExisting = false;
        LibraryContentParser::LibraryAlbumsSource source = LibraryContentParser::LibraryAlbumsSource::dedicated;
    };
    struct ArtistReconciliationResult
    {
        QList<Artist> artists;
        QSet<QString> keys;
        bool preservedExisting = false;
    };

    void resetPendingMutationsIfAccountChanged(const std::optional<QString> &from, const std::optional<QString> &to);
    QList<Playlist> reconciledPlaylists(const QList<Playlist> &loaded);
    AlbumReconciliationResult reconciledAlbums(const LibraryContentParser::LibraryContent &content,
                                               const LibraryContentSnapshot &current);
    ArtistReconciliationResult reconciledArtists(const LibraryContentParser::LibraryContent &content,
                                                 const LibraryContentSnapshot &current);
    void updatePendingPlaylistAdditions(const QSet<QString> &rawPlaylistKeys);
    void updatePendingPlaylistRemovals(const QSet<QString> &rawPlaylistKeys);
    void updatePendingAlbumAdditions(const QList<Album> &backendAlbums);
    void updatePendingAlbumRemovals(const QList<Album> &backendAlbums);
    void updatePendingArtistAdditions(const QSet<QString> &rawArtistKeys);
    void updatePendingArtistRemovals(const QSet<QString> &rawArtistKeys);

    // Each pending container has a counter hash beside it. The two must be cleaned up together,
    // because a leftover count of 1 could let a later edit of the same key retire after a single
    // load.
    InsertionOrderedMap<QString, Playlist> m_pendingAddedPlaylists;
    // For an addition, agreement means that the load contains the key. A first match leaves the
    // edit pending and a second in a row retires it.
    QHash<QString, int> m_pendingAddedPlaylistMatchCounts;
    QSet<QString> m_pendingRemovedPlaylistKeys;
    // For a removal, agreement means that the key is missing from the load, so misses are counted
    // here instead of matches.
    QHash<QString, int> m_pendingRemovedPlaylistMissCounts;
    InsertionOrderedMap<QString, Album> m_pendingAddedAlbums;
    QHash<QString, int> m_pendingAddedAlbumMatchCounts;
    // The value is a list so that one pending removal can carry several ids of the same album.
    // Playlist and artist removals keep one key each, for which a set is enough.
    InsertionOrderedMap<QString, QStringList> m_pendingRemovedAlbumIdentities;
    QHash<QString, int> m_pendingRemovedAlbumMissCounts;
    InsertionOrderedMap<QString, Artist> m_pendingAddedArtists;
    QHash<QString, int> m_pendingAddedArtistMatchCounts;
    QSet<QString> m_pendingRemovedArtistKeys;
    QHash<QString, int> m_pendingRemovedArtistMissCounts;
};

} // namespace tamro
