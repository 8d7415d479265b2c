/*
 * Checks the one-line log text built from a page's audio quality report, the rule for which stats
 * keys may appear in it, its length and count limits, and the debug message that is finally
 * written. Two of the tests are table driven: a _data method fills the rows, and the method of the
 * same name runs once per row. Report bodies go through JsonDocument::parse as bytes first, so the
 * rows pin down how parsed JSON is rendered. The video id is handed over beside the body and is
 * not read from it.
 */
#include "services/webplayback/PlaybackAudioQualityStats.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace tamro;

class PlaybackAudioQualityStatsTest : public QObject
{
    Q_OBJECT

private slots:
    void logLines_data();
    void logLines();
    void allowedKeys_data();
    void allowedKeys();
    void boundedValues();
    void loggedAtDebugLevel();
};

void PlaybackAudioQualityStatsTest::logLines_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<std::optional<QString>>("videoId");
    QTest::addColumn<QString>("line");
    const std::optional<QString> abc = QStringLiteral("abc");
    // The stats keys come out sorted, so audioBitrate precedes itag although the page sent itag
    // first. fps is dropped because it is not an allowed key.
    QTest::newRow("as the page posts it")
        << QByteArray(R"({"type":"PLAYBACK_AUDIO_QUALITY_STATS","documentGeneration":3,"preferred":"high",)"
                      R"("desired":"AUDIO_QUALITY_HIGH","applied":true,"observed":"AUDIO_QUALITY_HIGH",)"
                      R"("source":"movie_player.getAudioQuality","videoId":"abc","available":["AUDIO_QUALITY_HIGH",)"
                      R"("AUDIO_QUALITY_MEDIUM"],"stats":{"itag":"141","audioBitrate":256,"fps":30}})")
        << abc
        << QStringLiteral("preferred=high desired=AUDIO_QUALITY_HIGH applied=true observed=AUDIO_QUALITY_HIGH "
                          "source=movie_player.getAudioQuality videoId=abc "
                          "available=[\"AUDIO_QUALITY_HIGH\",\"AUDIO_QUALITY_MEDIUM\"] "
                          "stats={\"audioBitrate\":256,\"itag\":\"141\"}");
    QTest::newRow("empty body") << QByteArray("{}") << std::optional<QString>()
                                << QStringLiteral("preferred=unknown desired=unknown applied=false observed=unknown "
                                                  "source=unknown videoId=unknown available=[] stats={}");
    // A text field accepts other types and prints them as JSON text (5, true, the object), but
    // null counts as unknown. The fields applied, available and stats insist on their own type, so
    // the string "true" gives false and an array for stats gives {}. The video id is present but
    // empty, which prints the same as an absent one.
    QTest::newRow("wrong types")
        << QByteArray(R"({"preferred":5,"desired":true,"applied":"true","observed":null,"source":{"a":1},)"
                      R"("available":"AUDIO_QUALITY_LOW","stats":["itag"]})")
        << std::optional<QString>(QString())
        << QStringLiteral("preferred=5 desired=true applied=false observed=unknown source={\"a\":1} videoId=unknown "
                          "available=[] stats={}");
    // Only a JSON true sets applied; the bridge's general boolean reader, by contrast, takes 1 as
    // true.
    QTest::newRow("applied as the number 1")
        << QByteArray(R"({"applied":1})") << abc
        << QStringLiteral("preferred=unknown desired=unknown applied=false observed=unknown source=unknown "
                          "videoId=abc available=[] stats={}");
    // Each control character becomes one space, so \r\t leaves two. An observed value of just "\n"
    // stays a single space and does not turn into unknown.
    QTest::newRow("line breaks and tabs")
        << QByteArray(R"({"preferred":"hi\ngh","desired":"a\r\tb","observed":"\n","source":"x"})")
        << std::optional<QString>(QStringLiteral("ab\nc"))
        << QStringLiteral("preferred=hi gh desired=a  b applied=false observed=  source=x videoId=ab c available=[] stats={}");
    // Nulls, objects and nested arrays are left out of a list, while numbers and booleans stay. A
    // stat whose list ends up empty is dropped with its key, as itag is here, but [null,128]
    // survives as [128].
    QTest::newRow("non-finite numbers arrive as null")
        << QByteArray(R"({"available":[null,1.5,null,true,{"x":1},[2]],"stats":{"bitrate":null,"itag":[null],)"
                      R"("audioBitrate":[null,128]}})")
        << abc
        << QStringLiteral("preferred=unknown desired=unknown applied=false observed=unknown source=unknown "
                          "videoId=abc available=[1.5,true] stats={\"audioBitrate\":[128]}");
    QTest::newRow("capitalised and sample-rate keys")
        << QByteArray(R"({"stats":{"Bitrate":1,"Itag":"140","audioSampleRate":44100,"audioBitrateKbps":128,)"
                      R"("AUDIO_CODEC":"opus","video_codec":"vp9"}})")
        << abc
        << QStringLiteral("preferred=unknown desired=unknown applied=false observed=unknown source=unknown "
                          "videoId=abc available=[] stats={\"AUDIO_CODEC\":\"opus\",\"audioBitrateKbps\":128}");
    // quality comes first in the body yet is the one dropped, because it sorts last of the
    // thirteen. Sorting goes by character code, which puts audioQuality before audio_format.
    QTest::newRow("thirteen allowed keys keep the first twelve in sorted order")
        << QByteArray(R"({"stats":{"quality":"q","afmt":"1","audioBitrate":2,"audioCodec":"c","audioCodecs":"cs",)"
                      R"("audioFormat":"f","audioItag":"i","audioMimeType":"m","audioQuality":"aq",)"
                      R"("audio_format":"af","bitrate":3,"codec":"co","codecs":"cos"}})")
        << abc
        << QStringLiteral("preferred=unknown desired=unknown applied=false observed=unknown source=unknown "
                          "videoId=abc available=[] stats={\"afmt\":\"1\",\"audioBitrate\":2,\"audioCodec\":\"c\","
                          "\"audioCodecs\":\"cs\",\"audioFormat\":\"f\",\"audioItag\":\"i\",\"audioMimeType\":\"m\","
                          "\"audioQuality\":\"aq\",\"audio_format\":\"af\",\"bitrate\":3,\"codec\":\"co\","
                          "\"codecs\":\"cos\"}");
    // Thirteen keys that are not allowed sort ahead of codec. If the limit counted them, it would
    // be used up before codec was reached.
    QTest::newRow("skipped keys do not count toward twelve")
        << QByteArray(R"({"stats":{"a1":1,"a2":2,"a3":3,"a4":4,"a5":5,"a6":6,"a7":7,"a8":8,"a9":9,"b1":1,"b2":2,)"
                      R"("b3":3,"b4":4,"zcodec":{"x":1},"codec":"opus"}})")
        << abc
        << QStringLiteral("preferred=unknown desired=unknown applied=false observed=unknown source=unknown "
                          "videoId=abc available=[] stats={\"codec\":\"opus\"}");
}

void PlaybackAudioQualityStatsTest::logLines()
{
    QFETCH(QByteArray, body);
    QFETCH(std::optional<QString>, videoId);
    QFETCH(QString, line);
    const JsonDocument doc = JsonDocument::parse(body);
    // Stops here on a malformed row, so a typing slip in the JSON is not mistaken for a formatter
    // failure.
    QVERIFY(doc.isValid());
    QCOMPARE(PlaybackAudioQualityStats::audioQualityStatsLogMessage(doc.root(), videoId), line);
}

void PlaybackAudioQualityStatsTest::allowedKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("exact name") << "debug_playbackQuality" << true;
    QTest::newRow("exact name, other capitals") << "Bitrate" << false;
    // Besides the exact names, which are case-sensitive, a key passes when it holds both audio and
    // a known fragment, in whatever capitals. Either half alone is refused, as the rows below
    // show.
    QTest::newRow("audio and a fragment") << "audioBitrateKbps" << true;
    QTest::newRow("upper-case audio and fragment") << "AUDIO_MIME" << true;
    QTest::newRow("audio without a fragment") << "audioSampleRate" << false;
    QTest::newRow("fragment without audio") << "videoCodec" << false;
    QTest::newRow("empty") << "" << false;
}

void PlaybackAudioQualityStatsTest::allowedKeys()
{
    QFETCH(QString, key);
    QFETCH(bool, allowed);
    QCOMPARE(PlaybackAudioQualityStats::isAllowedAudioQualityStatsKey(key), allowed);
}

void PlaybackAudioQualityStatsTest::boundedValues()
{
    const QString longText(500, u'x');
    // 110 characters long and still an allowed key, since it holds audio and a fragment; otherwise
    // the stat would vanish instead of being cut.
    const QString longKey = QStringLiteral("audioCodec") + QString(100, u'k');
    QJsonObject stats{{longKey, longText}};
    QJsonArray many;
    for (int i = 0; i < 20; ++i)
        many.append(i);
    QJsonObject body{{"preferred", longText}, {"available", many}, {"stats", stats}};
    const JsonDocument doc = JsonDocument::parse(QJsonDocument(body).toJson(QJsonDocument::Compact));
    const QString line = PlaybackAudioQualityStats::audioQualityStatsLogMessage(doc.root(), longText);
    // Checking for the next field's name right after the 200 characters proves that the text was
    // cut there and not merely begun correctly.
    QVERIFY(line.startsWith(QStringLiteral("preferred=") + QString(200, u'x') + QStringLiteral(" desired=")));
    QVERIFY(line.contains(QStringLiteral("videoId=") + QString(200, u'x') + QStringLiteral(" available=")));
    QVERIFY(line.contains(QStringLiteral("available=[0,1,2,3,4,5,6,7,8,9,10,11] stats=")));
    // Stats have tighter limits than the plain fields: 80 characters for a key and 160 for a text
    // value.
    QVERIFY(line.endsWith(QStringLiteral("stats={\"") + longKey.left(80) + QStringLiteral("\":\"")
                          + QString(160, u'x') + QStringLiteral("\"}")));
    // A surrogate pair is never split by a cut.
    const QString emoji = QString(199, u'a') + QString::fromUtf8("\xF0\x9F\x8E\xB5");
    // The text is 201 UTF-16 units long, with the pair at units 200 and 201. A plain cut at 200
    // would keep half of it, so the result stops at 199.
    QCOMPARE(PlaybackAudioQualityStats::sanitizedLogString(emoji, QStringLiteral("f")), QString(199, u'a'));
}

void PlaybackAudioQualityStatsTest::loggedAtDebugLevel()
{
    const JsonDocument doc = JsonDocument::parse(QByteArray(R"({"preferred":"low","applied":true})"));
    // This is also the assertion: Qt Test fails the test if a message of this type and text does
    // not arrive before it ends.
    QTest::ignoreMessage(QtDebugMsg, "Audio quality stats: preferred=low desired=unknown applied=true "
                                     "observed=unknown source=unknown videoId=abc available=[] stats={}");
    PlaybackAudioQualityStats::logAudioQualityStats(doc.root(), QStringLiteral("abc"));
}

QTEST_GUILESS_MAIN(PlaybackAudioQualityStatsTest)
#include "tst_playbackaudioqualitystats.moc"
