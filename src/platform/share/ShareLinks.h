#pragma once

// The web links of the items a user can share: songs and playlists by query,
// albums, artists and podcast shows by path. An item whose id the service's
// web pages do not accept has no link. Pure: the web origin is passed in.

#include "models/Album.h"
#include "models/Artist.h"
#include "models/Playlist.h"
#include "models/Podcast.h"
#include "models/Song.h"

#include <QUrl>

#include <optional>

namespace tamro::ShareLinks {

// The music service's web origin, "https://music.youtube.com".
QUrl defaultOrigin();

std::optional<QUrl> link(const Song &song, const QUrl &origin = defaultOrigin());
std::optional<QUrl> link(const Playlist &playlist, const QUrl &origin = defaultOrigin());
std::optional<QUrl> link(const Album &album, const QUrl &origin = defaultOrigin());
std::optional<QUrl> link(const Artist &artist, const QUrl &origin = defaultOrigin());
std::optional<QUrl> link(const PodcastShow &show, const QUrl &origin = defaultOrigin());

} // namespace tamro::ShareLinks
