// The main window's content refreshes and What's New.

#include "MainWindowController.h"

#include "MainWindowTasks.h"

#include <functional>

using namespace std::chrono_literals;

namespace tamro {

using namespace mainwindow;


// Refills the main window's pages and presents the release notes sheet. Guest content loads one
// page after another inside a single cancellable task, while the signed-in and full refreshes
// start a child task per page and wait for the group. Null page models and services are skipped,
// so a window with part of its services still refreshes the rest. Release notes come from a fetch
// or, failing that, the built-in collection, and end up in m_whatsNewToPresent with a sheet model
// beside it. Dismissing the sheet stores a marker for that version, which later stops
// presentations that respect markers.
Task<void> MainWindowController::refreshActiveHome()
{
    if (videoMode()) {
        if (m_youtubeSelection == YouTubeNavigationItem::home && m_s.videoStore)
            co_await m_s.videoStore->refreshHome();
        co_return;
    }
    if (m_navigationSelection == NavigationItem::home && m_home)
        co_await m_home->refresh();
}

void MainWindowController::scheduleGuestContentRefresh()
{
    m_guestRefreshTask.cancel();
    m_guestRefreshTask = spawn([this]() -> Task<void> {
        // Cancelled before its first turn, by a newer refresh or by our
        // destructor: nothing of ours may be touched.
        if (isCancelled())
            co_return;
        try {
            co_await refreshGuestContent();
        } catch (const CancellationError &) {
        }
        // A cancelled task must leave the member alone: by now it may hold the handle of the newer
        // refresh that cancelled this one.
        if (!isCancelled())
            m_guestRefreshTask = {};
    });
}

Task<void> MainWindowController::refreshGuestContent()
{
    // One page after the other; a cancelled refresh stops before its next
    // step, so it never reaches pages of a newer identity. The pages were
    // made for the guest: the one shown has begun its own load.
    for (RefreshablePageModel *page : {m_home, m_explore, m_charts, m_moods, m_newReleases}) {
        if (isCancelled())
            co_return;
        if (QPointer<RefreshablePageModel> guard(page); guard)
            co_await guard->loadFirstContent();
    }
    if (isCancelled())
        co_return;
    if (m_s.videoStore)
        co_await m_s.videoStore->refreshGuestContent();
    if (isCancelled())
        co_return;
    // Comes before the availability check below, so that the check reads the state left by the
    // switch to no account.
    if (m_s.podcasts)
        m_s.podcasts->activateAccount(std::nullopt);
    // Leaves Podcasts out just when the service says unavailable; an unknown state, or no service
    // at all, still lets the page refresh.
    const bool podcastsIncluded = !m_s.podcasts || m_s.podcasts->availability() != Availability::unavailable;
    if (podcastsIncluded && m_podcasts)
        co_await m_podcasts->refresh();
}

// The flag picks between a first load and a refresh for Home and Explore. The library is loaded
// the same way in both cases.
Task<void> MainWindowController::refreshAuthenticatedContent(bool pagesMadeForTheAccount)
{
    // Kept in the coroutine's frame, so not of a lambda's type: GCC refuses
    // a frame field whose type has no linkage.
    const std::function<Task<void>(RefreshablePageModel &)> bring = [pagesMadeForTheAccount](RefreshablePageModel &m) {
        return pagesMadeForTheAccount ? m.loadFirstContent() : m.refresh();
    };
    // The children are spawned before the first wait, so the pages load side by side. awaitAll()
    // swallows a std::exception from one child and goes on to the next, so one failing page does
    // not cut the wait short.
    QList<TaskHandle<void>> children;
    if (m_home)
        children << child(m_home, bring);
    if (m_explore)
        children << child(m_explore, bring);
    if (m_library)
        children << child(m_library, [](LibraryPageModel &m) { return m.load(); });
    co_await awaitAll(children);
}

Task<void> MainWindowController::refreshAllContent()
{
    const bool podcastsIncluded = !m_s.podcasts || m_s.podcasts->availability() != Availability::unavailable;
    QList<TaskHandle<void>> children;
    for (RefreshablePageModel *page : {m_home, m_explore, m_charts, m_moods, m_newReleases}) {
        if (page)
            children << child(page, [](RefreshablePageModel &m) { return m.refresh(); });
    }
    if (podcastsIncluded && m_podcasts)
        children << child(m_podcasts, [](PodcastsPageModel &m) { return m.refresh(); });
    // A refresh is left out while a track removal is still running on the Liked Music page.
    if (m_likedMusic && !m_likedMusic->isRemovingTrack())
        children << child(m_likedMusic, [](PlaylistPageModel &m) -> Task<void> { co_await m.performRefresh(); });
    if (m_history)
        children << child(m_history, [](HistoryPageModel &m) { return m.load(); });
    if (m_library)
        children << child(m_library, [](LibraryPageModel &m) { return m.refresh(); });
    co_await awaitAll(children);
}

Task<bool> MainWindowController::waitForAuthenticatedRefreshReadiness(quint64 authGeneration)
{
    // The deadline counts from before the first sleep: 500 ms pass unconditionally, which leaves
    // about 1.5 s of polling in steps of 50 ms. Running out of time is no failure in itself, as
    // the checks after the loop do not ask for a resolved account again.
    const Instant deadline = m_clock.now() + 2s;
    try {
        co_await sleep(500ms);
        while (!accountResolved() && m_clock.now() < deadline)
            co_await sleep(50ms);
    } catch (const CancellationError &) {
        co_return false;
    }
    if (isCancelled())
        co_return false;
    if (!authState().is(AuthState::loggedIn) || guestMode())
        co_return false;
    // The sign-in may have changed during the sleeps. A caller that started with generation 4 gets
    // false once the current one is 5. The parameter hides the method of the same name, hence the
    // explicit this.
    co_return this->authGeneration() == authGeneration;
}

// ---- What's New ----

QString MainWindowController::whatsNewMarkerKey(const WhatsNew::Version &version)
{
    return QStringLiteral("com.tamro.whatsNew.presented.") + version.description();
}

bool MainWindowController::whatsNewMarked(const WhatsNew::Version &version) const
{
    // A version without a stored marker reads as false, and so does a window without a settings
    // store.
    return m_o.defaults && m_o.defaults->value(whatsNewMarkerKey(version)).toBool();
}

Task<void> MainWindowController::presentCurrentWhatsNew(bool respectingPresentedVersions)
{
    const WhatsNew::Version version = m_o.runningVersion;
    if (respectingPresentedVersions && whatsNewMarked(version))
        co_return;
    if (!m_s.whatsNew)
        co_return;
    std::optional<WhatsNew> result = co_await m_s.whatsNew->fetch(version);
    if (!result) {
        // The fetch suspends, so the marker may have been set since the first look.
        if (respectingPresentedVersions && whatsNewMarked(version))
            co_return;
        for (const WhatsNew &entry : m_s.whatsNew->fallbackCollection()) {
            if (entry.version == version) {
                result = entry;
                break;
            }
        }
    }
    if (!result)
        co_return;
    // The requested version is kept beside the notes because the marker is written for it when the
    // sheet is dismissed.
    m_whatsNewToPresent = PresentedWhatsNew{*result, version};
    if (m_whatsNewSheetModel)
        m_whatsNewSheetModel->deleteLater();
    m_whatsNewSheetModel = new WhatsNewSheetModel(*result, [this] { dismissWhatsNew(); }, {}, this);
    emit whatsNewChanged();
}

void MainWindowController::dismissWhatsNew()
{
    if (!m_whatsNewToPresent)
        return;
    // The marker is written before closing, since closing resets the value that holds the version.
    // closeWhatsNewSheet() called directly leaves no marker, so those notes can be presented
    // again.
    if (m_o.defaults)
        m_o.defaults->setValue(whatsNewMarkerKey(m_whatsNewToPresent->requestedVersion), true);
    closeWhatsNewSheet();
}

void MainWindowController::closeWhatsNewSheet()
{
    if (!m_whatsNewToPresent)
        return;
    m_whatsNewToPresent.reset();
    // Later: the sheet calling dismiss() is still on the stack.
    if (m_whatsNewSheetModel)
        m_whatsNewSheetModel->deleteLater();
    // Cleared before the signal, so a listener that reads the model in reply finds no sheet.
    m_whatsNewSheetModel = nullptr;
    emit whatsNewChanged();
}

} // namespace tamro
