#pragma once

#include <QtCore/QString>

namespace quorvel::detail {

// Position just past the n-th user-perceived character (extended grapheme
// cluster), or -1 when the text holds fewer. Costs what the first n
// characters need, not the whole text.
qsizetype graphemeBoundary(const QString &text, qsizetype n);

inline bool exceedsGraphemes(const QString &text, qsizetype limit)
{
    // A cluster holds at least one UTF-16 unit, so short texts need no count.
    return text.size() > limit && graphemeBoundary(text, limit + 1) != -1;
}

// The first `limit` characters of the text; `truncated` tells whether anything was cut.
QString leadingGraphemes(const QString &text, qsizetype limit, bool *truncated);

// White space and line breaks: general categories Zs, Zl, Zp, and U+0009-U+000D, U+0085.
bool isWhitespaceOrNewline(char32_t scalar) noexcept;

QString trimmedWhitespaceAndNewlines(const QString &text);

} // namespace quorvel::detail
