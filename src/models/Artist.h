#pragma once

#include "models/ModelJson.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace tamro {

// What an artist reference leads to.
enum class ArtistProfileKind { artist, profile, unknown };

QString rawValue(ArtistProfileKind kind);
template<>
std::optional<ArtistProfileKind> fromRawValue<ArtistProfileKind>(QStringView raw);

// A catalogue reference to an artist or a user's channel.
struct Artist
{
    // Browse or channel id, or an inline id when the service gives none.
    QString id;
    QString name = {};
    std::optional<QUrl> thumbnailURL = {};
    std::optional<QString> subtitle = {};
    ArtistProfileKind profileKind = ArtistProfileKind::unknown;

    // The public channel id ("UC…") behind this artist's id, if any.
    std::optional<QString> publicChannelId() const;

    // Stable substitute id for an artist known only by name:
    // "inline:<namespace>:<trimmed name>", "unknown" standing in for a blank name.
    static QString inlineId(const QString &name, const QString &idNamespace);
    // "MUSIC_PAGE_TYPE_ARTIST" and "MUSIC_PAGE_TYPE_LIBRARY_ARTIST" lead to an
    // artist page, "MUSIC_PAGE_TYPE_USER_CHANNEL" to a profile; else unknown.
    static ArtistProfileKind profileKindForPageType(const std::optional<QString> &pageType);

    QJsonObject toJson() const;
    static Artist fromJson(const JsonValue &value, const JsonPath &at = {});

    friend bool operator==(const Artist &, const Artist &) = default;
};

size_t qHash(const Artist &artist, size_t seed = 0);

// Display text of an artist list: the names joined with ", ".
QString artistsDisplay(const QList<Artist> &artists);

// The headline of a catalogue item: an artist's name, anything else's title.
inline const QString &itemTitle(const Artist &artist)
{
    return artist.name;
}
template<class Item>
const QString &itemTitle(const Item &item)
{
    return item.title;
}

} // namespace tamro
