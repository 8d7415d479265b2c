#pragma once

#include "platform/ai/GenerationID.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace tamro {

class GeneratedContent;
class GeneratedContentReader;
using GeneratedProperty = std::pair<QString, GeneratedContent>;

// A value written by the language model: a JSON-like tree whose structures
// keep their properties in the order they were written (the order steers what
// the model writes first, so it survives reading and writing).
//
// Two readers: fromJson() takes a whole answer and throws a decodingFailure
// GenerationError on anything that is not one JSON value; fromPartialJson()
// takes any prefix of an answer as it streams in and never throws.
class GeneratedContent
{
public:
    enum class Kind { null, boolean, number, string, array, structure };

    GeneratedContent();
    GeneratedContent(QString text);
    GeneratedContent(QList<GeneratedContent> elements);
    static GeneratedContent boolean(bool value);
    static GeneratedContent number(double value);
    static GeneratedContent stringArray(const QStringList &items);
    // A later property of the same name replaces the earlier one's value in
    // the earlier one's place.
    static GeneratedContent structure(QList<GeneratedProperty> properties, std::optional<GenerationID> id = {});

    // Strict: one JSON value and nothing else but white space.
    static GeneratedContent fromJson(QByteArrayView json);
    // Tolerant: the prefix is closed where it stops. A property is present
    // once its value has begun; a half-written key, escape or scalar is left
    // out. Syntax errors end the read at that point.
    static GeneratedContent fromPartialJson(QByteArrayView prefix, std::optional<GenerationID> id = {});

    Kind kind() const;
    // False for a string, array or structure the partial reader had to close.
    bool isComplete() const;
    std::optional<GenerationID> id() const;
    GeneratedContent withId(std::optional<GenerationID> id) const;

    bool boolValue() const;
    double numberValue() const;
    QString stringValue() const;
    const QList<GeneratedContent> &elements() const;
    const QList<GeneratedProperty> &properties() const;
    // Null when there is no such property or this is not a structure.
    const GeneratedContent *property(QStringView name) const;

    // Typed reads of a whole value; each throws a decodingFailure naming what
    // was missing or of the wrong type.
    QString asString() const;
    QStringList asStringArray() const;
    QString requiredString(QStringView name) const;
    QStringList requiredStringArray(QStringView name) const;
    // Absent or null reads as none; any other type still fails.
    std::optional<QStringList> optionalStringArray(QStringView name) const;

    // Compact JSON with properties in their order; the id is not written.
    QByteArray toJson() const;

    friend bool operator==(const GeneratedContent &a, const GeneratedContent &b);

private:
    struct Data;
    friend class GeneratedContentReader;
    explicit GeneratedContent(std::shared_ptr<const Data> data);
    static const std::shared_ptr<const Data> &nullData();
    std::shared_ptr<const Data> d;
};

// The snapshots of one streamed answer: each append reads all text received
// so far, and every snapshot carries the stream's one id.
class GeneratedContentStream
{
public:
    GeneratedContent append(QByteArrayView chunk);
    GenerationID id() const { return m_id; }
    QByteArray text() const { return m_text; }

private:
    GenerationID m_id;
    QByteArray m_text;
};

} // namespace tamro
