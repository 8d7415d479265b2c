/*
 * Turns settings changes, playback starts, device changes and elapsed time into engine starts,
 * which go through attemptStart, and stops, which go through stopEngine. Both work from
 * m_settings, so a new value is stored there before the engine is synced. Delayed work runs in
 * four cancellable tasks, each holding a QPointer that it tests again after its sleep. Outcomes
 * land in m_lastFailure and m_inferredPermissionDenial; status() derives the visible state from
 * them, and updateStatus emits only when that differs from the last one reported.
 */
#include "services/equalizer/EqualizerService.h"

#include "async/DiagnosticsLogger.h"
#include "platform/settings/JsonSettings.h"
#include "services/equalizer/EqualizerPlayback.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace tamro {

using namespace std::chrono_literals;

namespace {

constexpr Duration eqRetryDelay = 500ms;
constexpr Duration eqVerificationInterval = 2s;
// Measured in track position, not clock time, so waiting while paused adds nothing.
constexpr double eqSilentPlaybackLimitSeconds = 8;
constexpr Duration eqPersistDelay = 250ms;
constexpr Duration eqDeviceChangeDelay = 50ms;

// Sleeps until `deadline`; false when the task was cancelled meanwhile.
Task<bool> eqSleepUntil(ClockRef clock, Instant deadline)
{
    try {
        co_await clock->sleep(deadline - clock->now());
    } catch (const CancellationError &) {
        // Cancellation ends here as a plain false, so callers need no handler of their own.
        co_return false;
    }
    // A cancel can also arrive once the sleep has finished, so a normal return is not proof
    // enough.
    co_return !isCancelled();
}

bool isPermissionFailure(const EqualizerAudioEngine::StartFailure &failure)
{
    // A failed tap creation counts as a permission problem too, so it leads to permissionNeeded
    // instead of error.
    return failure.kind() == EqualizerAudioEngine::StartFailure::Kind::tap
        && (failure.tapFailure().kind == ProcessTapStartFailure::Kind::tapCreation
            || failure.tapFailure().kind == ProcessTapStartFailure::Kind::permissionDenied);
}

bool isNoAudioSourceFailure(const EqualizerAudioEngine::StartFailure &failure)
{
    return failure.kind() == EqualizerAudioEngine::StartFailure::Kind::tap
        && failure.tapFailure().kind == ProcessTapStartFailure::Kind::noAudioSource;
}

bool isStorable(const EQSettings &settings)
{
    return std::isfinite(settings.preampDB)
        && std::all_of(settings.bandGainsDB.cbegin(), settings.bandGainsDB.cend(),
                       [](float gain) { return std::isfinite(gain); });
}

EqualizerService::Environment withDefaultEnvironment(EqualizerService::Environment environment)
{
    if (!environment.isPlaybackActive) {
        // The defaults look the player up at each call, so one set after the service was built is
        // still found.
        environment.isPlaybackActive = [] {
            const EqualizerPlayback *player = EqualizerPlayback::shared();
            return player && player->isStatePlaying() && player->volume() > 0;
        };
    }
    if (!environment.playbackProgress) {
        environment.playbackProgress = [] {
            const EqualizerPlayback *player = EqualizerPlayback::shared();
            return player ? player->progress() : 0.0;
        };
    }
    if (!environment.hasCapturePermission)
        environment.hasCapturePermission = [] { return true; };
    if (!environment.requestCapturePermission)
        environment.requestCapturePermission = [] { return true; };
    return environment;
}

} // namespace

EqualizerService::EqualizerService(std::unique_ptr<EqualizerAudioEngineProtocol> engine, Environment environment,
                                   QSettings &settings, AudioHardware &hardware, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_settings(loadPersistedSettings(settings))
    , m_engine(std::move(engine))
    , m_environment(withDefaultEnvironment(std::move(environment)))
    , m_store(settings)
    , m_hardware(hardware)
    , m_clock(clock)
{
    // Taken before the first sync, so that updateStatus has a real state to compare with. With the
    // equalizer stored as off, the sync then changes nothing and no signal is emitted.
    m_reportedStatus = status();
    syncEngine();
    installDefaultOutputDeviceListener();
}

EqualizerService::~EqualizerService()
{
    // Cancelling the persist task drops its write; a change still waiting is stored only if
    // flushPendingPersist ran earlier.
    for (TaskHandle<void> *task : {&m_retryTask, &m_verificationTask, &m_persistTask, &m_deviceChangeTask})
        cancelTask(*task);
}

EqualizerService &EqualizerService::shared()
{
    // Lives for the whole process, over the user defaults every service shares.
    static EqualizerService *service =
        new EqualizerService(std::make_unique<EqualizerAudioEngine>(EQBand::defaultBands()), Environment{},
                             openUserDefaults(), AudioHardware::system(), Clock::system());
    return *service;
}

void EqualizerService::setSettings(const EQSettings &settings)
{
    if (settings == m_settings)
        return;
    m_settings = settings;
    emit settingsChanged();
    schedulePersist();
    // With the equalizer on, this also runs for a mere gain change: start() does nothing on a
    // running engine, and the apply() after it delivers the new gains.
    syncEngine();
    updateStatus();
}

EqualizerService::Status EqualizerService::status() const
{
    // Tested first because flagPermissionDenial clears m_lastFailure and stops the engine; the
    // checks below would report that state as standby.
    if (m_inferredPermissionDenial) {
        return {Status::Kind::permissionNeeded,
                QCoreApplication::translate(
                    "EqualizerService",
                    "Tamro's audio isn't reaching the equalizer. Make sure PipeWire and pipewire-pulse are running, "
                    "then retry playback or toggle the equalizer off and on.")};
    }
    if (!m_settings.isEnabled)
        return {Status::Kind::off, {}};
    if (m_engine->isRunning())
        return {Status::Kind::active, {}};
    // Enabled, not running and without a failure: typically nothing has played yet, and
    // retryStartIfEnabled will try again.
    if (!m_lastFailure)
        return {Status::Kind::standby, {}};
    if (isPermissionFailure(*m_lastFailure))
        return {Status::Kind::permissionNeeded, m_lastFailure->userFacingMessage()};
    return {Status::Kind::error, m_lastFailure->userFacingMessage()};
}

void EqualizerService::setEnabled(bool enabled)
{
    m_inferredPermissionDenial = false;
    // Set before setSettings, since that call may reach attemptStart, which reads the flag.
    m_shouldRequestCapturePermissionOnNextStart = enabled;
    EQSettings next = m_settings;
    next.isEnabled = enabled;
    setSettings(next);
    // setSettings returns early on an equal value, yet clearing the denial above may already have
    // moved the status.
    updateStatus();
}

void EqualizerService::setGain(int bandIndex, float gainDB)
{
    if (bandIndex < 0 || bandIndex >= m_settings.bandGainsDB.size())
        return;
    EQSettings next = m_settings;
    next.bandGainsDB[bandIndex] = gainDB;
    next.preset = EQPreset::custom;
    // Clamping comes before the comparison in setSettings, so dragging a custom band further past
    // its limit gives an equal value and triggers no signal or write.
    next.clampGains();
    setSettings(next);
}

void EqualizerService::retryStartIfEnabled()
{
    if (!m_settings.isEnabled || m_engine->isRunning())
        return;
    // Repeated calls within the delay replace one another, leaving a single attempt 500 ms after
    // the last.
    cancelTask(m_retryTask);
    QPointer<EqualizerService> self(this);
    ClockRef clock(m_clock);
    // Fixed at the call, not when the task first runs, so a late start of the task does not
    // lengthen the wait.
    const Instant deadline = m_clock.now() + eqRetryDelay;
    m_retryTask = spawn([self, clock, deadline]() -> Task<void> {
        if (!self)
            co_return;
        if (!co_await eqSleepUntil(*clock, deadline) || !self)
            co_return;
        // Checked again because the user may have switched off, or another path started the
        // engine, during the sleep. Passing true makes a missing audio source count as a denial
        // instead of standby.
        if (self->m_settings.isEnabled && !self->m_engine->isRunning())
            self->attemptStart(true);
    });
}

void EqualizerService::flushPendingPersist()
{
    if (!m_persistPending)
        return;
    // Cancelled first, or the delayed task could write the same value a second time.
    cancelTask(m_persistTask);
    persist();
    syncSettings(m_store);
}

void EqualizerService::handleDefaultOutputDeviceChange()
{
    if (!m_settings.isEnabled)
        return;
    // A burst of notifications keeps restarting the 50 ms wait and ends in one rebind.
    cancelTask(m_deviceChangeTask);
    QPointer<EqualizerService> self(this);
    ClockRef clock(m_clock);
    const Instant deadline = m_clock.now() + eqDeviceChangeDelay;
    m_deviceChangeTask = spawn([self, clock, deadline]() -> Task<void> {
        if (!self)
            co_return;
        if (!co_await eqSleepUntil(*clock, deadline) || !self || !self->m_settings.isEnabled)
            co_return;
        qCInfo(lcEqualizer, "default output device changed — rebinding equalizer engine");
        // The stop is required: start() is idempotent while running and would leave the engine on
        // the old device.
        self->stopEngine();
        self->attemptStart(self->m_environment.isPlaybackActive());
    });
}

// Static because the constructor calls it while initializing m_settings, before the other members
// exist. A missing or undecodable value gives the flat settings; a decoded one is clamped before
// use.
EQSettings EqualizerService::loadPersistedSettings(QSettings &store)
{
    const QVariant stored = store.value(QLatin1StringView(settingsKey));
    if (!stored.isValid())
        return EQSettings::flat();
    EQSettings settings;
    try {
        settings = EQSettings::fromJson(stored.toByteArray());
    } catch (const Error &error) {
        qCCritical(lcEqualizer, "failed to decode stored settings, falling back to flat: %s", error.what());
        return EQSettings::flat();
    }
    settings.clampGains();
    return settings;
}

void EqualizerService::syncEngine()
{
    if (m_settings.isEnabled) {
        // A settings change says nothing about playback, so finding no audio source here must not
        // be read as a denial.
        attemptStart(false);
        return;
    }
    // The persist task is left out on purpose: the switch to off still has to be stored.
    cancelTask(m_retryTask);
    cancelTask(m_verificationTask);
    cancelTask(m_deviceChangeTask);
    stopEngine();
    setLastFailure(std::nullopt);
}

void EqualizerService::attemptStart(bool playbackKnownActive)
{
    if (!m_environment.hasCapturePermission()) {
        if (!m_shouldRequestCapturePermissionOnNextStart) {
            qCCritical(lcEqualizer, "capture permission missing — awaiting explicit user retry");
            flagPermissionDenial();
            return;
        }
        // Used up before asking, so one switch to on leads to at most one request; later attempts
        // without permission go straight to the denial.
        m_shouldRequestCapturePermissionOnNextStart = false;
        m_environment.requestCapturePermission();
        // The answer is read from the permission itself, not from the request's return value.
        if (!m_environment.hasCapturePermission()) {
            qCCritical(lcEqualizer, "capture permission request did not grant access yet");
            flagPermissionDenial();
            return;
        }
    }
    m_shouldRequestCapturePermissionOnNextStart = false;

    const std::optional<EqualizerAudioEngine::StartFailure> failure = m_engine->start();
    if (!failure) {
        m_inferredPermissionDenial = false;
        setLastFailure(std::nullopt);
        m_engine->apply(m_settings);
        scheduleTapVerification();
    } else if (isNoAudioSourceFailure(*failure) && !playbackKnownActive) {
        // Nothing plays yet; the next playback start retries.
        setLastFailure(std::nullopt);
    } else if (isNoAudioSourceFailure(*failure)) {
        qCCritical(lcEqualizer, "process scan empty while playback active — inferring permission denial");
        flagPermissionDenial();
    } else if (isPermissionFailure(*failure)) {
        qCCritical(lcEqualizer, "permission failure — %s", qPrintable(failure->description()));
        flagPermissionDenial();
    } else {
        qCCritical(lcEqualizer, "start failed — %s", qPrintable(failure->description()));
        setLastFailure(failure);
    }
    updateStatus();
}

void EqualizerService::flagPermissionDenial()
{
    cancelTask(m_verificationTask);
    // Must precede stopEngine, whose updateStatus would otherwise briefly report standby.
    m_inferredPermissionDenial = true;
    setLastFailure(std::nullopt);
    stopEngine();
}

void EqualizerService::scheduleTapVerification()
{
    cancelTask(m_verificationTask);
    // Each successful start takes a new baseline. From 30 s, checks at 34 s and 36 s give 4 and 6
    // and go on waiting; at 38 s the elapsed 8 reaches the limit and the denial is flagged.
    const double baseline = m_environment.playbackProgress();
    QPointer<EqualizerService> self(this);
    ClockRef clock(m_clock);
    const Instant firstDeadline = m_clock.now() + eqVerificationInterval;
    m_verificationTask = spawn([self, clock, baseline, firstDeadline]() -> Task<void> {
        if (!self)
            co_return;
        Instant deadline = firstDeadline;
        for (;;) {
            if (!co_await eqSleepUntil(*clock, deadline) || !self)
                co_return;
            // Set before the checks, so every continue below already has its next wake-up time.
            deadline = clock->now() + eqVerificationInterval;
            if (!self->m_engine->isRunning() || !self->m_settings.isEnabled || self->m_engine->hasObservedAudio())
                co_return;
            // Paused, buffering or muted time does not count.
            if (!self->m_environment.isPlaybackActive())
                continue;
            // A new track can put the position behind the baseline; the clamp turns that into 0
            // instead of a negative time.
            const double elapsed = std::max(0.0, self->m_environment.playbackProgress() - baseline);
            if (elapsed < eqSilentPlaybackLimitSeconds)
                continue;
            qCCritical(lcEqualizer, "tap stayed silent for %ss of active playback — inferring permission denial",
                       QByteArray::number(elapsed, 'f', 1).constData());
            // This cancels the very task that is running, so nothing may be awaited after it.
            self->flagPermissionDenial();
            self->updateStatus();
            co_return;
        }
    });
}

void EqualizerService::schedulePersist()
{
    // Changes at 0, 100 and 200 ms give one write, at about 450 ms.
    cancelTask(m_persistTask);
    m_persistPending = true;
    QPointer<EqualizerService> self(this);
    ClockRef clock(m_clock);
    const Instant deadline = m_clock.now() + eqPersistDelay;
    m_persistTask = spawn([self, clock, deadline]() -> Task<void> {
        if (!self)
            co_return;
        if (co_await eqSleepUntil(*clock, deadline) && self)
            self->persist();
    });
}

void EqualizerService::persist()
{
    // Cleared even when the value is refused below, so a flush does not try it again.
    m_persistPending = false;
    if (!isStorable(m_settings)) {
        // JSON has no form for them; the stored value stays as it was.
        qCCritical(lcEqualizer, "persist failed: %s", "a gain or the preamp is not a finite number");
        return;
    }
    m_store.setValue(QLatin1StringView(settingsKey), m_settings.toJson());
}

void EqualizerService::installDefaultOutputDeviceListener()
{
    QPointer<EqualizerService> self(this);
    // Called on a platform thread: only hands over to the main thread.
    const AudioStatus status = m_hardware.addDefaultOutputDeviceListener([self] {
        // Without an application object, as during shutdown, the notification is dropped. The
        // application is the receiver because the service may be gone by then; self is tested only
        // once the queued call runs.
        if (QCoreApplication *app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                app,
                [self] {
                    if (self)
                        self->handleDefaultOutputDeviceChange();
                },
                Qt::QueuedConnection);
        }
    });
    // Without the listener the equalizer still works, but does not follow a change of output
    // device.
    if (status != audioNoError)
        qCCritical(lcEqualizer, "failed to listen for default-output changes: %d", int(status));
}

void EqualizerService::setLastFailure(std::optional<EqualizerAudioEngine::StartFailure> failure)
{
    if (failure == m_lastFailure)
        return;
    m_lastFailure = std::move(failure);
    emit lastFailureChanged();
}

void EqualizerService::stopEngine()
{
    m_engine->stop();
    updateStatus();
}

void EqualizerService::cancelTask(TaskHandle<void> &task)
{
    // Handles that never held a task arrive here too, for instance from the destructor.
    task.cancel();
    task = {};
}

void EqualizerService::updateStatus()
{
    Status current = status();
    if (current == m_reportedStatus)
        return;
    // Stored before the signal, so a slot that leads back here compares with the new status and
    // does not emit it again.
    m_reportedStatus = std::move(current);
    emit statusChanged();
}

} // namespace tamro
