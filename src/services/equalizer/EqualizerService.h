#pragma once

// The equalizer as the rest of the application sees it: the user's settings,
// persisted 0.25 s after the last change, and an engine kept running exactly
// while the equalizer is enabled and Tamro's audio reaches it. Starting
// depends on playback having begun, so the service retries when playback
// starts, verifies that audio flows through a running tap, rebinds when the
// default output device changes, and condenses all of it into `status`.
// Main thread only.

#include "async/Clock.h"
#include "platform/audio/AudioHardware.h"
#include "services/equalizer/EQModel.h"
#include "services/equalizer/EqualizerAudioEngine.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QSettings;

namespace tamro {

class EqualizerService : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *settingsKey = "settings.equalizer";

    struct Status
    {
        enum class Kind { permissionNeeded, error, off, active, standby };

        Kind kind = Kind::off;
        // For permissionNeeded and error.
        QString message;

        friend bool operator==(const Status &, const Status &) = default;
    };

    // The service's view of the world; each left empty takes its default.
    struct Environment
    {
        // Default: the shared player is in the playing state with a volume
        // above 0 (a muted player delivers exact zeros).
        std::function<bool()> isPlaybackActive;
        // Default: the shared player's position, 0 without a player.
        std::function<double()> playbackProgress;
        // Default: true; the desktop has no capture permission.
        std::function<bool()> hasCapturePermission;
        // Default: does nothing.
        std::function<bool()> requestCapturePermission;
    };

    // `hardware` delivers the default-output notifications; `settings` holds
    // the stored value; both and `clock` outlive the service.
    EqualizerService(std::unique_ptr<EqualizerAudioEngineProtocol> engine, Environment environment,
                     QSettings &settings, AudioHardware &hardware, Clock &clock, QObject *parent = nullptr);
    ~EqualizerService() override;

    // The process-wide service on the system's audio, the application's
    // settings and clock; made on first use.
    static EqualizerService &shared();

    const EQSettings &settings() const { return m_settings; }
    // Applies and persists a value that differs from the current one; an
    // equal value does nothing.
    void setSettings(const EQSettings &settings);

    Status status() const;
    const std::optional<EqualizerAudioEngine::StartFailure> &lastFailure() const { return m_lastFailure; }

    // Switching either way clears an inferred permission denial; switching
    // on lets the next start ask for the permission.
    void setEnabled(bool enabled);
    // One band dragged: the preset becomes `custom`, gains are clamped.
    void setGain(int bandIndex, float gainDB);
    // Called whenever the player's state becomes playing.
    void retryStartIfEnabled();
    // Called when the application quits: a pending persist is written now.
    void flushPendingPersist();

    // Called on the main thread when the default output device changed.
    void handleDefaultOutputDeviceChange();

signals:
    void settingsChanged();
    void statusChanged();
    void lastFailureChanged();

private:
    static EQSettings loadPersistedSettings(QSettings &store);

    void syncEngine();
    void attemptStart(bool playbackKnownActive);
    void flagPermissionDenial();
    void scheduleTapVerification();
    void schedulePersist();
    void persist();
    void installDefaultOutputDeviceListener();
    void setLastFailure(std::optional<EqualizerAudioEngine::StartFailure> failure);
    void stopEngine();
    void cancelTask(TaskHandle<void> &task);
    // Emits statusChanged when the derived status moved.
    void updateStatus();

    EQSettings m_settings;
    std::optional<EqualizerAudioEngine::StartFailure> m_lastFailure;
    bool m_inferredPermissionDenial = false;
    std::unique_ptr<EqualizerAudioEngineProtocol> m_engine;
    TaskHandle<void> m_retryTask;
    TaskHandle<void> m_verificationTask;
    TaskHandle<void> m_persistTask;
    TaskHandle<void> m_deviceChangeTask;
    Environment m_environment;
    bool m_shouldRequestCapturePermissionOnNextStart = false;
    QSettings &m_store;
    AudioHardware &m_hardware;
    Clock &m_clock;
    bool m_persistPending = false;
    Status m_reportedStatus;
};

} // namespace tamro
