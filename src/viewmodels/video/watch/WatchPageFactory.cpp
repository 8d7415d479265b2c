/*
 * Builds a new controller for a watch route that carries a video and hands other requests to the
 * wrapped factory.
 */
#include "WatchPageFactory.h"

namespace tamro {

PageModel *WatchPageFactory::makeDestination(PageKind::Value kind, const NavigationDestination &value,
                                             LibraryPageModel *library, const PlayerBarNavigationAction &navigation,
                                             QObject *parent)
{
    if (kind == PageKind::VideoWatch && m_services.client && m_services.player) {
        if (const auto *route = std::get_if<YouTubeRoute>(&value); route && route->video())
            return new WatchPageController(*route->video(), m_services, parent);
    }
    // A VideoWatch request without a client, player or video ends here too; null without a wrapped
    // factory.
    return m_others ? m_others->makeDestination(kind, value, library, navigation, parent) : nullptr;
}

} // namespace tamro
