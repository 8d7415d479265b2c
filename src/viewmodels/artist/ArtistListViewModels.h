#pragma once

// The three lists behind an artist page's links: all top songs, the
// discography grid and the episodes list. Each loads once through the
// client; a load while one runs returns at once, and a cancelled load
// leaves the list it had.

#include "async/Task.h"
#include "models/LoadingState.h"
#include "models/NavigationDestination.h"

#include <QObject>

namespace tamro {

class YTMusicClientProtocol;

// Shows the songs it was given at once and replaces them with the full
// list once; never fails visibly: every outcome ends loaded.
class TopSongsViewModel : public QObject
{
    Q_OBJECT
public:
    TopSongsViewModel(TopSongsDestination destination, YTMusicClientProtocol *client, QObject *parent = nullptr);
    Task<void> load();
    const LoadingState &loadingState() const { return m_loadingState; }
    const QList<Song> &songs() const { return m_songs; }
    const TopSongsDestination &destination() const { return m_destination; }
    YTMusicClientProtocol *client() const { return m_client; }

signals:
    void loadingStateChanged();
    void songsChanged();

private:
    void setLoadingState(const LoadingState &state);
    LoadingState m_loadingState = LoadingState::idle();
    QList<Song> m_songs;
    TopSongsDestination m_destination;
    YTMusicClientProtocol *m_client = nullptr;
};

class ArtistDiscographyViewModel : public QObject
{
    Q_OBJECT
public:
    ArtistDiscographyViewModel(ArtistSeeAllDestination destination, YTMusicClientProtocol *client,
                               QObject *parent = nullptr);
    Task<void> load();
    const LoadingState &loadingState() const { return m_loadingState; }
    const QList<Album> &albums() const { return m_albums; }
    const ArtistSeeAllDestination &destination() const { return m_destination; }
    YTMusicClientProtocol *client() const { return m_client; }

signals:
    void loadingStateChanged();
    void albumsChanged();

private:
    void setLoadingState(const LoadingState &state);
    LoadingState m_loadingState = LoadingState::idle();
    QList<Album> m_albums;
    ArtistSeeAllDestination m_destination;
    YTMusicClientProtocol *m_client = nullptr;
};

class ArtistEpisodesListViewModel : public QObject
{
    Q_OBJECT
public:
    ArtistEpisodesListViewModel(ArtistSeeAllDestination destination, YTMusicClientProtocol *client,
                                QObject *parent = nullptr);
    Task<void> load();
    const LoadingState &loadingState() const { return m_loadingState; }
    const QList<ArtistEpisode> &episodes() const { return m_episodes; }
    const ArtistSeeAllDestination &destination() const { return m_destination; }

signals:
    void loadingStateChanged();
    void episodesChanged();

private:
    void setLoadingState(const LoadingState &state);
    LoadingState m_loadingState = LoadingState::idle();
    QList<ArtistEpisode> m_episodes;
    ArtistSeeAllDestination m_destination;
    YTMusicClientProtocol *m_client = nullptr;
};

} // namespace tamro
