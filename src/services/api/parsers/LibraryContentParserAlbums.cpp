// Saved-albums pages, their continuations, and the merging of dedicated
// library lists with the landing page's preview.

#include "models/readers/ResponseTreeSearch.h"
#include "services/api/parsers/LibraryContentParser.h"
#include "services/api/parsers/LibraryContentParserInternal.h"
#include "services/api/parsers/ParserSupport.h"

#include <QSet>

namespace tamro::LibraryContentParser {

namespace library_albums_detail {

// One container of album items and the key of its item list.
struct AlbumRendererInput
{
    JsonValue renderer;
    // Key of the item list inside `renderer`: "items" for grids, "contents" for shelves. It is a
    // view and owns no text, so whatever is passed must outlive the input; the callers here use
    // string literals.
    std::string_view itemsKey;
};

struct RecognizedAlbumItems
{
    QList<Album> albums;
    // Every content item was an album.
    bool isRecognized = true;
};

// The two-row tile is tried before the list row. An item with neither renderer gives nothing,
// which parseRecognizedAlbumItems counts as unrecognized content.
std::optional<internal::LibraryItemCandidate> albumItemCandidate(const JsonValue &item)
{
    const JsonValue twoRow = item["musicTwoRowItemRenderer"];
    if (twoRow.isObject())
        return internal::twoRowCandidate(twoRow);
    const JsonValue responsive = item["musicResponsiveListItemRenderer"];
    if (responsive.isObject())
        return internal::responsiveCandidate(responsive);
    return std::nullopt;
}

// Continuation items announce a further page and are no content.
RecognizedAlbumItems parseRecognizedAlbumItems(const JsonValue &items)
{
    RecognizedAlbumItems result;
    for (const JsonValue item : items.elements()) {
        if (item.contains("continuationItemRenderer"))
            continue;
        // An item that is no album is dropped but clears the flag: album, playlist, album gives
        // two albums and isRecognized false. An empty list, or one with nothing but continuation
        // items, stays recognized.
        const auto candidate = albumItemCandidate(item);
        if (candidate && internal::isAlbum(*candidate))
            result.albums.append(internal::album(*candidate));
        else
            result.isRecognized = false;
    }
    return result;
}

// Tests for the presence of the keys, not for a readable token. Callers compare this with nextPage
// to notice a page that is announced but cannot be fetched. It looks at every item while nextPage
// reads the last one, so a continuation item further up counts as announced without a token.
bool announcesFurtherPage(const JsonValue &container, const JsonValue &items)
{
    if (container.contains("continuations"))
        return true;
    for (const JsonValue item : items.elements()) {
        if (item.contains("continuationItemRenderer"))
            return true;
    }
    return false;
}

// Tries three places in turn: the first entry of the container's "continuations", the continuation
// command of the last item, then the first command with a token in that item's command list.
std::optional<QString> nextPage(const JsonValue &container, std::string_view itemsKey)
{
    const JsonValue continuations = container["continuations"];
    if (parser_support::isObjectArray(continuations) && continuations.size() > 0) {
        if (auto token = parser_support::textOf(continuations[0].path("nextContinuationData", "continuation")))
            return token;
    }
    const JsonValue items = container[itemsKey];
    // The size check also keeps the index of the last item below from going negative.
    if (!parser_support::isObjectArray(items) || items.size() == 0)
        return std::nullopt;
    const JsonValue endpoint = items[items.size() - 1].path("continuationItemRenderer", "continuationEndpoint");
    if (auto token = parser_support::textOf(endpoint.path("continuationCommand", "token")))
        return token;
    const JsonValue commands = endpoint.path("commandExecutorCommand", "commands");
    if (!parser_support::isObjectArray(commands))
        return std::nullopt;
    for (const JsonValue command : commands.elements()) {
        if (auto token = parser_support::textOf(command.path("continuationCommand", "token")))
            return token;
    }
    return std::nullopt;
}

std::optional<QString> trackingValue(std::string_view key, const JsonValue &response)
{
    const JsonValue services = response.path("responseContext", "serviceTrackingParams");
    if (!parser_support::isObjectArray(services))
        return std::nullopt;
    for (const JsonValue service : services.elements()) {
        const JsonValue params = service["params"];
        if (!parser_support::isObjectArray(params))
            continue;
        for (const JsonValue param : params.elements()) {
            // The first parameter with the key decides. If its value is no string the search ends
            // with nothing instead of going on to later services.
            if (param["key"].isString() && param["key"].stringView() == key)
                return parser_support::textOf(param["value"]);
        }
    }
    return std::nullopt;
}

// The service marks a signed-in saved-albums answer in its tracking values;
// only such an answer may say that the account has no saved albums.
bool isTrustedSavedAlbumsResponse(const JsonValue &response)
{
    // An absent tracking value compares unequal to the literal, so both values must be present and
    // match.
    return trackingValue("logged_in", response) == u"1"
        && trackingValue("browse_id", response) == u"FEmusic_liked_albums";
}

// Merges the containers in input order and judges them together: one accepted container with
// foreign items, or with an announced page but no token, makes the whole result non-authoritative.
// `allowAuthoritativeEmpty` matters just for a single container that lists no album and announces
// no further page.
LibraryAlbumsPage parseAlbumRenderers(const QList<AlbumRendererInput> &inputs, bool allowAuthoritativeEmpty)
{
    LibraryAlbumsPage result;
    // Ids already in `result.albums`: each container is merged in after the
    // ones before it, as mergedLibraryAlbums would, without rebuilding the set.
    QSet<QString> albumIds;
    bool accepted = false;
    bool incomplete = false;
    for (const AlbumRendererInput &input : inputs) {
        const JsonValue items = input.renderer[input.itemsKey];
        // A container skipped here still counts in inputs.size() below, so an empty grid beside a
        // shelf without a list is not taken as proof of an empty library.
        if (input.renderer.size() == 0 || !parser_support::isObjectArray(items))
            continue;
        RecognizedAlbumItems recognized = parseRecognizedAlbumItems(items);
        const auto token = nextPage(input.renderer, input.itemsKey);

        bool containerIncomplete = false;
        // An announced list is accepted even with no albums in it, since its token may lead to
        // pages that have some.
        if (announcesFurtherPage(input.renderer, items)) {
            containerIncomplete = !recognized.isRecognized || !token;
        } else if (recognized.albums.isEmpty() && !(inputs.size() == 1 && allowAuthoritativeEmpty)) {
            // An empty, unannounced list beside others says nothing about the library.
            continue;
        } else {
            containerIncomplete = !recognized.isRecognized;
        }

        accepted = true;
        incomplete = incomplete || containerIncomplete;
        for (Album &album : recognized.albums) {
            if (albumIds.contains(album.id))
                continue;
            albumIds.insert(album.id);
            result.albums.append(std::move(album));
        }
        if (token && !result.continuationTokens.contains(*token))
            result.continuationTokens.append(*token);
    }
    // `incomplete` is still false when no container was accepted, so going on would report an
    // authoritative empty page. The default page returned here is non-authoritative.
    if (!accepted)
        return {};
    result.isAuthoritative = !incomplete;
    return result;
}

// Keeps `dedicated` exactly as given, repeats included, and filters `fallback` against it and
// against itself: ids A, B merged with B, C, C give A, B, C. On a shared key the dedicated item
// wins.
template<class T, class KeyOf>
QList<T> mergedById(const QList<T> &dedicated, const QList<T> &fallback, KeyOf keyOf)
{
    QList<T> merged = dedicated;
    merged.reserve(dedicated.size() + fallback.size());
    QSet<QString> ids;
    ids.reserve(dedicated.size() + fallback.size());
    for (const T &item : dedicated)
        ids.insert(keyOf(item));
    for (const T &item : fallback) {
        const QString key = keyOf(item);
        if (ids.contains(key))
            continue;
        ids.insert(key);
        merged.append(item);
    }
    return merged;
}

} // namespace library_albums_detail

LibraryAlbumsPage parseLibraryAlbumsPage(const JsonValue &response)
{
    using namespace library_albums_detail;

    const QList<Album> sectionAlbums = parseLibraryContent(response).albums;
    QList<AlbumRendererInput> inputs;
    // Grids are gathered before shelves, so albums and tokens come out in that order even when a
    // shelf stands first in the response.
    for (const JsonValue &grid : ResponseTreeSearch::dictionaries("gridRenderer", response))
        inputs.append({grid, "items"});
    for (const JsonValue &shelf : ResponseTreeSearch::dictionaries("musicShelfRenderer", response))
        inputs.append({shelf, "contents"});

    if (!inputs.isEmpty()) {
        LibraryAlbumsPage page = parseAlbumRenderers(inputs, isTrustedSavedAlbumsResponse(response));
        // Section albums go first and win on a shared id. The tokens and the authoritative flag
        // still come from the grids and shelves alone.
        page.albums = mergedLibraryAlbums(sectionAlbums, page.albums);
        return page;
    }
    // With no grid or shelf there is no list that could announce a further page, so the section
    // albums count as the complete answer.
    if (!sectionAlbums.isEmpty())
        return LibraryAlbumsPage{sectionAlbums, {}, true};
    return {};
}

LibraryAlbumsPage parseLibraryAlbumsContinuation(const JsonValue &response)
{
    using namespace library_albums_detail;

    static constexpr std::pair<std::string_view, std::string_view> containerKinds[] = {
        {"gridContinuation", "items"},
        {"musicShelfContinuation", "contents"},
        {"appendContinuationItemsAction", "continuationItems"},
    };
    std::optional<JsonValue> container;
    std::string_view itemsKey;
    // The first kind found decides. If its item list then turns out unreadable, the result is an
    // empty non-authoritative page and the later kinds are not tried.
    for (const auto &[name, key] : containerKinds) {
        container = ResponseTreeSearch::firstDictionary(name, response);
        if (container) {
            itemsKey = key;
            break;
        }
    }
    if (!container)
        return {};
    const JsonValue items = (*container)[itemsKey];
    if (!parser_support::isObjectArray(items))
        return {};

    RecognizedAlbumItems recognized = parseRecognizedAlbumItems(items);
    const auto token = nextPage(*container, itemsKey);
    LibraryAlbumsPage page;
    page.albums = std::move(recognized.albums);
    if (token)
        page.continuationTokens.append(*token);
    // Unlike the first page, an empty continuation that announces nothing more is authoritative
    // without a look at the tracking values. Repeated albums are not removed here either.
    page.isAuthoritative = recognized.isRecognized && (!announcesFurtherPage(*container, items) || token);
    return page;
}

QList<Album> mergedLibraryAlbums(const QList<Album> &dedicated, const QList<Album> &fallback)
{
    return library_albums_detail::mergedById(dedicated, fallback, [](const Album &album) { return album.id; });
}

QList<Playlist> mergedLibraryPlaylists(const QList<Playlist> &dedicated, const QList<Playlist> &fallback)
{
    // Ids "VLPL1" and "PL1" both give the key "PL1" and so count as one playlist. The key serves
    // the comparison alone; the merged item keeps its own id.
    return library_albums_detail::mergedById(dedicated, fallback, [](const Playlist &playlist) {
        return playlist.id.startsWith(u"VL") ? playlist.id.mid(2) : playlist.id;
    });
}

} // namespace tamro::LibraryContentParser
