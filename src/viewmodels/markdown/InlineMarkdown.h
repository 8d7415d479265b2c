#pragma once

// Inline Markdown (emphasis, strong, strikethrough, code spans, links) read
// by md4c into styled runs, and written into a text document run by run.
// Nothing here parses HTML: raw HTML stays literal text, images become their
// alt text, and only http, https and mailto links are kept.

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class QTextCursor;
class QTextCharFormat;

namespace tamro {

struct InlineRun
{
    QString text;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool code = false;
    // Empty unless the run is a followable link.
    QUrl link;

    bool sameStyle(const InlineRun &other) const
    {
        return bold == other.bold && italic == other.italic && strike == other.strike && code == other.code
            && link == other.link;
    }
    friend bool operator==(const InlineRun &, const InlineRun &) = default;
};

// The runs of a text that md4c reads as exactly one paragraph; nothing for
// any other structure. `steps`, when given, gains the callbacks md4c made.
std::optional<QList<InlineRun>> parseInlineParagraph(const QString &text, qsizetype *steps = nullptr);

// The runs of one block's text. Text that reads as another block ("1) x",
// "> x", "#### x") is read again with its marker escaped; when that still is
// no paragraph, or renders empty, the text is one plain run.
QList<InlineRun> inlineMarkdownRuns(const QString &text, qsizetype *steps = nullptr);

// Whether a link may be shown and opened: http(s) with a host, or mailto.
bool isFollowableLink(const QUrl &url);

// Inserts the runs at the cursor over `base`: bold, italic, strike-out, a
// fixed-pitch family for code, and anchors in `linkColor` for links.
void insertInlineRuns(QTextCursor &cursor, const QList<InlineRun> &runs, const QTextCharFormat &base,
                      const QString &linkColor);

} // namespace tamro
