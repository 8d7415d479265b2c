// Cost of sanitising 4 MiB of hostile text, the largest a frame can carry.
// Besides time, it reports scalars visited per input scalar, which stays flat
// when the sanitizer is linear.
#include <quorvel/YouTubeAskVisibleTextSanitizer.h>

#include "SanitizerWork.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QString>

#include <benchmark/benchmark.h>

namespace {

// Counted in QString's UTF-16 units, which equal UTF-8 bytes for the pure ASCII kinds 0 to 6.
constexpr qsizetype hostileSize = 4 * 1024 * 1024;

QString repeatedTo(const QString &unit, qsizetype length)
{
    // The extra copy covers the remainder of the division: an 11-character unit goes 381,300 times
    // into 4,194,304, so 381,301 copies give 4,194,311 characters and left() cuts the surplus. The
    // unit must not be empty, as its size is the divisor.
    return unit.repeated(length / unit.size() + 1).left(length);
}

QString hostileInput(int kind)
{
    switch (kind) {
    case 0: return repeatedTo(QStringLiteral("["), hostileSize);
    case 1: return repeatedTo(QStringLiteral("[a](http://"), hostileSize);
    // The fill constructor makes 499 letters, so a bracket opens every 500 characters and none
    // ever closes.
    case 2: return repeatedTo(QStringLiteral("[") + QString(499, u'l'), hostileSize);
    case 3: return repeatedTo(QStringLiteral("<https://"), hostileSize);
    case 4: return repeatedTo(QStringLiteral("www."), hostileSize);
    case 5: return repeatedTo(QStringLiteral("\x1b[0;"), hostileSize);
    case 6: return repeatedTo(QStringLiteral("a1B2c3D4"), hostileSize);
    default: {
        // A seeded mix of every pattern's near misses.
        static const QString pieces[] = {
            QStringLiteral("["),           QStringLiteral("]("),          QStringLiteral("http://"),
            QStringLiteral("<"),           QStringLiteral(">"),           QStringLiteral("www."),
            QStringLiteral(" "),           QStringLiteral("\t"),          QStringLiteral(")"),
            QStringLiteral("0123456789ab"), QStringLiteral("\u202e"),     QStringLiteral("-"),
        };
        // The fixed seed gives every run the same mix, so results stay comparable.
        QRandomGenerator random(42);
        QString out;
        // The last piece can overshoot by at most 11 characters (the longest has 12), so 16 spare
        // ones avoid a late reallocation.
        out.reserve(hostileSize + 16);
        while (out.size() < hostileSize) {
            out += pieces[random.bounded(int(std::size(pieces)))];
        }
        return out.left(hostileSize);
    }
    }
}

void sanitizeHostileAnswer(benchmark::State &state)
{
    const QString input = hostileInput(int(state.range(0)));
    std::uint64_t visits = 0;
    for (auto _ : state) {
        // Reset for each call, so the count never adds up over iterations and can be divided by
        // one input's length below.
        quorvel::detail::sanitizerScalarVisits = 0;
        auto result = quorvel::YouTubeAskVisibleTextSanitizer::sanitizeAnswer(input);
        benchmark::DoNotOptimize(result);
        visits = quorvel::detail::sanitizerScalarVisits;
    }
    state.SetBytesProcessed(qint64(state.iterations()) * input.size());
    state.counters["visits_per_scalar"] = double(visits) / double(input.size());
}

} // namespace

// DenseRange includes both ends: kinds 0 to 6 have their own case and 7 takes the default. A new
// case needs a wider range here.
BENCHMARK(sanitizeHostileAnswer)
    ->ArgName("kind")
    ->DenseRange(0, 7)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
