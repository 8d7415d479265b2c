#pragma once

#include <QString>
#include <QStringList>

namespace tamro {

// How the process was started: under UI tests, with sign-in skipped, or in a
// unit-test host. Read afresh on every call; nothing is cached.
class UITestConfig
{
public:
    UITestConfig() = delete;

    // "-UITestMode" among the arguments, or UI_TEST_MODE=1.
    static bool isUITestMode();
    // "-SkipAuth" among the arguments, or SKIP_AUTH=1.
    static bool shouldSkipAuth();
    // XCTestConfigurationFilePath present (any value) or TAMRO_UNIT_TEST=1;
    // the test registration sets the latter.
    static bool isRunningUnitTests();

    // The same rules over explicit inputs, for tests.
    static bool isUITestMode(const QStringList &arguments);
    static bool shouldSkipAuth(const QStringList &arguments);

    // The web engine's resolver rule of UI-test mode: every host but
    // loopback resolves to nothing, so no page the app opens (the sign-in
    // page, the player) leaves the machine.
    static QString offlineResolverRule();
    // `arguments` with that rule among the web engine's switches (after
    // "--webEngineArgs", the only place the engine reads them), unless they
    // already name a resolver rule.
    static QStringList withOfflineWebEngine(const QStringList &arguments);
};

} // namespace tamro
