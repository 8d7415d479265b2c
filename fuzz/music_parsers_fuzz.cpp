// libFuzzer target: arbitrary bytes through the JSON layer into the music
// response parsers. The first byte picks the parser (modulo the number of
// kinds), the rest is the response. Every parser must return on any tree, and
// what it returns must survive a trip through its stored JSON form.
//
// With TAMRO_FUZZ_LIST_KINDS set the binary prints "<byte> <kind>" per kind
// and exits; scripts/fuzz-smoke.sh seeds the corpus from that list.

#include "models/JsonValue.h"
#include "models/JsonWriter.h"
#include "models/ModelJson.h"
#include "services/api/YTMusicError.h"
#include "services/api/parsers/AccountsListParser.h"
#include "services/api/parsers/ArtistParser.h"
#include "services/api/parsers/HomeResponseParser.h"
#include "services/api/parsers/LibraryContentParser.h"
#include "services/api/parsers/LyricsParser.h"
#include "services/api/parsers/PlaylistParser.h"
#include "services/api/parsers/PodcastParser.h"
#include "services/api/parsers/RadioQueueParser.h"
#include "services/api/parsers/SearchResponseParser.h"
#include "services/api/parsers/SearchResponseParserSupport.h"
#include "services/api/parsers/SearchSuggestionsParser.h"
#include "services/api/parsers/SongMetadataParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>

using namespace tamro;

namespace {

// Traps through the compiler builtin, not assert, so the check also holds in builds that define
// NDEBUG. The process dies on the spot and libFuzzer reports the input that led there.
void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// A parsed model goes into favorites, pins and the saved session as its JSON
// form: that form must read back, and read back the same.
template<class T>
void requireStorable(const T &value)
{
    // The first JSON form is the reference for the whole check. Comparing JSON with JSON spares T
    // an equality operator, but a field that toJson leaves out is not compared.
    const QJsonObject written = value.toJson();
    try {
        const T read = decodeModelJson<T>(toCompactJson(written));
        require(read.toJson() == written);
    } catch (const ModelDecodeError &) {
        // A form that can't be read back counts as a failure just like one that reads back
        // different. Other exception types are not caught here and leave the function.
        require(false);
    }
}

// Partial ordering prefers this template to the generic one for lists, and an empty list passes
// unchecked. The element call finds the overloads declared above it, not the ones below: a QList
// of HomeSectionItem would fall to the generic template. That is why the section overloads spell
// out their loops.
template<class T>
void requireStorable(const QList<T> &values)
{
    for (const T &value : values)
        requireStorable(value);
}

// The first accessor that gives a non-null pointer decides which model is checked. An item that is
// none of the four passes without a check.
void requireStorable(const HomeSectionItem &item)
{
    if (const Song *song = item.asSong())
        requireStorable(*song);
    else if (const Album *album = item.asAlbum())
        requireStorable(*album);
    else if (const Playlist *playlist = item.asPlaylist())
        requireStorable(*playlist);
    else if (const Artist *artist = item.asArtist())
        requireStorable(*artist);
}

// As a plain function this wins over the QList template for the same argument. Only the items are
// round-tripped, not the other data of a section.
void requireStorable(const QList<HomeSection> &sections)
{
    for (const HomeSection &section : sections)
        for (const HomeSectionItem &item : section.items)
            requireStorable(item);
}

void requireStorable(const SearchResponse &response)
{
    // The same chain as for home items, with podcast shows as a fifth case. Nothing but the items
    // of the response is checked.
    for (const SearchResultItem &item : response.items) {
        if (const Song *song = item.asSong())
            requireStorable(*song);
        else if (const Album *album = item.asAlbum())
            requireStorable(*album);
        else if (const Artist *artist = item.asArtist())
            requireStorable(*artist);
        else if (const Playlist *playlist = item.asPlaylist())
            requireStorable(*playlist);
        else if (const PodcastShow *show = item.asPodcastShow())
            requireStorable(*show);
    }
}

void requireStorable(const QList<PodcastSection> &sections)
{
    // Items that are not shows are skipped, so episodes in a section get no storage check.
    for (const PodcastSection &section : sections)
        for (const PodcastSectionItem &item : section.items)
            if (const PodcastShow *show = item.asShow())
                requireStorable(*show);
}

// The single-item readers over the root and, one level down, every member or
// element, so small inputs reach them without a surrounding page.
void readItems(const JsonValue &value)
{
    namespace search = SearchResponseParser;
    // One value is tried with each of the four candidate lists, so a single input covers all these
    // endpoint choices. The results are dropped: these calls only have to return.
    search::parseItemRenderer(value, search::responsiveEndpointCandidates(value));
    search::parseItemRenderer(value, search::directItemEndpointCandidates(value));
    search::parseItemRenderer(value, search::multiRowEndpointCandidates(value));
    search::parseItemRenderer(value, search::cardEndpointCandidates(value));
    search::metadataComponents(value);
    search::descriptionText(value);
    SongMetadataParser::parseMenuData(value);
    SongMetadataParser::parseLikeStatus(value);
    SongMetadataParser::parseArtists(value);
    SongMetadataParser::parseDuration(value);
    // The text readers take a QString, so they run for string values alone. With {"a":"3:45"} the
    // root fails this test, but the "items" kind then passes the member value and "3:45" reaches
    // all four.
    if (value.isString()) {
        const QString text = value.toString();
        search::durationSeconds(text);
        search::leadingNumberAndUnit(text);
        search::splitMetadataText(text);
        PodcastParser::parseDurationToSeconds(text);
    }
}

using KindFunction = void (*)(const JsonValue &);

// The position in the table is the selector byte. Inserting or removing an entry shifts those
// after it, and corpus files made earlier then reach other parsers; appending leaves the existing
// indexes alone but still changes the modulo.
struct Kind
{
    const char *name;
    // A plain function pointer, so the lambdas in the table can't capture anything.
    KindFunction parse;
};

// The kinds of tamro-parse, first pages and continuations, plus the item readers.
const Kind kKinds[] = {
    {"home",
     [](const JsonValue &root) {
         // The sections must survive storage, while the token reader's result is dropped and it
         // only has to return.
         requireStorable(HomeResponseParser::parse(root).sections);
         HomeResponseParser::extractContinuationToken(root);
     }},
    {"home-continuation",
     [](const JsonValue &root) {
         requireStorable(HomeResponseParser::parseContinuation(root));
         HomeResponseParser::extractContinuationTokenFromContinuation(root);
     }},
    {"radio-queue", [](const JsonValue &root) { requireStorable(RadioQueueParser::parse(root).songs); }},
    {"radio-queue-continuation",
     [](const JsonValue &root) { requireStorable(RadioQueueParser::parseContinuation(root).songs); }},
    {"song-metadata",
     [](const JsonValue &root) {
         try {
             // The video id is an argument, not part of the response, so a fixed one serves every
             // input. This is the one entry that accepts a YTMusicError; from the other parsers it
             // would go uncaught and end the run.
             requireStorable(SongMetadataParser::parse(root, QStringLiteral("fuzzVideo1")));
         } catch (const YTMusicError &) {
             // The documented answer to a response without the song.
         }
     }},
    {"search", [](const JsonValue &root) { requireStorable(SearchResponseParser::parse(root)); }},
    {"search-continuation",
     [](const JsonValue &root) { requireStorable(SearchResponseParser::parseContinuation(root)); }},
    {"search-suggestions", [](const JsonValue &root) { SearchSuggestionsParser::parse(root); }},
    {"lyrics", [](const JsonValue &root) { LyricsParser::parse(root); }},
    {"lyrics-browse-id", [](const JsonValue &root) { LyricsParser::extractLyricsBrowseId(root); }},
    {"timed-lyrics", [](const JsonValue &root) { LyricsParser::extractTimedLyrics(root); }},
    {"accounts-list", [](const JsonValue &root) { AccountsListParser::parse(root); }},
    {"podcast-discovery", [](const JsonValue &root) { requireStorable(PodcastParser::parseDiscovery(root)); }},
    {"podcast-continuation",
     [](const JsonValue &root) { requireStorable(PodcastParser::parseContinuation(root)); }},
    {"podcast-show",
     [](const JsonValue &root) {
         requireStorable(PodcastParser::parseShowDetail(root, QStringLiteral("MPSPfuzz")).show);
     }},
    {"podcast-episodes", [](const JsonValue &root) { PodcastParser::parseEpisodesContinuation(root); }},
    {"artist",
     [](const JsonValue &root) {
         // Kept in a local so that one parse feeds all the checks below.
         const ArtistDetail detail = ArtistParser::parseArtistDetail(root, QStringLiteral("UCfuzz"));
         requireStorable(detail.artist);
         requireStorable(detail.songs);
         requireStorable(detail.albums);
         requireStorable(detail.singles);
         requireStorable(detail.playlistsByArtist);
         requireStorable(detail.relatedArtists);
         requireStorable(detail.podcasts);
     }},
    {"artist-songs", [](const JsonValue &root) { requireStorable(ArtistParser::parseArtistSongs(root)); }},
    {"artist-discography",
     [](const JsonValue &root) { requireStorable(ArtistParser::parseArtistDiscography(root)); }},
    {"artist-episodes", [](const JsonValue &root) { ArtistParser::parseArtistEpisodesGrid(root); }},
    {"playlist",
     [](const JsonValue &root) {
         const PlaylistTracksResponse page =
             PlaylistParser::parsePlaylistWithContinuation(root, QStringLiteral("PLfuzz"));
         requireStorable(page.detail.tracks);
         // The author may be missing, so it is tested before it is dereferenced.
         if (page.detail.author)
             requireStorable(*page.detail.author);
     }},
    {"playlist-continuation",
     [](const JsonValue &root) { requireStorable(PlaylistParser::parsePlaylistContinuation(root).tracks); }},
    {"queue", [](const JsonValue &root) { requireStorable(PlaylistParser::parseQueueTracks(root)); }},
    {"add-to-playlist", [](const JsonValue &root) { PlaylistParser::parseAddToPlaylistMenu(root); }},
    {"created-playlist", [](const JsonValue &root) { PlaylistParser::parseCreatedPlaylistId(root); }},
    {"library",
     [](const JsonValue &root) {
         const LibraryContentParser::LibraryContent content = LibraryContentParser::parseLibraryContent(root);
         requireStorable(content.playlists);
         requireStorable(content.albums);
         requireStorable(content.artists);
         requireStorable(content.podcastShows);
     }},
    {"library-albums",
     [](const JsonValue &root) { requireStorable(LibraryContentParser::parseLibraryAlbumsPage(root).albums); }},
    {"library-albums-continuation",
     [](const JsonValue &root) {
         requireStorable(LibraryContentParser::parseLibraryAlbumsContinuation(root).albums);
     }},
    {"library-artists", [](const JsonValue &root) { requireStorable(LibraryContentParser::parseLibraryArtists(root)); }},
    {"library-uploads",
     [](const JsonValue &root) {
         // No tile is a valid result and ends the check.
         if (const auto tile = LibraryContentParser::parseUploadedSongsPlaylist(root))
             requireStorable(*tile);
     }},
    {"items",
     [](const JsonValue &root) {
         readItems(root);
         // The loops stand here and readItems doesn't call itself, so the walk stops one level
         // down however deep the tree is.
         for (const JsonMember member : root.members())
             readItems(member.value);
         for (const JsonValue element : root.elements())
             readItems(element);
     }},
};

// One byte selects the kind, so the table must not grow past 256 entries or the last ones become
// unreachable. With the present 31 kinds, byte 255 gives 255 % 31 = 7, "search-suggestions".
constexpr std::size_t kKindCount = std::size(kKinds);

} // namespace

// libFuzzer calls this once, before the first input.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Only the presence of the variable counts; an empty value lists the kinds too.
    if (std::getenv("TAMRO_FUZZ_LIST_KINDS")) {
        for (std::size_t index = 0; index < kKindCount; ++index)
            std::printf("%zu %s\n", index, kKinds[index].name);
        // Leaves before any fuzzing starts. exit flushes stdout, so a script reading through a
        // pipe gets the full list.
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Without this, data[0] would read past the input and size - 1 would wrap round to a huge
    // length.
    if (size == 0)
        return 0;
    const Kind &kind = kKinds[data[0] % kKindCount];
    // The selector byte is not part of the JSON text. An input of one byte therefore hands the
    // JSON layer an empty text. The view carries its length, as libFuzzer's data has no
    // terminating zero.
    const JsonDocument document =
        JsonDocument::parse(std::string_view(reinterpret_cast<const char *>(data) + 1, size - 1));
    // Text that the JSON layer refuses never reaches a parser.
    if (!document.isValid())
        return 0;
    kind.parse(document.root());
    return 0;
}
