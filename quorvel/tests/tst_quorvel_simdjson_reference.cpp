// simdjson as an independent reference for the strict reader: both accept the
// same well-formed documents with the same values, and agree on accepting or
// refusing single-byte mutations of them.
#include "QuorvelTestSupport.h"
#include "StrictJsonReader.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QStringDecoder>

#include <simdjson.h>

#include <cmath>
#include <string>

using namespace quorvel;
using Value = YouTubeAskJSONValue;

namespace {

// Writes random JSON that is well formed by construction, appending to one buffer as it recurses.
// The seed is fixed by the caller, so a failing run can be repeated with the same build.
class DocumentWriter
{
public:
    explicit DocumentWriter(quint32 seed) : m_random(seed) {}

    // The buffer is cleared but the generator is not reseeded, so successive calls continue the
    // random sequence and yield different documents.
    QByteArray document()
    {
        m_out.clear();
        writeValue(0);
        return m_out;
    }

private:
    int pick(int bound) { return int(m_random.bounded(bound)); }

    void blank()
    {
        static const char blanks[] = {' ', '\t', '\n', '\r'};
        // Another blank follows with a chance of one in four, so three calls in four write nothing
        // and longer runs become rare.
        while (pick(4) == 0) {
            m_out += blanks[pick(4)];
        }
    }

    void writeString()
    {
        m_out += '"';
        const int length = pick(8);
        for (int i = 0; i < length; ++i) {
            // Nine of the eleven outcomes are special pieces and the other two give a plain
            // letter. The surrogate pair is a single piece, because half of it would make the
            // document malformed.
            switch (pick(11)) {
            case 7: m_out += "\xEF\xBB\xBF"; break; // U+FEFF, raw
            case 8: m_out += "\\ufeff"; break;
            case 0: m_out += "\\n"; break;
            case 1: m_out += "\\\""; break;
            case 2: m_out += "\\u00e9"; break;
            case 3: m_out += "\\ud83d\\ude00"; break;
            case 4: m_out += "\xC3\xA9"; break; // e acute
            case 5: m_out += "\xE2\x82\xAC"; break; // euro sign
            case 6: m_out += "\xF0\x9F\x98\x80"; break;
            default: m_out += char('a' + pick(26)); break;
            }
        }
        m_out += '"';
    }

    void writeNumber()
    {
        if (pick(2)) {
            // The largest magnitude is just under 2000000000 * 500000, or 10^15. That is below
            // 2^53, so these integers fit a double exactly and can be compared without rounding.
            m_out += QByteArray::number(qint64(m_random.bounded(2000000000)) * (pick(2) ? 1 : -1) * qint64(pick(500000) + 1));
        } else {
            // The values are multiples of 1/64 between -700 and about 862. The smallest non-zero
            // one is 0.015625, which this format prints without an exponent, so the one appended
            // below cannot become a second.
            m_out += QByteArray::number(double(pick(100000)) / 64.0 - 700.0, 'g', 12);
            if (pick(3) == 0) {
                m_out += "e" + QByteArray::number(pick(40) - 20);
            }
        }
    }

    void writeValue(int depth)
    {
        blank();
        // From depth 6 on the kinds run from 2 to 5, which leaves out objects and arrays and ends
        // the recursion. With at most four children per container, a document holds no more than
        // 5461 values.
        const int kind = depth >= 6 ? 2 + pick(4) : pick(6);
        switch (kind) {
        case 0: {
            m_out += '{';
            const int count = pick(5);
            for (int i = 0; i < count; ++i) {
                blank();
                // Distinct keys: the index keeps them apart.
                m_out += (pick(4) == 0 ? "\"\xEF\xBB\xBFk" : "\"k") + QByteArray::number(i);
                // Some keys begin with a raw U+FEFF and some end in an escaped letter, so the
                // lookup in sameValue depends on both sides decoding keys alike.
                m_out += pick(3) == 0 ? "\\u00e9\"" : "\"";
                blank();
                m_out += ':';
                writeValue(depth + 1);
                if (i + 1 < count) {
                    m_out += ',';
                }
            }
            blank();
            m_out += '}';
            break;
        }
        case 1: {
            m_out += '[';
            const int count = pick(5);
            for (int i = 0; i < count; ++i) {
                writeValue(depth + 1);
                if (i + 1 < count) {
                    m_out += ',';
                }
            }
            // In an empty array this is the one place where a blank can appear between the
            // brackets.
            blank();
            m_out += ']';
            break;
        }
        case 2: writeString(); break;
        case 3: writeNumber(); break;
        case 4: m_out += pick(2) ? "true" : "false"; break;
        default: m_out += "null"; break;
        }
        blank();
    }

    QRandomGenerator m_random;
    QByteArray m_out;
};

// Keeps a leading U+FEFF, which QString::fromUtf8 would drop.
QString utf16(std::string_view utf8)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    // The length is passed along because a string_view need not end in a zero byte.
    return decoder(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
}

// The type simdjson reports picks the branch. If our value has another type, its accessor gives a
// null pointer or an empty optional, which compares unequal, so a type mismatch comes out as
// false.
bool sameValue(const Value &ours, simdjson::dom::element theirs)
{
    using Type = simdjson::dom::element_type;
    switch (theirs.type()) {
    case Type::OBJECT: {
        const Value::Object *object = ours.objectValue();
        simdjson::dom::object members = theirs.get_object().value();
        // The sizes must match first, because the loop looks up simdjson's keys in our object and
        // would not notice an extra member on our side.
        if (!object || object->size() != members.size()) {
            return false;
        }
        for (auto field : members) {
            const Value *mine = ours[utf16(field.key)];
            if (!mine || !sameValue(*mine, field.value)) {
                return false;
            }
        }
        return true;
    }
    case Type::ARRAY: {
        const Value::Array *array = ours.arrayValue();
        simdjson::dom::array elements = theirs.get_array().value();
        if (!array || array->size() != elements.size()) {
            return false;
        }
        std::size_t i = 0;
        for (simdjson::dom::element element : elements) {
            if (!sameValue((*array)[i++], element)) {
                return false;
            }
        }
        return true;
    }
    case Type::STRING: {
        const std::string_view text = theirs.get_string().value();
        return ours.stringValue() == utf16(text);
    }
    // simdjson splits numbers into three types, while our reader holds them as double. 1500
    // arrives as INT64 and 15.5 as DOUBLE, and both are compared as double.
    case Type::INT64: return ours.numberValue() == double(theirs.get_int64().value());
    case Type::UINT64: return ours.numberValue() == double(theirs.get_uint64().value());
    // Exact equality is intended: both readers must turn the same decimal text into the same
    // double, with no tolerance.
    case Type::DOUBLE: return ours.numberValue() == theirs.get_double().value();
    case Type::BOOL: return ours.boolValue() == theirs.get_bool().value();
    case Type::NULL_VALUE: return ours.isNull();
    }
    return false;
}

bool referenceAccepts(simdjson::dom::parser &parser, const QByteArray &bytes, simdjson::dom::element *root = nullptr)
{
    // simdjson may read some bytes past the end of its input, so the bytes are copied into a
    // buffer with the padding it requires.
    const simdjson::padded_string padded(bytes.constData(), std::size_t(bytes.size()));
    auto result = parser.parse(padded);
    if (result.error() != simdjson::SUCCESS) {
        return false;
    }
    if (root) {
        *root = result.value();
    }
    return true;
}

} // namespace

class TestQuorvelSimdjsonReference : public QObject
{
    Q_OBJECT

private slots:
    void wellFormedDocumentsAgree()
    {
        DocumentWriter writer(20260611);
        // The parser is reused, and the next parse overwrites the tree behind the previous
        // element. The comparison therefore has to finish within the same pass.
        simdjson::dom::parser parser;
        for (int i = 0; i < 400; ++i) {
            const QByteArray document = writer.document();
            const detail::StrictJsonDocument ours = detail::readStrictJson(document, detail::StrictJsonTree::build);
            // A policy fault would be a failure here as well: the writer gives distinct keys and
            // nests no more than six containers.
            QVERIFY2(ours.wellFormed && !ours.policyFault, document.constData());
            // Keep the padded copy alive while the element is read.
            const simdjson::padded_string padded(document.constData(), std::size_t(document.size()));
            auto theirs = parser.parse(padded);
            QVERIFY2(theirs.error() == simdjson::SUCCESS, document.constData());
            QVERIFY2(sameValue(ours.root, theirs.value()), document.constData());
        }
    }

    void mutationsAgreeOnAcceptance()
    {
        // Mostly bytes that mean something in JSON, plus a few that are not valid UTF-8 by
        // themselves or are raw controls, so that an edit often lands near the border between
        // accepted and refused.
        static const char replacements[] = "{}[]\":,\\ 0123456789eE.-+tfnua\t\nx\x80\xC3\xA9\xFF\x01";
        DocumentWriter writer(7);
        // The edits draw from a generator of their own, so changing how they are made does not
        // change which documents the writer produces.
        QRandomGenerator random(11);
        simdjson::dom::parser parser;
        int accepted = 0;
        int refused = 0;
        for (int i = 0; i < 300; ++i) {
            const QByteArray document = writer.document();
            // Each of the 40 edits starts from the intact document, so a mutant differs from it by
            // one byte at most.
            for (int m = 0; m < 40; ++m) {
                QByteArray mutated = document;
                const qsizetype at = qsizetype(random.bounded(int(mutated.size())));
                // The subtraction leaves out the literal's terminating zero.
                const char byte = replacements[random.bounded(int(sizeof(replacements) - 1))];
                switch (random.bounded(3)) {
                case 0: mutated.remove(at, 1); break;
                case 1: mutated.insert(at, byte); break;
                default: mutated[at] = byte; break;
                }
                // Acceptance alone is compared, so no tree is needed. Policy faults are left out
                // because simdjson does not refuse repeated keys, which an edit can create by
                // turning k1 into k0.
                const bool ours = detail::readStrictJson(mutated, detail::StrictJsonTree::skip).wellFormed;
                const bool theirs = referenceAccepts(parser, mutated);
                // Percent encoding makes control bytes and broken UTF-8 readable in the failure
                // message.
                QVERIFY2(ours == theirs, (mutated.toPercentEncoding(" {}[]\":,.-+") + (ours ? " accepted" : " refused"))
                                             .constData());
                (ours ? accepted : refused) += 1;
            }
        }
        // Both outcomes are well represented, so the agreement means something.
        QVERIFY(accepted > 1000);
        // There are 300 * 40 = 12000 mutants, so this asks for more than a twelfth of them on
        // either side.
        QVERIFY(refused > 1000);
    }
};

QTEST_GUILESS_MAIN(TestQuorvelSimdjsonReference)
#include "tst_quorvel_simdjson_reference.moc"
