/*
 * Feeds small hand-built JSON responses to SearchSuggestionsParser::parse() and compares the query
 * texts, ids and log messages that come out. The helpers at the top nest text runs into a renderer
 * and renderers into a section, so a row spells out just the part it is about. Well-formed input
 * must leave the log empty, while a response without a contents array must give no suggestions and
 * one message listing its top keys.
 */
#include "ParserTestSupport.h"

#include "services/api/parsers/SearchSuggestionsParser.h"
#include "support/Fixtures.h"

#include <QRegularExpression>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

QByteArray live(const QByteArray &runs)
{
    return R"({"searchSuggestionRenderer":{"suggestion":{"runs":)" + runs + "}}}";
}

QByteArray history(const QByteArray &runs)
{
    return R"({"historySuggestionRenderer":{"suggestion":{"runs":)" + runs + "}}}";
}

QByteArray section(const QByteArray &entries)
{
    return R"({"searchSuggestionsSectionRenderer":{"contents":[)" + entries + "]}}";
}

// Drops the ids, which differ from parse to parse and so cannot be part of an expected value.
QStringList queries(const QList<SearchSuggestion> &suggestions)
{
    QStringList texts;
    for (const SearchSuggestion &suggestion : suggestions)
        texts.append(suggestion.query);
    return texts;
}

} // namespace

class TestSearchSuggestionsParser : public QObject
{
    Q_OBJECT

private slots:
    void suggestions_data();
    void suggestions();
    void freshIdsOnEveryParse();
    void responseWithoutContents_data();
    void responseWithoutContents();
};

void TestSearchSuggestionsParser::suggestions_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QStringList>("expected");

    // The runs of an entry are joined before texts are compared: "dua " plus "lipa" equals the
    // live "dua lipa", so one of the two is dropped and three entries give two queries.
    QTest::newRow("history and live with the same text")
        << "[" + section(history(R"([{"text":"dua "},{"text":"lipa"}])") + "," + live(R"([{"text":"dua lipa"}])") + ","
                         + live(R"([{"text":"dua lipa houdini"}])"))
               + "]"
        << QStringList{"dua lipa", "dua lipa houdini"};
    // Both renderers sit in one entry. The live one is chosen because its key is present, even
    // though its value is an empty object, so "old" must not appear.
    QTest::newRow("live renderer without suggestion hides the history one")
        << "[" + section(R"({"searchSuggestionRenderer":{},"historySuggestionRenderer":{"suggestion":{"runs":[{"text":"old"}]}}})")
               + "]"
        << QStringList{};
    QTest::newRow("blank text is kept, textless runs are not")
        << "[" + section(live(R"([{"text":"  "}])") + "," + live(R"([{"bold":true}])")) + "]" << QStringList{"  "};
    // The unknown otherSection is stepped over without ending the walk, and the "a" of the last
    // section is dropped because the first section already gave it.
    QTest::newRow("sections in order, de-duplicated across them")
        << "[" + section(live(R"([{"text":"a"}])")) + R"(,{"otherSection":{}},)"
               + section(live(R"([{"text":"b"}])") + "," + live(R"([{"text":"a"}])")) + "]"
        << QStringList{"a", "b"};
    QTest::newRow("empty contents") << QByteArray("[]") << QStringList{};
}

void TestSearchSuggestionsParser::suggestions()
{
    QFETCH(QByteArray, contents);
    QFETCH(QStringList, expected);
    const JsonDocument document = jsonDocument(R"({"contents":)" + contents + "}");
    ApiLogCapture log;
    QCOMPARE(queries(SearchSuggestionsParser::parse(document.root())), expected);
    QVERIFY(log.messages().isEmpty());
}

void TestSearchSuggestionsParser::freshIdsOnEveryParse()
{
    const JsonDocument document =
        jsonDocument(R"({"contents":[)" + section(live(R"([{"text":"x"}])") + "," + live(R"([{"text":"y"}])")) + "]}");
    const QList<SearchSuggestion> first = SearchSuggestionsParser::parse(document.root());
    const QList<SearchSuggestion> second = SearchSuggestionsParser::parse(document.root());
    QCOMPARE(queries(first), queries(second));
    static const QRegularExpression uuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    for (const SearchSuggestion &suggestion : first)
        QVERIFY2(uuid.match(suggestion.id).hasMatch(), qPrintable(suggestion.id));
    // Ids are new on each parse, so even the same text "x" gets another one the second time and an
    // id cannot serve to recognise a query.
    QVERIFY(first[0].id != first[1].id);
    QVERIFY(first[0].id != second[0].id);
}

void TestSearchSuggestionsParser::responseWithoutContents_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("message");
    // A contents value that is an object counts as missing. The message lists the keys sorted, not
    // in the order of the input.
    QTest::newRow("hand-made") << QByteArray(R"({"trackingParams":"t","contents":{"not":"a list"}})")
                               << R"(SearchSuggestionsParser: No contents array found. Top keys: ["contents", "trackingParams"])";

    // The recorded answer to an empty input carries no suggestions at all.
    const auto recorded = realFixture(QStringLiteral("newpipe-search-youtubemusicsearchextractor-musicalbums-0.json"));
    // Fails just where recordings are required; otherwise the row is left out and the hand-made
    // one still runs.
    QVERIFY2(recorded || !realFixturesRequired(), "recorded response not available");
    if (recorded) {
        QTest::newRow("recorded answer to empty input")
            << *recorded << R"(SearchSuggestionsParser: No contents array found. Top keys: ["responseContext", "trackingParams"])";
    }
}

void TestSearchSuggestionsParser::responseWithoutContents()
{
    QFETCH(QByteArray, response);
    QFETCH(QString, message);
    const JsonDocument document = jsonDocument(response);
    ApiLogCapture log;
    QVERIFY(SearchSuggestionsParser::parse(document.root()).isEmpty());
    QCOMPARE(log.messages(), QStringList{message});
}

QTEST_GUILESS_MAIN(TestSearchSuggestionsParser)
#include "tst_searchsuggestionsparser.moc"
