// One signed-in video-site request's own work (headers from 300 cookies, the
// client context, the cache key) beside simdjson's bare parse of a recorded
// search answer, in the same run. The bar: the request's work stays within a
// quarter of the parse.

#include "BenchSupport.h"
#include "WallReporter.h"

#include "async/ManualClock.h"
#include "services/api/APICache.h"
#include "services/api/video/YouTubeClient.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QNetworkCookie>

#include <cstdio>
#include <memory>

using namespace tamro;

namespace {

// The bar counts as met at exactly this ratio, since the verdict tests with <=. With a parse of
// 400,000 ns the request work may take up to 100,000 ns.
constexpr double kMaxRatio = 0.25;
const char kAnswer[] = "newpipe-search-youtubesearchextractor-all-2.json";

// The answers are constants: logged in, not a guest, identity generation 1. The auth state
// therefore cannot change between iterations, and an expired session is ignored.
class BenchAuth final : public AuthStateSource
{
public:
    AuthState authState() const override { return AuthState::loggedIn; }
    bool isGuestModeEnabled() const override { return false; }
    quint64 accountIdentityGeneration() const override { return 1; }
    void sessionExpired() override {}
};

// Supplies the cookie source the client's constructor takes. The list stays empty here, because
// the timed loop passes its 300 cookies to authHeaders directly.
class BenchCookies final : public WebCookieSource
{
public:
    Task<QList<QNetworkCookie>> getAllCookies() override { co_return cookies; }
    QList<QNetworkCookie> cookies;
};

class BenchLanguage final : public ContentLanguageSource
{
public:
    QString apiLanguageCode() const override { return QStringLiteral("en"); }
};

// 300 cookies as a signed-in browser holds them: most for other sites, some
// for the video site and its parents, the sign-in pair among them.
QList<QNetworkCookie> browserCookies()
{
    QList<QNetworkCookie> cookies;
    for (int i = 0; i < 300; ++i) {
        QNetworkCookie cookie("cookie" + QByteArray::number(i), QByteArray(40, char('a' + i % 26)));
        // Every fifth cookie goes to the video site, 60 of 300, and the other 240 each get a
        // domain of their own, such as .site7.example.
        cookie.setDomain(i % 5 == 0 ? QStringLiteral(".youtube.com") : QStringLiteral(".site%1.example").arg(i));
        cookie.setPath(QStringLiteral("/"));
        cookies.append(cookie);
    }
    // Overwriting two slots keeps the count at 300. Slot 150 already belonged to the video site
    // and 151 did not, so the site ends up with 61 cookies.
    cookies[150] = QNetworkCookie("SAPISID", "plain-sapisid-value/abcdefghijklmnop");
    cookies[151] = QNetworkCookie("__Secure-3PAPISID", "secure-sapisid-value/abcdefghijklmnop");
    // The replacements are new cookies with neither domain nor path, so both are set again here.
    for (int i : {150, 151}) {
        cookies[i].setDomain(QStringLiteral(".youtube.com"));
        cookies[i].setPath(QStringLiteral("/"));
    }
    return cookies;
}

// Zero means no figure arrived; main checks for it before dividing.
struct Timings
{
    double parseNs = 0;
    double requestNs = 0;
};

class PairReporter : public bench::Reporter
{
public:
    // Passes the runs to the base reporter first, then picks out the two figures. Aggregates other
    // than the median are skipped, as are failed runs. Single repetitions do pass the filter, but
    // the library reports aggregates after them, so the median overwrites their values.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        Reporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
                continue;
            // The time comes in the run's own unit and the multiplier is that unit's count per
            // second: 2.5 ms becomes 2.5 * 1e9 / 1e3 = 2,500,000 ns.
            const double ns = run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // The function name carries no aggregate suffix, so it equals the name given at
            // registration. Renaming a benchmark in main without changing it here leaves its
            // figure at zero.
            const std::string name = run.run_name.function_name;
            if (name == "bare-parse")
                timings.parseNs = ns;
            else if (name == "signed-in-request-work")
                timings.requestNs = ns;
        }
    }
    Timings timings;
};

} // namespace

int main(int argc, char **argv)
{
    return bench::judgeAcrossProcesses([&] {
        QCoreApplication app(argc, argv);
        // The pipeline's debug lines stay in the code; their output is not measured.
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.*=false"));

        // An empty answer ends the run with code 1 before anything is registered, as there would
        // be nothing to parse for the comparison.
        const QByteArray answer = bench::readRealFixture(QString::fromLatin1(kAnswer));
        if (answer.isEmpty()) {
            std::fprintf(stderr, "%s not found in %s\n", kAnswer, qPrintable(bench::realFixturesDir()));
            return 1;
        }

        // The clock, cache and sources are declared before the client that is built on them, so
        // they are destroyed after it.
        ManualClock clock;
        APICache cache(clock);
        BenchAuth auth;
        BenchCookies cookieSource;
        BenchLanguage language;
        YouTubeClient client(auth, cookieSource, language, cache, clock);
        client.setBrandIdProvider([] { return std::optional<QString>(QStringLiteral("112233445566778899000")); });
        client.setAccountCacheIdentityProvider(
            [] { return std::optional<QString>(QStringLiteral("account-id\u001f@handle\u001fDisplay Name")); });
        const QList<QNetworkCookie> cookies = browserCookies();

        bench::registerBareParse("bare-parse", answer);
        // Registering only stores the lambda. It captures main's locals by reference and runs
        // inside runRepeated, while they are still alive.
        benchmark::RegisterBenchmark("signed-in-request-work", [&](benchmark::State &state) {
            const QJsonObject body{{QStringLiteral("query"), QStringLiteral("lofi hip hop")},
                                   {QStringLiteral("params"), QStringLiteral("EgIQAQ==")}};
            for (auto _ : state) {
                const auto headers = client.authHeaders(cookies);
                // The copy shares its data until the insert detaches it, so body never gains a
                // context and each iteration pays for building the full body.
                QJsonObject fullBody = body;
                fullBody.insert(QStringLiteral("context"), client.buildContext(true));
                // Computed after the insert, so the key is made from the body with its context.
                const std::optional<QString> key = client.cacheKey(QStringLiteral("yt:search"), fullBody, 120.0, true);
                benchmark::DoNotOptimize(headers);
                benchmark::DoNotOptimize(key);
            }
        });

        PairReporter reporter;
        if (!bench::runRepeated(argc, argv, reporter))
            return 1;

        const Timings &t = reporter.timings;
        // Guards the division below and catches a benchmark that failed or never ran.
        if (t.parseNs <= 0 || t.requestNs <= 0)
            return bench::notMeasured("the request work or the bare parse");
        const double ratio = t.requestNs / t.parseNs;
        std::printf("\nrequest work %.0f ns, bare parse of %lld bytes %.0f ns: %.3f of the parse (bar %.2f) %s\n",
                    t.requestNs, qint64(answer.size()), t.parseNs, ratio, kMaxRatio,
                    ratio <= kMaxRatio ? "within bar" : "OVER BAR");
        // The exit code follows judgeRatio: 0 within the bar, 2 over it.
        return bench::judgeRatio("request work against the bare parse", ratio, kMaxRatio) ? 0 : 2;
    });
}
