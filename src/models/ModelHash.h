#pragma once

// Feeds the fields of a value, in declaration order, into one hash, the way
// every model hashes: an optional contributes whether it is present and then
// its value; a list its count and then each element.

#include <QHashFunctions>
#include <QList>

#include <optional>
#include <type_traits>

namespace tamro {

class HashFeeder
{
public:
    explicit HashFeeder(size_t seed) noexcept : m_hash(seed) {}

    template<class T>
    HashFeeder &add(const T &value)
    {
        if constexpr (std::is_same_v<T, bool>) {
            mix(value ? 1u : 2u);
        } else if constexpr (std::is_enum_v<T>) {
            mix(size_t(std::underlying_type_t<T>(value)) + 3u);
        } else {
            using ::qHash;
            mix(qHash(value, 0));
        }
        return *this;
    }

    template<class T>
    HashFeeder &add(const std::optional<T> &value)
    {
        add(value.has_value());
        if (value)
            add(*value);
        return *this;
    }

    template<class T>
    HashFeeder &add(const QList<T> &values)
    {
        add(values.size());
        for (const T &value : values)
            add(value);
        return *this;
    }

    size_t result() const noexcept { return m_hash; }

private:
    void mix(size_t value) noexcept
    {
        m_hash ^= value + 0x9e3779b97f4a7c15ull + (m_hash << 6) + (m_hash >> 2);
    }

    size_t m_hash = 0;
};

} // namespace tamro
