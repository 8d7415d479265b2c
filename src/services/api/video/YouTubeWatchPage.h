#pragma once

// What the watch screen loads for one video: the watch-next data and, for a
// signed-in user with Ask set up, the entry point of the Ask conversation.
// Both come from one "next" answer.

#include "models/video/YouTubeWatch.h"
#include "services/api/ask/YouTubeAskModels.h"

#include <optional>

namespace tamro {

struct YouTubeWatchPage
{
    WatchNextData data;
    // Absent when Ask does not apply or the answer offers none.
    std::optional<YouTubeAskBootstrap> askBootstrap;

    friend bool operator==(const YouTubeWatchPage &, const YouTubeWatchPage &) = default;
};

} // namespace tamro
