// Every emitted generation schema compiles under ajv's strict mode, and ajv
// agrees with the strict reader on a table of documents. Runs node on the
// small package in schema-check/ (npm ci there, done by the set-up script).

#include "platform/ai/GenerationError.h"
#include "services/intelligence/CommandBarParseResult.h"
#include "services/intelligence/PlaylistChanges.h"
#include "services/intelligence/QueueAnalysisSummary.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tamro;

class TestSchemaAjv : public QObject
{
    Q_OBJECT

private slots:
    void ajvAgreesWithTheStrictReader();
};

namespace {

// One row of the table. The two verdicts are kept apart because the reader and the schema are
// meant to differ on some documents. The text is raw JSON, so it can also hold documents of the
// wrong shape.
struct Document
{
    QString schema;
    QByteArray text;
    bool readerAccepts;
    bool schemaAccepts;
    const char *what;
};

// Picks the reader by schema name and turns its outcome into a verdict. Parsing happens inside the
// try as well, so a GenerationError from either step means refused, while an exception of another
// type is not caught here. Any name not listed goes to QueueAnalysisSummary, so a further schema
// needs its own branch.
bool readerAccepts(const QString &schema, const QByteArray &text)
{
    try {
        const GeneratedContent content = GeneratedContent::fromJson(text);
        if (schema == QLatin1String("CommandBarParseResult"))
            CommandBarParseResult::fromGeneratedContent(content);
        else if (schema == QLatin1String("MusicIntent"))
            MusicIntent::fromGeneratedContent(content);
        else if (schema == QLatin1String("PlaylistChanges"))
            PlaylistChanges::fromGeneratedContent(content);
        else
            QueueAnalysisSummary::fromGeneratedContent(content);
        return true;
    } catch (const GenerationError &) {
        return false;
    }
}

} // namespace

void TestSchemaAjv::ajvAgreesWithTheStrictReader()
{
    // The directory comes from the environment, so running the test by hand needs the variable
    // set. Missing prerequisites fail the test rather than skip it, each with its own message
    // before node is started.
    const QString checkDir = qEnvironmentVariable("TAMRO_SCHEMA_CHECK_DIR");
    QVERIFY2(!checkDir.isEmpty(), "TAMRO_SCHEMA_CHECK_DIR not set");
    if (!QFile::exists(checkDir + QStringLiteral("/node_modules/ajv/package.json")))
        QFAIL("ajv is not installed: run scripts/install-deps.sh (npm ci in tests/services/intelligence/schema-check)");
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    QVERIFY2(!node.isEmpty(), "node not found");

    // The members shared by most rows, without braces or action, so a row can put its own action
    // in front. The two strings differ only in their first key: "subject" for a command, "query"
    // for an intent.
    const QByteArray slotFields = R"("subject":"x","shuffleScope":"","artist":"","genre":"","mood":"","era":"","version":"","activity":"")";
    const QByteArray intentFields = R"("query":"x","shuffleScope":"","artist":"","genre":"","mood":"","era":"","version":"","activity":"")";
    // The position of a row matters: output lines are matched to documents by index.
    // "inspectQueue" appears under both action schemas because a command accepts it and an intent
    // does not.
    const QList<Document> documents{
        {"CommandBarParseResult", R"({"action":"play",)" + slotFields + "}", true, true, "valid command"},
        {"CommandBarParseResult", R"({"action":"inspectQueue",)" + slotFields + "}", true, true, "another action"},
        {"CommandBarParseResult", R"({"action":"play","subject":"x"})", false, false, "missing slots"},
        {"CommandBarParseResult", "{" + slotFields + "}", false, false, "missing action"},
        {"CommandBarParseResult", R"({"action":"dance",)" + slotFields + "}", false, false, "unknown action"},
        {"CommandBarParseResult", R"({"action":"Play",)" + slotFields + "}", false, false, "action in another case"},
        {"CommandBarParseResult", R"({"action":["play"],)" + slotFields + "}", false, false, "action of another type"},
        {"CommandBarParseResult", R"({"action":"play","subject":1,"shuffleScope":"","artist":"","genre":"","mood":"","era":"","version":"","activity":""})", false, false, "slot of another type"},
        {"CommandBarParseResult", R"(["play"])", false, false, "not an object"},
        {"MusicIntent", R"({"action":"search",)" + intentFields + "}", true, true, "valid intent"},
        {"MusicIntent", R"({"action":"inspectQueue",)" + intentFields + "}", false, false, "command action in an intent"},
        {"MusicIntent", R"({"action":"play","query":null,"shuffleScope":"","artist":"","genre":"","mood":"","era":"","version":"","activity":""})", false, false, "null slot"},
        {"PlaylistChanges", R"({"removals":["a"],"reasoning":"r"})", true, true, "without a new order"},
        {"PlaylistChanges", R"({"removals":[],"reorderedIds":["b","a"],"reasoning":""})", true, true, "with a new order"},
        {"PlaylistChanges", R"({"reorderedIds":[],"reasoning":""})", false, false, "without removals"},
        {"PlaylistChanges", R"({"removals":[1],"reasoning":""})", false, false, "id of another type"},
        {"QueueAnalysisSummary", R"({"opening":"o","vibe":"v","highlights":["h"],"summary":"s"})", true, true, "valid summary"},
        {"QueueAnalysisSummary", R"({"opening":"o","vibe":"v","highlights":"h","summary":"s"})", false, false, "highlights not a list"},
        {"QueueAnalysisSummary", R"({"opening":"o","vibe":"v","highlights":[]})", false, false, "missing summary"},
        // Listed apart: the reader ignores what it does not know and reads a
        // null order as none; the schema, sent to the model, forbids both.
        {"CommandBarParseResult", R"({"action":"skip","note":"extra",)" + slotFields + "}", true, false, "extra key"},
        {"QueueAnalysisSummary", R"({"opening":"o","vibe":"v","highlights":[],"summary":"s","mood":"m"})", true, false, "extra key"},
        {"PlaylistChanges", R"({"removals":[],"reorderedIds":null,"reasoning":""})", true, false, "null order"},
    };

    // Builds one JSON object by hand, with "schemas" mapping names to schemas and "documents"
    // listing the rows. The schemas are inserted as JSON, and their order here is the order of the
    // "compiles" lines expected below.
    QByteArray payload = "{\"schemas\":{";
    payload += "\"CommandBarParseResult\":" + CommandBarParseResult::generationSchema().toJson();
    payload += ",\"MusicIntent\":" + MusicIntent::generationSchema().toJson();
    payload += ",\"PlaylistChanges\":" + PlaylistChanges::generationSchema().toJson();
    payload += ",\"QueueAnalysisSummary\":" + QueueAnalysisSummary::generationSchema().toJson();
    payload += "},\"documents\":[";
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const Document &document = documents.at(i);
        // The document text is passed as a JSON string and toJson does the escaping, so its own
        // quotes can't break the surrounding payload. The comma goes before every element but the
        // first.
        payload += (i ? "," : "") + GeneratedContent::structure({{QStringLiteral("schema"), document.schema},
                                                                {QStringLiteral("text"), QString::fromUtf8(document.text)}}).toJson();
    }
    payload += "]}";

    // The directory is deleted when this object goes out of scope, so it has to outlive the node
    // process that reads from it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("input.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(payload);
    // Closing flushes the buffered data; without it node could read an incomplete file.
    file.close();

    QProcess process;
    process.setWorkingDirectory(checkDir);
    process.start(node, {QDir(checkDir).filePath(QStringLiteral("check.mjs")), file.fileName()});
    // Returns false after 60 seconds, and also when node could not be started, so the exit code is
    // read only after a finished run.
    QVERIFY(process.waitForFinished(60000));
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(process.exitCode() == 0, qPrintable(output + QString::fromUtf8(process.readAllStandardError())));

    // Skipping empty parts removes the one after the final newline, which would otherwise upset
    // the line count.
    QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.mid(0, 4), (QStringList{"schema CommandBarParseResult compiles", "schema MusicIntent compiles",
                                           "schema PlaylistChanges compiles", "schema QueueAnalysisSummary compiles"}));
    // With the four schema lines gone, line i belongs to document i. The size check that follows
    // keeps lines.at(i) within range.
    lines = lines.mid(4);
    QCOMPARE(lines.size(), documents.size());
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const Document &document = documents.at(i);
        const QByteArray context = document.schema.toUtf8() + ": " + document.what;
        // The reader's verdict is computed here in the test process, while the schema's verdict
        // comes from node's output.
        QVERIFY2(readerAccepts(document.schema, document.text) == document.readerAccepts, context);
        // Row 2, "missing slots", must read "2 invalid". Row 19, with an extra key, must read "19
        // invalid" although the reader accepts it.
        QVERIFY2(lines.at(i) == QStringLiteral("%1 %2").arg(i).arg(document.schemaAccepts ? "valid" : "invalid"), context);
    }
}

// Runs with a QCoreApplication and needs no display. The class is declared in a .cpp file, so the
// moc output has to be included after it.
QTEST_GUILESS_MAIN(TestSchemaAjv)
#include "tst_schemaajv.moc"
