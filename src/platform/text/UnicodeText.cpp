/*
 * Trims tabs and Unicode space separators off both ends of a text, stopping at a line break, and
 * reads integers written in ASCII digits with an optional sign.
 */
#include "platform/text/UnicodeText.h"

#include <unicode/uchar.h>

#include <limits>

namespace tamro::text {

bool isTabOrSpaceSeparator(char32_t codePoint)
{
    return codePoint == U'\t' || u_charType(UChar32(codePoint)) == U_SPACE_SEPARATOR;
}

QString trimTabsAndSpaces(const QString &text)
{
    const QList<uint> points = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = points.size();
    // In a text of blanks only, begin runs up to end here, the second loop stops at once and the
    // result is empty.
    while (begin < end && isTabOrSpaceSeparator(points[begin]))
        ++begin;
    while (end > begin && isTabOrSpaceSeparator(points[end - 1]))
        --end;
    if (begin == 0 && end == points.size())
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()) + begin, end - begin);
}

std::optional<qint64> readAsciiInteger(QStringView text, bool allowSign)
{
    bool negative = false;
    if (allowSign && !text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    // Tested after the sign is taken off, so a lone "-" is refused too.
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // Accumulate negatively so that the smallest value still reads.
        if (__builtin_mul_overflow(value, qint64(10), &value) || __builtin_sub_overflow(value, qint64(digit), &value))
            return std::nullopt;
    }
    if (negative)
        return value;
    // "-9223372036854775808" has returned above; without its sign the number has no positive
    // qint64, and the negation below would overflow.
    if (value == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return -value;
}

} // namespace tamro::text
