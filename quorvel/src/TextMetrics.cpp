#include "TextMetrics.h"

#include <QtCore/QChar>
#include <QtCore/QTextBoundaryFinder>

namespace quorvel::detail {

qsizetype graphemeBoundary(const QString &text, qsizetype n)
{
    if (n <= 0) {
        return 0;
    }
    // A boundary depends only on what precedes it and the code point after
    // it, so boundaries found inside a prefix hold for the whole text; only
    // the prefix's own end is not one. Grow the prefix until the n-th
    // boundary falls inside it. The prefix never ends between the two halves
    // of a surrogate pair: the finder would read a lone half there and break
    // before it, inside a character of the whole text.
    const auto windowOf = [&text](qsizetype size) {
        size = std::min(text.size(), size);
        if (size < text.size() && text.at(size - 1).isHighSurrogate() && text.at(size).isLowSurrogate()) {
            ++size;
        }
        return size;
    };
    qsizetype window = windowOf(n * 4 + 64);
    for (;;) {
        const bool whole = window == text.size();
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), window);
        qsizetype found = 0;
        qsizetype position = 0;
        while (found < n) {
            position = finder.toNextBoundary();
            if (position == -1) {
                break;
            }
            ++found;
        }
        if (found == n && (position < window || whole)) {
            return position;
        }
        if (whole) {
            return -1;
        }
        window = windowOf(window * 2);
    }
}

QString leadingGraphemes(const QString &text, qsizetype limit, bool *truncated)
{
    *truncated = false;
    if (text.size() <= limit) {
        return text;
    }
    const qsizetype boundary = graphemeBoundary(text, limit);
    if (boundary == -1 || boundary >= text.size()) {
        return text;
    }
    *truncated = true;
    return text.left(boundary);
}

bool isWhitespaceOrNewline(char32_t scalar) noexcept
{
    if (scalar < 0x80) {
        return scalar == 0x20 || (scalar >= 0x09 && scalar <= 0x0D);
    }
    if (scalar == 0x85) {
        return true;
    }
    switch (QChar::category(scalar)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString trimmedWhitespaceAndNewlines(const QString &text)
{
    // Every such character lies in the basic plane, so units can be tested one by one.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhitespaceOrNewline(text.at(begin).unicode())) {
        ++begin;
    }
    while (end > begin && isWhitespaceOrNewline(text.at(end - 1).unicode())) {
        --end;
    }
    if (begin == 0 && end == text.size()) {
        return text;
    }
    return text.sliced(begin, end - begin);
}

} // namespace quorvel::detail
