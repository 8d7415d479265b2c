/*
 * Holds JSON-like values as immutable shared data, reads them from complete or still growing JSON
 * text, gives typed access to them and writes them back. fromJson() reads strictly and throws a
 * decoding failure; fromPartialJson() keeps what could be read and marks open values incomplete.
 * Both run one GeneratedContentReader over the bytes. GeneratedContentStream collects chunks and
 * reads the whole collected text again for each one, so every chunk yields a fresh snapshot.
 * Because the data behind a value is const, a change such as a new id makes a copy.
 */
#include "platform/ai/GeneratedContent.h"

#include "platform/ai/GenerationError.h"

#include <cmath>
#include <cstring>

namespace tamro {

// One record serves every kind: the reader and the factories fill the field that belongs to the
// kind and leave the other value fields at their defaults. That is why boolValue() on a string
// gives false and numberValue() gives 0 instead of failing. A default record is a complete null.
struct GeneratedContent::Data
{
    Kind kind = Kind::null;
    bool complete = true;
    bool boolean = false;
    double number = 0;
    QString string;
    QList<GeneratedContent> elements;
    QList<GeneratedProperty> properties;
    std::optional<GenerationID> id;
};

const std::shared_ptr<const GeneratedContent::Data> &GeneratedContent::nullData()
{
    // Default-constructed values share this one record, so they need no allocation of their own.
    // Sharing works because the record is const.
    static const auto data = std::make_shared<const Data>();
    return data;
}

namespace {

// The names carry their article because they are put straight into messages such as "Expected a
// string but found an array".
QString kindName(GeneratedContent::Kind kind)
{
    using Kind = GeneratedContent::Kind;
    switch (kind) {
    case Kind::null: return QStringLiteral("null");
    case Kind::boolean: return QStringLiteral("a Boolean");
    case Kind::number: return QStringLiteral("a number");
    case Kind::string: return QStringLiteral("a string");
    case Kind::array: return QStringLiteral("an array");
    case Kind::structure: return QStringLiteral("an object");
    }
    return {};
}

// Deep nesting only comes from broken or hostile output; the limit keeps the
// recursive readers off the end of the stack.
constexpr int maximumDepth = 64;

} // namespace

// Recursive descent over UTF-8 JSON. In partial mode the end of the input, or
// the first syntax error, stops the read and every open value is closed.
class GeneratedContentReader
{
public:
    using Data = GeneratedContent::Data;
    using Kind = GeneratedContent::Kind;

    // Keeps pointers into the input without copying it, so the bytes have to outlive the reader.
    // The callers here use it as a temporary within one expression.
    GeneratedContentReader(QByteArrayView input, bool partial)
        : m_p(input.data()), m_end(input.data() + input.size()), m_partial(partial)
    {
    }

    GeneratedContent readDocument()
    {
        // In strict mode a failed read has already thrown, so root holds a value below. In partial
        // mode text after the root value is ignored.
        std::optional<GeneratedContent> root = value(0);
        if (!m_partial) {
            skipWhitespace();
            if (m_p != m_end)
                fail("Unexpected data after the JSON value");
            return *root;
        }
        if (!root) {
            // Nothing usable yet, as with an empty prefix or "tr": the result is a null marked
            // incomplete, which tells it from a null that was really read.
            auto data = std::make_shared<Data>();
            data->complete = false;
            return GeneratedContent(std::move(data));
        }
        return *root;
    }

private:
    // Strict mode throws; partial mode stops where the text stops making sense.
    void fail(const char *what)
    {
        // Throwing ends the strict read at once. In partial mode the call returns, so callers have
        // to leave their own loop or function after it; m_stopped then makes the enclosing
        // containers close as well.
        if (!m_partial)
            throw GenerationError::decodingFailure(QStringLiteral("%1 at offset %2").arg(QLatin1String(what)).arg(m_offsetBase()));
        m_stopped = true;
    }

    qsizetype m_offsetBase() const { return m_p - m_start; }

    // True when the input is over; strict mode fails there.
    bool atEnd()
    {
        // This check also changes state: at the end of a partial input it sets m_stopped, so the
        // containers around the current value stop reading.
        if (m_p != m_end)
            return false;
        if (!m_partial)
            fail("Unexpected end of the JSON text");
        m_stopped = true;
        return true;
    }

    void skipWhitespace()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    std::optional<GeneratedContent> value(int depth)
    {
        skipWhitespace();
        if (atEnd())
            return std::nullopt;
        switch (*m_p) {
        case '{':
            return structure(depth + 1);
        case '[':
            return array(depth + 1);
        case '"': {
            auto data = std::make_shared<Data>();
            data->kind = Kind::string;
            if (!string(data->string, data->complete))
                return std::nullopt;
            return GeneratedContent(std::move(data));
        }
        case 't':
            return literal("true", [](Data &d) { d.kind = Kind::boolean; d.boolean = true; });
        case 'f':
            return literal("false", [](Data &d) { d.kind = Kind::boolean; d.boolean = false; });
        case 'n':
            return literal("null", [](Data &) {});
        default:
            if (*m_p == '-' || (*m_p >= '0' && *m_p <= '9'))
                return number();
            fail("Unexpected character");
            return std::nullopt;
        }
    }

    std::optional<GeneratedContent> structure(int depth)
    {
        // The outermost container has depth 1, so 64 nested levels are read and the 65th is
        // refused. In partial mode the refused container is left out and the ones around it are
        // kept, marked incomplete.
        if (depth > maximumDepth) {
            fail("Nesting too deep");
            return std::nullopt;
        }
        ++m_p; // '{'
        auto data = std::make_shared<Data>();
        data->kind = Kind::structure;
        data->complete = false;
        QList<GeneratedProperty> properties;
        skipWhitespace();
        // The empty object is settled here, since the loop asks for a property name first. A comma
        // leads back to that request, so {"a":1,} is refused.
        if (!atEnd() && *m_p == '}') {
            ++m_p;
            data->complete = true;
        }
        while (!data->complete && !m_stopped) {
            skipWhitespace();
            if (atEnd())
                break;
            if (*m_p != '"') {
                fail("Expected a property name");
                break;
            }
            QString key;
            bool keyComplete = false;
            if (!string(key, keyComplete) || !keyComplete)
                break; // a half-written key is left out
            skipWhitespace();
            if (atEnd())
                break;
            if (*m_p != ':') {
                fail("Expected ':'");
                break;
            }
            ++m_p;
            // A key whose value yields nothing is dropped with it: the prefix {"a":1,"b": gives an
            // object with just a.
            std::optional<GeneratedContent> member = value(depth);
            if (!member)
                break;
            // Added before the stop check, so a value cut in the middle still counts: {"a":"he
            // gives a as the incomplete string "he".
            properties.append({std::move(key), std::move(*member)});
            if (m_stopped)
                break;
            skipWhitespace();
            if (atEnd())
                break;
            if (*m_p == ',') {
                ++m_p;
            } else if (*m_p == '}') {
                ++m_p;
                data->complete = true;
            } else {
                fail("Expected ',' or '}'");
            }
        }
        // Goes through the factory so that repeated keys are merged. The factory's record is const
        // and marked complete, so it is copied once more to carry the flag from this read.
        GeneratedContent made = GeneratedContent::structure(std::move(properties));
        auto result = std::make_shared<Data>(*made.d);
        result->complete = data->complete;
        return GeneratedContent(std::move(result));
    }

    std::optional<GeneratedContent> array(int depth)
    {
        if (depth > maximumDepth) {
            fail("Nesting too deep");
            return std::nullopt;
        }
        ++m_p; // '['
        auto data = std::make_shared<Data>();
        data->kind = Kind::array;
        data->complete = false;
        skipWhitespace();
        if (!atEnd() && *m_p == ']') {
            ++m_p;
            data->complete = true;
        }
        while (!data->complete && !m_stopped) {
            // In partial mode [1, 2 gives just the 1, since the 2 might go on, while ["a", "b
            // keeps both strings, the second one incomplete.
            std::optional<GeneratedContent> element = value(depth);
            if (!element)
                break;
            data->elements.append(std::move(*element));
            if (m_stopped)
                break;
            skipWhitespace();
            if (atEnd())
                break;
            if (*m_p == ',') {
                ++m_p;
            } else if (*m_p == ']') {
                ++m_p;
                data->complete = true;
            } else {
                fail("Expected ',' or ']'");
            }
        }
        return GeneratedContent(std::move(data));
    }

    // Compares the whole word and lets fill set the record; for null the default record already
    // fits. What follows the word is left to the caller, so [truex] fails there on the x.
    template<typename Fill>
    std::optional<GeneratedContent> literal(const char *word, Fill fill)
    {
        const qsizetype length = qsizetype(std::strlen(word));
        const qsizetype available = m_end - m_p;
        // Too few bytes are left for the word, and the full comparison below would read past the
        // end.
        if (available < length) {
            // A word cut by the end of a stream is left out.
            if (m_partial && std::memcmp(m_p, word, size_t(available)) == 0) {
                m_p = m_end;
                m_stopped = true;
                return std::nullopt;
            }
            fail("Unexpected word");
            return std::nullopt;
        }
        if (std::memcmp(m_p, word, size_t(length)) != 0) {
            fail("Unexpected word");
            return std::nullopt;
        }
        m_p += length;
        auto data = std::make_shared<Data>();
        fill(*data);
        return GeneratedContent(std::move(data));
    }

    std::optional<GeneratedContent> number()
    {
        const char *start = m_p;
        auto digits = [this] {
            const char *from = m_p;
            while (m_p != m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
            return m_p - from;
        };
        bool valid = true;
        if (*m_p == '-')
            ++m_p;
        // A leading zero stands alone: in [012] the number ends after the 0 and the array then
        // refuses the 1.
        if (m_p != m_end && *m_p == '0')
            ++m_p;
        else if (digits() == 0)
            valid = false;
        if (valid && m_p != m_end && *m_p == '.') {
            ++m_p;
            valid = digits() > 0;
        }
        if (valid && m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            valid = digits() > 0;
        }
        // Comes before the validity check, because in a stream "-" or "1." may still turn into a
        // number.
        if (m_p == m_end && m_partial) {
            // More digits may follow in the stream: leave the number out.
            m_stopped = true;
            return std::nullopt;
        }
        if (!valid) {
            fail("Malformed number");
            return std::nullopt;
        }
        bool ok = false;
        const double parsed = QByteArray(start, m_p - start).toDouble(&ok);
        auto data = std::make_shared<Data>();
        data->kind = Kind::number;
        // Out of range reads as infinity with ok false; keep the sign.
        data->number = ok ? parsed : (*start == '-' ? -HUGE_VAL : HUGE_VAL);
        return GeneratedContent(std::move(data));
    }

    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Reads \uXXXX after the backslash and 'u'; -1 when cut off (partial), -2 when malformed.
    int unicodeEscape()
    {
        // With fewer than four bytes left, a non-hex byte among them already proves the escape
        // malformed; otherwise it is just cut. "12" gives -1, "1x" gives -2.
        if (m_end - m_p < 4) {
            for (const char *c = m_p; c != m_end; ++c) {
                if (hexValue(*c) < 0)
                    return -2;
            }
            return -1;
        }
        int unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(m_p[i]);
            if (digit < 0)
                return -2;
            // Adds one hex digit per round: 00e9 gives 0, 0, 14 and then 14 * 16 + 9 = 233.
            unit = unit * 16 + digit;
        }
        m_p += 4;
        return unit;
    }

    // Drops the bytes of a UTF-8 sequence the end of the input cut in two.
    static qsizetype withoutCutSequence(const char *from, const char *to)
    {
        // Looks back at most three bytes for the lead byte, as a UTF-8 sequence has at most four.
        // If the lead needs more bytes than are there, it goes together with its continuation
        // bytes. For the euro sign, E2 82 AC, cut after 82, the lead is found at back 2 and needs
        // 3, so two bytes are dropped.
        qsizetype length = to - from;
        for (qsizetype back = 1; back <= 3 && back <= length; ++back) {
            const auto byte = static_cast<unsigned char>(from[length - back]);
            if ((byte & 0xC0) == 0x80)
                continue; // continuation byte: keep looking for the lead
            int needed = 1;
            if ((byte & 0xE0) == 0xC0)
                needed = 2;
            else if ((byte & 0xF0) == 0xE0)
                needed = 3;
            else if ((byte & 0xF8) == 0xF0)
                needed = 4;
            if (needed > back)
                length -= back;
            break;
        }
        return length;
    }

    // Reads a string from its opening quote. Returns false when nothing of it
    // may be used (strict failure); `complete` tells whether the closing quote
    // was read.
    bool string(QString &out, bool &complete)
    {
        ++m_p; // '"'
        complete = false;
        // Marks the start of the bytes not yet copied. Plain bytes are passed over and decoded
        // together at the next escape or at the end, so a multi-byte character is not split
        // between two conversions.
        const char *run = m_p;
        auto flush = [&](const char *to) {
            if (to > run)
                out += QString::fromUtf8(run, to - run);
        };
        while (true) {
            if (m_p == m_end) {
                if (!m_partial) {
                    fail("Unterminated string");
                    return false;
                }
                out += QString::fromUtf8(run, withoutCutSequence(run, m_p));
                m_stopped = true;
                return true;
            }
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                flush(m_p);
                ++m_p;
                complete = true;
                return true;
            }
            if (c < 0x20) {
                fail("Control character in a string");
                if (!m_partial)
                    return false;
                // In partial mode the text before the bad byte is kept and the string stays
                // incomplete.
                flush(m_p);
                return true;
            }
            if (c != '\\') {
                ++m_p;
                continue;
            }
            // The text before the backslash goes out now, so it survives when the escape turns out
            // to be cut or unknown.
            flush(m_p);
            ++m_p;
            if (m_p == m_end) {
                // A half-written escape is left out.
                if (!m_partial) {
                    fail("Unterminated string");
                    return false;
                }
                m_stopped = true;
                return true;
            }
            const char escape = *m_p++;
            switch (escape) {
            case '"': out += QLatin1Char('"'); break;
            case '\\': out += QLatin1Char('\\'); break;
            case '/': out += QLatin1Char('/'); break;
            case 'b': out += QLatin1Char('\b'); break;
            case 'f': out += QLatin1Char('\f'); break;
            case 'n': out += QLatin1Char('\n'); break;
            case 'r': out += QLatin1Char('\r'); break;
            case 't': out += QLatin1Char('\t'); break;
            case 'u': {
                const int unit = unicodeEscape();
                if (unit == -2) {
                    fail("Malformed \\u escape");
                    // Strict mode has thrown by now; in partial mode the string is kept without
                    // the bad escape.
                    return m_partial;
                }
                // The order of the two tests matters: -1 must not reach appendUnit(), which would
                // take it for a code unit.
                if (unit == -1 || !appendUnit(unit, out)) {
                    // A half-written escape is left out.
                    if (!m_partial) {
                        fail("Unterminated string");
                        return false;
                    }
                    m_p = m_end;
                    m_stopped = true;
                    return true;
                }
                break;
            }
            default:
                fail("Unknown escape");
                return m_partial;
            }
            // The next run starts behind the escape, whose decoded form is already in out.
            run = m_p;
        }
    }

    // Whether the bytes left are the start of "\\uDC00".."\\uDFFF".
    bool couldBeLowSurrogateEscape() const
    {
        // Tests each byte that is there against its place in the escape. No bytes at all count as
        // a fit, since the low half may still arrive.
        const qsizetype left = m_end - m_p;
        for (qsizetype i = 0; i < left; ++i) {
            const char c = m_p[i];
            const bool fits = i == 0 ? c == '\\'
                : i == 1 ? c == 'u'
                : i == 2 ? (c == 'd' || c == 'D')
                : i == 3 ? (hexValue(c) >= 0xC)
                : hexValue(c) >= 0;
            if (!fits)
                return false;
        }
        return true;
    }

    // Appends the code unit, pairing a high surrogate with the escaped low
    // surrogate after it. False when the input ends before the pair is known.
    bool appendUnit(int unit, QString &out)
    {
        if (QChar::isHighSurrogate(char16_t(unit))) {
            // An escaped low half takes six bytes: the backslash, the u and four digits.
            if (m_end - m_p < 6) {
                // Undecidable while what is left could still become its low
                // half; strict input is complete, so there it stays lone.
                if (m_partial && couldBeLowSurrogateEscape())
                    return false;
            } else if (m_p[0] == '\\' && m_p[1] == 'u') {
                const char *save = m_p;
                m_p += 2;
                const int low = unicodeEscape();
                if (low >= 0 && QChar::isLowSurrogate(char16_t(low))) {
                    out += QChar(char16_t(unit));
                    out += QChar(char16_t(low));
                    return true;
                }
                m_p = save;
            }
        }
        out += QChar(char16_t(unit));
        return true;
    }

    const char *m_p;
    // Initialised from m_p, so it has to be declared after it: members are initialised in
    // declaration order.
    const char *m_start = m_p;
    const char *m_end;
    bool m_partial;
    bool m_stopped = false;
};

GeneratedContent::GeneratedContent() : d(nullData()) {}

GeneratedContent::GeneratedContent(std::shared_ptr<const Data> data) : d(std::move(data)) {}

GeneratedContent::GeneratedContent(QString text)
{
    auto data = std::make_shared<Data>();
    data->kind = Kind::string;
    data->string = std::move(text);
    // Assigned last, because d points to const data and the record cannot be filled through it.
    d = std::move(data);
}

GeneratedContent::GeneratedContent(QList<GeneratedContent> elements)
{
    auto data = std::make_shared<Data>();
    data->kind = Kind::array;
    data->elements = std::move(elements);
    d = std::move(data);
}

GeneratedContent GeneratedContent::boolean(bool value)
{
    auto data = std::make_shared<Data>();
    data->kind = Kind::boolean;
    data->boolean = value;
    return GeneratedContent(std::move(data));
}

GeneratedContent GeneratedContent::number(double value)
{
    auto data = std::make_shared<Data>();
    data->kind = Kind::number;
    data->number = value;
    return GeneratedContent(std::move(data));
}

GeneratedContent GeneratedContent::stringArray(const QStringList &items)
{
    QList<GeneratedContent> elements;
    elements.reserve(items.size());
    for (const QString &item : items)
        elements.append(GeneratedContent(item));
    return GeneratedContent(std::move(elements));
}

GeneratedContent GeneratedContent::structure(QList<GeneratedProperty> properties, std::optional<GenerationID> id)
{
    auto data = std::make_shared<Data>();
    data->kind = Kind::structure;
    data->id = std::move(id);
    for (GeneratedProperty &property : properties) {
        // A repeated name keeps its first place and takes the last value: a=1, b=2, a=3 gives a=3,
        // b=2. So a name occurs once at most and property() has a single match to find.
        auto same = std::find_if(data->properties.begin(), data->properties.end(),
                                 [&](const GeneratedProperty &p) { return p.first == property.first; });
        if (same != data->properties.end())
            same->second = std::move(property.second);
        else
            data->properties.append(std::move(property));
    }
    return GeneratedContent(std::move(data));
}

GeneratedContent GeneratedContent::fromJson(QByteArrayView json)
{
    return GeneratedContentReader(json, false).readDocument();
}

GeneratedContent GeneratedContent::fromPartialJson(QByteArrayView prefix, std::optional<GenerationID> id)
{
    // The id goes to the root alone; the reader gives nested values none.
    return GeneratedContentReader(prefix, true).readDocument().withId(std::move(id));
}

GeneratedContent::Kind GeneratedContent::kind() const { return d->kind; }
bool GeneratedContent::isComplete() const { return d->complete; }
std::optional<GenerationID> GeneratedContent::id() const { return d->id; }

GeneratedContent GeneratedContent::withId(std::optional<GenerationID> id) const
{
    // Works on a copy, since other values may share the old record. The lists inside are
    // implicitly shared by Qt, so their elements are not duplicated here. Passing no id clears the
    // old one.
    auto data = std::make_shared<Data>(*d);
    data->id = std::move(id);
    return GeneratedContent(std::move(data));
}

bool GeneratedContent::boolValue() const { return d->boolean; }
double GeneratedContent::numberValue() const { return d->number; }
QString GeneratedContent::stringValue() const { return d->string; }
const QList<GeneratedContent> &GeneratedContent::elements() const { return d->elements; }
const QList<GeneratedProperty> &GeneratedContent::properties() const { return d->properties; }

const GeneratedContent *GeneratedContent::property(QStringView name) const
{
    // The pointer leads into the shared record and stays valid while a content holding that record
    // lives. Kinds other than structure have no properties and give null.
    for (const GeneratedProperty &property : d->properties) {
        if (property.first == name)
            return &property.second;
    }
    return nullptr;
}

QString GeneratedContent::asString() const
{
    // Checks the kind but not completeness, so a string still being streamed is returned as far as
    // it goes.
    if (d->kind != Kind::string)
        throw GenerationError::decodingFailure(QStringLiteral("Expected a string but found %1").arg(kindName(d->kind)));
    return d->string;
}

QStringList GeneratedContent::asStringArray() const
{
    if (d->kind != Kind::array)
        throw GenerationError::decodingFailure(QStringLiteral("Expected an array but found %1").arg(kindName(d->kind)));
    QStringList items;
    items.reserve(d->elements.size());
    // One element of another kind makes the whole call throw.
    for (const GeneratedContent &element : d->elements)
        items.append(element.asString());
    return items;
}

namespace {

const GeneratedContent &requiredProperty(const GeneratedContent &content, QStringView name)
{
    if (content.kind() != GeneratedContent::Kind::structure)
        throw GenerationError::decodingFailure(QStringLiteral("Expected an object but found %1").arg(kindName(content.kind())));
    const GeneratedContent *value = content.property(name);
    // A property that holds null is present and passes here; requiredString() then reports that it
    // is null, not a string. The returned reference points into content's record, so content has
    // to outlive it.
    if (!value)
        throw GenerationError::decodingFailure(QStringLiteral("Missing property \"%1\"").arg(name));
    return *value;
}

} // namespace

QString GeneratedContent::requiredString(QStringView name) const
{
    const GeneratedContent &value = requiredProperty(*this, name);
    if (value.kind() != Kind::string)
        throw GenerationError::decodingFailure(
            QStringLiteral("Property \"%1\" is %2, not a string").arg(name, kindName(value.kind())));
    return value.stringValue();
}

QStringList GeneratedContent::requiredStringArray(QStringView name) const
{
    const GeneratedContent &value = requiredProperty(*this, name);
    if (value.kind() != Kind::array)
        throw GenerationError::decodingFailure(
            QStringLiteral("Property \"%1\" is %2, not an array").arg(name, kindName(value.kind())));
    return value.asStringArray();
}

std::optional<QStringList> GeneratedContent::optionalStringArray(QStringView name) const
{
    // Checked before the lookup, because property() gives null for other kinds too and a wrong
    // kind would pass as an absent property.
    if (d->kind != Kind::structure)
        throw GenerationError::decodingFailure(QStringLiteral("Expected an object but found %1").arg(kindName(d->kind)));
    const GeneratedContent *value = property(name);
    // Missing and null both mean no list, while [] gives an empty list and a value of another kind
    // still throws below.
    if (!value || value->kind() == Kind::null)
        return std::nullopt;
    return requiredStringArray(name);
}

namespace {

void writeString(QByteArray &out, const QString &text)
{
    out += '"';
    // Goes by UTF-16 code units; a character outside the basic plane takes two of them and has to
    // be converted as a pair.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const char16_t c = ch.unicode();
        switch (c) {
        case u'"': out += "\\\""; break;
        case u'\\': out += "\\\\"; break;
        case u'\b': out += "\\b"; break;
        case u'\f': out += "\\f"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += "0123456789abcdef"[c >> 4];
                out += "0123456789abcdef"[c & 0xF];
            } else if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                out += QStringView(text).mid(i, 2).toUtf8();
                ++i;
            } else if (ch.isSurrogate()) {
                // Lone surrogates have no UTF-8 form; escapes keep them.
                out += "\\u" + QByteArray::number(c, 16).rightJustified(4, '0');
            } else {
                out += QStringView(text).mid(i, 1).toUtf8();
            }
        }
    }
    out += '"';
}

// Writes compact JSON by recursion. Completeness and id are not written, so a value read from
// {"a":"he comes out closed, as {"a":"he"}.
void write(QByteArray &out, const GeneratedContent &content)
{
    using Kind = GeneratedContent::Kind;
    switch (content.kind()) {
    case Kind::null:
        out += "null";
        return;
    case Kind::boolean:
        out += content.boolValue() ? "true" : "false";
        return;
    case Kind::number: {
        const double value = content.numberValue();
        // JSON has no infinity or NaN, so they become null. Whole numbers below 1e15 fit qint64
        // exactly and are written without fraction or exponent: 3.0 gives 3. The rest get 17
        // significant digits, enough to read the same double back: 0.1 gives 0.10000000000000001.
        if (!std::isfinite(value))
            out += "null";
        else if (value == std::trunc(value) && std::fabs(value) < 1e15)
            out += QByteArray::number(qint64(value));
        else
            out += QByteArray::number(value, 'g', 17);
        return;
    }
    case Kind::string:
        writeString(out, content.stringValue());
        return;
    case Kind::array: {
        out += '[';
        bool first = true;
        for (const GeneratedContent &element : content.elements()) {
            if (!first)
                out += ',';
            first = false;
            write(out, element);
        }
        out += ']';
        return;
    }
    case Kind::structure: {
        out += '{';
        bool first = true;
        for (const GeneratedProperty &property : content.properties()) {
            if (!first)
                out += ',';
            first = false;
            writeString(out, property.first);
            out += ':';
            write(out, property.second);
        }
        out += '}';
        return;
    }
    }
}

} // namespace

QByteArray GeneratedContent::toJson() const
{
    QByteArray out;
    write(out, *this);
    return out;
}

bool operator==(const GeneratedContent &a, const GeneratedContent &b)
{
    // Two values on one record are equal without a walk through their contents.
    if (a.d == b.d)
        return true;
    const auto &x = *a.d;
    const auto &y = *b.d;
    // Properties are compared in order, and completeness and id count too, so a finished value
    // differs from a partial one with the same contents. NaN equals NaN here, so the result does
    // not depend on whether the two share a record.
    return x.kind == y.kind && x.complete == y.complete && x.boolean == y.boolean
        && (x.number == y.number || (std::isnan(x.number) && std::isnan(y.number))) && x.string == y.string
        && x.elements == y.elements && x.properties == y.properties && x.id == y.id;
}

GeneratedContent GeneratedContentStream::append(QByteArrayView chunk)
{
    // Bytes are collected before reading, so a chunk may end inside a character, a number or a
    // key. The chunks {"n":1 and 2} give first an incomplete object without n, then a complete one
    // with n = 12.
    m_text.append(chunk);
    return GeneratedContent::fromPartialJson(m_text, m_id);
}

} // namespace tamro
