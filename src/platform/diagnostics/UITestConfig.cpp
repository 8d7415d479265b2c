#include "platform/diagnostics/UITestConfig.h"

#include <QCoreApplication>
#include <QtGlobal>

namespace tamro {

namespace {

QStringList launchArguments()
{
    return QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
}

bool environmentIsOne(const char *name)
{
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
