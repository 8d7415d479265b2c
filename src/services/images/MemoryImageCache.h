#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

#include <list>

namespace tamro {

// Decoded images by memory key, least recently used first out, bounded by a
// count and by total cost (decoded bytes). Safe from any thread.
class MemoryImageCache
{
public:
    MemoryImageCache(int countLimit, qint64 costLimit);

    QImage object(const QString &key);
    // An image costing more than the whole limit is not kept.
    void insert(const QString &key, const QImage &image, qint64 cost);
    void clear();

    int count() const;
    qint64 totalCost() const;
    bool contains(const QString &key) const;

private:
    struct Entry
    {
        QImage image;
        qint64 cost = 0;
        std::list<QString>::iterator position;
    };

    void evictLocked();

    const int m_countLimit;
    const qint64 m_costLimit;
    mutable QMutex m_mutex;
    QHash<QString, Entry> m_entries;
    std::list<QString> m_order; // least recently used first
    qint64 m_totalCost = 0;
};

} // namespace tamro
