/*
 * Runs the equalizer on the audio of the tap helper's aggregate device. start() brings up the
 * helper, reads the sample rate and installs tamroEQIOProc with the engine as client data; each
 * callback then has performRender() copy input to output and apply filters, preamp, limiter and
 * dry/wet mix there. apply() hands settings to the rendering thread through atomics, so it can run
 * while audio flows. Coefficients depend on the sample rate, and start() does not compute them, so
 * an apply() has to follow it for the device's own rate to count.
 */
#include "services/equalizer/EqualizerAudioEngine.h"

#include "async/DiagnosticsLogger.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace tamro {

namespace {

QString engineText(const char *text)
{
    return QCoreApplication::translate("EqualizerAudioEngine", text);
}

// The key keeps "%d"; the status goes in as a 32-bit integer afterwards.
QString engineTextWithStatus(const char *text, AudioStatus status)
{
    return engineText(text).replace(QStringLiteral("%d"), QString::number(qint32(status)));
}

QString tapFailureName(ProcessTapStartFailure::Kind kind)
{
    switch (kind) {
    case ProcessTapStartFailure::Kind::tapCreation:
        return QStringLiteral("tapCreation");
    case ProcessTapStartFailure::Kind::noAudioSource:
        return QStringLiteral("noAudioSource");
    case ProcessTapStartFailure::Kind::permissionDenied:
        return QStringLiteral("permissionDenied");
    case ProcessTapStartFailure::Kind::aggregateDeviceCreation:
        return QStringLiteral("aggregateDeviceCreation");
    case ProcessTapStartFailure::Kind::unsupportedOS:
        break;
    }
    return QStringLiteral("unsupportedOS");
}

// Counts float samples, which equals frames because each buffer holds one channel: 4096 bytes are
// 1024 frames.
std::size_t bufferFrames(const AudioBuffer &buffer)
{
    return buffer.dataByteSize / sizeof(float);
}

// Subnormals appear as the shelf state and the envelopes decay after audio
// stops; on x86-64 they cost a microcode assist per operation.
void enableFlushToZero()
{
#if defined(__SSE__) || defined(__x86_64__)
    // The control register belongs to the current thread, so the callback has to set it itself;
    // the OR leaves the other control bits as they were.
    _mm_setcsr(_mm_getcsr() | 0x8040); // FTZ | DAZ
#elif defined(__aarch64__)
    std::uint64_t fpcr;
    asm volatile("mrs %0, fpcr" : "=r"(fpcr));
    asm volatile("msr fpcr, %0" : : "r"(fpcr | (std::uint64_t(1) << 24)));
#endif
}

// These factors work per sample, so the times depend on the rate. The attack closes 63 % of a gap
// in about 24 samples, 0.5 ms at 48 kHz; the release needs about 10000 samples, 0.2 s.
constexpr float envelopeAttack = 0.959f;
constexpr float envelopeAttackRest = 1.0f - 0.959f;
constexpr float envelopeRelease = 0.9999f;
constexpr float envelopeReleaseRest = 1.0f - 0.9999f;
constexpr float limiterCeiling = 0.99f;
constexpr float wetMixGlide = 0.002f;
constexpr float limiterGlide = 0.04f;

// The limiter's peak envelope: quick to rise, slow to fall.
inline void followPeakEnvelope(float peak, float &envelope)
{
    // From 0, a steady peak of 1 gives 0.041 after one sample and 0.080 after two. A NaN peak
    // compares false and makes the envelope NaN through the second branch, which
    // recoverFromNonFinite() detects.
    if (peak > envelope)
        envelope = envelope * envelopeAttack + peak * envelopeAttackRest;
    else
        envelope = envelope * envelopeRelease + peak * envelopeReleaseRest;
}

} // namespace

EqualizerAudioEngineStartFailure EqualizerAudioEngineStartFailure::tap(ProcessTapStartFailure failure)
{
    EqualizerAudioEngineStartFailure f;
    f.m_kind = Kind::tap;
    f.m_tap = failure;
    return f;
}

EqualizerAudioEngineStartFailure EqualizerAudioEngineStartFailure::ioProcInstall(AudioStatus status)
{
    EqualizerAudioEngineStartFailure f;
    f.m_kind = Kind::ioProcInstall;
    f.m_status = status;
    return f;
}

EqualizerAudioEngineStartFailure EqualizerAudioEngineStartFailure::engineStart(QString text)
{
    EqualizerAudioEngineStartFailure f;
    f.m_kind = Kind::engineStart;
    f.m_text = std::move(text);
    return f;
}

// Sets no field, so it relies on invalidTapFormat being the default of m_kind.
EqualizerAudioEngineStartFailure EqualizerAudioEngineStartFailure::invalidTapFormat()
{
    return {};
}

QString EqualizerAudioEngineStartFailure::userFacingMessage() const
{
    switch (m_kind) {
    case Kind::tap:
        switch (m_tap.kind) {
        case ProcessTapStartFailure::Kind::tapCreation:
            return engineTextWithStatus(
                QT_TRANSLATE_NOOP("EqualizerAudioEngine", "Couldn't create the equalizer's PipeWire sink (status %d)."),
                m_tap.status);
        case ProcessTapStartFailure::Kind::noAudioSource:
            return engineText(
                QT_TRANSLATE_NOOP("EqualizerAudioEngine", "The equalizer activates as soon as you start playback."));
        case ProcessTapStartFailure::Kind::permissionDenied:
            return engineText(QT_TRANSLATE_NOOP(
                "EqualizerAudioEngine",
                "PipeWire refused Tamro access to audio. Toggle the equalizer off and on to try again."));
        case ProcessTapStartFailure::Kind::aggregateDeviceCreation:
            return engineText(QT_TRANSLATE_NOOP(
                "EqualizerAudioEngine",
                "Couldn't create the equalizer audio device. Restarting Tamro usually fixes this."));
        case ProcessTapStartFailure::Kind::unsupportedOS:
            return engineText(
                QT_TRANSLATE_NOOP("EqualizerAudioEngine", "The equalizer requires PipeWire with pipewire-pulse."));
        }
        break;
    case Kind::ioProcInstall:
        return engineTextWithStatus(
            QT_TRANSLATE_NOOP("EqualizerAudioEngine", "Couldn't install the audio I/O proc (%d)."), m_status);
    case Kind::engineStart:
        return engineText(QT_TRANSLATE_NOOP("EqualizerAudioEngine", "Audio engine failed to start: ")) + m_text;
    case Kind::invalidTapFormat:
        break;
    }
    return engineText(QT_TRANSLATE_NOOP(
        "EqualizerAudioEngine",
        "The system didn't report a valid audio format for Tamro's output. Try disabling the equalizer, "
        "starting playback, then enabling it again."));
}

QString EqualizerAudioEngineStartFailure::description() const
{
    switch (m_kind) {
    case Kind::tap:
        if (m_tap.kind == ProcessTapStartFailure::Kind::tapCreation)
            return QStringLiteral("tap(tapCreation(%1))").arg(m_tap.status);
        return QStringLiteral("tap(%1)").arg(tapFailureName(m_tap.kind));
    case Kind::ioProcInstall:
        return QStringLiteral("ioProcInstall(%1)").arg(m_status);
    case Kind::engineStart:
        return QStringLiteral("engineStart(\"%1\")").arg(m_text);
    case Kind::invalidTapFormat:
        break;
    }
    return QStringLiteral("invalidTapFormat");
}

EqualizerAudioEngine::EqualizerAudioEngine(QList<EQBand> bands)
    : EqualizerAudioEngine(std::move(bands), ProcessTapHelperProtocol::makeSystem(), AudioHardware::system())
{
}

// The filters sit in a fixed array because their atomics make them neither copyable nor movable.
// The array's size is read from bands before m_bands takes the list over, so m_filters must be
// declared ahead of m_bands: members initialise in declaration order.
EqualizerAudioEngine::EqualizerAudioEngine(QList<EQBand> bands, std::unique_ptr<ProcessTapHelperProtocol> tapHelper,
                                           AudioHardware &hardware)
    : m_tapHelper(std::move(tapHelper))
    , m_hardware(hardware)
    , m_filters(std::make_unique<BiquadFilter[]>(std::size_t(bands.size())))
    , m_bands(std::move(bands))
{
}

// The procedure holds a plain pointer to this object, so it has to be gone before the members are
// destroyed.
EqualizerAudioEngine::~EqualizerAudioEngine()
{
    destroyIOProc();
}

std::optional<EqualizerAudioEngine::StartFailure> EqualizerAudioEngine::start()
{
    if (m_isRunning)
        return std::nullopt;

    // The procedure does not exist yet, so these are ours to reset.
    m_hasObservedAudio.store(false, std::memory_order_relaxed);
    m_envStereo = m_envMono = 0.0f;
    m_limiterGainStereo = m_limiterGainMono = 1.0f;

    // Each later failure undoes the steps before it, newest first, so a failed start leaves
    // neither a procedure nor a running helper behind.
    if (std::optional<ProcessTapStartFailure> failure = m_tapHelper->start())
        return StartFailure::tap(*failure);

    const AudioObjectID device = m_tapHelper->aggregateDeviceID();
    double rate = 0;
    const AudioStatus rateStatus = m_hardware.nominalSampleRate(device, rate);
    // The negated comparison rejects a NaN rate as well as 0.
    if (rateStatus != audioNoError || !(rate > 0)) {
        qCCritical(lcEqualizer, "aggregate sample rate read failed: %d", int(rateStatus));
        m_tapHelper->stop();
        return StartFailure::invalidTapFormat();
    }

    // Each channel has its own buffer of 32-bit floats, hence 4 bytes per frame although there are
    // two channels. apply() takes its sample rate from here.
    AudioStreamBasicDescription format;
    format.sampleRate = rate;
    format.formatID = audioFormatLinearPCM;
    format.formatFlags = audioFormatFlagIsFloat | audioFormatFlagIsPacked | audioFormatFlagIsNonInterleaved;
    format.bytesPerPacket = 4;
    format.framesPerPacket = 1;
    format.bytesPerFrame = 4;
    format.channelsPerFrame = 2;
    format.bitsPerChannel = 32;
    m_renderFormat = format;

    AudioDeviceIOProcID procID = 0;
    const AudioStatus createStatus = m_hardware.createIOProcID(device, &tamroEQIOProc, this, procID);
    // An ID of 0 counts as failure even with a good status, because 0 in m_ioProcID means that no
    // procedure is installed.
    if (createStatus != audioNoError || procID == 0) {
        qCCritical(lcEqualizer, "AudioDeviceCreateIOProcID failed: %d", int(createStatus));
        m_tapHelper->stop();
        return StartFailure::ioProcInstall(createStatus);
    }

    m_ioProcID = procID;
    const AudioStatus startStatus = m_hardware.startDevice(device, procID);
    if (startStatus != audioNoError) {
        qCCritical(lcEqualizer, "AudioDeviceStart failed: %d", int(startStatus));
        m_hardware.destroyIOProcID(device, procID);
        m_ioProcID = 0;
        m_tapHelper->stop();
        return StartFailure::engineStart(QStringLiteral("pw_stream: %1").arg(startStatus));
    }

    m_isRunning = true;
    qCInfo(lcEqualizer, "HAL I/O proc started at %f Hz", rate);
    return std::nullopt;
}

// Does nothing when no procedure is installed, so the destructor can run it again after stop(). It
// asks the helper for the device, which is why stop() calls it before stopping the helper. With no
// device left, it just forgets the ID.
void EqualizerAudioEngine::destroyIOProc()
{
    if (m_ioProcID == 0)
        return;
    const AudioObjectID device = m_tapHelper->aggregateDeviceID();
    if (device != 0) {
        m_hardware.stopDevice(device, m_ioProcID);
        m_hardware.destroyIOProcID(device, m_ioProcID);
    }
    m_ioProcID = 0;
}

void EqualizerAudioEngine::stop()
{
    destroyIOProc();
    m_tapHelper->stop();
    // Without a format, apply() falls back to 48000 Hz.
    m_renderFormat.reset();
    m_isRunning = false;
    m_hasObservedAudio.store(false, std::memory_order_relaxed);
}

void EqualizerAudioEngine::apply(const EQSettings &settings)
{
    const float fs = m_renderFormat ? float(m_renderFormat->sampleRate) : 48000.0f;

    // Non-finite gains count as 0 dB here as at the model: one NaN would
    // otherwise reach every sample, dry share included.
    std::optional<float> maxGain;
    // Starts empty rather than at 0 so that a negative maximum counts. Gains all at -5 with a
    // preamp of 3 give a sum of -2 and no headroom; starting from 0 would have given a sum of 3.
    for (const float gain : settings.bandGainsDB) {
        if (std::isfinite(gain) && (!maxGain || gain > *maxGain))
            maxGain = gain;
    }
    const float preampDB = std::isfinite(settings.preampDB) ? settings.preampDB : 0.0f;
    const float sum = maxGain.value_or(0.0f) + preampDB;
    // Boosts eat into the limiter's room; take a fifth of them back.
    const float headroom = sum >= 0 ? 0.2f * sum : 0.0f;
    // With a top gain of 5 dB and no preamp, headroom is 1 dB and the factor is 10^(-1/20), about
    // 0.89.
    m_preampLinear.store(std::pow(10.0f, (preampDB - headroom) / 20.0f), std::memory_order_relaxed);
    m_wetMixTarget.store(settings.isEnabled ? 1.0f : 0.0f, std::memory_order_relaxed);

    for (qsizetype i = 0; i < m_bands.size(); ++i) {
        // A short list leaves the remaining bands at their earlier targets.
        if (i >= settings.bandGainsDB.size())
            break;
        const EQBand &band = m_bands[i];
        const double f = band.frequencyHz;
        const double q = band.q;
        if (!(fs > 0) || !(f > 0) || !(q > 0))
            continue;
        // The band's frequency as an angle per sample: 1000 Hz at a rate of 48000 gives about
        // 0.131.
        const double w0 = 2 * std::numbers::pi * f / double(fs);
        // The square root of the band's linear gain, as the formulas below apply it twice: 12 dB
        // gives about 2.0 here and about 3.98 at a peaking band's centre. 0 dB gives 1, where
        // numerator and denominator match and the band passes audio unchanged. A non-finite gain
        // carries through to the checks after the switch, which skip the band.
        const double a = std::pow(10.0, double(settings.bandGainsDB[i]) / 40.0);
        const double s = std::sin(w0);
        const double c = std::cos(w0);
        double a0 = 0, b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        switch (band.type) {
        case EQBand::FilterType::peaking: {
            const double alpha = s / (2 * q);
            a0 = 1 + alpha / a;
            b0 = 1 + alpha * a;
            b1 = -2 * c;
            b2 = 1 - alpha * a;
            a1 = -2 * c;
            a2 = 1 - alpha / a;
            break;
        }
        case EQBand::FilterType::lowShelf:
        case EQBand::FilterType::highShelf: {
            // Here q serves as the shelf slope. The cap at 1 keeps 1 / slope - 1 from going
            // negative, so the value under the root is at least 2; the default 0.71 gives about
            // 0.41 for that term.
            const double slope = std::min(q, 1.0);
            const double alpha = (s / 2) * std::sqrt((a + 1 / a) * (1 / slope - 1) + 2);
            const double k = 2 * std::sqrt(a) * alpha;
            if (band.type == EQBand::FilterType::lowShelf) {
                a0 = (a + 1) + (a - 1) * c + k;
                b0 = a * ((a + 1) - (a - 1) * c + k);
                b1 = 2 * a * ((a - 1) - (a + 1) * c);
                b2 = a * ((a + 1) - (a - 1) * c - k);
                a1 = -2 * ((a - 1) + (a + 1) * c);
                a2 = (a + 1) + (a - 1) * c - k;
            } else {
                // The low shelf with c negated and the signs of b1 and a1 turned, which mirrors
                // the response in frequency.
                a0 = (a + 1) - (a - 1) * c + k;
                b0 = a * ((a + 1) + (a - 1) * c + k);
                b1 = -2 * a * ((a - 1) + (a + 1) * c);
                b2 = a * ((a + 1) + (a - 1) * c - k);
                a1 = 2 * ((a - 1) - (a + 1) * c);
                a2 = (a + 1) - (a - 1) * c - k;
            }
            break;
        }
        }
        // Protects the division that normalises a0 to 1; a NaN or infinite a0 stops here too.
        if (!std::isfinite(a0) || std::fabs(a0) <= 1e-10)
            continue;
        const BiquadFilter::Coefficients targets{b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
        // The glide never leaves a non-finite value: keep the band as it was.
        if (!targets.isFinite())
            continue;
        m_filters[std::size_t(i)].setTargets(targets);
    }
}

// Filters in place on the output after copying the input there, so separate input buffers still
// hold the dry signal for the mix. With two or more buffers the first two are processed as stereo
// and any further ones are just copied; a single buffer takes the mono path. Buffers without a
// counterpart on the other side are left untouched.
void EqualizerAudioEngine::performRender(const AudioBufferList *inputBuffers, std::uint32_t frameCount,
                                         AudioBufferList *outputBuffers)
{
    const std::uint32_t inputCount = inputBuffers && inputBuffers->buffers ? inputBuffers->numberBuffers : 0;
    const std::uint32_t outputCount = outputBuffers && outputBuffers->buffers ? outputBuffers->numberBuffers : 0;
    const std::uint32_t n = std::min(inputCount, outputCount);
    const std::size_t frames = frameCount;

    for (std::uint32_t b = 0; b < n; ++b) {
        const AudioBuffer &in = inputBuffers->buffers[b];
        AudioBuffer &out = outputBuffers->buffers[b];
        if (!in.data || !out.data)
            continue;
        const std::size_t copied = std::min({frames, bufferFrames(in), bufferFrames(out)});
        if (in.data != out.data)
            std::memmove(out.data, in.data, copied * sizeof(float));
        // Once set, the flag holds until start() or stop() clears it, so the scan ends for good at
        // the first sample that is not zero. Negative zero equals 0.0f and counts as silence.
        if (frames > 0 && !m_hasObservedAudio.load(std::memory_order_relaxed)) {
            const float *samples = static_cast<const float *>(in.data);
            const std::size_t scanned = std::min(frames, bufferFrames(in));
            for (std::size_t j = 0; j < scanned; ++j) {
                // A NaN counts as audio: it is not exactly zero.
                if (!(samples[j] == 0.0f)) {
                    m_hasObservedAudio.store(true, std::memory_order_relaxed);
                    break;
                }
            }
        }
    }

    const std::size_t bandCount = std::size_t(m_bands.size());
    // Read once per call, so the whole block uses one preamp and one mix target.
    const float preamp = m_preampLinear.load(std::memory_order_relaxed);
    const float wetTarget = m_wetMixTarget.load(std::memory_order_relaxed);

    if (n >= 2) {
        const AudioBuffer &inL = inputBuffers->buffers[0];
        const AudioBuffer &inR = inputBuffers->buffers[1];
        AudioBuffer &outL = outputBuffers->buffers[0];
        AudioBuffer &outR = outputBuffers->buffers[1];
        if (!inL.data || !inR.data || !outL.data || !outR.data)
            return;
        // The smallest of all sizes, so no loop runs past a buffer: with 512 frames requested and
        // one buffer holding 256, 256 are processed.
        const std::size_t count =
            std::min({frames, bufferFrames(inL), bufferFrames(inR), bufferFrames(outL), bufferFrames(outR)});
        float *wetL = static_cast<float *>(outL.data);
        float *wetR = static_cast<float *>(outR.data);
        const float *dryL = static_cast<const float *>(inL.data);
        const float *dryR = static_cast<const float *>(inR.data);
        // Bands run in series, each on the output of the one before. They run even while the mix
        // is fully dry, so their state is current when the equalizer is switched on.
        for (std::size_t i = 0; i < bandCount; ++i)
            m_filters[i].processNonInterleavedStereo(wetL, wetR, count);

        // The mix is shared with the mono path, while each path keeps its own envelope and limiter
        // gain.
        float envelope = m_envStereo, gain = m_limiterGainStereo, wetMix = m_wetMix;
        for (std::size_t j = 0; j < count; ++j) {
            const float l = wetL[j] * preamp;
            const float r = wetR[j] * preamp;
            // One envelope, driven by the louder channel, gives both channels the same gain and so
            // keeps the stereo balance.
            followPeakEnvelope(std::max(std::fabs(l), std::fabs(r)), envelope);
            // An envelope of 1.98 gives a target of 0.5; at 0.99 or below the limiter aims for
            // unity.
            const float target = envelope > limiterCeiling ? limiterCeiling / envelope : 1.0f;
            // Switched on from 0, the mix is 0.002 after one sample and about 0.63 after 500, so
            // switching fades instead of clicking.
            wetMix += (wetTarget - wetMix) * wetMixGlide;
            gain += (target - gain) * limiterGlide;
            const float dryL_j = dryL[j];
            const float dryR_j = dryR[j];
            // Preamp and limiter act on the wet share alone, so at a mix of 0 the output equals
            // the dry sample.
            wetL[j] = l * gain * wetMix + (1.0f - wetMix) * dryL_j;
            wetR[j] = r * gain * wetMix + (1.0f - wetMix) * dryR_j;
        }
        m_envStereo = envelope, m_limiterGainStereo = gain, m_wetMix = wetMix;
        recoverFromNonFinite(wetL, wetR, count);
    } else if (n == 1) {
        const AudioBuffer &in = inputBuffers->buffers[0];
        AudioBuffer &out = outputBuffers->buffers[0];
        if (!in.data || !out.data)
            return;
        const std::size_t count = std::min({frames, bufferFrames(in), bufferFrames(out)});
        float *wet = static_cast<float *>(out.data);
        const float *dry = static_cast<const float *>(in.data);
        for (std::size_t i = 0; i < bandCount; ++i)
            m_filters[i].processMono(wet, count);

        float envelope = m_envMono, gain = m_limiterGainMono, wetMix = m_wetMix;
        for (std::size_t j = 0; j < count; ++j) {
            const float s = wet[j] * preamp;
            followPeakEnvelope(std::fabs(s), envelope);
            const float target = envelope > limiterCeiling ? limiterCeiling / envelope : 1.0f;
            wetMix += (wetTarget - wetMix) * wetMixGlide;
            gain += (target - gain) * limiterGlide;
            const float dry_j = dry[j];
            wet[j] = s * gain * wetMix + (1.0f - wetMix) * dry_j;
        }
        m_envMono = envelope, m_limiterGainMono = gain, m_wetMix = wetMix;
        recoverFromNonFinite(wet, nullptr, count);
    }
}

// Runs after each processed block, because a NaN in a filter's state or an envelope would feed
// back into every later sample. m_wetMix is not checked, as it only glides toward 0 or 1. The
// second buffer is null for mono.
void EqualizerAudioEngine::recoverFromNonFinite(float *first, float *second, std::size_t frameCount)
{
    bool finite = std::isfinite(m_envStereo) && std::isfinite(m_envMono) && std::isfinite(m_limiterGainStereo)
        && std::isfinite(m_limiterGainMono);
    const std::size_t bandCount = std::size_t(m_bands.size());
    for (std::size_t i = 0; finite && i < bandCount; ++i)
        finite = m_filters[i].isStateFinite() && m_filters[i].coefficients().isFinite();
    if (finite)
        return;
    // Resets all bands, not just the bad one: they run in series, so a NaN from one reaches those
    // after it.
    for (std::size_t i = 0; i < bandCount; ++i) {
        m_filters[i].resetState();
        m_filters[i].resetCoefficientsIfNonFinite();
    }
    m_envStereo = m_envMono = 0.0f;
    m_limiterGainStereo = m_limiterGainMono = 1.0f;
    for (float *buffer : {first, second}) {
        if (!buffer)
            continue;
        for (std::size_t j = 0; j < frameCount; ++j) {
            if (!std::isfinite(buffer[j]))
                buffer[j] = 0.0f;
        }
    }
}

AudioStatus tamroEQIOProc(AudioObjectID, const AudioTimeStamp *, const AudioBufferList *inInputData,
                          const AudioTimeStamp *, AudioBufferList *outOutputData, const AudioTimeStamp *,
                          void *inClientData)
{
    enableFlushToZero();
    if (!inClientData)
        return EqualizerAudioEngine::noClientDataStatus;
    auto *engine = static_cast<EqualizerAudioEngine *>(inClientData);
    // The frame count comes from the first output buffer; without one it is 0 and performRender()
    // processes no samples.
    const std::uint32_t frameCount = outOutputData && outOutputData->buffers && outOutputData->numberBuffers > 0
        ? outOutputData->buffers[0].dataByteSize / std::uint32_t(sizeof(float))
        : 0;
    engine->performRender(inInputData, frameCount, outOutputData);
    return audioNoError;
}

} // namespace tamro
