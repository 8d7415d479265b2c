/*
 * Drives a real equalizer service and the pane model built on it, with a fake engine, fake
 * hardware and a manual clock underneath. Test slots change settings through the model, then read
 * the result back both from the model's display properties and from the service's stored settings,
 * so the two have to agree. The slots share their objects as members: QtTest runs init before a
 * test function or data row and cleanup after it, which gives the next one new settings. Gain
 * formatting and the curve geometry are static functions, tested without that state.
 */
#include "EqualizerPaneModel.h"

#include "../services/equalizer/FakeAudio.h"
#include "async/ManualClock.h"
#include "services/equalizer/EqualizerService.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tamro;
using namespace tamro::test;

using Failure = EqualizerAudioEngine::StartFailure;
using TapFailure = ProcessTapStartFailure;
using Tone = EqualizerPaneModel::StatusTone;

// QtTest stores column values as QVariant, so this type has to be a known metatype before a data
// function can add a column of it.
Q_DECLARE_METATYPE(std::optional<Failure>)

class EqualizerPaneModelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void formatGain_data();
    void formatGain();
    void statusTexts_data();
    void statusTexts();
    void customEntryComesAndGoes();
    void preampKeepsPreset();
    void resetKeepsSwitch();
    void curvePoints();
    void curvePath();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QSettings> m_store;
    ManualClock m_clock;
    AudioJournal m_journal;
    std::unique_ptr<FakeAudioHardware> m_hardware;
    // Not owned: the engine belongs to m_service once init has moved it there, so this pointer
    // must not be used after cleanup.
    FakeEngine *m_engine = nullptr;
    std::unique_ptr<EqualizerService> m_service;
    std::unique_ptr<EqualizerPaneModel> m_model;
};

void EqualizerPaneModelTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<QSettings>(m_dir->filePath(QStringLiteral("Tamro.conf")), QSettings::IniFormat);
    m_hardware = std::make_unique<FakeAudioHardware>(m_journal);
    auto engine = std::make_unique<FakeEngine>();
    // Taken before the move below, which leaves the local unique_ptr empty; tests plant failures
    // through it.
    m_engine = engine.get();
    // The service receives the store and the hardware by dereferencing members, so both must exist
    // first and outlive it.
    m_service = std::make_unique<EqualizerService>(std::move(engine), EqualizerService::Environment{}, *m_store,
                                                   *m_hardware, m_clock);
    m_model = std::make_unique<EqualizerPaneModel>(*m_service, EQBand::defaultBands());
}

void EqualizerPaneModelTest::cleanup()
{
    // Goes before the service it was built on. Both have to be gone before the next init, which
    // replaces the directory, store and hardware one by one.
    m_model.reset();
    m_service.reset();
}

void EqualizerPaneModelTest::formatGain_data()
{
    QTest::addColumn<double>("gain");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero, no sign") << 0.0 << "en_US" << "0.0 dB";
    QTest::newRow("negative zero, no sign") << -0.0 << "en_US" << "0.0 dB";
    // The sign has to be chosen after rounding: -0.04 is below zero, yet it shows as zero and must
    // not read "-0,0 dB".
    QTest::newRow("rounded to zero, no sign") << -0.04 << "de_DE" << "0,0 dB";
    QTest::newRow("half") << 0.5 << "en_US" << "+0.5 dB";
    QTest::newRow("negative") << -3.0 << "en_US" << "-3.0 dB";
    QTest::newRow("limit") << 12.0 << "en_US" << "+12.0 dB";
    // 1.25 has an exact binary form, so this is a true tie between 1.2 and 1.3; the expected text
    // takes the even digit.
    QTest::newRow("rounded") << -1.25 << "en_US" << "-1.2 dB";
    QTest::newRow("German comma") << 1.5 << "de_DE" << "+1,5 dB";
    QTest::newRow("German, rounded") << -1.25 << "de_DE" << "-1,2 dB";
}

void EqualizerPaneModelTest::formatGain()
{
    QFETCH(double, gain);
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QCOMPARE(EqualizerPaneModel::formatGain(gain, QLocale(locale)), text);
}

void EqualizerPaneModelTest::statusTexts_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<std::optional<Failure>>("failure");
    // The tone travels as a plain int, which spares the enum a metatype declaration of its own;
    // the test casts the model's value the same way.
    QTest::addColumn<int>("tone");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");

    const Failure unsupported = Failure::tap(TapFailure::of(TapFailure::Kind::unsupportedOS));
    const Failure denied = Failure::tap(TapFailure::of(TapFailure::Kind::permissionDenied));
    QTest::newRow("off") << false << std::optional<Failure>() << int(Tone::Secondary) << "power.circle" << "Off"
                         << "";
    QTest::newRow("active") << true << std::optional<Failure>() << int(Tone::Success) << "checkmark.circle.fill"
                            << "Active" << "Equalizer is processing Tamro's audio output.";
    // Having no audio source is reported by the engine as a start failure, but the pane must show
    // it as waiting, not as an error.
    QTest::newRow("standby") << true
                             << std::optional<Failure>(Failure::tap(TapFailure::of(TapFailure::Kind::noAudioSource)))
                             << int(Tone::Accent) << "pause.circle" << "Waiting for playback"
                             << "The equalizer activates as soon as you press play.";
    QTest::newRow("error") << true << std::optional<Failure>(unsupported) << int(Tone::Failure)
                           << "exclamationmark.triangle.fill" << "Engine error" << unsupported.userFacingMessage();
    // The null QString marks a row whose subtitle is taken from the service when the test runs.
    QTest::newRow("permission") << true << std::optional<Failure>(denied) << int(Tone::Warning) << "lock.shield"
                                << "Can't capture Tamro's audio" << QString();
}

void EqualizerPaneModelTest::statusTexts()
{
    QFETCH(bool, enabled);
    QFETCH(std::optional<Failure>, failure);
    QFETCH(int, tone);
    QFETCH(QString, icon);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);

    // Planted before the switch is turned, because the status is read straight afterwards.
    m_engine->failure = failure;
    QSignalSpy statusChanges(m_model.get(), &EqualizerPaneModel::statusChanged);
    m_model->setEnabled(enabled);
    QCOMPARE(int(m_model->statusTone()), tone);
    QCOMPARE(m_model->statusIcon(), icon);
    QCOMPARE(m_model->statusTitle(), title);
    // The permission row carries the service's own message.
    QCOMPARE(m_model->statusSubtitle(), subtitle.isNull() ? m_service->status().message : subtitle);
    // The comparison above sets model against service for this row and would also pass if both
    // were empty, so the text is checked on its own.
    if (m_service->status().kind == EqualizerService::Status::Kind::permissionNeeded)
        QVERIFY(!m_model->statusSubtitle().isEmpty());
    // A new service is already off, so setting false changes nothing and must emit nothing; rows
    // that turn it on must emit at least once.
    QCOMPARE(statusChanges.isEmpty(), !enabled);
}

void EqualizerPaneModelTest::customEntryComesAndGoes()
{
    m_model->setEnabled(true);
    const QStringList named = m_model->availablePresets();
    // The named presets fill indices 0 to 21, so the temporary "Custom" entry lands on index 22
    // further down.
    QCOMPARE(named.size(), 22);
    QVERIFY(!named.contains(QStringLiteral("Custom")));
    m_model->choosePreset(int(named.indexOf(QStringLiteral("Bass Booster"))));
    m_model->setPreampDB(-2);
    QCOMPARE(m_model->bandGains(), (QList<double>{5, 4, 3, 0, 0, 0}));

    // Created after the preset and preamp changes so that it counts the gain edit alone.
    QSignalSpy changes(m_model.get(), &EqualizerPaneModel::settingsChanged);
    // Editing one band turns the preset into custom. The 20 is also out of range and is clamped to
    // 12 before it is stored and shown.
    m_model->setGain(3, 20);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(m_service->settings().preset, EQPreset::custom);
    QCOMPARE(m_model->availablePresets().size(), 23);
    QCOMPARE(m_model->availablePresets().last(), QStringLiteral("Custom"));
    QCOMPARE(m_model->presetIndex(), 22);
    QCOMPARE(m_model->bandGains()[3], 12.0);
    QCOMPARE(m_model->bandGainTexts()[3], QStringLiteral("+12.0 dB"));

    // Choosing a named preset replaces the band gains and removes the "Custom" entry, while the
    // preamp of -2 and the switch stay as they were.
    m_model->choosePreset(int(m_model->availablePresets().indexOf(QStringLiteral("Rock"))));
    QCOMPARE(m_model->bandGains(), (QList<double>{4, 3, -1, -1, 2, 4}));
    QCOMPARE(m_model->preampDB(), -2.0);
    QVERIFY(m_model->isEnabled());
    QCOMPARE(m_model->availablePresets(), named);
    QCOMPARE(m_model->availablePresets()[m_model->presetIndex()], QStringLiteral("Rock"));

    // Entries beyond the list change nothing.
    const EQSettings before = m_service->settings();
    // With "Custom" gone, 22 is one past the last entry. Band 6 below is likewise one past the
    // last of six.
    m_model->choosePreset(22);
    m_model->choosePreset(-1);
    m_model->setGain(6, 3);
    QCOMPARE(m_service->settings(), before);
}

void EqualizerPaneModelTest::preampKeepsPreset()
{
    m_model->setEnabled(true);
    m_model->choosePreset(int(m_model->availablePresets().indexOf(QStringLiteral("Jazz"))));
    // The preamp is clamped to 12 like a band gain, but it is not part of a preset, so Jazz stays
    // selected.
    m_model->setPreampDB(30);
    QCOMPARE(m_model->preampDB(), 12.0);
    QCOMPARE(m_model->preampText(), QStringLiteral("+12.0 dB"));
    QCOMPARE(m_service->settings().preset, EQPreset::jazz);
    m_model->setGain(0, 1);
    // The same holds in the other direction: a preamp change does not bring a custom setting back
    // to a named preset.
    m_model->setPreampDB(-4.5);
    QCOMPARE(m_service->settings().preset, EQPreset::custom);
    QCOMPARE(m_model->preampDB(), -4.5);
}

void EqualizerPaneModelTest::resetKeepsSwitch()
{
    for (bool enabled : {true, false}) {
        m_model->setEnabled(enabled);
        m_model->choosePreset(int(m_model->availablePresets().indexOf(QStringLiteral("Loudness"))));
        m_model->setPreampDB(3);
        m_model->reset();
        // Comparing whole settings catches a leftover preamp of 3 or a leftover preset as well as
        // the gains; the switch alone is carried over.
        EQSettings expected = EQSettings::flat();
        expected.isEnabled = enabled;
        QCOMPARE(m_service->settings(), expected);
        QCOMPARE(m_model->bandGainTexts(), QStringList(6, QStringLiteral("0.0 dB")));
    }
}

void EqualizerPaneModelTest::curvePoints()
{
    const double w = 600, h = 200;
    const auto flat = EqualizerPaneModel::curve(QList<double>(6, 0.0), -12, 12, w, h);
    QCOMPARE(flat.points.size(), 6);
    QCOMPARE(flat.controls.size(), 5);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(flat.points[i], QPointF((i + 0.5) * 100, 100));
    for (const auto &[c1, c2] : flat.controls)
        QVERIFY(c1.y() == 100 && c2.y() == 100);

    const auto peak = EqualizerPaneModel::curve({0, 0, 0, 12, 0, -6}, -12, 12, w, h);
    // The full range covers 85% of the height, leaving a margin at both edges. With h = 200, +12
    // lies 85 above the middle at y = 15, and -6 lies 42.5 below it at y = 142.5.
    QCOMPARE(peak.points[3].y(), 100 - 0.425 * h);
    QCOMPARE(peak.points[5].y(), 100 + 0.2125 * h);
    const QList<QPointF> &p = peak.points;
    // Catmull-Rom controls, the ends standing in for their missing neighbours.
    QCOMPARE(peak.controls[0].first, p[0] + (p[1] - p[0]) / 6);
    // An inner control uses the points on both sides: (250, 100) + ((350, 15) - (150, 100)) / 6 is
    // about (283.33, 85.83).
    QCOMPARE(peak.controls[2].first, p[2] + (p[3] - p[1]) / 6);
    // Both neighbours of the peak are at y = 100, so this control keeps y = 15 and the curve is
    // level at its top.
    QCOMPARE(peak.controls[2].second, p[3] - (p[4] - p[2]) / 6);
    QCOMPARE(peak.controls[4].second, p[5] - (p[5] - p[4]) / 6);

    // A segment needs two points, so a single band gives an empty curve, not a lone point.
    QVERIFY(EqualizerPaneModel::curve({3}, -12, 12, w, h).points.isEmpty());
    QVERIFY(EqualizerPaneModel::curve({}, -12, 12, w, h).controls.isEmpty());
}

void EqualizerPaneModelTest::curvePath()
{
    // From the first band's centre to the last's, five cubic segments.
    const QString path = m_model->curvePath(60, 100);
    // Slots are 10 wide here, so the first centres are 5, 15 and 25. The controls follow as 5 + 10
    // / 6 = 6.67 and 15 - 20 / 6 = 11.67, printed with two decimals.
    QVERIFY2(path.startsWith(QStringLiteral("M 5.00 50.00 C 6.67 50.00 11.67 50.00 15.00 50.00 C ")), qPrintable(path));
    QVERIFY2(path.endsWith(QStringLiteral(" 55.00 50.00")), qPrintable(path));
    QCOMPARE(path.count(QStringLiteral(" C ")), 5);
    m_model->setEnabled(true);
    m_model->setGain(3, 12);
    // Band 3 is centred at x = 35, and +12 rises 42.5 from the middle of 100, to 7.50.
    QVERIFY2(m_model->curvePath(60, 100).contains(QStringLiteral(" 35.00 7.50 ")), qPrintable(path));
}

// No GUI application is created. The moc output has to be included after this because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_GUILESS_MAIN(EqualizerPaneModelTest)
#include "tst_equalizerpanemodel.moc"
