/*
 * Builds and interprets artist ids, classifies page types, and converts artists to and from stored
 * JSON. The profile kind travels as its raw text, so the enum's order can change without affecting
 * stored records. An artist list is displayed through the free function at the end, which Album
 * uses as well.
 */
#include "models/Artist.h"

#include "models/ModelHash.h"

#include <QStringList>

namespace tamro {

QString rawValue(ArtistProfileKind kind)
{
    switch (kind) {
    case ArtistProfileKind::artist:
        return QStringLiteral("artist");
    case ArtistProfileKind::profile:
        return QStringLiteral("profile");
    case ArtistProfileKind::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

template<>
std::optional<ArtistProfileKind> fromRawValue<ArtistProfileKind>(QStringView raw)
{
    if (raw == u"artist")
        return ArtistProfileKind::artist;
    if (raw == u"profile")
        return ArtistProfileKind::profile;
    // The text "unknown" is a valid case of its own, while unrecognised text gives absent;
    // fromJson turns both into the unknown kind.
    if (raw == u"unknown")
        return ArtistProfileKind::unknown;
    return std::nullopt;
}

std::optional<QString> Artist::publicChannelId() const
{
    if (id.startsWith(u"UC"))
        return id;
    // Dropping the first four characters leaves the part from "UC" on: "MPLAUCabc" becomes
    // "UCabc". Other ids, inline ones included, have no public channel.
    if (id.startsWith(u"MPLAUC"))
        return id.mid(4);
    return std::nullopt;
}

QString Artist::inlineId(const QString &name, const QString &idNamespace)
{
    // Trimming comes before the emptiness check, so a name of spaces only also becomes "unknown".
    QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        trimmed = QStringLiteral("unknown");
    // With the namespace "album", " Ann " gives "inline:album:Ann". The same name and namespace
    // give the same id each time, so two artists of one name in one namespace share it.
    return QStringLiteral("inline:") + idNamespace + QLatin1Char(':') + trimmed;
}

ArtistProfileKind Artist::profileKindForPageType(const std::optional<QString> &pageType)
{
    if (!pageType)
        return ArtistProfileKind::unknown;
    if (*pageType == u"MUSIC_PAGE_TYPE_ARTIST" || *pageType == u"MUSIC_PAGE_TYPE_LIBRARY_ARTIST")
        return ArtistProfileKind::artist;
    if (*pageType == u"MUSIC_PAGE_TYPE_USER_CHANNEL")
        return ArtistProfileKind::profile;
    return ArtistProfileKind::unknown;
}

QJsonObject Artist::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), id);
    object.insert(QStringLiteral("name"), name);
    modeljson::insertOptional(object, QStringLiteral("thumbnailURL"), thumbnailURL);
    modeljson::insertOptional(object, QStringLiteral("subtitle"), subtitle);
    // Written even when the kind is unknown, unlike the optional fields above.
    object.insert(QStringLiteral("profileKind"), rawValue(profileKind));
    return object;
}

Artist Artist::fromJson(const JsonValue &value, const JsonPath &at)
{
    using namespace modeljson;
    requireObject(value, at);
    Artist artist;
    artist.id = requiredString(value, "id", at);
    artist.name = requiredString(value, "name", at);
    artist.thumbnailURL = optionalUrl(value, "thumbnailURL", at);
    artist.subtitle = optionalString(value, "subtitle", at);
    // Kinds this build does not know (or none at all) read as unknown; only a
    // value that is not text at all is a broken record.
    if (const std::optional<QString> kind = optionalString(value, "profileKind", at))
        artist.profileKind = fromRawValue<ArtistProfileKind>(*kind).value_or(ArtistProfileKind::unknown);
    return artist;
}

// Hashes the fields that operator== compares, with the kind fed as its raw text, so equal artists
// hash alike.
size_t qHash(const Artist &artist, size_t seed)
{
    return HashFeeder(seed)
        .add(artist.id)
        .add(artist.name)
        .add(artist.thumbnailURL)
        .add(artist.subtitle)
        .add(rawValue(artist.profileKind))
        .result();
}

QString artistsDisplay(const QList<Artist> &artists)
{
    QStringList names;
    names.reserve(artists.size());
    // Names are taken as they are: "Ann" and "Bo" give "Ann, Bo", and a blank name still gets its
    // separator.
    for (const Artist &artist : artists)
        names.append(artist.name);
    return names.join(QStringLiteral(", "));
}

} // namespace tamro
