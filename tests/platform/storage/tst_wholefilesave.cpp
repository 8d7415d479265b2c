// A whole-file save replaces the old file only with one the kernel wrote,
// synced and closed. This program defines write, fdatasync and close itself,
// so they come before the C library's for every library it loads, and makes
// one of them fail for the files of one folder.

#include "platform/storage/WholeFileSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace tamro;

namespace {

enum class Call { none, write, fdatasync, close };

Call failing = Call::none;
int failingCause = 0;
QByteArray failingFolder;
bool cutShort = false;

bool failsHere(Call call, int fd)
{
    if (failing != call)
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t length = ::readlink(link, target, sizeof target);
    return length > 0 && QByteArray(target, length).startsWith(failingFolder);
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
};

QTEST_GUILESS_MAIN(TestWholeFileSave)
#include "tst_wholefilesave.moc"
