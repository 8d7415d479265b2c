#pragma once

// The video store's page factory for watch routes: each push of a watch
// route makes a new WatchPageController over the shared services. Other
// kinds go to the factory it wraps, when one is given.

#include "PageModels.h"
#include "WatchPageController.h"

namespace tamro {

class WatchPageFactory final : public PageViewModelFactory
{
public:
    WatchPageFactory(WatchPageController::Services services, PageViewModelFactory *others = nullptr)
        : m_services(std::move(services))
        , m_others(others)
    {
    }

    const WatchPageController::Services &services() const { return m_services; }
    // The composition root fills in the services built after the factory.
    WatchPageController::Services &services() { return m_services; }

    PageModel *makeDestination(PageKind::Value kind, const NavigationDestination &value, LibraryPageModel *library,
                               const PlayerBarNavigationAction &navigation, QObject *parent) override;

private:
    WatchPageController::Services m_services;
    PageViewModelFactory *m_others;
};

} // namespace tamro
