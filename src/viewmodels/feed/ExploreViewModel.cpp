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
    m_continuationWaiters.resumeAll();
}

QList<HomeSection> ExploreViewModel::withoutCharts(const QList<HomeSection> &sections)
{
    QList<HomeSection> kept;
    for (const HomeSection &section : sections) {
        if (section.title.toLower() != QLatin1String("charts"))
            kept.append(section);
    }
    return kept;
}

Task<void> ExploreViewModel::load()
{
    if (loadingState().kind() == LoadingState::Case::loading)
        co_return;
    QPointer<ExploreViewModel> self(this);
    const qint64 generation = startLoadGeneration();
    setLoadingState(LoadingState::loading());
    qCInfo(lcAPI, "Loading explore content");

    std::optional<HomeResponse> response;
    std::exception_ptr failure;
    if (!m_s.client) {
        failure = std::make_exception_ptr(CancellationError());
    } else {
        try {
            response = co_await m_s.client->getExplore();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!self || generation != loadGeneration())
        co_return;
    if (response) {
        setSections(withoutCharts(response->sections));
        setHasMoreSections(m_s.client->hasMoreExploreSections());
        setLoadingState(LoadingState::loaded());
        qCInfo(lcAPI, "Explore content loaded: %ld sections", long(sections().size()));
    } else if (failure && isCancellationError(failure)) {
        qCDebug(lcAPI, "Explore load cancelled");
        setLoadingState(LoadingState::idle());
    } else {
        qCCritical(lcAPI, "Failed to load explore: %s", qUtf8Printable(localizedDescription(failure)));
        setLoadingState(LoadingState::error(LoadingError::from(failure)));
    }
}

Task<void> ExploreViewModel::loadMore()
{
    return loadMoreSections({&YTMusicClientProtocol::getExploreContinuation, &YTMusicClientProtocol::hasMoreExploreSections,
                             &ExploreViewModel::withoutCharts, "explore", "Explore"});
}

Task<void> ExploreViewModel::refresh()
{
    QPointer<ExploreViewModel> self(this);
    if (isLoadingMoreSections()) {
        co_await m_continuationWaiters.wait();
        if (!self)
            co_return;
    }
    setSections({});
    setHasMoreSections(true);
    setLoadingMoreSections(false);
    co_await load();
}

} // namespace tamro
