/*
 * Checks how launch arguments and environment variables switch test modes, which window
 * identifiers count as auxiliary players, and what the haptic service logs. The mode tests change
 * the real process environment through a scope guard that puts it back, so they do not affect each
 * other. Haptics has no result to inspect, so its expected debug messages are the check.
 */
#include "platform/diagnostics/AccessibilityID.h"
#include "platform/diagnostics/HapticService.h"
#include "platform/diagnostics/UITestConfig.h"

#include <QLoggingCategory>
#include <QTest>

using namespace tamro;

namespace {

// Sets or removes an environment variable for one scope.
class ScopedEnv
{
public:
    // The old state is read in the initializers, before the body changes the variable. A null
    // value removes the variable, while an empty string sets it to empty.
    ScopedEnv(const char *name, const char *value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        // The flag is needed because the saved bytes are empty both for an unset variable and for
        // one set to nothing.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the callers pass string
    // literals.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

class TestDiagnostics : public QObject
{
    Q_OBJECT

private slots:
    // Debug output has to be on for these categories, or the messages expected in haptics would
    // never be logged.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=true")); }
    void uiTestMode_data();
    void uiTestMode();
    void unitTestHost();
    void auxiliaryWindows_data();
    void auxiliaryWindows();
    void haptics();
};

void TestDiagnostics::uiTestMode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("uiTestEnv");
    QTest::addColumn<QByteArray>("skipAuthEnv");
    QTest::addColumn<bool>("uiTest");
    QTest::addColumn<bool>("skipAuth");
    // A marker for "remove the variable", so that a row can also test a variable that is set but
    // empty.
    const QByteArray unset("<unset>");
    QTest::newRow("nothing") << QStringList{"tamro"} << unset << unset << false << false;
    QTest::newRow("argument anywhere") << QStringList{"tamro", "-x", "-UITestMode", "-SkipAuth"} << unset << unset << true << true;
    // Arguments must match whole: a longer word or an added "=1" does not count.
    QTest::newRow("argument prefix only") << QStringList{"tamro", "-UITestModeX", "-SkipAuth=1"} << unset << unset << false << false;
    QTest::newRow("env one") << QStringList{"tamro"} << QByteArray("1") << QByteArray("1") << true << true;
    // Of the values tried, only "1" turns a mode on; "true", "yes" and an empty value leave it
    // off.
    QTest::newRow("env true") << QStringList{"tamro"} << QByteArray("true") << QByteArray("yes") << false << false;
    QTest::newRow("env empty") << QStringList{"tamro"} << QByteArray("") << QByteArray("") << false << false;
}

void TestDiagnostics::uiTestMode()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, uiTestEnv);
    QFETCH(QByteArray, skipAuthEnv);
    QFETCH(bool, uiTest);
    QFETCH(bool, skipAuth);
    ScopedEnv ui("UI_TEST_MODE", uiTestEnv == "<unset>" ? nullptr : uiTestEnv.constData());
    ScopedEnv skip("SKIP_AUTH", skipAuthEnv == "<unset>" ? nullptr : skipAuthEnv.constData());
    QCOMPARE(UITestConfig::isUITestMode(arguments), uiTest);
    QCOMPARE(UITestConfig::shouldSkipAuth(arguments), skipAuth);
}

void TestDiagnostics::unitTestHost()
{
    {
        ScopedEnv xc("XCTestConfigurationFilePath", nullptr);
        ScopedEnv own("TAMRO_UNIT_TEST", nullptr);
        QVERIFY(!UITestConfig::isRunningUnitTests());
    }
    {
        // Being set is enough for this variable, even with an empty value, whereas "0" in
        // TAMRO_UNIT_TEST below does not count.
        ScopedEnv xc("XCTestConfigurationFilePath", "");
        ScopedEnv own("TAMRO_UNIT_TEST", nullptr);
        QVERIFY(UITestConfig::isRunningUnitTests());
    }
    {
        ScopedEnv xc("XCTestConfigurationFilePath", nullptr);
        ScopedEnv own("TAMRO_UNIT_TEST", "0");
        QVERIFY(!UITestConfig::isRunningUnitTests());
    }
    // The test registration itself marks the host.
    QVERIFY(UITestConfig::isRunningUnitTests());
}

void TestDiagnostics::auxiliaryWindows_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<bool>("auxiliary");
    QTest::newRow("mini player") << QStringLiteral("miniPlayer") << true;
    QTest::newRow("video window") << QStringLiteral("videoWindow") << true;
    QTest::newRow("video-mode window") << QStringLiteral("youtubeContent.videoWindow") << true;
    // The comparison is case-sensitive.
    QTest::newRow("capitalised") << QStringLiteral("MiniPlayer") << false;
    // An auxiliary identifier with a further suffix is not a match, so a prefix test would be
    // wrong here.
    QTest::newRow("float on top") << QStringLiteral("youtubeContent.videoWindow.floatOnTop") << false;
    QTest::newRow("main window") << QStringLiteral("mainWindow") << false;
}

void TestDiagnostics::auxiliaryWindows()
{
    QFETCH(QString, identifier);
    QFETCH(bool, auxiliary);
    QCOMPARE(AccessibilityID::isAuxiliaryPlayerWindowIdentifier(identifier), auxiliary);
    QCOMPARE(AccessibilityID::isAuxiliaryPlayerWindowIdentifier(&identifier), auxiliary);
    // The pointer overload accepts null, meaning no identifier, and answers false.
    QVERIFY(!AccessibilityID::isAuxiliaryPlayerWindowIdentifier(nullptr));

    const QVariantMap all = AccessibilityID::all();
    QCOMPARE(all.value(QStringLiteral("playerBarPlayPause")).toString(), QStringLiteral("playerBar.playPause"));
    QCOMPARE(all.value(QStringLiteral("queueViewRowPrefix")).toString(), QStringLiteral("queueView.row."));
    // The value keeps the capitals and the space of the label, unlike the key.
    QCOMPARE(all.value(QStringLiteral("youtubeSidebarLikedVideos")).toString(), QStringLiteral("youtubeSidebar.Liked Videos"));
}

void TestDiagnostics::haptics()
{
    bool enabled = true;
    // The lambda refers to the local variable, so flipping it later changes the answer without
    // setting a new source.
    HapticService::setFeedbackEnabledSource([&] { return enabled; });
    QTest::ignoreMessage(QtDebugMsg, "Performing haptic feedback: sliderBoundary");
    HapticService::perform(HapticService::FeedbackType::sliderBoundary);
    enabled = false;
    QTest::ignoreMessage(QtDebugMsg, "Haptic feedback disabled, skipping toggle");
    HapticService::perform(HapticService::FeedbackType::toggle);
    // Removes the lambda before the variable it refers to goes out of scope. With no source,
    // feedback counts as disabled, as the next message shows.
    HapticService::setFeedbackEnabledSource(nullptr);
    QTest::ignoreMessage(QtDebugMsg, "Haptic feedback disabled, skipping error");
    HapticService::perform(HapticService::FeedbackType::error);
}

QTEST_GUILESS_MAIN(TestDiagnostics)
#include "tst_diagnostics.moc"
