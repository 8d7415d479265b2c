// The web engine's own audio through the equalizer's route: a page of the
// engine plays a tone on a private PipeWire session; its stream is found by
// process ancestry, moved onto the equalizer's sink, and the engine hears it.

#include "platform/audio/AudioOutputRouter.h"
#include "platform/audio/EqualizerRoute.h"
#include "platform/audio/PipeWireAudioGraph.h"
#include "services/equalizer/EQModel.h"
#include "services/equalizer/EqualizerAudioEngine.h"

#include "platform/audio/PipeWireSession.h"
#include "support/WebEngineSanitizerDefaults.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QtWebEngineQuick>

using namespace tamro;

class TestEqualizerRouteWeb : public QObject
{
    Q_OBJECT

    audiotest::PipeWireSession m_session;
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        if (const QString missing = audiotest::PipeWireSession::missingTool(
                {"pipewire", "wireplumber", "pipewire-pulse", "pactl", "sox"});
            !missing.isEmpty())
            TAMRO_WITHOUT_TOOL(qPrintable(missing));
        QVERIFY2(m_session.start({QStringLiteral("tamro_eq")}),
                 "run through scripts/integration-tests.sh: the daemons need a private runtime folder");
        audiotest::pactl({QStringLiteral("set-default-sink"), QStringLiteral("tamro_eq")});
    }

    // Follows one stream all the way: the page plays, the router counts the stream as ours, the
    // engine starts, the stream sits on the equalizer's sink, and the engine reports sound. Each
    // wait has to succeed before the next step makes sense.
    void theEnginesStreamIsTappedAndHeard()
    {
        const QString tone = m_dir.filePath(QStringLiteral("tone.wav"));
        audiotest::run(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"),
                                               QStringLiteral("-c"), QStringLiteral("2"), tone, QStringLiteral("synth"),
                                               QStringLiteral("30"), QStringLiteral("sine"), QStringLiteral("440"),
                                               QStringLiteral("gain"), QStringLiteral("-20")});
        // Checked here so that a failed sox run isn't mistaken for a page that doesn't play.
        QVERIFY(QFile::exists(tone));

        AudioOutputRouter router(AudioServerConnection::makeSystem(), ProcessTree::makeSystem());
        QTRY_COMPARE_WITH_TIMEOUT(router.defaultSinkName(), QStringLiteral("tamro_eq"), 10000);
        auto graph = std::make_shared<PipeWireAudioGraph>();
        EqualizerRouteHardware hardware(graph);

        // The profile is declared before the page because it has to outlive it.
        QWebEngineProfile profile;
        QWebEnginePage page(&profile);
        // Nobody clicks in this test, and without this setting the engine may refuse to autoplay.
        page.settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        // The relative "tone.wav" is resolved against the base URL. The closing slash matters:
        // without it the folder's own name would be replaced, not extended.
        page.setHtml(QStringLiteral("<audio src='tone.wav' autoplay loop></audio>"),
                     QUrl::fromLocalFile(m_dir.path() + QLatin1Char('/')));
        // The engine's audio comes from one of its own helper processes.
        QTRY_VERIFY_WITH_TIMEOUT(router.ownInputs().size() == 1, 20000);

        // Made only once the stream exists, since a start with nothing to tap reports a failure.
        EqualizerAudioEngine engine(EQBand::defaultBands(), std::make_unique<EqualizerRouteTap>(graph, &router),
                                    hardware);
        EQSettings settings = EQSettings::flat();
        settings.isEnabled = true;
        engine.apply(settings);
        QCOMPARE(engine.start(), std::nullopt);
        // Passes when the one stream of ours points to the sink with the tap's name. The index is
        // looked up on each try, as the sink may not be listed at first.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const AudioSinkInfo &sink : router.sinks()) {
                    if (sink.name == QLatin1String(EqualizerRouteTap::tapNodeName))
                        return router.ownInputs().size() == 1 && router.ownInputs()[0].sinkIndex == sink.index;
                }
                return false;
            }(),
            5000);
        // Being on the right sink isn't enough: this waits until the tone has reached the engine.
        QTRY_VERIFY_WITH_TIMEOUT(engine.hasObservedAudio(), 2000);
        engine.stop();
    }
};

int main(int argc, char *argv[])
{
    // Qt requires this call before the application object is created.
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    TestEqualizerRouteWeb test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_equalizerroute_web.moc"
