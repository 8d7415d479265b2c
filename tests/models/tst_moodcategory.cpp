// Mood categories: the id form that parseId splits, the category's own id
// and hash, and the endpoint's JSON form inside a saved playlist.

#include "ModelTestSupport.h"
#include "models/MoodCategory.h"
#include "models/Playlist.h"
#include "support/Fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// Serves both as the exact browseId to look for in the recorded response and as the base of the
// ids built below.
const QString kCategory = QStringLiteral("FEmusic_moods_and_genres_category");

// Every category browse endpoint's params in a recorded response.
void collectParams(const QJsonValue &value, QStringList &out)
{
    // Walks the tree depth first. Arrays have no keys to inspect, so only their elements are
    // visited.
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            collectParams(element, out);
        return;
    }
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    // A missing key gives an empty object, whose browseId reads as an empty string and so does not
    // match.
    const QJsonObject endpoint = object.value(QStringLiteral("browseEndpoint")).toObject();
    // A matching endpoint without params still adds an empty string, which the isEmpty check in
    // realParamsRoundTrip would then report.
    if (endpoint.value(QStringLiteral("browseId")).toString() == kCategory)
        out.append(endpoint.value(QStringLiteral("params")).toString());
    // The walk goes on below a match too. An endpoint is counted from its parent object, so
    // visiting it again as a child does not add it twice.
    for (const QJsonValue &child : object)
        collectParams(child, out);
}

} // namespace

class TestMoodCategory : public QObject
{
    Q_OBJECT

private slots:
    void parseId_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<QString>("browseId");
        QTest::addColumn<bool>("hasParams");
        QTest::addColumn<QString>("params");
        QTest::newRow("prefix and params") << kCategory + "_ggMPOg1uX1" << true << kCategory << true << "ggMPOg1uX1";
        QTest::newRow("category alone") << kCategory << true << kCategory << false << "";
        // A trailing underscore means params that are present but empty, unlike the row above,
        // where they are absent.
        QTest::newRow("empty params") << kCategory + "_" << true << kCategory << true << "";
        // Just one underscore is the separator: after the category, "__x" leaves "_x" as the
        // params.
        QTest::newRow("one underscore taken") << kCategory + "__x" << true << kCategory << true << "_x";
        // The underscores inside the family name are not separators, so the whole id stays the
        // browseId.
        QTest::newRow("family alone") << "FEmusic_moods_and_genres" << true << "FEmusic_moods_and_genres" << false << "";
        // Without an underscore right after the category nothing is split off; the longer id is
        // still accepted and kept whole.
        QTest::newRow("letter after category") << kCategory + "x" << true << kCategory + "x" << false << "";
        QTest::newRow("ordinary playlist") << "PLabc" << false << "" << false << "";
        QTest::newRow("home") << "FEmusic_home" << false << "" << false << "";
        QTest::newRow("other case") << "FEMUSIC_moods_and_genres_category" << false << "" << false << "";
        QTest::newRow("empty") << "" << false << "" << false << "";
    }

    void parseId()
    {
        QFETCH(QString, id);
        QFETCH(bool, matches);
        QFETCH(QString, browseId);
        QFETCH(bool, hasParams);
        QFETCH(QString, params);
        const std::optional<MoodCategory::Id> parsed = MoodCategory::parseId(id);
        QCOMPARE(parsed.has_value(), matches);
        // The remaining columns mean nothing for a rejected id, and dereferencing the empty
        // optional below would be undefined behaviour.
        if (!matches)
            return;
        QCOMPARE(parsed->browseId, browseId);
        QCOMPARE(parsed->params.has_value(), hasParams);
        if (hasParams)
            QCOMPARE(*parsed->params, params);
    }

    void idAndHash()
    {
        MoodCategory chill{kCategory, QStringLiteral("P1"), QStringLiteral("Chill"), std::nullopt};
        QCOMPARE(chill.id(), kCategory + "_P1");
        MoodCategory bare{kCategory, std::nullopt, QStringLiteral("Chill"), std::nullopt};
        QCOMPARE(bare.id(), kCategory);
        // A null QString inside the optional still counts as present, so the id keeps its trailing
        // underscore.
        MoodCategory empty{kCategory, QString(), QStringLiteral("Chill"), std::nullopt};
        QCOMPARE(empty.id(), kCategory + "_");
        // An absent and an empty params are different values.
        QVERIFY(!(bare == empty));
        // Hashes of unequal values may collide in general; this asks that absent and empty params
        // give different results for this pair.
        QVERIFY(qHash(bare) != qHash(empty));
        // The title is part of the value.
        MoodCategory renamed = chill;
        renamed.title = QStringLiteral("Focus");
        QVERIFY(!(chill == renamed));
        QVERIFY(qHash(chill) != qHash(renamed));
        MoodCategory copy = chill;
        // Equal values must hash alike, or lookups in a QHash or QSet would miss them.
        QCOMPARE(qHash(copy), qHash(chill));
    }

    // The categories of the recorded Moods & Genres page survive the trip
    // through a category's id and back.
    void realParamsRoundTrip()
    {
        TAMRO_REAL_FIXTURE_OR_SKIP(bytes, QStringLiteral("ytmusicapi-2025_11_get_explore.json"));
        QStringList params;
        collectParams(QJsonDocument::fromJson(bytes).object(), params);
        // The exact count keeps the loop from passing on nothing: bytes that fail to parse would
        // give an empty object and zero params.
        QCOMPARE(params.size(), 39);
        for (const QString &p : std::as_const(params)) {
            QVERIFY(!p.isEmpty());
            // The title can be any text, as the id is built from browseId and params alone.
            const MoodCategory category{kCategory, p, QStringLiteral("T"), std::nullopt};
            const std::optional<MoodCategory::Id> parsed = MoodCategory::parseId(category.id());
            // A failed QVERIFY returns from the slot, which protects the dereference that follows.
            QVERIFY(parsed);
            QCOMPARE(parsed->browseId, kCategory);
            // Comparing whole optionals checks presence and text in one step.
            QCOMPARE(parsed->params, std::optional(p));
        }
    }

    void endpointJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<bool>("hasParams");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("both") << QByteArray(R"({"browseId":"B","params":"P"})") << true << true
                              << QByteArray(R"({"browseId":"B","params":"P"})");
        QTest::newRow("no params") << QByteArray(R"({"browseId":"B"})") << true << false
                                   << QByteArray(R"({"browseId":"B"})");
        // A JSON null reads as absent, and writing then drops the key instead of putting null
        // back.
        QTest::newRow("null params") << QByteArray(R"({"browseId":"B","params":null})") << true << false
                                     << QByteArray(R"({"browseId":"B"})");
        // An empty string counts as a value, so it must survive both reading and writing.
        QTest::newRow("empty params") << QByteArray(R"({"browseId":"B","params":""})") << true << true
                                      << QByteArray(R"({"browseId":"B","params":""})");
        QTest::newRow("other keys ignored") << QByteArray(R"({"browseId":"B","title":"x"})") << true << false
                                            << QByteArray(R"({"browseId":"B"})");
        // browseId is required, so decoding fails and the written column stays unused.
        QTest::newRow("no browse id") << QByteArray(R"({"params":"P"})") << false << false << QByteArray();
    }

    void endpointJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, reads);
        QFETCH(bool, hasParams);
        QFETCH(QByteArray, written);
        // The row's text is spliced in as a nested value, so it must be complete JSON by itself;
        // the final brace closes the playlist.
        QByteArray playlist = R"({"id":"PL1","title":"T","moodCategoryEndpoint":)" + json + "}";
        if (!reads) {
            // The failure path joins the outer and inner keys with a dot, which shows that the
            // error arose inside the nested object.
            QCOMPARE(decodeFailurePath<Playlist>(playlist), QStringLiteral("moodCategoryEndpoint.browseId"));
            return;
        }
        const Playlist decoded = decodeText<Playlist>(playlist);
        QVERIFY(decoded.moodCategoryEndpoint);
        QCOMPARE(decoded.moodCategoryEndpoint->browseId, QStringLiteral("B"));
        QCOMPARE(decoded.moodCategoryEndpoint->params.has_value(), hasParams);
        // Comparing parsed objects instead of bytes makes key order and spacing irrelevant.
        QCOMPARE(decoded.moodCategoryEndpoint->toJson(), QJsonDocument::fromJson(written).object());
        // Checks the endpoint once more as part of a whole playlist that is written and read back.
        QCOMPARE(roundTrip(decoded), decoded);
    }
};

QTEST_GUILESS_MAIN(TestMoodCategory)
#include "tst_moodcategory.moc"
