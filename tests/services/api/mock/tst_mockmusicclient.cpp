// The UI-test music client's operations on a manual clock: what each answers,
// how long it waits, and which environment variables it reads when.

#include "MockTestSupport.h"

#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "models/ModelJson.h"
#include "services/api/YTMusicError.h"
#include "services/api/parsers/ArtistDetail.h"
#include "services/api/parsers/LibraryContentParser.h"
#include "services/api/parsers/PlaylistParser.h"
#include "services/api/parsers/RadioQueueParser.h"

#include <QSet>

#include <utility>
#include <QtTest>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

using Mock = MockUITestYTMusicClient;

namespace {

QString lines(const QStringList &parts)
{
    return parts.join(QLatin1Char('\n'));
}

QString describe(const QList<HomeSection> &sections)
{
    QStringList parts;
    for (const HomeSection &section : sections)
        parts << tamro::test::describe(section);
    return lines(parts);
}

QString describe(const QList<Song> &songs)
{
    QStringList parts;
    for (const Song &song : songs)
        parts << tamro::test::describe(song);
    return lines(parts);
}

// A long generated list by its size, its first, eighth and last entries.
QString sample(const QList<Song> &songs)
{
    if (songs.isEmpty())
        return QStringLiteral("0");
    return QString::number(songs.size()) + QLatin1Char('|') + tamro::test::describe(songs.first()) + QLatin1Char('|')
        + tamro::test::describe(songs[7 % songs.size()]) + QLatin1Char('|') + tamro::test::describe(songs.last());
}

QString describe(const QList<Album> &albums)
{
    QStringList parts;
    for (const Album &album : albums)
        parts << tamro::test::describe(album);
    return lines(parts);
}

QString describe(const QList<Playlist> &playlists)
{
    QStringList parts;
    for (const Playlist &playlist : playlists)
        parts << tamro::test::describe(playlist);
    return lines(parts);
}

QString optionalText(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("-");
}

QString describe(const PlaylistTracksResponse &response)
{
    const PlaylistDetail &detail = response.detail;
    Playlist asPlaylist;
    asPlaylist.id = detail.id;
    asPlaylist.title = detail.title;
    asPlaylist.description = detail.description;
    asPlaylist.thumbnailURL = detail.thumbnailURL;
    asPlaylist.trackCount = detail.trackCount;
    asPlaylist.author = detail.author;
    asPlaylist.canDelete = detail.canDelete;
    return tamro::test::describe(asPlaylist) + QStringLiteral(" tracks=") + QString::number(detail.tracks.size())
        + QStringLiteral(" dur=") + optionalText(detail.duration) + QStringLiteral(" lt=")
        + optionalText(detail.libraryTargetId) + QStringLiteral(" token=") + optionalText(response.continuationToken);
}

QString describe(const LibraryContentParser::LibraryContent &content)
{
    return describe(content.playlists) + QStringLiteral("\n--\n") + describe(content.albums)
        + QStringLiteral("\nartists=%1 shows=%2 uploads=%3 albumsSource=%4 artistsSource=%5 scope=%6")
              .arg(content.artists.size())
              .arg(content.podcastShows.size())
              .arg(content.uploadedSongsPlaylist ? QStringLiteral("yes") : QStringLiteral("-"))
              .arg(int(content.albumsSource))
              .arg(int(content.artistsSource))
              .arg(optionalText(content.accountScope));
}

QString describe(const ArtistDetail &detail)
{
    QStringList sections;
    for (const ArtistDetailSection &section : detail.orderedSections) {
        const QList<Album> *albums = section.content.asAlbums();
        sections << section.title + QStringLiteral(": ") + (albums ? describe(*albums) : QStringLiteral("not albums"));
    }
    const bool restEmpty = detail.albums.isEmpty() && detail.singles.isEmpty() && detail.episodes.isEmpty()
        && detail.playlistsByArtist.isEmpty() && detail.relatedArtists.isEmpty() && detail.podcasts.isEmpty()
        && detail.moreEndpoints.isEmpty() && !detail.thumbnailURL && !detail.channelId && !detail.isSubscribed
        && !detail.subscriberCount && !detail.subscribedButtonText && !detail.unsubscribedButtonText
        && !detail.monthlyAudience && !detail.hasMoreSongs && !detail.songsBrowseId && !detail.songsParams
        && !detail.songsSectionTitle;
    return tamro::test::describe(detail.artist) + QStringLiteral(" d=") + optionalText(detail.description)
        + QStringLiteral(" mix=") + optionalText(detail.mixPlaylistId) + QLatin1Char('/') + optionalText(detail.mixVideoId)
        + QStringLiteral("\nsongs=") + sample(detail.songs) + QLatin1Char('\n') + lines(sections)
        + (restEmpty ? QString() : QStringLiteral("\nUNEXPECTED-FIELDS"));
}

QString describe(const AddToPlaylistMenu &menu)
{
    QStringList parts{optionalText(menu.title) + QStringLiteral(" create=") + flag(menu.canCreatePlaylist)};
    for (const AddToPlaylistOption &option : menu.options) {
        parts << option.playlistId + QStringLiteral(" \"") + option.title + QStringLiteral("\" sub=")
                + optionalText(option.subtitle) + QStringLiteral(" thumb=")
                + (option.thumbnailURL ? option.thumbnailURL->toString() : QStringLiteral("-"))
                + QStringLiteral(" selected=") + flag(option.isSelected)
                + (option.privacyStatus ? QStringLiteral(" UNEXPECTED-PRIVACY") : QString());
    }
    return lines(parts);
}

QString describe(const RadioQueueResult &result)
{
    return sample(result.songs) + QStringLiteral(" token=") + optionalText(result.continuationToken);
}

QString describe(const AccountsListResponse &response)
{
    QStringList parts{optionalText(response.googleEmail)};
    for (const UserAccount &account : response.accounts) {
        parts << account.id + QLatin1Char('/') + account.name + QStringLiteral(" handle=")
                + optionalText(account.handle) + QStringLiteral(" brand=") + optionalText(account.brandId)
                + QStringLiteral(" selected=") + flag(account.isSelected)
                + (account.signinURL || account.thumbnailURL ? QStringLiteral(" UNEXPECTED-URL") : QString());
    }
    return lines(parts);
}

QString searchLines(const SearchResponse &response)
{
    return lines(tamro::test::describe(response));
}

// The default search results reduced to some kinds, as filtered searches give them.
QString defaultResultsOf(std::initializer_list<const char *> kinds)
{
    QStringList kept;
    for (const QString &line : tamro::test::describe(Mock::defaultSearchResults())) {
        for (const char *kind : kinds) {
            if (line.startsWith(QLatin1String(kind) + QLatin1Char(':')))
                kept << line;
        }
    }
    return lines(kept);
}

// One operation of the client, reduced to a text that states its answer.
struct Operation
{
    const char *name;
    Duration wait;
    QString expected;
    std::function<Task<QString>(Mock &)> run;
};

const QString mixLine0 =
    QStringLiteral("mix-PLmix-0 \"Mix Song 1\" v=mix-video-PLmix-0 by[mix-artist-0/Mix Artist 1] dur=180");

QList<Operation> operations()
{
    const QString defaults = describe(Mock::defaultHomeSections());
    const QString done = QStringLiteral("done");
    return {
        {"getHome", 100ms, defaults,
         [](Mock &c) -> Task<QString> { co_return describe((co_await c.getHome(true)).sections); }},
        {"getExplore", 100ms, defaults,
         [](Mock &c) -> Task<QString> { co_return describe((co_await c.getExplore()).sections); }},
        {"getCharts", 100ms, defaults,
         [](Mock &c) -> Task<QString> { co_return describe((co_await c.getCharts()).sections); }},
        {"getMoodsAndGenres", 100ms, defaults,
         [](Mock &c) -> Task<QString> { co_return describe((co_await c.getMoodsAndGenres()).sections); }},
        {"getNewReleases", 100ms, defaults,
         [](Mock &c) -> Task<QString> { co_return describe((co_await c.getNewReleases()).sections); }},
        {"getHistory", 100ms, defaults,
         [](Mock &c) -> Task<QString> { co_return describe((co_await c.getHistory()).sections); }},
        {"getPodcasts", 100ms, "sections=3",
         [](Mock &c) -> Task<QString> {
             co_return QStringLiteral("sections=%1").arg((co_await c.getPodcasts()).size());
         }},
        // A fresh client serves the first further page of each feed.
        {"getHomeContinuation", 100ms, describe(Mock::furtherHomeSections(QStringLiteral("home"), 1)),
         [](Mock &c) -> Task<QString> { co_return describe(*co_await c.getHomeContinuation()); }},
        {"getExploreContinuation", 100ms, describe(Mock::furtherHomeSections(QStringLiteral("explore"), 1)),
         [](Mock &c) -> Task<QString> { co_return describe(*co_await c.getExploreContinuation()); }},
        {"getChartsContinuation", 100ms, describe(Mock::furtherHomeSections(QStringLiteral("charts"), 1)),
         [](Mock &c) -> Task<QString> { co_return describe(*co_await c.getChartsContinuation()); }},
        {"getMoodsAndGenresContinuation", 100ms,
         describe(Mock::furtherHomeSections(QStringLiteral("moodsAndGenres"), 1)),
         [](Mock &c) -> Task<QString> { co_return describe(*co_await c.getMoodsAndGenresContinuation()); }},
        {"getNewReleasesContinuation", 100ms, describe(Mock::furtherHomeSections(QStringLiteral("newReleases"), 1)),
         [](Mock &c) -> Task<QString> { co_return describe(*co_await c.getNewReleasesContinuation()); }},
        {"getHistoryContinuation", 100ms, describe(Mock::furtherHomeSections(QStringLiteral("history"), 1)),
         [](Mock &c) -> Task<QString> { co_return describe(*co_await c.getHistoryContinuation()); }},
        {"getPodcastsContinuation", 100ms, "sections=2",
         [](Mock &c) -> Task<QString> {
             co_return QStringLiteral("sections=%1").arg((*co_await c.getPodcastsContinuation()).size());
         }},
        {"hasMore flags", 0ns, "1111111",
         [](Mock &c) -> Task<QString> {
             co_return flag(c.hasMoreHomeSections()) + flag(c.hasMoreExploreSections())
                 + flag(c.hasMoreChartsSections()) + flag(c.hasMoreMoodsAndGenresSections())
                 + flag(c.hasMoreNewReleasesSections()) + flag(c.hasMoreHistorySections())
                 + flag(c.hasMorePodcastsSections());
         }},
        {"getPodcastShow", 100ms, "test \"Test Show\" episodes=0 token=- subscribed=0",
         [](Mock &c) -> Task<QString> {
             const PodcastShowDetail d = co_await c.getPodcastShow(QStringLiteral("MPSPPanything"));
             co_return tamro::test::describe(d.show)
                 + QStringLiteral(" episodes=%1 token=%2 subscribed=%3")
                       .arg(d.episodes.size())
                       .arg(optionalText(d.continuationToken), flag(d.isSubscribed));
         }},
        {"getPodcastEpisodesContinuation", 100ms, "episodes=0 token=-",
         [](Mock &c) -> Task<QString> {
             const PodcastEpisodesContinuation p = co_await c.getPodcastEpisodesContinuation(QStringLiteral("t"));
             co_return QStringLiteral("episodes=%1 token=%2")
                 .arg(p.episodes.size())
                 .arg(optionalText(p.continuationToken));
         }},
        {"search", 100ms, searchLines(Mock::defaultSearchResults()),
         [](Mock &c) -> Task<QString> { co_return searchLines(co_await c.search(QStringLiteral("q"))); }},
        {"searchSongs", 100ms, describe(Mock::defaultSongs(5)),
         [](Mock &c) -> Task<QString> { co_return describe(co_await c.searchSongs(QStringLiteral("q"))); }},
        {"searchSongsWithPagination", 100ms, defaultResultsOf({"song"}) + "\ntoken=mock-search-songs-1",
         [](Mock &c) -> Task<QString> {
             co_return searchLines(co_await c.searchSongsWithPagination(QStringLiteral("q")));
         }},
        {"searchVideos", 100ms, defaultResultsOf({"video"}) + "\ntoken=mock-search-videos-1",
         [](Mock &c) -> Task<QString> { co_return searchLines(co_await c.searchVideos(QStringLiteral("q"))); }},
        {"searchAlbums", 100ms, defaultResultsOf({"album", "audiobook"}) + "\ntoken=mock-search-albums-1",
         [](Mock &c) -> Task<QString> { co_return searchLines(co_await c.searchAlbums(QStringLiteral("q"))); }},
        {"searchArtists", 100ms, defaultResultsOf({"artist"}) + "\ntoken=mock-search-artists-1",
         [](Mock &c) -> Task<QString> { co_return searchLines(co_await c.searchArtists(QStringLiteral("q"))); }},
        {"searchProfiles", 100ms, defaultResultsOf({"profile"}) + "\ntoken=mock-search-profiles-1",
         [](Mock &c) -> Task<QString> { co_return searchLines(co_await c.searchProfiles(QStringLiteral("q"))); }},
        {"searchFeaturedPlaylists", 100ms, defaultResultsOf({"playlist"}) + "\ntoken=mock-search-featuredPlaylists-1",
         [](Mock &c) -> Task<QString> {
             co_return searchLines(co_await c.searchFeaturedPlaylists(QStringLiteral("q")));
         }},
        {"searchCommunityPlaylists", 100ms, defaultResultsOf({"playlist"}) + "\ntoken=mock-search-communityPlaylists-1",
         [](Mock &c) -> Task<QString> {
             co_return searchLines(co_await c.searchCommunityPlaylists(QStringLiteral("q")));
         }},
        {"searchPodcasts", 100ms, defaultResultsOf({"podcastShow"}) + "\ntoken=mock-search-podcasts-1",
         [](Mock &c) -> Task<QString> { co_return searchLines(co_await c.searchPodcasts(QStringLiteral("q"))); }},
        {"searchEpisodes", 100ms, defaultResultsOf({"podcastEpisode"}) + "\ntoken=mock-search-episodes-1",
         [](Mock &c) -> Task<QString> { co_return searchLines(co_await c.searchEpisodes(QStringLiteral("q"))); }},
        {"getSearchContinuation", 100ms, "",
         [](Mock &c) -> Task<QString> {
             co_return searchLines(co_await c.getSearchContinuation(QStringLiteral("t")));
         }},
        {"resetSessionStateForAccountSwitch", 0ns, searchLines(Mock::defaultSearchResults()),
         [](Mock &c) -> Task<QString> {
             c.resetSessionStateForAccountSwitch();
             co_return searchLines(c.searchResults());
         }},
        {"getSearchSuggestions", 50ms, "a b  songs|a b  artist|a b  album",
         [](Mock &c) -> Task<QString> {
             QStringList queries;
             for (const SearchSuggestion &s : co_await c.getSearchSuggestions(QStringLiteral("a b ")))
                 queries << s.query;
             co_return queries.join(QLatin1Char('|'));
         }},
        {"getLibraryContent", 100ms,
         describe(Mock::defaultPlaylists() << Mock::pagedPlaylist()) + QStringLiteral("\n--\n")
             + describe(Mock::defaultLibraryAlbums() << Mock::pagedAlbum())
             + QStringLiteral("\nartists=0 shows=0 uploads=- albumsSource=0 artistsSource=0 scope=-"),
         [](Mock &c) -> Task<QString> { co_return describe(co_await c.getLibraryContent()); }},
        {"getPlaylist", 100ms,
         "playlist-2 \"My Playlist 3\" d=\"A great playlist\" n=20 author(inline:playlist-author:Test User/Test User) "
         "tracks=10 dur=30 minutes lt=- token=-",
         [](Mock &c) -> Task<QString> { co_return describe(co_await c.getPlaylist(QStringLiteral("playlist-2"))); }},
        {"getPlaylistAllTracks", 100ms, describe(Mock::defaultSongs(50)),
         [](Mock &c) -> Task<QString> { co_return describe(co_await c.getPlaylistAllTracks(QStringLiteral("PLx"))); }},
        {"getPlaylistContinuation", 0ns, "tracks=0 token=-",
         [](Mock &c) -> Task<QString> {
             const PlaylistContinuationResponse r = co_await c.getPlaylistContinuation(QStringLiteral("t"), true);
             co_return QStringLiteral("tracks=%1 token=%2").arg(r.tracks.size()).arg(optionalText(r.continuationToken));
         }},
        {"getArtist", 100ms,
         "UCartist/Test Artist @artist d=A mock artist for UI testing mix=RDEMUCartist/video-0\nsongs=" + sample(Mock::defaultSongs(5))
             + "\nAlbums: " + describe(Mock::defaultAlbums(3)),
         [](Mock &c) -> Task<QString> { co_return describe(co_await c.getArtist(QStringLiteral("UCartist"))); }},
        {"getArtistSongs", 100ms, describe(Mock::defaultSongs(20)),
         [](Mock &c) -> Task<QString> {
             co_return describe(co_await c.getArtistSongs(QStringLiteral("UC"), QStringLiteral("p")));
         }},
        {"getArtistDiscography", 100ms, describe(Mock::defaultAlbums(20)),
         [](Mock &c) -> Task<QString> {
             co_return describe(co_await c.getArtistDiscography(QStringLiteral("UC"), std::nullopt));
         }},
        {"getArtistEpisodesList", 100ms, "episodes=0",
         [](Mock &c) -> Task<QString> {
             co_return QStringLiteral("episodes=%1")
                 .arg((co_await c.getArtistEpisodesList(QStringLiteral("UC"), std::nullopt)).size());
         }},
        {"rateSong", 0ns, done,
         [](Mock &c) -> Task<QString> {
             co_await c.rateSong(QStringLiteral("video-0"), LikeStatus::like);
             co_return QStringLiteral("done");
         }},
        {"editSongLibraryStatus", 0ns, done,
         [](Mock &c) -> Task<QString> {
             // No braced lists inside coroutines: GCC 12 cannot place their arrays in the frame.
             QStringList tokens;
             tokens << QStringLiteral("token");
             co_await c.editSongLibraryStatus(tokens);
             co_return QStringLiteral("done");
         }},
        {"subscribeToPlaylist", 0ns, done,
         [](Mock &c) -> Task<QString> {
             co_await c.subscribeToPlaylist(QStringLiteral("playlist-0"));
             co_return QStringLiteral("done");
         }},
        {"deletePlaylist", 0ns, done,
         [](Mock &c) -> Task<QString> {
             co_await c.deletePlaylist(QStringLiteral("playlist-0"));
             co_return QStringLiteral("done");
         }},
        {"getAddToPlaylistOptions", 0ns,
         "Add to playlist create=0\n"
         "playlist-0 \"My Playlist 1\" sub=Test User thumb=- selected=0\n"
         "playlist-1 \"My Playlist 2\" sub=Test User thumb=- selected=0\n"
         "playlist-2 \"My Playlist 3\" sub=Test User thumb=- selected=0\n"
         "playlist-3 \"My Playlist 4\" sub=Test User thumb=- selected=0\n"
         "playlist-4 \"My Playlist 5\" sub=Test User thumb=- selected=0",
         [](Mock &c) -> Task<QString> { co_return describe(co_await c.getAddToPlaylistOptions(QStringLiteral("v"))); }},
        {"addSongToPlaylist", 0ns, done,
         [](Mock &c) -> Task<QString> {
             co_await c.addSongToPlaylist(QStringLiteral("v"), QStringLiteral("playlist-0"), false);
             co_return QStringLiteral("done");
         }},
        {"removeSongFromPlaylist", 0ns, done,
         [](Mock &c) -> Task<QString> {
             co_await c.removeSongFromPlaylist(QStringLiteral("v"), QStringLiteral("set"),
                                               QStringLiteral("playlist-0"));
             co_return QStringLiteral("done");
         }},
        {"createPlaylist", 0ns, "PLMOCKCREATED",
         [](Mock &c) -> Task<QString> {
             QStringList videoIds;
             videoIds << QStringLiteral("v");
             co_return co_await c.createPlaylist(QStringLiteral("New"), std::nullopt, PlaylistPrivacyStatus::private_,
                                                 videoIds);
         }},
        {"unsubscribeFromPlaylist", 0ns, done,
         [](Mock &c) -> Task<QString> {
             co_await c.unsubscribeFromPlaylist(QStringLiteral("playlist-0"));
             co_return QStringLiteral("done");
         }},
        {"subscribeToPodcast", 0ns, done,
         [](Mock &c) -> Task<QString> {
             co_await c.subscribeToPodcast(QStringLiteral("MPSPP"));
             co_return QStringLiteral("done");
         }},
        {"unsubscribeFromPodcast", 0ns, done,
         [](Mock &c) -> Task<QString> {
             co_await c.unsubscribeFromPodcast(QStringLiteral("MPSPP"));
             co_return QStringLiteral("done");
         }},
        {"subscribeToArtist", 0ns, done,
         [](Mock &c) -> Task<QString> {
             co_await c.subscribeToArtist(QStringLiteral("UC"));
             co_return QStringLiteral("done");
         }},
        {"unsubscribeFromArtist", 0ns, done,
         [](Mock &c) -> Task<QString> {
             co_await c.unsubscribeFromArtist(QStringLiteral("UC"));
             co_return QStringLiteral("done");
         }},
        {"getLyrics", 100ms,
         "These are mock lyrics for UI testing.\n\nVerse 1 of the song.\nVerse 2 of the song.|Mock Source",
         [](Mock &c) -> Task<QString> {
             const Lyrics l = co_await c.getLyrics(QStringLiteral("v"));
             co_return l.text + QLatin1Char('|') + optionalText(l.source);
         }},
        {"getTimedLyrics", 100ms, "unavailable",
         [](Mock &c) -> Task<QString> {
             co_return (co_await c.getTimedLyrics(QStringLiteral("v"))).kind() == LyricResult::Kind::unavailable
                 ? "unavailable"
                 : "other";
         }},
        {"getSong", 100ms, "abc \"Mock Song\" v=abc by[mock-artist/Mock Artist]",
         [](Mock &c) -> Task<QString> { co_return tamro::test::describe(co_await c.getSong(QStringLiteral("abc"))); }},
        {"getRadioQueue", 100ms,
         "25|radio-V-0 \"Radio Song 1\" v=radio-video-V-0 by[radio-artist-0/Radio Artist 1] dur=180"
         "|radio-V-7 \"Radio Song 8\" v=radio-video-V-7 by[radio-artist-2/Radio Artist 3] dur=215"
         "|radio-V-24 \"Radio Song 25\" v=radio-video-V-24 by[radio-artist-4/Radio Artist 5] dur=300",
         [](Mock &c) -> Task<QString> { co_return sample(co_await c.getRadioQueue(QStringLiteral("V"))); }},
        {"getMixQueue", 100ms,
         "50|" + mixLine0
             + "|mix-PLmix-7 \"Mix Song 8\" v=mix-video-PLmix-7 by[mix-artist-2/Mix Artist 3] dur=215"
               "|mix-PLmix-49 \"Mix Song 50\" v=mix-video-PLmix-49 by[mix-artist-4/Mix Artist 5] dur=425"
               " token=mock-continuation-token",
         [](Mock &c) -> Task<QString> {
             co_return describe(co_await c.getMixQueue(QStringLiteral("PLmix"), QStringLiteral("video-3")));
         }},
        {"getMixQueueContinuation", 100ms,
         "25|mix-continuation-50 \"Mix Song 51\" v=mix-video-continuation-50 by[mix-artist-0/Mix Artist 1] dur=430"
         "|mix-continuation-57 \"Mix Song 58\" v=mix-video-continuation-57 by[mix-artist-2/Mix Artist 3] dur=465"
         "|mix-continuation-74 \"Mix Song 75\" v=mix-video-continuation-74 by[mix-artist-4/Mix Artist 5] dur=550"
         " token=-",
         [](Mock &c) -> Task<QString> {
             co_return describe(co_await c.getMixQueueContinuation(QStringLiteral("any")));
         }},
        {"getMoodCategory", 100ms,
         "mood-section \"Top Songs\" {mood-song-0 \"Mood Song 1\" v=mood-video-0 by[mood-artist-0/Mood Artist 1]; "
         "mood-song-1 \"Mood Song 2\" v=mood-video-1 by[mood-artist-1/Mood Artist 2]; "
         "mood-song-2 \"Mood Song 3\" v=mood-video-2 by[mood-artist-2/Mood Artist 3]; "
         "mood-song-3 \"Mood Song 4\" v=mood-video-3 by[mood-artist-0/Mood Artist 1]; "
         "mood-song-4 \"Mood Song 5\" v=mood-video-4 by[mood-artist-1/Mood Artist 2]; "
         "mood-song-5 \"Mood Song 6\" v=mood-video-5 by[mood-artist-2/Mood Artist 3]; "
         "mood-song-6 \"Mood Song 7\" v=mood-video-6 by[mood-artist-0/Mood Artist 1]; "
         "mood-song-7 \"Mood Song 8\" v=mood-video-7 by[mood-artist-1/Mood Artist 2]; "
         "mood-song-8 \"Mood Song 9\" v=mood-video-8 by[mood-artist-2/Mood Artist 3]; "
         "mood-song-9 \"Mood Song 10\" v=mood-video-9 by[mood-artist-0/Mood Artist 1]}",
         [](Mock &c) -> Task<QString> {
             co_return describe((co_await c.getMoodCategory(QStringLiteral("FEmusic_moods"), std::nullopt)).sections);
         }},
        {"fetchAccountsList", 100ms, "test@example.com\nprimary/Test User handle=@testuser brand=- selected=1",
         [](Mock &c) -> Task<QString> { co_return describe(co_await c.fetchAccountsList(true)); }},
        {"fetchAccountsList without guest mode", 100ms,
         "test@example.com\nprimary/Test User handle=@testuser brand=- selected=1",
         [](Mock &c) -> Task<QString> { co_return describe(co_await c.fetchAccountsList()); }},
    };
}

// Runs `task` to its end, moving the clock as far as its waits need.
template<class T> T finish(ManualClock &clock, Task<T> task)
{
    TaskHandle<T> handle = spawn(std::move(task));
    clock.advance(1s);
    return waitFor(handle, 1000);
}

// A paged feed of the client: its first page, its next page (the number of
// shelves, -1 past the end) and whether it has more.
struct PagedFeed
{
    const char *name;
    std::function<Task<void>(Mock &)> first;
    std::function<Task<int>(Mock &)> next;
    std::function<bool(const Mock &)> hasMore;
};

template<class Sections> Task<int> shelfCount(Task<std::optional<Sections>> page)
{
    const std::optional<Sections> got = co_await std::move(page);
    co_return got ? int(got->size()) : -1;
}

QList<PagedFeed> pagedFeeds()
{
    return {
        {"home", [](Mock &c) -> Task<void> { co_await c.getHome(false); },
         [](Mock &c) { return shelfCount(c.getHomeContinuation()); },
         [](const Mock &c) { return c.hasMoreHomeSections(); }},
        {"explore", [](Mock &c) -> Task<void> { co_await c.getExplore(); },
         [](Mock &c) { return shelfCount(c.getExploreContinuation()); },
         [](const Mock &c) { return c.hasMoreExploreSections(); }},
        {"charts", [](Mock &c) -> Task<void> { co_await c.getCharts(); },
         [](Mock &c) { return shelfCount(c.getChartsContinuation()); },
         [](const Mock &c) { return c.hasMoreChartsSections(); }},
        {"moodsAndGenres", [](Mock &c) -> Task<void> { co_await c.getMoodsAndGenres(); },
         [](Mock &c) { return shelfCount(c.getMoodsAndGenresContinuation()); },
         [](const Mock &c) { return c.hasMoreMoodsAndGenresSections(); }},
        {"newReleases", [](Mock &c) -> Task<void> { co_await c.getNewReleases(); },
         [](Mock &c) { return shelfCount(c.getNewReleasesContinuation()); },
         [](const Mock &c) { return c.hasMoreNewReleasesSections(); }},
        {"history", [](Mock &c) -> Task<void> { co_await c.getHistory(); },
         [](Mock &c) { return shelfCount(c.getHistoryContinuation()); },
         [](const Mock &c) { return c.hasMoreHistorySections(); }},
        {"podcasts", [](Mock &c) -> Task<void> { co_await c.getPodcasts(); },
         [](Mock &c) { return shelfCount(c.getPodcastsContinuation()); },
         [](const Mock &c) { return c.hasMorePodcastsSections(); }},
    };
}

} // namespace

class MockMusicClientTest : public QObject
{
    Q_OBJECT

private slots:
    void operationAnswersAfterItsWait_data();
    void operationAnswersAfterItsWait();
    void cancelledWaitAnswersAtOnce_data();
    void cancelledWaitAnswersAtOnce();
    void callOutlivingItsClientEndsCancelled();

    void homeFixtureServesHomeAndExploreOnly();
    void playlistPage_data();
    void playlistPage();
    void mixQueueContinues();
    void accountDelay_data();
    void accountDelay();
    void accountsAreReadAtEachCall();
    void heldAccountsWaitForTheirRelease();
    void podcastsRegionSwitch_data();
    void podcastsRegionSwitch();
    void suggestionsGetNewIds();
    void searchFixtureToken();
    void feedsPageTwiceThenEnd_data();
    void feedsPageTwiceThenEnd();
    void filteredSearchPagesTwiceThenEnds();
    void pagedPlaylistAndShowPageTwiceThenEnd();
    void nextPageFailureSwitch();
    void mutationsChangeNothing();
};

void MockMusicClientTest::operationAnswersAfterItsWait_data()
{
    QTest::addColumn<int>("index");
    const QList<Operation> all = operations();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].name) << i;
}

void MockMusicClientTest::operationAnswersAfterItsWait()
{
    QFETCH(int, index);
    const Operation operation = operations()[index];
    ManualClock clock;
    Mock client(clock, FakeEnvironment().environment());

    TaskHandle<QString> handle = spawn(operation.run(client));
    clock.advance(0ns);
    if (operation.wait == 0ns) {
        QCOMPARE(clock.pendingSleepers(), 0);
        QVERIFY(handle.isFinished());
    } else {
        // The wait is on the injected clock, and not a moment shorter.
        QCOMPARE(clock.pendingSleepers(), 1);
        clock.advance(operation.wait - 1ms);
        QVERIFY(!handle.isFinished());
        clock.advance(1ms);
        QVERIFY(handle.isFinished());
    }
    QCOMPARE(waitFor(handle, 1000), operation.expected);
}

void MockMusicClientTest::cancelledWaitAnswersAtOnce_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("slowAccounts");
    QTest::newRow("getHome") << "getHome" << false;
    QTest::newRow("getSearchSuggestions") << "getSearchSuggestions" << false;
    QTest::newRow("getPlaylist") << "getPlaylist" << false;
    QTest::newRow("slow fetchAccountsList") << "fetchAccountsList" << true;
}

void MockMusicClientTest::cancelledWaitAnswersAtOnce()
{
    QFETCH(QString, operation);
    QFETCH(bool, slowAccounts);
    std::optional<Operation> found;
    for (const Operation &candidate : operations()) {
        if (operation == QLatin1String(candidate.name))
            found = candidate;
    }
    QVERIFY(found);
    ManualClock clock;
    FakeEnvironment environment;
    if (slowAccounts)
        environment.set(QStringLiteral("MOCK_ACCOUNT_LOADING_DELAY"), QStringLiteral("true"));
    Mock client(clock, environment.environment());

    TaskHandle<QString> handle = spawn(found->run(client));
    clock.advance(10ms);
    QVERIFY(!handle.isFinished());
    const Instant cancelledAt = clock.now();
    handle.cancel();
    QCOMPARE(waitFor(handle, 1000), found->expected);
    QCOMPARE(clock.now(), cancelledAt);
    QCOMPARE(clock.pendingSleepers(), 0);
}

// The app can be torn down while a page still waits on the mock: the call
// must end without reading the destroyed client.
void MockMusicClientTest::callOutlivingItsClientEndsCancelled()
{
    ManualClock clock;
    auto client = std::make_unique<Mock>(clock, FakeEnvironment().environment());
    TaskHandle<HomeResponse> handle = spawn(client->getHome(false));
    clock.advance(10ms);
    client.reset();
    clock.advance(Mock::standardWait);
    QVERIFY(handle.isFinished());
    QVERIFY_THROWS_EXCEPTION(CancellationError, waitFor(handle, 1000));
}

void MockMusicClientTest::homeFixtureServesHomeAndExploreOnly()
{
    ManualClock clock;
    FakeEnvironment environment;
    environment.set(QStringLiteral("MOCK_HOME_SECTIONS"), QStringLiteral("[]"));
    Mock client(clock, environment.environment());
    // Read at creation only.
    environment.set(QStringLiteral("MOCK_HOME_SECTIONS"), QStringLiteral(R"([{"id":"late","title":"Late"}])"));

    QVERIFY(finish(clock, client.getHome(false)).sections.isEmpty());
    QVERIFY(finish(clock, client.getExplore()).sections.isEmpty());
    // The fixture is the whole feed: no further page.
    QVERIFY(!client.hasMoreHomeSections());
    QVERIFY(!client.hasMoreExploreSections());
    QVERIFY(!finish(clock, client.getHomeContinuation()));
    QVERIFY(client.hasMoreChartsSections());
    const QString defaults = describe(Mock::defaultHomeSections());
    QCOMPARE(describe(finish(clock, client.getCharts()).sections), defaults);
    QCOMPARE(describe(finish(clock, client.getMoodsAndGenres()).sections), defaults);
    QCOMPARE(describe(finish(clock, client.getNewReleases()).sections), defaults);
    QCOMPARE(describe(finish(clock, client.getHistory()).sections), defaults);
}

void MockMusicClientTest::playlistPage_data()
{
    QTest::addColumn<QString>("playlistsFixture");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("expected");
    const QString fallbackAuthor = QStringLiteral(" author(inline:playlist-author:Test User/Test User)");
    const QString fallback = QStringLiteral(" \"Test Playlist\" d=\"A test playlist\" n=10") + fallbackAuthor
        + QStringLiteral(" tracks=10 dur=30 minutes");

    QTest::newRow("second library album")
        << QString() << "MPREbMockLibraryAlbum2"
        << "MPREbMockLibraryAlbum2 \"Test Album 2\" d=\"A mock saved album\" n=11 "
           "author(inline:mock-library-album-artist:Album Artist 2/Album Artist 2) tracks=10 dur=30 minutes "
           "lt=OLAK5uy_lbMockLibraryAlbum2 token=-";
    QTest::newRow("unknown MPRE id") << QString() << "MPREbUnknown"
                                     << "MPREbUnknown" + fallback + " lt=OLAK5uy_lbUnknown token=-";
    QTest::newRow("unknown OLAK id") << QString() << "OLAKabc"
                                     << "OLAKabc" + fallback + " lt=OLAKabc token=-";
    QTest::newRow("other id") << QString() << "PLother"
                              << "PLother" + fallback + " lt=- token=-";
    QTest::newRow("library album id is exact")
        << QString() << "MPREbMockLibraryAlbum"
        << "MPREbMockLibraryAlbum" + fallback + " lt=OLAK5uy_lbMockLibraryAlbum token=-";
    QTest::newRow("known playlist: ten tracks whatever its count")
        << QString() << "playlist-4"
        << "playlist-4 \"My Playlist 5\" d=\"A great playlist\" n=30" + fallbackAuthor
            + " tracks=10 dur=30 minutes lt=- token=-";
    QTest::newRow("fixture playlist")
        << R"([{"id":"OLAKfix","title":"Fixture","trackCount":3,"author":"Ann"}])"
        << "OLAKfix"
        << "OLAKfix \"Fixture\" n=3 author(inline:playlist-author:Ann/Ann) tracks=10 dur=30 minutes lt=OLAKfix token=-";
    QTest::newRow("library album before a fixture playlist of its id")
        << R"([{"id":"MPREbMockLibraryAlbum1","title":"Fixture"}])"
        << "MPREbMockLibraryAlbum1"
        << "MPREbMockLibraryAlbum1 \"Test Album 1\" d=\"A mock saved album\" n=10 "
           "author(inline:mock-library-album-artist:Album Artist 1/Album Artist 1) tracks=10 dur=30 minutes "
           "lt=OLAK5uy_lbMockLibraryAlbum1 token=-";
}

void MockMusicClientTest::playlistPage()
{
    QFETCH(QString, playlistsFixture);
    QFETCH(QString, id);
    QFETCH(QString, expected);
    ManualClock clock;
    FakeEnvironment environment;
    if (!playlistsFixture.isEmpty())
        environment.set(QStringLiteral("MOCK_PLAYLISTS"), playlistsFixture);
    Mock client(clock, environment.environment());

    const PlaylistTracksResponse response = finish(clock, client.getPlaylist(id));
    QCOMPARE(describe(response), expected);
    const QList<Song> tracks = Mock::defaultSongs(10);
    for (qsizetype i = 0; i < tracks.size(); ++i)
        QVERIFY(response.detail.tracks[i].hasSameFields(tracks[i]));
}

void MockMusicClientTest::mixQueueContinues()
{
    ManualClock clock;
    Mock client(clock, FakeEnvironment().environment());
    const RadioQueueResult first = finish(clock, client.getMixQueue(QStringLiteral("PLmix"), std::nullopt));
    QCOMPARE(first.songs.size(), 50);
    QCOMPARE(first.continuationToken, std::optional<QString>(QStringLiteral("mock-continuation-token")));

    const RadioQueueResult next = finish(clock, client.getMixQueueContinuation(*first.continuationToken));
    QCOMPARE(next.songs.size(), 25);
    QVERIFY(!next.continuationToken);
    for (int k = 0; k < 25; ++k) {
        QCOMPARE(next.songs[k].id, QStringLiteral("mix-continuation-%1").arg(50 + k));
        QCOMPARE(next.songs[k].title, QStringLiteral("Mix Song %1").arg(51 + k));
    }
    // Nothing shared with the first portion.
    QSet<QString> firstIds;
    for (const Song &song : first.songs)
        firstIds.insert(song.videoId);
    for (const Song &song : next.songs)
        QVERIFY(!firstIds.contains(song.videoId));

    const RadioQueueResult again = finish(clock, client.getMixQueueContinuation(*first.continuationToken));
    QCOMPARE(describe(again), describe(next));
}

void MockMusicClientTest::accountDelay_data()
{
    QTest::addColumn<std::optional<QString>>("value");
    QTest::addColumn<Duration>("wait");
    QTest::newRow("absent") << std::optional<QString>() << Duration(100ms);
    QTest::newRow("true") << std::optional<QString>("true") << Duration(800ms);
    QTest::newRow("TRUE") << std::optional<QString>("TRUE") << Duration(100ms);
    QTest::newRow("1") << std::optional<QString>("1") << Duration(100ms);
    QTest::newRow("yes") << std::optional<QString>("yes") << Duration(100ms);
    QTest::newRow("padded true") << std::optional<QString>(" true") << Duration(100ms);
}

void MockMusicClientTest::accountDelay()
{
    QFETCH(std::optional<QString>, value);
    QFETCH(Duration, wait);
    ManualClock clock;
    FakeEnvironment environment;
    Mock client(clock, environment.environment());
    // Read at the call, not at creation.
    if (value)
        environment.set(QStringLiteral("MOCK_ACCOUNT_LOADING_DELAY"), *value);

    TaskHandle<AccountsListResponse> handle = spawn(client.fetchAccountsList(false));
    clock.advance(wait - 1ms);
    QVERIFY(!handle.isFinished());
    clock.advance(1ms);
    QVERIFY(handle.isFinished());
    QCOMPARE(waitFor(handle).accounts.size(), 1);
}

// "hold" keeps the list back for as long as the variable says so, however
// far the clock goes; a cancelled caller is answered at once.
void MockMusicClientTest::heldAccountsWaitForTheirRelease()
{
    ManualClock clock;
    FakeEnvironment environment;
    Mock client(clock, environment.environment());
    environment.set(QStringLiteral("MOCK_ACCOUNT_LOADING_DELAY"), QStringLiteral("hold"));
    TaskHandle<AccountsListResponse> held = spawn(client.fetchAccountsList(false));
    TaskHandle<AccountsListResponse> cancelled = spawn(client.fetchAccountsList(false));
    clock.advance(10ms);
    cancelled.cancel();
    QCOMPARE(waitFor(cancelled, 1000).accounts.size(), 1);
    for (int i = 0; i < 100; ++i)
        clock.advance(Mock::slowAccountsWait);
    QVERIFY(!held.isFinished());
    environment.set(QStringLiteral("MOCK_ACCOUNT_LOADING_DELAY"), QStringLiteral("false"));
    clock.advance(Mock::standardWait);
    QVERIFY(!held.isFinished());
    clock.advance(Mock::standardWait);
    QVERIFY(held.isFinished());
    QCOMPARE(waitFor(held).accounts.size(), 1);
}

void MockMusicClientTest::accountsAreReadAtEachCall()
{
    ManualClock clock;
    FakeEnvironment environment;
    Mock client(clock, environment.environment());
    const auto accounts = [&] { return describe(finish(clock, client.fetchAccountsList(false))); };
    const QString defaultList =
        QStringLiteral("test@example.com\nprimary/Test User handle=@testuser brand=- selected=1");

    QCOMPARE(accounts(), defaultList);
    environment.set(QStringLiteral("MOCK_ACCOUNTS"), QStringLiteral("[]"));
    QCOMPARE(accounts(), QStringLiteral("test@example.com"));
    environment.set(QStringLiteral("MOCK_ACCOUNTS"), QStringLiteral(R"([{"id":"primary","name":"Me","isSelected":false},
                                       {"id":"b1","name":"Brand","isSelected":true,"brandId":"b1","handle":"@b"}])"));
    QCOMPARE(accounts(),
             QStringLiteral("test@example.com\nprimary/Me handle=- brand=- selected=0\n"
                            "b1/Brand handle=@b brand=b1 selected=1"));
    environment.set(QStringLiteral("MOCK_ACCOUNTS"), QStringLiteral("{}"));
    QCOMPARE(accounts(), defaultList);
}

void MockMusicClientTest::podcastsRegionSwitch_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("fails");
    QTest::newRow("true") << "true" << true;
    QTest::newRow("True") << "True" << false;
    QTest::newRow("1") << "1" << false;
    QTest::newRow("empty") << "" << false;
}

void MockMusicClientTest::podcastsRegionSwitch()
{
    QFETCH(QString, value);
    QFETCH(bool, fails);
    ManualClock clock;
    FakeEnvironment environment;
    Mock client(clock, environment.environment());

    // The switch is read when the wait is over.
    TaskHandle<QList<PodcastSection>> handle = spawn(client.getPodcasts());
    clock.advance(50ms);
    environment.set(QStringLiteral("MOCK_PODCASTS_REGION_UNAVAILABLE"), value);
    clock.advance(49ms);
    QVERIFY(!handle.isFinished());
    clock.advance(1ms);
    QVERIFY(handle.isFinished());
    if (fails) {
        try {
            waitFor(handle);
            QFAIL("the podcasts page answered");
        } catch (const YTMusicError &error) {
            QCOMPARE(error.kind(), YTMusicError::Kind::apiError);
            QCOMPARE(error.message(), QStringLiteral("HTTP 404"));
            QCOMPARE(error.code(), std::optional<int>(404));
        }
    } else {
        QCOMPARE(waitFor(handle).size(), 3);
    }
    // "MOCK_PODCASTS_EMPTY" answers with no shelves.
    environment.set(QStringLiteral("MOCK_PODCASTS_REGION_UNAVAILABLE"), QString());
    environment.set(QStringLiteral("MOCK_PODCASTS_EMPTY"), QStringLiteral("true"));
    QVERIFY(finish(clock, client.getPodcasts()).isEmpty());

    // The show page and the podcast searches are not affected.
    QCOMPARE(finish(clock, client.getPodcastShow(QStringLiteral("MPSPPx"))).show.title, QStringLiteral("Test Show"));
    QCOMPARE(finish(clock, client.searchPodcasts(QStringLiteral("q"))).podcastShows().size(), 1);
    QCOMPARE(finish(clock, client.searchEpisodes(QStringLiteral("q"))).podcastEpisodes().size(), 1);
}

void MockMusicClientTest::suggestionsGetNewIds()
{
    ManualClock clock;
    Mock client(clock, FakeEnvironment().environment());
    const QList<SearchSuggestion> first = finish(clock, client.getSearchSuggestions(QStringLiteral("rock")));
    const QList<SearchSuggestion> second = finish(clock, client.getSearchSuggestions(QStringLiteral("rock")));
    QCOMPARE(first.size(), 3);
    QCOMPARE(second.size(), 3);
    QSet<QString> ids;
    for (qsizetype i = 0; i < 3; ++i) {
        QCOMPARE(first[i].query, second[i].query);
        QVERIFY(modeljson::uuidFromStoredText(first[i].id));
        QVERIFY(modeljson::uuidFromStoredText(second[i].id));
        ids.insert(first[i].id);
        ids.insert(second[i].id);
    }
    QCOMPARE(ids.size(), 6);
}

void MockMusicClientTest::searchFixtureToken()
{
    ManualClock clock;
    FakeEnvironment environment;
    environment.set(QStringLiteral("MOCK_SEARCH_RESULTS"),
                    QStringLiteral(R"({"songs":[{"id":"s","title":"S","videoId":"vs"}],
                                       "videos":[{"id":"v","title":"V","videoId":"vv"}],
                                       "playlists":[{"id":"p","title":"P"}],
                                       "continuationToken":"page-2"})"));
    Mock client(clock, environment.environment());
    // Read at creation only.
    environment.unset(QStringLiteral("MOCK_SEARCH_RESULTS"));

    const SearchResponse all = finish(clock, client.search(QStringLiteral("anything")));
    QCOMPARE(kindsOf(all), (QStringList{"song", "video", "playlist", "token=page-2"}));
    QCOMPARE(all.continuationToken, std::optional<QString>(QStringLiteral("page-2")));
    QVERIFY(finish(clock, client.getSearchContinuation(*all.continuationToken)).items.isEmpty());
    QVERIFY(!finish(clock, client.getSearchContinuation(*all.continuationToken)).continuationToken);

    const QList<std::function<Task<SearchResponse>()>> filtered = {
        [&] { return client.searchSongsWithPagination(QStringLiteral("q")); },
        [&] { return client.searchVideos(QStringLiteral("q")); },
        [&] { return client.searchAlbums(QStringLiteral("q")); },
        [&] { return client.searchArtists(QStringLiteral("q")); },
        [&] { return client.searchProfiles(QStringLiteral("q")); },
        [&] { return client.searchFeaturedPlaylists(QStringLiteral("q")); },
        [&] { return client.searchCommunityPlaylists(QStringLiteral("q")); },
        [&] { return client.searchPodcasts(QStringLiteral("q")); },
        [&] { return client.searchEpisodes(QStringLiteral("q")); },
    };
    // The fixture is the whole result: no filtered search over it pages.
    QStringList kinds;
    for (const auto &start : filtered) {
        const SearchResponse response = finish(clock, start());
        QVERIFY(!response.continuationToken);
        kinds << kindsOf(response).join(QLatin1Char(','));
    }
    QCOMPARE(kinds, (QStringList{"song", "video", "", "", "", "playlist", "playlist", "", ""}));
}

// Every paged feed: two further pages, then the end; its first page starts
// them again. Feeds count their pages apart.
void MockMusicClientTest::feedsPageTwiceThenEnd_data()
{
    QTest::addColumn<int>("index");
    const QList<PagedFeed> all = pagedFeeds();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].name) << i;
}

void MockMusicClientTest::feedsPageTwiceThenEnd()
{
    QFETCH(int, index);
    const PagedFeed feed = pagedFeeds()[index];
    ManualClock clock;
    Mock client(clock, FakeEnvironment().environment());
    finish(clock, feed.first(client));
    QVERIFY(feed.hasMore(client));
    QVERIFY(finish(clock, feed.next(client)) > 0);
    QVERIFY(feed.hasMore(client));
    QVERIFY(finish(clock, feed.next(client)) > 0);
    QVERIFY(!feed.hasMore(client));
    QCOMPARE(finish(clock, feed.next(client)), -1);
    // The other feeds' pages are their own.
    for (const PagedFeed &other : pagedFeeds())
        QCOMPARE(other.hasMore(client), other.name != feed.name);
    finish(clock, feed.first(client));
    QVERIFY(feed.hasMore(client));
    QVERIFY(finish(clock, feed.next(client)) > 0);
    // The next page offered, until a new first page makes it no more.
    const QString offered = QStringLiteral("%1 load 2 page 2").arg(QLatin1String(feed.name));
    QVERIFY(client.furtherPagesOffered().contains(offered));
    finish(clock, feed.first(client));
    QVERIFY(!client.furtherPagesOffered().contains(offered));
}

void MockMusicClientTest::filteredSearchPagesTwiceThenEnds()
{
    ManualClock clock;
    Mock client(clock, FakeEnvironment().environment());
    const SearchResponse first = finish(clock, client.searchArtists(QStringLiteral("q")));
    QCOMPARE(first.items.size(), 2);
    QVERIFY(first.continuationToken);
    const SearchResponse second = finish(clock, client.getSearchContinuation(*first.continuationToken));
    QCOMPARE(second.items.size(), Mock::furtherSearchResults);
    QCOMPARE(second.items.first().title(), QStringLiteral("Search Artist 3"));
    QCOMPARE(second.items.last().title(), QStringLiteral("Search Artist 22"));
    QVERIFY(second.continuationToken);
    const SearchResponse third = finish(clock, client.getSearchContinuation(*second.continuationToken));
    QCOMPARE(third.items.size(), Mock::furtherSearchResults);
    QCOMPARE(third.items.first().title(), QStringLiteral("Search Artist 23"));
    QVERIFY(!third.continuationToken);
    // Every result of the three pages is one of its own: none is dropped as a repeat.
    QSet<QString> seen;
    QList<SearchResultItem> all = first.items + second.items + third.items;
    QCOMPARE(deduplicatedSearchResults(all, seen).size(), all.size());
    QCOMPARE(all.last().kind(), SearchResultItem::Kind::artist);
}

// The library's one paged playlist and album and the shelves' first show:
// two further pages of new tracks or episodes, the last without a token; a
// fixture's playlists replace the playlist.
void MockMusicClientTest::pagedPlaylistAndShowPageTwiceThenEnd()
{
    ManualClock clock;
    Mock client(clock, FakeEnvironment().environment());
    const LibraryContentParser::LibraryContent library = finish(clock, client.getLibraryContent());
    QCOMPARE(library.playlists.last().id, Mock::pagedPlaylistId);
    QCOMPARE(library.albums.last().id, Mock::pagedAlbumId);
    std::optional<QString> token;
    int pages = 0;
    // The playlist, then the album: each its own further pages.
    for (const auto &[id, title] : {std::pair{Mock::pagedPlaylistId, QStringLiteral("Long Playlist")},
                                    std::pair{Mock::pagedAlbumId, QStringLiteral("Long Album")}}) {
        const PlaylistTracksResponse first = finish(clock, client.getPlaylist(id));
        QCOMPARE(first.detail.tracks.size(), Mock::pagedPlaylistPageTracks);
        QCOMPARE(first.detail.title, title);
        QStringList ids;
        for (const Song &song : first.detail.tracks)
            ids << song.id;
        token = first.continuationToken;
        pages = 0;
        while (token && pages < 5) {
            const PlaylistContinuationResponse next = finish(clock, client.getPlaylistContinuation(*token, true));
            QCOMPARE(next.tracks.size(), Mock::pagedPlaylistPageTracks);
            for (const Song &song : next.tracks)
                ids << song.id;
            token = next.continuationToken;
            ++pages;
        }
        QCOMPARE(pages, Mock::furtherPages);
        QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), ids.size());
    }
    QCOMPARE(client.furtherPageRequests().value(QStringLiteral("mock-playlist-2")), 1);
    QCOMPARE(client.furtherPageRequests().value(QStringLiteral("mock-album-2")), 1);
    QCOMPARE(client.furtherPagesOffered(), (QSet<QString>{"mock-playlist-2", "mock-album-2"}));

    const PodcastShowDetail show = finish(clock, client.getPodcastShow(Mock::pagedShowId));
    QCOMPARE(show.episodes.size(), Mock::pagedShowPageEpisodes);
    QStringList episodes;
    for (const PodcastEpisode &episode : show.episodes)
        episodes << episode.id;
    token = show.continuationToken;
    pages = 0;
    while (token && pages < 5) {
        const PodcastEpisodesContinuation next = finish(clock, client.getPodcastEpisodesContinuation(*token));
        QCOMPARE(next.episodes.size(), Mock::pagedShowPageEpisodes);
        for (const PodcastEpisode &episode : next.episodes)
            episodes << episode.id;
        token = next.continuationToken;
        ++pages;
    }
    QCOMPARE(pages, Mock::furtherPages);
    QCOMPARE(QSet<QString>(episodes.cbegin(), episodes.cend()).size(), episodes.size());
    QVERIFY(!finish(clock, client.getPodcastShow(QStringLiteral("MPSPPMockShow2"))).continuationToken);

    FakeEnvironment fixture;
    fixture.set(QStringLiteral("MOCK_PLAYLISTS"), QStringLiteral(R"([{"id":"PLone","title":"One"}])"));
    Mock fixed(clock, fixture.environment());
    const LibraryContentParser::LibraryContent fixedLibrary = finish(clock, fixed.getLibraryContent());
    QCOMPARE(fixedLibrary.playlists.size(), 1);
}

// "MOCK_NEXT_PAGE_FAILURE" = "true" fails every further page, read at each
// call; the first pages still answer.
void MockMusicClientTest::nextPageFailureSwitch()
{
    ManualClock clock;
    FakeEnvironment environment;
    Mock client(clock, environment.environment());
    const SearchResponse songs = finish(clock, client.searchSongsWithPagination(QStringLiteral("q")));
    environment.set(QStringLiteral("MOCK_NEXT_PAGE_FAILURE"), QStringLiteral("true"));
    QCOMPARE(finish(clock, client.getHome(false)).sections.size(), 3);
    const auto failsWith404 = [&]<class T>(Task<T> task) {
        try {
            finish(clock, std::move(task));
            return false;
        } catch (const YTMusicError &error) {
            return error.code() == std::optional<int>(404);
        }
    };
    QVERIFY(failsWith404(client.getHomeContinuation()));
    QVERIFY(failsWith404(client.getPodcastsContinuation()));
    QVERIFY(failsWith404(client.getSearchContinuation(*songs.continuationToken)));
    // A failed page was not served: it comes once the switch is off.
    QVERIFY(client.hasMoreHomeSections());
    environment.set(QStringLiteral("MOCK_NEXT_PAGE_FAILURE"), QStringLiteral("1"));
    QVERIFY(finish(clock, client.getHomeContinuation()));
    QCOMPARE(finish(clock, client.getSearchContinuation(*songs.continuationToken)).items.size(),
             Mock::furtherSearchResults);
}

void MockMusicClientTest::mutationsChangeNothing()
{
    ManualClock clock;
    Mock client(clock, FakeEnvironment().environment());
    const auto snapshot = [&] {
        return QStringList{
            describe(finish(clock, client.getLibraryContent())),
            describe(finish(clock, client.getPlaylist(QStringLiteral("playlist-0")))),
            searchLines(finish(clock, client.search(QStringLiteral("q")))),
            describe(finish(clock, client.getAddToPlaylistOptions(QStringLiteral("video-0")))),
            describe(finish(clock, client.getHome(false)).sections),
            describe(finish(clock, client.getArtist(QStringLiteral("artist-0")))),
        };
    };
    const QStringList before = snapshot();

    finish(clock, client.rateSong(QStringLiteral("video-0"), LikeStatus::dislike));
    finish(clock, client.editSongLibraryStatus({QStringLiteral("remove-token")}));
    finish(clock, client.deletePlaylist(QStringLiteral("playlist-0")));
    finish(clock, client.unsubscribeFromPlaylist(QStringLiteral("playlist-1")));
    finish(clock, client.subscribeToPlaylist(QStringLiteral("PLnew")));
    finish(clock, client.addSongToPlaylist(QStringLiteral("video-9"), QStringLiteral("playlist-0"), true));
    finish(
        clock,
        client.removeSongFromPlaylist(QStringLiteral("video-0"), QStringLiteral("set"), QStringLiteral("playlist-0")));
    finish(clock, client.subscribeToPodcast(QStringLiteral("MPSPPMockSearchShow")));
    finish(clock, client.unsubscribeFromPodcast(QStringLiteral("MPSPPMockSearchShow")));
    finish(clock, client.subscribeToArtist(QStringLiteral("artist-0")));
    finish(clock, client.unsubscribeFromArtist(QStringLiteral("artist-0")));
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(finish(clock,
                        client.createPlaylist(QStringLiteral("Mine"), QStringLiteral("d"),
                                              PlaylistPrivacyStatus::public_, {QStringLiteral("video-1")})),
                 QStringLiteral("PLMOCKCREATED"));
    }
    client.resetSessionStateForAccountSwitch();

    QCOMPARE(snapshot(), before);
}

QTEST_GUILESS_MAIN(MockMusicClientTest)
#include "tst_mockmusicclient.moc"
