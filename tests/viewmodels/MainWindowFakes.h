/*
 * Surrounds a main window controller with fakes whose answers are public fields and whose commands
 * become strings in the shared `Log`. Asynchronous commands go through `Log::work`, which can
 * suspend them on a single gate, so a test can change accounts or state while a refresh is still
 * running. Some setters also emit `changed()`, after storing the new value, to start the
 * controller's reaction. `World` builds the services in dependency order and hands the controller
 * pointers to them; `Pages` makes the page models, which log to the same place.
 */
#pragma once

// Recording stand-ins for the main window's neighbours and page view
// models. Every call lands in one shared log, in order; a page's refresh can
// be held open until the test releases it.

#include "async/SignalAwait.h"
#include "MainWindowController.h"

#include <QObject>
#include <QStringList>

namespace tamro::fakes {

// Separate from `Log` because a signal needs a QObject. The test emits `released` itself.
class Gate : public QObject
{
    Q_OBJECT
signals:
    void released();
};

struct Log
{
    QStringList calls;
    // One gate serves all held names, so a release is not limited to a single page.
    Gate gate;
    // Pages whose work waits for the gate.
    QSet<QString> held;

    // For commands that finish at once; `held` has no effect on them, even when their prefix is
    // listed.
    void add(const QString &call) { calls << call; }
    // `name` is taken by value because the coroutine may outlive the caller's string.
    Task<void> work(QString name)
    {
        add(name);
        // The key is the part before the first dot: with "home" held, "home.refresh" logs its
        // name, waits, then logs "home.refresh.end". Work that isn't held logs no end entry. The
        // set is read once, so removing a name later doesn't free work already waiting.
        if (held.contains(name.section(QLatin1Char('.'), 0, 0))) {
            co_await awaitSignal(&gate, &Gate::released);
            add(name + QStringLiteral(".end"));
        }
    }
    // Returns the calls so far and empties the log, so the next check sees only what came after.
    QStringList take() { return std::exchange(calls, {}); }
};

class Auth : public AuthServicePort
{
public:
    explicit Auth(Log &log) : log(log) {}
    Log &log;
    AuthStatus status{AuthState::loggedOut, {}};
    bool guest = false;
    bool cookieUnavailable = false;
    // Set by the test on its own; `setState` doesn't advance it, so a change of identity needs
    // both.
    quint64 generation = 1;
    bool reauth = false;
    bool cleanup = false;

    AuthStatus state() const override { return status; }
    bool isGuestModeEnabled() const override { return guest; }
    bool isCookieRestoreUnavailable() const override { return cookieUnavailable; }
    quint64 accountIdentityGeneration() const override { return generation; }
    bool needsReauth() const override { return reauth; }
    bool loginCleanupRequired() const override { return cleanup; }

    void setState(AuthState kind, QString token = QStringLiteral("t1"))
    {
        // Only `loggedIn` keeps the token; for other states the argument is ignored. The status
        // must be stored before the signal, because listeners read it through `state()`.
        status = {kind, kind == AuthState::loggedIn ? token : QString()};
        emit changed();
    }
};

class Accounts : public AccountServicePort
{
public:
    explicit Accounts(Log &log) : log(log) {}
    Log &log;
    // The account, its scope and `resolved` are independent here; a test sets the combination it
    // needs, including an account not yet resolved.
    std::optional<UserAccount> account;
    std::optional<QString> scope;
    bool resolved = false;
    int verifiedSequence = 0;
    std::optional<QString> verifiedId;

    std::optional<UserAccount> currentAccount() const override { return account; }
    std::optional<QString> currentAccountScopeID() const override { return scope; }
    bool didCompleteAccountResolution() const override { return resolved; }
    int verifiedIdentitySequence() const override { return verifiedSequence; }
    std::optional<QString> verifiedAccountId() const override { return verifiedId; }
    // Logged only: the account fields stay as they were, as they do after `clearAccounts` and
    // `fetchAccounts`.
    void authenticationIdentityDidChange() override { log.add(QStringLiteral("accounts.identityDidChange")); }
    void clearAccounts() override { log.add(QStringLiteral("accounts.clear")); }
    Task<void> fetchAccounts() override { return log.work(QStringLiteral("accounts.fetch")); }

    // Replaces the account with one that has just these ids. It emits nothing, so a listener
    // learns of it only through a later signal.
    void setAccount(const QString &id, std::optional<QString> brand = std::nullopt)
    {
        UserAccount a;
        a.id = id;
        a.brandId = brand;
        account = a;
    }
};

class Player : public PlayerServicePort
{
public:
    explicit Player(Log &log) : log(log) {}
    Log &log;
    // The side panel is the only one of these that starts true.
    bool lyrics = false, queue = false, sidePanel = true, video = false, mini = false, deferred = false;
    std::optional<QString> pending;
    std::optional<Song> track;
    // Empty until the controller sets a status, which separates "never set" from any status value.
    std::optional<LikeStatus> likeStatus;

    bool showLyrics() const override { return lyrics; }
    bool showQueue() const override { return queue; }
    bool queueIsSidePanel() const override { return sidePanel; }
    bool showVideo() const override { return video; }
    bool shouldHostPlaybackInMiniPlayer() const override { return mini; }
    bool isPendingRestoredLoadDeferred() const override { return deferred; }
    std::optional<QString> pendingPlayVideoId() const override { return pending; }
    std::optional<Song> currentTrack() const override { return track; }
    void setCurrentTrackLikeStatus(LikeStatus status) override
    {
        // The log entry doesn't name the status, so read it from here.
        likeStatus = status;
        log.add(QStringLiteral("player.likeStatus"));
    }
    void clearPlaybackForSignOut() override { log.add(QStringLiteral("player.clearForSignOut")); }
    void clearPlaybackForGuestStartup() override { log.add(QStringLiteral("player.clearForGuest")); }
    void reloadCurrentTrackForAuthDataStoreChange(bool cookieFree) override
    {
        // A bool prints as a digit: true gives "player.reloadDataStore(1)", false gives
        // "player.reloadDataStore(0)".
        log.add(QStringLiteral("player.reloadDataStore(%1)").arg(cookieFree));
    }
    void reloadCurrentTrackForIdentitySwitch(bool invalidates) override
    {
        log.add(QStringLiteral("player.reloadIdentity(%1)").arg(invalidates));
    }
    void resetTrackStatus() override { log.add(QStringLiteral("player.resetTrackStatus")); }
    // The video id ends up in the entry, but the key for holding it is just "player".
    Task<void> fetchSongMetadata(QString videoId) override { return log.work(QStringLiteral("player.metadata.") + videoId); }
};

class VideoPlayer : public VideoPlayerPort
{
public:
    explicit VideoPlayer(Log &log) : log(log) {}
    Log &log;
    // Not cleared by `stop()`, which only logs; the test must change it.
    bool current = false;
    bool hasCurrentVideo() const override { return current; }
    void stop() override { log.add(QStringLiteral("video.stop")); }
    void reloadCurrentVideoForAuthDataStoreChange(bool cookieFree) override
    {
        log.add(QStringLiteral("video.reloadDataStore(%1)").arg(cookieFree));
    }
    void reloadCurrentVideoForIdentitySwitch() override { log.add(QStringLiteral("video.reloadIdentity")); }
};

class VideoStore : public VideoStorePort
{
public:
    explicit VideoStore(Log &log) : log(log) {}
    Log &log;
    void clearNavigationPath() override { log.add(QStringLiteral("videoStore.clearPath")); }
    void resetForAccountChange() override { log.add(QStringLiteral("videoStore.reset")); }
    // This and `refreshHome` share the key "videoStore", so holding one holds both.
    Task<void> refreshGuestContent() override { return log.work(QStringLiteral("videoStore.refreshGuest")); }
    Task<void> refreshHome() override { return log.work(QStringLiteral("videoStore.refreshHome")); }
};

class Podcasts : public PodcastsAvailabilityPort
{
public:
    explicit Podcasts(Log &log) : log(log) {}
    Log &log;
    // Starts as unknown, so a test that needs a settled answer calls `set`. Neither a probe nor a
    // reset changes it.
    Availability value = Availability::unknown;
    Availability availability() const override { return value; }
    void activateAccount(std::optional<QString> id) override
    {
        // A missing id is written as "none", which makes activating without an account visible in
        // the log.
        log.add(QStringLiteral("podcasts.activate(%1)").arg(id.value_or(QStringLiteral("none"))));
    }
    Task<void> probe(std::optional<QString> id) override
    {
        return log.work(QStringLiteral("podcasts.probe(%1)").arg(id.value_or(QStringLiteral("none"))));
    }
    void reset() override { log.add(QStringLiteral("podcasts.reset")); }
    void set(Availability a)
    {
        value = a;
        emit changed();
    }
};

class Likes : public LikeStatusPort
{
public:
    explicit Likes(Log &log) : log(log) {}
    Log &log;
    // Only the latest batch is kept; publishing again replaces it.
    std::optional<Batch> batch;
    QString active = QStringLiteral("primary");
    std::optional<Batch> lastLikeEventBatch() const override { return batch; }
    QString activeAccountID() const override { return active; }
    void clearCache() override { log.add(QStringLiteral("likes.clearCache")); }
    // The account may differ from `active`, for trying an event that belongs to another account.
    void publish(const QString &account, const QString &videoId, LikeStatus status)
    {
        // The fresh UUID sets two batches apart even when account, video and status are the same.
        batch = Batch{account, {Event{videoId, status}}, QUuid::createUuid().toString()};
        emit changed();
    }
};

class LibraryMutations : public LibraryMutationsPort
{
public:
    explicit LibraryMutations(Log &log) : log(log) {}
    Log &log;
    // Shares its "library" prefix with the library page's entries but is never held, because it
    // doesn't go through `work`.
    void crossAccountBoundary() override { log.add(QStringLiteral("library.boundary")); }
};

class WhatsNewProvider : public WhatsNewProviderPort
{
public:
    explicit WhatsNewProvider(Log &log) : log(log) {}
    Log &log;
    std::optional<WhatsNew> remote;
    QList<WhatsNew> fallback;
    int fetches = 0;
    Task<std::optional<WhatsNew>> fetch(WhatsNew::Version version) override
    {
        // Counted before the wait, so a fetch still held is already included.
        ++fetches;
        co_await log.work(QStringLiteral("whatsNew.fetch.") + version.description());
        // Read after the gate, so a value set while the fetch is held is the one returned.
        // `nullopt` stands for no remote notes.
        co_return remote;
    }
    QList<WhatsNew> fallbackCollection() const override { return fallback; }
};

// One class serves the home, explore, charts, moods and new releases pages; only the name tells
// them apart.
class Refreshable : public RefreshablePageModel
{
public:
    Refreshable(Log &log, QString name, QObject *parent) : RefreshablePageModel(parent), log(log), name(std::move(name)) {}
    Log &log;
    // Also the key for `Log::held`: "charts" holds the refresh logged as "charts.refresh".
    QString name;
    Task<void> refresh() override { return log.work(name + QStringLiteral(".refresh")); }
};

class Search : public SearchPageModel
{
public:
    Search(Log &log, QObject *parent) : SearchPageModel(parent), log(log) {}
    Log &log;
    void clear() override { log.add(QStringLiteral("search.clear")); }
};

class PodcastsPage : public PodcastsPageModel
{
public:
    PodcastsPage(Log &log, QObject *parent) : PodcastsPageModel(parent), log(log) {}
    Log &log;
    // Its key is "podcastsPage", apart from the "podcasts" key of the availability fake, so page
    // and probe can be held separately.
    Task<void> refresh() override { return log.work(QStringLiteral("podcastsPage.refresh")); }
    void configure(PodcastsAvailabilityPort *, std::optional<QString> id) override
    {
        log.add(QStringLiteral("podcastsPage.configure(%1)").arg(id.value_or(QStringLiteral("none"))));
    }
};

// Logs loading and refreshing under "liked" whichever playlist it was made for, so the key to hold
// is "liked"; like events are logged under "playlist" instead.
class PlaylistPage : public PlaylistPageModel
{
public:
    PlaylistPage(Log &log, Playlist playlist, QObject *parent) : PlaylistPageModel(parent), log(log), playlist(std::move(playlist)) {}
    Log &log;
    Playlist playlist;
    bool removing = false;
    void handleLikeStatusChange(const LikeStatusPort::Event &event) override
    {
        // Records the video id but not the new status.
        log.add(QStringLiteral("playlist.like.") + event.videoId);
    }
    Task<void> ensureLoaded() override { return log.work(QStringLiteral("liked.ensureLoaded")); }
    bool isRemovingTrack() const override { return removing; }
    Task<bool> performRefresh() override
    {
        co_await log.work(QStringLiteral("liked.refresh"));
        // Reports success every time, once any hold is over.
        co_return true;
    }
};

class LibraryPage : public LibraryPageModel
{
public:
    LibraryPage(Log &log, QObject *parent) : LibraryPageModel(parent), log(log) {}
    Log &log;
    // Fixed by the test: a load held at the gate doesn't make the page busy by itself.
    bool idle = true;
    Task<void> refresh() override { return log.work(QStringLiteral("library.refresh")); }
    void activateAccountScope(std::optional<QString> scope, bool primary) override
    {
        // The primary flag prints as a digit, so the primary account without a scope gives
        // "library.scope(none,1)".
        log.add(QStringLiteral("library.scope(%1,%2)").arg(scope.value_or(QStringLiteral("none"))).arg(primary));
    }
    bool isIdle() const override { return idle; }
    Task<void> load() override { return log.work(QStringLiteral("library.load")); }
};

class HistoryPage : public HistoryPageModel
{
public:
    HistoryPage(Log &log, QObject *parent) : HistoryPageModel(parent), log(log) {}
    Log &log;
    Task<void> load() override { return log.work(QStringLiteral("history.load")); }
    void reset() override { log.add(QStringLiteral("history.reset")); }
};

// Keeps the arguments it was made with, so a test can check which kind, value, library and
// navigation action reached the factory. It logs nothing.
class DestinationPage : public PageModel
{
public:
    DestinationPage(PageKind::Value kind, NavigationDestination value, LibraryPageModel *library,
                    PlayerBarNavigationAction navigation)
        : kind(kind), value(std::move(value)), library(library), navigation(std::move(navigation)) {}
    PageKind::Value kind;
    NavigationDestination value;
    LibraryPageModel *library;
    PlayerBarNavigationAction navigation;
};

// Builds a new page on each call and keeps no pointer to it, so a test reaches a page through
// whoever asked for it. Making a page adds no log entry.
class Pages : public PageViewModelFactory
{
public:
    explicit Pages(Log &log) : log(log) {}
    Log &log;
    RefreshablePageModel *makeHome(QObject *p) override { return new Refreshable(log, QStringLiteral("home"), p); }
    RefreshablePageModel *makeExplore(QObject *p) override { return new Refreshable(log, QStringLiteral("explore"), p); }
    SearchPageModel *makeSearch(QObject *p) override { return new Search(log, p); }
    RefreshablePageModel *makeCharts(QObject *p) override { return new Refreshable(log, QStringLiteral("charts"), p); }
    RefreshablePageModel *makeMoodsAndGenres(QObject *p) override { return new Refreshable(log, QStringLiteral("moods"), p); }
    RefreshablePageModel *makeNewReleases(QObject *p) override { return new Refreshable(log, QStringLiteral("newReleases"), p); }
    PodcastsPageModel *makePodcasts(QObject *p) override { return new PodcastsPage(log, p); }
    PlaylistPageModel *makePlaylist(const Playlist &playlist, QObject *p) override { return new PlaylistPage(log, playlist, p); }
    LibraryPageModel *makeLibrary(QObject *p) override { return new LibraryPage(log, p); }
    HistoryPageModel *makeHistory(QObject *p) override { return new HistoryPage(log, p); }
    PageModel *makeDestination(PageKind::Value kind, const NavigationDestination &value, LibraryPageModel *library,
                               const PlayerBarNavigationAction &navigation, QObject *) override
    {
        return new DestinationPage(kind, value, library, navigation);
    }
};

// Every fake, wired into one set of services.
struct World
{
    // First, because the fakes below keep references to it: it must be built before them and
    // destroyed after them.
    Log log;
    Auth auth{log};
    Accounts accounts{log};
    Player player{log};
    VideoPlayer videoPlayer{log};
    VideoStore videoStore{log};
    Podcasts podcasts{log};
    Likes likes{log};
    LibraryMutations mutations{log};
    WhatsNewProvider whatsNew{log};
    Pages pages{log};

    // The result points into this object and its callbacks capture `this`, so the world must stay
    // in place and outlive the controller that uses it.
    MainWindowController::Services services()
    {
        MainWindowController::Services s;
        s.auth = &auth;
        s.accounts = &accounts;
        s.player = &player;
        s.videoPlayer = &videoPlayer;
        s.videoStore = &videoStore;
        s.podcasts = &podcasts;
        s.likes = &likes;
        s.libraryMutations = &mutations;
        s.whatsNew = &whatsNew;
        s.pages = &pages;
        // The resets and the cache clearing share the log with the ports, so their order against,
        // say, "accounts.clear" can be checked.
        s.resetMusicClientSession = [this] { log.add(QStringLiteral("client.reset")); };
        s.resetVideoClientSession = [this] { log.add(QStringLiteral("videoClient.reset")); };
        s.clearSharedCaches = [this] { log.add(QStringLiteral("caches.clear")); };
        s.configureNowPlaying = [this] { log.add(QStringLiteral("nowPlaying.configure")); };
        // Opening and closing differ only in the digit: "videoWindow(1)" and "videoWindow(0)".
        s.showVideoWindow = [this](bool show) { log.add(QStringLiteral("videoWindow(%1)").arg(show)); };
        return s;
    }
};

} // namespace tamro::fakes
