#pragma once

// The program's arguments with the web engine's switches appended: the given
// hosts resolve to loopback and the loopback server's test certificate is
// taken. The engine reads its switches only from the application's arguments
// (a resolver rule holds spaces, which the environment variable cannot
// carry). Keep the object alive as long as the QGuiApplication built on it.

#include <QByteArray>
#include <QByteArrayList>

#include <vector>

namespace tamro::test {

class LoopbackEngineArguments
{
public:
    LoopbackEngineArguments(int argc, char *argv[], const QByteArrayList &hosts)
    {
        QByteArrayList rules;
        for (const QByteArray &host : hosts)
            rules.append("MAP " + host + " 127.0.0.1");
        m_switches = {QByteArrayLiteral("--webEngineArgs"), "--host-resolver-rules=" + rules.join(", "),
                      QByteArrayLiteral("--ignore-certificate-errors")};
        m_arguments.assign(argv, argv + argc);
        for (QByteArray &engineSwitch : m_switches)
            m_arguments.push_back(engineSwitch.data());
        m_argc = int(m_arguments.size());
    }
    LoopbackEngineArguments(const LoopbackEngineArguments &) = delete;
    LoopbackEngineArguments &operator=(const LoopbackEngineArguments &) = delete;

    int &argc() { return m_argc; }
    char **argv() { return m_arguments.data(); }

private:
    std::vector<QByteArray> m_switches;
    std::vector<char *> m_arguments;
    int m_argc = 0;
};

} // namespace tamro::test
