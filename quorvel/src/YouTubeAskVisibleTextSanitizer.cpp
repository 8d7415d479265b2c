#include <quorvel/YouTubeAskVisibleTextSanitizer.h>

#include <quorvel/YouTubeAskLimits.h>

#include "SanitizerWork.h"
#include "TextMetrics.h"

#include <array>
#include <string>

namespace quorvel {

// Every step is a hand-written scanner with the meaning of its regular
// expression (case-insensitive, leftmost match, non-overlapping, left to
// right), so hostile text can never make a pattern backtrack.
namespace sanitizer {
namespace {

using Text = std::u32string;

inline void countVisit() noexcept
{
    ++detail::sanitizerScalarVisits;
}

bool isBidirectionalControl(char32_t c) noexcept
{
    switch (c) {
    case 0x061C: case 0x200E: case 0x200F: case 0x202A: case 0x202B: case 0x202C:
    case 0x202D: case 0x202E: case 0x2066: case 0x2067: case 0x2068: case 0x2069:
        return true;
    default:
        return false;
    }
}

// White space as the patterns' \s sees it.
bool isPatternSpace(char32_t c) noexcept
{
    return detail::isWhitespaceOrNewline(c);
}

// Letters compared case-insensitively, with Unicode case folding: U+017F (long s)
// folds to "s" and U+212A (Kelvin sign) to "k".
bool foldsTo(char32_t c, char lower) noexcept
{
    if (c == char32_t(lower) || c == char32_t(lower - 'a' + 'A')) {
        return true;
    }
    return (lower == 's' && c == 0x017F) || (lower == 'k' && c == 0x212A);
}

// Length of "http://" or "https://" (either case) starting at pos, 0 if none.
qsizetype schemeLength(const Text &text, qsizetype pos) noexcept
{
    const qsizetype n = qsizetype(text.size());
    if (n - pos < 7 || !foldsTo(text[pos], 'h') || !foldsTo(text[pos + 1], 't') || !foldsTo(text[pos + 2], 't')
        || !foldsTo(text[pos + 3], 'p')) {
        return 0;
    }
    qsizetype at = pos + 4;
    if (foldsTo(text[at], 's')) {
        ++at;
    }
    if (n - at < 3 || text[at] != U':' || text[at + 1] != U'/' || text[at + 2] != U'/') {
        return 0;
    }
    return at + 3 - pos;
}

// First position at or after `from` whose scalar stops a run. Queries that
// never go backwards cost linear time in all: a scanned stretch is not scanned again.
template <typename IsStop>
class RunEndFinder
{
public:
    RunEndFinder(const Text &text, IsStop isStop) : m_text(text), m_isStop(isStop) {}

    qsizetype operator()(qsizetype from)
    {
        if (from >= m_from && from <= m_end && m_from >= 0) {
            return m_end;
        }
        qsizetype at = from;
        const qsizetype n = qsizetype(m_text.size());
        while (at < n && !m_isStop(m_text[at])) {
            countVisit();
            ++at;
        }
        m_from = from;
        m_end = at;
        return at;
    }

private:
    const Text &m_text;
    IsStop m_isStop;
    qsizetype m_from = -1;
    qsizetype m_end = -1;
};

template <typename IsStop>
RunEndFinder<IsStop> makeFinder(const Text &text, IsStop isStop)
{
    return RunEndFinder<IsStop>(text, isStop);
}

void appendPlaceholder(Text &out, const QString &placeholder)
{
    for (const QChar c : placeholder) {
        out.push_back(c.unicode());
    }
}

// Index just past the terminator (BEL, or ESC followed by a backslash) of a
// string sequence whose body starts at `from`; the end of the text without one.
qsizetype skipStringSequence(const Text &text, qsizetype from) noexcept
{
    const qsizetype n = qsizetype(text.size());
    for (qsizetype i = from; i < n; ++i) {
        countVisit();
        if (text[i] == 0x07) {
            return i + 1;
        }
        if (text[i] == 0x1B && i + 1 < n && text[i + 1] == U'\\') {
            return i + 2;
        }
    }
    return n;
}

// Index just past the final byte (U+0040-U+007E) of a control sequence.
qsizetype skipControlSequence(const Text &text, qsizetype from) noexcept
{
    const qsizetype n = qsizetype(text.size());
    for (qsizetype i = from; i < n; ++i) {
        countVisit();
        if (text[i] >= 0x40 && text[i] <= 0x7E) {
            return i + 1;
        }
    }
    return n;
}

Text removingTerminalAndControlSequences(const Text &text)
{
    Text out;
    out.reserve(text.size());
    const qsizetype n = qsizetype(text.size());
    qsizetype i = 0;
    while (i < n) {
        countVisit();
        const char32_t c = text[i];
        if (c == 0x90 || c == 0x98 || c == 0x9D || c == 0x9E || c == 0x9F) {
            i = skipStringSequence(text, i + 1);
        } else if (c == 0x9B) {
            i = skipControlSequence(text, i + 1);
        } else if (c == 0x1B) {
            if (i + 1 >= n) {
                i = n;
            } else {
                const char32_t next = text[i + 1];
                if (next == U'P' || next == U'X' || next == U']' || next == U'^' || next == U'_') {
                    i = skipStringSequence(text, i + 2);
                } else if (next == U'[') {
                    i = skipControlSequence(text, i + 2);
                } else {
                    i += 2;
                }
            }
        } else {
            if (!isBidirectionalControl(c) && (c == 0x09 || c == 0x0A || (c >= 0x20 && (c < 0x7F || c > 0x9F)))) {
                out.push_back(c);
            }
            ++i;
        }
    }
    return out;
}

// \[([^\]\r\n]{1,500})\]\(\s*https?://[^\s)]+\s*\)  ->  $1
Text replacingMarkdownLinks(const Text &text)
{
    constexpr qsizetype maximumLabel = 500;
    const qsizetype n = qsizetype(text.size());
    auto labelEnd = makeFinder(text, [](char32_t c) { return c == U']' || c == U'\r' || c == U'\n'; });
    auto spaceEnd = makeFinder(text, [](char32_t c) { return !isPatternSpace(c); });
    auto targetEnd = makeFinder(text, [](char32_t c) { return c == U')' || isPatternSpace(c); });
    auto closingSpaceEnd = makeFinder(text, [](char32_t c) { return !isPatternSpace(c); });

    Text out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < n) {
        countVisit();
        qsizetype matchEnd = -1;
        qsizetype labelStop = 0;
        if (text[i] == U'[') {
            labelStop = labelEnd(i + 1);
            const qsizetype labelLength = labelStop - (i + 1);
            if (labelLength >= 1 && labelLength <= maximumLabel && labelStop + 1 < n && text[labelStop] == U']'
                && text[labelStop + 1] == U'(') {
                const qsizetype schemeAt = spaceEnd(labelStop + 2);
                const qsizetype scheme = schemeAt < n ? schemeLength(text, schemeAt) : 0;
                if (scheme > 0) {
                    const qsizetype targetStart = schemeAt + scheme;
                    const qsizetype targetStop = targetEnd(targetStart);
                    if (targetStop > targetStart) {
                        const qsizetype closeAt = closingSpaceEnd(targetStop);
                        if (closeAt < n && text[closeAt] == U')') {
                            matchEnd = closeAt + 1;
                        }
                    }
                }
            }
        }
        if (matchEnd >= 0) {
            out.append(text, std::size_t(i + 1), std::size_t(labelStop - (i + 1)));
            i = matchEnd;
        } else {
            out.push_back(text[i]);
            ++i;
        }
    }
    return out;
}

bool isBareLinkStop(char32_t c) noexcept
{
    switch (c) {
    case U'<': case U'>': case U'(': case U')': case U'[': case U']': case U'{': case U'}':
        return true;
    default:
        return isPatternSpace(c);
    }
}

// <https?://[^\s<>]+>
Text replacingAngleBracketLinks(const Text &text, const QString &placeholder)
{
    const qsizetype n = qsizetype(text.size());
    auto targetEnd = makeFinder(text, [](char32_t c) { return c == U'<' || c == U'>' || isPatternSpace(c); });
    Text out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < n) {
        countVisit();
        if (text[i] == U'<') {
            const qsizetype scheme = schemeLength(text, i + 1);
            if (scheme > 0) {
                const qsizetype targetStart = i + 1 + scheme;
                const qsizetype targetStop = targetEnd(targetStart);
                if (targetStop > targetStart && targetStop < n && text[targetStop] == U'>') {
                    appendPlaceholder(out, placeholder);
                    i = targetStop + 1;
                    continue;
                }
            }
        }
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

// https?://[^\s<>()\[\]{}]+
Text replacingBareLinks(const Text &text, const QString &placeholder)
{
    const qsizetype n = qsizetype(text.size());
    Text out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < n) {
        countVisit();
        const qsizetype scheme = foldsTo(text[i], 'h') ? schemeLength(text, i) : 0;
        if (scheme > 0) {
            qsizetype end = i + scheme;
            while (end < n && !isBareLinkStop(text[end])) {
                countVisit();
                ++end;
            }
            if (end > i + scheme) {
                appendPlaceholder(out, placeholder);
                i = end;
                continue;
            }
        }
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

// Under case-insensitive matching [A-Za-z0-9_] also takes U+017F and U+212A.
bool isWordScalar(char32_t c) noexcept
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_'
        || c == 0x017F || c == 0x212A;
}

// (?<![A-Za-z0-9_])www\.[^\s<>()\[\]{}]+
Text replacingHostLinks(const Text &text, const QString &placeholder)
{
    const qsizetype n = qsizetype(text.size());
    Text out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < n) {
        countVisit();
        if (n - i >= 5 && foldsTo(text[i], 'w') && foldsTo(text[i + 1], 'w') && foldsTo(text[i + 2], 'w')
            && text[i + 3] == U'.' && (i == 0 || !isWordScalar(text[i - 1]))) {
            qsizetype end = i + 4;
            while (end < n && !isBareLinkStop(text[end])) {
                countVisit();
                ++end;
            }
            if (end > i + 4) {
                appendPlaceholder(out, placeholder);
                i = end;
                continue;
            }
        }
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

bool isTokenScalar(char32_t c) noexcept
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'-'
        || c == U'.' || c == U'_' || c == U'=';
}

bool isHexDigit(char32_t c) noexcept
{
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}

bool isUUIDLike(const char32_t *token, qsizetype length) noexcept
{
    static constexpr std::array<qsizetype, 5> groupLengths = {8, 4, 4, 4, 12};
    std::size_t group = 0;
    qsizetype groupLength = 0;
    for (qsizetype i = 0; i < length; ++i) {
        countVisit();
        if (token[i] == U'-') {
            if (group >= groupLengths.size() || groupLength != groupLengths[group]) {
                return false;
            }
            ++group;
            groupLength = 0;
        } else if (isHexDigit(token[i])) {
            ++groupLength;
        } else {
            return false;
        }
    }
    return group == groupLengths.size() - 1 && groupLength == groupLengths.back();
}

bool isLikelyOpaqueIdentifier(const char32_t *token, qsizetype length) noexcept
{
    if (isUUIDLike(token, length)) {
        return true;
    }
    std::array<qsizetype, 128> counts{};
    qsizetype n = 0;
    bool allHex = true;
    for (qsizetype i = 0; i < length; ++i) {
        countVisit();
        const char32_t c = token[i];
        if (c == U'=') {
            continue;
        }
        ++counts[c];
        ++n;
        allHex = allHex && isHexDigit(c);
    }
    if (n < 48) {
        return false;
    }
    qsizetype distinct = 0;
    qsizetype maxCount = 0;
    bool lower = false;
    bool upper = false;
    bool digit = false;
    bool other = false;
    for (std::size_t c = 0; c < counts.size(); ++c) {
        if (counts[c] == 0) {
            continue;
        }
        ++distinct;
        maxCount = std::max(maxCount, counts[c]);
        if (c >= 'a' && c <= 'z') {
            lower = true;
        } else if (c >= 'A' && c <= 'Z') {
            upper = true;
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else {
            other = true;
        }
    }
    if (allHex && distinct >= 8) {
        return true;
    }
    const int classes = int(lower) + int(upper) + int(digit) + int(other);
    if (distinct >= 12 && classes >= 2 && n >= 4 * maxCount) {
        return true;
    }
    return n >= 64 && distinct >= 16 && n >= 5 * maxCount;
}

Text replacingHighEntropyIdentifiers(const Text &text, const QString &placeholder)
{
    const qsizetype n = qsizetype(text.size());
    Text out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < n) {
        countVisit();
        if (!isTokenScalar(text[i])) {
            out.push_back(text[i]);
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && isTokenScalar(text[end])) {
            countVisit();
            ++end;
        }
        if (isLikelyOpaqueIdentifier(text.data() + i, end - i)) {
            appendPlaceholder(out, placeholder);
        } else {
            out.append(text, std::size_t(i), std::size_t(end - i));
        }
        i = end;
    }
    return out;
}

Text toScalars(const QString &text)
{
    Text scalars;
    scalars.reserve(std::size_t(text.size()));
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = text.at(i).unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            scalars.push_back(QChar::surrogateToUcs4(unit, text.at(i + 1).unicode()));
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            scalars.push_back(0xFFFD); // not a scalar; never reaches the screen as one
        } else {
            scalars.push_back(unit);
        }
    }
    return scalars;
}

} // namespace

std::optional<QString> sanitize(const QString &input)
{
    Text text = removingTerminalAndControlSequences(toScalars(input));
    text = replacingMarkdownLinks(text);
    const QString &link = YouTubeAskVisibleTextSanitizer::linkPlaceholder();
    text = replacingAngleBracketLinks(text, link);
    text = replacingBareLinks(text, link);
    text = replacingHostLinks(text, link);
    text = replacingHighEntropyIdentifiers(text, YouTubeAskVisibleTextSanitizer::opaquePlaceholder());
    qsizetype begin = 0;
    qsizetype end = qsizetype(text.size());
    while (begin < end && detail::isWhitespaceOrNewline(text[std::size_t(begin)])) {
        ++begin;
    }
    while (end > begin && detail::isWhitespaceOrNewline(text[std::size_t(end - 1)])) {
        --end;
    }
    if (begin == end) {
        return std::nullopt;
    }
    // Not QString::fromUcs4: it would take a leading U+FEFF for a byte-order mark and drop it.
    qsizetype units = end - begin;
    for (qsizetype i = begin; i < end; ++i) {
        units += QChar::requiresSurrogates(text[std::size_t(i)]) ? 1 : 0;
    }
    QString result(units, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (qsizetype i = begin; i < end; ++i) {
        const char32_t scalar = text[std::size_t(i)];
        if (QChar::requiresSurrogates(scalar)) {
            *out++ = QChar::highSurrogate(scalar);
            *out++ = QChar::lowSurrogate(scalar);
        } else {
            *out++ = char16_t(scalar);
        }
    }
    return result;
}

} // namespace sanitizer

const QString &YouTubeAskVisibleTextSanitizer::linkPlaceholder()
{
    static const QString placeholder = QStringLiteral("[link omitted]");
    return placeholder;
}

const QString &YouTubeAskVisibleTextSanitizer::opaquePlaceholder()
{
    static const QString placeholder = QStringLiteral("[opaque omitted]");
    return placeholder;
}

std::optional<YouTubeAskSanitizedText> YouTubeAskVisibleTextSanitizer::sanitizeAnswer(const QString &text)
{
    std::optional<QString> clean = sanitizer::sanitize(text);
    if (!clean) {
        return std::nullopt;
    }
    bool truncated = false;
    QString kept = detail::leadingGraphemes(*clean, YouTubeAskLimits::maximumAnswerCharacters, &truncated);
    return YouTubeAskSanitizedText{std::move(kept), truncated};
}

std::optional<YouTubeAskSanitizedText> YouTubeAskVisibleTextSanitizer::sanitizeChipLabel(const QString &text)
{
    std::optional<QString> clean = sanitizer::sanitize(text);
    if (!clean || detail::exceedsGraphemes(*clean, YouTubeAskLimits::maximumChipCharacters)) {
        return std::nullopt;
    }
    return YouTubeAskSanitizedText{std::move(*clean), false};
}

} // namespace quorvel
