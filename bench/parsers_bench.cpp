// Bytes to models for every recorded music response the parsers of feeds,
// search, suggestions and podcasts read, beside simdjson's bare parse of the
// same bytes.

#include "BenchSupport.h"

#include "services/api/parsers/HomeResponseParser.h"
#include "services/api/parsers/PodcastParser.h"
#include "services/api/parsers/SearchResponseParser.h"
#include "services/api/parsers/SearchSuggestionsParser.h"

#include <benchmark/benchmark.h>

#include <QLoggingCategory>

using namespace tamro;
using namespace tamro::bench;

// Each registration pairs one recorded response with the parser call to measure on its JSON root.
// The results go to DoNotOptimize because nothing else uses them, and the compiler could otherwise
// drop the work.
int main(int argc, char **argv)
{
    // The parsers' debug lines would be measured too.
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false"));

    // The continuation token takes a second call on the same root, so this figure covers both
    // calls together.
    registerParserBenchmarks("explore/home", "ytmusicapi-2025_11_get_explore.json", [](const JsonValue &root) {
        benchmark::DoNotOptimize(HomeResponseParser::parse(root));
        benchmark::DoNotOptimize(HomeResponseParser::extractContinuationToken(root));
    });
    // Reads the same recording as explore/home through another parser, so the two figures compare
    // over equal input.
    registerParserBenchmarks("explore/podcast-discovery", "ytmusicapi-2025_11_get_explore.json",
                             [](const JsonValue &root) { benchmark::DoNotOptimize(PodcastParser::parseDiscovery(root)); });
    registerParserBenchmarks("search/songs", "newpipe-search-youtubemusicsearchextractor-musicsongs-0.json",
                             [](const JsonValue &root) { benchmark::DoNotOptimize(SearchResponseParser::parse(root)); });
    // The number in a file name does not tell which parser fits: albums-1 goes through parse,
    // while songs-1 below goes through parseContinuation.
    registerParserBenchmarks("search/albums", "newpipe-search-youtubemusicsearchextractor-musicalbums-1.json",
                             [](const JsonValue &root) { benchmark::DoNotOptimize(SearchResponseParser::parse(root)); });
    registerParserBenchmarks("search-continuation/songs", "newpipe-search-youtubemusicsearchextractor-musicsongs-1.json",
                             [](const JsonValue &root) {
                                 benchmark::DoNotOptimize(SearchResponseParser::parseContinuation(root));
                             });
    registerParserBenchmarks("search-continuation/albums", "newpipe-search-youtubemusicsearchextractor-musicalbums-2.json",
                             [](const JsonValue &root) {
                                 benchmark::DoNotOptimize(SearchResponseParser::parseContinuation(root));
                             });
    // The albums recording numbered 0 belongs to the suggestions parser, not to the search parser.
    registerParserBenchmarks("search-suggestions", "newpipe-search-youtubemusicsearchextractor-musicalbums-0.json",
                             [](const JsonValue &root) { benchmark::DoNotOptimize(SearchSuggestionsParser::parse(root)); });
    // Stays last, since a benchmark registered after the run would not be in it; its result is the
    // exit code.
    return runParserBenchmarks(argc, argv);
}
