#pragma once

// The video store's page factory for channel and playlist routes: each push
// makes a fresh page view model over the video client, as do the Liked
// Videos and Watch Later root pages. Other kinds go to the factory it wraps,
// when one is given.

#include "PageModels.h"

namespace tamro {

class YouTubeClientProtocol;

class YouTubeBrowsePageFactory final : public PageViewModelFactory
{
public:
    explicit YouTubeBrowsePageFactory(YouTubeClientProtocol *client, PageViewModelFactory *others = nullptr)
        : m_client(client)
        , m_others(others)
    {
    }

    PageModel *makeDestination(PageKind::Value kind, const NavigationDestination &value, LibraryPageModel *library,
                               const PlayerBarNavigationAction &navigation, QObject *parent) override;

private:
    YouTubeClientProtocol *m_client;
    PageViewModelFactory *m_others;
};

} // namespace tamro
