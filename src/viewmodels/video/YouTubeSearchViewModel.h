#pragma once

// The video search page's state: the typed query, the kind filter, the
// results shown and the bookkeeping that lets only the answer to the current
// question through. One search and at most one next-page request run at a
// time; each carries the generation and the context it was made for, and an
// answer that no longer matches them is dropped without a trace. Editing the
// query never starts a request by itself.

#include "NavigationPath.h"
#include "async/Task.h"
#include "models/LoadingState.h"
#include "models/PageTokens.h"
#include "models/video/YouTubeFeeds.h"
#include "models/video/YouTubeOptions.h"
#include "widgets/NextPageFailure.h"
#include "widgets/NextPageTask.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tamro {

class YouTubeClientProtocol;
class YouTubeSearchResultsModel;

class YouTubeSearchViewModel : public QObject, public std::enable_shared_from_this<YouTubeSearchViewModel>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video view-model store")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // A YouTubeSearchFilter case: 0 all, 1 videos, 2 channels, 3 playlists.
    Q_PROPERTY(int selectedFilter READ selectedFilterValue WRITE setSelectedFilterValue NOTIFY selectedFilterChanged)
    Q_PROPERTY(QStringList filterNames READ filterNames NOTIFY textsChanged)
    Q_PROPERTY(int loadingState READ loadingStateValue NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY loadingStateChanged)
    Q_PROPERTY(bool errorRetryable READ errorRetryable NOTIFY loadingStateChanged)
    Q_PROPERTY(bool hasResults READ hasResults NOTIFY resultsChanged)
    // The token of the next page; empty when paging has ended.
    Q_PROPERTY(QString continuation READ continuationText NOTIFY resultsChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY queryChanged)
    Q_PROPERTY(QString emptyDescription READ emptyDescription NOTIFY textsChanged)
    Q_PROPERTY(tamro::YouTubeSearchResultsModel *rows READ rows CONSTANT)
    // The failed further page; the token stays, so Retry asks for it again.
    Q_PROPERTY(tamro::NextPageFailure *nextPageFailure READ nextPageFailure CONSTANT)

public:
    struct SearchContext
    {
        // Trimmed.
        QString query;
        YouTubeSearchFilter filter = YouTubeSearchFilter::all;
        friend bool operator==(const SearchContext &, const SearchContext &) = default;
    };
    struct SearchRequest
    {
        SearchContext context;
        qint64 generation = 0;
        friend bool operator==(const SearchRequest &, const SearchRequest &) = default;
    };
    struct PaginationRequest
    {
        SearchContext context;
        qint64 generation = 0;
        QString continuation;
        friend bool operator==(const PaginationRequest &, const PaginationRequest &) = default;
    };
    struct StartedSearch
    {
        TaskHandle<void> task;
        SearchRequest request;
        bool didCreate = false;
    };
    struct StartedPagination
    {
        TaskHandle<void> task;
        PaginationRequest request;
        bool didCreate = false;
    };

    explicit YouTubeSearchViewModel(YouTubeClientProtocol *client, QObject *parent = nullptr);
    ~YouTubeSearchViewModel() override;

    const QString &query() const { return m_query; }
    // Runs the query-change rule on every write; notifies only on a change.
    void setQuery(const QString &query);
    YouTubeSearchFilter selectedFilter() const { return m_selectedFilter; }
    // Runs the filter-change rule on every write; notifies only on a change.
    void setSelectedFilter(YouTubeSearchFilter filter);
    int selectedFilterValue() const { return int(m_selectedFilter.value()); }
    void setSelectedFilterValue(int value);
    QStringList filterNames() const;

    const LoadingState &loadingState() const { return m_loadingState; }
    int loadingStateValue() const { return int(m_loadingState.kind()); }
    QString errorTitle() const;
    QString errorMessage() const;
    bool errorRetryable() const;
    const YouTubeSearchResponse &results() const { return m_results; }
    bool hasResults() const;
    QString continuationText() const { return m_results.continuation.value_or(QString()); }
    QString emptyTitle() const;
    QString emptyDescription() const;
    YouTubeSearchResultsModel *rows() const { return m_rows; }
    NextPageFailure *nextPageFailure() const { return m_nextPageFailure; }

    qint64 searchGeneration() const { return m_searchGeneration; }
    const std::optional<SearchRequest> &activeSearchRequest() const { return m_activeSearchRequest; }
    const std::optional<PaginationRequest> &activePaginationRequest() const { return m_activePaginationRequest; }
    const std::optional<SearchContext> &publishedSearchContext() const { return m_publishedSearchContext; }
    const std::optional<qint64> &publishedSearchGeneration() const { return m_publishedSearchGeneration; }
    const TaskHandle<void> &searchTask() const { return m_searchTask; }
    const TaskHandle<void> &paginationTask() const { return m_paginationTask; }

    std::optional<SearchContext> currentSearchContext() const;

    // Starts or joins the search for the current query and filter and
    // returns when it has finished.
    Task<void> search();
    // Fetches and appends the next page when paging is allowed now.
    Task<void> loadMore();
    // Also the store's, on an account change: invalidate, then reset.
    void invalidateInFlightSearch();
    void resetForEmptyQuery();

    // The field's Return and the error view's retry: a search of their own.
    Q_INVOKABLE void submit();
    // The paging row entered (true) or left (false) the visible area: while
    // visible it asks for the next page once per token (again once for a
    // page cancelled by anything but the row).
    Q_INVOKABLE void setPagingRowVisible(bool visible);
    // A result row chosen: its route onto the navigation path.
    Q_INVOKABLE void activate(int row);
    void setNavigationPath(NavigationPath *path);
    NavigationPath *navigationPath() const { return m_path; }

    StartedSearch startSearch(const SearchContext &context, bool resetResults);
    StartedPagination startPagination(const PaginationRequest &request);
    bool isCurrentSearch(const SearchRequest &request) const;
    bool isCurrentPublishedSearch(const SearchContext &context, qint64 generation) const;

signals:
    // Its texts in a new language.
    void textsChanged();
    void queryChanged();
    void selectedFilterChanged();
    void loadingStateChanged();
    // Every write of the results, each merge step included.
    void resultsChanged();
    void searchGenerationChanged();
    void activeSearchRequestChanged();
    void activePaginationRequestChanged();
    void publishedSearchChanged();

private:
    void handleQueryChange(const QString &previous);
    void handleFilterChange(YouTubeSearchFilter previous);
    void setLoadingState(LoadingState state);
    void setSearchGeneration(qint64 generation);
    void setActiveSearchRequest(std::optional<SearchRequest> request);
    void setActivePaginationRequest(std::optional<PaginationRequest> request);
    void setPublished(std::optional<SearchContext> context, std::optional<qint64> generation);
    // Replaces the whole results; the rows reset.
    void replaceResults(YouTubeSearchResponse results);
    void setContinuation(std::optional<QString> continuation);
    void mergePage(const QString &asked, const YouTubeSearchResponse &page);
    void startPagingRowTask();
    Task<void> performSearch(SearchRequest request);
    Task<void> performLoadMore(PaginationRequest request);
    // The store has let go of the model: it starts nothing more.
    bool isLetGo();

    LoadingState m_loadingState;
    QString m_query;
    YouTubeSearchResponse m_results;
    YouTubeSearchFilter m_selectedFilter = YouTubeSearchFilter::all;
    TaskHandle<void> m_searchTask;
    TaskHandle<void> m_paginationTask;
    qint64 m_searchGeneration = 0;
    std::optional<SearchRequest> m_activeSearchRequest;
    std::optional<PaginationRequest> m_activePaginationRequest;
    std::optional<SearchContext> m_publishedSearchContext;
    std::optional<qint64> m_publishedSearchGeneration;
    YouTubeClientProtocol *m_client;

    // The ids held in each list, so a page's merge costs the page's size.
    PageTokens m_pageTokens{QStringLiteral("video search")};
    QSet<QString> m_videoIds;
    QSet<QString> m_channelIds;
    QSet<QString> m_playlistIds;
    YouTubeSearchResultsModel *m_rows;
    QPointer<NavigationPath> m_path;
    bool m_pagingRowVisible = false;
    NextPageTask<QString> m_pagingRowTask;
    NextPageFailure *m_nextPageFailure;
};

} // namespace tamro
