/*
 * Checks how the player service turns text commands into page scripts or web view calls, and how
 * it takes its starting state from environment variables. Exact script text is pinned first; the
 * command table then reuses the same script builders for its expected values, so it tests parsing
 * and routing alone. Command tests run through a fake web view that records calls as strings, in
 * order. The start-state tests set the environment before they construct a service, then inspect
 * its track, playback kind and queue. Each test and each table row builds its own settings, fake
 * and service, so no player state carries over.
 */
#include "PlayerTestSupport.h"

#include "async/TestSupport.h"

#include <QLoggingCategory>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// Sets an environment variable for the length of a scope. The destructor removes the variable
// rather than putting back an earlier value, so a value present before the test is lost. Cleanup
// also happens when a failing QVERIFY or QCOMPARE returns early, which keeps one row's values out
// of the next.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name) { qputenv(name, value); }
    ~ScopedEnv() { qunsetenv(m_name); }

private:
    // Held as a bare pointer and used again in the destructor, so the name must outlive the
    // object; the string literals passed here do.
    const char *m_name;
};

} // namespace

// Qt Test runs each slot ending in _data once to fill a table, then runs the slot of the same base
// name once for each row.
class TestPlayerPageCommands : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots and silences only debug messages of the matching
    // categories; warnings still show.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false")); }
    void scripts();
    void commands_data();
    void commands();
    void withoutWebView();
    void mockState_data();
    void mockState();
    void mockStateOutsideUITests();
};

void TestPlayerPageCommands::scripts()
{
    // The comparison is exact, uneven indentation included, so any change to the script's
    // whitespace must be repeated here. The pending autoplay flag is cleared and suppression set
    // before the video lookup, so both take effect even when the page has no video element.
    QCOMPARE(PlayerService::pauseScript(),
             QStringLiteral("    (function() {\n"
                            "    window.__tamroAutoplayPending = false;\n"
                            "    window.__tamroPlaybackSuppressed = true;\n"
                            "    window.__tamroAudioOutput?.stop();\n"
                            "        const video = document.querySelector('video');\n"
                            "        if (video && !video.paused) { video.pause(); return 'paused'; }\n"
                            "        return 'already-paused';\n"
                            "    })();"));
    QCOMPARE(PlayerService::seekScript(90),
             QStringLiteral("    (function() {\n"
                            "        const video = document.querySelector('video');\n"
                            "        if (video) { video.currentTime = 90.0; return 'seeked'; }\n"
                            "        return 'no-video';\n"
                            "    })();"));
    // Seconds are written with a decimal point even for whole numbers, and without an exponent:
    // 100000 gives "100000.0", not "1e+05". Negative input is formatted as it stands, not clamped.
    QCOMPARE(PlayerService::formatSeconds(42.5), QStringLiteral("42.5"));
    QCOMPARE(PlayerService::formatSeconds(0), QStringLiteral("0.0"));
    QCOMPARE(PlayerService::formatSeconds(100000), QStringLiteral("100000.0"));
    QCOMPARE(PlayerService::formatSeconds(0.1), QStringLiteral("0.1"));
    QCOMPARE(PlayerService::formatSeconds(123.456789), QStringLiteral("123.456789"));
    QCOMPARE(PlayerService::formatSeconds(-3), QStringLiteral("-3.0"));
}

void TestPlayerPageCommands::commands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("calls");
    const QString pause = QStringLiteral("script:") + PlayerService::pauseScript();
    QTest::newRow("pause") << "pause" << QStringList{pause};
    QTest::newRow("pauseVideo()") << "pauseVideo()" << QStringList{pause};
    // Command names match exactly: a capital letter or a leading space makes the command do
    // nothing, with no error expected.
    QTest::newRow("Pause") << "Pause" << QStringList{};
    QTest::newRow(" pause") << " pause" << QStringList{};
    QTest::newRow("play") << "play" << QStringList{"play()"};
    QTest::newRow("playVideo()") << "playVideo()" << QStringList{"play()"};
    QTest::newRow("PLAY") << "PLAY" << QStringList{};
    QTest::newRow("seek 42.5") << "seekTo(42.5, true)" << QStringList{"script:" + PlayerService::seekScript(42.5)};
    QTest::newRow("seek 90") << "seekTo(90, true)" << QStringList{"script:" + PlayerService::seekScript(90)};
    // The number may end at a comma, at a closing parenthesis or at the end of the text, so
    // "seekTo(7" still seeks to 7.
    QTest::newRow("seek closing paren") << "seekTo(42.5)" << QStringList{"script:" + PlayerService::seekScript(42.5)};
    QTest::newRow("seek no terminator") << "seekTo(7" << QStringList{"script:" + PlayerService::seekScript(7)};
    QTest::newRow("seek exponent") << "seekTo(1e2, true)" << QStringList{"script:" + PlayerService::seekScript(100)};
    QTest::newRow("seek empty") << "seekTo(, true)" << QStringList{};
    QTest::newRow("seek letters") << "seekTo(abc, true)" << QStringList{};
    // Words that a floating-point parser may accept as numbers must not reach the script, where
    // they would be assigned to currentTime.
    QTest::newRow("seek nan") << "seekTo(nan, true)" << QStringList{};
    QTest::newRow("seek inf") << "seekTo(inf, true)" << QStringList{};
    QTest::newRow("seek spaces") << "seekTo( 5, true)" << QStringList{};
    // Volume arrives as a whole percentage and is divided by 100, so 75 becomes 0.75. There is no
    // clamping at this stage: 150 is passed on as 1.5. A fraction such as 7.5 is dropped, unlike
    // in seekTo.
    QTest::newRow("volume 75") << "setVolume(75)" << QStringList{"setVolume(0.75)"};
    QTest::newRow("volume 150 passes through") << "setVolume(150)" << QStringList{"setVolume(1.5)"};
    QTest::newRow("volume signed") << "setVolume(+5)" << QStringList{"setVolume(0.05)"};
    QTest::newRow("volume empty") << "setVolume()" << QStringList{};
    QTest::newRow("volume bare") << "setVolume(" << QStringList{};
    QTest::newRow("volume fraction") << "setVolume(7.5)" << QStringList{};
    QTest::newRow("unknown") << "stop" << QStringList{};
}

void TestPlayerPageCommands::commands()
{
    QFETCH(QString, command);
    QFETCH(QStringList, calls);
    TempSettings prefs;
    FakePlayerWebView web;
    // Declared after the settings and the fake it refers to, so it is destroyed before them.
    TestPlayerService player(*prefs.settings, web);
    runSync([&] { return player.evaluatePlayerCommand(command); });
    QCOMPARE(web.calls, calls);
}

void TestPlayerPageCommands::withoutWebView()
{
    TempSettings prefs;
    FakePlayerWebView web;
    web.webViewExists = false;
    TestPlayerService player(*prefs.settings, web);
    runSync([&] { return player.evaluatePlayerCommand(QStringLiteral("pause")); });
    runSync([&] { return player.evaluatePlayerCommand(QStringLiteral("seekTo(5, true)")); });
    // Pause and seek need an existing web view; without one, no script may be recorded.
    QVERIFY(web.calls.isEmpty());
    // Play and volume go to the web view object, which ignores them itself.
    runSync([&] { return player.evaluatePlayerCommand(QStringLiteral("play")); });
    runSync([&] { return player.evaluatePlayerCommand(QStringLiteral("setVolume(20)")); });
    QCOMPARE(web.calls, QStringList({"play()", "setVolume(0.2)"}));
}

void TestPlayerPageCommands::mockState_data()
{
    QTest::addColumn<QByteArray>("track");
    QTest::addColumn<QByteArray>("playing");
    QTest::addColumn<QByteArray>("hasVideo");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<double>("duration");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("trackHasVideo");
    // Marks a variable that must not be set at all. It has to differ from an empty value: with no
    // playing variable the state is idle, while an empty one gives paused.
    const QByteArray unset("<unset>");
    const int idle = int(PlaybackState::Kind::idle);
    const int playing = int(PlaybackState::Kind::playing);
    const int paused = int(PlaybackState::Kind::paused);
    // A duration of -1.0 means that none is expected, and an empty title means that no track is
    // expected. A missing artist falls back to "Unknown Artist".
    QTest::newRow("minimal track") << QByteArray(R"({"id":"i","title":"T","videoId":"v"})") << unset << unset
                                   << "T" << "Unknown Artist" << -1.0 << idle << false;
    QTest::newRow("full track") << QByteArray(R"({"id":"i","title":"T","videoId":"v","artist":"A","duration":215,"hasVideo":true})")
                                << unset << unset << "T" << "A" << 215.0 << idle << true;
    // Only a whole JSON number counts as a duration: 215 is kept, while 215.5 and the string "215"
    // leave it unset without rejecting the track.
    QTest::newRow("fractional duration") << QByteArray(R"({"id":"i","title":"T","videoId":"v","duration":215.5})")
                                         << unset << unset << "T" << "Unknown Artist" << -1.0 << idle << false;
    QTest::newRow("string duration") << QByteArray(R"({"id":"i","title":"T","videoId":"v","duration":"215"})")
                                     << unset << unset << "T" << "Unknown Artist" << -1.0 << idle << false;
    // The separate variable wins over the track's own hasVideo field, here turning true into
    // false.
    QTest::newRow("env overrides hasVideo") << QByteArray(R"({"id":"i","title":"T","videoId":"v","hasVideo":true})")
                                            << unset << QByteArray("false") << "T" << "Unknown Artist" << -1.0
                                            << idle << false;
    QTest::newRow("playing without track") << unset << QByteArray("true") << unset << QString() << QString() << -1.0
                                           << playing << false;
    // Only the exact lower-case "true" means playing; other values that are set, such as "TRUE" or
    // "1", mean paused.
    QTest::newRow("upper-case true") << unset << QByteArray("TRUE") << unset << QString() << QString() << -1.0
                                     << paused << false;
    QTest::newRow("digit one") << unset << QByteArray("1") << unset << QString() << QString() << -1.0 << paused
                               << false;
    QTest::newRow("empty") << unset << QByteArray("") << unset << QString() << QString() << -1.0 << paused << false;
    // Unreadable JSON loses only the track; the playing and video variables still apply.
    QTest::newRow("invalid json, rest applies") << QByteArray("{nope") << QByteArray("true") << QByteArray("true")
                                                << QString() << QString() << -1.0 << playing << true;
    QTest::newRow("missing videoId") << QByteArray(R"({"id":"i","title":"T"})") << unset << unset << QString()
                                     << QString() << -1.0 << idle << false;
    QTest::newRow("array") << QByteArray("[1]") << unset << unset << QString() << QString() << -1.0 << idle << false;
}

void TestPlayerPageCommands::mockState()
{
    QFETCH(QByteArray, track);
    QFETCH(QByteArray, playing);
    QFETCH(QByteArray, hasVideo);
    QFETCH(QString, title);
    QFETCH(QString, artist);
    QFETCH(double, duration);
    QFETCH(int, state);
    QFETCH(bool, trackHasVideo);
    ScopedEnv uiTest("UI_TEST_MODE", "1");
    // Declared at function scope so that the variables last until the test ends; an optional left
    // empty neither sets nor unsets anything.
    std::optional<ScopedEnv> trackEnv, playingEnv, videoEnv;
    if (track != "<unset>")
        trackEnv.emplace("MOCK_CURRENT_TRACK", track);
    if (playing != "<unset>")
        playingEnv.emplace("MOCK_IS_PLAYING", playing);
    if (hasVideo != "<unset>")
        videoEnv.emplace("MOCK_HAS_VIDEO", hasVideo);

    TempSettings prefs;
    FakePlayerWebView web;
    // The environment must be complete by this point, since the checks below read the state with
    // no further call to load it.
    PlayerService player(*prefs.settings, web);
    if (title.isEmpty()) {
        QVERIFY(!player.currentTrack());
    } else {
        // Stops the test before the lines below dereference a missing track.
        QVERIFY(player.currentTrack());
        QCOMPARE(player.currentTrack()->title, title);
        QCOMPARE(player.currentTrack()->videoId, QStringLiteral("v"));
        QCOMPARE(player.currentTrack()->artists.size(), 1);
        QCOMPARE(player.currentTrack()->artists.first().name, artist);
        QCOMPARE(player.currentTrack()->artists.first().id, QStringLiteral("mock-artist"));
        // Both sides are optionals, so an absent duration is told apart from a duration of zero.
        QCOMPARE(player.currentTrack()->duration, duration < 0 ? std::nullopt : std::optional<double>(duration));
    }
    QCOMPARE(int(player.state().kind()), state);
    QCOMPARE(player.currentTrackHasVideo(), trackHasVideo);
    QVERIFY(player.queue().isEmpty());
}

// The mock variables are set but UI_TEST_MODE is not, and they must then have no effect. This
// relies on UI_TEST_MODE being absent from the surrounding environment, which ScopedEnv ensures
// after mockState has run.
void TestPlayerPageCommands::mockStateOutsideUITests()
{
    ScopedEnv track("MOCK_CURRENT_TRACK", R"({"id":"i","title":"T","videoId":"v"})");
    ScopedEnv playing("MOCK_IS_PLAYING", "true");
    ScopedEnv video("MOCK_HAS_VIDEO", "true");
    TempSettings prefs;
    FakePlayerWebView web;
    PlayerService player(*prefs.settings, web);
    QVERIFY(!player.currentTrack());
    QCOMPARE(player.state(), PlaybackState(PlaybackState::Kind::idle));
    QVERIFY(!player.currentTrackHasVideo());
}

// Supplies a main with a core application and no GUI, so no display is needed. The moc include
// below is required because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestPlayerPageCommands)
#include "tst_playerpagecommands.moc"
