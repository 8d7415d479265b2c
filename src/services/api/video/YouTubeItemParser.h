#pragma once

// Single items of the video site's response trees: videos from the classic
// renderers or the newer lockup view models, shorts, playlists and channels,
// plus the display-text, thumbnail and short-video readers every video-site
// parser shares. Pure functions; nothing throws or logs.

#include "models/JsonValue.h"
#include "models/video/YouTubeItems.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace tamro::YouTubeItemParser {

// An element of a feed's, shelf's or section's contents: the classic renderer
// keys first, then one "richItemRenderer" wrapping, then a video lockup.
std::optional<YouTubeVideo> videoFromAnyItem(const JsonValue &item);
// The object under one of the classic video renderer keys.
std::optional<YouTubeVideo> videoFromVideoRenderer(const JsonValue &renderer);
// The object under "lockupViewModel"; only video lockups give a video.
std::optional<YouTubeVideo> videoFromLockup(const JsonValue &lockup);
// The object under "shortsLockupViewModel"; always a short.
std::optional<YouTubeVideo> shortFromShortsLockup(const JsonValue &lockup);
// The object under "lockupViewModel"; only playlist lockups give a playlist.
std::optional<YouTubePlaylist> playlistFromLockup(const JsonValue &lockup);
// The object under "channelRenderer".
std::optional<YouTubeChannel> channelFromChannelRenderer(const JsonValue &renderer);

// Display text: a string, or an object's "simpleText", "content" or joined
// "runs" (only when the runs join to something).
std::optional<QString> text(const JsonValue &value);
// The best of an object's "thumbnails" list.
std::optional<QUrl> thumbnailURLFromThumbnail(const JsonValue &value);
std::optional<QUrl> thumbnailURLFromLockup(const JsonValue &lockup);
// The "image"."sources" (or "thumbnailViewModel"."image"."sources") list of
// objects; absent when there is none.
JsonValue imageSourcesFromThumbnailViewModel(const JsonValue &value);
// The widest source, the first among equals; "//" URLs get "https:".
std::optional<QUrl> bestSourceURL(const JsonValue &sources);
// A reel endpoint, or a web URL under "/shorts/".
bool isShort(const JsonValue &navigationContainer);

} // namespace tamro::YouTubeItemParser
