/*
 * Walks the nested containers of a search page depth first and flattens them into one list of
 * results and one token. parseEntries and parseContainer call each other for cards, shelves and
 * sections, and all of them write into a single ParseAccumulator, which drops repeated content and
 * holds on to the first usable token. The order of the calls therefore decides both the order of
 * the results and which token wins.
 */
#include "services/api/parsers/SearchResponseParser.h"

#include "async/DiagnosticsLogger.h"
#include "services/api/parsers/ParserSupport.h"
#include "services/api/parsers/SearchResponseParserSupport.h"

#include <QSet>

namespace tamro::SearchResponseParser {

using namespace parser_support;

namespace searchwalk_detail {

// Collects one page's results, each content identity once, and keeps the
// first non-blank token found in walk order.
struct ParseAccumulator
{
    QList<SearchResultItem> items;
    QSet<QString> seenIdentities;
    std::optional<QString> continuationToken;

    // Adds to the current size because it is called once per nested list, not once per page.
    void reserveMore(qsizetype count)
    {
        items.reserve(items.size() + count);
        seenIdentities.reserve(seenIdentities.size() + count);
    }

    // The set grows only for a new identity, so an unchanged size marks a duplicate. The first
    // occurrence wins: a top result repeated in a later shelf keeps its place at the top.
    void append(SearchResultItem item)
    {
        const qsizetype before = seenIdentities.size();
        seenIdentities.insert(item.contentIdentity());
        if (seenIdentities.size() != before)
            items.append(std::move(item));
    }

    // Blank tokens do not fill the slot, so a later real one can still be taken. Once it is
    // filled, further offers are ignored.
    void offerToken(const std::optional<QString> &token)
    {
        if (continuationToken || !token)
            return;
        QString trimmed = token->trimmed();
        if (!trimmed.isEmpty())
            continuationToken = std::move(trimmed);
    }

    // Moves the contents out, so the accumulator must not be used afterwards; callers have to
    // write std::move to reach it.
    SearchResponse response() &&
    {
        return SearchResponse{std::move(items), std::move(continuationToken)};
    }
};

// Declared ahead because parseEntries and parseContainer call each other.
void parseContainer(const JsonValue &entry, ParseAccumulator &into);

void parseEntries(const JsonValue &contents, ParseAccumulator &into)
{
    if (!isObjectArray(contents))
        return;
    into.reserveMore(contents.size());
    for (const JsonValue entry : contents.elements())
        parseContainer(entry, into);
}

// The shelf's token is offered before its entries are walked, so it takes precedence over tokens
// nested inside them.
void parseMusicShelf(const JsonValue &shelf, ParseAccumulator &into)
{
    into.offerToken(extractContinuationToken(shelf));
    parseEntries(shelf["contents"], into);
}

// The top result: the card's own item first, then what the card holds.
void parseCardShelf(const JsonValue &card, ParseAccumulator &into)
{
    if (auto item = parseItemRenderer(card, cardEndpointCandidates(card)))
        into.append(std::move(*item));
    parseEntries(card["contents"], into);
    // Offered last, unlike in parseMusicShelf, so a token found within the card's contents comes
    // first.
    into.offerToken(extractContinuationToken(card));
}

// Tells whether the renderer could be read, not whether the item was added: a duplicate still
// returns true, and the caller then stops trying other shapes.
bool appendItem(const JsonValue &renderer, const QList<JsonValue> &candidates, ParseAccumulator &into)
{
    auto item = parseItemRenderer(renderer, candidates);
    if (!item)
        return false;
    into.append(std::move(*item));
    return true;
}

// A card, shelf or section ends the search at once, even if it yields nothing. An item renderer
// that cannot be read falls through to the next shape, and an entry that gave no item is finally
// tried as a continuation item.
void parseContainer(const JsonValue &entry, ParseAccumulator &into)
{
    if (const JsonValue card = entry["musicCardShelfRenderer"]; card.isObject())
        return parseCardShelf(card, into);
    if (const JsonValue shelf = entry["musicShelfRenderer"]; shelf.isObject())
        return parseMusicShelf(shelf, into);
    if (const JsonValue section = entry["itemSectionRenderer"]; section.isObject())
        return parseEntries(section["contents"], into);
    if (const JsonValue item = entry["musicResponsiveListItemRenderer"]; item.isObject()) {
        if (appendItem(item, responsiveEndpointCandidates(item), into))
            return;
    }
    if (const JsonValue item = entry["musicTwoRowItemRenderer"]; item.isObject()) {
        if (appendItem(item, directItemEndpointCandidates(item), into))
            return;
    }
    if (const JsonValue item = entry["musicMultiRowListItemRenderer"]; item.isObject()) {
        if (appendItem(item, multiRowEndpointCandidates(item), into))
            return;
    }
    into.offerToken(extractContinuationTokenFromContinuationItem(entry));
}

QList<JsonValue> firstPageSectionLists(const JsonValue &response)
{
    const JsonValue contents = response["contents"];
    if (!contents.isObject())
        return {};
    // A direct section list is used alone; the tabs are looked at only without one.
    if (const JsonValue sectionList = contents["sectionListRenderer"]; sectionList.isObject())
        return {sectionList};
    QList<JsonValue> sectionLists;
    const JsonValue tabs = contents["tabbedSearchResultsRenderer"]["tabs"];
    if (!isObjectArray(tabs))
        return sectionLists;
    for (const JsonValue tab : tabs.elements()) {
        if (const JsonValue sectionList = tab.path("tabRenderer", "content", "sectionListRenderer");
            sectionList.isObject())
            sectionLists.append(sectionList);
    }
    return sectionLists;
}

// Gathers the item arrays by list key, then by action, with append before reload inside one
// action. The walk order, and so the winning token, follows from this.
QList<JsonValue> continuationActionItemGroups(const JsonValue &response)
{
    QList<JsonValue> groups;
    for (const char *listKey : {"onResponseReceivedCommands", "onResponseReceivedActions", "onResponseReceivedEndpoints"}) {
        const JsonValue actions = response[listKey];
        if (!isObjectArray(actions))
            continue;
        for (const JsonValue action : actions.elements()) {
            for (const char *actionKey : {"appendContinuationItemsAction", "reloadContinuationItemsCommand"}) {
                if (const JsonValue items = action[actionKey]["continuationItems"]; isObjectArray(items))
                    groups.append(items);
            }
        }
    }
    return groups;
}

std::optional<QString> nonEmptyText(const JsonValue &value)
{
    auto text = textOf(value);
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

} // namespace searchwalk_detail

using namespace searchwalk_detail;

std::optional<QString> extractContinuationTokenFromContinuationItem(const JsonValue &entry)
{
    return nonEmptyText(
        entry.path("continuationItemRenderer", "continuationEndpoint", "continuationCommand", "token"));
}

std::optional<QString> extractContinuationToken(const JsonValue &container)
{
    // Entry order comes first: a reload token in the first entry beats a next token in the second.
    // Within one entry the next token is preferred.
    if (const JsonValue continuations = container["continuations"]; isObjectArray(continuations)) {
        for (const JsonValue entry : continuations.elements()) {
            if (auto token = nonEmptyText(entry["nextContinuationData"]["continuation"]))
                return token;
            if (auto token = nonEmptyText(entry["reloadContinuationData"]["continuation"]))
                return token;
        }
    }
    if (const JsonValue contents = container["contents"]; isObjectArray(contents)) {
        for (const JsonValue entry : contents.elements()) {
            if (auto token = extractContinuationTokenFromContinuationItem(entry))
                return token;
        }
    }
    return std::nullopt;
}

SearchResponse parse(const JsonValue &response)
{
    const QList<JsonValue> sectionLists = firstPageSectionLists(response);
    if (sectionLists.isEmpty()) {
        qCDebug(lcAPI, "SearchResponseParser: Failed to find a search section list. Top keys: %s",
                qUtf8Printable(sortedKeyList(response)));
        return SearchResponse::empty();
    }
    // One accumulator serves all section lists, so an item shown in two tabs appears once, and the
    // first tab with a usable token supplies it.
    ParseAccumulator accumulator;
    for (const JsonValue &sectionList : sectionLists) {
        parseEntries(sectionList["contents"], accumulator);
        accumulator.offerToken(extractContinuationToken(sectionList));
    }
    return std::move(accumulator).response();
}

SearchResponse parseContinuation(const JsonValue &response)
{
    ParseAccumulator accumulator;
    // The two continuation shapes do not exclude each other. If both are present, the shelf's
    // items come first and its token wins.
    if (const JsonValue shelf = response["continuationContents"]["musicShelfContinuation"]; shelf.isObject())
        parseMusicShelf(shelf, accumulator);
    for (const JsonValue &group : continuationActionItemGroups(response))
        parseEntries(group, accumulator);
    return std::move(accumulator).response();
}

} // namespace tamro::SearchResponseParser
