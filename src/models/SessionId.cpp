#include "models/SessionId.h"

#include <QRandomGenerator>

namespace tamro {

QUuid sessionUniqueId()
{
    // Built from its fields, without a byte buffer per id.
    quint32 words[4];
    QRandomGenerator::global()->fillRange(words);
    const auto byte = [&words](int index) { return uchar(words[2 + index / 4] >> (8 * (index % 4))); };
    return QUuid(words[0], ushort(words[1]), ushort((words[1] >> 16 & 0x0FFF) | 0x4000),
                 uchar((byte(0) & 0x3F) | 0x80), byte(1), byte(2), byte(3), byte(4), byte(5), byte(6), byte(7));
}

} // namespace tamro
