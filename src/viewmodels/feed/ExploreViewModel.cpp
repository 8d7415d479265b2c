/*
 * Supplies the shared feed paging with the Explore client calls and with a filter that both the
 * first page and later pages go through.
 */
#include "ExploreViewModel.h"

#include "async/DiagnosticsLogger.h"
#include "models/YTMusicClientProtocol.h"
#include "services/api/YTMusicError.h"

namespace tamro {

ExploreViewModel::ExploreViewModel(FeedServices services, QObject *parent)
    : FeedPageModel(services, parent)
{
}

ExploreViewModel::~ExploreViewModel()
{
    // Wakes the refreshes still waiting on a page, which would otherwise stay suspended after the
    // model is gone.
    m_continuationWaiters.resumeAll();
}

QList<HomeSection> ExploreViewModel::withoutCharts(const QList<HomeSection> &sections)
{
    QList<HomeSection> kept;
    for (const HomeSection &section : sections) {
        // The whole title must match: "Charts" and "CHARTS" are dropped, "Top charts" stays.
        if (section.title.toLower() != QLatin1String("charts"))
            kept.append(section);
    }
    return kept;
}

Task<void> ExploreViewModel::load()
{
    return loadFirstPage({&YTMusicClientProtocol::getExplore, &YTMusicClientProtocol::hasMoreExploreSections,
                          &ExploreViewModel::withoutCharts, "explore", "Explore"});
}

Task<void> ExploreViewModel::loadMore()
{
    return loadMoreSections({&YTMusicClientProtocol::getExploreContinuation, &YTMusicClientProtocol::hasMoreExploreSections,
                             &ExploreViewModel::withoutCharts, "explore", "Explore"});
}

Task<void> ExploreViewModel::refresh()
{
    return clearAndReload();
}

} // namespace tamro
