#pragma once

// Shared steps of the generable types' conversions from model output.

#include "models/ModelJson.h"
#include "platform/ai/GeneratedContent.h"
#include "platform/ai/GenerationError.h"

namespace tamro::generable {

// An action string outside its enumeration fails as the platform's decoding
// does: "Unexpected rawValue \"x\" for TypeName".
template<class E>
E decodeEnum(const GeneratedContent &content, QLatin1String typeName)
{
    const QString raw = content.asString();
    const std::optional<E> value = fromRawValue<E>(raw);
    if (!value)
        throw GenerationError::decodingFailure(QStringLiteral("Unexpected rawValue \"%1\" for %2").arg(raw, typeName));
    return *value;
}

template<class E>
E requiredEnum(const GeneratedContent &content, QStringView name, QLatin1String typeName)
{
    const GeneratedContent *value = content.kind() == GeneratedContent::Kind::structure ? content.property(name) : nullptr;
    if (!value)
        throw GenerationError::decodingFailure(QStringLiteral("Missing property \"%1\"").arg(name));
    return decodeEnum<E>(*value, typeName);
}

// Partial forms: a property counts once the model has begun it and it has
// the right type; nothing here throws.
inline std::optional<QString> partialString(const GeneratedContent &content, QStringView name)
{
    const GeneratedContent *value = content.property(name);
    if (!value || value->kind() != GeneratedContent::Kind::string)
        return std::nullopt;
    return value->stringValue();
}

inline std::optional<QStringList> partialStringArray(const GeneratedContent &content, QStringView name)
{
    const GeneratedContent *value = content.property(name);
    if (!value || value->kind() != GeneratedContent::Kind::array)
        return std::nullopt;
    QStringList items;
    for (const GeneratedContent &element : value->elements()) {
        if (element.kind() == GeneratedContent::Kind::string)
            items.append(element.stringValue());
    }
    return items;
}

// An enumeration value only once its string is closed and names a case.
template<class E>
std::optional<E> partialEnum(const GeneratedContent &content, QStringView name)
{
    const GeneratedContent *value = content.property(name);
    if (!value || value->kind() != GeneratedContent::Kind::string || !value->isComplete())
        return std::nullopt;
    return fromRawValue<E>(value->stringValue());
}

inline GenerationID partialId(const GeneratedContent &content)
{
    return content.id().value_or(GenerationID());
}

} // namespace tamro::generable
