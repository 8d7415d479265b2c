/*
 * Splits text into headings, lists, code and paragraphs in one forward pass over its lines. Plain
 * lines collect in pending until flush joins them into a paragraph, and every other branch flushes
 * first, which keeps the blocks in source order. The first test that matches a line decides its
 * kind, so the order of the branches matters. Inline markup stays in the block text untouched.
 */
#include "MarkdownBlocks.h"

#include <QRegularExpression>

namespace tamro {

namespace {

// "- - -" compacts to "---" and passes; "--" is too short and "-*-" mixes marks. The caller must
// test this before listItem, which would take "- - -" for an item.
bool isThematicBreak(const QString &trimmed)
{
    QString compact = trimmed;
    compact.remove(u' ');
    if (compact.size() < 3)
        return false;
    const QChar first = compact.front();
    if (first != u'-' && first != u'*' && first != u'_')
        return false;
    return std::all_of(compact.cbegin(), compact.cend(), [first](QChar c) { return c == first; });
}

// The item text of a list line ("- x", "* x", "+ x", "12. x"), if it is one.
std::optional<QString> listItem(const QString &trimmed)
{
    static const QRegularExpression numbered(QStringLiteral(R"(^\d+\.\s+)"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    if (trimmed.startsWith(QLatin1String("- ")) || trimmed.startsWith(QLatin1String("* "))
        || trimmed.startsWith(QLatin1String("+ ")))
        return trimmed.sliced(2);
    // For "12. x" the match covers "12. " and ends at 4, leaving "x". A marker with nothing after
    // it has lost its space to trimming and is no item.
    const QRegularExpressionMatch match = numbered.match(trimmed);
    if (match.hasMatch())
        return trimmed.sliced(match.capturedEnd());
    return std::nullopt;
}

} // namespace

QList<MarkdownBlock> parseMarkdownBlocks(const QString &markdown, qsizetype *steps)
{
    QString text = markdown;
    // The pairs go first; otherwise each "\r\n" would turn into two newlines, and the empty line
    // between them would split paragraphs.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList lines = text.split(u'\n');

    QList<MarkdownBlock> blocks;
    QStringList pending;
    qsizetype counted = 0;
    auto flush = [&] {
        if (pending.isEmpty())
            return;
        blocks.append({MarkdownBlock::Kind::paragraph, 0, pending.join(u' '), {}});
        pending.clear();
    };

    qsizetype i = 0;
    while (i < lines.size()) {
        ++counted;
        const QString trimmed = lines[i].trimmed();
        if (trimmed.isEmpty()) {
            flush();
            ++i;
        } else if (trimmed.startsWith(QLatin1String("<!--"))) {
            flush();
            // Starts on the opening line itself, so a one-line comment ends at once. Text after
            // the end marker on its line is dropped, and a comment that is never closed takes the
            // rest of the input.
            while (i < lines.size() && !lines[i].contains(QLatin1String("-->"))) {
                ++i;
                ++counted;
            }
            ++i;
        } else if (const QString lower = trimmed.toLower();
                   lower == QLatin1String("<br>") || lower == QLatin1String("<br/>")
                   || lower == QLatin1String("<br />")) {
            flush();
            ++i;
        } else if (isThematicBreak(trimmed)) {
            flush();
            ++i;
        } else if (trimmed.startsWith(QLatin1String("### ")) || trimmed.startsWith(QLatin1String("## "))
                   || trimmed.startsWith(QLatin1String("# "))) {
            flush();
            const int level = trimmed.startsWith(QLatin1String("### ")) ? 3
                : trimmed.startsWith(QLatin1String("## "))              ? 2
                                                                        : 1;
            // Drops the hashes and the space: "## Title" has level 2, and sliced(3) gives "Title".
            // Four or more hashes match no branch and stay paragraph text.
            blocks.append({MarkdownBlock::Kind::heading, level, trimmed.sliced(level + 1), {}});
            ++i;
        } else if (const std::optional<QString> first = listItem(trimmed)) {
            flush();
            QStringList items{*first};
            ++i;
            while (i < lines.size()) {
                ++counted;
                const std::optional<QString> next = listItem(lines[i].trimmed());
                // The line that ends the list isn't consumed; the outer loop reads it again and so
                // counts it a second time.
                if (!next)
                    break;
                items.append(*next);
                ++i;
            }
            blocks.append({MarkdownBlock::Kind::list, 0, {}, items});
        } else if (trimmed.startsWith(QLatin1String("```"))) {
            flush();
            QStringList code;
            ++i;
            while (i < lines.size() && !lines[i].trimmed().startsWith(QLatin1String("```"))) {
                ++counted;
                // Takes the untrimmed line, because indentation matters in code.
                code.append(lines[i]);
                ++i;
            }
            // Steps over the closing fence. Without one, i ends up one past the line count, which
            // the outer condition tolerates.
            ++i;
            blocks.append({MarkdownBlock::Kind::code, 0, code.join(u'\n'), {}});
        } else {
            pending.append(trimmed);
            ++i;
        }
    }
    flush();
    // Overwrites the caller's value, whereas the inline parser adds to it.
    if (steps)
        *steps = counted;
    return blocks;
}

} // namespace tamro
