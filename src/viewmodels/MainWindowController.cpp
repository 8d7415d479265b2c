#include "MainWindowController.h"

#include "async/DiagnosticsLogger.h"
#include "services/settings/SettingsManager.h"

#include <QGuiApplication>
#include <QWindow>

using namespace std::chrono_literals;

namespace tamro {

namespace {

using Availability = PodcastsAvailabilityPort::Availability;

// Spawns `call` on a view model that may go away before the task starts.
template<class Model, class Call>
TaskHandle<void> child(Model *model, Call call)
{
    return spawn([model = QPointer<Model>(model), call]() -> Task<void> {
        if (model)
            co_await call(*model);
    });
}

// A task group: every child was spawned first; each is awaited in turn, and
// none is cancelled by the group.
Task<void> awaitAll(QList<TaskHandle<void>> children)
{
    for (const TaskHandle<void> &handle : children) {
        try {
            co_await handle;
        } catch (const std::exception &) {
            // A page reports its own failures.
        }
    }
}

} // namespace

QString MainWindowController::PresentedWhatsNew::id() const
{
    return requestedVersion.description() + QStringLiteral("::") + whatsNew.version.description();
}

MainWindowController::MainWindowController(Services services, Options options, QObject *parent)
    : QObject(parent)
    , m_s(std::move(services))
    , m_o(std::move(options))
    , m_clock(m_o.clock ? *m_o.clock : Clock::system())
    , m_resolver(DestinationResolver::Context{m_s.pages, [this] { return m_usesLegacyUI; },
                                              [this] { return m_library; }})
{
    m_likedMusicPath = new NavigationPath(m_resolver, this);
    buildInitialViewModels();
    connect(m_likedMusicPath, &NavigationPath::changed, this, &MainWindowController::updateDetail);
    if (m_s.settings)
        connect(m_s.settings, &SettingsManager::appSourceChanged, this, [this] {
            emit contentChanged();
            updateDetail();
        });
    if (m_s.auth)
        connect(m_s.auth, &AuthServicePort::changed, this, &MainWindowController::contentChanged);
    if (m_s.accounts)
        connect(m_s.accounts, &AccountServicePort::changed, this, &MainWindowController::contentChanged);
    if (m_s.player)
        connect(m_s.player, &PlayerServicePort::changed, this, &MainWindowController::contentChanged);
    if (m_s.auth)
        connect(m_s.auth, &AuthServicePort::changed, this, &MainWindowController::updateDetail);
    // Any window of the app getting focus brings a collapsed sidebar back.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
            if (window)
                setAllColumnsVisible(true);
        });
    updateDetail();
}

MainWindowController::~MainWindowController()
{
    m_guestRefreshTask.cancel();
    m_searchFocusTask.cancel();
}

// ---- derived values ----

AuthStatus MainWindowController::authState() const
{
    return m_s.auth ? m_s.auth->state() : AuthStatus{AuthState::loggedOut, {}};
}

bool MainWindowController::guestMode() const
{
    return m_s.auth && m_s.auth->isGuestModeEnabled();
}

quint64 MainWindowController::authGeneration() const
{
    return m_s.auth ? m_s.auth->accountIdentityGeneration() : 0;
}

bool MainWindowController::accountResolved() const
{
    return m_s.accounts && m_s.accounts->didCompleteAccountResolution();
}

std::optional<QString> MainWindowController::currentAccountId() const
{
    if (!m_s.accounts)
        return std::nullopt;
    const std::optional<UserAccount> account = m_s.accounts->currentAccount();
    return account ? std::optional<QString>(account->id) : std::nullopt;
}

bool MainWindowController::currentAccountIsPrimary() const
{
    if (!m_s.accounts)
        return false;
    const std::optional<UserAccount> account = m_s.accounts->currentAccount();
    return account && account->brandId.value_or(QString()).isEmpty();
}

bool MainWindowController::canRenderAuthenticatedContent() const
{
    if (m_o.uiTestMode || accountResolved())
        return true;
    return m_failOpenGeneration && *m_failOpenGeneration == authGeneration();
}

MainWindowController::Content MainWindowController::content() const
{
    if (m_s.auth && m_s.auth->isCookieRestoreUnavailable())
        return Content::SignInUnavailable;
    const AuthStatus state = authState();
    if (state.is(AuthState::initializing))
        return Content::Initializing;
    if (state.is(AuthState::loggedIn) && !guestMode())
        return canRenderAuthenticatedContent() ? Content::SignedInContent : Content::Initializing;
    return m_didCompleteStartupCleanup ? Content::MainContent : Content::Initializing;
}

bool MainWindowController::hostsPlayer() const
{
    if (m_s.auth && m_s.auth->isCookieRestoreUnavailable())
        return false;
    const PlayerServicePort *player = m_s.player;
    if (player && (player->shouldHostPlaybackInMiniPlayer() || player->showVideo()))
        return false;
    if (authState().is(AuthState::loggedIn))
        return true;
    return player && !player->isPendingRestoredLoadDeferred() && player->pendingPlayVideoId().has_value();
}

QString MainWindowController::playerHostVideoId() const
{
    return m_s.player ? m_s.player->pendingPlayVideoId().value_or(QString()) : QString();
}

bool MainWindowController::videoMode() const
{
    return m_s.settings && m_s.settings->appSource() == AppSource::video;
}

bool MainWindowController::supportsCommandBarUI() const
{
    return !m_usesLegacyUI && !videoMode() && authState().is(AuthState::loggedIn) && !guestMode();
}

int MainWindowController::rightPanel() const
{
    if (!m_s.player)
        return PageKind::None;
    if (m_s.player->showLyrics())
        return m_usesLegacyUI ? PageKind::SimpleLyrics : PageKind::Lyrics;
    if (m_s.player->showQueue())
        return m_s.player->queueIsSidePanel() ? PageKind::QueueSidePanel : PageKind::QueuePopup;
    return PageKind::None;
}

QString MainWindowController::commandBarTooltip() const
{
    return tr("Open Command Bar (Ctrl+K)");
}

QString MainWindowController::signInUnavailableTitle() const
{
    return tr("Sign-In Temporarily Unavailable");
}

QString MainWindowController::signInUnavailableMessage() const
{
    return tr("Tamro could not read saved sign-in data. Retry to restore your session.");
}

std::optional<MainWindowController::ProbeKey> MainWindowController::podcastsProbeTaskID() const
{
    if (!authState().is(AuthState::loggedIn) || guestMode() || !accountResolved())
        return std::nullopt;
    return ProbeKey{authGeneration(), currentAccountId().value_or(QStringLiteral("primary"))};
}

std::optional<quint64> MainWindowController::accountResolutionGateTaskID() const
{
    if (!authState().is(AuthState::loggedIn) || guestMode() || accountResolved())
        return std::nullopt;
    return authGeneration();
}

// ---- appearance, observers and tasks ----

void MainWindowController::windowAppeared()
{
    if (m_appeared)
        return;
    m_appeared = true;
    attachObservers();
    updateTasks();
}

void MainWindowController::contentAppeared()
{
    qCInfo(lcApp, "MainWindow: UI appeared");
    if (content() == Content::SignedInContent)
        m_hasRenderedAuthenticatedContent = true;
}

void MainWindowController::attachObservers()
{
    if (AuthServicePort *auth = m_s.auth) {
        m_authStateObserver.observe(auth, &AuthServicePort::changed, [auth] { return auth->state(); },
                                    [this](const AuthStatus &o, const AuthStatus &n) { handleAuthStateChange(o, n); });
        m_guestObserver.observe(auth, &AuthServicePort::changed, [auth] { return auth->isGuestModeEnabled(); },
                                [this](bool, bool n) { handleGuestModeChange(n); });
        m_reauthObserver.observe(auth, &AuthServicePort::changed, [auth] { return auth->needsReauth(); },
                                 [this](bool, bool n) {
                                     if (n)
                                         setShowLoginSheet(true);
                                 });
        m_cleanupObserver.observe(auth, &AuthServicePort::changed, [auth] { return auth->loginCleanupRequired(); },
                                  [this](bool, bool n) {
                                      if (!n)
                                          return;
                                      if (m_s.player)
                                          m_s.player->reloadCurrentTrackForAuthDataStoreChange(true);
                                      if (m_s.videoPlayer)
                                          m_s.videoPlayer->reloadCurrentVideoForAuthDataStoreChange(true);
                                  });
    }
    if (PlayerServicePort *player = m_s.player) {
        m_showVideoObserver.observe(player, &PlayerServicePort::changed, [player] { return player->showVideo(); },
                                    [this](bool, bool n) {
                                        qCDebug(lcPlayer, "showVideo onChange triggered: %d", int(n));
                                        if (m_s.showVideoWindow)
                                            m_s.showVideoWindow(n);
                                    });
    }
    if (AccountServicePort *accounts = m_s.accounts) {
        m_scopeObserver.observe(accounts, &AccountServicePort::changed,
                                [accounts] { return accounts->currentAccountScopeID(); },
                                [this](const std::optional<QString> &o, const std::optional<QString> &n) {
                                    handleAccountScopeChange(o, n);
                                });
        m_verifiedObserver.observe(accounts, &AccountServicePort::changed,
                                   [accounts] { return accounts->verifiedIdentitySequence(); },
                                   [this](int, int) { handleVerifiedIdentity(); });
    }
    if (PodcastsAvailabilityPort *podcasts = m_s.podcasts) {
        m_availabilityObserver.observe(podcasts, &PodcastsAvailabilityPort::changed,
                                       [podcasts] { return podcasts->availability(); },
                                       [this](Availability o, Availability n) { handlePodcastsAvailability(o, n); });
    }
    if (LikeStatusPort *likes = m_s.likes) {
        m_likeBatchObserver.observe(likes, &LikeStatusPort::changed, [likes] { return likes->lastLikeEventBatch(); },
                                    [this](const auto &, const auto &n) { handleLikeBatch(n); });
    }
    // The keyed tasks follow every change of what their keys read.
    if (m_s.auth)
        connect(m_s.auth, &AuthServicePort::changed, this, &MainWindowController::updateTasks);
    if (m_s.accounts)
        connect(m_s.accounts, &AccountServicePort::changed, this, &MainWindowController::updateTasks);
}

Task<void> MainWindowController::sleep(Duration duration)
{
    co_await m_clock.sleep(duration);
}

void MainWindowController::updateTasks()
{
    if (!m_appeared)
        return;
    m_nowPlayingTask.start(0, [this](int) -> Task<void> {
        if (m_s.configureNowPlaying)
            m_s.configureNowPlaying();
        co_return;
    });
    m_accountTask.start(currentAccountId(), [this](std::optional<QString> id) -> Task<void> {
        if (id && m_s.podcasts)
            m_s.podcasts->activateAccount(id);
        if (m_podcasts)
            m_podcasts->configure(m_s.podcasts, id);
        co_return;
    });
    m_probeTask.start(podcastsProbeTaskID(), [this](std::optional<ProbeKey> key) -> Task<void> {
        if (!key)
            co_return;
        try {
            co_await sleep(200ms);
        } catch (const CancellationError &) {
            co_return;
        }
        if (isCancelled() || !m_s.podcasts)
            co_return;
        co_await m_s.podcasts->probe(currentAccountId());
    });
    m_gateTask.start(accountResolutionGateTaskID(), [this](std::optional<quint64> key) -> Task<void> {
        if (m_failOpenGeneration) {
            m_failOpenGeneration.reset();
            emit contentChanged();
        }
        if (!key)
            co_return;
        try {
            co_await sleep(2s);
        } catch (const CancellationError &) {
            co_return;
        }
        const std::optional<quint64> now = accountResolutionGateTaskID();
        if (now && *now == *key) {
            m_failOpenGeneration = *key;
            emit contentChanged();
        }
    });
}

// ---- window state ----

void MainWindowController::setCommandBarPresented(bool presented)
{
    if (m_commandBarPresented == presented)
        return;
    m_commandBarPresented = presented;
    emit commandBarPresentedChanged();
}

void MainWindowController::openCommandBar()
{
    if (supportsCommandBarUI())
        setCommandBarPresented(true);
}

void MainWindowController::setShowLoginSheet(bool show)
{
    if (m_showLoginSheet == show)
        return;
    m_showLoginSheet = show;
    emit showLoginSheetChanged();
}

void MainWindowController::setAllColumnsVisible(bool visible)
{
    if (m_allColumnsVisible == visible)
        return;
    m_allColumnsVisible = visible;
    emit allColumnsVisibleChanged();
}

void MainWindowController::setSearchFocusTrigger(bool trigger)
{
    if (m_searchFocusTrigger == trigger)
        return;
    m_searchFocusTrigger = trigger;
    emit searchFocusTriggerChanged();
}

void MainWindowController::setDidCompleteStartupPlaybackCleanup(bool done)
{
    if (m_didCompleteStartupCleanup == done)
        return;
    m_didCompleteStartupCleanup = done;
    emit contentChanged();
}

void MainWindowController::setUsesLegacyUI(bool legacy)
{
    if (m_usesLegacyUI == legacy)
        return;
    m_usesLegacyUI = legacy;
    if (legacy)
        setCommandBarPresented(false);
    emit contentChanged();
    updateDetail();
}

void MainWindowController::requestCommandBar()
{
    if (supportsCommandBarUI())
        setCommandBarPresented(true);
}

void MainWindowController::requestWhatsNew()
{
    spawn([this]() -> Task<void> { co_await presentCurrentWhatsNew(false); });
}

void MainWindowController::requestHomeRefresh()
{
    spawn([this]() -> Task<void> { co_await refreshActiveHome(); });
}

// ---- identity changes ----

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
    if (m_s.accounts)
        m_s.accounts->authenticationIdentityDidChange();
    switch (newState.kind) {
    case Case::initializing:
        return;
    case Case::loggingIn:
        setShowLoginSheet(true);
        return;
    case Case::loggedOut: {
        m_hasRenderedAuthenticatedContent = false;
        const bool needsReauth = m_s.auth && m_s.auth->needsReauth();
        const bool failedSignIn = oldState.is(Case::loggedOut) || oldState.is(Case::loggingIn);
        if (failedSignIn && !needsReauth) {
            normalizeGuestSelections();
            if (m_s.accounts)
                m_s.accounts->clearAccounts();
            return;
        }
        if (oldState.is(Case::loggedIn) && !needsReauth) {
            if (m_s.player)
                m_s.player->clearPlaybackForSignOut();
            if (m_s.videoPlayer)
                m_s.videoPlayer->stop();
        }
        resetClients();
        rebuildMusicViewModels(std::nullopt);
        if (m_s.videoStore)
            m_s.videoStore->resetForAccountChange();
        if (m_s.podcasts)
            m_s.podcasts->reset();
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
        spawn([this]() -> Task<void> { co_await presentCurrentWhatsNew(true); });
    if (freshSignIn) {
        const quint64 generation = authGeneration();
        spawn([this, generation]() -> Task<void> {
            if (co_await waitForAuthenticatedRefreshReadiness(generation))
                co_await refreshAuthenticatedContent();
        });
    }
}

void MainWindowController::handleGuestModeChange(bool guestModeEnabled)
{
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
    spawn([this]() -> Task<void> {
        if (m_s.accounts)
            co_await m_s.accounts->fetchAccounts();
        co_await refreshAuthenticatedContent();
    });
}

void MainWindowController::handleAccountScopeChange(const std::optional<QString> &oldScope,
                                                     const std::optional<QString> &newScope)
{
    const std::optional<QString> accountId = currentAccountId();
    const bool primary = currentAccountIsPrimary();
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
        spawn([this, newScope]() -> Task<void> {
            if (!authState().is(AuthState::loggedIn) || guestMode())
                co_return;
            if (!m_s.accounts || m_s.accounts->currentAccountScopeID() != newScope)
                co_return;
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
    spawn([this, hadAccount]() -> Task<void> {
        if (m_s.clearSharedCaches)
            m_s.clearSharedCaches();
        if (!hadAccount)
            co_return;
        if (m_history)
            m_history->reset();
        if (m_s.videoStore)
            m_s.videoStore->resetForAccountChange();
        qCInfo(lcAuth, "Account switched, refreshing content and current track metadata...");
        QList<TaskHandle<void>> children{spawn([this]() -> Task<void> { co_await refreshAllContent(); })};
        if (m_s.player) {
            if (const std::optional<Song> track = m_s.player->currentTrack())
                children << child(m_s.player, [videoId = track->videoId](PlayerServicePort &p) {
                    return p.fetchSongMetadata(videoId);
                });
        }
        co_await awaitAll(children);
    });
}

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
    if (oldValue == Availability::unavailable && newValue == Availability::available && m_podcasts)
        child(m_podcasts, [](PodcastsPageModel &m) { return m.refresh(); });
}

void MainWindowController::handleLikeBatch(const std::optional<LikeStatusPort::Batch> &batch)
{
    if (!batch || !m_s.likes || batch->accountID != m_s.likes->activeAccountID())
        return;
    for (const LikeStatusPort::Event &event : batch->events) {
        if (m_s.player) {
            const std::optional<Song> track = m_s.player->currentTrack();
            if (track && track->videoId == event.videoId)
                m_s.player->setCurrentTrackLikeStatus(event.status);
        }
        if (m_navigationSelection != NavigationItem::likedMusic && m_likedMusic)
            m_likedMusic->handleLikeStatusChange(event);
    }
}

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
}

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
        if (m_library)
            m_library->activateAccountScope(m_s.accounts ? m_s.accounts->currentAccountScopeID() : std::nullopt,
                                            currentAccountIsPrimary());
        m_history = f->makeHistory(this);
    }
    // The old pages go once the views have let go of them.
    for (QObject *model : old) {
        if (model)
            model->deleteLater();
    }
    m_likedMusicPath->clear();
    const QList<QString> pins = m_pinnedPaths.keys();
    for (const QString &pin : pins)
        dropPinnedPath(pin);
    if (m_pinnedRoot) {
        m_pinnedRoot->deleteLater();
        m_pinnedRoot = nullptr;
        m_pinnedRootId.clear();
    }
    m_contentResetID = QUuid::createUuid();
    emit contentResetIDChanged();
    updateDetail();
}

void MainWindowController::normalizeGuestSelections()
{
    if (m_navigationSelection && requiresSignIn(*m_navigationSelection, AuthStatus{AuthState::loggedOut, {}}, false))
        setNavigationSelection(NavigationItem::home);
    if (m_youtubeSelection && needsAccount(*m_youtubeSelection))
        setYoutubeNavigationSelection(YouTubeNavigationItem::home);
    setSelectedPinnedItem(std::nullopt);
}

// ---- refreshes ----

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
        try {
            co_await refreshGuestContent();
        } catch (const CancellationError &) {
        }
        if (!isCancelled())
            m_guestRefreshTask = {};
    });
}

Task<void> MainWindowController::refreshGuestContent()
{
    // One page after the other; a cancelled refresh stops before its next
    // step, so it never reaches pages of a newer identity.
    for (RefreshablePageModel *page : {m_home, m_explore, m_charts, m_moods, m_newReleases}) {
        if (isCancelled())
            co_return;
        if (QPointer<RefreshablePageModel> guard(page); guard)
            co_await guard->refresh();
    }
    if (isCancelled())
        co_return;
    if (m_s.videoStore)
        co_await m_s.videoStore->refreshGuestContent();
    if (isCancelled())
        co_return;
    if (m_s.podcasts)
        m_s.podcasts->activateAccount(std::nullopt);
    const bool podcastsIncluded = !m_s.podcasts || m_s.podcasts->availability() != Availability::unavailable;
    if (podcastsIncluded && m_podcasts)
        co_await m_podcasts->refresh();
}

Task<void> MainWindowController::refreshAuthenticatedContent()
{
    QList<TaskHandle<void>> children;
    if (m_home)
        children << child(m_home, [](RefreshablePageModel &m) { return m.refresh(); });
    if (m_explore)
        children << child(m_explore, [](RefreshablePageModel &m) { return m.refresh(); });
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
    co_return this->authGeneration() == authGeneration;
}

// ---- What's New ----

QString MainWindowController::whatsNewMarkerKey(const WhatsNew::Version &version)
{
    return QStringLiteral("com.tamro.whatsNew.presented.") + version.description();
}

bool MainWindowController::whatsNewMarked(const WhatsNew::Version &version) const
{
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
    m_whatsNewToPresent = PresentedWhatsNew{*result, version};
    emit whatsNewChanged();
}

void MainWindowController::dismissWhatsNew()
{
    if (!m_whatsNewToPresent)
        return;
    if (m_o.defaults)
        m_o.defaults->setValue(whatsNewMarkerKey(m_whatsNewToPresent->requestedVersion), true);
    closeWhatsNewSheet();
}

void MainWindowController::closeWhatsNewSheet()
{
    if (!m_whatsNewToPresent)
        return;
    m_whatsNewToPresent.reset();
    emit whatsNewChanged();
}

// ---- sections and navigation ----

bool MainWindowController::requiresSignIn(NavigationItem item, const AuthStatus &state, bool guest)
{
    switch (item) {
    case NavigationItem::likedMusic:
    case NavigationItem::library:
    case NavigationItem::history:
        return state.is(AuthState::loggedIn) ? guest : true;
    default:
        return false;
    }
}

bool MainWindowController::requiresSignIn(NavigationItem item) const
{
    return requiresSignIn(item, authState(), guestMode());
}

void MainWindowController::setNavigationSelection(std::optional<NavigationItem> item)
{
    if (m_navigationSelection == item)
        return;
    m_navigationSelection = item;
    emit navigationSelectionChanged();
    // Any writer selecting a section leaves the pinned item.
    if (item)
        setSelectedPinnedItem(std::nullopt);
    updateDetail();
}

void MainWindowController::setYoutubeNavigationSelection(std::optional<YouTubeNavigationItem> item)
{
    if (m_youtubeSelection == item)
        return;
    m_youtubeSelection = item;
    emit navigationSelectionChanged();
}

void MainWindowController::setSelectedPinnedItem(std::optional<SidebarPinnedItem> pin)
{
    const std::optional<QString> oldId = m_selectedPin ? std::optional(m_selectedPin->id()) : std::nullopt;
    const std::optional<QString> newId = pin ? std::optional(pin->id()) : std::nullopt;
    if (m_selectedPin == pin)
        return;
    m_selectedPin = std::move(pin);
    if (oldId && oldId != newId) {
        dropPinnedPath(*oldId);
        if (m_pinnedRoot) {
            m_pinnedRoot->deleteLater();
            m_pinnedRoot = nullptr;
            m_pinnedRootId.clear();
        }
    }
    emit navigationSelectionChanged();
    updateDetail();
}

void MainWindowController::clickSection(NavigationItem item)
{
    if (!m_selectedPin && m_navigationSelection == item) {
        reselectNavigationItem(item);
        return;
    }
    setNavigationSelection(item);
    setSelectedPinnedItem(std::nullopt);
}

void MainWindowController::clickSection(const QString &rawValue)
{
    if (const std::optional<NavigationItem> item = fromRawValue<NavigationItem>(rawValue))
        clickSection(*item);
}

void MainWindowController::clickPinnedItem(const SidebarPinnedItem &pin)
{
    if (m_selectedPin && m_selectedPin->id() == pin.id()) {
        reselectPinnedItem(pin);
        return;
    }
    setNavigationSelection(std::nullopt);
    setSelectedPinnedItem(pin);
}

void MainWindowController::reselectNavigationItem(NavigationItem item)
{
    m_reselectGenerations[item] = m_reselectGenerations.value(item) + 1;
    emit reselectGenerationChanged(item);
    if (item == NavigationItem::likedMusic)
        m_likedMusicPath->clear();
    if (item != NavigationItem::search)
        return;
    m_searchFocusTask.cancel();
    m_searchFocusTask = spawn([this]() -> Task<void> {
        try {
            co_await sleep(100ms);
        } catch (const CancellationError &) {
            // Focus is still asked for.
        }
        setSearchFocusTrigger(true);
    });
}

void MainWindowController::reselectPinnedItem(const SidebarPinnedItem &pin)
{
    if (NavigationPath *path = m_pinnedPaths.value(pin.id()))
        path->clear();
}

void MainWindowController::setCommittedRemovalGenerations(const QHash<QString, quint64> &generations)
{
    for (auto it = generations.cbegin(); it != generations.cend(); ++it) {
        const auto old = m_committedRemovals.constFind(it.key());
        if (old == m_committedRemovals.cend() || *old != it.value())
            dropPinnedPath(it.key());
    }
    m_committedRemovals = generations;
}

void MainWindowController::dropPinnedPath(const QString &pinId)
{
    if (NavigationPath *path = m_pinnedPaths.take(pinId)) {
        path->deleteLater();
        updateDetail();
    }
}

void MainWindowController::playlistDeleted()
{
    setSelectedPinnedItem(std::nullopt);
    setNavigationSelection(NavigationItem::home);
}

void MainWindowController::reselectVideoSection()
{
    if (m_s.videoStore)
        m_s.videoStore->clearNavigationPath();
}

void MainWindowController::pushDestination(const NavigationDestination &value)
{
    if (m_selectedPin) {
        NavigationPath *&path = m_pinnedPaths[m_selectedPin->id()];
        if (!path) {
            path = new NavigationPath(m_resolver, this);
            connect(path, &NavigationPath::changed, this, &MainWindowController::updateDetail);
        }
        path->push(value);
        updateDetail();
        return;
    }
    if (m_navigationSelection == NavigationItem::likedMusic && !requiresSignIn(NavigationItem::likedMusic))
        m_likedMusicPath->push(value);
}

QString MainWindowController::detailPlaceholder() const
{
    if (videoMode() || m_selectedPin || m_navigationSelection)
        return {};
    return tr("Select an item from the sidebar");
}

void MainWindowController::updateDetail()
{
    PageEntry *root = nullptr;
    NavigationPath *path = nullptr;
    const auto sectionEntry = [this](PageKind::Value kind, QObject *model) -> PageEntry * {
        if (!model)
            return nullptr;
        if (m_detailRoot && m_detailRoot->kind() == kind && m_detailRoot->viewModel() == model)
            return m_detailRoot;
        return new PageEntry(kind, model, this);
    };
    const PageKind::Value playlistKind = m_usesLegacyUI ? PageKind::SimplePlaylistDetail : PageKind::PlaylistDetail;
    if (videoMode()) {
        root = nullptr;
    } else if (m_selectedPin) {
        if (!m_pinnedRoot || m_pinnedRootId != m_selectedPin->id() || m_pinnedRoot->kind() != playlistKind) {
            if (m_pinnedRoot)
                m_pinnedRoot->deleteLater();
            PlaylistPageModel *model =
                m_s.pages ? m_s.pages->makePlaylist(m_selectedPin->playlistRoute(), nullptr) : nullptr;
            m_pinnedRoot = new PageEntry(playlistKind, model, this);
            m_pinnedRootId = m_selectedPin->id();
        }
        root = m_pinnedRoot;
        path = m_pinnedPaths.value(m_selectedPin->id());
    } else if (m_navigationSelection) {
        const NavigationItem item = *m_navigationSelection;
        if (requiresSignIn(item)) {
            const QString title = tr("Sign in to use %1").arg(displayName(item));
            if (m_detailRoot && m_detailRoot->kind() == PageKind::SignInRequired && m_detailRoot->title() == title)
                root = m_detailRoot;
            else
                root = new PageEntry(PageKind::SignInRequired, nullptr, this, title,
                                     tr("Tamro works without login for public browsing, search, and playback. "
                                        "Sign in to access personal music collections."));
        } else {
            switch (item) {
            case NavigationItem::home: root = sectionEntry(PageKind::Home, m_home); break;
            case NavigationItem::explore: root = sectionEntry(PageKind::Explore, m_explore); break;
            case NavigationItem::search: root = sectionEntry(PageKind::Search, m_search); break;
            case NavigationItem::charts: root = sectionEntry(PageKind::Charts, m_charts); break;
            case NavigationItem::moodsAndGenres: root = sectionEntry(PageKind::MoodsAndGenres, m_moods); break;
            case NavigationItem::newReleases: root = sectionEntry(PageKind::NewReleases, m_newReleases); break;
            case NavigationItem::podcasts: root = sectionEntry(PageKind::Podcasts, m_podcasts); break;
            case NavigationItem::likedMusic:
                root = sectionEntry(playlistKind, m_likedMusic);
                path = root ? m_likedMusicPath : nullptr;
                break;
            case NavigationItem::library: root = sectionEntry(PageKind::Library, m_library); break;
            case NavigationItem::history: root = sectionEntry(PageKind::History, m_history); break;
            }
        }
    }
    if (root == m_detailRoot && path == m_detailPath)
        return;
    PageEntry *previous = m_detailRoot;
    m_detailRoot = root;
    m_detailPath = path;
    if (previous && previous != root && previous != m_pinnedRoot)
        previous->deleteLater();
    emit detailChanged();
}

} // namespace tamro
