/*
 * Picks a page model by page kind and route together, and hands whatever it does not match to the
 * wrapped factory.
 */
#include "YouTubeBrowsePageFactory.h"

#include "YouTubeDetailPageModels.h"
#include "models/video/YouTubeRoute.h"

namespace tamro {

PageModel *YouTubeBrowsePageFactory::makeDestination(PageKind::Value kind, const NavigationDestination &value,
                                                     LibraryPageModel *library,
                                                     const PlayerBarNavigationAction &navigation, QObject *parent)
{
    // Kind and route must agree: VideoChannel with a playlist route matches neither test and falls
    // through, as everything does without a client.
    if (const auto *route = std::get_if<YouTubeRoute>(&value); route && m_client) {
        if (kind == PageKind::VideoChannel && route->kind() == YouTubeRoute::Case::channel)
            return new YouTubeChannelViewModel(route->id(), m_client, parent);
        if (kind == PageKind::VideoPlaylist && route->kind() == YouTubeRoute::Case::playlist)
            return new YouTubePlaylistViewModel(route->id(), m_client, parent);
    }
    return m_others ? m_others->makeDestination(kind, value, library, navigation, parent) : nullptr;
}

} // namespace tamro
