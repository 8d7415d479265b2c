/*
 * Turns the typed text and the chosen filter into suggestions, result rows and a loading state,
 * and sends a clicked row on to playback or navigation. A search passes from startSearch or
 * searchWithFilter through spawnSearch, runSearch and performSearch to executeSearch, and its
 * answer lands in setResults, which feeds the row model under the filter proxy. The coroutines are
 * static and reach the model through a QPointer, so they test it again after an await, then
 * compare the captured query, filter or token with the present ones before writing. m_generation
 * ties a further page to the results it was requested for. Results, suggestions and loading state
 * are written through private setters, which emit the signals the properties listen to.
 */
#include "SearchViewModel.h"
#include "feed/FeedPorts.h"
#include "platform/localization/FollowLanguage.h"
#include "feed/PageChrome.h"

#include "ItemMenuBuilder.h"
#include "SearchResultsModel.h"
#include "async/DiagnosticsLogger.h"
#include "feed/FeedItemPresentation.h"
#include "likes/LikeButtonModel.h"
#include "models/YTMusicClientProtocol.h"
#include "platform/NetworkMonitor.h"
#include "platform/diagnostics/HapticService.h"
#include "services/api/YTMusicError.h"

#include <QSet>

#include <vector>

namespace tamro {

using namespace std::chrono_literals;

namespace {

constexpr Duration suggestionsDebounce = 150ms;
constexpr Duration searchDebounce = 300ms;

bool isSignInError(const std::exception_ptr &error)
{
    // std::rethrow_exception must not be given a null pointer, and an attempt that succeeded
    // carries one.
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const YTMusicError &e) {
        return e.kind() == YTMusicError::Kind::authExpired || e.kind() == YTMusicError::Kind::notAuthenticated;
    } catch (...) {
        return false;
    }
}

const char *boolText(bool value)
{
    return value ? "true" : "false";
}

} // namespace

// Untranslated ids, used by fromRawValue and the log. Changing a text here changes what
// fromRawValue accepts.
QString SearchViewModel::rawValue(SearchFilter filter)
{
    switch (filter) {
    case All: return QStringLiteral("All");
    case Songs: return QStringLiteral("Songs");
    case Videos: return QStringLiteral("Videos");
    case Albums: return QStringLiteral("Albums");
    case Artists: return QStringLiteral("Artists");
    case Profiles: return QStringLiteral("Profiles");
    case FeaturedPlaylists: return QStringLiteral("Featured playlists");
    case CommunityPlaylists: return QStringLiteral("Community playlists");
    case Podcasts: return QStringLiteral("Podcasts");
    case Episodes: return QStringLiteral("Episodes");
    }
    return QStringLiteral("All");
}

// Searches through rawValue itself, so the two directions cannot drift apart. The match is exact:
// "Songs" gives Songs, "songs" gives nothing. The loop relies on the enumerators running from 0 to
// filterCount - 1 without a gap.
std::optional<SearchViewModel::SearchFilter> SearchViewModel::fromRawValue(const QString &raw)
{
    for (int i = 0; i < filterCount; ++i) {
        if (rawValue(SearchFilter(i)) == raw)
            return SearchFilter(i);
    }
    return std::nullopt;
}

// Translated at each call, so filterNames read again after textsChanged is in the new language.
// These texts are for display and do not belong in fromRawValue.
QString SearchViewModel::displayName(SearchFilter filter)
{
    switch (filter) {
    case All: return tr("All");
    case Songs: return tr("Songs");
    case Videos: return tr("Videos");
    case Albums: return tr("Albums");
    case Artists: return tr("Artists");
    case Profiles: return tr("Profiles");
    case FeaturedPlaylists: return tr("Featured playlists");
    case CommunityPlaylists: return tr("Community playlists");
    case Podcasts: return tr("Podcasts");
    case Episodes: return tr("Episodes");
    }
    return tr("All");
}

bool SearchViewModel::lists(SearchFilter filter, SearchResultItem::Kind kind)
{
    using Kind = SearchResultItem::Kind;
    switch (filter) {
    case All: return true;
    case Songs: return kind == Kind::song;
    case Videos: return kind == Kind::video;
    case Albums: return kind == Kind::album || kind == Kind::audiobook;
    case Artists: return kind == Kind::artist;
    case Profiles: return kind == Kind::profile;
    // The kind does not tell the two sorts of playlist apart, so both filters accept every
    // playlist. What separates them is the request executeSearch sends.
    case FeaturedPlaylists:
    case CommunityPlaylists: return kind == Kind::playlist;
    case Podcasts: return kind == Kind::podcastShow;
    case Episodes: return kind == Kind::podcastEpisode;
    }
    return false;
}

SearchResponse SearchViewModel::mergeSearchResponses(const QList<SearchResponse> &responses)
{
    SearchResponse merged;
    // One set for all the responses, so an item already taken from an earlier one is dropped from
    // a later one: A, B followed by B, C gives A, B, C. The order of the responses therefore
    // decides the order of the rows.
    QSet<QString> seen;
    for (const SearchResponse &response : responses)
        merged.items += deduplicatedSearchResults(response.items, seen);
    return merged;
}

// Members are initialised in the order the class declares them: m_clock reads m_s, and the proxy
// takes m_resultsModel, so those declarations must keep their order. `services` has been moved
// from by then, which is why m_s is read instead. The models and controllers are children of this
// object.
SearchViewModel::SearchViewModel(SearchServices services, QObject *parent)
    : SearchPageModel(parent)
    , m_s(std::move(services))
    , m_clock(m_s.clock ? m_s.clock : &Clock::system())
    , m_resultsModel(new SearchResultsModel(this))
    , m_filtered(new SearchResultsFilter(m_resultsModel, this))
    , m_loadMore(new LoadMoreController(this))
    , m_nextPageFailure(new NextPageFailure([this] { m_loadMore->loadMore(); }, this))
{
    followLanguage(this, &SearchViewModel::textsChanged);
    m_filtered->setAccepts([this](SearchResultItem::Kind kind) { return lists(m_filter, kind); });
    m_loadMore->setAutoLoad(true);
    m_loadMore->setAction([this] { return loadMore(); });
    m_loadMore->setFailure(m_nextPageFailure);
    // Needed on both signals: the loading flag changes with the state, the trigger with the
    // results. When a page arrives, setResults runs first, so the footer gets the new serial while
    // it still counts as loading.
    const auto footerFollows = [this] {
        m_loadMore->setIsLoading(m_loadingState.kind() == LoadingState::Case::loadingMore);
        m_loadMore->setAutoLoadTrigger(m_tokenSerial);
    };
    connect(this, &SearchViewModel::loadingStateChanged, this, footerFollows);
    connect(this, &SearchViewModel::resultsChanged, this, footerFollows);
    if (m_s.network)
        connect(m_s.network, &NetworkMonitor::isConnectedChanged, this, &SearchViewModel::isConnectedChanged);
    if (m_s.account)
        connect(m_s.account, &FeedAccountPort::changed, this, &SearchViewModel::allowsActionsChanged);
}

SearchViewModel::~SearchViewModel()
{
    // A coroutine that resumes after this object is gone finds its QPointer null and leaves
    // without touching it.
    m_searchTask.cancel();
    m_suggestionsTask.cancel();
    for (const TaskHandle<void> &task : std::as_const(m_tasks))
        task.cancel();
}

// MARK: properties

void SearchViewModel::setQuery(const QString &query)
{
    const QString previous = m_query;
    m_query = query;
    const bool changed = query != previous;
    // Page loads are not cancelled here; a page still on its way for the old text fails the
    // generation test in isCurrentPagination and is dropped.
    if (changed)
        ++m_generation;
    m_searchTask.cancel();
    m_suggestionsTask.cancel();
    setAllSearchEnrichmentID(std::nullopt);
    // Suppression holds for one exact text. After a search for "abba", typing "abba g" releases
    // it, and going back to "abba" may offer suggestions again.
    if (m_suppressed && *m_suppressed != query)
        m_suppressed.reset();
    if (!query.isEmpty()) {
        // Rows stay while the text is the one they answer. Any other text empties them and returns
        // to idle, which showSuggestions requires before it opens the list.
        if (m_lastSearchedQuery != query) {
            setResults(SearchResponse::empty());
            setLoadingState(LoadingState::idle());
        }
    } else {
        setResults(SearchResponse::empty());
        setSuggestions({});
        setLoadingState(LoadingState::idle());
        setLastSearchedQuery(std::nullopt);
        m_suppressed.reset();
    }
    // Last: the page asks for suggestions on this, after the handler has
    // cancelled the old fetch.
    if (changed)
        emit queryChanged();
    // Sent on every write, because m_suppressed may have changed and has no setter that signals.
    emit derivedChanged();
}

void SearchViewModel::setSelectedFilter(SearchFilter filter)
{
    const SearchFilter previous = m_filter;
    m_filter = filter;
    if (filter != previous) {
        // The rule reads m_filter when it is called, but the proxy cannot see that member change,
        // so the rule is handed over again.
        m_filtered->setAccepts([this](SearchResultItem::Kind kind) { return lists(m_filter, kind); });
        emit selectedFilterChanged();
        emit derivedChanged();
    }
    if (filter == previous || m_query.isEmpty())
        return;
    // Once a text has been searched, only the request changes. Otherwise this counts as a first
    // search, which also closes the suggestions and suppresses them for the text.
    if (m_lastSearchedQuery)
        searchWithFilter();
    else
        searchImmediately();
}

void SearchViewModel::setSelectedFilterValue(int filter)
{
    // QML passes a plain int. Values outside 0 to 9 are ignored, as no switch over the filter has
    // a case for them.
    if (filter >= 0 && filter < filterCount)
        setSelectedFilter(SearchFilter(filter));
}

QStringList SearchViewModel::suggestionQueries() const
{
    QStringList queries;
    for (const SearchSuggestion &suggestion : m_suggestions)
        queries.append(suggestion.query);
    return queries;
}

int SearchViewModel::loadingStateValue() const
{
    return pageLoadStateValue(m_loadingState);
}

QString SearchViewModel::errorTitle() const
{
    return PageChrome::errorTitle(m_loadingState);
}

QString SearchViewModel::errorMessage() const
{
    return PageChrome::errorMessage(m_loadingState);
}

bool SearchViewModel::errorRetryable() const
{
    return PageChrome::errorRetryable(m_loadingState);
}

// Built from m_results and not from the proxy, but by the same rule, lists(), that the proxy is
// given.
QList<SearchResultItem> SearchViewModel::filteredItems() const
{
    QList<SearchResultItem> items;
    for (const SearchResultItem &item : m_results.items) {
        if (lists(m_filter, item.kind()))
            items.append(item);
    }
    return items;
}

int SearchViewModel::filteredCount() const
{
    return m_filtered->rowCount();
}

bool SearchViewModel::shouldShowFilters() const
{
    // The text must be the one last searched, so the chips stay hidden during the first search of
    // a text and appear once its results are applied. A later change from Songs to Albums keeps
    // them visible while it loads. A running All search hides them through its marker, and the
    // error state hides them too.
    const LoadingState::Case state = m_loadingState.kind();
    return !m_query.isEmpty() && m_lastSearchedQuery == m_query && !m_allSearchEnrichmentID
           && (state == LoadingState::Case::loading || state == LoadingState::Case::loaded
               || state == LoadingState::Case::loadingMore);
}

bool SearchViewModel::showSuggestions() const
{
    // An unset m_suppressed differs from every text, so it suppresses nothing. The idle test
    // closes the list as soon as a search is loading.
    return !m_query.isEmpty() && m_suppressed != m_query && !m_suggestions.isEmpty() && m_results.items.isEmpty()
           && m_loadingState.kind() == LoadingState::Case::idle;
}

bool SearchViewModel::showsLoadMore() const
{
    // The same condition on the filter as in runLoadMore: under All no further page is fetched,
    // even if the response carries a token.
    return m_filter != All && m_results.continuationToken.has_value();
}

QStringList SearchViewModel::filterNames() const
{
    QStringList names;
    for (int i = 0; i < filterCount; ++i)
        names.append(displayName(SearchFilter(i)));
    return names;
}

bool SearchViewModel::isConnected() const
{
    return !m_s.network || m_s.network->isConnected();
}

bool SearchViewModel::allowsActions() const
{
    return m_s.account && m_s.account->allowsPersonalActions();
}

QObject *SearchViewModel::filteredItemsModel() const
{
    return m_filtered;
}

void SearchViewModel::setLoadingState(const LoadingState &state)
{
    // Both tests must hold before the write is skipped, so a change of kind is signalled even
    // where two states compare equal.
    if (m_loadingState == state && m_loadingState.kind() == state.kind())
        return;
    m_loadingState = state;
    emit loadingStateChanged();
    emit derivedChanged();
}

void SearchViewModel::setResults(const SearchResponse &results, bool appended)
{
    // A page arrived, or other results replace these.
    m_nextPageFailure->clear();
    if (!appended) {
        m_pageTokens.startOver();
        // A further page of the results replaced is of no use now.
        m_loadMore->startOver();
    }
    // Has to come before m_results is overwritten, since it compares the old token with the new
    // one. The same token, or none on both sides, leaves the serial as it is.
    if (results.continuationToken != m_results.continuationToken)
        ++m_tokenSerial;
    m_results = results;
    // The rows are in place before the signals go out, so a listener that reads filteredCount gets
    // the new number.
    m_resultsModel->setItems(results.items, appended);
    emit resultsChanged();
    emit derivedChanged();
}

void SearchViewModel::setSuggestions(const QList<SearchSuggestion> &suggestions)
{
    if (m_suggestions == suggestions)
        return;
    m_suggestions = suggestions;
    emit suggestionsChanged();
    emit derivedChanged();
}

void SearchViewModel::setLastSearchedQuery(std::optional<QString> query)
{
    if (m_lastSearchedQuery == query)
        return;
    m_lastSearchedQuery = std::move(query);
    emit derivedChanged();
}

void SearchViewModel::setAllSearchEnrichmentID(std::optional<QUuid> id)
{
    if (m_allSearchEnrichmentID == id)
        return;
    m_allSearchEnrichmentID = id;
    emit derivedChanged();
}

// MARK: suggestions

void SearchViewModel::fetchSuggestions()
{
    // Together with the pause in runSuggestions this is the debounce: each call drops the waiting
    // fetch and starts the 150 ms afresh, so quick typing sends one request.
    m_suggestionsTask.cancel();
    if (!m_query.isEmpty() && m_suppressed != m_query)
        m_suggestionsTask = spawn(runSuggestions(QPointer<SearchViewModel>(this), m_clock));
    else
        setSuggestions({});
}

Task<void> SearchViewModel::runSuggestions(QPointer<SearchViewModel> self, ClockRef clock)
{
    try {
        co_await clock->sleep(suggestionsDebounce);
    } catch (const CancellationError &) {
        // Checked below.
    }
    // Covers a pause that was cancelled as well as a model deleted meanwhile. Without a client the
    // suggestions are left as they are.
    if (!self || isCancelled() || !self->m_s.client)
        co_return;
    // Read after the pause, and copied, so the answer can be compared with whatever the field
    // holds by then.
    const QString query = self->m_query;
    YTMusicClientProtocol *client = self->m_s.client;
    QList<SearchSuggestion> suggestions;
    std::exception_ptr failure;
    try {
        suggestions = co_await client->getSearchSuggestions(query);
    } catch (...) {
        // Only kept here and looked at after the next check, so a cancelled fetch is neither
        // logged as a failure nor allowed to empty the list of a newer one.
        failure = std::current_exception();
    }
    if (!self || isCancelled())
        co_return;
    if (failure) {
        qCDebug(lcAPI, "Failed to fetch suggestions: %s", qUtf8Printable(localizedDescription(failure)));
        // A stale dropdown would offer completions of an error.
        self->setSuggestions({});
        co_return;
    }
    // The text may have been edited, or searched, while the request ran. In either case the answer
    // must not open the list.
    if (self->m_query == query && self->m_suppressed != query)
        self->setSuggestions(suggestions);
}

void SearchViewModel::selectSuggestion(const SearchSuggestion &suggestion)
{
    m_suggestionsTask.cancel();
    setSuggestions({});
    // Must be set before setQuery: that emits queryChanged, on which the page asks for
    // suggestions, and fetchSuggestions then finds the text suppressed. setQuery leaves the mark
    // alone because it equals the new text.
    m_suppressed = suggestion.query;
    setQuery(suggestion.query);
    search();
}

void SearchViewModel::selectSuggestion(int index)
{
    // Passes a copy. The other overload empties m_suggestions before it reads the query, so a
    // reference into the list would dangle.
    if (index >= 0 && index < m_suggestions.size())
        selectSuggestion(SearchSuggestion(m_suggestions[index]));
}

void SearchViewModel::submit(int highlighted)
{
    HapticService::perform(HapticService::FeedbackType::success);
    // An index such as -1, or one past a list that has since shrunk, searches for the typed text.
    // Both ways go through search() and its 300 ms pause.
    if (highlighted >= 0 && highlighted < m_suggestions.size())
        selectSuggestion(highlighted);
    else
        search();
}

// The text is not suppressed, so a later fetchSuggestions for it may fill the list again. A
// running search is left alone.
void SearchViewModel::dismissSuggestions()
{
    m_suggestionsTask.cancel();
    setSuggestions({});
}

// MARK: searching

void SearchViewModel::search()
{
    startSearch(true);
}

void SearchViewModel::searchImmediately()
{
    startSearch(false);
}

void SearchViewModel::startSearch(bool debounce)
{
    ++m_generation;
    m_searchTask.cancel();
    m_suggestionsTask.cancel();
    setAllSearchEnrichmentID(std::nullopt);
    setSuggestions({});
    // Suggestions for the text now being searched stay closed until the text is edited. For that
    // reason derivedChanged is sent below, even if no setter signalled.
    m_suppressed = m_query;
    spawnSearch(debounce);
    emit derivedChanged();
}

// The old rows are kept until the new answer arrives. Going from All to Songs therefore shows the
// songs among the mixed results while the song search is loading.
void SearchViewModel::searchWithFilter()
{
    ++m_generation;
    m_searchTask.cancel();
    setAllSearchEnrichmentID(std::nullopt);
    spawnSearch(false);
}

// Both callers cancel the previous task first; assigning the new handle is not relied on to do so.
void SearchViewModel::spawnSearch(bool debounce)
{
    if (!m_query.isEmpty()) {
        m_searchTask = spawn(runSearch(QPointer<SearchViewModel>(this), m_clock, debounce));
    } else {
        setResults(SearchResponse::empty());
        setLoadingState(LoadingState::idle());
    }
}

void SearchViewModel::openSearch(const QString &text)
{
    // With an old text present, a change of filter starts a search for that text. setQuery below
    // cancels it, so the order leaves a single search, for the new text. Blank input is trimmed to
    // nothing, and setQuery then just clears the page.
    setSelectedFilter(All);
    const QString query = text.trimmed();
    setQuery(query);
    if (!query.isEmpty())
        searchImmediately();
}

Task<void> SearchViewModel::runSearch(QPointer<SearchViewModel> self, ClockRef clock, bool debounce)
{
    if (debounce) {
        try {
            co_await clock->sleep(searchDebounce);
        } catch (const CancellationError &) {
            // Checked below.
        }
        // The exception is swallowed above, so this test is what ends a search replaced during its
        // pause. performSearch tests the pointer itself.
        if (isCancelled())
            co_return;
    }
    co_await performSearch(self);
}

// To be called from inside the search's own coroutine, as isCancelled() speaks of the running
// task. A repeated search for the same text and filter looks alike by value; the earlier one is
// told apart by having been cancelled.
bool SearchViewModel::isCurrentSearch(const QString &query, SearchFilter filter) const
{
    return !isCancelled() && m_query == query && m_filter == filter;
}

Task<void> SearchViewModel::performSearch(QPointer<SearchViewModel> self)
{
    if (!self || isCancelled())
        co_return;
    self->setLoadingState(LoadingState::loading());
    // Copies of what is being asked, taken before the await, since both members may change while
    // the request runs.
    const QString query = self->m_query;
    const SearchFilter filter = self->m_filter;
    // A fresh id for each All search. An older search that ends late finds a different id in the
    // member and leaves the newer one's marker standing.
    std::optional<QUuid> marker;
    if (filter == All) {
        marker = QUuid::createUuid();
        self->setAllSearchEnrichmentID(marker);
    }
    // Search text never above debug.
    qCDebug(lcAPI, "Searching for: %s with filter: %s", qUtf8Printable(query), qUtf8Printable(rawValue(filter)));

    std::optional<SearchResponse> response;
    std::exception_ptr failure;
    try {
        response = co_await executeSearch(self->m_s.client, self, query, filter);
    } catch (...) {
        // Handled after the pointer test below, because the model may be gone by the time the
        // request fails.
        failure = std::current_exception();
    }
    if (!self)
        co_return;

    if (response) {
        if (self->isCurrentSearch(query, filter)) {
            // The loaded state comes last, so listeners to it already find the rows and the
            // searched text in place.
            self->setResults(*response);
            self->setLastSearchedQuery(query);
            self->setLoadingState(LoadingState::loaded());
            qCInfo(lcAPI, "Search complete: %ld results, hasMore: %s", long(response->items.size()),
                   boolText(response->continuationToken.has_value()));
        } else {
            qCDebug(lcAPI, "Search results discarded: query/filter changed or task cancelled");
        }
    } else if (self->isCurrentSearch(query, filter)) {
        logLoadFailure(lcAPI(), "Search failed: ", failure);
        // Reached only while the search is still current, so a cancelled or replaced one shows no
        // error. m_results is not touched.
        self->setLoadingState(LoadingState::error(LoadingError::from(failure)));
    }
    if (marker && self->m_allSearchEnrichmentID == marker)
        self->setAllSearchEnrichmentID(std::nullopt);
}

Task<SearchResponse> SearchViewModel::executeSearch(YTMusicClientProtocol *client, QPointer<SearchViewModel> self,
                                                    QString query, SearchFilter filter)
{
    // Thrown inside the coroutine, so it reaches performSearch at its co_await and becomes the
    // error state there, like a failed request.
    if (!client)
        throw YTMusicError::notAuthenticated();
    switch (filter) {
    case All: co_return co_await searchAll(client, self, query, filter);
    case Songs: co_return co_await client->searchSongsWithPagination(query);
    case Videos: co_return co_await client->searchVideos(query);
    case Albums: co_return co_await client->searchAlbums(query);
    case Artists: co_return co_await client->searchArtists(query);
    case Profiles: co_return co_await client->searchProfiles(query);
    case FeaturedPlaylists: co_return co_await client->searchFeaturedPlaylists(query);
    case CommunityPlaylists: co_return co_await client->searchCommunityPlaylists(query);
    case Podcasts: co_return co_await client->searchPodcasts(query);
    case Episodes: co_return co_await client->searchEpisodes(query);
    }
    throw CancellationError();
}

// MARK: the All filter

Task<SearchViewModel::Attempt> SearchViewModel::attemptSearch(QString label, Task<SearchResponse> operation)
{
    // No co_await inside an initializer: GCC 12 destroys such temporaries twice.
    Attempt attempt;
    try {
        attempt.response = co_await std::move(operation);
    } catch (...) {
        // Kept as a value and not thrown on, so one failing category does not end the others. An
        // attempt thus carries either a response or an error.
        attempt.error = std::current_exception();
    }
    if (attempt.error) {
        qCDebug(lcAPI, "All-filter %s failed: %s", qUtf8Printable(label),
                qUtf8Printable(localizedDescription(attempt.error)));
    }
    co_return attempt;
}

Task<SearchResponse> SearchViewModel::searchAll(YTMusicClientProtocol *client, QPointer<SearchViewModel> self,
                                                QString query, SearchFilter filter)
{
    const Attempt mixed = co_await attemptSearch(QStringLiteral("mixed search"), client->search(query));
    // A sign-in failure ends the search here. Any other failure, like an empty answer, goes on to
    // the single-kind searches.
    if (isSignInError(mixed.error))
        std::rethrow_exception(mixed.error);
    if (mixed.response && !mixed.response->items.isEmpty())
        co_return *mixed.response;
    // Nine more requests are not started for a text or filter that has been left. performSearch
    // finds the search no longer current as well, so this exception is not shown.
    if (!self || !self->isCurrentSearch(query, filter))
        throw CancellationError();
    co_return co_await searchAllCategoryFallback(client, query);
}

Task<SearchResponse> SearchViewModel::searchAllCategoryFallback(YTMusicClientProtocol *client, QString query)
{
    // The order of the table is the order of the groups in the merged rows, and it also decides
    // which failure counts as the first.
    std::vector<std::pair<QString, Task<SearchResponse>>> table;
    table.emplace_back(QStringLiteral("songs search"), client->searchSongsWithPagination(query));
    table.emplace_back(QStringLiteral("videos search"), client->searchVideos(query));
    table.emplace_back(QStringLiteral("albums search"), client->searchAlbums(query));
    table.emplace_back(QStringLiteral("artists search"), client->searchArtists(query));
    table.emplace_back(QStringLiteral("profiles search"), client->searchProfiles(query));
    table.emplace_back(QStringLiteral("featured playlists search"), client->searchFeaturedPlaylists(query));
    table.emplace_back(QStringLiteral("community playlists search"), client->searchCommunityPlaylists(query));
    table.emplace_back(QStringLiteral("podcasts search"), client->searchPodcasts(query));
    table.emplace_back(QStringLiteral("episodes search"), client->searchEpisodes(query));
    // The nine overlap at their network waits; all are awaited before deciding.
    auto attempts = std::make_shared<QList<TaskHandle<Attempt>>>();
    for (auto &[label, operation] : table)
        attempts->append(spawn(attemptSearch(label, std::move(operation))));
    // The callback shares ownership of the list, so the handles it walks stay alive as long as it
    // does.
    const std::function<void()> cancelAll = [attempts] {
        for (const TaskHandle<Attempt> &attempt : std::as_const(*attempts))
            attempt.cancel();
    };
    // Cancelling the search aborts all nine requests.
    const CancelCallback guard(TaskContext::current(), cancelAll);
    // Covers a cancel that came before the guard was in place, without relying on the guard to
    // report it.
    if (isCancelled())
        cancelAll();

    QList<Attempt> outcomes;
    // Awaited in the order they were started, so the outcomes follow the table, whichever request
    // finishes first.
    for (const TaskHandle<Attempt> &attempt : std::as_const(*attempts)) {
        try {
            outcomes.append(co_await attempt);
        } catch (...) {
            // attemptSearch already catches the failure of its request. This takes what awaiting
            // the handle itself throws, so each attempt still leaves one outcome.
            outcomes.append(Attempt{std::nullopt, std::current_exception()});
        }
    }

    // Looked for ahead of everything else: a sign-in failure in one category fails the whole
    // search, even if the other eight found something.
    for (const Attempt &outcome : std::as_const(outcomes)) {
        if (isSignInError(outcome.error))
            std::rethrow_exception(outcome.error);
    }
    QList<SearchResponse> responses;
    std::exception_ptr firstError;
    for (const Attempt &outcome : std::as_const(outcomes)) {
        if (outcome.response)
            responses.append(*outcome.response);
        else if (!firstError)
            firstError = outcome.error;
    }
    // firstError cannot be null here: with no response at all, every outcome holds an error. If
    // songs answer and videos fail, the songs are shown and the failure appears only in the log.
    if (responses.isEmpty())
        std::rethrow_exception(firstError);
    SearchResponse merged = mergeSearchResponses(responses);
    // Nothing found while a category failed: the failure, not "No results".
    if (merged.items.isEmpty() && firstError)
        std::rethrow_exception(firstError);
    co_return merged;
}

// MARK: paging

bool SearchViewModel::isCurrentPagination(const QString &query, SearchFilter filter, const QString &token,
                                          quint64 generation) const
{
    // The text, filter and token could all match again after a repeated search, so the generation
    // is compared too. The state must still be the loadingMore that this load set.
    return !isCancelled() && m_generation == generation && m_query == query && m_filter == filter
           && m_results.continuationToken == token && m_loadingState.kind() == LoadingState::Case::loadingMore;
}

Task<void> SearchViewModel::loadMore()
{
    // The coroutine gets a QPointer, not `this`, as the model may be deleted while the page is on
    // its way.
    return runLoadMore(QPointer<SearchViewModel>(this));
}

void SearchViewModel::requestLoadMore()
{
    // Finished handles are swept out at each request so the list does not grow; the rest are kept
    // for the destructor to cancel.
    m_tasks.removeIf([](const TaskHandle<void> &t) { return t.isFinished(); });
    m_tasks.append(spawn(loadMore()));
}

Task<void> SearchViewModel::runLoadMore(QPointer<SearchViewModel> self)
{
    if (!self || self->m_filter == All)
        co_return;
    // Loading starts only from the loaded state, so a second request made while a page is on its
    // way finds loadingMore and returns. That way the same token is not requested twice at once.
    if (self->m_loadingState.kind() != LoadingState::Case::loaded || !self->m_results.continuationToken
        || !self->m_s.client)
        co_return;
    // A search about to replace these results would drop the page anyway.
    if (self->m_searchTask.isValid() && !self->m_searchTask.isFinished())
        co_return;
    // Everything the answer is measured against is copied now, because a new search may replace
    // m_results during the await.
    const QString token = *self->m_results.continuationToken;
    const quint64 generation = self->m_generation;
    const QString query = self->m_query;
    const SearchFilter filter = self->m_filter;
    const SearchResponse shown = self->m_results;
    YTMusicClientProtocol *client = self->m_s.client;
    // The client says it asks, and a failed request says so: no line here.
    self->setLoadingState(LoadingState::loadingMore());

    std::optional<SearchResponse> page;
    std::exception_ptr failure;
    try {
        page = co_await client->getSearchContinuation(token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    const bool current = self->isCurrentPagination(query, filter, token, generation);
    if (page) {
        if (current) {
            // The rows shown go first, as setResults with `appended` demands. With 20 rows shown
            // and a page of 20 of which 3 are already there, 37 remain.
            SearchResponse next = mergeSearchResponses({shown, *page});
            // The merge leaves no token, so it is set here from the token just used, the number of
            // rows really added (17 in that example) and the token the page brought.
            next.continuationToken =
                self->m_pageTokens.next(token, next.items.size() - shown.items.size(), page->continuationToken);
            self->setResults(next, true);
            self->setLoadingState(LoadingState::loaded());
            qCInfo(lcAPI, "Loaded more results: now %ld total, hasMore: %s", long(next.items.size()),
                   boolText(next.continuationToken.has_value()));
            co_return;
        }
        qCDebug(lcAPI, "Search continuation discarded: query/filter/results changed");
    } else if (current) {
        // The rows and their token stay, so the retry held by NextPageFailure can ask for the same
        // page. Going back to loaded is what lets runLoadMore start again.
        self->m_nextPageFailure->report(failure);
        self->setLoadingState(LoadingState::loaded());
        co_return;
    }
    // Dropped while these results still show (the load was cancelled): they
    // keep their token and may ask for the page again.
    if (self->m_generation == generation && self->m_results.continuationToken == token
        && self->m_loadingState.kind() == LoadingState::Case::loadingMore)
        self->setLoadingState(LoadingState::loaded());
}

// MARK: clearing, clicks, the page's neighbours

void SearchViewModel::clear()
{
    // The generation is only compared for equality, so it does no harm that setQuery raises it
    // once more when there was text. The selected filter is kept.
    ++m_generation;
    m_searchTask.cancel();
    m_suggestionsTask.cancel();
    setQuery(QString());
    setResults(SearchResponse::empty());
    setSuggestions({});
    setLastSearchedQuery(std::nullopt);
    m_suppressed.reset();
    setAllSearchEnrichmentID(std::nullopt);
    setLoadingState(LoadingState::idle());
    emit derivedChanged();
}

void SearchViewModel::activate(int row)
{
    // `row` counts the filtered rows, so the item is looked up through the proxy and not in the
    // full result list. A row that is no longer there does nothing.
    const SearchResultItem *item = m_filtered->itemAt(row);
    if (!item)
        return;
    using Kind = SearchResultItem::Kind;
    switch (item->kind()) {
    case Kind::song:
    // A video is handed on through asSong() as well. Without the port for its kind, a click on a
    // playable row has no effect.
    case Kind::video:
        if (m_s.actions)
            m_s.actions->playSongWithRadio(*item->asSong());
        break;
    case Kind::podcastEpisode:
        if (m_s.playAlone)
            m_s.playAlone(item->asPodcastEpisode()->playbackSong());
        break;
    case Kind::album:
    // Albums and audiobooks are opened as a playlist destination, converted by
    // FeedItemPresentation.
    case Kind::audiobook: open(FeedItemPresentation::albumPlaylist(*item->asAlbum())); break;
    case Kind::artist:
    case Kind::profile: open(*item->asArtist()); break;
    case Kind::playlist: open(*item->asPlaylist()); break;
    case Kind::podcastShow: open(*item->asPodcastShow()); break;
    }
}

QObject *SearchViewModel::itemMenu(int row)
{
    const SearchResultItem *item = m_filtered->itemAt(row);
    if (!item || !m_s.menus)
        return nullptr;
    MenuContext context;
    context.environment = m_s.menus;
    context.client = m_s.client;
    context.path = m_path;
    using Kind = SearchResultItem::Kind;
    if ((item->kind() == Kind::song || item->kind() == Kind::video) && m_s.actions) {
        FeedActionsPort *actions = m_s.actions;
        // Captured by value, since the menu may call this after the rows have been replaced. The
        // episode branch copies its function and song for the same reason.
        const Song song = *item->asSong();
        context.play = [actions, song] { actions->playSongWithRadio(song); };
    } else if (item->kind() == Kind::podcastEpisode && m_s.playAlone) {
        auto playAlone = m_s.playAlone;
        const Song song = item->asPodcastEpisode()->playbackSong();
        // If neither branch applies, context.play stays unset: for rows that are not playable, and
        // when the matching port is missing.
        context.play = [playAlone, song] { playAlone(song); };
    }
    return ItemMenuBuilder::searchItemMenu(*item, context, this);
}

QObject *SearchViewModel::likeButton(int row)
{
    const SearchResultItem *item = m_filtered->itemAt(row);
    using Kind = SearchResultItem::Kind;
    if (!item || (item->kind() != Kind::song && item->kind() != Kind::video))
        return nullptr;
    LikeButtonModel *model = LikeButtonModel::create(*item->asSong(), m_s.menus, allowsActions());
    // create() may give null, which is passed on to QML as no like control.
    if (model)
        model->setNestedInButton(true);
    return model;
}

void SearchViewModel::open(const NavigationDestination &value)
{
    // m_path is a QPointer, so a path never set, or already deleted, makes this do nothing.
    if (m_path)
        m_path->push(value);
}

void SearchViewModel::setNavigationPath(NavigationPath *path)
{
    m_path = path;
    // The path and the player bar may be set in either order. Whichever comes second connects
    // them, here or in setPlayerBar.
    if (m_playerBar)
        m_playerBar->setNavigation(PlayerBarNavigationAction::appending(path));
}

void SearchViewModel::setPlayerBar(PlayerBarModel *bar, QObject *audioOutputs)
{
    // The old bar was owned here. deleteLater keeps it alive until control returns to the event
    // loop, so bindings can move to the new one on playerBarChanged. Setting the same bar again
    // must not delete it.
    if (m_playerBar && m_playerBar != bar)
        m_playerBar->deleteLater();
    m_playerBar = bar;
    m_audioOutputs = audioOutputs;
    if (bar) {
        // Takes ownership of the bar. The audio outputs are only watched through a QPointer and
        // remain their owner's.
        bar->setParent(this);
        bar->setNavigation(PlayerBarNavigationAction::appending(m_path));
    }
    emit playerBarChanged();
}

} // namespace tamro
