/*
 * Maps page types to the service's strings and back, and hashes an endpoint through the same
 * strings. The two mappings must stay inverse.
 */
#include "models/ShelfMoreEndpoint.h"

#include "models/ModelHash.h"

namespace tamro {

QString rawValue(ShelfMoreEndpoint::PageType pageType)
{
    switch (pageType) {
    case ShelfMoreEndpoint::PageType::playlist:
        return QStringLiteral("MUSIC_PAGE_TYPE_PLAYLIST");
    case ShelfMoreEndpoint::PageType::artist:
        return QStringLiteral("MUSIC_PAGE_TYPE_ARTIST");
    case ShelfMoreEndpoint::PageType::discography:
        // Leaves the switch for the return below; a new enumerator without its own case would also
        // come out as the discography string.
        break;
    }
    return QStringLiteral("MUSIC_PAGE_TYPE_ARTIST_DISCOGRAPHY");
}

template<>
std::optional<ShelfMoreEndpoint::PageType> fromRawValue<ShelfMoreEndpoint::PageType>(QStringView raw)
{
    if (raw == u"MUSIC_PAGE_TYPE_PLAYLIST")
        return ShelfMoreEndpoint::PageType::playlist;
    if (raw == u"MUSIC_PAGE_TYPE_ARTIST")
        return ShelfMoreEndpoint::PageType::artist;
    if (raw == u"MUSIC_PAGE_TYPE_ARTIST_DISCOGRAPHY")
        return ShelfMoreEndpoint::PageType::discography;
    // The match is exact and case-sensitive, so unknown text gives no value, not a default page
    // type.
    return std::nullopt;
}

size_t qHash(const ShelfMoreEndpoint &endpoint, size_t seed)
{
    return HashFeeder(seed).add(endpoint.browseId).add(endpoint.params).add(rawValue(endpoint.pageType)).result();
}

} // namespace tamro
