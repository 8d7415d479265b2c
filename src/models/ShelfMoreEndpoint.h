#pragma once

#include "models/ModelJson.h"

#include <QString>

#include <optional>

namespace tamro {

// Where the "more" button of an artist-page shelf leads.
struct ShelfMoreEndpoint
{
    // The service's page types.
    enum class PageType { playlist, artist, discography };

    // Browse id of the full page.
    QString browseId;
    // The opaque "params" of that browse request.
    std::optional<QString> params;
    PageType pageType = PageType::playlist;

    friend bool operator==(const ShelfMoreEndpoint &, const ShelfMoreEndpoint &) = default;
};

QString rawValue(ShelfMoreEndpoint::PageType pageType);
template<>
std::optional<ShelfMoreEndpoint::PageType> fromRawValue<ShelfMoreEndpoint::PageType>(QStringView raw);

size_t qHash(const ShelfMoreEndpoint &endpoint, size_t seed = 0);

// The kinds of artist-page shelves; keys of an artist page's "more" endpoints.
enum class ArtistShelfKind {
    albums,
    singles,
    videos,
    episodes,
    livePerformances,
    featuredOn,
    playlistsByArtist,
    podcasts,
    relatedArtists,
};

inline size_t qHash(ArtistShelfKind kind, size_t seed = 0) noexcept
{
    return ::qHash(int(kind), seed);
}

} // namespace tamro
