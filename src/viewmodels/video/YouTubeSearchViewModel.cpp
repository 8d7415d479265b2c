/*
 * Query and filter edits, and a visible paging row, are turned into requests whose answers are let
 * in by comparing a generation and a context. Starting a search raises the generation and records
 * the active request; its answer replaces the results, records what was published and sets the
 * state to loaded. Paging builds on that published record, so it stops being allowed as soon as
 * the generation moves on. Changes to the results go through replaceResults(), mergePage() and
 * setContinuation(), which keep the id sets, the row model and the paging task in step with the
 * lists.
 */
#include "YouTubeSearchViewModel.h"

#include "NavigationPath.h"
#include "platform/localization/FollowLanguage.h"
#include "YouTubeSearchResultsModel.h"
#include "async/DiagnosticsLogger.h"
#include "feed/PageChrome.h"
#include "models/video/YouTubeRoute.h"
#include "services/api/YTMusicError.h"
#include "services/api/video/YouTubeClientProtocol.h"
#include "async/TaskHold.h"

namespace tamro {

// The row model is handed a reference to m_results, which is declared ahead of m_rows in the class
// and therefore already built at that point.
YouTubeSearchViewModel::YouTubeSearchViewModel(YouTubeClientProtocol *client, QObject *parent)
    : QObject(parent)
    , m_results(YouTubeSearchResponse::empty)
    , m_client(client)
    , m_rows(new YouTubeSearchResultsModel(m_results, this))
    , m_pagingRowTask([this] { return loadMore(); }, [this] { startPagingRowTask(); })
    , m_nextPageFailure(new NextPageFailure(
          [this] {
              // The token is unchanged: the row's task starts anew.
              m_pagingRowTask.cancel();
              startPagingRowTask();
          },
          this))
{
    followLanguage(this, &YouTubeSearchViewModel::textsChanged);
}

YouTubeSearchViewModel::~YouTubeSearchViewModel() = default;

bool YouTubeSearchViewModel::isLetGo()
{
    // Held by the store through a shared pointer, a running request keeps
    // the model until it ends (spawnHeld); made any other way, the guards
    // suffice. Once the store let go, nothing new starts.
    return !TaskHold::of(*this);
}

// MARK: - properties

void YouTubeSearchViewModel::setQuery(const QString &query)
{
    // The old text is kept for the rule below, which compares trimmed forms. Going from "cats" to
    // "cats " emits queryChanged but leaves the search and its results alone.
    const QString previous = m_query;
    if (m_query != query) {
        m_query = query;
        emit queryChanged();
    }
    handleQueryChange(previous);
}

void YouTubeSearchViewModel::setSelectedFilter(YouTubeSearchFilter filter)
{
    const YouTubeSearchFilter previous = m_selectedFilter;
    if (m_selectedFilter != filter) {
        m_selectedFilter = filter;
        emit selectedFilterChanged();
    }
    handleFilterChange(previous);
}

void YouTubeSearchViewModel::setSelectedFilterValue(int value)
{
    const QList<YouTubeSearchFilter> &cases = YouTubeSearchFilter::allCases();
    // The value is an index into allCases(), the same order filterNames() uses; one outside the
    // list is ignored.
    if (value < 0 || value >= cases.size())
        return;
    setSelectedFilter(cases.at(value));
}

QStringList YouTubeSearchViewModel::filterNames() const
{
    QStringList names;
    for (const YouTubeSearchFilter &filter : YouTubeSearchFilter::allCases())
        names.append(filter.displayName());
    return names;
}

QString YouTubeSearchViewModel::errorTitle() const
{
    return PageChrome::errorTitle(m_loadingState);
}

QString YouTubeSearchViewModel::errorMessage() const
{
    return PageChrome::errorMessage(m_loadingState);
}

bool YouTubeSearchViewModel::errorRetryable() const
{
    return PageChrome::errorRetryable(m_loadingState);
}

bool YouTubeSearchViewModel::hasResults() const
{
    return !m_results.videos.isEmpty() || !m_results.channels.isEmpty() || !m_results.playlists.isEmpty();
}

QString YouTubeSearchViewModel::emptyTitle() const
{
    //: Video search found nothing; %1 is the query as typed
    return tr("No Results for “%1”").arg(m_query);
}

QString YouTubeSearchViewModel::emptyDescription() const
{
    return tr("Check the spelling or try a new search.");
}

void YouTubeSearchViewModel::setLoadingState(LoadingState state)
{
    // An equal state sends no signal, so callers may set idle or loaded again without checking
    // first. The setters below follow the same rule.
    if (m_loadingState == state)
        return;
    m_loadingState = std::move(state);
    emit loadingStateChanged();
}

void YouTubeSearchViewModel::setSearchGeneration(qint64 generation)
{
    if (m_searchGeneration == generation)
        return;
    m_searchGeneration = generation;
    emit searchGenerationChanged();
}

void YouTubeSearchViewModel::setActiveSearchRequest(std::optional<SearchRequest> request)
{
    if (m_activeSearchRequest == request)
        return;
    m_activeSearchRequest = std::move(request);
    emit activeSearchRequestChanged();
}

void YouTubeSearchViewModel::setActivePaginationRequest(std::optional<PaginationRequest> request)
{
    if (m_activePaginationRequest == request)
        return;
    m_activePaginationRequest = std::move(request);
    emit activePaginationRequestChanged();
}

// Context and generation are written together under one signal, so a listener does not see the
// context of one search with the generation of another.
void YouTubeSearchViewModel::setPublished(std::optional<SearchContext> context, std::optional<qint64> generation)
{
    if (m_publishedSearchContext == context && m_publishedSearchGeneration == generation)
        return;
    m_publishedSearchContext = std::move(context);
    m_publishedSearchGeneration = generation;
    emit publishedSearchChanged();
}

// The paging helpers forget the old results before the new ones move in. The paging task is
// started last, once the token, the id sets and the rows all belong to the new results.
void YouTubeSearchViewModel::replaceResults(YouTubeSearchResponse results)
{
    m_nextPageFailure->clear();
    m_pagingRowTask.startOver();
    m_pageTokens.startOver();
    m_results = std::move(results);
    // Held alone and with room to grow, so a later page appends in place
    // rather than copying a list the sender still shares or has filled.
    const auto makeRoom = [](auto &list) { list.reserve(list.size() + std::max<qsizetype>(64, list.size() / 2)); };
    // The room added is 64 items or half the list, whichever is more: 10 items reserve space for
    // 74, and 200 items for 300.
    makeRoom(m_results.videos);
    makeRoom(m_results.channels);
    makeRoom(m_results.playlists);
    // The sets must match the lists exactly, since mergePage() drops any item whose id is in them.
    // An id left over from the previous results would hide a valid item of a later page.
    m_videoIds.clear();
    m_channelIds.clear();
    m_playlistIds.clear();
    for (const YouTubeVideo &video : std::as_const(m_results.videos))
        m_videoIds.insert(video.videoId);
    for (const YouTubeChannel &channel : std::as_const(m_results.channels))
        m_channelIds.insert(channel.channelId);
    for (const YouTubePlaylist &playlist : std::as_const(m_results.playlists))
        m_playlistIds.insert(playlist.playlistId);
    // The setter has stored the new filter before its rule runs, so a reset caused by a filter
    // change already lays out the headers for the new filter.
    m_rows->reset(m_selectedFilter);
    emit resultsChanged();
    startPagingRowTask();
}

void YouTubeSearchViewModel::setContinuation(std::optional<QString> continuation)
{
    // The token is written before the rows are told, because they read it from the results to
    // decide whether the paging row appears, goes or is refreshed. Without a token the last call
    // cancels the paging task.
    m_results.continuation = std::move(continuation);
    m_rows->continuationChanged();
    emit resultsChanged();
    startPagingRowTask();
}

// MARK: - rules

std::optional<YouTubeSearchViewModel::SearchContext> YouTubeSearchViewModel::currentSearchContext() const
{
    // A query of spaces alone counts as no question, and " cats " asks the same question as
    // "cats".
    const QString trimmed = m_query.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return SearchContext{trimmed, m_selectedFilter};
}

void YouTubeSearchViewModel::handleQueryChange(const QString &previous)
{
    const QString trimmed = m_query.trimmed();
    if (previous.trimmed() == trimmed)
        return;
    // Comes before the branches so that a request for the old text is void in each of them,
    // whether the new text is blank or not.
    invalidateInFlightSearch();
    if (trimmed.isEmpty()) {
        resetForEmptyQuery();
        return;
    }
    // Back to the question already answered: its results stay.
    if (m_publishedSearchContext && m_publishedSearchContext->query == trimmed)
        return;
    // The old answer does not belong to the new text, so the rows, the error or loading state and
    // the published record all go, and the page waits idle for a submit.
    replaceResults(YouTubeSearchResponse::empty);
    setLoadingState(LoadingState::idle());
    setPublished(std::nullopt, std::nullopt);
}

void YouTubeSearchViewModel::handleFilterChange(YouTubeSearchFilter previous)
{
    if (m_selectedFilter == previous)
        return;
    if (std::optional<SearchContext> context = currentSearchContext()) {
        // The shown rows were chosen under another filter, so they are emptied at once rather than
        // kept until the new answer comes.
        startSearch(*context, true);
        return;
    }
    invalidateInFlightSearch();
    resetForEmptyQuery();
}

void YouTubeSearchViewModel::invalidateInFlightSearch()
{
    // Raising the number voids what was asked before, even if a cancelled request still delivers.
    // A request made at generation 4 no longer matches once this is 5, and neither does a
    // published record from 4, so paging stops too.
    setSearchGeneration(m_searchGeneration + 1);
    m_searchTask.cancel();
    // The handle is dropped here because performSearch() drops it only while its own request is
    // the active one, which the next line ends.
    m_searchTask = {};
    setActiveSearchRequest(std::nullopt);
    // The finishing task lets go of its own handle.
    m_paginationTask.cancel();
    setActivePaginationRequest(std::nullopt);
}

// Cancels nothing itself. The change rules call invalidateInFlightSearch() first, so that a late
// answer cannot fill the page again.
void YouTubeSearchViewModel::resetForEmptyQuery()
{
    replaceResults(YouTubeSearchResponse::empty);
    setLoadingState(LoadingState::idle());
    setPublished(std::nullopt, std::nullopt);
}

// MARK: - search

Task<void> YouTubeSearchViewModel::search()
{
    if (isLetGo())
        co_return;
    const std::optional<SearchContext> context = currentSearchContext();
    if (!context) {
        resetForEmptyQuery();
        co_return;
    }
    // Asking again keeps the present rows until the answer replaces them, and a failure leaves
    // them in the results. If the same search is already running, this call joins it and waits for
    // the same task.
    const StartedSearch started = startSearch(*context, false);
    try {
        co_await started.task;
    } catch (...) {
        // The search keeps its own outcome.
    }
}

YouTubeSearchViewModel::StartedSearch YouTubeSearchViewModel::startSearch(const SearchContext &context,
                                                                          bool resetResults)
{
    // An equal question with a live task is joined, so pressing Return twice sends one request. A
    // different query or filter falls through and replaces the running search.
    if (m_searchTask.isValid() && m_activeSearchRequest && m_activeSearchRequest->context == context)
        return {m_searchTask, *m_activeSearchRequest, false};
    invalidateInFlightSearch();
    if (resetResults) {
        replaceResults(YouTubeSearchResponse::empty);
        setPublished(std::nullopt, std::nullopt);
    }
    setLoadingState(LoadingState::loading());
    // The generation is read after invalidateInFlightSearch() has raised it: starting at 4, the
    // request carries 5. Built any earlier, the request would never match the current generation
    // and its answer would be dropped.
    const SearchRequest request{context, m_searchGeneration};
    setActiveSearchRequest(request);
    // The handle is stored before the body runs: spawn posts its start.
    m_searchTask = spawnHeld(*this, [this, request] { return performSearch(request); });
    return {m_searchTask, request, true};
}

// The request is taken by value because the coroutine still needs it after the wait, when the
// caller's copy may be gone.
Task<void> YouTubeSearchViewModel::performSearch(SearchRequest request)
{
    const QPointer<YouTubeSearchViewModel> guard(this);
    std::optional<YouTubeSearchResponse> response;
    std::exception_ptr failure;
    try {
        qCDebug(lcAPI, "YouTube search: %s", qUtf8Printable(request.context.query));
        response = co_await m_client->search(request.context.query, request.context.filter);
    } catch (...) {
        // The error is kept and handled further down, so that the guard is tested before any
        // member is touched.
        failure = std::current_exception();
    }
    if (!guard)
        co_return;
    // Both tests are needed: a request can still match and yet have been cancelled, and one that
    // was not cancelled can have been overtaken. In either case neither results nor error reach
    // the page.
    const bool current = isCurrentSearch(request) && !isCancelled();
    if (response) {
        if (current) {
            replaceResults(std::move(*response));
            // The published record is set before the state turns loaded, so whoever reacts to
            // loaded finds everything loadMore() checks already in place.
            setPublished(request.context, request.generation);
            setLoadingState(LoadingState::loaded());
        }
    } else if (current && !isCancellationError(failure)) {
        logLoadFailure(lcAPI(), "YouTube search failed: ", failure);
        setLoadingState(LoadingState::error(LoadingError::from(failure)));
    }
    // Cleans up only after itself. If generation 6 has started by the time the task of 5 ends, the
    // active request and handle belong to 6 and must stay.
    if (m_activeSearchRequest == request) {
        setActiveSearchRequest(std::nullopt);
        m_searchTask = {};
    }
}

bool YouTubeSearchViewModel::isCurrentSearch(const SearchRequest &request) const
{
    const std::optional<SearchContext> context = currentSearchContext();
    return m_activeSearchRequest && *m_activeSearchRequest == request && m_searchGeneration == request.generation
        && context && *context == request.context;
}

// The live generation, the published one and the one asked about must agree, and the published
// context must still be what the query and filter say. While the same query is being searched
// again its old rows remain, but the generation has moved from 5 to 6, so this is false and no
// page can be added to them.
bool YouTubeSearchViewModel::isCurrentPublishedSearch(const SearchContext &context, qint64 generation) const
{
    const std::optional<SearchContext> current = currentSearchContext();
    return m_searchGeneration == generation && m_publishedSearchGeneration == generation && m_publishedSearchContext
        && *m_publishedSearchContext == context && current && *current == context;
}

// MARK: - paging

Task<void> YouTubeSearchViewModel::loadMore()
{
    if (isLetGo())
        co_return;
    // The state must be exactly loaded, so a call made while a page is on its way returns at once.
    // A failed page sets loaded again, which is what lets the same token be asked for once more.
    if (m_loadingState.kind() != LoadingState::Case::loaded || !m_results.continuation || !m_publishedSearchContext
        || !m_publishedSearchGeneration
        || !isCurrentPublishedSearch(*m_publishedSearchContext, *m_publishedSearchGeneration))
        co_return;
    const StartedPagination started = startPagination(
        PaginationRequest{*m_publishedSearchContext, *m_publishedSearchGeneration, *m_results.continuation});
    try {
        co_await started.task;
    } catch (...) {
        // The page request keeps its own outcome.
    }
}

YouTubeSearchViewModel::StartedPagination YouTubeSearchViewModel::startPagination(const PaginationRequest &request)
{
    // The whole request is compared, token included, so the same page is joined while another
    // token or generation starts a task of its own.
    if (m_paginationTask.isValid() && m_activePaginationRequest == request)
        return {m_paginationTask, request, false};
    setLoadingState(LoadingState::loadingMore());
    // A previous handle is let go, not cancelled.
    m_paginationTask = spawnHeld(*this, [this, request] { return performLoadMore(request); });
    // Set after the spawn but still before the body runs, since spawn posts its start; the cleanup
    // in performLoadMore() then finds its own request here.
    setActivePaginationRequest(request);
    return {m_paginationTask, request, true};
}

// Each outcome that is still current ends in loaded, since the earlier pages stay usable. One that
// is no longer current leaves results and state alone, because whatever overtook it has set them.
Task<void> YouTubeSearchViewModel::performLoadMore(PaginationRequest request)
{
    const QPointer<YouTubeSearchViewModel> guard(this);
    std::optional<YouTubeSearchResponse> page;
    std::exception_ptr failure;
    try {
        page = co_await m_client->getSearchContinuation(request.continuation);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard)
        co_return;
    if (failure) {
        if (isCurrentPublishedSearch(request.context, request.generation)) {
            if (!isCancellationError(failure)) {
                // What is shown stays, and the token: the list's end says
                // what failed and asks again on Retry or when built anew.
                // The failed request's line is its one line.
                m_pagingRowTask.failed();
                m_nextPageFailure->report(failure);
                setLoadingState(LoadingState::loaded());
            } else {
                // A cancelled request is not a failure: nothing is reported and the token stays in
                // the results.
                m_pagingRowTask.cancelled();
                setLoadingState(LoadingState::loaded());
            }
        }
    } else if (!page) {
        // No error and no page means there is nothing further, so the token is removed and the
        // paging row goes with it.
        if (isCurrentPublishedSearch(request.context, request.generation)) {
            m_pagingRowTask.arrived();
            m_nextPageFailure->clear();
            setContinuation(std::nullopt);
            // Asked again because the signals sent while the token changed may have led a listener
            // to edit the query or filter; loaded would then overwrite the state that edit set.
            if (isCurrentPublishedSearch(request.context, request.generation))
                setLoadingState(LoadingState::loaded());
        }
    } else if (isCurrentPublishedSearch(request.context, request.generation)) {
        if (isCancelled()) {
            m_pagingRowTask.cancelled();
            setLoadingState(LoadingState::loaded());
        } else {
            m_pagingRowTask.arrived();
            m_nextPageFailure->clear();
            mergePage(request.continuation, *page);
            if (isCurrentPublishedSearch(request.context, request.generation))
                setLoadingState(LoadingState::loaded());
        }
    }
    // No active request means invalidateInFlightSearch() cleared it but left the handle for this
    // task to drop. If a different request is active, the handle is that one's and is left alone.
    if (!m_activePaginationRequest || *m_activePaginationRequest == request) {
        setActivePaginationRequest(std::nullopt);
        m_paginationTask = {};
    }
}

// With a and b held, a page of b, c, c adds c twice: b is known, and the ids of c enter the set
// only after the filtering is done.
void YouTubeSearchViewModel::mergePage(const QString &asked, const YouTubeSearchResponse &page)
{
    // Each list is filtered against the ids it held before this page, so
    // two equal items inside one page both stay.
    QList<YouTubeVideo> videos;
    for (const YouTubeVideo &video : page.videos) {
        if (!m_videoIds.contains(video.videoId))
            videos.append(video);
    }
    for (const YouTubeVideo &video : std::as_const(videos))
        m_videoIds.insert(video.videoId);
    // The items must be in the list before the rows are told, because a view may read the new
    // cells as soon as the insertion is announced. The two lists below keep the same order.
    m_results.videos.append(videos);
    m_rows->videosAppended(int(videos.size()));
    emit resultsChanged();

    QList<YouTubeChannel> channels;
    for (const YouTubeChannel &channel : page.channels) {
        if (!m_channelIds.contains(channel.channelId))
            channels.append(channel);
    }
    for (const YouTubeChannel &channel : std::as_const(channels))
        m_channelIds.insert(channel.channelId);
    m_results.channels.append(channels);
    m_rows->channelsAppended(int(channels.size()));
    emit resultsChanged();

    QList<YouTubePlaylist> playlists;
    for (const YouTubePlaylist &playlist : page.playlists) {
        if (!m_playlistIds.contains(playlist.playlistId))
            playlists.append(playlist);
    }
    for (const YouTubePlaylist &playlist : std::as_const(playlists))
        m_playlistIds.insert(playlist.playlistId);
    m_results.playlists.append(playlists);
    m_rows->playlistsAppended(int(playlists.size()));
    emit resultsChanged();

    // The count passed is of items that were new, not of the page's size, so a page of nothing but
    // known items counts as 0. The token is set last because that may ask for the next page, which
    // must not happen before all three lists are merged.
    setContinuation(m_pageTokens.next(asked, videos.size() + channels.size() + playlists.size(), page.continuation));
}

void YouTubeSearchViewModel::setPagingRowVisible(bool visible)
{
    // A row leaving, or made anew as the list rebuilds, cancels nothing:
    // the page goes on and its token is asked once.
    m_pagingRowVisible = visible;
    // Covers a token that arrived while the row was out of view, when startPagingRowTask()
    // returned without asking.
    if (visible)
        startPagingRowTask();
}

void YouTubeSearchViewModel::startPagingRowTask()
{
    // Called after every change that could allow a page, so it has to be harmless when none is
    // wanted. A failure marked final also stops it, even though the token is still there.
    if (!m_pagingRowVisible || m_nextPageFailure->isFinal())
        return;
    if (!m_results.continuation) {
        m_pagingRowTask.cancel();
        return;
    }
    // Keyed on the token: once per token while the row stays visible.
    m_pagingRowTask.start(*m_results.continuation);
}

// MARK: - page actions

void YouTubeSearchViewModel::submit()
{
    // The handle is not kept: this task only waits on the search, whose own handle is in
    // m_searchTask and is the one an edit cancels.
    spawnHeld(*this, [this] { return search(); });
}

void YouTubeSearchViewModel::setNavigationPath(NavigationPath *path)
{
    // Held through a QPointer, so a path destroyed elsewhere reads as null and activate() then
    // does nothing.
    m_path = path;
}

void YouTubeSearchViewModel::activate(int row)
{
    // The range is tested here because rowAt() would answer for any number. The row count and the
    // lists agree once a change has been announced, so the item index found below is valid.
    if (!m_path || row < 0 || row >= m_rows->rowCount())
        return;
    const YouTubeSearchResultsModel::Row item = m_rows->rowAt(row);
    switch (item.kind) {
    case YouTubeSearchResultsModel::VideoRow:
        // The watch route takes the whole video, while the channel and playlist routes take just
        // an id.
        m_path->push(YouTubeRoute::watch(m_results.videos.at(item.index)));
        break;
    case YouTubeSearchResultsModel::ChannelRow:
        m_path->push(YouTubeRoute::channel(m_results.channels.at(item.index).channelId));
        break;
    case YouTubeSearchResultsModel::PlaylistRow:
        m_path->push(YouTubeRoute::playlist(m_results.playlists.at(item.index).playlistId));
        break;
    // Headers and the paging row lead nowhere, so choosing one leaves the path as it is.
    default:
        break;
    }
}

} // namespace tamro
