/*
 * Tests MainWindowController as a QtTest suite with fake services and a hand-driven clock, so that
 * sign-in, account changes, navigation and timed waits run without network or real time. A test
 * usually builds a Fixture, writes fields of the fake world, then tells the controller through a
 * setter or an emitted changed(). Work done inside that call shows in the log at once, while work
 * started as a task shows only after drain() or a clock advance. Checks compare the window's
 * getters or the log of service calls, where take() returns and empties the entries and calls only
 * reads them. Many expectations are exact lists, so the order of calls inside the controller is
 * part of what is fixed here.
 */
#include "MainWindowFakes.h"

#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "services/settings/SettingsManager.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tamro;
using namespace std::chrono_literals;
using Content = MainWindowController::Content;

namespace {

// Parses the version with the same WhatsNew::Version::parse that the Fixture uses for the app's
// version, so a suffix such as "-beta" is read alike on both sides of the match.
WhatsNew notes(const QString &version, const QString &title = {})
{
    WhatsNew whatsNew;
    whatsNew.version = WhatsNew::Version::parse(version);
    whatsNew.title = title;
    return whatsNew;
}

// Runs every posted task resumption.
void drain(ManualClock &clock)
{
    // Advancing by zero runs what is due now without moving the time, so a drain doesn't use up
    // any of the delays measured below. The event loop turn can make further resumptions ready,
    // and the second advance runs those.
    clock.advance(0ms);
    QCoreApplication::processEvents();
    clock.advance(0ms);
}

} // namespace

// QtTest calls the private slots one by one and feeds a slot from the rows of its _data twin. The
// class has no data members, so nothing carries over from one slot to the next.
class TestMainWindow : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // Members are destroyed in reverse order, so the directory has to stay first: the settings
        // file inside it is then closed before the directory is removed, and the clock and world
        // outlive the window that uses them.
        QTemporaryDir dir;
        // An INI file of its own keeps the user's real settings out of the test and lets allKeys()
        // list just what was written during it.
        QSettings defaults{dir.filePath(QStringLiteral("d.ini")), QSettings::IniFormat};
        ManualClock clock;
        fakes::World world;
        // Held by pointer so that a test can destroy the controller while the clock and the fakes
        // live on.
        std::unique_ptr<MainWindowController> window;

        // Brings the window to its settled start: the tasks begun by windowAppeared() are run,
        // then their log entries are thrown away, so a test sees only the calls it causes itself.
        explicit Fixture(bool uiTest = false, const QString &version = QStringLiteral("1.4.0"))
        {
            MainWindowController::Options o{&clock, &defaults, WhatsNew::Version::parse(version), uiTest};
            window = std::make_unique<MainWindowController>(world.services(), o);
            window->windowAppeared();
            drain(clock);
            world.log.take();
        }
        ~Fixture()
        {
            // The held names go first, otherwise a released task could stop again at its next held
            // step. The release and drain let waiting tasks go on, and the last drain runs
            // whatever is still posted once the window is gone.
            world.log.held.clear();
            emit world.log.gate.released();
            drain(clock);
            window.reset();
            drain(clock);
        }
        void signIn()
        {
            // Generation and account are in place before setState() announces the sign-in, because
            // the controller reads them while it reacts: freshSignIn() finds acc1 in the calls
            // made inside that very step. The accounts stay unresolved unless a test sets
            // resolved.
            world.auth.generation++;
            world.accounts.setAccount(QStringLiteral("acc1"));
            world.auth.setState(AuthState::loggedIn);
        }
    };

private slots:
    // The rows fix the precedence of the inputs, not only single cases: several of them set a
    // lower-ranking input to a value that would give another result if it were looked at first.
    void contentRows_data()
    {
        QTest::addColumn<bool>("cookieUnavailable");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("guest");
        QTest::addColumn<bool>("resolved");
        QTest::addColumn<bool>("cleanup");
        QTest::addColumn<bool>("uiTest");
        QTest::addColumn<Content>("content");
        // The state travels through an int column, so contentRows() casts it back to AuthState.
        const int in = int(AuthState::loggedIn), out = int(AuthState::loggedOut);
        // Signed in, resolved and cleaned up would give SignedInContent; the unreadable cookies
        // outrank all of that.
        QTest::newRow("cookies unreadable wins") << true << in << false << true << true << false << Content::SignInUnavailable;
        QTest::newRow("initializing") << false << int(AuthState::initializing) << false << true << true << false << Content::Initializing;
        // The clean-up is still false here, so a resolved sign-in doesn't wait for it. The next
        // row has it true and still initializes, because resolution is what counts when signed in.
        QTest::newRow("signed in, resolved") << false << in << false << true << false << false << Content::SignedInContent;
        QTest::newRow("signed in, unresolved") << false << in << false << false << true << false << Content::Initializing;
        // The UI test option stands in for resolution: the accounts are unresolved and the
        // clean-up is open, yet the content shows.
        QTest::newRow("signed in, unresolved, UI test") << false << in << false << false << false << true << Content::SignedInContent;
        // State and resolution alone would give SignedInContent. The guest flag is weighed before
        // them and puts the window on the path that waits for the clean-up.
        QTest::newRow("guest before clean-up") << false << in << true << true << false << false << Content::Initializing;
        QTest::newRow("guest after clean-up") << false << in << true << false << true << false << Content::MainContent;
        QTest::newRow("signed out after clean-up") << false << out << false << false << true << false << Content::MainContent;
        // Signing in counts as not signed in yet, so it waits for the clean-up just as a guest
        // does.
        QTest::newRow("signing in before clean-up") << false << int(AuthState::loggingIn) << false << false << false << false << Content::Initializing;
    }
    void contentRows()
    {
        QFETCH(bool, cookieUnavailable);
        QFETCH(int, state);
        QFETCH(bool, guest);
        QFETCH(bool, resolved);
        QFETCH(bool, cleanup);
        QFETCH(bool, uiTest);
        QFETCH(Content, content);
        Fixture f(uiTest);
        f.world.auth.cookieUnavailable = cookieUnavailable;
        f.world.auth.status = {AuthState(state), {}};
        f.world.auth.guest = guest;
        f.world.accounts.resolved = resolved;
        // Set on the window because this flag is the window's own; the other inputs belong to the
        // fake services.
        f.window->setDidCompleteStartupPlaybackCleanup(cleanup);
        QCOMPARE(f.window->content(), content);
    }

    // Signed in, the player is hosted unless the video is shown or the mini player has it. Signed
    // out, it takes a pending load that isn't deferred.
    void playerHost_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("deferred");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("showVideo");
        QTest::addColumn<bool>("mini");
        QTest::addColumn<bool>("hosted");
        QTest::newRow("signed out, pending load") << false << false << true << false << false << true;
        QTest::newRow("signed out, deferred load") << false << true << true << false << false << false;
        QTest::newRow("signed out, nothing pending") << false << false << false << false << false << false;
        // The load is deferred and nothing is pending, which would both rule the player out when
        // signed out.
        QTest::newRow("signed in") << true << true << false << false << false << true;
        QTest::newRow("video shown") << true << false << true << true << false << false;
        QTest::newRow("hosted in mini player") << true << false << true << false << true << false;
    }
    void playerHost()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, deferred);
        QFETCH(bool, pending);
        QFETCH(bool, showVideo);
        QFETCH(bool, mini);
        QFETCH(bool, hosted);
        Fixture f;
        // These fields are written without changed(), so hostsPlayer() has to work from what the
        // services hold at the time of the call and not from a copy taken at the last signal.
        f.world.auth.status = {signedIn ? AuthState::loggedIn : AuthState::loggedOut, {}};
        f.world.player.deferred = deferred;
        f.world.player.pending = pending ? std::optional(QStringLiteral("v1")) : std::nullopt;
        f.world.player.video = showVideo;
        f.world.player.mini = mini;
        QCOMPARE(f.window->hostsPlayer(), hosted);
        // Repeated for every row, including those that were just hosted: unreadable cookies take
        // the player away whatever the rest says.
        f.world.auth.cookieUnavailable = true;
        QVERIFY(!f.window->hostsPlayer());
    }

    void requiresSignIn()
    {
        using A = AuthState;
        // The loop runs over allNavigationItems(), so a newly added section is expected to work
        // signed out until it is listed in personal.
        for (NavigationItem item : allNavigationItems()) {
            const bool personal = item == NavigationItem::likedMusic || item == NavigationItem::library
                                  || item == NavigationItem::history;
            for (A state : {A::initializing, A::loggedOut, A::loggingIn})
                QCOMPARE(MainWindowController::requiresSignIn(item, {state, {}}, false), personal);
            QCOMPARE(MainWindowController::requiresSignIn(item, {A::loggedIn, {}}, false), false);
            // The last argument brings the need for a sign-in back although the state is loggedIn.
            // The sections that aren't personal stay open in both cases.
            QCOMPARE(MainWindowController::requiresSignIn(item, {A::loggedIn, {}}, true), personal);
        }
    }

    void detailView()
    {
        Fixture f;
        // With nothing selected there is a hint and no root page. This differs from the end of
        // this test, where a section is selected but its page can't be made, and the hint is
        // empty.
        QCOMPARE(f.window->detailPlaceholder(), QStringLiteral("Select an item from the sidebar"));
        QVERIFY(!f.window->detailRoot());
        f.window->setNavigationSelection(NavigationItem::library);
        // The fixture starts signed out, so the personal section is replaced by a sign-in page.
        // That page keeps no navigation stack and takes the section's name into its title.
        QCOMPARE(f.window->detailRoot()->kind(), int(PageKind::SignInRequired));
        QVERIFY(!f.window->detailKeepsStack());
        QCOMPARE(f.window->detailRoot()->title(), QStringLiteral("Sign in to use Library"));
        f.window->setNavigationSelection(NavigationItem::search);
        QCOMPARE(f.window->detailRoot()->kind(), int(PageKind::Search));
        // The page shows the window's own search model and not a new one; reselection() relies on
        // this to pass the focus request along.
        QCOMPARE(f.window->detailRoot()->viewModel(), f.window->searchViewModel());
        // A pin wins over the section; its root is a playlist page on its route.
        Album album;
        album.id = QStringLiteral("MPREb_1");
        album.title = QStringLiteral("An album");
        f.window->setSelectedPinnedItem(SidebarPinnedItem{album});
        QCOMPARE(f.window->detailRoot()->kind(), int(PageKind::PlaylistDetail));
        // The cast is unchecked. QCOMPARE leaves the function when it fails, so the kind test just
        // above keeps a page of another type from reaching it.
        auto *page = static_cast<fakes::PlaylistPage *>(f.window->detailRoot()->viewModel());
        QCOMPARE(page->playlist.id, QStringLiteral("MPREb_1"));
        // A page with an empty slot draws nothing.
        fakes::World bare;
        MainWindowController::Services s = bare.services();
        s.pages = nullptr;
        // Shares the clock of f but gets its own world, no settings store and no version. It is
        // declared after both, so it is destroyed before them.
        MainWindowController empty(s, {&f.clock, nullptr, {}, false});
        empty.setNavigationSelection(NavigationItem::home);
        QVERIFY(!empty.detailRoot());
        QVERIFY(empty.detailPlaceholder().isEmpty());
    }

    void videoRoutes_data()
    {
        QTest::addColumn<int>("route");
        QTest::addColumn<int>("kind");
        QTest::newRow("watch") << int(YouTubeRoute::Case::watch) << int(PageKind::VideoWatch);
        QTest::newRow("channel") << int(YouTubeRoute::Case::channel) << int(PageKind::VideoChannel);
        QTest::newRow("playlist") << int(YouTubeRoute::Case::playlist) << int(PageKind::VideoPlaylist);
    }
    void videoRoutes()
    {
        QFETCH(int, route);
        QFETCH(int, kind);
        YouTubeVideo video;
        video.videoId = QStringLiteral("v1");
        // The last branch takes whatever is neither watch nor channel, so a new row in the data
        // needs a branch here too, or it would be tested as a playlist.
        const YouTubeRoute value = route == int(YouTubeRoute::Case::watch) ? YouTubeRoute::watch(video)
                                   : route == int(YouTubeRoute::Case::channel) ? YouTubeRoute::channel(QStringLiteral("UC1"))
                                                                                : YouTubeRoute::playlist(QStringLiteral("PL1"));
        // The legacy flag makes no difference for video routes, unlike for playlists, where
        // destinations() expects another page kind.
        for (bool legacy : {false, true}) {
            const DestinationPage page = resolveDestination(value, legacy);
            QCOMPARE(int(page.kind), kind);
            QVERIFY(!page.carriesLibrary);
            // The page has to carry the route unchanged. std::get throws std::bad_variant_access
            // if the resolver had turned it into another type.
            QCOMPARE(std::get<YouTubeRoute>(page.value), value);
        }
        // The route on top pushed again is a second entry.
        DestinationResolver resolver(DestinationResolver::Context{});
        NavigationPath path(resolver);
        path.push(value);
        path.push(value);
        QCOMPARE(path.depth(), 2);
        QCOMPARE(static_cast<PageEntry *>(path.entries().last())->kind(), kind);
    }

    // First checks the pure mapping from destination to page kind, then what a real window does
    // with pushed destinations.
    void destinations()
    {
        Playlist mood;
        mood.id = QStringLiteral("FEmusic_moods_and_genres_category_ggMPOg1uX1");
        mood.title = QStringLiteral("Chill");
        // The id alone marks this playlist as a mood. It is split after the category prefix:
        // "FEmusic_moods_and_genres_category" becomes the browse id, the underscore is dropped and
        // "ggMPOg1uX1" becomes the params. The title is kept.
        DestinationPage page = resolveDestination(mood, false);
        QCOMPARE(page.kind, PageKind::MoodCategoryDetail);
        const auto &category = std::get<MoodCategory>(page.value);
        QCOMPARE(category.browseId, QStringLiteral("FEmusic_moods_and_genres_category"));
        QCOMPARE(category.params, std::optional<QString>(QStringLiteral("ggMPOg1uX1")));
        QCOMPARE(category.title, QStringLiteral("Chill"));

        Playlist explicitMood;
        explicitMood.id = QStringLiteral("VLPL123");
        // This id has no mood prefix and would open a playlist page, as the plain playlist below
        // shows. An endpoint set on the playlist decides instead, and its own browse id is used.
        explicitMood.moodCategoryEndpoint = MoodCategoryEndpoint{QStringLiteral("FEmusic_x"), QStringLiteral("p")};
        QCOMPARE(resolveDestination(explicitMood, false).kind, PageKind::MoodCategoryDetail);
        QCOMPARE(std::get<MoodCategory>(resolveDestination(explicitMood, false).value).browseId, QStringLiteral("FEmusic_x"));

        Playlist plain;
        plain.id = QStringLiteral("VLPL123");
        QCOMPARE(resolveDestination(plain, false).kind, PageKind::PlaylistDetail);
        QCOMPARE(resolveDestination(plain, true).kind, PageKind::SimplePlaylistDetail);

        ArtistSeeAllDestination seeAll;
        // The page type of the endpoint picks the target, and playlist leads to the empty page.
        // The variable ends this sequence as artist, which the last push of this test depends on.
        seeAll.endpoint.pageType = ShelfMoreEndpoint::PageType::playlist;
        QCOMPARE(resolveDestination(seeAll, false).kind, PageKind::Empty);
        seeAll.endpoint.pageType = ShelfMoreEndpoint::PageType::discography;
        QCOMPARE(resolveDestination(seeAll, false).kind, PageKind::ArtistDiscography);
        seeAll.endpoint.pageType = ShelfMoreEndpoint::PageType::artist;
        QCOMPARE(resolveDestination(seeAll, false).kind, PageKind::ArtistEpisodesList);
        QCOMPARE(resolveDestination(TopSongsDestination{}, false).carriesLibrary, false);

        // Two pushes of one artist build two pages, each with its own model
        // and the window's library.
        Fixture f;
        // Liked Music is one of the sections that need a sign-in, so the fixture is signed in
        // before destinations are pushed there.
        f.signIn();
        f.world.accounts.resolved = true;
        f.window->setNavigationSelection(NavigationItem::likedMusic);
        Artist artist;
        artist.id = QStringLiteral("UC1");
        f.window->pushDestination(artist);
        f.window->pushDestination(artist);
        const QList<QObject *> entries = f.window->likedMusicNavigationPath()->entries();
        QCOMPARE(entries.size(), 2);
        auto *a = static_cast<PageEntry *>(entries[0]);
        auto *b = static_cast<PageEntry *>(entries[1]);
        QCOMPARE(a->kind(), int(PageKind::ArtistDetail));
        // The null checks come first in the chain, so two missing models don't count as a pair.
        QVERIFY(a->viewModel() && b->viewModel() && a->viewModel() != b->viewModel());
        QCOMPARE(static_cast<fakes::DestinationPage *>(a->viewModel())->library, f.window->libraryViewModel());
        // An empty page gets no model.
        f.window->pushDestination(seeAll.endpoint.pageType == ShelfMoreEndpoint::PageType::artist
                                      ? NavigationDestination(ArtistSeeAllDestination{})
                                      : NavigationDestination(seeAll));
        // seeAll was left at artist, so the condition pushes a default ArtistSeeAllDestination. It
        // still takes its place as the last entry of the path; only its model is null.
        QVERIFY(!static_cast<PageEntry *>(f.window->likedMusicNavigationPath()->entries().last())->viewModel());
    }

    // The last two columns matter only where matches is true; the other rows leave them empty and
    // parseId() doesn't read them.
    void parseId_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<QString>("browseId");
        QTest::addColumn<QString>("params");
        QTest::newRow("category") << "FEmusic_moods_and_genres_category" << true << "FEmusic_moods_and_genres_category" << "";
        // Only the underscore right behind the category prefix separates. The one inside "abc_d"
        // belongs to the params.
        QTest::newRow("category with params") << "FEmusic_moods_and_genres_category_abc_d" << true << "FEmusic_moods_and_genres_category" << "abc_d";
        QTest::newRow("family") << "FEmusic_moods_and_genres" << true << "FEmusic_moods_and_genres" << "";
        QTest::newRow("other") << "FEmusic_home" << false << "" << "";
        QTest::newRow("case matters") << "femusic_moods_and_genres" << false << "" << "";
    }
    void parseId()
    {
        QFETCH(QString, id);
        QFETCH(bool, matches);
        QFETCH(QString, browseId);
        QFETCH(QString, params);
        const auto parsed = MoodCategory::parseId(id);
        QCOMPARE(parsed.has_value(), matches);
        // The optional is read only on a match, since a rejected id leaves nothing to look into.
        if (matches) {
            QCOMPARE(parsed->browseId, browseId);
            // An id without params gives an empty optional, which value_or turns into the empty
            // string used in the rows.
            QCOMPARE(parsed->params.value_or(QString()), params);
        }
    }

    void normalizeGuestSelections()
    {
        Fixture f;
        // The personal sections fall back to Home and Charts stays. In every pass the video side
        // is set to Watch Later as well, so both selections have to be corrected by the same call,
        // whether or not the music side changes.
        for (auto [item, expected] : {std::pair{NavigationItem::likedMusic, NavigationItem::home},
                                      std::pair{NavigationItem::history, NavigationItem::home},
                                      std::pair{NavigationItem::charts, NavigationItem::charts}}) {
            f.window->setNavigationSelection(item);
            f.window->setYoutubeNavigationSelection(YouTubeNavigationItem::watchLater);
            f.window->normalizeGuestSelections();
            QCOMPARE(f.window->navigationSelection(), std::optional(expected));
            QCOMPARE(f.window->youtubeNavigationSelection(), std::optional(YouTubeNavigationItem::home));
        }
        Playlist p;
        p.id = QStringLiteral("PL1");
        // A pin isn't kept for a guest. Shorts, in contrast to Watch Later, is open to guests and
        // stays selected.
        f.window->setSelectedPinnedItem(SidebarPinnedItem{p});
        f.window->setYoutubeNavigationSelection(YouTubeNavigationItem::shorts);
        f.window->normalizeGuestSelections();
        QVERIFY(!f.window->selectedPinnedItem());
        QCOMPARE(f.window->youtubeNavigationSelection(), std::optional(YouTubeNavigationItem::shorts));
    }

    void resolutionGate()
    {
        Fixture f;
        // With the clean-up done, an Initializing below can only come from the unresolved
        // accounts.
        f.window->setDidCompleteStartupPlaybackCleanup(true);
        f.signIn();
        // The drain lets the task started by the sign-in reach its wait, so that the 2 s count
        // from here. Without it the advance below wouldn't measure the full wait.
        drain(f.clock);
        QCOMPARE(f.window->content(), Content::Initializing);
        f.clock.advance(1900ms);
        QCOMPARE(f.window->content(), Content::Initializing);
        // A new identity generation starts the 2 s over.
        f.world.auth.generation++;
        emit f.world.auth.changed();
        drain(f.clock);
        // 3.8 s have now passed since the sign-in but only 1.9 s since the new generation. A first
        // timer left running would have shown the content by now.
        f.clock.advance(1900ms);
        QCOMPARE(f.window->content(), Content::Initializing);
        // 1.9 s and 0.2 s make 2.1 s, just past the limit, and the content shows although the
        // accounts are still unresolved.
        f.clock.advance(200ms);
        QCOMPARE(f.window->content(), Content::SignedInContent);
        // Resolution shows the content at once.
        Fixture g;
        g.signIn();
        drain(g.clock);
        QCOMPARE(g.window->content(), Content::Initializing);
        g.world.accounts.resolved = true;
        // There is no advance or drain after this signal, so the content must change within the
        // signal itself.
        emit g.world.accounts.changed();
        QCOMPARE(g.window->content(), Content::SignedInContent);
    }

    void podcastsProbeDebounced()
    {
        Fixture f;
        f.world.accounts.resolved = true;
        f.signIn();
        drain(f.clock);
        // The second generation arrives while the first probe is still waiting and replaces it.
        // After a further 300 ms a single probe is logged; one that survived the change would add
        // a second entry.
        f.clock.advance(100ms);
        f.world.auth.generation++;
        emit f.world.auth.changed();
        drain(f.clock);
        f.clock.advance(300ms);
        QCOMPARE(f.world.log.calls.filter(QStringLiteral("podcasts.probe")), QStringList{"podcasts.probe(acc1)"});
    }

    void readinessWait()
    {
        // Resolution after 0.7 s: seen by the next 50 ms poll.
        Fixture f;
        // Written without a signal, so the controller starts nothing by itself and the wait below
        // is the only thing running.
        f.world.auth.status = {AuthState::loggedIn, QStringLiteral("t")};
        // The argument is the identity generation the wait is meant for. It is compared again
        // during the wait: in the last part, moving the generation to 2 ends it with false.
        auto wait = spawn([&]() -> Task<bool> { co_return co_await f.window->waitForAuthenticatedRefreshReadiness(1); });
        drain(f.clock);
        const Instant start = f.clock.now();
        f.clock.advance(700ms);
        f.world.accounts.resolved = true;
        // Small steps keep the end time exact to 10 ms. The poll at 700 ms came before resolved
        // was set, so the one at 750 ms sees it, and the 760 ms bound leaves one step to spare.
        while (!wait.isFinished())
            f.clock.advance(10ms);
        QVERIFY(f.clock.now() - start <= 760ms);
        QVERIFY(waitFor(wait));

        // Never resolved: true after about 2 s.
        Fixture g;
        g.world.auth.status = {AuthState::loggedIn, QStringLiteral("t")};
        auto timeout = spawn([&]() -> Task<bool> { co_return co_await g.window->waitForAuthenticatedRefreshReadiness(1); });
        drain(g.clock);
        // Just short of the 2 s limit at 1.99 s, then past it at 2.09 s. Running out of time still
        // answers true: an unresolved account delays the refresh but doesn't prevent it.
        g.clock.advance(1990ms);
        QVERIFY(!timeout.isFinished());
        g.clock.advance(100ms);
        QVERIFY(waitFor(timeout));

        // Signed out, guest or another sign-in meanwhile: false.
        for (int change = 0; change < 3; ++change) {
            Fixture h;
            h.world.auth.status = {AuthState::loggedIn, QStringLiteral("t")};
            auto stale = spawn([&]() -> Task<bool> { co_return co_await h.window->waitForAuthenticatedRefreshReadiness(1); });
            drain(h.clock);
            // The change comes in the middle of the wait, after it has started under valid
            // conditions. The 2 s after it go beyond the limit, so a wait that missed the change
            // would answer true.
            h.clock.advance(1s);
            if (change == 0)
                h.world.auth.status = {AuthState::loggedOut, {}};
            else if (change == 1)
                h.world.auth.guest = true;
            else
                h.world.auth.generation = 2;
            h.clock.advance(2s);
            // waitFor() returns the task's own result, so the wait must have finished with false
            // and not just be left hanging. It also ends the task before its Fixture goes.
            QVERIFY(!waitFor(stale));
        }
    }

    // Follows a sign-in by the user, from loggingIn to loggedIn, in three stages: the resets
    // inside the state change, the news sheet after a drain, and the page refreshes after the
    // readiness wait.
    void freshSignIn()
    {
        Fixture f;
        f.world.whatsNew.remote = notes(QStringLiteral("1.4.0"), QStringLiteral("New"));
        f.window->setShowLoginSheet(true);
        f.world.auth.setState(AuthState::loggingIn);
        f.world.log.take();
        const QString oldReset = f.window->contentResetID();
        f.signIn();
        // Compared before any drain, so these calls have to be made synchronously and in this
        // order. Work started as a task, such as the news fetch, isn't in the list yet.
        QCOMPARE(f.world.log.take(),
                 (QStringList{"accounts.identityDidChange", "client.reset", "videoClient.reset", "library.boundary",
                              "podcastsPage.configure(acc1)", "library.scope(none,1)", "videoStore.reset",
                              "player.reloadDataStore(0)", "video.reloadDataStore(0)"}));
        QVERIFY(f.window->contentResetID() != oldReset);
        QVERIFY(!f.window->showLoginSheet());
        drain(f.clock);
        QVERIFY(f.window->whatsNewPresented());
        // Home, Explore and Library only once the wait ends.
        f.clock.advance(1s);
        // The accounts never resolve here, so the wait lasts its full 2 s: nothing is refreshed
        // after 1 s, and the pages come after 2.1 s in all.
        QVERIFY(f.world.log.calls.filter(QStringLiteral("refresh")).isEmpty());
        f.clock.advance(1100ms);
        drain(f.clock);
        // The pattern also matches "load" inside "player.reloadDataStore(0)". It gives only the
        // page loads because take() emptied the log after the sign-in.
        const QStringList refreshes = f.world.log.calls.filter(QRegularExpression(QStringLiteral("refresh|load")));
        QCOMPARE(refreshes, (QStringList{"home.refresh", "explore.refresh", "library.load"}));
    }

    void storedSessionAndTokenChange()
    {
        Fixture f;
        f.world.auth.setState(AuthState::initializing);
        f.world.log.take();
        const QString reset = f.window->contentResetID();
        // Going from initializing straight to loggedIn is a restored session. Unlike a sign-in by
        // the user it resets no client or page and keeps the content id, so the pages on screen
        // aren't rebuilt.
        f.world.auth.setState(AuthState::loggedIn);
        drain(f.clock);
        QCOMPARE(f.window->contentResetID(), reset);
        QCOMPARE(f.world.log.take(), (QStringList{"accounts.identityDidChange", "whatsNew.fetch.1.4.0"}));
        // A new token in the same state is no new sign-in. The 3 s afterwards would let a
        // readiness wait run out, so the short log also shows that no refresh was scheduled.
        f.world.auth.setState(AuthState::loggedIn, QStringLiteral("t2"));
        drain(f.clock);
        f.clock.advance(3s);
        QCOMPARE(f.world.log.take(), (QStringList{"accounts.identityDidChange", "whatsNew.fetch.1.4.0"}));
    }

    // The same step to loggedOut has different effects depending on the state before it and on
    // whether the session expired. The lists give the exact calls of each path.
    void signOutPaths_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("reauth");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<NavigationItem>("selection");
        // The part shared by the ways out of a signed-in session. The signed-out start takes three
        // entries from index 2, which are the library boundary, the podcasts page and the library
        // scope.
        const QStringList tail{"client.reset", "videoClient.reset", "library.boundary", "podcastsPage.configure(none)",
                               "library.scope(none,0)", "videoStore.reset", "podcasts.reset"};
        QTest::newRow("user sign-out") << int(AuthState::loggedIn) << false
                                       << QStringList{"accounts.identityDidChange", "player.clearForSignOut", "video.stop"} + tail
                                              + QStringList{"accounts.clear"}
                                       << NavigationItem::home;
        // An expired session leaves playback and the accounts alone and stays on Library, since
        // the login sheet opens to continue where the user was. A sign-out by the user clears all
        // three.
        QTest::newRow("session expiry") << int(AuthState::loggedIn) << true
                                        << QStringList{"accounts.identityDidChange"} + tail << NavigationItem::library;
        // A signed-out start had no session for the clients to forget, and
        // its video pages, made signed out, keep their loads.
        QTest::newRow("signed-out start") << int(AuthState::initializing) << false
                                          << QStringList{"accounts.identityDidChange"} + tail.mid(2, 3)
                                                 + QStringList{"podcasts.reset", "accounts.clear"}
                                          << NavigationItem::home;
        // A sign-in that was given up changed nothing worth resetting, so only the accounts are
        // told and cleared, and no guest refresh is started.
        QTest::newRow("cancelled sign-in") << int(AuthState::loggingIn) << false
                                           << QStringList{"accounts.identityDidChange", "accounts.clear"}
                                           << NavigationItem::home;
    }
    void signOutPaths()
    {
        QFETCH(int, from);
        QFETCH(bool, reauth);
        QFETCH(QStringList, calls);
        QFETCH(NavigationItem, selection);
        Fixture f;
        f.world.auth.setState(AuthState(from));
        f.window->setNavigationSelection(NavigationItem::library);
        drain(f.clock);
        // Long enough for the 2 s readiness wait and its refreshes to end. Otherwise their entries
        // could mix with those of the sign-out.
        f.clock.advance(3s);
        f.world.log.take();
        // Set before the state changes, because the controller reads it while it handles the
        // sign-out.
        f.world.auth.reauth = reauth;
        f.world.auth.setState(AuthState::loggedOut);
        QCOMPARE(f.world.log.take(), calls);
        QCOMPARE(f.window->navigationSelection(), std::optional(selection));
        if (from == int(AuthState::loggedIn))
            QCOMPARE(f.window->showLoginSheet(), reauth);
        // Apart from the cancelled sign-in, the paths leave the window with signed-out content to
        // load, so a guest refresh must have been started within the state change.
        QCOMPARE(f.window->guestRefreshTask().isValid(), from != int(AuthState::loggingIn));
    }

    void guestMode()
    {
        Fixture f;
        f.world.auth.guest = true;
        emit f.world.auth.changed();
        // Turning guest on while signed out logs nothing, because there is no signed-in content to
        // take away.
        QVERIFY(f.world.log.take().isEmpty());
        // Both fields change before the one signal, so the controller sees a single step from
        // guest to signed in.
        f.world.auth.status = {AuthState::loggedIn, QStringLiteral("t")};
        f.world.auth.guest = false;
        emit f.world.auth.changed();
        drain(f.clock);
        f.clock.advance(3s);
        f.world.log.take();
        f.world.accounts.setAccount(QStringLiteral("acc1"));
        f.world.auth.guest = true;
        emit f.world.auth.changed();
        // The session itself stays, so the state is still loggedIn and the accounts aren't
        // cleared. Only the pages lose the account: the podcasts page is configured with none, and
        // the players are emptied for the guest.
        QCOMPARE(f.world.log.take(),
                 (QStringList{"videoStore.reset", "podcasts.reset", "client.reset", "videoClient.reset", "library.boundary",
                              "podcastsPage.configure(none)", "library.scope(none,1)", "player.clearForGuest",
                              "video.stop"}));
        QVERIFY(f.window->guestRefreshTask().isValid());
        f.world.auth.guest = false;
        emit f.world.auth.changed();
        drain(f.clock);
        const QStringList afterGuest = f.world.log.take();
        // The first nine entries are the synchronous switch back to the account; what follows
        // comes from the tasks run by the drain and is checked separately below.
        QCOMPARE(afterGuest.mid(0, 9),
                 (QStringList{"videoStore.reset", "podcasts.reset", "client.reset", "videoClient.reset", "library.boundary",
                              "podcastsPage.configure(acc1)", "library.scope(none,1)", "player.reloadDataStore(0)",
                              "video.reloadDataStore(0)"}));
        // No readiness wait: accounts are fetched, then the signed-in pages.
        QVERIFY(afterGuest.indexOf(QStringLiteral("accounts.fetch")) < afterGuest.indexOf(QStringLiteral("home.refresh")));
        QVERIFY(afterGuest.contains(QStringLiteral("library.load")));
    }

    // Takes one window through three scope changes: none to s1 before signed-in content was shown,
    // s1 to s2 afterwards, and s2 to none.
    void accountScope()
    {
        // The first scope before signed-in content was shown.
        Fixture f;
        f.world.auth.status = {AuthState::loggedIn, QStringLiteral("t")};
        f.world.accounts.setAccount(QStringLiteral("acc1"));
        f.world.accounts.scope = QStringLiteral("s1");
        emit f.world.accounts.changed();
        drain(f.clock);
        QStringList calls = f.world.log.take();
        QVERIFY(!calls.contains(QStringLiteral("caches.clear")));
        QVERIFY(!calls.contains(QStringLiteral("library.boundary")));
        // The first scope only fills what is still empty. Nothing of another account can be on
        // screen yet, so the caches are kept.
        QVERIFY(calls.contains(QStringLiteral("liked.ensureLoaded")));
        QVERIFY(calls.contains(QStringLiteral("library.load")));

        // An account boundary: caches dropped and the nine refreshes, Liked
        // Music skipped while removing, podcasts left out when unavailable.
        f.window->contentAppeared();
        f.world.accounts.resolved = true;
        static_cast<fakes::PlaylistPage *>(f.window->likedMusicViewModel())->removing = true;
        f.world.podcasts.value = PodcastsAvailabilityPort::Availability::unavailable;
        // A playing track is needed for the metadata request checked below, as its video id is
        // what gets looked up again for the new account.
        f.world.player.track = Song{};
        f.world.player.track->videoId = QStringLiteral("v9");
        f.world.accounts.setAccount(QStringLiteral("brand"), QStringLiteral("b1"));
        f.world.accounts.scope = QStringLiteral("s2");
        emit f.world.accounts.changed();
        drain(f.clock);
        calls = f.world.log.take();
        QCOMPARE(calls.mid(0, 3), (QStringList{"client.reset", "videoClient.reset", "likes.clearCache"}));
        QVERIFY(calls.contains(QStringLiteral("library.scope(s2,0)")));
        QVERIFY(calls.indexOf(QStringLiteral("caches.clear")) < calls.indexOf(QStringLiteral("history.reset")));
        // The anchored pattern takes only names that end in .refresh or .load, which leaves out
        // entries such as "liked.ensureLoaded". Seven remain of the nine that
        // accountSwitchGroupOverlaps() lists: Liked Music is missing because a removal is running,
        // podcasts because they are unavailable.
        QCOMPARE(calls.filter(QRegularExpression(QStringLiteral("\\.(refresh|load)$"))),
                 (QStringList{"home.refresh", "explore.refresh", "charts.refresh", "moods.refresh",
                              "newReleases.refresh", "history.load", "library.refresh"}));
        QVERIFY(calls.contains(QStringLiteral("player.metadata.v9")));

        // Scope to none: caches emptied, nothing refreshed.
        f.world.accounts.account.reset();
        f.world.accounts.scope.reset();
        emit f.world.accounts.changed();
        drain(f.clock);
        calls = f.world.log.take();
        QVERIFY(calls.contains(QStringLiteral("caches.clear")));
        // Without a scope there is no account to load for, so the pages are emptied and left that
        // way.
        QVERIFY(calls.filter(QStringLiteral("refresh")).isEmpty());
    }

    void firstScopeAfterContentShownIsABoundary()
    {
        Fixture f;
        f.world.accounts.resolved = true;
        f.signIn();
        drain(f.clock);
        // This call makes the difference to the first part of accountScope(). Content already
        // shown may belong to another identity, so the first scope is now treated as an account
        // change and drops the caches.
        f.window->contentAppeared();
        QVERIFY(f.window->hasRenderedAuthenticatedContent());
        f.world.log.take();
        f.world.accounts.scope = QStringLiteral("s1");
        emit f.world.accounts.changed();
        drain(f.clock);
        const QStringList calls = f.world.log.take();
        QVERIFY(calls.contains(QStringLiteral("caches.clear")));
        QVERIFY(calls.contains(QStringLiteral("library.boundary")));
        // A sign-out forgets that signed-in content was shown.
        f.world.auth.setState(AuthState::loggedOut);
        QVERIFY(!f.window->hasRenderedAuthenticatedContent());
    }

    void accountSwitchGroupOverlaps()
    {
        Fixture f;
        // A held step logs its start and then waits at the gate until it is released.
        f.world.log.held = {"home", "explore", "charts", "moods", "newReleases", "podcastsPage", "liked", "history", "library"};
        auto group = spawn([&]() -> Task<void> { co_await f.window->refreshAllContent(); });
        drain(f.clock);
        // All nine starts are logged although none has ended, so the steps run side by side. Run
        // one after another, they would stop at "home.refresh", as guestRefresh() shows.
        QCOMPARE(f.world.log.calls,
                 (QStringList{"home.refresh", "explore.refresh", "charts.refresh", "moods.refresh", "newReleases.refresh",
                              "podcastsPage.refresh", "liked.refresh", "history.load", "library.refresh"}));
        QVERIFY(!group.isFinished());
        emit f.world.log.gate.released();
        waitFor(group);
    }

    // Builds its own window instead of a Fixture because it needs a real SettingsManager among the
    // services to switch between music and video.
    void refreshActiveHome()
    {
        QTemporaryDir dir;
        QSettings stored(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
        SettingsManager settings(stored, SettingsManager::Effects{{}, {}, [] {}});
        ManualClock clock;
        fakes::World world;
        MainWindowController::Services services = world.services();
        services.settings = &settings;
        MainWindowController window(services, {&clock, nullptr, {}, false});
        // Runs one refresh to its end and returns just the calls it made, since take() empties the
        // log for the next round.
        const auto run = [&] {
            waitFor(spawn([&]() -> Task<void> { co_await window.refreshActiveHome(); }));
            return world.log.take();
        };
        window.setNavigationSelection(NavigationItem::search);
        // The refresh acts only while Home is the selected section; elsewhere it does nothing and
        // still finishes.
        QVERIFY(run().isEmpty());
        window.setNavigationSelection(NavigationItem::home);
        QCOMPARE(run(), QStringList{"home.refresh"});
        // The video mode starts at its Home.
        settings.setAppSource(AppSource::video);
        QCOMPARE(window.youtubeNavigationSelection(), std::optional(YouTubeNavigationItem::home));
        // The music selection is Home here as well. The app source decides which of the two is
        // refreshed, and only that one.
        QCOMPARE(run(), QStringList{"videoStore.refreshHome"});
        window.setYoutubeNavigationSelection(YouTubeNavigationItem::search);
        QVERIFY(run().isEmpty());
        window.setYoutubeNavigationSelection(YouTubeNavigationItem::home);
        QCOMPARE(run(), QStringList{"videoStore.refreshHome"});
        // Video mode: no command bar even when signed in, no music detail.
        world.auth.status = {AuthState::loggedIn, QStringLiteral("t")};
        QVERIFY(!window.supportsCommandBarUI());
        // The music section is still selected, but in video mode it gives no detail page.
        QVERIFY(!window.detailRoot());
    }

    // Covers two reactions to service changes: reloading the players when the accounts report a
    // verified identity, and following the availability of podcasts.
    void verifiedIdentityAndPodcasts()
    {
        Fixture f;
        f.world.accounts.setAccount(QStringLiteral("acc1"));
        f.world.accounts.verifiedId = QStringLiteral("acc2");
        f.world.videoPlayer.current = true;
        // Raised with every round so that the controller can tell a new verification from a
        // repeated signal.
        f.world.accounts.verifiedSequence = 1;
        emit f.world.accounts.changed();
        QCOMPARE(f.world.log.take().filter(QStringLiteral("reload")),
                 (QStringList{"player.reloadIdentity(1)", "video.reloadIdentity"}));
        // Two inputs change for this round: the verified id now equals the account, and the video
        // player is no longer the current one. The video reload drops out and the player's
        // argument goes from 1 to 0.
        f.world.accounts.verifiedId = QStringLiteral("acc1");
        f.world.videoPlayer.current = false;
        f.world.accounts.verifiedSequence = 2;
        emit f.world.accounts.changed();
        QCOMPARE(f.world.log.take().filter(QStringLiteral("reload")), QStringList{"player.reloadIdentity(0)"});
        // No verified id: nothing.
        f.world.accounts.verifiedId.reset();
        f.world.accounts.verifiedSequence = 3;
        emit f.world.accounts.changed();
        QVERIFY(f.world.log.take().filter(QStringLiteral("reload")).isEmpty());

        using A = PodcastsAvailabilityPort::Availability;
        // The section has to be selected first, because losing podcasts moves the window to Home
        // only from there.
        f.window->setNavigationSelection(NavigationItem::podcasts);
        f.world.podcasts.set(A::unavailable);
        QCOMPARE(f.window->navigationSelection(), std::optional(NavigationItem::home));
        f.world.podcasts.set(A::available);
        drain(f.clock);
        // Coming back from unavailable loads the page once. The step from unknown to available
        // below doesn't count as a return and loads nothing.
        QCOMPARE(f.world.log.take().filter(QStringLiteral("podcastsPage.refresh")).size(), 1);
        f.world.podcasts.set(A::unknown);
        f.world.podcasts.set(A::available);
        drain(f.clock);
        QVERIFY(f.world.log.take().filter(QStringLiteral("podcastsPage.refresh")).isEmpty());
    }

    // The controller reacts to these flags when they turn on. The login sheet, the data stores and
    // the video window are each driven by a service's changed() signal.
    void serviceFlags()
    {
        Fixture f;
        f.world.auth.reauth = true;
        emit f.world.auth.changed();
        QVERIFY(f.window->showLoginSheet());
        f.world.auth.cleanup = true;
        emit f.world.auth.changed();
        // The list also covers the step before it: asking for a new login opened the sheet without
        // any service call. The argument is 1 here, where a normal sign-in passes 0.
        QCOMPARE(f.world.log.take(), (QStringList{"player.reloadDataStore(1)", "video.reloadDataStore(1)"}));
        f.world.player.video = true;
        emit f.world.player.changed();
        f.world.player.video = false;
        emit f.world.player.changed();
        QCOMPARE(f.world.log.take(), (QStringList{"videoWindow(1)", "videoWindow(0)"}));
        // Becoming false again does nothing.
        f.world.auth.cleanup = false;
        emit f.world.auth.changed();
        QVERIFY(f.world.log.take().isEmpty());
    }

    void commandBarRequests()
    {
        Fixture f;
        f.window->requestCommandBar();
        // Signed out, the request is dropped and not remembered; after the sign-in it has to be
        // made again.
        QVERIFY(!f.window->commandBarPresented());
        f.world.auth.status = {AuthState::loggedIn, QStringLiteral("t")};
        f.window->requestCommandBar();
        QVERIFY(f.window->commandBarPresented());
        f.window->setUsesLegacyUI(true);
        // Switching to the legacy interface closes a bar that is already open, besides ruling out
        // new requests.
        QVERIFY(!f.window->commandBarPresented());
        QVERIFY(!f.window->supportsCommandBarUI());
    }

    // Guest pages load one after another. The test holds the first two steps to see where a
    // replaced refresh stops and who owns the stored task.
    void guestRefresh()
    {
        Fixture f;
        f.world.log.held = {QStringLiteral("home"), QStringLiteral("explore")};
        f.window->scheduleGuestContentRefresh();
        drain(f.clock);
        // Explore isn't logged although it is held as well, because it doesn't start before Home
        // has ended.
        QCOMPARE(f.world.log.calls, QStringList{"home.refresh"});
        // A second schedule cancels the first: it stops after its step.
        const TaskHandle<void> first = f.window->guestRefreshTask();
        f.window->scheduleGuestContentRefresh();
        const TaskHandle<void> second = f.window->guestRefreshTask();
        drain(f.clock);
        // The held names are still set, so this release ends both Home steps, and the second task
        // then stops anew at Explore.
        emit f.world.log.gate.released();
        drain(f.clock);
        // The first ended without touching the field; the second runs on.
        QVERIFY(first.isFinished() && !second.isFinished());
        QVERIFY(f.window->guestRefreshTask() == second);
        f.world.log.held.clear();
        emit f.world.log.gate.released();
        drain(f.clock);
        QVERIFY(second.isFinished());
        // The task clears the stored handle at its end, but only the one that still owns it; the
        // cancelled task left it alone above.
        QVERIFY(!f.window->guestRefreshTask().isValid());
        // Home starts and ends twice, once for each schedule, but Explore starts once because the
        // first task stopped after Home. Only held steps log an .end entry, so the pages from
        // Charts on appear with one line each.
        QCOMPARE(f.world.log.calls,
                 (QStringList{"home.refresh", "home.refresh", "home.refresh.end", "home.refresh.end", "explore.refresh",
                              "explore.refresh.end", "charts.refresh", "moods.refresh", "newReleases.refresh",
                              "videoStore.refreshGuest", "podcasts.activate(none)", "podcastsPage.refresh"}));
    }

    // Tasks started just before the controller goes run their first turn
    // after it: none of them may reach into it or its services.
    void tasksOutlivingTheControllerLeaveItAlone()
    {
        // Gathers tasks of several kinds before the window goes: those of the sign-in, the delayed
        // search focus from the second click, and the guest refresh.
        Fixture f;
        f.signIn();
        f.window->clickSection(NavigationItem::search);
        f.window->clickSection(NavigationItem::search);
        f.window->scheduleGuestContentRefresh();
        const TaskHandle<void> guest = f.window->guestRefreshTask();
        QVERIFY(guest.isValid());
        f.world.log.take();
        f.window.reset();
        drain(f.clock);
        // Passes the 2 s readiness wait and the shorter delays, so a timer that survived the
        // window would have fired by now.
        f.clock.advance(3s);
        drain(f.clock);
        // The task must end, not merely stay silent; one left suspended would keep its frame
        // alive.
        QVERIFY(guest.isFinished());
        QCOMPARE(f.world.log.calls, QStringList{});
    }

    void signedInGroupsOverlap()
    {
        Fixture f;
        f.world.log.held = {QStringLiteral("home"), QStringLiteral("explore"), QStringLiteral("library")};
        auto group = spawn([&]() -> Task<void> { co_await f.window->refreshAuthenticatedContent(); });
        drain(f.clock);
        // The library starts while Home and Explore are still waiting, so the signed-in pages load
        // side by side, unlike the guest ones. Explore doesn't wait for Home either.
        QCOMPARE(f.world.log.calls, (QStringList{"home.refresh", "explore.refresh", "library.load"}));
        QVERIFY(!group.isFinished());
        emit f.world.log.gate.released();
        waitFor(group);
    }

    // The news sheet is asked for after a sign-in or token change. A pending item or a recorded
    // version stops the request before it fetches; asking by hand ignores the record.
    void whatsNew()
    {
        Fixture f;
        f.world.whatsNew.remote = notes(QStringLiteral("1.4.0"), QStringLiteral("New"));
        f.signIn();
        drain(f.clock);
        QVERIFY(f.window->whatsNewPresented());
        QCOMPARE(f.window->whatsNewToPresent()->id(), QStringLiteral("1.4.0::1.4.0"));
        // A pending item blocks a second request.
        f.world.auth.setState(AuthState::loggedIn, QStringLiteral("t2"));
        drain(f.clock);
        QCOMPARE(f.world.whatsNew.fetches, 1);
        f.window->dismissWhatsNew();
        // Dismissing is what records the version, under a key that ends in it. The next token
        // change then fetches nothing, so the count stays at 1.
        QVERIFY(f.defaults.value(QStringLiteral("com.tamro.whatsNew.presented.1.4.0")).toBool());
        f.world.auth.setState(AuthState::loggedIn, QStringLiteral("t3"));
        drain(f.clock);
        QCOMPARE(f.world.whatsNew.fetches, 1);
        // On demand: shown although marked.
        f.window->requestWhatsNew();
        drain(f.clock);
        QVERIFY(f.window->whatsNewPresented());
        f.window->closeWhatsNewSheet();

        // A failed fetch without fallback records nothing and retries; a
        // suffixed version keys and matches with its suffix.
        Fixture g(false, QStringLiteral("1.5.0-beta"));
        g.signIn();
        drain(g.clock);
        QVERIFY(!g.window->whatsNewPresented());
        // No record is written when there was nothing to show, and so the next token change tries
        // again and the count reaches 2.
        QVERIFY(g.defaults.allKeys().isEmpty());
        g.world.whatsNew.fallback = {notes(QStringLiteral("1.5.0")),
                                     notes(QStringLiteral("1.5.0-beta"), QStringLiteral("Beta"))};
        g.world.auth.setState(AuthState::loggedIn, QStringLiteral("t2"));
        drain(g.clock);
        QCOMPARE(g.world.whatsNew.fetches, 2);
        // The plain 1.5.0 comes first in the list, so the result shows that the suffix is compared
        // and that the first entry isn't simply taken.
        QCOMPARE(g.window->whatsNewToPresent()->whatsNew.title, QStringLiteral("Beta"));
        g.window->dismissWhatsNew();
        QVERIFY(g.defaults.value(QStringLiteral("com.tamro.whatsNew.presented.1.5.0-beta")).toBool());
    }

    // A pin has a stack only while it stays selected. Leaving it for another pin or a section
    // drops the stack, while clicking it again only empties it.
    void pinnedStacks()
    {
        Fixture f;
        Playlist a, b;
        a.id = QStringLiteral("PLA");
        b.id = QStringLiteral("PLB");
        const SidebarPinnedItem pinA{a}, pinB{b};
        Artist artist;
        f.window->clickPinnedItem(pinA);
        // The pin's page sits on a stack from the start; the first push
        // keeps it.
        QVERIFY(f.window->detailKeepsStack());
        QVERIFY(!f.window->detailPath());
        // Kept to compare by address: the first push must create the path around this page and not
        // build a new root, which would lose what the page holds.
        PageEntry *pinRoot = f.window->detailRoot();
        f.window->pushDestination(artist);
        QCOMPARE(f.window->detailPath()->depth(), 1);
        QCOMPARE(f.window->detailRoot(), pinRoot);
        f.window->clickPinnedItem(pinB);
        f.window->clickPinnedItem(pinA);
        // Two clicks led away and back. The path is gone altogether and not just emptied, so the
        // pin starts again as it did before its first push.
        QVERIFY(!f.window->pinnedNavigationPath(QStringLiteral("PLA")));
        QVERIFY(!f.window->detailPath());
        f.window->pushDestination(artist);
        f.window->clickSection(NavigationItem::home);
        f.window->clickPinnedItem(pinA);
        QVERIFY(!f.window->pinnedNavigationPath(QStringLiteral("PLA")));
        // Re-selecting the pin pops its stack.
        f.window->pushDestination(artist);
        f.window->clickPinnedItem(pinA);
        // The path itself remains at depth 0 here, in contrast to the null path after leaving the
        // pin.
        QCOMPARE(f.window->pinnedNavigationPath(QStringLiteral("PLA"))->depth(), 0);
        // A committed removal drops that stack.
        f.window->pushDestination(artist);
        // The map goes from playlist id to a generation number. A number that is new for PLA tells
        // the window that a removal was committed there, so the pages above the playlist are
        // dropped.
        f.window->setCommittedRemovalGenerations({{QStringLiteral("PLA"), 1}});
        QVERIFY(!f.window->pinnedNavigationPath(QStringLiteral("PLA")));
        // A deleted pinned playlist leads to Home.
        f.window->playlistDeleted();
        QVERIFY(!f.window->selectedPinnedItem());
        QCOMPARE(f.window->navigationSelection(), std::optional(NavigationItem::home));
    }

    // A click on the section already selected counts as a reselection. Search answers by asking
    // for focus, Liked Music by going back to its root.
    void reselection()
    {
        Fixture f;
        f.window->clickSection(NavigationItem::search);
        f.window->clickSection(NavigationItem::search);
        // The first click selects and only the second counts, hence 1.
        QCOMPARE(f.window->reselectGeneration(NavigationItem::search), 1);
        drain(f.clock);
        // The focus request waits 100 ms: it is absent at 90 ms and present after 10 ms more.
        f.clock.advance(90ms);
        QVERIFY(!f.window->searchFocusTrigger());
        f.clock.advance(10ms);
        drain(f.clock);
        QVERIFY(f.window->searchFocusTrigger());
        // The search page reads the request from its model; setting it back
        // there clears the window's too.
        SearchPageModel *search = f.window->searchViewModel();
        QVERIFY(search->focusTrigger());
        search->setFocusTrigger(false);
        QVERIFY(!f.window->searchFocusTrigger());
        // Liked Music pops its stack.
        f.world.auth.status = {AuthState::loggedIn, QStringLiteral("t")};
        // Signed in first, because Liked Music needs a sign-in before destinations can be pushed
        // on it.
        f.window->clickSection(NavigationItem::likedMusic);
        f.window->pushDestination(Artist{});
        QCOMPARE(f.window->likedMusicNavigationPath()->depth(), 1);
        f.window->clickSection(NavigationItem::likedMusic);
        QCOMPARE(f.window->likedMusicNavigationPath()->depth(), 0);
    }

    // A like batch reaches the player only if it comes from the window's own scope, here
    // "primary"; the batch for "other" leaves no call although it names the playing track.
    void likeBatches()
    {
        Fixture f;
        f.world.player.track = Song{};
        f.world.player.track->videoId = QStringLiteral("v1");
        f.world.likes.publish(QStringLiteral("other"), QStringLiteral("v1"), LikeStatus::like);
        QVERIFY(f.world.log.take().isEmpty());
        // Liked Music hears its batches on its own page, whatever is selected.
        f.world.likes.publish(QStringLiteral("primary"), QStringLiteral("v1"), LikeStatus::like);
        QCOMPARE(f.world.log.take(), QStringList{"player.likeStatus"});
        f.world.auth.status = {AuthState::loggedIn, QStringLiteral("t")};
        f.window->setNavigationSelection(NavigationItem::likedMusic);
        f.world.likes.publish(QStringLiteral("primary"), QStringLiteral("v1"), LikeStatus::dislike);
        QCOMPARE(f.world.log.take(), QStringList{"player.likeStatus"});
        // The second batch replaces the status set by the first, so the player ends with dislike.
        QCOMPARE(f.world.player.likeStatus, std::optional(LikeStatus::dislike));
    }
};

// Provides a main() with a QCoreApplication and no GUI, which is enough for the event loop that
// drain() needs. The .moc file has to be included below because the Q_OBJECT class is defined in
// this source file.
QTEST_GUILESS_MAIN(TestMainWindow)

#include "tst_mainwindow.moc"
// The fake's meta-object code here, where its inline bodies are compiled anyway.
#include "moc_MainWindowFakes.cpp"
