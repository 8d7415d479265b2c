// The developer command end to end: kinds, arguments, exit codes and output.

#include "support/Fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct ToolRun
{
    // None of the tests expects -1, so a run that did not complete cannot pass for a result.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolRun runTool(const QStringList &arguments)
{
    QProcess process;
    process.start(qEnvironmentVariable("TAMRO_PARSE_TOOL"), arguments);
    ToolRun run;
    // A tool that cannot start, crashes or takes longer than 60 seconds leaves the result at its
    // defaults. A process still running is killed when the QProcess is destroyed on return.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

class TestTamroParse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listsItsKinds();
    void printsModelsOfARealResponse();
    void refusesBadInvocations_data();
    void refusesBadInvocations();
    void reportsParseErrors();

private:
    QTemporaryDir m_dir;
    QString writeFile(const QString &name, const QByteArray &bytes);
};

void TestTamroParse::initTestCase()
{
    // Checked once up front: a failure here ends the run with a clear reason, where the tests
    // would otherwise just see exit code -1.
    const QFileInfo tool(qEnvironmentVariable("TAMRO_PARSE_TOOL"));
    QVERIFY2(tool.isFile() && tool.isExecutable(), "TAMRO_PARSE_TOOL must name the built tool");
    QVERIFY(m_dir.isValid());
}

QString TestTamroParse::writeFile(const QString &name, const QByteArray &bytes)
{
    // An empty return means the file could not be opened or fully written. QFile closes at the end
    // of the scope, so the bytes are written out before a caller hands the path to the tool.
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

void TestTamroParse::listsItsKinds()
{
    const ToolRun run = runTool({"--list"});
    QCOMPARE(run.exitCode, 0);
    const QString listing = QString::fromUtf8(run.out);
    for (const char *kind : {"home ", "search ", "search-suggestions ", "radio-queue ", "lyrics ", "accounts-list ",
                             "podcast-discovery "}) {
        // The trailing blank in a kind keeps "search " from being satisfied by
        // "search-suggestions", and the match is tied to the start of a line. The first line has
        // no newline before it, hence startsWith.
        QVERIFY2(listing.contains(QLatin1String("\n") + QLatin1String(kind)) || listing.startsWith(QLatin1String(kind)), kind);
    }
    QVERIFY(listing.contains(u"song-metadata VIDEO-ID"));
    QVERIFY(listing.contains(u"podcast-show SHOW-ID"));
}

void TestTamroParse::printsModelsOfARealResponse()
{
    const QString path = QDir(tamro::test::realFixturesDir()).filePath("newpipe-search-youtubemusicsearchextractor-musicsongs-0.json");
    if (!QFile::exists(path))
        TAMRO_WITHOUT_RECORDINGS("recorded responses not available");
    const ToolRun run = runTool({"search", path});
    QCOMPARE(run.exitCode, 0);
    QJsonParseError error;
    // object() of a failed parse is just an empty object, so the error is checked before the
    // contents are looked at.
    const QJsonObject output = QJsonDocument::fromJson(run.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray items = output["items"].toArray();
    QCOMPARE(items.size(), 20);
    const QJsonObject song = items[0].toObject()["song"].toObject();
    QCOMPARE(song["videoId"].toString(), QStringLiteral("HhQGHxWZCd0"));
    QCOMPARE(song["title"].toString(), QStringLiteral("Boom Boom Boom"));
    QVERIFY(output["continuationToken"].toString().startsWith(u"ErIDEgttb2Nyb21hbmlhYx"));
}

void TestTamroParse::refusesBadInvocations_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no arguments") << QStringList{} << "usage:";
    QTest::newRow("unknown kind") << QStringList{"nonsense", "x.json"} << "unknown kind \"nonsense\"";
    // No test writes x.json, so expecting the message about arguments also fixes that their number
    // is checked before the file is opened.
    QTest::newRow("missing video id") << QStringList{"song-metadata", "x.json"} << "song-metadata takes FILE VIDEO-ID";
    QTest::newRow("extra argument") << QStringList{"search", "x.json", "more"} << "search takes FILE";
    QTest::newRow("missing file") << QStringList{"search", "/nonexistent/file.json"} << "cannot read";
}

void TestTamroParse::refusesBadInvocations()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    // A refused call leaves stdout empty, so whoever reads the tool's output gets no half answer.
    QVERIFY(run.out.isEmpty());
}

void TestTamroParse::reportsParseErrors()
{
    const QString notJson = writeFile("broken.json", "{\"contents\": ");
    const ToolRun broken = runTool({"home", notJson});
    QCOMPARE(broken.exitCode, 2);
    QVERIFY(broken.err.contains("is not JSON"));

    // The one parser that throws: its error reaches the user, the exit code says so.
    const QString noPanel = writeFile("next.json", R"({"responseContext":{}})");
    // The file is valid JSON this time, so the failure comes from the parser and gives 1, where
    // bad arguments and unusable input give 2.
    const ToolRun failed = runTool({"song-metadata", noPanel, "abc123"});
    QCOMPARE(failed.exitCode, 1);
    QVERIFY2(failed.err.contains("Failed to parse song metadata for abc123"), failed.err.constData());

    // For this kind the same file is an answer, not an error: the tool prints null and ends with
    // 0.
    const ToolRun nothing = runTool({"timed-lyrics", noPanel});
    QCOMPARE(nothing.exitCode, 0);
    QCOMPARE(nothing.out.trimmed(), QByteArray("null"));
}

QTEST_GUILESS_MAIN(TestTamroParse)
#include "tst_tamroparse.moc"
