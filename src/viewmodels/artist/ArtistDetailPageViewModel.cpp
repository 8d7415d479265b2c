/*
 * Presents one artist's page: it turns the detail loaded by m_model into texts, flags and rows,
 * and turns clicks, given as indexes, into navigation, menus or playback. The getters read the
 * model at each call, and detailChanged tells the view to read them again. shelves() is the single
 * source of shelf order, so an index from shelfRows() means the same shelf in openSeeAll(),
 * activate() and cardMenu() as long as the detail is unchanged. Playing a top song or shuffling
 * takes an intent first, loads the full song list and gives up if another intent has begun
 * meanwhile.
 */
#include "ArtistDetailPageViewModel.h"

#include "ItemMenuBuilder.h"
#include "platform/localization/FollowLanguage.h"
#include "feed/FeedItemPresentation.h"
#include "models/Thumbnails.h"
#include "platform/diagnostics/HapticService.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>

namespace tamro {

namespace {

// translate() returns its source text when the catalogue has no entry, so an unknown title comes
// through unchanged.
QString serviceText(const QString &title)
{
    return QCoreApplication::translate("ServiceStrings", title.toUtf8().constData());
}

// A shelf title of ours (the parser's fallback for an untitled carousel) in
// the in-app language. The service's titles are in no catalogue and stay as
// sent; one equal to a fallback is in the service's language, which is the
// in-app one.
QString shelfTitle(const QString &title)
{
    return QCoreApplication::translate("ArtistShelf", title.toUtf8().constData());
}

// An empty URL stands for both a missing image and one for which no high-quality URL can be made.
QUrl artistArtwork(const std::optional<QUrl> &url)
{
    if (!url)
        return {};
    return highQualityThumbnailURL(*url).value_or(QUrl());
}

// Every card has the same four keys whatever its item type, with missing values turned into an
// empty string or URL, so QML never reads undefined.
QVariantMap cardRow(const QString &title, const std::optional<QString> &subtitle, const std::optional<QUrl> &image,
                 bool isLive = false)
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("subtitle"), subtitle.value_or(QString())},
            {QStringLiteral("imageUrl"), artistArtwork(image)},
            {QStringLiteral("isLive"), isLive}};
}

// The author wins over the track count. Without a named author, a count of 1 gives "1 song" and 12
// gives "12 songs"; with neither there is no subtitle.
std::optional<QString> playlistCardSubtitle(const Playlist &playlist)
{
    if (playlist.author && !playlist.author->name.isEmpty())
        return playlist.author->name;
    if (playlist.trackCount)
        return *playlist.trackCount == 1 ? ArtistDetailPageViewModel::tr("1 song")
                                         : ArtistDetailPageViewModel::tr("%1 songs").arg(*playlist.trackCount);
    return std::nullopt;
}

} // namespace

// The initialisers depend on their order: m_artist must copy the artist before m_model moves it
// away, and m_services must be filled before m_model reads its subscriptions. C++ runs them in the
// order the class declares the members, so that declaration order has to be kept.
ArtistDetailPageViewModel::ArtistDetailPageViewModel(Artist artist, YTMusicClientProtocol *client,
                                                     ArtistServices services, FeedAccountPort *account,
                                                     QObject *parent)
    : ArtistPageBase(parent)
    , m_artist(artist)
    , m_services(std::move(services))
    , m_account(account)
    , m_model(new ArtistDetailViewModel(std::move(artist), client, m_services.subscriptions, this))
    , m_pull(new PullToRefreshController(this))
{
    followLanguage(this, &ArtistDetailPageViewModel::detailChanged);
    // The stored action holds a guarded pointer, so a pull after the view model is gone does
    // nothing.
    m_pull->setAction([model = QPointer<ArtistDetailViewModel>(m_model)] { return runRefresh(model); });
    connect(m_model, &ArtistDetailViewModel::loadingStateChanged, this, &ArtistPageBase::loadingStateChanged);
    connect(m_model, &ArtistDetailViewModel::artistDetailChanged, this, &ArtistDetailPageViewModel::detailChanged);
    connect(m_model, &ArtistDetailViewModel::isSubscribingChanged, this,
            &ArtistDetailPageViewModel::isSubscribingChanged);
    // An account change can alter whether personal actions are allowed, and with it
    // showsSubscribe().
    if (account)
        connect(account, &FeedAccountPort::changed, this, &ArtistDetailPageViewModel::detailChanged);
    // The bar knows this artist is on screen.
    connect(this, &ArtistPageBase::playerBarChanged, this, [this] {
        // The bar may have been set to null. The id is that of the artist the page was opened
        // with, so it is available before any detail has loaded.
        if (playerBar())
            playerBar()->setCurrentRouteArtistId(m_artist.id);
    });
}

ArtistDetailPageViewModel::~ArtistDetailPageViewModel() = default;

QString ArtistDetailPageViewModel::artistName() const
{
    // hasDetail() comes before each use of artistDetail() in these getters, because the result is
    // dereferenced. Until a detail is loaded they answer with empty values.
    return hasDetail() ? m_model->artistDetail()->artist.name : QString();
}

QString ArtistDetailPageViewModel::typeLabel() const
{
    if (!hasDetail())
        return {};
    switch (m_model->artistDetail()->artist.profileKind) {
    case ArtistProfileKind::artist: return tr("Artist");
    case ArtistProfileKind::profile: return tr("Profile");
    // An unknown kind falls through to the empty text, so no label is claimed for it.
    case ArtistProfileKind::unknown: break;
    }
    return {};
}

QString ArtistDetailPageViewModel::monthlyAudience() const
{
    return hasDetail() ? m_model->artistDetail()->monthlyAudience.value_or(QString()) : QString();
}

QString ArtistDetailPageViewModel::artistDescription() const
{
    return hasDetail() ? m_model->artistDetail()->description.value_or(QString()) : QString();
}

QUrl ArtistDetailPageViewModel::artworkUrl() const
{
    return hasDetail() ? artistArtwork(m_model->artistDetail()->thumbnailURL) : QUrl();
}

bool ArtistDetailPageViewModel::showsShuffle() const
{
    // Only the artist kind offers shuffle; a profile or an unknown kind does not, even when it has
    // songs.
    return hasDetail() && m_model->artistDetail()->artist.profileKind == ArtistProfileKind::artist;
}

bool ArtistDetailPageViewModel::shuffleEnabled() const
{
    // An empty preview with more songs to fetch still counts, because runShuffle() loads the full
    // list before it plays.
    return hasDetail() && (!m_model->artistDetail()->songs.isEmpty() || m_model->artistDetail()->hasMoreSongs);
}

bool ArtistDetailPageViewModel::showsMix() const
{
    return hasDetail() && m_model->artistDetail()->mixPlaylistId.has_value();
}

bool ArtistDetailPageViewModel::showsSubscribe() const
{
    // Needs a channel to subscribe to and an account that allows personal actions. Without an
    // account port the button stays hidden.
    return hasDetail() && m_model->artistDetail()->channelId && m_account && m_account->allowsPersonalActions();
}

bool ArtistDetailPageViewModel::isSubscribed() const
{
    return hasDetail() && m_model->artistDetail()->isSubscribed;
}

QString ArtistDetailPageViewModel::subscribeText() const
{
    if (!hasDetail())
        return {};
    const ArtistDetail &detail = *m_model->artistDetail();
    // The service's own button text is preferred and ours is the fallback. The count is appended
    // after a space: "Subscribe" with a count of "1.2M" becomes "Subscribe 1.2M".
    QString text = detail.isSubscribed ? detail.subscribedButtonText.value_or(tr("Subscribed"))
                                       : detail.unsubscribedButtonText.value_or(tr("Subscribe"));
    if (detail.subscriberCount && !detail.subscriberCount->isEmpty())
        text += u' ' + *detail.subscriberCount;
    return text;
}

QString ArtistDetailPageViewModel::songsTitle() const
{
    if (hasDetail() && m_model->artistDetail()->songsSectionTitle)
        return serviceText(*m_model->artistDetail()->songsSectionTitle);
    return tr("Top songs");
}

bool ArtistDetailPageViewModel::songsSeeAll() const
{
    // Five songs with nothing more to fetch give no link; a sixth song or a further page does.
    return hasDetail() && (m_model->artistDetail()->songs.size() > 5 || m_model->artistDetail()->hasMoreSongs);
}

QVariantList ArtistDetailPageViewModel::topSongRows() const
{
    return artistSongRows(m_model->displayedSongs());
}

ArtistShelfKind ArtistDetailPageViewModel::albumShelfKind(const QString &title)
{
    // The space in " ep" keeps words that merely contain the letters apart: "Deep Cuts" stays an
    // album shelf, while "Singles & EPs" and "EPs" count as singles. The kind decides which
    // endpoint seeAllDestination() looks up.
    const QString lower = title.toLower();
    if (lower.contains(QLatin1String("single")) || lower.contains(QLatin1String(" ep"))
        || lower.startsWith(QLatin1String("ep")))
        return ArtistShelfKind::singles;
    return ArtistShelfKind::albums;
}

Playlist ArtistDetailPageViewModel::playlistFromAlbum(const Album &album)
{
    Playlist playlist = FeedItemPresentation::albumPlaylist(album);
    playlist.canDelete = false;
    return playlist;
}

QList<ArtistDetailPageViewModel::Shelf> ArtistDetailPageViewModel::shelves() const
{
    // Episodes come first and podcasts last, with the other shelves between them. An empty list
    // adds no shelf, so the indexes count just the shelves that are shown.
    QList<Shelf> result;
    if (!hasDetail())
        return result;
    const ArtistDetail &detail = *m_model->artistDetail();
    const QString episodesTitle = QCoreApplication::translate("ArtistShelf", "Latest episodes");
    if (!detail.episodes.isEmpty())
        result.append({QStringLiteral("fixed:episodes"), episodesTitle, Card::episode, ArtistShelfKind::episodes,
                       detail.episodes});
    // Ordered sections replace the four fixed lists in the else branch; the two are never mixed.
    // They keep the order in which the detail holds them.
    if (!detail.orderedSections.isEmpty()) {
        for (const ArtistDetailSection &section : detail.orderedSections) {
            // Each accessor gives null when the section holds another type, so the first match
            // decides the card. A section that matches none of the three is skipped. The kind is
            // taken from the title as sent, before translation.
            if (const QList<Album> *albums = section.content.asAlbums())
                result.append(
                    {section.id(), shelfTitle(section.title), Card::album, albumShelfKind(section.title), *albums});
            else if (const QList<Playlist> *playlists = section.content.asPlaylists())
                result.append(
                    {section.id(), shelfTitle(section.title), Card::playlist, ArtistShelfKind::playlistsByArtist,
                     *playlists});
            else if (const QList<Artist> *artists = section.content.asArtists())
                result.append({section.id(), shelfTitle(section.title), Card::artist, ArtistShelfKind::relatedArtists,
                               *artists});
        }
    } else {
        // The "fixed:" keys are constants, so a shelf keeps its key when the language changes its
        // title.
        if (!detail.albums.isEmpty())
            result.append({QStringLiteral("fixed:albums"), QCoreApplication::translate("ArtistShelf", "Albums"),
                           Card::album, ArtistShelfKind::albums, detail.albums});
        if (!detail.singles.isEmpty())
            result.append({QStringLiteral("fixed:singles"), QCoreApplication::translate("ArtistShelf", "Singles & EPs"),
                           Card::album, ArtistShelfKind::singles, detail.singles});
        // The small card differs from the one used for ordered sections: shelfRows() gives it no
        // subtitle.
        if (!detail.playlistsByArtist.isEmpty())
            result.append({QStringLiteral("fixed:playlists"), QCoreApplication::translate("ArtistShelf", "Playlists"),
                           Card::smallPlaylist, ArtistShelfKind::playlistsByArtist, detail.playlistsByArtist});
        if (!detail.relatedArtists.isEmpty())
            result.append({QStringLiteral("fixed:related"),
                           QCoreApplication::translate("ArtistShelf", "Fans might also like"), Card::relatedArtist,
                           ArtistShelfKind::relatedArtists, detail.relatedArtists});
    }
    if (!detail.podcasts.isEmpty())
        result.append({QStringLiteral("fixed:podcasts"), QCoreApplication::translate("ArtistShelf", "Podcasts"),
                       Card::podcast, ArtistShelfKind::podcasts, detail.podcasts});
    return result;
}

std::optional<NavigationDestination> ArtistDetailPageViewModel::seeAllDestination(const Shelf &shelf) const
{
    if (!hasDetail())
        return std::nullopt;
    const ArtistDetail &detail = *m_model->artistDetail();
    // Endpoints are stored per kind, not per shelf, so two shelves of the same kind lead to the
    // same one. No entry means no link.
    const auto found = detail.moreEndpoints.constFind(shelf.kind);
    if (found == detail.moreEndpoints.cend())
        return std::nullopt;
    const ShelfMoreEndpoint &endpoint = *found;
    const QString &artistName = detail.artist.name;
    switch (endpoint.pageType) {
    case ShelfMoreEndpoint::PageType::artist:
        // Routed by page type this opens the episodes list, which can only
        // show episodes: a link on any other shelf would lead nowhere.
        if (shelf.kind != ArtistShelfKind::episodes)
            return std::nullopt;
        return ArtistSeeAllDestination{artistName, shelf.title, endpoint};
    case ShelfMoreEndpoint::PageType::discography:
        return ArtistSeeAllDestination{artistName, shelf.title, endpoint};
    case ShelfMoreEndpoint::PageType::playlist: {
        // Built from the endpoint and the shelf title alone; other fields keep their defaults. The
        // author's id is derived from the name and a fixed tag rather than taken from
        // detail.artist.id.
        Playlist playlist;
        playlist.id = endpoint.browseId;
        playlist.title = shelf.title;
        Artist author;
        author.id = Artist::inlineId(artistName, QStringLiteral("playlist-author"));
        author.name = artistName;
        playlist.author = author;
        playlist.canDelete = false;
        return playlist;
    }
    }
    return std::nullopt;
}

QVariantList ArtistDetailPageViewModel::shelfRows() const
{
    QVariantList rows;
    for (const Shelf &shelf : shelves()) {
        QVariantList items;
        // Each shelf holds one typed list in a variant. The generic lambda is compiled once per
        // list type and picks the card fields by item type.
        std::visit(
            [&](const auto &list) {
                for (const auto &item : list) {
                    using T = std::decay_t<decltype(item)>;
                    if constexpr (std::is_same_v<T, Album>) {
                        items.append(cardRow(item.title, item.year, item.thumbnailURL));
                    } else if constexpr (std::is_same_v<T, Playlist>) {
                        // Playlist and artist items carry a subtitle only on their full card; the
                        // small playlist and related-artist cards leave it empty.
                        items.append(cardRow(item.title,
                                          shelf.card == Card::playlist ? playlistCardSubtitle(item) : std::nullopt,
                                          item.thumbnailURL));
                    } else if constexpr (std::is_same_v<T, Artist>) {
                        items.append(cardRow(item.name, shelf.card == Card::artist ? item.subtitle : std::nullopt,
                                          item.thumbnailURL));
                    } else if constexpr (std::is_same_v<T, ArtistEpisode>) {
                        items.append(cardRow(item.title, item.subtitle, item.thumbnailURL, item.isLive));
                    } else {
                        // The remaining item type is the podcast show, which is given a title and
                        // an image.
                        items.append(cardRow(item.title, std::nullopt, item.thumbnailURL));
                    }
                }
            },
            shelf.items);
        // The seeAll flag asks the same function that openSeeAll() uses, so the link appears
        // exactly where a click has a destination. The card kind crosses into QML as a plain
        // number.
        rows.append(QVariantMap{{QStringLiteral("key"), shelf.key},
                                {QStringLiteral("title"), shelf.title},
                                {QStringLiteral("card"), int(shelf.card)},
                                {QStringLiteral("seeAll"), seeAllDestination(shelf).has_value()},
                                {QStringLiteral("items"), items}});
    }
    return rows;
}

TopSongsDestination ArtistDetailPageViewModel::topSongsDestination() const
{
    TopSongsDestination destination;
    if (!hasDetail())
        return destination;
    const ArtistDetail &detail = *m_model->artistDetail();
    destination.artistId = detail.artist.id;
    destination.artistName = detail.artist.name;
    // Uses the title as the page shows it, already translated, so both pages carry the same
    // heading.
    destination.title = songsTitle();
    destination.songs = detail.songs;
    destination.songsBrowseId = detail.songsBrowseId;
    destination.songsParams = detail.songsParams;
    return destination;
}

void ArtistDetailPageViewModel::retry()
{
    detach(runLoad(m_model));
}

void ArtistDetailPageViewModel::shuffleAllSongs()
{
    if (!m_services.playback || !shuffleEnabled())
        return;
    // Taken at the click, before any wait, so that runShuffle() can tell whether another intent
    // was begun while the songs were loading.
    const MusicPlaybackIntent intent = m_services.playback->beginIntent();
    // Without a seed source the seed is 0, and the same song list is then shuffled into the same
    // order each time.
    const quint32 seed = m_services.shuffleSeed ? m_services.shuffleSeed() : 0;
    detach(runShuffle(m_model, m_services.playback, intent, seed));
}

void ArtistDetailPageViewModel::playMix()
{
    if (!m_services.playback || !showsMix())
        return;
    const MusicPlaybackIntent intent = m_services.playback->beginIntent();
    // Dereferencing the mix id relies on the showsMix() test above, which requires both a detail
    // and an id.
    detach(m_services.playback->playMix(*m_model->artistDetail()->mixPlaylistId, std::nullopt, intent));
}

void ArtistDetailPageViewModel::toggleSubscription()
{
    // The feedback answers the click itself; it comes before the request and does not depend on
    // its result.
    HapticService::perform(HapticService::FeedbackType::toggle);
    detach(runToggle(m_model));
}

void ArtistDetailPageViewModel::playTopSong(int displayedIndex)
{
    const QList<Song> rows = m_model->displayedSongs();
    // A row that has gone since the view drew it is ignored.
    if (displayedIndex >= 0 && displayedIndex < rows.size())
        playTopSong(rows[displayedIndex], displayedIndex);
}

void ArtistDetailPageViewModel::playTopSong(const Song &song, int displayedIndex)
{
    if (!m_services.playback)
        return;
    const MusicPlaybackIntent intent = m_services.playback->beginIntent();
    // Which occurrence of the song was clicked, from the rows as they are.
    const QList<Song> rows = m_model->displayedSongs();
    // Counts the equal rows above the clicked one. With rows A, B, A and a click on index 2, one A
    // lies above, so the second A was meant. sameVideo also counts rows that share the video but
    // have another id, as a looser second try.
    int sameSong = 0;
    int sameVideo = 0;
    // The bound is the smaller of the two because a menu may pass an index remembered from a
    // longer list.
    for (int i = 0; i < std::min(displayedIndex, int(rows.size())); ++i) {
        sameSong += rows[i].id == song.id && rows[i].videoId == song.videoId ? 1 : 0;
        sameVideo += rows[i].videoId == song.videoId ? 1 : 0;
    }
    detach(runTopSong(m_model, m_services.playback, song, intent, sameSong, sameVideo, displayedIndex));
}

int ArtistDetailPageViewModel::startIndex(const QList<Song> &all, const Song &song, int sameSongCount,
                                          int sameVideoCount, int displayedIndex)
{
    // Finds the clicked row again in the full list. If that list is X, A, B, A and sameSongCount
    // is 1, the positions of A are 1 and 3, and the result is 3.
    QList<int> sameSong;
    QList<int> sameVideo;
    for (int i = 0; i < all.size(); ++i) {
        if (all[i].videoId != song.videoId)
            continue;
        sameVideo.append(i);
        if (all[i].id == song.id)
            sameSong.append(i);
    }
    // The tries go from strict to loose: same id and video, then same video, then the displayed
    // position, then the first song. With a single A at position 1 and a count of 1, both lists
    // are too short and the displayed index is used.
    if (sameSongCount >= 0 && sameSongCount < sameSong.size())
        return sameSong[sameSongCount];
    if (sameVideoCount >= 0 && sameVideoCount < sameVideo.size())
        return sameVideo[sameVideoCount];
    if (displayedIndex >= 0 && displayedIndex < all.size())
        return displayedIndex;
    return 0;
}

void ArtistDetailPageViewModel::openTopSongs()
{
    if (songsSeeAll())
        open(topSongsDestination());
}

void ArtistDetailPageViewModel::openSeeAll(int index)
{
    // The index counts shelves as shelfRows() lists them. The destination is worked out anew, so a
    // link that no longer exists does nothing.
    const QList<Shelf> all = shelves();
    if (index < 0 || index >= all.size())
        return;
    if (std::optional<NavigationDestination> destination = seeAllDestination(all[index]))
        open(*destination);
}

void ArtistDetailPageViewModel::activate(int shelfIndex, int item)
{
    const QList<Shelf> all = shelves();
    if (shelfIndex < 0 || shelfIndex >= all.size())
        return;
    std::visit(
        [&](const auto &list) {
            // The item is checked here rather than earlier because the list's type and length are
            // known only inside the visit.
            if (item < 0 || item >= list.size())
                return;
            using T = std::decay_t<decltype(list.first())>;
            if constexpr (std::is_same_v<T, Album>) {
                // An album has no destination of its own in this method: it opens as a playlist
                // that cannot be deleted.
                open(playlistFromAlbum(list[item]));
            } else if constexpr (std::is_same_v<T, ArtistEpisode>) {
                if (!m_services.playback)
                    return;
                // An episode card plays at once instead of opening a page.
                const MusicPlaybackIntent intent = m_services.playback->beginIntent();
                detach(m_services.playback->playEpisode(list[item], intent));
            } else {
                // Playlists, artists and podcast shows are passed to open() as they are.
                open(list[item]);
            }
        },
        all[shelfIndex].items);
}

QObject *ArtistDetailPageViewModel::topSongMenu(int displayedIndex)
{
    const QList<Song> rows = m_model->displayedSongs();
    // Null means no menu, either because no menu services are set or because the row is gone.
    if (!itemMenus() || displayedIndex < 0 || displayedIndex >= rows.size())
        return nullptr;
    // A copy, since the callback below keeps it and the rows may change while the menu is open.
    const Song song = rows[displayedIndex];
    MenuContext context = menuContext(m_model->client());
    // The menu's Play is the row's click, for the song the menu was opened on.
    context.play = [self = QPointer<ArtistDetailPageViewModel>(this), song, displayedIndex] {
        if (self)
            self->playTopSong(song, displayedIndex);
    };
    // The user is on the artist's page already.
    const SongMenuOptions options{std::nullopt, false, true};
    return ItemMenuBuilder::songMenu(song, options, context, this);
}

QObject *ArtistDetailPageViewModel::topSongLike(int displayedIndex) const
{
    const QList<Song> rows = m_model->displayedSongs();
    if (displayedIndex < 0 || displayedIndex >= rows.size())
        return nullptr;
    return likeControl(rows[displayedIndex]);
}

QObject *ArtistDetailPageViewModel::cardMenu(int shelfIndex, int item)
{
    const QList<Shelf> all = shelves();
    if (!itemMenus() || shelfIndex < 0 || shelfIndex >= all.size())
        return nullptr;
    const MenuContext context = menuContext(m_model->client());
    // The return type is spelled out because the branches yield different types, nullptr among
    // them. Episodes have no menu and end in the last branch.
    return std::visit(
        [&](const auto &list) -> QObject * {
            if (item < 0 || item >= list.size())
                return nullptr;
            using T = std::decay_t<decltype(list.first())>;
            if constexpr (std::is_same_v<T, Album>)
                return ItemMenuBuilder::albumMenu(list[item], false, context, this);
            else if constexpr (std::is_same_v<T, Playlist>)
                return ItemMenuBuilder::playlistMenu(list[item], context, this);
            else if constexpr (std::is_same_v<T, Artist>)
                return ItemMenuBuilder::artistMenu(list[item], context, this);
            else if constexpr (std::is_same_v<T, PodcastShow>)
                return ItemMenuBuilder::showMenu(list[item], context, this);
            else
                return nullptr;
        },
        all[shelfIndex].items);
}

Task<void> ArtistDetailPageViewModel::runLoad(QPointer<ArtistDetailViewModel> model)
{
    // The task holds no ownership of the model, so one destroyed before the task runs turns the
    // load into nothing. runRefresh() and runToggle() follow the same rule.
    if (model)
        co_await model->load();
}

Task<void> ArtistDetailPageViewModel::runRefresh(QPointer<ArtistDetailViewModel> model)
{
    if (model)
        co_await model->refresh();
}

Task<void> ArtistDetailPageViewModel::runToggle(QPointer<ArtistDetailViewModel> model)
{
    if (model)
        co_await model->toggleSubscription();
}

Task<void> ArtistDetailPageViewModel::runShuffle(QPointer<ArtistDetailViewModel> model, ArtistPlaybackPort *playback,
                                                 MusicPlaybackIntent intent, quint32 seed)
{
    if (!model)
        co_return;
    // The model is not used after this wait, but playback is. It is a raw pointer, so the port has
    // to outlive the task.
    QList<Song> songs = co_await model->getAllSongs();
    // A different generation means another intent was begun during the load; starting now would
    // override the user's later choice.
    if (songs.isEmpty() || playback->currentIntentGeneration() != intent.generation)
        co_return;
    // The generator is local and seeded by the caller, so one seed and one song list always give
    // one order.
    QRandomGenerator random(seed);
    std::shuffle(songs.begin(), songs.end(), random);
    // The order is already random, so playback starts at the first song.
    co_await playback->installAndStart(std::move(songs), 0, intent);
}

Task<void> ArtistDetailPageViewModel::runTopSong(QPointer<ArtistDetailViewModel> model, ArtistPlaybackPort *playback,
                                                 Song song, MusicPlaybackIntent intent, int sameSongCount,
                                                 int sameVideoCount, int displayedIndex)
{
    if (!model)
        co_return;
    QList<Song> all = co_await model->getAllSongs();
    if (playback->currentIntentGeneration() != intent.generation)
        co_return;
    // Computed in its own statement because the list is moved in the next call, and C++ does not
    // fix the order in which arguments are evaluated.
    const int index = startIndex(all, song, sameSongCount, sameVideoCount, displayedIndex);
    co_await playback->installAndStart(std::move(all), index, intent);
}

} // namespace tamro
