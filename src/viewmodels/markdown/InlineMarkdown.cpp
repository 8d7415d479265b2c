/*
 * Turns one block's text into styled runs and writes such runs into a text document. While md4c
 * parses, its callbacks share one Reader: the span callbacks keep the counters, the open list and
 * the link stack in step, and the text callback turns that state into runs. inlineMarkdownRuns
 * parses once, tries again with the leading marker escaped if needed, and falls back to one plain
 * run, so text that isn't empty never yields an empty list.
 */
#include "InlineMarkdown.h"

#include <QColor>
#include <QHash>
#include <QTextCharFormat>
#include <QTextCursor>

#include <md4c.h>

namespace tamro {

namespace {

// The entities release notes and answers actually use; others stay literal.
QString decodeEntity(QStringView entity)
{
    if (entity.startsWith(u"&#") && entity.endsWith(u';')) {
        const bool hex = entity.size() > 3 && (entity[2] == u'x' || entity[2] == u'X');
        bool ok = false;
        // Cuts the digits out between the prefix and the semicolon: "&#x41;" has 6 characters, so
        // sliced(3, 2) gives "41", read as hex 65, "A"; "&#65;" has 5, so sliced(2, 2) gives "65".
        const uint code = entity.sliced(hex ? 3 : 2, entity.size() - (hex ? 4 : 3)).toUInt(&ok, hex ? 16 : 10);
        // Missing digits, a number too big for toUInt, zero, surrogate halves and values past
        // U+10FFFF all end up as U+FFFD, so the conversion below only sees a valid code point.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return QString(QChar::ReplacementCharacter);
        const char32_t c = code;
        return QString::fromUcs4(&c, 1);
    }
    static const QHash<QString, QString> named{
        {QStringLiteral("&amp;"), QStringLiteral("&")},     {QStringLiteral("&lt;"), QStringLiteral("<")},
        {QStringLiteral("&gt;"), QStringLiteral(">")},      {QStringLiteral("&quot;"), QStringLiteral("\"")},
        {QStringLiteral("&apos;"), QStringLiteral("'")},    {QStringLiteral("&nbsp;"), QStringLiteral("\u00A0")},
        {QStringLiteral("&copy;"), QStringLiteral("\u00A9")}, {QStringLiteral("&reg;"), QStringLiteral("\u00AE")},
        {QStringLiteral("&trade;"), QStringLiteral("\u2122")}, {QStringLiteral("&hellip;"), QStringLiteral("\u2026")},
        {QStringLiteral("&mdash;"), QStringLiteral("\u2014")}, {QStringLiteral("&ndash;"), QStringLiteral("\u2013")},
        {QStringLiteral("&ouml;"), QStringLiteral("\u00F6")}, {QStringLiteral("&auml;"), QStringLiteral("\u00E4")},
        {QStringLiteral("&uuml;"), QStringLiteral("\u00FC")}, {QStringLiteral("&szlig;"), QStringLiteral("\u00DF")},
    };
    return named.value(entity.toString(), entity.toString());
}

QString attributeText(const MD_ATTRIBUTE &attribute)
{
    QString text;
    // The offsets hold one entry more than there are pieces, and the last equals size, which ends
    // the loop and keeps i + 1 in range. "a&amp;b" has offsets 0, 1, 6, 7 and gives "a", "&" and
    // "b".
    for (int i = 0; attribute.substr_offsets[i] < attribute.size; ++i) {
        const MD_OFFSET start = attribute.substr_offsets[i];
        const MD_OFFSET end = attribute.substr_offsets[i + 1];
        const QString piece = QString::fromUtf8(attribute.text + start, qsizetype(end - start));
        switch (attribute.substr_types[i]) {
        case MD_TEXT_ENTITY:
            text += decodeEntity(piece);
            break;
        case MD_TEXT_NULLCHAR:
            text += QChar::ReplacementCharacter;
            break;
        default:
            text += piece;
        }
    }
    return text;
}

// The state of one parse, handed to the callbacks as userdata. Styles are counters rather than
// flags because spans of one type can nest: leaving the inner of two strong spans must keep the
// text bold. Each counter equals the number of spans of its type in the open list, and links has
// one entry per open link span.
struct Reader
{
    int paragraphs = 0;
    int otherBlocks = 0;
    int bold = 0;
    int italic = 0;
    int strike = 0;
    int code = 0;
    int images = 0;
    int anchors = 0;
    // The spans open now, innermost last. md4c can report leaving a span it
    // never entered ("![]([)]()" leaves a link after its image), so a leave
    // only ever closes a span this list holds.
    QList<MD_SPANTYPE> open;
    QList<QUrl> links;
    QList<InlineRun> runs;
    qsizetype steps = 0;

    int *counter(MD_SPANTYPE type)
    {
        switch (type) {
        case MD_SPAN_EM: return &italic;
        case MD_SPAN_STRONG: return &bold;
        case MD_SPAN_DEL: return &strike;
        case MD_SPAN_CODE: return &code;
        case MD_SPAN_IMG: return &images;
        case MD_SPAN_A: return &anchors;
        default: return nullptr;
        }
    }

    void enter(MD_SPANTYPE type, const QUrl &link)
    {
        int *count = counter(type);
        // Types without a counter never reach the open list, so leave can dereference the counter
        // of whatever it takes off.
        if (!count)
            return;
        ++*count;
        open.append(type);
        // A rejected link is pushed as an empty URL, because leave removes one entry for each link
        // span it closes.
        if (type == MD_SPAN_A)
            links.append(link);
    }

    // Closes the innermost open span of this type and whatever opened inside
    // it; a leave with no such span open changes nothing.
    void leave(MD_SPANTYPE type)
    {
        int *count = counter(type);
        // A count above zero means the list holds a span of this type, so the loop below returns
        // before the list runs out. With emphasis, link and strong open, leaving emphasis closes
        // strong, then the link, then emphasis.
        if (!count || *count == 0)
            return;
        for (;;) {
            const MD_SPANTYPE closed = open.takeLast();
            --*counter(closed);
            if (closed == MD_SPAN_A)
                links.removeLast();
            if (closed == type)
                return;
        }
    }

    void append(const QString &text)
    {
        if (text.isEmpty())
            return;
        InlineRun run;
        run.text = text;
        // An image's alt text is plain text, whatever it nests.
        if (images == 0) {
            run.bold = bold > 0;
            run.italic = italic > 0;
            run.strike = strike > 0;
            run.code = code > 0;
        }
        // Searches from the innermost link outwards and skips the empty entries of rejected ones.
        // This also applies inside an image, so the alt text of a linked image keeps its link.
        for (auto it = links.crbegin(); it != links.crend(); ++it) {
            if (!it->isEmpty()) {
                run.link = *it;
                break;
            }
        }
        // md4c delivers text in pieces; "a &amp; b" comes as three calls and is merged here into
        // the single run "a & b".
        if (!runs.isEmpty() && runs.last().sameStyle(run))
            runs.last().text += text;
        else
            runs.append(run);
    }
};

int enterBlock(MD_BLOCKTYPE type, void *, void *userdata)
{
    auto *reader = static_cast<Reader *>(userdata);
    ++reader->steps;
    // The document block wraps every parse and counts as neither; anything else that isn't a
    // paragraph makes parseInlineParagraph give up.
    if (type == MD_BLOCK_P)
        ++reader->paragraphs;
    else if (type != MD_BLOCK_DOC)
        ++reader->otherBlocks;
    // Zero tells md4c to go on; any other value from a callback would abort md_parse.
    return 0;
}

int leaveBlock(MD_BLOCKTYPE, void *, void *userdata)
{
    ++static_cast<Reader *>(userdata)->steps;
    return 0;
}

int enterSpan(MD_SPANTYPE type, void *detail, void *userdata)
{
    auto *reader = static_cast<Reader *>(userdata);
    ++reader->steps;
    QUrl link;
    if (type == MD_SPAN_A) {
        // The detail has this type only for link spans, hence the check before the cast. Entities
        // in the address are decoded first, so isFollowableLink judges the final URL.
        const QUrl url(attributeText(static_cast<MD_SPAN_A_DETAIL *>(detail)->href), QUrl::TolerantMode);
        if (isFollowableLink(url))
            link = url;
    }
    reader->enter(type, link);
    return 0;
}

int leaveSpan(MD_SPANTYPE type, void *, void *userdata)
{
    auto *reader = static_cast<Reader *>(userdata);
    ++reader->steps;
    reader->leave(type);
    return 0;
}

int onText(MD_TEXTTYPE type, const MD_CHAR *text, MD_SIZE size, void *userdata)
{
    auto *reader = static_cast<Reader *>(userdata);
    ++reader->steps;
    const QString piece = QString::fromUtf8(text, qsizetype(size));
    switch (type) {
    case MD_TEXT_NULLCHAR: reader->append(QString(QChar::ReplacementCharacter)); break;
    // U+2028 breaks the line within the same text block; a "\n" would make QTextCursor::insertText
    // begin a new block.
    case MD_TEXT_BR: reader->append(QString(QChar::LineSeparator)); break;
    case MD_TEXT_SOFTBR: reader->append(QStringLiteral(" ")); break;
    case MD_TEXT_ENTITY: reader->append(decodeEntity(piece)); break;
    default: reader->append(piece); break;
    }
    return 0;
}

// The text with its leading marker made literal: "\#### x", "1\) x".
QString escapedMarker(const QString &text)
{
    qsizetype at = 0;
    while (at < text.size() && text[at] == u' ')
        ++at;
    if (at == text.size())
        return text;
    // The backslash has to go before the delimiter, since Markdown doesn't treat one before a
    // digit as an escape: "12) x" becomes "12\) x".
    if (text[at].unicode() >= '0' && text[at].unicode() <= '9') {
        while (at < text.size() && text[at].unicode() >= '0' && text[at].unicode() <= '9')
            ++at;
        if (at == text.size())
            return text;
    }
    const QChar c = text[at];
    // Markdown lets a backslash escape ASCII punctuation only. isPunct() leaves out characters
    // that Unicode classes as symbols, such as "+" and "<", so those are listed one by one.
    if ((c.unicode() < 0x80 && c.isPunct()) || c == u'+' || c == u'<' || c == u'>' || c == u'=' || c == u'|'
        || c == u'~' || c == u'^' || c == u'`' || c == u'$')
        return text.first(at) + u'\\' + text.sliced(at);
    return text;
}

} // namespace

bool isFollowableLink(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("mailto") && !url.path().isEmpty();
}

std::optional<QList<InlineRun>> parseInlineParagraph(const QString &text, qsizetype *steps)
{
    MD_PARSER parser{};
    parser.flags = MD_FLAG_NOHTML | MD_FLAG_STRIKETHROUGH;
    parser.enter_block = enterBlock;
    parser.leave_block = leaveBlock;
    parser.enter_span = enterSpan;
    parser.leave_span = leaveSpan;
    parser.text = onText;
    Reader reader;
    // md4c works on UTF-8 bytes and passes pointers into this buffer to onText, so it has to live
    // until md_parse returns; the runs hold their own copies.
    const QByteArray utf8 = text.toUtf8();
    const int result = md_parse(utf8.constData(), MD_SIZE(utf8.size()), &parser, &reader);
    if (steps)
        *steps += reader.steps;
    // Empty text has no paragraph and text split by a blank line has two, so both are refused
    // here.
    if (result != 0 || reader.paragraphs != 1 || reader.otherBlocks != 0)
        return std::nullopt;
    return reader.runs;
}

QList<InlineRun> inlineMarkdownRuns(const QString &text, qsizetype *steps)
{
    std::optional<QList<InlineRun>> runs = parseInlineParagraph(text, steps);
    if (!runs) {
        const QString escaped = escapedMarker(text);
        // Unchanged text would only parse the same way again. "1) x" reads as a list at first,
        // while "1\) x" is one paragraph that renders as "1) x".
        if (escaped != text)
            runs = parseInlineParagraph(escaped, steps);
    }
    // A paragraph can render nothing, as "![](u)" does with its empty alt text; it is then shown
    // as typed.
    if (!runs || runs->isEmpty()) {
        if (text.isEmpty())
            return {};
        InlineRun plain;
        plain.text = text;
        return {plain};
    }
    return *runs;
}

void insertInlineRuns(QTextCursor &cursor, const QList<InlineRun> &runs, const QTextCharFormat &base,
                      const QString &linkColor)
{
    for (const InlineRun &run : runs) {
        // Each run starts from a new copy of the base format, so no style carries over into the
        // next one.
        QTextCharFormat format = base;
        if (run.bold)
            format.setFontWeight(QFont::Bold);
        if (run.italic)
            format.setFontItalic(true);
        if (run.strike)
            format.setFontStrikeOut(true);
        if (run.code) {
            format.setFontFamilies({QStringLiteral("monospace")});
            format.setFontFixedPitch(true);
        }
        if (!run.link.isEmpty()) {
            format.setAnchor(true);
            format.setAnchorHref(run.link.toString(QUrl::FullyEncoded));
            format.setFontUnderline(true);
            if (!linkColor.isEmpty())
                format.setForeground(QColor(linkColor));
        }
        cursor.insertText(run.text, format);
    }
}

} // namespace tamro
