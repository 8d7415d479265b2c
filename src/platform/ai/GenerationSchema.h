#pragma once

#include "platform/ai/GeneratedContent.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace tamro {

struct GenerationSchemaProperty;

// The shape of a value the model is asked to generate, written out as a JSON
// Schema object. Properties keep their order: the model fills them in that
// order, so the schema's text must not be re-sorted on the way out.
class GenerationSchema
{
public:
    enum class Kind { string, integer, array, structure, choice };

    static GenerationSchema string();
    static GenerationSchema integer();
    static GenerationSchema arrayOf(const GenerationSchema &items);
    static GenerationSchema structure(QString typeName, QString description, QList<GenerationSchemaProperty> properties);
    // A string that must be one of `choices`.
    static GenerationSchema anyOf(QString typeName, QString description, QStringList choices);

    Kind kind() const;
    QString typeName() const;
    QString description() const;
    const QList<GenerationSchemaProperty> &properties() const;
    QStringList choices() const;
    // The element schema of an array (a string schema otherwise).
    GenerationSchema items() const;

    // The JSON Schema document: a tree in the schema's own property order.
    GeneratedContent jsonSchema() const;
    QByteArray toJson() const { return jsonSchema().toJson(); }

private:
    struct Data;
    explicit GenerationSchema(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d;
};

struct GenerationSchemaProperty
{
    QString name;
    QString description;
    GenerationSchema type;
    bool isOptional = false;
};

} // namespace tamro
