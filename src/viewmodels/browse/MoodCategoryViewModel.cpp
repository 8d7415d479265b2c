/*
 * Fetches one category's shelves through the services' client and mirrors the outcome in the
 * loading state. refresh() empties the list and then goes through load(), so success, cancellation
 * and failure are handled in one place. activate() takes over playlist items and leaves the rest
 * to the base class.
 */
#include "MoodCategoryViewModel.h"

#include "async/DiagnosticsLogger.h"
#include "models/YTMusicClientProtocol.h"
#include "services/api/YTMusicError.h"

namespace tamro {

MoodCategoryViewModel::MoodCategoryViewModel(MoodCategory category, FeedServices services, QObject *parent)
    : FeedPageModel(services, parent)
    , m_category(std::move(category))
{
    setPresentation(false, false);
    setHasMoreSections(false);
}

Task<void> MoodCategoryViewModel::load()
{
    if (loadingState().kind() == LoadingState::Case::loading)
        co_return;
    // The model can be destroyed while the request is suspended; this guarded pointer lives in the
    // coroutine's frame and is checked before a member is touched again.
    QPointer<MoodCategoryViewModel> self(this);
    setLoadingState(LoadingState::loading());
    qCDebug(lcAPI, "Loading mood category: %s", qUtf8Printable(logSafeText(m_category.title)));

    std::optional<HomeResponse> response;
    std::exception_ptr failure;
    if (!m_s.client) {
        // Without a client the load ends as a cancelled one does: back to idle, with no error
        // shown.
        failure = std::make_exception_ptr(CancellationError());
    } else {
        try {
            response = co_await m_s.client->getMoodCategory(m_category.browseId, m_category.params);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!self)
        co_return;
    if (response) {
        setSections(response->sections);
        setLoadingState(LoadingState::loaded());
        qCDebug(lcAPI, "Mood category '%s' loaded: %ld sections", qUtf8Printable(logSafeText(m_category.title)),
               long(sections().size()));
    } else if (failure && isCancellationError(failure)) {
        qCDebug(lcAPI, "Mood category load cancelled");
        setLoadingState(LoadingState::idle());
    } else {
        logLoadFailure(lcAPI(), "Failed to load mood category: ", failure);
        setLoadingState(LoadingState::error(LoadingError::from(failure)));
    }
}

Task<void> MoodCategoryViewModel::refresh()
{
    // While a load is under way this just empties the list: load() returns at once and the running
    // request fills it if it succeeds.
    setSections({});
    co_await load();
}

void MoodCategoryViewModel::activate(int section, int item)
{
    const HomeSectionItem *target = itemAt(section, item);
    const Playlist *playlist = target ? target->asPlaylist() : nullptr;
    if (!playlist) {
        FeedPageModel::activate(section, item);
        return;
    }
    if (std::optional<MoodCategory> category = MoodCategory::namedBy(*playlist))
        open(*category);
    else
        open(*playlist);
}

} // namespace tamro
