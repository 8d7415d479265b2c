// The player's page scripts, byte for byte as the player sends them, run in an
// offscreen WebEngineView of a small QML harness on local pages.

#include "services/player/PlayerService.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

using namespace tamro;

namespace {

// Runs script strings in a real web page and checks both the value each returns and the page state
// it leaves behind. The C++ side talks to this QML window only through its two functions and three
// properties: load() and run() clear a flag, start asynchronous work, and a callback sets the flag
// again. The test class waits on those flags, so each script has finished before the next is sent.
// One window serves all the tests, and each test loads its own page first to get fresh globals.
const char *kHarness =
    "import QtQuick\n"
    "import QtQuick.Window\n"
    "import QtWebEngine\n"
    "Window {\n"
    "    width: 320; height: 240; visible: true\n"
    "    property var result: undefined\n"
    "    property bool done: false\n"
    "    property bool loaded: false\n"
    "    WebEngineView {\n"
    "        id: view\n"
    "        anchors.fill: parent\n"
    "        onLoadingChanged: function(info) {\n"
    "            if (info.status === WebEngineView.LoadSucceededStatus)\n"
    "                loaded = true\n"
    "        }\n"
    "    }\n"
    "    function load(html) { loaded = false; view.loadHtml(html, \"http://localhost/\") }\n"
    "    function run(script) {\n"
    "        done = false\n"
    "        view.runJavaScript(script, function(r) { result = r; done = true })\n"
    "    }\n"
    "}\n";

// The flags start as the opposite of what the pause scripts must leave, so a script that does
// nothing cannot pass. stopCalls counts calls to the fake audio output. The video has no source,
// so its paused property is true from the start.
const QString kWithVideo = QStringLiteral(
    "<html><body><video id='v'></video><script>"
    "window.stopCalls = 0;"
    "window.__tamroAudioOutput = { stop: function() { window.stopCalls += 1; } };"
    "window.__tamroAutoplayPending = true;"
    "window.__tamroPlaybackSuppressed = false;"
    "</script></body></html>");
const QString kWithoutVideo = QStringLiteral("<html><body><p>empty</p></body></html>");

} // namespace

// Owns the harness window and wraps its asynchronous functions in blocking helpers. Qt Test runs
// the private slots as tests, with initTestCase() first and cleanupTestCase() last, while load()
// and run() sit outside that section so that they are not taken for tests.
class TestPlayerScriptsWeb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // create() hands ownership to the caller, so the window is deleted here, while m_engine still
    // exists. Deleting a null pointer after a failed creation is harmless.
    void cleanupTestCase() { delete m_root; }
    void pauseScript();
    void seekScript();
    void pageWithoutVideo();
    void injectionReset();
    void endedQueueStateScript();

private:
    void load(const QString &html);
    QVariant run(const QString &script);

    QQmlEngine m_engine;
    QObject *m_root = nullptr;
};

void TestPlayerScriptsWeb::initTestCase()
{
    QQmlComponent component(&m_engine);
    component.setData(kHarness, QUrl());
    m_root = component.create();
    // A failure here makes Qt Test skip the test functions, so they can use m_root without a null
    // check.
    QVERIFY2(m_root, qPrintable(component.errorString()));
}

void TestPlayerScriptsWeb::load(const QString &html)
{
    QMetaObject::invokeMethod(m_root, "load", Q_ARG(QVariant, html));
    // The QML function clears loaded before it starts loading, so a true value left by the
    // previous page cannot end this wait early.
    QTRY_VERIFY_WITH_TIMEOUT(m_root->property("loaded").toBool(), 30000);
}

QVariant TestPlayerScriptsWeb::run(const QString &script)
{
    QMetaObject::invokeMethod(m_root, "run", Q_ARG(QVariant, script));
    // Waiting this way keeps the event loop running, which the script callback needs in order to
    // arrive. done was cleared before the script was sent, so the result belongs to this call.
    if (!QTest::qWaitFor([&] { return m_root->property("done").toBool(); }, 15000))
        return QStringLiteral("<timeout>");
    // An undefined or null script value comes back as a null QVariant, which injectionReset()
    // relies on.
    return m_root->property("result");
}

void TestPlayerScriptsWeb::pauseScript()
{
    load(kWithVideo);
    // A video that is not playing.
    QCOMPARE(run(PlayerService::pauseScript()).toString(), QStringLiteral("already-paused"));
    // The flags must change and the audio output must be stopped even though the video itself
    // needed no pausing.
    QCOMPARE(run(QStringLiteral("window.__tamroAutoplayPending")).toBool(), false);
    QCOMPARE(run(QStringLiteral("window.__tamroPlaybackSuppressed")).toBool(), true);
    QCOMPARE(run(QStringLiteral("window.stopCalls")).toInt(), 1);

    // A playing one is paused.
    run(QStringLiteral("(function() { const v = document.querySelector('video');"
                       " Object.defineProperty(v, 'paused', { get: function() { return !!window.fakePaused; } });"
                       " v.pause = function() { window.fakePaused = true; }; return true; })()"));
    // The own property defined above hides the element's built-in paused getter, so no media is
    // needed. fakePaused is undefined at first, so paused reads false; the fake pause() sets it to
    // true, which shows that the script really called it.
    QCOMPARE(run(PlayerService::pauseScript()).toString(), QStringLiteral("paused"));
    QCOMPARE(run(QStringLiteral("window.fakePaused")).toBool(), true);
    // The page was not reloaded, so this is the one call from the first run plus one from the
    // second.
    QCOMPARE(run(QStringLiteral("window.stopCalls")).toInt(), 2);
}

void TestPlayerScriptsWeb::seekScript()
{
    load(kWithVideo);
    // The player writes whole seconds as "90.0".
    QVERIFY(PlayerService::seekScript(90).contains(QStringLiteral("video.currentTime = 90.0;")));
    QCOMPARE(run(PlayerService::seekScript(90)).toString(), QStringLiteral("seeked"));
    // With no media loaded, an HTML video element keeps an assigned currentTime as its default
    // start position and returns it, so the seek can be read back without a source.
    QCOMPARE(run(QStringLiteral("document.querySelector('video').currentTime")).toDouble(), 90.0);
    // A fractional position must reach the page unrounded.
    QCOMPARE(run(PlayerService::seekScript(42.5)).toString(), QStringLiteral("seeked"));
    QCOMPARE(run(QStringLiteral("document.querySelector('video').currentTime")).toDouble(), 42.5);
    QCOMPARE(run(PlayerWebView::seekAndPauseScript(12)).toString(), QStringLiteral("seeked-paused"));
    QCOMPARE(run(QStringLiteral("document.querySelector('video').currentTime")).toDouble(), 12.0);
}

void TestPlayerScriptsWeb::pageWithoutVideo()
{
    load(kWithoutVideo);
    QCOMPARE(run(PlayerService::seekScript(90)).toString(), QStringLiteral("no-video"));
    QCOMPARE(run(PlayerWebView::seekAndPauseScript(90)).toString(), QStringLiteral("no-video"));
    // No audio output on this page: the optional call is skipped, the flags still set.
    QCOMPARE(run(PlayerService::pauseScript()).toString(), QStringLiteral("already-paused"));
    // This page never defines the flag, and loading it replaced the globals of earlier pages, so
    // true can only come from the script just run.
    QCOMPARE(run(QStringLiteral("window.__tamroPlaybackSuppressed")).toBool(), true);
}

void TestPlayerScriptsWeb::injectionReset()
{
    // The reset script the player sends on every load, through a recording view.
    class RecordingView final : public PlayerWebView
    {
    public:
        // Keeps the scripts in the order sent instead of running them, so the test can replay one
        // in the real page.
        QStringList scripts;
        bool hasWebView() const override { return true; }
        std::optional<QString> currentVideoId() const override { return std::nullopt; }
        bool hasPendingOrInFlightDocument() const override { return false; }
        bool mediaControlUsesNextPrev() const override { return true; }
        void evaluateScript(const QString &script) override { scripts.append(script); }
        void setNativePlaybackGeneration(quint64) override {}
        Task<std::optional<PlaybackSnapshot>> currentPlaybackSnapshot() override { co_return std::nullopt; }
        void setVolume(double) override {}
        void play() override {}
        void playPause() override {}
        void next() override {}
        void previous() override {}
        void setAutoplayBlocked(bool) override {}
        void resumeReadyAdvertisementIfPresent() override {}
        void loadVideo(const QString &, VideoLoadStrategy) override {}
        Task<void> cancelPendingPlayback() override { co_return; }
        void tearDown() override {}
    };
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    RecordingView view;
    // Declared last, so it is destroyed before the view and settings passed to it; the temporary
    // directory goes last, after the settings file is closed.
    PlayerService player(settings, view);
    player.clearWebQueueInjectionState();
    // The view was recording from construction on, so one entry also means that the constructor
    // sent nothing.
    QCOMPARE(view.scripts.size(), 1);

    load(kWithoutVideo);
    // The trailing true gives the script a plain boolean as its value instead of the function
    // assigned just before it.
    run(QStringLiteral("window.cancelled = 0; window.__tamroQueueInjectionAttemptId = 7;"
                       " window.__tamroCancelQueueInjectionAttempt = function() { window.cancelled += 1; }; true"));
    QCOMPARE(run(view.scripts.first()).toString(), QStringLiteral("cancelled"));
    QCOMPARE(run(QStringLiteral("window.cancelled")).toInt(), 1);
    // Deleted, undefined and null globals all pass this check; only a leftover value fails it.
    QVERIFY(run(QStringLiteral("window.__tamroQueueInjectionAttemptId")).isNull());
    QVERIFY(run(QStringLiteral("window.__tamroCancelQueueInjectionAttempt")).isNull());
    // Without an attempt in progress it still answers.
    QCOMPARE(run(view.scripts.first()).toString(), QStringLiteral("cancelled"));
}

void TestPlayerScriptsWeb::endedQueueStateScript()
{
    load(kWithVideo);
    // Expects the same answer and side effects from a paused video as pauseScript() does.
    QCOMPARE(run(PlayerService::endedQueueStateScript()).toString(), QStringLiteral("already-paused"));
    QCOMPARE(run(QStringLiteral("window.__tamroAutoplayPending")).toBool(), false);
    QCOMPARE(run(QStringLiteral("window.__tamroPlaybackSuppressed")).toBool(), true);
    QCOMPARE(run(QStringLiteral("window.stopCalls")).toInt(), 1);

    // A playing video is paused, and the globals are set again.
    run(QStringLiteral("(function() { const v = document.querySelector('video');"
                       " Object.defineProperty(v, 'paused', { get: function() { return !!window.fakePaused; } });"
                       " v.pause = function() { window.fakePaused = true; };"
                       " window.__tamroAutoplayPending = true; window.__tamroPlaybackSuppressed = false;"
                       " return true; })()"));
    // Both flags were put back to their starting values above; otherwise the checks below would
    // pass on what the first run left.
    QCOMPARE(run(PlayerService::endedQueueStateScript()).toString(), QStringLiteral("paused"));
    QCOMPARE(run(QStringLiteral("window.fakePaused")).toBool(), true);
    QCOMPARE(run(QStringLiteral("window.__tamroAutoplayPending")).toBool(), false);
    QCOMPARE(run(QStringLiteral("window.__tamroPlaybackSuppressed")).toBool(), true);
    QCOMPARE(run(QStringLiteral("window.stopCalls")).toInt(), 2);
}

int main(int argc, char **argv)
{
    // Qt requires this call before the application object is created.
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    // Created after the application, which its QML engine needs, and destroyed before it.
    TestPlayerScriptsWeb test;
    // The exit code is zero only if no test failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_playerscripts_web.moc"
