// A folder the app makes private is this user's own: whatever else lies at
// its place is left as it is, and said once.

#include "platform/storage/PrivateFolder.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace tamro;

namespace {

// Mode, owner and link count of what lies at `path`, unfollowed.
QString modeAndOwner(const QString &path)
{
    // lstat does not follow a link at the path, so a link's own mode is reported and a dangling
    // one is not "missing".
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("missing");
    // The mode is octal with the file type bits in front: a folder with mode 0700, owner 1000 and
    // two links reads "40700 1000 2". The tests take the first field with section() when only the
    // mode matters.
    return QStringLiteral("%1 %2 %3").arg(status.st_mode, 0, 8).arg(status.st_uid).arg(status.st_nlink);
}

} // namespace

// Calls makePrivateFolder on a path where something already lies, one shape for each row, and on a
// path with nothing there. Each shape is checked for three things: the returned bool, what was
// logged, and the mode and owner afterwards. Rows that need root are skipped for other users.
class PrivateFolderTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheUsersOwnFolderIsMadePrivate_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("said");
        QTest::newRow("a folder of the user's, mode 0755") << "own" << true << QString();
        QTest::newRow("a link to a folder of the user's") << "link to own" << true << QString();
        // Behind a link the log names what was found in parentheses; without a link the same words
        // stand bare, as in the rows for "other's" and "fifo".
        QTest::newRow("a link to a device node") << "link to device" << false << "(a device)";
        QTest::newRow("a link to a file") << "link to file" << false << "(a file)";
        QTest::newRow("a link to another user's folder") << "link to other's" << false
                                                         << "(a folder of another user's (uid 65534))";
        QTest::newRow("another user's folder") << "other's" << false << "a folder of another user's (uid 65534)";
        QTest::newRow("a FIFO") << "fifo" << false << "a FIFO";
        QTest::newRow("a link leading nowhere") << "dangling" << false << "which leads nowhere";
    }
    void onlyTheUsersOwnFolderIsMadePrivate()
    {
        QFETCH(QString, shape);
        QFETCH(bool, kept);
        QFETCH(QString, said);
        // contains() catches both "other's" and "link to other's". The skip comes before anything
        // is created.
        if ((shape == QLatin1String("link to device") || shape.contains(QLatin1String("other's"))) && ::geteuid() != 0)
            QSKIP("a device node and another user's folder are made as root");
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Tamro"));
        const QString target = dir.filePath(QStringLiteral("elsewhere"));
        const QByteArray targetName = QFile::encodeName(target);
        // Whatever the shape needs is first made at "elsewhere", then moved or linked to the
        // tested path. "dangling" matches no branch, so its link has no target.
        if (shape == QLatin1String("own") || shape == QLatin1String("link to own") || shape.contains(QLatin1String("other's"))) {
            QVERIFY(QDir().mkpath(target));
            QVERIFY(QFile::link(QStringLiteral("elsewhere-note"), target + QStringLiteral("/note")));
            // mkpath's mode depends on the umask; 0755 is set outright so that a change to 0700
            // shows.
            QCOMPARE(::chmod(targetName.constData(), 0755), 0);
        } else if (shape == QLatin1String("link to device")) {
            QCOMPARE(::mknod(targetName.constData(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
        } else if (shape == QLatin1String("link to file")) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(::fchmod(file.handle(), 0644), 0);
        } else if (shape == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(targetName.constData(), 0644), 0);
        }
        // The uid has to agree with the 65534 in the expected log text.
        if (shape.contains(QLatin1String("other's")))
            QCOMPARE(::chown(targetName.constData(), 65534, 65534), 0);
        // These three shapes lie at the path itself. All others, "dangling" included, are reached
        // through a link there.
        if (shape == QLatin1String("own") || shape == QLatin1String("other's") || shape == QLatin1String("fifo"))
            QCOMPARE(::rename(targetName.constData(), QFile::encodeName(folder).constData()), 0);
        else
            QVERIFY(QFile::link(target, folder));
        // For the link shapes the target is recorded, since a chmod through the link would change
        // that. "dangling" does not start with "link", so there the link itself is recorded.
        const QString before = modeAndOwner(shape.startsWith(QLatin1String("link")) ? target : folder);

        // Capture starts after the setup, so only messages from the two calls below are counted.
        tamro::test::LogCapture log;
        QCOMPARE(makePrivateFolder(folder), kept);
        // The second call must give the same answer, and lets the count below show that a refusal
        // is logged once, not once a call.
        QCOMPARE(makePrivateFolder(folder), kept);

        // Only a folder lying at the path itself is tightened, from 40755 to 40700. "link to own"
        // is accepted too, yet its target must keep its 0755, so it is compared with the earlier
        // state like the refused shapes.
        if (shape == QLatin1String("own"))
            QCOMPARE(modeAndOwner(folder).section(u' ', 0, 0), QStringLiteral("40700"));
        else
            QCOMPARE(modeAndOwner(shape.startsWith(QLatin1String("link")) ? target : folder), before);
        if (said.isEmpty()) {
            QCOMPARE(log.failures(), QStringList());
        } else {
            // A failed comparison returns here, so constFirst() below is not reached with an empty
            // list.
            QCOMPARE(log.failures().size(), 1);
            QVERIFY2(log.failures().constFirst().contains(folder) && log.failures().constFirst().contains(said),
                     qPrintable(log.failures().constFirst()));
        }
    }

    // Made anew, each missing folder is 0700 whatever the umask.
    void missingFoldersAreMadePrivate()
    {
        QTemporaryDir dir;
        // With a umask of 0 nothing is masked out, so a folder made with the usual 0777 would show
        // as 40777. The umask belongs to the whole process, so it is put back before the first
        // check that could return early.
        const mode_t umask = ::umask(0);
        const bool made = makePrivateFolder(dir.filePath(QStringLiteral("a/b")));
        ::umask(umask);
        QVERIFY(made);
        // The parent made on the way must be private as well, not just the last folder.
        QCOMPARE(modeAndOwner(dir.filePath(QStringLiteral("a"))).section(u' ', 0, 0), QStringLiteral("40700"));
        QCOMPARE(modeAndOwner(dir.filePath(QStringLiteral("a/b"))).section(u' ', 0, 0), QStringLiteral("40700"));
    }
};

QTEST_GUILESS_MAIN(PrivateFolderTest)
#include "tst_privatefolder.moc"
