/*
 * Derives what the main window shows from the states of the service ports, and runs the window's
 * delayed work. The constructor builds the navigation paths and section view models and forwards
 * the ports' changed signals, so values such as content() and rightPanel() are computed on each
 * read instead of being stored. windowAppeared() comes later: it attaches observers that react to
 * single values of a port and starts the keyed tasks, which updateTasks() keys anew whenever the
 * auth or account port changes. The two halves meet in m_failOpenGeneration, which the gate task
 * writes and canRenderAuthenticatedContent() reads.
 */
#include "MainWindowController.h"

#include "commandbar/CommandBarViewModel.h"
#include "platform/localization/FollowLanguage.h"
#include "search/SearchViewModel.h"

#include "playerbar/PlayerBarNavigation.h"

#include "MainWindowTasks.h"

#include "async/DiagnosticsLogger.h"
#include "platform/localization/FollowLanguage.h"
#include "services/settings/SettingsManager.h"

#include <QGuiApplication>
#include <QWindow>

using namespace std::chrono_literals;

namespace tamro {

using namespace mainwindow;


QString MainWindowController::PresentedWhatsNew::id() const
{
    // Both versions are part of the id, so the same notes requested for a different version give a
    // different id.
    return requestedVersion.description() + QStringLiteral("::") + whatsNew.version.description();
}

// The later initialisers read m_o and m_s because the parameters are already moved from, which
// relies on the members' declaration order. The resolver gets functions for the legacy flag and
// the library, so it sees their current values, while the page factory pointer is copied once
// here.
MainWindowController::MainWindowController(Services services, Options options, QObject *parent)
    : QObject(parent)
    , m_s(std::move(services))
    , m_o(std::move(options))
    , m_clock(m_o.clock ? *m_o.clock : Clock::system())
    , m_resolver(DestinationResolver::Context{m_s.pages, [this] { return m_usesLegacyUI; },
                                              [this] { return m_library; }})
{
    m_likedMusicPath = new NavigationPath(m_resolver, this);
    new SidebarReselectWatcher(this, NavigationItem::likedMusic, m_likedMusicPath, m_likedMusicPath);
    for (NavigationItem item : allNavigationItems()) {
        // Liked Music got its path and watcher above and stays out of m_sectionPaths, so
        // sectionNavigationPath() returns null for it.
        if (item == NavigationItem::likedMusic)
            continue;
        auto *path = new NavigationPath(m_resolver, this);
        new SidebarReselectWatcher(this, item, path, path);
        connect(path, &NavigationPath::changed, this, &MainWindowController::updateDetail);
        m_sectionPaths.insert(item, path);
    }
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
    // A sign-in placeholder's texts are its entry's: a new language makes a new one.
    followLanguage(this, &MainWindowController::textsChanged, &MainWindowController::updateDetail);
    // Any window of the app getting focus brings a collapsed sidebar back.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
            // Qt reports a null window when no window of the app has focus; that must not expand
            // the sidebar.
            if (window)
                setAllColumnsVisible(true);
        });
    updateDetail();
    // Before any view binds: the panel's controller changes ahead of its kind.
    connect(this, &MainWindowController::contentChanged, this, &MainWindowController::updateRightPanelViewModel);
    // The connection covers later changes only; this call handles a panel that the player already
    // has open.
    updateRightPanelViewModel();
}

MainWindowController::~MainWindowController()
{
    // A cancelled focus task still runs on past its catch block, where its QPointer check stops it
    // once the controller is gone.
    m_guestRefreshTask.cancel();
    m_searchFocusTask.cancel();
}

// ---- derived values ----

AuthStatus MainWindowController::authState() const
{
    // Without an auth service the window behaves as signed out.
    return m_s.auth ? m_s.auth->state() : AuthStatus{AuthState::loggedOut, {}};
}

bool MainWindowController::guestMode() const
{
    return m_s.auth && m_s.auth->isGuestModeEnabled();
}

// Stamps the probe key and the fail-open mark, so that either stops matching once the identity
// changes.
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

// An account is primary when its brand id is absent or empty; having no account at all is not
// primary.
bool MainWindowController::currentAccountIsPrimary() const
{
    if (!m_s.accounts)
        return false;
    const std::optional<UserAccount> account = m_s.accounts->currentAccount();
    return account && account->brandId.value_or(QString()).isEmpty();
}

// The account normally has to be resolved first. The fail-open mark lifts that for one auth
// generation only: a mark of 4 counts while the generation is 4 and is ignored as soon as it
// becomes 5.
bool MainWindowController::canRenderAuthenticatedContent() const
{
    if (m_o.uiTestMode || accountResolved())
        return true;
    return m_failOpenGeneration && *m_failOpenGeneration == authGeneration();
}

// The order of the checks decides. Unreadable saved sign-in data wins over every auth state, and a
// signed-in user in guest mode falls through to the last line, sharing MainContent with signed-out
// users. That row waits for the startup clean-up, while the signed-in row waits for the account
// instead.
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

// The mini player and the video window take precedence, so the main window gives the player up
// even when signed in. Signed out, it hosts a player only while a video is pending and its
// restored load is not deferred.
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

// Lyrics win when the player reports both lyrics and queue as shown. The legacy flag affects the
// lyrics kind only.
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

// Compares kinds, not controllers, so the many contentChanged signals that leave the kind alone
// keep the panel's controller and its state.
void MainWindowController::updateRightPanelViewModel()
{
    const int kind = rightPanel();
    if (kind == m_rightPanelKind)
        return;
    // Stored before the factory runs, so a contentChanged raised while the controller is being
    // made returns early above.
    m_rightPanelKind = kind;
    QObject *old = m_rightPanelViewModel;
    m_rightPanelViewModel = m_s.makeRightPanel && kind != PageKind::None
                                ? m_s.makeRightPanel(PageKind::Value(kind), this)
                                : nullptr;
    // Deletion is deferred because views can still be bound to the old controller until the signal
    // below has reached them.
    if (old)
        old->deleteLater();
    // The kind can change with no controller on either side, for example from None to a queue
    // panel for which the factory returns null; then there is nothing to announce.
    if (old || m_rightPanelViewModel)
        emit rightPanelViewModelChanged();
}

QString MainWindowController::commandBarTooltip() const
{
    // Translated on each read, so textsChanged is enough to bring the text in a new language.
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

// Set only once the account is resolved, whereas the gate's key below is set only until then, so a
// signed-in user outside guest mode has exactly one of the two.
std::optional<MainWindowController::ProbeKey> MainWindowController::podcastsProbeTaskID() const
{
    if (!authState().is(AuthState::loggedIn) || guestMode() || !accountResolved())
        return std::nullopt;
    // A resolved session without a current account still needs a key, so it is keyed as "primary".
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
    // Set before updateTasks(), which does nothing while the flag is false. It also keeps a second
    // call from attaching the observers again.
    m_appeared = true;
    attachObservers();
    updateTasks();
}

void MainWindowController::contentAppeared()
{
    // The placeholder shown while the sign-in settles is not the UI.
    if (content() == Content::Initializing)
        return;
    qCInfo(lcApp, "MainWindow: UI appeared");
    if (content() == Content::SignedInContent)
        m_hasRenderedAuthenticatedContent = true;
}

// One changed signal stands for a whole port, so each observer reads a single value through its
// getter and passes the old and new value to its handler. The getters hold plain port pointers, so
// the ports have to outlive the observers.
void MainWindowController::attachObservers()
{
    if (AuthServicePort *auth = m_s.auth) {
        m_authStateObserver.observe(auth, &AuthServicePort::changed, [auth] { return auth->state(); },
                                    [this](const AuthStatus &o, const AuthStatus &n) { handleAuthStateChange(o, n); });
        m_guestObserver.observe(auth, &AuthServicePort::changed, [auth] { return auth->isGuestModeEnabled(); },
                                [this](bool, bool n) { handleGuestModeChange(n); });
        m_reauthObserver.observe(auth, &AuthServicePort::changed, [auth] { return auth->needsReauth(); },
                                 [this](bool, bool n) {
                                     // Only the turn to true opens the sheet; the turn back does
                                     // not close it.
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
    // Every delay in this class goes through m_clock, so a clock passed in the options controls
    // them all. Callers catch the CancellationError that ends a wait early.
    co_await m_clock.sleep(duration);
}

void MainWindowController::updateTasks()
{
    if (!m_appeared)
        return;
    // The key is constant because this work depends on neither the sign-in nor the account.
    m_nowPlayingTask.start(0, [this](int) -> Task<void> {
        if (m_s.configureNowPlaying)
            m_s.configureNowPlaying();
        co_return;
    });
    // The service switches to the account before the page model is configured for it. With no
    // account the service is left alone, but the model is still told, with an empty id.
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
        // Cancellation can also arrive once the wait is over, when no exception reports it, so it
        // is checked again before the probe.
        if (isCancelled() || !m_s.podcasts)
            co_return;
        // Passes the real account id, which may be empty, and not the key's "primary".
        co_await m_s.podcasts->probe(currentAccountId());
    });
    m_gateTask.start(accountResolutionGateTaskID(), [this](std::optional<quint64> key) -> Task<void> {
        // A mark belongs to the run that set it, so each new run drops it first, even one with an
        // empty key.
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
        // The state may have moved on during the two seconds. If the wait began with key 7 and the
        // account resolved meanwhile, the key is now empty and nothing happens; if it is still 7,
        // the mark becomes 7 and the signed-in content may show with the account unresolved.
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
    // Presenting a bar that is already open keeps its view model and whatever was typed there.
    if (m_commandBarPresented == presented)
        return;
    if (presented && m_s.pages) {
        // A fresh view model per presentation; the last one stays until
        // replaced, for the bar's fade-out.
        const QPointer<MainWindowController> self(this);
        // The view model is shared and can outlive the controller, so its callbacks check a
        // QPointer before they use it.
        m_commandBarViewModel = m_s.pages->makeCommandBar(
            [self](QString query) -> Task<void> {
                if (self)
                    co_await self->routeCommandBarSearch(std::move(query));
            },
            [self] {
                if (self)
                    self->setCommandBarPresented(false);
            });
        emit commandBarViewModelChanged();
    }
    // Changes after the view model was announced, so the bar never opens on the previous
    // presentation's model. Without a page factory the bar still changes state, but no new model
    // is made.
    m_commandBarPresented = presented;
    emit commandBarPresentedChanged();
}

QObject *MainWindowController::commandBarViewModelObject() const
{
    return m_commandBarViewModel.get();
}

Task<void> MainWindowController::routeCommandBarSearch(QString query)
{
    // Read before the selection changes, since afterwards it would be true in every case. Coming
    // from Home, the route only selects Search; when Search is already selected, its generation
    // also goes up by one, say from 0 to 1, and the signal is sent.
    const bool wasSearch = m_navigationSelection == NavigationItem::search;
    setNavigationSelection(NavigationItem::search);
    if (wasSearch) {
        m_reselectGenerations[NavigationItem::search] = m_reselectGenerations.value(NavigationItem::search) + 1;
        emit reselectGenerationChanged(NavigationItem::search);
    }
    if (auto *search = qobject_cast<SearchViewModel *>(m_search)) {
        // Filter and query are in place before the search starts. A query of only spaces is
        // trimmed to an empty one, which clears the field and starts no search.
        search->setSelectedFilter(SearchViewModel::All);
        const QString trimmed = query.trimmed();
        search->setQuery(trimmed);
        if (!trimmed.isEmpty())
            search->searchImmediately();
    }
    setCommandBarPresented(false);
    // Replaces a focus request that is still waiting, so quick repeated searches leave one pending
    // delay.
    m_searchFocusTask.cancel();
    m_searchFocusTask = spawn([this, self = QPointer<MainWindowController>(this)]() -> Task<void> {
        if (!self)
            co_return;
        try {
            co_await sleep(std::chrono::milliseconds(100));
        } catch (const CancellationError &) {
            // Focus is still asked for.
        }
        // The controller may have been destroyed during the wait, so it is checked again here.
        if (self)
            setSearchFocusTrigger(true);
    });
    co_return;
}

void MainWindowController::openCommandBar()
{
    // setCommandBarPresented() does not check this itself, so the callers that open the bar have
    // to.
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

// The search model learns of the value before the signal goes out. Asking for focus while the
// trigger is still true does nothing; it has to return to false first.
void MainWindowController::setSearchFocusTrigger(bool trigger)
{
    if (m_searchFocusTrigger == trigger)
        return;
    m_searchFocusTrigger = trigger;
    if (m_search)
        m_search->setFocusTrigger(trigger);
    emit searchFocusTriggerChanged();
}

// Until this is set, content() keeps signed-out and guest users on the Initializing placeholder.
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
    // Stored before the signals, because content, panel kind and the resolver's function all read
    // it. With lyrics open, contentChanged then swaps the panel between Lyrics and SimpleLyrics.
    m_usesLegacyUI = legacy;
    // The legacy UI has no command bar, so one that is open is closed with the switch.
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
    // The awaited work uses this controller's members, so the task is spawned with the controller
    // as its owner.
    spawnWhileAlive(this, [this]() -> Task<void> { co_await presentCurrentWhatsNew(false); });
}

void MainWindowController::requestHomeRefresh()
{
    spawnWhileAlive(this, [this]() -> Task<void> { co_await refreshActiveHome(); });
}

} // namespace tamro
