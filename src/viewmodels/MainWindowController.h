#pragma once

// The main window's state and decisions: what the window shows for each
// sign-in state, the section view models and their refreshes, the reaction
// to identity changes, What's New, and the sections' navigation. It outlives
// the window's views; MainWindow.qml only lays out and binds.

#include "async/ChangeObserver.h"
#include "async/Clock.h"
#include "async/KeyedTask.h"
#include "models/NavigationItem.h"
#include "models/video/YouTubeNavigationItem.h"
#include "video/YouTubeContentController.h"
#include "video/YouTubeSidebarModel.h"
#include "MainWindowServices.h"
#include "NavigationPath.h"
#include "PageModels.h"
#include "WhatsNewSheetModel.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QUuid>

#include <functional>
#include <optional>

namespace tamro {

class SettingsManager;

class MainWindowController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application shell")
    Q_PROPERTY(Content content READ content NOTIFY contentChanged)
    Q_PROPERTY(bool hostsPlayer READ hostsPlayer NOTIFY contentChanged)
    Q_PROPERTY(QString playerHostVideoId READ playerHostVideoId NOTIFY contentChanged)
    Q_PROPERTY(QString contentResetID READ contentResetID NOTIFY contentResetIDChanged)
    Q_PROPERTY(bool videoMode READ videoMode NOTIFY contentChanged)
    Q_PROPERTY(tamro::YouTubeContentController *videoContent READ videoContent CONSTANT)
    // The video mode's sidebar list.
    Q_PROPERTY(tamro::YouTubeSidebarModel *videoSidebar READ videoSidebar CONSTANT)
    Q_PROPERTY(tamro::PageEntry *detailRoot READ detailRoot NOTIFY detailChanged)
    Q_PROPERTY(tamro::NavigationPath *detailPath READ detailPath NOTIFY detailChanged)
    Q_PROPERTY(bool detailKeepsStack READ detailKeepsStack NOTIFY detailChanged)
    Q_PROPERTY(QString detailPlaceholder READ detailPlaceholder NOTIFY detailChanged)
    Q_PROPERTY(int rightPanel READ rightPanel NOTIFY contentChanged)
    Q_PROPERTY(QObject *rightPanelViewModel READ rightPanelViewModel NOTIFY rightPanelViewModelChanged)
    Q_PROPERTY(bool supportsCommandBarUI READ supportsCommandBarUI NOTIFY contentChanged)
    Q_PROPERTY(bool commandBarPresented READ commandBarPresented WRITE setCommandBarPresented
                   NOTIFY commandBarPresentedChanged)
    Q_PROPERTY(QString commandBarTooltip READ commandBarTooltip NOTIFY textsChanged)
    // This presentation's command bar; made anew each time the bar is shown.
    Q_PROPERTY(QObject *commandBarViewModel READ commandBarViewModelObject NOTIFY commandBarViewModelChanged)
    Q_PROPERTY(bool showLoginSheet READ showLoginSheet WRITE setShowLoginSheet NOTIFY showLoginSheetChanged)
    Q_PROPERTY(bool whatsNewPresented READ whatsNewPresented NOTIFY whatsNewChanged)
    Q_PROPERTY(tamro::WhatsNewSheetModel *whatsNewSheetModel READ whatsNewSheetModel NOTIFY whatsNewChanged)
    Q_PROPERTY(bool allColumnsVisible READ allColumnsVisible WRITE setAllColumnsVisible
                   NOTIFY allColumnsVisibleChanged)
    Q_PROPERTY(bool searchFocusTrigger READ searchFocusTrigger WRITE setSearchFocusTrigger
                   NOTIFY searchFocusTriggerChanged)
    Q_PROPERTY(QString signInUnavailableTitle READ signInUnavailableTitle NOTIFY textsChanged)
    Q_PROPERTY(QString signInUnavailableMessage READ signInUnavailableMessage NOTIFY textsChanged)
    Q_PROPERTY(int minimumWidth READ minimumWidth CONSTANT)
    Q_PROPERTY(int minimumHeight READ minimumHeight CONSTANT)

public:
    // The main content comes in two rows: signed in, and everything else
    // (signed out, signing in, guest). A switch between them rebuilds it.
    enum class Content { SignInUnavailable, Initializing, SignedInContent, MainContent };
    Q_ENUM(Content)

    // Every member may be null: the window skips what needs an absent one.
    struct Services
    {
        AuthServicePort *auth = nullptr;
        AccountServicePort *accounts = nullptr;
        PlayerServicePort *player = nullptr;
        VideoPlayerPort *videoPlayer = nullptr;
        VideoStorePort *videoStore = nullptr;
        PodcastsAvailabilityPort *podcasts = nullptr;
        LikeStatusPort *likes = nullptr;
        LibraryMutationsPort *libraryMutations = nullptr;
        WhatsNewProviderPort *whatsNew = nullptr;
        PageViewModelFactory *pages = nullptr;
        SettingsManager *settings = nullptr;
        // The clients' per-account session state.
        std::function<void()> resetMusicClientSession;
        std::function<void()> resetVideoClientSession;
        // The shared response cache, then the clients' network disk cache.
        std::function<void()> clearSharedCaches;
        std::function<void()> configureNowPlaying;
        // Shows (true) or closes the music player's video window.
        std::function<void(bool)> showVideoWindow;
        // The controller of a right-hand panel of that kind (lyrics), owned
        // by `parent`; null for a kind without one.
        std::function<QObject *(PageKind::Value kind, QObject *parent)> makeRightPanel;
    };

    struct Options
    {
        Clock *clock = nullptr;
        // Holds the What's New markers; written on the main thread only.
        QSettings *defaults = nullptr;
        WhatsNew::Version runningVersion;
        bool uiTestMode = false;
    };

    struct PresentedWhatsNew
    {
        WhatsNew whatsNew;
        WhatsNew::Version requestedVersion;
        QString id() const;
    };

    struct ProbeKey
    {
        quint64 authGeneration = 0;
        QString accountID;
        friend bool operator==(const ProbeKey &, const ProbeKey &) = default;
    };

    MainWindowController(Services services, Options options, QObject *parent = nullptr);
    ~MainWindowController() override;
    // What it was built with; the composition root's test reads it.
    const Services &services() const { return m_s; }
    const Options &options() const { return m_o; }

    // The window's content came on screen: observers attach and the tasks
    // start. Later calls do nothing.
    Q_INVOKABLE void windowAppeared();
    // The content shown now came on screen.
    Q_INVOKABLE void contentAppeared();

    // What the window shows.
    Content content() const;
    bool hostsPlayer() const;
    QString playerHostVideoId() const;
    QString contentResetID() const { return m_contentResetID.toString(QUuid::WithoutBraces); }
    bool videoMode() const;
    PageEntry *detailRoot() const { return m_detailRoot; }
    NavigationPath *detailPath() const { return m_detailPath; }
    // The page shown keeps a stack of pushed pages (Liked Music, a pin).
    bool detailKeepsStack() const { return m_detailKeepsStack; }
    QString detailPlaceholder() const;
    int rightPanel() const;
    // The controller of the panel rightPanel() names, made when the kind
    // changes and dropped with it.
    QObject *rightPanelViewModel() const { return m_rightPanelViewModel; }
    bool supportsCommandBarUI() const;
    bool canRenderAuthenticatedContent() const;
    QString commandBarTooltip() const;
    QString signInUnavailableTitle() const;
    QString signInUnavailableMessage() const;
    int minimumWidth() const { return 980; }
    int minimumHeight() const { return 600; }

    // Window state.
    bool commandBarPresented() const { return m_commandBarPresented; }
    void setCommandBarPresented(bool presented);
    Q_INVOKABLE void openCommandBar();
    CommandBarViewModel *commandBarViewModel() const { return m_commandBarViewModel.get(); }
    QObject *commandBarViewModelObject() const;
    // The command bar's search route: Search selected (a second time pops it
    // to its root), the query run on the search page, the bar closed, then
    // the field focused.
    Task<void> routeCommandBarSearch(QString query);
    bool showLoginSheet() const { return m_showLoginSheet; }
    void setShowLoginSheet(bool show);
    bool allColumnsVisible() const { return m_allColumnsVisible; }
    void setAllColumnsVisible(bool visible);
    bool searchFocusTrigger() const { return m_searchFocusTrigger; }
    void setSearchFocusTrigger(bool trigger);
    bool hasRenderedAuthenticatedContent() const { return m_hasRenderedAuthenticatedContent; }
    std::optional<quint64> accountResolutionFailOpenGeneration() const { return m_failOpenGeneration; }
    void setDidCompleteStartupPlaybackCleanup(bool done);
    void setUsesLegacyUI(bool legacy);

    // Requests of the menus and the app.
    void requestCommandBar();
    Q_INVOKABLE void requestWhatsNew();
    void requestHomeRefresh();

    // What's New.
    bool whatsNewPresented() const { return m_whatsNewToPresent.has_value(); }
    const std::optional<PresentedWhatsNew> &whatsNewToPresent() const { return m_whatsNewToPresent; }
    // The sheet's model of whatsNewToPresent(); null while none is presented.
    WhatsNewSheetModel *whatsNewSheetModel() const { return m_whatsNewSheetModel; }
    // The sheet's own dismiss: records the version as presented.
    Q_INVOKABLE void dismissWhatsNew();
    // Closed any other way: nothing is recorded.
    Q_INVOKABLE void closeWhatsNewSheet();
    static QString whatsNewMarkerKey(const WhatsNew::Version &version);

    // Sections and navigation.
    std::optional<NavigationItem> navigationSelection() const { return m_navigationSelection; }
    void setNavigationSelection(std::optional<NavigationItem> item);
    std::optional<YouTubeNavigationItem> youtubeNavigationSelection() const { return m_youtubeSelection; }
    void setYoutubeNavigationSelection(std::optional<YouTubeNavigationItem> item);
    // The video mode's root; set once, before the windows load.
    YouTubeContentController *videoContent() const { return m_videoContent; }
    void setVideoContent(YouTubeContentController *content);
    YouTubeSidebarModel *videoSidebar() const { return m_videoSidebar; }
    // Set once, before the window is shown; the window owns it.
    void setVideoSidebar(YouTubeSidebarModel *sidebar);
    const std::optional<SidebarPinnedItem> &selectedPinnedItem() const { return m_selectedPin; }
    void setSelectedPinnedItem(std::optional<SidebarPinnedItem> pin);
    // A click on a sidebar row: selects it, or re-selects the current one.
    void clickSection(NavigationItem item);
    void clickPinnedItem(const SidebarPinnedItem &pin);
    Q_INVOKABLE void clickSection(const QString &rawValue);
    void reselectNavigationItem(NavigationItem item);
    void reselectPinnedItem(const SidebarPinnedItem &pin);
    int reselectGeneration(NavigationItem item) const { return m_reselectGenerations.value(item); }
    void setCommittedRemovalGenerations(const QHash<QString, quint64> &generations);
    // The view model of the sign-in placeholders; set once, before they show.
    void setSignInRequiredModel(QObject *model) { m_signInRequiredModel = model; }
    QObject *signInRequiredModel() const { return m_signInRequiredModel; }
    // A playlist page's playlist was deleted.
    Q_INVOKABLE void playlistDeleted();
    // The video sidebar's selected row was clicked again.
    Q_INVOKABLE void reselectVideoSection();
    static bool requiresSignIn(NavigationItem item, const AuthStatus &state, bool guestMode);
    bool requiresSignIn(NavigationItem item) const;
    // The stack of the page shown, Liked Music's or the selected pin's.
    void pushDestination(const NavigationDestination &value);
    NavigationPath *likedMusicNavigationPath() const { return m_likedMusicPath; }
    // The stack of a section page (every section but Liked Music).
    NavigationPath *sectionNavigationPath(NavigationItem item) const { return m_sectionPaths.value(item); }
    NavigationPath *pinnedNavigationPath(const QString &pinId) const { return m_pinnedPaths.value(pinId); }
    const DestinationResolver &destinations() const { return m_resolver; }

    // The section view models.
    RefreshablePageModel *homeViewModel() const { return m_home; }
    RefreshablePageModel *exploreViewModel() const { return m_explore; }
    SearchPageModel *searchViewModel() const { return m_search; }
    RefreshablePageModel *chartsViewModel() const { return m_charts; }
    RefreshablePageModel *moodsAndGenresViewModel() const { return m_moods; }
    RefreshablePageModel *newReleasesViewModel() const { return m_newReleases; }
    PodcastsPageModel *podcastsViewModel() const { return m_podcasts; }
    PlaylistPageModel *likedMusicViewModel() const { return m_likedMusic; }
    LibraryPageModel *libraryViewModel() const { return m_library; }
    HistoryPageModel *historyViewModel() const { return m_history; }

    // The running guest refresh, if any.
    const TaskHandle<void> &guestRefreshTask() const { return m_guestRefreshTask; }
    std::optional<ProbeKey> podcastsProbeTaskID() const;
    std::optional<quint64> accountResolutionGateTaskID() const;

    // Refreshes; public for the tests that drive them directly.
    Task<void> refreshActiveHome();
    void scheduleGuestContentRefresh();
    Task<void> refreshGuestContent();
    // Home, Explore and the library; `pagesMadeForTheAccount`: the pages were
    // made after the account was known, so one that loaded on its own keeps it.
    Task<void> refreshAuthenticatedContent(bool pagesMadeForTheAccount = false);
    Task<void> refreshAllContent();
    Task<bool> waitForAuthenticatedRefreshReadiness(quint64 authGeneration);
    Task<void> presentCurrentWhatsNew(bool respectingPresentedVersions);

    // Moves the selections off what a guest cannot see.
    void normalizeGuestSelections();

signals:
    // Its texts in a new language.
    void textsChanged();
    void contentChanged();
    void rightPanelViewModelChanged();
    void contentResetIDChanged();
    void detailChanged();
    void commandBarPresentedChanged();
    void commandBarViewModelChanged();
    void showLoginSheetChanged();
    void whatsNewChanged();
    void allColumnsVisibleChanged();
    void searchFocusTriggerChanged();
    void navigationSelectionChanged();
    void reselectGenerationChanged(tamro::NavigationItem item);

private:
    AuthStatus authState() const;
    bool guestMode() const;
    quint64 authGeneration() const;
    bool accountResolved() const;
    std::optional<QString> currentAccountId() const;
    bool currentAccountIsPrimary() const;
    void resetClients();

    void attachObservers();
    void updateTasks();
    void updateDetail();
    void updateRightPanelViewModel();
    void buildInitialViewModels();
    void rebuildMusicViewModels(const std::optional<QString> &accountId);
    void replaceViewModels();
    void handleAuthStateChange(const AuthStatus &oldState, const AuthStatus &newState);
    void handleGuestModeChange(bool guestModeEnabled);
    void handleAccountScopeChange(const std::optional<QString> &oldScope, const std::optional<QString> &newScope);
    void handleVerifiedIdentity();
    void handlePodcastsAvailability(PodcastsAvailabilityPort::Availability oldValue,
                                    PodcastsAvailabilityPort::Availability newValue);
    void handleLikeBatch(const std::optional<LikeStatusPort::Batch> &batch);
    void dropPinnedPath(const QString &pinId);
    void giveSectionPaths();
    // The search page reads the focus request from its own model.
    void mirrorSearchFocus();
    bool whatsNewMarked(const WhatsNew::Version &version) const;
    Task<void> sleep(Duration duration);

    Services m_s;
    Options m_o;
    Clock &m_clock;
    DestinationResolver m_resolver;
    bool m_appeared = false;

    // Window state.
    bool m_showLoginSheet = false;
    bool m_commandBarPresented = false;
    std::shared_ptr<CommandBarViewModel> m_commandBarViewModel;
    bool m_usesLegacyUI = false;
    int m_rightPanelKind = PageKind::None;
    QPointer<QObject> m_rightPanelViewModel;
    bool m_didCompleteStartupCleanup = false;
    std::optional<PresentedWhatsNew> m_whatsNewToPresent;
    QPointer<WhatsNewSheetModel> m_whatsNewSheetModel;
    std::optional<SidebarPinnedItem> m_selectedPin;
    QUuid m_contentResetID = QUuid::createUuid();
    TaskHandle<void> m_guestRefreshTask;
    std::optional<quint64> m_failOpenGeneration;
    bool m_hasRenderedAuthenticatedContent = false;
    bool m_allColumnsVisible = true;
    bool m_searchFocusTrigger = false;
    std::optional<NavigationItem> m_navigationSelection;
    std::optional<YouTubeNavigationItem> m_youtubeSelection = YouTubeNavigationItem::home;
    YouTubeContentController *m_videoContent = nullptr;
    YouTubeSidebarModel *m_videoSidebar = nullptr;
    QHash<NavigationItem, int> m_reselectGenerations;
    QHash<QString, quint64> m_committedRemovals;
    QPointer<QObject> m_signInRequiredModel;

    RefreshablePageModel *m_home = nullptr;
    RefreshablePageModel *m_explore = nullptr;
    SearchPageModel *m_search = nullptr;
    RefreshablePageModel *m_charts = nullptr;
    RefreshablePageModel *m_moods = nullptr;
    RefreshablePageModel *m_newReleases = nullptr;
    PodcastsPageModel *m_podcasts = nullptr;
    PlaylistPageModel *m_likedMusic = nullptr;
    LibraryPageModel *m_library = nullptr;
    HistoryPageModel *m_history = nullptr;

    NavigationPath *m_likedMusicPath = nullptr;
    QHash<NavigationItem, NavigationPath *> m_sectionPaths;
    QHash<QString, NavigationPath *> m_pinnedPaths;
    // The selected pin's root page, made when first shown.
    PageEntry *m_pinnedRoot = nullptr;
    QString m_pinnedRootId;
    PageEntry *m_detailRoot = nullptr;
    NavigationPath *m_detailPath = nullptr;
    bool m_detailKeepsStack = false;

    ChangeObserver<AuthStatus> m_authStateObserver;
    ChangeObserver<bool> m_guestObserver;
    ChangeObserver<bool> m_reauthObserver;
    ChangeObserver<bool> m_cleanupObserver;
    ChangeObserver<bool> m_showVideoObserver;
    ChangeObserver<std::optional<QString>> m_scopeObserver;
    ChangeObserver<int> m_verifiedObserver;
    ChangeObserver<PodcastsAvailabilityPort::Availability> m_availabilityObserver;
    ChangeObserver<std::optional<LikeStatusPort::Batch>> m_likeBatchObserver;

    KeyedTask<int> m_nowPlayingTask;
    KeyedTask<std::optional<QString>> m_accountTask;
    KeyedTask<std::optional<ProbeKey>> m_probeTask;
    KeyedTask<std::optional<quint64>> m_gateTask;
    TaskHandle<void> m_searchFocusTask;
};

} // namespace tamro
