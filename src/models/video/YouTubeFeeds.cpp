/*
 * Defines the shared, default-initialised empty constants of the two types.
 */
#include "models/video/YouTubeFeeds.h"

namespace tamro {

const YouTubeFeed YouTubeFeed::empty{};
const YouTubeSearchResponse YouTubeSearchResponse::empty{};

} // namespace tamro
