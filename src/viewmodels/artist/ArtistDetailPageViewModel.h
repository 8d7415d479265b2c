#pragma once

// The artist page: its header (type label, texts, Shuffle, Mix and
// Subscribe), the top songs, and the shelves in page order with their
// cards and "See all" links. Clicks come here: playback goes through the
// player port under an intent taken in the click, navigation pushes onto
// the page's stack.

#include "ArtistDetailViewModel.h"
#include "ArtistPageBase.h"
#include "widgets/PullToRefreshState.h"

#include <QVariantList>

#include <variant>

namespace tamro {

class ArtistDetailPageViewModel : public ArtistPageBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page factory")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY detailChanged)
    Q_PROPERTY(QString artistName READ artistName NOTIFY detailChanged)
    Q_PROPERTY(QString typeLabel READ typeLabel NOTIFY detailChanged)
    Q_PROPERTY(QString monthlyAudience READ monthlyAudience NOTIFY detailChanged)
    Q_PROPERTY(QString artistDescription READ artistDescription NOTIFY detailChanged)
    Q_PROPERTY(QUrl artworkUrl READ artworkUrl NOTIFY detailChanged)
    Q_PROPERTY(bool showsShuffle READ showsShuffle NOTIFY detailChanged)
    Q_PROPERTY(bool shuffleEnabled READ shuffleEnabled NOTIFY detailChanged)
    Q_PROPERTY(bool showsMix READ showsMix NOTIFY detailChanged)
    Q_PROPERTY(bool showsSubscribe READ showsSubscribe NOTIFY detailChanged)
    Q_PROPERTY(bool isSubscribed READ isSubscribed NOTIFY detailChanged)
    Q_PROPERTY(bool isSubscribing READ isSubscribing NOTIFY isSubscribingChanged)
    Q_PROPERTY(QString subscribeText READ subscribeText NOTIFY detailChanged)
    Q_PROPERTY(QString songsTitle READ songsTitle NOTIFY detailChanged)
    Q_PROPERTY(bool songsSeeAll READ songsSeeAll NOTIFY detailChanged)
    // Rows: {title, artists, album, duration, videoId, thumbnailUrl, isExplicit}.
    Q_PROPERTY(QVariantList topSongs READ topSongRows NOTIFY detailChanged)
    // Shelves in page order: {key, title, card, seeAll, items}; an item is
    // {title, subtitle, imageUrl, isLive}.
    Q_PROPERTY(QVariantList shelves READ shelfRows NOTIFY detailChanged)
    Q_PROPERTY(tamro::PullToRefreshController *pullToRefresh READ pullToRefresh CONSTANT)

public:
    // How a shelf draws its items.
    enum class Card { album, playlist, smallPlaylist, artist, relatedArtist, episode, podcast };
    Q_ENUM(Card)

    struct Shelf
    {
        QString key;
        // As the service or the page names it, untranslated.
        QString title;
        Card card = Card::album;
        ArtistShelfKind kind = ArtistShelfKind::albums;
        std::variant<QList<Album>, QList<Playlist>, QList<Artist>, QList<ArtistEpisode>, QList<PodcastShow>> items;
    };

    ArtistDetailPageViewModel(Artist artist, YTMusicClientProtocol *client, ArtistServices services,
                              FeedAccountPort *account, QObject *parent = nullptr);
    ~ArtistDetailPageViewModel() override;

    ArtistDetailViewModel *viewModel() const { return m_model; }
    const LoadingState &pageLoadingState() const override { return m_model->loadingState(); }

    QString title() const { return m_artist.name; }
    bool hasDetail() const { return m_model->artistDetail().has_value(); }
    QString artistName() const;
    QString typeLabel() const;
    QString monthlyAudience() const;
    QString artistDescription() const;
    QUrl artworkUrl() const;
    bool showsShuffle() const;
    bool shuffleEnabled() const;
    bool showsMix() const;
    bool showsSubscribe() const;
    bool isSubscribed() const;
    bool isSubscribing() const { return m_model->isSubscribing(); }
    QString subscribeText() const;
    QString songsTitle() const;
    bool songsSeeAll() const;
    QVariantList topSongRows() const;
    QVariantList shelfRows() const;
    PullToRefreshController *pullToRefresh() const { return m_pull; }

    // The shelves below the songs, in page order.
    QList<Shelf> shelves() const;
    // Where a shelf's "See all" leads; none without a link.
    std::optional<NavigationDestination> seeAllDestination(const Shelf &shelf) const;
    static ArtistShelfKind albumShelfKind(const QString &title);
    static Playlist playlistFromAlbum(const Album &album);
    TopSongsDestination topSongsDestination() const;

    Q_INVOKABLE void retry();
    Q_INVOKABLE void shuffleAllSongs();
    Q_INVOKABLE void playMix();
    Q_INVOKABLE void toggleSubscription();
    Q_INVOKABLE void playTopSong(int displayedIndex);
    Q_INVOKABLE void openTopSongs();
    Q_INVOKABLE void openSeeAll(int shelf);
    // A card click: opens the item, or plays an episode.
    Q_INVOKABLE void activate(int shelf, int item);
    // The item menus of a top song row and of a shelf's card; null without
    // item menus, and for an episode card, which has none.
    Q_INVOKABLE QObject *topSongMenu(int displayedIndex);
    Q_INVOKABLE QObject *cardMenu(int shelf, int item);
    // A top song row's like control; null without a like store.
    Q_INVOKABLE QObject *topSongLike(int displayedIndex) const;

    // The start index in `all` of the clicked song, given how often it
    // occurred among the rows above it.
    static int startIndex(const QList<Song> &all, const Song &song, int sameSongCount, int sameVideoCount,
                          int displayedIndex);

signals:
    void detailChanged();
    void isSubscribingChanged();

protected:
    Task<void> loadForAppearance() override { return m_model->load(); }

private:
    void playTopSong(const Song &song, int displayedIndex);
    static Task<void> runLoad(QPointer<ArtistDetailViewModel> model);
    static Task<void> runRefresh(QPointer<ArtistDetailViewModel> model);
    static Task<void> runToggle(QPointer<ArtistDetailViewModel> model);
    static Task<void> runShuffle(QPointer<ArtistDetailViewModel> model, ArtistPlaybackPort *playback,
                                 MusicPlaybackIntent intent, quint32 seed);
    static Task<void> runTopSong(QPointer<ArtistDetailViewModel> model, ArtistPlaybackPort *playback, Song song,
                                 MusicPlaybackIntent intent, int sameSongCount, int sameVideoCount,
                                 int displayedIndex);

    Artist m_artist;
    ArtistServices m_services;
    QPointer<FeedAccountPort> m_account;
    ArtistDetailViewModel *m_model = nullptr;
    PullToRefreshController *m_pull = nullptr;
};

} // namespace tamro
