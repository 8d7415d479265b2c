#pragma once

// The equalizer's real-time half. The engine installs tamroEQIOProc on the
// device around the tap of Tamro's own audio; for every buffer it copies the
// tapped (dry) audio to the output, runs the wet path through one biquad per
// band, the preamp and a peak limiter, and crossfades dry and wet by a share
// that glides toward its target.
//
// Threads: start, stop and apply run on the main thread; performRender runs
// on the audio thread and never allocates, locks, logs or blocks. The values
// the two share are relaxed atomics; filter state, coefficients in use,
// envelopes, limiter gains and the wet share belong to the audio thread
// while the engine runs.

#include "platform/audio/AudioHardware.h"
#include "platform/audio/ProcessTap.h"
#include "services/equalizer/BiquadFilter.h"
#include "services/equalizer/EQModel.h"

#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace tamro {

class EqualizerAudioEngineStartFailure
{
public:
    enum class Kind { tap, ioProcInstall, engineStart, invalidTapFormat };

    static EqualizerAudioEngineStartFailure tap(ProcessTapStartFailure failure);
    static EqualizerAudioEngineStartFailure ioProcInstall(AudioStatus status);
    static EqualizerAudioEngineStartFailure engineStart(QString text);
    static EqualizerAudioEngineStartFailure invalidTapFormat();

    Kind kind() const { return m_kind; }
    // Meaningful for `tap` only.
    const ProcessTapStartFailure &tapFailure() const { return m_tap; }
    AudioStatus status() const { return m_status; }
    const QString &text() const { return m_text; }

    // Translated at each call.
    QString userFacingMessage() const;
    // The case and its payload, for logs: "tap(tapCreation(-3))".
    QString description() const;

    friend bool operator==(const EqualizerAudioEngineStartFailure &,
                           const EqualizerAudioEngineStartFailure &) = default;

private:
    Kind m_kind = Kind::invalidTapFormat;
    ProcessTapStartFailure m_tap;
    AudioStatus m_status = 0;
    QString m_text;
};

// How the equalizer service holds its engine, so that a fake can stand in.
class EqualizerAudioEngineProtocol
{
public:
    using StartFailure = EqualizerAudioEngineStartFailure;

    virtual ~EqualizerAudioEngineProtocol() = default;

    virtual bool isRunning() const = 0;
    virtual bool hasObservedAudio() const = 0;
    // Nothing on success; idempotent while running.
    virtual std::optional<StartFailure> start() = 0;
    virtual void stop() = 0;
    virtual void apply(const EQSettings &settings) = 0;
};

class EqualizerAudioEngine final : public EqualizerAudioEngineProtocol
{
public:
    // The I/O procedure's answer when it has no engine.
    static constexpr AudioStatus noClientDataStatus = -10876;

    // The process's own tap on the system's audio.
    explicit EqualizerAudioEngine(QList<EQBand> bands);
    EqualizerAudioEngine(QList<EQBand> bands, std::unique_ptr<ProcessTapHelperProtocol> tapHelper,
                         AudioHardware &hardware);
    ~EqualizerAudioEngine() override;
    EqualizerAudioEngine(const EqualizerAudioEngine &) = delete;
    EqualizerAudioEngine &operator=(const EqualizerAudioEngine &) = delete;

    bool isRunning() const override { return m_isRunning; }
    bool hasObservedAudio() const override { return m_hasObservedAudio.load(std::memory_order_relaxed); }
    std::optional<StartFailure> start() override;
    void stop() override;
    // Writes the pre-gain, the wet target and the filters' targets; the
    // filters glide there while audio flows.
    void apply(const EQSettings &settings) override;

    // Audio thread: one buffer of `frameCount` frames (the count of output
    // buffer 0). Every copy and pass is bounded by the buffers it touches.
    void performRender(const AudioBufferList *inputBuffers, std::uint32_t frameCount,
                       AudioBufferList *outputBuffers);

    // Inspection; the audio-thread values only while nothing renders.
    const QList<EQBand> &bands() const { return m_bands; }
    const BiquadFilter &filter(qsizetype index) const { return m_filters[std::size_t(index)]; }
    const std::optional<AudioStreamBasicDescription> &renderFormat() const { return m_renderFormat; }
    AudioDeviceIOProcID ioProcID() const { return m_ioProcID; }
    float preampLinear() const { return m_preampLinear.load(std::memory_order_relaxed); }
    float wetMixTarget() const { return m_wetMixTarget.load(std::memory_order_relaxed); }
    float wetMix() const { return m_wetMix; }
    float envStereo() const { return m_envStereo; }
    float envMono() const { return m_envMono; }
    float limiterGainStereo() const { return m_limiterGainStereo; }
    float limiterGainMono() const { return m_limiterGainMono; }

private:
    void destroyIOProc();
    // After a buffer: when a non-finite sample reached the filter state,
    // an envelope or a limiter gain, every one of them starts afresh and the
    // buffer's non-finite samples become silence.
    void recoverFromNonFinite(float *first, float *second, std::size_t frameCount);

    bool m_isRunning = false;
    std::atomic<bool> m_hasObservedAudio{false};
    std::unique_ptr<ProcessTapHelperProtocol> m_tapHelper;
    AudioHardware &m_hardware;
    AudioDeviceIOProcID m_ioProcID = 0;
    std::optional<AudioStreamBasicDescription> m_renderFormat;
    std::unique_ptr<BiquadFilter[]> m_filters;
    std::atomic<float> m_preampLinear{1.0f};
    std::atomic<float> m_wetMixTarget{1.0f};
    float m_wetMix = 1.0f;
    float m_envStereo = 0.0f;
    float m_envMono = 0.0f;
    float m_limiterGainStereo = 1.0f;
    float m_limiterGainMono = 1.0f;
    QList<EQBand> m_bands;

    static_assert(std::atomic<bool>::is_always_lock_free);
    static_assert(std::atomic<float>::is_always_lock_free);
};

// The device's I/O procedure. The client data is the engine, not retained;
// without it the procedure does nothing and answers noClientDataStatus.
AudioStatus tamroEQIOProc(AudioObjectID inDevice, const AudioTimeStamp *inNow, const AudioBufferList *inInputData,
                          const AudioTimeStamp *inInputTime, AudioBufferList *outOutputData,
                          const AudioTimeStamp *inOutputTime, void *inClientData);

} // namespace tamro
