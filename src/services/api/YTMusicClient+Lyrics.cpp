/*
 * Finds a song's lyrics in two steps: the watch-next response names a lyrics page, and a browse
 * request then loads it. Timed lyrics take a shorter path when the watch-next response already
 * holds the synced lines, and otherwise drop to the plain text of that page. Missing lyrics are a
 * normal result in both methods, while request failures pass through to the caller.
 */
#include "services/api/YTMusicClient.h"

#include "services/api/ApiLog.h"
#include "services/api/YTMusicError.h"
#include "services/api/parsers/LyricsParser.h"

namespace tamro {

Task<SharedJson> YTMusicClient::requestWatchNext(QString videoId)
{
    QJsonObject body = watchNextSettings(true);
    body.insert(QStringLiteral("videoId"), videoId);
    // Never cached: the lyrics tab and timed lines come fresh.
    co_return co_await request(QStringLiteral("next"), body);
}

Task<Lyrics> YTMusicClient::getLyrics(QString videoId)
{
    apilog::debug("Fetching lyrics for: %s", qUtf8Printable(videoId));
    const SharedJson next = co_await requestWatchNext(videoId);
    const std::optional<QString> lyricsBrowseId = LyricsParser::extractLyricsBrowseId(next->root());
    if (!lyricsBrowseId) {
        apilog::debug("No lyrics available for: %s", qUtf8Printable(videoId));
        // A song without a lyrics page gives an empty value, not an error.
        co_return Lyrics{};
    }
    const QJsonObject body{{QStringLiteral("browseId"), *lyricsBrowseId}};
    RequestOptions options;
    // The page is cached for 86400, unlike the watch-next response that leads to it.
    options.ttl = 86400.0;
    const SharedJson page = co_await request(QStringLiteral("browse"), body, options);
    Lyrics lyrics = LyricsParser::parse(page->root());
    apilog::debug("Fetched lyrics for %s: %s", qUtf8Printable(videoId), lyrics.text.isEmpty() ? "unavailable" : "available");
    co_return lyrics;
}

Task<LyricResult> YTMusicClient::getTimedLyrics(QString videoId)
{
    apilog::debug("Fetching timed lyrics for: %s", qUtf8Printable(videoId));
    const SharedJson next = co_await requestWatchNext(videoId);
    // Both lookups below read this one response, so the fallback costs no second watch-next
    // request.
    const JsonValue root = next->root();
    if (std::optional<SyncedLyrics> synced = LyricsParser::extractTimedLyrics(root)) {
        apilog::debug("Found timed lyrics for %s: %lld lines", qUtf8Printable(videoId), qint64(synced->lines.size()));
        co_return LyricResult::fromSynced(std::move(*synced));
    }
    const std::optional<QString> lyricsBrowseId = LyricsParser::extractLyricsBrowseId(root);
    if (!lyricsBrowseId) {
        apilog::debug("No timed lyrics available for: %s", qUtf8Printable(videoId));
        co_return LyricResult::unavailable();
    }
    const QJsonObject body{{QStringLiteral("browseId"), *lyricsBrowseId}};
    RequestOptions options;
    options.ttl = 86400.0;
    const SharedJson page = co_await request(QStringLiteral("browse"), body, options);
    Lyrics lyrics = LyricsParser::parse(page->root());
    // A lyrics page can exist and still hold no text, which counts as unavailable.
    if (lyrics.text.isEmpty()) {
        apilog::debug("No timed lyrics available for: %s", qUtf8Printable(videoId));
        co_return LyricResult::unavailable();
    }
    apilog::debug("Fell back to plain lyrics for %s", qUtf8Printable(videoId));
    co_return LyricResult::fromPlain(std::move(lyrics));
}

} // namespace tamro
