/*
 * Runs the response cache on a ManualClock, so the test decides how old and how recently used an
 * entry is. Key building, expiry, eviction and the split between parsed and raw entries are
 * checked with direct calls. The later tests follow a request in flight: prepareWrite() gives a
 * ticket, beginWrite() turns it into a reservation for one key, commitWrite() stores the answer or
 * refuses it, and finishWrite() closes the ticket. What happens between those steps decides
 * whether a late answer may still be stored.
 */
#include "services/api/APICache.h"

#include "async/ManualClock.h"

#include <QCryptographicHash>
#include <QTest>

using namespace tamro;
using namespace std::chrono_literals;

namespace {

SharedJson json(const char *text)
{
    return std::make_shared<const JsonDocument>(JsonDocument::parse(text));
}

// The number goes into the hashed body, so different values give different keys, while the
// endpoint stays readable before the colon. keyFor(1) therefore starts with "browse:", which is
// what the prefix invalidations below match.
QString keyFor(int i, const QString &endpoint = QStringLiteral("browse"))
{
    return APICache::stableCacheKey(endpoint, QJsonObject{{QStringLiteral("i"), i}}, QStringLiteral("primary"));
}

} // namespace

class TestAPICache : public QObject
{
    Q_OBJECT
private slots:
    void keysAreStableAndScoped();
    void ttlExpiry_data();
    void ttlExpiry();
    void evictsLeastRecentlyUsedAtFifty();
    void fullCacheEvictsEvenWhenTheKeyIsPresent();
    void rawEntries();
    void writeOrdering_data();
    void writeOrdering();
    void mutationInvalidationKeepsOtherEndpoints();
    void invalidateAllMakesOpenTicketsStale();
};

void TestAPICache::keysAreStableAndScoped()
{
    // a and b hold the same values, written in opposite order at both levels, so the key must not
    // depend on insertion order.
    const QJsonObject a{{QStringLiteral("b"), 1}, {QStringLiteral("a"), QJsonObject{{QStringLiteral("y"), 2}, {QStringLiteral("x"), 3}}}};
    QJsonObject b;
    b.insert(QStringLiteral("a"), QJsonObject{{QStringLiteral("x"), 3}, {QStringLiteral("y"), 2}});
    b.insert(QStringLiteral("b"), 1);
    QCOMPARE(APICache::stableCacheKey(QStringLiteral("browse"), a, QStringLiteral("guest")),
             APICache::stableCacheKey(QStringLiteral("browse"), b, QStringLiteral("guest")));
    // The same request under another scope needs another key, or a guest could be served an answer
    // cached for an account.
    QVERIFY(APICache::stableCacheKey(QStringLiteral("browse"), a, QStringLiteral("guest"))
            != APICache::stableCacheKey(QStringLiteral("browse"), a, QStringLiteral("primary")));

    // endpoint ":" first 16 bytes of SHA-256, and no separator without a scope.
    const QByteArray bytes = R"({"a":{"x":3,"y":2},"b":1})";
    // The hash covers compact JSON with the keys sorted at each level. Its first 16 bytes become
    // 32 hex digits after the colon.
    const QString expectedUnscoped = QStringLiteral("browse:")
        + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).left(16).toHex());
    QCOMPARE(APICache::stableCacheKey(QStringLiteral("browse"), a, QString()), expectedUnscoped);
    // A zero byte separates body and scope. JSON text escapes that character, so the two cannot
    // run into each other. It is added as a QByteArray because a string literal would be cut off
    // at the zero.
    const QString expectedScoped = QStringLiteral("browse:")
        + QString::fromLatin1(
            QCryptographicHash::hash(bytes + QByteArray(1, '\0') + "guest", QCryptographicHash::Sha256).left(16).toHex());
    QCOMPARE(APICache::stableCacheKey(QStringLiteral("browse"), a, QStringLiteral("guest")), expectedScoped);
}

void TestAPICache::ttlExpiry_data()
{
    QTest::addColumn<int>("ageMs");
    QTest::addColumn<bool>("fresh");
    QTest::newRow("just stored") << 0 << true;
    // The ttl of 300 s is 300000 ms, and an entry of exactly that age still counts; one more
    // millisecond makes it stale.
    QTest::newRow("exactly the ttl") << 300000 << true;
    QTest::newRow("one ms past") << 300001 << false;
    QTest::newRow("long past") << 3600000 << false;
}

void TestAPICache::ttlExpiry()
{
    QFETCH(int, ageMs);
    QFETCH(bool, fresh);
    ManualClock clock;
    APICache cache(clock);
    // The ttl is given in seconds, while the rows give the age in milliseconds.
    cache.set(keyFor(1), json(R"({"v":1})"), 300);
    clock.advance(std::chrono::milliseconds(ageMs));
    QCOMPARE(bool(cache.get(keyFor(1))), fresh);
    // A stale lookup removes the entry.
    QCOMPARE(cache.contains(keyFor(1)), fresh);
}

void TestAPICache::evictsLeastRecentlyUsedAtFifty()
{
    ManualClock clock;
    APICache cache(clock);
    for (int i = 0; i < 50; ++i) {
        cache.set(keyFor(i), json("{}"), 3600);
        // Gives each entry its own time of use, 0 ms for key 0 up to 49 ms for key 49. Without the
        // step they would all tie and no single entry would be the oldest.
        clock.advance(1ms);
    }
    QCOMPARE(cache.count(), 50);
    // A hit makes entry 0 the most recently used; entry 1 is now the oldest.
    QVERIFY(cache.get(keyFor(0)));
    // The hit on key 0 was at 50 ms and the new store comes at 51 ms, which leaves key 1, last
    // used at 1 ms, as the one to evict.
    clock.advance(1ms);
    cache.set(keyFor(50), json("{}"), 3600);
    QCOMPARE(cache.count(), 50);
    QVERIFY(cache.contains(keyFor(0)));
    QVERIFY(!cache.contains(keyFor(1)));
    QVERIFY(cache.contains(keyFor(50)));
}

void TestAPICache::fullCacheEvictsEvenWhenTheKeyIsPresent()
{
    ManualClock clock;
    APICache cache(clock);
    for (int i = 0; i < 50; ++i) {
        cache.set(keyFor(i), json("{}"), 3600);
        clock.advance(1ms);
    }
    // Re-storing the oldest key evicts it first, then stores it anew.
    cache.set(keyFor(0), json(R"({"v":2})"), 3600);
    // 50 entries, less the evicted key 0, plus its new version, make 50 again. Key 1 is now the
    // oldest.
    QCOMPARE(cache.count(), 50);
    QCOMPARE(cache.get(keyFor(0))->root()["v"].integer(), std::optional<qint64>(2));
    // Re-storing a younger key evicts the oldest other entry, then replaces.
    cache.set(keyFor(10), json("{}"), 3600);
    // The full cache drops key 1 to make room, but key 10 only replaces itself, so the count falls
    // to 49.
    QCOMPARE(cache.count(), 49);
    QVERIFY(!cache.contains(keyFor(1)));
}

void TestAPICache::rawEntries()
{
    ManualClock clock;
    APICache cache(clock);
    cache.setData(QStringLiteral("yt:data:browse:1"), "bytes", 60);
    cache.set(QStringLiteral("yt:browse:2"), json("{}"), 60);
    QCOMPARE(cache.getData(QStringLiteral("yt:data:browse:1")), std::optional<QByteArray>("bytes"));
    // Raw bytes and parsed documents do not stand in for each other: asking for an entry in the
    // other form is a miss, just like a key that does not exist.
    QVERIFY(!cache.get(QStringLiteral("yt:data:browse:1")));
    QCOMPARE(cache.getData(QStringLiteral("yt:browse:2")), std::nullopt);
    QCOMPARE(cache.getData(QStringLiteral("missing")), std::nullopt);
}

void TestAPICache::writeOrdering_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("firstStored");
    // Stays false in every row but the first, since only "overtaken" sends a B.
    QTest::addColumn<bool>("secondStored");

    // Two requests A (first) and B for one key; B's answer arrives first.
    QTest::newRow("newer request wins") << "overtaken" << false << true;
    // A alone, with a prefix invalidation between its send and its answer.
    QTest::newRow("invalidated while in flight") << "invalidated" << false << false;
    // A alone, with an invalidation of another prefix.
    QTest::newRow("other prefix invalidated") << "otherPrefix" << true << false;
    // A alone, after a full clear.
    QTest::newRow("cleared while in flight") << "cleared" << false << false;
    // A's ticket taken after an invalidation: not affected by it.
    QTest::newRow("ticket after invalidation") << "ticketAfter" << true << false;
}

void TestAPICache::writeOrdering()
{
    QFETCH(QString, scenario);
    QFETCH(bool, firstStored);
    QFETCH(bool, secondStored);

    ManualClock clock;
    APICache cache(clock);
    const QString key = keyFor(1);

    // This has to run before A's ticket is taken; the same call after it is the "invalidated"
    // scenario.
    if (scenario == QLatin1String("ticketAfter"))
        cache.invalidate(QStringLiteral("browse:"));

    auto ticketA = cache.prepareWrite(cache.generation());
    QVERIFY(ticketA);
    auto reservationA = cache.beginWrite(key, *ticketA);
    QVERIFY(reservationA);

    bool storedB = false;
    if (scenario == QLatin1String("overtaken")) {
        // B's ticket is taken after A's and so ranks as newer. Its commit comes first, and A's
        // later commit must then be refused on order alone, with no invalidation involved.
        auto ticketB = cache.prepareWrite(cache.generation());
        auto reservationB = cache.beginWrite(key, *ticketB);
        QVERIFY(reservationB);
        storedB = cache.commitWrite(*reservationB, json(R"({"from":"B"})"), 60);
        cache.finishWrite(*ticketB);
    } else if (scenario == QLatin1String("invalidated")) {
        cache.invalidate(QStringLiteral("browse:"));
    } else if (scenario == QLatin1String("otherPrefix")) {
        cache.invalidate(QStringLiteral("search:"));
    } else if (scenario == QLatin1String("cleared")) {
        cache.invalidateAll();
    }

    // A's answer arrives last in every scenario, after whatever the branch above did to the cache.
    const bool storedA = cache.commitWrite(*reservationA, json(R"({"from":"A"})"), 60);
    cache.finishWrite(*ticketA);
    QCOMPARE(storedA, firstStored);
    QCOMPARE(storedB, secondStored);
    // When B was stored it is not enough that something is cached: A's older answer must not have
    // replaced it. Otherwise an entry may exist only if A's commit reported success.
    if (storedB)
        QCOMPARE(cache.get(key)->root()["from"].toString(), QStringLiteral("B"));
    else
        QCOMPARE(bool(cache.get(key)), storedA);
}

void TestAPICache::mutationInvalidationKeepsOtherEndpoints()
{
    ManualClock clock;
    APICache cache(clock);
    const QStringList dropped{keyFor(1, QStringLiteral("browse")), keyFor(1, QStringLiteral("next")),
                              keyFor(1, QStringLiteral("like")), keyFor(1, QStringLiteral("playlist/get_add_to_playlist"))};
    // "yt:browse" contains a dropped endpoint's name but does not start with it, so it must
    // survive: the match is on the beginning of the key.
    const QStringList kept{keyFor(1, QStringLiteral("search")), keyFor(1, QStringLiteral("yt:browse"))};
    for (const QString &key : dropped + kept)
        cache.set(key, json("{}"), 60);

    // In-flight requests: a browse (blocked) and a search (stored).
    auto browseTicket = cache.prepareWrite(cache.generation());
    // Index 2 is a key with nothing stored under it, so the later result depends only on the open
    // reservation.
    auto browseReservation = cache.beginWrite(keyFor(2, QStringLiteral("browse")), *browseTicket);
    auto searchTicket = cache.prepareWrite(cache.generation());
    auto searchReservation = cache.beginWrite(keyFor(2, QStringLiteral("search")), *searchTicket);

    cache.invalidateMutationCaches();
    for (const QString &key : dropped)
        QVERIFY2(!cache.contains(key), qPrintable(key));
    for (const QString &key : kept)
        QVERIFY2(cache.contains(key), qPrintable(key));

    // Dropping stored entries is not enough. A browse sent before the mutation may carry the old
    // state, and storing its answer now would bring that state back.
    QVERIFY(!cache.commitWrite(*browseReservation, json("{}"), 60));
    QVERIFY(cache.commitWrite(*searchReservation, json("{}"), 60));
    cache.finishWrite(*browseTicket);
    cache.finishWrite(*searchTicket);
}

void TestAPICache::invalidateAllMakesOpenTicketsStale()
{
    ManualClock clock;
    APICache cache(clock);
    const qint64 generation = cache.generation();
    auto ticket = cache.prepareWrite(generation);
    // Puts one entry in the cache, so the count of 0 after the clear proves something.
    cache.set(keyFor(1), json("{}"), 60);
    cache.invalidateAll();
    QCOMPARE(cache.count(), 0);
    QCOMPARE(cache.generation(), generation + 1);
    // A ticket for the old generation is refused, and finishing one is harmless.
    QVERIFY(!cache.prepareWrite(generation));
    // This ticket was valid when it was taken; the clear since then makes it useless even for a
    // new reservation.
    QVERIFY(!cache.beginWrite(keyFor(1), *ticket));
    cache.finishWrite(*ticket);
    auto fresh = cache.prepareWrite(cache.generation());
    QVERIFY(fresh);
    // The write order keeps growing across a full clear, so a request sent afterwards still ranks
    // above those from before it.
    QVERIFY(fresh->writeOrder > ticket->writeOrder);
    auto reservation = cache.beginWrite(keyFor(1), *fresh);
    QVERIFY(cache.commitWrite(*reservation, json("{}"), 60));
}

QTEST_GUILESS_MAIN(TestAPICache)
#include "tst_apicache.moc"
