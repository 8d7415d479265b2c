#pragma once

#include <QtCore/QString>

#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace quorvel {

// Orders texts by Unicode code point (UTF-16 order differs above the surrogates),
// which is the order every walk over an object's keys follows.
struct CodePointLess
{
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept;
};

// The decoded JSON tree. Immutable; copies share their containers.
class YouTubeAskJSONValue
{
public:
    enum class Kind { object, array, string, number, boolean, null };

    using Object = std::map<QString, YouTubeAskJSONValue, CodePointLess>;
    using Array = std::vector<YouTubeAskJSONValue>;

    YouTubeAskJSONValue(); // null
    static YouTubeAskJSONValue makeObject(Object members);
    static YouTubeAskJSONValue makeArray(Array elements);
    static YouTubeAskJSONValue makeString(QString text);
    static YouTubeAskJSONValue makeNumber(double number);
    static YouTubeAskJSONValue makeBool(bool truth);
    static YouTubeAskJSONValue makeNull();

    Kind kind() const noexcept;
    bool isObject() const noexcept { return kind() == Kind::object; }
    bool isArray() const noexcept { return kind() == Kind::array; }
    bool isString() const noexcept { return kind() == Kind::string; }

    // Each gives nothing when the value is of another kind.
    const Object *objectValue() const noexcept;
    const Array *arrayValue() const noexcept;
    std::optional<QString> stringValue() const;
    const QString *stringPointer() const noexcept;
    std::optional<double> numberValue() const noexcept;
    std::optional<bool> boolValue() const noexcept;
    bool isNull() const noexcept { return kind() == Kind::null; }

    // Member lookup: nothing when this is not an object or has no such key.
    const YouTubeAskJSONValue *operator[](QStringView key) const;
    bool contains(QStringView key) const { return (*this)[key] != nullptr; }

    friend bool operator==(const YouTubeAskJSONValue &a, const YouTubeAskJSONValue &b);

private:
    using Storage = std::variant<std::shared_ptr<const Object>, std::shared_ptr<const Array>, QString,
                                 double, bool, std::monostate>;
    explicit YouTubeAskJSONValue(Storage storage);
    Storage m_storage;
};

} // namespace quorvel
