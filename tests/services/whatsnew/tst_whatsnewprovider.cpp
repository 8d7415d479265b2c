// The release-notes provider against a loopback server.

#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "services/whatsnew/WhatsNewProvider.h"

#include "support/FixtureServer.h"
#include "support/Fixtures.h"
#include "support/LogCapture.h"

#include <QFile>
#include <algorithm>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// Lets a whole server answer be a table column, as failuresMoveOnToTheNextTag_data needs.
Q_DECLARE_METATYPE(tamro::test::FixtureResponse)

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

namespace {

// Holds the same owner and repository as the options in provider(); if one changes, the other must
// too, or no prepared answer is ever requested.
const QString releases = QStringLiteral("/repos/owner/app/releases/tags/");

// Builds the JSON of a release answer. The title carries the tag, so a test can tell from the
// title which answer the provider accepted.
QByteArray release(const QString &tag, const QString &body = QStringLiteral("- fixed"))
{
    return QJsonDocument(QJsonObject{{"tag_name", tag},
                                     {"name", "Release " + tag},
                                     {"body", body},
                                     {"html_url", "https://example.invalid/r/" + tag}})
        .toJson();
}

} // namespace

// JSON written with single quotes, which stand for double ones.
static QByteArray quoted(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}

// Runs a real provider against a local server: a test prepares answers by path, fetches a version,
// then checks the result and which paths were asked for. Paths without a prepared answer count as
// failed tags.
class TestWhatsNewProvider : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> m_server;

    // Needs the server from init(), whose address goes into the options. A clock passed in is held
    // by pointer and must outlive the provider.
    std::unique_ptr<WhatsNewProvider> provider(std::chrono::milliseconds timeout = 10s, Clock *clock = nullptr)
    {
        return std::make_unique<WhatsNewProvider>(
            WhatsNewProvider::Options{m_server->baseUrl(), "owner", "app", std::nullopt, timeout, clock});
    }
    // Paths in the order the server saw them, which is how the tests check the order of the tags.
    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const RecordedRequest &request : m_server->requests())
            paths.append(request.path);
        return paths;
    }
    std::optional<WhatsNew> fetch(WhatsNewProvider &p, const QString &version)
    {
        // The text is parsed first, so "1.2" asks for 1.2.0 and its tags v1.2.0 and v1.2.
        return runSync(p.fetch(WhatsNew::Version::parse(version)), 15000);
    }

private slots:
    void init()
    {
        // Qt Test calls init() before every test and every table row, so answers and recorded
        // requests never carry over.
        m_server = std::make_unique<FixtureServer>();
        QVERIFY(m_server->listen());
    }

    void triesEveryTagInOrderThenGivesUp()
    {
        auto p = provider();
        // No answer is prepared, so each of the three tags of 1.0.0 fails and the fetch ends with
        // no value instead of an error.
        QVERIFY(!fetch(*p, "1.0.0"));
        QCOMPARE(requestedPaths(), (QStringList{releases + "v1.0.0", releases + "v1.0", releases + "v1"}));
        const RecordedRequest first = m_server->requests().first();
        QCOMPARE(first.method, QByteArray("GET"));
        QCOMPARE(first.header("accept"), QByteArray("application/vnd.github+json"));
        // The requests must carry neither credentials nor cookies.
        QVERIFY(!first.hasHeader("authorization"));
        QVERIFY(!first.hasHeader("cookie"));
    }

    void findsTheReleaseByEachTag_data()
    {
        QTest::addColumn<QString>("servedTag");
        QTest::addColumn<int>("requests");
        // For 1.2 the tags are v1.2.0 and then v1.2. Serving the first takes one request, since
        // the search stops at a hit; serving the second takes two.
        QTest::newRow("full tag first") << "v1.2.0" << 1;
        QTest::newRow("short tag second") << "v1.2" << 2;
    }
    void findsTheReleaseByEachTag()
    {
        QFETCH(QString, servedTag);
        QFETCH(int, requests);
        m_server->setResponse(releases + servedTag, FixtureResponse::json(release(servedTag)));
        auto p = provider();
        const std::optional<WhatsNew> found = fetch(*p, "1.2");
        QVERIFY(found);
        // A short tag is accepted because "v1.2" also reads as 1.2.0; versions are compared, not
        // tag texts.
        QCOMPARE(found->version, WhatsNew::Version::parse("1.2.0"));
        QCOMPARE(found->title, "Release " + servedTag);
        QCOMPARE(found->releaseNotes, QStringLiteral("- fixed"));
        QCOMPARE(found->learnMoreURL, QUrl("https://example.invalid/r/" + servedTag));
        QCOMPARE(m_server->requestCount(), requests);
    }

    void nullNameGivesTheDefaultTitle()
    {
        m_server->setResponse(releases + "v1.2.3",
                              FixtureResponse::json(quoted("{'tag_name':'v1.2.3','name':null,'body':'','html_url':'https://h'}")));
        auto p = provider();
        const std::optional<WhatsNew> found = fetch(*p, "1.2.3");
        QVERIFY(found);
        QCOMPARE(found->title, QStringLiteral("What's New in Tamro 1.2.3"));
    }

    void mismatchedVersionIsLoggedAndSkipped()
    {
        // The v1.0.0 tag answers with another release; v1.0 is the right one.
        m_server->setResponse(releases + "v1.0.0", FixtureResponse::json(release("v0.9.0")));
        // What decides is the version inside the answer, not the path it came from: this one says
        // v1.0.0 under the tag v1.0 and is accepted.
        m_server->setResponse(releases + "v1.0", FixtureResponse::json(release("v1.0.0")));
        LogCapture log;
        auto p = provider();
        const std::optional<WhatsNew> found = fetch(*p, "1.0.0");
        QVERIFY(found);
        QCOMPARE(found->title, QStringLiteral("Release v1.0.0"));
        QVERIFY(log.contains("Ignoring release notes for 0.9.0; expected 1.0.0"));
        // The mismatch costs one request and the match one more; the third tag, v1, is never asked
        // for.
        QCOMPARE(m_server->requestCount(), 2);
    }

    void failuresMoveOnToTheNextTag_data()
    {
        QTest::addColumn<FixtureResponse>("failure");
        QTest::addColumn<QString>("logged");
        FixtureResponse held = FixtureResponse::json(release("v1.0.0"));
        // The held answer is a valid release, so only the timeout can make the provider move on;
        // the delay of 600 s is far longer than any run of the test.
        held.delayMs = 600'000;
        // The content is a valid release too, so the status 500 alone must cause the rejection. An
        // empty "logged" column means that the log is not checked.
        QTest::newRow("server error") << FixtureResponse::json(release("v1.0.0"), 500) << "";
        QTest::newRow("garbage") << FixtureResponse::json("<html>oops</html>") << "";
        QTest::newRow("past the timeout") << held << "Failed to fetch release notes";
    }
    void failuresMoveOnToTheNextTag()
    {
        QFETCH(FixtureResponse, failure);
        QFETCH(QString, logged);
        m_server->setResponse(releases + "v1.0.0", failure);
        m_server->setResponse(releases + "v1.0", FixtureResponse::json(release("v1.0.0")));
        LogCapture log;
        // The timeout runs on a clock that moves only once the server holds
        // the first request: however long a connection takes, that request
        // times out and the next one does not.
        ManualClock clock;
        const auto timeout = 300ms;
        // Only the held row moves the clock. In the other rows it stands still, so no timeout can
        // hide the failure being tested.
        if (failure.delayMs > 0) {
            connect(m_server.get(), &FixtureServer::requestReceived, m_server.get(), [&](const RecordedRequest &request) {
                // The queued call advances the clock on a later turn of the event loop, not in the
                // middle of the server's signal. Matching the path keeps the second tag's request
                // from moving the clock again.
                if (request.path == releases + "v1.0.0")
                    QMetaObject::invokeMethod(m_server.get(), [&] { clock.advance(timeout); }, Qt::QueuedConnection);
            });
        }
        auto p = provider(timeout, &clock);
        const std::optional<WhatsNew> found = fetch(*p, "1.0.0");
        QVERIFY(found);
        QCOMPARE(requestedPaths(), (QStringList{releases + "v1.0.0", releases + "v1.0"}));
        if (!logged.isEmpty())
            QVERIFY(log.contains(logged));
    }

    void unsetRepositoryRequestsNothing()
    {
        // An empty owner leaves no repository to ask, so the fetch must end with no value before
        // it sends anything.
        WhatsNewProvider p({m_server->baseUrl(), QString(), "app", std::nullopt});
        QVERIFY(!runSync(p.fetch(WhatsNew::Version::parse("1.0.0"))));
        QCOMPARE(m_server->requestCount(), 0);
    }

    void tagThatSpoilsTheAddressIsSkipped()
    {
        auto p = provider();
        // A blank in the suffix gives no valid address for any tag.
        QVERIFY(!fetch(*p, "1.0.0-rc 1"));
        // The tags would be "v1.0.0-rc 1", "v1.0-rc 1" and "v1-rc 1"; none may reach the server in
        // a mangled form.
        QCOMPARE(m_server->requestCount(), 0);
    }

    void builtInEntry()
    {
        // The first built-in entry describes itself through features and has no release notes. Its
        // link is exactly the page passed in, so without a page there is none.
        const QList<WhatsNew> without = WhatsNewProvider::builtInCollection(std::nullopt);
        QCOMPARE(without.first().version.description(), QStringLiteral("1.0.0"));
        QCOMPARE(without.first().features.size(), 4);
        QCOMPARE(without.first().features.at(1).subtitle,
                 QStringLiteral("Built with Qt for a fast, native Linux desktop"));
        QVERIFY(!without.first().releaseNotes);
        QVERIFY(!without.first().learnMoreURL);
        const QUrl page("https://example.invalid/releases");
        QCOMPARE(WhatsNewProvider::builtInCollection(page).first().learnMoreURL, page);
    }

    // The version being built has notes of its own without the code host:
    // its entry of the package's changelog, which is built in. A version
    // raised without a changelog entry fails here.
    void theBuiltVersionHasBuiltInNotes()
    {
        const WhatsNew::Version built = WhatsNew::Version::parse(qEnvironmentVariable("TAMRO_PROJECT_VERSION"));
        // An unset variable reads as an empty text, which parses to 0.0.0. This check reports that
        // directly, before the search looks for a version nobody built.
        QVERIFY(built != WhatsNew::Version{});
        const QUrl page("https://example.invalid/releases");
        const QList<WhatsNew> collection = WhatsNewProvider::builtInCollection(page);
        const auto entry = std::find_if(collection.begin(), collection.end(),
                                        [&](const WhatsNew &notes) { return notes.version == built; });
        QVERIFY2(entry != collection.end(), qPrintable(built.description()));
        // The "- " start is the form that changelogEntries gives an item, and the page passed in
        // becomes this entry's link too.
        QVERIFY(entry->releaseNotes && entry->releaseNotes->startsWith(QStringLiteral("- ")));
        QCOMPARE(entry->learnMoreURL, page);
    }

    void recordedReleaseAnswerParses()
    {
        const QString dir = qEnvironmentVariable("TAMRO_RELEASE_FIXTURES_DIR");
        QFile file(dir + "/@octokit/fixtures/scenarios/api.github.com/release-assets/normalized-fixture.json");
        if (!file.open(QIODevice::ReadOnly))
            TAMRO_WITHOUT_RECORDINGS("npm @octokit/fixtures is not installed (scripts/install-deps.sh)");
        const QJsonArray exchanges = QJsonDocument::fromJson(file.readAll()).array();
        QJsonObject recorded;
        for (const QJsonValue &exchange : exchanges) {
            // The recording holds a list of exchanges; the one wanted is found by the end of its
            // path, whoever owns the repository.
            if (exchange["path"].toString().endsWith("/releases/tags/v1.0.0"))
                recorded = exchange.toObject();
        }
        QVERIFY(!recorded.isEmpty());
        const QString path = recorded["path"].toString();
        // Serves the recorded answer under its own path and status, so the provider meets it as it
        // was received.
        m_server->setResponse(path, FixtureResponse::json(QJsonDocument(recorded["response"].toObject()).toJson(),
                                                          recorded["status"].toInt()));
        const QStringList parts = path.split('/');
        // Splitting "/repos/o/r/releases/tags/v1.0.0" at the slashes gives an empty first part,
        // then "repos", "o" and "r", so the owner is at 2 and the repository at 3.
        WhatsNewProvider p({m_server->baseUrl(), parts.at(2), parts.at(3), std::nullopt});
        const std::optional<WhatsNew> found = runSync(p.fetch(WhatsNew::Version::parse("1.0.0")), 15000);
        QVERIFY(found);
        QCOMPARE(found->title, QStringLiteral("Version 1.0.0"));
        QCOMPARE(found->releaseNotes, QStringLiteral("Initial release"));
        QCOMPARE(found->learnMoreURL->host(), QStringLiteral("github.com"));
        // The recorded tag is the full form v1.0.0, the first one tried, so one request is enough.
        QCOMPARE(m_server->requestCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestWhatsNewProvider)
#include "tst_whatsnewprovider.moc"
