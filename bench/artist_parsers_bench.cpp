// Bytes to models for the recorded artist page, beside simdjson's bare parse
// of the same bytes. The song, discography and episodes list pages have no
// recorded response; they share the artist page's row and card readers.

#include "BenchSupport.h"

#include "services/api/parsers/ArtistParser.h"

#include <benchmark/benchmark.h>

using namespace tamro;
using namespace tamro::bench;

int main(int argc, char **argv)
{
    registerParserBenchmarks("artist", "ytmusicapi-2026_05_get_artist1.json", [](const JsonValue &root) {
        benchmark::DoNotOptimize(ArtistParser::parseArtistDetail(root, QStringLiteral("UCJwGWV914kBlV4dKRn7AEFA")));
    });
    return runParserBenchmarks(argc, argv);
}
