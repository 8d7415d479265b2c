/*
 * Turns JSON responses about podcasts into show, episode and section values. The functions at the
 * end are the entry points: each finds the list of entries in one kind of response and hands it
 * down to parseItems, which picks a parser by the renderer key wrapping each element. Absence
 * travels upward as an empty optional or empty JsonValue, so an entry that can't be used is
 * dropped while its neighbours are kept. Discovery and continuation pages keep shows and episodes
 * mixed in titled sections, whereas the show page and its continuation keep just the episodes plus
 * a token for the next page. No state is held between calls, so the caller has to carry that
 * token.
 */
#include "services/api/parsers/PodcastParser.h"

#include "async/DiagnosticsLogger.h"
#include "models/readers/ParsingHelpers.h"
#include "models/readers/StrictInteger.h"
#include "services/api/parsers/ParserSupport.h"
#include "services/api/parsers/SearchResponseParserSupport.h"

#include <cmath>

namespace tamro::PodcastParser {

using namespace parser_support;

namespace podcast_detail {

std::optional<QUrl> podcastThumbnail(const JsonValue &item)
{
    return urlFromText(ParsingHelpers::extractLastThumbnailURLString(item));
}

PodcastShow makeShow(const QString &id, const QString &title, std::optional<QString> author,
                     std::optional<QUrl> thumbnailURL)
{
    PodcastShow show;
    show.id = id;
    show.title = title;
    show.author = std::move(author);
    show.thumbnailURL = std::move(thumbnailURL);
    return show;
}

// Sets just these four fields. Date, length, progress and description keep their defaults, and
// parseMultiRowListItem is the one caller that goes on to fill them.
PodcastEpisode makeEpisode(const QString &videoId, const QString &title, std::optional<QString> showTitle,
                           std::optional<QUrl> thumbnailURL)
{
    PodcastEpisode episode;
    episode.id = videoId;
    episode.title = title;
    episode.showTitle = std::move(showTitle);
    episode.thumbnailURL = std::move(thumbnailURL);
    return episode;
}

// Builds a show or an episode from a two-row tile, and gives nothing when the title is missing.
// The "MPSPP" prefix on the browse ID marks a show and is tested before the video ID, so a tile
// carrying both becomes a show.
std::optional<PodcastSectionItem> parseTwoRowItem(const JsonValue &item)
{
    const auto thumbnailURL = podcastThumbnail(item);
    const auto title = ParsingHelpers::extractTitle(item, "title");
    if (!title)
        return std::nullopt;
    const JsonValue endpoint = item["navigationEndpoint"];
    const auto browseId = textOf(endpoint["browseEndpoint"]["browseId"]);
    if (!browseId)
        return std::nullopt;
    if (browseId->startsWith(u"MPSPP"))
        return PodcastSectionItem::show(makeShow(*browseId, *title, ParsingHelpers::extractSubtitle(item), thumbnailURL));
    if (const auto videoId = textOf(endpoint["watchEndpoint"]["videoId"]))
        return PodcastSectionItem::episode(
            makeEpisode(*videoId, *title, ParsingHelpers::extractSubtitle(item), thumbnailURL));
    return std::nullopt;
}

// Reads only the first run, so text that is split over several runs comes back cut to its first
// piece. extractDescription joins the runs instead.
std::optional<QString> firstRunText(const JsonValue &object, std::string_view key)
{
    return textOf(object[key]["runs"][0]["text"]);
}

// The first run of `runs` that links to a show page, or absent.
JsonValue firstShowLink(const JsonValue &runs)
{
    if (!isObjectArray(runs))
        return {};
    for (const JsonValue run : runs.elements()) {
        const JsonValue browseId = run["navigationEndpoint"]["browseEndpoint"]["browseId"];
        // The type is tested before the view is taken, so a run without a link is simply passed
        // over.
        if (browseId.isString() && browseId.stringView().starts_with("MPSPP"))
            return run;
    }
    return {};
}

// Looks in the subtitle first and the second title row after it, the reverse of extractShowTitle.
// When neither has a show link, the lookup below runs on an empty value and the result is absent.
std::optional<QString> extractShowBrowseId(const JsonValue &item)
{
    JsonValue link = firstShowLink(item["subtitle"]["runs"]);
    // Recorded feeds put the show's link in a second title row instead.
    if (!link.exists())
        link = firstShowLink(item["secondTitle"]["runs"]);
    return textOf(link["navigationEndpoint"]["browseEndpoint"]["browseId"]);
}

// The show's name: a linked second title row where the item has one (its
// subtitle then holds the date and length), else the first subtitle run.
std::optional<QString> extractShowTitle(const JsonValue &item)
{
    if (const JsonValue link = firstShowLink(item["secondTitle"]["runs"]); link.exists()) {
        // A linked run without text does not end the search; the first subtitle run is used
        // instead.
        if (auto text = textOf(link["text"]))
            return text;
    }
    return firstRunText(item, "subtitle");
}

// The pieces of the subtitle that are not the show's name: with a linked
// second title row every run, else every run after the first.
QStringList subtitleMetadata(const JsonValue &item)
{
    const JsonValue runs = item["subtitle"]["runs"];
    QStringList pieces;
    if (!isObjectArray(runs))
        return pieces;
    // Has to follow the same rule as extractShowTitle on where the name sits. If the two
    // disagreed, the show's name would be offered as a date or length, or a real piece would be
    // lost.
    const bool firstRunIsShow = !firstShowLink(item["secondTitle"]["runs"]).exists();
    qsizetype index = 0;
    for (const JsonValue run : runs.elements()) {
        // The increment stands on the left of the && so that it happens for every run, whether or
        // not the first one is skipped.
        if (index++ == 0 && firstRunIsShow)
            continue;
        if (const auto text = textOf(run["text"]))
            pieces.append(SearchResponseParser::splitMetadataText(*text));
    }
    return pieces;
}

// The seconds of a length written in units, such as "15 min" or "3 hr 8 min";
// absent unless every part is a number with a unit of time.
std::optional<qint64> unitDurationSeconds(const QString &text)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    double total = 0;
    qsizetype index = 0;
    while (index < words.size()) {
        // A number and its unit, written together ("3hr") or apart ("3 hr").
        std::optional<double> seconds;
        // One word is tried before two, so "3hr" is taken whole and does not swallow the word
        // after it. Setting seconds ends this loop, which matters because index has by then moved
        // on and the bound would be checked against the new position.
        for (qsizetype width = 1; width <= 2 && !seconds && index + width <= words.size(); ++width) {
            const auto numberAndUnit =
                SearchResponseParser::leadingNumberAndUnit(words.mid(index, width).join(QLatin1Char(' ')));
            if (!numberAndUnit)
                continue;
            if (const auto unit = SearchResponseParser::durationUnitSeconds(numberAndUnit->second)) {
                seconds = numberAndUnit->first * *unit;
                index += width;
            }
        }
        if (!seconds)
            return std::nullopt;
        total += *seconds;
    }
    // 2^63 is the first double past the range.
    if (index == 0 || !std::isfinite(total) || total >= 9223372036854775808.0)
        return std::nullopt;
    // The fraction is dropped, so 90.7 becomes 90. The upper bound has to be checked before this,
    // because converting a double that doesn't fit the integer type is undefined behaviour.
    return qint64(total);
}

// Some feeds give an episode's date and length only in its subtitle
// ("2d ago • 15 min"); fills in whichever of the two has no text of its own.
void readDateAndLengthFromSubtitle(const JsonValue &item, PodcastEpisode &episode)
{
    // Text the item supplied in its own fields takes precedence, so the caller must fill
    // publishedDate and duration before calling this.
    if (episode.publishedDate && episode.duration)
        return;
    const QStringList pieces = subtitleMetadata(item);
    std::optional<QString> published;
    // The date is looked for even when publishedDate is already set, since the length search below
    // needs to know which piece to leave out.
    for (const QString &piece : pieces) {
        if (SearchResponseParser::looksLikePublishedDate(piece)) {
            published = piece;
            break;
        }
    }
    if (!episode.publishedDate)
        episode.publishedDate = published;
    if (episode.duration)
        return;
    for (const QString &piece : pieces) {
        // With no date found, published is empty and compares unequal to every piece, so nothing
        // is skipped.
        if (piece == published)
            continue;
        // Clock-style lengths are tried before lengths in units, and the first piece that reads as
        // either one wins. The text is stored as written beside its value in seconds.
        if (ParsingHelpers::parseDuration(piece)) {
            episode.duration = piece;
            episode.durationSeconds = parseDurationToSeconds(piece);
            return;
        }
        if (const auto seconds = unitDurationSeconds(piece)) {
            episode.duration = piece;
            episode.durationSeconds = *seconds;
            return;
        }
    }
}

std::optional<QString> extractDescription(const JsonValue &item)
{
    const JsonValue runs = item["description"]["runs"];
    if (!isObjectArray(runs))
        return std::nullopt;
    return ParsingHelpers::joinedRunText(runs);
}

// Builds an episode with its progress, length and date. Only the video ID is required; a missing
// title gets a placeholder, and the other fields may stay absent.
std::optional<PodcastSectionItem> parseMultiRowListItem(const JsonValue &item)
{
    const auto videoId = textOf(item["onTap"]["watchEndpoint"]["videoId"]);
    if (!videoId)
        return std::nullopt;
    PodcastEpisode episode = makeEpisode(*videoId, firstRunText(item, "title").value_or(QStringLiteral("Unknown Episode")),
                                         extractShowTitle(item), podcastThumbnail(item));
    episode.showBrowseId = extractShowBrowseId(item);
    // Progress is a whole percentage here; 95 and above counts as played.
    if (const auto percentage = item["playbackProgress"]["playbackProgressPercentage"].integer()) {
        // Scales the percentage to a fraction, so 40 is stored as 0.4. The played test uses the
        // integer: 94 is unplayed and 95 is played.
        episode.playbackProgress = double(*percentage) / 100.0;
        episode.isPlayed = *percentage >= 95;
    }
    // Runs after the percentage so that it can override it: an item at 40 percent that is also
    // labelled "Played" ends at 1.0. The label is compared without regard to case.
    if (const auto playedText = firstRunText(item, "playedText"); playedText && playedText->toLower() == u"played") {
        episode.playbackProgress = 1.0;
        episode.isPlayed = true;
    }
    // The single = is intended: it stores the text and then tests whether there was any. The
    // seconds are computed only in that case.
    if ((episode.duration = firstRunText(item, "durationText")))
        episode.durationSeconds = parseDurationToSeconds(*episode.duration);
    episode.publishedDate = firstRunText(item, "publishedTimeText");
    // Must come after the duration and date assignments above, as it fills only what they left
    // absent.
    readDateAndLengthFromSubtitle(item, episode);
    episode.description = extractDescription(item);
    return PodcastSectionItem::episode(std::move(episode));
}

// Tests the video ID first, so a row with both a video ID and a show's browse ID becomes an
// episode. Unlike parseTwoRowItem, a missing title gives a placeholder and does not drop the row.
std::optional<PodcastSectionItem> parseResponsiveListItem(const JsonValue &item)
{
    if (const auto videoId = ParsingHelpers::extractVideoId(item))
        return PodcastSectionItem::episode(
            makeEpisode(*videoId,
                        ParsingHelpers::extractTitleFromFlexColumns(item).value_or(QStringLiteral("Unknown Episode")),
                        ParsingHelpers::extractSubtitleFromFlexColumns(item), podcastThumbnail(item)));
    const auto browseId = ParsingHelpers::extractBrowseId(item);
    if (browseId && browseId->startsWith(u"MPSPP"))
        return PodcastSectionItem::show(
            makeShow(*browseId, ParsingHelpers::extractTitleFromFlexColumns(item).value_or(QStringLiteral("Unknown Show")),
                     ParsingHelpers::extractSubtitleFromFlexColumns(item), podcastThumbnail(item)));
    return std::nullopt;
}

// Keeps the order of the list but may return fewer items than it has elements: an unknown wrapper,
// or an item its parser rejects, is left out. Anything but an array of objects gives an empty
// list.
QList<PodcastSectionItem> parseItems(const JsonValue &list)
{
    QList<PodcastSectionItem> items;
    if (!isObjectArray(list))
        return items;
    items.reserve(list.size());
    for (const JsonValue element : list.elements()) {
        std::optional<PodcastSectionItem> item;
        if (const JsonValue twoRow = element["musicTwoRowItemRenderer"]; twoRow.isObject())
            item = parseTwoRowItem(twoRow);
        else if (const JsonValue multiRow = element["musicMultiRowListItemRenderer"]; multiRow.isObject())
            item = parseMultiRowListItem(multiRow);
        else if (const JsonValue listItem = element["musicResponsiveListItemRenderer"]; listItem.isObject())
            item = parseResponsiveListItem(listItem);
        if (item)
            items.append(std::move(*item));
    }
    return items;
}

// Copies out the episodes in order. asEpisode gives a null pointer for a show, which is how shows
// are left out.
QList<PodcastEpisode> episodesOf(const QList<PodcastSectionItem> &items)
{
    QList<PodcastEpisode> episodes;
    for (const PodcastSectionItem &item : items) {
        if (const PodcastEpisode *episode = item.asEpisode())
            episodes.append(*episode);
    }
    return episodes;
}

// Refuses an empty list, so no section without items reaches a caller. The check also guards
// items.first() below.
std::optional<PodcastSection> sectionOf(const QString &title, QList<PodcastSectionItem> items)
{
    if (items.isEmpty())
        return std::nullopt;
    PodcastSection section;
    // Has to read the first item before the list is moved into the section.
    section.id = ParsingHelpers::stableId(title, {items.first().id()});
    section.title = title;
    section.items = std::move(items);
    return section;
}

// Differs from parseMusicShelf only in where the title sits: here in a header object, there on the
// shelf itself. Both fall back to "Podcasts".
std::optional<PodcastSection> parseMusicCarouselShelf(const JsonValue &shelf)
{
    const auto title = ParsingHelpers::extractTitle(shelf["header"]["musicCarouselShelfBasicHeaderRenderer"], "title");
    return sectionOf(title.value_or(QStringLiteral("Podcasts")), parseItems(shelf["contents"]));
}

std::optional<PodcastSection> parseMusicShelf(const JsonValue &shelf)
{
    const auto title = ParsingHelpers::extractTitle(shelf, "title");
    return sectionOf(title.value_or(QStringLiteral("Podcasts")), parseItems(shelf["contents"]));
}

// Yields at most one section per entry. An itemSectionRenderer is searched recursively and the
// first inner entry that produces a section is returned, so later ones in the same wrapper are not
// read. A shelf without usable items counts as no section, and the search moves on to the next
// inner entry.
std::optional<PodcastSection> parsePodcastSection(const JsonValue &entry)
{
    if (const JsonValue shelf = entry["musicCarouselShelfRenderer"]; shelf.isObject())
        return parseMusicCarouselShelf(shelf);
    if (const JsonValue shelf = entry["musicShelfRenderer"]; shelf.isObject())
        return parseMusicShelf(shelf);
    if (const JsonValue section = entry["itemSectionRenderer"]; section.isObject()) {
        const JsonValue contents = section["contents"];
        if (isObjectArray(contents)) {
            for (const JsonValue inner : contents.elements()) {
                if (auto found = parsePodcastSection(inner))
                    return found;
            }
        }
    }
    return std::nullopt;
}

// Expects the caller to have checked that contents is an array of objects, as parseDiscovery and
// parseContinuation do.
QList<PodcastSection> parseSectionEntries(const JsonValue &contents)
{
    QList<PodcastSection> sections;
    for (const JsonValue entry : contents.elements()) {
        if (auto section = parsePodcastSection(entry))
            sections.append(std::move(*section));
    }
    return sections;
}

// Reads the token from the first continuation alone. An absent result means there is no further
// page to ask for.
std::optional<QString> nextContinuation(const JsonValue &shelf)
{
    const JsonValue continuations = shelf["continuations"];
    if (!isObjectArray(continuations) || continuations.size() == 0)
        return std::nullopt;
    return textOf(continuations[0]["nextContinuationData"]["continuation"]);
}

// Looks at the first tab only. An empty value stands for a missing tab, so callers test the result
// with isObjectArray before iterating.
JsonValue firstTabSectionContents(const JsonValue &resultsRenderer)
{
    const JsonValue tabs = resultsRenderer["tabs"];
    if (!isObjectArray(tabs) || tabs.size() == 0)
        return {};
    return tabs[0].path("tabRenderer", "content", "sectionListRenderer", "contents");
}

} // namespace podcast_detail

using namespace podcast_detail;

// Accepts "15 min" (900), "12:34" (754) and "1:02:03" (3600 + 120 + 3 = 3723). Minutes and seconds
// are not limited to 59, so "90:00" gives 5400. A lone number is absent, and so is a result that
// overflows, since the arithmetic goes through the checked helpers.
std::optional<qint64> parseDurationToSeconds(const QString &text)
{
    if (text.endsWith(u" min")) {
        // Four is the length of " min" with its space. In "1 hr 5 min" the rest, "1 hr 5", is no
        // strict integer, so control falls to the colon form, which finds no numbers;
        // unitDurationSeconds handles such text.
        const QStringView minutesText = QStringView(text).chopped(4);
        if (!minutesText.isEmpty()) {
            if (const auto minutes = parseStrictInteger(minutesText))
                return checkedMultiply(*minutes, 60);
        }
    }
    QList<qint64> numbers;
    for (const QStringView piece : QStringView(text).split(u':', Qt::SkipEmptyParts)) {
        if (const auto number = parseStrictInteger(piece))
            numbers.append(*number);
    }
    if (numbers.size() == 2) {
        const auto minutes = checkedMultiply(numbers[0], 60);
        return minutes ? checkedAdd(*minutes, numbers[1]) : std::nullopt;
    }
    if (numbers.size() == 3) {
        const auto hours = checkedMultiply(numbers[0], 3600);
        const auto minutes = checkedMultiply(numbers[1], 60);
        if (!hours || !minutes)
            return std::nullopt;
        const auto partial = checkedAdd(*hours, *minutes);
        return partial ? checkedAdd(*partial, numbers[2]) : std::nullopt;
    }
    return std::nullopt;
}

// A response without the expected structure gives an empty list and a debug line naming its
// top-level keys, so the caller sees no difference from a page that has no sections.
QList<PodcastSection> parseDiscovery(const JsonValue &response)
{
    const JsonValue contents = firstTabSectionContents(response["contents"]["singleColumnBrowseResultsRenderer"]);
    if (!isObjectArray(contents)) {
        qCDebug(lcAPI, "PodcastParser: No standard structure found. Top keys: %s",
                qUtf8Printable(sortedKeyList(response)));
        return {};
    }
    return parseSectionEntries(contents);
}

// Reads both continuation forms and joins them. Loose carousel items arrive without a title of
// their own, so they become a last section named "More", which is omitted when none can be parsed.
QList<PodcastSection> parseContinuation(const JsonValue &response)
{
    const JsonValue continuation = response["continuationContents"];
    QList<PodcastSection> sections;
    if (const JsonValue contents = continuation["sectionListContinuation"]["contents"]; isObjectArray(contents))
        sections = parseSectionEntries(contents);
    if (const JsonValue items = continuation["musicCarouselShelfContinuation"]["contents"]; isObjectArray(items)) {
        if (auto more = sectionOf(QStringLiteral("More"), parseItems(items)))
            sections.append(std::move(*more));
    }
    return sections;
}

// Gathers the show's details from up to three layouts. The older header is read first and the
// two-column headers then overwrite it field by field. The showId passed in is used as it stands
// and not compared with the response.
PodcastShowDetail parseShowDetail(const JsonValue &response, const QString &showId)
{
    QString title;
    std::optional<QString> author;
    std::optional<QString> description;
    std::optional<QUrl> thumbnailURL;
    PodcastShowDetail detail;

    if (const JsonValue header = response["header"]["musicDetailHeaderRenderer"]; header.isObject()) {
        title = ParsingHelpers::extractTitle(header, "title").value_or(QString());
        author = ParsingHelpers::extractSubtitle(header);
        description = extractDescription(header);
        thumbnailURL = podcastThumbnail(header);
    }

    if (const JsonValue twoColumn = response["contents"]["twoColumnBrowseResultsRenderer"]; twoColumn.isObject()) {
        if (const JsonValue headers = firstTabSectionContents(twoColumn); isObjectArray(headers)) {
            // Every header is applied in turn; the last one wins.
            for (const JsonValue entry : headers.elements()) {
                const JsonValue header = entry["musicResponsiveHeaderRenderer"];
                if (!header.isObject())
                    continue;
                // Each field is replaced only when this header supplies it, so a header without a
                // description leaves the earlier one in place.
                if (auto value = ParsingHelpers::extractTitle(header, "title"))
                    title = std::move(*value);
                if (auto value = ParsingHelpers::extractSubtitle(header))
                    author = std::move(value);
                if (auto value = extractDescription(header))
                    description = std::move(value);
                if (auto value = podcastThumbnail(header))
                    thumbnailURL = std::move(value);
                if (const JsonValue buttons = header["buttons"]; isObjectArray(buttons)) {
                    for (const JsonValue button : buttons.elements()) {
                        // The first button with a boolean isToggled decides the subscription
                        // state. Buttons without one are passed over, and if none has it
                        // isSubscribed is left unchanged.
                        if (const auto toggled = button["toggleButtonRenderer"]["isToggled"].boolean()) {
                            detail.isSubscribed = *toggled;
                            break;
                        }
                    }
                }
            }
        }
        const JsonValue shelves = twoColumn.path("secondaryContents", "sectionListRenderer", "contents");
        if (isObjectArray(shelves)) {
            for (const JsonValue entry : shelves.elements()) {
                const JsonValue shelf = entry["musicShelfRenderer"];
                if (!shelf.isObject() || !isObjectArray(shelf["contents"]))
                    continue;
                detail.episodes += episodesOf(parseItems(shelf["contents"]));
                // A later shelf with a token replaces an earlier one, while a shelf without a
                // token leaves the stored one alone.
                if (auto token = nextContinuation(shelf))
                    detail.continuationToken = std::move(token);
            }
        }
    }

    // The single-column layout is a fallback, read only when the two-column pass found no
    // episodes; reading both could list an episode twice.
    if (detail.episodes.isEmpty()) {
        const JsonValue shelves =
            firstTabSectionContents(response["contents"]["singleColumnBrowseResultsRenderer"]);
        if (isObjectArray(shelves)) {
            for (const JsonValue entry : shelves.elements()) {
                const JsonValue shelf = entry["musicShelfRenderer"];
                if (!shelf.isObject() || !isObjectArray(shelf["contents"]))
                    continue;
                detail.episodes += episodesOf(parseItems(shelf["contents"]));
                // Here the first token is kept, including one already found in the two-column
                // pass.
                if (!detail.continuationToken)
                    detail.continuationToken = nextContinuation(shelf);
            }
        }
    }

    detail.show = makeShow(showId, title, std::move(author), std::move(thumbnailURL));
    detail.show.description = std::move(description);
    // Counts the episodes parsed from this response, so those on later pages are not included. It
    // has to follow both passes.
    detail.show.episodeCount = detail.episodes.size();
    return detail;
}

// Continues the episode list of parseShowDetail. A missing shelf gives no episodes and no token,
// which ends the paging; otherwise the new token is passed along for the next request.
PodcastEpisodesContinuation parseEpisodesContinuation(const JsonValue &response)
{
    const JsonValue shelf = response["continuationContents"]["musicShelfContinuation"];
    if (!shelf.isObject() || !isObjectArray(shelf["contents"]))
        return {};
    return PodcastEpisodesContinuation{episodesOf(parseItems(shelf["contents"])), nextContinuation(shelf)};
}

} // namespace tamro::PodcastParser
