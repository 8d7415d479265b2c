#include "platform/instance/LaunchCommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

namespace tamro {

namespace {

const QString webEngineArguments = QStringLiteral("--webEngineArgs");

// Qt's own options, which QGuiApplication, its X11 platform and Qt Quick
// Controls take from the arguments themselves.
const char *const qtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry", "qwindowicon",
    "icon", "qwindowtitle", "title", "session", "display", "name", "visual", "style", "stylesheet",
    "qmljsdebugger", "dialogs", "fontengine",
};
const char *const qtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

struct Parser
{
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QCoreApplication::translate("LaunchCommandLine", "Shows this help.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QCoreApplication::translate("LaunchCommandLine", "Shows Tamro's version.")};
    QCommandLineOption action{QStringLiteral("action"),
                              QCoreApplication::translate("LaunchCommandLine",
                                                          "Runs a playback action (PlayPause, Next or Previous) in "
                                                          "the Tamro already running, or in the one it starts."),
                              QCoreApplication::translate("LaunchCommandLine", "name")};

    Parser()
    {
        // Single-dash words are options of their own (-UITestMode, -platform):
        // Qt's and the tests' spelling.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.setApplicationDescription(QCoreApplication::translate(
            "LaunchCommandLine", "Desktop client for YouTube Music, with a mode for YouTube videos."));
        parser.addOptions({help, version, action});
        // The tests' modes: built-in answers instead of the service, sign-in skipped.
        hide(QCommandLineOption(QStringLiteral("UITestMode")));
        hide(QCommandLineOption(QStringLiteral("SkipAuth")));
        for (const char *name : qtOptionsWithValue)
            hide(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
        for (const char *name : qtFlags)
            hide(QCommandLineOption(QString::fromLatin1(name)));
        // The list names the argument as the usage line does, in the user's language.
        const QString link = QCoreApplication::translate("LaunchCommandLine", "link");
        parser.addPositionalArgument(
            link,
            QCoreApplication::translate("LaunchCommandLine", "A tamro: link, or a web link to a song, a video, a "
                                                             "playlist, an album or an artist, to open."),
            QStringLiteral("[%1...]").arg(link));
    }

    void hide(QCommandLineOption option)
    {
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
};

// The argument an unknown option's name came from, as written.
QString writtenOption(const QStringList &arguments, const QString &name)
{
    for (qsizetype i = 1; i < arguments.size() && arguments.at(i) != QLatin1String("--"); ++i) {
        const QString &argument = arguments.at(i);
        QString written = argument.section(u'=', 0, 0);
        while (written.startsWith(u'-'))
            written.remove(0, 1);
        if (argument.startsWith(u'-') && written == name)
            return argument.section(u'=', 0, 0);
    }
    return name;
}

} // namespace

LaunchCommandLine LaunchCommandLine::read(const QStringList &arguments)
{
    LaunchCommandLine result;
    // What follows the web engine's marker is the engine's.
    const qsizetype engine = arguments.indexOf(webEngineArguments);
    const QStringList ours = engine < 0 ? arguments : arguments.first(engine);
    if (ours.isEmpty())
        return result;
    Parser parser;
    const bool understood = parser.parser.parse(ours);
    // The links and the action, also beside a misuse (a test process's own options).
    result.request.urls = parser.parser.positionalArguments();
    // The last one counts; an empty name asks for nothing.
    const QString action = parser.parser.isSet(parser.action) ? parser.parser.value(parser.action) : QString();
    if (!action.isEmpty())
        result.request.action = action;
    result.request.activationToken = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    if (!understood) {
        result.answer = Answer::misuse;
        const QStringList unknown = parser.parser.unknownOptionNames();
        result.problem = unknown.isEmpty()
                             ? parser.parser.errorText()
                             : QCoreApplication::translate("LaunchCommandLine", "unknown option '%1'")
                                   .arg(writtenOption(ours, unknown.constFirst()));
    } else if (parser.parser.isSet(parser.help)) {
        result.answer = Answer::help;
    } else if (parser.parser.isSet(parser.version)) {
        result.answer = Answer::version;
    }
    return result;
}

QString LaunchCommandLine::help()
{
    return Parser().parser.helpText();
}

} // namespace tamro
