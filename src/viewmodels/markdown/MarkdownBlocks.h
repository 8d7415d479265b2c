#pragma once

// The block structure of short Markdown texts (release notes, answers):
// headings of level 1 to 3, paragraphs, flat lists and fenced code. A small
// line-based reader, not a full Markdown implementation; the text inside a
// block goes through the inline reader (InlineMarkdown.h).

#include <QList>
#include <QString>
#include <QStringList>

namespace tamro {

struct MarkdownBlock
{
    enum class Kind { heading, paragraph, list, code };
    Kind kind = Kind::paragraph;
    // 1 to 3 for headings, 0 otherwise.
    int level = 0;
    // The heading's or paragraph's inline text, or the code verbatim.
    QString text;
    // A list's item texts; numbered and bulleted items alike.
    QStringList items;

    friend bool operator==(const MarkdownBlock &, const MarkdownBlock &) = default;
};

// One forward pass over the lines; `steps`, when given, counts the lines
// examined (each at most twice: once where a list ends).
QList<MarkdownBlock> parseMarkdownBlocks(const QString &markdown, qsizetype *steps = nullptr);

} // namespace tamro
