#pragma once

// The vocabulary and the item builder behind SearchResponseParser: how a row's
// metadata line is read (kind labels, years, counts, dates, durations in
// several languages) and how one item renderer becomes one search result.
// Exposed for the parser's own tests; callers use SearchResponseParser.h.

#include "models/JsonValue.h"
#include "models/Podcast.h"
#include "models/SearchResponse.h"
#include "models/Song.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <optional>
#include <utility>

namespace tamro::SearchResponseParser {

// What a row's label says it is.
enum class ContentKind { song, video, album, audiobook, artist, profile, playlist, podcast, episode };
// What page a browse target leads to.
enum class BrowseKind { album, audiobook, artist, profile, playlist, podcastShow, episode };

// --- metadata classification -----------------------------------------------

std::optional<ContentKind> contentKindFromLabel(QStringView label);
std::optional<ContentKind> contentKind(const JsonValue &renderer);
std::optional<BrowseKind> browseKind(QStringView browseId, const std::optional<QString> &pageType,
                                     std::optional<ContentKind> contentKind);

// The run arrays that make up a row's metadata line, in order: the flex
// columns after the first, else "subtitle" then "secondSubtitle".
QList<JsonValue> metadataRunLists(const JsonValue &renderer);
// The same runs, flattened.
QList<JsonValue> metadataRuns(const JsonValue &renderer);
// Pieces between bullets (a middle dot counts as a bullet), trimmed, empty
// pieces dropped.
QStringList splitMetadataText(QStringView text);
// The metadata pieces that are not kind labels.
QStringList metadataComponents(const JsonValue &renderer);

bool isYear(QStringView text);
bool isPlainTextName(QStringView text);
bool hasLocalizedCountUnit(QStringView text);
bool looksLikePublishedDate(QStringView text);
bool containsNumber(QStringView text);
bool containsFourDigitYear(QStringView text);
std::optional<double> durationSeconds(QStringView text);
std::optional<std::pair<double, QString>> leadingNumberAndUnit(QStringView text);
std::optional<QString> descriptionText(const JsonValue &renderer);
// Seconds per lower-case unit word; nothing for an unknown unit.
std::optional<double> durationUnitSeconds(const QString &unit);

// --- item builder ------------------------------------------------------------

struct PlayableDestination
{
    QString videoId;
    std::optional<MusicVideoType> musicVideoType;
};

// An endpoint object, or the "innertubeCommand" object it wraps.
JsonValue unwrapEndpoint(const JsonValue &value);
JsonValue playEndpoint(const JsonValue &overlay);
JsonValue titleRun(const JsonValue &renderer);

QList<JsonValue> responsiveEndpointCandidates(const JsonValue &renderer);
QList<JsonValue> directItemEndpointCandidates(const JsonValue &renderer);
QList<JsonValue> multiRowEndpointCandidates(const JsonValue &renderer);
QList<JsonValue> cardEndpointCandidates(const JsonValue &renderer);

std::optional<SearchResultItem> parseItemRenderer(const JsonValue &renderer, const QList<JsonValue> &endpointCandidates);
std::optional<PlayableDestination> playableDestination(const JsonValue &renderer,
                                                       const QList<JsonValue> &endpointCandidates);
std::optional<MusicVideoType> firstMusicVideoType(const JsonValue &renderer, const QList<JsonValue> &endpointCandidates);
std::optional<SearchResultItem> makeBrowseItem(BrowseKind kind, const QString &browseId, const QString &title,
                                               const std::optional<QUrl> &thumbnailURL, const JsonValue &renderer);
PodcastEpisode makePodcastEpisode(const JsonValue &renderer, const QString &title,
                                  const std::optional<QUrl> &thumbnailURL, const QString &videoId);
QList<Artist> itemArtists(const JsonValue &renderer, bool allowPlainTextFallback);

} // namespace tamro::SearchResponseParser
