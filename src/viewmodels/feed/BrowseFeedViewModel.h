#pragma once

// The Charts, Moods & Genres and New Releases feeds: one page of shelves
// from the client, further pages appended from the continuation the client
// keeps, and a refresh that waits for a page in flight before it clears.
// The three differ only in their client calls and log texts.

#include "FeedPageModel.h"

namespace tamro {

struct BrowseFeed
{
    Task<HomeResponse> (YTMusicClientProtocol::*firstPage)();
    Task<std::optional<QList<HomeSection>>> (YTMusicClientProtocol::*nextPage)();
    bool (YTMusicClientProtocol::*hasMore)() const;
    // In log lines: "Loading charts content", "Charts load cancelled".
    const char *name;
    const char *title;
    // Moods & Genres shows no chart numbers.
    bool numbersCharts;
};

inline constexpr BrowseFeed chartsFeed{&YTMusicClientProtocol::getCharts, &YTMusicClientProtocol::getChartsContinuation,
                                       &YTMusicClientProtocol::hasMoreChartsSections, "charts", "Charts", true};
inline constexpr BrowseFeed moodsAndGenresFeed{
    &YTMusicClientProtocol::getMoodsAndGenres, &YTMusicClientProtocol::getMoodsAndGenresContinuation,
    &YTMusicClientProtocol::hasMoreMoodsAndGenresSections, "moods and genres", "Moods and genres", false};
inline constexpr BrowseFeed newReleasesFeed{
    &YTMusicClientProtocol::getNewReleases, &YTMusicClientProtocol::getNewReleasesContinuation,
    &YTMusicClientProtocol::hasMoreNewReleasesSections, "new releases", "New releases", true};

template<const BrowseFeed &Feed>
class BrowseFeedViewModel final : public FeedPageModel
{
public:
    explicit BrowseFeedViewModel(FeedServices services, QObject *parent = nullptr) : FeedPageModel(services, parent)
    {
        setPresentation(Feed.numbersCharts, true);
    }
    // Waiting refreshes end with the model.
    ~BrowseFeedViewModel() override { m_continuationWaiters.resumeAll(); }

    // Returns at once while a first page is loading.
    Task<void> load() override
    {
        return loadFirstPage({Feed.firstPage, Feed.hasMore, nullptr, Feed.name, Feed.title});
    }
    Task<void> loadMore() override
    {
        return loadMoreSections({Feed.nextPage, Feed.hasMore, nullptr, Feed.name, Feed.title});
    }
    Task<void> refresh() override { return clearAndReload(); }
};

using ChartsViewModel = BrowseFeedViewModel<chartsFeed>;
using MoodsAndGenresViewModel = BrowseFeedViewModel<moodsAndGenresFeed>;
using NewReleasesViewModel = BrowseFeedViewModel<newReleasesFeed>;

} // namespace tamro
