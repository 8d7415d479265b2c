/*
 * Feeds exceptions to AIErrorHandler and checks the three things that come out: the kind of the
 * resulting AIError, the lines written to the log and the sentence shown to the user. The table of
 * generation errors covers the direct mappings, while separate tests cover errors that are already
 * AIErrors, cancellation and foreign exceptions. Log checks depend on a LogCapture that is created
 * before the handler runs.
 */
#include "platform/ai/GenerationError.h"
#include "services/intelligence/AIError.h"
#include "support/LogCapture.h"

#include <QTest>

#include <stdexcept>

using namespace tamro;
using tamro::test::LogCapture;
using GK = GenerationError::Kind;

Q_DECLARE_METATYPE(tamro::GenerationError::Kind)
Q_DECLARE_METATYPE(tamro::AIError::Kind)

class TestAIError : public QObject
{
    Q_OBJECT

private slots:
    // QTest pairs a slot with the one of the same name ending in _data and runs it once for each
    // row, so the two must be renamed together.
    void generationErrors_data();
    void generationErrors();
    void aiErrorPassesThroughUnlogged();
    void cancellationHasNoMessage();
    void otherErrorsAreUnknown();
    void composedMessages_data();
    void composedMessages();
};

void TestAIError::generationErrors_data()
{
    QTest::addColumn<GK>("kind");
    QTest::addColumn<AIError::Kind>("mapped");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<QString>("message");
    // Guardrail violations and refusals share this text; only the log line tells them apart.
    const QString blocked = QStringLiteral("I can't help with that request. Try rephrasing your request.");
    // Rate limiting and concurrent requests both become sessionBusy and share this text, again
    // told apart only in the log.
    const QString busy = QStringLiteral("Please wait for the current request to finish");
    QTest::newRow("context") << GK::exceededContextWindowSize << AIError::Kind::contextWindowExceeded
                             << "Context window exceeded"
                             << "That request was too complex. Try a shorter request or select fewer items.";
    // This row and the locale row both map to notAvailable but expect different reasons inside the
    // message, so the kind alone is not enough to build it: the AIError has to carry the reason
    // too.
    QTest::newRow("assets") << GK::assetsUnavailable << AIError::Kind::notAvailable << "Model assets unavailable"
                            << "Local language model unavailable: Model assets are not available. Check the language "
                               "model server in Settings → Intelligence.";
    QTest::newRow("guardrail") << GK::guardrailViolation << AIError::Kind::contentBlocked << "Content blocked by guardrails"
                               << blocked;
    QTest::newRow("locale") << GK::unsupportedLanguageOrLocale << AIError::Kind::notAvailable
                            << "Unsupported language or locale"
                            << "Local language model unavailable: Language not supported. Check the language model "
                               "server in Settings → Intelligence.";
    QTest::newRow("decoding") << GK::decodingFailure << AIError::Kind::decodingFailure << "Failed to decode model response"
                              << "I couldn't understand that request. Try a simpler or more specific command.";
    QTest::newRow("rate limited") << GK::rateLimited << AIError::Kind::sessionBusy << "Rate limited by model" << busy;
    QTest::newRow("concurrent") << GK::concurrentRequests << AIError::Kind::sessionBusy
                                << "Concurrent request limit exceeded" << busy;
    QTest::newRow("refusal") << GK::refusal << AIError::Kind::contentBlocked << "Model refused to respond" << blocked;
}

void TestAIError::generationErrors()
{
    QFETCH(GK, kind);
    QFETCH(AIError::Kind, mapped);
    QFETCH(QString, logLine);
    QFETCH(QString, message);
    // Created before handle() because the mapping itself writes the log line that is checked
    // below.
    LogCapture log;
    // The marker text stands in for model output, so that the last check can look for it in the
    // log.
    const AIError error =
        AIErrorHandler::handle(std::make_exception_ptr(GenerationError(kind, QStringLiteral("model said: secret"))));
    QCOMPARE(error.kind(), mapped);
    QVERIFY(log.contains(logLine, QtCriticalMsg));
    QCOMPARE(AIErrorHandler::userMessage(error), message);
    // The platform's context (which may quote model output) never reaches the log.
    QVERIFY(!log.contains(QStringLiteral("secret")));
}

// An error that is already an AIError keeps its kind and adds no log entry, so passing it through
// the handler again does not report it twice.
void TestAIError::aiErrorPassesThroughUnlogged()
{
    LogCapture log;
    const AIError error = AIErrorHandler::handle(std::make_exception_ptr(AIError(AIError::Kind::timedOut)));
    QCOMPARE(error.kind(), AIError::Kind::timedOut);
    QVERIFY(log.entries().isEmpty());
    QCOMPARE(AIErrorHandler::userMessage(error), QStringLiteral("That took too long. Try again or use a simpler command."));
}

void TestAIError::cancellationHasNoMessage()
{
    LogCapture log;
    // A nullopt message means there is nothing to show the user. Two entries are still logged, in
    // this order: the mapping notes the cancellation as info, then handleAndMessage adds a
    // critical line that names the given context.
    QCOMPARE(AIErrorHandler::handleAndMessage(std::make_exception_ptr(CancellationError()), QStringLiteral("command processing")),
             std::nullopt);
    QCOMPARE(log.entries().size(), 2);
    QCOMPARE(log.entries()[0].type, QtInfoMsg);
    QVERIFY(log.entries()[0].message.contains(QStringLiteral("AI generation was cancelled")));
    QCOMPARE(log.entries()[1].type, QtCriticalMsg);
    QVERIFY(log.entries()[1].message.startsWith(QStringLiteral("AI error in command processing: ")));
    // The result is the same when the cancellation arrives as an AIError rather than as a
    // CancellationError, here with an empty context.
    QCOMPARE(AIErrorHandler::handleAndMessage(std::make_exception_ptr(AIError(AIError::Kind::cancelled)), QString()),
             std::nullopt);
}

void TestAIError::otherErrorsAreUnknown()
{
    LogCapture log;
    // The text of a standard exception ends up in both the log and the message: "disk full" is
    // placed between the fixed opening and the fixed advice.
    const auto message = AIErrorHandler::handleAndMessage(std::make_exception_ptr(std::runtime_error("disk full")),
                                                          QStringLiteral("playlist refinement"));
    QCOMPARE(message, QStringLiteral("Something went wrong: disk full. Try again or restart the app."));
    QVERIFY(log.contains(QStringLiteral("Unknown AI error: disk full"), QtCriticalMsg));

    // An unsupported guide wraps the generation error and shows its own description.
    const GenerationError guide(GK::unsupportedGuide);
    const AIError wrapped = AIErrorHandler::handle(std::make_exception_ptr(guide));
    QCOMPARE(wrapped.kind(), AIError::Kind::unknown);
    QCOMPARE(AIErrorHandler::userMessage(wrapped),
             QStringLiteral("Something went wrong: ") + guide.localizedDescription()
                 + QStringLiteral(". Try again or restart the app."));
    QVERIFY(log.contains(QStringLiteral("Unsupported generation guide"), QtCriticalMsg));
}

// These rows build the AIError directly, without an exception or handler step, so they test only
// the wording.
void TestAIError::composedMessages_data()
{
    QTest::addColumn<AIError::Kind>("kind");
    QTest::addColumn<QString>("message");
    // userMessage() does have a text for a cancelled error; it is handleAndMessage() that holds it
    // back and returns nullopt.
    QTest::newRow("cancelled") << AIError::Kind::cancelled << "Request was cancelled";
    QTest::newRow("busy") << AIError::Kind::sessionBusy << "Please wait for the current request to finish";
    QTest::newRow("not ready") << AIError::Kind::modelNotReady
                               << "AI is still loading, please try again. The model is downloading. Try again in a moment.";
}

void TestAIError::composedMessages()
{
    QFETCH(AIError::Kind, kind);
    QFETCH(QString, message);
    QCOMPARE(AIErrorHandler::userMessage(AIError(kind)), message);
}

QTEST_GUILESS_MAIN(TestAIError)
#include "tst_aierror.moc"
