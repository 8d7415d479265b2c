#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// Starts the real executable headless and checks it shows its window and
// quits cleanly when the session asks it to.
class AppSmokeTest : public QObject
{
    Q_OBJECT

private slots:
    void startsShowsWindowAndQuitsOnSignal_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void startsShowsWindowAndQuitsOnSignal()
    {
        QFETCH(int, signalNumber);
        QTemporaryDir home;
        QVERIFY(home.isValid());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_LOGGING_RULES", "tamro.*.info=true");
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_CACHE_HOME", home.filePath("cache"));
        // No session bus: a Tamro already running on the desktop must not take the launch.
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath("no-bus"));

        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(QStringLiteral(TAMRO_APP_BINARY), {});
        QVERIFY2(app.waitForStarted(10000), qPrintable(app.errorString()));

        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += app.readAll()).contains("Main window shown: Tamro"), 60000);

        ::kill(pid_t(app.processId()), signalNumber);
        QVERIFY(app.waitForFinished(30000));
        output += app.readAll();
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QVERIFY2(app.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("Quit cleanly"), output.constData());
        // QML reports binding and type errors against the file's URL.
        QVERIFY2(!output.contains("qrc:/"), output.constData());
    }
};

QTEST_GUILESS_MAIN(AppSmokeTest)
#include "tst_appsmoke.moc"
