/*
 * Looks through a response tree for either of two keys that mark a playlist as deletable; the
 * playlist page scan uses the same key list.
 */
#include "services/api/parsers/PlaylistEditability.h"

#include "models/readers/ResponseTreeSearch.h"

namespace tamro::PlaylistEditability {

const std::vector<std::string_view> &deleteAffordanceKeys()
{
    static const std::vector<std::string_view> keys{"deletePlaylistEndpoint",
                                                    "musicEditablePlaylistDetailHeaderRenderer"};
    return keys;
}

bool hasDeleteAffordance(const JsonValue &value)
{
    return ResponseTreeSearch::containsAny(deleteAffordanceKeys(), std::nullopt, value);
}

} // namespace tamro::PlaylistEditability
