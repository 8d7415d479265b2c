// tamro-parse KIND FILE [ARG...]: runs one response parser over a recorded
// response and prints the resulting models as JSON. `--list` names the kinds.

#include "ParseKinds.h"

#include "async/Error.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTextStream>

#include <cstdio>

using namespace tamro;
using namespace tamro::tools;

namespace {

void printUsage(QTextStream &out)
{
    out << "usage: tamro-parse KIND FILE [ARG...]\n"
        << "       tamro-parse --list\n"
        << "FILE may be - for standard input.\n";
}

void printKinds(QTextStream &out)
{
    for (const ParseKind &kind : parseKinds()) {
        QString line = kind.name;
        for (const QString &argument : kind.argumentNames)
            line += QStringLiteral(" ") + argument.toUpper();
        // The field width stays in force for every later item on the stream, so it is set back to
        // 0 before the description. Width 32 pads but never cuts: "video-feed" has 10 characters
        // and gets 22 spaces.
        out << qSetFieldWidth(32) << Qt::left << line << qSetFieldWidth(0) << kind.description << '\n';
    }
}

// Gives nullopt only when opening fails. An empty file yields an empty byte array, which is left
// to the JSON check in main.
std::optional<QByteArray> readInput(const QString &path)
{
    QFile file;
    // The comma expression sets the name before opening, and its value is the result of open().
    const bool opened = path == u"-" ? file.open(stdin, QIODevice::ReadOnly) : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened)
        return std::nullopt;
    return file.readAll();
}

} // namespace

// Exit status is 0 when a result was printed, 1 when a parser threw an Error, and 2 for bad
// arguments, unreadable input or invalid JSON. Results go to standard output and errors to
// standard error, so the JSON can be piped.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = app.arguments().mid(1);

    // Must come before the next check, which rejects any first word starting with "-".
    if (arguments.value(0) == u"--list") {
        printKinds(out);
        return 0;
    }
    // Only the first word is tested for a dash, so "-" still works as FILE.
    if (arguments.size() < 2 || arguments.value(0).startsWith(u'-')) {
        printUsage(err);
        return 2;
    }
    const auto kind = findParseKind(arguments[0]);
    if (!kind) {
        err << "tamro-parse: unknown kind \"" << arguments[0] << "\"; see tamro-parse --list\n";
        return 2;
    }
    const QStringList extra = arguments.mid(2);
    // The count must match exactly. For "video-channel page.json --id X", extra holds "--id" and
    // "X", matching the two registered names.
    if (extra.size() != kind->argumentNames.size()) {
        err << "tamro-parse: " << kind->name << " takes FILE";
        for (const QString &name : kind->argumentNames)
            err << ' ' << name.toUpper();
        err << '\n';
        return 2;
    }
    const auto bytes = readInput(arguments[1]);
    if (!bytes) {
        err << "tamro-parse: cannot read " << arguments[1] << '\n';
        return 2;
    }
    const JsonDocument document = JsonDocument::parse(*bytes);
    if (!document.isValid()) {
        err << "tamro-parse: " << arguments[1] << " is not JSON: " << document.errorString() << '\n';
        return 2;
    }

    QJsonValue result;
    try {
        // Errors from the parser and from the callback's own argument checks both end up in the
        // handler below.
        result = kind->parse(ParseInput{document.root(), extra});
    } catch (const Error &error) {
        err << "tamro-parse: " << error.what() << '\n';
        return 1;
    }
    // Kinds give an object, a list, or null for "nothing found".
    if (result.isArray())
        out << QJsonDocument(result.toArray()).toJson(QJsonDocument::Indented);
    else if (result.isObject())
        out << QJsonDocument(result.toObject()).toJson(QJsonDocument::Indented);
    else
        out << "null\n";
    return 0;
}
