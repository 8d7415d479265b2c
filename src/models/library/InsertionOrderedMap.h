#pragma once

// A hash map that iterates in insertion order: the library's pending edits
// and write registries are walked in the order they were recorded, so
// prepends and fan-outs come out the same on every run. Re-assigning a key
// keeps its place; erasing is linear in the size, which stays small here.

#include <QHash>
#include <QList>

#include <utility>

namespace tamro {

template<class K, class V>
class InsertionOrderedMap
{
public:
    bool contains(const K &key) const { return m_values.contains(key); }
    bool isEmpty() const { return m_values.isEmpty(); }
    qsizetype size() const { return m_values.size(); }
    const QList<K> &keys() const { return m_order; }

    const V *find(const K &key) const
    {
        auto it = m_values.constFind(key);
        return it == m_values.constEnd() ? nullptr : &it.value();
    }
    V *find(const K &key)
    {
        auto it = m_values.find(key);
        return it == m_values.end() ? nullptr : &it.value();
    }
    V value(const K &key, const V &fallback = V()) const { return m_values.value(key, fallback); }

    void insert(const K &key, V value)
    {
        auto it = m_values.find(key);
        if (it != m_values.end()) {
            it.value() = std::move(value);
            return;
        }
        m_order.append(key);
        m_values.insert(key, std::move(value));
    }
    // The value under `key`, made (at the end of the order) when missing.
    V &operator[](const K &key)
    {
        auto it = m_values.find(key);
        if (it == m_values.end()) {
            m_order.append(key);
            it = m_values.insert(key, V());
        }
        return it.value();
    }
    bool remove(const K &key)
    {
        if (!m_values.remove(key))
            return false;
        m_order.removeOne(key);
        return true;
    }
    void clear()
    {
        m_order.clear();
        m_values.clear();
    }

    template<class F>
    void forEach(F &&visit) const
    {
        for (const K &key : m_order)
            visit(key, m_values.find(key).value());
    }

    friend bool operator==(const InsertionOrderedMap &a, const InsertionOrderedMap &b)
    {
        return a.m_order == b.m_order && a.m_values == b.m_values;
    }

private:
    QList<K> m_order;
    QHash<K, V> m_values;
};

} // namespace tamro
