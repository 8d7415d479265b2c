#pragma once

// What the video mode keeps across its pages: the video client and the
// navigation path its pages push routes onto. The page models join it with
// the video pages.

#include "NavigationPath.h"

#include <QObject>

namespace tamro {

class YouTubeClientProtocol;

class YouTubeViewModelStore : public QObject
{
    Q_OBJECT

public:
    // `pages` makes the pushed pages' view models; without it they have none.
    YouTubeViewModelStore(YouTubeClientProtocol *client, PageViewModelFactory *pages, QObject *parent = nullptr);

    YouTubeClientProtocol *client() const { return m_client; }
    NavigationPath &navigationPath() { return m_path; }

private:
    YouTubeClientProtocol *m_client;
    DestinationResolver m_resolver;
    NavigationPath m_path;
};

} // namespace tamro
