/*
 * Reads one JSON text in a single forward pass, checking grammar, UTF-8, key uniqueness and size
 * bounds, and builds a value tree on request. The run loop moves between three states while scan
 * methods advance a shared position and container methods keep the stack of open objects and
 * arrays. A grammar fault ends the reading at once. A duplicate key or exceeded bound is only
 * recorded: building stops, its working memory is released, and the rest is still checked for
 * grammar. Code that touches the frame stack must therefore test for a recorded fault first.
 */
#include "StrictJsonReader.h"

#include <quorvel/YouTubeAskLimits.h>

#include <charconv>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace quorvel::detail {

namespace strictjson {

// JSON allows just these four characters between tokens; others, such as a vertical tab or a
// no-break space, end up as grammar faults.
inline bool isWhitespace(unsigned char c) noexcept
{
    return c == 0x09 || c == 0x0A || c == 0x0D || c == 0x20;
}

inline bool isDigit(unsigned char c) noexcept
{
    return c >= '0' && c <= '9';
}

// Gives -1 for a byte that is not a hex digit, which callers must test before shifting the result
// in.
inline int hexValue(unsigned char c) noexcept
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Expects a code point that is no surrogate; scanString joins escaped pairs before calling. For
// U+20AC the three-byte branch yields E2 82 AC.
void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// UTF-8 the reader has already validated, to UTF-16. QString::fromUtf8 would
// drop a leading U+FEFF as a byte-order mark; here every character is kept.
QString utf16FromValidUtf8(const std::string &utf8)
{
    // The byte count is enough room in UTF-16 units: sequences of one to three bytes give one
    // unit, and four bytes give two. The surplus is cut off at the end.
    QString text(qsizetype(utf8.size()), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    qsizetype length = 0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(utf8.data());
    const std::size_t size = utf8.size();
    // The lead byte alone decides how many bytes are read, with no bounds check, so input that has
    // not passed scanUtf8Sequence or come from appendUtf8 could be read past its end.
    for (std::size_t i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
            i += 1;
        } else if (lead < 0xE0) {
            cp = (char32_t(lead & 0x1F) << 6) | (bytes[i + 1] & 0x3F);
            i += 2;
        } else if (lead < 0xF0) {
            cp = (char32_t(lead & 0x0F) << 12) | (char32_t(bytes[i + 1] & 0x3F) << 6) | (bytes[i + 2] & 0x3F);
            i += 3;
        } else {
            cp = (char32_t(lead & 0x07) << 18) | (char32_t(bytes[i + 1] & 0x3F) << 12)
                | (char32_t(bytes[i + 2] & 0x3F) << 6) | (bytes[i + 3] & 0x3F);
            i += 4;
        }
        // Code points beyond the basic plane take two units: U+1F600 becomes D83D DE00.
        if (cp >= 0x10000) {
            out[length++] = QChar::highSurrogate(cp);
            out[length++] = QChar::lowSurrogate(cp);
        } else {
            out[length++] = char16_t(cp);
        }
    }
    text.truncate(length);
    return text;
}

// State for reading one document. Position, counts and fault are not reset, so a reader serves a
// single run, and the viewed bytes must outlive it.
class Reader
{
public:
    Reader(QByteArrayView bytes, bool build)
        : m_data(reinterpret_cast<const unsigned char *>(bytes.data())), m_size(bytes.size()), m_build(build)
    {
        // A value may start with at most maximumDepth containers open, so at most maximumDepth + 1
        // frames exist before the depth fault stops tracking. The reserve covers that without
        // reallocating.
        m_frames.reserve(std::size_t(YouTubeAskJSONBounds::maximumDepth) + 2);
    }

    StrictJsonDocument run();

private:
    // Bookkeeping for one open container. Entries and canonicalKeys are kept in both modes;
    // elements, members and pendingKey are filled only when a tree is built.
    struct Frame
    {
        bool isObject = false;
        qint64 entries = 0;
        YouTubeAskJSONValue::Array elements;
        YouTubeAskJSONValue::Object members;
        // Holds an accepted key until its value is complete, which may be after a whole nested
        // container has been read into frames above this one.
        QString pendingKey;
        std::unordered_set<std::string> canonicalKeys;
    };

    // The value and key states expect whitespace to be skipped already; each transition into them
    // does so. Only afterValue skips it for itself.
    enum class State { value, key, afterValue };

    bool atEnd() const noexcept { return m_pos >= m_size; }
    unsigned char current() const noexcept { return m_data[m_pos]; }
    void skipWhitespace() noexcept
    {
        while (m_pos < m_size && isWhitespace(m_data[m_pos])) {
            ++m_pos;
        }
    }
    // Still checking keys and bounds (no policy fault yet).
    bool tracking() const noexcept { return !m_policyFault.has_value(); }
    bool building() const noexcept { return m_build && tracking(); }

    // Keeps the first fault and ignores later ones. The frames go at once, so from here on
    // m_frames is empty even while m_kinds still lists open containers.
    void recordFault(QuorvelError::Case fault)
    {
        if (!m_policyFault) {
            m_policyFault = fault;
            m_frames.clear();
            m_frames.shrink_to_fit();
        }
    }

    // Common exit for success and failure. The fault and value count are filled in either way,
    // while wellFormed stays false unless run has set it.
    StrictJsonDocument finished(StrictJsonDocument &&document) const
    {
        document.policyFault = m_policyFault;
        document.valueCount = m_valueCount;
        return std::move(document);
    }

    bool scanString(std::string *decoded);
    bool scanUtf8Sequence(std::string *decoded);
    bool scanNumber(double *number);
    bool scanLiteral(const char *literal, std::size_t length);

    void openContainer(bool isObject);
    void completeValue(YouTubeAskJSONValue &&value);
    void closeContainer();
    bool acceptKey(std::string &&key);

    const unsigned char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    bool m_build;
    qint64 m_valueCount = 0;
    std::optional<QuorvelError::Case> m_policyFault;
    // Kept up after a policy fault too, since closing brackets must still be matched; it then
    // costs about one bit per level.
    std::vector<bool> m_kinds; // true for an object, one per open container
    std::vector<Frame> m_frames; // parallel to m_kinds while tracking
    YouTubeAskJSONValue m_root;
    // Reused by string values so that its capacity carries over. Keys use a string of their own
    // because acceptKey may move it away.
    std::string m_scratch;
};

// Checks one multi-byte character at the current position and steps over it. The position is left
// alone on failure.
bool Reader::scanUtf8Sequence(std::string *decoded)
{
    const unsigned char lead = current();
    int continuationCount = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Leads C0 and C1 could only begin overlong forms, and F5 and above would exceed U+10FFFF, so
    // they match no branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuationCount = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuationCount = 2;
        // The second byte carries the remaining limits. E0 80 80 would be an overlong U+0000, so
        // E0 needs at least A0; F0 and F4 below are narrowed likewise, against overlong forms and
        // values above U+10FFFF.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F; // no encoded surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuationCount = 3;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return false;
    }
    // The lead byte counts towards the remaining bytes, so a three-byte character with only two
    // bytes left gives 2 <= 2 and is refused.
    if (m_size - m_pos <= continuationCount) {
        return false;
    }
    for (int i = 1; i <= continuationCount; ++i) {
        const unsigned char c = m_data[m_pos + i];
        const unsigned char min = i == 1 ? low : 0x80;
        const unsigned char max = i == 1 ? high : 0xBF;
        if (c < min || c > max) {
            return false;
        }
    }
    if (decoded) {
        decoded->append(reinterpret_cast<const char *>(m_data + m_pos), std::size_t(continuationCount + 1));
    }
    m_pos += continuationCount + 1;
    return true;
}

// Starts on the opening quote and ends just past the closing one. With a null decoded pointer it
// makes the same checks but stores nothing. After a failure decoded may hold part of the text, so
// callers drop it.
bool Reader::scanString(std::string *decoded)
{
    ++m_pos; // opening quote
    for (;;) {
        if (atEnd()) {
            return false;
        }
        const unsigned char c = current();
        if (c == '"') {
            ++m_pos;
            return true;
        }
        // Raw control characters are not allowed inside a JSON string; they have to be written as
        // escapes.
        if (c < 0x20) {
            return false;
        }
        if (c >= 0x80) {
            if (!scanUtf8Sequence(decoded)) {
                return false;
            }
            continue;
        }
        if (c != '\\') {
            // Copy the plain run in one go.
            const qsizetype start = m_pos;
            // The current byte is already known to be plain, so this loop moves on by at least one
            // byte and the outer loop cannot stall.
            while (m_pos < m_size) {
                const unsigned char d = m_data[m_pos];
                if (d == '"' || d == '\\' || d < 0x20 || d >= 0x80) {
                    break;
                }
                ++m_pos;
            }
            if (decoded) {
                decoded->append(reinterpret_cast<const char *>(m_data + start), std::size_t(m_pos - start));
            }
            continue;
        }
        // A backslash as the last byte has no escape letter to read.
        if (m_size - m_pos < 2) {
            return false;
        }
        const unsigned char escape = m_data[m_pos + 1];
        char plain = 0;
        switch (escape) {
        case '"': plain = '"'; break;
        case '\\': plain = '\\'; break;
        case '/': plain = '/'; break;
        case 'b': plain = '\b'; break;
        case 'f': plain = '\f'; break;
        case 'n': plain = '\n'; break;
        case 'r': plain = '\r'; break;
        case 't': plain = '\t'; break;
        case 'u': break;
        default: return false;
        }
        if (escape != 'u') {
            if (decoded) {
                decoded->push_back(plain);
            }
            m_pos += 2;
            continue;
        }
        const auto readUnit = [this](qsizetype at, char32_t *unit) {
            if (m_size - at < 6 || m_data[at] != '\\' || m_data[at + 1] != 'u') {
                return false;
            }
            char32_t value = 0;
            for (int i = 2; i < 6; ++i) {
                const int digit = hexValue(m_data[at + i]);
                if (digit < 0) {
                    return false;
                }
                value = (value << 4) | char32_t(digit);
            }
            *unit = value;
            return true;
        };
        char32_t unit = 0;
        if (!readUnit(m_pos, &unit)) {
            return false;
        }
        m_pos += 6;
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false; // a low surrogate with no high one before it
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            char32_t lowUnit = 0;
            if (!readUnit(m_pos, &lowUnit) || lowUnit < 0xDC00 || lowUnit > 0xDFFF) {
                return false;
            }
            m_pos += 6;
            // Joins the halves: for D83D and DE00 this is 0x10000 + 0xF400 + 0x200 = 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (lowUnit - 0xDC00);
        }
        if (decoded) {
            appendUtf8(*decoded, unit);
        }
    }
}

// Walks the JSON number grammar first, noting where the digits lie, and only then converts. The
// conversion routine alone is laxer, accepting for example leading zeros. Success requires a
// finite result and leaves the position just past the number.
bool Reader::scanNumber(double *number)
{
    const qsizetype start = m_pos;
    bool negative = false;
    if (current() == '-') {
        negative = true;
        ++m_pos;
        if (atEnd()) {
            return false;
        }
    }
    const qsizetype integerStart = m_pos;
    if (current() == '0') {
        // A leading zero must stand alone: 0 and 0.5 pass, 01 does not.
        ++m_pos;
        if (!atEnd() && isDigit(current())) {
            return false;
        }
    } else if (current() >= '1' && current() <= '9') {
        while (!atEnd() && isDigit(current())) {
            ++m_pos;
        }
    } else {
        return false;
    }
    const qsizetype integerEnd = m_pos;
    // Without a fraction both marks stay equal, which makes the fraction search below an empty
    // loop.
    qsizetype fractionStart = m_pos;
    qsizetype fractionEnd = m_pos;
    if (!atEnd() && current() == '.') {
        ++m_pos;
        fractionStart = m_pos;
        if (atEnd() || !isDigit(current())) {
            return false;
        }
        while (!atEnd() && isDigit(current())) {
            ++m_pos;
        }
        fractionEnd = m_pos;
    }
    qint64 exponent = 0;
    if (!atEnd() && (current() == 'e' || current() == 'E')) {
        ++m_pos;
        bool negativeExponent = false;
        if (!atEnd() && (current() == '+' || current() == '-')) {
            negativeExponent = current() == '-';
            ++m_pos;
        }
        if (atEnd() || !isDigit(current())) {
            return false;
        }
        while (!atEnd() && isDigit(current())) {
            // Stops accumulating once the exponent reaches a billion, so it stays below 10^10 and
            // cannot overflow, however many digits follow. They are still consumed as part of the
            // number.
            if (exponent < 1000000000) {
                exponent = exponent * 10 + (current() - '0');
            }
            ++m_pos;
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }

    const char *first = reinterpret_cast<const char *>(m_data + start);
    const char *last = reinterpret_cast<const char *>(m_data + m_pos);
    double value = 0;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    // from_chars reports overflow and underflow with the same code and leaves value untouched, so
    // the two are told apart by hand.
    if (result.ec == std::errc::result_out_of_range) {
        // Out of range either way: find the power of ten of the leading
        // significant digit to tell overflow from underflow.
        qint64 leadingPower = 0;
        bool found = false;
        for (qsizetype i = integerStart; i < integerEnd && !found; ++i) {
            if (m_data[i] != '0') {
                leadingPower = (integerEnd - i) - 1;
                found = true;
            }
        }
        for (qsizetype i = fractionStart; i < fractionEnd && !found; ++i) {
            if (m_data[i] != '0') {
                // The first fraction digit stands for 10^-1, so 0.001 gives -2 - 1 = -3.
                leadingPower = -(i - fractionStart) - 1;
                found = true;
            }
        }
        // 1e400 gives 0 + 400 and is refused, while 0.001e-400 gives -3 - 400 and becomes zero.
        // Comparing with zero is enough because doubles reach hundreds of powers of ten either
        // way, so a number out of range is never near the dividing line.
        if (found && leadingPower + exponent > 0) {
            return false; // no finite double holds it
        }
        // An underflow keeps its sign, so -1e-400 reads as -0.0.
        value = negative ? -0.0 : 0.0;
    } else if (result.ec != std::errc() || result.ptr != last) {
        return false;
    }
    *number = value;
    return true;
}

// Compares just the literal's own bytes. In nullx the leftover x is caught by the afterValue
// state, which accepts only a comma, a matching closer or the end.
bool Reader::scanLiteral(const char *literal, std::size_t length)
{
    if (std::size_t(m_size - m_pos) < length || std::memcmp(m_data + m_pos, literal, length) != 0) {
        return false;
    }
    m_pos += qsizetype(length);
    return true;
}

// Pushes to both stacks while tracking, but only to m_kinds after a fault.
void Reader::openContainer(bool isObject)
{
    m_kinds.push_back(isObject);
    if (tracking()) {
        Frame frame;
        frame.isObject = isObject;
        m_frames.push_back(std::move(frame));
    }
}

// Hands a finished value to the innermost open container, or makes it the root when none is open.
// In skip mode the value is a placeholder, yet the entry is still counted for the size bound.
void Reader::completeValue(YouTubeAskJSONValue &&value)
{
    if (!tracking()) {
        return;
    }
    if (m_frames.empty()) {
        m_root = std::move(value);
        return;
    }
    Frame &top = m_frames.back();
    ++top.entries;
    if (m_build) {
        if (top.isObject) {
            top.members.emplace(std::move(top.pendingKey), std::move(value));
            top.pendingKey = QString();
        } else {
            top.elements.push_back(std::move(value));
        }
    }
}

// Turns the top frame into a value and completes that value in the parent.
void Reader::closeContainer()
{
    m_kinds.pop_back();
    if (!tracking()) {
        return;
    }
    // The frame must leave the stack before completeValue runs, or the container would be added to
    // itself instead of its parent.
    Frame frame = std::move(m_frames.back());
    m_frames.pop_back();
    if (m_build) {
        completeValue(frame.isObject ? YouTubeAskJSONValue::makeObject(std::move(frame.members))
                                     : YouTubeAskJSONValue::makeArray(std::move(frame.elements)));
    } else {
        completeValue(YouTubeAskJSONValue());
    }
}

// Checks a key against those already seen in the same object; equal keys in different objects do
// not clash. Call it only while tracking and directly inside an object, since it uses the top
// frame. False means duplicate.
bool Reader::acceptKey(std::string &&key)
{
    Frame &top = m_frames.back();
    bool ascii = true;
    for (const char c : key) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    QString text;
    if (!ascii || m_build) {
        text = utf16FromValidUtf8(key);
    }
    // Canonically equivalent keys are the same key.
    std::string canonical = ascii ? std::move(key) : text.normalized(QString::NormalizationForm_D).toStdString();
    if (!top.canonicalKeys.insert(std::move(canonical)).second) {
        return false;
    }
    if (m_build) {
        // The member keeps its spelling from the document; the decomposed form serves only for
        // comparison.
        top.pendingKey = std::move(text);
    }
    return true;
}

// Each state either consumes input and picks the next state or returns. Empty or blank input
// returns from the value state without being well-formed.
StrictJsonDocument Reader::run()
{
    using Kind = YouTubeAskJSONValue::Kind;
    StrictJsonDocument document;
    skipWhitespace();
    if (!atEnd()) {
        // Judged from the first byte alone, before any checking. A byte that starts no JSON value
        // also lands in number, so the kind means something only once the text proves well-formed.
        switch (current()) {
        case '{': document.rootKind = Kind::object; break;
        case '[': document.rootKind = Kind::array; break;
        case '"': document.rootKind = Kind::string; break;
        case 't':
        case 'f': document.rootKind = Kind::boolean; break;
        case 'n': document.rootKind = Kind::null; break;
        default: document.rootKind = Kind::number; break;
        }
    }

    State state = State::value;
    for (;;) {
        switch (state) {
        case State::value: {
            if (atEnd()) {
                return finished(std::move(document));
            }
            // Tested before the value is counted, and containers count as values: with a limit of
            // 2, [1,2] faults at the 2, the third value. Counting itself goes on after a fault.
            if (tracking()
                && (qint64(m_kinds.size()) > YouTubeAskJSONBounds::maximumDepth
                    || m_valueCount >= YouTubeAskJSONBounds::maximumValues)) {
                recordFault(QuorvelError::structureLimitExceeded);
            }
            ++m_valueCount;
            const unsigned char c = current();
            if (c == '"') {
                // Asked after the bounds check above, so a string that breaks a bound is scanned
                // but no longer decoded.
                if (building()) {
                    m_scratch.clear();
                    if (!scanString(&m_scratch)) {
                        return finished(std::move(document));
                    }
                    completeValue(YouTubeAskJSONValue::makeString(utf16FromValidUtf8(m_scratch)));
                } else {
                    if (!scanString(nullptr)) {
                        return finished(std::move(document));
                    }
                    completeValue(YouTubeAskJSONValue());
                }
                state = State::afterValue;
            } else if (c == '-' || isDigit(c)) {
                double number = 0;
                // Numbers are converted even when no tree is wanted, because one too large for a
                // double makes the text ill-formed.
                if (!scanNumber(&number)) {
                    return finished(std::move(document));
                }
                completeValue(YouTubeAskJSONValue::makeNumber(number));
                state = State::afterValue;
            } else if (c == 't' || c == 'f' || c == 'n') {
                const bool ok = c == 't' ? scanLiteral("true", 4) : c == 'f' ? scanLiteral("false", 5)
                                                                              : scanLiteral("null", 4);
                if (!ok) {
                    return finished(std::move(document));
                }
                completeValue(c == 'n' ? YouTubeAskJSONValue() : YouTubeAskJSONValue::makeBool(c == 't'));
                state = State::afterValue;
            } else if (c == '[' || c == '{') {
                const bool isObject = c == '{';
                ++m_pos;
                openContainer(isObject);
                skipWhitespace();
                // The only place where a closer may come without an entry before it. After a comma
                // the next state wants a key or value, so [1,] and {"a":1,} fail.
                if (!atEnd() && current() == (isObject ? '}' : ']')) {
                    ++m_pos;
                    closeContainer();
                    state = State::afterValue;
                } else {
                    state = isObject ? State::key : State::value;
                }
            } else {
                return finished(std::move(document));
            }
            break;
        }
        case State::key: {
            if (atEnd() || current() != '"') {
                return finished(std::move(document));
            }
            if (tracking()) {
                std::string key;
                if (!scanString(&key)) {
                    return finished(std::move(document));
                }
                if (!acceptKey(std::move(key))) {
                    recordFault(QuorvelError::duplicateJSONKey);
                }
            } else if (!scanString(nullptr)) {
                return finished(std::move(document));
            }
            skipWhitespace();
            if (atEnd() || current() != ':') {
                return finished(std::move(document));
            }
            ++m_pos;
            skipWhitespace();
            state = State::value;
            break;
        }
        case State::afterValue: {
            skipWhitespace();
            // No open container means that the root value is complete, and only whitespace may
            // follow it.
            if (m_kinds.empty()) {
                if (!atEnd()) {
                    return finished(std::move(document)); // trailing content
                }
                document.wellFormed = true;
                if (building()) {
                    document.root = std::move(m_root);
                }
                return finished(std::move(document));
            }
            if (atEnd()) {
                return finished(std::move(document));
            }
            // Taken from m_kinds and not from the frames, which are gone after a policy fault.
            const bool inObject = m_kinds.back();
            const unsigned char c = current();
            if (c == ',') {
                ++m_pos;
                skipWhitespace();
                // Entries are counted on completion, so the comma after the last permitted entry
                // already records the fault, before the next entry is read.
                if (tracking() && m_frames.back().entries >= YouTubeAskJSONBounds::maximumContainerEntries) {
                    recordFault(QuorvelError::structureLimitExceeded);
                }
                state = inObject ? State::key : State::value;
            } else if (c == (inObject ? '}' : ']')) {
                ++m_pos;
                closeContainer();
                state = State::afterValue;
            } else {
                return finished(std::move(document));
            }
            break;
        }
        }
    }
}

} // namespace strictjson

// Makes a fresh reader for each call, so no state passes from one document to the next.
StrictJsonDocument readStrictJson(QByteArrayView bytes, StrictJsonTree tree)
{
    return strictjson::Reader(bytes, tree == StrictJsonTree::build).run();
}

} // namespace quorvel::detail
