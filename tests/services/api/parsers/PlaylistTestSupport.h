#pragma once

// Builders of small playlist and library pages for the parser tests. Each
// takes and returns JSON text.

#include <QByteArray>

namespace tamro::test::playlist_json {

// A track row: the video id in "playlistItemData", the title in the first flex
// column and `columnRuns` (a JSON array) as the second; `extra` adds members.
inline QByteArray trackRow(const QByteArray &videoId, const QByteArray &title, const QByteArray &extra = {},
                           const QByteArray &columnRuns = R"([{"text":"Someone"}])")
{
    QByteArray fields = R"("flexColumns":[{"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":[{"text":")"
        + title + R"("}]}}},{"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":)" + columnRuns + "}}}]";
    if (!videoId.isEmpty())
        fields += R"(,"playlistItemData":{"videoId":")" + videoId + R"("})";
    if (!extra.isEmpty())
        fields += "," + extra;
    return R"({"musicResponsiveListItemRenderer":{)" + fields + "}}";
}

// The continuation row some lists end with.
inline QByteArray continuationRow(const QByteArray &token)
{
    return R"({"continuationItemRenderer":{"continuationEndpoint":{"continuationCommand":{"token":")" + token
        + R"("}}}})";
}

inline QByteArray nextContinuations(const QByteArray &token)
{
    return R"("continuations":[{"nextContinuationData":{"continuation":")" + token + R"("}}])";
}

inline QByteArray playlistShelf(const QByteArray &rows, const QByteArray &extra = {})
{
    return R"({"musicPlaylistShelfRenderer":{"contents":[)" + rows + "]" + (extra.isEmpty() ? "" : "," + extra) + "}}";
}

inline QByteArray plainShelf(const QByteArray &rows, const QByteArray &extra = {})
{
    return R"({"musicShelfRenderer":{"contents":[)" + rows + "]" + (extra.isEmpty() ? "" : "," + extra) + "}}";
}

// {"contents": single column tab › section list with `sections`}; `listExtra`
// adds members to the section list, `top` to the response.
inline QByteArray singleColumnPage(const QByteArray &sections, const QByteArray &listExtra = {},
                                   const QByteArray &top = {})
{
    return R"({"contents":{"singleColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"content":{"sectionListRenderer":{"contents":[)"
        + sections + "]" + (listExtra.isEmpty() ? "" : "," + listExtra) + "}}}}]}}"
        + (top.isEmpty() ? "" : "," + top) + "}";
}

// A two-column page: `tabSections` in the first tab, `secondarySections` in
// the secondary contents (left out when empty).
inline QByteArray twoColumnPage(const QByteArray &tabSections, const QByteArray &secondarySections,
                                const QByteArray &top = {})
{
    QByteArray renderer = R"("tabs":[{"tabRenderer":{"content":{"sectionListRenderer":{"contents":[)" + tabSections
        + "]}}}}]";
    if (!secondarySections.isEmpty())
        renderer += R"(,"secondaryContents":{"sectionListRenderer":{"contents":[)" + secondarySections + "]}}";
    return R"({"contents":{"twoColumnBrowseResultsRenderer":{)" + renderer + "}}" + (top.isEmpty() ? "" : "," + top)
        + "}";
}

} // namespace tamro::test::playlist_json
