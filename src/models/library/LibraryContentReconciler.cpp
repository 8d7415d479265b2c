/*
 * Combines each library load with the edits made locally, so that an added or removed entry stays
 * that way while loads do not yet show it. The local edit methods change the caller's snapshot
 * and, for playlists, albums and artists, usually a pending registry with a match or miss counter.
 * Applying a load advances those counters, hides pending removals, puts missing pending additions
 * in front and builds a new snapshot. Loads that only hold a fallback or partial answer may reuse
 * the previous snapshot's albums or artists. Podcasts have no pending state and simply follow the
 * load.
 */
#include "models/library/LibraryContentReconciler.h"

#include "models/library/LibraryContentIdentity.h"

#include <QHash>

#include <set>

namespace tamro {

namespace Identity = LibraryContentIdentity;
using LibraryContentParser::LibraryAlbumsSource;
using LibraryContentParser::LibraryArtistsSource;

namespace {

// Pending edits retire once this many consecutive full loads agree.
constexpr int retirementCount = 2;

bool intersects(const QStringList &identities, const QSet<QString> &set)
{
    for (const QString &identity : identities) {
        if (set.contains(identity))
            return true;
    }
    return false;
}

// Collects ids and library targets into one set, so an album can be found by either. Two slots are
// reserved per album because that is the most identities one can have.
QSet<QString> identitySet(const QList<Album> &albums)
{
    QSet<QString> set;
    set.reserve(albums.size() * 2);
    for (const Album &album : albums) {
        for (const QString &identity : Identity::albumIdentities(album))
            set.insert(identity);
    }
    return set;
}

// Counts one load for each pending key: `agrees` moves the count on, a
// disagreeing load resets it; a count that reaches the limit retires the key.
template<class Keys, class Agrees, class Retire>
void countAgreement(const Keys &keys, QHash<QString, int> &counts, Agrees agrees, Retire retire)
{
    // The keys are copied first because retiring a key erases it from the very container passed
    // in, which would disturb a loop running over it.
    const QList<QString> walked(keys.begin(), keys.end());
    for (const QString &key : walked) {
        if (!agrees(key)) {
            // Agreement has to be consecutive. With a limit of 2, the sequence agree, disagree,
            // agree leaves the count at 1 and the edit still pending.
            counts[key] = 0;
            continue;
        }
        const int count = counts.value(key, 0) + 1;
        // The first agreeing load stores 1; the second reaches 2, drops the counter and retires
        // the edit. Counter and edit go together, so a later edit of the same key starts from
        // zero.
        if (count >= retirementCount) {
            counts.remove(key);
            retire(key);
        } else {
            counts[key] = count;
        }
    }
}

bool sameScope(const std::optional<QString> &a, const std::optional<QString> &b)
{
    return a == b;
}

} // namespace

const LibraryContentSnapshot &LibraryContentSnapshot::empty()
{
    static const LibraryContentSnapshot snapshot;
    return snapshot;
}

// The id sets count as well as the lists, so a snapshot that knows just an id, as after
// addArtistId, is already reported as having content.
bool LibraryContentSnapshot::hasVisibleContent() const
{
    return !playlists.isEmpty() || !albums.isEmpty() || !artists.isEmpty() || !podcastShows.isEmpty()
        || uploadedSongsPlaylist.has_value() || !playlistIds.isEmpty() || !artistIds.isEmpty()
        || !podcastIds.isEmpty();
}

bool LibraryContentReconciler::hasPendingEdits() const
{
    return !m_pendingAddedPlaylists.isEmpty() || !m_pendingRemovedPlaylistKeys.isEmpty()
        || !m_pendingAddedAlbums.isEmpty() || !m_pendingRemovedAlbumIdentities.isEmpty()
        || !m_pendingAddedArtists.isEmpty() || !m_pendingRemovedArtistKeys.isEmpty();
}

// Builds a new snapshot and leaves the current one untouched, but moves the pending counters.
// Applying the same load twice therefore counts as two loads and can retire an edit.
LibraryContentReconciler::Result LibraryContentReconciler::apply(const LibraryContentParser::LibraryContent &content,
                                                                 const LibraryContentSnapshot &currentSnapshot)
{
    // This must come before the lists are reconciled, or edits made under one account would be
    // laid over another account's library.
    resetPendingMutationsIfAccountChanged(currentSnapshot.accountScope, content.accountScope);

    Result result;
    LibraryContentSnapshot &snapshot = result.snapshot;
    snapshot.playlists = reconciledPlaylists(content.playlists);
    AlbumReconciliationResult albums = reconciledAlbums(content, currentSnapshot);
    ArtistReconciliationResult artists = reconciledArtists(content, currentSnapshot);
    snapshot.albums = std::move(albums.albums);
    snapshot.artists = std::move(artists.artists);
    snapshot.podcastShows = content.podcastShows;
    snapshot.uploadedSongsPlaylist = content.uploadedSongsPlaylist;
    // Taken from the reconciled list, so pending additions are included and pending removals are
    // not. The ids are stored as written, with their "VL" if they have one, which is why lookups
    // go through the playlist key.
    for (const Playlist &playlist : std::as_const(snapshot.playlists))
        snapshot.playlistIds.insert(playlist.id);
    snapshot.artistIds = std::move(artists.keys);
    for (const PodcastShow &show : content.podcastShows)
        snapshot.podcastIds.insert(show.id);
    snapshot.accountScope = content.accountScope;
    snapshot.albumsSource = albums.source;
    result.preservedExistingAlbums = albums.preservedExisting;
    result.preservedExistingArtists = artists.preservedExisting;
    return result;
}

void LibraryContentReconciler::resetPendingMutationsIfAccountChanged(const std::optional<QString> &from,
                                                                     const std::optional<QString> &to)
{
    // Both scopes must be known and different; a missing scope on either side keeps the edits.
    // Assigning a fresh reconciler clears registries and counters in one step.
    if (from && to && *from != *to)
        *this = LibraryContentReconciler();
}

QList<Playlist> LibraryContentReconciler::reconciledPlaylists(const QList<Playlist> &loaded)
{
    // Keys are gathered from the load as it arrived, before pending edits alter it. Counting
    // against the edited list would let an edit confirm itself.
    QSet<QString> rawKeys;
    rawKeys.reserve(loaded.size());
    for (const Playlist &playlist : loaded)
        rawKeys.insert(Identity::playlistKey(playlist.id));
    updatePendingPlaylistAdditions(rawKeys);
    updatePendingPlaylistRemovals(rawKeys);

    QList<Playlist> kept;
    kept.reserve(loaded.size() + m_pendingAddedPlaylists.size());
    // Removals that are still pending hide their playlists. One retired just above needs no
    // hiding, since it retired because this load lacks its key.
    for (const Playlist &playlist : loaded) {
        if (!m_pendingRemovedPlaylistKeys.contains(Identity::playlistKey(playlist.id)))
            kept.append(playlist);
    }
    QList<Playlist> result = Identity::deduplicatedPlaylists(kept);
    QSet<QString> present;
    for (const Playlist &playlist : std::as_const(result))
        present.insert(Identity::playlistKey(playlist.id));
    // Pending additions go to the front one by one in recorded order, so the latest lands first:
    // additions A then B over a loaded C give B, A, C. One that the load already contains keeps
    // its loaded position and data.
    m_pendingAddedPlaylists.forEach([&](const QString &key, const Playlist &playlist) {
        if (present.contains(key))
            return;
        result.prepend(playlist);
        present.insert(key);
    });
    return result;
}

LibraryContentReconciler::AlbumReconciliationResult
LibraryContentReconciler::reconciledAlbums(const LibraryContentParser::LibraryContent &content,
                                           const LibraryContentSnapshot &current)
{
    // The current albums may stand in for the load's only if a source was recorded for them and
    // they belong to the same scope. Two absent scopes count as the same here.
    const bool usable = current.albumsSource.has_value() && sameScope(current.accountScope, content.accountScope);
    AlbumReconciliationResult result;
    QList<Album> list;
    switch (content.albumsSource) {
    // Only a full answer moves the album counters. In a partial or fallback list a missing album
    // proves nothing, and it could otherwise retire a removal too early.
    case LibraryAlbumsSource::dedicated:
        updatePendingAlbumAdditions(content.albums);
        updatePendingAlbumRemovals(content.albums);
        list = content.albums;
        result.source = LibraryAlbumsSource::dedicated;
        break;
    case LibraryAlbumsSource::landingFallback:
        // Albums from a dedicated or partial load outrank the preview, so they are kept together
        // with their source. If the current list is itself a preview, the newer preview replaces
        // it.
        if (usable && *current.albumsSource != LibraryAlbumsSource::landingFallback) {
            list = current.albums;
            result.preservedExisting = true;
            result.source = *current.albumsSource;
        } else {
            list = content.albums;
            result.source = LibraryAlbumsSource::landingFallback;
        }
        break;
    case LibraryAlbumsSource::partial:
        // An incomplete answer may update and extend a better list but not shrink it. The result
        // is marked partial even when the current list was dedicated, so later loads see it as
        // such.
        if (usable && *current.albumsSource != LibraryAlbumsSource::landingFallback) {
            list = mergedPartialAlbums(current.albums, content.albums);
            result.preservedExisting = true;
        } else {
            list = content.albums;
        }
        result.source = LibraryAlbumsSource::partial;
        break;
    }

    // Identities of all pending removals are pooled so that one pass hides each album touching
    // them. This runs for the reused and merged lists too, as those may still hold a removed
    // album.
    QSet<QString> removed;
    m_pendingRemovedAlbumIdentities.forEach([&](const QString &, const QStringList &identities) {
        for (const QString &identity : identities)
            removed.insert(identity);
    });
    if (!removed.isEmpty()) {
        QList<Album> kept;
        kept.reserve(list.size());
        for (const Album &album : std::as_const(list)) {
            if (!intersects(Identity::albumIdentities(album), removed))
                kept.append(album);
        }
        list = std::move(kept);
    }
    list = Identity::deduplicatedAlbums(list);

    if (!m_pendingAddedAlbums.isEmpty()) {
        // Built after filtering and deduplicating, so it describes what is really in the list. It
        // grows with each prepended album, which keeps two overlapping pending additions from both
        // appearing.
        QSet<QString> present = identitySet(list);
        m_pendingAddedAlbums.forEach([&](const QString &, const Album &album) {
            const QStringList identities = Identity::albumIdentities(album);
            if (intersects(identities, present))
                return;
            list.prepend(album);
            for (const QString &identity : identities)
                present.insert(identity);
        });
    }
    result.albums = std::move(list);
    return result;
}

LibraryContentReconciler::ArtistReconciliationResult
LibraryContentReconciler::reconciledArtists(const LibraryContentParser::LibraryContent &content,
                                            const LibraryContentSnapshot &current)
{
    ArtistReconciliationResult result;
    // Unlike albums, the check here is not on how the current artists were loaded: a non-empty
    // list of the same scope wins over a fallback. An empty one gives way, so the preview can fill
    // a first view.
    const bool keepCurrent = content.artistsSource == LibraryArtistsSource::landingFallback
        && sameScope(current.accountScope, content.accountScope) && !current.artists.isEmpty();
    const QList<Artist> &source = keepCurrent ? current.artists : content.artists;
    result.preservedExisting = keepCurrent;

    QList<Artist> canonical;
    canonical.reserve(source.size());
    QSet<QString> rawKeys;
    for (const Artist &artist : source) {
        // Ids are made canonical before the comparisons below, because the pending artist
        // registries are keyed by artist key.
        canonical.append(Identity::canonicalArtist(artist));
        rawKeys.insert(canonical.last().id);
    }
    // As with albums, a fallback load neither confirms nor contradicts an edit, so the counters
    // stand still.
    if (content.artistsSource == LibraryArtistsSource::dedicated) {
        updatePendingArtistAdditions(rawKeys);
        updatePendingArtistRemovals(rawKeys);
    }
    if (!m_pendingRemovedArtistKeys.isEmpty()) {
        QList<Artist> kept;
        kept.reserve(canonical.size());
        for (const Artist &artist : std::as_const(canonical)) {
            if (!m_pendingRemovedArtistKeys.contains(artist.id))
                kept.append(artist);
        }
        canonical = std::move(kept);
    }
    result.artists = Identity::deduplicatedArtists(canonical);
    for (const Artist &artist : std::as_const(result.artists))
        result.keys.insert(artist.id);
    // The key set doubles as the presence check and as the snapshot's artist ids, so an artist
    // placed in front must be recorded in both.
    m_pendingAddedArtists.forEach([&](const QString &key, const Artist &artist) {
        if (result.keys.contains(key))
            return;
        result.artists.prepend(artist);
        result.keys.insert(key);
    });
    return result;
}

void LibraryContentReconciler::updatePendingPlaylistAdditions(const QSet<QString> &rawPlaylistKeys)
{
    countAgreement(m_pendingAddedPlaylists.keys(), m_pendingAddedPlaylistMatchCounts,
                   [&](const QString &key) { return rawPlaylistKeys.contains(key); },
                   [&](const QString &key) { m_pendingAddedPlaylists.remove(key); });
}

void LibraryContentReconciler::updatePendingPlaylistRemovals(const QSet<QString> &rawPlaylistKeys)
{
    // For a removal, agreement means absence: the key retires after two loads in a row without it,
    // and a load that still lists it resets the count.
    countAgreement(m_pendingRemovedPlaylistKeys, m_pendingRemovedPlaylistMissCounts,
                   [&](const QString &key) { return !rawPlaylistKeys.contains(key); },
                   [&](const QString &key) { m_pendingRemovedPlaylistKeys.remove(key); });
}

void LibraryContentReconciler::updatePendingAlbumAdditions(const QList<Album> &backendAlbums)
{
    if (m_pendingAddedAlbums.isEmpty())
        return;
    const QSet<QString> backend = identitySet(backendAlbums);
    countAgreement(
        m_pendingAddedAlbums.keys(), m_pendingAddedAlbumMatchCounts,
        [&](const QString &key) {
            // The lookup cannot come back null: the keys are copied from this same map, and a key
            // is erased only after its own agreement test. Sharing one identity is enough to
            // confirm the addition.
            return intersects(Identity::albumIdentities(*m_pendingAddedAlbums.find(key)), backend);
        },
        [&](const QString &key) { m_pendingAddedAlbums.remove(key); });
}

void LibraryContentReconciler::updatePendingAlbumRemovals(const QList<Album> &backendAlbums)
{
    if (m_pendingRemovedAlbumIdentities.isEmpty())
        return;
    const QSet<QString> backend = identitySet(backendAlbums);
    // The stored identities are tested, not the key alone, so a removal counts as missing only
    // when neither the album id nor its target is in the load.
    countAgreement(
        m_pendingRemovedAlbumIdentities.keys(), m_pendingRemovedAlbumMissCounts,
        [&](const QString &key) { return !intersects(*m_pendingRemovedAlbumIdentities.find(key), backend); },
        [&](const QString &key) { m_pendingRemovedAlbumIdentities.remove(key); });
}

void LibraryContentReconciler::updatePendingArtistAdditions(const QSet<QString> &rawArtistKeys)
{
    countAgreement(m_pendingAddedArtists.keys(), m_pendingAddedArtistMatchCounts,
                   [&](const QString &key) { return rawArtistKeys.contains(key); },
                   [&](const QString &key) { m_pendingAddedArtists.remove(key); });
}

void LibraryContentReconciler::updatePendingArtistRemovals(const QSet<QString> &rawArtistKeys)
{
    countAgreement(m_pendingRemovedArtistKeys, m_pendingRemovedArtistMissCounts,
                   [&](const QString &key) { return !rawArtistKeys.contains(key); },
                   [&](const QString &key) { m_pendingRemovedArtistKeys.remove(key); });
}

// Keeps the existing order, merges each incoming album into the first entry that shares an
// identity, and appends those without a match. Existing albums absent from the incoming list stay.
QList<Album> LibraryContentReconciler::mergedPartialAlbums(const QList<Album> &existing, const QList<Album> &incoming)
{
    if (incoming.isEmpty())
        return existing;
    QList<Album> result = existing;
    // identity -> the indexes of the result holding it, so "the first album
    // that matches" is a lookup rather than a scan.
    QHash<QString, std::set<qsizetype>> index;
    index.reserve((existing.size() + incoming.size()) * 2);
    auto addToIndex = [&](const Album &album, qsizetype at) {
        for (const QString &identity : Identity::albumIdentities(album))
            index[identity].insert(at);
    };
    // Erases one position per identity and drops an identity left without positions. Other entries
    // sharing the identity remain findable.
    auto removeFromIndex = [&](const Album &album, qsizetype at) {
        for (const QString &identity : Identity::albumIdentities(album)) {
            auto it = index.find(identity);
            if (it != index.end()) {
                it->erase(at);
                if (it->empty())
                    index.erase(it);
            }
        }
    };
    for (qsizetype i = 0; i < result.size(); ++i)
        addToIndex(result.at(i), i);

    for (const Album &album : incoming) {
        qsizetype first = -1;
        // An album's two identities can lead to different entries; the lowest position wins. If
        // its id is at 4 and its target at 1, it merges into 1 and the entry at 4 stays, to be
        // handled by the later deduplication.
        for (const QString &identity : Identity::albumIdentities(album)) {
            auto it = index.constFind(identity);
            if (it != index.constEnd() && !it->empty() && (first < 0 || *it->begin() < first))
                first = *it->begin();
        }
        if (first < 0) {
            result.append(album);
            // Indexed at once, so a later incoming album with the same identity merges into this
            // one instead of being appended again.
            addToIndex(result.last(), result.size() - 1);
            continue;
        }
        Album merged = mergedAlbum(result.at(first), album);
        // The old identities must leave the index before the entry is overwritten, because they
        // are read from the album itself. Afterwards the merged album may have other identities,
        // which are indexed anew at the same position.
        removeFromIndex(result.at(first), first);
        result[first] = std::move(merged);
        addToIndex(result.at(first), first);
    }
    return result;
}

// Starts from a default album and fills field by field, incoming values mostly winning and
// existing ones filling gaps. A field added to Album has to be merged here too, or it is lost on
// each partial load.
Album LibraryContentReconciler::mergedAlbum(const Album &existing, const Album &incoming)
{
    Album merged;
    // An existing "MPRE" id is kept; otherwise the incoming id is used, whatever its prefix.
    merged.id = existing.id.startsWith(u"MPRE") ? existing.id : incoming.id;
    const QString trimmedTitle = incoming.title.trimmed();
    // The trimmed copy serves only the test for a blank or placeholder title; the stored title
    // keeps its spacing.
    merged.title = (trimmedTitle.isEmpty() || trimmedTitle == u"Unknown Album") ? existing.title : incoming.title;
    merged.artists = (incoming.artists && !incoming.artists->isEmpty()) ? incoming.artists : existing.artists;
    merged.thumbnailURL = incoming.thumbnailURL ? incoming.thumbnailURL : existing.thumbnailURL;
    merged.year = incoming.year ? incoming.year : existing.year;
    merged.trackCount = incoming.trackCount ? incoming.trackCount : existing.trackCount;
    // An explicit target wins, incoming before existing. Without one, an "OLAK" id serves as the
    // target: existing "MPRE1" merged with incoming "OLAK1" gives id "MPRE1" and target "OLAK1",
    // so the album still matches under both.
    if (incoming.libraryTargetId)
        merged.libraryTargetId = incoming.libraryTargetId;
    else if (existing.libraryTargetId)
        merged.libraryTargetId = existing.libraryTargetId;
    else if (incoming.id.startsWith(u"OLAK"))
        merged.libraryTargetId = incoming.id;
    else if (existing.id.startsWith(u"OLAK"))
        merged.libraryTargetId = existing.id;
    return merged;
}

// Tells whether a pending edit in the expected direction is still open for one of the ids: an
// addition when the artist should be in the library, a removal when not. An empty list gives
// false.
bool LibraryContentReconciler::needsArtistReconciliation(const QStringList &artistIds, bool expectedInLibrary) const
{
    for (const QString &id : artistIds) {
        const QString key = Identity::artistKey(id);
        if (expectedInLibrary ? m_pendingAddedArtists.contains(key) : m_pendingRemovedArtistKeys.contains(key))
            return true;
    }
    return false;
}

// ---- Local edits ------------------------------------------------------------

void LibraryContentReconciler::addPlaylist(const Playlist &playlist, LibraryContentSnapshot &snapshot)
{
    const QString key = Identity::playlistKey(playlist.id);
    // A key must not be pending in both directions, or the next load would both hide and prepend
    // it. The opposite edit and its counter go first, then the new edit starts at 0, even when the
    // same playlist was added before.
    m_pendingRemovedPlaylistKeys.remove(key);
    m_pendingRemovedPlaylistMissCounts.remove(key);
    m_pendingAddedPlaylists.insert(key, playlist);
    m_pendingAddedPlaylistMatchCounts.insert(key, 0);

    snapshot.playlistIds.insert(playlist.id);
    // A playlist already shown is replaced where it stands; only a new one goes to the front.
    for (Playlist &shown : snapshot.playlists) {
        if (Identity::playlistKey(shown.id) == key) {
            shown = playlist;
            return;
        }
    }
    snapshot.playlists.prepend(playlist);
}

// Takes back a local addition without recording a removal, so a later load that lists the playlist
// will show it again.
void LibraryContentReconciler::discardAddedPlaylist(const QString &playlistId, LibraryContentSnapshot &snapshot)
{
    const QString key = Identity::playlistKey(playlistId);
    m_pendingAddedPlaylists.remove(key);
    m_pendingAddedPlaylistMatchCounts.remove(key);
    snapshot.playlistIds = Identity::removingPlaylist(playlistId, snapshot.playlistIds);
    snapshot.playlists.removeIf([&](const Playlist &shown) { return Identity::playlistKey(shown.id) == key; });
}

// Records the removal and drops the id but leaves the snapshot's playlist list alone, so the entry
// can stay on show until the next load is applied or removePlaylist takes it out.
void LibraryContentReconciler::removePlaylistId(const QString &playlistId, LibraryContentSnapshot &snapshot)
{
    const QString key = Identity::playlistKey(playlistId);
    m_pendingAddedPlaylists.remove(key);
    m_pendingAddedPlaylistMatchCounts.remove(key);
    m_pendingRemovedPlaylistKeys.insert(key);
    m_pendingRemovedPlaylistMissCounts.insert(key, 0);
    snapshot.playlistIds = Identity::removingPlaylist(playlistId, snapshot.playlistIds);
}

void LibraryContentReconciler::removePlaylist(const QString &playlistId, LibraryContentSnapshot &snapshot)
{
    removePlaylistId(playlistId, snapshot);
    const QString key = Identity::playlistKey(playlistId);
    snapshot.playlists.removeIf([&](const Playlist &shown) { return Identity::playlistKey(shown.id) == key; });
}

void LibraryContentReconciler::addAlbum(const Album &album, LibraryContentSnapshot &snapshot)
{
    const QStringList identities = Identity::albumIdentities(album);
    const QSet<QString> identitySetOfAlbum(identities.begin(), identities.end());
    // Walks a copy of the keys, since matches are erased on the way. A removal recorded under
    // another id still has to go if it shares an identity, otherwise it would keep hiding the
    // album just added.
    for (const QString &key : QList<QString>(m_pendingRemovedAlbumIdentities.keys())) {
        if (intersects(*m_pendingRemovedAlbumIdentities.find(key), identitySetOfAlbum)) {
            m_pendingRemovedAlbumIdentities.remove(key);
            m_pendingRemovedAlbumMissCounts.remove(key);
        }
    }
    // An earlier pending addition of the same album is dropped even if it was stored under a
    // different id. The new one then joins at the end of the order, so the next load puts it in
    // front.
    for (const QString &key : QList<QString>(m_pendingAddedAlbums.keys())) {
        if (Identity::albumsMatch(*m_pendingAddedAlbums.find(key), album)) {
            m_pendingAddedAlbums.remove(key);
            m_pendingAddedAlbumMatchCounts.remove(key);
        }
    }
    m_pendingAddedAlbums.insert(album.id, album);
    m_pendingAddedAlbumMatchCounts.insert(album.id, 0);

    for (Album &shown : snapshot.albums) {
        if (Identity::albumsMatch(shown, album)) {
            shown = album;
            return;
        }
    }
    snapshot.albums.prepend(album);
}

void LibraryContentReconciler::removeAlbum(const QString &albumId, const std::optional<QString> &targetPlaylistId,
                                           LibraryContentSnapshot &snapshot)
{
    // Both ids are remembered because a load may list the album under either one.
    QStringList identities{albumId};
    if (targetPlaylistId && *targetPlaylistId != albumId)
        identities.append(*targetPlaylistId);
    const QSet<QString> removed(identities.begin(), identities.end());
    for (const QString &key : QList<QString>(m_pendingAddedAlbums.keys())) {
        if (intersects(Identity::albumIdentities(*m_pendingAddedAlbums.find(key)), removed)) {
            m_pendingAddedAlbums.remove(key);
            m_pendingAddedAlbumMatchCounts.remove(key);
        }
    }
    // The target id is preferred as key, with both ids as the value: album "MPRE1" with target
    // "OLAK1" is stored under "OLAK1" and hides albums carrying either. Repeating the removal
    // replaces the entry and restarts its count.
    const QString key = targetPlaylistId.value_or(albumId);
    m_pendingRemovedAlbumIdentities.insert(key, identities);
    m_pendingRemovedAlbumMissCounts.insert(key, 0);
    snapshot.albums.removeIf(
        [&](const Album &shown) { return intersects(Identity::albumIdentities(shown), removed); });
}

// Changes the snapshot alone. With no pending record, the next applied load decides whether the
// show stays. A show already listed keeps its stored data.
void LibraryContentReconciler::addPodcast(const PodcastShow &show, LibraryContentSnapshot &snapshot)
{
    snapshot.podcastIds.insert(show.id);
    for (const PodcastShow &shown : std::as_const(snapshot.podcastShows)) {
        if (shown.id == show.id)
            return;
    }
    snapshot.podcastShows.prepend(show);
}

void LibraryContentReconciler::removePodcast(const QString &showId, LibraryContentSnapshot &snapshot)
{
    snapshot.podcastIds.remove(showId);
    snapshot.podcastShows.removeIf([&](const PodcastShow &shown) { return shown.id == showId; });
}

void LibraryContentReconciler::addArtist(const Artist &artist, const std::optional<QString> &libraryArtistId,
                                         LibraryContentSnapshot &snapshot)
{
    const QString key = Identity::artistKey(libraryArtistId.value_or(artist.id));
    // The stored copy carries the key as its id, so it compares equal to the canonical ids of a
    // load. Reducing the key a second time changes nothing for "UC" ids.
    const Artist stored = Identity::canonicalArtist(artist, key);
    m_pendingRemovedArtistKeys.remove(key);
    m_pendingRemovedArtistMissCounts.remove(key);
    m_pendingAddedArtists.insert(key, stored);
    m_pendingAddedArtistMatchCounts.insert(key, 0);

    snapshot.artistIds.insert(key);
    for (Artist &shown : snapshot.artists) {
        if (Identity::artistKey(shown.id) == key) {
            shown = stored;
            return;
        }
    }
    snapshot.artists.prepend(stored);
}

// With only an id there is no artist to show or to prepend later, so no addition is recorded. The
// id marks the artist as present until the next load rebuilds the set; a pending removal is
// cancelled so that it cannot hide the artist.
void LibraryContentReconciler::addArtistId(const QString &artistId, LibraryContentSnapshot &snapshot)
{
    const QString key = Identity::artistKey(artistId);
    m_pendingRemovedArtistKeys.remove(key);
    m_pendingRemovedArtistMissCounts.remove(key);
    snapshot.artistIds.insert(key);
}

void LibraryContentReconciler::removeArtist(const QString &artistId, LibraryContentSnapshot &snapshot)
{
    // Reducing to the key first lets a removal by "MPLAUC12" undo an addition recorded as "UC12".
    // The miss count starts at 0, so two full loads without the artist are needed to retire it.
    const QString key = Identity::artistKey(artistId);
    m_pendingAddedArtists.remove(key);
    m_pendingAddedArtistMatchCounts.remove(key);
    m_pendingRemovedArtistKeys.insert(key);
    m_pendingRemovedArtistMissCounts.insert(key, 0);
    snapshot.artistIds.remove(key);
    snapshot.artists.removeIf([&](const Artist &shown) { return Identity::artistKey(shown.id) == key; });
}

} // namespace tamro
