#pragma once

// The search and user-playlists models as the app hands them to the video
// store: held by std::shared_ptr and deleted with deleteLater once the
// store and every task holding one have let go.

#include "YouTubeViewModelStore.h"

namespace tamro {

YouTubeViewModelStore::PageHooks youtubeStorePageHooks();

} // namespace tamro
