/*
 * Writes an album to its stored JSON object, reads it back, joins its artist names for display and
 * hashes it. The writer and the reader must use the same key names, or a stored field is lost on
 * reading. Only the id and title are required.
 */
#include "models/Album.h"

#include "models/ModelHash.h"

namespace tamro {

QString Album::artistsDisplay() const
{
    return artists ? tamro::artistsDisplay(*artists) : QString();
}

QJsonObject Album::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), id);
    object.insert(QStringLiteral("title"), title);
    // An absent list leaves the key out, so it stays distinct from a list that is present but
    // empty.
    if (artists)
        object.insert(QStringLiteral("artists"), modeljson::encodeList(*artists));
    modeljson::insertOptional(object, QStringLiteral("thumbnailURL"), thumbnailURL);
    modeljson::insertOptional(object, QStringLiteral("year"), year);
    modeljson::insertOptional(object, QStringLiteral("trackCount"), trackCount);
    modeljson::insertOptional(object, QStringLiteral("libraryTargetId"), libraryTargetId);
    return object;
}

Album Album::fromJson(const JsonValue &value, const JsonPath &at)
{
    using namespace modeljson;
    requireObject(value, at);
    Album album;
    album.id = requiredString(value, "id", at);
    album.title = requiredString(value, "title", at);
    if (const std::optional<JsonValue> artists = optionalArray(value, "artists", at))
        album.artists = decodeList<Artist>(*artists, JsonPath(at, "artists"));
    album.thumbnailURL = optionalUrl(value, "thumbnailURL", at);
    album.year = optionalString(value, "year", at);
    album.trackCount = optionalInteger(value, "trackCount", at);
    album.libraryTargetId = optionalString(value, "libraryTargetId", at);
    return album;
}

// Feeds the fields that the defaulted operator== compares, so equal albums get equal hashes for
// the same seed.
size_t qHash(const Album &album, size_t seed)
{
    return HashFeeder(seed)
        .add(album.id)
        .add(album.title)
        .add(album.artists)
        .add(album.thumbnailURL)
        .add(album.year)
        .add(album.trackCount)
        .add(album.libraryTargetId)
        .result();
}

} // namespace tamro
