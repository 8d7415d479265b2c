// A whole-file save replaces the old file only with one the kernel wrote,
// synced and closed. This program defines write, fdatasync and close itself,
// so they come before the C library's for every library it loads, and makes
// one of them fail for the files of one folder.

#include "platform/storage/StoredFileRead.h"
#include "platform/storage/WholeFileSave.h"
#include "support/DescriptorPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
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

    // Only a regular file lends the new one its mode: a socket or a FIFO
    // made at the path (0755, 0600) gives the mode a new file gets.
    void onlyAFileLendsItsMode_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("socket") << QStringLiteral("socket");
        QTest::newRow("FIFO") << QStringLiteral("fifo");
    }
    void onlyAFileLendsItsMode()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("fresh.json"));
        QVERIFY(saveWholeFile(fresh, QByteArray("{}")));
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(fresh).constData(), &status), 0);
        const mode_t newFileMode = status.st_mode & 07777;
        const QString path = dir.filePath(QStringLiteral("Tamro.json"));
        const QByteArray name = QFile::encodeName(path);
        if (kind == QStringLiteral("socket")) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            QVERIFY(fd >= 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            QVERIFY(size_t(name.size()) < sizeof address.sun_path);
            std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
            QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
            ::close(fd);
            QCOMPARE(::chmod(name.constData(), 0755), 0);
        } else {
            QCOMPARE(::mkfifo(name.constData(), 0751), 0);
        }
        QString error;
        QVERIFY2(saveWholeFile(path, QByteArray("{}"), &error), qPrintable(error));
        QCOMPARE(::lstat(name.constData(), &status), 0);
        QVERIFY(S_ISREG(status.st_mode));
        QCOMPARE(status.st_mode & 07777, newFileMode);
    }

    // Through a link, a file that is not empty and does not read as the
    // store's own is refused as it is; the store's own file, an empty one
    // and one not there yet are written.
    void throughALinkOnlyTheStoresOwnFileIsWritten_data()
    {
        QTest::addColumn<QByteArray>("there");
        QTest::addColumn<bool>("written");
        QTest::newRow("another program's file") << QByteArray(R"({"log-level":"warn"})") << false;
        QTest::newRow("the store's own file") << QByteArray("store:old") << true;
        QTest::newRow("an empty file") << QByteArray("") << true;
    }
    void throughALinkOnlyTheStoresOwnFileIsWritten()
    {
        QFETCH(QByteArray, there);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("elsewhere.json"));
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(there), there.size());
        }
        const QString link = dir.filePath(QStringLiteral("store.json"));
        QVERIFY(QFile::link(target, link));
        const auto own = [](const QString &, const QByteArray &bytes) { return bytes.startsWith("store:"); };
        QString error;
        QCOMPARE(saveWholeFile(link, QByteArray("store:new"), &error, kStoredFileSizeLimit, own), written);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readAll(target), written ? QByteArray("store:new") : there);
        if (!written)
            QVERIFY2(error.contains(target), qPrintable(error));
        // The same bytes at the path itself are no link's: written.
        QVERIFY(QFile::remove(link));
        QVERIFY(QFile::copy(target, link));
        QVERIFY2(saveWholeFile(link, QByteArray("store:new"), &error, kStoredFileSizeLimit, own), qPrintable(error));
        // A link to a target not there yet is written.
        QVERIFY(QFile::remove(target) && QFile::remove(link) && QFile::link(target, link));
        QVERIFY2(saveWholeFile(link, QByteArray("store:new"), &error, kStoredFileSizeLimit, own), qPrintable(error));
        QCOMPARE(readAll(target), QByteArray("store:new"));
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

    // A save killed before its rename left
    // "<target>.tamro-save~<16 hex digits>.tmp"; the next run's first save of
    // that target removes its own such files older than the run. The files a
    // person keeps beside the target, of any shape (the target's name and a
    // word of 13 letters among them, as the random part of earlier versions
    // looked), another target's, a save's under way and one a process holds
    // open stay, in the data folder and beside a target a link leads to (a
    // synced folder).
    void onlyASavesOwnLeftoversGo_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::newRow("in the data folder") << false;
        QTest::newRow("beside a linked target") << true;
    }
    void onlyASavesOwnLeftoversGo()
    {
        QFETCH(bool, linked);
        QTemporaryDir dir;
        QDir root(dir.path());
        QVERIFY(root.mkdir(QStringLiteral("data")) && root.mkdir(QStringLiteral("Sync")));
        const QString data = dir.filePath(QStringLiteral("data"));
        const QString folder = linked ? dir.filePath(QStringLiteral("Sync")) : data;
        const QString path = data + QStringLiteral("/session.json");
        if (linked)
            QVERIFY(QFile::link(QStringLiteral("../Sync/session.json"), path));
        const QStringList kept = {
            QStringLiteral("backup.2024.tmp"),  QStringLiteral("budget.xlsx.tmp"),
            QStringLiteral("photo.1.tmp"),      QStringLiteral("pins.json.1x8kq2z.tmp"),
            QStringLiteral("report.final.tmp"), QStringLiteral("session.json.0123456789abcd.tmp"),
            QStringLiteral("session.tmp"),      QStringLiteral("thesis.draft.tmp"),
            QStringLiteral("session.json.bak.tmp"), QStringLiteral("session.json.old.tmp"),
            QStringLiteral("session.json.v2.tmp"),  QStringLiteral("session.json.2024.tmp"),
            QStringLiteral("session.json.draft.tmp"), QStringLiteral("session.json.1x8kq2z.tmp"),
            QStringLiteral("session.json.documentation.tmp"), QStringLiteral("session.json.thesisversion.tmp"),
            QStringLiteral("session.json.1x8kq2zab09yw.tmp"), QStringLiteral("session.json.tamro-save~0123.tmp"),
            QStringLiteral("session.json.tamro-save~0123456789ABCDEF.tmp"),
            QStringLiteral("pins.json.tamro-save~00000000000000ab.tmp"),
        };
        const QStringList own = {QStringLiteral("session.json.tamro-save~00000000000000ab.tmp"),
                                 QStringLiteral("session.json.tamro-save~f1e2d3c4b5a69788.tmp")};
        const QString underWay = QStringLiteral("session.json.tamro-save~0000003fa0b1c2d3.tmp");
        const QString heldOpen = QStringLiteral("session.json.tamro-save~0123456789abcdef.tmp");
        for (const QString &name : kept + own + QStringList{underWay, heldOpen}) {
            QFile file(folder + u'/' + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("left");
        }
        const timeval earlier[2] = {{1000000000, 0}, {1000000000, 0}};
        for (const QString &name : kept + own + QStringList{heldOpen})
            QCOMPARE(::utimes(QFile::encodeName(folder + u'/' + name).constData(), earlier), 0);
        // Another process holds one open, as a save under way there does.
        int ready[2];
        int release[2];
        QVERIFY(::pipe(ready) == 0 && ::pipe(release) == 0);
        const QByteArray heldPath = QFile::encodeName(folder + u'/' + heldOpen);
        const pid_t holder = ::fork();
        if (holder == 0) {
            // Past the fork only calls that take no lock (nor this file's write).
            ::close(release[1]);
            const int fd = ::open(heldPath.constData(), O_RDONLY);
            char byte = fd >= 0 ? 'y' : 'n';
            ::syscall(SYS_write, ready[1], &byte, 1);
            ::syscall(SYS_read, release[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        QVERIFY(holder > 0);
        char opened = 0;
        QCOMPARE(::read(ready[0], &opened, 1), ssize_t(1));
        QString error;
        const bool saved = saveWholeFile(path, QByteArray("new"), &error);
        ::close(release[1]);
        ::waitpid(holder, nullptr, 0);
        ::close(ready[0]);
        QCOMPARE(opened, 'y');
        QVERIFY2(saved, qPrintable(error));
        QStringList expected = kept + QStringList{QStringLiteral("session.json"), underWay, heldOpen};
        expected.sort();
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), expected);
        QCOMPARE(readAll(path), QByteArray("new"));
    }

    // The save writes the file a read of the same path finds, following each
    // link as the kernel does: a relative one from its folder's real path,
    // with a link among the folders before its "..", up to the kernel's 40
    // links. A decoy stands where ".." taken as text would lead.
    void aSaveWritesTheFileAReadFinds_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the link's folder a link to another disk") << QStringLiteral("moved folder") << QString();
        QTest::newRow("a link among the target's folders") << QStringLiteral("inner link") << QString();
        QTest::newRow("40 links") << QStringLiteral("40") << QString();
        QTest::newRow("41 links") << QStringLiteral("41")
                                  << QStringLiteral("readlink failed: Too many levels of symbolic links");
    }
    void aSaveWritesTheFileAReadFinds()
    {
        QFETCH(QString, shape);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QDir root(dir.path());
        QString path;
        QString decoy;
        if (shape == QLatin1String("moved folder")) {
            // home/Tamro -> ../disk/Tamro, session.json there ->
            // ../shared/session.json: disk/shared/session.json.
            QVERIFY(root.mkpath(QStringLiteral("disk/Tamro")) && root.mkpath(QStringLiteral("disk/shared"))
                    && root.mkpath(QStringLiteral("home/shared")));
            QVERIFY(QFile::link(QStringLiteral("../disk/Tamro"), dir.filePath(QStringLiteral("home/Tamro"))));
            QVERIFY(QFile::link(QStringLiteral("../shared/session.json"),
                                dir.filePath(QStringLiteral("disk/Tamro/session.json"))));
            path = dir.filePath(QStringLiteral("home/Tamro/session.json"));
            decoy = dir.filePath(QStringLiteral("home/shared/session.json"));
        } else if (shape == QLatin1String("inner link")) {
            // data/session.json -> deep/../store.json, deep -> ../far/inner:
            // far/store.json.
            QVERIFY(root.mkpath(QStringLiteral("data")) && root.mkpath(QStringLiteral("far/inner")));
            QVERIFY(QFile::link(QStringLiteral("../far/inner"), dir.filePath(QStringLiteral("data/deep"))));
            QVERIFY(QFile::link(QStringLiteral("deep/../store.json"),
                                dir.filePath(QStringLiteral("data/session.json"))));
            path = dir.filePath(QStringLiteral("data/session.json"));
            decoy = dir.filePath(QStringLiteral("data/store.json"));
        } else {
            // link0 -> link1 -> ... -> linkN-1 -> store.json
            const int links = shape.toInt();
            for (int n = 0; n < links; ++n) {
                const QString next = n + 1 < links ? QStringLiteral("link%1").arg(n + 1) : QStringLiteral("store.json");
                QVERIFY(QFile::link(next, dir.filePath(QStringLiteral("link%1").arg(n))));
            }
            path = dir.filePath(QStringLiteral("link0"));
            QFile store(dir.filePath(QStringLiteral("store.json")));
            QVERIFY(store.open(QIODevice::WriteOnly));
            store.write("old");
        }
        if (!decoy.isEmpty()) {
            QFile file(decoy);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("decoy");
        }
        QString error;
        QCOMPARE(saveWholeFile(path, QByteArray("new"), &error), reason.isEmpty());
        QCOMPARE(error, reason);
        QVERIFY(QFileInfo(path).isSymLink());
        if (reason.isEmpty())
            QCOMPARE(readAll(path), QByteArray("new"));
        else
            QCOMPARE(readAll(dir.filePath(QStringLiteral("store.json"))), QByteArray("old"));
        if (!decoy.isEmpty())
            QCOMPARE(readAll(decoy), QByteArray("decoy"));
    }

    // Another user's file that this one may write (or any, as root) would
    // become this user's: whatever path leads to it (a link, a data folder
    // that is a link, the file itself in a folder of this user's, as root
    // with a user's HOME) the save is refused and the file stays theirs, as
    // it was. A removal through a link leaves it too.
    void anotherUsersFileIsRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("theirs");
        QTest::newRow("the last step a link") << QStringLiteral("session.json") << QStringLiteral("/session.json");
        QTest::newRow("the data folder a link") << QStringLiteral("linked/session.json")
                                                << QStringLiteral("/session.json");
        QTest::newRow("no link") << QStringLiteral("theirs/session.json") << QStringLiteral("/session.json");
        // A new file would be this user's in their folder.
        QTest::newRow("a new file through the data folder's link") << QStringLiteral("linked/new.json")
                                                                   << QStringLiteral("/theirs");
    }
    void anotherUsersFileIsRefused()
    {
        QFETCH(QString, path);
        QFETCH(QString, theirs);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("theirs")));
        const QString target = dir.filePath(QStringLiteral("theirs/session.json"));
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("theirs");
        }
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                  | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                                  | QFileDevice::WriteOther));
        const uid_t other = ::geteuid() == 65534 ? 65533 : 65534;
        if (::chown(QFile::encodeName(target).constData(), other, gid_t(-1)) != 0
            || ::chown(QFile::encodeName(dir.filePath(QStringLiteral("theirs"))).constData(), other, gid_t(-1)) != 0)
            QSKIP("Only root can give a file to another user here");
        QVERIFY(QFile::link(QStringLiteral("theirs/session.json"), dir.filePath(QStringLiteral("session.json"))));
        QVERIFY(QFile::link(QStringLiteral("theirs"), dir.filePath(QStringLiteral("linked"))));
        QString error;
        QVERIFY(!saveWholeFile(dir.filePath(path), QByteArray("mine"), &error));
        QVERIFY2(error.endsWith(QStringLiteral("%1 belongs to another user (uid %2)").arg(theirs).arg(other)),
                 qPrintable(error));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("theirs/new.json"))));
        if (path == u"session.json") {
            QVERIFY(!removeWholeFile(dir.filePath(path), &error));
            QCOMPARE(error, QStringLiteral("%1 belongs to another user (uid %2)").arg(target).arg(other));
            QVERIFY(QFileInfo(dir.filePath(path)).isSymLink());
        }
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &status), 0);
        QCOMPARE(status.st_uid, other);
        QCOMPARE(status.st_mode & 0777, mode_t(0666));
        QCOMPARE(readAll(target), QByteArray("theirs"));
    }

    // Content its reader would refuse at the next start is not written: the
    // old file stays. Up to the cap it is; the stores' own cap by default.
    void contentOverTheReadersCapIsRefused_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<qint64>("size");
        QTest::newRow("a store's cap, one byte over") << qint64(-1) << kStoredFileSizeLimit + 1;
        QTest::newRow("a store's cap, exactly") << qint64(-1) << kStoredFileSizeLimit;
        QTest::newRow("a cap of its own, one byte over") << qint64(1000) << qint64(1001);
    }
    void contentOverTheReadersCapIsRefused()
    {
        QFETCH(qint64, limit);
        QFETCH(qint64, size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        QVERIFY(saveWholeFile(path, QByteArray("old")));
        const QByteArray bytes(size, 'n');
        QString error;
        const bool saved = limit < 0 ? saveWholeFile(path, bytes, &error) : saveWholeFile(path, bytes, &error, limit);
        const qint64 cap = limit < 0 ? kStoredFileSizeLimit : limit;
        QCOMPARE(saved, size <= cap);
        if (saved) {
            QCOMPARE(readStoredFile(path).bytes.size(), size);
        } else {
            QCOMPARE(error, QStringLiteral("the content is %1 bytes long, more than the %2 a read of the file takes")
                                .arg(size)
                                .arg(cap));
            QCOMPARE(readAll(path), QByteArray("old"));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("store.json")});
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
