/*
 * Finds the tracklist of a video in its description or its chapters and lets MixTracklist decide
 * whether it is a mix. A description is cut into lines, each line is read for a timestamp and a
 * label, neighbouring lines form blocks, and blocks are split into runs of rising times. The runs
 * that look like music or stand under a tracklist heading become candidates, and the best one
 * supplies the entries. Chapters skip all of this and are just split into artist and title. The
 * inner steps work on views, so the text they come from must stay alive until parseArtistTitle has
 * copied the names out.
 */
#include "services/scrobbling/MixTracklistExtraction.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <limits>
#include <span>
#include <tuple>

namespace tamro::tracklist {

namespace {

// "\d" is any decimal digit, as the description grammar reads it.
const QRegularExpression &timestampExpression()
{
    // Built and optimized on the first call, then shared by every later one.
    static const QRegularExpression expression = [] {
        // Hours are optional and minutes may have any number of digits, so "75:30" matches. The
        // lookahead refuses a time that runs on, such as "1:234" or "1:23:".
        QRegularExpression e(QStringLiteral("(?:(\\d+):)?(\\d+):([0-5]\\d)(?![\\d:])"),
                             QRegularExpression::UseUnicodePropertiesOption);
        e.optimize();
        return e;
    }();
    return expression;
}

// Whether the expression can match at all: it needs a colon with a digit
// before it (any non-ASCII unit may end one) and 0 to 5 after it. Most
// description lines fail this without a match attempt.
bool mayHoldTimestamp(QStringView line)
{
    // Both neighbours of a colon are read, so the first and last units are left out. This filter
    // may let a useless line through but must not stop one the expression could match; widen it
    // together with the expression.
    for (qsizetype i = 1; i + 1 < line.size(); ++i) {
        if (line[i] != u':')
            continue;
        const char16_t before = line[i - 1].unicode();
        const char16_t after = line[i + 1].unicode();
        if (after >= u'0' && after <= u'5' && ((before >= u'0' && before <= u'9') || before >= 0x80))
            return true;
    }
    return false;
}

// The length of a leading list number ("12. ", " 3) "): white space, one to
// three decimal digits, "." or ")", then at least one white space; 0 if none.
qsizetype listNumberLength(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    const qsizetype digitsStart = i;
    while (i < text.size() && text.at(i).isDigit())
        ++i;
    const qsizetype digits = i - digitsStart;
    // Four digits are too many, so a label like "1999. Title" keeps its year-like start.
    if (digits < 1 || digits > 3 || i >= text.size() || (text.at(i) != u'.' && text.at(i) != u')'))
        return 0;
    ++i;
    const qsizetype spaceStart = i;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    // White space after the mark is required; "3.14 Song" has none there and keeps its number.
    return i > spaceStart ? i : 0;
}

// `index` must be at least 1. A surrogate without its partner is returned as it stands.
char32_t codePointBefore(QStringView text, qsizetype index)
{
    const QChar low = text.at(index - 1);
    if (low.isLowSurrogate() && index >= 2 && text.at(index - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(index - 2), low);
    return low.unicode();
}

// `index` must be inside the text. Reading a whole pair matters because half of one is never
// classed as a letter.
char32_t codePointAt(QStringView text, qsizetype index)
{
    const QChar high = text.at(index);
    if (high.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(high, text.at(index + 1));
    return high.unicode();
}

// The code points of `text` as QString::toLower gives them, without building
// the lowered copy: that lowers each code point alone, and only U+0130 (I
// with dot above) becomes two ("i" and a combining dot).
class Lowered
{
public:
    explicit Lowered(QStringView text) : m_text(text) {}
    // Counts the pending code point as well, or a text ending in U+0130 would lose its combining
    // dot.
    bool atEnd() const { return m_pending == 0 && m_index >= m_text.size(); }
    // Call it only while atEnd() is false: with nothing pending it reads the unit at m_index
    // unchecked.
    char32_t next()
    {
        if (m_pending != 0)
            return std::exchange(m_pending, 0);
        const char16_t unit = m_text[m_index].unicode();
        if (unit < 0x80) {
            ++m_index;
            return unit >= u'A' && unit <= u'Z' ? char32_t(unit + 32) : char32_t(unit);
        }
        const char32_t c = codePointAt(m_text, m_index);
        m_index += QChar::requiresSurrogates(c) ? 2 : 1;
        if (c == 0x0130) {
            m_pending = 0x0307;
            return U'i';
        }
        return QChar::toLower(c);
    }

private:
    QStringView m_text;
    qsizetype m_index = 0;
    char32_t m_pending = 0;
};

// The UTF-16 units of a short lowered word; `fits` is false once a code
// point did not fit, and then the word is longer than any searched for.
struct WordBuffer
{
    static constexpr qsizetype kCapacity = 16;
    char16_t units[kCapacity];
    qsizetype size = 0;
    bool fits = true;

    void append(char32_t c)
    {
        const qsizetype width = QChar::requiresSurrogates(c) ? 2 : 1;
        // Once a code point has been refused, later ones are refused too, even if they would fit;
        // otherwise the buffer could hold a word with a hole in it that matches by accident.
        if (!fits || size + width > kCapacity) {
            fits = false;
            return;
        }
        if (width == 2) {
            units[size++] = QChar::highSurrogate(c);
            units[size++] = QChar::lowSurrogate(c);
        } else {
            units[size++] = char16_t(c);
        }
    }
    void clear()
    {
        size = 0;
        fits = true;
    }
    // Valid only while `fits`.
    QStringView view() const { return QStringView(units, size); }
};

bool isBlank(QStringView line)
{
    return std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c.isSpace(); });
}

// Whether a word (runs of letters and digits) of `text`, lowercased, is one of `vocabulary`.
bool isOneOf(QStringView word, std::span<const QStringView> vocabulary)
{
    // Every vocabulary word has 4 to 12 letters.
    if (word.size() < 4 || word.size() > 12)
        return false;
    return std::find(vocabulary.begin(), vocabulary.end(), word) != vocabulary.end();
}

// Whether a word (runs of letters and digits) of `text`, lowercased, is one of `vocabulary`.
bool hasWordIn(QStringView text, std::span<const QStringView> vocabulary)
{
    // Words are compared whole, so "Panel: Q1" contains "panel" but "Panels" does not. A word too
    // long for the buffer is a miss, not an error.
    WordBuffer word;
    auto endWord = [&] {
        const bool found = word.fits && isOneOf(word.view(), vocabulary);
        word.clear();
        return found;
    };
    // Makes a word end once, at the first separator after it; further separators do not test an
    // empty buffer.
    bool inWord = false;
    for (Lowered lowered(text); !lowered.atEnd();) {
        const char32_t c = lowered.next();
        if (QChar::isLetterOrNumber(c)) {
            word.append(c);
            inWord = true;
        } else if (std::exchange(inWord, false) && endWord()) {
            return true;
        }
    }
    // A word that reaches the end of the text has no separator to close it, so it is checked here.
    return inWord && endWord();
}

// Refuses signs, spaces and non-ASCII digits, and gives none for an empty piece or a value past 64
// bits instead of wrapping.
std::optional<qint64> asciiInteger(QStringView piece)
{
    if (piece.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : piece) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (__builtin_mul_overflow(value, qint64(10), &value) || __builtin_add_overflow(value, c.unicode() - u'0', &value))
            return std::nullopt;
    }
    return value;
}

// The label of a line's timestamp at [start, end): the rest of the line (and
// the text before the timestamp when `includePrefix`), without its list
// number and surrounding dashes, bars and spaces. A view into the line, or
// into `joined` when a prefix joins the rest.
QStringView labelView(QStringView line, qsizetype start, qsizetype end, bool includePrefix, QString &joined)
{
    if (start > 0 && end < line.size()) {
        const QChar before = line.at(start - 1);
        const QChar after = line.at(end);
        // Brackets are taken away with the timestamp when they pair up, so "[1:23] A - B" leaves
        // "A - B" with no stray "]" in front.
        if ((before == u'[' && after == u']') || (before == u'(' && after == u')')) {
            --start;
            ++end;
        }
    }
    QStringView text = line.mid(end);
    // `joined` must come in empty and outlive the result, which points into it in this case.
    if (includePrefix && start > 0) {
        joined.reserve(start + text.size());
        joined.append(line.left(start));
        joined.append(text);
        text = joined;
    }
    // Runs after the joining because the number often stands before the timestamp: "01. 3:15 A -
    // B" joins to "01.  A - B", and cutting five units leaves "A - B".
    text = text.mid(listNumberLength(text));
    auto isTrimmed = [](QChar c) {
        switch (c.unicode()) {
        case u'-': case u'\u2013': case u'\u2014': case u'\u2212': case u'|': case u':':
        case u'\u2022': case u'>': case u'~': case u' ': case u'\t':
            return true;
        default:
            return false;
        }
    };
    // A label made of nothing but these marks shrinks to an empty view, which readLine treats as
    // no track.
    qsizetype begin = 0;
    qsizetype stop = text.size();
    while (begin < stop && isTrimmed(text.at(begin)))
        ++begin;
    while (stop > begin && isTrimmed(text.at(stop - 1)))
        --stop;
    return text.mid(begin, stop - begin);
}

// Anything but letters just separates words, so "== Track-List: ==" reads as "track list". Another
// word beside the heading, as in "My tracklist", makes it fail.
bool isTracklistHeadingText(QStringView text)
{
    // The letter words joined by one space: "tracklist", "track list",
    // "setlist" or "set list".
    WordBuffer joined;
    bool inWord = false;
    for (Lowered lowered(text); !lowered.atEnd();) {
        const char32_t c = lowered.next();
        if (!QChar::isLetter(c)) {
            inWord = false;
            continue;
        }
        // The size check keeps a space from being put before the first word, which would spoil
        // every comparison below.
        if (!inWord && joined.size > 0)
            joined.append(U' ');
        inWord = true;
        joined.append(c);
        // The longest heading has ten units and the buffer holds sixteen, so an overflow already
        // proves that the text is something else.
        if (!joined.fits)
            return false;
    }
    const QStringView words = joined.view();
    return words == u"tracklist" || words == u"track list" || words == u"setlist" || words == u"set list";
}

bool hasTracklistHeadingAbove(int lineIndex, const QList<QStringView> &lines)
{
    if (lineIndex <= 0)
        return false;
    // Blank lines are passed over, and the first line with content decides alone. The minimum
    // keeps an index beyond the list from reading outside it.
    for (int i = std::min<int>(lineIndex, int(lines.size())) - 1; i >= 0; --i) {
        if (!isBlank(lines.at(i)))
            return isTracklistHeadingText(lines.at(i));
    }
    return false;
}

std::optional<DescriptionLine> readLine(QStringView line, int lineIndex)
{
    if (!mayHoldTimestamp(line))
        return std::nullopt;
    // The matches in order, each searched after the previous one, and only as
    // far as the first that passes.
    bool first = true;
    for (qsizetype from = 0;;) {
        const QRegularExpressionMatch match = timestampExpression().match(line, from);
        if (!match.hasMatch())
            break;
        const qsizetype start = match.capturedStart();
        const qsizetype end = match.capturedEnd();
        from = end;
        // Set before the checks, so a first match that fails them still uses up the turn. In
        // "3:15pm Doors 4:00 Song" the second time is taken, and its label is "Song" without the
        // text in front.
        const bool isFirst = std::exchange(first, false);
        if (start > 0) {
            const char32_t before = codePointBefore(line, start);
            // Stops the tail of a longer figure from passing as a time: in "1:2:34:56" the
            // expression finds "2:34:56", but the colon before it rules it out.
            if (QChar::isNumber(before) || before == U':')
                continue;
        }
        // A letter right behind the digits marks something else, such as the clock time "3:15pm".
        if (end < line.size() && QChar::isLetter(codePointAt(line, end)))
            continue;
        const auto seconds = timeInterval(line.mid(start, end - start));
        // The expression is looser than timeInterval: "1:75:00" and times in non-ASCII digits
        // match but have no value here, and the search moves on.
        if (!seconds)
            continue;
        // For "Tracklist: 0:00 A - B" the text in front is a heading and must stay out of the
        // label, or it would end up in the artist.
        const bool inlineHeading = isFirst && start > 0 && isTracklistHeadingText(line.left(start));
        const bool includePrefix = isFirst && !inlineHeading;
        QString joined;
        const QStringView text = labelView(line, start, end, includePrefix, joined);
        // The first valid timestamp settles the line: without a label the line is given up, and
        // later timestamps in it are not tried.
        if (text.isEmpty())
            return std::nullopt;
        auto split = MixTrackEntry::parseArtistTitle(text);
        return DescriptionLine{lineIndex, *seconds, std::move(split.title), std::move(split.artist), inlineHeading};
    }
    return std::nullopt;
}

QList<DescriptionBlock> blocksOf(const QList<QStringView> &lines)
{
    QList<DescriptionBlock> result;
    DescriptionBlock open;
    auto close = [&] {
        // The exchange also resets the heading flag and start index, so nothing of a closed block
        // leaks into the next.
        if (!open.lines.isEmpty())
            result.append(std::exchange(open, {}));
    };
    for (int i = 0; i < lines.size(); ++i) {
        auto line = readLine(lines.at(i), i);
        if (!line) {
            // A blank line leaves the block open, while any other line without a track ends it.
            // Lists with empty lines between tracks thus stay whole.
            if (!open.lines.isEmpty() && !isBlank(lines.at(i)))
                close();
            continue;
        }
        // An inline heading starts a new block even in the middle of an open one, so the tracks
        // before it do not share its heading.
        if (line->hasInlineHeading) {
            close();
            open.startLineIndex = i;
            open.hasHeading = true;
        } else if (open.lines.isEmpty()) {
            open.startLineIndex = i;
            // Looked up for the first line of a block alone; the heading then holds for the block
            // as a whole.
            open.hasHeading = hasTracklistHeadingAbove(i, lines);
        }
        open.lines.append(std::move(*line));
    }
    close();
    return result;
}

// The views point into the strings of `lines`, which the caller has to keep alive and unchanged.
QList<QStringView> viewsOf(const QStringList &lines)
{
    QList<QStringView> views;
    views.reserve(lines.size());
    for (const QString &line : lines)
        views.append(line);
    return views;
}

bool isAgendaTitle(QStringView title)
{
    static constexpr QStringView agenda[]{
        u"agenda",  u"chapter",    u"closing",
        u"context", u"demo",       u"discussion",
        u"introduction", u"keynote", u"opening",
        u"panel",   u"questions",  u"remarks",
        u"session", u"sponsor",    u"topic",
        u"welcome"};
    return hasWordIn(title, agenda);
}

// The lines of a description as views into it.
QList<QStringView> lineViews(QStringView description)
{
    QList<QStringView> lines;
    qsizetype begin = 0;
    for (qsizetype i = 0; i < description.size(); ++i) {
        // Each break unit ends a line, so a CR LF pair yields an extra empty line. It shifts the
        // line indexes, but blocksOf passes over it as blank.
        if (tracktext::isLineBreak(description.at(i).unicode())) {
            lines.append(description.mid(begin, i - begin));
            begin = i + 1;
        }
    }
    // The piece after the last break counts even when empty, so an empty description gives one
    // empty line.
    lines.append(description.mid(begin));
    return lines;
}

} // namespace

std::optional<double> timeInterval(const QString &text)
{
    return timeInterval(QStringView(text));
}

std::optional<double> timeInterval(QStringView text)
{
    // Two or three pieces between colons, each ASCII digits.
    qsizetype colons[2];
    int colonCount = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u':')
            continue;
        // A third colon can belong to no valid time, so the text is refused before any piece is
        // read; this also keeps the index inside `colons`.
        if (colonCount == 2)
            return std::nullopt;
        colons[colonCount++] = i;
    }
    if (colonCount == 0)
        return std::nullopt;
    QVarLengthArray<qint64, 3> values;
    qsizetype begin = 0;
    for (int piece = 0; piece <= colonCount; ++piece) {
        const qsizetype stop = piece < colonCount ? colons[piece] : text.size();
        const auto value = asciiInteger(text.mid(begin, stop - begin));
        if (!value)
            return std::nullopt;
        values.append(*value);
        begin = stop + 1;
    }
    const qint64 seconds = values.back();
    // Seconds are capped at 59 in both forms.
    if (seconds > 59)
        return std::nullopt;
    qint64 total = 0;
    if (values.size() == 3) {
        // Minutes are capped only when hours are given: "75:30" is 75 * 60 + 30 = 4530 seconds,
        // while "1:75:30" is refused.
        if (values.at(1) > 59)
            return std::nullopt;
        if (__builtin_mul_overflow(values.at(0), qint64(3600), &total))
            return std::nullopt;
        // "1:02:03" adds 2 * 60 + 3 = 123 to 3600 and gives 3723. The minutes and seconds come to
        // 3599 at most, so just the product and this sum need an overflow check.
        if (__builtin_add_overflow(total, values.at(1) * 60 + seconds, &total))
            return std::nullopt;
    } else {
        if (__builtin_mul_overflow(values.at(0), qint64(60), &total) || __builtin_add_overflow(total, seconds, &total))
            return std::nullopt;
    }
    return double(total);
}

QString label(const QString &line, qsizetype start, qsizetype end, bool includePrefix)
{
    QString joined;
    // Copied out before returning, since the view may point into the local `joined`.
    return labelView(line, start, end, includePrefix, joined).toString();
}

bool isTracklistHeading(const QString &text)
{
    return isTracklistHeadingText(text);
}

bool hasTracklistHeading(int lineIndex, const QStringList &lines)
{
    return hasTracklistHeadingAbove(lineIndex, viewsOf(lines));
}

std::optional<DescriptionLine> descriptionLine(const QString &line, int lineIndex)
{
    return readLine(line, lineIndex);
}

QList<DescriptionBlock> descriptionBlocks(const QStringList &lines)
{
    return blocksOf(viewsOf(lines));
}

QList<QList<DescriptionLine>> increasingRuns(const QList<DescriptionLine> &lines)
{
    // The explicit copy selects the rvalue overload; passing `lines` itself would call this
    // function again without end.
    return increasingRuns(QList<DescriptionLine>(lines));
}

QList<QList<DescriptionLine>> increasingRuns(QList<DescriptionLine> &&lines)
{
    QList<QList<DescriptionLine>> runs;
    for (DescriptionLine &line : lines) {
        // An equal time starts a new run too, so times rise strictly within each: 0, 60, 30, 90
        // gives 0, 60 and 30, 90. A new run gets its line at once, which keeps the inner last()
        // valid.
        if (runs.isEmpty() || line.startTime <= runs.last().last().startTime)
            runs.append(QList<DescriptionLine>());
        runs.last().append(std::move(line));
    }
    return runs;
}

// The whole name has to match: "Guest" is a presenter, "Guest Choir" may well be an artist and is
// not counted.
bool isGenericPresenterArtist(const std::optional<QString> &artist)
{
    static constexpr QStringView presenters[]{u"guest",     u"host",
                                          u"moderator", u"panel",
                                          u"presenter", u"speaker",
                                          u"sponsor"};
    if (!artist)
        return false;
    // The names are at most 9 letters; lowercasing never more than doubles a length.
    const QStringView trimmed = QStringView(*artist).trimmed();
    if (trimmed.size() > 18)
        return false;
    // Lowercasing makes no white space, so the lowered trimmed name is the
    // trimmed lowered one.
    WordBuffer lower;
    for (Lowered lowered(trimmed); !lowered.atEnd() && lower.fits;)
        lower.append(lowered.next());
    return lower.fits && isOneOf(lower.view(), presenters);
}

bool isLikelyAgendaLine(const DescriptionLine &line)
{
    return isGenericPresenterArtist(line.artist) || isAgendaTitle(line.title);
}

bool hasPresentationSignal(const std::optional<QString> &videoTitle)
{
    static constexpr QStringView presentation[]{
        u"agenda",   u"conference", u"course",
        u"discussion", u"interview", u"keynote",
        u"lecture",  u"lesson",     u"panel",
        u"podcast",  u"seminar",    u"summit",
        u"talk",     u"tutorial",   u"webinar",
        u"workshop"};
    // A video without a title gives no signal, which leaves the music test in candidates at its
    // most lenient.
    return videoTitle && hasWordIn(*videoTitle, presentation);
}

QList<DescriptionBlock> candidates(const DescriptionBlock &block, const std::optional<QString> &videoTitle)
{
    return candidates(DescriptionBlock(block), videoTitle);
}

QList<DescriptionBlock> candidates(DescriptionBlock &&block, const std::optional<QString> &videoTitle)
{
    // Moves the lines out of `block`; its heading flag is untouched and still read below.
    QList<QList<DescriptionLine>> runs = increasingRuns(std::move(block.lines));
    qsizetype headingRun = -1;
    if (block.hasHeading) {
        for (qsizetype i = 0; i < runs.size(); ++i) {
            // The heading goes to the first run long enough to be a list. Shorter runs before it
            // do not use it up, and runs after it must pass as music by themselves.
            if (runs.at(i).size() >= 3) {
                headingRun = i;
                break;
            }
        }
    }
    const bool presentation = hasPresentationSignal(videoTitle);
    QList<DescriptionBlock> result;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        QList<DescriptionLine> &run = runs[i];
        const qsizetype n = run.size();
        if (n < 3)
            continue;
        qsizetype artists = 0;
        qsizetype agenda = 0;
        qsizetype presenters = 0;
        for (const DescriptionLine &line : run) {
            const bool presenter = isGenericPresenterArtist(line.artist);
            artists += line.artist ? 1 : 0;
            // A line counts once, even if both its artist and its title point to an agenda.
            agenda += presenter || isAgendaTitle(line.title) ? 1 : 0;
            presenters += presenter ? 1 : 0;
        }
        const bool isHeadingRun = i == headingRun;
        // If every line has an artist and none is a presenter, it is no agenda, however many
        // titles sound like one; a song may be called "Welcome".
        const bool looksLikeAgenda = (artists < n || presenters > 0) && 2 * agenda >= n;
        const bool looksLikeMusic = 2 * artists >= n && !looksLikeAgenda;
        // Music is dropped when the video title suggests a talk and three quarters of the lines
        // sound like an agenda: of four lines, two keep it (8 < 12) and three drop it (12 < 12
        // fails). The heading's run is kept in any case, and a run that is not music needs that
        // heading.
        const bool isCandidate = looksLikeMusic ? (!presentation || 4 * agenda < 3 * n || isHeadingRun) : isHeadingRun;
        if (isCandidate) {
            // The candidate starts at its own run, not at the block it was cut from, and the index
            // is read before the run is moved away.
            const int startLineIndex = run.first().lineIndex;
            result.append(DescriptionBlock{startLineIndex, std::move(run), isHeadingRun});
        }
    }
    return result;
}

QStringList descriptionLines(const QString &description)
{
    const QList<QStringView> views = lineViews(description);
    QStringList lines;
    lines.reserve(views.size());
    for (QStringView line : views)
        lines.append(line.toString());
    return lines;
}

std::optional<DescriptionBlock> bestDescriptionTracklistBlock(const QString &description,
                                                              const std::optional<QString> &videoTitle)
{
    const QList<QStringView> lines = lineViews(description);
    std::optional<DescriptionBlock> best;
    auto key = [](const DescriptionBlock &b) {
        const auto artists = std::count_if(b.lines.cbegin(), b.lines.cend(),
                                           [](const DescriptionLine &l) { return l.artist.has_value(); });
        // Compared from left to right: a run of three under a heading beats twenty lines without
        // one, then length counts, then artists, and on a full tie the later start wins.
        return std::make_tuple(b.hasHeading, b.lines.size(), artists, b.startLineIndex);
    };
    for (DescriptionBlock &block : blocksOf(lines)) {
        for (DescriptionBlock &candidate : candidates(std::move(block), videoTitle)) {
            if (!best || key(candidate) > key(*best))
                best = std::move(candidate);
        }
    }
    return best;
}

std::optional<MixTracklist> parseFromDescription(const std::optional<QString> &description,
                                                 const std::optional<QString> &videoTitle, const QString &videoId)
{
    if (!description)
        return std::nullopt;
    auto block = bestDescriptionTracklistBlock(*description, videoTitle);
    if (!block)
        return std::nullopt;
    QList<MixTrackEntry> entries;
    entries.reserve(block->lines.size());
    for (qsizetype i = 0; i < block->lines.size(); ++i) {
        DescriptionLine &line = block->lines[i];
        // Times rise strictly within a block, so each end lies after its start. The last track
        // stays open, and effectiveEndTime can close it once the duration is known.
        const std::optional<double> end =
            i + 1 < block->lines.size() ? std::optional<double>(block->lines.at(i + 1).startTime) : std::nullopt;
        entries.append(MixTrackEntry::make(line.startTime, end, std::move(line.title), std::move(line.artist),
                                           MixTrackEntry::Source::description));
    }
    // Ends were set before this cleaning, so a dropped "Intro" from 0 to 60 leaves a gap and is
    // not added to a neighbour. The heading is passed on as the explicit signal; without it,
    // cleaning can leave too few entries for a mix.
    MixTracklist list(videoId, std::move(entries), MixTrackEntry::Source::description, block->hasHeading);
    return list.isMix() ? std::optional<MixTracklist>(std::move(list)) : std::nullopt;
}

std::optional<MixTracklist> parseFromChapters(const QList<YouTubeChapter> &chapters, const QString &videoId)
{
    QList<MixTrackEntry> entries;
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        const YouTubeChapter &chapter = chapters.at(i);
        std::optional<double> end = chapter.endTime;
        if (i + 1 < chapters.size()) {
            const double next = chapters.at(i + 1).startTime;
            // An end past the next start is cut back so that chapters do not overlap: an end of
            // 130 with the next start at 120 becomes 120. An earlier end is kept and leaves a gap.
            end = chapter.endTime ? std::min(*chapter.endTime, next) : next;
        }
        auto split = MixTrackEntry::parseArtistTitle(chapter.title);
        entries.append(MixTrackEntry::make(chapter.startTime, end, split.title, split.artist,
                                           MixTrackEntry::Source::chapters));
    }
    // Chapters carry no heading, so at least half of those left after cleaning must name an
    // artist.
    MixTracklist list(videoId, std::move(entries), MixTrackEntry::Source::chapters, false);
    return list.isMix() ? std::optional<MixTracklist>(std::move(list)) : std::nullopt;
}

} // namespace tamro::tracklist
