/*
 * Checks how a test ends when its recorded response is absent, by running this same executable
 * again as a child process. main() picks the role: with --probe it runs the probe, otherwise the
 * real test. The parent sets the child's environment, then compares its output and exit code with
 * the row's, so the probe's expected failure does not count as one here.
 */
#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// A test on a recorded response that is not there; run in a child process.
class RecordedResponseProbe : public QObject
{
    Q_OBJECT

private slots:
    void usesARecordedResponse()
    {
        // Declares `bytes` and is expected to leave the slot here, as the file is absent.
        TAMRO_REAL_FIXTURE_OR_SKIP(bytes, QStringLiteral("absent-recording.json"));
        QVERIFY(!bytes.isEmpty());
    }
};

class FixturesTest : public QObject
{
    Q_OBJECT

private slots:
    void missingRecordedResponse_data();
    void missingRecordedResponse();
};

void FixturesTest::missingRecordedResponse_data()
{
    // The exit code is the number of failed tests that qExec() returns, so a skip gives 0 and the
    // single failure gives 1.
    QTest::addColumn<bool>("required");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("verdict");
    // Outside the test command a missing recording only skips...
    QTest::newRow("not required") << false << 0 << "SKIP   : RecordedResponseProbe::usesARecordedResponse()";
    // ...but under it, it fails.
    QTest::newRow("required") << true << 1 << "FAIL!  : RecordedResponseProbe::usesARecordedResponse()";
}

void FixturesTest::missingRecordedResponse()
{
    QFETCH(bool, required);
    QFETCH(int, exitCode);
    QFETCH(QString, verdict);
    QTemporaryDir emptyFolder;
    QVERIFY(emptyFolder.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TAMRO_REAL_FIXTURES"), emptyFolder.path());
    // The child starts from a copy of this process's environment, so an inherited setting would
    // otherwise turn the "not required" row into a failure.
    environment.remove(QStringLiteral("TAMRO_REQUIRE_REAL_FIXTURES"));
    if (required)
        environment.insert(QStringLiteral("TAMRO_REQUIRE_REAL_FIXTURES"), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--probe")});
    QVERIFY(child.waitForFinished(20000));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(output.contains(verdict), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("recorded response absent-recording.json not available")), qPrintable(output));
    QCOMPARE(child.exitCode(), exitCode);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], "--probe") == 0) {
        RecordedResponseProbe probe;
        // Passes only the program name, because Qt Test would reject --probe as an unknown option.
        return QTest::qExec(&probe, 1, argv);
    }
    FixturesTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fixtures.moc"
