/*
 * Checks how a song is read from and written to JSON, how it is compared, and the texts and URLs
 * derived from it. Most cases build a song with makeSong or decode one from text, then inspect its
 * fields or encode it again. Two notions of sameness run through the tests: == looks at the video
 * id alone, while hasSameFields looks at the whole song. Round trips therefore have to use the
 * second one.
 */
#include "ModelTestSupport.h"

#include "models/Song.h"

#include <QJsonDocument>
#include <QSet>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// A stored song with every field set, as a saved session holds it. URL
// slashes are escaped: moc reads "//" inside a raw string as a comment.
const QByteArray kFullSong = R"({
  "id": "row-1", "title": "Se\u00f1orita", "videoId": "abc123",
  "artists": [
    {"id": "UC1", "name": "First", "profileKind": "artist",
     "thumbnailURL": "https:\/\/lh3.googleusercontent.com/a=w60-h60", "subtitle": "1M subscribers"},
    {"id": "inline:artist:Second", "name": "Second", "profileKind": "unknown"}
  ],
  "album": {"id": "MPREb_1", "title": "The Album", "artists": [{"id": "UC1", "name": "First", "profileKind": "artist"}],
            "thumbnailURL": "https:\/\/i.ytimg.com/vi/x/hq.jpg", "year": "2019", "trackCount": 12,
            "libraryTargetId": "OLAK5uy_1"},
  "duration": 215.5, "thumbnailURL": "https:\/\/i.ytimg.com/vi/abc123/default.jpg?sqp=1&rs=A%3D",
  "isPlayable": false, "hasVideo": true, "musicVideoType": "MUSIC_VIDEO_TYPE_OMV", "likeStatus": "LIKE",
  "isInLibrary": true, "feedbackTokens": {"add": "tokA", "remove": "tokR"}, "isExplicit": true,
  "playlistSetVideoId": "SET1", "audioTrackVideoId": "atv1"
})";

// Leaves the artists empty and the optional fields unset, so a test sees only what it sets itself.
Song makeSong(const QString &id, const QString &videoId, const QString &title = QStringLiteral("T"))
{
    Song song;
    song.id = id;
    song.title = title;
    song.videoId = videoId;
    return song;
}

} // namespace

// Qt Test pairs a slot with the _data slot of the same name and runs it once per row, so the two
// have to be renamed together.
class TestSong : public QObject
{
    Q_OBJECT

private slots:
    void storedFormReadsEveryFieldAndWritesTheSameKeys();
    void roundTripKeepsEveryField();
    void minimalSongWritesOnlyTheRequiredKeys();
    void isPlayableDefaultsToTrue_data();
    void isPlayableDefaultsToTrue();
    void brokenSongsFailNamingTheKey_data();
    void brokenSongsFailNamingTheKey();
    void emptyFeedbackTokensReadAndWriteBackEmpty();
    void enumerationsMatchRawValuesExactly();
    void identityIsTheVideoIdAlone();
    void durationDisplay_data();
    void durationDisplay();
    void displayTextsAndPlaceholder();
    void wideThumbnailUrl();
};

void TestSong::storedFormReadsEveryFieldAndWritesTheSameKeys()
{
    const Song song = decodeText<Song>(kFullSong);
    QCOMPARE(song.id, QStringLiteral("row-1"));
    // The stored text spells the letter as a JSON escape, and the expected value spells it as its
    // two UTF-8 bytes. The "o" that follows is not a hex digit, so it ends the escape.
    QCOMPARE(song.title, QString::fromUtf8("Se\xc3\xb1orita"));
    QCOMPARE(song.videoId, QStringLiteral("abc123"));
    QCOMPARE(song.artists.size(), 2);
    QCOMPARE(song.artists[0].profileKind, ArtistProfileKind::artist);
    QCOMPARE(song.artists[0].subtitle, std::optional<QString>(QStringLiteral("1M subscribers")));
    QVERIFY(song.album.has_value());
    QCOMPARE(song.album->trackCount, std::optional<qint64>(12));
    QCOMPARE(song.album->libraryTargetId, std::optional<QString>(QStringLiteral("OLAK5uy_1")));
    QCOMPARE(song.duration, std::optional<double>(215.5));
    QCOMPARE(song.isPlayable, false);
    QCOMPARE(song.musicVideoType, std::optional<MusicVideoType>(MusicVideoType::omv));
    QCOMPARE(song.likeStatus, std::optional<LikeStatus>(LikeStatus::like));
    QCOMPARE(song.feedbackTokens->remove, std::optional<QString>(QStringLiteral("tokR")));
    QCOMPARE(song.playlistSetVideoId, std::optional<QString>(QStringLiteral("SET1")));
    QCOMPARE(song.audioTrackVideoId, std::optional<QString>(QStringLiteral("atv1")));

    // Written back, the object has exactly the stored keys and values.
    const QJsonObject expected = QJsonDocument::fromJson(kFullSong).object();
    // JSON objects compare by key and value, so spacing, key order and escaped slashes in the
    // source do not count, but a dropped key or an added null would.
    QCOMPARE(song.toJson(), expected);
}

void TestSong::roundTripKeepsEveryField()
{
    const Song original = decodeText<Song>(kFullSong);
    const Song copy = roundTrip(original);
    // Comparing with == would pass even if everything but the video id had been lost on the way.
    QVERIFY(copy.hasSameFields(original));

    // One field changed is noticed by the full comparison, not by identity.
    Song changed = copy;
    changed.feedbackTokens->add = std::nullopt;
    QVERIFY(!changed.hasSameFields(original));
    QVERIFY(changed == original);
}

// Unset optional fields are omitted, but an empty artist list and a true isPlayable are still
// written. The bytes can be compared directly because QJsonObject keeps its keys sorted.
void TestSong::minimalSongWritesOnlyTheRequiredKeys()
{
    const Song song = makeSong(QStringLiteral("id1"), QStringLiteral("v1"));
    QCOMPARE(encodeBytes(song), QByteArray(R"({"artists":[],"id":"id1","isPlayable":true,"title":"T","videoId":"v1"})"));
    QVERIFY(roundTrip(song).hasSameFields(song));
}

// A null counts as missing and gives true, so only an explicit false makes one of these songs
// unplayable.
void TestSong::isPlayableDefaultsToTrue_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("playable");
    QTest::newRow("missing") << QByteArray(R"({"id":"a","title":"t","artists":[],"videoId":"v"})") << true;
    QTest::newRow("null") << QByteArray(R"({"id":"a","title":"t","artists":[],"videoId":"v","isPlayable":null})") << true;
    QTest::newRow("false") << QByteArray(R"({"id":"a","title":"t","artists":[],"videoId":"v","isPlayable":false})")
                           << false;
}

void TestSong::isPlayableDefaultsToTrue()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, playable);
    QCOMPARE(decodeText<Song>(json).isPlayable, playable);
}

// The expected path uses dots for nested keys and zero-based brackets for list items, and is empty
// when the failure lies at the root. Each row is otherwise a valid song, apart from the rows that
// are not an object or not JSON, so the named key is the one that fails.
void TestSong::brokenSongsFailNamingTheKey_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("keyPath");
    const auto row = [](const char *name, const char *json, const char *path) {
        QTest::newRow(name) << QByteArray(json) << QString::fromLatin1(path);
    };
    row("not an object", R"(["a"])", "");
    row("missing id", R"({"title":"t","artists":[],"videoId":"v"})", "id");
    // A null is refused for a required key, unlike for isPlayable, where it selects the default.
    row("null title", R"({"id":"a","title":null,"artists":[],"videoId":"v"})", "title");
    row("missing artists", R"({"id":"a","title":"t","videoId":"v"})", "artists");
    row("missing videoId", R"({"id":"a","title":"t","artists":[]})", "videoId");
    row("id of wrong type", R"({"id":5,"title":"t","artists":[],"videoId":"v"})", "id");
    // The first artist is complete, so the path has to point at index 1, the second one.
    row("artist without name", R"({"id":"a","title":"t","videoId":"v","artists":[{"id":"x","name":"n"},{"id":"y"}]})",
        "artists[1].name");
    // The album itself is optional, but once present it must have its own required keys.
    row("album without title", R"({"id":"a","title":"t","artists":[],"videoId":"v","album":{"id":"m"}})", "album.title");
    row("duration as text", R"({"id":"a","title":"t","artists":[],"videoId":"v","duration":"3:15"})", "duration");
    row("malformed url", R"({"id":"a","title":"t","artists":[],"videoId":"v","thumbnailURL":"http:x y"})",
        "thumbnailURL");
    // An empty string is not the same as a missing URL; it fails just like a malformed one.
    row("empty url", R"({"id":"a","title":"t","artists":[],"videoId":"v","thumbnailURL":""})", "thumbnailURL");
    // An unknown enumeration text fails the whole song; it is not read as an unset field.
    row("unknown video type",
        R"({"id":"a","title":"t","artists":[],"videoId":"v","musicVideoType":"MUSIC_VIDEO_TYPE_SHORT"})",
        "musicVideoType");
    row("lower-case like status", R"({"id":"a","title":"t","artists":[],"videoId":"v","likeStatus":"like"})",
        "likeStatus");
    row("tokens of wrong type", R"({"id":"a","title":"t","artists":[],"videoId":"v","feedbackTokens":"x"})",
        "feedbackTokens");
    row("token of wrong type", R"({"id":"a","title":"t","artists":[],"videoId":"v","feedbackTokens":{"add":1}})",
        "feedbackTokens.add");
    row("flag as text", R"({"id":"a","title":"t","artists":[],"videoId":"v","isExplicit":"true"})", "isExplicit");
    // Numbers are not converted to booleans, and a value of the wrong type does not fall back to
    // the default of true.
    row("flag as number", R"({"id":"a","title":"t","artists":[],"videoId":"v","isPlayable":1})", "isPlayable");
    row("not json", "{\"id\":", "");
}

void TestSong::brokenSongsFailNamingTheKey()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, keyPath);
    QCOMPARE(decodeFailurePath<Song>(json), keyPath);
}

// An empty token object reads as tokens that are present with neither one set, which differs from
// a song without tokens. The unknown key "extra" does not stop the read and is not written back.
void TestSong::emptyFeedbackTokensReadAndWriteBackEmpty()
{
    const Song song =
        decodeText<Song>(R"({"id":"a","title":"t","artists":[],"videoId":"v","feedbackTokens":{},"extra":[1,2]})");
    QVERIFY(song.feedbackTokens.has_value());
    QVERIFY(!song.feedbackTokens->add && !song.feedbackTokens->remove);
    QCOMPARE(song.toJson().value(QStringLiteral("feedbackTokens")).toObject(), QJsonObject());
    QVERIFY(!song.toJson().contains(QStringLiteral("extra")));
}

// Each enumerator has to survive the trip to its raw text and back. Matching is case-sensitive, so
// the lower-case spellings give no value. A new enumerator has to be added to these loops by hand
// to be covered.
void TestSong::enumerationsMatchRawValuesExactly()
{
    for (LikeStatus status : {LikeStatus::like, LikeStatus::dislike, LikeStatus::indifferent})
        QCOMPARE(fromRawValue<LikeStatus>(rawValue(status)), std::optional<LikeStatus>(status));
    QCOMPARE(rawValue(LikeStatus::indifferent), QStringLiteral("INDIFFERENT"));
    QCOMPARE(fromRawValue<LikeStatus>(u"DISLIKE"), std::optional<LikeStatus>(LikeStatus::dislike));
    QCOMPARE(fromRawValue<LikeStatus>(u"dislike"), std::nullopt);

    QCOMPARE(fromRawValue<MusicVideoType>(u"MUSIC_VIDEO_TYPE_OFFICIAL_SOURCE_MUSIC"),
             std::optional<MusicVideoType>(MusicVideoType::officialSourceMusic));
    QCOMPARE(fromRawValue<MusicVideoType>(u"MUSIC_VIDEO_TYPE_ATV"), std::optional<MusicVideoType>(MusicVideoType::atv));
    QCOMPARE(fromRawValue<MusicVideoType>(u"music_video_type_atv"), std::nullopt);
    for (MusicVideoType type : {MusicVideoType::omv, MusicVideoType::atv, MusicVideoType::ugc,
                                MusicVideoType::officialSourceMusic, MusicVideoType::podcastEpisode})
        QCOMPARE(fromRawValue<MusicVideoType>(rawValue(type)), std::optional<MusicVideoType>(type));
    QCOMPARE(rawValue(MusicVideoType::podcastEpisode), QStringLiteral("MUSIC_VIDEO_TYPE_PODCAST_EPISODE"));
}

// Row id, title and like status all differ between the first two songs, yet they are equal, hash
// alike and collapse to one entry in a set. The third shares row id and title with the first but
// has another video id, so it is a different song.
void TestSong::identityIsTheVideoIdAlone()
{
    Song a = makeSong(QStringLiteral("row-1"), QStringLiteral("v1"), QStringLiteral("First"));
    Song b = makeSong(QStringLiteral("row-2"), QStringLiteral("v1"), QStringLiteral("Other"));
    b.likeStatus = LikeStatus::like;
    QVERIFY(a == b);
    QCOMPARE(qHash(a), qHash(b));
    QCOMPARE(QSet<Song>({a, b}).size(), 1);

    const Song c = makeSong(QStringLiteral("row-1"), QStringLiteral("v2"), QStringLiteral("First"));
    QVERIFY(!(a == c));
}

// Seconds are cut off, not rounded, so 59.9 shows as 0:59. Minutes are not carried into hours:
// 3725 seconds are 62 minutes and 5 seconds, shown as 62:05. Seconds are padded to two digits and
// minutes are not. An infinite duration shows the same dashes as an absent one.
void TestSong::durationDisplay_data()
{
    QTest::addColumn<std::optional<double>>("duration");
    QTest::addColumn<QString>("display");
    QTest::newRow("absent") << std::optional<double>() << QStringLiteral("--:--");
    QTest::newRow("zero") << std::optional<double>(0) << QStringLiteral("0:00");
    QTest::newRow("fraction dropped") << std::optional<double>(59.9) << QStringLiteral("0:59");
    QTest::newRow("minute and a second") << std::optional<double>(61) << QStringLiteral("1:01");
    QTest::newRow("no hour field") << std::optional<double>(3725) << QStringLiteral("62:05");
    QTest::newRow("not finite") << std::optional<double>(std::numeric_limits<double>::infinity())
                                << QStringLiteral("--:--");
}

void TestSong::durationDisplay()
{
    QFETCH(std::optional<double>, duration);
    QFETCH(QString, display);
    Song song = makeSong(QStringLiteral("a"), QStringLiteral("v"));
    song.duration = duration;
    QCOMPARE(song.durationDisplay(), display);
}

// Names are joined in list order with a comma and a space, and an empty list gives an empty text.
void TestSong::displayTextsAndPlaceholder()
{
    Song song = makeSong(QStringLiteral("a"), QStringLiteral("v"));
    QCOMPARE(song.artistsDisplay(), QString());
    song.artists = {Artist{QStringLiteral("1"), QStringLiteral("Ann"), {}, {}, ArtistProfileKind::artist},
                    Artist{QStringLiteral("2"), QStringLiteral("Bo"), {}, {}, ArtistProfileKind::unknown}};
    QCOMPARE(song.artistsDisplay(), QStringLiteral("Ann, Bo"));

    // The one id serves as both row id and video id. Since identity is the video id, the
    // placeholder equals a fully loaded song for the same video.
    const Song placeholder = Song::placeholder(QStringLiteral("dQw4w9WgXcQ"));
    QCOMPARE(placeholder.id, QStringLiteral("dQw4w9WgXcQ"));
    QCOMPARE(placeholder.videoId, QStringLiteral("dQw4w9WgXcQ"));
    QCOMPARE(placeholder.title, QStringLiteral("Loading..."));
    QVERIFY(placeholder.artists.isEmpty());
    QVERIFY(placeholder.isPlayable);
    QVERIFY(!placeholder.album && !placeholder.duration && !placeholder.thumbnailURL && !placeholder.likeStatus);
    QCOMPARE(encodeBytes(placeholder),
             QByteArray(R"({"artists":[],"id":"dQw4w9WgXcQ","isPlayable":true,"title":"Loading...","videoId":"dQw4w9WgXcQ"})"));
}

// The address is built from the video id: makeSong sets no thumbnail, and a URL is still returned.
void TestSong::wideThumbnailUrl()
{
    const std::optional<QUrl> url = makeSong(QStringLiteral("a"), QStringLiteral("abc")).wideHighQualityThumbnailURL();
    QVERIFY(url.has_value());
    QCOMPARE(url->scheme(), QStringLiteral("https"));
    QCOMPARE(url->path(), QStringLiteral("/vi/abc/hq720.jpg"));
    QCOMPARE(url->query(), QStringLiteral("tamro=wide-v2"));

    // A video id that cannot stand in a URL path gives no URL.
    QCOMPARE(makeSong(QStringLiteral("a"), QStringLiteral("a b")).wideHighQualityThumbnailURL(), std::nullopt);
}

QTEST_GUILESS_MAIN(TestSong)
#include "tst_song.moc"
