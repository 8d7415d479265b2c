/*
 * Gives read access to the library through getters over private fields, and changes it through
 * loads and optimistic operations. Content fields are written through assign(), which emits only
 * on a real change; loads and edits both end in applySnapshot() and its closing contentApplied.
 * The counters beside the data (library revision, per-playlist revision, account scope and
 * activation generations) let a caller compare an earlier number with the present one and see
 * whether what it knows is out of date.
 */
#pragma once

// The account's library as observable state: saved playlists, albums,
// artists and podcast shows, the uploads tile and the id sets other screens
// consult. Loads pass through the reconciler so local edits the service has
// not caught up with survive a reload. Main thread only.

#include "async/Task.h"
#include "models/LoadingState.h"
#include "models/library/LibraryContentReconciler.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>

namespace tamro {

class LibraryMutationBroadcaster;
class YTMusicClientProtocol;

class LibraryViewModel : public QObject
{
    Q_OBJECT

public:
    using AlbumsSource = LibraryContentParser::LibraryAlbumsSource;

    // Registers with `broadcaster` when one is given; nothing unregisters
    // (the broadcaster holds view models weakly). The client must outlive
    // this view model.
    LibraryViewModel(YTMusicClientProtocol &client, LibraryMutationBroadcaster *broadcaster,
                     QObject *parent = nullptr);
    ~LibraryViewModel() override;

    // The getters that return references expose live members, and the next applied snapshot
    // changes them: copy what is needed across a co_await.
    const LoadingState &loadingState() const { return m_loadingState; }
    const QList<Playlist> &playlists() const { return m_playlists; }
    const QList<Album> &albums() const { return m_albums; }
    const QList<Artist> &artists() const { return m_artists; }
    const QList<PodcastShow> &podcastShows() const { return m_podcastShows; }
    const std::optional<Playlist> &uploadedSongsPlaylist() const { return m_uploadedSongsPlaylist; }
    const QSet<QString> &libraryPlaylistIds() const { return m_libraryPlaylistIds; }
    const QSet<QString> &libraryPodcastIds() const { return m_libraryPodcastIds; }
    const QSet<QString> &libraryArtistIds() const { return m_libraryArtistIds; }
    const std::optional<QString> &libraryAccountScope() const { return m_libraryAccountScope; }
    // Moves only when activateAccountScope() empties the content, not when a first scope merely
    // labels it.
    std::uint64_t accountScopeGeneration() const { return m_accountScopeGeneration; }
    const std::optional<AlbumsSource> &libraryAlbumsSource() const { return m_libraryAlbumsSource; }
    std::uint64_t libraryStateRevision() const { return m_libraryStateRevision; }
    const QHash<QString, std::uint64_t> &playlistMutationRevisionByID() const { return m_playlistMutationRevisionByID; }
    // 0 when no local change of that playlist was recorded; edits to other playlists leave the
    // number alone.
    std::uint64_t playlistMutationRevision(const QString &playlistId) const;
    bool needsReloadOnActivation() const { return m_needsReloadOnActivation; }
    std::uint64_t activationReloadGeneration() const { return m_activationReloadGeneration; }
    // A copy, for questions only; edits go through the operations below.
    LibraryContentReconciler contentReconciler() const { return m_contentReconciler; }
    YTMusicClientProtocol &client() const { return m_client; }

    // The library has something to show, or a load has applied content.
    bool hasContent() const;
    LibraryContentSnapshot librarySnapshot() const;

    // Loading.
    Task<void> load();
    // Always moves the revision. During a running load it returns after queueing a reload, so
    // awaiting it does not then mean that fresh content has arrived.
    Task<void> refresh();
    // Does nothing unless markNeedsReloadOnActivation() was called since the last reload made
    // here.
    Task<void> reloadIfNeededOnActivation();
    void markNeedsReloadOnActivation();

    // An empty scope means no known account, and the same scope again is a no-op. A switch also
    // drops the answer of a load in flight, and starting a new load is left to the caller.
    void activateAccountScope(const std::optional<QString> &scope, bool isPrimary);

    // Optimistic operations; each applies one snapshot.
    void addToLibrary(const Playlist &playlist);
    void discardOptimisticPlaylist(const QString &playlistId);
    void removeFromLibraryPlaylist(const QString &playlistId);
    void addToLibrary(const Album &album);
    void removeFromLibraryAlbum(const QString &albumId, const std::optional<QString> &targetPlaylistId);
    void addToLibrary(const PodcastShow &podcast);
    void removeFromLibraryPodcast(const QString &podcastId);
    void addToLibrary(const Artist &artist, const std::optional<QString> &libraryArtistId);
    void addToLibrarySet(const QString &artistId);
    void removeFromLibraryArtist(const QString &artistId);

    // Reads the albums list only, so optimistic adds and removals count at once.
    bool isInLibrary(const QString &albumId, const std::optional<QString> &targetPlaylistId) const;

signals:
    void loadingStateChanged();
    void playlistsChanged();
    void albumsChanged();
    void artistsChanged();
    void podcastShowsChanged();
    void uploadedSongsPlaylistChanged();
    void libraryPlaylistIdsChanged();
    void libraryPodcastIdsChanged();
    void libraryArtistIdsChanged();
    void libraryAccountScopeChanged();
    void accountScopeGenerationChanged();
    void libraryAlbumsSourceChanged();
    void libraryStateRevisionChanged();
    void playlistMutationRevisionByIDChanged();
    void needsReloadAfterCurrentLoadChanged();
    void needsReloadOnActivationChanged();
    void activationReloadGenerationChanged();
    void contentReconcilerChanged();
    // Once per applied snapshot, after its fields were assigned.
    void contentApplied();

private:
    // The field is set before the signal, so slots read the new value. T is deduced from both
    // arguments, which must therefore have the same type: a bare std::nullopt will not do for an
    // optional field.
    template<class T, class Signal>
    void assign(T &field, const T &value, Signal changed)
    {
        if (field == value)
            return;
        field = value;
        emit(this->*changed)();
    }

    void setLoadingState(const LoadingState &state);
    void setNeedsReloadAfterCurrentLoad(bool value);
    void bumpRevision();
    void markPlaylistStateChanged(const QString &playlistId);
    void applySnapshot(const LibraryContentSnapshot &snapshot);
    void applyLibraryContent(const LibraryContentParser::LibraryContent &content);
    // Defined in the .cpp file, so it can be used only there.
    template<class Edit>
    void editContent(Edit edit);
    Task<void> finishDiscardedLoad();

    LoadingState m_loadingState = LoadingState::idle();
    QList<Playlist> m_playlists;
    QList<Album> m_albums;
    QList<Artist> m_artists;
    QList<PodcastShow> m_podcastShows;
    std::optional<Playlist> m_uploadedSongsPlaylist;
    QSet<QString> m_libraryPlaylistIds;
    QSet<QString> m_libraryPodcastIds;
    QSet<QString> m_libraryArtistIds;
    std::optional<QString> m_libraryAccountScope;
    std::uint64_t m_accountScopeGeneration = 0;
    std::optional<AlbumsSource> m_libraryAlbumsSource;
    // Moved by each local edit, refresh and account switch, not by a finished load.
    std::uint64_t m_libraryStateRevision = 0;
    // Keyed by LibraryContentIdentity::playlistKey(), not by the raw id.
    QHash<QString, std::uint64_t> m_playlistMutationRevisionByID;
    // Set by refresh() during a load and cleared just before the follow-up load starts.
    bool m_needsReloadAfterCurrentLoad = false;
    bool m_needsReloadOnActivation = false;
    std::uint64_t m_activationReloadGeneration = 0;
    // Belongs to the current account scope and is replaced when a switch empties the content.
    LibraryContentReconciler m_contentReconciler;
    YTMusicClientProtocol &m_client;
};

} // namespace tamro
