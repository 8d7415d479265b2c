// The relaunch starts the executable again once the old process has gone,
// whatever its path holds, and passes the arguments on unchanged.

#include "platform/relaunch/Relauncher.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace tamro;

class RelauncherTest : public QObject
{
    Q_OBJECT

private slots:
    void startsTheExecutableAfterTheParentExited()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString folder = temp.filePath(R"(a "quoted" $(folder) with 'spaces' `x`)");
        QVERIFY(QDir().mkpath(folder));
        const QString marker = temp.filePath("marker");
        const QString executable = folder + "/tamro dummy";
        {
            QFile file(executable);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Records when it ran, whether the parent was gone and what it got.
            file.write("#!/bin/sh\n"
                       "gone=yes; kill -0 \"$PARENT_PID\" 2>/dev/null && gone=no\n"
                       "printf '%s\\n' \"$(date +%s%N)\" \"$gone\" \"$#\" \"$@\" > \"$MARKER.tmp\"\n"
                       "mv \"$MARKER.tmp\" \"$MARKER\"\n");
            file.close();
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        // The "parent": a process that exits by itself a little later.
        QProcess parent;
        parent.start("/bin/sh", {"-c", "sleep 1.2"});
        QVERIFY(parent.waitForStarted());
        const qint64 pid = parent.processId();
        qputenv("PARENT_PID", QByteArray::number(pid));
        qputenv("MARKER", QFile::encodeName(marker));

        const qint64 started = QDateTime::currentMSecsSinceEpoch();
        const QStringList arguments{"-UITestMode", "two words", "$HOME"};
        QVERIFY(Relauncher::relaunch(executable, pid, arguments));
        QVERIFY(parent.waitForFinished(5000));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), 15000);

        QFile file(marker);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        const qint64 ranAt = lines.value(0).toLongLong() / 1000000;
        QVERIFY2(ranAt - started >= 500, qPrintable(QString::number(ranAt - started)));
        QCOMPARE(lines.value(1), QStringLiteral("yes"));
        QCOMPARE(lines.mid(2, 4), (QStringList{"3"} + arguments));
    }
};

QTEST_GUILESS_MAIN(RelauncherTest)
#include "tst_relauncher.moc"
