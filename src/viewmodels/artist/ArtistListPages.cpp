/*
 * Puts the list models for top songs, albums and episodes behind pages that QML can show. Each
 * page creates its model as its own child, passes the model's change signals on as its own, and
 * turns the items into maps of plain values for the rows. Clicks come back as row indexes, which
 * are checked against the model's current list or handed on to a task that reads the list when it
 * runs. Playback and reloads run as detached tasks that take what they need as arguments instead
 * of relying on the page.
 */
#include "ArtistListPages.h"

#include "ArtistDetailPageViewModel.h"
#include "ItemMenuBuilder.h"
#include "models/Thumbnails.h"

#include <QPointer>

#include <cmath>

namespace tamro {

namespace {

// No artwork, or an address for which no high quality form is found, gives an empty URL.
QUrl listArtwork(const std::optional<QUrl> &url)
{
    if (!url)
        return {};
    return highQualityThumbnailURL(*url).value_or(QUrl());
}

// Takes a guarded pointer because the detached task may first run after the page and its model are
// gone; it then does nothing.
template<class Model>
Task<void> loadIfAlive(QPointer<Model> model)
{
    if (model)
        co_await model->load();
}

Task<void> playQueue(ArtistPlaybackPort *playback, QPointer<TopSongsViewModel> model, int index)
{
    // The list as shown when the task runs.
    if (!model || model->songs().isEmpty())
        co_return;
    // The index goes to the player as it came from the click, without a range check here.
    co_await playback->playQueue(model->songs(), index);
}

// The intent is begun when the task first runs, after the click.
Task<void> playEpisodeLater(ArtistPlaybackPort *playback, ArtistEpisode episode)
{
    const MusicPlaybackIntent intent = playback->beginIntent();
    co_await playback->playEpisode(std::move(episode), intent);
}

} // namespace

TopSongsPageViewModel::TopSongsPageViewModel(TopSongsDestination destination, YTMusicClientProtocol *client,
                                             ArtistPlaybackPort *playback, QObject *parent)
    : ArtistPageBase(parent)
    , m_model(new TopSongsViewModel(std::move(destination), client, this))
    , m_playback(playback)
{
    // The model's signal is wired straight to the page's signal, so the page keeps no copy of the
    // state that could fall out of step.
    connect(m_model, &TopSongsViewModel::loadingStateChanged, this, &ArtistPageBase::loadingStateChanged);
    connect(m_model, &TopSongsViewModel::songsChanged, this, &TopSongsPageViewModel::rowsChanged);
}

QVariantList TopSongsPageViewModel::rows() const
{
    return artistSongRows(m_model->songs());
}

void TopSongsPageViewModel::playSong(int index)
{
    // Hands over the model, not the songs: the queue is built from whatever list the model has
    // when the task runs.
    if (m_playback)
        detach(playQueue(m_playback, m_model, index));
}

QObject *TopSongsPageViewModel::songLike(int index) const
{
    const QList<Song> &songs = m_model->songs();
    // The index comes from the view and may be out of date after the list changed, so it is
    // checked against the current songs.
    if (index < 0 || index >= songs.size())
        return nullptr;
    return likeControl(songs[index]);
}

QObject *TopSongsPageViewModel::itemMenu(int index)
{
    const QList<Song> &songs = m_model->songs();
    if (!itemMenus() || index < 0 || index >= songs.size())
        return nullptr;
    MenuContext context = menuContext(m_model->client());
    // The menu may trigger this later, so it guards against a page that has gone. It keeps the
    // index, not the song: if the list changed meanwhile, playback starts at that position in the
    // new list.
    context.play = [self = QPointer<TopSongsPageViewModel>(this), index] {
        if (self)
            self->playSong(index);
    };
    // The user is on the artist's songs already.
    const SongMenuOptions options{std::nullopt, false, true};
    return ItemMenuBuilder::songMenu(songs[index], options, context, this);
}

ArtistDiscographyPageViewModel::ArtistDiscographyPageViewModel(ArtistSeeAllDestination destination,
                                                               YTMusicClientProtocol *client, QObject *parent)
    : ArtistPageBase(parent)
    , m_model(new ArtistDiscographyViewModel(std::move(destination), client, this))
{
    connect(m_model, &ArtistDiscographyViewModel::loadingStateChanged, this, &ArtistPageBase::loadingStateChanged);
    connect(m_model, &ArtistDiscographyViewModel::albumsChanged, this, &ArtistDiscographyPageViewModel::albumsChanged);
}

QVariantList ArtistDiscographyPageViewModel::albumRows() const
{
    QVariantList rows;
    for (const Album &album : m_model->albums()) {
        // The keys are the names the view reads, so renaming one here means renaming it there. An
        // album without a year gets an empty subtitle.
        rows.append(QVariantMap{{QStringLiteral("title"), album.title},
                                {QStringLiteral("subtitle"), album.year.value_or(QString())},
                                {QStringLiteral("imageUrl"), listArtwork(album.thumbnailURL)}});
    }
    return rows;
}

void ArtistDiscographyPageViewModel::retry()
{
    detach(loadIfAlive(QPointer<ArtistDiscographyViewModel>(m_model)));
}

void ArtistDiscographyPageViewModel::activate(int index)
{
    const QList<Album> &albums = m_model->albums();
    // Albums have no destination of their own here: the album is converted to a playlist, and that
    // is opened. An index outside the list is ignored.
    if (index >= 0 && index < albums.size())
        open(ArtistDetailPageViewModel::playlistFromAlbum(albums[index]));
}

QObject *ArtistDiscographyPageViewModel::itemMenu(int index)
{
    const QList<Album> &albums = m_model->albums();
    if (!itemMenus() || index < 0 || index >= albums.size())
        return nullptr;
    return ItemMenuBuilder::albumMenu(albums[index], false, menuContext(m_model->client()), this);
}

int ArtistDiscographyPageViewModel::columnCount(double width) const
{
    // A number of columns n fits once the width reaches 176 * n - 16. A width of 688 gives 704 /
    // 176 = 4 columns, while 687 gives 3. A width of 0 would give none, so the result is held to
    // at least 1.
    return std::max(1, int(std::floor((width + 16) / 176)));
}

ArtistEpisodesListPageViewModel::ArtistEpisodesListPageViewModel(ArtistSeeAllDestination destination,
                                                                 YTMusicClientProtocol *client,
                                                                 ArtistPlaybackPort *playback, QObject *parent)
    : ArtistPageBase(parent)
    , m_model(new ArtistEpisodesListViewModel(std::move(destination), client, this))
    , m_playback(playback)
{
    connect(m_model, &ArtistEpisodesListViewModel::loadingStateChanged, this, &ArtistPageBase::loadingStateChanged);
    connect(m_model, &ArtistEpisodesListViewModel::episodesChanged, this,
            &ArtistEpisodesListPageViewModel::episodesChanged);
}

QVariantList ArtistEpisodesListPageViewModel::episodeRows() const
{
    QVariantList rows;
    for (const ArtistEpisode &episode : m_model->episodes()) {
        // Missing texts become empty strings, so every row carries the same keys with values of
        // the same types.
        rows.append(QVariantMap{{QStringLiteral("title"), episode.title},
                                {QStringLiteral("subtitle"), episode.subtitle.value_or(QString())},
                                {QStringLiteral("description"), episode.description.value_or(QString())},
                                {QStringLiteral("imageUrl"), listArtwork(episode.thumbnailURL)},
                                {QStringLiteral("isLive"), episode.isLive}});
    }
    return rows;
}

void ArtistEpisodesListPageViewModel::retry()
{
    detach(loadIfAlive(QPointer<ArtistEpisodesListViewModel>(m_model)));
}

void ArtistEpisodesListPageViewModel::playEpisode(int index)
{
    const QList<ArtistEpisode> &episodes = m_model->episodes();
    // Without a player, or with an index outside the current list, the click does nothing.
    if (!m_playback || index < 0 || index >= episodes.size())
        return;
    // The episode is copied into the task, so a list that changes before the task runs cannot
    // alter what plays. The top songs page differs: its task reads the list late.
    detach(playEpisodeLater(m_playback, episodes[index]));
}

} // namespace tamro
