/*
 * Walks a JSON tree recursively to find objects, keys or text at unknown depth. Each search tests
 * an object's own keys before going down into its members, and walks lists element by element. One
 * search gathers all matches into a list owned by the caller, while the others stop at the first
 * hit. Nothing is kept between calls, and the recursion goes as deep as the document is nested.
 */
#include "models/readers/ResponseTreeSearch.h"

#include <algorithm>

namespace tamro::ResponseTreeSearch {

namespace treesearch_detail {

void collectDictionaries(std::string_view key, const JsonValue &value, QList<JsonValue> &out)
{
    if (value.isObject()) {
        const JsonValue match = value[key];
        // Appending before the loop below puts an outer match ahead of those nested in it. The
        // loop enters the match again as a member, which finds the nested ones without adding the
        // match twice.
        if (match.isObject())
            out.append(match);
        for (const auto &[memberKey, member] : value.members()) {
            Q_UNUSED(memberKey);
            collectDictionaries(key, member, out);
        }
    } else if (value.isArray()) {
        for (const JsonValue element : value.elements())
            collectDictionaries(key, element, out);
    }
}

bool stringContains(const JsonValue &value, const QString &text)
{
    // An empty needle matches nothing, as with the platform's containment test.
    if (text.isEmpty())
        return false;
    const auto haystack = value.string();
    return haystack && haystack->contains(text, Qt::CaseInsensitive);
}

} // namespace treesearch_detail

QList<JsonValue> dictionaries(std::string_view key, const JsonValue &value)
{
    QList<JsonValue> result;
    treesearch_detail::collectDictionaries(key, value, result);
    return result;
}

// Visits in the same order as dictionaries, so it returns that list's first entry without building
// the list. A key on the object itself wins over one nested in an earlier member.
std::optional<JsonValue> firstDictionary(std::string_view key, const JsonValue &value)
{
    if (value.isObject()) {
        const JsonValue match = value[key];
        if (match.isObject())
            return match;
        for (const auto &[memberKey, member] : value.members()) {
            Q_UNUSED(memberKey);
            if (auto found = firstDictionary(key, member))
                return found;
        }
    } else if (value.isArray()) {
        for (const JsonValue element : value.elements()) {
            if (auto found = firstDictionary(key, element))
                return found;
        }
    }
    return std::nullopt;
}

bool containsAny(const std::vector<std::string_view> &keys, const std::optional<QString> &text,
                 const JsonValue &value)
{
    if (value.isObject()) {
        // All keys of this object are checked before any descent, so a match at this level avoids
        // searching the subtrees.
        for (const auto &[memberKey, member] : value.members()) {
            if (std::find(keys.begin(), keys.end(), memberKey) != keys.end())
                return true;
        }
        for (const auto &[memberKey, member] : value.members()) {
            Q_UNUSED(memberKey);
            if (containsAny(keys, text, member))
                return true;
        }
        return false;
    }
    if (value.isArray()) {
        for (const JsonValue element : value.elements()) {
            if (containsAny(keys, text, element))
                return true;
        }
        return false;
    }
    // Only string values reach the text test; member names are compared with keys alone.
    if (text && value.isString())
        return treesearch_detail::stringContains(value, *text);
    return false;
}

bool containsKey(std::string_view key, const JsonValue &value)
{
    if (value.isObject()) {
        // Tests presence and not type, so scalars and lists count here, unlike in firstDictionary.
        if (value.contains(key))
            return true;
        for (const auto &[memberKey, member] : value.members()) {
            Q_UNUSED(memberKey);
            if (containsKey(key, member))
                return true;
        }
        return false;
    }
    if (value.isArray()) {
        for (const JsonValue element : value.elements()) {
            if (containsKey(key, element))
                return true;
        }
    }
    return false;
}

} // namespace tamro::ResponseTreeSearch
