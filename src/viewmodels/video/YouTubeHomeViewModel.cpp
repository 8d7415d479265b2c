/*
 * Fills the video home page from one bundle request: shelves become rails, the other videos a
 * grid, and the bundle's chips further rails that appear as their requests finish. Each load runs
 * under a token from m_load, and its steps check that token when they resume, leaving the page
 * alone once it is stale. Chips not streamed at once wait in m_pendingTopicChips, for the footer
 * or for the settling of an empty page, which can end in guest rails. Separately, the
 * continue-watching rail is rebuilt after watch activity; a request that comes too early is parked
 * in m_pendingGeneration until the load has settled.
 */
#include "YouTubeHomeViewModel.h"

#include "async/DiagnosticsLogger.h"
#include "platform/localization/FollowLanguage.h"
#include "async/TaskGroup.h"
#include "services/api/YTMusicError.h"
#include "services/api/video/YouTubeClientProtocol.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace tamro {

namespace {

// Limits the batch key and the URL list alike, so both describe the same leading videos of the
// grid.
constexpr int maxBatchThumbnails = 12;

// loadingMore counts as well, since the page stays filled while the next grid page is fetched.
bool showsContent(const LoadingState &state)
{
    return state.kind() == LoadingState::Case::loaded || state.kind() == LoadingState::Case::loadingMore;
}

} // namespace

// Result of one chip's request. An empty feed and a failed request are kept apart because only a
// failed chip is worth asking for again.
struct YouTubeHomeViewModel::TopicFetchOutcome
{
    enum class Kind { section, empty, failed };
    // Failed is the default on purpose: a slot in topicSections that never receives a value then
    // reports its chip as failed.
    Kind kind = Kind::failed;
    YouTubeHomeSection section;
};

// A chip found in neither list answered with an empty feed. If three chips give a rail, nothing
// and an error, there is one section and one failed chip, and the second chip is simply dropped.
struct YouTubeHomeViewModel::TopicBatchFetchResult
{
    QList<YouTubeHomeSection> sections;
    QList<YouTubeHomeChip> failedChips;
};

// The position in this list is also the slot number in loadGuestFallbackRails, which keeps the
// rails in this order whichever request finishes first.
const QList<YouTubeDestination> YouTubeHomeViewModel::guestFallbackDestinations{
    YouTubeDestination::news, YouTubeDestination::sports, YouTubeDestination::gaming, YouTubeDestination::learning};
Duration YouTubeHomeViewModel::continueWatchingRefreshDelay = 3s;
// Comes before the second and last attempt, made when the first one failed or found the rail
// unchanged.
Duration YouTubeHomeViewModel::continueWatchingRefreshRetryDelay = 2s;

YouTubeHomeViewModel::YouTubeHomeViewModel(YouTubeClientProtocol *client, Clock *clock, QObject *parent)
    : YouTubeFeedModel(client, parent)
    , m_clock(clock ? *clock : Clock::system())
    , m_sections(new YouTubeHomeSectionsModel(this))
    , m_videos(new YouTubeVideoListModel(this))
    , m_pagingTask([this] { return loadMoreAsync(); }, [this] { loadMore(); })
    , m_nextPageFailure(new NextPageFailure(
          [this] {
              // The page's key is unchanged: the task starts anew.
              m_pagingTask.cancel();
              // Goes through loadMore rather than starting the task directly, so a final failure
              // is still not asked for again.
              loadMore();
          },
          this))
{
    // The text getters call tr() on each read, so the signal is all that bindings need to pick up
    // another language.
    followLanguage(this, &YouTubeHomeViewModel::textsChanged);
}

YouTubeHomeViewModel::~YouTubeHomeViewModel() = default;

// MARK: - Page state

bool YouTubeHomeViewModel::hasContent() const
{
    // More than what is on screen counts: a grid page still to come, waiting chips or a running
    // rail fetch also keep this true. Each setter of these flags therefore ends in
    // emitContentChanges.
    return m_sections->count() > 0 || m_videos->count() > 0 || m_hasMoreVideos || m_hasMoreTopicRails
        || m_isLoadingTopicRails;
}

bool YouTubeHomeViewModel::showsForYouHeading() const
{
    // A grid without rails above it gets no heading.
    return m_sections->count() > 0 && m_videos->count() > 0;
}

QString YouTubeHomeViewModel::firstThumbnailBatchKey() const
{
    // Videos a, b and c give "a,b,c"; an empty grid gives an empty key.
    QStringList ids;
    const QList<YouTubeVideo> &all = m_videos->videos();
    for (qsizetype i = 0; i < std::min<qsizetype>(all.size(), maxBatchThumbnails); ++i)
        ids.append(all.at(i).videoId);
    return ids.join(u',');
}

QStringList YouTubeHomeViewModel::firstThumbnailURLs() const
{
    // Can be shorter than the id list in the key, because a video without a usable URL is skipped;
    // an index here need not match an index there.
    QStringList urls;
    const QList<YouTubeVideo> &all = m_videos->videos();
    for (qsizetype i = 0; i < std::min<qsizetype>(all.size(), maxBatchThumbnails); ++i) {
        // Only https images are ever requested.
        const std::optional<QUrl> &url = all.at(i).thumbnailURL;
        if (url && url->scheme() == QLatin1String("https"))
            urls.append(url->toString());
    }
    return urls;
}

QString YouTubeHomeViewModel::title() const
{
    //: YouTube home feed title
    return tr("Home");
}

QString YouTubeHomeViewModel::emptyTitle() const
{
    return tr("No recommendations yet");
}

QString YouTubeHomeViewModel::emptyDescription() const
{
    //: Empty YouTube home feed description
    return tr("Watch some videos to build your feed.");
}

QString YouTubeHomeViewModel::forYouTitle() const
{
    //: YouTube home recommendation grid heading
    return tr("For you");
}

QString YouTubeHomeViewModel::loadMoreTopicsTitle() const
{
    return tr("Load more topics");
}

QString YouTubeHomeViewModel::loadingTopicsTitle() const
{
    return tr("Loading topics...");
}

bool YouTubeHomeViewModel::isContinueWatchingRefreshRunning() const
{
    // The handle is empty before the first refresh and again after cancelLoad, hence the validity
    // test first.
    return m_continueWatchingRefreshTask.isValid() && !m_continueWatchingRefreshTask.isFinished();
}

void YouTubeHomeViewModel::setSections(const QList<YouTubeHomeSection> &sections)
{
    // Replaces the whole list, so callers pass every rail in display order, not just the new ones.
    m_sections->setSections(sections);
    emitContentChanges();
}

void YouTubeHomeViewModel::setVideos(const QList<YouTubeVideo> &videos)
{
    // The grid starts again.
    m_nextPageFailure->clear();
    // Paging is keyed on the number of videos. Without starting over, a new grid of the same size
    // as the old one could pass for one whose next page was already asked for.
    m_pagingTask.startOver();
    m_videos->setVideos(videos);
    emitContentChanges();
}

void YouTubeHomeViewModel::setHasMoreVideos(bool value)
{
    // Load steps set the same value repeatedly; returning here keeps the signals to real changes.
    if (m_hasMoreVideos == value)
        return;
    m_hasMoreVideos = value;
    emit hasMoreVideosChanged();
    // hasContent reads this flag, so a change here can also change what the page shows.
    emitContentChanges();
}

void YouTubeHomeViewModel::setHasMoreTopicRails(bool value)
{
    if (m_hasMoreTopicRails == value)
        return;
    m_hasMoreTopicRails = value;
    emit hasMoreTopicRailsChanged();
    emitContentChanges();
}

void YouTubeHomeViewModel::setIsLoadingTopicRails(bool value)
{
    if (m_isLoadingTopicRails == value)
        return;
    m_isLoadingTopicRails = value;
    emit isLoadingTopicRailsChanged();
    emitContentChanges();
}

void YouTubeHomeViewModel::emitContentChanges()
{
    const bool content = hasContent();
    const bool heading = showsForYouHeading();
    // Compares with the values last announced, as one setter may change both, one or neither. A
    // single signal serves both properties.
    if (content != m_lastHasContent || heading != m_lastShowsHeading) {
        m_lastHasContent = content;
        m_lastShowsHeading = heading;
        emit contentChanged();
    }
    const QString key = firstThumbnailBatchKey();
    // Appending to a grid that already has 12 videos leaves the key as it was and emits nothing;
    // appending to one of 5 changes it.
    if (key != m_lastBatchKey) {
        m_lastBatchKey = key;
        emit firstThumbnailBatchKeyChanged();
    }
}

// MARK: - Load

Task<void> YouTubeHomeViewModel::loadAsync(bool forceRefresh)
{
    // The token given to performLoad is what later tells its results from those of a newer load.
    return m_load.load(loadingState().kind() == LoadingState::Case::loaded,
                       [this, forceRefresh](qint64 token) { return performLoad(token, forceRefresh); }, hold());
}

Task<void> YouTubeHomeViewModel::performLoad(qint64 token, bool forceRefresh)
{
    std::exception_ptr failure;
    try {
        setLoadingState(LoadingState::loading());
        const YouTubeHomeBundle bundle = co_await requireClient().getHomeBundle(forceRefresh);
        checkCancellation();
        if (m_load.isCurrent(token)) {
            // Reset only once the bundle has arrived, so a failed request leaves the earlier chips
            // and videos as they were.
            m_pendingTopicChips.clear();
            m_pendingTopicChipsForceRefresh = false;
            setHasMoreTopicRails(false);
            setIsLoadingTopicRails(false);

            // Shelves win over the grid: with a and b on a shelf and b and c in the feed, the grid
            // gets only c. The set is kept because loadMoreAsync filters later pages by it too.
            m_shelfVideoIDs.clear();
            for (const YouTubeHomeSection &shelf : bundle.shelves) {
                for (const YouTubeVideo &video : shelf.videos)
                    m_shelfVideoIDs.insert(video.videoId);
            }
            QList<YouTubeVideo> grid;
            for (const YouTubeVideo &video : bundle.feed.videos) {
                if (!m_shelfVideoIDs.contains(video.videoId))
                    grid.append(video);
            }
            setVideos(grid);
            setHasMoreVideos(client()->hasMoreHomeFeed());
            // A filled grid ends the loading state at once, without waiting for the topic rails.
            // If grid and shelves are both empty, the state stays loading until a later step finds
            // something or gives up.
            if (!grid.isEmpty())
                setLoadingState(LoadingState::loaded());
            // Without shelves the old rails are not touched here; the first result in
            // streamTopicRails replaces them.
            if (!bundle.shelves.isEmpty()) {
                setSections(bundle.shelves);
                setLoadingState(LoadingState::loaded());
            }

            // Ten chips are cut to 8: the first 2 are fetched now and the other 6 wait. With two
            // or fewer, none wait.
            const QList<YouTubeHomeChip> chips = bundle.chips.mid(0, maxChips);
            const QList<YouTubeHomeChip> streamed = chips.mid(0, streamedChips);
            m_pendingTopicChips = chips.mid(streamedChips);
            // Remembered because the waiting chips are fetched by later calls that no longer know
            // how this load was started.
            m_pendingTopicChipsForceRefresh = forceRefresh && !m_pendingTopicChips.isEmpty();

            const bool gridReady = !grid.isEmpty();
            // While this is set, refreshContinueWatching parks its request and the footer does
            // nothing. streamTopicRails rewrites the section list from its own slots and would
            // wipe out rails that others added meanwhile.
            m_isStreamingInitialRails = true;
            co_await streamTopicRails(streamed, bundle.shelves, gridReady, token, forceRefresh);
            // A newer load may be streaming under the same flag, so only the current one clears
            // it.
            if (m_load.isCurrent(token))
                m_isStreamingInitialRails = false;

            // Decided from the bundle alone; whether streaming brought a rail after all is checked
            // later through the section count.
            const bool mayNeedGuestFallback = bundle.shelves.isEmpty() && grid.isEmpty();
            const bool loadedGuestFallback = co_await settleInitialEmptyHomeIfNeeded(mayNeedGuestFallback, gridReady,
                                                                                     token);
            if (!loadedGuestFallback && m_pendingGeneration) {
                // Emptied before the call, because refreshContinueWatching may park the generation
                // again. After guest rails a parked generation is left where it is.
                const int generation = *std::exchange(m_pendingGeneration, std::nullopt);
                refreshContinueWatching(generation);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The error of a superseded load is dropped, so it cannot replace the state of the load that
    // took over.
    if (failure && m_load.isCurrent(token))
        failLoad(failure, "Failed to load YouTube home feed");
    // Covers an exception from streaming or settling, which skips the reset inside the try block.
    if (m_load.isCurrent(token))
        m_isStreamingInitialRails = false;
}

namespace {

// A child's outcome never throws: a failed continue-watching fetch is no rail.
Task<std::optional<YouTubeHomeSection>> orNoRail(Task<std::optional<YouTubeHomeSection>> fetch)
{
    try {
        co_return co_await fetch;
    } catch (...) {
        // Cancellation lands here too.
        co_return std::nullopt;
    }
}

} // namespace

Task<std::optional<YouTubeHomeSection>> YouTubeHomeViewModel::topicRail(YouTubeHomeChip chip, bool forceRefresh)
{
    // Empty and failed come to the same here: a streamed chip is not put back for another try.
    const TopicFetchOutcome outcome = co_await topicFetchOutcome(std::move(chip), forceRefresh);
    if (outcome.kind == TopicFetchOutcome::Kind::section)
        co_return outcome.section;
    co_return std::nullopt;
}

Task<void> YouTubeHomeViewModel::streamTopicRails(QList<YouTubeHomeChip> chips, QList<YouTubeHomeSection> shelves,
                                                  bool gridReady, qint64 generation, bool forceRefresh)
{
    // Slot -1 is the continue-watching rail, slot i the rail of chip i.
    std::optional<YouTubeHomeSection> continueWatching;
    // Results come in any order, but the slots keep the rails in chip order. If chip 1 answers
    // before chip 0, its rail appears first and chip 0's is later inserted above it.
    QList<std::optional<YouTubeHomeSection>> topics(chips.size());
    TaskGroup<std::optional<YouTubeHomeSection>> group;
    group.add(-1, orNoRail(fetchContinueWatchingSection(forceRefresh)));
    for (qsizetype i = 0; i < chips.size(); ++i)
        group.add(int(i), topicRail(chips.at(i), forceRefresh));

    while (auto result = co_await group.next()) {
        // A failed child reads as a missing rail, so one failure does not end the stream.
        std::optional<YouTubeHomeSection> rail = result->failed() ? std::nullopt : *result->value;
        if (result->index < 0)
            continueWatching = std::move(rail);
        else
            topics[result->index] = std::move(rail);
        // Skips the update but keeps looping, so the remaining children are still awaited when the
        // page belongs to another load.
        if (!m_load.isCurrent(generation))
            continue;
        // Built anew for each result, in a fixed order: continue watching, shelves, topics.
        QList<YouTubeHomeSection> all;
        if (continueWatching)
            all.append(*continueWatching);
        all.append(shelves);
        for (const std::optional<YouTubeHomeSection> &topic : std::as_const(topics)) {
            if (topic)
                all.append(*topic);
        }
        setSections(all);
        // With no grid, the first rail is what makes the page presentable.
        if (!gridReady && !all.isEmpty() && loadingState().kind() == LoadingState::Case::loading)
            setLoadingState(LoadingState::loaded());
    }
}

Task<bool> YouTubeHomeViewModel::settleInitialEmptyHomeIfNeeded(bool mayNeedGuestFallback, bool gridReady,
                                                                qint64 generation)
{
    checkCancellation();
    if (!m_load.isCurrent(generation))
        co_return false;
    setHasMoreTopicRails(!m_pendingTopicChips.isEmpty());
    // Applies only when the bundle had neither shelves nor grid videos. Each round takes up to two
    // chips off the queue and puts none back, so the loop ends: six waiting chips mean at most
    // three rounds, fewer once a rail appears.
    while (mayNeedGuestFallback && m_sections->count() == 0 && !m_pendingTopicChips.isEmpty()) {
        co_await loadNextTopicRailBatch(generation, gridReady, 2, false);
        checkCancellation();
        if (!m_load.isCurrent(generation))
            co_return false;
    }
    setHasMoreTopicRails(!m_pendingTopicChips.isEmpty());
    // Reached with no rail and no chip left to try. Returning true tells performLoad not to start
    // a parked continue-watching refresh.
    if (mayNeedGuestFallback && m_sections->count() == 0 && m_pendingTopicChips.isEmpty()) {
        co_await loadGuestFallbackRails(generation);
        co_return true;
    }
    // Catches a page that no earlier step has taken out of the loading state.
    if (!gridReady && loadingState().kind() == LoadingState::Case::loading)
        setLoadingState(LoadingState::loaded());
    co_return false;
}

Task<std::optional<YouTubeHomeSection>> YouTubeHomeViewModel::guestRail(YouTubeDestination destination)
{
    // An empty feed and an error both give no rail, so one destination cannot spoil the others.
    try {
        const YouTubeFeed feed = co_await requireClient().getDestinationFeed(destination);
        if (feed.videos.isEmpty())
            co_return std::nullopt;
        // The prefix keeps the id apart from those of topic rails. As the kind is shelf, a rebuild
        // of the continue-watching rail carries this one over.
        co_return YouTubeHomeSection{QStringLiteral("guest-") + destination.rawValue(), destination.displayName(),
                                     feed.videos.mid(0, maxGuestRailVideos), YouTubeHomeSection::Kind::shelf};
    } catch (...) {
        co_return std::nullopt;
    }
}

Task<void> YouTubeHomeViewModel::loadGuestFallbackRails(qint64 generation)
{
    qCInfo(lcAPI, "YouTube home returned empty recommendations; loading public guest fallback rails");
    QList<std::optional<YouTubeHomeSection>> outcomes(guestFallbackDestinations.size());
    TaskGroup<std::optional<YouTubeHomeSection>> group;
    for (qsizetype i = 0; i < guestFallbackDestinations.size(); ++i)
        group.add(int(i), guestRail(guestFallbackDestinations.at(i)));
    while (auto result = co_await group.next()) {
        if (!m_load.isCurrent(generation))
            continue;
        outcomes[result->index] = result->failed() ? std::nullopt : *result->value;
        QList<YouTubeHomeSection> filled;
        for (const std::optional<YouTubeHomeSection> &rail : std::as_const(outcomes)) {
            if (rail)
                filled.append(*rail);
        }
        // Until the first rail arrives the page stays in its loading state instead of showing an
        // empty list.
        if (!filled.isEmpty()) {
            setSections(filled);
            setLoadingState(LoadingState::loaded());
        }
    }
    if (!m_load.isCurrent(generation))
        co_return;
    // A guest page has no grid to continue, and clearing this flag makes loadMoreAsync return at
    // once.
    setHasMoreVideos(false);
    // If no destination gave a rail, the page still ends as loaded, with nothing to show.
    if (loadingState().kind() == LoadingState::Case::loading)
        setLoadingState(LoadingState::loaded());
}

void YouTubeHomeViewModel::load(bool forceRefresh)
{
    spawn(loadAsync(forceRefresh));
}

Task<void> YouTubeHomeViewModel::refreshAsync()
{
    // The running load is stopped before the state it writes to is cleared.
    m_load.cancel(false);
    if (m_inFlightRefreshGeneration) {
        // An interrupted continue-watching refresh goes back to pending, so the load below starts
        // it again. With 7 in flight and 5 pending the result is 7; with none pending it is 7 as
        // well.
        m_pendingGeneration = std::max(m_pendingGeneration.value_or(*m_inFlightRefreshGeneration),
                                       *m_inFlightRefreshGeneration);
        m_inFlightRefreshGeneration.reset();
    }
    m_continueWatchingRefreshTask.cancel();
    m_continueWatchingRefreshTask = {};
    setLoadingState(LoadingState::idle());
    // Also clears a failed next page and starts the paging over.
    setVideos({});
    setSections({});
    m_shelfVideoIDs.clear();
    m_pendingTopicChips.clear();
    m_pendingTopicChipsForceRefresh = false;
    setHasMoreTopicRails(false);
    setIsLoadingTopicRails(false);
    co_await loadAsync(true);
}

void YouTubeHomeViewModel::refresh()
{
    spawnHeld([this] { return refreshAsync(); });
}

void YouTubeHomeViewModel::cancelLoad()
{
    m_load.cancel(false);
    m_continueWatchingRefreshTask.cancel();
    m_continueWatchingRefreshTask = {};
    // Unlike refreshAsync, no load follows that could pick these generations up, so both are
    // forgotten. Videos and rails already shown stay in place.
    m_pendingGeneration.reset();
    m_inFlightRefreshGeneration.reset();
    m_pendingTopicChips.clear();
    m_pendingTopicChipsForceRefresh = false;
    setHasMoreTopicRails(false);
    setIsLoadingTopicRails(false);
}

// MARK: - Topic rails

Task<YouTubeHomeViewModel::TopicFetchOutcome> YouTubeHomeViewModel::topicFetchOutcome(YouTubeHomeChip chip,
                                                                                      bool forceRefresh)
{
    TopicFetchOutcome outcome;
    // Every exception is turned into an outcome, so a caller sees a failed chip as a value.
    try {
        const YouTubeFeed feed = co_await requireClient().getHomeTopicFeed(chip.continuation, forceRefresh);
        if (feed.videos.isEmpty()) {
            outcome.kind = TopicFetchOutcome::Kind::empty;
        } else {
            outcome.kind = TopicFetchOutcome::Kind::section;
            outcome.section = YouTubeHomeSection{QStringLiteral("topic-") + chip.title, chip.title, feed.videos,
                                                 YouTubeHomeSection::Kind::topic};
        }
    } catch (const CancellationError &) {
        // Cancellation is no fault of the request and is not logged.
        outcome.kind = TopicFetchOutcome::Kind::failed;
    } catch (...) {
        // The chip's title goes only into the debug line, passed through logSafeText; the critical
        // line carries just the error text.
        qCDebug(lcAPI, "Topic rail '%s' unavailable", qUtf8Printable(logSafeText(chip.title)));
        qCCritical(lcAPI, "A topic rail is unavailable: %s", qUtf8Printable(localizedDescription(std::current_exception())));
        outcome.kind = TopicFetchOutcome::Kind::failed;
    }
    co_return outcome;
}

Task<YouTubeHomeViewModel::TopicBatchFetchResult> YouTubeHomeViewModel::topicSections(QList<YouTubeHomeChip> chips,
                                                                                      bool forceRefresh)
{
    QList<TopicFetchOutcome> outcomes(chips.size());
    TaskGroup<TopicFetchOutcome> group;
    for (qsizetype i = 0; i < chips.size(); ++i)
        group.add(int(i), topicFetchOutcome(chips.at(i), forceRefresh));
    while (auto result = co_await group.next()) {
        if (!result->failed())
            outcomes[result->index] = *result->value;
    }
    TopicBatchFetchResult batch;
    // Walks the chips rather than the arrivals, so sections and failed chips both keep the order
    // of the queue.
    for (qsizetype i = 0; i < chips.size(); ++i) {
        if (outcomes.at(i).kind == TopicFetchOutcome::Kind::section)
            batch.sections.append(outcomes.at(i).section);
        else if (outcomes.at(i).kind == TopicFetchOutcome::Kind::failed)
            batch.failedChips.append(chips.at(i));
    }
    co_return batch;
}

Task<YouTubeHomeViewModel::TopicBatchLoadOutcome>
YouTubeHomeViewModel::loadNextTopicRailBatch(qint64 generation, bool gridReady, int batchSize, bool preserveOnFailure)
{
    // A stale load and an empty queue both give skipped, which ends the loop in
    // loadMoreTopicRailsAsync.
    if (!m_load.isCurrent(generation) || m_pendingTopicChips.isEmpty())
        co_return TopicBatchLoadOutcome::skipped;
    const QList<YouTubeHomeChip> batch = m_pendingTopicChips.mid(0, batchSize);
    // Taken off the queue before the wait, so the same chips are not handed out twice while their
    // requests run.
    m_pendingTopicChips.remove(0, batch.size());
    setHasMoreTopicRails(!m_pendingTopicChips.isEmpty());
    const TopicBatchFetchResult result = co_await topicSections(batch, m_pendingTopicChipsForceRefresh);
    if (!m_load.isCurrent(generation))
        co_return TopicBatchLoadOutcome::skipped;
    // Failed chips go behind those not yet tried. From the queue c, d, e, f with a batch of two,
    // where c fails and d gives a rail, e, f, c remain.
    const bool putBack = preserveOnFailure && !result.failedChips.isEmpty();
    if (putBack)
        m_pendingTopicChips.append(result.failedChips);
    setHasMoreTopicRails(!m_pendingTopicChips.isEmpty());
    // The flag describes the waiting chips and goes when the last of them does.
    if (m_pendingTopicChips.isEmpty())
        m_pendingTopicChipsForceRefresh = false;
    if (!result.sections.isEmpty()) {
        // The sections are read after the wait, so a continue-watching rail rebuilt meanwhile is
        // kept.
        setSections(sections() + result.sections);
        if (!gridReady && loadingState().kind() == LoadingState::Case::loading)
            setLoadingState(LoadingState::loaded());
        co_return TopicBatchLoadOutcome::loaded;
    }
    // Failed means that a chip was put back. Without preserveOnFailure, a batch in which every
    // request failed counts as empty.
    co_return putBack ? TopicBatchLoadOutcome::failed : TopicBatchLoadOutcome::empty;
}

Task<void> YouTubeHomeViewModel::loadMoreTopicRailsAsync()
{
    TaskHold held = hold();
    // One batch run at a time, and none while the first rails stream in, since streaming would
    // overwrite what is added here.
    if (!held.keep() || !m_hasMoreTopicRails || m_isLoadingTopicRails || m_isStreamingInitialRails)
        co_return;
    const qint64 generation = m_load.generation();
    setIsLoadingTopicRails(true);
    TopicBatchLoadOutcome outcome = TopicBatchLoadOutcome::empty;
    // Goes on past batches that brought nothing, so that one tap yields a rail if any is left. A
    // failed outcome stops it; otherwise a chip that keeps failing would be asked for without end.
    do {
        outcome = co_await loadNextTopicRailBatch(generation, m_videos->count() > 0, 2, true);
    } while (m_load.isCurrent(generation) && outcome == TopicBatchLoadOutcome::empty && m_hasMoreTopicRails);
    // After a newer load the flag is no longer this call's to clear.
    if (m_load.isCurrent(generation))
        setIsLoadingTopicRails(false);
}

void YouTubeHomeViewModel::loadMoreTopicRails()
{
    spawnHeld([this] { return loadMoreTopicRailsAsync(); });
}

// MARK: - Grid paging

Task<void> YouTubeHomeViewModel::loadMoreAsync()
{
    // Called at a task's first turn: a model let go of by now starts nothing.
    TaskHold held = hold();
    // Requiring loaded also turns away a second call while the first has the state at loadingMore.
    if (!held.keep() || loadingState().kind() != LoadingState::Case::loaded || !m_hasMoreVideos)
        co_return;
    // A load that starts meanwhile owns the page: this call then changes nothing.
    const qint64 generation = m_load.generation();
    setLoadingState(LoadingState::loadingMore());
    std::exception_ptr failure;
    try {
        // A page of nothing but known videos leaves the grid unchanged, so the next one is fetched
        // at once. The counter runs from 0 to 4, which allows at most five requests in one call.
        for (int extraAttempts = 0;; ++extraAttempts) {
            const std::optional<YouTubeFeed> page = co_await requireClient().getHomeFeedContinuation();
            if (m_load.generation() != generation)
                co_return;
            m_pagingTask.arrived();
            m_nextPageFailure->clear();
            if (!page) {
                setHasMoreVideos(false);
                break;
            }
            // Shelves, grid and the page itself are all checked for duplicates. With a and b in
            // the grid and s on a shelf, a page of b, s, c, c adds a single c.
            QSet<QString> seen;
            for (const YouTubeVideo &video : m_videos->videos())
                seen.insert(video.videoId);
            QList<YouTubeVideo> kept;
            for (const YouTubeVideo &video : page->videos) {
                if (m_shelfVideoIDs.contains(video.videoId) || seen.contains(video.videoId))
                    continue;
                seen.insert(video.videoId);
                kept.append(video);
            }
            m_videos->append(kept);
            // The append does not go through setVideos, which would start the paging over, so the
            // changes are announced here.
            emitContentChanges();
            setHasMoreVideos(client()->hasMoreHomeFeed());
            if (!kept.isEmpty() || !m_hasMoreVideos || extraAttempts >= 4)
                break;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Needed again for the failure path: an error from a superseded call must not reach the paging
    // state or the page.
    if (m_load.generation() != generation)
        co_return;
    if (failure) {
        // Rethrown only to tell cancellation from a real failure; a cancelled request shows no
        // error.
        try {
            std::rethrow_exception(failure);
        } catch (const CancellationError &) {
            m_pagingTask.cancelled();
        } catch (...) {
            // The grid keeps its end: it says what failed, and asks again
            // on Retry or when its end is built anew. The failed request's
            // line is its one line in the log.
            m_pagingTask.failed();
            m_nextPageFailure->report(failure);
        }
    }
    // Set after a failure too: the videos already there stay usable, and the error is shown
    // through m_nextPageFailure instead of the page's state.
    setLoadingState(LoadingState::loaded());
}

void YouTubeHomeViewModel::loadMore()
{
    if (m_nextPageFailure->isFinal())
        return;
    m_pagingTask.start(m_videos->count());
}

// MARK: - Continue watching

Task<std::optional<YouTubeHomeSection>> YouTubeHomeViewModel::fetchContinueWatchingSection(bool forceRefresh)
{
    // Errors pass through to the caller: orNoRail turns them into a missing rail,
    // rebuildContinueWatchingRail into a failed outcome.
    const YouTubeFeed history = co_await requireClient().getHistory(forceRefresh);
    QList<YouTubeVideo> rail;
    QSet<QString> seen;
    for (const YouTubeVideo &video : history.videos) {
        const int percent = video.watchedPercent.value_or(0);
        // Progress from 1 to 95 percent inclusive is kept; a video without a known percentage
        // counts as 0 and is left out. Of repeated entries, the first that passes the other tests
        // stays.
        if (percent < 1 || percent > 95 || video.isLive || video.isShort || seen.contains(video.videoId))
            continue;
        seen.insert(video.videoId);
        rail.append(video);
    }
    if (rail.isEmpty())
        co_return std::nullopt;
    // Cut after filtering, so skipped videos do not use up places in the rail.
    co_return YouTubeHomeSection{QStringLiteral("continue-watching"), YouTubeHomeSectionsModel::continueWatchingTitle(),
                                 rail.mid(0, maxContinueWatchingVideos), YouTubeHomeSection::Kind::continueWatching};
}

QStringList YouTubeHomeViewModel::railIdentity(const YouTubeHomeSection &section)
{
    // Progress is part of the identity: "a:40" and "a:55" differ, so a rail with the same videos
    // is still redrawn once more has been watched. Order counts as well.
    QStringList identity;
    for (const YouTubeVideo &video : section.videos)
        identity.append(video.videoId + u':' + QString::number(video.watchedPercent.value_or(0)));
    return identity;
}

void YouTubeHomeViewModel::refreshContinueWatching(int generation)
{
    // The counter starts at 0, so a generation of 0 asks for nothing, and neither does one already
    // reflected.
    if (m_lastReflectedGeneration >= generation)
        return;
    if (showsContent(loadingState()) && !m_isStreamingInitialRails) {
        // A newer request replaces the running one, whose waiting time starts again.
        m_continueWatchingRefreshTask.cancel();
        m_inFlightRefreshGeneration = generation;
        m_continueWatchingRefreshTask =
            spawn(performContinueWatchingRefresh(weak_from_this(), QPointer<YouTubeHomeViewModel>(this), &m_clock,
                                                 generation));
        return;
    }
    // Only the highest generation is kept: 3 arriving after 4 leaves 4.
    m_pendingGeneration = std::max(generation, m_pendingGeneration.value_or(0));
}

Task<void> YouTubeHomeViewModel::performContinueWatchingRefresh(std::weak_ptr<YouTubeFeedModel> weak,
                                                                QPointer<YouTubeHomeViewModel> self, ClockRef clock,
                                                                int target)
{
    // Held weakly: between its steps the refresh keeps the model alive only
    // while it rebuilds. A model not owned by a shared pointer is followed
    // by its QPointer alone.
    const bool shared = !weak.expired();
    const std::function<YouTubeHomeViewModel *()> alive = [&]() -> YouTubeHomeViewModel * {
        // For a shared model the weak pointer counts too: it expires when the last owner lets go,
        // which the QPointer alone need not show.
        if (!self || (shared && weak.expired()))
            return nullptr;
        return self.data();
    };
    const std::function<Task<RailRefreshOutcome>()> rebuild = [&]() -> Task<RailRefreshOutcome> {
        YouTubeHomeViewModel *model = alive();
        if (!model)
            return []() -> Task<RailRefreshOutcome> { co_return RailRefreshOutcome::unchanged; }();
        return model->rebuildContinueWatchingRail();
    };
    bool reflected = false;
    try {
        co_await clock->sleep(continueWatchingRefreshDelay);
        // Keeps a shared model alive while its rebuild is suspended. It is released straight
        // afterwards, so the wait before the retry does not prolong the model's life.
        std::shared_ptr<YouTubeFeedModel> strong = weak.lock();
        RailRefreshOutcome outcome = co_await rebuild();
        strong.reset();
        checkCancellation();
        // An unchanged rail is not taken as final on the first attempt and gets the same single
        // retry as a failure.
        if (outcome == RailRefreshOutcome::updated) {
            reflected = true;
        } else {
            co_await clock->sleep(continueWatchingRefreshRetryDelay);
            checkCancellation();
            strong = weak.lock();
            outcome = co_await rebuild();
            strong.reset();
            checkCancellation();
            // After the retry an unchanged rail counts as reflected. A failure does not, so the
            // same generation can be asked for again.
            reflected = outcome != RailRefreshOutcome::failed;
        }
    } catch (const CancellationError &) {
        reflected = false;
    }
    YouTubeHomeViewModel *model = alive();
    if (!model)
        co_return;
    if (reflected)
        model->m_lastReflectedGeneration = std::max(model->m_lastReflectedGeneration, target);
    // Cleared only if it still holds this task's number; refreshAsync may have emptied it, or a
    // newer request may have put its own there.
    if (model->m_inFlightRefreshGeneration == target)
        model->m_inFlightRefreshGeneration.reset();
}

Task<YouTubeHomeViewModel::RailRefreshOutcome> YouTubeHomeViewModel::rebuildContinueWatchingRail()
{
    // The page may have been reset during the wait before this call; a rail must not be put on a
    // page that is loading.
    if (!showsContent(loadingState()))
        co_return RailRefreshOutcome::unchanged;
    std::optional<YouTubeHomeSection> fresh;
    try {
        fresh = co_await fetchContinueWatchingSection(true);
    } catch (const CancellationError &) {
        co_return RailRefreshOutcome::failed;
    } catch (...) {
        qCCritical(lcAPI, "Continue Watching refresh failed: %s",
                   qUtf8Printable(localizedDescription(std::current_exception())));
        co_return RailRefreshOutcome::failed;
    }
    // Checked after the fetch, so a cancelled refresh discards its result instead of changing the
    // rails.
    if (isCancelled())
        co_return RailRefreshOutcome::unchanged;
    const QList<YouTubeHomeSection> all = sections();
    const auto current = std::find_if(all.cbegin(), all.cend(), [](const YouTubeHomeSection &section) {
        return section.kind == YouTubeHomeSection::Kind::continueWatching;
    });
    const bool hasCurrent = current != all.cend();
    if (!hasCurrent && !fresh)
        co_return RailRefreshOutcome::unchanged;
    // Same videos with the same progress: leaving the list alone spares the page a needless
    // rebuild.
    if (hasCurrent && fresh && railIdentity(*current) == railIdentity(*fresh))
        co_return RailRefreshOutcome::unchanged;
    QList<YouTubeHomeSection> rebuilt;
    // The rail goes first, as in streamTopicRails. With nothing fresh to show, the old rail is
    // left out and so disappears.
    if (fresh)
        rebuilt.append(*fresh);
    for (const YouTubeHomeSection &section : all) {
        if (section.kind != YouTubeHomeSection::Kind::continueWatching)
            rebuilt.append(section);
    }
    setSections(rebuilt);
    co_return RailRefreshOutcome::updated;
}

// MARK: - Cards

void YouTubeHomeViewModel::openVideo(int index)
{
    // An index outside the grid does nothing, for instance one from a card whose list has since
    // been replaced.
    if (index >= 0 && index < m_videos->count())
        openRoute(YouTubeRoute::watch(m_videos->videos().at(index)));
}

void YouTubeHomeViewModel::openSectionVideo(int section, int index)
{
    // The pointer is tested before the index, as a section without a list has no count to compare
    // with.
    if (YouTubeVideoListModel *videos = m_sections->videosAt(section); videos && index >= 0 && index < videos->count())
        openRoute(YouTubeRoute::watch(videos->videos().at(index)));
}

} // namespace tamro
