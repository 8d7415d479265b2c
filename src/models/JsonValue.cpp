/*
 * Parses JSON with simdjson and reads it through views that hold just a document pointer and a
 * tape index. The parse() overloads lead to parseBytes(), which fills an Impl, and root() hands
 * out the first view. Lookups and iterators turn a view back into a simdjson type with
 * fromPosition, let simdjson move, and store the new place with toPosition. Accessors test for
 * presence or type before they read, so an absent value stays absent through a chain of reads. The
 * functions at the end copy text and subtrees into Qt types.
 */
#include "models/JsonValue.h"
#include "models/JsonValueSimd.h"

#include <simdjson.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QStringDecoder>

#include <bit>
#include <cmath>
#include <limits>
#include <new>
#include <type_traits>

namespace tamro {

namespace jsonvalue_detail {

namespace dom = simdjson::dom;

// simdjson stores container sizes in 24 bits and saturates there.
constexpr std::size_t kSaturatedCount = 0xFFFFFF;

// Above this size a document is parsed by a parser of its own, so the
// per-thread parser does not keep a huge buffer alive.
constexpr std::size_t kSharedParserLimit = 16u * 1024 * 1024;

// A simdjson parser must not serve two threads at once, so each thread gets its own on first use.
// Its buffers are kept from one parse to the next without a lock.
dom::parser &threadParser()
{
    thread_local dom::parser parser;
    return parser;
}

// INT64_MAX has no exact double and would round up to this very value, so range checks must treat
// it as an exclusive upper bound.
constexpr double kTwoPow63 = 9223372036854775808.0;

// Checks nothing itself: callers must know that doc is not null and that index is the start of a
// value.
inline dom::element elementAt(const dom::document *doc, std::size_t index) noexcept
{
    return fromPosition<dom::element>(doc, index);
}

} // namespace jsonvalue_detail

using namespace jsonvalue_detail;

// ---- JsonValue ------------------------------------------------------------

bool JsonValue::isNull() const noexcept
{
    // An absent value is not null; only a null written in the JSON is.
    return exists() && elementAt(doc_, index_).is_null();
}

bool JsonValue::isObject() const noexcept
{
    return exists() && elementAt(doc_, index_).type() == dom::element_type::OBJECT;
}

bool JsonValue::isArray() const noexcept
{
    return exists() && elementAt(doc_, index_).type() == dom::element_type::ARRAY;
}

bool JsonValue::isString() const noexcept
{
    return exists() && elementAt(doc_, index_).type() == dom::element_type::STRING;
}

bool JsonValue::isNumber() const noexcept
{
    if (!exists())
        return false;
    switch (elementAt(doc_, index_).type()) {
    case dom::element_type::INT64:
    case dom::element_type::UINT64:
    case dom::element_type::DOUBLE:
        return true;
    default:
        return false;
    }
}

bool JsonValue::isBool() const noexcept
{
    return exists() && elementAt(doc_, index_).type() == dom::element_type::BOOL;
}

JsonValue JsonValue::operator[](std::string_view key) const noexcept
{
    if (!isObject())
        return {};
    dom::element found;
    // at_key scans the members in order, so the cost of a lookup grows with the size of the
    // object.
    if (elementAt(doc_, index_).get_object().at_key(key).get(found) != simdjson::SUCCESS)
        return {};
    const TapePosition p = toPosition(found);
    return JsonValue(p.doc, p.index);
}

JsonValue JsonValue::operator[](qsizetype index) const noexcept
{
    if (index < 0 || !isArray())
        return {};
    // Elements differ in length on the tape, so the walk starts at the front and counts index down
    // to zero. An index past the end runs out of elements and reads as absent. To visit a whole
    // array use elements(), since indexing in a loop starts over each time.
    for (const JsonValue element : elements()) {
        if (index-- == 0)
            return element;
    }
    return {};
}

JsonValue JsonValue::at(std::initializer_list<JsonPathStep> steps) const noexcept
{
    JsonValue current = *this;
    for (const JsonPathStep &step : steps) {
        // A key step on an array, or an index step on an object, gives an absent value and ends
        // the walk. An empty list of steps returns the value itself.
        current = step.isIndex() ? current[step.index()] : current[step.key()];
        if (!current)
            break;
    }
    return current;
}

// The QString is a decoded copy, so unlike stringView() it may outlive the document.
std::optional<QString> JsonValue::string() const
{
    if (!isString())
        return std::nullopt;
    return jsonText(stringView());
}

QString JsonValue::toString(const QString &fallback) const
{
    if (!isString())
        return fallback;
    return jsonText(stringView());
}

std::string_view JsonValue::stringView() const noexcept
{
    std::string_view text;
    // get_string reports an error for other types, so no type check is needed. An empty view can
    // also be a real empty string; isString() tells the two apart.
    if (!exists() || elementAt(doc_, index_).get_string().get(text) != simdjson::SUCCESS)
        return {};
    return text;
}

std::optional<qint64> JsonValue::integer() const noexcept
{
    if (!exists())
        return std::nullopt;
    const dom::element e = elementAt(doc_, index_);
    switch (e.type()) {
    case dom::element_type::INT64: {
        int64_t v = 0;
        if (e.get_int64().get(v) == simdjson::SUCCESS)
            return qint64(v);
        return std::nullopt;
    }
    case dom::element_type::UINT64: {
        // simdjson only uses UINT64 for values above INT64_MAX.
        uint64_t v = 0;
        if (e.get_uint64().get(v) == simdjson::SUCCESS && std::in_range<qint64>(v))
            return qint64(v);
        return std::nullopt;
    }
    // 1e3 is stored as a double, passes the checks below and reads as 1000. 1e19 is whole but
    // above 2^63, so it reads as nothing.
    case dom::element_type::DOUBLE: {
        double v = 0;
        if (e.get_double().get(v) != simdjson::SUCCESS)
            return std::nullopt;
        // -2^63 is representable, +2^63 is not; the cast is only defined inside.
        if (!std::isfinite(v) || std::trunc(v) != v || v < -kTwoPow63 || v >= kTwoPow63)
            return std::nullopt;
        return qint64(v);
    }
    default:
        return std::nullopt;
    }
}

// Integers beyond 2^53 can be rounded here; integer() keeps them exact.
std::optional<double> JsonValue::number() const noexcept
{
    if (!isNumber())
        return std::nullopt;
    double v = 0;
    // get_double converts the integer kinds as well.
    if (elementAt(doc_, index_).get_double().get(v) != simdjson::SUCCESS)
        return std::nullopt;
    return v;
}

std::optional<bool> JsonValue::boolean() const noexcept
{
    bool v = false;
    if (!exists() || elementAt(doc_, index_).get_bool().get(v) != simdjson::SUCCESS)
        return std::nullopt;
    return v;
}

bool JsonValue::toBool(bool fallback) const noexcept
{
    // The fallback stands in for absent and non-boolean values alike; a stored false wins over a
    // true fallback.
    return boolean().value_or(fallback);
}

qsizetype JsonValue::size() const noexcept
{
    std::size_t count = 0;
    if (isArray()) {
        count = elementAt(doc_, index_).get_array().value_unsafe().size();
        // A stored count of 16777215 means that many or more, so the elements are counted one by
        // one. Smaller counts are exact and cost no walk.
        if (count == kSaturatedCount) {
            count = 0;
            for (const JsonValue element : elements()) {
                Q_UNUSED(element);
                ++count;
            }
        }
    } else if (isObject()) {
        count = elementAt(doc_, index_).get_object().value_unsafe().size();
        if (count == kSaturatedCount) {
            count = 0;
            for (const JsonMember member : members()) {
                Q_UNUSED(member);
                ++count;
            }
        }
    }
    return qsizetype(count);
}

JsonElementRange JsonValue::elements() const noexcept
{
    return JsonElementRange(*this);
}

JsonMemberRange JsonValue::members() const noexcept
{
    return JsonMemberRange(*this);
}

bool JsonValue::contains(std::string_view key) const noexcept
{
    // A member whose value is null exists, so it counts as contained.
    return (*this)[key].exists();
}

std::vector<std::string_view> JsonValue::keys() const
{
    std::vector<std::string_view> result;
    if (!isObject())
        return result;
    // size() counts repeated keys too, so it matches the number of entries pushed below.
    result.reserve(std::size_t(size()));
    for (const JsonMember member : members())
        result.push_back(member.key);
    return result;
}

QByteArray JsonValue::toJson() const
{
    if (!exists())
        return {};
    // The text is a local string, so the QByteArray has to copy it before the return.
    const std::string text = simdjson::to_string(elementAt(doc_, index_));
    return QByteArray(text.data(), qsizetype(text.size()));
}

// ---- iteration ------------------------------------------------------------

JsonElementRange::JsonElementRange(const JsonValue &array) noexcept
{
    // Returning early leaves both iterators at their defaults, which compare equal, so a loop over
    // the range runs zero times.
    if (!array.isArray())
        return;
    const dom::array a = fromPosition<dom::element>(array.doc_, array.index_).get_array().value_unsafe();
    const TapePosition first = toPosition(a.begin());
    const TapePosition last = toPosition(a.end());
    begin_ = iterator(first.doc, first.index);
    end_ = iterator(last.doc, last.index);
}

JsonElementRange::iterator &JsonElementRange::iterator::operator++() noexcept
{
    // The next element is not simply at index_ + 1, because a nested container fills a whole span
    // of the tape. simdjson's iterator works out the jump.
    auto it = fromPosition<dom::array::iterator>(doc_, index_);
    ++it;
    index_ = toPosition(it).index;
    return *this;
}

JsonMemberRange::JsonMemberRange(const JsonValue &object) noexcept
{
    if (!object.isObject())
        return;
    const dom::object o = fromPosition<dom::element>(object.doc_, object.index_).get_object().value_unsafe();
    const TapePosition first = toPosition(o.begin());
    const TapePosition last = toPosition(o.end());
    begin_ = iterator(first.doc, first.index);
    end_ = iterator(last.doc, last.index);
}

JsonMember JsonMemberRange::iterator::operator*() const noexcept
{
    const auto it = fromPosition<dom::object::iterator>(doc_, index_);
    // The iterator's index marks the key, while the value has a position of its own; the member's
    // view must be built from the latter.
    const TapePosition value = toPosition(it.value());
    return JsonMember{it.key(), JsonValue(value.doc, value.index)};
}

JsonMemberRange::iterator &JsonMemberRange::iterator::operator++() noexcept
{
    auto it = fromPosition<dom::object::iterator>(doc_, index_);
    ++it;
    index_ = toPosition(it).index;
    return *this;
}

// ---- JsonDocument ---------------------------------------------------------

struct JsonDocument::Impl
{
    // The views point at this object. It lives on the heap inside Impl, so moving a JsonDocument
    // moves only the pointer and leaves the address as it was.
    dom::document dom;
    dom::element root;
};

// Starting with EMPTY instead of success gives a default document an error text, and lets
// parseBytes() return it unchanged for empty input.
JsonDocument::JsonDocument() noexcept : error_(int(simdjson::EMPTY)) {}

JsonDocument::JsonDocument(JsonDocument &&other) noexcept : d(std::move(other.d)), error_(other.error_)
{
    // The source has lost its Impl and is now invalid, so its code must not go on saying success.
    other.error_ = int(simdjson::EMPTY);
}

JsonDocument &JsonDocument::operator=(JsonDocument &&other) noexcept
{
    if (this != &other) {
        d = std::move(other.d);
        error_ = other.error_;
        other.error_ = int(simdjson::EMPTY);
    }
    return *this;
}

// Defaulted here and not in the header, because unique_ptr needs the complete Impl to delete it.
JsonDocument::~JsonDocument() = default;

JsonDocument JsonDocument::parseBytes(const char *data, std::size_t size, bool padded) noexcept
{
    JsonDocument result;
    if (size == 0 || !data)
        return result;
    // A throwing new would end the program, since this function is noexcept; a failed allocation
    // becomes an error code instead.
    result.d.reset(new (std::nothrow) Impl);
    if (!result.d) {
        result.error_ = int(simdjson::MEMALLOC);
        return result;
    }
    // The DOM gets its own document so the parser's scratch buffers can be
    // reused across documents; unpadded input is copied into the parser's
    // padded buffer (measured faster than a fresh padded_string per parse).
    dom::element root;
    simdjson::error_code error;
    if (size <= kSharedParserLimit) {
        // The last argument asks simdjson to copy the input into a padded buffer. Passing false
        // promises that it may read its padding length past size, so padded must be true only when
        // those bytes belong to the buffer.
        error = threadParser().parse_into_document(result.d->dom, data, size, !padded).get(root);
    } else {
        dom::parser parser;
        error = parser.parse_into_document(result.d->dom, data, size, !padded).get(root);
    }
    result.error_ = int(error);
    if (error != simdjson::SUCCESS) {
        // isValid() looks only at the pointer, so an Impl left over from a failed parse would pass
        // for a good document.
        result.d.reset();
        return result;
    }
    result.d->root = root;
    return result;
}

JsonDocument JsonDocument::parse(QByteArrayView bytes) noexcept
{
    return parseBytes(bytes.data(), std::size_t(bytes.size()), false);
}

JsonDocument JsonDocument::parse(std::string_view bytes) noexcept
{
    return parseBytes(bytes.data(), bytes.size(), false);
}

// Too little spare capacity only costs a copy; the result is the same. The DOM keeps its own
// strings, so the array may go once this returns.
JsonDocument JsonDocument::parse(const QByteArray &bytes) noexcept
{
    // capacity() counts from data(); raw-data arrays report no spare room.
    const bool padded = bytes.capacity() - bytes.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
    return parseBytes(bytes.constData(), std::size_t(bytes.size()), padded);
}

JsonDocument JsonDocument::parse(const char *text) noexcept
{
    // Building a string_view from a null pointer is undefined, so null text yields the default
    // invalid document.
    return text ? parse(std::string_view(text)) : JsonDocument();
}

bool JsonDocument::isValid() const noexcept
{
    return d != nullptr;
}

QString JsonDocument::errorString() const
{
    if (isValid())
        return {};
    return QString::fromUtf8(simdjson::error_message(simdjson::error_code(error_)));
}

JsonValue JsonDocument::root() const noexcept
{
    if (!d)
        return {};
    const TapePosition p = toPosition(d->root);
    return JsonValue(p.doc, p.index);
}

// ---- bridge to Qt JSON ----------------------------------------------------

QString jsonText(std::string_view text)
{
    // The length is passed explicitly, so a NUL character inside the text does not cut it short.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
}

QJsonValue toQJsonValue(const JsonValue &value)
{
    // Absent and null stay distinct in Qt's types: Undefined here, Null below.
    if (!value.exists())
        return QJsonValue(QJsonValue::Undefined);
    if (value.isNull())
        return QJsonValue(QJsonValue::Null);
    if (const auto b = value.boolean())
        return QJsonValue(*b);
    if (value.isString())
        return QJsonValue(value.toString());
    if (value.isNumber()) {
        // Keep the written kind: 3.0 stays a double, 3 an exact integer.
        const dom::element e = elementAt(value.doc_, value.index_);
        if (e.type() == dom::element_type::INT64)
            return QJsonValue(qint64(e.get_int64().value_unsafe()));
        // Unsigned values above the qint64 range also end up here: 9223372036854775808 becomes a
        // double.
        return QJsonValue(e.get_double().value_unsafe());
    }
    if (value.isArray()) {
        QJsonArray array;
        // Recursion goes as deep as the JSON is nested, which simdjson's depth limit bounds during
        // parsing.
        for (const JsonValue element : value.elements())
            array.append(toQJsonValue(element));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object;
        // QJsonObject keeps the last of repeated keys; the DOM reads the first.
        for (const auto [key, member] : value.members()) {
            // {"a":1,"a":2} becomes {"a":1}, because the second "a" finds its name taken and is
            // not inserted.
            const QString name = jsonText(key);
            if (!object.contains(name))
                object.insert(name, toQJsonValue(member));
        }
        return object;
    }
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace tamro
