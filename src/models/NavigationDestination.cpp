/*
 * Gives sidebar pins their display values, their route and their stored form, and hashes the
 * destinations a navigation stack holds. A pin wraps either an album or a playlist in a variant,
 * and the kind decides its icon, how it is compared and which JSON key it is stored under. from()
 * makes a pin out of a loaded page, and playlistRoute() goes the other way, turning a pin into the
 * playlist to open. The order of the variant's alternatives ties the in-memory kind to the stored
 * key.
 */
#include "models/NavigationDestination.h"

#include "models/ModelHash.h"

#include <array>

namespace tamro {

namespace {

// Case names in declaration order, matching the variant's alternatives.
constexpr std::array<std::string_view, 2> kPinCaseNames = {"album", "playlist"};

const QString kUploadsPageId = QStringLiteral("FEmusic_library_privately_owned_tracks");

} // namespace

QString SidebarPinnedItem::id() const
{
    return std::visit([](const auto &value) { return value.id; }, item);
}

QString SidebarPinnedItem::title() const
{
    return std::visit([](const auto &value) { return value.title; }, item);
}

QString SidebarPinnedItem::systemImage() const
{
    if (playlist())
        return QStringLiteral("music.note.list");
    // album() cannot be null here: the variant has two alternatives and the playlist was ruled out
    // above. playlistRoute() relies on the same reasoning when it dereferences album().
    return album()->trackCount == 1 ? QStringLiteral("music.note") : QStringLiteral("square.stack");
}

Playlist SidebarPinnedItem::playlistRoute() const
{
    if (const Playlist *pinned = playlist())
        return *pinned;
    const Album &pinned = *album();
    Playlist route;
    route.id = pinned.id;
    route.title = pinned.title;
    route.thumbnailURL = pinned.thumbnailURL;
    route.trackCount = pinned.trackCount;
    // A playlist has room for one author, so an album by several artists keeps the first alone.
    // Without an artist list, or with an empty one, the album's display text becomes the name.
    if (pinned.artists && !pinned.artists->isEmpty()) {
        route.author = pinned.artists->first();
    } else {
        // The page always shows an author line; a blank one keeps its place.
        Artist author;
        author.name = pinned.artistsDisplay();
        // The id is derived from the name, so the name has to be set first.
        author.id = Artist::inlineId(author.name, QStringLiteral("album-artist"));
        route.author = author;
    }
    route.canDelete = false;
    return route;
}

QString SidebarPinnedItem::playlistKey(const QString &id)
{
    // At most one prefix goes: "VLPL1" becomes "PL1", and "VLVL1" becomes "VL1".
    return id.startsWith(QLatin1String("VL")) ? id.mid(2) : id;
}

bool SidebarPinnedItem::isSameContent(const SidebarPinnedItem &other) const
{
    // Once the kinds are known to match, looking at this pin's kind settles both. An album and a
    // playlist sharing an id still count as different content.
    if (item.index() != other.item.index())
        return false;
    if (album())
        return id() == other.id();
    return playlistKey(id()) == playlistKey(other.id());
}

std::optional<SidebarPinnedItem> SidebarPinnedItem::from(const PlaylistDetail &detail)
{
    if (detail.id == kUploadsPageId)
        return std::nullopt;
    // The id's prefix alone decides that a page is an album; whatever matches neither prefix is
    // pinned as a playlist.
    if (detail.id.startsWith(QLatin1String("OLAK")) || detail.id.startsWith(QLatin1String("MPRE"))) {
        Album album;
        album.id = detail.id;
        album.title = detail.title;
        if (detail.author)
            album.artists = QList<Artist>{*detail.author};
        album.thumbnailURL = detail.thumbnailURL;
        // The stated count comes first, even when it differs from the rows loaded. A page with no
        // count and 12 loaded tracks gives 12.
        album.trackCount = detail.trackCount ? *detail.trackCount : qint64(detail.tracks.size());
        return SidebarPinnedItem{album};
    }
    Playlist playlist;
    playlist.id = detail.id;
    playlist.title = detail.title;
    playlist.description = detail.description;
    playlist.thumbnailURL = detail.thumbnailURL;
    playlist.trackCount = detail.trackCount;
    playlist.author = detail.author;
    playlist.canDelete = detail.canDelete;
    return SidebarPinnedItem{playlist};
}

QJsonObject SidebarPinnedItem::toJson() const
{
    const QJsonObject payload = std::visit([](const auto &value) { return value.toJson(); }, item);
    // The variant's index picks the stored key: 0 is "album", 1 is "playlist". Reordering the
    // alternatives without the names would write records under the wrong kind.
    const std::string_view caseName = kPinCaseNames[item.index()];
    QJsonObject wrapper;
    wrapper.insert(QStringLiteral("_0"), payload);
    QJsonObject itemType;
    itemType.insert(QString::fromLatin1(caseName.data(), qsizetype(caseName.size())), wrapper);
    QJsonObject object;
    object.insert(QStringLiteral("itemType"), itemType);
    return object;
}

SidebarPinnedItem SidebarPinnedItem::fromJson(const JsonValue &value, const JsonPath &at)
{
    using namespace modeljson;
    requireObject(value, at);
    const JsonPath typePath(at, "itemType");
    const JsonValue itemType = value["itemType"];
    requireObject(itemType, typePath);
    const bool hasAlbum = itemType.contains("album");
    // The two flags are equal when both keys are present or neither is, so this one comparison
    // rejects an ambiguous pin as well as one of unknown kind.
    if (hasAlbum == itemType.contains("playlist"))
        fail(typePath, QStringLiteral("Invalid number of keys found, expected one."));
    const std::string_view caseName = kPinCaseNames[hasAlbum ? 0 : 1];
    const JsonPath casePath(typePath, caseName);
    const JsonValue caseObject = itemType[caseName];
    requireObject(caseObject, casePath);
    const JsonPath payloadPath(casePath, "_0");
    const JsonValue payload = caseObject["_0"];
    if (hasAlbum)
        return SidebarPinnedItem{Album::fromJson(payload, payloadPath)};
    return SidebarPinnedItem{Playlist::fromJson(payload, payloadPath)};
}

QJsonArray SidebarPinnedItem::listToJson(const QList<SidebarPinnedItem> &items)
{
    return modeljson::encodeList(items);
}

QList<SidebarPinnedItem> SidebarPinnedItem::listFromJson(const JsonValue &value, const JsonPath &at)
{
    if (!value.isArray())
        modeljson::fail(at, QStringLiteral("expected an array"));
    return modeljson::decodeList<SidebarPinnedItem>(value, at);
}

size_t qHash(const TopSongsDestination &destination, size_t seed)
{
    return HashFeeder(seed)
        .add(destination.artistId)
        .add(destination.artistName)
        .add(destination.title)
        .add(destination.songs)
        .add(destination.songsBrowseId)
        .add(destination.songsParams)
        .result();
}

size_t qHash(const AllEpisodesDestination &destination, size_t seed)
{
    // Feeds the same fields that the defaulted equality compares. A field added to the struct
    // belongs here too, or destinations that differ only in it will share a hash.
    return HashFeeder(seed)
        .add(destination.show)
        .add(destination.episodes)
        .add(destination.continuationToken)
        .result();
}

size_t qHash(const ArtistSeeAllDestination &destination, size_t seed)
{
    return HashFeeder(seed)
        .add(destination.artistName)
        .add(destination.sectionTitle)
        .add(destination.endpoint.browseId)
        .add(destination.endpoint.params)
        .add(rawValue(destination.endpoint.pageType))
        .result();
}

size_t qHash(const SidebarPinnedItem &pin, size_t seed)
{
    HashFeeder feeder(seed);
    // The kind goes in ahead of the record, so it takes part in the hash just as it does in the
    // variant's equality.
    feeder.add(pin.item.index());
    std::visit([&feeder](const auto &value) { feeder.add(value); }, pin.item);
    return feeder.result();
}

} // namespace tamro
