/*
 * Turns version text into comparable numbers plus a suffix, and converts versions to and from
 * JSON. Parsing trims the text, matches one pattern and reads its digit groups through a bounded
 * integer reader, so odd input becomes zeros instead of an error. Ordering looks at the three
 * numbers first and hands two differing suffixes to the digit-aware text comparison, which can
 * also be called on its own.
 */
#include "models/WhatsNew.h"

#include <QJsonValue>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace tamro {

namespace {

bool isLineTerminator(QChar c)
{
    switch (c.unicode()) {
    case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x85: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// A group's number: ASCII digits only and within 64 bits, otherwise 0. The
// pattern's \d also takes other scripts' digits, which must not count.
qint64 number(QStringView digits)
{
    if (digits.isEmpty())
        return 0;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (!isAsciiDigit(c))
            return 0;
        const int digit = c.unicode() - '0';
        // Tested before multiplying, because signed overflow is undefined. With a last digit of 7
        // the limit is 922337203685477580, which still fits as 9223372036854775807; with an 8 the
        // limit drops by one and the same value is refused.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return 0;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

WhatsNew::Version WhatsNew::Version::parse(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d+)(?:\.(\d+))?(?:\.(\d+))?(.*)$)"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    const QString trimmed = text.trimmed();
    // PCRE2's '.' and '$' treat line breaks differently from one another;
    // any break inside the text makes it no version, decided here.
    if (trimmed.isEmpty() || std::any_of(trimmed.cbegin(), trimmed.cend(), isLineTerminator))
        return {};
    const QRegularExpressionMatch match = pattern.match(trimmed);
    if (!match.hasMatch())
        return {};
    // A group that took no part in the match is an empty view, which reads as 0: "1.2-rc" becomes
    // 1, 2, 0 and "-rc".
    return Version{number(match.capturedView(1)), number(match.capturedView(2)), number(match.capturedView(3)),
                   match.captured(4)};
}

QString WhatsNew::Version::description() const
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch) + suffix;
}

QJsonObject WhatsNew::Version::toJson() const
{
    return QJsonObject{{QStringLiteral("major"), major},
                       {QStringLiteral("minor"), minor},
                       {QStringLiteral("patch"), patch},
                       {QStringLiteral("suffix"), suffix}};
}

std::optional<WhatsNew::Version> WhatsNew::Version::fromJson(const QJsonObject &object)
{
    auto integer = [&object](const char *key) -> std::optional<qint64> {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isDouble())
            return std::nullopt;
        const double d = value.toDouble();
        // toInteger() falls back to 0 for a number with a fraction, so 1.5 comes back as 0,
        // differs from the double and is rejected below.
        const qint64 i = value.toInteger();
        if (double(i) != d)
            return std::nullopt;
        return i;
    };
    const auto major = integer("major");
    const auto minor = integer("minor");
    const auto patch = integer("patch");
    const QJsonValue suffix = object.value(QLatin1String("suffix"));
    if (!major || !minor || !patch || !suffix.isString())
        return std::nullopt;
    return Version{*major, *minor, *patch, suffix.toString()};
}

bool operator<(const WhatsNew::Version &a, const WhatsNew::Version &b)
{
    if (a.major != b.major)
        return a.major < b.major;
    if (a.minor != b.minor)
        return a.minor < b.minor;
    if (a.patch != b.patch)
        return a.patch < b.patch;
    // Equal suffixes are not less, and an empty suffix on the left ranks highest, so both cases
    // end here before the texts are compared.
    if (a.suffix == b.suffix || a.suffix.isEmpty())
        return false;
    if (b.suffix.isEmpty())
        return true;
    return compareWithNumbers(a.suffix, b.suffix) < 0;
}

int compareWithNumbers(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isAsciiDigit(a[i]) && isAsciiDigit(b[j])) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && isAsciiDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isAsciiDigit(b[endB]))
                ++endB;
            // By value: drop leading zeros, then the longer run is larger.
            qsizetype startA = i;
            qsizetype startB = j;
            while (startA + 1 < endA && a[startA] == u'0')
                ++startA;
            while (startB + 1 < endB && b[startB] == u'0')
                ++startB;
            // With leading zeros gone, run length decides: "10" beats "9" without converting to an
            // integer, so runs of whatever length cannot overflow.
            if (endA - startA != endB - startB)
                return endA - startA < endB - startB ? -1 : 1;
            // Runs of equal length order by value when compared as text, since ASCII digits are in
            // ascending order.
            const int order = QStringView(a).sliced(startA, endA - startA)
                                  .compare(QStringView(b).sliced(startB, endB - startB), Qt::CaseSensitive);
            if (order != 0)
                return order < 0 ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return a[i].unicode() < b[j].unicode() ? -1 : 1;
        ++i;
        ++j;
    }
    // One text ran out while the rest matched, so the shorter sorts first: "beta" before "beta.2".
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Equal by value ("01" and "1"): the raw texts still tell them apart.
    const int raw = QString::compare(a, b, Qt::CaseSensitive);
    return raw < 0 ? -1 : (raw > 0 ? 1 : 0);
}

} // namespace tamro
