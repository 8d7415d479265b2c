// Bytes to models for every recorded video-site answer the video parsers
// read, beside simdjson's bare parse of the same bytes.

#include "BenchSupport.h"

#include "services/api/video/ChannelPageParser.h"
#include "services/api/video/WatchNextParser.h"
#include "services/api/video/YouTubeCommentsParser.h"
#include "services/api/video/YouTubeFeedParser.h"
#include "services/api/video/YouTubePlaylistPageParser.h"
#include "services/api/video/YouTubeSearchParser.h"

#include <benchmark/benchmark.h>

using namespace tamro;
using namespace tamro::bench;

// Wraps each parser's static function in a lambda that takes a parsed JSON root, then registers it
// with a benchmark name and the recorded answer it reads. Registration comes first, and
// runParserBenchmarks at the end runs what was registered and supplies the exit code. One lambda
// may serve several answers, and one answer may serve several parsers.
int main(int argc, char **argv)
{
    // The model goes to DoNotOptimize because nothing else uses it; otherwise the compiler could
    // drop work whose result is unused.
    const auto search = [](const JsonValue &root) { benchmark::DoNotOptimize(YouTubeSearchParser::parse(root)); };
    // Follow-up answers go through parseContinuation, a separate entry point from the one for
    // first pages, so they have a lambda of their own.
    const auto searchMore = [](const JsonValue &root) {
        benchmark::DoNotOptimize(YouTubeSearchParser::parseContinuation(root));
    };
    const auto watchNext = [](const JsonValue &root) { benchmark::DoNotOptimize(WatchNextParser::parse(root)); };
    const auto comments = [](const JsonValue &root) { benchmark::DoNotOptimize(YouTubeCommentsParser::parse(root)); };
    const auto feed = [](const JsonValue &root) { benchmark::DoNotOptimize(YouTubeFeedParser::parse(root)); };
    const auto feedMore = [](const JsonValue &root) { benchmark::DoNotOptimize(YouTubeFeedParser::parseContinuation(root)); };

    registerParserBenchmarks("video-search", "newpipe-search-youtubesearchextractor-all-2.json", search);
    registerParserBenchmarks("video-search-continuation", "newpipe-search-youtubesearchextractor-all-3.json", searchMore);
    registerParserBenchmarks("video-watch-next", "newpipe-stream-youtubestreamextractordefault-descriptionunboxing-8.json",
                             watchNext);
    // The same parser as the entry above on a second answer; the part after the slash keeps the
    // two results apart by name.
    registerParserBenchmarks("video-watch-next/comments-video", "newpipe-youtubecommentsextractor-replies-2.json", watchNext);
    registerParserBenchmarks("video-comments", "newpipe-youtubecommentsextractor-replies-3.json", comments);
    registerParserBenchmarks("video-comments/replies", "newpipe-youtubecommentsextractor-replies-4.json", comments);
    // This parser also needs the channel's id, so the lambda supplies it. QStringLiteral builds
    // the string's data at compile time, which keeps its cost out of the parsing figure.
    registerParserBenchmarks("video-channel", "newpipe-youtubechanneltabextractor-videos-3.json", [](const JsonValue &root) {
        benchmark::DoNotOptimize(ChannelPageParser::parse(root, QStringLiteral("UCTwECeGqMZee77BjdoYtI2Q")));
    });
    // Reads the same recorded answer as "video-channel" with the feed parser, so the two figures
    // compare parsers over identical bytes.
    registerParserBenchmarks("video-feed/channel-videos", "newpipe-youtubechanneltabextractor-videos-3.json", feed);
    registerParserBenchmarks("video-feed-continuation/channel-videos", "newpipe-youtubechanneltabextractor-videos-4.json",
                             feedMore);
    registerParserBenchmarks("video-playlist", "newpipe-youtubeplaylistextractor-timelesspophits-2.json",
                             [](const JsonValue &root) {
                                 benchmark::DoNotOptimize(YouTubePlaylistPageParser::parse(
                                     root, QStringLiteral("PLMC9KNkIncKtPzgY-5rmhvj7fax8fdxoj")));
                             });
    // The reload and append answers both go through the feed's continuation parser, not through
    // the playlist page parser used for the first page.
    registerParserBenchmarks("video-feed-continuation/playlist-reload",
                             "newpipe-youtubeplaylistextractor-timelesspophits-3.json", feedMore);
    registerParserBenchmarks("video-feed-continuation/playlist-append",
                             "newpipe-youtubeplaylistextractor-timelesspophits-4.json", feedMore);
    return runParserBenchmarks(argc, argv);
}
