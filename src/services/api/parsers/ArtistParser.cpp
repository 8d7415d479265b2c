/*
 * Turns browse answers about an artist into models: the full artist page, the list of all songs,
 * and the grids of albums and episodes. pageSections first flattens either page layout into one
 * list of sections, and the other steps work from that list. On the artist page each section is
 * offered to both readSongsShelf and readCarousel, which append to one shared ShelfBuckets;
 * readCarousel also copies cards into ordered sections so that the page order survives. The
 * header's data joins at the end, when the collected lists are moved into the result. Items of an
 * unknown shape are skipped and don't fail the page.
 */
#include "services/api/parsers/ArtistParser.h"
#include "models/ServiceId.h"

#include "models/readers/ParsingHelpers.h"
#include "services/api/parsers/ArtistParserSupport.h"
#include "services/api/parsers/ParserSupport.h"

#include <variant>

namespace tamro::ArtistParser {

namespace artist_parsing {

using parser_support::isObjectArray;
using parser_support::textOf;
using parser_support::urlFromText;

// Everything the walk over an artist page's shelves collects.
struct ShelfBuckets
{
    QList<Song> songs;
    QList<Album> albums;
    QList<Album> singles;
    QList<ArtistEpisode> episodes;
    QList<Playlist> playlists;
    QList<Artist> relatedArtists;
    QList<PodcastShow> podcasts;
    QHash<ArtistShelfKind, ShelfMoreEndpoint> moreEndpoints;
};

using CarouselItem = std::variant<Album, Playlist, Artist>;

std::optional<QUrl> itemThumbnail(const JsonValue &renderer)
{
    return urlFromText(ParsingHelpers::extractLastThumbnailURLString(renderer));
}

// The sections of the first tab's section list under `layout`, appended to
// `sections`; nothing when that layout is absent or has another shape.
void appendFirstTabSections(const JsonValue &layout, QList<JsonValue> &sections)
{
    // The checks come before the index: without them tabs[0] would be read on a missing or empty
    // list.
    const JsonValue tabs = layout["tabs"];
    if (!isObjectArray(tabs) || tabs.size() == 0)
        return;
    const JsonValue list = tabs[0]["tabRenderer"]["content"]["sectionListRenderer"]["contents"];
    if (!isObjectArray(list))
        return;
    for (const JsonValue section : list.elements())
        sections.append(section);
}

// The page's sections in page order. Most pages have one column; newer ones
// put the sections under a two-column layout, the first tab's column first.
QList<JsonValue> pageSections(const JsonValue &response)
{
    const JsonValue contents = response["contents"];
    QList<JsonValue> sections;
    appendFirstTabSections(contents["singleColumnBrowseResultsRenderer"], sections);
    // The two-column layout is read only when the single column gave no sections, so a page's
    // sections never come from both.
    if (!sections.isEmpty())
        return sections;
    const JsonValue twoColumn = contents["twoColumnBrowseResultsRenderer"];
    appendFirstTabSections(twoColumn, sections);
    const JsonValue secondary = twoColumn["secondaryContents"]["sectionListRenderer"]["contents"];
    // The secondary column is appended even when the first tab gave nothing; a page may have its
    // sections there alone.
    if (isObjectArray(secondary)) {
        for (const JsonValue section : secondary.elements())
            sections.append(section);
    }
    return sections;
}

// The text of the first description shelf among the sections: some pages
// give the artist's description there instead of in the header.
std::optional<QString> descriptionShelfText(const QList<JsonValue> &sections)
{
    for (const JsonValue &section : sections) {
        const JsonValue shelf = section["musicDescriptionShelfRenderer"];
        if (!shelf.isObject())
            continue;
        auto text = joinedRunsOf(shelf["description"]["runs"]);
        // A shelf holding only white space is passed over and the search goes on. The text that is
        // returned keeps its own outer spaces.
        if (text && !text->trimmed().isEmpty())
            return text;
    }
    return std::nullopt;
}

// The browse endpoint a two-row card opens. Newer pages link the card's
// title run instead of the card; a card with a navigation of its own (one
// that only plays) keeps it.
JsonValue cardBrowseEndpoint(const JsonValue &renderer)
{
    // The key's presence decides, not what it holds. A card whose navigation only plays gives a
    // missing browse endpoint here, so callers drop the card and don't fall back to the title's
    // link.
    if (renderer.contains("navigationEndpoint"))
        return renderer["navigationEndpoint"]["browseEndpoint"];
    return renderer["title"]["runs"][0]["navigationEndpoint"]["browseEndpoint"];
}

// One matching prefix is enough, and the letter case counts: "VLabc" matches "VL", "vlabc"
// doesn't.
bool hasPrefix(const QString &id, std::initializer_list<const char16_t *> prefixes)
{
    for (const char16_t *prefix : prefixes) {
        if (id.startsWith(QStringView(prefix)))
            return true;
    }
    return false;
}

bool isAlbumBrowseId(const QString &id)
{
    return hasAlbumIdPrefix(id);
}

// The "text" of the last subtitle run: an album card's year.
std::optional<QString> lastRunText(const JsonValue &runs)
{
    // An empty list must leave here, since size() - 1 below would be -1. For the runs "Album", " •
    // ", "2021" the result is "2021"; the text isn't checked to be a number.
    if (!isObjectArray(runs) || runs.size() == 0)
        return std::nullopt;
    return textOf(runs[runs.size() - 1]["text"]);
}

// Builds songs from the list rows, in row order and with duplicates kept. A row without a video id
// is dropped, while a missing title becomes "Unknown". The caller must have checked that `items`
// is an array of objects. The fallback picture is used only for a row that has none of its own.
QList<Song> parseTracksFromItems(const JsonValue &items, const std::optional<QUrl> &fallbackThumbnailURL)
{
    QList<Song> songs;
    for (const JsonValue item : items.elements()) {
        const JsonValue row = item["musicResponsiveListItemRenderer"];
        if (!row.isObject())
            continue;
        auto videoId = ParsingHelpers::extractVideoId(row);
        if (!videoId)
            continue;
        Song song;
        // The id is copied before the next line moves the string away; swapped, the id would be
        // taken from a moved-from string.
        song.id = *videoId;
        song.videoId = std::move(*videoId);
        song.title = ParsingHelpers::extractTitleFromFlexColumns(row).value_or(QStringLiteral("Unknown"));
        song.artists = ParsingHelpers::extractArtistsFromFlexColumns(row);
        song.album = ParsingHelpers::extractAlbumFromFlexColumns(row);
        song.duration = ParsingHelpers::extractDurationFromFlexColumns(row);
        song.thumbnailURL = itemThumbnail(row);
        if (!song.thumbnailURL)
            song.thumbnailURL = fallbackThumbnailURL;
        song.isPlayable = ParsingHelpers::isPlayableMusicItem(row);
        song.isExplicit = ParsingHelpers::extractIsExplicit(row);
        songs.append(std::move(song));
    }
    return songs;
}

// Only a non-empty video id is required. An empty subtitle or description is left unset, so a
// reader of the episode can test for presence alone.
std::optional<ArtistEpisode> parseEpisodeFromMultiRowRenderer(const JsonValue &renderer)
{
    auto videoId = textOf(renderer["onTap"]["watchEndpoint"]["videoId"]);
    if (!videoId || videoId->isEmpty())
        return std::nullopt;
    ArtistEpisode episode;
    episode.id = *videoId;
    episode.videoId = std::move(*videoId);
    episode.title = textOf(renderer["title"]["runs"][0]["text"]).value_or(QStringLiteral("Unknown"));
    if (auto subtitle = joinedRunsOf(renderer["subtitle"]["runs"]); subtitle && !subtitle->isEmpty())
        episode.subtitle = std::move(subtitle);
    if (auto description = joinedRunsOf(renderer["description"]["runs"]); description && !description->isEmpty())
        episode.description = std::move(description);
    episode.thumbnailURL = itemThumbnail(renderer);
    const JsonValue badges = renderer["badges"];
    if (isObjectArray(badges)) {
        for (const JsonValue badge : badges.elements()) {
            // The badge counts by being there, whatever it holds, and one is enough to end the
            // search.
            if (badge.contains("liveBadgeRenderer")) {
                episode.isLive = true;
                break;
            }
        }
    }
    return episode;
}

// Lower-cased, the title names singles or EPs.
bool shelfTitleIndicatesSingles(const std::optional<QString> &title)
{
    if (!title)
        return false;
    const QString lowered = title->toLower();
    // "ep" counts only at the very start or after a space, so "Singles & EPs" and "EPs" match but
    // "Deep Cuts" doesn't, although it contains the letters.
    return lowered.contains(u"single") || lowered.contains(u" ep") || lowered.startsWith(u"ep");
}

bool isPlaylistBrowseId(const QString &id, const JsonValue &browseEndpoint)
{
    // The page type is asked first and settles the matter alone; the id prefixes catch cards that
    // carry no page type or another one.
    if (ParsingHelpers::extractPageType(browseEndpoint) == u"MUSIC_PAGE_TYPE_PLAYLIST")
        return true;
    return hasPrefix(id, {u"VL", u"PL", u"RD"});
}

// The joined subtitle runs, trimmed; nothing when that leaves no text.
std::optional<QString> carouselSubtitle(const JsonValue &runs)
{
    auto joined = joinedRunsOf(runs);
    if (!joined)
        return std::nullopt;
    QString trimmed = joined->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// A playlist card's author: the linked artist of its subtitle, else the first
// meaningful run under an inline id.
std::optional<Artist> playlistAuthor(const JsonValue &runs)
{
    if (!isObjectArray(runs))
        return std::nullopt;
    if (auto linked = ParsingHelpers::extractFirstNavigableArtist(runs))
        return linked;
    for (const JsonValue run : runs.elements()) {
        const auto text = textOf(run["text"]);
        if (!text)
            continue;
        const QString name = text->trimmed();
        // Subtitles put a bullet between their parts. From the runs " • " and "Ann" the first
        // trims to "•" and is skipped, so the author is "Ann".
        if (name.isEmpty() || name == u"•")
            continue;
        Artist author;
        // There is no linked artist to take an id from, so one is made from the name.
        author.id = Artist::inlineId(name, QStringLiteral("playlist-author"));
        author.name = name;
        return author;
    }
    return std::nullopt;
}

// Decides by id and page type what a card is, testing album, then playlist, then artist. The order
// matters: an album id is filed as an album even if its page type says playlist. A card that fits
// none of them gives nothing, as does one without a browse id.
std::optional<CarouselItem> parseCarouselItemFromTwoRowRenderer(const JsonValue &renderer)
{
    const JsonValue browseEndpoint = cardBrowseEndpoint(renderer);
    if (!browseEndpoint.isObject())
        return std::nullopt;
    auto id = textOf(browseEndpoint["browseId"]);
    if (!id)
        return std::nullopt;

    const JsonValue runs = renderer["subtitle"]["runs"];
    // Read once ahead of the branches, since each of them needs a title. Just one branch runs, so
    // moving `title` and `*id` inside it is fine.
    QString title = ParsingHelpers::extractTitle(renderer, "title").value_or(QStringLiteral("Unknown"));

    if (isAlbumBrowseId(*id)) {
        Album album;
        album.id = std::move(*id);
        album.title = std::move(title);
        album.thumbnailURL = itemThumbnail(renderer);
        album.year = lastRunText(runs);
        return album;
    }
    if (isPlaylistBrowseId(*id, browseEndpoint)) {
        Playlist playlist;
        playlist.id = std::move(*id);
        playlist.title = std::move(title);
        playlist.thumbnailURL = itemThumbnail(renderer);
        playlist.author = playlistAuthor(runs);
        return playlist;
    }
    const auto pageType = ParsingHelpers::extractPageType(browseEndpoint);
    // Either sign is enough: a known artist page type, or an id that can be opened as an artist.
    // The page type may therefore be unset when it is passed on for the profile kind.
    if ((pageType && ParsingHelpers::artistPageTypes().contains(*pageType)) || isNavigableArtistId(*id)) {
        Artist artist;
        artist.id = std::move(*id);
        artist.name = std::move(title);
        artist.thumbnailURL = itemThumbnail(renderer);
        artist.subtitle = carouselSubtitle(runs);
        artist.profileKind = Artist::profileKindForPageType(pageType);
        return artist;
    }
    return std::nullopt;
}

// The caller has already found the browse id, so this can't fail: a missing title becomes "Unknown
// Show".
PodcastShow parsePodcastShowFromTwoRowRenderer(const JsonValue &renderer, const QString &browseId)
{
    PodcastShow show;
    show.id = browseId;
    show.title = ParsingHelpers::extractTitle(renderer, "title").value_or(QStringLiteral("Unknown Show"));
    show.author = ParsingHelpers::extractSubtitle(renderer);
    show.thumbnailURL = itemThumbnail(renderer);
    return show;
}

// Files one carousel item into its bucket; the kind it was filed under.
std::optional<ArtistShelfKind> classifyCarouselItem(const JsonValue &item, const std::optional<QString> &shelfTitle,
                                                    ShelfBuckets &buckets)
{
    // A multi-row item without a video id isn't filed as an episode; it falls through to the
    // two-row check and normally ends with no kind.
    if (const JsonValue multiRow = item["musicMultiRowListItemRenderer"]; multiRow.isObject()) {
        if (auto episode = parseEpisodeFromMultiRowRenderer(multiRow)) {
            buckets.episodes.append(std::move(*episode));
            return ArtistShelfKind::episodes;
        }
    }
    const JsonValue renderer = item["musicTwoRowItemRenderer"];
    if (!renderer.isObject())
        return std::nullopt;

    // A show stays a show whatever page type its card claims.
    const auto browseId = textOf(cardBrowseEndpoint(renderer)["browseId"]);
    // Has to come before the general card parser, which knows no shows and would file the card by
    // its page type or drop it.
    if (browseId && browseId->startsWith(u"MPSPP")) {
        buckets.podcasts.append(parsePodcastShowFromTwoRowRenderer(renderer, *browseId));
        return ArtistShelfKind::podcasts;
    }

    auto parsed = parseCarouselItemFromTwoRowRenderer(renderer);
    if (!parsed)
        return std::nullopt;
    if (Album *album = std::get_if<Album>(&*parsed)) {
        // Singles and albums parse to the same Album, so the shelf's title alone tells them apart.
        // In an untitled shelf every album card counts as an album.
        if (shelfTitleIndicatesSingles(shelfTitle)) {
            buckets.singles.append(std::move(*album));
            return ArtistShelfKind::singles;
        }
        buckets.albums.append(std::move(*album));
        return ArtistShelfKind::albums;
    }
    if (Playlist *playlist = std::get_if<Playlist>(&*parsed)) {
        buckets.playlists.append(std::move(*playlist));
        return ArtistShelfKind::playlistsByArtist;
    }
    // Album and Playlist have returned above, so the variant can only hold an Artist and std::get
    // won't throw.
    buckets.relatedArtists.append(std::move(std::get<Artist>(*parsed)));
    return ArtistShelfKind::relatedArtists;
}

// Gives an endpoint only when the button has a browse id and a page type that
// ShelfMoreEndpoint::PageType knows. The params are optional. Any other button is treated like no
// button, and the shelf gets no entry.
std::optional<ShelfMoreEndpoint> extractShelfMoreEndpoint(const JsonValue &carousel)
{
    const JsonValue button =
        carousel["header"]["musicCarouselShelfBasicHeaderRenderer"]["moreContentButton"]["buttonRenderer"];
    if (!button.isObject())
        return std::nullopt;
    JsonValue command = button["command"];
    // The fallback applies when `command` is not an object. A command object without a browse
    // endpoint ends in no result, even if the button also has a navigation.
    if (!command.isObject())
        command = button["navigationEndpoint"];
    if (!command.isObject())
        return std::nullopt;
    const JsonValue browseEndpoint = command["browseEndpoint"];
    auto browseId = textOf(browseEndpoint["browseId"]);
    if (!browseId)
        return std::nullopt;
    const auto pageTypeText = ParsingHelpers::extractPageType(browseEndpoint);
    if (!pageTypeText)
        return std::nullopt;
    const auto pageType = fromRawValue<ShelfMoreEndpoint::PageType>(*pageTypeText);
    if (!pageType)
        return std::nullopt;
    ShelfMoreEndpoint endpoint;
    endpoint.browseId = std::move(*browseId);
    endpoint.params = textOf(browseEndpoint["params"]);
    endpoint.pageType = *pageType;
    return endpoint;
}

// The songs shelves' contribution beyond the songs themselves.
struct SongsShelfState
{
    std::optional<QString> title;
    // True whenever `browseId` is set, but it can also be true without one, when the shelf has
    // just continuations. Code that opens the all-songs page must test the browse id itself.
    bool hasMoreSongs = false;
    std::optional<QString> browseId;
    std::optional<QString> params;
};

// Runs for each section and returns at once when it isn't a songs shelf. Songs add up over several
// shelves. The title stays that of the first shelf that has one, while a later browse id replaces
// an earlier one.
void readSongsShelf(const JsonValue &section, ShelfBuckets &buckets, SongsShelfState &state)
{
    const JsonValue shelf = section["musicShelfRenderer"];
    const JsonValue contents = shelf["contents"];
    if (!shelf.isObject() || !isObjectArray(contents))
        return;
    if (!state.title)
        state.title = ParsingHelpers::extractTitle(shelf, "title");
    buckets.songs.append(parseTracksFromItems(contents, std::nullopt));

    const JsonValue browseEndpoint = shelf["bottomEndpoint"]["browseEndpoint"];
    if (auto browseId = textOf(browseEndpoint["browseId"])) {
        // Id and params are replaced together, even when the new params are missing, so that the
        // pair always belongs to one shelf.
        state.browseId = std::move(browseId);
        state.params = textOf(browseEndpoint["params"]);
        state.hasMoreSongs = true;
    } else if (shelf.contains("continuations")) {
        state.hasMoreSongs = true;
    }
}

// Copies the item just filed from the page-wide bucket into the carousel's own list. This relies
// on classifyCarouselItem adding at most one item per call, so that last() is the new one. The
// size test also keeps last() from being called on an empty bucket.
template<class T>
void copyIfGrown(const QList<T> &bucket, qsizetype before, QList<T> &shelfList)
{
    if (bucket.size() > before)
        shelfList.append(bucket.last());
}

// Files a carousel's items into the shared buckets and appends the matching ordered sections. The
// buckets already hold items from earlier carousels, so the local lists collect what belongs to
// this one alone.
void readCarousel(const JsonValue &section, ShelfBuckets &buckets, QList<ArtistDetailSection> &orderedSections)
{
    const JsonValue carousel = section["musicCarouselShelfRenderer"];
    const JsonValue contents = carousel["contents"];
    if (!carousel.isObject() || !isObjectArray(contents))
        return;
    const auto title = ParsingHelpers::extractTitle(carousel["header"]["musicCarouselShelfBasicHeaderRenderer"], "title");

    QList<Album> albums;
    QList<Album> singles;
    QList<Playlist> playlists;
    QList<Artist> artists;
    std::optional<ArtistShelfKind> firstKind;
    for (const JsonValue item : contents.elements()) {
        // Taken anew for each item, before it is filed. With 5 albums so far and an album card
        // next, the bucket grows to 6 and the sixth is copied.
        const qsizetype albumsBefore = buckets.albums.size();
        const qsizetype singlesBefore = buckets.singles.size();
        const qsizetype playlistsBefore = buckets.playlists.size();
        const qsizetype artistsBefore = buckets.relatedArtists.size();
        const auto kind = classifyCarouselItem(item, title, buckets);
        // Episodes and podcasts have no branch: they go into their buckets but never into an
        // ordered section, whose content can't hold them.
        if (kind == ArtistShelfKind::albums)
            copyIfGrown(buckets.albums, albumsBefore, albums);
        else if (kind == ArtistShelfKind::singles)
            copyIfGrown(buckets.singles, singlesBefore, singles);
        else if (kind == ArtistShelfKind::playlistsByArtist)
            copyIfGrown(buckets.playlists, playlistsBefore, playlists);
        else if (kind == ArtistShelfKind::relatedArtists)
            copyIfGrown(buckets.relatedArtists, artistsBefore, artists);
        // Items that weren't recognized have no kind and leave this unset, so the first item that
        // could be filed decides.
        if (!firstKind)
            firstKind = kind;
    }

    // The carousel has one button but may mix kinds, so its link goes under the first kind: a
    // playlist followed by albums files it under playlistsByArtist. insert() replaces, so a later
    // carousel with the same first kind overwrites the entry. A carousel with no usable item files
    // no link.
    if (firstKind) {
        if (auto endpoint = extractShelfMoreEndpoint(carousel))
            buckets.moreEndpoints.insert(*firstKind, std::move(*endpoint));
    }

    // A carousel that mixes kinds gives one section per kind, in this order.
    // An untitled one's fallback stays English here (the section's key); the
    // page words it in the in-app language.
    const auto sectionTitle = [&title](const char *fallback) { return title.value_or(QString::fromUtf8(fallback)); };
    if (!albums.isEmpty())
        orderedSections.append({sectionTitle(QT_TRANSLATE_NOOP("ArtistShelf", "Albums")), ArtistDetailSectionContent::albums(std::move(albums))});
    // Singles travel as album content, so the section's case is "albums". The title sends all
    // album cards of a carousel the same way, hence `albums` and `singles` are never both filled.
    if (!singles.isEmpty())
        orderedSections.append({sectionTitle(QT_TRANSLATE_NOOP("ArtistShelf", "Singles & EPs")), ArtistDetailSectionContent::albums(std::move(singles))});
    if (!playlists.isEmpty())
        orderedSections.append({sectionTitle(QT_TRANSLATE_NOOP("ArtistShelf", "Playlists")), ArtistDetailSectionContent::playlists(std::move(playlists))});
    if (!artists.isEmpty())
        orderedSections.append({sectionTitle(QT_TRANSLATE_NOOP("ArtistShelf", "Artists")), ArtistDetailSectionContent::artists(std::move(artists))});
}

// The stricter card reader for the discography grid: a card whose browse id isn't an album's is
// left out, where the carousel reader would try it as a playlist or artist.
std::optional<Album> parseAlbumFromTwoRowRenderer(const JsonValue &renderer)
{
    auto id = textOf(cardBrowseEndpoint(renderer)["browseId"]);
    if (!id || !isAlbumBrowseId(*id))
        return std::nullopt;
    Album album;
    album.id = std::move(*id);
    album.thumbnailURL = itemThumbnail(renderer);
    album.title = ParsingHelpers::extractTitle(renderer, "title").value_or(QStringLiteral("Unknown Album"));
    album.year = lastRunText(renderer["subtitle"]["runs"]);
    return album;
}

// Calls `visit` with every item of every grid section's item list.
template<class Visit>
void forEachGridItem(const JsonValue &response, Visit &&visit)
{
    for (const JsonValue &section : pageSections(response)) {
        const JsonValue grid = section["gridRenderer"];
        const JsonValue items = grid["items"];
        // A section without a grid is passed over, so grids may stand between other sections and
        // are still visited in page order.
        if (!grid.isObject() || !isObjectArray(items))
            continue;
        for (const JsonValue item : items.elements())
            visit(item);
    }
}

// The songs of every section's shelf under `shelfKey`.
QList<Song> songsOfShelves(const QList<JsonValue> &sections, std::string_view shelfKey)
{
    // Songs of several matching shelves are joined in page order, with duplicates kept. The result
    // is empty both when no shelf has the key and when its rows give no song.
    QList<Song> songs;
    for (const JsonValue &section : sections) {
        const JsonValue shelf = section[shelfKey];
        const JsonValue contents = shelf["contents"];
        if (shelf.isObject() && isObjectArray(contents))
            songs.append(parseTracksFromItems(contents, std::nullopt));
    }
    return songs;
}

} // namespace artist_parsing

using namespace artist_parsing;

// Joins the header with what the shelves gave. The artist's id is the one the caller asked for,
// not one read from the answer. A page without sections still gives a detail, with the header's
// data and empty lists.
ArtistDetail parseArtistDetail(const JsonValue &response, const QString &artistId)
{
    HeaderParseResult header = parseArtistHeader(response, artistId);
    ShelfBuckets buckets;
    SongsShelfState songsShelf;
    QList<ArtistDetailSection> orderedSections;

    const QList<JsonValue> sections = pageSections(response);
    for (const JsonValue &section : sections) {
        // No test of the section's kind is needed here, as each reader ignores a section that
        // lacks its renderer. Both must see the sections in page order: the first songs title and
        // the order of the shelves depend on it.
        readSongsShelf(section, buckets, songsShelf);
        readCarousel(section, buckets, orderedSections);
    }
    // The header's description has priority; the shelf is searched only when the header has none.
    if (!header.description)
        header.description = descriptionShelfText(sections);

    ArtistDetail detail;
    detail.artist.id = artistId;
    detail.artist.name = std::move(header.name);
    // Copied here and not moved, because the page's own thumbnail below takes the same value.
    // Moving it at this point would leave that one with a moved-from URL.
    detail.artist.thumbnailURL = header.thumbnailURL;
    detail.artist.profileKind = header.profileKind;
    detail.description = std::move(header.description);
    // From here on the buckets are emptied list by list, so nothing may read them after this
    // point.
    detail.songs = std::move(buckets.songs);
    detail.songsSectionTitle = std::move(songsShelf.title);
    detail.orderedSections = std::move(orderedSections);
    detail.albums = std::move(buckets.albums);
    detail.singles = std::move(buckets.singles);
    detail.episodes = std::move(buckets.episodes);
    detail.playlistsByArtist = std::move(buckets.playlists);
    detail.relatedArtists = std::move(buckets.relatedArtists);
    detail.podcasts = std::move(buckets.podcasts);
    detail.moreEndpoints = std::move(buckets.moreEndpoints);
    detail.thumbnailURL = std::move(header.thumbnailURL);
    detail.channelId = std::move(header.channelId);
    detail.isSubscribed = header.isSubscribed;
    detail.subscriberCount = std::move(header.subscriberCount);
    detail.subscribedButtonText = std::move(header.subscribedButtonText);
    detail.unsubscribedButtonText = std::move(header.unsubscribedButtonText);
    detail.monthlyAudience = std::move(header.monthlyAudience);
    detail.hasMoreSongs = songsShelf.hasMoreSongs;
    detail.songsBrowseId = std::move(songsShelf.browseId);
    detail.songsParams = std::move(songsShelf.params);
    detail.mixPlaylistId = std::move(header.mixPlaylistId);
    detail.mixVideoId = std::move(header.mixVideoId);
    return detail;
}

QList<Song> parseArtistSongs(const JsonValue &response)
{
    const QList<JsonValue> sections = pageSections(response);
    QList<Song> songs = songsOfShelves(sections, "musicShelfRenderer");
    // The playlist shelves are a fallback for the whole page: a single song from the first kind of
    // shelf is enough to leave them unread, and the two are never mixed.
    if (!songs.isEmpty())
        return songs;
    return songsOfShelves(sections, "musicPlaylistShelfRenderer");
}

QList<Album> parseArtistDiscography(const JsonValue &response)
{
    QList<Album> albums;
    // Returning from the lambda skips one item, not the grid, so a foreign card doesn't end the
    // walk.
    forEachGridItem(response, [&albums](const JsonValue &item) {
        const JsonValue renderer = item["musicTwoRowItemRenderer"];
        if (!renderer.isObject())
            return;
        if (auto album = parseAlbumFromTwoRowRenderer(renderer))
            albums.append(std::move(*album));
    });
    return albums;
}

QList<ArtistEpisode> parseArtistEpisodesGrid(const JsonValue &response)
{
    QList<ArtistEpisode> episodes;
    // Uses the same episode reader as the carousels, so grid and shelf agree on what makes an
    // episode and on its "Unknown" title.
    forEachGridItem(response, [&episodes](const JsonValue &item) {
        const JsonValue renderer = item["musicMultiRowListItemRenderer"];
        if (!renderer.isObject())
            return;
        if (auto episode = parseEpisodeFromMultiRowRenderer(renderer))
            episodes.append(std::move(*episode));
    });
    return episodes;
}

} // namespace tamro::ArtistParser
