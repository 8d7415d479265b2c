#pragma once

// Read-only JSON for service responses and stored files.
//
// JsonDocument parses bytes once into simdjson's DOM; JsonValue is a small
// copyable view into that DOM. Nothing here throws: a missing key, an index
// out of range or a value of another type reads as an absent value, and
// absent values read as nothing, empty, zero-size or false.
//
// Lifetime: a JsonValue (and every string_view it hands out) points into the
// document it came from, so the JsonDocument must outlive it. Moving a
// JsonDocument keeps its views valid; destroying it invalidates them.
//
// simdjson itself stays out of this header to keep it cheap to include.

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>
#include <QtGlobal>

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace simdjson::dom {
class document;
}

namespace tamro {

class JsonValue;

// One step of a path: an object key or an array index. Integer steps must be
// a template so a literal 0 is not taken for a null `const char*`.
class JsonPathStep
{
public:
    JsonPathStep(std::string_view key) noexcept : key_(key) {}
    JsonPathStep(const char *key) noexcept : key_(key ? std::string_view(key) : std::string_view()) {}
    template<std::integral I>
        requires(!std::same_as<I, bool>)
    JsonPathStep(I index) noexcept
        : index_(std::in_range<qsizetype>(index) ? static_cast<qsizetype>(index) : -1), isIndex_(true)
    {
    }

    bool isIndex() const noexcept { return isIndex_; }
    std::string_view key() const noexcept { return key_; }
    qsizetype index() const noexcept { return index_; }

private:
    std::string_view key_;
    qsizetype index_ = -1;
    bool isIndex_ = false;
};

struct JsonMember;

class JsonElementRange;
class JsonMemberRange;

class JsonValue
{
public:
    // Absent.
    JsonValue() noexcept = default;

    // Present, even when the value is null.
    bool exists() const noexcept { return doc_ != nullptr; }
    explicit operator bool() const noexcept { return exists(); }
    bool isNull() const noexcept;
    bool isObject() const noexcept;
    bool isArray() const noexcept;
    bool isString() const noexcept;
    bool isNumber() const noexcept;
    bool isBool() const noexcept;

    // Member by key (the first one when a key repeats), element by index.
    JsonValue operator[](std::string_view key) const noexcept;
    JsonValue operator[](qsizetype index) const noexcept;

    // A chain of keys and indices in one read:
    //   v.path("contents", "tabs", 0, "tabRenderer", "content")
    JsonValue at(std::initializer_list<JsonPathStep> steps) const noexcept;
    template<class... Steps>
    JsonValue path(Steps &&...steps) const noexcept
    {
        return at({JsonPathStep(std::forward<Steps>(steps))...});
    }

    std::optional<QString> string() const;
    QString toString(const QString &fallback = {}) const;
    // A view into the document; empty when the value is not a string.
    std::string_view stringView() const noexcept;
    // Integral values only: 3 and 3.0 read as 3; 3.5 and numbers outside the
    // qint64 range read as nothing rather than being rounded or wrapped.
    std::optional<qint64> integer() const noexcept;
    std::optional<double> number() const noexcept;
    std::optional<bool> boolean() const noexcept;
    bool toBool(bool fallback = false) const noexcept;

    // Elements of an array or members of an object; 0 for anything else.
    qsizetype size() const noexcept;
    // In document order; empty ranges when the value has another type.
    JsonElementRange elements() const noexcept;
    JsonMemberRange members() const noexcept;
    bool contains(std::string_view key) const noexcept;
    // Member keys in document order (repeated keys appear each time).
    std::vector<std::string_view> keys() const;

    // Minified text of this subtree; empty when absent.
    QByteArray toJson() const;

private:
    friend class JsonDocument;
    friend class JsonElementRange;
    friend class JsonMemberRange;
    friend QJsonValue toQJsonValue(const JsonValue &value);
    friend struct JsonSimdAccess;
    JsonValue(const simdjson::dom::document *doc, std::size_t index) noexcept : doc_(doc), index_(index) {}

    // Same layout as simdjson::dom::element: the document and a tape position.
    const simdjson::dom::document *doc_ = nullptr;
    std::size_t index_ = 0;
};

struct JsonMember
{
    std::string_view key;
    JsonValue value;
};

// Iteration over a view's array elements. Cheap to copy; only valid while the
// document lives.
class JsonElementRange
{
public:
    class iterator
    {
    public:
        using iterator_concept = std::forward_iterator_tag;
        using iterator_category = std::input_iterator_tag;
        using value_type = JsonValue;
        using difference_type = std::ptrdiff_t;
        using reference = JsonValue;

        iterator() noexcept = default;
        JsonValue operator*() const noexcept { return JsonValue(doc_, index_); }
        iterator &operator++() noexcept;
        iterator operator++(int) noexcept
        {
            iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const iterator &a, const iterator &b) noexcept
        {
            return a.doc_ == b.doc_ && a.index_ == b.index_;
        }

    private:
        friend class JsonElementRange;
        iterator(const simdjson::dom::document *doc, std::size_t index) noexcept : doc_(doc), index_(index) {}
        const simdjson::dom::document *doc_ = nullptr;
        std::size_t index_ = 0;
    };

    JsonElementRange() noexcept = default;
    iterator begin() const noexcept { return begin_; }
    iterator end() const noexcept { return end_; }
    bool empty() const noexcept { return begin_ == end_; }

private:
    friend class JsonValue;
    explicit JsonElementRange(const JsonValue &array) noexcept;
    iterator begin_;
    iterator end_;
};

// Iteration over a view's object members as (key, value) pairs:
//   for (auto [key, value] : v.members())
class JsonMemberRange
{
public:
    class iterator
    {
    public:
        using iterator_concept = std::forward_iterator_tag;
        using iterator_category = std::input_iterator_tag;
        using value_type = JsonMember;
        using difference_type = std::ptrdiff_t;
        using reference = JsonMember;

        iterator() noexcept = default;
        JsonMember operator*() const noexcept;
        iterator &operator++() noexcept;
        iterator operator++(int) noexcept
        {
            iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const iterator &a, const iterator &b) noexcept
        {
            return a.doc_ == b.doc_ && a.index_ == b.index_;
        }

    private:
        friend class JsonMemberRange;
        iterator(const simdjson::dom::document *doc, std::size_t index) noexcept : doc_(doc), index_(index) {}
        const simdjson::dom::document *doc_ = nullptr;
        std::size_t index_ = 0;
    };

    JsonMemberRange() noexcept = default;
    iterator begin() const noexcept { return begin_; }
    iterator end() const noexcept { return end_; }
    bool empty() const noexcept { return begin_ == end_; }

private:
    friend class JsonValue;
    explicit JsonMemberRange(const JsonValue &object) noexcept;
    iterator begin_;
    iterator end_;
};

// A parsed document. Move-only; owns the DOM its views point into. An invalid
// document (bad or empty input) has an error string and an absent root.
class JsonDocument
{
public:
    JsonDocument() noexcept;
    JsonDocument(JsonDocument &&other) noexcept;
    JsonDocument &operator=(JsonDocument &&other) noexcept;
    JsonDocument(const JsonDocument &) = delete;
    JsonDocument &operator=(const JsonDocument &) = delete;
    ~JsonDocument();

    static JsonDocument parse(QByteArrayView bytes) noexcept;
    static JsonDocument parse(std::string_view bytes) noexcept;
    // Parses in place, without a copy, when the array has spare capacity for
    // the parser's read-ahead.
    static JsonDocument parse(const QByteArray &bytes) noexcept;
    static JsonDocument parse(const char *text) noexcept;

    bool isValid() const noexcept;
    QString errorString() const;
    JsonValue root() const noexcept;

private:
    struct Impl;
    static JsonDocument parseBytes(const char *data, std::size_t size, bool padded) noexcept;

    std::unique_ptr<Impl> d;
    int error_ = 0;
};

// Deep copy into Qt's JSON types, for the few places that need them. An absent
// value becomes Undefined; of repeated keys the first is kept, as operator[]
// reads them. Integers stay exact within qint64 through toInteger() and Qt's
// writer, but toDouble() keeps only 53 bits and a number beyond qint64 becomes
// a double, so large integers lose precision unless read with JsonValue.
QJsonValue toQJsonValue(const JsonValue &value);

// A string's or a key's text (the document holds valid UTF-8). A leading
// U+FEFF is the text's own, not a byte-order mark: QString::fromUtf8 would
// drop it, and a title or an id read back would differ from the one saved.
QString jsonText(std::string_view text);

} // namespace tamro
