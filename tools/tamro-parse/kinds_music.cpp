// The music response kinds of tamro-parse and the JSON forms of the models
// that have none of their own.

#include "ParseKinds.h"

#include "services/api/parsers/AccountsListParser.h"
#include "services/api/parsers/HomeResponseParser.h"
#include "services/api/parsers/LyricsParser.h"
#include "services/api/parsers/PodcastParser.h"
#include "services/api/parsers/RadioQueueParser.h"
#include "services/api/parsers/SearchResponseParser.h"
#include "services/api/parsers/SearchSuggestionsParser.h"
#include "services/api/parsers/SongMetadataParser.h"

#include <QJsonArray>

namespace tamro::tools::music_kinds {

// Writes an explicit null for an absent text, so the key stays in the object. insertIfPresent does
// the opposite and leaves the key out. Choosing between the two decides whether a reader sees
// "continuationToken": null or no such key.
QJsonValue optionalText(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// Wraps the item in an object whose single key tells its type, for example {"album": {...}}. Each
// accessor's result is dereferenced unchecked, so kind() and the accessors must agree on what the
// item holds.
QJsonObject homeItemJson(const HomeSectionItem &item)
{
    switch (item.kind()) {
    case HomeSectionItem::Kind::song:
        return {{"song", item.asSong()->toJson()}};
    case HomeSectionItem::Kind::album:
        return {{"album", item.asAlbum()->toJson()}};
    case HomeSectionItem::Kind::playlist:
        return {{"playlist", item.asPlaylist()->toJson()}};
    case HomeSectionItem::Kind::artist:
        break;
    }
    // The artist case leaves the switch to get here, which gives every path a return value. Any
    // kind without a case of its own would also arrive here and be read as an artist, so a new
    // kind needs its case above.
    return {{"artist", item.asArtist()->toJson()}};
}

QJsonObject homeSectionJson(const HomeSection &section)
{
    return {{"id", section.id},
            {"title", section.title},
            {"isChart", section.isChart},
            {"items", jsonArray(section.items, homeItemJson)}};
}

// Shared by the first radio queue page and its continuation, so both have the same shape. The
// token key is always there and is null when no token was found.
QJsonObject songsPageJson(const QList<Song> &songs, const std::optional<QString> &token)
{
    return {{"songs", jsonArray(songs, [](const Song &song) { return song.toJson(); })},
            {"continuationToken", optionalText(token)}};
}

// Used for episodes in search results, podcast sections, show pages and their continuations, so a
// change here shows up in all of these kinds.
QJsonObject episodeJson(const PodcastEpisode &episode)
{
    QJsonObject object{{"id", episode.id},
                       {"title", episode.title},
                       {"playbackProgress", episode.playbackProgress},
                       {"isPlayed", episode.isPlayed}};
    insertIfPresent(object, QStringLiteral("showTitle"), episode.showTitle);
    insertIfPresent(object, QStringLiteral("showBrowseId"), episode.showBrowseId);
    insertIfPresent(object, QStringLiteral("description"), episode.description);
    insertIfPresent(object, QStringLiteral("thumbnailURL"), episode.thumbnailURL);
    insertIfPresent(object, QStringLiteral("publishedDate"), episode.publishedDate);
    insertIfPresent(object, QStringLiteral("duration"), episode.duration);
    insertIfPresent(object, QStringLiteral("durationSeconds"), episode.durationSeconds);
    return object;
}

// The key comes from kind() and the payload from whichever accessor returns non-null. Nine names
// stand against six payload types, so the key can carry a distinction that the payload's type does
// not.
QJsonObject searchItemJson(const SearchResultItem &item)
{
    // Indexed by the enumerator's integer value, so the order must match the enum exactly: value 0
    // gives "song", value 3 "audiobook", value 8 "podcastEpisode". A new enumerator needs its name
    // at the same position, since the array is read without a bounds check.
    static const char *const kindNames[] = {"song",   "video",    "album",       "audiobook",     "artist",
                                            "profile", "playlist", "podcastShow", "podcastEpisode"};
    // Starts out as JSON null and stays so if none of the accessors match; the item then still
    // appears, as its kind name with a null value.
    QJsonValue payload;
    if (const Song *song = item.asSong())
        payload = song->toJson();
    else if (const Album *album = item.asAlbum())
        payload = album->toJson();
    else if (const Artist *artist = item.asArtist())
        payload = artist->toJson();
    else if (const Playlist *playlist = item.asPlaylist())
        payload = playlist->toJson();
    else if (const PodcastShow *show = item.asPodcastShow())
        payload = show->toJson();
    else if (const PodcastEpisode *episode = item.asPodcastEpisode())
        payload = episodeJson(*episode);
    return {{QLatin1String(kindNames[int(item.kind())]), payload}};
}

QJsonObject searchResponseJson(const SearchResponse &response)
{
    return {{"items", jsonArray(response.items, searchItemJson)},
            {"continuationToken", optionalText(response.continuationToken)}};
}

// Each item becomes an object with one key, "show" or "episode". The lambda spells out its return
// type because a braced list gives the compiler nothing to deduce one from.
QJsonObject podcastSectionJson(const PodcastSection &section)
{
    return {{"id", section.id},
            {"title", section.title},
            {"items", jsonArray(section.items, [](const PodcastSectionItem &item) -> QJsonObject {
                 if (const PodcastShow *show = item.asShow())
                     return {{"show", show->toJson()}};
                 // Reached only when asShow() returned null. The item is then taken to be an
                 // episode, and the pointer is dereferenced on that assumption.
                 return {{"episode", episodeJson(*item.asEpisode())}};
             })}};
}

// Id, name and the selected flag are always written; the four optional fields appear only when
// set, so accounts in one list can differ in their keys.
QJsonObject accountJson(const UserAccount &account)
{
    QJsonObject object{{"id", account.id}, {"name", account.name}, {"isSelected", account.isSelected}};
    insertIfPresent(object, QStringLiteral("handle"), account.handle);
    insertIfPresent(object, QStringLiteral("brandId"), account.brandId);
    insertIfPresent(object, QStringLiteral("signinURL"), account.signinURL);
    insertIfPresent(object, QStringLiteral("thumbnailURL"), account.thumbnailURL);
    return object;
}

QJsonObject syncedLyricsJson(const SyncedLyrics &lyrics)
{
    return {{"source", lyrics.source},
            {"lines", jsonArray(lyrics.lines, [](const SyncedLyricLine &line) -> QJsonObject {
                 // The id is written without the curly braces QUuid adds by default, which makes
                 // it 36 characters long instead of 38.
                 return {{"id", line.id.toString(QUuid::WithoutBraces)},
                         {"timeInMs", line.timeInMs},
                         {"duration", line.duration},
                         {"text", line.text}};
             })}};
}

// Gives an empty string when the list is empty, so the parsers that take an id are still called,
// with an empty one.
QString firstArgument(const ParseInput &input)
{
    return input.arguments.value(0);
}

// Registered from inside the namespace: the build merges the kinds files, so
// nothing here may leak into another area's file.
TAMRO_PARSE_KINDS(music)
{
    // The return value of registerParseKind is ignored throughout this block. If a name here were
    // already taken, the earlier kind would stay and this one would be dropped without a message,
    // so names must be unique across all areas.
    registerParseKind("home", "first page of a feed or mood category (browse)", [](const ParseInput &input) {
        const JsonValue &root = input.root;
        // Sections and token come from two separate passes over the same root. The temporary
        // result of parse() lives until the end of the full expression, so its sections remain
        // valid while jsonArray walks them.
        return QJsonObject{{"sections", jsonArray(HomeResponseParser::parse(root).sections, homeSectionJson)},
                           {"continuationToken", optionalText(HomeResponseParser::extractContinuationToken(root))}};
    });
    registerParseKind("home-continuation", "further page of a feed (browse continuation)", [](const ParseInput &input) {
        const JsonValue &root = input.root;
        // Same shape as "home", but a continuation response goes through its own pair of parser
        // functions, for the sections and for the token. Feeding one kind's response to the other
        // is not detected here.
        return QJsonObject{
            {"sections", jsonArray(HomeResponseParser::parseContinuation(root), homeSectionJson)},
            {"continuationToken", optionalText(HomeResponseParser::extractContinuationTokenFromContinuation(root))}};
    });
    registerParseKind("radio-queue", "radio or mix queue (next)", [](const ParseInput &input) {
        const RadioQueueResult result = RadioQueueParser::parse(input.root);
        return songsPageJson(result.songs, result.continuationToken);
    });
    registerParseKind("radio-queue-continuation", "further portion of a mix (next continuation)",
                      [](const ParseInput &input) {
                          const RadioQueueResult result = RadioQueueParser::parseContinuation(input.root);
                          return songsPageJson(result.songs, result.continuationToken);
                      });
    // The name list at the end declares one extra argument, which firstArgument then reads. The
    // two belong together: a kind that reads an argument must also name it, since the names set
    // how many words are passed.
    registerParseKind(
        "song-metadata", "one song's metadata and library state (next)",
        [](const ParseInput &input) -> QJsonValue {
            return SongMetadataParser::parse(input.root, firstArgument(input)).toJson();
        },
        {QStringLiteral("video-id")});
    registerParseKind("search", "first page of search results (search)", [](const ParseInput &input) {
        return searchResponseJson(SearchResponseParser::parse(input.root));
    });
    registerParseKind("search-continuation", "further page of search results (search continuation)",
                      [](const ParseInput &input) {
                          // Only the parser call differs from "search"; searchResponseJson gives
                          // both the same output shape.
                          return searchResponseJson(SearchResponseParser::parseContinuation(input.root));
                      });
    registerParseKind("search-suggestions", "typed-ahead suggestions (music/get_search_suggestions)",
                      [](const ParseInput &input) {
                          return jsonArray(SearchSuggestionsParser::parse(input.root),
                                           [](const SearchSuggestion &suggestion) -> QJsonObject {
                                               return {{"id", suggestion.id}, {"query", suggestion.query}};
                                           });
                      });
    registerParseKind("lyrics", "plain lyrics of a lyrics page (browse)", [](const ParseInput &input) {
        const Lyrics lyrics = LyricsParser::parse(input.root);
        // Text is always written, while a missing source becomes null.
        return QJsonObject{{"text", lyrics.text}, {"source", optionalText(lyrics.source)}};
    });
    registerParseKind("lyrics-browse-id", "the lyrics page id of a track (next)", [](const ParseInput &input) {
        // An absent id gives an object with a null "browseId", not a null result as in
        // "timed-lyrics".
        return QJsonObject{{"browseId", optionalText(LyricsParser::extractLyricsBrowseId(input.root))}};
    });
    registerParseKind("timed-lyrics", "time-synced lyrics of a track (next); null when none",
                      [](const ParseInput &input) -> QJsonValue {
                          const auto lyrics = LyricsParser::extractTimedLyrics(input.root);
                          // Without timed lyrics the entire result is null. That keeps "none
                          // found" apart from lyrics that were found but have no lines, which give
                          // an object with an empty "lines" array.
                          return lyrics ? QJsonValue(syncedLyricsJson(*lyrics)) : QJsonValue(QJsonValue::Null);
                      });
    registerParseKind("accounts-list", "identities of the signed-in account (account/accounts_list)",
                      [](const ParseInput &input) {
                          const AccountsListResponse response = AccountsListParser::parse(input.root);
                          // The email belongs to the response as a whole and is null when absent,
                          // whereas optional fields of the single accounts are left out by
                          // accountJson.
                          return QJsonObject{{"googleEmail", optionalText(response.googleEmail)},
                                             {"accounts", jsonArray(response.accounts, accountJson)}};
                      });
    registerParseKind("podcast-discovery", "first page of the podcasts page (browse)", [](const ParseInput &input) {
        // Returns the sections as a bare array, so unlike "home" the output has no place for a
        // continuation token.
        return jsonArray(PodcastParser::parseDiscovery(input.root), podcastSectionJson);
    });
    registerParseKind("podcast-continuation", "further page of the podcasts page (browse continuation)",
                      [](const ParseInput &input) {
                          return jsonArray(PodcastParser::parseContinuation(input.root), podcastSectionJson);
                      });
    registerParseKind(
        "podcast-show", "a show page (browse)",
        [](const ParseInput &input) {
            // The show id from the command line is handed to the parser together with the
            // response.
            const PodcastShowDetail detail = PodcastParser::parseShowDetail(input.root, firstArgument(input));
            return QJsonObject{{"show", detail.show.toJson()},
                               {"episodes", jsonArray(detail.episodes, episodeJson)},
                               {"continuationToken", optionalText(detail.continuationToken)},
                               {"isSubscribed", detail.isSubscribed}};
        },
        {QStringLiteral("show-id")});
    registerParseKind("podcast-episodes", "further page of a show's episodes (browse continuation)",
                      [](const ParseInput &input) {
                          const PodcastEpisodesContinuation page = PodcastParser::parseEpisodesContinuation(input.root);
                          // Carries only episodes and the next token; the "show" and
                          // "isSubscribed" keys of "podcast-show" do not occur here.
                          return QJsonObject{{"episodes", jsonArray(page.episodes, episodeJson)},
                                             {"continuationToken", optionalText(page.continuationToken)}};
                      });
}

} // namespace tamro::tools::music_kinds
