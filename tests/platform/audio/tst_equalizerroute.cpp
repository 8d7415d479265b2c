// The equalizer's route on a fake audio graph and a fake sound server: which
// streams are tapped, what a failed start leaves, orphans, and one cycle of
// the real-time path.

#include "platform/audio/EqualizerRoute.h"

#include "support/LogCapture.h"
#include "RouterFakes.h"

#include <QTest>

#include <cmath>

using namespace tamro;
using namespace routerfakes;
using tamro::test::LogCapture;

namespace equalizerroute_test {

// Stands in for the audio graph under the route. Tests set the public fields before start() and
// afterwards read back what the route asked for. The flag streams is the state the others lean on:
// without it playbackNodeId() answers 0 and setActive() refuses.
struct FakeGraph final : AudioGraph
{
    bool reachable = true;
    std::optional<double> rate = 48000;
    QList<AudioGraphNode> graphNodes;
    QList<quint32> destroyed;
    // While set, createEqStreams() still notes the attempt but makes no pair, so streams stays
    // false.
    std::optional<StreamsError> createFailure;
    struct Created
    {
        QString tap, playback, target;
        double rate;
    };
    // Attempts, not successes: an entry is added before createFailure is looked at. An empty list
    // therefore proves that the route gave up before it asked.
    QList<Created> created;
    bool streams = false;
    bool active = false;
    AudioDeviceIOProc proc = nullptr;
    void *clientData = nullptr;

    bool connect() override { return reachable; }
    std::optional<double> graphRate() override { return rate; }
    QList<AudioGraphNode> nodes() override { return graphNodes; }
    // Notes the id and reports success. graphNodes is left as it was, so a test reads the outcome
    // from destroyed.
    int destroyNode(quint32 id) override
    {
        destroyed.append(id);
        return 0;
    }
    std::optional<StreamsError> createEqStreams(const QString &tap, const QString &playback, const QString &target,
                                                double r) override
    {
        created.append({tap, playback, target, r});
        if (createFailure)
            return createFailure;
        streams = true;
        return std::nullopt;
    }
    // Clears active as well, since a pair that is gone cannot be running. The process and its data
    // stay as last set.
    void destroyEqStreams() override
    {
        streams = false;
        active = false;
    }
    // The id 77 is this fake's own choice; the tests expect it from aggregateDeviceID() and pass
    // it to the device calls. 0 stands for no pair.
    quint32 playbackNodeId() const override { return streams ? 77 : 0; }
    void setProcess(AudioDeviceIOProc p, void *data) override
    {
        proc = p;
        clientData = data;
    }
    int setActive(bool a) override
    {
        // Starting before the pair exists has to fail here, otherwise a wrong order of calls would
        // go unseen.
        if (!streams)
            return -ENOENT;
        active = a;
        return 0;
    }
    void setLostHandler(std::function<void()>) override {}
};

// Sink 9 bears the tap's name and is in the list from the start, so a move onto the tap shows up
// as a move to 9. The fake graph adds no sink of its own to the server's list.
const QList<AudioSinkInfo> sinks{{1, "speakers", "Speakers"}, {2, "headset", "Headset"}, {9, "com.tamro.Tamro.EQ.Tap", "Tamro EQ"}};

} // namespace
using namespace equalizerroute_test;

// Declared before any use: a release build instantiates the type's id at its first use.
Q_DECLARE_METATYPE(ProcessTapStartFailure)

class TestEqualizerRoute : public QObject
{
    Q_OBJECT

    QList<Move> moves;
    // Not owned: the router takes over the connection, so this pointer is good until the next
    // make() replaces the router.
    FakeConnection *connection = nullptr;
    std::unique_ptr<AudioOutputRouter> router;
    std::shared_ptr<FakeGraph> graph;
    // The pids that the route's liveness check reports as running. tap() looks them up through
    // this, so a later change counts too.
    QSet<qint64> alive;

    // Builds a fresh router, server and graph for one test or data row. Pids 100 and 101 form our
    // process tree, while only 100 counts as alive. The connection writes its moves into the
    // member moves, which is declared before the router and so outlives it.
    void make(const QList<AudioSinkInputInfo> &inputs, const QString &defaultSink = "speakers")
    {
        moves.clear();
        alive = {100};
        auto tree = std::make_shared<FakeTree>();
        tree->pids = {100, 101};
        auto c = std::make_unique<FakeConnection>(&moves);
        // Taken before the move below; afterwards c is empty.
        connection = c.get();
        router = std::make_unique<AudioOutputRouter>(std::move(c), tree);
        // The router learns its state through the callbacks alone: connected, then the default
        // sink, then sinks and streams. A test that starts a route right after make() relies on
        // all three having arrived.
        connection->callbacks.connectionChanged(true);
        connection->callbacks.defaultSink(defaultSink);
        connection->callbacks.snapshot(sinks, inputs);
        graph = std::make_shared<FakeGraph>();
    }

    // Needs make() first, for the graph and the router. The route gets a plain pointer to the
    // router, so it has to be gone before make() runs again; as a local of the test it is.
    std::unique_ptr<EqualizerRouteTap> tap()
    {
        return std::make_unique<EqualizerRouteTap>(graph, router.get(),
                                                   [this](qint64 pid) { return alive.contains(pid); });
    }

private slots:
    void startRoutesOnlyOurStreamsAndStopPutsThemBack()
    {
        // 101 is a web engine helper below us; 555 another program.
        make({{10, 1, 101}, {11, 1, 555}});
        auto route = tap();
        QCOMPARE(route->start(), std::nullopt);
        QCOMPARE(graph->created.size(), 1);
        QCOMPARE(graph->created[0].tap, QStringLiteral("com.tamro.Tamro.EQ.Tap"));
        // Only the prefix is fixed. The full name is read back from the record below, because the
        // snapshot must label the equalizer's own stream with exactly that name.
        QVERIFY(graph->created[0].playback.startsWith("com.tamro.Tamro.EQ.Aggregate."));
        QCOMPARE(graph->created[0].target, QStringLiteral("speakers"));
        QCOMPARE(graph->created[0].rate, 48000.0);
        QCOMPARE(route->aggregateDeviceID(), 77u);
        // Stream 10 belongs to 101 and goes from sink 1 to the tap; 11 belongs to 555 and gets no
        // move.
        QCOMPARE(moves.size(), 1);
        QCOMPARE(moves[0].input, 10u);
        QCOMPARE(moves[0].sink, 9u);

        // The equalizer's own output goes to the app's output, a later
        // stream of ours onto the tap; the other program's stays.
        moves.clear();
        const QString playback = graph->created[0].playback;
        // Four streams, two moves. 10 is already on the tap and 11 is foreign, so both stay. 13 is
        // ours and new, so it goes from 1 to 9. 12 has our pid 100 but carries the playback name,
        // so it goes from 2 to 1; sent to the tap it would feed the equalizer its own output.
        connection->callbacks.snapshot(sinks, {{10, 9, 101}, {11, 1, 555}, {12, 2, 100, playback}, {13, 1, 101}});
        QCOMPARE(moves.size(), 2);
        QCOMPARE(moves[0].input, 13u);
        QCOMPARE(moves[0].sink, 9u);
        QCOMPARE(moves[1].input, 12u);
        QCOMPARE(moves[1].sink, 1u);
        // The snapshot has the playback stream on sink 2, and no later snapshot has confirmed the
        // move to 1, so the name is still the headset.
        QCOMPARE(router->activeOutputName(), QStringLiteral("headset"));
        // The menu offers real outputs only.
        QCOMPARE(router->outputs().size(), 2);
        for (const QVariant &output : router->outputs())
            QVERIFY(!output.toMap().value("name").toString().startsWith("com.tamro.Tamro.EQ."));

        // A second start while running makes nothing.
        QCOMPARE(route->start(), std::nullopt);
        QCOMPARE(graph->created.size(), 1);

        // Cleared before stop(), so the count below covers the moves made by stop() and by the
        // snapshot after it together.
        moves.clear();
        route->stop();
        QVERIFY(!graph->streams);
        QCOMPARE(route->aggregateDeviceID(), 0u);
        // Streams 10 and 13 are still shown on sink 9, and each has to be sent back to 1. Stream
        // 11 is on 1 already and never was ours.
        connection->callbacks.snapshot(sinks, {{10, 9, 101}, {11, 1, 555}, {13, 9, 101}});
        QCOMPARE(moves.size(), 2);
        for (const Move &move : std::as_const(moves))
            QCOMPARE(move.sink, 1u);
    }

    void nothingOfOursToTap_data()
    {
        QTest::addColumn<QList<AudioSinkInputInfo>>("inputs");
        QTest::addColumn<bool>("ownershipLine");
        // A stream with pid 0 cannot be tied to our process tree, so it is treated like another
        // program's. The ownership line is expected only when there are streams that could have
        // been ours.
        QTest::newRow("other programs only") << QList<AudioSinkInputInfo>{{11, 1, 555}, {12, 2, 0}} << true;
        QTest::newRow("no stream at all") << QList<AudioSinkInputInfo>{} << false;
    }

    void nothingOfOursToTap()
    {
        QFETCH(QList<AudioSinkInputInfo>, inputs);
        QFETCH(bool, ownershipLine);
        make(inputs);
        LogCapture log;
        auto route = tap();
        QCOMPARE(route->start(), ProcessTapStartFailure::of(ProcessTapStartFailure::Kind::noAudioSource));
        // The check for streams of ours comes before the graph is asked for a pair, so not even an
        // attempt is recorded.
        QVERIFY(graph->created.isEmpty());
        QVERIFY(moves.isEmpty());
        QVERIFY(log.contains(QStringLiteral("no WebKit audio process registered yet — waiting for playback")));
        QCOMPARE(log.matching(QStringLiteral("none were provably owned by Tamro")).size(), ownershipLine ? 1 : 0);
    }

    void failedStartsLeaveNothing_data()
    {
        QTest::addColumn<QString>("defaultSink");
        QTest::addColumn<bool>("reachable");
        // -1 means that creating the pair does not fail; 0 and 1 are cast to the side that
        // refuses.
        QTest::addColumn<int>("failingSide");
        QTest::addColumn<ProcessTapStartFailure>("expected");
        using K = ProcessTapStartFailure::Kind;
        QTest::newRow("no daemon") << "speakers" << false << -1 << ProcessTapStartFailure::of(K::unsupportedOS);
        QTest::newRow("no default sink") << "" << true << -1 << ProcessTapStartFailure::of(K::aggregateDeviceCreation);
        // A refused sink passes its error code on to the caller. A refused playback side, in the
        // next row, is reported by kind alone, the same kind as a missing default sink.
        QTest::newRow("sink refused") << "speakers" << true << 0 << ProcessTapStartFailure::tapCreation(-EACCES);
        QTest::newRow("playback refused") << "speakers" << true << 1
                                          << ProcessTapStartFailure::of(K::aggregateDeviceCreation);
    }

    void failedStartsLeaveNothing()
    {
        QFETCH(QString, defaultSink);
        QFETCH(bool, reachable);
        QFETCH(int, failingSide);
        QFETCH(ProcessTapStartFailure, expected);
        make({{10, 1, 101}}, defaultSink);
        graph->reachable = reachable;
        if (failingSide >= 0)
            graph->createFailure = AudioGraph::StreamsError{AudioGraph::StreamsError::Side(failingSide), -EACCES};
        auto route = tap();
        QCOMPARE(route->start(), expected);
        QVERIFY(!graph->streams);
        // Stream 10 is ours and would be moved by a successful start. A move made before the pair
        // was complete would leave it on a tap that nothing plays from.
        QVERIFY(moves.isEmpty());
        QVERIFY(!router->hasEqualizerRoute());
        QCOMPARE(route->aggregateDeviceID(), 0u);
    }

    void orphansOfGoneProcessesAreDestroyed()
    {
        make({{10, 1, 101}});
        graph->graphNodes = {
            {40, "com.tamro.Tamro.EQ.Aggregate.OLD", 4242}, // an earlier run, gone
            {41, "com.tamro.Tamro.EQ.Tap", 100},            // this run's
            {42, "alsa_output.pci.analog-stereo", 4243},    // the user's
            {43, "com.tamro.Tamro.EQ.Tap", 0},              // no owner left
            {44, "com.tamro.Tamro.EQ.Tap", 0, true},        // a connected client's, pid unknown
        };
        LogCapture log;
        QCOMPARE(tap()->start(), std::nullopt);
        // A node goes when it has one of our names and its process is not alive, and alive holds
        // only 100. 4243 is as gone as 4242, but its node's name is not ours. Pid 0 counts as gone
        // unless the node's last field is true, which tells 43 from 44.
        QCOMPARE(graph->destroyed, (QList<quint32>{40, 43}));
        QVERIFY(log.contains(QStringLiteral("destroyed orphaned aggregate com.tamro.Tamro.EQ.Aggregate.OLD")));
    }

    void deviceCallsFollowThePlaybackNode()
    {
        make({{10, 1, 101}});
        auto route = tap();
        // Shares the graph with the route, so it sees the pair that the route makes. A device id
        // is accepted only while it equals the playback node's id.
        EqualizerRouteHardware hardware(graph);
        // Any value other than 48000 will do, so that the comparison below proves the call wrote
        // it.
        double rate = 1;
        AudioDeviceIOProcID proc = 0;
        QCOMPARE(hardware.nominalSampleRate(77, rate), -ENOENT); // no pair yet
        QCOMPARE(route->start(), std::nullopt);
        QCOMPARE(hardware.nominalSampleRate(76, rate), -ENOENT);
        QCOMPARE(hardware.nominalSampleRate(77, rate), audioNoError);
        QCOMPARE(rate, 48000.0);
        int client = 0;
        // Registering hands the function and the client pointer to the graph but starts nothing;
        // startDevice() does that.
        QCOMPARE(hardware.createIOProcID(77, &tamroTestProc, &client, proc), audioNoError);
        QVERIFY(proc != 0);
        QCOMPARE(graph->clientData, &client);
        QCOMPARE(hardware.startDevice(77, proc), audioNoError);
        QVERIFY(graph->active);
        QCOMPARE(hardware.stopDevice(77, proc), audioNoError);
        QVERIFY(!graph->active);
        QCOMPARE(hardware.destroyIOProcID(77, proc), audioNoError);
        // Destroying the registration has to clear the function in the graph, or the graph could
        // go on calling it.
        QVERIFY(graph->proc == nullptr);
    }

    void oneCycle_data()
    {
        QTest::addColumn<int>("inputFrames");
        QTest::addColumn<int>("outputCapacity");
        QTest::addColumn<int>("written");
        QTest::addColumn<float>("firstSample");
        // Two filled sides give the smaller of the two counts: 64 in and room for 128 give 64,
        // while 128 in and room for 32 give 32. The first sample is 0.25 doubled, 0.5.
        QTest::newRow("both sides") << 64 << 128 << 64 << 0.5f;
        QTest::newRow("output smaller") << 128 << 32 << 32 << 0.5f;
        // With no input the whole output is filled with zeros, here 128 frames, so what was in the
        // buffer before is not played.
        QTest::newRow("no input: silence") << 0 << 128 << 128 << 0.0f;
        // Nothing can be written, so the 7.0 set beforehand remains.
        QTest::newRow("no output: dropped") << 64 << 0 << 0 << 7.0f;
    }

    void oneCycle()
    {
        QFETCH(int, inputFrames);
        QFETCH(int, outputCapacity);
        QFETCH(int, written);
        QFETCH(float, firstSample);
        // 7.0 marks untouched samples. At 256 the buffers are longer than the largest count
        // written, 128, so the check at index written stays within them.
        std::vector<float> left(256, 0.25f), right(256, 0.25f), outLeft(256, 7.0f), outRight(256, 7.0f);
        EqCycleBuffers buffers;
        // A side with 0 frames is left as default-constructed, which is how a cycle without that
        // side is expressed.
        if (inputFrames > 0) {
            buffers.input[0] = left.data();
            buffers.input[1] = right.data();
            buffers.inputFrames = std::size_t(inputFrames);
        }
        if (outputCapacity > 0) {
            buffers.output[0] = outLeft.data();
            buffers.output[1] = outRight.data();
            buffers.outputCapacity = std::size_t(outputCapacity);
        }
        QCOMPARE(int(runEqStreamCycle(buffers, &tamroTestProc, nullptr, 77)), written);
        QCOMPARE(outLeft[0], firstSample);
        QCOMPARE(outRight[0], firstSample);
        // Nothing past what was written.
        QCOMPARE(outLeft[std::size_t(written)], 7.0f);
    }

private:
    // Doubles the input into the output, as many frames as the output holds.
    static AudioStatus tamroTestProc(AudioObjectID, const AudioTimeStamp *, const AudioBufferList *in,
                                     const AudioTimeStamp *, AudioBufferList *out, const AudioTimeStamp *, void *)
    {
        // Output buffer b is filled from input buffer b without a check, so the caller has to
        // supply as many input buffers as output ones, each at least as long.
        for (std::uint32_t b = 0; b < out->numberBuffers; ++b) {
            const auto *source = static_cast<const float *>(in->buffers[b].data);
            auto *target = static_cast<float *>(out->buffers[b].data);
            // dataByteSize counts bytes: 256 of them are 64 float samples.
            for (std::uint32_t i = 0; i < out->buffers[b].dataByteSize / sizeof(float); ++i)
                target[i] = source[i] * 2;
        }
        return audioNoError;
    }
};

QTEST_GUILESS_MAIN(TestEqualizerRoute)
#include "tst_equalizerroute.moc"
