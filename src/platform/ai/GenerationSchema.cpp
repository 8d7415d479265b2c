/*
 * Describes the shape of a value to be generated and turns that description into a JSON Schema
 * tree. Each factory hands over one Data node behind a pointer to const, so copies of a schema,
 * and schemas nested in others, share nodes instead of cloning them. jsonSchema() walks the nodes
 * through the recursive schemaTree(), which appends keys to lists and so keeps their order.
 */
#include "platform/ai/GenerationSchema.h"

namespace tamro {

// Which fields carry meaning depends on kind: properties for a structure, choices for a choice,
// items for an array. The rest stay empty, so the accessors can be called on a schema of any kind.
struct GenerationSchema::Data
{
    Kind kind = Kind::string;
    QString typeName;
    QString description;
    QList<GenerationSchemaProperty> properties;
    QStringList choices;
    std::shared_ptr<const Data> items;
};

GenerationSchema::GenerationSchema(std::shared_ptr<const Data> data) : d(std::move(data)) {}

// A default Data already is a string schema, and nodes never change once handed out, so all string
// schemas share this one.
GenerationSchema GenerationSchema::string()
{
    static const auto data = std::make_shared<const Data>();
    return GenerationSchema(data);
}

GenerationSchema GenerationSchema::integer()
{
    auto data = std::make_shared<Data>();
    data->kind = Kind::integer;
    return GenerationSchema(std::move(data));
}

GenerationSchema GenerationSchema::arrayOf(const GenerationSchema &items)
{
    auto data = std::make_shared<Data>();
    data->kind = Kind::array;
    data->items = items.d;
    return GenerationSchema(std::move(data));
}

GenerationSchema GenerationSchema::structure(QString typeName, QString description, QList<GenerationSchemaProperty> properties)
{
    auto data = std::make_shared<Data>();
    data->kind = Kind::structure;
    data->typeName = std::move(typeName);
    data->description = std::move(description);
    data->properties = std::move(properties);
    return GenerationSchema(std::move(data));
}

GenerationSchema GenerationSchema::anyOf(QString typeName, QString description, QStringList choices)
{
    auto data = std::make_shared<Data>();
    data->kind = Kind::choice;
    data->typeName = std::move(typeName);
    data->description = std::move(description);
    data->choices = std::move(choices);
    return GenerationSchema(std::move(data));
}

GenerationSchema::Kind GenerationSchema::kind() const { return d->kind; }
QString GenerationSchema::typeName() const { return d->typeName; }
QString GenerationSchema::description() const { return d->description; }
const QList<GenerationSchemaProperty> &GenerationSchema::properties() const { return d->properties; }
QStringList GenerationSchema::choices() const { return d->choices; }

GenerationSchema GenerationSchema::items() const
{
    return d->items ? GenerationSchema(d->items) : string();
}

namespace {

// A non-empty description argument replaces the schema's own; the recursion passes down each
// property's guide text this way.
GeneratedContent schemaTree(const GenerationSchema &schema, const QString &description)
{
    using Kind = GenerationSchema::Kind;
    QList<GeneratedProperty> out;
    switch (schema.kind()) {
    case Kind::string:
        out.append({QStringLiteral("type"), QStringLiteral("string")});
        break;
    case Kind::integer:
        out.append({QStringLiteral("type"), QStringLiteral("integer")});
        break;
    case Kind::array:
        out.append({QStringLiteral("type"), QStringLiteral("array")});
        // The empty description lets the element type's own description, if it has one, stand.
        out.append({QStringLiteral("items"), schemaTree(schema.items(), {})});
        break;
    case Kind::choice:
        out.append({QStringLiteral("type"), QStringLiteral("string")});
        // A choice is a string limited to a list: choices "a" and "b" give type "string" with enum
        // ["a","b"]. The type name is not written here.
        out.append({QStringLiteral("enum"), GeneratedContent::stringArray(schema.choices())});
        break;
    case Kind::structure: {
        if (!schema.typeName().isEmpty())
            out.append({QStringLiteral("title"), schema.typeName()});
        out.append({QStringLiteral("type"), QStringLiteral("object")});
        QList<GeneratedProperty> properties;
        QStringList required;
        for (const GenerationSchemaProperty &property : schema.properties()) {
            properties.append({property.name, schemaTree(property.type, property.description)});
            // An optional property is still listed under properties and only left out of required:
            // with a required "name" and an optional "age", required is ["name"].
            if (!property.isOptional)
                required.append(property.name);
        }
        out.append({QStringLiteral("properties"), GeneratedContent::structure(std::move(properties))});
        out.append({QStringLiteral("required"), GeneratedContent::stringArray(required)});
        out.append({QStringLiteral("additionalProperties"), GeneratedContent::boolean(false)});
        break;
    }
    }
    // A property's guide text wins over the type's own description.
    const QString text = description.isEmpty() ? schema.description() : description;
    if (!text.isEmpty())
        out.append({QStringLiteral("description"), text});
    return GeneratedContent::structure(std::move(out));
}

} // namespace

GeneratedContent GenerationSchema::jsonSchema() const
{
    return schemaTree(*this, {});
}

} // namespace tamro
