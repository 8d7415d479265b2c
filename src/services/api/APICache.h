#pragma once

// The one in-memory cache of decoded API responses, shared by the music and
// the video client. At most 50 entries, each with the time to live its request
// chose, least recently used out first.
//
// Around the store runs a write-ordering protocol: a request takes a ticket
// before its first suspension and a reservation just before it sends; its
// response is stored only if no full clear, no invalidation of its key and no
// newer request for the same key happened meanwhile.

#include "async/Clock.h"
#include "models/JsonValue.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <set>

namespace tamro {

// A decoded response, shared between the cache and its readers.
using SharedJson = std::shared_ptr<const JsonDocument>;

class APICache
{
public:
    static constexpr int capacity = 50;
    static constexpr Duration sweepInterval = std::chrono::seconds(30);
    // The one key of an entry that holds raw bytes rather than a JSON object.
    static inline const QString rawDataKey = QStringLiteral("__APICacheRawData__");

    struct WriteTicket
    {
        qint64 cacheGeneration = 0;
        quint64 scopedInvalidationOrder = 0;
        quint64 writeOrder = 0;
    };

    struct WriteReservation
    {
        QString key;
        WriteTicket ticket;
    };

    explicit APICache(Clock &clock);
    APICache(const APICache &) = delete;
    APICache &operator=(const APICache &) = delete;

    // The process-wide instance, on the system clock.
    static APICache &shared();

    // endpoint ":" and 32 hex digits of SHA-256(sorted compact JSON [0x00 scope]).
    static QString stableCacheKey(const QString &endpoint, const QJsonObject &body, const QString &scope);

    // The entry's JSON, or null when missing, expired or holding raw bytes.
    SharedJson get(const QString &key);
    std::optional<QByteArray> getData(const QString &key);
    void set(const QString &key, SharedJson data, double ttlSeconds);
    void setData(const QString &key, const QByteArray &bytes, double ttlSeconds);

    qint64 generation() const { return m_generation; }
    std::optional<WriteTicket> prepareWrite(qint64 cacheGeneration);
    std::optional<WriteReservation> beginWrite(const QString &key, const WriteTicket &ticket);
    // True when the response was stored.
    bool commitWrite(const WriteReservation &reservation, SharedJson data, double ttlSeconds);
    bool commitWrite(const WriteReservation &reservation, const QByteArray &bytes, double ttlSeconds);
    void finishWrite(const WriteTicket &ticket);

    // Drops one entry (a response that turned out unusable).
    void remove(const QString &key) { m_entries.remove(key); }
    void invalidate(const QString &prefix);
    // "browse:", "next:", "like:" and "playlist/get_add_to_playlist:".
    void invalidateMutationCaches();
    void invalidateAll();

    static const QStringList &mutationPrefixes();

    // For tests and diagnostics; neither touches recency nor expiry.
    int count() const { return int(m_entries.size()); }
    bool contains(const QString &key) const { return m_entries.contains(key); }

private:
    struct CacheEntry
    {
        SharedJson json;
        std::optional<QByteArray> raw;
        Instant timestamp;
        double ttl = 0;
        Instant lastAccessed;
    };

    CacheEntry *freshEntry(const QString &key);
    void store(const QString &key, CacheEntry entry);
    bool isExpired(const CacheEntry &entry, Instant now) const;
    void evictExpiredEntries();
    void evictLeastRecentlyUsed();
    bool wasInvalidated(const QString &key, const WriteTicket &ticket) const;
    bool mayCommit(const WriteReservation &reservation) const;
    void removeEntries(const QStringList &prefixes);
    void invalidatePendingWrites(const QStringList &prefixes);
    void pruneWriteOrderState();

    Clock &m_clock;
    QHash<QString, CacheEntry> m_entries;
    quint64 m_nextWriteOrder = 0;
    quint64 m_nextScopedInvalidationOrder = 0;
    std::set<quint64> m_activeWriteOrders;
    QHash<QString, quint64> m_latestWriteOrders;
    QHash<QString, quint64> m_latestScopedInvalidationOrders;
    std::optional<Instant> m_lastEvictionTime;
    qint64 m_generation = 0;
};

// Finishes a write ticket exactly once, on every way out of a request.
// Named (not in an anonymous namespace) so coroutine frames may hold it.
class CacheTicketScope
{
public:
    CacheTicketScope(APICache &cache, std::optional<APICache::WriteTicket> ticket)
        : m_cache(cache)
        , m_ticket(ticket)
    {
    }
    CacheTicketScope(const CacheTicketScope &) = delete;
    CacheTicketScope &operator=(const CacheTicketScope &) = delete;
    ~CacheTicketScope()
    {
        if (m_ticket)
            m_cache.finishWrite(*m_ticket);
    }

private:
    APICache &m_cache;
    std::optional<APICache::WriteTicket> m_ticket;
};

} // namespace tamro
