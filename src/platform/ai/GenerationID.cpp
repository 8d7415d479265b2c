/*
 * Makes identifiers from a fresh random UUID or from given text, and hashes them by their text for
 * QHash.
 */
#include "platform/ai/GenerationID.h"

#include <QHash>
#include <QUuid>

namespace tamro {

GenerationID::GenerationID() : m_value(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

GenerationID GenerationID::fromString(const QString &text)
{
    return GenerationID(FromText{}, text);
}

size_t qHash(const GenerationID &id, size_t seed)
{
    return qHash(id.toString(), seed);
}

} // namespace tamro
