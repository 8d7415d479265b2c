#pragma once

// The Home feed: first page, pages on demand, and refreshes that coalesce
// (however many arrive while one runs, at most one more reload follows).
// A result is applied only while its load generation is current.

#include "FeedPageModel.h"
#include "async/WaiterList.h"

namespace tamro {

class HomeViewModel : public FeedPageModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(bool showsFavorites READ showsFavorites NOTIFY showsFavoritesChanged)
    // The favorites shelf's model, shown through a PageKind.FavoritesShelf slot.
    Q_PROPERTY(QObject *favoritesShelf READ favoritesShelf NOTIFY favoritesShelfChanged)

public:
    HomeViewModel(FeedServices services, QObject *parent = nullptr);
    ~HomeViewModel() override;

    // Returns at once while a first page or a continuation is loading.
    Task<void> load() override;
    Task<void> loadMore() override;
    // Empties and reloads bypassing the cache; returns when the refresh loop
    // it started or joined has ended.
    Task<void> refresh() override;

    bool isLoadingHome() const { return m_isLoadingHome; }
    bool isRefreshing() const { return m_refreshTask.isValid(); }
    // Signed in, not a guest, and favorites to show.
    bool showsFavorites() const;
    QObject *favoritesShelf() const { return m_favoritesShelf; }
    // Takes `shelf`.
    void setFavoritesShelf(QObject *shelf);

    // A shelf came on screen (true) or left it: its first artwork is
    // warmed while it shows.
    Q_INVOKABLE void setShelfVisible(int section, bool visible);

signals:
    void showsFavoritesChanged();
    void favoritesShelfChanged();
    void isLoadingHomeChanged();

private:
    Task<void> performLoad(bool forceRefresh);
    static Task<void> runRefreshLoop(QPointer<HomeViewModel> self);
    Task<void> performRefreshCycle();
    void setLoadingHome(bool value);
    void dropLeftShelfPrefetches();

    bool m_isLoadingHome = false;
    TaskHandle<void> m_refreshTask;
    bool m_refreshRequestIssued = false;
    bool m_refreshNeedsFollowUp = false;
    WaiterList m_loadWaiters;
    QHash<QString, TaskHandle<void>> m_prefetches;
    QObject *m_favoritesShelf = nullptr;
};

} // namespace tamro
