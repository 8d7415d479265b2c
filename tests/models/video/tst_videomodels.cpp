/*
 * Checks that the video models compare and hash as whole values, and pins the tables behind
 * destinations, search filters and quality labels. Two local builders fill in fixed values, so a
 * test varies just the fields it is about. Qt Test runs the private slots one after another; a
 * slot with a `_data` twin runs once per row of the table the twin builds and fetches its columns
 * by name. The last slot installs a translator on the running application, so it needs the
 * application object made by the main macro and removes the translator when done.
 */
#include "models/video/YouTubeFeeds.h"
#include "models/video/YouTubeItems.h"
#include "models/video/YouTubeOptions.h"
#include "models/video/YouTubeWatch.h"

#include <QCoreApplication>
#include <QSet>
#include <QTranslator>
#include <QtTest>

using namespace tamro;

namespace {

// Two calls with the same arguments give equal values, which the set and hash checks rely on.
// Leaving out the views gives an absent count, not an empty text.
YouTubeVideo video(const QString &id, std::optional<QString> views = std::nullopt)
{
    return YouTubeVideo{id, "Title", "Channel", "UC1", "1:00", views, "1 day ago", QUrl("https://i.example/x.jpg"),
                        false, false, std::nullopt};
}

YouTubeChapter chapter(std::optional<QString> videoId, const QString &title, double start,
                       std::optional<double> end = std::nullopt)
{
    return YouTubeChapter{std::move(videoId), title, start, end, std::nullopt, std::nullopt};
}

// Answers every lookup of the display-name context with a marked text.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // The view compares characters. Comparing two bare char pointers would only tell whether
        // both point to the same storage.
        if (QByteArrayView(context) != "YouTube")
            return {};
        return QStringLiteral("[%1]").arg(QString::fromUtf8(sourceText));
    }
    // A QTranslator with no loaded catalogue counts as empty, and installTranslator returns false
    // for an empty one, which would fail the check on its result.
    bool isEmpty() const override { return false; }
};

} // namespace

class TestVideoModels : public QObject
{
    Q_OBJECT

private slots:
    // The id stays the same while another field, here the view count, changes. Code that looks for
    // the same video must compare ids, while == tells whether anything shown has changed.
    void equalityIsNotIdentity()
    {
        const YouTubeVideo a = video("v1", "10 views");
        const YouTubeVideo b = video("v1", "11 views");
        QCOMPARE(a.id(), b.id());
        QVERIFY(a != b);
        // The third element equals the first and collapses into it, while b stays separate
        // although it shares the id: three go in, two remain.
        QSet<YouTubeVideo> set{a, b, video("v1", "10 views")};
        QCOMPARE(set.size(), 2);
        QCOMPARE(qHash(a), qHash(video("v1", "10 views")));
    }

    void optionalFieldsCompareByPresence()
    {
        const YouTubeChannel bare{"UC1", "Name", std::nullopt, std::nullopt, std::nullopt, std::nullopt};
        // The extra parentheses keep the preprocessor from splitting the braced list at its commas
        // into several macro arguments.
        QCOMPARE(bare, (YouTubeChannel{"UC1", "Name", std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
        // Present-but-empty is not absent.
        QVERIFY(bare != (YouTubeChannel{"UC1", "Name", QString(), std::nullopt, std::nullopt, std::nullopt}));
        // Unequal values may legally share a hash, so this asks for more than QSet needs: presence
        // itself has to go into the hash, or an absent and an empty text would collide.
        QVERIFY(qHash(bare)
                != qHash(YouTubeChannel{"UC1", "Name", QString(), std::nullopt, std::nullopt, std::nullopt}));
    }

    void detailsCompareListsInOrder()
    {
        const YouTubePlaylist playlist{"PL1", "List", std::nullopt, "2 videos", std::nullopt, "v1"};
        const YouTubePlaylistDetail detail{playlist, {video("v1"), video("v2")}};
        QCOMPARE(detail, (YouTubePlaylistDetail{playlist, {video("v1"), video("v2")}}));
        // The same two videos swapped make a different detail, and so does a shorter list.
        QVERIFY(detail != (YouTubePlaylistDetail{playlist, {video("v2"), video("v1")}}));
        QVERIFY(detail != (YouTubePlaylistDetail{playlist, {video("v1")}}));
        YouTubePlaylist renamed = playlist;
        // Only the nested playlist changes here, which shows that the detail compares it along
        // with the videos.
        renamed.title = "Other";
        QVERIFY(detail != (YouTubePlaylistDetail{renamed, {video("v1"), video("v2")}}));
    }

    // The id joins video id, start in whole milliseconds and title with hyphens: 12.5 s becomes
    // 12500, giving "abc-12500-Intro". The optional is spelled out in the rows because a cell must
    // have exactly the type of its column.
    void chapterId_data()
    {
        QTest::addColumn<std::optional<QString>>("videoId");
        QTest::addColumn<double>("start");
        QTest::addColumn<QString>("expected");
        QTest::newRow("with video") << std::optional<QString>("abc") << 12.5 << "abc-12500-Intro";
        // An absent video id leaves its place empty but keeps the hyphen.
        QTest::newRow("without video") << std::optional<QString>() << 12.5 << "-12500-Intro";
        // 0.0125 s is 12.5 ms, which rounds up to 13.
        QTest::newRow("half a millisecond up") << std::optional<QString>("v") << 0.0125 << "v-13-Intro";
        // -0.5 ms rounds to -1, not to 0. The doubled hyphen is the separator followed by the
        // minus sign.
        QTest::newRow("half away from zero") << std::optional<QString>("v") << -0.0005 << "v--1-Intro";
        // 1e300 s has no millisecond count that fits an integer type, so the number is left out
        // and both separators stay.
        QTest::newRow("no whole milliseconds") << std::optional<QString>("v") << 1e300 << "v--Intro";
    }

    void chapterId()
    {
        QFETCH(std::optional<QString>, videoId);
        QFETCH(double, start);
        QFETCH(QString, expected);
        QCOMPARE(chapter(videoId, "Intro", start).id(), expected);
    }

    // Both chapters get the id "v-1000-Intro", because the end time is not part of it. Equality
    // and hashing do see the end, so a set keeps both.
    void chaptersDifferingInEndTime()
    {
        const YouTubeChapter a = chapter("v", "Intro", 1.0, 5.0);
        const YouTubeChapter b = chapter("v", "Intro", 1.0, 6.0);
        QCOMPARE(a.id(), b.id());
        QVERIFY(a != b);
        QCOMPARE(QSet<YouTubeChapter>({a, b}).size(), 2);
    }

    void emptyValues()
    {
        // Asks whether the flag is present at all; a default holding false would fail here.
        QVERIFY(!WatchNextData::empty.isSubscribed.has_value());
        QVERIFY(!WatchNextData::empty.videoTitle && !WatchNextData::empty.commentsContinuation);
        QVERIFY(WatchNextData::empty.related.isEmpty() && WatchNextData::empty.chapters.isEmpty());
        QVERIFY(YouTubeFeed::empty.videos.isEmpty() && YouTubeFeed::empty.shorts.isEmpty());
        QVERIFY(!YouTubeFeed::empty.continuation);
        QVERIFY(YouTubeSearchResponse::empty.channels.isEmpty() && !YouTubeSearchResponse::empty.continuation);
    }

    void commentsCompareEveryField()
    {
        YouTubeComment a{"c1", "Ann", std::nullopt, "Hi", std::nullopt, "3", std::nullopt,
                         std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
        YouTubeComment b = a;
        QCOMPARE(a, b);
        // One changed field after the copy is enough to break equality, and the hash has to follow
        // it.
        b.repliesContinuation = "tok";
        QVERIFY(a != b);
        QVERIFY(qHash(a) != qHash(b));
    }

    // In the accepted rows the browse id is the raw value between "FE" and "_destination". The
    // display name can't be derived that way: "fashion" reads "Fashion & Beauty".
    void destinations_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("browseId");
        QTest::addColumn<QString>("displayName");
        QTest::newRow("gaming") << "gaming" << true << "FEgaming_destination" << "Gaming";
        QTest::newRow("fashion") << "fashion" << true << "FEfashion_destination" << "Fashion & Beauty";
        QTest::newRow("learning") << "learning" << true << "FElearning_destination" << "Learning";
        // Lookup is exact: neither case nor surrounding blanks are forgiven. The last two columns
        // of the rejected rows are blank fillers that are not compared.
        QTest::newRow("capitalised") << "Gaming" << false << "" << "";
        QTest::newRow("padded") << "news " << false << "" << "";
        QTest::newRow("empty") << "" << false << "" << "";
    }

    void destinations()
    {
        QFETCH(QString, raw);
        QFETCH(bool, known);
        QFETCH(QString, browseId);
        QFETCH(QString, displayName);
        const auto destination = YouTubeDestination::fromRawValue(raw);
        QCOMPARE(destination.has_value(), known);
        // Ends the rejected rows here, before the empty optional would be dereferenced.
        if (!destination)
            return;
        QCOMPARE(destination->rawValue(), raw);
        QCOMPARE(destination->id(), raw);
        QCOMPARE(destination->browseId(), browseId);
        QCOMPARE(destination->displayName(), displayName);
    }

    // Compares raw values as text, so a mismatch prints readable names. Adding, removing or moving
    // a case fails here until the expected list is changed too.
    void caseOrder()
    {
        QStringList destinations;
        for (const YouTubeDestination d : YouTubeDestination::allCases())
            destinations << d.rawValue();
        QCOMPARE(destinations, QStringList({"gaming", "news", "sports", "live", "fashion", "learning"}));
        QStringList filters;
        for (const YouTubeSearchFilter f : YouTubeSearchFilter::allCases())
            filters << f.rawValue();
        QCOMPARE(filters, QStringList({"all", "videos", "channels", "playlists"}));
    }

    void searchFilters_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<std::optional<QString>>("params");
        // "all" has no search parameter: it is absent, not an empty string.
        QTest::newRow("all") << "all" << "All" << std::optional<QString>();
        QTest::newRow("videos") << "videos" << "Videos" << std::optional<QString>("EgIQAQ==");
        QTest::newRow("channels") << "channels" << "Channels" << std::optional<QString>("EgIQAg==");
        QTest::newRow("playlists") << "playlists" << "Playlists" << std::optional<QString>("EgIQAw==");
    }

    void searchFilters()
    {
        QFETCH(QString, raw);
        QFETCH(QString, displayName);
        QFETCH(std::optional<QString>, params);
        const auto filter = YouTubeSearchFilter::fromRawValue(raw);
        // On failure QVERIFY returns from the slot, so the dereferences below are reached only
        // with a value.
        QVERIFY(filter);
        QCOMPARE(filter->displayName(), displayName);
        QCOMPARE(filter->searchParams(), params);
        // Upper case must be refused for each row, for example "ALL" for "all".
        QVERIFY(!YouTubeSearchFilter::fromRawValue(raw.toUpper()));
    }

    void qualityLabels_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("label");
        QTest::newRow("highres") << "highres" << "4320p (8K)";
        QTest::newRow("hd2160") << "hd2160" << "2160p (4K)";
        QTest::newRow("hd720") << "hd720" << "720p";
        // Levels named by a word don't carry their line count, so the label can't be cut out of
        // the name as it could for "hd720".
        QTest::newRow("large") << "large" << "480p";
        QTest::newRow("tiny") << "tiny" << "144p";
        QTest::newRow("auto") << "auto" << "Auto";
        // A level without an entry comes back as it was given, the empty one included.
        QTest::newRow("capitals unchanged") << "HD720" << "HD720";
        QTest::newRow("unknown unchanged") << "hd9999" << "hd9999";
        QTest::newRow("empty") << "" << "";
    }

    void qualityLabels()
    {
        QFETCH(QString, level);
        QFETCH(QString, label);
        QCOMPARE(YouTubeQuality::displayName(level), label);
    }

    // A translator installed or removed between two lookups shows at once.
    void displayNamesFollowTheLanguageAtEachCall()
    {
        const YouTubeDestination fashion = YouTubeDestination::fashion;
        // Sets the baseline: with no translator installed the source text itself is returned.
        QCOMPARE(fashion.displayName(), "Fashion & Beauty");
        MarkingTranslator translator;
        // The application keeps just a pointer to this local object, so it must not stay installed
        // beyond the end of the slot.
        QVERIFY(QCoreApplication::installTranslator(&translator));
        QCOMPARE(fashion.displayName(), "[Fashion & Beauty]");
        QCOMPARE(YouTubeSearchFilter(YouTubeSearchFilter::all).displayName(), "[All]");
        QCOMPARE(YouTubeQuality::displayName("auto"), "[Auto]");
        // Only "Auto" is translated among the quality labels.
        QCOMPARE(YouTubeQuality::displayName("hd1080"), "1080p");
        QVERIFY(QCoreApplication::removeTranslator(&translator));
        // The same object gives the plain text again, so the label was not stored at the earlier
        // call.
        QCOMPARE(fashion.displayName(), "Fashion & Beauty");
    }
};

QTEST_GUILESS_MAIN(TestVideoModels)
#include "tst_videomodels.moc"
