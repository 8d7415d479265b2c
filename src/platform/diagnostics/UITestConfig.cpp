/*
 * Answers start-up questions from two inputs, the command line and the environment, where either
 * one is enough. It also adds a resolver rule to the web engine's switches.
 */
#include "platform/diagnostics/UITestConfig.h"

#include <QCoreApplication>
#include <QtGlobal>

namespace tamro {

namespace {

QStringList launchArguments()
{
    // Without an application object the list is empty, so the environment alone decides.
    return QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
}

bool environmentIsOne(const char *name)
{
    // Compared as text: "true" or "01" does not count.
    return qEnvironmentVariableIsSet(name) && qEnvironmentVariable(name) == QLatin1String("1");
}

} // namespace

bool UITestConfig::isUITestMode(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("-UITestMode")) || environmentIsOne("UI_TEST_MODE");
}

bool UITestConfig::shouldSkipAuth(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("-SkipAuth")) || environmentIsOne("SKIP_AUTH");
}

QString UITestConfig::offlineResolverRule()
{
    return QStringLiteral("MAP * ~NOTFOUND, EXCLUDE 127.0.0.1, EXCLUDE localhost");
}

QStringList UITestConfig::withOfflineWebEngine(const QStringList &arguments)
{
    const QString ruleSwitch = QStringLiteral("--host-resolver-rules=");
    const QString marker = QStringLiteral("--webEngineArgs");
    const qsizetype engineArguments = arguments.indexOf(marker);
    if (engineArguments >= 0) {
        // Starts behind the marker, so a resolver rule placed before it does not count.
        for (qsizetype i = engineArguments + 1; i < arguments.size(); ++i) {
            if (arguments.at(i).startsWith(ruleSwitch))
                return arguments;
        }
    }
    QStringList result = arguments;
    if (engineArguments < 0)
        result.append(marker);
    // [app] becomes [app, marker, rule]. [app, marker, --x] becomes [app, marker, rule, --x],
    // which leaves the engine's existing switches behind the marker.
    result.insert(engineArguments < 0 ? result.size() : engineArguments + 1, ruleSwitch + offlineResolverRule());
    return result;
}

bool UITestConfig::isUITestMode()
{
    return isUITestMode(launchArguments());
}

bool UITestConfig::shouldSkipAuth()
{
    return shouldSkipAuth(launchArguments());
}

bool UITestConfig::isRunningUnitTests()
{
    return qEnvironmentVariableIsSet("XCTestConfigurationFilePath") || environmentIsOne("TAMRO_UNIT_TEST");
}

} // namespace tamro
