// Bytes to models for the recorded playlist, chart playlist and album pages,
// beside simdjson's bare parse of the same bytes.

#include "BenchSupport.h"

#include "services/api/parsers/PlaylistParser.h"

#include <benchmark/benchmark.h>

#include <QLoggingCategory>

using namespace tamro;
using namespace tamro::bench;

int main(int argc, char **argv)
{
    // The parsers' debug lines would be measured too.
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false"));

    const struct
    {
        const char *label;
        const char *file;
        const char *id;
    } pages[] = {
        {"playlist/user-playlist", "ytmusicapi-2024_03_get_playlist.json", "VLPLaZPMsuQNCsWn0iVMtGbaUXO6z-EdZaZm"},
        {"playlist/chart", "ytmusicapi-2025_01_get_playlist_chart.json", "VLchart"},
        // An album browse id makes the parser look for the album's library target id.
        {"playlist/album", "ytmusicapi-2024_03_get_album.json", "MPREb_4pL8gzRtw1p"},
    };
    for (const auto &page : pages) {
        const QString id = QString::fromLatin1(page.id);
        registerParserBenchmarks(QString::fromLatin1(page.label), QString::fromLatin1(page.file), [id](const JsonValue &root) {
            benchmark::DoNotOptimize(PlaylistParser::parsePlaylistWithContinuation(root, id));
        });
    }
    return runParserBenchmarks(argc, argv);
}
