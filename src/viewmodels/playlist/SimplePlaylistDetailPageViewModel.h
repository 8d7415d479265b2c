#pragma once

// The plain playlist page of the legacy look: artwork, title, author, the
// song count, Play and Shuffle, and rows that play the loaded songs from
// themselves. Same view model as the main page; no queue completion, no
// remaining pages appended, no header actions beyond the two.

#include "PlaylistPageBase.h"

namespace tamro {

class SimplePlaylistDetailPageViewModel : public PlaylistPageBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page factory")
    Q_PROPERTY(QString authorName READ authorName NOTIFY detailChanged)
    Q_PROPERTY(QString trackCountText READ trackCountText NOTIFY detailChanged)
    Q_PROPERTY(bool canPlay READ canPlay NOTIFY detailChanged)

public:
    // Takes `model`.
    SimplePlaylistDetailPageViewModel(PlaylistDetailViewModel *model, PlaylistPageEnvironment environment,
                                      QObject *parent = nullptr);

    QString authorName() const;
    QString trackCountText() const;
    bool canPlay() const;

    // The playable songs in order, as they are.
    static QList<Song> playableTracks(const QList<Song> &tracks);

    Q_INVOKABLE void play();
    Q_INVOKABLE void shuffle();
    Q_INVOKABLE void playRow(int row);
    // The row's song menu; null for an unplayable song.
    Q_INVOKABLE QObject *rowMenu(int row);

    TaskHandle<void> playbackTask() const { return m_playback; }

private:
    static Task<void> runPlay(QPointer<PlaylistPlaybackPort> player, QList<Song> songs, int start);

    TaskHandle<void> m_playback;
};

} // namespace tamro
