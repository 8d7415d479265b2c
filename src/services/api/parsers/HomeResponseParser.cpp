/*
 * Turns feed pages into titled sections of songs, albums, playlists and artists. A first page is
 * followed down to the section list of its first tab, a continuation to its own containers; both
 * then hand their shelves to the same section reader, which picks a title source and item list by
 * renderer and passes them to one common shelf builder. Items without a usable target are dropped,
 * and a shelf left with no items is dropped too. Tokens are read separately from the same
 * containers, so a caller must ask for them with the same response it parsed. No state is kept
 * between calls.
 */
#include "services/api/parsers/HomeResponseParser.h"
#include "models/ServiceId.h"

#include "async/DiagnosticsLogger.h"
#include "models/readers/ParsingHelpers.h"
#include "services/api/parsers/ParserSupport.h"

#include <array>

namespace tamro::HomeResponseParser {

using namespace parser_support;

namespace home_detail {

// What a browse target opens; none means that neither page type nor id was recognised, and the
// item is then dropped.
enum class BrowseItemType { album, playlist, artist, none };

// The stated page type decides first. A missing or unlisted type is not final: the id's prefix is
// tried next, so an id starting with "RD" and no page type still gives a playlist, while the same
// id with the album page type gives an album.
BrowseItemType determineBrowseItemType(const QString &browseId, const std::optional<QString> &pageType)
{
    if (pageType) {
        if (*pageType == u"MUSIC_PAGE_TYPE_ALBUM")
            return BrowseItemType::album;
        if (*pageType == u"MUSIC_PAGE_TYPE_PLAYLIST")
            return BrowseItemType::playlist;
        if (*pageType == u"MUSIC_PAGE_TYPE_ARTIST" || *pageType == u"MUSIC_PAGE_TYPE_USER_CHANNEL"
            || *pageType == u"MUSIC_PAGE_TYPE_LIBRARY_ARTIST")
            return BrowseItemType::artist;
    }
    if (hasAlbumIdPrefix(browseId))
        return BrowseItemType::album;
    if (browseId.startsWith(u"VL") || browseId.startsWith(u"PL") || browseId.startsWith(u"RD"))
        return BrowseItemType::playlist;
    // Tested last, after the album and playlist prefixes have had their turn.
    if (isNavigableArtistId(browseId))
        return BrowseItemType::artist;
    return BrowseItemType::none;
}

// Shared by the item readers, so a song, album, playlist or artist takes its picture from the item
// in the same way.
std::optional<QUrl> itemThumbnail(const JsonValue &item)
{
    return urlFromText(ParsingHelpers::extractLastThumbnailURLString(item));
}

// Takes the whole subtitle as the author's name, without splitting it. As no channel id is at
// hand, the id is derived from that text under the "playlist-author" namespace, and the profile
// kind stays unknown.
std::optional<Artist> playlistAuthor(const std::optional<QString> &subtitle)
{
    if (!subtitle)
        return std::nullopt;
    Artist author;
    author.id = Artist::inlineId(*subtitle, QStringLiteral("playlist-author"));
    author.name = *subtitle;
    author.profileKind = ArtistProfileKind::unknown;
    return author;
}

// The album, playlist or artist behind a browse target; `artists` and
// `subtitle` come from the reader that fits the item's shape.
std::optional<HomeSectionItem> browseItem(const JsonValue &item, const QString &browseId,
                                          const std::optional<QString> &pageType, const QString &title,
                                          bool isListItem)
{
    // The id is stored as it came, prefix included: a playlist given as "VLPL1" keeps "VLPL1" and
    // is not shortened to "PL1".
    switch (determineBrowseItemType(browseId, pageType)) {
    case BrowseItemType::album: {
        Album album;
        album.id = browseId;
        album.title = title;
        // List rows hold their texts in flex columns and two-row tiles in title and subtitle
        // fields, so the flag must match the renderer that `item` came from; the wrong reader
        // would look for fields the item does not have.
        album.artists = isListItem ? ParsingHelpers::extractArtistsFromFlexColumns(item)
                                   : ParsingHelpers::extractArtists(item);
        album.thumbnailURL = itemThumbnail(item);
        return HomeSectionItem::album(std::move(album));
    }
    case BrowseItemType::playlist: {
        Playlist playlist;
        playlist.id = browseId;
        playlist.title = title;
        playlist.thumbnailURL = itemThumbnail(item);
        playlist.author = playlistAuthor(isListItem ? ParsingHelpers::extractSubtitleFromFlexColumns(item)
                                                    : ParsingHelpers::extractSubtitle(item));
        // Feed playlists are never offered for deletion here, whatever their menu says.
        playlist.canDelete = false;
        return HomeSectionItem::playlist(std::move(playlist));
    }
    case BrowseItemType::artist: {
        Artist artist;
        artist.id = browseId;
        artist.name = title;
        artist.thumbnailURL = itemThumbnail(item);
        // Uses the page type alone. An artist recognised only by its id passes an empty type here.
        artist.profileKind = Artist::profileKindForPageType(pageType);
        return HomeSectionItem::artist(std::move(artist));
    }
    // There is no default label, so a type added to the enum can be reported by the compiler
    // instead of being dropped unnoticed.
    case BrowseItemType::none:
        break;
    }
    return std::nullopt;
}

// Needs both a title and a navigation endpoint. Unlike a list row, a tile without a title is
// dropped, not shown as "Unknown".
std::optional<HomeSectionItem> parseTwoRowItem(const JsonValue &item)
{
    const auto title = ParsingHelpers::extractTitle(item, "title");
    if (!title)
        return std::nullopt;
    const JsonValue endpoint = item["navigationEndpoint"];
    if (!endpoint.isObject())
        return std::nullopt;
    // A watch target is tested before a browse target, so a tile that has both becomes a song.
    if (auto videoId = textOf(endpoint["watchEndpoint"]["videoId"])) {
        Song song;
        song.id = *videoId;
        // The song's own id and its video id are the same value here.
        song.videoId = *videoId;
        song.title = *title;
        song.artists = ParsingHelpers::extractArtists(item);
        song.thumbnailURL = itemThumbnail(item);
        song.isPlayable = true;
        song.musicVideoType = ParsingHelpers::extractMusicVideoType(item);
        song.isExplicit = ParsingHelpers::extractIsExplicit(item);
        return HomeSectionItem::song(std::move(song));
    }
    const JsonValue browseEndpoint = endpoint["browseEndpoint"];
    const auto browseId = textOf(browseEndpoint["browseId"]);
    if (!browseId)
        return std::nullopt;
    return browseItem(item, *browseId, ParsingHelpers::extractPageType(browseEndpoint), *title, false);
}

// A row with a video id becomes a song, and only a row without one is tried as a browse target. A
// row without a readable title is kept under the name "Unknown", since its id is enough to open
// it.
std::optional<HomeSectionItem> parseResponsiveListItem(const JsonValue &item)
{
    if (auto videoId = ParsingHelpers::extractVideoId(item)) {
        Song song;
        song.id = *videoId;
        song.videoId = *videoId;
        song.title = ParsingHelpers::extractTitleFromFlexColumns(item).value_or(QStringLiteral("Unknown"));
        song.artists = ParsingHelpers::extractArtistsFromFlexColumns(item);
        // Album and duration are read only for list rows; tiles leave these two fields at their
        // defaults.
        song.album = ParsingHelpers::extractAlbumFromFlexColumns(item);
        song.duration = ParsingHelpers::extractDurationFromFlexColumns(item);
        song.thumbnailURL = itemThumbnail(item);
        song.isPlayable = true;
        song.musicVideoType = ParsingHelpers::extractMusicVideoType(item);
        song.isExplicit = ParsingHelpers::extractIsExplicit(item);
        return HomeSectionItem::song(std::move(song));
    }
    // Reached only without a video id. The row's own endpoint is used, not links inside its
    // columns.
    const JsonValue browseEndpoint = item["navigationEndpoint"]["browseEndpoint"];
    const auto browseId = textOf(browseEndpoint["browseId"]);
    if (!browseId)
        return std::nullopt;
    const QString title = ParsingHelpers::extractTitleFromFlexColumns(item).value_or(QStringLiteral("Unknown"));
    return browseItem(item, *browseId, ParsingHelpers::extractPageType(browseEndpoint), title, true);
}

// Mood and genre tiles, and the explore page's shortcut buttons.
std::optional<HomeSectionItem> parseNavigationButton(const JsonValue &button)
{
    // Only the first run is read; a button without it is dropped.
    const auto title = textOf(button["buttonText"]["runs"][0]["text"]);
    if (!title)
        return std::nullopt;
    const JsonValue browseEndpoint = button["clickCommand"]["browseEndpoint"];
    const auto browseId = textOf(browseEndpoint["browseId"]);
    if (!browseId)
        return std::nullopt;
    const auto params = textOf(browseEndpoint["params"]);

    Playlist playlist;
    // Tiles can share a browse id and differ only in their params, so both parts go into the id:
    // "FEmusic_x" with params "abc" gives "FEmusic_x_abc". Without the params such tiles would
    // collide.
    playlist.id = params ? *browseId + QLatin1Char('_') + *params : *browseId;
    playlist.title = *title;
    playlist.thumbnailURL = lastThumbnailURL(button["iconImage"]["thumbnails"]);
    // The description carries the tile's stripe colour, not prose.
    if (const auto colour = button["solid"]["leftStripeColor"].integer())
        playlist.description = QStringLiteral("#%1").arg(quint64(*colour) & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
    playlist.canDelete = false;
    // Keeps the browse id and params apart for the later request. They cannot be recovered from
    // the joined id, because the browse id itself contains underscores.
    if (browseId->startsWith(u"FEmusic_moods_and_genres"))
        playlist.moodCategoryEndpoint = MoodCategoryEndpoint{*browseId, params};
    return HomeSectionItem::playlist(std::move(playlist));
}

// The accessor must match the kind, since its result is dereferenced untested. Artists leave the
// switch and reach the last return, so a new kind needs its own case here or it would be read as
// an artist.
QString payloadId(const HomeSectionItem &item)
{
    switch (item.kind()) {
    case HomeSectionItem::Kind::song:
        return item.asSong()->id;
    case HomeSectionItem::Kind::album:
        return item.asAlbum()->id;
    case HomeSectionItem::Kind::playlist:
        return item.asPlaylist()->id;
    case HomeSectionItem::Kind::artist:
        break;
    }
    return item.asArtist()->id;
}

// Common end of the shelf readers. It tries the three known item renderers in turn, skips elements
// that match none or cannot be read, and keeps the rest in page order. Nothing is returned for a
// list of another shape or one with no readable item, so a section always has at least one item.
std::optional<HomeSection> shelfSection(const std::optional<QString> &title, const QString &defaultTitle,
                                        const JsonValue &itemList)
{
    if (!isObjectArray(itemList))
        return std::nullopt;
    QList<HomeSectionItem> items;
    items.reserve(itemList.size());
    for (const JsonValue element : itemList.elements()) {
        std::optional<HomeSectionItem> item;
        if (const JsonValue twoRow = element["musicTwoRowItemRenderer"]; twoRow.isObject())
            item = parseTwoRowItem(twoRow);
        else if (const JsonValue listItem = element["musicResponsiveListItemRenderer"]; listItem.isObject())
            item = parseResponsiveListItem(listItem);
        else if (const JsonValue button = element["musicNavigationButtonRenderer"]; button.isObject())
            item = parseNavigationButton(button);
        // Unreadable items are left out without a gap: of five elements with two unreadable, three
        // items remain.
        if (item)
            items.append(std::move(*item));
    }
    // Also guards the call to first() below, which needs a non-empty list.
    if (items.isEmpty())
        return std::nullopt;
    HomeSection section;
    section.title = title.value_or(defaultTitle);
    // Built from the final title, default included, and the first item's id, so two untitled
    // shelves with different first items pass different input. It must be computed before the
    // items are moved into the section.
    section.id = ParsingHelpers::stableId(section.title, {payloadId(items.first())});
    section.isChart = ParsingHelpers::isChartSection(section.title);
    section.items = std::move(items);
    return section;
}

// Shared by the plain and the immersive carousel, which both carry the basic carousel header.
std::optional<QString> extractCarouselTitle(const JsonValue &shelf)
{
    return ParsingHelpers::extractTitle(shelf["header"]["musicCarouselShelfBasicHeaderRenderer"], "title");
}

// Separate from parseHomeSection because a continuation delivers a bare shelf of the same shape,
// which parseContinuation passes here directly.
std::optional<HomeSection> parseMusicShelf(const JsonValue &shelf)
{
    return shelfSection(ParsingHelpers::extractTitle(shelf, "title"), QStringLiteral("Unknown Section"),
                        shelf["contents"]);
}

// Chooses by the first renderer key that holds an object. A recognised shelf ends the search even
// if it yields no items: the result is then nothing, with no look at the later keys and no log
// line.
std::optional<HomeSection> parseHomeSection(const JsonValue &section)
{
    if (const JsonValue shelf = section["musicCarouselShelfRenderer"]; shelf.isObject())
        return shelfSection(extractCarouselTitle(shelf), QStringLiteral("Unknown Section"), shelf["contents"]);
    if (const JsonValue shelf = section["musicShelfRenderer"]; shelf.isObject())
        return parseMusicShelf(shelf);
    if (const JsonValue shelf = section["musicCardShelfRenderer"]; shelf.isObject())
        return shelfSection(ParsingHelpers::extractTitle(shelf["header"]["musicCardShelfHeaderBasicRenderer"], "title"),
                            QStringLiteral("Featured"), shelf["contents"]);
    if (const JsonValue shelf = section["musicImmersiveCarouselShelfRenderer"]; shelf.isObject())
        return shelfSection(extractCarouselTitle(shelf), QStringLiteral("Featured"), shelf["contents"]);
    if (const JsonValue grid = section["gridRenderer"]; grid.isObject())
        return shelfSection(ParsingHelpers::extractTitle(grid["header"]["gridHeaderRenderer"], "title"),
                            QStringLiteral("Charts"), grid["items"]);
    // An item section is only a wrapper. Its elements go through this same method, and the first
    // that gives a section is returned; if none does, control goes on to the log below, which then
    // names the wrapper.
    if (const JsonValue itemSection = section["itemSectionRenderer"]; itemSection.isObject()) {
        const JsonValue contents = itemSection["contents"];
        if (isObjectArray(contents)) {
            for (const JsonValue element : contents.elements()) {
                if (auto found = parseHomeSection(element))
                    return found;
            }
        }
    }
    // Collects only keys ending in "Renderer", so that the log names the unknown shelf type and
    // leaves out side fields.
    std::vector<std::string_view> rendererKeys;
    for (const auto &member : section.members()) {
        if (member.key.ends_with("Renderer"))
            rendererKeys.push_back(member.key);
    }
    if (!rendererKeys.empty())
        qCDebug(lcAPI, "HomeResponseParser: Unrecognized renderer(s): %s", qUtf8Printable(keyList(rendererKeys)));
    return std::nullopt;
}

// Expects a list its callers have already checked with isObjectArray. Sections that cannot be read
// are skipped, so the result can be shorter than the page or empty.
QList<HomeSection> parseSectionList(const JsonValue &contents)
{
    QList<HomeSection> sections;
    sections.reserve(contents.size());
    for (const JsonValue element : contents.elements()) {
        if (auto section = parseHomeSection(element))
            sections.append(std::move(*section));
    }
    return sections;
}

// Shared by parse and extractContinuationToken, so that sections and token come from the same tab.
// Only the first tab is read, and another shape gives an empty value, in which later lookups find
// nothing.
JsonValue firstPageSectionList(const JsonValue &response)
{
    const JsonValue tabs = response["contents"]["singleColumnBrowseResultsRenderer"]["tabs"];
    // The size is tested as well, because the first tab is accessed next.
    if (!isObjectArray(tabs) || tabs.size() == 0)
        return {};
    const JsonValue sectionList = tabs[0]["tabRenderer"]["content"]["sectionListRenderer"];
    return sectionList.isObject() ? sectionList : JsonValue();
}

// Works on the container that holds the sections, not on the whole response. Only the first
// continuation entry is read; no entry or no text gives nothing, which tells the caller there is
// no further portion to ask for.
std::optional<QString> nextContinuation(const JsonValue &container)
{
    const JsonValue continuations = container["continuations"];
    if (!isObjectArray(continuations) || continuations.size() == 0)
        return std::nullopt;
    return textOf(continuations[0]["nextContinuationData"]["continuation"]);
}

} // namespace home_detail

using namespace home_detail;

HomeResponse parse(const JsonValue &response)
{
    const JsonValue contents = firstPageSectionList(response)["contents"];
    // A section list that exists but yields no sections passes this test and gives an empty
    // response without the log lines.
    if (!isObjectArray(contents)) {
        qCDebug(lcAPI, "HomeResponseParser: No standard structure found. Top keys: %s",
                qUtf8Printable(sortedKeyList(response)));
        if (const JsonValue rootContents = response["contents"]; rootContents.isObject())
            qCDebug(lcAPI, "HomeResponseParser: Contents keys: %s", qUtf8Printable(sortedKeyList(rootContents)));
        return {};
    }
    return HomeResponse{parseSectionList(contents)};
}

// Reads both containers a continuation can carry and puts the section list's shelves before the
// single continued shelf. A continued shelf without a title gets the default title of an ordinary
// one.
QList<HomeSection> parseContinuation(const JsonValue &response)
{
    const JsonValue continuation = response["continuationContents"];
    if (!continuation.isObject())
        return {};
    QList<HomeSection> sections;
    if (const JsonValue contents = continuation["sectionListContinuation"]["contents"]; isObjectArray(contents))
        sections = parseSectionList(contents);
    if (const JsonValue shelf = continuation["musicShelfContinuation"]; shelf.isObject()) {
        if (auto section = parseMusicShelf(shelf))
            sections.append(std::move(*section));
    }
    return sections;
}

std::optional<QString> extractContinuationToken(const JsonValue &response)
{
    // A page of another shape arrives here as an empty value and so gives no token.
    return nextContinuation(firstPageSectionList(response));
}

std::optional<QString> extractContinuationTokenFromContinuation(const JsonValue &response)
{
    // Continuation pages keep the token in their own section-list container, so a first page
    // passed here gives nothing.
    return nextContinuation(response["continuationContents"]["sectionListContinuation"]);
}

} // namespace tamro::HomeResponseParser
