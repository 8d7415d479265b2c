/*
 * Flattens the sections of a suggestion response into one list, keeping response order. Each
 * entry's text is joined from its runs, and a set shared by all sections drops repeats, so the
 * first occurrence keeps its place. Sections or entries of an unexpected shape are skipped one by
 * one; only a missing top-level array empties the whole result.
 */
#include "services/api/parsers/SearchSuggestionsParser.h"

#include "async/DiagnosticsLogger.h"
#include "models/readers/ParsingHelpers.h"
#include "services/api/parsers/ParserSupport.h"

#include <QSet>
#include <QUuid>

namespace tamro::SearchSuggestionsParser {

using namespace parser_support;

namespace suggestions_detail {

std::optional<QString> suggestionText(const JsonValue &entry)
{
    // The history form counts only where the live form is missing altogether.
    JsonValue renderer = entry["searchSuggestionRenderer"];
    if (!renderer.isObject())
        renderer = entry["historySuggestionRenderer"];
    if (!renderer.isObject())
        return std::nullopt;
    const JsonValue runs = renderer["suggestion"]["runs"];
    if (!isObjectArray(runs))
        return std::nullopt;
    return ParsingHelpers::joinedRunText(runs);
}

QString freshId()
{
    // Upper-case 8-4-4-4-12 form.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace suggestions_detail

using namespace suggestions_detail;

QList<SearchSuggestion> parse(const JsonValue &response)
{
    const JsonValue contents = response["contents"];
    if (!isObjectArray(contents)) {
        qCDebug(lcAPI, "SearchSuggestionsParser: No contents array found. Top keys: %s",
                qUtf8Printable(sortedKeyList(response)));
        return {};
    }
    QList<SearchSuggestion> suggestions;
    QSet<QString> seen;
    for (const JsonValue section : contents.elements()) {
        const JsonValue entries = section["searchSuggestionsSectionRenderer"]["contents"];
        if (!isObjectArray(entries))
            continue;
        for (const JsonValue entry : entries.elements()) {
            auto text = suggestionText(entry);
            // The comparison is exact, so texts that differ only in case both stay.
            if (!text || text->isEmpty() || seen.contains(*text))
                continue;
            // Must come before the append, which moves the text away and would leave the set with
            // a moved-from string.
            seen.insert(*text);
            suggestions.append(SearchSuggestion{freshId(), std::move(*text)});
        }
    }
    return suggestions;
}

} // namespace tamro::SearchSuggestionsParser
