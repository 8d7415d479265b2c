#pragma once

// The Explore feed: like Home's, but without the section titled "charts"
// (the service's grid of chart buttons), without a cache bypass, and with a
// refresh that is not coalesced: each call waits, clears and loads itself.

#include "FeedPageModel.h"
#include "async/WaiterList.h"

namespace tamro {

class ExploreViewModel : public FeedPageModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")

public:
    ExploreViewModel(FeedServices services, QObject *parent = nullptr);
    ~ExploreViewModel() override;

    // Returns at once while a first page is loading.
    Task<void> load() override;
    Task<void> loadMore() override;
    Task<void> refresh() override;

    // Drops the sections titled "charts" in any case, keeping the order.
    static QList<HomeSection> withoutCharts(const QList<HomeSection> &sections);

private:
};

} // namespace tamro
