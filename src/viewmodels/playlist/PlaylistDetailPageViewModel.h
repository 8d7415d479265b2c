#pragma once

// The playlist and album page: what its header shows (kind, title, artist
// links, counts, the action row), the rows, playback from a row or the
// header, the library toggle, the row menus and the refine sheet. It holds
// the playlist view model and answers the window's playlist-page calls by
// forwarding to it. Sequences that outlive the page (playback, library
// writes, removals) are static tasks; playback holds the playlist view model
// itself, so leaving the page does not cut its queue short.

#include "PlaylistPageBase.h"
#include "RefinePlaylistSheetModel.h"

#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class PlaylistDetailPageViewModel : public PlaylistPageBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page factory")
    Q_PROPERTY(QString kindText READ kindText NOTIFY detailChanged)
    Q_PROPERTY(QString metadataText READ metadataText NOTIFY detailChanged)
    // [{name, isLink}]; empty: no author line.
    Q_PROPERTY(QVariantList headerArtists READ headerArtistRows NOTIFY detailChanged)
    // [{key, title, icon, enabled, prominent, destructive, tooltip}] in row order.
    Q_PROPERTY(QVariantList headerButtons READ headerButtonRows NOTIFY headerChanged)
    Q_PROPERTY(bool allowsLikeActions READ allowsLikeActions NOTIFY headerChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY nowPlayingChanged)
    Q_PROPERTY(tamro::RefinePlaylistSheetModel *refineSheet READ refineSheet CONSTANT)

public:
    struct HeaderButton
    {
        QString key;
        QString title;
        QString icon;
        bool enabled = true;
        bool prominent = false;
        bool destructive = false;
        QString tooltip = {};
    };

    // Takes `model`.
    PlaylistDetailPageViewModel(PlaylistDetailViewModel *model, PlaylistPageEnvironment environment,
                                QObject *parent = nullptr);
    ~PlaylistDetailPageViewModel() override;

    // Deleted playlists go here instead of closing the page.
    void setOnPlaylistDeleted(std::function<void()> callback) override { m_onPlaylistDeleted = std::move(callback); }

    QString kindText() const;
    QString metadataText() const;
    QList<Artist> headerArtists() const;
    QVariantList headerArtistRows() const;
    QList<HeaderButton> headerButtons() const;
    QVariantList headerButtonRows() const;
    bool allowsLikeActions() const;
    bool isPlaying() const;

    bool isInLibrary() const;
    bool isLibraryMutationInFlight() const { return m_libraryActivity.has_value(); }
    bool canRemoveTrack(const Song &song) const;
    // The playable songs, completed for the queue from the fallbacks.
    static QList<Song> playableTracks(const QList<Song> &tracks, const std::optional<QString> &fallbackArtist,
                                      const std::optional<Album> &fallbackAlbum);

    Q_INVOKABLE void playRow(int row);
    // The row's menu, owned by the caller's presentation; null when empty.
    Q_INVOKABLE QObject *rowMenu(int row);
    // The row's like control, owned by QML; null without a like store.
    Q_INVOKABLE QObject *likeButton(int row);
    Q_INVOKABLE void openRowArtist(int row, int link);
    Q_INVOKABLE void openHeaderArtist(int index);
    Q_INVOKABLE void triggerHeaderButton(const QString &key);

    void playAll();
    void addToQueue(bool next);
    void toggleSidebarPin();
    void toggleLibrary();
    void deletePlaylist();
    // Shows the refine sheet over the loaded tracks (Refine only).
    void openRefineSheet();
    RefinePlaylistSheetModel *refineSheet() const { return m_refineSheet; }

    // The playback sequence of the last gesture, while it runs (tests).
    TaskHandle<void> playbackTask() const { return m_playback; }
    TaskHandle<void> libraryTask() const { return m_libraryTask; }

signals:
    void headerChanged();
    void nowPlayingChanged();

private:
    static Task<void> runLoadAndPlay(std::shared_ptr<PlaylistDetailViewModel> model, QPointer<PlaylistPlaybackPort> player,
                                     QList<Song> initial, int start, MusicPlaybackIntent intent,
                                     std::optional<QString> fallbackArtist, Album fallbackAlbum);
    static Task<void> runLibraryToggle(QPointer<PlaylistDetailPageViewModel> self,
                                       QPointer<PlaylistLibraryPort> library, QUuid operationID,
                                       PlaylistDetail detail, Playlist playlist, bool wasInLibrary,
                                       std::function<void(bool)> haptic);
    static Task<void> runRemoval(QPointer<PlaylistDetailViewModel> model, QPointer<PlaylistLibraryPort> library,
                                 Song song);
    void finishLibraryActivity(const QUuid &operationID);
    void startPlayback(const QList<Song> &initial, int start, const PlaylistDetail &detail);
    void open(const NavigationDestination &value);
    std::optional<SidebarPinnedItem> pinItem() const;
    bool refineAvailable() const;

    std::function<void()> m_onPlaylistDeleted;
    RefineIntelligence *m_intelligence = nullptr;
    RefinePlaylistSheetModel *m_refineSheet = nullptr;
    TaskHandle<void> m_playback;
    TaskHandle<void> m_libraryTask;
    std::optional<QUuid> m_libraryActivity;
};

} // namespace tamro
