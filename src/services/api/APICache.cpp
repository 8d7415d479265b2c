/*
 * Keeps API responses in memory for a limited time and stops late responses from bringing back
 * data that was invalidated meanwhile. Reads drop expired entries, and stores make room by
 * evicting the least recently used. A guarded write goes prepareWrite, beginWrite, commitWrite,
 * finishWrite, with the ticket taken before the data is fetched. Invalidation removes entries and
 * also outdates tickets, by key prefix through an order number or altogether through the
 * generation.
 */
#include "services/api/APICache.h"

#include "models/JsonWriter.h"

#include <QCryptographicHash>

namespace tamro {

namespace {

bool startsWithAny(const QString &key, const QStringList &prefixes)
{
    for (const QString &prefix : prefixes) {
        if (key.startsWith(prefix))
            return true;
    }
    return false;
}

} // namespace

APICache::APICache(Clock &clock)
    : m_clock(clock)
{
    m_entries.reserve(capacity);
}

APICache &APICache::shared()
{
    static APICache instance(Clock::system());
    return instance;
}

// Keys start with the endpoint and a colon, so "browse:" matches what stableCacheKey builds for
// the endpoint "browse" but not for a longer name that merely begins with it.
const QStringList &APICache::mutationPrefixes()
{
    static const QStringList prefixes{QStringLiteral("browse:"), QStringLiteral("next:"), QStringLiteral("like:"),
                                      QStringLiteral("playlist/get_add_to_playlist:")};
    return prefixes;
}

QString APICache::stableCacheKey(const QString &endpoint, const QJsonObject &body, const QString &scope)
{
    // Qt writes object keys sorted, so equal bodies give equal bytes.
    QByteArray bytes = toCompactJson(body);
    // Compact JSON escapes control characters, so a zero byte cannot occur in the body and marks
    // clearly where the scope starts. Without it, different pairs of body and scope could give the
    // same bytes.
    if (!scope.isEmpty()) {
        bytes.append('\0');
        bytes.append(scope.toUtf8());
    }
    // Half of the 32-byte digest is kept, which makes 32 hex digits: for "browse" the key is 7 +
    // 32 = 39 characters long.
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).left(16);
    return endpoint + QLatin1Char(':') + QString::fromLatin1(digest.toHex());
}

bool APICache::isExpired(const CacheEntry &entry, Instant now) const
{
    const auto age = std::chrono::duration<double>(now - entry.timestamp).count();
    // The limit itself still counts as fresh: with a ttl of 60, an age of 60.0 s is served and
    // 60.5 s is not.
    return age > entry.ttl;
}

// The pointer is good only until m_entries next changes. A hit renews lastAccessed, which protects
// the entry from eviction, but not timestamp, so frequent reading does not prolong its life.
APICache::CacheEntry *APICache::freshEntry(const QString &key)
{
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return nullptr;
    const Instant now = m_clock.now();
    if (isExpired(*it, now)) {
        m_entries.erase(it);
        return nullptr;
    }
    it->lastAccessed = now;
    return &*it;
}

SharedJson APICache::get(const QString &key)
{
    CacheEntry *entry = freshEntry(key);
    return entry ? entry->json : nullptr;
}

std::optional<QByteArray> APICache::getData(const QString &key)
{
    CacheEntry *entry = freshEntry(key);
    if (!entry)
        return std::nullopt;
    return entry->raw;
}

void APICache::store(const QString &key, CacheEntry entry)
{
    const Instant now = m_clock.now();
    // Sweeping scans the whole map, so it runs on the first store and then only once sweepInterval
    // has passed.
    if (!m_lastEvictionTime || now - *m_lastEvictionTime > sweepInterval) {
        evictExpiredEntries();
        m_lastEvictionTime = now;
    }
    // Runs even when `key` is already present, which may evict that very key.
    while (m_entries.size() >= capacity)
        evictLeastRecentlyUsed();
    entry.timestamp = now;
    entry.lastAccessed = now;
    m_entries.insert(key, std::move(entry));
}

void APICache::set(const QString &key, SharedJson data, double ttlSeconds)
{
    CacheEntry entry;
    entry.json = std::move(data);
    entry.ttl = ttlSeconds;
    store(key, std::move(entry));
}

// Shares one map with set(), so storing bytes under a key replaces JSON held there, and the
// reverse.
void APICache::setData(const QString &key, const QByteArray &bytes, double ttlSeconds)
{
    CacheEntry entry;
    entry.raw = bytes;
    entry.ttl = ttlSeconds;
    store(key, std::move(entry));
}

void APICache::evictExpiredEntries()
{
    const Instant now = m_clock.now();
    m_entries.removeIf([&](const auto &it) { return isExpired(it.value(), now); });
}

// A linear scan; on equal access times the first entry met goes.
void APICache::evictLeastRecentlyUsed()
{
    auto oldest = m_entries.end();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (oldest == m_entries.end() || it->lastAccessed < oldest->lastAccessed)
            oldest = it;
    }
    if (oldest != m_entries.end())
        m_entries.erase(oldest);
}

// The ticket records the state before the fetch. Pass it to finishWrite even when nothing was
// committed, or its order stays active and holds back pruning until invalidateAll().
std::optional<APICache::WriteTicket> APICache::prepareWrite(qint64 cacheGeneration)
{
    if (cacheGeneration != m_generation)
        return std::nullopt;
    ++m_nextWriteOrder;
    m_activeWriteOrders.insert(m_nextWriteOrder);
    return WriteTicket{cacheGeneration, m_nextScopedInvalidationOrder, m_nextWriteOrder};
}

bool APICache::wasInvalidated(const QString &key, const WriteTicket &ticket) const
{
    for (auto it = m_latestScopedInvalidationOrders.cbegin(); it != m_latestScopedInvalidationOrders.cend(); ++it) {
        // A ticket taken at order 2 is outdated once "browse:" is invalidated at order 3, but only
        // for keys with that prefix. A ticket taken afterwards carries 3 and passes.
        if (it.value() > ticket.scopedInvalidationOrder && key.startsWith(it.key()))
            return true;
    }
    return false;
}

std::optional<APICache::WriteReservation> APICache::beginWrite(const QString &key, const WriteTicket &ticket)
{
    if (ticket.cacheGeneration != m_generation)
        return std::nullopt;
    if (!m_activeWriteOrders.contains(ticket.writeOrder))
        return std::nullopt;
    if (wasInvalidated(key, ticket))
        return std::nullopt;
    // The newer ticket wins whichever response arrives first. If ticket 5 has reserved the key,
    // ticket 4 is refused here; if 4 came first, 5 takes over and 4 fails in mayCommit().
    if (m_latestWriteOrders.value(key, 0) >= ticket.writeOrder)
        return std::nullopt;
    m_latestWriteOrders.insert(key, ticket.writeOrder);
    return WriteReservation{key, ticket};
}

// Repeats the tests of beginWrite because an invalidation or a newer reservation may have come
// between the two calls.
bool APICache::mayCommit(const WriteReservation &reservation) const
{
    const WriteTicket &ticket = reservation.ticket;
    return ticket.cacheGeneration == m_generation && m_activeWriteOrders.contains(ticket.writeOrder)
        && !wasInvalidated(reservation.key, ticket)
        && m_latestWriteOrders.value(reservation.key, 0) == ticket.writeOrder;
}

bool APICache::commitWrite(const WriteReservation &reservation, SharedJson data, double ttlSeconds)
{
    if (!mayCommit(reservation))
        return false;
    set(reservation.key, std::move(data), ttlSeconds);
    return true;
}

bool APICache::commitWrite(const WriteReservation &reservation, const QByteArray &bytes, double ttlSeconds)
{
    if (!mayCommit(reservation))
        return false;
    setData(reservation.key, bytes, ttlSeconds);
    return true;
}

void APICache::finishWrite(const WriteTicket &ticket)
{
    // invalidateAll() has already cleared the state of tickets from earlier generations.
    if (ticket.cacheGeneration != m_generation)
        return;
    m_activeWriteOrders.erase(ticket.writeOrder);
    pruneWriteOrderState();
}

void APICache::pruneWriteOrderState()
{
    if (m_activeWriteOrders.empty()) {
        m_latestWriteOrders.clear();
        return;
    }
    // Relies on the set iterating in ascending order.
    const quint64 smallestActive = *m_activeWriteOrders.begin();
    // Orders below the smallest active one can no longer refuse a ticket. With 7 and 9 active, a
    // key last reserved by 5 is forgotten and one reserved by 8 stays.
    m_latestWriteOrders.removeIf([&](const auto &it) { return it.value() < smallestActive; });
}

void APICache::removeEntries(const QStringList &prefixes)
{
    m_entries.removeIf([&](const auto &it) { return startsWithAny(it.key(), prefixes); });
}

void APICache::invalidatePendingWrites(const QStringList &prefixes)
{
    if (prefixes.isEmpty())
        return;
    // One new order serves the whole list of prefixes and lies above that of any ticket already
    // issued.
    ++m_nextScopedInvalidationOrder;
    for (const QString &prefix : prefixes)
        m_latestScopedInvalidationOrders.insert(prefix, m_nextScopedInvalidationOrder);
    m_latestWriteOrders.removeIf([&](const auto &it) { return startsWithAny(it.key(), prefixes); });
}

void APICache::invalidate(const QString &prefix)
{
    const QStringList prefixes{prefix};
    removeEntries(prefixes);
    // Removing entries alone is not enough: a request already under way could store its old
    // response afterwards.
    invalidatePendingWrites(prefixes);
}

void APICache::invalidateMutationCaches()
{
    removeEntries(mutationPrefixes());
    invalidatePendingWrites(mutationPrefixes());
}

void APICache::invalidateAll()
{
    m_entries.clear();
    // Outdates all outstanding tickets at once, which is why the per-ticket and per-prefix records
    // can be dropped below.
    ++m_generation;
    m_activeWriteOrders.clear();
    m_latestWriteOrders.clear();
    m_latestScopedInvalidationOrders.clear();
}

} // namespace tamro
