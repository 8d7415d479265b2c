#include "models/JsonValue.h"
#include "models/readers/ResponseTreeSearch.h"

#include <QTest>

using namespace tamro;
namespace RTS = tamro::ResponseTreeSearch;

namespace treesearch_test {

// The "id" member of every found object, to compare results by content.
QStringList idsOf(const QList<JsonValue> &objects)
{
    QStringList ids;
    for (const JsonValue &object : objects)
        ids.append(object["id"].toString(QStringLiteral("<no id>")));
    return ids;
}

} // namespace treesearch_test

using namespace treesearch_test;

class TestResponseTreeSearch : public QObject
{
    Q_OBJECT

    std::vector<JsonDocument> m_documents;
    JsonValue json(const char *text)
    {
        m_documents.push_back(JsonDocument::parse(text));
        if (!m_documents.back().isValid())
            qFatal("bad test JSON: %s", text);
        return m_documents.back().root();
    }

private slots:
    void dictionaries();
    void firstDictionary();
    void containsAny();
    void containsKey();
    void leaves();
};

void TestResponseTreeSearch::dictionaries()
{
    // A match comes before the matches nested inside it.
    const JsonValue nested = json(R"({"shelf":{"id":"outer","contents":[{"shelf":{"id":"inner"}}]}})");
    QCOMPARE(idsOf(RTS::dictionaries("shelf", nested)), (QStringList{"outer", "inner"}));

    // Sibling matches in list order; a value under the key that is not an object
    // is no match, but the walk still goes into it.
    const JsonValue list = json(R"([{"shelf":{"id":"a"}},{"x":{"shelf":"text"}},
                                    {"shelf":[{"shelf":{"id":"b"}}]},{"shelf":{"id":"c"}}])");
    QCOMPARE(idsOf(RTS::dictionaries("shelf", list)), (QStringList{"a", "b", "c"}));

    // Members in document order.
    const JsonValue ordered = json(R"({"z":{"shelf":{"id":"first"}},"a":{"shelf":{"id":"second"}}})");
    QCOMPARE(idsOf(RTS::dictionaries("shelf", ordered)), (QStringList{"first", "second"}));

    QVERIFY(RTS::dictionaries("missing", nested).isEmpty());
}

void TestResponseTreeSearch::firstDictionary()
{
    // A string under the key at the top is passed over for the deeper object.
    const JsonValue tree = json(R"({"menu":"text","items":[{"other":1},{"menu":{"id":"deep"}},{"menu":{"id":"later"}}]})");
    const auto found = RTS::firstDictionary("menu", tree);
    QVERIFY(found);
    QCOMPARE((*found)["id"].toString(), QStringLiteral("deep"));

    // An object's own key wins over anything nested in earlier members.
    const JsonValue own = json(R"({"a":{"menu":{"id":"nested"}},"menu":{"id":"own"}})");
    QCOMPARE((*RTS::firstDictionary("menu", own))["id"].toString(), QStringLiteral("own"));

    QCOMPARE(RTS::firstDictionary("menu", json(R"({"menu":[1,2]})")).has_value(), false);
}

void TestResponseTreeSearch::containsAny()
{
    const JsonValue deletable = json(R"({"header":{"buttons":[{"deletePlaylistEndpoint":null}]}})");
    QVERIFY(RTS::containsAny({"deletePlaylistEndpoint", "musicEditablePlaylistDetailHeaderRenderer"}, std::nullopt,
                             deletable));

    // Strings are compared only when a text is given, ignoring case.
    const JsonValue withUrl = json(R"({"actions":[{"url":"/Playlist/Delete?list=1"}]})");
    QVERIFY(!RTS::containsAny({"deletePlaylistEndpoint"}, std::nullopt, withUrl));
    QVERIFY(RTS::containsAny({"deletePlaylistEndpoint"}, QStringLiteral("playlist/delete"), withUrl));
    QVERIFY(!RTS::containsAny({"deletePlaylistEndpoint"}, QStringLiteral("playlist/create"), withUrl));

    // Keys match exactly; a key's text is never compared with the text.
    const JsonValue keyOnly = json(R"({"playlist/delete":1,"DeletePlaylistEndpoint":2})");
    QVERIFY(!RTS::containsAny({"deletePlaylistEndpoint"}, QStringLiteral("playlist/delete"), keyOnly));
    QVERIFY(!RTS::containsAny({}, QString(), json(R"(["anything"])")));
}

void TestResponseTreeSearch::containsKey()
{
    QVERIFY(RTS::containsKey("createPlaylistEndpoint", json(R"({"a":[{"createPlaylistEndpoint":null}]})")));
    QVERIFY(RTS::containsKey("createPlaylistEndpoint", json(R"([[{"b":{"createPlaylistEndpoint":[]}}]])")));
    QVERIFY(!RTS::containsKey("createPlaylistEndpoint", json(R"({"a":"createPlaylistEndpoint"})")));
}

void TestResponseTreeSearch::leaves()
{
    for (const char *leaf : {R"("text")", "42", "null", "true"}) {
        const JsonValue value = json(leaf);
        QVERIFY(RTS::dictionaries("text", value).isEmpty());
        QVERIFY(!RTS::firstDictionary("text", value));
        QVERIFY(!RTS::containsKey("text", value));
        QVERIFY(!RTS::containsAny({"text"}, std::nullopt, value));
    }
    QVERIFY(RTS::containsAny({}, QStringLiteral("EX"), json(R"("text")")));
    QVERIFY(!RTS::containsAny({}, QStringLiteral("42"), json("42")));
}

QTEST_GUILESS_MAIN(TestResponseTreeSearch)
#include "tst_responsetreesearch.moc"
