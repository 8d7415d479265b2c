/*
 * Scripted replacements for the process tap, the audio hardware and the render engine. A test sets
 * the result fields, runs the code that uses the fakes, then checks the journal or the engine's
 * own counters. The tap and the hardware write to one journal, so the order of calls between them
 * can be checked. The hardware fake also keeps the installed callback and listeners, which lets a
 * test trigger a render or a device change on its own thread.
 */
#pragma once

// Recording stand-ins for the equalizer's tap and device calls. Each call is
// appended to a shared journal as "<object>.<call>(<args>)"; results come
// from the public fields.

#include "platform/audio/AudioHardware.h"
#include "platform/audio/ProcessTap.h"
#include "services/equalizer/EqualizerAudioEngine.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tamro::test {

// The fakes hold this by reference, so it must outlive them.
struct AudioJournal
{
    QStringList calls;
};

class FakeProcessTap final : public ProcessTapHelperProtocol
{
public:
    explicit FakeProcessTap(AudioJournal &journal) : m_journal(journal) {}

    std::optional<StartFailure> start() override
    {
        m_journal.calls << QStringLiteral("tap.start");
        // A device already set by the test is kept, and a failed start leaves the field unchanged.
        if (!failure && device == 0)
            device = deviceOnStart;
        return failure;
    }
    void stop() override
    {
        m_journal.calls << QStringLiteral("tap.stop");
        device = 0;
    }
    // Leaves no journal entry, so a query does not disturb an expected call list.
    AudioObjectID aggregateDeviceID() const override { return device; }

    std::optional<StartFailure> failure;
    AudioObjectID deviceOnStart = 77;
    AudioObjectID device = 0;

private:
    AudioJournal &m_journal;
};

class FakeAudioHardware final : public AudioHardware
{
public:
    explicit FakeAudioHardware(AudioJournal &journal) : m_journal(journal) {}

    AudioStatus nominalSampleRate(AudioObjectID device, double &rate) override
    {
        m_journal.calls << QStringLiteral("hw.rate(%1)").arg(device);
        // Written even when rateStatus reports an error.
        rate = sampleRate;
        return rateStatus;
    }
    AudioStatus createIOProcID(AudioObjectID device, AudioDeviceIOProc proc, void *clientData,
                               AudioDeviceIOProcID &procID) override
    {
        m_journal.calls << QStringLiteral("hw.create(%1)").arg(device);
        // Stored whatever createStatus says. Only destroyIOProcID clears it; stopDevice does not.
        installedProc = proc;
        installedClientData = clientData;
        procID = procIDToGive;
        return createStatus;
    }
    AudioStatus destroyIOProcID(AudioObjectID device, AudioDeviceIOProcID procID) override
    {
        m_journal.calls << QStringLiteral("hw.destroy(%1,%2)").arg(device).arg(procID);
        installedProc = nullptr;
        installedClientData = nullptr;
        return audioNoError;
    }
    AudioStatus startDevice(AudioObjectID device, AudioDeviceIOProcID procID) override
    {
        m_journal.calls << QStringLiteral("hw.start(%1,%2)").arg(device).arg(procID);
        return startStatus;
    }
    AudioStatus stopDevice(AudioObjectID device, AudioDeviceIOProcID procID) override
    {
        m_journal.calls << QStringLiteral("hw.stop(%1,%2)").arg(device).arg(procID);
        return audioNoError;
    }
    AudioStatus addDefaultOutputDeviceListener(std::function<void()> listener) override
    {
        // Kept even when listenerStatus is an error, and not journaled.
        listeners.push_back(std::move(listener));
        return listenerStatus;
    }

    // Calls the installed procedure as the device's audio thread would.
    AudioStatus render(const AudioBufferList *input, AudioBufferList *output)
    {
        // Needs a procedure installed by createIOProcID and not yet destroyed. The device argument
        // is always 77, even if the tap was given another ID.
        return installedProc(77, nullptr, input, nullptr, output, nullptr, installedClientData);
    }
    void notifyDefaultOutputChanged()
    {
        for (const auto &listener : listeners)
            listener();
    }

    double sampleRate = 44100;
    AudioStatus rateStatus = audioNoError;
    AudioStatus createStatus = audioNoError;
    AudioDeviceIOProcID procIDToGive = 5;
    AudioStatus startStatus = audioNoError;
    AudioStatus listenerStatus = audioNoError;
    AudioDeviceIOProc installedProc = nullptr;
    void *installedClientData = nullptr;
    std::vector<std::function<void()>> listeners;

private:
    AudioJournal &m_journal;
};

// The render engine as the service sees it: starts fail with `failure`.
class FakeEngine final : public EqualizerAudioEngineProtocol
{
public:
    bool isRunning() const override { return running; }
    bool hasObservedAudio() const override { return observed; }
    std::optional<StartFailure> start() override
    {
        // Counts each call, including those that fail or find the engine already running.
        ++starts;
        if (running)
            return std::nullopt;
        if (failure)
            return failure;
        running = true;
        // Only a fresh start resets this, so a test sets it after start(). A repeated start
        // returns earlier and leaves it alone, and also ignores `failure`.
        observed = false;
        return std::nullopt;
    }
    void stop() override
    {
        ++stops;
        running = false;
        observed = false;
    }
    // Recorded in call order, whether or not the engine is running.
    void apply(const EQSettings &settings) override { applied << settings; }

    bool running = false;
    bool observed = false;
    std::optional<StartFailure> failure;
    int starts = 0;
    int stops = 0;
    QList<EQSettings> applied;
};

} // namespace tamro::test
