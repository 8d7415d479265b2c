/*
 * Implements a JSON value as a tagged union whose objects and arrays sit behind shared pointers to
 * const data. Factories wrap the content, and accessors give null or nothing when the value is of
 * another kind, so callers can probe without testing the kind first. Also defines key ordering by
 * code point and deep equality.
 */
#include <quorvel/YouTubeAskJSONValue.h>

namespace quorvel {

namespace {
// UTF-16 units compare in code-point order once the surrogates (D800-DFFF),
// which stand for code points above FFFF, are moved above E000-FFFF.
inline char16_t codePointOrderKey(char16_t unit) noexcept
{
    // U+1F600 starts with D83D, which maps to F83D, while U+FF5E maps to F75E. The emoji thus
    // sorts last, although its raw unit is the smaller one.
    if (unit >= 0xD800) {
        return unit >= 0xE000 ? char16_t(unit - 0x800) : char16_t(unit + 0x2000);
    }
    return unit;
}
} // namespace

bool CodePointLess::operator()(QStringView a, QStringView b) const noexcept
{
    const qsizetype common = std::min(a.size(), b.size());
    const char16_t *pa = a.utf16();
    const char16_t *pb = b.utf16();
    for (qsizetype i = 0; i < common; ++i) {
        // The first differing unit decides. Nothing is normalised, so a precomposed é and its
        // decomposed form are different keys.
        if (pa[i] != pb[i]) {
            return codePointOrderKey(pa[i]) < codePointOrderKey(pb[i]);
        }
    }
    // When one text is a prefix of the other, the shorter comes first.
    return a.size() < b.size();
}

YouTubeAskJSONValue::YouTubeAskJSONValue() : m_storage(std::monostate{}) {}

YouTubeAskJSONValue::YouTubeAskJSONValue(Storage storage) : m_storage(std::move(storage)) {}

YouTubeAskJSONValue YouTubeAskJSONValue::makeObject(Object members)
{
    return YouTubeAskJSONValue(Storage(std::make_shared<const Object>(std::move(members))));
}

YouTubeAskJSONValue YouTubeAskJSONValue::makeArray(Array elements)
{
    return YouTubeAskJSONValue(Storage(std::make_shared<const Array>(std::move(elements))));
}

YouTubeAskJSONValue YouTubeAskJSONValue::makeString(QString text)
{
    return YouTubeAskJSONValue(Storage(std::move(text)));
}

YouTubeAskJSONValue YouTubeAskJSONValue::makeNumber(double number)
{
    return YouTubeAskJSONValue(Storage(number));
}

YouTubeAskJSONValue YouTubeAskJSONValue::makeBool(bool truth)
{
    return YouTubeAskJSONValue(Storage(truth));
}

YouTubeAskJSONValue YouTubeAskJSONValue::makeNull()
{
    return YouTubeAskJSONValue();
}

YouTubeAskJSONValue::Kind YouTubeAskJSONValue::kind() const noexcept
{
    // Relies on the Kind enumerators being in the same order as the alternatives of Storage;
    // reordering one without the other would mislabel values.
    return Kind(m_storage.index());
}

const YouTubeAskJSONValue::Object *YouTubeAskJSONValue::objectValue() const noexcept
{
    const auto *object = std::get_if<std::shared_ptr<const Object>>(&m_storage);
    // The pointer is borrowed: it is valid only while some value still shares this object.
    return object ? object->get() : nullptr;
}

const YouTubeAskJSONValue::Array *YouTubeAskJSONValue::arrayValue() const noexcept
{
    const auto *array = std::get_if<std::shared_ptr<const Array>>(&m_storage);
    return array ? array->get() : nullptr;
}

std::optional<QString> YouTubeAskJSONValue::stringValue() const
{
    if (const QString *text = stringPointer()) {
        return *text;
    }
    return std::nullopt;
}

const QString *YouTubeAskJSONValue::stringPointer() const noexcept
{
    // Points into this value itself, so it must not be used after the value is destroyed or
    // assigned to; stringValue gives a copy instead.
    return std::get_if<QString>(&m_storage);
}

std::optional<double> YouTubeAskJSONValue::numberValue() const noexcept
{
    if (const double *number = std::get_if<double>(&m_storage)) {
        return *number;
    }
    return std::nullopt;
}

std::optional<bool> YouTubeAskJSONValue::boolValue() const noexcept
{
    if (const bool *truth = std::get_if<bool>(&m_storage)) {
        return *truth;
    }
    return std::nullopt;
}

// Null means either not an object or no such member. A member that holds JSON null still gives a
// valid pointer.
const YouTubeAskJSONValue *YouTubeAskJSONValue::operator[](QStringView key) const
{
    const Object *object = objectValue();
    if (!object) {
        return nullptr;
    }
    const auto found = object->find(key);
    return found == object->end() ? nullptr : &found->second;
}

bool operator==(const YouTubeAskJSONValue &a, const YouTubeAskJSONValue &b)
{
    // Equal kinds are what make the unchecked dereferences below valid.
    if (a.kind() != b.kind()) {
        return false;
    }
    switch (a.kind()) {
    case YouTubeAskJSONValue::Kind::object: {
        const auto *x = a.objectValue();
        const auto *y = b.objectValue();
        // Shared storage is equal without a walk; otherwise members are compared in turn,
        // recursing through nested containers.
        return x == y || *x == *y;
    }
    case YouTubeAskJSONValue::Kind::array: {
        const auto *x = a.arrayValue();
        const auto *y = b.arrayValue();
        return x == y || *x == *y;
    }
    case YouTubeAskJSONValue::Kind::string:
        return *a.stringPointer() == *b.stringPointer();
    case YouTubeAskJSONValue::Kind::number:
        // Plain double comparison, so 0.0 and -0.0 are equal.
        return *a.numberValue() == *b.numberValue();
    case YouTubeAskJSONValue::Kind::boolean:
        return *a.boolValue() == *b.boolValue();
    case YouTubeAskJSONValue::Kind::null:
        return true;
    }
    return false;
}

} // namespace quorvel
