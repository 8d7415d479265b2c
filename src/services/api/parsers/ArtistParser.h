#pragma once

#include "models/JsonValue.h"
#include "services/api/parsers/ArtistDetail.h"

#include <QList>
#include <QString>

// Artist and user-channel pages and the list pages they open (all songs,
// discography, episodes). Stateless; never throws or logs: a response of
// another shape gives the defaults and empty lists.
namespace tamro::ArtistParser {

// The page of `artistId` (kept as the artist's id whatever the page says):
// header, top songs, shelves in page order, "See all" endpoints,
// subscription and radio.
ArtistDetail parseArtistDetail(const JsonValue &response, const QString &artistId);

// The songs of an artist's song list page, in order.
QList<Song> parseArtistSongs(const JsonValue &response);
// Albums and singles of a discography page, in grid order.
QList<Album> parseArtistDiscography(const JsonValue &response);
// The episodes of an artist's episodes page, in grid order.
QList<ArtistEpisode> parseArtistEpisodesGrid(const JsonValue &response);

} // namespace tamro::ArtistParser
