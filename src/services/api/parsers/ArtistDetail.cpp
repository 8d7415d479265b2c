/*
 * Gives artist page shelves their case names, ids and hashes. A section's id and hash both build
 * on its content, whose payload type decides the case.
 */
#include "ArtistDetail.h"

#include "models/ModelHash.h"

namespace tamro {

QString ArtistDetailSectionContent::caseName() const
{
    // kind() is the payload's index, so a new payload type needs its enum value at the same
    // position, and a branch here and in qHash.
    switch (kind()) {
    case Kind::albums: return QStringLiteral("albums");
    case Kind::playlists: return QStringLiteral("playlists");
    case Kind::artists: return QStringLiteral("artists");
    }
    return {};
}

std::optional<QString> ArtistDetailSectionContent::firstItemId() const
{
    return std::visit(
        [](const auto &items) -> std::optional<QString> {
            if (items.isEmpty())
                return std::nullopt;
            return items.first().id;
        },
        m_payload);
}

size_t qHash(const ArtistDetailSectionContent &content, size_t seed)
{
    HashFeeder feeder(seed);
    // Feeding the kind first lets an empty album shelf and an empty playlist shelf hash from
    // different input.
    feeder.add(int(content.kind()));
    if (const QList<Album> *albums = content.asAlbums())
        feeder.add(*albums);
    else if (const QList<Playlist> *playlists = content.asPlaylists())
        feeder.add(*playlists);
    else if (const QList<Artist> *artists = content.asArtists())
        feeder.add(*artists);
    return feeder.result();
}

QString ArtistDetailSection::id() const
{
    // An empty album shelf titled "Live" gives "albums:Live:empty".
    return content.caseName() + u':' + title + u':' + content.firstItemId().value_or(QStringLiteral("empty"));
}

size_t qHash(const ArtistDetailSection &section, size_t seed)
{
    return HashFeeder(seed).add(section.title).add(section.content).result();
}

} // namespace tamro
