// The scrobbling coordinator driven through scripted scenarios: player
// samples, clock steps, parse answers and service answers, each file with
// the queue and relay calls it must produce (scenarios/*.jsonl, one step per
// line; see run() for the verbs).

#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "services/scrobbling/MixTracklistParser.h"
#include "services/scrobbling/ScrobblePlayerSource.h"
#include "services/scrobbling/ScrobbleQueue.h"
#include "services/scrobbling/ScrobbleService.h"
#include "services/scrobbling/ScrobblingCoordinator.h"
#include "services/settings/ScrobblingSettingsProviding.h"

#include "../../support/LogCapture.h"
#include "support/ScriptedVideoClient.h"
#include "ScrobblingCoordinatorFakes.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace tamro;
using namespace std::chrono_literals;
using tamro::test::LogCapture;
using tamro::test::ScriptedVideoClient;
using namespace tamro::test::scrobbling;

namespace {

// Everything one scenario needs. Members are destroyed in reverse order, so the coordinator goes
// before the queue, relays, parser, settings, player and clock it was built with. Keep it declared
// after them, and keep dir and clock ahead of the queue that takes them.
struct Rig
{
    QTemporaryDir dir;
    ManualClock clock;
    FakePlayer player;
    FakeSettings settings;
    ScriptedVideoClient client;
    MixTracklistParser parser{&client};
    std::vector<std::unique_ptr<FakeRelay>> relays;
    ScrobbleQueue queue{dir.path(), clock};
    std::unique_ptr<ScrobblingCoordinator> coordinator;
    // The clock's starting wall time in seconds. Expected timestamps are written relative to it,
    // so scenarios don't depend on the absolute date.
    const double startWall = ManualClock::defaultWallMilliseconds / 1000.0;
    // Read once by build(), so a test that wants another value has to set it before that call.
    Duration parseTimeout = 10s;

    // Creates the relays Relay0, Relay1 and so on, then the coordinator over them. The coordinator
    // pointer is null until this has run. Without a parser the coordinator is handed nullptr in
    // its place.
    void build(int services, bool withParser)
    {
        QList<ScrobbleService *> list;
        for (int i = 0; i < services; ++i) {
            relays.push_back(std::make_unique<FakeRelay>(QStringLiteral("Relay%1").arg(i)));
            // The list holds plain pointers while relays keeps ownership. Each relay is allocated
            // separately, so its address stays the same when the vector grows.
            list.append(relays.back().get());
        }
        coordinator = std::make_unique<ScrobblingCoordinator>(player, settings, list, queue,
                                                              withParser ? &parser : nullptr, 2s, parseTimeout, clock);
    }
    // Lets posted work run without moving time. Handling one event may post another, hence several
    // rounds. The count is fixed, so a chain of work longer than five rounds would still be
    // pending on return.
    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            clock.advance(0s);
            QCoreApplication::processEvents();
        }
    }
    // Reports a player change and waits for the reaction. A test that needs the notification to
    // stay in the event queue calls player.changed() itself.
    void notify()
    {
        player.changed();
        settle();
    }
    // One player sample `step` seconds of wall time after the previous one.
    void sample(double progress, double step)
    {
        // Time and position both move before the single notification, so the coordinator never
        // sees the new position with the old time. The two are independent: sample(100, 1) from
        // position 10 is a 90-second jump within one second of wall time.
        clock.advance(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(step)));
        player.position = progress;
        notify();
    }
};

// Builds a song from a step and fills in "Song" and "Singer" when title or artist is missing.
// Album and duration are set only when their keys exist, so a scenario can tell an unknown
// duration from one of 0.
Song songFrom(const QJsonObject &step)
{
    Song song;
    song.videoId = step.value(QLatin1String("videoId")).toString();
    song.title = step.value(QLatin1String("title")).toString(QStringLiteral("Song"));
    Artist artist;
    artist.name = step.value(QLatin1String("artist")).toString(QStringLiteral("Singer"));
    song.artists = {artist};
    if (step.contains(QLatin1String("album"))) {
        Album album;
        album.title = step.value(QLatin1String("album")).toString();
        song.album = album;
    }
    if (step.contains(QLatin1String("duration")))
        song.duration = step.value(QLatin1String("duration")).toDouble();
    return song;
}

// Each chapter is a pair of title and number: [["A", 0], ["B", 300]] gives two chapters in that
// order. The remaining fields of YouTubeChapter stay empty.
WatchNextData chaptersFrom(const QJsonArray &chapters)
{
    WatchNextData data;
    for (const QJsonValue &value : chapters) {
        const QJsonArray chapter = value.toArray();
        data.chapters.append(YouTubeChapter{{}, chapter.at(0).toString(), chapter.at(1).toDouble(), {}, {}, {}});
    }
    return data;
}

// Turns a track into one comparable line, with the timestamp as seconds since the start. A
// 180-second song without an album that began at the start reads "Song|Singer|-|180|0".
// QString::number keeps six significant digits, so tiny floating-point differences vanish. An
// absolute epoch time would lose its seconds to the same limit, so the subtraction comes first.
QString describe(const ScrobbleTrack &track, double startWall)
{
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(track.title, track.artist, track.album.value_or(QStringLiteral("-")),
             track.duration ? QString::number(*track.duration) : QStringLiteral("-"),
             QString::number(track.timestamp - startWall));
}

// The same line built from an expected entry, with "at" as the relative timestamp. The defaults of
// songFrom() don't apply here: a missing or wrongly typed key becomes "-". An entry therefore has
// to spell out title, artist and "at", since a real track has a number in the last place.
QString describe(const QJsonObject &expected)
{
    auto text = [&](const char *key) {
        const QJsonValue value = expected.value(QLatin1String(key));
        return value.isString() ? value.toString() : QStringLiteral("-");
    };
    auto number = [&](const char *key) {
        const QJsonValue value = expected.value(QLatin1String(key));
        return value.isDouble() ? QString::number(value.toDouble()) : QStringLiteral("-");
    };
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(text("title"), text("artist"), text("album"), number("duration"), number("at"));
}

// Gives the spelling that scenario files use in "state". A value that no case covers ends at "?",
// which then shows up in the failed comparison.
const char *stateName(ScrobblingCoordinator::MixDetectionState::Kind kind)
{
    using Kind = ScrobblingCoordinator::MixDetectionState::Kind;
    switch (kind) {
    case Kind::awaitingDuration: return "awaitingDuration";
    case Kind::mix: return "mix";
    case Kind::unresolved: return "unresolved";
    case Kind::parsing: return "parsing";
    case Kind::notMix: return "notMix";
    }
    return "?";
}

} // namespace

class TestScrobblingCoordinator : public QObject
{
    Q_OBJECT

private slots:
    void scenarios_data();
    void scenarios();
    void staleObservationAfterRestart();
    void pendingPlayWithdrawnWhenDurationGrows();
};

void TestScrobblingCoordinator::scenarios_data()
{
    QTest::addColumn<QString>("path");
    // The scenario folder comes from the environment, so the variable must be set by whatever
    // starts the test.
    const QDir dir(QString::fromLocal8Bit(qgetenv("TAMRO_SCROBBLE_SCENARIOS")));
    const QStringList files = dir.entryList({QStringLiteral("*.jsonl")}, QDir::Files, QDir::Name);
    // An empty folder is a failure. Without this check a wrong path would leave no scenarios to
    // run and nothing to point at the cause.
    QVERIFY2(!files.isEmpty(), qPrintable(dir.path()));
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << dir.filePath(file);
}

// Verbs: setup {services, parser, queued, percent, minSeconds}, start, track {videoId, title,
// artist, album, duration, playerDuration, confirm}, notrack, title {title},
// sequence, play {to, step}, sample {progress, after}, seek {to}, pause,
// resume, playerDuration {value}, parse {chapters}, release, advance
// {seconds}, relay {index, mode, code}, disable, enable, quit {timeout,
// release}, expect {queue (delivered to the first relay, then still
// queued), queueSize, batches, nowPlaying, state, pendingFlush, log}.
void TestScrobblingCoordinator::scenarios()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // One rig and one log serve the entire file, so each step builds on the state the earlier ones
    // left. The log exists before the coordinator does, and so is in place for what is logged
    // during construction.
    Rig rig;
    LogCapture log;
    bool built = false;
    int lineNumber = 0;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // Counted before blank lines and # comments are skipped, so the number in a failure
        // message matches the line in an editor.
        ++lineNumber;
        if (line.trimmed().isEmpty() || line.trimmed().startsWith('#'))
            continue;
        // A line that isn't valid JSON gives an empty object and so an empty verb, which reaches
        // the last branch and fails with its position.
        const QJsonObject step = QJsonDocument::fromJson(line).object();
        const QString verb = step.value(QLatin1String("do")).toString();
        const QByteArray where = QStringLiteral("%1:%2 (%3)").arg(QFileInfo(path).fileName()).arg(lineNumber).arg(verb).toUtf8();
        if (verb == QLatin1String("setup")) {
            // The queue is filled before the coordinator is built, so the coordinator starts with
            // plays left from an earlier session. They are dated one hour back: in an expected
            // queue the first reads title "Old 0", duration 200, "at" -3600.
            for (int i = 0; i < step.value(QLatin1String("queued")).toInt(); ++i)
                rig.queue.enqueue(ScrobbleTrack::make(QStringLiteral("Old %1").arg(i), QStringLiteral("Singer"),
                                                      std::nullopt, 200.0, rig.startWall - 3600, std::nullopt));
            rig.settings.percent = step.value(QLatin1String("percent")).toDouble(0.5);
            rig.settings.minSeconds = step.value(QLatin1String("minSeconds")).toDouble(240);
            rig.build(step.value(QLatin1String("services")).toInt(1), step.value(QLatin1String("parser")).toBool(true));
            built = true;
            continue;
        }
        // Without a setup step the rig gets one relay and a parser. As this happens at the first
        // step of another kind, setup has to come first in a file.
        if (!built) {
            rig.build(1, true);
            built = true;
        }
        if (verb == QLatin1String("start")) {
            rig.coordinator->startMonitoring();
            rig.settle();
        } else if (verb == QLatin1String("track")) {
            const Song song = songFrom(step);
            rig.player.track = song;
            rig.player.position = step.value(QLatin1String("progress")).toDouble(0);
            rig.player.playing = true;
            // With confirm false, the track changes while the player still reports the previous
            // video id, sequence and duration. That is the gap between choosing a song and the
            // player loading it.
            if (step.value(QLatin1String("confirm")).toBool(true)) {
                rig.player.stateVideoId = song.videoId;
                ++rig.player.sequence;
                rig.player.videoDuration = step.value(QLatin1String("playerDuration")).toDouble(0);
            }
            rig.notify();
        } else if (verb == QLatin1String("notrack")) {
            // Clears only the track. Position, playing flag and the reported video id keep their
            // values.
            rig.player.track.reset();
            rig.notify();
        } else if (verb == QLatin1String("title")) {
            // Edits the current track in place, so a track must be set. The video id and sequence
            // don't change, which makes this new metadata for the same play.
            rig.player.track->title = step.value(QLatin1String("title")).toString();
            rig.notify();
        } else if (verb == QLatin1String("sequence")) {
            // A new sequence number with the same track, such as a song that starts over. The
            // reported duration stays unless the step gives another.
            ++rig.player.sequence;
            rig.player.videoDuration = step.value(QLatin1String("playerDuration")).toDouble(rig.player.videoDuration);
            rig.notify();
        } else if (verb == QLatin1String("play")) {
            // Plays on from the current position in even strides, with wall time moving at the
            // same rate. From 0 with "to" 2.5 and a step of 1 it samples 1 and 2 and stops there.
            // The step must be above 0 for the loop to end.
            const double to = step.value(QLatin1String("to")).toDouble();
            const double stride = step.value(QLatin1String("step")).toDouble(1);
            // The small tolerance absorbs floating-point sums: three strides of 0.1 give
            // 0.30000000000000004, and without it the last sample towards 0.3 would be lost.
            while (rig.player.position + stride <= to + 1e-9)
                rig.sample(rig.player.position + stride, stride);
        } else if (verb == QLatin1String("sample")) {
            rig.sample(step.value(QLatin1String("progress")).toDouble(), step.value(QLatin1String("after")).toDouble(1));
        } else if (verb == QLatin1String("seek")) {
            // Moves the position with no time passing, whereas a sample step also advances the
            // clock.
            rig.player.position = step.value(QLatin1String("to")).toDouble();
            rig.notify();
        } else if (verb == QLatin1String("pause") || verb == QLatin1String("resume")) {
            rig.player.playing = verb == QLatin1String("resume");
            rig.notify();
        } else if (verb == QLatin1String("playerDuration")) {
            rig.player.videoDuration = step.value(QLatin1String("value")).toDouble();
            rig.notify();
        } else if (verb == QLatin1String("parse")) {
            // Queues an answer for the client to give later. An undecided parse is scripted by
            // leaving out this step or the release that follows it.
            rig.client.answers.push_back({chaptersFrom(step.value(QLatin1String("chapters")).toArray()), false});
        } else if (verb == QLatin1String("release")) {
            // The first settle lets a request already under way get as far as the gate. The second
            // carries the released answer through to the coordinator.
            rig.settle();
            rig.client.gate.resumeAll();
            rig.settle();
        } else if (verb == QLatin1String("advance")) {
            // Moves one second at a time and settles in between, so a timer started by work in one
            // second counts from that second and not from the end of the jump. Use whole numbers:
            // toInt() turns 1.5 into 0, and no time would pass.
            const int seconds = step.value(QLatin1String("seconds")).toInt();
            for (int i = 0; i < seconds; ++i) {
                rig.clock.advance(1s);
                rig.settle();
            }
        } else if (verb == QLatin1String("relay")) {
            // Without "mode" the relay keeps its current one, while "code" is cleared when it is
            // missing. A step that needs a code must therefore repeat it.
            FakeRelay &relay = *rig.relays.at(step.value(QLatin1String("index")).toInt());
            relay.mode = step.value(QLatin1String("mode")).toString(relay.mode);
            relay.code = step.value(QLatin1String("code")).toString();
        } else if (verb == QLatin1String("disable") || verb == QLatin1String("enable")) {
            // Both verbs act on the first relay only. The setting changes before the coordinator
            // is told, so it finds the new state when it looks.
            const QString name = rig.relays.front()->serviceName();
            if (verb == QLatin1String("disable"))
                rig.settings.disabled.insert(name);
            else
                rig.settings.disabled.remove(name);
            rig.coordinator->notifyEnabledServicesChanged();
            rig.settle();
        } else if (verb == QLatin1String("quit")) {
            // The timeout is given in seconds and converted: 0.25 becomes 250 ms. A missing
            // "release" gives -1, which means the gate stays shut during the quit.
            const auto timeout = std::chrono::milliseconds(qint64(step.value(QLatin1String("timeout")).toDouble(3) * 1000));
            const double releaseAt = step.value(QLatin1String("release")).toDouble(-1);
            const Instant started = rig.clock.now();
            // The shutdown runs as a task while this loop moves the clock for it. Waiting on the
            // task directly would hang, because manual time stands still unless it is advanced
            // here.
            TaskHandle<void> quit = spawn(rig.coordinator->prepareForTermination(timeout));
            rig.settle();
            // Ten seconds of manual time is the limit, so a shutdown that never finishes fails the
            // check below and doesn't block the run.
            while (!quit.isFinished() && rig.clock.now() - started < 10s) {
                // From the release time on, the gate is opened at every step, so a request that
                // arrives at it later is let through as well.
                if (releaseAt >= 0 && rig.clock.now() - started >= std::chrono::duration<double>(releaseAt)) {
                    rig.client.gate.resumeAll();
                }
                rig.clock.advance(5ms);
                rig.settle();
            }
            QVERIFY2(quit.isFinished(), where.constData());
            // Time moves in 5 ms steps, so the measured duration is a multiple of 5 ms. A "within"
            // limit needs that much room above the exact timeout.
            const double took = std::chrono::duration<double>(rig.clock.now() - started).count();
            if (step.contains(QLatin1String("within")))
                QVERIFY2(took <= step.value(QLatin1String("within")).toDouble(), qPrintable(QStringLiteral("%1 took %2 s").arg(QString::fromUtf8(where)).arg(took)));
        } else if (verb == QLatin1String("expect")) {
            if (step.contains(QLatin1String("queue"))) {
                // Everything queued so far: what the first relay took, then what waits.
                QStringList actual;
                // Joining both lists keeps the expectation independent of when a flush ran: a play
                // counts once it is captured, whether it was delivered or still waits.
                for (const ScrobbleTrack &track : rig.relays.front()->delivered)
                    actual.append(describe(track, rig.startWall));
                for (const ScrobbleTrack &track : rig.queue.items())
                    actual.append(describe(track, rig.startWall));
                QStringList expected;
                for (const QJsonValue &value : step.value(QLatin1String("queue")).toArray())
                    expected.append(describe(value.toObject()));
                // The message holds both complete lists, since a bare mismatch would not show
                // which play differs.
                const QByteArray message = where + " queue " + actual.join(QLatin1String("; ")).toUtf8()
                                           + " expected " + expected.join(QLatin1String("; ")).toUtf8();
                QVERIFY2(actual == expected, message.constData());
            }
            // Counts only what still waits, so this is the key to use for checking that a flush
            // emptied the queue.
            if (step.contains(QLatin1String("queueSize")))
                QCOMPARE(int(rig.queue.items().size()), step.value(QLatin1String("queueSize")).toInt());
            if (step.contains(QLatin1String("batches"))) {
                // The outer index is the relay, the inner numbers its batches in order: [[2, 1],
                // [3]] means two batches for Relay0 and one for Relay1. Relays past the end of the
                // outer list aren't checked.
                const QJsonArray perService = step.value(QLatin1String("batches")).toArray();
                for (qsizetype i = 0; i < perService.size(); ++i) {
                    QList<int> expected;
                    for (const QJsonValue &size : perService.at(i).toArray())
                        expected.append(size.toInt());
                    if (rig.relays.at(i)->batches != expected)
                        qWarning() << where << "batches" << rig.relays.at(i)->batches << "expected" << expected;
                    QVERIFY2(rig.relays.at(i)->batches == expected, where.constData());
                }
            }
            if (step.contains(QLatin1String("nowPlaying"))) {
                QStringList expected;
                for (const QJsonValue &value : step.value(QLatin1String("nowPlaying")).toArray())
                    expected.append(value.toString());
                // The lists go out as a warning because the QVERIFY2 message carries only the
                // position in the file.
                if (rig.relays.front()->nowPlaying != expected)
                    qWarning() << where << "nowPlaying" << rig.relays.front()->nowPlaying << "expected" << expected;
                QVERIFY2(rig.relays.front()->nowPlaying == expected, where.constData());
            }
            if (step.contains(QLatin1String("state")))
                QCOMPARE(QString::fromLatin1(stateName(rig.coordinator->mixDetectionState().kind)),
                         step.value(QLatin1String("state")).toString());
            if (step.contains(QLatin1String("pendingFlush")))
                QVERIFY2(rig.coordinator->hasPendingFlush() == step.value(QLatin1String("pendingFlush")).toBool(),
                         where.constData());
            // Checks only whether some video is being tracked, not which one.
            if (step.contains(QLatin1String("tracking")))
                QVERIFY2(rig.coordinator->currentTrackVideoId().has_value()
                             == step.value(QLatin1String("tracking")).toBool(),
                         where.constData());
            if (step.contains(QLatin1String("log")))
                QVERIFY2(log.contains(step.value(QLatin1String("log")).toString()), where.constData());
        } else {
            // An unknown verb fails, so a misspelt step can't be skipped unnoticed.
            QFAIL(where.constData());
        }
    }
}

// Monitoring stopped and started again: a change observed before the stop
// no longer leads to a pass of its own.
void TestScrobblingCoordinator::staleObservationAfterRestart()
{
    Rig rig;
    rig.build(1, false);
    rig.coordinator->startMonitoring();
    Song song = songFrom(QJsonObject{{QStringLiteral("videoId"), QStringLiteral("v1")},
                                     {QStringLiteral("duration"), 180}});
    // The player is filled in by hand, without notify(), which would process the change at once
    // and leave nothing stale to test.
    rig.player.track = song;
    rig.player.stateVideoId = song.videoId;
    rig.player.playing = true;
    rig.player.changed(); // posted with the old generation
    rig.coordinator->stopMonitoring(false);
    rig.coordinator->startMonitoring(); // its own pass tracks the song
    // No events have been processed since the restart, so the tracker can only come from a pass
    // that startMonitoring() makes before it returns.
    QVERIFY(rig.coordinator->trackTracker().has_value());
    const PlaybackScrobbleTracker before = *rig.coordinator->trackTracker();
    // Moved without a notification: only a pass left over from before the stop could pick up this
    // position.
    rig.player.position = 1;
    rig.settle(); // the stale pass must not sample position 1
    QCOMPARE(rig.coordinator->trackTracker()->lastProgress, before.lastProgress);
}

// While undecided, a capture that a grown duration no longer supports is
// withdrawn, and captured again once the play qualifies under it.
void TestScrobblingCoordinator::pendingPlayWithdrawnWhenDurationGrows()
{
    Rig rig;
    // Set ahead of build(), which hands it on. The test covers 240 seconds of manual time, so the
    // timeout can't decide the matter.
    rig.parseTimeout = 1h; // the parse stays unanswered throughout
    rig.build(1, true);
    rig.coordinator->startMonitoring();
    Song song = songFrom(QJsonObject{{QStringLiteral("videoId"), QStringLiteral("v1")}});
    rig.player.track = song;
    rig.player.stateVideoId = song.videoId;
    // The song itself has no duration, so the player's 300 seconds are the only figure. The
    // numbers here fit a threshold of half the duration or 240 seconds, whichever is less: 150 is
    // enough for 300, while 1200 asks for min(600, 240) = 240.
    rig.player.videoDuration = 300;
    rig.player.playing = true;
    rig.notify();
    for (int second = 1; second <= 150; ++second)
        rig.sample(second, 1);
    // The parse never answers: still undecided.
    QCOMPARE(rig.coordinator->pendingWholeTrackPlays().size(), 1);
    // Same video and sequence, only a longer duration, so the play goes on. 150 seconds no longer
    // qualify and the capture has to go.
    rig.player.videoDuration = 1200;
    rig.notify();
    QCOMPARE(rig.coordinator->pendingWholeTrackPlays().size(), 0);
    for (int second = 151; second <= 240; ++second)
        rig.sample(second, 1);
    QCOMPARE(rig.coordinator->pendingWholeTrackPlays().size(), 1);
    // 150 seconds before the change and 90 after it. The total shows that withdrawing the capture
    // did not restart the count of played time.
    QCOMPARE(rig.coordinator->pendingWholeTrackPlays().first().tracker.accumulatedPlayTime, 240.0);
}

QTEST_GUILESS_MAIN(TestScrobblingCoordinator)
#include "tst_scrobblingcoordinator.moc"
