#pragma once

// The Equalizer pane's model over the real equalizer service, its render
// engine a fake the QML tests make start, wait or fail.

#include "../services/equalizer/FakeAudio.h"
#include "EqualizerPaneModel.h"
#include "async/ManualClock.h"
#include "services/equalizer/EqualizerService.h"

#include <QObject>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace tamro::test {

class EqualizerFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tamro::EqualizerPaneModel *model READ model CONSTANT)

public:
    explicit EqualizerFixture(QObject *parent = nullptr)
        : QObject(parent)
        , m_store(m_dir.filePath(QStringLiteral("Tamro.conf")), QSettings::IniFormat)
        , m_hardware(m_journal)
    {
        auto engine = std::make_unique<FakeEngine>();
        m_engine = engine.get();
        m_service = std::make_unique<EqualizerService>(std::move(engine), EqualizerService::Environment{}, m_store,
                                                       m_hardware, m_clock);
        m_model = new EqualizerPaneModel(*m_service, EQBand::defaultBands(), this);
    }

    EqualizerPaneModel *model() const { return m_model; }
    // Another pane model over the same service, for a window's own view model.
    EqualizerPaneModel *makeModel() { return new EqualizerPaneModel(*m_service, EQBand::defaultBands()); }

    // What the engine's next start gives: "" starts, "noAudioSource" waits
    // for playback, "permissionDenied" and "unsupportedOS" fail.
    Q_INVOKABLE void setStartResult(const QString &result)
    {
        using TapFailure = ProcessTapStartFailure;
        if (result == QLatin1String("noAudioSource"))
            m_engine->failure = FakeEngine::StartFailure::tap(TapFailure::of(TapFailure::Kind::noAudioSource));
        else if (result == QLatin1String("permissionDenied"))
            m_engine->failure = FakeEngine::StartFailure::tap(TapFailure::of(TapFailure::Kind::permissionDenied));
        else if (result == QLatin1String("unsupportedOS"))
            m_engine->failure = FakeEngine::StartFailure::tap(TapFailure::of(TapFailure::Kind::unsupportedOS));
        else
            m_engine->failure.reset();
    }
    // Off, flat, next start succeeds.
    Q_INVOKABLE void reset()
    {
        m_engine->failure.reset();
        m_service->setEnabled(false);
        m_service->setSettings(EQSettings::flat());
    }
    // Before the application goes: the service's tasks need it.
    void release()
    {
        delete m_model;
        m_model = nullptr;
        m_service.reset();
    }

    Q_INVOKABLE QString presetRawValue() const { return rawValue(m_service->settings().preset); }

private:
    QTemporaryDir m_dir;
    QSettings m_store;
    ManualClock m_clock;
    AudioJournal m_journal;
    FakeAudioHardware m_hardware;
    FakeEngine *m_engine = nullptr;
    std::unique_ptr<EqualizerService> m_service;
    EqualizerPaneModel *m_model = nullptr;
};

} // namespace tamro::test
