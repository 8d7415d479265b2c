/*
 * Implements favorites pins: their stored JSON, their display data and the content id behind
 * equality and hashing. The payload variant's index links everything: it gives the kind, and it
 * selects the case name written to JSON. The variant's alternatives, the Kind enum and the case
 * names must therefore stay in one order. Reading goes the other way, from the case name to an
 * index, then to the kind and that model's own fromJson.
 */
#include "models/FavoriteItem.h"

#include <QCoreApplication>

#include <array>

namespace tamro {

namespace {

// Case names in declaration order, matching ItemType::Kind.
constexpr std::array<std::string_view, 5> kFavoriteCaseNames = {"song", "album", "playlist", "artist", "podcastShow"};

} // namespace

QJsonObject FavoriteItem::ItemType::toJson() const
{
    const QJsonObject payload = std::visit([](const auto &value) { return value.toJson(); }, m_payload);
    // An album has index 1, so it is stored under "album". Reordering the variant alone would file
    // payloads under the wrong name.
    const std::string_view caseName = kFavoriteCaseNames[m_payload.index()];
    QJsonObject wrapper;
    wrapper.insert(QStringLiteral("_0"), payload);
    QJsonObject object;
    object.insert(QString::fromLatin1(caseName.data(), qsizetype(caseName.size())), wrapper);
    return object;
}

FavoriteItem::ItemType FavoriteItem::ItemType::fromJson(const JsonValue &value, const JsonPath &at)
{
    using namespace modeljson;
    requireObject(value, at);
    // Exactly one known case key; unknown keys beside it are ignored.
    std::optional<size_t> found;
    int knownKeys = 0;
    // Scans all the names rather than stopping at the first hit, so that a second known key is
    // noticed.
    for (size_t i = 0; i < kFavoriteCaseNames.size(); ++i) {
        if (value.contains(kFavoriteCaseNames[i])) {
            ++knownKeys;
            found = i;
        }
    }
    // An object with "song" and "album" counts 2 and is refused, as is one with neither; "song"
    // beside an unknown key counts 1 and passes. The code below dereferences found, so it relies
    // on fail never returning.
    if (knownKeys != 1)
        fail(at, QStringLiteral("Invalid number of keys found, expected one."));

    const std::string_view caseName = kFavoriteCaseNames[*found];
    const JsonPath casePath(at, caseName);
    const JsonValue caseObject = value[caseName];
    requireObject(caseObject, casePath);
    // The paths grow with each level, so an error inside a pinned song is reported under the
    // item's "song" and "_0" keys.
    const JsonPath payloadPath(casePath, "_0");
    const JsonValue payload = caseObject["_0"];
    switch (Kind(*found)) {
    case Kind::song:
        return song(Song::fromJson(payload, payloadPath));
    case Kind::album:
        return album(Album::fromJson(payload, payloadPath));
    case Kind::playlist:
        return playlist(Playlist::fromJson(payload, payloadPath));
    case Kind::artist:
        return artist(Artist::fromJson(payload, payloadPath));
    case Kind::podcastShow:
        break;
    }
    return podcastShow(PodcastShow::fromJson(payload, payloadPath));
}

FavoriteItem FavoriteItem::make(ItemType itemType)
{
    // Each call draws a new id and time, so pinning the same content twice gives two pins that
    // still compare equal.
    return FavoriteItem{QUuid::createUuid(), Timestamp::now(), std::move(itemType)};
}

QString FavoriteItem::title() const
{
    // The kind and the as… accessors read the same variant, so the pointer in the matching case is
    // never null. The other switches below rest on this too.
    switch (itemType.kind()) {
    case ItemType::Kind::song:
        return itemType.asSong()->title;
    case ItemType::Kind::album:
        return itemType.asAlbum()->title;
    case ItemType::Kind::playlist:
        return itemType.asPlaylist()->title;
    case ItemType::Kind::artist:
        return itemType.asArtist()->name;
    case ItemType::Kind::podcastShow:
        break;
    }
    return itemType.asPodcastShow()->title;
}

std::optional<QString> FavoriteItem::subtitle() const
{
    switch (itemType.kind()) {
    case ItemType::Kind::song:
        return itemType.asSong()->artistsDisplay();
    case ItemType::Kind::album:
        return itemType.asAlbum()->artistsDisplay();
    case ItemType::Kind::playlist: {
        const Playlist &playlist = *itemType.asPlaylist();
        // The author's name wins over the track count. Without an author, a count of 1 gives "1
        // song" and 0 gives "0 songs"; without either, the result is a present but empty text, not
        // an absent one.
        if (playlist.author)
            return playlist.author->name;
        if (!playlist.trackCount)
            return QString();
        if (*playlist.trackCount == 1)
            return QCoreApplication::translate("FavoriteItem", "1 song");
        return QCoreApplication::translate("FavoriteItem", "%1 songs").arg(*playlist.trackCount);
    }
    case ItemType::Kind::artist:
        return QCoreApplication::translate("FavoriteItem", "Artist");
    case ItemType::Kind::podcastShow:
        break;
    }
    const PodcastShow &show = *itemType.asPodcastShow();
    return show.author ? *show.author : QCoreApplication::translate("FavoriteItem", "Podcast");
}

std::optional<QUrl> FavoriteItem::thumbnailURL() const
{
    switch (itemType.kind()) {
    case ItemType::Kind::song:
        return itemType.asSong()->thumbnailURL;
    case ItemType::Kind::album:
        return itemType.asAlbum()->thumbnailURL;
    case ItemType::Kind::playlist:
        return itemType.asPlaylist()->thumbnailURL;
    case ItemType::Kind::artist:
        return itemType.asArtist()->thumbnailURL;
    case ItemType::Kind::podcastShow:
        break;
    }
    return itemType.asPodcastShow()->thumbnailURL;
}

// Equality and hashing use this id alone, so changing what a case returns also changes which pins
// count as the same. The kind is not part of it.
QString FavoriteItem::contentId() const
{
    switch (itemType.kind()) {
    case ItemType::Kind::song:
        return itemType.asSong()->videoId;
    case ItemType::Kind::album:
        return itemType.asAlbum()->id;
    case ItemType::Kind::playlist:
        return itemType.asPlaylist()->id;
    case ItemType::Kind::artist:
        return itemType.asArtist()->id;
    case ItemType::Kind::podcastShow:
        break;
    }
    return itemType.asPodcastShow()->id;
}

QJsonObject FavoriteItem::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), modeljson::uuidToStoredText(id));
    // Stored as a plain number of seconds, which fromJson reads back into the same Timestamp
    // field.
    object.insert(QStringLiteral("pinnedAt"), pinnedAt.secondsSinceReferenceDate);
    object.insert(QStringLiteral("itemType"), itemType.toJson());
    return object;
}

FavoriteItem FavoriteItem::fromJson(const JsonValue &value, const JsonPath &at)
{
    using namespace modeljson;
    requireObject(value, at);
    const QString idText = requiredString(value, "id", at);
    // The text is fetched first and parsed second, so an id that is text but not a UUID gets its
    // own error, located at "id".
    const std::optional<QUuid> id = uuidFromStoredText(idText);
    if (!id)
        fail(JsonPath(at, "id"), QStringLiteral("not a valid UUID"));
    const Timestamp pinnedAt{requiredNumber(value, "pinnedAt", at)};
    return FavoriteItem{*id, pinnedAt, ItemType::fromJson(value["itemType"], JsonPath(at, "itemType"))};
}

QJsonArray FavoriteItem::listToJson(const QList<FavoriteItem> &items)
{
    return modeljson::encodeList(items);
}

QList<FavoriteItem> FavoriteItem::listFromJson(const JsonValue &value, const JsonPath &at)
{
    // Checked before decoding so that a missing list and a value of the wrong type give different
    // messages.
    if (!value.isArray()) {
        if (!value.exists())
            modeljson::fail(at, QStringLiteral("required value is missing"));
        modeljson::fail(at, QStringLiteral("expected an array"));
    }
    return modeljson::decodeList<FavoriteItem>(value, at);
}

size_t qHash(const FavoriteItem &item, size_t seed)
{
    // Must hash only what operator== compares. Adding the pin's id or time would give equal pins
    // different hashes and break lookups in hashed containers.
    return ::qHash(item.contentId(), seed);
}

} // namespace tamro
