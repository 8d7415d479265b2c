// "utcOffsetMinutes" of the client context in the zone this process runs in
// (TZ, set per test in CTest): zones off the hour and with daylight saving.

#include "VideoClientHarness.h"

#include <QTest>
#include <QTimeZone>

using namespace tamro;
using namespace tamro::test;

namespace {

// Offsets are minutes east of UTC, negative to the west.
struct ZoneExpectation
{
    const char *zone;
    int january;
    int july;
};

// Kathmandu is 5:45 ahead all year: 5 * 60 + 45 = 345. Chatham lies in the south, so its larger
// offset falls in January.
constexpr ZoneExpectation kZones[] = {
    {"Asia/Kathmandu", 345, 345},
    {"America/St_Johns", -210, -150},
    {"Pacific/Chatham", 825, 765},
};

// Noon UTC in mid-month keeps the moment well away from the clock changes.
double wallMilliseconds(int month)
{
    return double(QDateTime(QDate(2026, month, 15), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
}

// Needs at least one request on the server. INT_MIN marks a missing or non-numeric offset, a value
// no zone can have.
int sentOffset(VideoClientHarness &h)
{
    const QJsonObject body = VideoClientHarness::bodyOf(h.server.requests().last());
    const QJsonValue offset = body.value(QStringLiteral("context")).toObject().value(QStringLiteral("client")).toObject().value(
        QStringLiteral("utcOffsetMinutes"));
    return offset.isDouble() ? offset.toInt() : INT_MIN;
}

} // namespace

class TestYouTubeUtcOffset : public QObject
{
    Q_OBJECT
private slots:
    void offsetFollowsTheZoneAndTheDate();
};

void TestYouTubeUtcOffset::offsetFollowsTheZoneAndTheDate()
{
    const QByteArray zone = qgetenv("TZ");
    const ZoneExpectation *expected = nullptr;
    for (const ZoneExpectation &candidate : kZones) {
        if (zone == candidate.zone)
            expected = &candidate;
    }
    if (!expected)
        QSKIP("run with TZ set to one of the zones this test knows");
    // Makes sure Qt took over TZ; otherwise the offsets below would belong to another zone.
    QCOMPARE(QTimeZone::systemTimeZoneId(), zone);

    VideoClientHarness h;
    h.respond(QStringLiteral("search"), "{}");
    const QJsonObject body{{QStringLiteral("query"), QStringLiteral("q")}};

    h.clock.setWallMilliseconds(wallMilliseconds(1));
    h.run(h.client->request(QStringLiteral("search"), body, 120.0, true));
    QCOMPARE(sentOffset(h), expected->january);

    h.clock.setWallMilliseconds(wallMilliseconds(7));
    h.run(h.client->request(QStringLiteral("search"), body, 120.0, true));
    // In Kathmandu the second call is answered from the cache, so this reads the January request
    // again, whose 345 is right for July too.
    QCOMPARE(sentOffset(h), expected->july);
    // A new offset is a new cache key.
    QCOMPARE(h.server.requestCount(), expected->january == expected->july ? 1 : 2);
}

QTEST_GUILESS_MAIN(TestYouTubeUtcOffset)
#include "tst_youtubeutcoffset.moc"
