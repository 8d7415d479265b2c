/*
 * Drives the equalizer service with a fake engine, fake hardware, a fake player and a clock moved
 * by hand, and keeps its settings in a temporary INI file. A test sets up the fakes, calls the
 * service, moves time with advance() or play(), and then reads the status, the engine's start and
 * stop counts and the store. makeService() leaves the engine failing for lack of an audio source,
 * so a test that wants it active clears that failure first. Stored settings have to be written
 * before the service is made, because it reads them while being built.
 */
#include "FakeAudio.h"
#include "async/ManualClock.h"
#include "services/equalizer/EqualizerPlayback.h"
#include "services/equalizer/EqualizerService.h"

#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <thread>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

namespace tamro::test {

using Failure = EqualizerAudioEngine::StartFailure;
using TapFailure = ProcessTapStartFailure;
using Kind = EqualizerService::Status::Kind;

// The exact text for three causes: a scan that finds nothing during playback, a tap that stays
// silent, and a tap that can't be created.
const QString silentMessage = QStringLiteral(
    "Tamro's audio isn't reaching the equalizer. Make sure PipeWire and pipewire-pulse are running, then retry "
    "playback or toggle the equalizer off and on.");

// The player as the service sees it, through EqualizerPlayback::setShared(). Tests write the
// fields directly. It starts paused, at full volume and at position 0.
class FakePlayer final : public EqualizerPlayback
{
public:
    bool isStatePlaying() const override { return playing; }
    double volume() const override { return level; }
    double progress() const override { return position; }

    bool playing = false;
    double level = 1;
    double position = 0;
};

// What a start returns when nothing plays that could be tapped. It normally means standby, but a
// retry during playback turns it into a permission verdict.
const Failure noAudioSource = Failure::tap(TapFailure::of(TapFailure::Kind::noAudioSource));

} // namespace tamro::test

// Lets these types be columns of the data-driven tests.
Q_DECLARE_METATYPE(EQSettings)
Q_DECLARE_METATYPE(EqualizerAudioEngine::StartFailure)
Q_DECLARE_METATYPE(EqualizerService::Status)

class EqualizerServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void standbyThenActiveAfterPlaying();
    void emptyScanWhilePlaying();
    void silentTapVerdict_data();
    void silentTapVerdict();
    void observedAudioEndsVerification();
    void oneWriteAfterADrag();
    void outOfRangeBandsChangeNothing();
    void equalAssignmentDoesNothing();
    void storedSettings_data();
    void storedSettings();
    void deviceNotesRebindOnce();
    void deviceNotesWhileOff();
    void quitFlush();
    void unstorableSettingsAreNotWritten();
    void listenerRegistrationFailureIsLogged();
    void oneStatusChangedPerChange();
    void permissionGate();
    void failuresBecomeStatus_data();
    void failuresBecomeStatus();

private:
    std::unique_ptr<EqualizerService> makeService(EqualizerService::Environment environment = {});
    void storeEnabled(bool enabled = true);
    void advance(Duration step);
    // Plays for `seconds` of clock time with the position moving along.
    void play(double seconds);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QSettings> m_store;
    std::unique_ptr<ManualClock> m_clock;
    // Declared before the hardware that is built on it, so it is destroyed after it.
    AudioJournal m_journal;
    std::unique_ptr<FakeAudioHardware> m_hardware;
    // Not owned: it points to the engine inside the service last made, and is valid only as long
    // as that service.
    FakeEngine *m_engine = nullptr;
    FakePlayer m_player;
};

// Gives each test a new folder, store, clock, hardware and player, so no setting or pending timer
// carries over. The player is shared before a service can ask for it.
void EqualizerServiceTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<QSettings>(m_dir->filePath(QStringLiteral("Tamro.conf")), QSettings::IniFormat);
    m_clock = std::make_unique<ManualClock>();
    m_hardware = std::make_unique<FakeAudioHardware>(m_journal);
    m_player = FakePlayer();
    EqualizerPlayback::setShared(&m_player);
}

// The tests' services are local and already gone here. The player is withdrawn, then events still
// in the queue are run, so that none reaches the next test.
void EqualizerServiceTest::cleanup()
{
    EqualizerPlayback::setShared(nullptr);
    QCoreApplication::processEvents();
}

std::unique_ptr<EqualizerService> EqualizerServiceTest::makeService(EqualizerService::Environment environment)
{
    auto engine = std::make_unique<FakeEngine>();
    // Taken before the move below, which leaves `engine` empty.
    m_engine = engine.get();
    // Nothing plays yet: the first start finds no audio source.
    m_engine->failure = noAudioSource;
    auto service = std::make_unique<EqualizerService>(std::move(engine), std::move(environment), *m_store,
                                                      *m_hardware, *m_clock);
    // Runs what building the service has queued, so callers see the state after loading.
    QCoreApplication::processEvents();
    return service;
}

// Call it before makeService(). The values differ from the flat defaults, so settings that were
// loaded can't be confused with a fallback.
void EqualizerServiceTest::storeEnabled(bool enabled)
{
    EQSettings settings{enabled, -1.5f, {4, 3, 2, 1, 2, 3}, EQPreset::acoustic};
    m_store->setValue(EqualizerService::settingsKey, settings.toJson());
}

void EqualizerServiceTest::advance(Duration step)
{
    // Queued calls run first, so that the timers they start exist before the clock moves. The
    // second round handles what the step has woken.
    QCoreApplication::processEvents();
    m_clock->advance(step);
    QCoreApplication::processEvents();
}

// The clock moves in any case, but the position only while the player plays. For example,
// play(7.875) makes 63 steps. The added 0.5 rounds the number of steps to the nearest whole one.
void EqualizerServiceTest::play(double seconds)
{
    // Steps of 1/8 s keep the position exact.
    for (int i = 0; i < int(seconds * 8 + 0.5); ++i) {
        if (m_player.playing)
            m_player.position += 0.125;
        advance(125ms);
    }
}

void EqualizerServiceTest::standbyThenActiveAfterPlaying()
{
    storeEnabled();
    auto service = makeService();
    QCOMPARE(service->status().kind, Kind::standby);
    QCOMPARE(m_engine->starts, 1);
    QVERIFY(!service->lastFailure());

    m_player.playing = true;
    m_engine->failure.reset();
    service->retryStartIfEnabled();
    // A newer playback start replaces the pending retry.
    advance(300ms);
    service->retryStartIfEnabled();
    // The first retry would have been due at 500 ms. The second, at 300 ms, moves that to 800 ms,
    // so at 799 ms there is still only the one start from loading.
    advance(499ms);
    QCOMPARE(service->status().kind, Kind::standby);
    QCOMPARE(m_engine->starts, 1);
    advance(1ms);
    QCOMPARE(service->status().kind, Kind::active);
    QCOMPARE(m_engine->starts, 2);
    // One entry after two starts: the settings reached the engine just once.
    QCOMPARE(m_engine->applied, QList<EQSettings>{service->settings()});

    // Running: a further playback start does nothing.
    service->retryStartIfEnabled();
    advance(1s);
    QCOMPARE(m_engine->starts, 2);
}

// The same failure as in standby, but met by a retry while the player plays. Something should have
// been found then, so the service concludes that permission is missing.
void EqualizerServiceTest::emptyScanWhilePlaying()
{
    storeEnabled();
    auto service = makeService();
    m_player.playing = true;
    service->retryStartIfEnabled();
    QTest::ignoreMessage(QtCriticalMsg, "process scan empty while playback active — inferring permission denial");
    advance(500ms);
    QCOMPARE(service->status(), (EqualizerService::Status{Kind::permissionNeeded, silentMessage}));
    QVERIFY(!m_engine->running);
    // The verdict is carried by the status alone and doesn't count as a failed start.
    QVERIFY(!service->lastFailure());

    // Switching off and on clears the verdict.
    service->setEnabled(false);
    QCOMPARE(service->status().kind, Kind::off);
    // The player still plays and the engine still finds nothing, yet this gives standby. The
    // verdict is drawn by the delayed retry, not by switching on.
    service->setEnabled(true);
    QCOMPARE(service->status().kind, Kind::standby);
}

void EqualizerServiceTest::silentTapVerdict_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::newRow("steady playback") << "steady";
    QTest::newRow("pause at 5 s") << "pause";
    QTest::newRow("forward seek") << "seek";
    QTest::newRow("time at volume 0") << "muted";
}

// The tap runs but never hears anything. After 8 s of playback, measured by the player's position,
// the service gives up and asks for permission. Each scenario stops just short of the verdict or
// shows what counts towards it.
void EqualizerServiceTest::silentTapVerdict()
{
    QFETCH(QString, scenario);
    storeEnabled();
    m_player.playing = true;
    m_player.position = 30; // the baseline is the position at the start
    auto service = makeService();
    m_engine->failure.reset();
    service->retryStartIfEnabled();
    advance(500ms);
    QCOMPARE(service->status().kind, Kind::active);
    const QByteArray verdict = "tap stayed silent for 8.0s of active playback — inferring permission denial";

    if (scenario == u"steady") {
        // 63 steps of 1/8 s, one short of the 8 s limit.
        play(7.875);
        QCOMPARE(service->status().kind, Kind::active);
        QTest::ignoreMessage(QtCriticalMsg, verdict.constData());
        play(0.125);
    } else if (scenario == u"pause") {
        play(5);
        m_player.playing = false;
        play(20);
        QCOMPARE(service->status().kind, Kind::active);
        m_player.playing = true;
        // 5 + 2.875 = 7.875 s played. The 20 s of pause moved the clock but not the position, so
        // they don't count.
        play(2.875);
        QCOMPARE(service->status().kind, Kind::active);
        QTest::ignoreMessage(QtCriticalMsg, verdict.constData());
        play(0.125);
    } else if (scenario == u"seek") {
        play(1);
        m_player.position += 9;
        QTest::ignoreMessage(QtCriticalMsg,
                             "tap stayed silent for 11.0s of active playback — inferring permission denial");
        // The position has moved 1 + 9 + 1 = 11 s while the clock moved only 2 s. The jump counts
        // as played time.
        play(1);
    } else {
        m_player.level = 0;
        // Silence is expected at volume 0, so no verdict falls, however long it lasts. The
        // position still adds up: once the volume is back, the message names 30 + 2 = 32 s.
        play(30);
        QCOMPARE(service->status().kind, Kind::active);
        m_player.level = 0.5;
        QTest::ignoreMessage(QtCriticalMsg,
                             "tap stayed silent for 32.0s of active playback — inferring permission denial");
        play(2);
    }
    QCOMPARE(service->status(), (EqualizerService::Status{Kind::permissionNeeded, silentMessage}));
    QVERIFY(!m_engine->running);
    // The watch on the tap has ended with the verdict and left no timer behind.
    QCOMPARE(m_clock->pendingSleepers(), 0);
}

// Sound heard after 3 s ends the watch for good: another 30 s of playback bring no verdict, and no
// timer is left waiting.
void EqualizerServiceTest::observedAudioEndsVerification()
{
    storeEnabled();
    m_player.playing = true;
    auto service = makeService();
    m_engine->failure.reset();
    service->retryStartIfEnabled();
    advance(500ms);
    play(3);
    m_engine->observed = true;
    play(30);
    QCOMPARE(service->status().kind, Kind::active);
    QCOMPARE(m_clock->pendingSleepers(), 0);
}

// Each change puts the write off by 250 ms. The five values come 200 ms apart, so none is written
// during the drag, and the last one, set at 800 ms, is stored at 1050 ms.
void EqualizerServiceTest::oneWriteAfterADrag()
{
    auto service = makeService();
    QSignalSpy changed(service.get(), &EqualizerService::settingsChanged);
    const QList<float> drag{2, 4, 6, 8, 20};
    for (qsizetype i = 0; i < drag.size(); ++i) {
        if (i > 0)
            advance(200ms);
        service->setGain(2, drag[i]);
    }
    service->setGain(2, 30); // clamps to the same 12: no change
    // 2, 4, 6, 8 and 20, which is cut to 12. The call with 30 ends at 12 too and emits nothing.
    QCOMPARE(changed.count(), 5);
    QVERIFY(!m_store->contains(EqualizerService::settingsKey));
    advance(249ms);
    QVERIFY(!m_store->contains(EqualizerService::settingsKey));
    advance(1ms);
    // Moving a single band also changes the preset to custom.
    const EQSettings expected{false, 0, {0, 0, 12, 0, 0, 0}, EQPreset::custom};
    QCOMPARE(service->settings(), expected);
    QCOMPARE(EQSettings::fromJson(m_store->value(EqualizerService::settingsKey).toByteArray()), expected);

    // With the key removed, a second write would be noticed, even one with the same content.
    m_store->remove(EqualizerService::settingsKey);
    advance(2s);
    QVERIFY(!m_store->contains(EqualizerService::settingsKey));
}

// There are six bands, 0 to 5. The indexes just outside on both sides are ignored: no signal, no
// change and no write.
void EqualizerServiceTest::outOfRangeBandsChangeNothing()
{
    auto service = makeService();
    QSignalSpy changed(service.get(), &EqualizerService::settingsChanged);
    service->setGain(6, 3);
    service->setGain(-1, 3);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(service->settings(), EQSettings::flat());
    advance(1s);
    QVERIFY(!m_store->contains(EqualizerService::settingsKey));
}

void EqualizerServiceTest::equalAssignmentDoesNothing()
{
    storeEnabled();
    auto service = makeService();
    // Loading has already started the engine, so the count is compared with this value and not
    // with zero.
    const int starts = m_engine->starts;
    QSignalSpy changed(service.get(), &EqualizerService::settingsChanged);
    QSignalSpy status(service.get(), &EqualizerService::statusChanged);
    EQSettings same{true, -1.5f, {4, 3, 2, 1, 2, 3}, EQPreset::acoustic};
    service->setSettings(same);
    advance(1s);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(status.count(), 0);
    QCOMPARE(m_engine->starts, starts);
    QCOMPARE(m_store->value(EqualizerService::settingsKey).toByteArray(), same.toJson());
    // The comparison above can't see a rewrite of equal bytes. Removing the key first makes one
    // visible.
    m_store->remove(EqualizerService::settingsKey);
    service->setSettings(same);
    advance(1s);
    QVERIFY(!m_store->contains(EqualizerService::settingsKey));
}

// Two kinds of bad input are treated differently. A value of the wrong type or an unknown preset
// discards everything, the valid gains of 1 included. Numbers out of range and surplus gains are
// repaired, and the rest is kept.
void EqualizerServiceTest::storedSettings_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<EQSettings>("expected");
    QTest::newRow("not JSON") << QByteArray("{oops") << false << EQSettings::flat();
    QTest::newRow("isEnabled 1") << QByteArray(R"({"isEnabled":1,"preampDB":0,"bandGainsDB":[1,1,1,1,1,1],"preset":"flat"})")
                                 << false << EQSettings::flat();
    QTest::newRow("unknown preset")
        << QByteArray(R"({"isEnabled":true,"preampDB":0,"bandGainsDB":[1,1,1,1,1,1],"preset":"Rock"})") << false
        << EQSettings::flat();
    // 40 becomes 12, -40 becomes -12, and the seventh gain, 6, is dropped.
    QTest::newRow("seven gains and 40 dB clamped")
        << QByteArray(R"({"isEnabled":false,"preampDB":-40,"bandGainsDB":[40,1,2,3,4,5,6],"preset":"custom"})")
        << true << EQSettings{false, -12, {12, 1, 2, 3, 4, 5}, EQPreset::custom};
}

void EqualizerServiceTest::storedSettings()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, readable);
    QFETCH(EQSettings, expected);
    m_store->setValue(EqualizerService::settingsKey, stored);
    if (!readable) {
        // Only the fixed start of the message is matched, as the reason after it differs from case
        // to case.
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("^failed to decode stored settings, falling back to flat: "));
    }
    auto service = makeService();
    QCOMPARE(service->settings(), expected);
    QCOMPARE(service->status().kind, Kind::off);
    advance(1s);
    // Nothing is written at load.
    QCOMPARE(m_store->value(EqualizerService::settingsKey).toByteArray(), stored);
}

// A rebind waits for 50 ms without a further note. The notes come at 0, 20 and 40 ms, so nothing
// happens up to 89 ms, and at 90 ms the engine is stopped and started once.
void EqualizerServiceTest::deviceNotesRebindOnce()
{
    storeEnabled();
    m_player.playing = true;
    auto service = makeService();
    m_engine->failure.reset();
    service->retryStartIfEnabled();
    advance(500ms);
    QCOMPARE(service->status().kind, Kind::active);
    const int starts = m_engine->starts, stops = m_engine->stops;

    // The note is sent from another thread, as a platform callback may be. After the join it has
    // been sent, and processEvents() lets the service take it up on this thread.
    const auto note = [this] {
        std::thread platform([this] { m_hardware->notifyDefaultOutputChanged(); });
        platform.join();
        QCoreApplication::processEvents();
    };
    note();
    advance(20ms);
    note();
    advance(20ms);
    note();
    advance(49ms);
    QCOMPARE(m_engine->stops, stops);
    QTest::ignoreMessage(QtInfoMsg, "default output device changed — rebinding equalizer engine");
    advance(1ms);
    QCOMPARE(m_engine->stops, stops + 1);
    QCOMPARE(m_engine->starts, starts + 1);
    QCOMPARE(service->status().kind, Kind::active);
    // Another second shows that the two earlier notes left no rebind of their own.
    advance(1s);
    QCOMPARE(m_engine->stops, stops + 1);
}

void EqualizerServiceTest::deviceNotesWhileOff()
{
    auto service = makeService();
    const int starts = m_engine->starts, stops = m_engine->stops;
    m_hardware->notifyDefaultOutputChanged();
    QCoreApplication::processEvents();
    advance(1s);
    QCOMPARE(m_engine->starts, starts);
    QCOMPARE(m_engine->stops, stops);

    // A note pending when the equalizer goes off is dropped.
    service->setEnabled(true);
    m_hardware->notifyDefaultOutputChanged();
    QCoreApplication::processEvents();
    service->setEnabled(false);
    // Read after switching off, since switching on has itself tried a start.
    const int afterOff = m_engine->starts;
    advance(1s);
    QCOMPARE(m_engine->starts, afterOff);
}

void EqualizerServiceTest::quitFlush()
{
    auto service = makeService();
    // Nothing has changed yet, so there is nothing to flush and the store stays empty.
    service->flushPendingPersist();
    QVERIFY(!m_store->contains(EqualizerService::settingsKey));

    service->setGain(0, -3);
    advance(100ms);
    // Only 100 of the 250 ms have passed, so the value in the store comes from the flush and not
    // from the timer.
    service->flushPendingPersist();
    QCOMPARE(EQSettings::fromJson(m_store->value(EqualizerService::settingsKey).toByteArray()).bandGainsDB.first(),
             -3.0f);
    // Removing the key shows that the flush also took back the pending write, which would have
    // been due 150 ms later.
    m_store->remove(EqualizerService::settingsKey);
    advance(1s);
    QVERIFY(!m_store->contains(EqualizerService::settingsKey));
}

// JSON has no way to write infinity. The service accepts the settings, but when the write falls
// due it logs the reason and leaves the earlier stored value as it was.
void EqualizerServiceTest::unstorableSettingsAreNotWritten()
{
    storeEnabled(false);
    const QByteArray before = m_store->value(EqualizerService::settingsKey).toByteArray();
    auto service = makeService();
    EQSettings broken = service->settings();
    broken.preampDB = std::numeric_limits<float>::infinity();
    service->setSettings(broken);
    QTest::ignoreMessage(QtCriticalMsg, "persist failed: a gain or the preamp is not a finite number");
    advance(250ms);
    QCOMPARE(m_store->value(EqualizerService::settingsKey).toByteArray(), before);
}

void EqualizerServiceTest::listenerRegistrationFailureIsLogged()
{
    // Set before the service is made, since it registers its listener while being built. The
    // failure is logged and the service still works.
    m_hardware->listenerStatus = -9;
    QTest::ignoreMessage(QtCriticalMsg, "failed to listen for default-output changes: -9");
    auto service = makeService();
    QCOMPARE(service->status().kind, Kind::off);
}

void EqualizerServiceTest::oneStatusChangedPerChange()
{
    auto service = makeService();
    // Starts with the present status, so the list shows the whole path from off to off.
    QList<EqualizerService::Status> seen{service->status()};
    connect(service.get(), &EqualizerService::statusChanged, this, [&] { seen << service->status(); });

    m_player.playing = true;
    service->setEnabled(true);       // standby: nothing to tap yet
    m_engine->failure.reset();
    // In standby a changed gain starts the engine at once, without the delay of a playback retry.
    service->setGain(1, 2);          // starts now: active
    service->setGain(1, 3);          // restarts while running: no change
    advance(1s);
    m_engine->failure = Failure::ioProcInstall(-5);
    m_engine->running = false;       // the device went away under it
    QTest::ignoreMessage(QtCriticalMsg, "start failed — ioProcInstall(-5)");
    service->setGain(1, 4);          // error
    service->setEnabled(false);      // off

    // Five entries for the first status and five calls. The restart on the second gain adds none,
    // because it goes from active to active.
    QCOMPARE(seen.size(), 5);
    QCOMPARE(seen[0].kind, Kind::off);
    QCOMPARE(seen[1].kind, Kind::standby);
    QCOMPARE(seen[2].kind, Kind::active);
    QCOMPARE(seen[3], (EqualizerService::Status{Kind::error, "Couldn't install the audio I/O proc (-5)."}));
    QCOMPARE(seen[4].kind, Kind::off);
    for (qsizetype i = 1; i < seen.size(); ++i)
        QVERIFY(seen[i] != seen[i - 1]);
}

// Permission is checked before each start, but requested only when the user switches the equalizer
// on. Loading and playback retries never ask, so no request comes up unprompted.
void EqualizerServiceTest::permissionGate()
{
    bool granted = false;
    int requests = 0;
    EqualizerService::Environment environment;
    // Both functions refer to the local `granted`, so the test can change the answer after the
    // service has been made.
    environment.hasCapturePermission = [&] { return granted; };
    environment.requestCapturePermission = [&] {
        ++requests;
        return granted;
    };
    storeEnabled();
    QTest::ignoreMessage(QtCriticalMsg, "capture permission missing — awaiting explicit user retry");
    auto service = makeService(environment);
    QCOMPARE(requests, 0);
    QCOMPARE(service->status().kind, Kind::permissionNeeded);
    // The gate comes before the engine, which isn't even tried.
    QCOMPARE(m_engine->starts, 0);

    service->setEnabled(false);
    QTest::ignoreMessage(QtCriticalMsg, "capture permission request did not grant access yet");
    service->setEnabled(true);
    QCOMPARE(requests, 1);
    QCOMPARE(service->status().kind, Kind::permissionNeeded);

    m_player.playing = true;
    QTest::ignoreMessage(QtCriticalMsg, "capture permission missing — awaiting explicit user retry");
    service->retryStartIfEnabled();
    advance(500ms);
    // Still the one request from switching on: the retry has only checked.
    QCOMPARE(requests, 1);

    // Granted later: the next playback start succeeds and clears the verdict.
    granted = true;
    m_engine->failure.reset();
    service->retryStartIfEnabled();
    advance(500ms);
    QCOMPARE(service->status().kind, Kind::active);
    QCOMPARE(requests, 1);
}

// A tap that can't be created is taken for missing permission and gets the same advice as a silent
// one. Other failures become an error with a text of their own, which includes the detail when
// there is one.
void EqualizerServiceTest::failuresBecomeStatus_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("log");
    QTest::addColumn<EqualizerService::Status>("status");
    QTest::newRow("tap creation")
        << Failure::tap(TapFailure::tapCreation(-4)) << "permission failure — tap(tapCreation(-4))"
        << EqualizerService::Status{Kind::permissionNeeded, silentMessage};
    QTest::newRow("unsupported") << Failure::tap(TapFailure::of(TapFailure::Kind::unsupportedOS))
                                 << "start failed — tap(unsupportedOS)"
                                 << EqualizerService::Status{Kind::error,
                                                             "The equalizer requires PipeWire with pipewire-pulse."};
    QTest::newRow("device start") << Failure::engineStart("pw_stream: 3")
                                  << "start failed — engineStart(\"pw_stream: 3\")"
                                  << EqualizerService::Status{Kind::error,
                                                              "Audio engine failed to start: pw_stream: 3"};
}

void EqualizerServiceTest::failuresBecomeStatus()
{
    QFETCH(Failure, failure);
    QFETCH(QString, log);
    QFETCH(EqualizerService::Status, status);
    auto service = makeService();
    // Replaces the "no audio source" set by makeService(). The service was built disabled, so the
    // next start is the one that meets this failure.
    m_engine->failure = failure;
    QTest::ignoreMessage(QtCriticalMsg, qPrintable(log));
    service->setEnabled(true);
    QCOMPARE(service->status(), status);
    // Only an error keeps its failure. The permission case leaves lastFailure() empty.
    QCOMPARE(service->lastFailure().has_value(), status.kind == Kind::error);
}

QTEST_GUILESS_MAIN(EqualizerServiceTest)
#include "tst_equalizerservice.moc"
