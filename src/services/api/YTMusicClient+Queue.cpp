/*
 * Builds the JSON bodies for radio and mix queues, song metadata and mood pages, sends them
 * through the client's request pipeline and hands the answers to parsers. The queue calls and
 * getSong post to "next" with the settings from watchNextSettings, while getMoodCategory posts to
 * "browse". Queue requests set no ttl, so they neither read nor fill the cache; song metadata and
 * mood pages are cached. A pipeline or parser error reaches the caller as an exception instead of
 * an empty result.
 */
#include "services/api/YTMusicClient.h"

#include "services/api/ApiLog.h"
#include "services/api/YTMusicError.h"
#include "services/api/parsers/HomeResponseParser.h"
#include "services/api/parsers/RadioQueueParser.h"
#include "services/api/parsers/SongMetadataParser.h"

namespace tamro {

// Returns a fresh object on each call, so callers can add their ids to it freely. First pages ask
// for the tuner setting; the mix continuation leaves it out.
QJsonObject YTMusicClient::watchNextSettings(bool withTuner)
{
    QJsonObject settings{
        {QStringLiteral("enablePersistentPlaylistPanel"), true},
        {QStringLiteral("isAudioOnly"), true},
    };
    if (withTuner)
        settings.insert(QStringLiteral("tunerSettingValue"), QStringLiteral("AUTOMIX_SETTING_NORMAL"));
    return settings;
}

Task<QList<Song>> YTMusicClient::getRadioQueue(QString videoId)
{
    apilog::debug("Fetching radio queue for: %s", qUtf8Printable(videoId));
    QJsonObject body = watchNextSettings(true);
    body.insert(QStringLiteral("videoId"), videoId);
    // The radio's playlist id is derived from the seed song: video id "abc" gives "RDAMVMabc".
    body.insert(QStringLiteral("playlistId"), QStringLiteral("RDAMVM") + videoId);
    const SharedJson response = co_await request(QStringLiteral("next"), body);
    RadioQueueResult result = RadioQueueParser::parse(response->root());
    apilog::info("Fetched radio queue with %lld songs", qint64(result.songs.size()));
    co_return result.songs;
}

Task<RadioQueueResult> YTMusicClient::getMixQueue(QString playlistId, std::optional<QString> startVideoId)
{
    apilog::debug("Fetching mix queue for playlist: %s", qUtf8Printable(playlistId));
    QJsonObject body = watchNextSettings(true);
    body.insert(QStringLiteral("playlistId"), playlistId);
    // Without a start video the field is left out altogether instead of being sent as null.
    if (startVideoId)
        body.insert(QStringLiteral("videoId"), *startVideoId);
    const SharedJson response = co_await request(QStringLiteral("next"), body);
    RadioQueueResult result = RadioQueueParser::parse(response->root());
    apilog::info("Fetched mix queue with %lld songs, hasContinuation: %s", qint64(result.songs.size()),
           result.continuationToken ? "true" : "false");
    co_return result;
}

Task<RadioQueueResult> YTMusicClient::getMixQueueContinuation(QString continuationToken)
{
    apilog::info("Fetching mix queue continuation");
    // Passing a body selects the requestContinuation overload for "next"; the overload with a ttl
    // is the one for "browse".
    const SharedJson response = co_await requestContinuation(continuationToken, watchNextSettings(false));
    RadioQueueResult result = RadioQueueParser::parseContinuation(response->root());
    apilog::info("Fetched %lld more songs, hasContinuation: %s", qint64(result.songs.size()),
           result.continuationToken ? "true" : "false");
    co_return result;
}

Task<Song> YTMusicClient::getSong(QString videoId)
{
    apilog::debug("Fetching song metadata: %s", qUtf8Printable(videoId));
    QJsonObject body = watchNextSettings(true);
    body.insert(QStringLiteral("videoId"), videoId);
    RequestOptions options;
    options.ttl = 1800.0;
    // The keyed variant is used because the cache key is needed below if parsing fails. By now the
    // pipeline may already have stored the answer for its 1800 seconds (30 minutes), before anyone
    // has tried to read it.
    const auto [response, key] = co_await requestKeyed(QStringLiteral("next"), body, options);
    std::optional<Song> song;
    try {
        song = SongMetadataParser::parse(response->root(), videoId);
    } catch (const YTMusicError &) {
        // An unreadable answer is not kept: the next call asks again.
        m_cache.remove(key);
        throw;
    }
    // A song whose library state is unknown is logged as "false" too, so the log line can't tell
    // the two apart.
    apilog::info("Parsed song '%s' - inLibrary: %s, hasTokens: %s", qUtf8Printable(song->title),
            song->isInLibrary.value_or(false) ? "true" : "false", song->feedbackTokens ? "true" : "false");
    co_return *song;
}

Task<HomeResponse> YTMusicClient::getMoodCategory(QString browseId, std::optional<QString> params)
{
    apilog::debug("Fetching mood category: %s", qUtf8Printable(browseId));
    QJsonObject body{{QStringLiteral("browseId"), browseId}};
    if (params)
        body.insert(QStringLiteral("params"), *params);
    RequestOptions options;
    // Five minutes, in seconds. The params value is part of the body and so of the cache key.
    options.ttl = 300.0;
    const SharedJson response = co_await request(QStringLiteral("browse"), body, options);
    HomeResponse page = HomeResponseParser::parse(response->root());
    apilog::info("Mood category loaded: %lld sections", qint64(page.sections.size()));
    co_return page;
}

} // namespace tamro
