// The main window's reactions to sign-in, guest mode and account changes.

#include "MainWindowController.h"

#include "MainWindowTasks.h"

#include "async/DiagnosticsLogger.h"

using namespace std::chrono_literals;

namespace tamro {

using namespace mainwindow;


// Keeps the window's page models, playback and shared caches in step with who is signed in.
// Changes of auth state, guest mode and account scope each enter through their own handler, which
// updates shared state at once and leaves the loading to tasks. Where an identity is replaced, the
// clients forget their session before new pages are made, so no new page starts on the old one.
// rebuildMusicViewModels does the page swap for sign-in, sign-out and guest mode, while an account
// switch keeps the pages and gives them a new scope.
void MainWindowController::resetClients()
{
    if (m_s.resetMusicClientSession)
        m_s.resetMusicClientSession();
    if (m_s.resetVideoClientSession)
        m_s.resetVideoClientSession();
}

void MainWindowController::handleAuthStateChange(const AuthStatus &oldState, const AuthStatus &newState)
{
    using Case = AuthState;  // the sign-in cases
    // Runs ahead of the switch so that the accounts object hears of every state change, also those
    // whose case returns at once.
    if (m_s.accounts)
        m_s.accounts->authenticationIdentityDidChange();
    switch (newState.kind) {
    case Case::initializing:
        return;
    case Case::loggingIn:
        setShowLoginSheet(true);
        return;
    case Case::loggedOut: {
        // Lets the next account scope count as the initial one again; handleAccountScopeChange
        // tests this flag.
        m_hasRenderedAuthenticatedContent = false;
        const bool needsReauth = m_s.auth && m_s.auth->needsReauth();
        const bool failedSignIn = oldState.is(Case::loggedOut) || oldState.is(Case::loggingIn);
        // Nobody was signed in before, so the guest pages can stay. Going from loggingIn to
        // loggedOut, as when a sign-in is given up, only moves the selections off account sections
        // and empties the account list; nothing is rebuilt or reloaded.
        if (failedSignIn && !needsReauth) {
            normalizeGuestSelections();
            if (m_s.accounts)
                m_s.accounts->clearAccounts();
            return;
        }
        // Playback ends only on a plain sign-out. When the session needs a new sign-in, the player
        // and the video player are not stopped here.
        if (oldState.is(Case::loggedIn) && !needsReauth) {
            if (m_s.player)
                m_s.player->clearPlaybackForSignOut();
            if (m_s.videoPlayer)
                m_s.videoPlayer->stop();
        }
        // A signed-out start: no session was in the clients to forget (an
        // expired one was), and the video pages, made signed out, keep the
        // loads they began.
        const bool signedOutStart = oldState.is(Case::initializing) && !needsReauth;
        if (!signedOutStart)
            resetClients();
        rebuildMusicViewModels(std::nullopt);
        if (m_s.videoStore && !signedOutStart)
            m_s.videoStore->resetForAccountChange();
        if (m_s.podcasts)
            m_s.podcasts->reset();
        // With a new sign-in pending, the selection and the accounts stay. Someone on Library
        // remains there and gets the sign-in page from updateDetail, rather than being sent to
        // Home.
        if (!needsReauth) {
            normalizeGuestSelections();
            if (m_s.accounts)
                m_s.accounts->clearAccounts();
        }
        scheduleGuestContentRefresh();
        return;
    }
    case Case::loggedIn:
        break;
    }

    m_guestRefreshTask.cancel();
    m_guestRefreshTask = {};
    // Going from initializing to loggedIn is not a fresh sign-in: the pages and client sessions
    // made at the start are kept, and no content refresh is started here. Only a change from
    // loggedOut or loggingIn replaces them.
    const bool freshSignIn = oldState.is(Case::loggingIn) || oldState.is(Case::loggedOut);
    if (freshSignIn) {
        resetClients();
        rebuildMusicViewModels(currentAccountId());
        if (m_s.videoStore)
            m_s.videoStore->resetForAccountChange();
        if (m_s.player)
            m_s.player->reloadCurrentTrackForAuthDataStoreChange(false);
        if (m_s.videoPlayer)
            m_s.videoPlayer->reloadCurrentVideoForAuthDataStoreChange(false);
    }
    setShowLoginSheet(false);
    if (!m_whatsNewToPresent)
        spawnWhileAlive(this, [this]() -> Task<void> { co_await presentCurrentWhatsNew(true); });
    if (freshSignIn) {
        // Read here and not inside the task, so that the wait is asked about this sign-in even if
        // the auth state has moved on by the time the task runs. A false answer skips the refresh.
        const quint64 generation = authGeneration();
        spawnWhileAlive(this, [this, generation]() -> Task<void> {
            if (co_await waitForAuthenticatedRefreshReadiness(generation))
                co_await refreshAuthenticatedContent();
        });
    }
}

void MainWindowController::handleGuestModeChange(bool guestModeEnabled)
{
    // Signed out, the account sections need a sign-in whatever the guest setting is, so toggling
    // it changes nothing there.
    if (!authState().is(AuthState::loggedIn))
        return;
    m_guestRefreshTask.cancel();
    m_guestRefreshTask = {};
    if (m_s.videoStore)
        m_s.videoStore->resetForAccountChange();
    if (m_s.podcasts)
        m_s.podcasts->reset();
    resetClients();
    if (guestModeEnabled) {
        rebuildMusicViewModels(std::nullopt);
        if (m_s.player)
            m_s.player->clearPlaybackForGuestStartup();
        if (m_s.videoPlayer)
            m_s.videoPlayer->stop();
        normalizeGuestSelections();
        scheduleGuestContentRefresh();
        return;
    }
    rebuildMusicViewModels(currentAccountId());
    if (m_s.player)
        m_s.player->reloadCurrentTrackForAuthDataStoreChange(false);
    if (m_s.videoPlayer)
        m_s.videoPlayer->reloadCurrentVideoForAuthDataStoreChange(false);
    // The accounts are fetched to the end before the refresh begins, so the two must stay in this
    // order and not run side by side.
    spawnWhileAlive(this, [this]() -> Task<void> {
        if (m_s.accounts)
            co_await m_s.accounts->fetchAccounts();
        co_await refreshAuthenticatedContent(true);
    });
}

// Takes one of two paths. The first scope of a start, arriving before content has shown, only
// loads what is still missing. Any other change drops session and like caches first, then
// refreshes everything. The library, search and podcast pages are rescoped on both paths, before
// either task is started.
void MainWindowController::handleAccountScopeChange(const std::optional<QString> &oldScope,
                                                     const std::optional<QString> &newScope)
{
    // Two different ids are in play: the library page is scoped by newScope, while podcasts go by
    // the account id.
    const std::optional<QString> accountId = currentAccountId();
    const bool primary = currentAccountIsPrimary();
    // From no scope to "a" with nothing rendered is initial. From "a" to "b" is not, nor is losing
    // the scope, nor a first scope that comes after content has shown.
    const bool initialScope = !oldScope && newScope && !m_hasRenderedAuthenticatedContent;
    if (!initialScope) {
        resetClients();
        if (m_s.likes)
            m_s.likes->clearCache();
        if (m_s.libraryMutations)
            m_s.libraryMutations->crossAccountBoundary();
    }
    if (m_library)
        m_library->activateAccountScope(newScope, primary);
    if (m_s.player)
        m_s.player->resetTrackStatus();
    if (m_search)
        m_search->clear();
    if (m_podcasts)
        m_podcasts->configure(m_s.podcasts, accountId);
    if (accountId && m_s.podcasts)
        m_s.podcasts->activateAccount(accountId);

    if (initialScope) {
        spawnWhileAlive(this, [this, newScope]() -> Task<void> {
            // The state may have changed since the task was spawned. Checking sign-in, guest mode
            // and the captured scope again keeps an outdated task from loading for an account that
            // is no longer current.
            if (!authState().is(AuthState::loggedIn) || guestMode())
                co_return;
            if (!m_s.accounts || m_s.accounts->currentAccountScopeID() != newScope)
                co_return;
            // The liked songs start loading before the library is awaited, so both run together.
            // The handle stays invalid when there is no such page, hence the check before awaiting
            // it. A library that is no longer idle is left to the load it already has.
            TaskHandle<void> liked;
            if (m_likedMusic)
                liked = child(m_likedMusic, [](PlaylistPageModel &m) { return m.ensureLoaded(); });
            if (m_library && m_library->isIdle())
                co_await m_library->load();
            if (liked.isValid())
                co_await liked;
        });
        return;
    }
    const bool hadAccount = accountId.has_value();
    // The first account of a start can come after its content showed: that
    // refreshes too, but nothing was switched.
    const bool switched = oldScope.has_value();
    spawnWhileAlive(this, [this, hadAccount, switched]() -> Task<void> {
        // The shared caches are emptied even when the change leaves no account; what follows needs
        // one.
        if (m_s.clearSharedCaches)
            m_s.clearSharedCaches();
        if (!hadAccount)
            co_return;
        if (m_history)
            m_history->reset();
        if (m_s.videoStore)
            m_s.videoStore->resetForAccountChange();
        if (switched)
            qCInfo(lcAuth, "Account switched, refreshing content and current track metadata...");
        else
            qCInfo(lcAuth, "Account resolved after the content showed, refreshing content and current track metadata...");
        // The full refresh gets a task of its own so that the current track's metadata can be
        // fetched alongside it. The video id is copied into the lambda because the track is gone
        // by the time both are awaited.
        QList<TaskHandle<void>> children{
            spawnWhileAlive(this, [this]() -> Task<void> { co_await refreshAllContent(); })};
        if (m_s.player) {
            if (const std::optional<Song> track = m_s.player->currentTrack())
                children << child(m_s.player, [videoId = track->videoId](PlayerServicePort &p) {
                    return p.fetchSongMetadata(videoId);
                });
        }
        co_await awaitAll(children);
    });
}

// Reloads playback once the account has been verified. The track reload is passed true when no
// account is current or its id differs: verified "b" against current "a" gives true, "a" against
// "a" gives false. A current video is reloaded in both cases.
void MainWindowController::handleVerifiedIdentity()
{
    if (!m_s.accounts)
        return;
    const std::optional<QString> verified = m_s.accounts->verifiedAccountId();
    if (!verified)
        return;
    const std::optional<QString> current = currentAccountId();
    if (m_s.player)
        m_s.player->reloadCurrentTrackForIdentitySwitch(!current || *current != *verified);
    if (m_s.videoPlayer && m_s.videoPlayer->hasCurrentVideo())
        m_s.videoPlayer->reloadCurrentVideoForIdentitySwitch();
}

void MainWindowController::handlePodcastsAvailability(Availability oldValue, Availability newValue)
{
    if (newValue == Availability::unavailable && m_navigationSelection == NavigationItem::podcasts)
        setNavigationSelection(NavigationItem::home);
    // Refreshes only when podcasts come back after being unavailable. Reaching available from
    // another value does not trigger a load here.
    if (oldValue == Availability::unavailable && newValue == Availability::available && m_podcasts)
        child(m_podcasts, [](PodcastsPageModel &m) { return m.refresh(); });
}

void MainWindowController::handleLikeBatch(const std::optional<LikeStatusPort::Batch> &batch)
{
    // A batch carries the account it was made for. One that arrives after a switch no longer
    // matches the active account and is dropped whole, so its statuses cannot land on the current
    // track.
    if (!batch || !m_s.likes || batch->accountID != m_s.likes->activeAccountID())
        return;
    for (const LikeStatusPort::Event &event : batch->events) {
        if (m_s.player) {
            const std::optional<Song> track = m_s.player->currentTrack();
            if (track && track->videoId == event.videoId)
                m_s.player->setCurrentTrackLikeStatus(event.status);
        }
    }
}

// Makes the first set of pages. Pages already held are not released, so later replacements go
// through rebuildMusicViewModels. The library scope and the podcast account are not set here
// either; handleAccountScopeChange supplies them.
void MainWindowController::buildInitialViewModels()
{
    PageViewModelFactory *f = m_s.pages;
    if (!f)
        return;
    m_home = f->makeHome(this);
    m_explore = f->makeExplore(this);
    m_search = f->makeSearch(this);
    m_charts = f->makeCharts(this);
    m_moods = f->makeMoodsAndGenres(this);
    m_newReleases = f->makeNewReleases(this);
    m_podcasts = f->makePodcasts(this);
    m_likedMusic = f->makePlaylist(LikedMusicPlaylist::playlist(), this);
    m_library = f->makeLibrary(this);
    m_history = f->makeHistory(this);
    giveSectionPaths();
    mirrorSearchFocus();
}

void MainWindowController::mirrorSearchFocus()
{
    if (!m_search)
        return;
    m_search->setFocusTrigger(m_searchFocusTrigger);
    // The page setting it back clears the window's too.
    connect(m_search, &SearchPageModel::focusTriggerChanged, this, [this, search = m_search] {
        // A replaced search page lives on until its deferred deletion and may still emit.
        // Comparing it with m_search keeps the old page from clearing the trigger meant for the
        // new one.
        if (search == m_search && !search->focusTrigger())
            setSearchFocusTrigger(false);
    });
}

// Liked music is left out because its stack is m_likedMusicPath, which updateDetail and
// pushDestination use directly.
void MainWindowController::giveSectionPaths()
{
    const QList<std::pair<NavigationItem, PageModel *>> pages{
        {NavigationItem::home, m_home},         {NavigationItem::explore, m_explore},
        {NavigationItem::search, m_search},     {NavigationItem::charts, m_charts},
        {NavigationItem::moodsAndGenres, m_moods}, {NavigationItem::newReleases, m_newReleases},
        {NavigationItem::podcasts, m_podcasts}, {NavigationItem::library, m_library},
        {NavigationItem::history, m_history}};
    for (const auto &[item, page] : pages) {
        if (page)
            page->setNavigationPath(m_sectionPaths.value(item));
    }
}

// Swaps all page models for new ones. The members are set to null before the factory is asked, so
// without a factory no member keeps pointing at a page about to be deleted.
void MainWindowController::rebuildMusicViewModels(const std::optional<QString> &accountId)
{
    if (m_s.libraryMutations)
        m_s.libraryMutations->crossAccountBoundary();
    const QList<QObject *> old{m_home, m_explore, m_search, m_charts, m_moods, m_newReleases,
                               m_podcasts, m_likedMusic, m_library, m_history};
    m_home = m_explore = m_charts = m_moods = m_newReleases = nullptr;
    m_search = nullptr;
    m_podcasts = nullptr;
    m_likedMusic = nullptr;
    m_library = nullptr;
    m_history = nullptr;
    if (PageViewModelFactory *f = m_s.pages) {
        m_home = f->makeHome(this);
        m_explore = f->makeExplore(this);
        m_search = f->makeSearch(this);
        m_charts = f->makeCharts(this);
        m_moods = f->makeMoodsAndGenres(this);
        m_newReleases = f->makeNewReleases(this);
        m_podcasts = f->makePodcasts(this);
        if (m_podcasts)
            m_podcasts->configure(m_s.podcasts, accountId);
        m_likedMusic = f->makePlaylist(LikedMusicPlaylist::playlist(), this);
        m_library = f->makeLibrary(this);
        // A scope set earlier went to the previous library page, so the new one has to be given
        // the current scope here.
        if (m_library)
            m_library->activateAccountScope(m_s.accounts ? m_s.accounts->currentAccountScopeID() : std::nullopt,
                                            currentAccountIsPrimary());
        m_history = f->makeHistory(this);
    }
    // The old pages' stacks go with them.
    for (NavigationPath *path : std::as_const(m_sectionPaths))
        path->clear();
    giveSectionPaths();
    mirrorSearchFocus();
    // The old pages go once the views have let go of them.
    for (QObject *model : old) {
        if (model)
            model->deleteLater();
    }
    m_likedMusicPath->clear();
    // The keys are copied first because dropPinnedPath removes entries from m_pinnedPaths while
    // the loop runs.
    const QList<QString> pins = m_pinnedPaths.keys();
    for (const QString &pin : pins)
        dropPinnedPath(pin);
    // The pinned page was made with the previous library model. Dropping it makes updateDetail
    // build another with the new one.
    if (m_pinnedRoot) {
        m_pinnedRoot->deleteLater();
        m_pinnedRoot = nullptr;
        m_pinnedRootId.clear();
    }
    m_contentResetID = QUuid::createUuid();
    emit contentResetIDChanged();
    // Until this call the detail may still wrap an old page. That page still exists, since
    // deleteLater acts only once control is back in the event loop.
    updateDetail();
}

void MainWindowController::normalizeGuestSelections()
{
    // Passes a signed-out state instead of the real one, because in guest mode authState() is
    // still loggedIn. Liked music, Library and History thus all give way to Home.
    if (m_navigationSelection && requiresSignIn(*m_navigationSelection, AuthStatus{AuthState::loggedOut, {}}, false))
        setNavigationSelection(NavigationItem::home);
    if (m_youtubeSelection && needsAccount(*m_youtubeSelection))
        setYoutubeNavigationSelection(YouTubeNavigationItem::home);
    setSelectedPinnedItem(std::nullopt);
}

} // namespace tamro
