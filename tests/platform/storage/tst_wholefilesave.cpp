// A whole-file save replaces the old file only with one the kernel wrote,
// synced and closed. This program defines write, fdatasync and close itself,
// so they come before the C library's for every library it loads, and makes
// one of them fail for the files of one folder.

#include "platform/storage/WholeFileSave.h"
#include "support/DescriptorPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

using namespace tamro;

namespace {

enum class Call { none, write, fdatasync, close, watchWrite };

Call failing = Call::none;
int failingCause = 0;
QByteArray failingFolder;
bool cutShort = false;
// What the folder held while the save wrote its new file.
QStringList heldWhileWriting;

bool failsHere(Call call, int fd)
{
    if (failing != call)
        return false;
    const QByteArray path = tamro::test::descriptorPath(fd);
    return !path.isEmpty() && path.startsWith(failingFolder);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

Q_DECLARE_METATYPE(Call)

// The first write in the folder is cut short, as a disk that fills does;
// the next one then fails.
extern "C" ssize_t write(int fd, const void *buffer, size_t size)
{
    if (failsHere(Call::watchWrite, fd))
        heldWhileWriting = QDir(QFile::decodeName(failingFolder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (failsHere(Call::write, fd)) {
        if (!cutShort && size > 1) {
            cutShort = true;
            return ::syscall(SYS_write, fd, buffer, size / 2);
        }
        errno = failingCause;
        return -1;
    }
    return ::syscall(SYS_write, fd, buffer, size);
}

extern "C" int fdatasync(int fd)
{
    if (failsHere(Call::fdatasync, fd)) {
        errno = failingCause;
        return -1;
    }
    return int(::syscall(SYS_fdatasync, fd));
}

// As the kernel's close does when it reports a write-back error: the
// descriptor is gone all the same.
extern "C" int close(int fd)
{
    const bool fails = failsHere(Call::close, fd);
    const int result = int(::syscall(SYS_close, fd));
    if (fails) {
        errno = failingCause;
        return -1;
    }
    return result;
}

class TestWholeFileSave : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { failing = Call::none; }

    // A new file gets the content; an existing one keeps its mode, and
    // through a link its target is replaced, the link kept.
    void replacesTheFileKeepingItsMode()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        QString error;
        QVERIFY2(saveWholeFile(path, QByteArray("first"), &error), qPrintable(error));
        QCOMPARE(readAll(path), QByteArray("first"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QVERIFY2(saveWholeFile(path, QByteArray("second"), &error), qPrintable(error));
        QCOMPARE(readAll(path), QByteArray("second"));
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, mode_t(0640));

        const QString link = dir.filePath(QStringLiteral("link.json"));
        QVERIFY(QFile::link(path, link));
        QVERIFY2(saveWholeFile(link, QByteArray("third"), &error), qPrintable(error));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readAll(path), QByteArray("third"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 2);
    }

    void aFailedStepKeepsTheOldFile_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("cause");
        QTest::addColumn<QString>("reason");
        QTest::newRow("write cut short on a full disk")
            << Call::write << ENOSPC << QStringLiteral("write failed: No space left on device");
        QTest::newRow("fdatasync") << Call::fdatasync << EIO << QStringLiteral("fdatasync failed: Input/output error");
        QTest::newRow("close") << Call::close << EIO << QStringLiteral("close failed: Input/output error");
    }

    // The old file stays byte for byte, the new one is removed, and the
    // reason names the call and its cause.
    void aFailedStepKeepsTheOldFile()
    {
        QFETCH(Call, call);
        QFETCH(int, cause);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("session.json"));
        const QByteArray old(5000, 'o');
        QVERIFY(saveWholeFile(path, old));

        failingFolder = QFile::encodeName(dir.path()) + '/';
        failingCause = cause;
        cutShort = false;
        failing = call;
        QString error;
        const bool saved = saveWholeFile(path, QByteArray(8000, 'n'), &error);
        failing = Call::none;
        QVERIFY(!saved);
        QCOMPARE(error, reason);
        QCOMPARE(readAll(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("session.json")});
    }

    // A link whose target is not there yet (a synced folder not mounted) is
    // followed, never replaced by a file: the target is written where its
    // folder exists, and the save fails where it does not.
    void aLinkIsFollowedToNoFileYet_data()
    {
        QTest::addColumn<QString>("target");
        // Empty: saved.
        QTest::addColumn<QString>("reason");
        QTest::newRow("target not written yet") << QStringLiteral("elsewhere/store.json") << QString();
        QTest::newRow("target's folder not there")
            << QStringLiteral("unmounted/store.json") << QStringLiteral("open failed: No such file or directory");
        // What the link leads to is no file: it stays as it is.
        QTest::newRow("target a FIFO") << QStringLiteral("elsewhere/fifo") << QStringLiteral("%1 is no regular file");
    }
    void aLinkIsFollowedToNoFileYet()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("elsewhere")));
        const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("elsewhere/fifo")));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        const QString link = dir.filePath(QStringLiteral("store.json"));
        // Relative, as links into a synced folder often are.
        QVERIFY(QFile::link(target, link));
        QString error;
        QCOMPARE(saveWholeFile(link, QByteArray("bytes"), &error), reason.isEmpty());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), dir.filePath(target));
        struct stat status {};
        QCOMPARE(::lstat(fifo.constData(), &status), 0);
        QVERIFY(S_ISFIFO(status.st_mode));
        if (reason.isEmpty())
            QCOMPARE(readAll(dir.filePath(target)), QByteArray("bytes"));
        else
            QCOMPARE(error, QString(reason).replace(QStringLiteral("%1"), dir.filePath(target)));
    }

    // A save killed before its rename left "<target>.<random>.tmp"; the
    // next run's first save in that folder removes such files older than
    // the run. Others' files and a save's under way stay.
    void anEarlierRunsTemporaryFileGoes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("session.json"));
        const QString leftover = path + QStringLiteral(".1x8kq2z.tmp");
        const QString current = path + QStringLiteral(".3jf0a.tmp");
        const QString other = dir.filePath(QStringLiteral("notes.tmp"));
        for (const QString &name : {leftover, current, other}) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("left");
        }
        const timeval earlier[2] = {{1000000000, 0}, {1000000000, 0}};
        QCOMPARE(::utimes(QFile::encodeName(leftover).constData(), earlier), 0);
        QCOMPARE(::utimes(QFile::encodeName(other).constData(), earlier), 0);
        QVERIFY(saveWholeFile(path, QByteArray("new")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
                 (QStringList{QStringLiteral("notes.tmp"), QStringLiteral("session.json"),
                              QStringLiteral("session.json.3jf0a.tmp")}));
    }

    // Where the file system has unnamed files, the new file has no name
    // while it is written: a kill then leaves nothing behind.
    void theNewFileHasNoNameWhileWritten()
    {
        QTemporaryDir dir;
        const int probe = ::open(QFile::encodeName(dir.path()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (probe < 0)
            QSKIP("This file system has no unnamed files");
        ::close(probe);
        const QString path = dir.filePath(QStringLiteral("session.json"));
        QVERIFY(saveWholeFile(path, QByteArray("old")));
        failingFolder = QFile::encodeName(dir.path()) + '/';
        heldWhileWriting.clear();
        failing = Call::watchWrite;
        QVERIFY(saveWholeFile(path, QByteArray("new")));
        failing = Call::none;
        QCOMPARE(heldWhileWriting, QStringList{QStringLiteral("session.json")});
        QCOMPARE(readAll(path), QByteArray("new"));
    }
};

QTEST_GUILESS_MAIN(TestWholeFileSave)
#include "tst_wholefilesave.moc"
