/*
 * Pairs a hash from key to image with a list of the same keys in order of use, each entry holding
 * its key's place in the list. A lookup or insert moves the key to the back, and eviction takes
 * from the front. Hash, list and running cost must change together under the one mutex.
 */
#include "services/images/MemoryImageCache.h"

#include <QMutexLocker>

namespace tamro {

MemoryImageCache::MemoryImageCache(int countLimit, qint64 costLimit)
    : m_countLimit(countLimit)
    , m_costLimit(costLimit)
{
}

QImage MemoryImageCache::object(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return {};
    // Splicing moves the node without copying it, so the stored position stays valid.
    m_order.splice(m_order.end(), m_order, it->position);
    return it->image;
}

void MemoryImageCache::insert(const QString &key, const QImage &image, qint64 cost)
{
    if (image.isNull())
        return;
    QMutexLocker lock(&m_mutex);
    auto it = m_entries.find(key);
    if (it != m_entries.end()) {
        m_totalCost -= it->cost;
        m_order.erase(it->position);
        m_entries.erase(it);
    }
    // Checked after the old entry is gone, so an oversized replacement leaves the key absent.
    if (cost > m_costLimit)
        return;
    m_order.push_back(key);
    m_entries.insert(key, Entry{image, cost, std::prev(m_order.end())});
    m_totalCost += cost;
    evictLocked();
}

// The caller must hold the mutex, which is not recursive.
void MemoryImageCache::evictLocked()
{
    while (!m_order.empty() && (m_entries.size() > m_countLimit || m_totalCost > m_costLimit)) {
        auto it = m_entries.find(m_order.front());
        m_totalCost -= it->cost;
        m_entries.erase(it);
        m_order.pop_front();
    }
}

void MemoryImageCache::clear()
{
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
    m_order.clear();
    m_totalCost = 0;
}

int MemoryImageCache::count() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_entries.size());
}

qint64 MemoryImageCache::totalCost() const
{
    QMutexLocker lock(&m_mutex);
    return m_totalCost;
}

bool MemoryImageCache::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_entries.contains(key);
}

} // namespace tamro
