/*
 * Turns a Markdown answer into code and prose segments, plain text, or the content of a
 * QTextDocument. Segments and blocks use the same line splitting and fence reading, so they agree
 * on where code starts; plainText() and fill() both build on blocks() and send inline markup
 * through inlineRuns(). Of the two classes at the end, the first recomputes its values in its
 * setters, while the second fills a document: at once for a new text or document, queued for style
 * changes, and not before QML has completed it.
 */
#include "YouTubeAskMarkdown.h"

#include <QColor>
#include <QFont>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLength>
#include <QVariantMap>

namespace tamro {

namespace YouTubeAskMarkdown {

namespace {

// Anything may follow the backticks, so "```cpp" is a fence too. The same test finds the closing
// line.
bool isFence(const QString &trimmed)
{
    return trimmed.startsWith(QLatin1String("```"));
}

// The code of the fence opening at `lines[i]`, up to its closing fence or the
// end; `i` moves past the closing fence.
QString fencedCode(const QStringList &lines, qsizetype &i)
{
    QStringList code;
    // Skips the opening line together with any language name on it.
    ++i;
    // Only the fence test trims; the stored lines keep their indentation.
    while (i < lines.size() && !isFence(lines[i].trimmed()))
        code << lines[i++];
    // If the answer ends before the fence closes, `i` is already at the end and the code read so
    // far is kept.
    if (i < lines.size())
        ++i;
    return code.join(u'\n');
}

// "## Steps" gives level 2 and "Steps"; "#tag" and seven hashes give nothing.
std::optional<std::pair<int, QString>> heading(const QString &t)
{
    int level = 0;
    while (level < t.size() && t[level] == u'#')
        ++level;
    // The size test must precede the read of t[level], which would be out of range for a line of
    // hashes alone.
    if (level < 1 || level > 6 || t.size() <= level + 1 || t[level] != u' ')
        return std::nullopt;
    return std::pair{level, t.mid(level + 1)};
}

// Spaces are ignored, so "- - -" counts. blocks() has to try this before unorderedItem(), which
// would read that line as an item with the text "- -".
bool isThematicBreak(const QString &t)
{
    QString compact = t;
    compact.remove(u' ');
    if (compact.size() < 3)
        return false;
    const QChar first = compact[0];
    if (first != u'-' && first != u'*' && first != u'_')
        return false;
    return std::all_of(compact.cbegin(), compact.cend(), [first](QChar c) { return c == first; });
}

std::optional<QString> unorderedItem(const QString &t)
{
    if (t.size() > 2 && t[1] == u' ' && (t[0] == u'-' || t[0] == u'*' || t[0] == u'+'))
        return t.mid(2);
    return std::nullopt;
}

std::optional<OrderedListItem> orderedItem(const QString &t)
{
    // Whitespace must follow the dot: "12. Rinse" gives 12 and "Rinse", while "1.5 cups" is no
    // item.
    static const QRegularExpression marker(QStringLiteral("^(\\d+)\\.\\s+"));
    const QRegularExpressionMatch match = marker.match(t);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = match.captured(1).toLongLong(&ok, 10);
    const QString text = t.mid(match.capturedLength(0));
    // A number too large for 64 bits fails the conversion, and the line is then handled as
    // ordinary text.
    if (!ok || text.isEmpty())
        return std::nullopt;
    return OrderedListItem{number, text};
}

std::optional<QString> quoteLine(const QString &t)
{
    if (t.startsWith(QLatin1String("> ")))
        return t.mid(2);
    return std::nullopt;
}

QString runsText(const QList<InlineRun> &runs)
{
    QString out;
    for (const InlineRun &run : runs)
        out += run.text;
    return out;
}

QString inlineText(const QString &text)
{
    return runsText(inlineRuns(text));
}

// The answer's lines, whatever its line ends.
QStringList answerLines(const QString &answer)
{
    QString text = answer;
    // Pairs go first: replacing lone carriage returns beforehand would turn each pair into two
    // line ends, and the blank line between them would split paragraphs.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text.split(u'\n');
}

} // namespace

// Reads the lines once, trying the block kinds in a fixed order with plain text last. Each other
// branch flushes the open paragraph before it appends, which keeps the blocks in source order, and
// each branch moves `i` forward, so the loop ends.
QList<Block> blocks(const QString &answer)
{
    const QStringList lines = answerLines(answer);

    QList<Block> out;
    QStringList paragraph;
    // Adjacent text lines form one paragraph joined by spaces: "a" and "b" become "a b". With
    // nothing gathered it does nothing, so repeated blank lines add no blocks.
    const auto flush = [&] {
        if (paragraph.isEmpty())
            return;
        out.append(Block{Block::Kind::paragraph, 0, paragraph.join(u' '), {}, {}});
        paragraph.clear();
    };

    qsizetype i = 0;
    while (i < lines.size()) {
        const QString t = lines[i].trimmed();
        if (t.isEmpty()) {
            flush();
            ++i;
        } else if (isFence(t)) {
            flush();
            out.append(Block{Block::Kind::codeBlock, 0, fencedCode(lines, i), {}, {}});
        } else if (const auto h = heading(t)) {
            flush();
            out.append(Block{Block::Kind::heading, h->first, h->second, {}, {}});
            ++i;
        } else if (isThematicBreak(t)) {
            flush();
            out.append(Block{Block::Kind::thematicBreak, 0, {}, {}, {}});
            ++i;
        } else if (const auto first = unorderedItem(t)) {
            flush();
            Block list{Block::Kind::unorderedList, 0, {}, {*first}, {}};
            ++i;
            // Takes only directly following items. The line that ends the list is not consumed;
            // the outer loop classifies it, so items after a blank line form a new list.
            while (i < lines.size()) {
                const auto item = unorderedItem(lines[i].trimmed());
                if (!item)
                    break;
                list.items << *item;
                ++i;
            }
            out.append(list);
        } else if (const auto firstItem = orderedItem(t)) {
            flush();
            // Items keep the numbers they were written with: "3." followed by "7." stays 3 and 7.
            Block list{Block::Kind::orderedList, 0, {}, {}, {*firstItem}};
            ++i;
            while (i < lines.size()) {
                const auto item = orderedItem(lines[i].trimmed());
                if (!item)
                    break;
                list.orderedItems << *item;
                ++i;
            }
            out.append(list);
        } else if (const auto quote = quoteLine(t)) {
            flush();
            QStringList parts{*quote};
            ++i;
            while (i < lines.size()) {
                const auto next = quoteLine(lines[i].trimmed());
                if (!next)
                    break;
                parts << *next;
                ++i;
            }
            out.append(Block{Block::Kind::blockQuote, 0, parts.join(u' '), {}, {}});
        } else {
            paragraph << t;
            ++i;
        }
    }
    flush();
    return out;
}

QList<InlineRun> inlineRuns(const QString &text)
{
    // A link's label joins the text around it.
    QList<InlineRun> runs;
    for (InlineRun run : inlineMarkdownRuns(text)) {
        // Cleared before the comparison, so no run in the result carries a link, whether it is
        // merged or appended.
        run.link = QUrl();
        if (!runs.isEmpty() && runs.last().sameStyle(run))
            runs.last().text += run.text;
        else
            runs.append(std::move(run));
    }
    return runs;
}

// "Try:", a fenced "x = 1" and "Done" give three segments: prose, code, prose. An unclosed fence
// makes the rest of the answer code.
QList<Segment> segments(const QString &answer)
{
    const QStringList lines = answerLines(answer);

    QList<Segment> out;
    QStringList prose;
    const auto flush = [&] {
        const QString joined = prose.join(u'\n');
        // Blank lines alone, as between two fences, make no segment; other prose keeps its line
        // breaks and its spaces.
        if (!joined.trimmed().isEmpty())
            out.append(Segment{false, joined});
        prose.clear();
    };
    // The fence rule of blocks(): a fence starts code wherever it stands.
    qsizetype i = 0;
    while (i < lines.size()) {
        if (!isFence(lines[i].trimmed())) {
            prose << lines[i++];
            continue;
        }
        flush();
        out.append(Segment{true, fencedCode(lines, i)});
    }
    flush();
    return out;
}

// Writes one part per block, separated by line ends, with the inline markup removed.
QString plainText(const QString &answer, bool wasTruncated)
{
    QStringList parts;
    for (const Block &block : blocks(answer)) {
        QString part;
        switch (block.kind) {
        case Block::Kind::heading:
        case Block::Kind::paragraph:
        case Block::Kind::blockQuote: part = inlineText(block.text); break;
        case Block::Kind::unorderedList: {
            QStringList items;
            for (const QString &item : block.items)
                items << inlineText(item);
            // Bullets share a line: "Rinse" and "Dry" become "Rinse. Dry". Numbered items get a
            // line each.
            part = items.join(QLatin1String(". "));
            break;
        }
        case Block::Kind::orderedList: {
            QStringList items;
            for (const OrderedListItem &item : block.orderedItems)
                items << QString::number(item.number) + QLatin1String(". ") + inlineText(item.text);
            part = items.join(u'\n');
            break;
        }
        // Code skips inlineText(), which could take asterisks or underscores in it for markup.
        case Block::Kind::codeBlock: part = block.text; break;
        case Block::Kind::thematicBreak: break;
        }
        // A thematic break leaves the part empty and so adds no blank line.
        if (!part.isEmpty())
            parts << part;
    }
    QString out = parts.join(u'\n');
    // The ellipsis follows the last character directly, with no line end between them.
    if (wasTruncated)
        out += QChar(0x2026);
    return out;
}

namespace {

// Carries the cursor and derives the text formats from the style. The style is held by reference,
// so a Writer must not outlive the one passed to fill().
struct Writer
{
    QTextCursor cursor;
    const DocumentStyle &style;
    bool first = true;

    QTextCharFormat base() const
    {
        QTextCharFormat format;
        format.setFontPointSize(style.pointSize);
        // An empty colour leaves the foreground unset instead of setting an invalid colour.
        if (!style.textColor.isEmpty())
            format.setForeground(QColor(style.textColor));
        return format;
    }
    QTextCharFormat secondary() const
    {
        QTextCharFormat format = base();
        if (!style.secondaryColor.isEmpty())
            format.setForeground(QColor(style.secondaryColor));
        return format;
    }
    QTextBlockFormat blockFormat(qreal bottomMargin = 10) const
    {
        QTextBlockFormat format;
        format.setBottomMargin(bottomMargin);
        // With LineDistanceHeight the 2 is extra space between lines, not the height of a line.
        format.setLineHeight(2, QTextBlockFormat::LineDistanceHeight);
        return format;
    }
    void newBlock(const QTextBlockFormat &format, const QTextCharFormat &charFormat)
    {
        // Even a cleared QTextDocument holds one empty block. The first content reuses it;
        // inserting a block here would leave a blank line at the top.
        if (first) {
            cursor.setBlockFormat(format);
            cursor.setBlockCharFormat(charFormat);
            first = false;
        } else {
            cursor.insertBlock(format, charFormat);
        }
    }
    void runs(const QString &text, const QTextCharFormat &over)
    {
        insertInlineRuns(cursor, inlineRuns(text), over, QString());
    }
};

} // namespace

// Replaces the whole content of the document, one text block or more for each Markdown block.
void fill(QTextDocument *document, const QString &answer, bool, const DocumentStyle &style)
{
    document->clear();
    QFont font = document->defaultFont();
    font.setPointSizeF(style.pointSize);
    document->setDefaultFont(font);
    Writer w{QTextCursor(document), style};
    // Groups the insertions into one edit, so the document is not laid out anew after each of
    // them; endEditBlock() below must match it.
    w.cursor.beginEditBlock();
    const QList<Block> all = blocks(answer);
    for (qsizetype b = 0; b < all.size(); ++b) {
        const Block &block = all[b];
        switch (block.kind) {
        case Block::Kind::heading: {
            QTextCharFormat format = w.base();
            format.setFontWeight(block.level <= 2 ? QFont::Bold : QFont::DemiBold);
            // At a point size of 10, level 1 is 13, level 2 is 11.2, and the deeper levels stay at
            // 10 and differ from the text by weight alone.
            format.setFontPointSize(style.pointSize * (block.level == 1 ? 1.3 : block.level == 2 ? 1.12 : 1.0));
            QTextBlockFormat blockFormat = w.blockFormat();
            blockFormat.setHeadingLevel(block.level);
            w.newBlock(blockFormat, format);
            w.runs(block.text, format);
            break;
        }
        case Block::Kind::paragraph:
            w.newBlock(w.blockFormat(), w.base());
            w.runs(block.text, w.base());
            break;
        case Block::Kind::unorderedList:
        case Block::Kind::orderedList: {
            const bool ordered = block.kind == Block::Kind::orderedList;
            const qsizetype count = ordered ? block.orderedItems.size() : block.items.size();
            for (qsizetype i = 0; i < count; ++i) {
                // Hanging indent: the marker sits left of the item's wrapped lines.
                QTextBlockFormat item = w.blockFormat(i + 1 == count ? 10 : 7);
                // The first line starts at 22 - 16 = 6, where the marker stands; wrapped lines
                // start at 22.
                item.setLeftMargin(22);
                item.setTextIndent(-16);
                w.newBlock(item, w.base());
                const QString marker =
                    ordered ? QString::number(block.orderedItems[i].number) + u'.' : QString(QChar(0x2022));
                w.cursor.insertText(marker + u' ', w.secondary());
                w.runs(ordered ? block.orderedItems[i].text : block.items[i], w.base());
            }
            break;
        }
        case Block::Kind::blockQuote: {
            QTextBlockFormat quote = w.blockFormat();
            quote.setLeftMargin(12);
            w.newBlock(quote, w.secondary());
            QTextCharFormat bar = w.secondary();
            QColor barColor(style.secondaryColor.isEmpty() ? QStringLiteral("gray") : style.secondaryColor);
            // Only the bar is made translucent; the quoted text keeps the full secondary colour.
            barColor.setAlphaF(0.45);
            bar.setForeground(barColor);
            // The bar is a character in the text, so it stands on the first line only and not
            // beside wrapped ones.
            w.cursor.insertText(QStringLiteral("\u258E "), bar);
            w.runs(block.text, w.secondary());
            break;
        }
        case Block::Kind::codeBlock: {
            QTextCharFormat code = w.base();
            code.setFontFamilies({QStringLiteral("monospace")});
            code.setFontFixedPitch(true);
            code.setFontPointSize(style.pointSize * 0.9);
            QColor background(style.secondaryColor.isEmpty() ? QStringLiteral("gray") : style.secondaryColor);
            background.setAlphaF(0.15);
            const QStringList lines = block.text.split(u'\n');
            // Each code line is a block of its own, with vertical margins only at the two ends so
            // that the backgrounds join. Three lines get top margins 4, 0, 0 and bottom margins 0,
            // 0, 10. Empty code still yields one line.
            for (qsizetype i = 0; i < lines.size(); ++i) {
                QTextBlockFormat line;
                line.setNonBreakableLines(true);
                line.setBackground(background);
                line.setLeftMargin(10);
                line.setTopMargin(i == 0 ? 4 : 0);
                line.setBottomMargin(i + 1 == lines.size() ? 10 : 0);
                w.newBlock(line, code);
                w.cursor.insertText(lines[i], code);
            }
            break;
        }
        case Block::Kind::thematicBreak: {
            QTextBlockFormat rule = w.blockFormat();
            // The rule is a property of a block without text, drawn across 100 percent of the
            // width.
            rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                             QTextLength(QTextLength::PercentageLength, 100));
            w.newBlock(rule, w.base());
            break;
        }
        }
    }
    w.cursor.endEditBlock();
}

} // namespace YouTubeAskMarkdown

void YouTubeAskAnswerSegments::setMarkdown(const QString &markdown)
{
    if (m_markdown == markdown)
        return;
    m_markdown = markdown;
    // Segments and plain text are both rebuilt before changed() is emitted, so its handlers never
    // see one new and one old.
    m_segments.clear();
    for (const YouTubeAskMarkdown::Segment &segment : YouTubeAskMarkdown::segments(markdown))
        m_segments.append(QVariantMap{{QStringLiteral("isCode"), segment.isCode},
                                      {QStringLiteral("text"), segment.text}});
    m_plainText = YouTubeAskMarkdown::plainText(m_markdown, m_wasTruncated);
    emit changed();
}

void YouTubeAskAnswerSegments::setWasTruncated(bool wasTruncated)
{
    if (m_wasTruncated == wasTruncated)
        return;
    // Truncation does not affect the segments, so only the plain text is computed again.
    m_wasTruncated = wasTruncated;
    m_plainText = YouTubeAskMarkdown::plainText(m_markdown, m_wasTruncated);
    emit changed();
}

// The setters QML ran earlier only stored their values, as render() returns while m_complete is
// false; this does the first fill.
void YouTubeAskAnswerDocument::componentComplete()
{
    m_complete = true;
    render();
}

void YouTubeAskAnswerDocument::setDocument(QQuickTextDocument *document)
{
    if (m_document == document)
        return;
    m_document = document;
    render();
    emit changed();
}

void YouTubeAskAnswerDocument::setMarkdown(const QString &markdown)
{
    if (m_markdown == markdown)
        return;
    m_markdown = markdown;
    render();
    emit changed();
}

void YouTubeAskAnswerDocument::setWasTruncated(bool wasTruncated)
{
    if (m_wasTruncated == wasTruncated)
        return;
    // No render is needed: fill() ignores this flag, and only plainText() changes with it.
    m_wasTruncated = wasTruncated;
    emit changed();
}

void YouTubeAskAnswerDocument::setTextColor(const QString &color)
{
    if (m_style.textColor == color)
        return;
    m_style.textColor = color;
    // Queued, so that a theme change that sets both colours and the size costs one fill instead of
    // three.
    scheduleRender();
    emit changed();
}

void YouTubeAskAnswerDocument::setSecondaryColor(const QString &color)
{
    if (m_style.secondaryColor == color)
        return;
    m_style.secondaryColor = color;
    scheduleRender();
    emit changed();
}

void YouTubeAskAnswerDocument::setPointSize(qreal size)
{
    if (qFuzzyCompare(m_style.pointSize, size))
        return;
    m_style.pointSize = size;
    scheduleRender();
    emit changed();
}

// Computed from the stored text on each call, so it needs neither a document nor a finished
// render.
QString YouTubeAskAnswerDocument::plainText() const
{
    return YouTubeAskMarkdown::plainText(m_markdown, m_wasTruncated);
}

void YouTubeAskAnswerDocument::scheduleRender()
{
    // Before completion there is nothing to queue, because componentComplete() renders with
    // whatever style is set by then.
    if (!m_complete || m_renderScheduled)
        return;
    m_renderScheduled = true;
    // With `this` as the context object, Qt drops the queued call if the object is destroyed
    // first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A direct render() in the meantime has cleared the flag and already used the new
            // style, so the queued one is skipped.
            if (m_renderScheduled)
                render();
        },
        Qt::QueuedConnection);
}

void YouTubeAskAnswerDocument::render()
{
    // Cleared ahead of the early return; otherwise a render that finds no document would block
    // later scheduling.
    m_renderScheduled = false;
    // While QML sets the properties one by one, fill only once they are all in.
    if (!m_complete || !m_document || !m_document->textDocument())
        return;
    YouTubeAskMarkdown::fill(m_document->textDocument(), m_markdown, m_wasTruncated, m_style);
    ++m_renderCount;
    emit rendered();
}

} // namespace tamro
