#pragma once

// The one rule for an id of the music service or the video site (videos,
// playlists, albums, channels, browse pages) that reaches the app from
// outside: a link, a script command, a stored session or a page message.
// An id is 1 to kMaxServiceIdLength characters of A-Z, a-z, 0-9, '-' and '_'.
// Video ids are 11 characters and the longest playlist and browse ids about
// 50; the bound leaves room for longer ones and stops a megabyte from ever
// reaching a script, a URL, a request or a log.

#include <QString>
#include <QStringView>

namespace tamro {

inline constexpr qsizetype kMaxServiceIdLength = 128;

bool isServiceId(QStringView text);

// The service names an id's kind by its prefix; these are the only places
// that spell the prefixes out.

// An artist page can be opened for it: "UC…" (a channel) or "MPLAUC…".
bool isNavigableArtistId(QStringView id);

// A browse id that names an album ("MPRE…" or "OLAK…"). Used to classify
// what a response links to; "OLAK" playlist ids often carry a "-".
bool hasAlbumIdPrefix(QStringView id);

// An album id an album page is opened with: the album prefix and no "-"
// anywhere. Ids with a "-" are playlist forms that the album page cannot
// resolve, so callers fall back to searching.
bool isAlbumId(QStringView id);

} // namespace tamro
