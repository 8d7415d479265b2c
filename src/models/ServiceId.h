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

} // namespace tamro
