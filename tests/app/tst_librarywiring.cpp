// Pages pushed from the Library page, as the app's page factory builds them:
// their library toggles write into the Library page's own library, and a
// playlist page redraws when that library's saved ids change.

#include "FakeLibraryClient.h"

#include "app/AppPageViewModelFactory.h"
#include "NavigationPath.h"
#include "artist/ArtistDetailPageViewModel.h"
#include "artist/ArtistDetailViewModel.h"
#include "async/TestSupport.h"
#include "library/LibraryPageViewModel.h"
#include "playlist/PlaylistDetailPageViewModel.h"
#include "podcasts/PodcastShowController.h"
#include "services/library/LibraryViewModel.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tamro;
using namespace tamro::test;

namespace {

// Drives show, artist and playlist pages, built by one factory, against the library held by the
// Library page. Rig joins the fake client, the factory, that page and its navigation stack. A test
// loads the rig first, since the library starts without its saved playlist, then pushes a
// destination and changes state on one side to check the other. Where the moment of the service's
// answer matters, the test switches the client's autoFinish off and finishes the call by hand.
class Account final : public FeedAccountPort
{
public:
    bool allowsPersonalActions() const override { return true; }
    bool hasFavorites() const override { return false; }
    bool isLiked(const Song &) const override { return false; }
};

Playlist playlist(const QString &id)
{
    Playlist p;
    p.id = id;
    p.title = QStringLiteral("Playlist ") + id;
    return p;
}

// The app's factory over a fake library client, its Library page loaded
// with one saved playlist, and that page's stack.
struct Rig
{
    // Declaration order matters here: each member is handed pointers or lambdas to the ones above
    // it, so moving one up would have it built from members that do not exist yet.
    FakeLibraryClient client{Clock::system()};
    Account account;
    ArtistSubscriptionAdapter subscriptions{[this] { return &client; }};
    AppPageViewModelFactory factory{FeedServices{&client, nullptr, &account, nullptr, nullptr}, PlayerBarServices{},
                                    ArtistServices{nullptr, &subscriptions, {}}};
    std::unique_ptr<LibraryPageModel> page{factory.makeLibrary(nullptr)};
    // The lambda reads the page pointer at each call, so once a test resets the page, the resolver
    // gets null instead of a stale address.
    DestinationResolver resolver{DestinationResolver::Context{&factory, [] { return false; },
                                                              [this] { return page.get(); }}};
    NavigationPath path{resolver};

    Rig()
    {
        client.autoFinish = true;
        client.library.playlists = {playlist(QStringLiteral("PLsaved"))};
        // Done in the body because the path is declared after the page and is built later.
        page->setNavigationPath(&path);
    }
    // The cast is unchecked and the page is dereferenced, so this must not be called once the page
    // has been reset.
    LibraryViewModel &library() const { return static_cast<LibraryPageViewModel *>(page.get())->library(); }
    bool load()
    {
        spawn(page->load());
        // Waits for exactly the one playlist seeded in the constructor; seeding a second would
        // make this time out and return false.
        return QTest::qWaitFor([this] { return !page->isIdle() && library().playlists().size() == 1; });
    }
    template<class Page>
    Page *push(const NavigationDestination &value)
    {
        path.push(value);
        // The new page is the last entry on the stack. A view model of another type gives null,
        // which is why callers verify the pointer before using it.
        return qobject_cast<Page *>(static_cast<PageEntry *>(path.entries().last())->viewModel());
    }
};

} // namespace

class TestLibraryWiring : public QObject
{
    Q_OBJECT

private slots:
    void showSubscriptionWritesIntoThePageLibrary()
    {
        Rig rig;
        QVERIFY(rig.load());
        PodcastShow show;
        show.id = QStringLiteral("MPSPshow");
        show.title = QStringLiteral("Show");
        auto *page = rig.push<PodcastShowController>(show);
        QVERIFY(page);
        page->requestToggleSubscription();
        QTRY_VERIFY(rig.library().libraryPodcastIds().contains(show.id));
        QCOMPARE(rig.client.count(QStringLiteral("subscribeToPodcast")), 1);
        // The pipeline's reload after the write keeps the show.
        QTRY_VERIFY(!page->isSubscribing());
        QVERIFY(page->isSubscribed());
        QVERIFY(rig.library().libraryPodcastIds().contains(show.id));
    }

    void artistSubscriptionWritesIntoThePageLibrary()
    {
        Rig rig;
        QVERIFY(rig.load());
        Artist artist;
        artist.id = QStringLiteral("UCartist");
        artist.name = QStringLiteral("Band");
        auto *page = rig.push<ArtistDetailPageViewModel>(artist);
        QVERIFY(page);
        spawn(page->viewModel()->load());
        // This request stays pending even with autoFinish on, so the test has to supply the artist
        // itself.
        QTRY_COMPARE(rig.client.pending(), QStringList{QStringLiteral("getArtist")});
        ArtistDetail detail;
        detail.artist = artist;
        detail.channelId = QStringLiteral("UCartist");
        rig.client.answer(rig.client.last(QStringLiteral("getArtist")), detail);
        QTRY_VERIFY(page->viewModel()->artistDetail().has_value());

        // Keeps the subscribe call open, so the library can be checked while the answer is still
        // outstanding.
        rig.client.autoFinish = false;
        page->toggleSubscription();
        // Applied before the service answers.
        QTRY_COMPARE(rig.client.count(QStringLiteral("subscribeToArtist")), 1);
        QVERIFY(rig.library().libraryArtistIds().contains(artist.id));
        rig.client.autoFinish = true;
        // The subscribe call is the newest one, hence the last index. autoFinish is back on first,
        // so calls that follow it can complete by themselves.
        rig.client.finish(rig.client.calls.size() - 1);
        QTRY_VERIFY(!page->viewModel()->isSubscribing());
        QVERIFY(page->viewModel()->artistDetail()->isSubscribed);
        QVERIFY(rig.library().libraryArtistIds().contains(artist.id));
    }

    void playlistPageFollowsThePageLibrary()
    {
        Rig rig;
        QVERIFY(rig.load());
        auto *page = rig.push<PlaylistDetailPageViewModel>(playlist(QStringLiteral("PLsaved")));
        QVERIFY(page);
        QVERIFY(page->isInLibrary());
        auto *other = rig.push<PlaylistDetailPageViewModel>(playlist(QStringLiteral("PLother")));
        QVERIFY(other && !other->isInLibrary());

        // A change made elsewhere to the page's library redraws the header.
        QSignalSpy header(page, &PlaylistDetailPageViewModel::headerChanged);
        rig.library().removeFromLibraryPlaylist(QStringLiteral("PLsaved"));
        // No event loop runs between the removal and this check, so the library has to notify the
        // page synchronously.
        QVERIFY(header.count() > 0);
        QVERIFY(!page->isInLibrary());
        rig.library().addToLibrary(playlist(QStringLiteral("PLother")));
        QVERIFY(other->isInLibrary());

        // The library gone, the page counts nothing as saved.
        rig.page.reset();
        QVERIFY(!other->isInLibrary());
    }
};

QTEST_GUILESS_MAIN(TestLibraryWiring)
#include "tst_librarywiring.moc"
