#pragma once

// The arguments a UI test's QGuiApplication gets: the program name, the
// launch switches of UI-test mode ("-UITestMode -SkipAuth"), and the web
// engine's resolver rule that sends every host but loopback nowhere, so no
// page the app opens (the cookie-store warm-up, the sign-in sheet) leaves the
// machine. The engine reads its switches only from the application's
// arguments. Keep the object alive as long as the QGuiApplication built on it.

#include "platform/diagnostics/UITestConfig.h"

#include <QByteArray>
#include <QByteArrayList>

#include <vector>

namespace tamro::test {

class UiTestArguments
{
public:
    // Every host but loopback resolves to nothing (Chromium's "~NOTFOUND"):
    // the rule the app itself adds in UI-test mode.
    static QByteArray resolverRule() { return UITestConfig::offlineResolverRule().toLatin1(); }

    enum class Switches {
        modeAndWebGuard,
        // The engine gets no switches (the guard's own control run).
        modeOnly,
        // For drivers that set the mode through the environment.
        webGuardOnly,
    };

    explicit UiTestArguments(char *program, Switches switches = Switches::modeAndWebGuard)
    {
        if (switches != Switches::webGuardOnly)
            m_switches = {QByteArrayLiteral("-UITestMode"), QByteArrayLiteral("-SkipAuth")};
        if (switches != Switches::modeOnly) {
            m_switches.push_back(QByteArrayLiteral("--webEngineArgs"));
            m_switches.push_back("--host-resolver-rules=" + resolverRule());
        }
        m_arguments.push_back(program);
        for (QByteArray &argument : m_switches)
            m_arguments.push_back(argument.data());
        m_arguments.push_back(nullptr);
        m_argc = int(m_arguments.size()) - 1;
    }
    UiTestArguments(const UiTestArguments &) = delete;
    UiTestArguments &operator=(const UiTestArguments &) = delete;

    int &argc() { return m_argc; }
    char **argv() { return m_arguments.data(); }

private:
    std::vector<QByteArray> m_switches;
    std::vector<char *> m_arguments;
    int m_argc = 0;
};

} // namespace tamro::test
