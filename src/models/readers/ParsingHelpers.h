#pragma once

#include "models/Album.h"
#include "models/Artist.h"
#include "models/JsonValue.h"
#include "models/Song.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <string_view>

// Stateless readers that take values out of the service's renderer trees.
// They never throw or log: a missing key, a value of another type or a short
// list gives nothing, an empty list or false. "Trimmed" means whitespace and
// line breaks removed from both ends.
namespace tamro::ParsingHelpers {

// Lower-case words whose presence in a shelf title marks it as a chart shelf.
const QStringList &chartKeywords();
// Page types of browse endpoints that lead to an artist or a user's channel.
const QSet<QString> &artistPageTypes();

// --- text and runs -------------------------------------------------------

// The "text" of every run concatenated in order; runs without text skipped.
QString joinedRunText(const JsonValue &runs);
// item[key] > runs[0] > text: the first run only (callers pass "title").
std::optional<QString> extractTitle(const JsonValue &item, std::string_view key);
// The joined "subtitle" runs; nothing when they join to the empty text.
std::optional<QString> extractSubtitle(const JsonValue &item);
// The first run of the first flex column of a list item.
std::optional<QString> extractTitleFromFlexColumns(const JsonValue &item);
// The joined runs of the second flex column; nothing when empty or missing.
std::optional<QString> extractSubtitleFromFlexColumns(const JsonValue &item);

// --- links and ids -------------------------------------------------------

std::optional<QString> extractBrowseId(const JsonValue &item);
// Page type of a browse endpoint object.
std::optional<QString> extractPageType(const JsonValue &browseEndpoint);
std::optional<QString> extractVideoId(const JsonValue &item);
std::optional<MusicVideoType> extractMusicVideoType(const JsonValue &item);
bool extractIsExplicit(const JsonValue &item);
// False only for items the service greys out.
bool isPlayableMusicItem(const JsonValue &item);
// URL text of the last listed thumbnail of the first thumbnail list found;
// a scheme-relative "//" URL gets "https:".
std::optional<QString> extractLastThumbnailURLString(const JsonValue &item);

// --- durations and counts ------------------------------------------------

// "m:ss" or "h:mm:ss" in seconds; any other text gives nothing.
std::optional<double> parseDuration(QStringView text);
// Fixed columns first, then duration-like flex-column runs from the end,
// then the play button's spoken label.
std::optional<double> extractDurationFromFlexColumns(const JsonValue &item);
// Minutes and seconds named in a spoken label such as "3 minutes, 25 seconds".
std::optional<double> extractDurationFromAccessibilityLabel(QStringView label);
// The number before "song(s)" or "track(s)".
std::optional<qint64> extractSongCount(QStringView text);
bool isChartSection(QStringView title);

// Deterministic id: the first 16 bytes of SHA-256 over the title and the
// components joined with "|", as 32 lower-case hexadecimal digits.
QString stableId(const QString &title, const QStringList &components = {});

// --- metadata, playlist entries and credits ------------------------------

// Whether a subtitle run is metadata (a kind word, a count, a duration, a
// song count or a year) rather than an artist name.
bool isMetadataText(QStringView text);
// "1.2M views", "No plays", "12K subscribers".
bool isEnglishEngagementCount(QStringView text);
// The entry's id within its playlist, needed to remove or move it.
std::optional<QString> extractPlaylistSetVideoId(const JsonValue &item);
// The video id behind a track's credits menu entry.
std::optional<QString> extractTrackCreditsVideoId(const JsonValue &item);

// --- artists and albums --------------------------------------------------

// Artists of a card's "subtitle" runs.
QList<Artist> extractArtists(const JsonValue &item);
// Artists of a list item's second flex column.
QList<Artist> extractArtistsFromFlexColumns(const JsonValue &item);
// The first run that links to an artist.
std::optional<Artist> extractFirstNavigableArtist(const JsonValue &runs);
// The linked artist of a page header's facepile.
std::optional<Artist> extractFacepileArtist(const JsonValue &header);
// The first album link in flex columns two to four.
std::optional<Album> extractAlbumFromFlexColumns(const JsonValue &item);
// The first "playlistId" beginning "OLAK" anywhere in the value.
std::optional<QString> extractAlbumLibraryTargetId(const JsonValue &value);

} // namespace tamro::ParsingHelpers
