/*
 * Turns lyrics text with [mm:ss.xx] tags into lines sorted by start time, each with a duration.
 * parse() takes the text line by line: a metadata tag may set the offset, time tags give the start
 * times, and word tags inside the text give optional word timings. Lines are gathered unsorted
 * first, because durations and the leading intro line can be worked out only once the order is
 * known. The regex helpers turn ICU errors into empty or unchanged values, so one bad line doesn't
 * end the parse.
 */
#include "services/lyrics/LRCParser.h"

#include "platform/text/UnicodeText.h"

#include <unicode/regex.h>

#include <algorithm>
#include <memory>

namespace tamro::LRCParser {

namespace {

using text::fromIcu;
using text::toIcu;

// Null when ICU rejects the pattern; parse() tests for that before it uses one.
std::unique_ptr<icu::RegexPattern> compile(const char16_t *pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icu::UnicodeString(pattern), parseError, status));
    return U_SUCCESS(status) ? std::move(compiled) : nullptr;
}

QString group(icu::RegexMatcher &matcher, int index)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString value = matcher.group(index, status);
    return U_SUCCESS(status) ? fromIcu(value) : QString();
}

qint64 groupValue(icu::RegexMatcher &matcher, int index)
{
    return text::readAsciiInteger(group(matcher, index)).value_or(0);
}

// Pads on the right, since the digits are a decimal fraction: "25" becomes "250", so 250 ms, while
// "025" stays 25 ms.
qint64 fractionToMs(QString fraction)
{
    while (fraction.size() < 3)
        fraction.append(u'0');
    return text::readAsciiInteger(QStringView(fraction).left(3)).value_or(0);
}

// Minutes, seconds and fraction of groups 1 to 3; none on overflow.
std::optional<qint64> tagTime(icu::RegexMatcher &matcher)
{
    qint64 minutes = 0;
    qint64 seconds = 0;
    qint64 total = 0;
    // Serves time tags and word tags alike, as both patterns keep these parts in groups 1 to 3.
    // 01:02.50 gives 60000 + 2000 + 500 = 62500. Seconds aren't limited to 59: 00:75.00 is 75000.
    if (__builtin_mul_overflow(groupValue(matcher, 1), qint64(60000), &minutes)
        || __builtin_mul_overflow(groupValue(matcher, 2), qint64(1000), &seconds)
        || __builtin_add_overflow(minutes, seconds, &total)
        || __builtin_add_overflow(total, fractionToMs(group(matcher, 3)), &total))
        return std::nullopt;
    return total;
}

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x85: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

// The views point into `text`, which must outlive them. CR LF counts as two breaks and yields an
// extra empty line, which parse() drops for having no time tag.
QList<QStringView> splitLines(const QString &text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text[i])) {
            lines.append(QStringView(text).mid(start, i - start));
            start = i + 1;
        }
    }
    lines.append(QStringView(text).mid(start));
    return lines;
}

icu::UnicodeString replaceAll(const icu::RegexPattern &pattern, const icu::UnicodeString &input,
                              const icu::UnicodeString &replacement)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(input, status));
    if (U_FAILURE(status))
        return input;
    icu::UnicodeString out = matcher->replaceAll(replacement, status);
    return U_SUCCESS(status) ? out : input;
}

struct Patterns
{
    std::unique_ptr<icu::RegexPattern> timeTag = compile(uR"(\[(\d{2,}):(\d{2})\.(\d{2,3})\])");
    std::unique_ptr<icu::RegexPattern> metadata = compile(uR"(\[([a-z]+):([^\]]+)\])");
    std::unique_ptr<icu::RegexPattern> word = compile(uR"(<(\d{2,}):(\d{2})\.(\d{2,3})>([^<]+))");
    std::unique_ptr<icu::RegexPattern> metadataLine = compile(uR"(^\[([a-z]+):([^\]]+)\]\s*$)");
};

} // namespace

std::optional<SyncedLyrics> parse(const QString &input)
{
    const Patterns patterns;
    if (!patterns.timeTag || !patterns.metadata || !patterns.word || !patterns.metadataLine)
        return std::nullopt;

    qint64 offset = 0;
    QList<SyncedLyricLine> parsed;
    for (const QStringView lineView : splitLines(input)) {
        const icu::UnicodeString line = toIcu(lineView.toString());
        UErrorCode status = U_ZERO_ERROR;

        std::unique_ptr<icu::RegexMatcher> metadata(patterns.metadata->matcher(line, status));
        if (U_SUCCESS(status) && metadata->find()) {
            const QString key = group(*metadata, 1).toLower();
            const QString value = text::trimTabsAndSpaces(group(*metadata, 2));
            if (key == u"offset" && !value.isEmpty()) {
                // A value that can't be read keeps the offset found earlier.
                if (const auto read = text::readAsciiInteger(value, true))
                    offset = *read;
            }
            // A line that is nothing but the metadata tag ends here; one with more on it goes on
            // to the time tag search.
            std::unique_ptr<icu::RegexMatcher> whole(patterns.metadataLine->matcher(line, status));
            if (U_SUCCESS(status) && whole->matches(status))
                continue;
        }

        // ICU calls do nothing when handed a failed status, so an error from the metadata step
        // must not carry over.
        status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> tags(patterns.timeTag->matcher(line, status));
        if (U_FAILURE(status))
            continue;
        QList<std::optional<qint64>> tagTimes;
        while (tags->find())
            tagTimes.append(tagTime(*tags));
        if (tagTimes.isEmpty())
            continue;

        // Lyrics under several tags share one text: "[00:10.00][00:40.00]Chorus" becomes two
        // lines, at 10000 and 40000.
        icu::UnicodeString lineText = replaceAll(*patterns.timeTag, line, icu::UnicodeString());
        std::optional<QList<TimedWord>> words;
        std::unique_ptr<icu::RegexMatcher> wordMatcher(patterns.word->matcher(lineText, status));
        if (U_SUCCESS(status)) {
            QList<TimedWord> found;
            while (wordMatcher->find()) {
                const std::optional<qint64> time = tagTime(*wordMatcher);
                if (time)
                    found.append(TimedWord{*time, group(*wordMatcher, 4)});
            }
            if (!found.isEmpty()) {
                words = found;
                // Keeps the words and drops their tags: "<00:01.00>Hel<00:01.50>lo" reads "Hello".
                // wordMatcher refers to lineText rather than a copy, so this write must come after
                // its last find().
                lineText = replaceAll(*patterns.word, lineText, icu::UnicodeString(u"$4"));
            }
        }
        const QString textValue = text::trimTabsAndSpaces(fromIcu(lineText));

        for (const std::optional<qint64> &time : tagTimes) {
            qint64 start = 0;
            // A positive offset makes lines start earlier: 10000 with offset 500 starts at 9500. A
            // tag whose time overflowed adds no line, but the line's other tags still do.
            if (!time || __builtin_sub_overflow(*time, offset, &start))
                continue;
            SyncedLyricLine out;
            out.id = QUuid::createUuid();
            out.timeInMs = std::max<qint64>(start, 0);
            out.text = textValue;
            out.words = words;
            parsed.append(std::move(out));
        }
    }
    if (parsed.isEmpty())
        return std::nullopt;

    // Stable, so lines with equal start times keep their order in the input.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const SyncedLyricLine &a, const SyncedLyricLine &b) { return a.timeInMs < b.timeInMs; });

    SyncedLyrics lyrics;
    lyrics.source = QStringLiteral("Parsed");
    lyrics.lines.reserve(parsed.size() + 1);
    // A first line at 12000 gets a textless line of 12000 ms before it; a lead of 300 ms or less
    // gets none.
    if (parsed.first().timeInMs > 300) {
        SyncedLyricLine intro;
        intro.id = QUuid::createUuid();
        intro.duration = parsed.first().timeInMs;
        lyrics.lines.append(std::move(intro));
    }
    for (qsizetype i = 0; i < parsed.size(); ++i) {
        SyncedLyricLine &line = parsed[i];
        // Starts at 10000 and 14500 give 4500, then 5000 for the last line, which has no
        // successor. The next line's time is read before that line is moved out.
        line.duration = i + 1 < parsed.size() ? parsed[i + 1].timeInMs - line.timeInMs : 5000;
        lyrics.lines.append(std::move(line));
    }
    return lyrics;
}

} // namespace tamro::LRCParser
