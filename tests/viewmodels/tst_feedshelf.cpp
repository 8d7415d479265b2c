#include "SongThumbnailModel.h"
#include "feed/FeedItemPresentation.h"
#include "feed/FeedPorts.h"
#include "feed/ShelfGeometry.h"
#include "feed/ShelfModel.h"
#include "feed/WheelRouter.h"

#include <QSignalSpy>
#include <QTest>

using namespace tamro;
namespace P = FeedItemPresentation;
using Kind = HomeSectionItem::Kind;

namespace {

// The title is built from the id, so labels() can expect "Title v1" for v1. The default type
// counts as audio: a test that needs a video passes omv or ugc.
Song song(const QString &videoId, std::optional<MusicVideoType> type = MusicVideoType::atv)
{
    Song s;
    s.id = videoId;
    s.videoId = videoId;
    s.title = QStringLiteral("Title ") + videoId;
    s.musicVideoType = type;
    return s;
}

HomeSectionItem songItem(const QString &videoId, std::optional<MusicVideoType> type = MusicVideoType::atv)
{
    return HomeSectionItem::song(song(videoId, type));
}

// The description matters to colours(), where a hex colour in it decides the placeholder gradient.
HomeSectionItem playlistItem(const QString &id, std::optional<QString> description = std::nullopt)
{
    Playlist p;
    p.id = id;
    p.title = QStringLiteral("List ") + id;
    p.description = std::move(description);
    return HomeSectionItem::playlist(p);
}

// A recording account: permission and likes the test sets.
class FakeAccount : public FeedAccountPort
{
public:
    bool allows = false;
    // Tests fill this set directly and then emit likesChanged themselves; inserting alone tells
    // the model nothing.
    QSet<QString> liked;
    bool allowsPersonalActions() const override { return allows; }
    bool hasFavorites() const override { return false; }
    bool isLiked(const Song &s) const override { return liked.contains(s.videoId); }
    // The value is stored before the signal goes out, because a directly connected slot may ask
    // allowsPersonalActions() while the signal is being emitted.
    void setAllows(bool value)
    {
        allows = value;
        emit changed();
    }
};

// Keeps the order, which matters here: candidates are a list of preferences, so the same URLs in
// another order must fail.
QStringList urls(const QList<QUrl> &list)
{
    QStringList out;
    for (const QUrl &url : list)
        out.append(url.toString());
    return out;
}

} // namespace

class TestFeedShelf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ArtworkHosts hosts;
        hosts.imageHost = QStringLiteral("127.0.0.1");
        hosts.port = 8443;
        SongThumbnailModel::setHosts(hosts);
    }

    void subtitles_data()
    {
        QTest::addColumn<std::optional<QString>>("author");
        QTest::addColumn<QString>("shown");
        QTest::newRow("bullets become dashes") << std::optional<QString>("A \u2022 B \u2022 C") << "A - B - C";
        // The view count follows a comma here and comes out behind a dash, like the parts that
        // were split by bullets.
        QTest::newRow("view count moves last") << std::optional<QString>("Artist, 1.2M views")
                                               << "Artist - 1.2M views";
        QTest::newRow("plain stays") << std::optional<QString>("Just text") << "Just text";
        QTest::newRow("none: empty") << std::optional<QString>() << "";
    }

    void subtitles()
    {
        QFETCH(std::optional<QString>, author);
        QFETCH(QString, shown);
        Playlist p;
        p.id = QStringLiteral("PL1");
        // With no author the field stays unset instead of holding an empty name; that is the case
        // the last row covers.
        if (author) {
            Artist a;
            a.name = *author;
            p.author = a;
        }
        QCOMPARE(P::displaySubtitle(HomeSectionItem::playlist(p)), shown);
    }

    void candidates_data()
    {
        QTest::addColumn<HomeSectionItem>("item");
        QTest::addColumn<QStringList>("expected");
        Song video = song(QStringLiteral("vid"), MusicVideoType::omv);
        video.thumbnailURL = QUrl(QStringLiteral("https://lh3.googleusercontent.com/a=w60-h60"));
        // A video offers three images in order: the wide one made from its id, its own thumbnail
        // resized from w60-h60 to w226-h226, and the smaller still, also made from its id.
        QTest::newRow("video song: wide, high quality, still")
            << HomeSectionItem::song(video)
            << QStringList{"https://127.0.0.1:8443/vi/vid/hq720.jpg?tamro=wide-v2",
                           "https://lh3.googleusercontent.com/a=w226-h226",
                           "https://127.0.0.1:8443/vi/vid/hqdefault.jpg"};
        Song bare = song(QStringLiteral("v2"), MusicVideoType::ugc);
        QTest::newRow("video song without a thumbnail")
            << HomeSectionItem::song(bare)
            << QStringList{"https://127.0.0.1:8443/vi/v2/hq720.jpg?tamro=wide-v2",
                           "https://127.0.0.1:8443/vi/v2/hqdefault.jpg"};
        // The id is part of the /vi/ path, so without one neither of those two URLs can be made
        // and just the resized thumbnail is left.
        Song unnamed = song(QString(), MusicVideoType::omv);
        unnamed.thumbnailURL = QUrl(QStringLiteral("https://lh3.googleusercontent.com/c=w60-h60"));
        QTest::newRow("video song without an id: its thumbnail only")
            << HomeSectionItem::song(unnamed) << QStringList{"https://lh3.googleusercontent.com/c=w226-h226"};
        // This song does have an id, yet gets no /vi/ images: the video type decides that, not the
        // presence of an id.
        Song audio = song(QStringLiteral("v3"));
        audio.thumbnailURL = QUrl(QStringLiteral("https://lh3.googleusercontent.com/b=w120-h120"));
        QTest::newRow("audio song: its thumbnail only")
            << HomeSectionItem::song(audio) << QStringList{"https://lh3.googleusercontent.com/b=w226-h226"};
        QTest::newRow("nothing to load") << playlistItem(QStringLiteral("PL1")) << QStringList{};
    }

    void candidates()
    {
        QFETCH(HomeSectionItem, item);
        QFETCH(QStringList, expected);
        QCOMPARE(urls(P::thumbnailCandidates(item)), expected);
    }

    void colours()
    {
        const P::Gradient hex = P::placeholderGradient(playlistItem(QStringLiteral("PL1"), QStringLiteral("#336699")));
        // Hex 33, 66 and 99 are 51, 102 and 153; divided by 255 they give 0.2, 0.4 and 0.6.
        QCOMPARE(hex.from, QColor::fromRgbF(0.2f, 0.4f, 0.6f));
        // QColor keeps its channels as 16-bit integers, so 0.7 does not come back exactly and is
        // compared with a tolerance.
        QVERIFY(std::abs(hex.to.alphaF() - 0.7) < 0.001);
        // Not a colour: the title's gradient.
        const HomeSectionItem notHex = playlistItem(QStringLiteral("PL2"), QStringLiteral("#nothex"));
        QCOMPARE(P::placeholderGradient(notHex), P::titleGradient(notHex.title()));
        const P::Gradient title = P::titleGradient(QStringLiteral("Same"));
        // The same title must give the same gradient on each call, or a card would change colour
        // when it is drawn again.
        QCOMPARE(P::titleGradient(QStringLiteral("Same")), title);
        const double first = title.from.hsvHueF();
        // The second hue lies 0.1 further round the colour circle. The fmod wraps it: a first hue
        // of 0.95 gives 1.05, which becomes 0.05.
        QVERIFY(std::abs(std::fmod(first + 0.1, 1.0) - title.to.hsvHueF()) < 0.01);
        QVERIFY(std::abs(title.from.hsvSaturationF() - 0.6) < 0.001);
        QVERIFY(std::abs(title.to.valueF() - 0.35) < 0.001);
    }

    void labels_data()
    {
        QTest::addColumn<bool>("isExplicit");
        // Rank 0 stands for no rank in this table; labels() turns it into nullopt before the call.
        // Shown ranks start at 1.
        QTest::addColumn<int>("rank");
        QTest::addColumn<QString>("label");
        QTest::newRow("plain") << false << 0 << "Title v1";
        QTest::newRow("ranked") << false << 3 << "Number 3, Title v1";
        QTest::newRow("explicit and ranked") << true << 1 << "Number 1, Title v1, Explicit";
    }

    void labels()
    {
        QFETCH(bool, isExplicit);
        QFETCH(int, rank);
        QFETCH(QString, label);
        Song s = song(QStringLiteral("v1"));
        s.isExplicit = isExplicit;
        QCOMPARE(P::accessibilityLabel(HomeSectionItem::song(s), rank ? std::optional(rank) : std::nullopt), label);
    }

    void playActionAndAlbumForm()
    {
        QVERIFY(P::hasPlaylistPlayAction(playlistItem(QStringLiteral("PL1"))));
        // Two separate reasons to refuse the action: here the id alone gives a mood category away,
        // while the next playlist has an ordinary id and is refused because of its endpoint.
        QVERIFY(!P::hasPlaylistPlayAction(playlistItem(QStringLiteral("FEmusic_moods_and_genres_category"))));
        Playlist mood;
        mood.id = QStringLiteral("PL9");
        mood.moodCategoryEndpoint = MoodCategoryEndpoint{QStringLiteral("FEmusic_x"), std::nullopt};
        QVERIFY(!P::hasPlaylistPlayAction(HomeSectionItem::playlist(mood)));
        QVERIFY(!P::hasPlaylistPlayAction(songItem(QStringLiteral("v1"))));
        Album album;
        album.id = QStringLiteral("MPREb_1");
        album.title = QStringLiteral("Record");
        Artist a, b;
        a.name = QStringLiteral("A");
        b.name = QStringLiteral("B");
        album.artists = QList<Artist>{a, b};
        // An album opens as a playlist under its own id. Its artists are joined into one author: A
        // and B give the name "A, B", and the author's id is that name behind a fixed prefix.
        const Playlist opened = P::albumPlaylist(album);
        QCOMPARE(opened.id, album.id);
        QCOMPARE(opened.author->id, QStringLiteral("inline:album-artist:A, B"));
        QCOMPARE(opened.author->name, QStringLiteral("A, B"));
        // The playlist made from an album must not look like one in the user's library: it has no
        // library target and cannot be deleted.
        QVERIFY(!opened.libraryTargetId && !opened.canDelete);
    }

    // Keys of (id, width), the chart flag and the direction rebuild; equal
    // keys only touch the rows whose content changed.
    void shelfRebuildsOrReconfigures()
    {
        ShelfModel model;
        // Both spies are in place before the first apply(), so the reset that fills the empty
        // model is counted as number 1.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        const QList<HomeSectionItem> items{songItem(QStringLiteral("a")), songItem(QStringLiteral("b"))};
        model.apply(items, false);
        QCOMPARE(resets.size(), 1);
        model.apply(items, false);
        QCOMPARE(resets.size(), 1);
        QCOMPARE(changes.size(), 0);
        // Same id, new title: that row only.
        Song retitled = song(QStringLiteral("b"));
        retitled.title = QStringLiteral("New");
        // Item b keeps its id and its width, so its key is unchanged and a dataChanged for row 1
        // is enough. A reset here would make a view rebuild all its cards.
        model.apply({items[0], HomeSectionItem::song(retitled)}, false);
        QCOMPARE(resets.size(), 1);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes[0][0].toModelIndex().row(), 1);
        // Same id, now a video: wider, so rebuilt.
        model.apply({items[0], songItem(QStringLiteral("b"), MusicVideoType::omv)}, false);
        // The id is still b, but a video card is 284 wide, so the (id, width) key differs and the
        // rows are rebuilt.
        QCOMPARE(resets.size(), 2);
        QCOMPARE(model.data(model.index(1), ShelfModel::CellWidthRole).toDouble(), 284.0);
        // Chart on: rebuilt with ranks 1..n.
        model.apply(items, true);
        QCOMPARE(resets.size(), 3);
        QCOMPARE(model.data(model.index(0), ShelfModel::RankRole).toInt(), 1);
        QCOMPARE(model.data(model.index(1), ShelfModel::RankRole).toInt(), 2);
        // Items and chart flag are the same as in the call before, so the direction alone causes
        // this fourth reset.
        model.apply(items, true, true);
        QCOMPARE(resets.size(), 4);
    }

    void likePermissionAndLikeChanges()
    {
        ShelfModel model;
        FakeAccount account;
        // Rows 0 and 2 are songs and row 1 is a playlist, so the test can tell a change to the
        // songs from a change to the whole shelf.
        model.apply({songItem(QStringLiteral("a")), playlistItem(QStringLiteral("PL")), songItem(QStringLiteral("c"))},
                    false);
        model.setAccount(&account);
        QVERIFY(!model.data(model.index(0), ShelfModel::LikeAllowedRole).toBool());
        // The spy starts after setAccount(), so whatever attaching the account announces is not
        // counted.
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        account.setAllows(true);
        // Two signals for three rows: the songs may now be liked, while the playlist stays without
        // a like.
        QCOMPARE(changes.size(), 2);
        QVERIFY(model.data(model.index(0), ShelfModel::LikeAllowedRole).toBool());
        QVERIFY(!model.data(model.index(1), ShelfModel::LikeAllowedRole).toBool());
        changes.clear();
        // A like change touches only its row, after a posted call.
        account.liked.insert(QStringLiteral("c"));
        emit account.likesChanged({QStringLiteral("c")});
        // Right after the emit nothing has changed yet, because the model handles likes in a
        // posted call. QTRY_COMPARE then runs the event loop until that call arrives.
        QCOMPARE(changes.size(), 0);
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(changes[0][0].toModelIndex().row(), 2);
        QVERIFY(model.data(model.index(2), ShelfModel::LikedRole).toBool());
        // A change that arrives after the shelf's songs changed is dropped.
        changes.clear();
        emit account.likesChanged({QStringLiteral("a")});
        // Replaces the songs while the call for "a" is still waiting in the event queue.
        model.apply({songItem(QStringLiteral("x"))}, false);
        // Clears what apply() itself announced, so that a signal seen after the wait could come
        // from the late like change alone.
        changes.clear();
        QTest::qWait(20);
        QCOMPARE(changes.size(), 0);
    }

    void geometry_data()
    {
        QTest::addColumn<QList<double>>("widths");
        QTest::addColumn<double>("viewport");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<double>("contentWidth");
        QTest::addColumn<double>("firstX");
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("right");
        // Margins of 24 and gaps of 16 make 24 + 160 + 16 + 160 + 24 = 384. That is less than the
        // viewport, so the content is widened to 800 and nothing is hidden.
        QTest::newRow("fits: no arrows") << QList<double>{160, 160} << 800.0 << false << 800.0 << 24.0 << false
                                         << false;
        // Right to left, the first item sits against the right margin: 800 - 24 - 160 = 616.
        QTest::newRow("fits, right to left") << QList<double>{160} << 800.0 << true << 800.0 << 616.0 << false
                                             << false;
        // The items take 604, the two gaps 32 and the margins 48, which makes 684 in a viewport of
        // 400. At the start the hidden part is on the right.
        QTest::newRow("overflows") << QList<double>{160, 284, 160} << 400.0 << false << 684.0 << 24.0 << false
                                   << true;
        // The same 684 mirrored: the first item is at 684 - 24 - 160 = 500, and the hidden part is
        // on the left.
        QTest::newRow("overflows, right to left: hidden on the left")
            << QList<double>{160, 284, 160} << 400.0 << true << 684.0 << 500.0 << true << false;
        // A firstX of -1 means there is no first frame to compare; geometry() then skips the
        // check, as first() needs a list that is not empty.
        QTest::newRow("no items") << QList<double>{} << 300.0 << false << 300.0 << -1.0 << false << false;
    }

    void geometry()
    {
        QFETCH(QList<double>, widths);
        QFETCH(double, viewport);
        QFETCH(bool, rtl);
        QFETCH(double, contentWidth);
        QFETCH(double, firstX);
        QFETCH(bool, left);
        QFETCH(bool, right);
        ShelfGeometry g(24);
        g.layout(widths, viewport, rtl);
        QCOMPARE(g.contentWidth(), contentWidth);
        if (firstX >= 0)
            QCOMPARE(g.frames().first().x(), firstX);
        QCOMPARE(g.hidesLeft(), left);
        QCOMPARE(g.hidesRight(), right);
    }

    void paging()
    {
        ShelfGeometry g(24);
        const QList<double> widths(10, 160.0); // 2*24 + 9*16 + 1600 = 1792
        g.layout(widths, 400, false);
        // A page is 0.85 of the viewport: 400 * 0.85 = 340. Going back from the start stays at 0.
        QCOMPARE(g.pageTarget(CarouselShelfMetrics::Trailing), 340.0);
        QCOMPARE(g.pageTarget(CarouselShelfMetrics::Leading), 0.0);
        g.scrolledTo(1300);
        // 1300 + 340 would be 1640, but the last offset is 1792 - 400 = 1392, so the target stops
        // there.
        QCOMPARE(g.pageTarget(CarouselShelfMetrics::Trailing), 1392.0);
        // Resizing keeps the leading distance, clamped to the new end.
        g.layout(widths, 600, false);
        // With a viewport of 600 the end is at 1792 - 600 = 1192, so 1300 is cut to that.
        // Narrowing to 300 moves the end out to 1492, but the offset stays at 1192 and does not
        // return to 1300.
        QCOMPARE(g.offsetFromLeading(), 1192.0);
        g.layout(widths, 300, false);
        QCOMPARE(g.offsetFromLeading(), 1192.0);
        // Right to left: back to the leading edge, which is on the right.
        g.layout(widths, 300, true);
        QCOMPARE(g.offsetFromLeading(), 0.0);
        // The leading edge is on the right, so a leading distance of 0 is a physical x of 1792 -
        // 300 = 1492. Paging forward lowers x by 300 * 0.85 = 255.
        QCOMPARE(g.physicalX(), 1492.0);
        QCOMPARE(g.pageTarget(CarouselShelfMetrics::Trailing), 1492.0 - 255.0);
        // A zero-width row still moves by 1.
        ShelfGeometry zero(24);
        zero.layout(widths, 0, false);
        QCOMPARE(zero.pageTarget(CarouselShelfMetrics::Trailing), 1.0);
    }

    void wheel_data()
    {
        using R = WheelRouter;
        QTest::addColumn<QList<R::Event>>("events");
        QTest::addColumn<bool>("hasPage");
        QTest::addColumn<QList<R::Delivery>>("expected");
        // The id is the event's place in its row. Deliveries name events by id, so a row can show
        // which ones were held back, replayed or dropped.
        const auto ev = [](int id, R::Phase phase, R::Momentum momentum, double dx, double dy) {
            return R::Event{id, phase, momentum, dx, dy};
        };
        using Ph = R::Phase;
        using Mo = R::Momentum;
        const R::Target page = R::Target::page, shelf = R::Target::shelf;
        // Event 1 is the first with movement, and 5 down against 1 across picks the page. The
        // choice then holds for the sideways event 2 and for the momentum after it.
        QTest::newRow("vertical first: the page, momentum too")
            << QList<R::Event>{ev(0, Ph::began, Mo::none, 0, 0), ev(1, Ph::changed, Mo::none, 1, 5),
                               ev(2, Ph::changed, Mo::none, 9, 1), ev(3, Ph::none, Mo::changed, 5, 0),
                               ev(4, Ph::none, Mo::ended, 0, 0)}
            << true
            << QList<R::Delivery>{{0, page}, {1, page}, {2, page}, {3, page}, {4, page}};
        // Equal movement both ways goes to the shelf, and the purely vertical event that follows
        // does not change that.
        QTest::newRow("tie: the shelf")
            << QList<R::Event>{ev(0, Ph::began, Mo::none, 3, 3), ev(1, Ph::changed, Mo::none, 0, 9)} << true
            << QList<R::Delivery>{{0, shelf}, {1, shelf}};
        // Events 0 and 1 wait until event 3 shows a direction and are then delivered ahead of it.
        // Event 2 has no movement and is missing from the expected list: it is dropped.
        QTest::newRow("held begin replayed before the first movement")
            << QList<R::Event>{ev(0, Ph::mayBegin, Mo::none, 0, 0), ev(1, Ph::began, Mo::none, 0, 0),
                               ev(2, Ph::changed, Mo::none, 0, 0), ev(3, Ph::changed, Mo::none, 0, 4)}
            << true << QList<R::Delivery>{{0, page}, {1, page}, {3, page}};
        QTest::newRow("end without movement: the shelf")
            << QList<R::Event>{ev(0, Ph::began, Mo::none, 0, 0), ev(1, Ph::ended, Mo::none, 0, 0)} << true
            << QList<R::Delivery>{{0, shelf}, {1, shelf}};
        // Without phases there is no gesture to remember, so each event is decided by itself. The
        // last one shows that the size of the movement counts, not its sign.
        QTest::newRow("classic wheel, per event")
            << QList<R::Event>{ev(0, Ph::none, Mo::none, 0, 60), ev(1, Ph::none, Mo::none, 60, 0),
                               ev(2, Ph::none, Mo::none, 0, -60)}
            << true << QList<R::Delivery>{{0, page}, {1, shelf}, {2, page}};
        QTest::newRow("no page: all to the shelf")
            << QList<R::Event>{ev(0, Ph::began, Mo::none, 0, 9), ev(1, Ph::none, Mo::none, 0, 60)} << false
            << QList<R::Delivery>{{0, shelf}, {1, shelf}};
        // The first gesture went to the page; the new began must forget that, or the sideways
        // event 2 would follow it there.
        QTest::newRow("a new gesture decides again")
            << QList<R::Event>{ev(0, Ph::began, Mo::none, 0, 9), ev(1, Ph::ended, Mo::none, 0, 0),
                               ev(2, Ph::began, Mo::none, 9, 0)}
            << true << QList<R::Delivery>{{0, page}, {1, page}, {2, shelf}};
    }

    void wheel()
    {
        QFETCH(QList<WheelRouter::Event>, events);
        QFETCH(bool, hasPage);
        QFETCH(QList<WheelRouter::Delivery>, expected);
        // The router remembers the current gesture, so each row gets a fresh one.
        WheelRouter router;
        QList<WheelRouter::Delivery> delivered;
        for (const WheelRouter::Event &event : events)
            delivered += router.route(event, hasPage);
        QCOMPARE(delivered, expected);
    }
};

QTEST_MAIN(TestFeedShelf)
#include "tst_feedshelf.moc"
