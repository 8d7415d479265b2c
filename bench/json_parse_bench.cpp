// Parse time of every recorded response listed in the fixtures' MANIFEST.json,
// once through JsonDocument (simdjson) and once through QJsonDocument.

#include "models/JsonValue.h"

#include "WallReporter.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <cstdio>
#include <string>

namespace {

// The environment variable wins over the path compiled in as TAMRO_REAL_FIXTURES_DIR. A variable
// set to nothing counts as unset, since only emptiness is tested.
QString realFixturesDir()
{
    const QByteArray overridden = qgetenv("TAMRO_REAL_FIXTURES");
    return overridden.isEmpty() ? QStringLiteral(TAMRO_REAL_FIXTURES_DIR) : QString::fromLocal8Bit(overridden);
}

// An unopenable file and an empty one both come back as an empty array, so callers need just one
// check for unusable input.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void parseWithSimdjson(benchmark::State &state, const QByteArray &bytes)
{
    // The document is built and destroyed inside the loop, so each iteration pays for a full parse
    // and for freeing its result.
    for (auto _ : state) {
        const tamro::JsonDocument doc = tamro::JsonDocument::parse(QByteArrayView(bytes));
        benchmark::DoNotOptimize(doc.root());
        if (!doc.isValid())
            state.SkipWithError(qPrintable(doc.errorString()));
    }
    // The total over the iterations gives a bytes-per-second figure, which lets responses of
    // different sizes be compared.
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

// Same loop shape and same bytes as the simdjson side, so the parser is what differs between the
// two figures.
void parseWithQJsonDocument(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        benchmark::DoNotOptimize(doc.isNull());
        if (error.error != QJsonParseError::NoError)
            state.SkipWithError(qPrintable(error.errorString()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

// One pair of benchmarks per response file named in the manifest.
int registerFixtureBenchmarks()
{
    const QDir dir(realFixturesDir());
    const tamro::JsonDocument manifest = tamro::JsonDocument::parse(readFile(dir.filePath("MANIFEST.json")));
    if (!manifest.isValid()) {
        std::fprintf(stderr, "no recorded responses at %s (set TAMRO_REAL_FIXTURES)\n",
                     qPrintable(dir.absolutePath()));
        return 0;
    }
    int registered = 0;
    for (const tamro::JsonValue entry : manifest.root().elements()) {
        const QString name = entry["file"].toString();
        // The manifest may list itself or files that are not JSON; neither is timed.
        if (!name.endsWith(QLatin1String(".json")) || name == QLatin1String("MANIFEST.json"))
            continue;
        const QByteArray bytes = readFile(dir.filePath(name));
        if (bytes.isEmpty()) {
            std::fprintf(stderr, "skipping unreadable %s\n", qPrintable(name));
            continue;
        }
        // Drops the five characters of ".json", which the check above has ensured are there:
        // "home.json" becomes "home".
        const std::string label = name.chopped(5).toStdString();
        // The library keeps its own copy of the extra argument, so `bytes` may go out of scope
        // before the benchmarks run.
        benchmark::RegisterBenchmark(("simdjson/" + label).c_str(), parseWithSimdjson, bytes)
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("QJsonDocument/" + label).c_str(), parseWithQJsonDocument, bytes)
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
        ++registered;
    }
    return registered;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the run, which can execute just what is registered by then.
    registerFixtureBenchmarks();
    tamro::bench::Reporter reporter;
    if (!tamro::bench::runBenchmarks(argc, argv, reporter))
        return 1;
    return 0;
}
