/*
 * Turns C++ values into script source text and puts them into a template's %NAME% slots. Each
 * ScriptValue factory yields finished source, quotes and escapes included, and fillScript copies
 * that text in as it stands. Escaping is therefore settled when a value is made, not when it is
 * placed.
 */
#include "platform/web/ScriptTemplate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace tamro {

namespace {

// ASCII capitals, digits and underscore only, so a lowercase %name% is never taken for a slot.
bool isSlotCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

void appendEscape(QString &out, char16_t unit)
{
    static const char hex[] = "0123456789abcdef";
    out += QLatin1String("\\u");
    // Takes four bits at a time from the top: 0x2028 gives 2, 0, 2, 8.
    for (int shift = 12; shift >= 0; shift -= 4)
        out += QLatin1Char(hex[(unit >> shift) & 0xF]);
}

} // namespace

ScriptValue ScriptValue::string(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            // Line terminators to a script parser; a lone surrogate would not
            // survive the trip to the page as text.
            if (u < 0x20 || u == 0x2028 || u == 0x2029 || c.isSurrogate())
                appendEscape(out, u);
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return ScriptValue(std::move(out));
}

ScriptValue ScriptValue::nullableString(const std::optional<QString> &text)
{
    // Absent text becomes the bare word null, while empty text becomes a quoted empty string, so
    // the script can tell them apart.
    return text ? string(QStringView(*text)) : ScriptValue(QStringLiteral("null"));
}

ScriptValue ScriptValue::number(double value)
{
    // JSON has no spelling for NaN or the infinities, so they become null.
    if (!std::isfinite(value))
        return ScriptValue(QStringLiteral("null"));
    const double magnitude = std::abs(value);
    // Whole numbers keep a fraction part: 3 is written 3.0. From 1e16 up they fall through to the
    // last line, which uses an exponent.
    if (magnitude < 1e16 && value == std::trunc(value))
        return ScriptValue(QString::number(value, 'f', 0) + QStringLiteral(".0"));
    // Plain decimals with the fewest digits that read back as the same double; 0.00001 is below
    // the range and comes out as 1e-05.
    if (magnitude >= 1e-4 && magnitude < 1e16)
        return ScriptValue(QString::number(value, 'f', QLocale::FloatingPointShortest));
    return ScriptValue(QString::number(value, 'g', QLocale::FloatingPointShortest));
}

ScriptValue ScriptValue::boolean(bool value)
{
    return ScriptValue(value ? QStringLiteral("true") : QStringLiteral("false"));
}

ScriptValue ScriptValue::json(const QJsonValue &value)
{
    // A QJsonDocument holds only an array or an object at its root, so scalars go through the
    // factories above. Numbers nested in a container get the document's own format: 3 stays 3
    // there, but is 3.0 on its own.
    QByteArray text;
    if (value.isArray())
        text = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else if (value.isObject())
        text = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isString())
        return string(value.toString());
    else if (value.isDouble())
        return number(value.toDouble());
    else if (value.isBool())
        return boolean(value.toBool());
    else
        return ScriptValue(QStringLiteral("null"));
    QString out = QString::fromUtf8(text);
    // Outside strings JSON has no such characters: each one is inside a string.
    out.replace(QChar(0x2028), QLatin1String("\\u2028"));
    out.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return ScriptValue(std::move(out));
}

ScriptValue ScriptValue::code(QString text)
{
    // Nothing is quoted or escaped here: the text runs as part of the script.
    return ScriptValue(std::move(text));
}

QString fillScript(QStringView script, std::initializer_list<ScriptSlot> values)
{
    QString out;
    qsizetype extra = 0;
    for (const ScriptSlot &slot : values)
        extra += slot.second.text().size();
    out.reserve(script.size() + extra);
    qsizetype copied = 0;
    qsizetype at = 0;
    // One pass over the template. `copied` marks the end of what is already in `out`, `at` the
    // next place to search; inserted values are never searched, so a value containing %X% stays
    // literal.
    while ((at = script.indexOf(u'%', at)) >= 0) {
        qsizetype end = at + 1;
        while (end < script.size() && isSlotCharacter(script[end]))
            ++end;
        if (end == at + 1 || end >= script.size() || script[end] != u'%') {
            // For a lone or doubled '%' step one character on, so %%X% still finds %X%; otherwise
            // resume at the character that broke the name.
            at = end == at + 1 ? at + 1 : end;
            continue;
        }
        const QStringView name = script.sliced(at + 1, end - at - 1);
        const ScriptValue *value = nullptr;
        for (const ScriptSlot &slot : values) {
            if (slot.first == name) {
                value = &slot.second;
                break;
            }
        }
        if (!value) {
            // The closing '%' may open the next slot.
            at = end;
            // An unknown name stays in the output as written. With only B given, 100%A%B% resumes
            // at the '%' after A and fills %B%.
            continue;
        }
        out += script.sliced(copied, at - copied);
        out += value->text();
        copied = at = end + 1;
    }
    // The tail after the last filled slot, or the whole template if none was filled.
    out += script.sliced(copied);
    return out;
}

} // namespace tamro
