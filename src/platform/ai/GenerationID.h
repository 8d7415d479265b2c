#pragma once

#include <QString>

namespace tamro {

// Names one generated response; every snapshot streamed for that response
// carries the same id.
class GenerationID
{
public:
    // A fresh, unique id.
    GenerationID();
    static GenerationID fromString(const QString &text);

    QString toString() const { return m_value; }

    friend bool operator==(const GenerationID &, const GenerationID &) = default;

private:
    struct FromText {};
    GenerationID(FromText, QString value) : m_value(std::move(value)) {}

    QString m_value;
};

size_t qHash(const GenerationID &id, size_t seed = 0);

} // namespace tamro
