// The scrobble records, errors and states: equality, the JSON form and the
// texts the user sees.

#include "models/ModelJson.h"
#include "services/scrobbling/ScrobbleTypes.h"

#include <QJsonDocument>
#include <QtTest>

using namespace tamro;

// QtTest keeps data rows in QVariants, so addColumn<ScrobbleTrack> and QFETCH need this
// declaration. It must stand at global scope and ahead of its first use in the class.
Q_DECLARE_METATYPE(tamro::ScrobbleTrack)

class ScrobbleRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    // A copy keeps the id and compares equal. Replacing nothing but the id makes the two differ,
    // so equality covers the id as well as the visible fields.
    void recordsWithOtherIdsDiffer()
    {
        const ScrobbleTrack a = ScrobbleTrack::make("Song", "Artist", "Album", 200.0, 1700000000.25, "vid");
        ScrobbleTrack b = a;
        QCOMPARE(a, b);
        b.id = QUuid::createUuid();
        QVERIFY(a != b);
        QVERIFY(!a.id.isNull());
    }

    // The expected key lists are in alphabetical order because QJsonObject::keys() returns them
    // sorted.
    void jsonRoundTrip_data()
    {
        QTest::addColumn<ScrobbleTrack>("track");
        QTest::addColumn<QStringList>("keys");
        // Fields without a value must be left out of the object altogether: a null "album" would
        // add a fifth key and fail the row.
        QTest::newRow("bare") << ScrobbleTrack::make("Song", "Artist", std::nullopt, std::nullopt, 1700000000.5, std::nullopt)
                              << QStringList{"artist", "id", "timestamp", "title"};
        // Carries non-ASCII text and a timestamp with six decimals, so a lossy text encoding or a
        // rounded number shows up when the track is read back.
        QTest::newRow("full") << ScrobbleTrack::make("Sång", "Ärtist", "Album", 215.9, 1700000000.123456, "abc")
                              << QStringList{"album", "artist", "duration", "id", "timestamp", "title", "videoId"};
    }

    void jsonRoundTrip()
    {
        QFETCH(ScrobbleTrack, track);
        QFETCH(QStringList, keys);
        const QJsonObject json = track.toJson();
        QCOMPARE(json.keys(), keys);
        // QUuid::toString() gives lower-case digits, so the expected text is raised to upper case
        // to match the written form.
        QCOMPARE(json.value("id").toString(), track.id.toString(QUuid::WithoutBraces).toUpper());
        // Goes through real bytes and the JsonDocument parser, not straight from the QJsonObject,
        // so number formatting and UTF-8 are part of the round trip.
        const QByteArray bytes = QJsonDocument(json).toJson(QJsonDocument::Compact);
        const JsonDocument document = JsonDocument::parse(bytes);
        QCOMPARE(ScrobbleTrack::fromJson(document.root()), track);
    }

    // Each row spoils a single key and keeps the other required ones valid, so the reported key
    // can only come from that fault.
    void decodingNamesTheFault_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        const QByteArray id = "\"id\":\"6F9619FF-8B86-D011-B42D-00CF4FC964FF\"";
        QTest::newRow("no title") << "{" + id + ",\"artist\":\"A\",\"timestamp\":1}" << "title";
        QTest::newRow("no timestamp") << "{" + id + ",\"title\":\"T\",\"artist\":\"A\"}" << "timestamp";
        QTest::newRow("bad id") << QByteArray("{\"id\":\"nope\",\"title\":\"T\",\"artist\":\"A\",\"timestamp\":1}") << "id";
        // 253402300800 is one second past the largest value that numbersAtTheBoundAreRead accepts.
        QTest::newRow("timestamp past the year 9999")
            << "{" + id + ",\"title\":\"T\",\"artist\":\"A\",\"timestamp\":253402300800}" << "timestamp";
        QTest::newRow("timestamp beyond 64 bits")
            << "{" + id + ",\"title\":\"T\",\"artist\":\"A\",\"timestamp\":1e300}" << "timestamp";
        // This is -2^63, which still fits a signed 64-bit integer. A check for 64-bit overflow
        // alone would let it through, so the row needs the narrower bound.
        QTest::newRow("timestamp far negative")
            << "{" + id + ",\"title\":\"T\",\"artist\":\"A\",\"timestamp\":-9223372036854775808}" << "timestamp";
        QTest::newRow("duration beyond 64 bits")
            << "{" + id + ",\"title\":\"T\",\"artist\":\"A\",\"timestamp\":1,\"duration\":1.8e19}" << "duration";
        // A wrong type in an optional key is an error. It is not read as if the album were absent.
        QTest::newRow("album a number") << "{" + id + ",\"title\":\"T\",\"artist\":\"A\",\"timestamp\":1,\"album\":3}" << "album";
    }

    void decodingNamesTheFault()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        const JsonDocument document = JsonDocument::parse(json);
        try {
            (void)ScrobbleTrack::fromJson(document.root());
            // QFAIL returns from the function, so a decode that succeeds ends the test here as a
            // failure.
            QFAIL("decoded");
        } catch (const ModelDecodeError &error) {
            QCOMPARE(error.keyPath(), key);
        }
    }

    // The id is compared as a QUuid, which ignores letter case. The unknown "extra" key is
    // skipped, and the three optional fields stay empty when their keys are missing.
    void lowerCaseIdsAndUnknownKeysAreRead()
    {
        const JsonDocument document = JsonDocument::parse(
            "{\"id\":\"6f9619ff-8b86-d011-b42d-00cf4fc964ff\",\"title\":\"T\",\"artist\":\"A\",\"timestamp\":12.5,\"extra\":[1]}");
        const ScrobbleTrack track = ScrobbleTrack::fromJson(document.root());
        QCOMPARE(track.id, QUuid::fromString(QStringLiteral("6F9619FF-8B86-D011-B42D-00CF4FC964FF")));
        QCOMPARE(track.timestamp, 12.5);
        QVERIFY(!track.album && !track.duration && !track.videoId);
    }

    // The bound is inclusive at both ends, and a negative duration is accepted down to
    // -maxSeconds.
    void numbersAtTheBoundAreRead()
    {
        const JsonDocument document = JsonDocument::parse(
            "{\"id\":\"6f9619ff-8b86-d011-b42d-00cf4fc964ff\",\"title\":\"T\",\"artist\":\"A\","
            "\"timestamp\":253402300799,\"duration\":-253402300799}");
        const ScrobbleTrack track = ScrobbleTrack::fromJson(document.root());
        QCOMPARE(track.timestamp, ScrobbleTrack::maxSeconds);
        QCOMPARE(track.duration, std::optional<double>(-ScrobbleTrack::maxSeconds));
    }

    void errorDescriptions_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("expected");
        // Seconds are cut, not rounded: 90.7 reads as 90. This row and the next also take the text
        // from what(), as UTF-8 bytes, where the later ones use userMessage().
        QTest::newRow("rate limited 90.7 s") << QString::fromUtf8(ScrobbleError::rateLimited(90.7).what())
                                             << "Rate limited. Try again in 90 seconds.";
        // 1e300 fits no integer type, so the wait is held to 253402300799 before it is printed.
        QTest::newRow("rate limited beyond any date") << QString::fromUtf8(ScrobbleError::rateLimited(1e300).what())
                                                      << "Rate limited. Try again in 253402300799 seconds.";
        QTest::newRow("rate limited") << ScrobbleError::rateLimited().userMessage()
                                      << "Rate limited. Please try again later.";
        QTest::newRow("network") << ScrobbleError::networkError("Connection refused").userMessage()
                                 << "Network error: Connection refused";
        QTest::newRow("invalid response") << ScrobbleError::invalidResponse("Missing auth token in response").userMessage()
                                          << "Invalid response: Missing auth token in response";
        QTest::newRow("credentials") << ScrobbleError::invalidCredentials().userMessage()
                                     << "Invalid credentials. Please reconnect your account.";
        QTest::newRow("expired") << ScrobbleError::sessionExpired().userMessage()
                                 << "Session expired. Please reconnect your account.";
        QTest::newRow("unavailable") << ScrobbleError::serviceUnavailable().userMessage()
                                     << "Service temporarily unavailable. Please try again later.";
    }

    void errorDescriptions()
    {
        QFETCH(QString, description);
        QFETCH(QString, expected);
        QCOMPARE(description, expected);
    }

    // Both the kind and its text count, and the text is case-sensitive. The empty strings show
    // that the kind alone is enough to tell two states apart, and a default-constructed state
    // equals disconnected().
    void authStateEquality()
    {
        QCOMPARE(ScrobbleAuthState::error("Failed"), ScrobbleAuthState::error("Failed"));
        QVERIFY(ScrobbleAuthState::error("Failed") != ScrobbleAuthState::error("failed"));
        QVERIFY(ScrobbleAuthState::error("") != ScrobbleAuthState::disconnected());
        QVERIFY(ScrobbleAuthState::connected("a") != ScrobbleAuthState::connected("b"));
        QVERIFY(ScrobbleAuthState::connected("") != ScrobbleAuthState::error(""));
        QCOMPARE(ScrobbleAuthState(), ScrobbleAuthState::disconnected());
    }
};

// Runs under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(ScrobbleRecordsTest)
#include "tst_scrobblerecords.moc"
