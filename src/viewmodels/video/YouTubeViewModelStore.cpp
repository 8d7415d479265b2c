#include "YouTubeViewModelStore.h"

namespace tamro {

YouTubeViewModelStore::YouTubeViewModelStore(YouTubeClientProtocol *client, PageViewModelFactory *pages,
                                             QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_resolver(DestinationResolver::Context{pages, {}, {}})
    , m_path(m_resolver)
{
}

} // namespace tamro
