#pragma once

// What `tamro …` asks for: links and a launcher action for the running Tamro,
// the options a developer or test passes, or only an answer (its help, its
// version, a misuse). Qt's own options (-platform, -reverse, …) and the web
// engine's (after --webEngineArgs) are known here and left to them.

#include "platform/instance/ApplicationInstance.h"

#include <QString>
#include <QStringList>

namespace tamro {

struct LaunchCommandLine
{
    enum class Answer {
        run,
        help,
        version,
        // An unknown option or one without its value: nothing starts.
        misuse,
    };

    Answer answer = Answer::run;
    // For misuse: what was wrong, naming the argument as written.
    QString problem;
    ApplicationInstance::Request request;

    // `arguments` as main() has them, the program first.
    static LaunchCommandLine read(const QStringList &arguments);
    // The usage, options and links, in the installed translation's language,
    // naming the program by the application's first argument.
    static QString help();
};

} // namespace tamro
