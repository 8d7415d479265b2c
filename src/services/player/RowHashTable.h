#pragma once

#include <QtGlobal>

#include <vector>

namespace tamro {

// Rows of a list, found by a key the rows hold themselves. A slot keeps a row
// number and 32 bits of the key's hash: a probe rarely reads a row whose key
// differs, and the table for a 10k-row queue stays at 128 KiB, so rebuilding
// it after each edit stays in cache.
class RowHashTable
{
public:
    // Empty, sized for `rows` rows at most; the allocation is kept.
    void reset(qsizetype rows)
    {
        size_t capacity = 16;
        while (capacity * 3 < size_t(rows) * 4)
            capacity *= 2;
        m_slots.assign(capacity, Slot{});
        m_mask = capacity - 1;
    }

    // Takes `row` in and answers -1, unless `sameKey(held)` finds a row that
    // already holds the key: then that row, and the table is unchanged.
    template<typename SameKey>
    qint32 insert(size_t hash, qint32 row, SameKey &&sameKey)
    {
        const quint32 tag = tagOf(hash);
        for (size_t slot = hash & m_mask;; slot = (slot + 1) & m_mask) {
            Slot &held = m_slots[slot];
            if (held.row < 0) {
                held = Slot{row, tag};
                return -1;
            }
            if (held.tag == tag && sameKey(held.row))
                return held.row;
        }
    }

    // The row `isKey` accepts among those with the hash, or -1.
    template<typename IsKey>
    qint32 find(size_t hash, IsKey &&isKey) const
    {
        if (m_slots.empty())
            return -1;
        const quint32 tag = tagOf(hash);
        for (size_t slot = hash & m_mask;; slot = (slot + 1) & m_mask) {
            const Slot &held = m_slots[slot];
            if (held.row < 0)
                return -1;
            if (held.tag == tag && isKey(held.row))
                return held.row;
        }
    }

private:
    struct Slot
    {
        qint32 row = -1;
        quint32 tag = 0;
    };

    // High bits: the slot position uses the low ones.
    static quint32 tagOf(size_t hash) { return quint32(quint64(hash) >> 32); }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
};

} // namespace tamro
