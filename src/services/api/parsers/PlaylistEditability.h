#pragma once

#include "models/JsonValue.h"

#include <string_view>
#include <vector>

// Whether a response shows that the user may delete a playlist.
namespace tamro::PlaylistEditability {

// Keys whose presence anywhere in a response marks the playlist deletable.
const std::vector<std::string_view> &deleteAffordanceKeys();

// True when one of the delete affordance keys occurs anywhere in `value`.
// Text is never consulted: titles and descriptions are written by users, and a
// description naming a delete URL must not make someone else's playlist
// deletable.
bool hasDeleteAffordance(const JsonValue &value);

} // namespace tamro::PlaylistEditability
