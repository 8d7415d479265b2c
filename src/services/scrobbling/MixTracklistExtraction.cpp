#include "services/scrobbling/MixTracklistExtraction.h"

#include <QRegularExpression>
#include <QSet>
#include <QVarLengthArray>

#include <limits>
#include <tuple>

namespace tamro::tracklist {

namespace {

// "\d" is any decimal digit, as the description grammar reads it.
const QRegularExpression &timestampExpression()
{
    static const QRegularExpression expression(QStringLiteral("(?:(\\d+):)?(\\d+):([0-5]\\d)(?![\\d:])"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

// The length of a leading list number ("12. ", " 3) "): white space, one to
// three decimal digits, "." or ")", then at least one white space; 0 if none.
qsizetype listNumberLength(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    const qsizetype digitsStart = i;
    while (i < text.size() && text.at(i).isDigit())
        ++i;
    const qsizetype digits = i - digitsStart;
    if (digits < 1 || digits > 3 || i >= text.size() || (text.at(i) != u'.' && text.at(i) != u')'))
        return 0;
    ++i;
    const qsizetype spaceStart = i;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return i > spaceStart ? i : 0;
}

char32_t codePointBefore(const QString &text, qsizetype index)
{
    const QChar low = text.at(index - 1);
    if (low.isLowSurrogate() && index >= 2 && text.at(index - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(index - 2), low);
    return low.unicode();
}

char32_t codePointAt(const QString &text, qsizetype index)
{
    const QChar high = text.at(index);
    if (high.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(high, text.at(index + 1));
    return high.unicode();
}

// Lowercased words: runs of code points that `keep` accepts.
template<class Keep>
QStringList words(const QString &text, Keep keep)
{
    QStringList result;
    const QString lower = text.toLower();
    qsizetype start = -1;
    for (qsizetype i = 0; i < lower.size();) {
        const char32_t c = codePointAt(lower, i);
        const qsizetype width = QChar::requiresSurrogates(c) ? 2 : 1;
        if (keep(c)) {
            if (start < 0)
                start = i;
        } else if (start >= 0) {
            result.append(lower.mid(start, i - start));
            start = -1;
        }
        i += width;
    }
    if (start >= 0)
        result.append(lower.mid(start));
    return result;
}

QStringList letterWords(const QString &text)
{
    return words(text, [](char32_t c) { return QChar::isLetter(c); });
}

bool isBlank(const QString &line)
{
    return std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c.isSpace(); });
}

// Whether a word (runs of letters and digits) of `text`, lowercased, is one of `vocabulary`.
bool hasWordIn(const QString &text, const QSet<QString> &vocabulary)
{
    const QString lower = text.toLower();
    qsizetype start = -1;
    for (qsizetype i = 0; i <= lower.size();) {
        const char32_t c = i < lower.size() ? codePointAt(lower, i) : U' ';
        const qsizetype width = QChar::requiresSurrogates(c) ? 2 : 1;
        if (i < lower.size() && QChar::isLetterOrNumber(c)) {
            if (start < 0)
                start = i;
        } else if (start >= 0) {
            // The vocabularies hold words of 4 to 12 letters.
            const qsizetype length = i - start;
            if (length >= 4 && length <= 12
                && vocabulary.contains(QString::fromRawData(lower.constData() + start, length)))
                return true;
            start = -1;
        }
        i += width;
    }
    return false;
}

std::optional<qint64> asciiInteger(QStringView piece)
{
    if (piece.isEmpty())
        return std::nullopt;
    for (QChar c : piece) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = piece.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

std::optional<double> timeInterval(const QString &text)
{
    return timeInterval(QStringView(text));
}

std::optional<double> timeInterval(QStringView text)
{
    const QList<QStringView> pieces = text.split(u':', Qt::KeepEmptyParts);
    if (pieces.size() != 2 && pieces.size() != 3)
        return std::nullopt;
    QVarLengthArray<qint64, 3> values;
    for (QStringView piece : pieces) {
        const auto value = asciiInteger(piece);
        if (!value)
            return std::nullopt;
        values.append(*value);
    }
    const qint64 seconds = values.back();
    if (seconds > 59)
        return std::nullopt;
    qint64 total = 0;
    if (values.size() == 3) {
        if (values.at(1) > 59)
            return std::nullopt;
        if (__builtin_mul_overflow(values.at(0), qint64(3600), &total))
            return std::nullopt;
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
    if (start > 0 && end < line.size()) {
        const QChar before = line.at(start - 1);
        const QChar after = line.at(end);
        if ((before == u'[' && after == u']') || (before == u'(' && after == u')')) {
            --start;
            ++end;
        }
    }
    QString text = line.mid(end);
    if (includePrefix)
        text.prepend(line.left(start));
    text.remove(0, listNumberLength(text));
    static const QString trimSet = QStringLiteral("-\u2013\u2014\u2212|:\u2022>~ \t");
    qsizetype begin = 0;
    qsizetype stop = text.size();
    while (begin < stop && trimSet.contains(text.at(begin)))
        ++begin;
    while (stop > begin && trimSet.contains(text.at(stop - 1)))
        --stop;
    return text.mid(begin, stop - begin);
}

bool isTracklistHeading(const QString &text)
{
    static const QList<QStringList> headings{{QStringLiteral("tracklist")},
                                             {QStringLiteral("track"), QStringLiteral("list")},
                                             {QStringLiteral("setlist")},
                                             {QStringLiteral("set"), QStringLiteral("list")}};
    return headings.contains(letterWords(text));
}

bool hasTracklistHeading(int lineIndex, const QStringList &lines)
{
    if (lineIndex <= 0)
        return false;
    for (int i = std::min<int>(lineIndex, int(lines.size())) - 1; i >= 0; --i) {
        if (!isBlank(lines.at(i)))
            return isTracklistHeading(lines.at(i));
    }
    return false;
}

std::optional<DescriptionLine> descriptionLine(const QString &line, int lineIndex)
{
    // Every timestamp has a colon; most description lines have none.
    if (!line.contains(u':'))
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
        const bool isFirst = std::exchange(first, false);
        if (start > 0) {
            const char32_t before = codePointBefore(line, start);
            if (QChar::isNumber(before) || before == U':')
                continue;
        }
        if (end < line.size() && QChar::isLetter(codePointAt(line, end)))
            continue;
        const auto seconds = timeInterval(match.capturedView());
        if (!seconds)
            continue;
        const bool inlineHeading = isFirst && isTracklistHeading(line.left(start));
        const bool includePrefix = isFirst && !inlineHeading;
        const QString text = label(line, start, end, includePrefix);
        if (text.isEmpty())
            return std::nullopt;
        auto split = MixTrackEntry::parseArtistTitle(text);
        return DescriptionLine{lineIndex, *seconds, split.title, split.artist, inlineHeading};
    }
    return std::nullopt;
}

QList<DescriptionBlock> descriptionBlocks(const QStringList &lines)
{
    QList<DescriptionBlock> result;
    DescriptionBlock open;
    auto close = [&] {
        if (!open.lines.isEmpty())
            result.append(std::exchange(open, {}));
    };
    for (int i = 0; i < lines.size(); ++i) {
        const auto line = descriptionLine(lines.at(i), i);
        if (!line) {
            if (!open.lines.isEmpty() && !isBlank(lines.at(i)))
                close();
            continue;
        }
        if (line->hasInlineHeading) {
            close();
            open.startLineIndex = i;
            open.hasHeading = true;
        } else if (open.lines.isEmpty()) {
            open.startLineIndex = i;
            open.hasHeading = hasTracklistHeading(i, lines);
        }
        open.lines.append(std::move(*line));
    }
    close();
    return result;
}

QList<QList<DescriptionLine>> increasingRuns(const QList<DescriptionLine> &lines)
{
    return increasingRuns(QList<DescriptionLine>(lines));
}

QList<QList<DescriptionLine>> increasingRuns(QList<DescriptionLine> &&lines)
{
    QList<QList<DescriptionLine>> runs;
    for (DescriptionLine &line : lines) {
        if (runs.isEmpty() || line.startTime <= runs.last().last().startTime)
            runs.append(QList<DescriptionLine>());
        runs.last().append(std::move(line));
    }
    return runs;
}

bool isGenericPresenterArtist(const std::optional<QString> &artist)
{
    static const QSet<QString> presenters{QStringLiteral("guest"),     QStringLiteral("host"),
                                          QStringLiteral("moderator"), QStringLiteral("panel"),
                                          QStringLiteral("presenter"), QStringLiteral("speaker"),
                                          QStringLiteral("sponsor")};
    if (!artist)
        return false;
    // The names are at most 9 letters; lowercasing never more than doubles a length.
    if (QStringView(*artist).trimmed().size() > 18)
        return false;
    return presenters.contains(tracktext::trimmedAll(artist->toLower()));
}

bool isLikelyAgendaLine(const DescriptionLine &line)
{
    static const QSet<QString> agenda{
        QStringLiteral("agenda"),  QStringLiteral("chapter"),    QStringLiteral("closing"),
        QStringLiteral("context"), QStringLiteral("demo"),       QStringLiteral("discussion"),
        QStringLiteral("introduction"), QStringLiteral("keynote"), QStringLiteral("opening"),
        QStringLiteral("panel"),   QStringLiteral("questions"),  QStringLiteral("remarks"),
        QStringLiteral("session"), QStringLiteral("sponsor"),    QStringLiteral("topic"),
        QStringLiteral("welcome")};
    return isGenericPresenterArtist(line.artist) || hasWordIn(line.title, agenda);
}

bool hasPresentationSignal(const std::optional<QString> &videoTitle)
{
    static const QSet<QString> presentation{
        QStringLiteral("agenda"),   QStringLiteral("conference"), QStringLiteral("course"),
        QStringLiteral("discussion"), QStringLiteral("interview"), QStringLiteral("keynote"),
        QStringLiteral("lecture"),  QStringLiteral("lesson"),     QStringLiteral("panel"),
        QStringLiteral("podcast"),  QStringLiteral("seminar"),    QStringLiteral("summit"),
        QStringLiteral("talk"),     QStringLiteral("tutorial"),   QStringLiteral("webinar"),
        QStringLiteral("workshop")};
    return videoTitle && hasWordIn(*videoTitle, presentation);
}

QList<DescriptionBlock> candidates(const DescriptionBlock &block, const std::optional<QString> &videoTitle)
{
    return candidates(DescriptionBlock(block), videoTitle);
}

QList<DescriptionBlock> candidates(DescriptionBlock &&block, const std::optional<QString> &videoTitle)
{
    QList<QList<DescriptionLine>> runs = increasingRuns(std::move(block.lines));
    qsizetype headingRun = -1;
    if (block.hasHeading) {
        for (qsizetype i = 0; i < runs.size(); ++i) {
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
            artists += line.artist ? 1 : 0;
            agenda += isLikelyAgendaLine(line) ? 1 : 0;
            presenters += isGenericPresenterArtist(line.artist) ? 1 : 0;
        }
        const bool isHeadingRun = i == headingRun;
        const bool looksLikeAgenda = (artists < n || presenters > 0) && 2 * agenda >= n;
        const bool looksLikeMusic = 2 * artists >= n && !looksLikeAgenda;
        const bool isCandidate = looksLikeMusic ? (!presentation || 4 * agenda < 3 * n || isHeadingRun) : isHeadingRun;
        if (isCandidate) {
            const int startLineIndex = run.first().lineIndex;
            result.append(DescriptionBlock{startLineIndex, std::move(run), isHeadingRun});
        }
    }
    return result;
}

QStringList descriptionLines(const QString &description)
{
    QStringList lines;
    lines.reserve(1 + std::count_if(description.cbegin(), description.cend(),
                                    [](QChar c) { return tracktext::isLineBreak(c.unicode()); }));
    qsizetype begin = 0;
    for (qsizetype i = 0; i < description.size(); ++i) {
        if (tracktext::isLineBreak(description.at(i).unicode())) {
            lines.append(description.mid(begin, i - begin));
            begin = i + 1;
        }
    }
    lines.append(description.mid(begin));
    return lines;
}

std::optional<DescriptionBlock> bestDescriptionTracklistBlock(const QString &description,
                                                              const std::optional<QString> &videoTitle)
{
    const QStringList lines = descriptionLines(description);
    std::optional<DescriptionBlock> best;
    auto key = [](const DescriptionBlock &b) {
        const auto artists = std::count_if(b.lines.cbegin(), b.lines.cend(),
                                           [](const DescriptionLine &l) { return l.artist.has_value(); });
        return std::make_tuple(b.hasHeading, b.lines.size(), artists, b.startLineIndex);
    };
    for (DescriptionBlock &block : descriptionBlocks(lines)) {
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
    const auto block = bestDescriptionTracklistBlock(*description, videoTitle);
    if (!block)
        return std::nullopt;
    QList<MixTrackEntry> entries;
    entries.reserve(block->lines.size());
    for (qsizetype i = 0; i < block->lines.size(); ++i) {
        const DescriptionLine &line = block->lines.at(i);
        const std::optional<double> end =
            i + 1 < block->lines.size() ? std::optional<double>(block->lines.at(i + 1).startTime) : std::nullopt;
        entries.append(MixTrackEntry::make(line.startTime, end, line.title, line.artist,
                                           MixTrackEntry::Source::description));
    }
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
            end = chapter.endTime ? std::min(*chapter.endTime, next) : next;
        }
        auto split = MixTrackEntry::parseArtistTitle(chapter.title);
        entries.append(MixTrackEntry::make(chapter.startTime, end, split.title, split.artist,
                                           MixTrackEntry::Source::chapters));
    }
    MixTracklist list(videoId, std::move(entries), MixTrackEntry::Source::chapters, false);
    return list.isMix() ? std::optional<MixTracklist>(std::move(list)) : std::nullopt;
}

} // namespace tamro::tracklist
