// The built-in catalogue of the UI-test music client. Every title, id and
// count here is something UI tests look for; change them only together.

#include "services/api/mock/MockUITestYTMusicClient.h"
#include "services/api/mock/MockFixtureSupport.h"

namespace tamro {

// Builds songs from the index alone, so a shorter list is always the start of a longer one and the
// same song ids recur wherever this is called. Ids count from 0 and titles from 1: i = 0 gives
// "song-0", "Test Song 1". A count of zero or less gives an empty list.
QList<Song> MockUITestYTMusicClient::defaultSongs(int count)
{
    QList<Song> songs;
    songs.reserve(qMax(count, 0));
    for (int i = 0; i < count; ++i) {
        Song song;
        song.id = mockfixture::numbered("song-", i);
        song.title = mockfixture::numbered("Test Song ", i + 1);
        // Artists repeat every three songs and albums every five, so songs share them: i = 7 gets
        // "artist-1" / "Artist 2" and "album-2" / "Album 3".
        song.artists = {
            mockfixture::artist(mockfixture::numbered("artist-", i % 3), mockfixture::numbered("Artist ", i % 3 + 1))};
        Album album;
        album.id = mockfixture::numbered("album-", i % 5);
        album.title = mockfixture::numbered("Album ", i % 5 + 1);
        album.year = QStringLiteral("2024");
        album.trackCount = 12;
        song.album = std::move(album);
        // Ten seconds longer per song, so durations tell rows apart: 180 for the first, 250 for i
        // = 7.
        song.duration = 180.0 + 10.0 * i;
        song.videoId = mockfixture::numbered("video-", i);
        song.isPlayable = true;
        songs.append(std::move(song));
    }
    return songs;
}

// Unlike the albums inside defaultSongs, which cycle through five, each album here has its own id
// and artist. The first five ids, "album-0" to "album-4", are the ones those songs carry, but the
// titles here read "Test Album n".
QList<Album> MockUITestYTMusicClient::defaultAlbums(int count)
{
    QList<Album> albums;
    albums.reserve(qMax(count, 0));
    for (int i = 0; i < count; ++i) {
        Album album;
        album.id = mockfixture::numbered("album-", i);
        album.title = mockfixture::numbered("Test Album ", i + 1);
        album.artists = QList<Artist>{
            mockfixture::artist(mockfixture::numbered("artist-", i), mockfixture::numbered("Album Artist ", i + 1))};
        album.year = QStringLiteral("2024");
        album.trackCount = 10 + i;
        albums.append(std::move(album));
    }
    return albums;
}

QList<Playlist> MockUITestYTMusicClient::defaultPlaylists()
{
    const QString author = QStringLiteral("Test User");
    QList<Playlist> playlists;
    for (int i = 0; i < 5; ++i) {
        Playlist playlist;
        playlist.id = mockfixture::numbered("playlist-", i);
        playlist.title = mockfixture::numbered("My Playlist ", i + 1);
        playlist.description = QStringLiteral("A great playlist");
        // Gives 10, 15, 20, 25 and 30 tracks.
        playlist.trackCount = 10 + 5 * i;
        // The author has a name but no id of its own, so the id is made from the name and this
        // namespace; all five playlists pass the same pair.
        playlist.author = mockfixture::inlineArtist(author, QStringLiteral("playlist-author"));
        playlist.canDelete = false;
        playlists.append(std::move(playlist));
    }
    return playlists;
}

// The three sections draw on the same songs: "song-0" to "song-5" appear in each, so only the
// section id tells two such rows apart.
QList<HomeSection> MockUITestYTMusicClient::defaultHomeSections()
{
    const auto section = [](const char *id, const char *title, int songCount) {
        HomeSection home;
        home.id = QLatin1String(id);
        home.title = QLatin1String(title);
        // The temporary list lives until the loop ends, and the non-const reference lets each song
        // be moved out instead of copied.
        for (Song &song : defaultSongs(songCount))
            home.items.append(HomeSectionItem::song(std::move(song)));
        home.isChart = false;
        return home;
    };
    return {
        section("quick-picks", "Quick picks", 8),
        section("listen-again", "Listen again", 6),
        section("recommended", "Recommended", 10),
    };
}

// Pages count from 1. The feed name leads each section id, so two feeds paged to the same depth do
// not share ids, though their titles are equal.
QList<HomeSection> MockUITestYTMusicClient::furtherHomeSections(const QString &feed, int page)
{
    QList<HomeSection> sections;
    for (int k = 1; k <= 3; ++k) {
        // Numbers run on across pages, three to a page: page 1 gives 1 to 3, page 2 gives 4 to 6.
        const int number = (page - 1) * 3 + k;
        HomeSection section;
        section.id = feed + QStringLiteral("-more-") + QString::number(number);
        section.title = mockfixture::numbered("More to Hear ", number);
        // The sections of a page hold 7, 8 and 9 songs, again starting from "song-0".
        for (Song &song : defaultSongs(6 + k))
            section.items.append(HomeSectionItem::song(std::move(song)));
        section.isChart = false;
        sections.append(std::move(section));
    }
    return sections;
}

namespace {

// A shelf of `count` shows numbered from `first`, or of as many episodes.
PodcastSection podcastShelf(const QString &id, const QString &title, bool shows, int first, int count)
{
    PodcastSection section;
    section.id = id;
    section.title = title;
    // `first` is included and first + count is not: first 9 with count 8 makes numbers 9 to 16.
    for (int i = first; i < first + count; ++i) {
        if (shows) {
            PodcastShow show;
            show.id = mockfixture::numbered("MPSPPMockShow", i);
            show.title = mockfixture::numbered("Test Show ", i);
            show.author = QStringLiteral("Podcast Host");
            section.items.append(PodcastSectionItem::show(std::move(show)));
        } else {
            PodcastEpisode episode;
            episode.id = mockfixture::numbered("mock-episode-", i);
            episode.title = mockfixture::numbered("Test Episode ", i);
            // Every episode, whatever its number, belongs to show 1, whose id and title match the
            // first show of the default shelf.
            episode.showTitle = QStringLiteral("Test Show 1");
            episode.showBrowseId = QStringLiteral("MPSPPMockShow1");
            episode.duration = QStringLiteral("32 min");
            // The same length as the text above, 32 × 60; keep the two in step.
            episode.durationSeconds = 1920;
            section.items.append(PodcastSectionItem::episode(std::move(episode)));
        }
    }
    return section;
}

} // namespace

// The second show shelf starts at 9, right after the first one's 1 to 8, so no show id appears
// twice on the landing page.
QList<PodcastSection> MockUITestYTMusicClient::defaultPodcastSections()
{
    return {podcastShelf(QStringLiteral("podcasts-shows"), QStringLiteral("Popular Shows"), true, 1, 8),
            podcastShelf(QStringLiteral("podcasts-episodes"), QStringLiteral("New Episodes"), false, 1, 8),
            podcastShelf(QStringLiteral("podcasts-more-shows"), QStringLiteral("Shows for You"), true, 9, 8)};
}

// Starting at 100 × page keeps ids apart from the default shelves (1 to 16) and from other pages:
// page 1 holds 100 to 107, page 2 holds 200 to 207. This relies on pages counting from 1 and on
// shelves shorter than 100.
QList<PodcastSection> MockUITestYTMusicClient::furtherPodcastSections(int page)
{
    const QString number = QString::number(page);
    return {podcastShelf(QStringLiteral("podcasts-page-") + number + QStringLiteral("-shows"),
                         QStringLiteral("More Shows ") + number, true, 100 * page, 8),
            podcastShelf(QStringLiteral("podcasts-page-") + number + QStringLiteral("-episodes"),
                         QStringLiteral("More Episodes ") + number, false, 100 * page, 8)};
}

SearchResponse MockUITestYTMusicClient::defaultSearchResults()
{
    Song video;
    video.id = QStringLiteral("search-video-result");
    // Copies the id, so the id has to be set first.
    video.videoId = video.id;
    video.title = QStringLiteral("Search Video");
    video.artists = {mockfixture::artist(QStringLiteral("UCSearchVideoArtist"), QStringLiteral("Video Artist"))};
    video.isPlayable = true;
    video.hasVideo = true;
    video.musicVideoType = MusicVideoType::omv;

    const QString audiobookAuthor = QStringLiteral("Audiobook Author");
    Album audiobook;
    audiobook.id = QStringLiteral("MPREbMockAudiobook");
    audiobook.title = QStringLiteral("Search Audiobook");
    audiobook.artists =
        QList<Artist>{mockfixture::inlineArtist(audiobookAuthor, QStringLiteral("mock-search-audiobook"))};
    audiobook.year = QStringLiteral("2026");
    audiobook.trackCount = 18;

    const QList<Artist> artists = {
        mockfixture::artist(QStringLiteral("artist-1"), QStringLiteral("Search Artist 1")),
        mockfixture::artist(QStringLiteral("artist-2"), QStringLiteral("Search Artist 2")),
    };

    // The helper leaves subtitle and kind unset; the two lines below are what set this entry apart
    // from the plain artists above.
    Artist profile = mockfixture::artist(QStringLiteral("UCMockSearchProfile"), QStringLiteral("Search Profile"));
    profile.subtitle = QStringLiteral("@searchprofile");
    profile.profileKind = ArtistProfileKind::profile;

    PodcastShow show;
    show.id = QStringLiteral("MPSPPMockSearchShow");
    show.title = QStringLiteral("Search Podcast");
    show.author = QStringLiteral("Podcast Host");
    show.description = QStringLiteral("A representative podcast search result");
    show.episodeCount = 24;

    PodcastEpisode episode;
    episode.id = QStringLiteral("mock-search-episode");
    episode.title = QStringLiteral("Search Podcast Episode");
    // Title and browse id repeat those of the show above, so the episode result leads to the show
    // result; change them as a pair.
    episode.showTitle = QStringLiteral("Search Podcast");
    episode.showBrowseId = QStringLiteral("MPSPPMockSearchShow");
    episode.description = QStringLiteral("A representative podcast episode search result");
    episode.publishedDate = QStringLiteral("Jul 19, 2026");
    episode.duration = QStringLiteral("32 min");
    episode.durationSeconds = 1920;
    episode.playbackProgress = 0;
    episode.isPlayed = false;

    // The lists are told apart by position only. Songs and videos, albums and audiobooks, artists
    // and profiles are pairs of the same element type, so swapping two of them would still compile
    // and put results under the wrong kind.
    return SearchResponse::fromLists(defaultSongs(5), {video}, defaultAlbums(2), {audiobook}, artists, {profile},
                                     defaultPlaylists(), {show}, {episode}, std::nullopt);
}

// Titles and track counts equal those of the first four defaultAlbums entries ("Test Album 1" with
// 10 tracks up to "Test Album 4" with 13), but the album and artist ids differ.
QList<Album> MockUITestYTMusicClient::defaultLibraryAlbums()
{
    QList<Album> albums;
    for (int k = 1; k <= 4; ++k) {
        Album album;
        album.id = mockfixture::numbered("MPREbMockLibraryAlbum", k);
        album.title = mockfixture::numbered("Test Album ", k);
        album.artists = QList<Artist>{mockfixture::artist(mockfixture::numbered("UCMockLibraryAlbumArtist", k),
                                                          mockfixture::numbered("Album Artist ", k))};
        album.year = QStringLiteral("2024");
        album.trackCount = k + 9;
        // Derived from the id, which must already be set: mid(4) drops "MPRE", so
        // "MPREbMockLibraryAlbum1" becomes "OLAK5uy_lbMockLibraryAlbum1". Each album thus gets a
        // distinct target id that differs from its own id.
        album.libraryTargetId = QStringLiteral("OLAK5uy_l") + album.id.mid(4);
        albums.append(std::move(album));
    }
    return albums;
}

} // namespace tamro
