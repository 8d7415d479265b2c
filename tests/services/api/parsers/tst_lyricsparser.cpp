/*
 * Feeds small hand-written JSON replies to three LyricsParser functions: one finds the browse id
 * of the lyrics tab, one reads plain lyrics with their source, and one reads timed lines. Each
 * table-driven test has a partner slot ending in _data; QtTest calls the partner first and then
 * runs the test once per row, with QFETCH reading the columns by name. Optional results are
 * checked through plain marker values, because the columns hold ordinary types.
 */
#include "ParserTestSupport.h"

#include "services/api/parsers/LyricsParser.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// tabs must be a whole JSON array, brackets included; the closing braces match the five objects
// opened in the prefix.
QByteArray nextWithTabs(const QByteArray &tabs)
{
    return R"({"contents":{"singleColumnMusicWatchNextResultsRenderer":{"tabbedRenderer":{"watchNextTabbedResultsRenderer":{"tabs":)"
        + tabs + "}}}}}";
}

QByteArray lyricsPage(const QByteArray &sections)
{
    return R"({"contents":{"sectionListRenderer":{"contents":)" + sections + "}}}";
}

} // namespace

class TestLyricsParser : public QObject
{
    Q_OBJECT

private slots:
    void lyricsBrowseId_data();
    void lyricsBrowseId();
    void plainLyrics_data();
    void plainLyrics();
    void timedLyrics();
    void timedEntries_data();
    void timedEntries();
    void noTimedLines_data();
    void noTimedLines();
};

void TestLyricsParser::lyricsBrowseId_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("browseId");
    // Separates a reply that merely lacks a lyrics tab, which stays silent, from one whose tab
    // list can't be reached, which logs a message.
    QTest::addColumn<bool>("logs");

    // Two tabs carry MPLYt ids; the first of them in list order must win over MPLYt_later.
    QTest::newRow("second tab") << nextWithTabs(R"([{"tabRenderer":{"endpoint":{"browseEndpoint":{"browseId":"FEmusic_up_next"}}}},
        {"tabRenderer":{"endpoint":{"browseEndpoint":{"browseId":"MPLYt_abc"}}}},
        {"tabRenderer":{"endpoint":{"browseEndpoint":{"browseId":"MPLYt_later"}}}}])")
                                << "MPLYt_abc" << false;
    QTest::newRow("no lyrics tab") << nextWithTabs(R"([{"tabRenderer":{"endpoint":{"browseEndpoint":{"browseId":"MPTRt_x"}}}},{"tabRenderer":{}}])")
                                   << QString() << false;
    QTest::newRow("no tabs") << QByteArray(R"({"contents":{}})") << QString() << true;
}

void TestLyricsParser::lyricsBrowseId()
{
    QFETCH(QByteArray, response);
    QFETCH(QString, browseId);
    QFETCH(bool, logs);
    const JsonDocument document = jsonDocument(response);
    ApiLogCapture log;
    QCOMPARE(LyricsParser::extractLyricsBrowseId(document.root()).value_or(QString()), browseId);
    QCOMPARE(log.messages(), logs ? QStringList{"LyricsParser: Failed to extract lyrics browse ID structure"} : QStringList{});
}

void TestLyricsParser::plainLyrics_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("source"); // "-" for absent

    // Runs are joined as they are, with no separator and no trimming: the line break in the first
    // run and the blank after the second both survive.
    QTest::newRow("text and source")
        << lyricsPage(R"([{"musicShelfRenderer":{}},{"musicDescriptionShelfRenderer":{
             "description":{"runs":[{"text":"Line one\n"},{"text":"Line two "}]},
             "footer":{"runs":[{"text":"Source: "},{"text":"Musixmatch"}]}}}])")
        << "Line one\nLine two " << "Source: Musixmatch";
    QTest::newRow("no footer") << lyricsPage(R"([{"musicDescriptionShelfRenderer":{"description":{"runs":[{"text":"Words"}]}}}])")
                               << "Words" << "-";
    QTest::newRow("empty footer runs")
        << lyricsPage(R"([{"musicDescriptionShelfRenderer":{"description":{"runs":[{"text":"Words"}]},"footer":{"runs":[]}}}])")
        << "Words" << "";
    // The first description shelf ends the search even with no text, so Second must not appear.
    QTest::newRow("only the first shelf counts")
        << lyricsPage(R"([{"musicDescriptionShelfRenderer":{"description":{"runs":[]}}},
             {"musicDescriptionShelfRenderer":{"description":{"runs":[{"text":"Second"}]}}}])")
        << "" << "-";
    // Without a description the footer is not reported either: the source stays absent although
    // the footer says Source.
    QTest::newRow("footer without text") << lyricsPage(R"([{"musicDescriptionShelfRenderer":{"footer":{"runs":[{"text":"Source"}]}}}])")
                                         << "" << "-";
    QTest::newRow("no shelf") << lyricsPage("[]") << "" << "-";
}

void TestLyricsParser::plainLyrics()
{
    QFETCH(QByteArray, response);
    QFETCH(QString, text);
    QFETCH(QString, source);
    const JsonDocument document = jsonDocument(response);
    const Lyrics lyrics = LyricsParser::parse(document.root());
    QCOMPARE(lyrics.text, text);
    // The marker works both ways: a dash demands an absent source, and an empty string demands one
    // that is present and empty.
    QCOMPARE(lyrics.source.has_value(), source != u"-");
    if (lyrics.source)
        QCOMPARE(*lyrics.source, source);
}

void TestLyricsParser::timedLyrics()
{
    // The model sits deep inside lists and objects; the lines keep their order.
    const JsonDocument document = jsonDocument(R"({"responseContext":{},"frameworkUpdates":{"entityBatchUpdate":{"mutations":[
        {"payload":{"other":{}}},
        {"payload":{"musicLyricsEntity":{"timedLyricsModel":{"lyricsData":[
            {"lyricLine":"Second","startTimeMs":"2000","durationMs":"900"},
            {"lyricLine":"First","startTimeMs":"1000"},
            {"lyricLine":"","startTimeMs":"3000","durationMs":"abc"}]}}}}]}}})");
    const auto lyrics = LyricsParser::extractTimedLyrics(document.root());
    QVERIFY(lyrics);
    QCOMPARE(lyrics->source, QStringLiteral("YTMusic"));
    QCOMPARE(lyrics->lines.size(), 3);
    QCOMPARE(lyrics->lines[0].text, QStringLiteral("Second"));
    QCOMPARE(lyrics->lines[0].timeInMs, 2000);
    QCOMPARE(lyrics->lines[0].duration, 900);
    QCOMPARE(lyrics->lines[1].timeInMs, 1000);
    QCOMPARE(lyrics->lines[1].duration, 0);
    QCOMPARE(lyrics->lines[2].text, QString());
    // An unreadable duration becomes 0 and the line stays, whereas an unreadable start time drops
    // the line, as timedEntries checks.
    QCOMPARE(lyrics->lines[2].duration, 0);
    // The entries carry no ids, so the parser has to give each line its own.
    QVERIFY(!lyrics->lines[0].id.isNull());
    QVERIFY(lyrics->lines[0].id != lyrics->lines[1].id);
    QVERIFY(!lyrics->lines[0].words && !lyrics->lines[0].romanizedText);
}

void TestLyricsParser::timedEntries_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<qint64>("start"); // -1 for skipped

    QTest::newRow("digits") << QByteArray(R"({"lyricLine":"x","startTimeMs":"12345"})") << qint64(12345);
    // Negative times are accepted; -1 itself can't be used here, since it marks a skipped entry.
    QTest::newRow("negative") << QByteArray(R"({"lyricLine":"x","startTimeMs":"-500"})") << qint64(-500);
    QTest::newRow("letters") << QByteArray(R"({"lyricLine":"x","startTimeMs":"abc"})") << qint64(-1);
    QTest::newRow("empty") << QByteArray(R"({"lyricLine":"x","startTimeMs":""})") << qint64(-1);
    QTest::newRow("json number") << QByteArray(R"({"lyricLine":"x","startTimeMs":12345})") << qint64(-1);
    // The value exceeds the qint64 maximum of 9223372036854775807; the entry is dropped, not
    // clamped.
    QTest::newRow("beyond 64 bits") << QByteArray(R"({"lyricLine":"x","startTimeMs":"99999999999999999999"})") << qint64(-1);
    // QString::toLongLong alone would skip the blank and return 12, so the parser must be stricter
    // than that.
    QTest::newRow("blank inside") << QByteArray(R"({"lyricLine":"x","startTimeMs":" 12"})") << qint64(-1);
    // A missing text drops the entry, while an empty text is kept, as timedLyrics shows.
    QTest::newRow("no line text") << QByteArray(R"({"startTimeMs":"12"})") << qint64(-1);
}

void TestLyricsParser::timedEntries()
{
    QFETCH(QByteArray, entry);
    QFETCH(qint64, start);
    const JsonDocument document = jsonDocument(R"({"timedLyricsModel":{"lyricsData":[)" + entry + "]}}");
    const auto lyrics = LyricsParser::extractTimedLyrics(document.root());
    // The entry is the sole one in its list, so skipping it leaves no lines, and then the result
    // itself must be absent, not an empty list.
    if (start == -1) {
        QVERIFY(!lyrics);
        return;
    }
    QVERIFY(lyrics);
    QCOMPARE(lyrics->lines.size(), 1);
    QCOMPARE(lyrics->lines[0].timeInMs, start);
}

void TestLyricsParser::noTimedLines_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::newRow("no model") << QByteArray(R"({"contents":{"a":[1,2,{"b":null}]}})");
    QTest::newRow("empty data") << QByteArray(R"({"timedLyricsModel":{"lyricsData":[]}})");
    // The first entry is valid on its own, but the 3 beside it makes the whole list unusable.
    QTest::newRow("data not a list of objects") << QByteArray(R"({"timedLyricsModel":{"lyricsData":[{"lyricLine":"a","startTimeMs":"1"},3]}})");
    QTest::newRow("model not an object") << QByteArray(R"({"timedLyricsModel":"none"})");
}

void TestLyricsParser::noTimedLines()
{
    QFETCH(QByteArray, response);
    const JsonDocument document = jsonDocument(response);
    QVERIFY(!LyricsParser::extractTimedLyrics(document.root()));
}

// Builds a main with a QCoreApplication, so no display is needed. The .moc include must follow
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestLyricsParser)
#include "tst_lyricsparser.moc"
