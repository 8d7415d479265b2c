/*
 * Checks the podcast types: how an episode's length is turned into text, how an episode becomes a
 * playable Song, how mixed section items compare, and how a show reads and writes JSON. The
 * table-driven slots fetch their rows from the matching _data slot, and the others build their
 * values in place. No state is shared between the slots, so they can run singly or in any order.
 */
#include "ModelTestSupport.h"

#include "models/Podcast.h"

#include <QSet>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

class TestPodcast : public QObject
{
    Q_OBJECT

private slots:
    void formattedDuration_data();
    void formattedDuration();
    void playbackSong_data();
    void playbackSong();
    void sectionItemsCompareByIdAlone();
    void showJson();
    void brokenShowsFailNamingTheKey_data();
    void brokenShowsFailNamingTheKey();
};

void TestPodcast::formattedDuration_data()
{
    QTest::addColumn<std::optional<qint64>>("seconds");
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<std::optional<QString>>("formatted");
    // Stands for a missing text in the input column and for a missing result in the expected one.
    const std::optional<QString> none;
    // Below an hour the minutes are not padded but the seconds are, so 0 gives "0:00".
    QTest::newRow("zero") << std::optional<qint64>(0) << none << std::optional<QString>(QStringLiteral("0:00"));
    QTest::newRow("59") << std::optional<qint64>(59) << none << std::optional<QString>(QStringLiteral("0:59"));
    // The last value before the hours part appears: 59 * 60 + 59 = 3599. One second more gives
    // "1:00:00".
    QTest::newRow("3599") << std::optional<qint64>(3599) << none << std::optional<QString>(QStringLiteral("59:59"));
    QTest::newRow("hour") << std::optional<qint64>(3600) << none << std::optional<QString>(QStringLiteral("1:00:00"));
    // Numeric seconds outrank the text. 3725 = 1 * 3600 + 2 * 60 + 5, and once hours are shown the
    // minutes are padded too, giving "1:02:05".
    QTest::newRow("3725") << std::optional<qint64>(3725) << std::optional<QString>(QStringLiteral("ignored"))
                          << std::optional<QString>(QStringLiteral("1:02:05"));
    QTest::newRow("ten hours") << std::optional<qint64>(36000) << none
                               << std::optional<QString>(QStringLiteral("10:00:00"));
    // Without seconds the text is passed on as it stands, not parsed or reformatted.
    QTest::newRow("text only") << std::optional<qint64>() << std::optional<QString>(QStringLiteral("45 min"))
                               << std::optional<QString>(QStringLiteral("45 min"));
    QTest::newRow("neither") << std::optional<qint64>() << none << none;
}

void TestPodcast::formattedDuration()
{
    QFETCH(std::optional<qint64>, seconds);
    QFETCH(std::optional<QString>, text);
    QFETCH(std::optional<QString>, formatted);
    PodcastEpisode episode;
    episode.durationSeconds = seconds;
    episode.duration = text;
    QCOMPARE(episode.formattedDuration(), formatted);
}

void TestPodcast::playbackSong_data()
{
    QTest::addColumn<std::optional<QString>>("showTitle");
    QTest::addColumn<QString>("artistId");
    // Without a show title no artist is made, so the id column of this row is not looked at.
    QTest::newRow("no show") << std::optional<QString>() << QString();
    // The id is built from the trimmed title, while the artist's name keeps the outer spaces.
    QTest::newRow("spaces kept in the name") << std::optional<QString>(QStringLiteral("  The Show "))
                                             << QStringLiteral("inline:podcast-show:The Show");
    // A blank title is still a title: it yields one artist named " " whose id falls back to
    // "unknown".
    QTest::newRow("blank show") << std::optional<QString>(QStringLiteral(" ")) << QStringLiteral("inline:podcast-show:unknown");
}

void TestPodcast::playbackSong()
{
    QFETCH(std::optional<QString>, showTitle);
    QFETCH(QString, artistId);
    PodcastEpisode episode;
    episode.id = QStringLiteral("ep1");
    episode.title = QStringLiteral("Pilot");
    episode.showTitle = showTitle;
    // Set although the expected artist ids are derived from the title, which shows that this id is
    // not used for the artist.
    episode.showBrowseId = QStringLiteral("MPSPPL1");
    episode.thumbnailURL = QUrl(QStringLiteral("https://i.ytimg.com/e.jpg"));
    episode.durationSeconds = 1800;
    episode.playbackProgress = 0.5;

    const Song song = episode.playbackSong();
    QCOMPARE(song.id, QStringLiteral("ep1"));
    // The episode id serves both as the song's id and as the video to play.
    QCOMPARE(song.videoId, QStringLiteral("ep1"));
    QCOMPARE(song.title, QStringLiteral("Pilot"));
    // The whole seconds of the episode become the song's floating-point duration.
    QCOMPARE(song.duration, std::optional<double>(1800));
    QCOMPARE(song.thumbnailURL, episode.thumbnailURL);
    QCOMPARE(song.musicVideoType, std::optional<MusicVideoType>(MusicVideoType::podcastEpisode));
    QVERIFY(song.isPlayable);
    QVERIFY(!song.album && !song.hasVideo && !song.likeStatus && !song.isInLibrary && !song.feedbackTokens
            && !song.isExplicit && !song.playlistSetVideoId && !song.audioTrackVideoId);
    if (!showTitle) {
        QVERIFY(song.artists.isEmpty());
        // Leaves before artists[0] is read, since indexing an empty list is not allowed.
        return;
    }
    QCOMPARE(song.artists.size(), 1);
    QCOMPARE(song.artists[0].id, artistId);
    QCOMPARE(song.artists[0].name, *showTitle);
    QCOMPARE(song.artists[0].profileKind, ArtistProfileKind::unknown);
    QVERIFY(!song.artists[0].thumbnailURL && !song.artists[0].subtitle);
}

void TestPodcast::sectionItemsCompareByIdAlone()
{
    PodcastShow show;
    show.id = QStringLiteral("shared");
    show.title = QStringLiteral("Show");
    PodcastEpisode episode;
    episode.id = QStringLiteral("shared");
    episode.title = QStringLiteral("Episode");
    // A show and an episode with the same id count as one item, although their kinds and titles
    // differ. Ids must therefore be unique across both kinds within a section.
    QVERIFY(PodcastSectionItem::show(show) == PodcastSectionItem::episode(episode));
    // Since the two are equal, their hashes must match as well, or a QSet could hold both.
    QCOMPARE(qHash(PodcastSectionItem::show(show)), qHash(PodcastSectionItem::episode(episode)));
    QCOMPARE(PodcastSectionItem::episode(episode).id(), QStringLiteral("shared"));

    PodcastEpisode heard = episode;
    // Progress changes the episode but not the section item wrapping it. Comparing items therefore
    // can't tell that an episode has been listened to; that takes a comparison of the episodes
    // themselves.
    heard.playbackProgress = 0.75;
    QVERIFY(PodcastSectionItem::episode(heard) == PodcastSectionItem::episode(episode));
    QVERIFY(!(heard == episode));
}

void TestPodcast::showJson()
{
    PodcastShow show;
    show.id = QStringLiteral("MPSPPLxyz");
    show.title = QStringLiteral("Talk");
    // Unset optional fields leave no key behind, not even a null.
    QCOMPARE(encodeBytes(show), QByteArray(R"({"id":"MPSPPLxyz","title":"Talk"})"));
    QCOMPARE(roundTrip(show), show);

    show.author = QStringLiteral("Network");
    show.description = QStringLiteral("About things");
    show.thumbnailURL = QUrl(QStringLiteral("https://lh3.googleusercontent.com/s=w120-h120"));
    show.episodeCount = 120;
    QCOMPARE(roundTrip(show), show);
    QCOMPARE(qHash(roundTrip(show)), qHash(show));
    // A null reads like a missing key, and the unknown key "x" is ignored.
    QCOMPARE(decodeText<PodcastShow>(R"({"id":"a","title":"t","author":null,"episodeCount":null,"x":1})"),
             (PodcastShow{QStringLiteral("a"), QStringLiteral("t"), {}, {}, {}, {}}));
}

void TestPodcast::brokenShowsFailNamingTheKey_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("keyPath");
    QTest::newRow("missing title") << QByteArray(R"({"id":"a"})") << QStringLiteral("title");
    QTest::newRow("id not text") << QByteArray(R"({"id":1,"title":"t"})") << QStringLiteral("id");
    // A count in quotes is not converted to a number but fails the decode.
    QTest::newRow("count as text") << QByteArray(R"({"id":"a","title":"t","episodeCount":"12"})")
                                   << QStringLiteral("episodeCount");
    // Null would be accepted here as no author; an object is a wrong type and fails.
    QTest::newRow("author not text") << QByteArray(R"({"id":"a","title":"t","author":{}})") << QStringLiteral("author");
}

void TestPodcast::brokenShowsFailNamingTheKey()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, keyPath);
    QCOMPARE(decodeFailurePath<PodcastShow>(json), keyPath);
}

QTEST_GUILESS_MAIN(TestPodcast)
#include "tst_podcast.moc"
