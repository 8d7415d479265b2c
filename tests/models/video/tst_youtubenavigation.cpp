// The video mode's sidebar items and routes.

#include "models/video/YouTubeNavigationItem.h"
#include "models/video/YouTubeRoute.h"

#include <QTest>

using namespace tamro;

namespace {

// The remaining fields keep their defaults, so two calls with the same id give equal videos.
YouTubeVideo video(const QString &id)
{
    YouTubeVideo v;
    v.videoId = id;
    v.title = QStringLiteral("Title");
    v.channelName = QStringLiteral("Channel");
    return v;
}

} // namespace

class TestYouTubeNavigation : public QObject
{
    Q_OBJECT

private slots:
    void itemsRoundTripTheirRawValues()
    {
        const QList<YouTubeNavigationItem> all = allYouTubeNavigationItems();
        QCOMPARE(all.size(), 9);
        QCOMPARE(all.first(), YouTubeNavigationItem::home);
        QCOMPARE(all.last(), YouTubeNavigationItem::history);
        // Fails if two items share a raw value, because the lookup could then give back only one
        // of them.
        for (YouTubeNavigationItem item : all)
            QCOMPARE(fromRawValue<YouTubeNavigationItem>(rawValue(item)), std::optional(item));
        // The raw value is the spaced wording, not the enumerator's spelling, so renaming an
        // enumerator need not change it.
        QCOMPARE(rawValue(YouTubeNavigationItem::likedVideos), QStringLiteral("Liked Videos"));
        QCOMPARE(displayName(YouTubeNavigationItem::watchLater), QStringLiteral("Watch Later"));
    }

    // Near misses must give no item: the lookup neither folds case nor trims.
    void unknownRawValues_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::newRow("other case") << "Liked videos";
        QTest::newRow("trailing space") << "Home ";
        QTest::newRow("music only") << "Library";
        QTest::newRow("empty") << "";
    }
    void unknownRawValues()
    {
        QFETCH(QString, raw);
        QCOMPARE(fromRawValue<YouTubeNavigationItem>(raw), std::nullopt);
    }

    void watchRoutesCompareEveryField()
    {
        YouTubeVideo watched = video(QStringLiteral("a"));
        // The progress is the one difference between the two videos, so the route must compare the
        // whole video and not just its id.
        watched.watchedPercent = 40;
        const YouTubeRoute plain = YouTubeRoute::watch(video(QStringLiteral("a")));
        const YouTubeRoute withProgress = YouTubeRoute::watch(watched);
        QVERIFY(plain != withProgress);
        QCOMPARE(plain, YouTubeRoute::watch(video(QStringLiteral("a"))));
        // Equal routes need equal hashes under the same seed; different seeds on the two sides
        // would make the comparison meaningless.
        QCOMPARE(qHash(plain, 7), qHash(YouTubeRoute::watch(video(QStringLiteral("a"))), 7));
        QCOMPARE(plain.video()->videoId, QStringLiteral("a"));
        // A watch route carries its id inside the video, and id() stays empty.
        QVERIFY(plain.id().isEmpty());
    }

    // The text "X1" is the same in both, so the kind has to take part in equality and in the hash.
    void channelAndPlaylistOfOneIdDiffer()
    {
        const YouTubeRoute channel = YouTubeRoute::channel(QStringLiteral("X1"));
        const YouTubeRoute playlist = YouTubeRoute::playlist(QStringLiteral("X1"));
        QVERIFY(channel != playlist);
        QVERIFY(qHash(channel, 0) != qHash(playlist, 0));
        QCOMPARE(channel.kind(), YouTubeRoute::Case::channel);
        QCOMPARE(playlist.id(), QStringLiteral("X1"));
        QVERIFY(!channel.video());
        // Nor does a watch route of a video with that id equal either.
        QVERIFY(YouTubeRoute::watch(video(QStringLiteral("X1"))) != channel);
    }
};

QTEST_GUILESS_MAIN(TestYouTubeNavigation)
#include "tst_youtubenavigation.moc"
