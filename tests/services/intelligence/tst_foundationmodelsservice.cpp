/*
 * Drives FoundationModelsService over a scripted model backend and an INI settings file in a
 * temporary directory. Tests set what the backend reports or streams, build a service, run its
 * tasks to the end with runSync, then check results, signals, or the requests and prewarms the
 * backend recorded. Failures come in two types: the service's own refusals and decoding errors are
 * AIError, while the model's errors arrive as GenerationError. Whatever the service should find at
 * its start has to be in place before make().
 */
#include "async/TestSupport.h"
#include "platform/ai/GenerationError.h"
#include "platform/ai/ScriptedLanguageModelBackend.h"
#include "services/intelligence/AIError.h"
#include "services/intelligence/FoundationModelsService.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tamro;

class TestFoundationModelsService : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so every test opens the same d.ini inside it.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> defaults;
    // Replaced by init() along with the settings. Services built on the two are locals of a test,
    // so they are gone before the next replacement.
    std::unique_ptr<ScriptedLanguageModelBackend> backend;

    std::unique_ptr<FoundationModelsService> make()
    {
        return std::make_unique<FoundationModelsService>(*backend, *defaults);
    }
    // Returns the kind of the AIError that run threw and copies its reason out. An exception of an
    // unrelated type is not caught and leaves the helper. A run that throws nothing gives
    // Kind::unknown with reason untouched, so comparing with any other kind also proves that
    // something was thrown.
    static AIError::Kind failureOf(const std::function<void()> &run, QString *reason = nullptr)
    {
        try {
            run();
        } catch (const AIError &error) {
            if (reason)
                *reason = error.reason();
            return error.kind();
        }
        return AIError::Kind::unknown;
    }

private slots:
    void init()
    {
        defaults = std::make_unique<QSettings>(dir.filePath(QStringLiteral("d.ini")), QSettings::IniFormat);
        // The file outlives a single test; without this a disabled switch stored by one test would
        // still be set in the next.
        defaults->clear();
        backend = std::make_unique<ScriptedLanguageModelBackend>();
    }

    void switchIsStoredAndAnnounced()
    {
        // Written before make(), so a true answer below can only come from the stored setting.
        defaults->setValue(QLatin1String(FoundationModelsService::disabledKey), true);
        auto service = make();
        QVERIFY(service->isDisabledByUser());
        QSignalSpy announced(service.get(), &FoundationModelsService::intelligenceAvailabilityChanged);
        QSignalSpy changed(service.get(), &FoundationModelsService::isDisabledByUserChanged);
        // Repeats the value already held: availability is announced again, but the property did
        // not change, so its own signal stays at 0 until the real change to false.
        service->setDisabledByUser(true);
        QCOMPARE(announced.count(), 1);
        QCOMPARE(changed.count(), 0);
        service->setDisabledByUser(false);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(defaults->value(QLatin1String(FoundationModelsService::disabledKey)).toBool(), false);
    }

    // The switch overrules a model that is present. The refusal comes before any request reaches
    // the backend, and its reason still reads "Available" because the model itself is fine.
    void switchedOffRefusesWithAvailable()
    {
        auto service = make();
        service->setDisabledByUser(true);
        QString reason;
        QCOMPARE(failureOf([&] { runSync(service->resolveCommand(QStringLiteral("q"), QStringLiteral("i"))); }, &reason),
                 AIError::Kind::notAvailable);
        QCOMPARE(reason, QStringLiteral("Available"));
        QVERIFY(backend->requests().isEmpty());
        // Warm-up still reads the model and ends warmed up.
        runSync(service->warmup());
        QVERIFY(service->isWarmedUp());
        QVERIFY(service->availability().isAvailable);
    }

    // Warm-up also completes without a model, so isWarmedUp() says that the attempt ended, not
    // that the model can answer. The refusal passes on the backend's own text, of which only the
    // leading code is compared.
    void unavailableModel()
    {
        backend->setAvailable(false, QStringLiteral("deviceNotSupported: no local language model server is set up"));
        auto service = make();
        runSync(service->warmup());
        QVERIFY(service->isWarmedUp());
        QVERIFY(!service->isAvailable());
        QString reason;
        QCOMPARE(failureOf([&] { runSync(service->analyzeQueue(QStringLiteral("p"), QStringLiteral("i"), {})); }, &reason),
                 AIError::Kind::notAvailable);
        QVERIFY(reason.startsWith(QStringLiteral("deviceNotSupported")));
    }

    // Warm-up asks the model afresh before it decides; it preloads only a
    // model that is there, and the bar's prewarm also needs the language.
    void warmupAndPrewarmFollowTheModel()
    {
        backend->setAvailable(false, QStringLiteral("modelNotReady: waiting for the server's answer"));
        backend->answerNextProbe(LanguageModelAvailability::notAnswering());
        auto service = make();
        // Runs while no model is there, so it must leave no prewarm behind; the empty list checked
        // below covers this call and the warm-up together.
        service->prewarmCommandBar(QStringLiteral("rules"));
        runSync(service->warmup());
        // One probe in all: warm-up asked the backend, the bar's prewarm did not.
        QCOMPARE(backend->probeCount(), 1);
        QCOMPARE(service->availability(), LanguageModelAvailability::notAnswering());
        QVERIFY(service->isWarmedUp());
        QVERIFY(backend->prewarms().isEmpty());

        backend->answerNextProbe(LanguageModelAvailability::available());
        runSync(service->probeAvailability());
        QVERIFY(service->isAvailable());
        // Being warmed up already does not stop a second warm-up from preloading now that the
        // model is there. It adds one entry without instructions, and the bar's prewarm then adds
        // its rules as the second.
        runSync(service->warmup());
        QCOMPARE(backend->prewarms(), QStringList{QString()});
        service->prewarmCommandBar(QStringLiteral("rules"));
        QCOMPARE(backend->prewarms(), (QStringList{QString(), QStringLiteral("rules")}));

        // With the language unsupported the third prewarm is dropped, so the count stays at 2, and
        // a command is refused with a reason that names the language instead of the model.
        backend->setSupportsLocale(false);
        service->prewarmCommandBar(QStringLiteral("more rules"));
        QCOMPARE(backend->prewarms().size(), 2);
        QString reason;
        QCOMPARE(failureOf([&] { runSync(service->resolveCommand(QStringLiteral("q"), QStringLiteral("i"))); }, &reason),
                 AIError::Kind::notAvailable);
        QCOMPARE(reason, QStringLiteral("Current language or locale is not supported"));
        QVERIFY(backend->requests().isEmpty());
    }

    // Refine and the explanation read the model through the user's switch.
    void featuresFollowTheSwitch()
    {
        auto service = make();
        LanguageModelBackend &features = service->featureBackend();
        QVERIFY(features.isAvailable());
        QSignalSpy changed(&features, &LanguageModelBackend::availabilityChanged);
        service->setDisabledByUser(true);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!features.isAvailable());
        QString error;
        // The refusal may come from opening the stream or from its first next(), so both stand
        // inside the try. If neither throws, error stays empty and the comparison fails.
        try {
            LanguageModelResponseStream stream = features.streamResponse({});
            runSync(stream.next());
        } catch (const GenerationError &failure) {
            error = rawValue(failure.kind());
        }
        QCOMPARE(error, QStringLiteral("assetsUnavailable"));
        QVERIFY(backend->requests().isEmpty());

        // The count of 3 adds up from switching off, switching on and the backend losing its
        // model, so changes from both sources have to reach the listeners of this backend.
        service->setDisabledByUser(false);
        backend->setAvailable(false, QStringLiteral("modelNotReady: the server did not answer"));
        QCOMPARE(changed.count(), 3);
        QVERIFY(!features.isAvailable());
        backend->setAvailable(true);
        QVERIFY(features.isAvailable());
        backend->enqueueChunks({"{}"});
        // The temporary stream lives until the end of the full expression, so runSync has finished
        // with it before it is destroyed.
        QVERIFY(runSync(features.streamResponse({}).next()).has_value());
        QCOMPARE(backend->requests().size(), 1);
    }

    void resolveCommandDecodesTheLastSnapshot()
    {
        // The cut falls inside "play": the first chunk alone would give the action as "pla", so
        // the right result needs the joined text of both.
        backend->enqueueChunks({R"({"action":"pla)", R"(y","subject":"test songs","shuffleScope":"","artist":"","genre":"","mood":"","era":"","version":"","activity":""})"});
        auto service = make();
        const CommandBarParseResult result = runSync(service->resolveCommand(QStringLiteral("play test songs"), QStringLiteral("rules")));
        QCOMPARE(result.action, CommandBarAction::play);
        QCOMPARE(result.subject, QStringLiteral("test songs"));
        QCOMPARE(backend->requests().size(), 1);
        QCOMPARE(backend->requests().first().prompt, QStringLiteral("play test songs"));
        QCOMPARE(backend->requests().first().instructions, QStringLiteral("rules"));
        QVERIFY(backend->requests().first().schema.has_value());
    }

    // The model's error keeps its type and kind and is not wrapped in an AIError, so callers have
    // to handle both types.
    void generationErrorsPassThrough()
    {
        backend->enqueue({{}, std::make_exception_ptr(GenerationError(GenerationError::Kind::rateLimited))});
        auto service = make();
        try {
            runSync(service->resolveCommand(QStringLiteral("q"), QStringLiteral("i")));
            QFAIL("no error");
        } catch (const GenerationError &error) {
            QCOMPARE(error.kind(), GenerationError::Kind::rateLimited);
        }
    }

    void queueAnalysisNeedsEveryField()
    {
        // This stream ends with the object still open and no summary in it. Both chunks still
        // yield a partial to show, hence two entries in seen, but the final decoding wants every
        // field and fails.
        backend->enqueueChunks({R"({"opening":"Hi","vibe":"calm")", R"(,"highlights":["a"])"});
        auto service = make();
        QStringList seen;
        const auto onPartial = [&](const QueueAnalysisSummary::PartiallyGenerated &partial) {
            seen.append(partial.displayText().value_or(QString()));
        };
        QCOMPARE(failureOf([&] { runSync(service->analyzeQueue(QStringLiteral("p"), QStringLiteral("i"), onPartial)); }),
                 AIError::Kind::decodingFailure);
        QCOMPARE(seen.size(), 2);
        QVERIFY(!seen.last().isEmpty());

        // The same service takes a complete answer after the failed one, so a decoding failure
        // leaves nothing behind that blocks the next request.
        backend->enqueueChunks({R"({"opening":"Hi","vibe":"calm","highlights":["a"],"summary":"All good."})"});
        const QueueAnalysisSummary summary = runSync(service->analyzeQueue(QStringLiteral("p"), QStringLiteral("i"), onPartial));
        QCOMPARE(summary.summary, QStringLiteral("All good."));
        QCOMPARE(summary.highlights, QStringList{QStringLiteral("a")});
    }
};

// Runs the tests under a QCoreApplication, with no display needed. The include after it is
// required because a Q_OBJECT class defined in a .cpp file needs its moc output in the same
// translation unit.
QTEST_GUILESS_MAIN(TestFoundationModelsService)
#include "tst_foundationmodelsservice.moc"
