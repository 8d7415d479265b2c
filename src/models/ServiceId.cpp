/*
 * Judges ids by their text alone: one test covers length and alphabet, while the prefix tests sort
 * ids into artists and albums without checking the remaining characters.
 */
#include "models/ServiceId.h"

namespace tamro {

bool isServiceId(QStringView text)
{
    if (text.isEmpty() || text.size() > kMaxServiceIdLength)
        return false;
    for (const QChar c : text) {
        // Compared as ASCII ranges, so letters and digits of other scripts, such as "é", are
        // refused.
        const char16_t u = c.unicode();
        const bool allowed =
            (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_';
        if (!allowed)
            return false;
    }
    return true;
}

bool isNavigableArtistId(QStringView id)
{
    return id.startsWith(u"UC") || id.startsWith(u"MPLAUC");
}

bool hasAlbumIdPrefix(QStringView id)
{
    return id.startsWith(u"MPRE") || id.startsWith(u"OLAK");
}

bool isAlbumId(QStringView id)
{
    return hasAlbumIdPrefix(id) && !id.contains(u'-');
}

} // namespace tamro
