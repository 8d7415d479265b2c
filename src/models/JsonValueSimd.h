#pragma once

// Direct access to the simdjson element behind a JsonValue, for the few hot
// walks (whole-tree parsers) where out-of-line JsonValue calls dominate the
// cost. Everything else reads through JsonValue.

#include "models/JsonValue.h"

#include <simdjson.h>

#include <bit>
#include <type_traits>

namespace tamro {

namespace jsonvalue_detail {

// simdjson's element and iterators are a (document, tape index) pair with
// private constructors; our views carry the same pair and convert with
// bit_cast, which keeps simdjson out of the public header.
struct TapePosition
{
    const simdjson::dom::document *doc = nullptr;
    std::size_t index = 0;
};

template<class T>
constexpr bool isTapePair = sizeof(T) == sizeof(TapePosition) && alignof(T) == alignof(TapePosition)
                            && std::is_trivially_copyable_v<T>;
static_assert(isTapePair<simdjson::dom::element>);
static_assert(isTapePair<simdjson::dom::array::iterator>);
static_assert(isTapePair<simdjson::dom::object::iterator>);

template<class T>
T fromPosition(const simdjson::dom::document *doc, std::size_t index) noexcept
{
    return std::bit_cast<T>(TapePosition{doc, index});
}

template<class T>
TapePosition toPosition(const T &value) noexcept
{
    return std::bit_cast<TapePosition>(value);
}

} // namespace jsonvalue_detail

struct JsonSimdAccess
{
    // `value` must exist.
    static simdjson::dom::element element(const JsonValue &value) noexcept
    {
        return jsonvalue_detail::fromPosition<simdjson::dom::element>(value.doc_, value.index_);
    }

    static JsonValue value(const simdjson::dom::element &element) noexcept
    {
        const auto position = jsonvalue_detail::toPosition(element);
        return JsonValue(position.doc, position.index);
    }
};

} // namespace tamro
