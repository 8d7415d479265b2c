#include "async/TestSupport.h"
#include "platform/ai/GenerationError.h"
#include "platform/ai/LoopbackLanguageModelBackend.h"
#include "support/FixtureServer.h"
#include "support/ModelServerFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

Q_DECLARE_METATYPE(tamro::test::FixtureResponse)

using namespace tamro;
using tamro::test::FixtureResponse;
using tamro::test::FixtureServer;

namespace loopbacklanguagemodel_test {

const QString chatPath = QStringLiteral("/v1/chat/completions");
const QString modelsPath = QStringLiteral("/v1/models");

QByteArray sseEvent(const QJsonObject &delta, const QString &finishReason = {})
{
    QJsonObject choice{{QStringLiteral("index"), 0}, {QStringLiteral("delta"), delta}};
    choice.insert(QStringLiteral("finish_reason"), finishReason.isEmpty() ? QJsonValue() : QJsonValue(finishReason));
    const QJsonObject body{{QStringLiteral("object"), QStringLiteral("chat.completion.chunk")},
                           {QStringLiteral("choices"), QJsonArray{choice}}};
    return "data: " + QJsonDocument(body).toJson(QJsonDocument::Compact) + "\n\n";
}

QByteArray content(const QString &text)
{
    return sseEvent({{QStringLiteral("content"), text}});
}

QByteArray finished(const QString &reason = QStringLiteral("stop"))
{
    return sseEvent({}, reason) + "data: [DONE]\n\n";
}

FixtureResponse stream(QByteArray body, QList<QByteArray> later = {})
{
    FixtureResponse response;
    response.body = std::move(body);
    response.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/event-stream")));
    response.framing = FixtureResponse::Framing::untilClose;
    response.laterParts = std::move(later);
    return response;
}

GenerationSchema replySchema()
{
    return GenerationSchema::structure(QStringLiteral("Reply"), QStringLiteral("A reply"),
                                       {{QStringLiteral("text"), QStringLiteral("What to say"), GenerationSchema::string()},
                                        {QStringLiteral("mood"), QString(),
                                         GenerationSchema::anyOf(QStringLiteral("Mood"), QString(),
                                                                 {QStringLiteral("calm"), QStringLiteral("loud")})}});
}

LanguageModelRequest replyRequest()
{
    return {QStringLiteral("Be brief."), QStringLiteral("say hello"), replySchema(), true};
}

struct Drained
{
    QStringList snapshots;
    std::optional<GenerationError::Kind> error;
    bool cancelled = false;
};

QString outcome(const Drained &drained)
{
    if (drained.cancelled)
        return QStringLiteral("cancelled");
    return drained.error ? rawValue(*drained.error) : QStringLiteral("finished");
}

Task<Drained> drain(LanguageModelResponseStream stream)
{
    Drained out;
    try {
        while (std::optional<GeneratedContent> snapshot = co_await stream.next())
            out.snapshots.append(QString::fromUtf8(snapshot->toJson()));
    } catch (const GenerationError &error) {
        out.error = error.kind();
    } catch (const CancellationError &) {
        out.cancelled = true;
    }
    co_return out;
}

// A port nobody listens on.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace
using namespace loopbacklanguagemodel_test;

class TestLoopbackLanguageModel : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FixtureServer> server;

    std::unique_ptr<LoopbackLanguageModelBackend> ready(LoopbackLanguageModelBackend::Options options = {});

private slots:
    void init();
    void serverAddresses_data();
    void serverAddresses();
    void otherHostsAreNeverContacted();
    void availabilityFollowsTheModelList();
    void staleAvailabilityIsReprobed();
    void requestCarriesInstructionsSchemaAndPrompt();
    void partialsArriveInOrder();
    void failuresBecomeGenerationErrors_data();
    void failuresBecomeGenerationErrors();
    void refusedConnectionIsAssetsUnavailable();
    void cancellingDisconnects();
};

std::unique_ptr<LoopbackLanguageModelBackend> TestLoopbackLanguageModel::ready(LoopbackLanguageModelBackend::Options options)
{
    server->setResponse(modelsPath, FixtureResponse::json(R"({"object":"list","data":[{"id":"tiny-7b"},{"id":"other"}]})"));
    auto backend = std::make_unique<LoopbackLanguageModelBackend>(server->baseUrl().toString(), tamro::test::patientProbe(options));
    runSync(backend->probe());
    return backend;
}

void TestLoopbackLanguageModel::init()
{
    server = std::make_unique<FixtureServer>();
    QVERIFY(server->listen());
}

void TestLoopbackLanguageModel::serverAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("base");
    QTest::newRow("IPv4 loopback") << "http://127.0.0.1:8080" << "http://127.0.0.1:8080";
    QTest::newRow("any of 127/8") << "http://127.3.2.1:8080/" << "http://127.3.2.1:8080";
    QTest::newRow("localhost, not resolved") << "http://LocalHost:11434/v1/" << "http://127.0.0.1:11434";
    QTest::newRow("IPv6 loopback") << "http://[::1]:9000" << "http://[::1]:9000";
    QTest::newRow("https and a path") << " https://127.0.0.1:8443/llm " << "https://127.0.0.1:8443/llm";
    QTest::newRow("a name") << "http://models.example.com:8080" << "";
    QTest::newRow("a name ending in a loopback address") << "http://127.0.0.1.nip.io:8080" << "";
    QTest::newRow("a private address") << "http://192.168.1.20:8080" << "";
    QTest::newRow("every address") << "http://0.0.0.0:8080" << "";
    QTest::newRow("another scheme") << "ftp://127.0.0.1" << "";
    QTest::newRow("credentials") << "http://user:secret@127.0.0.1:8080" << "";
    QTest::newRow("no scheme") << "127.0.0.1:8080" << "";
    QTest::newRow("not an address") << "fast model please" << "";
}

void TestLoopbackLanguageModel::serverAddresses()
{
    QFETCH(QString, text);
    QFETCH(QString, base);
    QString error;
    const std::optional<QUrl> url = LoopbackLanguageModelBackend::loopbackServerURL(text, &error);
    QCOMPARE(url ? url->toString() : QString(), base);
    QCOMPARE(error.isEmpty(), !base.isEmpty());
}

// A refused address and a redirect lead nowhere: the server behind them
// never sees a request, whatever the app asks.
void TestLoopbackLanguageModel::otherHostsAreNeverContacted()
{
    server->setDefaultResponse(stream(content(R"({"text":"hi","mood":"calm"})") + finished()));
    LoopbackLanguageModelBackend refused(QStringLiteral("http://0.0.0.0:%1").arg(server->port()));
    QVERIFY(!refused.serverURLError().isEmpty());
    QCOMPARE(refused.availability(), LanguageModelAvailability::notSetUp());
    runSync(refused.probe());
    QCOMPARE(outcome(runSync(drain(refused.streamResponse(replyRequest())))), QStringLiteral("assetsUnavailable"));
    QTest::qWait(50);
    QCOMPARE(server->requestCount(), 0);

    FixtureServer redirecting;
    QVERIFY(redirecting.listen());
    FixtureResponse redirect;
    redirect.status = 307;
    redirect.headers.append(qMakePair(QByteArray("Location"), server->baseUrl().toString().toUtf8() + "/v1/models"));
    redirecting.setDefaultResponse(redirect);
    LoopbackLanguageModelBackend backend(redirecting.baseUrl().toString());
    runSync(backend.probe());
    QCOMPARE(backend.availability(), LanguageModelAvailability::notAnswering());
    redirect.headers = {qMakePair(QByteArray("Location"), server->baseUrl().toString().toUtf8() + "/v1/chat/completions")};
    redirecting.setDefaultResponse(redirect);
    QCOMPARE(outcome(runSync(drain(backend.streamResponse(replyRequest())))), QStringLiteral("other"));
    QCOMPARE(redirecting.requestCount(), 2);
    QCOMPARE(server->requestCount(), 0);
}

void TestLoopbackLanguageModel::availabilityFollowsTheModelList()
{
    LoopbackLanguageModelBackend unset(QString{});
    QCOMPARE(unset.availability(), LanguageModelAvailability::notSetUp());
    QVERIFY(unset.serverURLError().isEmpty());

    auto backend = ready();
    QVERIFY(backend->isAvailable());
    QCOMPARE(backend->modelId(), QStringLiteral("tiny-7b"));
    QCOMPARE(server->requestsTo(modelsPath).size(), 1);
    QVERIFY(backend->supportsLocale(QLocale(QLocale::Japanese)));

    // A fresh reading replaces the cached one, and says so.
    QSignalSpy changed(backend.get(), &LanguageModelBackend::availabilityChanged);
    server->setResponse(modelsPath, FixtureResponse::json(R"({"object":"list","data":[]})"));
    runSync(backend->probe());
    QVERIFY(!backend->isAvailable());
    QVERIFY(backend->availability().reason.startsWith(QStringLiteral("modelNotReady")));
    QCOMPARE(changed.count(), 1);

    server->setResponse(modelsPath, FixtureResponse::json("{}", 500));
    runSync(backend->probe());
    QCOMPARE(backend->availability(), LanguageModelAvailability::notAnswering());

    // Silent past the time limit.
    FixtureResponse slow = FixtureResponse::json(R"({"data":[{"id":"late"}]})");
    slow.delayMs = 2000;
    server->setResponse(modelsPath, slow);
    LoopbackLanguageModelBackend::Options quick;
    quick.probeTimeout = std::chrono::milliseconds(150);
    LoopbackLanguageModelBackend silent(server->baseUrl().toString(), quick);
    runSync(silent.probe());
    QCOMPARE(silent.availability(), LanguageModelAvailability::notAnswering());

    LoopbackLanguageModelBackend nobody(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    runSync(nobody.probe());
    QCOMPARE(nobody.availability(), LanguageModelAvailability::notAnswering());
}

// A stale reading is re-read in the background when it is next asked for.
void TestLoopbackLanguageModel::staleAvailabilityIsReprobed()
{
    LoopbackLanguageModelBackend::Options options = tamro::test::patientProbe();
    options.staleAfter = std::chrono::milliseconds(0);
    server->setResponse(modelsPath, FixtureResponse::json(R"({"data":[{"id":"m"}]})"));
    LoopbackLanguageModelBackend backend(server->baseUrl().toString(), options);
    QVERIFY(!backend.isAvailable());
    QVERIFY(QTest::qWaitFor([&] { return backend.isAvailable(); }, 5000));
    server->setResponse(modelsPath, FixtureResponse::json("{}", 503));
    QVERIFY(QTest::qWaitFor([&] { return !backend.isAvailable(); }, 5000));
}

void TestLoopbackLanguageModel::requestCarriesInstructionsSchemaAndPrompt()
{
    auto backend = ready();
    server->setResponse(chatPath, stream(content(R"({"text":"hi","mood":"calm"})") + finished()));
    QCOMPARE(outcome(runSync(drain(backend->streamResponse(replyRequest())))), QStringLiteral("finished"));
    const auto requests = server->requestsTo(chatPath);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].method, QByteArray("POST"));
    const QByteArray raw = requests[0].body;
    const QJsonObject body = QJsonDocument::fromJson(raw).object();
    QCOMPARE(body.value("model").toString(), QStringLiteral("tiny-7b"));
    QVERIFY(body.value("stream").toBool());
    const QJsonArray messages = body.value("messages").toArray();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0]["role"].toString(), QStringLiteral("system"));
    QVERIFY(messages[0]["content"].toString().startsWith(QStringLiteral("Be brief.")));
    QVERIFY(messages[0]["content"].toString().contains(QString::fromUtf8(replySchema().toJson())));
    QCOMPARE(messages[1]["role"].toString(), QStringLiteral("user"));
    QCOMPARE(messages[1]["content"].toString(), QStringLiteral("say hello"));
    const QJsonObject format = body.value("response_format").toObject();
    QCOMPARE(format["type"].toString(), QStringLiteral("json_schema"));
    QVERIFY(format["json_schema"]["strict"].toBool());
    QCOMPARE(format["json_schema"]["name"].toString(), QStringLiteral("Reply"));
    // The schema keeps its own property order on the wire.
    QVERIFY(raw.contains(replySchema().toJson()));
}

void TestLoopbackLanguageModel::partialsArriveInOrder()
{
    auto backend = ready();
    server->setResponse(chatPath, stream(content(R"({"text":"hel)"),
                                         {content(R"(lo wor)"), content(R"(ld","mood":"lo)"), content(R"(ud"})"),
                                          finished()}));
    const Drained drained = runSync(drain(backend->streamResponse(replyRequest())));
    QCOMPARE(outcome(drained), QStringLiteral("finished"));
    QVERIFY2(drained.snapshots.size() >= 3, qPrintable(drained.snapshots.join(QLatin1Char('|'))));
    QCOMPARE(drained.snapshots.first(), QStringLiteral(R"({"text":"hel"})"));
    QCOMPARE(drained.snapshots.last(), QStringLiteral(R"({"text":"hello world","mood":"loud"})"));
    // Each snapshot grows the one before.
    for (qsizetype i = 1; i < drained.snapshots.size(); ++i)
        QVERIFY(drained.snapshots[i].size() >= drained.snapshots[i - 1].size());
}

void TestLoopbackLanguageModel::failuresBecomeGenerationErrors_data()
{
    QTest::addColumn<FixtureResponse>("response");
    QTest::addColumn<int>("kind");
    using Kind = GenerationError::Kind;
    QTest::newRow("429") << FixtureResponse::json(R"({"error":{"message":"slow down"}})", 429) << int(Kind::rateLimited);
    QTest::newRow("503") << FixtureResponse::json(R"({"error":{"message":"busy"}})", 503)
                         << int(Kind::concurrentRequests);
    QTest::newRow("context error")
        << FixtureResponse::json(R"({"error":{"message":"This model's maximum context length is 4096 tokens","code":"context_length_exceeded"}})", 400)
        << int(Kind::exceededContextWindowSize);
    QTest::newRow("other HTTP error") << FixtureResponse::json(R"({"error":{"message":"boom"}})", 500) << int(Kind::other);
    QTest::newRow("finish length") << stream(content(R"({"text":"a very lo)") + finished(QStringLiteral("length")))
                                   << int(Kind::exceededContextWindowSize);
    QTest::newRow("refusal") << stream(sseEvent({{QStringLiteral("refusal"), QStringLiteral("I can't.")}}) + finished())
                             << int(Kind::refusal);
    QTest::newRow("content filter") << stream(content(R"({"te)") + finished(QStringLiteral("content_filter")))
                                    << int(Kind::refusal);
    QTest::newRow("error event mid-stream")
        << stream(content(R"({"te)") + R"(data: {"error":{"message":"context window exceeded"}})" + "\n\n")
        << int(Kind::exceededContextWindowSize);
    QTest::newRow("cut mid-JSON") << stream(content(R"({"text":"hel)")) << int(Kind::decodingFailure);
    QTest::newRow("not JSON") << stream(content(QStringLiteral("Sure! Here you go.")) + finished())
                              << int(Kind::decodingFailure);
    QTest::newRow("missing property") << stream(content(R"({"text":"hi"})") + finished()) << int(Kind::decodingFailure);
    QTest::newRow("choice outside the list") << stream(content(R"({"text":"hi","mood":"sad"})") + finished())
                                             << int(Kind::decodingFailure);
    QTest::newRow("unknown property") << stream(content(R"({"text":"hi","mood":"calm","x":1})") + finished())
                                      << int(Kind::decodingFailure);
    QTest::newRow("broken event") << stream("data: {\"choices\":[\n\n" + finished()) << int(Kind::decodingFailure);
    QTest::newRow("over the size limit")
        << stream(content(R"({"text":")" + QString(300, QLatin1Char('a'))), {content(QString(900, QLatin1Char('b')))})
        << int(Kind::decodingFailure);
}

void TestLoopbackLanguageModel::failuresBecomeGenerationErrors()
{
    QFETCH(FixtureResponse, response);
    QFETCH(int, kind);
    LoopbackLanguageModelBackend::Options options;
    options.maximumAnswerBytes = 1024;
    auto backend = ready(options);
    server->setResponse(chatPath, response);
    QCOMPARE(outcome(runSync(drain(backend->streamResponse(replyRequest())))),
             rawValue(GenerationError::Kind(kind)));
}

void TestLoopbackLanguageModel::refusedConnectionIsAssetsUnavailable()
{
    auto backend = ready();
    const quint16 port = closedPort();
    backend->setServerURL(QStringLiteral("http://localhost:%1").arg(port));
    QVERIFY(backend->serverURLError().isEmpty());
    QCOMPARE(outcome(runSync(drain(backend->streamResponse(replyRequest())))), QStringLiteral("assetsUnavailable"));
}

// Cancelling the stream aborts the exchange: the server sees its client go.
void TestLoopbackLanguageModel::cancellingDisconnects()
{
    auto backend = ready();
    FixtureResponse open = stream(content(R"({"text":"hel)"));
    open.holdOpen = true;
    server->setResponse(chatPath, open);
    QSignalSpy abandoned(server.get(), &FixtureServer::requestAbandoned);
    LanguageModelResponseStream answer = backend->streamResponse(replyRequest());
    const std::optional<GeneratedContent> first = runSync(answer.next());
    QVERIFY(first.has_value());
    QCOMPARE(first->toJson(), QByteArray(R"({"text":"hel"})"));
    answer.cancel();
    QVERIFY(abandoned.wait(5000) || !abandoned.isEmpty());
    QCOMPARE(abandoned.first().first().toString(), chatPath);
}

QTEST_GUILESS_MAIN(TestLoopbackLanguageModel)
#include "tst_loopbacklanguagemodel.moc"
