#pragma once

#include "models/Artist.h"
#include "models/JsonValue.h"
#include "models/Song.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// One song out of a "next" (watch-next) response: its metadata, rating,
// library state and library feedback tokens. Stateless.
namespace tamro::SongMetadataParser {

// The library state gathered from a song's menu.
struct MenuParseResult
{
    std::optional<FeedbackTokens> feedbackTokens;
    bool isInLibrary = false;
    std::optional<LikeStatus> likeStatus;
};

// The song whose id and video id are `videoId`. Throws YTMusicError::parseError
// ("Failed to parse song metadata for <videoId>") when the queue panel or its
// first entry is missing.
Song parse(const JsonValue &response, const QString &videoId);

// The rating shown by a panel video renderer's menu: a top-level like button
// first, else the rating toggle that matches the renderer's video.
std::optional<LikeStatus> parseLikeStatus(const JsonValue &renderer);

MenuParseResult parseMenuData(const JsonValue &renderer);

// Field readers over a panel video renderer, shared with the radio queue.
QString parseTitle(const JsonValue &renderer);
// Byline artists up to the first " • " or " · ".
QList<Artist> parseArtists(const JsonValue &renderer);
std::optional<QUrl> parseThumbnail(const JsonValue &renderer);
std::optional<double> parseDuration(const JsonValue &renderer);
std::optional<MusicVideoType> parseMusicVideoType(const JsonValue &renderer);

// The panel video renderer of one queue panel entry, plain or wrapped;
// absent for other entries.
JsonValue panelVideoRenderer(const JsonValue &entry);
// contents › … › playlistPanelRenderer of a "next" response; absent when any
// step is missing.
JsonValue watchNextQueuePanel(const JsonValue &response);

} // namespace tamro::SongMetadataParser
