// The cookie work of every signed-in request: auth material (domain match,
// Cookie header, session value) from 300 browser cookies, 12 of them on the
// service domain, beside simdjson's bare parse of a recorded ~170 kB search
// answer in the same run. The bar: a quarter of the parse.

#include "BenchSupport.h"
#include "WallReporter.h"

#include "platform/cookies/AuthMaterial.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTimeZone>

#include <cstdio>
#include <map>

using namespace tamro;

namespace {

// Builds one cookie list in two forms, HttpCookie and QNetworkCookie, and times the same templated
// loop over each beside the bare parse. PairReporter collects CPU nanoseconds by benchmark name;
// main then divides each auth time by the parse time and judges both ratios. The names given at
// registration are the keys main looks up, so the two must stay in step. A missing fixture or
// failed run returns 1, a ratio over the bar 2.
constexpr double kMaxRatio = 0.25;
const char kAnswer[] = "newpipe-search-youtubemusicsearchextractor-musicalbums-1.json";
// A fixed clock: the cookies expire 86400 s after it and the same value is passed as now, so none
// lapses whatever day the benchmark runs.
constexpr qint64 kNowSeconds = 1700000000;

// 300 cookies as a signed-in browser holds them: 12 on the service domain
// (the sign-in pair among them), the rest for other sites.
QList<HttpCookie> browserCookies()
{
    QList<HttpCookie> cookies;
    for (int i = 0; i < 300; ++i) {
        HttpCookie cookie;
        cookie.name = "cookie" + QByteArray::number(i);
        cookie.value = QByteArray(40, char('a' + i % 26));
        // The multiples of 25 from 0 to 275 give the 12 domain cookies that measureAuthMaterial
        // checks for; 100 and 200, renamed below, are among them.
        cookie.domain = i % 25 == 0 ? QStringLiteral(".youtube.com") : QStringLiteral(".site%1.example").arg(i);
        cookie.path = QStringLiteral("/");
        cookie.expires = kNowSeconds + 86400;
        cookies.append(cookie);
    }
    cookies[100].name = "SAPISID";
    cookies[200].name = "__Secure-3PAPISID";
    return cookies;
}

class PairReporter : public bench::Reporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        Reporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
                continue;
            // The time per iteration comes in the run's own unit: 2.5 in microseconds becomes 2.5
            // * 1e9 / 1e6 = 2500 ns. Single runs are stored too, and a median reported after them
            // overwrites the entry.
            nanoseconds[run.run_name.function_name] =
                run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
    std::map<std::string, double> nanoseconds;
};

template<class Cookies>
void measureAuthMaterial(benchmark::State &state, const Cookies &cookies)
{
    const QString domain = QStringLiteral("youtube.com");
    const QDateTime now = QDateTime::fromSecsSinceEpoch(kNowSeconds, QTimeZone::utc());
    for (auto _ : state) {
        const AuthMaterial material = authMaterial(cookies, domain, now);
        const QByteArray header = material.cookieHeader.value_or(QString()).toLatin1();
        if (material.domainCookieCount != 12 || !material.sapisid) {
            // The break is needed: a range-for over the state does not stop by itself after
            // SkipWithError.
            state.SkipWithError("unexpected material");
            break;
        }
        benchmark::DoNotOptimize(header);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return bench::judgeAcrossProcesses([&] {
        QCoreApplication app(argc, argv);
        const QByteArray answer = bench::readRealFixture(QString::fromLatin1(kAnswer));
        if (answer.isEmpty()) {
            std::fprintf(stderr, "%s not found in %s\n", kAnswer, qPrintable(bench::realFixturesDir()));
            return 1;
        }
        const QList<HttpCookie> cookies = browserCookies();
        QList<QNetworkCookie> networkCookies;
        for (const HttpCookie &cookie : cookies)
            networkCookies.append(toNetworkCookie(cookie));

        bench::registerBareParse("bare-parse", answer);
        // Both lambdas hold their list by reference, so the lists must outlive runRepeated below.
        benchmark::RegisterBenchmark("auth-material/HttpCookie",
                                     [&cookies](benchmark::State &state) { measureAuthMaterial(state, cookies); });
        benchmark::RegisterBenchmark("auth-material/QNetworkCookie", [&networkCookies](benchmark::State &state) {
            measureAuthMaterial(state, networkCookies);
        });

        PairReporter reporter;
        if (!bench::runRepeated(argc, argv, reporter))
            return 1;

        // operator[] yields 0 for a name with no stored result, which the <= 0 checks catch before
        // it is used in a ratio.
        const double parseNs = reporter.nanoseconds["bare-parse"];
        if (parseNs <= 0)
            return bench::notMeasured("the bare parse");
        bool within = true;
        for (const char *name : {"auth-material/HttpCookie", "auth-material/QNetworkCookie"}) {
            const double ns = reporter.nanoseconds[name];
            if (ns <= 0)
                return bench::notMeasured(name);
            const double ratio = ns / parseNs;
            // judgeRatio stands left of && so that the second form is still judged after the first
            // has failed.
            within = bench::judgeRatio(name, ratio, kMaxRatio) && within;
            std::printf("%s %.0f ns, bare parse of %lld bytes %.0f ns: %.3f of the parse (bar %.2f) %s\n", name, ns,
                        qint64(answer.size()), parseNs, ratio, kMaxRatio, ratio <= kMaxRatio ? "within bar" : "OVER BAR");
        }
        return within ? 0 : 2;
    });
}
