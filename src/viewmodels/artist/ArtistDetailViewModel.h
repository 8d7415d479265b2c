#pragma once

// The state behind one artist page: the page data completed from the
// reference that opened it, the top songs it lists, the artist's full song
// list for playback (fetched once, kept for the page's life) and the
// subscription toggle. Loads never overlap: a load while one runs returns
// at once. Every await re-reads state, and checks the model is still alive.

#include "ArtistPorts.h"
#include "models/LoadingState.h"
#include "services/api/parsers/ArtistDetail.h"

#include <QObject>

namespace tamro {

class YTMusicClientProtocol;

class ArtistDetailViewModel : public QObject
{
    Q_OBJECT

public:
    ArtistDetailViewModel(Artist artist, YTMusicClientProtocol *client, ArtistSubscriptionPort *subscriptions,
                          QObject *parent = nullptr);

    Task<void> load();
    // Drops the shown detail and loads again.
    Task<void> refresh();
    Task<void> toggleSubscription();
    // The artist's full song list: cached, fetched, or the listed songs.
    Task<QList<Song>> getAllSongs();

    const LoadingState &loadingState() const { return m_loadingState; }
    const std::optional<ArtistDetail> &artistDetail() const { return m_artistDetail; }
    bool isSubscribing() const { return m_isSubscribing; }
    const std::optional<QString> &subscriptionError() const { return m_subscriptionError; }
    bool showAllSongs() const { return m_showAllSongs; }
    const std::optional<QList<Song>> &allSongs() const { return m_allSongs; }
    QList<Song> displayedSongs() const;
    const Artist &artist() const { return m_artist; }
    YTMusicClientProtocol *client() const { return m_client; }

    // The fetched detail completed from `opening`: name, artwork and kind
    // when the service left them out.
    static ArtistDetail merged(const ArtistDetail &fetched, const Artist &opening);

signals:
    void loadingStateChanged();
    void artistDetailChanged();
    void isSubscribingChanged();
    void subscriptionErrorChanged();
    void showAllSongsChanged();
    void allSongsChanged();

private:
    void setLoadingState(const LoadingState &state);
    void setArtistDetail(std::optional<ArtistDetail> detail);
    void setSubscribing(bool value);
    void setSubscriptionError(std::optional<QString> text);
    void setShowAllSongs(bool value);
    QList<Song> fallbackSongs() const;

    LoadingState m_loadingState = LoadingState::idle();
    std::optional<ArtistDetail> m_artistDetail;
    bool m_isSubscribing = false;
    std::optional<QString> m_subscriptionError;
    bool m_showAllSongs = false;
    Artist m_artist;
    YTMusicClientProtocol *m_client = nullptr;
    ArtistSubscriptionPort *m_subscriptions = nullptr;
    std::optional<QList<Song>> m_allSongs;
};

} // namespace tamro
