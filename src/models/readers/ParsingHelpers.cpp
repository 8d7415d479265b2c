/*
 * Reads titles, ids, thumbnails, durations and counts out of renderer trees by following fixed key
 * paths, with no state beyond constant tables and patterns. Many extractors chain lookups straight
 * down the tree and check the type only at the end through stringOf, so a broken path ends as an
 * empty optional. Where a value can sit in several places, these are tried in a set order and the
 * first hit wins. Numbers inside text go through parseStrictInteger and the checked arithmetic, so
 * a large value never wraps.
 */
#include "models/readers/ParsingHelpers.h"

#include "models/readers/ReaderSupport.h"
#include "models/readers/StrictInteger.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <array>

namespace tamro::ParsingHelpers {

using namespace readers_support;

namespace valuereaders_detail {

// Places where a thumbnail list can sit, tried from top to bottom, so the order decides which list
// wins when an item has several. Paths with fewer than four keys leave the remaining slots as
// empty views, which followPath takes as the end. A path of five keys would need a larger array
// size here and in followPath.
constexpr std::array<std::string_view, 4> kThumbnailListPaths[] = {
    {"thumbnail", "musicThumbnailRenderer", "thumbnail", "thumbnails"},
    {"thumbnail", "croppedSquareThumbnailRenderer", "thumbnail", "thumbnails"},
    {"thumbnail", "thumbnails"},
    {"thumbnailRenderer", "musicThumbnailRenderer", "thumbnail", "thumbnails"},
    {"thumbnailRenderer", "croppedSquareThumbnailRenderer", "thumbnail", "thumbnails"},
    {"foregroundThumbnail", "musicThumbnailRenderer", "thumbnail", "thumbnails"},
    {"thumbnails"},
};

JsonValue followPath(JsonValue value, const std::array<std::string_view, 4> &path)
{
    for (const std::string_view key : path) {
        // An empty key is the padding of a shorter path: {"thumbnails"} does one lookup and stops.
        // Looking up the padding as well would step past the list just reached.
        if (key.empty())
            break;
        value = value[key];
    }
    return value;
}

// The URL of the last listed entry that has one.
std::optional<QString> lastNormalizedThumbnailURL(const JsonValue &thumbnails)
{
    // One element that is not an object rejects the whole list, so the loop below can look up a
    // key in each entry.
    if (!isObjectList(thumbnails))
        return std::nullopt;
    // Entries without a string url are passed over: with three entries whose last has none, index
    // 2 is skipped and index 1 gives the result. For an empty list the index starts at -1 and the
    // loop does not run.
    for (qsizetype index = thumbnails.size() - 1; index >= 0; --index) {
        if (auto url = stringOf(thumbnails[index]["url"])) {
            if (url->startsWith(QLatin1String("//")))
                return QStringLiteral("https:") + *url;
            return url;
        }
    }
    return std::nullopt;
}

std::optional<MusicVideoType> musicVideoTypeOfWatchEndpoint(const JsonValue &watchEndpoint)
{
    const auto raw = stringOf(watchEndpoint["watchEndpointMusicSupportedConfigs"]["watchEndpointMusicConfig"]
                                       ["musicVideoType"]);
    if (!raw)
        return std::nullopt;
    return fromRawValue<MusicVideoType>(*raw);
}

// Shared by extractVideoId and extractMusicVideoType as their last place to look, so both read the
// same play button.
JsonValue overlayWatchEndpoint(const JsonValue &item)
{
    return item["overlay"]["musicItemThumbnailOverlayRenderer"]["content"]["musicPlayButtonRenderer"]
               ["playNavigationEndpoint"]["watchEndpoint"];
}

// Captured digits of a duration label; too many digits count as 0.
qint64 firstCapturedNumber(const QRegularExpression &regex, QStringView label)
{
    if (!regex.isValid())
        return 0;
    const QRegularExpressionMatch match = regex.match(label.toString());
    if (!match.hasMatch())
        return 0;
    // The result 0 stands for no match as well as for an out-of-range number, and the caller
    // treats 0 as an absent part.
    return parseStrictInteger(match.capturedView(1)).value_or(0);
}

const QRegularExpression &minuteDurationRegex()
{
    static const QRegularExpression regex = [] {
        // The optional "s" accepts both "1 minute" and "3 minutes", and group 1 holds the digits
        // that firstCapturedNumber reads. The static is built on the first call and shared by
        // later ones.
        QRegularExpression compiled(QStringLiteral("(\\d+)\\s*minutes?"),
                                    QRegularExpression::CaseInsensitiveOption);
        compiled.optimize();
        return compiled;
    }();
    return regex;
}

const QRegularExpression &secondDurationRegex()
{
    static const QRegularExpression regex = [] {
        QRegularExpression compiled(QStringLiteral("(\\d+)\\s*seconds?"),
                                    QRegularExpression::CaseInsensitiveOption);
        compiled.optimize();
        return compiled;
    }();
    return regex;
}

QString hexString(QByteArrayView bytes)
{
    static constexpr char lowercaseHexDigits[] = "0123456789abcdef";
    QString result;
    result.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        // char may be signed, and a byte such as 0xaf would then give a negative table index. As
        // unsigned it splits into 0xa and 0xf and gives "af".
        const auto value = static_cast<unsigned char>(byte);
        result.append(QLatin1Char(lowercaseHexDigits[value >> 4]));
        result.append(QLatin1Char(lowercaseHexDigits[value & 0x0f]));
    }
    return result;
}

// Leading and trailing punctuation removed.
QStringView stripPunctuation(QStringView word)
{
    qsizetype begin = 0;
    qsizetype end = word.size();
    while (begin < end && word[begin].isPunct())
        ++begin;
    // Comparing with begin ends this loop for a word made only of punctuation, which comes back as
    // an empty view. "(songs)," comes back as "songs".
    while (end > begin && word[end - 1].isPunct())
        --end;
    return word.mid(begin, end - begin);
}

} // namespace valuereaders_detail

using namespace valuereaders_detail;

// isChartSection lowers the title but not these entries, so an entry with a capital letter could
// never match.
const QStringList &chartKeywords()
{
    static const QStringList keywords{
        QStringLiteral("chart"),   QStringLiteral("charts"),    QStringLiteral("top 100"),
        QStringLiteral("top 50"),  QStringLiteral("trending"),  QStringLiteral("daily top"),
        QStringLiteral("weekly top"),
    };
    return keywords;
}

QString joinedRunText(const JsonValue &runs)
{
    if (!runs.isArray())
        return {};
    // The first pass only adds up byte lengths, so that the buffer is reserved once. Both passes
    // must skip the same runs for the sum to fit.
    qsizetype totalBytes = 0;
    for (const JsonValue run : runs.elements()) {
        if (const auto part = utf8Text(run["text"]))
            totalBytes += qsizetype(part->size());
    }
    QByteArray joined;
    joined.reserve(totalBytes);
    for (const JsonValue run : runs.elements()) {
        if (const auto part = utf8Text(run["text"]))
            joined.append(part->data(), qsizetype(part->size()));
    }
    return QString::fromUtf8(joined);
}

// An empty title comes back as an empty string, unlike in extractSubtitle, where empty text gives
// nothing.
std::optional<QString> extractTitle(const JsonValue &item, std::string_view key)
{
    return stringOf(item[key]["runs"][0]["text"]);
}

std::optional<QString> extractSubtitle(const JsonValue &item)
{
    const JsonValue runs = item["subtitle"]["runs"];
    if (!isObjectList(runs))
        return std::nullopt;
    QString joined = joinedRunText(runs);
    if (joined.isEmpty())
        return std::nullopt;
    return joined;
}

std::optional<QString> extractTitleFromFlexColumns(const JsonValue &item)
{
    return stringOf(item["flexColumns"][0]["musicResponsiveListItemFlexColumnRenderer"]["text"]["runs"][0]["text"]);
}

std::optional<QString> extractSubtitleFromFlexColumns(const JsonValue &item)
{
    const JsonValue columns = item["flexColumns"];
    // Column 0 is the one extractTitleFromFlexColumns reads, so a subtitle needs at least two
    // columns.
    if (!columns.isArray() || columns.size() < 2)
        return std::nullopt;
    const JsonValue runs = columns[1]["musicResponsiveListItemFlexColumnRenderer"]["text"]["runs"];
    if (!isObjectList(runs))
        return std::nullopt;
    QString joined = joinedRunText(runs);
    if (joined.isEmpty())
        return std::nullopt;
    return joined;
}

std::optional<QString> extractBrowseId(const JsonValue &item)
{
    return stringOf(item["navigationEndpoint"]["browseEndpoint"]["browseId"]);
}

std::optional<QString> extractPageType(const JsonValue &browseEndpoint)
{
    return stringOf(browseEndpoint["browseEndpointContextSupportedConfigs"]["browseEndpointContextMusicConfig"]
                              ["pageType"]);
}

// Tries the item's playlist data, then its own link, then the play button overlay. A later place
// is read only when the earlier ones hold no string.
std::optional<QString> extractVideoId(const JsonValue &item)
{
    if (auto videoId = stringOf(item["playlistItemData"]["videoId"]))
        return videoId;
    if (auto videoId = stringOf(item["navigationEndpoint"]["watchEndpoint"]["videoId"]))
        return videoId;
    return stringOf(overlayWatchEndpoint(item)["videoId"]);
}

std::optional<MusicVideoType> extractMusicVideoType(const JsonValue &item)
{
    if (auto type = musicVideoTypeOfWatchEndpoint(item["navigationEndpoint"]["watchEndpoint"]))
        return type;
    return musicVideoTypeOfWatchEndpoint(overlayWatchEndpoint(item));
}

bool extractIsExplicit(const JsonValue &item)
{
    for (const std::string_view key : {std::string_view("badges"), std::string_view("subtitleBadges")}) {
        const JsonValue badges = item[key];
        // A badge list of the wrong shape is skipped rather than ending the search, since the
        // other key may still hold the badge.
        if (!isObjectList(badges))
            continue;
        for (const JsonValue badge : badges.elements()) {
            if (textEquals(badge["musicInlineBadgeRenderer"]["icon"]["iconType"], "MUSIC_EXPLICIT_BADGE"))
                return true;
        }
    }
    return false;
}

bool isPlayableMusicItem(const JsonValue &item)
{
    // A missing policy or one that is not a string compares as unequal, so such an item counts as
    // playable.
    return !textEquals(item["musicItemRendererDisplayPolicy"], "MUSIC_ITEM_RENDERER_DISPLAY_POLICY_GREY_OUT");
}

std::optional<QString> extractLastThumbnailURLString(const JsonValue &item)
{
    for (const auto &path : kThumbnailListPaths) {
        // A list that is present but yields no URL does not end the search; the next path is still
        // tried.
        if (auto url = lastNormalizedThumbnailURL(followPath(item, path)))
            return url;
    }
    return std::nullopt;
}

std::optional<double> parseDuration(QStringView text)
{
    const auto parts = text.split(u':', Qt::SkipEmptyParts);
    if (parts.size() != 2 && parts.size() != 3)
        return std::nullopt;
    std::optional<qint64> total = 0;
    for (const QStringView part : parts) {
        const auto value = parseStrictInteger(part);
        if (!value)
            return std::nullopt;
        // The total moves up by a factor of 60 before each part is added, so one loop serves both
        // forms: "3:25" runs 0, 3, 205 and "1:02:03" runs 1, 62, 3723.
        total = checkedMultiply(*total, 60);
        if (total)
            total = checkedAdd(*total, *value);
        // Leaving here on overflow keeps total set at the top of each pass, where it is
        // dereferenced.
        if (!total)
            return std::nullopt;
    }
    return double(*total);
}

std::optional<double> extractDurationFromFlexColumns(const JsonValue &item)
{
    const JsonValue fixedColumns = item["fixedColumns"];
    if (isObjectList(fixedColumns)) {
        for (const JsonValue column : fixedColumns.elements()) {
            const auto columnText =
                stringOf(column["musicResponsiveListItemFixedColumnRenderer"]["text"]["runs"][0]["text"]);
            // The first fixed column with text decides the result, even when that text is not a
            // duration; the flex columns and the label are then not consulted.
            if (columnText)
                return parseDuration(*columnText);
        }
    }

    const JsonValue flexColumns = item["flexColumns"];
    if (isObjectList(flexColumns)) {
        for (qsizetype columnIndex = flexColumns.size() - 1; columnIndex >= 0; --columnIndex) {
            const JsonValue runs =
                flexColumns[columnIndex]["musicResponsiveListItemFlexColumnRenderer"]["text"]["runs"];
            if (!isObjectList(runs))
                continue;
            // Read from the end, runs such as "Name", " • ", "3:25" give 205 at the first step.
            // Runs that do not parse are passed over, and the search moves on to the column
            // before.
            for (qsizetype runIndex = runs.size() - 1; runIndex >= 0; --runIndex) {
                const JsonValue run = runs[runIndex];
                // A run with a link is skipped before parsing, so a linked name that looks like
                // "4:44" is not taken for a duration.
                if (run.contains("navigationEndpoint"))
                    continue;
                const auto runText = stringOf(run["text"]);
                if (!runText)
                    continue;
                if (auto duration = parseDuration(*runText))
                    return duration;
            }
        }
    }

    const auto label = stringOf(item["overlay"]["musicItemThumbnailOverlayRenderer"]["content"]
                                ["musicPlayButtonRenderer"]["accessibilityPlayData"]["accessibilityData"]["label"]);
    if (label)
        return extractDurationFromAccessibilityLabel(*label);
    return std::nullopt;
}

std::optional<double> extractDurationFromAccessibilityLabel(QStringView label)
{
    const qint64 minutes = firstCapturedNumber(minuteDurationRegex(), label);
    const qint64 seconds = firstCapturedNumber(secondDurationRegex(), label);
    // Either part alone is enough: "45 seconds" gives 45, with minutes at 0. When both are 0 the
    // label named no usable time, and nothing is returned instead of a zero length.
    if (minutes <= 0 && seconds <= 0)
        return std::nullopt;
    std::optional<qint64> total = checkedMultiply(minutes, 60);
    if (total)
        total = checkedAdd(*total, seconds);
    if (!total)
        return std::nullopt;
    return double(*total);
}

std::optional<qint64> extractSongCount(QStringView text)
{
    const QList<QStringView> tokens = splitAtWhitespace(text);
    if (tokens.size() < 2)
        return std::nullopt;

    // Starts at 1 because the number is read from the word before the unit. In "1,234 songs" the
    // word at index 1 is the unit and index 0 gives 1234.
    for (qsizetype index = 1; index < tokens.size(); ++index) {
        const QString unit = stripPunctuation(tokens[index]).toString().toLower();
        if (unit != u"song" && unit != u"songs" && unit != u"track" && unit != u"tracks")
            continue;
        QString digits;
        bool abandoned = false;
        for (const QChar c : tokens[index - 1]) {
            // Grouping commas are dropped, while any other character that is not a number rejects
            // the word, so "1.2K songs" gives no count.
            if (c == u',')
                continue;
            if (!c.isNumber()) {
                abandoned = true;
                break;
            }
            digits.append(c);
        }
        // A failed pair does not end the search, as a later unit word may still follow a proper
        // number.
        if (abandoned || digits.isEmpty())
            continue;
        // Only ASCII digits read as a number; other numerals do not.
        if (const auto count = parseStrictInteger(digits))
            return count;
    }
    return std::nullopt;
}

bool isChartSection(QStringView title)
{
    const QString lowered = title.toString().toLower();
    for (const QString &keyword : chartKeywords()) {
        // This is a substring test, so a keyword also matches inside a longer word or phrase.
        if (lowered.contains(keyword))
            return true;
    }
    return false;
}

QString stableId(const QString &title, const QStringList &components)
{
    // Title "a" with components "b" and "c" is hashed as "a|b|c". Changing the separator, the
    // encoding or the order of the components changes the resulting ids.
    QByteArray text = title.toUtf8();
    for (const QString &component : components) {
        text.append('|');
        text.append(component.toUtf8());
    }
    const QByteArray digest = QCryptographicHash::hash(text, QCryptographicHash::Sha256);
    // A SHA-256 digest has 32 bytes, so taking the first 16 is always in range.
    return hexString(QByteArrayView(digest).first(16));
}

} // namespace tamro::ParsingHelpers
