// Artist and album records read from runs, list items and page headers.

#include "models/readers/ParsingHelpers.h"

#include "models/readers/ReaderSupport.h"

namespace tamro::ParsingHelpers {

using namespace readers_support;

namespace artistreaders_detail {

// Run texts that only separate names.
bool isArtistSeparator(const QString &trimmed)
{
    return trimmed == u"•" || trimmed == u"·" || trimmed == u"&" || trimmed == u",";
}

// Narrower than isArtistSeparator on purpose of grouping: "&" and "," stand between names of one
// group, so "A & B" must stay together and is split only later, in readRunGroup. Both tests expect
// trimmed text.
bool isGroupSeparator(const QString &trimmed)
{
    return trimmed == u"•" || trimmed == u"·";
}

bool hasArtistBrowseIdPrefix(const JsonValue &browseId)
{
    return textStartsWith(browseId, "UC") || textStartsWith(browseId, "MPLAUC");
}

// An endpoint names an artist by its page type or by its browse id's prefix.
bool isArtistLink(const JsonValue &browseEndpoint)
{
    // The browse id becomes the artist's id, so an endpoint without one is refused even when its
    // page type names an artist.
    if (!browseEndpoint["browseId"].isString())
        return false;
    const auto pageType = extractPageType(browseEndpoint);
    if (pageType && artistPageTypes().contains(*pageType))
        return true;
    // Also reached when a page type is present but not in the set, so the id prefix alone can
    // still make the link an artist.
    return hasArtistBrowseIdPrefix(browseEndpoint["browseId"]);
}

// Expects an endpoint whose browseId has already been checked by the caller, since the id is taken
// over without another test.
Artist linkedArtist(const JsonValue &browseEndpoint, const QString &name)
{
    Artist artist;
    artist.id = browseEndpoint["browseId"].toString();
    artist.name = name;
    artist.profileKind = Artist::profileKindForPageType(extractPageType(browseEndpoint));
    return artist;
}

// There is no browse id to use here, so the id is derived from idTitle and the name. Changing a
// title passed by a caller changes the input of every id made through it.
Artist unlinkedArtist(const QString &idTitle, const QString &name)
{
    Artist artist;
    artist.id = stableId(idTitle, {name});
    artist.name = name;
    artist.profileKind = ArtistProfileKind::unknown;
    return artist;
}

struct RunGroupArtists
{
    QList<Artist> artists;
    bool hasLinkedArtist = false;
};

// Linked and plain names are collected together in run order. For "A & B" with a link on A alone,
// both artists are returned and hasLinkedArtist is true, so B is not lost.
RunGroupArtists readRunGroup(const QList<JsonValue> &runs)
{
    RunGroupArtists group;
    for (const JsonValue &run : runs) {
        const auto runText = stringOf(run["text"]);
        if (!runText)
            continue;
        const QString name = runText->trimmed();
        if (name.isEmpty() || isArtistSeparator(name))
            continue;
        const JsonValue endpoint = run["navigationEndpoint"]["browseEndpoint"];
        if (isArtistLink(endpoint)) {
            group.artists.append(linkedArtist(endpoint, name));
            group.hasLinkedArtist = true;
        } else if (run.contains("navigationEndpoint") || isMetadataText(name)) {
            // A run that links elsewhere, such as to an album, or that reads like "2019" would
            // otherwise be taken for an unlinked artist.
            continue;
        } else {
            group.artists.append(unlinkedArtist(QStringLiteral("artist"), name));
        }
    }
    return group;
}

// Walks the value depth first and returns the first match. An object's own playlistId is tested
// before its members, and an id with another prefix does not stop the search.
std::optional<QString> libraryTargetIdIn(const JsonValue &value)
{
    if (value.isObject()) {
        if (textStartsWith(value["playlistId"], "OLAK"))
            return value["playlistId"].string();
        for (const auto &[key, member] : value.members()) {
            Q_UNUSED(key);
            if (auto found = libraryTargetIdIn(member))
                return found;
        }
        return std::nullopt;
    }
    if (value.isArray()) {
        for (const JsonValue element : value.elements()) {
            if (auto found = libraryTargetIdIn(element))
                return found;
        }
    }
    return std::nullopt;
}

} // namespace artistreaders_detail

using namespace artistreaders_detail;

const QSet<QString> &artistPageTypes()
{
    static const QSet<QString> pageTypes{
        QStringLiteral("MUSIC_PAGE_TYPE_ARTIST"),
        QStringLiteral("MUSIC_PAGE_TYPE_USER_CHANNEL"),
        QStringLiteral("MUSIC_PAGE_TYPE_LIBRARY_ARTIST"),
    };
    return pageTypes;
}

// Prefers groups holding an artist link and falls back to the first group that yields plain names.
// A missing or malformed runs list gives an empty result.
QList<Artist> extractArtists(const JsonValue &item)
{
    const JsonValue runs = item["subtitle"]["runs"];
    if (!isObjectList(runs))
        return {};

    // Separator runs cut the subtitle into groups: kind, artists, album, length...
    QList<QList<JsonValue>> groups(1);
    for (const JsonValue run : runs.elements()) {
        const auto runText = stringOf(run["text"]);
        if (runText && isGroupSeparator(runText->trimmed())) {
            // A leading or doubled separator opens no extra group. A trailing one does leave an
            // empty group at the end, which the loop below skips.
            if (!groups.last().isEmpty())
                groups.append(QList<JsonValue>());
            continue;
        }
        groups.last().append(run);
    }

    // Take "Song • A & B • Title • 3:45" without links: "Song" yields no artists, "A & B" becomes
    // the fallback, and "Title" is ignored because a fallback is already set. If A has an artist
    // link, the second group goes into linkedGroups instead.
    QList<Artist> linkedGroups;
    std::optional<QList<Artist>> firstUnlinkedGroup;
    for (const QList<JsonValue> &runGroup : groups) {
        if (runGroup.isEmpty())
            continue;
        RunGroupArtists group = readRunGroup(runGroup);
        if (group.hasLinkedArtist)
            linkedGroups.append(group.artists);
        else if (!firstUnlinkedGroup && !group.artists.isEmpty())
            firstUnlinkedGroup = std::move(group.artists);
    }
    // Appending a list adds its elements, so several linked groups arrive here as one flat list.
    // They win over plain names even when those came earlier in the subtitle.
    if (!linkedGroups.isEmpty())
        return linkedGroups;
    return firstUnlinkedGroup.value_or(QList<Artist>());
}

// Reads the second column only. Unlike extractArtists, it does not mix the two kinds: once a
// linked artist is found, plain names are dropped, and without links just the first plain name is
// returned, so an unlinked "A & B" gives A.
QList<Artist> extractArtistsFromFlexColumns(const JsonValue &item)
{
    const JsonValue columns = item["flexColumns"];
    if (!isObjectList(columns) || columns.size() < 2)
        return {};
    const JsonValue runs = columns[1]["musicResponsiveListItemFlexColumnRenderer"]["text"]["runs"];
    if (!isObjectList(runs))
        return {};

    QList<Artist> linked;
    std::optional<QString> fallbackName;
    for (const JsonValue run : runs.elements()) {
        const auto runText = stringOf(run["text"]);
        if (!runText)
            continue;
        const QString name = runText->trimmed();
        if (name.isEmpty() || isArtistSeparator(name))
            continue;
        const JsonValue endpoint = run["navigationEndpoint"]["browseEndpoint"];
        // The id prefix decides alone here; the page type is not consulted.
        if (hasArtistBrowseIdPrefix(endpoint["browseId"])) {
            linked.append(linkedArtist(endpoint, name));
        } else if (!fallbackName && !run.contains("navigationEndpoint") && !isMetadataText(name)) {
            fallbackName = name;
        }
    }
    if (!linked.isEmpty())
        return linked;
    if (fallbackName)
        return {unlinkedArtist(QStringLiteral("upload-artist"), *fallbackName)};
    return {};
}

// Takes the runs list itself rather than the item around it, and never falls back to plain text:
// without an artist link the result is empty.
std::optional<Artist> extractFirstNavigableArtist(const JsonValue &runs)
{
    if (!isObjectList(runs))
        return std::nullopt;
    for (const JsonValue run : runs.elements()) {
        const auto runText = stringOf(run["text"]);
        if (!runText)
            continue;
        const QString name = runText->trimmed();
        if (name.isEmpty() || name == u"•")
            continue;
        const JsonValue endpoint = run["navigationEndpoint"]["browseEndpoint"];
        if (isArtistLink(endpoint))
            return linkedArtist(endpoint, name);
    }
    return std::nullopt;
}

// The name comes from the avatar stack's text and the id from its tap command. Both are needed, so
// a name without an artist link gives no artist.
std::optional<Artist> extractFacepileArtist(const JsonValue &header)
{
    const JsonValue avatarStack = header["facepile"]["avatarStackViewModel"];
    const auto content = stringOf(avatarStack["text"]["content"]);
    if (!content)
        return std::nullopt;
    const QString name = content->trimmed();
    if (name.isEmpty())
        return std::nullopt;
    const JsonValue endpoint =
        avatarStack["rendererContext"]["commandContext"]["onTap"]["innertubeCommand"]["browseEndpoint"];
    if (!endpoint.isObject() || !isArtistLink(endpoint))
        return std::nullopt;
    return linkedArtist(endpoint, name);
}

std::optional<Album> extractAlbumFromFlexColumns(const JsonValue &item)
{
    const JsonValue columns = item["flexColumns"];
    if (!isObjectList(columns) || columns.size() < 2)
        return std::nullopt;
    // Caps the scan at columns 1 to 3: with six columns the end is 4, with two columns it is 2 and
    // just column 1 is read. Column 0 is never searched for an album.
    const qsizetype end = std::min<qsizetype>(columns.size(), 4);
    for (qsizetype index = 1; index < end; ++index) {
        const JsonValue runs = columns[index]["musicResponsiveListItemFlexColumnRenderer"]["text"]["runs"];
        if (!isObjectList(runs))
            continue;
        for (const JsonValue run : runs.elements()) {
            const auto runText = utf8Text(run["text"]);
            if (!runText || runText->empty() || *runText == " • " || *runText == " & " || *runText == ", ")
                continue;
            const JsonValue browseId = run["navigationEndpoint"]["browseEndpoint"]["browseId"];
            // The id prefix is what marks an album, so artist links and plain text in the same
            // columns are passed over.
            if (!textStartsWith(browseId, "MPRE") && !textStartsWith(browseId, "OLAK"))
                continue;
            // Only the id and title are filled in, and the title keeps its text untrimmed, unlike
            // the artist names above.
            Album album;
            album.id = browseId.toString();
            album.title = run["text"].toString();
            return album;
        }
    }
    return std::nullopt;
}

std::optional<QString> extractAlbumLibraryTargetId(const JsonValue &value)
{
    return libraryTargetIdIn(value);
}

} // namespace tamro::ParsingHelpers
