/*
 * Exercises the stream between a language model backend and its reader: snapshots, normal end,
 * errors, cancelling and an unavailable backend. `drain` turns a stream into plain values, so a
 * test compares lists and an error name instead of catching exceptions. Where the answer is
 * settled beforehand, runSync drives the reader to its end. Where the reader has to wait, it is
 * spawned and the test writes or cancels from outside, turning the event loop so that the reader
 * gets to run.
 */
#include "async/TestSupport.h"
#include "platform/ai/GenerationError.h"
#include "platform/ai/LanguageModelBackend.h"
#include "platform/ai/ScriptedLanguageModelBackend.h"

#include <QSignalSpy>
#include <QTest>

using namespace tamro;

namespace languagemodelbackend_test {

// Holds what one reader saw. `ids` runs parallel to `snapshots`, and an empty `error` means the
// stream ended normally.
struct Drained
{
    QList<QByteArray> snapshots;
    QList<QString> ids;
    QString error;
};

// Reads the stream to its end, noting each snapshot and how it ended.
Task<Drained> drain(LanguageModelResponseStream stream)
{
    Drained out;
    try {
        // A normal end arrives as an empty optional and leaves the loop; cancelling and failure
        // arrive as exceptions. Snapshots gathered before an exception stay in the result.
        while (std::optional<GeneratedContent> snapshot = co_await stream.next()) {
            out.snapshots.append(snapshot->toJson());
            // A snapshot without an id still adds an empty entry, so both lists keep the same
            // length.
            out.ids.append(snapshot->id() ? snapshot->id()->toString() : QString());
        }
    } catch (const CancellationError &) {
        out.error = QStringLiteral("cancelled");
    } catch (const GenerationError &error) {
        out.error = rawValue(error.kind());
    }
    co_return out;
}

} // namespace
using namespace languagemodelbackend_test;

class TestLanguageModelBackend : public QObject
{
    Q_OBJECT

private slots:
    void scriptedAnswerStreamsSnapshotsInOrder();
    void heldAnswerWakesTheReader();
    void cancellingEndsTheReadAndTellsTheProducerOnce();
    void cancellingTheTaskEndsAWaitingRead();
    void unavailableBackendsFailTheFirstRead();
};

void TestLanguageModelBackend::scriptedAnswerStreamsSnapshotsInOrder()
{
    ScriptedLanguageModelBackend backend;
    // Three pieces give three snapshots, each of the whole text so far: after the second, "b" is
    // open and shows as an empty array.
    backend.enqueueChunks({R"({"a":"x)", R"(y","b":[)", R"("z"]})"});
    // Answers are used up in the order queued, so this one goes to the second request: one
    // unfinished piece, then the refusal.
    backend.enqueue({{R"({"a":)"}, std::make_exception_ptr(GenerationError(GenerationError::Kind::refusal))});

    LanguageModelRequest request{QStringLiteral("be brief"), QStringLiteral("hello"), GenerationSchema::string(), false};
    const Drained first = runSync(drain(backend.streamResponse(request)));
    QCOMPARE(first.snapshots,
             (QList<QByteArray>{R"({"a":"x"})", R"({"a":"xy","b":[]})", R"({"a":"xy","b":["z"]})"}));
    QVERIFY(first.error.isEmpty());
    // Every snapshot of one answer carries the same id.
    QCOMPARE(first.ids.size(), 3);
    QVERIFY(!first.ids[0].isEmpty());
    QCOMPARE(first.ids.count(first.ids[0]), 3);

    // The error comes after the snapshots written before it.
    const Drained second = runSync(drain(backend.streamResponse({})));
    // The single piece ends after a key without a value, so the one snapshot is an empty object.
    QCOMPARE(second.snapshots, QList<QByteArray>{"{}"});
    QCOMPARE(second.error, QStringLiteral("refusal"));
    QVERIFY(second.ids[0] != first.ids[0]);

    QCOMPARE(backend.requests().size(), 2);
    QCOMPARE(backend.requests()[0].instructions, QStringLiteral("be brief"));
    QCOMPARE(backend.requests()[0].prompt, QStringLiteral("hello"));
    QVERIFY(!backend.requests()[0].includeSchemaInPrompt);
    QCOMPARE(backend.requests()[0].schema->kind(), GenerationSchema::Kind::string);
}

void TestLanguageModelBackend::heldAnswerWakesTheReader()
{
    ScriptedLanguageModelBackend backend;
    // No answer is queued, so the request stays open and the test can write to it through
    // pending().
    TaskHandle<Drained> reader = spawn(drain(backend.streamResponse({})));
    // Gives the spawned reader a turn to reach its wait, so the check tests a waiting reader and
    // not one that never started.
    QCoreApplication::processEvents();
    QVERIFY(!reader.isFinished());

    LanguageModelResponseWriter &writer = backend.pending();
    writer.append(R"({"m":"sa)");
    QCoreApplication::processEvents();
    QVERIFY(!reader.isFinished());
    writer.append(R"(d"})");
    writer.finish();
    // Written after the end: dropped.
    writer.append(R"(xx)");
    writer.fail(GenerationError(GenerationError::Kind::other));

    const Drained out = waitFor(reader);
    QCOMPARE(out.snapshots, (QList<QByteArray>{R"({"m":"sa"})", R"({"m":"sad"})"}));
    QVERIFY(out.error.isEmpty());
    // A normal finish must not look like a cancel to the producer.
    QVERIFY(!writer.isCancelled());
}

void TestLanguageModelBackend::cancellingEndsTheReadAndTellsTheProducerOnce()
{
    // Makes both ends without a backend, so the test holds the reading and the writing side at
    // once.
    auto [stream, writer] = LanguageModelResponseStream::make();
    int producerStops = 0;
    writer.setOnCancel([&] { ++producerStops; });
    writer.append(R"({"a":"b"})");
    stream.cancel();
    // The repeated cancel must not reach the producer again; the count below stays at 1.
    stream.cancel();
    QCOMPARE(producerStops, 1);
    QVERIFY(writer.isCancelled());
    QVERIFY(writer.hasEnded());
    // What was queued before the cancel is not handed out.
    const Drained out = runSync(drain(std::move(stream)));
    QVERIFY(out.snapshots.isEmpty());
    QCOMPARE(out.error, QStringLiteral("cancelled"));

    // A consumer that lets go of a running answer stops its producer; one
    // that ended normally does not call it.
    int stops = 0;
    {
        auto [dropped, droppedWriter] = LanguageModelResponseStream::make();
        droppedWriter.setOnCancel([&] { ++stops; });
    }
    // Leaving the block destroyed a stream that was neither finished nor cancelled, and this alone
    // called the producer. Below, finish() comes first and the count stays at 1.
    QCOMPARE(stops, 1);
    {
        auto [ended, endedWriter] = LanguageModelResponseStream::make();
        endedWriter.setOnCancel([&] { ++stops; });
        endedWriter.finish();
    }
    QCOMPARE(stops, 1);
}

void TestLanguageModelBackend::cancellingTheTaskEndsAWaitingRead()
{
    ScriptedLanguageModelBackend backend;
    TaskHandle<Drained> reader = spawn(drain(backend.streamResponse({})));
    // Written before the event loop turns; the reader picks it up there and then waits for more.
    backend.pending().append(R"({"a":1})");
    int producerStops = 0;
    backend.pending().setOnCancel([&] { ++producerStops; });
    QCoreApplication::processEvents();
    reader.cancel();
    const Drained out = waitFor(reader);
    // The snapshot taken before the cancel is kept, and the cancel only ends the wait for the next
    // one.
    QCOMPARE(out.snapshots, QList<QByteArray>{R"({"a":1})"});
    QCOMPARE(out.error, QStringLiteral("cancelled"));
    QCOMPARE(producerStops, 1);

    // Cancelled before its first read: the read ends at once.
    TaskHandle<Drained> early = spawn(drain(backend.streamResponse({})));
    early.cancel();
    QCOMPARE(waitFor(early).error, QStringLiteral("cancelled"));
    // pending() now refers to the second request, whose producer must learn of the cancel as well.
    QVERIFY(backend.pending().isCancelled());
}

void TestLanguageModelBackend::unavailableBackendsFailTheFirstRead()
{
    UnavailableLanguageModelBackend unavailable;
    QVERIFY(!unavailable.isAvailable());
    QVERIFY(!unavailable.availability().reason.isEmpty());
    // The request itself still hands out a stream; the failure comes with the first read, so
    // `drain` catches it like any other error.
    QCOMPARE(runSync(drain(unavailable.streamResponse({}))).error, QStringLiteral("assetsUnavailable"));

    ScriptedLanguageModelBackend scripted;
    QVERIFY(scripted.isAvailable());
    QSignalSpy changed(&scripted, &LanguageModelBackend::availabilityChanged);
    scripted.setAvailable(false, QStringLiteral("off"));
    // Setting the same state and reason again is no change, so only one signal is counted.
    scripted.setAvailable(false, QStringLiteral("off"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(scripted.availability().reason, QStringLiteral("off"));
    // Even with an answer queued, an unavailable backend must fail the read.
    scripted.enqueueChunks({"{}"});
    QCOMPARE(runSync(drain(scripted.streamResponse({}))).error, QStringLiteral("assetsUnavailable"));
}

QTEST_GUILESS_MAIN(TestLanguageModelBackend)
#include "tst_languagemodelbackend.moc"
