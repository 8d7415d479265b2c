// The library landing page, its item classification, the artists page and
// the uploads tile. Titles and ids of the user's library are written at
// debug level only.

#include "services/api/parsers/LibraryContentParser.h"
#include "models/ServiceId.h"

#include "async/DiagnosticsLogger.h"
#include "models/library/LibraryContentIdentity.h"
#include "models/readers/ParsingHelpers.h"
#include "models/readers/StrictInteger.h"
#include "services/api/parsers/LibraryContentParserInternal.h"
#include "services/api/parsers/ParserSupport.h"
#include "services/api/parsers/PlaylistEditability.h"
#include "services/api/parsers/PlaylistParser.h"

#include <QSet>

#include <algorithm>

namespace tamro::LibraryContentParser {

using internal::LibraryItemCandidate;

namespace library_content_detail {

// The names serve two purposes: they prefix the log lines, and appendLibraryItem compares the
// second one to decide whether an unknown id is logged.
const char *const kTwoRowSource = "parseLibraryItem";
const char *const kResponsiveSource = "parseLibraryItemFromResponsive";
// Used both to parse the uploads page and as the id of the resulting tile, so the two cannot drift
// apart.
const QString kUploadsPlaylistId = QStringLiteral("FEmusic_library_privately_owned_tracks");

// Filled in a single walk over the page. Within a list the items keep page order, but the order
// between kinds is lost.
struct LibraryLists
{
    QList<Playlist> playlists;
    QList<Album> albums;
    QList<Artist> artists;
    QList<PodcastShow> podcastShows;
};

// The release-type words of an album's subtitle.
bool isAlbumTypeLabel(const QString &lowercaseText)
{
    return lowercaseText == u"album" || lowercaseText == u"single" || lowercaseText == u"ep";
}

// Compares the whole text, so callers must trim first: the run " • " matches only after it has
// become "•", while a name such as "A & B" in a single run is not a separator.
bool isRunSeparator(const QString &trimmed)
{
    return trimmed == u"\u2022" || trimmed == u"&" || trimmed == u",";
}

// Gives nothing for a run without text, a blank one or a bare separator, so those who read names
// and those who read texts skip the same runs.
std::optional<QString> normalizedRunText(const JsonValue &run)
{
    const auto text = parser_support::textOf(run["text"]);
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty() || isRunSeparator(trimmed))
        return std::nullopt;
    return trimmed;
}

// The trimmed texts of the runs, separators and empty texts left out.
QStringList subtitleTexts(const JsonValue &runs)
{
    QStringList texts;
    for (const JsonValue run : runs.elements()) {
        if (auto text = normalizedRunText(run))
            texts.append(std::move(*text));
    }
    return texts;
}

// Accepts exactly four numeric characters that parse to 1900 to 2100, both ends included. "1999"
// passes, "2150" is out of range, and "3:45" fails on the colon. The character test comes first,
// so signs and spaces never reach the number parser.
bool isYearText(const QString &text)
{
    if (text.size() != 4 || !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isNumber(); }))
        return false;
    const auto year = parseStrictInteger(QStringView(text));
    return year && *year >= 1900 && *year <= 2100;
}

// Searches from the end, passing over the year and release-type words. For "Album", "Some Artist",
// "2021" it skips "2021" and returns "Some Artist". If only such words are present, there is no
// artist.
std::optional<QString> fallbackAlbumArtist(const QStringList &texts, const std::optional<QString> &year)
{
    for (auto it = texts.crbegin(); it != texts.crend(); ++it) {
        if (year && *it == *year)
            continue;
        // The label test knows lowercase words only, hence the conversion.
        if (isAlbumTypeLabel(it->toLower()))
            continue;
        return *it;
    }
    return std::nullopt;
}

// Anything but an object becomes an empty value, so that the browse id lookup on it finds no text
// and the candidate is rejected.
JsonValue browseEndpointOf(const JsonValue &renderer)
{
    const JsonValue endpoint = renderer.path("navigationEndpoint", "browseEndpoint");
    return endpoint.isObject() ? endpoint : JsonValue();
}

// For names that come without a channel link. The id is derived from the name within the given
// namespace, so it must not be taken for one that opens an artist page.
Artist inlineArtist(const QString &name, const QString &idNamespace)
{
    Artist artist;
    artist.id = Artist::inlineId(name, idNamespace);
    artist.name = name;
    artist.profileKind = ArtistProfileKind::unknown;
    return artist;
}

// The full subtitle becomes the author's name. Whether the playlist can be deleted is read from
// the item's renderer, which is why the candidate carries it along.
Playlist playlistFromCandidate(const LibraryItemCandidate &candidate)
{
    Playlist playlist;
    playlist.id = candidate.browseId;
    playlist.title = candidate.title;
    playlist.thumbnailURL = candidate.thumbnailURL;
    if (candidate.subtitle)
        playlist.author = inlineArtist(*candidate.subtitle, QStringLiteral("playlist-author"));
    playlist.canDelete = PlaylistEditability::hasDeleteAffordance(candidate.renderer);
    return playlist;
}

// Sorts a candidate into one of the four lists, or none. The tests run from specific to general
// and their order matters: podcast id, album, playlist prefix, then artist. An empty candidate is
// ignored, so callers can pass a reader's result straight in.
void appendLibraryItem(const std::optional<LibraryItemCandidate> &candidate, LibraryLists &lists)
{
    if (!candidate)
        return;
    const char *source = candidate->sourceName;
    const QString &id = candidate->browseId;
    // Held in a local because the log calls below use its raw pointer.
    const QByteArray title = candidate->title.toUtf8();
    qCDebug(lcAPI, "%s: browseId=%s, title=%s", source, qUtf8Printable(id), title.constData());

    // Tested ahead of the album check, so an id with this prefix is a show even if its page type
    // says otherwise.
    if (id.startsWith(u"MPSPP")) {
        PodcastShow show;
        show.id = id;
        show.title = candidate->title;
        show.author = candidate->subtitle;
        show.thumbnailURL = candidate->thumbnailURL;
        lists.podcastShows.append(std::move(show));
        qCDebug(lcAPI, "%s: Added podcast show: %s", source, title.constData());
    } else if (internal::isAlbum(*candidate)) {
        // The album test also looks at the page type, so an item typed as an album lands here even
        // when its id starts with "VL" or "PL".
        lists.albums.append(internal::album(*candidate));
        qCDebug(lcAPI, "%s: Added album: %s", source, title.constData());
    } else if (id.startsWith(u"VL") || id.startsWith(u"PL")
               || (candidate->allowsRadioPlaylist && id.startsWith(u"RDCLAK"))) {
        // Ids starting with "RDCLAK" count as playlists only when the candidate came from a
        // two-row tile; in a list row the same id goes on to the artist test.
        lists.playlists.append(playlistFromCandidate(*candidate));
        qCDebug(lcAPI, "%s: Added playlist: %s", source, title.constData());
    } else if (isNavigableArtistId(id)) {
        Artist artist;
        artist.id = id;
        artist.name = candidate->title;
        artist.thumbnailURL = candidate->thumbnailURL;
        artist.profileKind = Artist::profileKindForPageType(ParsingHelpers::extractPageType(candidate->browseEndpoint));
        lists.artists.append(std::move(artist));
        qCDebug(lcAPI, "%s: Added artist: %s", source, title.constData());
    } else if (qstrcmp(source, kResponsiveSource) == 0) {
        // Compares the text of the names, not their pointers. Unknown ids from two-row tiles are
        // dropped without this line.
        qCDebug(lcAPI, "%s: Skipping unknown prefix: %s", source, qUtf8Printable(id));
    }
}

// Lets the loops run over a lookup result without a test of their own: a value that is not a list
// of objects becomes an empty one, which has no elements.
JsonValue objectArrayAt(const JsonValue &value)
{
    return parser_support::isObjectArray(value) ? value : JsonValue();
}

// Rows of another renderer, such as a message or a button, are skipped.
void appendResponsiveRows(const JsonValue &rows, LibraryLists &lists)
{
    for (const JsonValue row : rows.elements()) {
        const JsonValue renderer = row["musicResponsiveListItemRenderer"];
        if (renderer.isObject())
            appendLibraryItem(internal::responsiveCandidate(renderer), lists);
    }
}

// Reads the three layouts a section can have, one after the other: a grid, shelves wrapped in an
// item section, and a shelf placed directly. The layouts not present contribute nothing. Grid
// items may be tiles or list rows, whereas shelves are read for list rows only.
void appendLibraryItems(const JsonValue &section, LibraryLists &lists)
{
    for (const JsonValue item : objectArrayAt(section.path("gridRenderer", "items")).elements()) {
        const JsonValue twoRow = item["musicTwoRowItemRenderer"];
        const JsonValue responsive = item["musicResponsiveListItemRenderer"];
        if (twoRow.isObject())
            appendLibraryItem(internal::twoRowCandidate(twoRow), lists);
        else if (responsive.isObject())
            appendLibraryItem(internal::responsiveCandidate(responsive), lists);
    }
    for (const JsonValue element : objectArrayAt(section.path("itemSectionRenderer", "contents")).elements()) {
        const JsonValue shelf = element["musicShelfRenderer"];
        if (shelf.isObject())
            appendResponsiveRows(objectArrayAt(shelf["contents"]), lists);
    }
    appendResponsiveRows(objectArrayAt(section.path("musicShelfRenderer", "contents")), lists);
}

// Follows the first tab to its section list. The size test protects the access to that tab, and a
// page of another shape gives an empty value, which ends as empty lists and not as an error.
JsonValue extractLibrarySections(const JsonValue &response)
{
    const JsonValue tabs = response.path("contents", "singleColumnBrowseResultsRenderer", "tabs");
    if (!parser_support::isObjectArray(tabs) || tabs.size() == 0)
        return {};
    return objectArrayAt(tabs[0].path("tabRenderer", "content", "sectionListRenderer", "contents"));
}

// The common start of the landing page and the artists page, so both classify items by the same
// rules.
LibraryLists readLibraryLists(const JsonValue &response)
{
    LibraryLists lists;
    for (const JsonValue section : extractLibrarySections(response).elements())
        appendLibraryItems(section, lists);
    return lists;
}

} // namespace library_content_detail

namespace internal {

// Brings a grid tile into the neutral form that classification works on. The browse id is the only
// required part: without it the item cannot be opened or sorted, while a missing title becomes
// "Unknown".
std::optional<LibraryItemCandidate> twoRowCandidate(const JsonValue &renderer)
{
    const JsonValue endpoint = library_content_detail::browseEndpointOf(renderer);
    auto browseId = parser_support::textOf(endpoint["browseId"]);
    if (!browseId) {
        qCDebug(lcAPI, "parseLibraryItem: No browseId found");
        return std::nullopt;
    }
    LibraryItemCandidate candidate;
    candidate.sourceName = library_content_detail::kTwoRowSource;
    candidate.browseId = std::move(*browseId);
    // Kept for later, as isAlbum and the artist branch take the page type from it.
    candidate.browseEndpoint = endpoint;
    candidate.title = ParsingHelpers::extractTitle(renderer, "title").value_or(QStringLiteral("Unknown"));
    candidate.subtitle = ParsingHelpers::extractSubtitle(renderer);
    // The runs are stored beside the joined subtitle because album() needs the separate texts and
    // their links, which the joined text no longer has.
    candidate.subtitleRuns = library_content_detail::objectArrayAt(renderer.path("subtitle", "runs"));
    candidate.thumbnailURL = parser_support::urlFromText(ParsingHelpers::extractLastThumbnailURLString(renderer));
    // Makes appendLibraryItem accept "RDCLAK" ids from tiles.
    candidate.allowsRadioPlaylist = true;
    candidate.renderer = renderer;
    return candidate;
}

// Counterpart of twoRowCandidate for list rows, with the same fields filled from flex columns. A
// missing browse id is logged with the row's keys, since a row can have many shapes.
std::optional<LibraryItemCandidate> responsiveCandidate(const JsonValue &renderer)
{
    const JsonValue endpoint = library_content_detail::browseEndpointOf(renderer);
    auto browseId = parser_support::textOf(endpoint["browseId"]);
    if (!browseId) {
        qCDebug(lcAPI, "parseLibraryItemFromResponsive: No browseId found, keys: %s",
                qUtf8Printable(parser_support::sortedKeyList(renderer)));
        return std::nullopt;
    }
    LibraryItemCandidate candidate;
    candidate.sourceName = library_content_detail::kResponsiveSource;
    candidate.browseId = std::move(*browseId);
    candidate.browseEndpoint = endpoint;
    candidate.title = ParsingHelpers::extractTitleFromFlexColumns(renderer).value_or(QStringLiteral("Unknown"));
    candidate.subtitle = ParsingHelpers::extractSubtitleFromFlexColumns(renderer);
    const JsonValue columns = renderer["flexColumns"];
    // The second column holds the subtitle, so at least two are needed. With fewer, the runs stay
    // empty and an album made from the row has neither artists nor a year.
    if (parser_support::isObjectArray(columns) && columns.size() >= 2)
        candidate.subtitleRuns = library_content_detail::objectArrayAt(
            columns[1].path("musicResponsiveListItemFlexColumnRenderer", "text", "runs"));
    candidate.thumbnailURL = parser_support::urlFromText(ParsingHelpers::extractLastThumbnailURLString(renderer));
    candidate.allowsRadioPlaylist = false;
    candidate.renderer = renderer;
    return candidate;
}

// Either sign is enough: the album page type, or the id prefix when the type is missing or
// different.
bool isAlbum(const LibraryItemCandidate &candidate)
{
    if (ParsingHelpers::extractPageType(candidate.browseEndpoint) == u"MUSIC_PAGE_TYPE_ALBUM")
        return true;
    return hasAlbumIdPrefix(candidate.browseId);
}

// Builds artists and year from the subtitle runs. Runs linked to an artist page are preferred;
// only if there are none is a single unlinked name used.
Album album(const LibraryItemCandidate &candidate)
{
    using namespace library_content_detail;

    QList<Artist> linkedArtists;
    QSet<QString> linkedIds;
    for (const JsonValue run : candidate.subtitleRuns.elements()) {
        const auto name = normalizedRunText(run);
        const JsonValue endpoint = run.path("navigationEndpoint", "browseEndpoint");
        const auto id = parser_support::textOf(endpoint["browseId"]);
        // A run counts as an artist only with both a name and a navigable id. Repeated ids are
        // dropped, so an artist linked twice appears once, at the first position.
        if (!name || !id || !isNavigableArtistId(*id) || linkedIds.contains(*id))
            continue;
        linkedIds.insert(*id);
        Artist artist;
        artist.id = *id;
        artist.name = *name;
        artist.profileKind = Artist::profileKindForPageType(ParsingHelpers::extractPageType(endpoint));
        linkedArtists.append(std::move(artist));
    }

    const QStringList texts = subtitleTexts(candidate.subtitleRuns);
    std::optional<QString> year;
    // The first text that looks like a year wins; without one the year stays empty.
    if (const auto found = std::find_if(texts.cbegin(), texts.cend(), isYearText); found != texts.cend())
        year = *found;

    Album result;
    result.id = candidate.browseId;
    result.title = candidate.title;
    if (!linkedArtists.isEmpty()) {
        result.artists = std::move(linkedArtists);
    } else if (auto name = fallbackAlbumArtist(texts, year)) {
        // Reached when no run was linked: "Single • Some Artist • 2020" gives one artist named
        // "Some Artist" with a derived id. It needs the year found above, and so must run before
        // the year is moved into the result.
        result.artists = QList<Artist>{inlineArtist(*name, QStringLiteral("library-album-artist"))};
    }
    result.thumbnailURL = candidate.thumbnailURL;
    result.year = std::move(year);
    // Read from the whole renderer, not from the browse endpoint.
    result.libraryTargetId = ParsingHelpers::extractAlbumLibraryTargetId(candidate.renderer);
    return result;
}

} // namespace internal

// Hands over the lists as they were read: an item that the page shows in two sections is in its
// list twice, as nothing is merged here.
LibraryContent parseLibraryContent(const JsonValue &response)
{
    library_content_detail::LibraryLists lists = library_content_detail::readLibraryLists(response);
    LibraryContent content;
    content.playlists = std::move(lists.playlists);
    content.albums = std::move(lists.albums);
    content.artists = std::move(lists.artists);
    content.podcastShows = std::move(lists.podcastShows);
    return content;
}

// Reads the page with the general classifier and keeps only the artists. Other kinds are dropped,
// and repeated artists are merged by the shared library identity rules.
QList<Artist> parseLibraryArtists(const JsonValue &response)
{
    return LibraryContentIdentity::deduplicatedArtists(library_content_detail::readLibraryLists(response).artists);
}

// Makes a library tile out of the uploads page by running the ordinary playlist parser on it.
// Nothing is returned when there are no uploads, so the library shows no empty tile.
std::optional<Playlist> parseUploadedSongsPlaylist(const JsonValue &response)
{
    using library_content_detail::kUploadsPlaylistId;

    const PlaylistDetail detail =
        PlaylistParser::parsePlaylistWithContinuation(response, kUploadsPlaylistId).detail;
    // Either sign of content is enough. A page with a count of 12 but no readable tracks still
    // gives a tile, and so does one with tracks but no count.
    if (detail.tracks.isEmpty() && detail.trackCount.value_or(0) < 1)
        return std::nullopt;

    Playlist tile;
    tile.id = kUploadsPlaylistId;
    // "Unknown Playlist" is treated as a title that was not found. The text must match the
    // playlist parser's default, or that default would be shown to the user.
    tile.title = detail.title == u"Unknown Playlist" ? QStringLiteral("Uploaded Songs") : detail.title;
    tile.thumbnailURL = detail.thumbnailURL;
    // Falls back to the first track's picture if the page has none of its own.
    if (!tile.thumbnailURL && !detail.tracks.isEmpty())
        tile.thumbnailURL = detail.tracks.first().thumbnailURL;
    // The larger number wins, because the page may list only a first portion or state no count:
    // 300 stated with 100 tracks read gives 300, none stated with 25 read gives 25.
    tile.trackCount = std::max(detail.trackCount.value_or(0), qint64(detail.tracks.size()));
    tile.author = library_content_detail::inlineArtist(QStringLiteral("Uploads"), QStringLiteral("library-upload"));
    tile.canDelete = false;
    return tile;
}

} // namespace tamro::LibraryContentParser
