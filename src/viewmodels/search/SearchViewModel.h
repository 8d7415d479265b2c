#pragma once

// The Search section's model: the typed query, debounced suggestions, the
// ten result filters, the last applied results with their paging token, and
// the mixed search that falls back to the nine single-kind searches. Every
// result is applied only while the search it answers is still current.

#include "NavigationPath.h"
#include "PageModels.h"
#include "async/Clock.h"
#include "feed/FeedPorts.h"
#include "models/LoadingState.h"
#include "models/PageTokens.h"
#include "models/SearchResponse.h"
#include "playerbar/PlayerBarModel.h"
#include "widgets/LoadMoreController.h"
#include "widgets/NextPageFailure.h"

#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tamro {

class ItemMenuEnvironment;
class SearchResultsModel;
class SearchResultsFilter;

// What the search page needs of its neighbours. Any member may be null: no
// client finds nothing, no monitor counts as connected, no clock is the
// system's.
struct SearchServices
{
    YTMusicClientProtocol *client = nullptr;
    // Songs and videos: a new playback intent, then the song with its radio.
    FeedActionsPort *actions = nullptr;
    FeedAccountPort *account = nullptr;
    NetworkMonitor *network = nullptr;
    // An episode, played alone: the player opens its own intent.
    std::function<void(const Song &)> playAlone;
    Clock *clock = nullptr;
    // What the item menus read and call; none: no item menus.
    ItemMenuEnvironment *menus = nullptr;
};

class SearchViewModel : public SearchPageModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int selectedFilter READ selectedFilterValue WRITE setSelectedFilterValue NOTIFY selectedFilterChanged)
    Q_PROPERTY(QStringList suggestions READ suggestionQueries NOTIFY suggestionsChanged)
    Q_PROPERTY(int loadingState READ loadingStateValue NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY loadingStateChanged)
    Q_PROPERTY(bool errorRetryable READ errorRetryable NOTIFY loadingStateChanged)
    Q_PROPERTY(bool showSuggestions READ showSuggestions NOTIFY derivedChanged)
    Q_PROPERTY(bool shouldShowFilters READ shouldShowFilters NOTIFY derivedChanged)
    // The selected filter is not All and the results carry a token.
    Q_PROPERTY(bool showsLoadMore READ showsLoadMore NOTIFY derivedChanged)
    Q_PROPERTY(int filteredCount READ filteredCount NOTIFY derivedChanged)
    Q_PROPERTY(QStringList filterNames READ filterNames NOTIFY textsChanged)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    // Signed in and not a guest: a result's like control may act.
    Q_PROPERTY(bool allowsActions READ allowsActions NOTIFY allowsActionsChanged)
    // The rows of the selected filter.
    Q_PROPERTY(QObject *filteredItems READ filteredItemsModel CONSTANT)
    Q_PROPERTY(tamro::LoadMoreController *loadMoreController READ loadMoreController CONSTANT)
    Q_PROPERTY(tamro::NextPageFailure *nextPageFailure READ nextPageFailure CONSTANT)
    Q_PROPERTY(tamro::PlayerBarModel *playerBar READ playerBar NOTIFY playerBarChanged)
    Q_PROPERTY(QObject *audioOutputs READ audioOutputs NOTIFY playerBarChanged)

public:
    // Capitalised for QML; the raw value is the id.
    enum SearchFilter { All, Songs, Videos, Albums, Artists, Profiles, FeaturedPlaylists, CommunityPlaylists, Podcasts, Episodes };
    Q_ENUM(SearchFilter)
    static constexpr int filterCount = 10;

    static QString rawValue(SearchFilter filter);
    // Exactly the ten raw values; nothing for any other text.
    static std::optional<SearchFilter> fromRawValue(const QString &raw);
    static QString displayName(SearchFilter filter);
    // Whether `filter` lists an item of `kind`.
    static bool lists(SearchFilter filter, SearchResultItem::Kind kind);

    // Each identity kept at its first place, no token.
    static SearchResponse mergeSearchResponses(const QList<SearchResponse> &responses);

    explicit SearchViewModel(SearchServices services, QObject *parent = nullptr);
    ~SearchViewModel() override;

    const QString &query() const { return m_query; }
    // Runs the query handler on every write; notifies only on a change.
    void setQuery(const QString &query);
    SearchFilter selectedFilter() const { return m_filter; }
    void setSelectedFilter(SearchFilter filter);
    int selectedFilterValue() const { return m_filter; }
    void setSelectedFilterValue(int filter);
    const QList<SearchSuggestion> &suggestions() const { return m_suggestions; }
    QStringList suggestionQueries() const;
    const LoadingState &loadingState() const { return m_loadingState; }
    int loadingStateValue() const;
    QString errorTitle() const;
    QString errorMessage() const;
    bool errorRetryable() const;
    const SearchResponse &results() const { return m_results; }
    QList<SearchResultItem> filteredItems() const;
    int filteredCount() const;
    const std::optional<QString> &lastSearchedQuery() const { return m_lastSearchedQuery; }
    const std::optional<QString> &suppressedSuggestionsQuery() const { return m_suppressed; }
    bool isAllSearchInFlight() const { return m_allSearchEnrichmentID.has_value(); }
    quint64 resultGeneration() const { return m_generation; }
    const TaskHandle<void> &searchTask() const { return m_searchTask; }
    const TaskHandle<void> &suggestionsTask() const { return m_suggestionsTask; }
    bool shouldShowFilters() const;
    bool showSuggestions() const;
    bool showsLoadMore() const;
    QStringList filterNames() const;
    bool isConnected() const;
    bool allowsActions() const;
    QObject *filteredItemsModel() const;
    SearchResultsModel *resultsModel() const { return m_resultsModel; }
    LoadMoreController *loadMoreController() const { return m_loadMore; }
    NextPageFailure *nextPageFailure() const { return m_nextPageFailure; }
    PlayerBarModel *playerBar() const { return m_playerBar; }
    QObject *audioOutputs() const { return m_audioOutputs; }
    YTMusicClientProtocol *client() const { return m_s.client; }

    Q_INVOKABLE void fetchSuggestions();
    // After a 0.3 s pause; a further call within it replaces it.
    Q_INVOKABLE void search();
    Q_INVOKABLE void searchImmediately();
    void selectSuggestion(const SearchSuggestion &suggestion);
    Q_INVOKABLE void selectSuggestion(int index);
    // Return in the field: the haptic, then the highlighted suggestion when
    // there is one at `highlighted`, else a search.
    Q_INVOKABLE void submit(int highlighted);
    // Escape: the pending fetch cancelled, the list emptied.
    Q_INVOKABLE void dismissSuggestions();
    Q_INVOKABLE void clear() override;
    // Appends the next page; never for All.
    Task<void> loadMore();
    Q_INVOKABLE void requestLoadMore();
    // A click on row `row` of the filtered results.
    Q_INVOKABLE void activate(int row);
    // The row's item menu, owned by the caller's presentation; null when
    // the row has none.
    Q_INVOKABLE QObject *itemMenu(int row);
    // The like control of a song or video row (QML owns it); null for other
    // rows, or when the menus carry no like store.
    Q_INVOKABLE QObject *likeButton(int row);
    // The command bar's search: All, the trimmed text, at once.
    void openSearch(const QString &text);

    void setNavigationPath(NavigationPath *path) override;
    NavigationPath *navigationPath() const { return m_path; }
    void setPlayerBar(PlayerBarModel *bar, QObject *audioOutputs);

signals:
    // Its texts in a new language.
    void textsChanged();
    void queryChanged();
    void selectedFilterChanged();
    void suggestionsChanged();
    void loadingStateChanged();
    void resultsChanged();
    void derivedChanged();
    void isConnectedChanged();
    void allowsActionsChanged();
    void playerBarChanged();

private:
    struct Attempt
    {
        std::optional<SearchResponse> response;
        std::exception_ptr error;
    };

    void startSearch(bool debounce);
    void searchWithFilter();
    void spawnSearch(bool debounce);
    bool isCurrentSearch(const QString &query, SearchFilter filter) const;
    bool isCurrentPagination(const QString &query, SearchFilter filter, const QString &token,
                             quint64 generation) const;
    void setLoadingState(const LoadingState &state);
    // `appended`: the old items stand first in `results`.
    void setResults(const SearchResponse &results, bool appended = false);
    void setSuggestions(const QList<SearchSuggestion> &suggestions);
    void setLastSearchedQuery(std::optional<QString> query);
    void setAllSearchEnrichmentID(std::optional<QUuid> id);
    void open(const NavigationDestination &value);

    static Task<void> runSuggestions(QPointer<SearchViewModel> self, ClockRef clock);
    static Task<void> runSearch(QPointer<SearchViewModel> self, ClockRef clock, bool debounce);
    static Task<void> performSearch(QPointer<SearchViewModel> self);
    static Task<SearchResponse> executeSearch(YTMusicClientProtocol *client, QPointer<SearchViewModel> self,
                                              QString query, SearchFilter filter);
    static Task<SearchResponse> searchAll(YTMusicClientProtocol *client, QPointer<SearchViewModel> self,
                                          QString query, SearchFilter filter);
    static Task<SearchResponse> searchAllCategoryFallback(YTMusicClientProtocol *client, QString query);
    static Task<Attempt> attemptSearch(QString label, Task<SearchResponse> operation);
    static Task<void> runLoadMore(QPointer<SearchViewModel> self);

    SearchServices m_s;
    Clock *m_clock;
    LoadingState m_loadingState = LoadingState::idle();
    QString m_query;
    SearchResponse m_results;
    std::optional<QString> m_lastSearchedQuery;
    QList<SearchSuggestion> m_suggestions;
    SearchFilter m_filter = All;
    TaskHandle<void> m_searchTask;
    TaskHandle<void> m_suggestionsTask;
    quint64 m_generation = 0;
    std::optional<QString> m_suppressed;
    std::optional<QUuid> m_allSearchEnrichmentID;
    // Bumped whenever the results' token changes: the footer loads by
    // itself at most once per token while it stays on screen.
    int m_tokenSerial = 0;
    PageTokens m_pageTokens{QStringLiteral("search")};

    SearchResultsModel *m_resultsModel = nullptr;
    SearchResultsFilter *m_filtered = nullptr;
    LoadMoreController *m_loadMore = nullptr;
    NextPageFailure *m_nextPageFailure = nullptr;
    QPointer<NavigationPath> m_path;
    PlayerBarModel *m_playerBar = nullptr;
    QPointer<QObject> m_audioOutputs;
    QList<TaskHandle<void>> m_tasks;
};

} // namespace tamro
