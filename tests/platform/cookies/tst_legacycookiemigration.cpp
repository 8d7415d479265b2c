/*
 * Tests the move of cookies from an older file on disk into the secret store, and above all when
 * that file may be deleted. It goes after a successful move, or when it holds nothing worth
 * keeping; it stays when the store already has an archive, when it cannot be read, when its
 * cookies lack a session cookie, or when the write fails. Each test writes a file through the
 * Harness, runs migrateIfNeeded, then looks at the result, the file and the stored archive.
 * Expected log lines are registered beforehand, and QTest fails a test whose registered message
 * never arrives.
 */
#include "CookieTestSupport.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "platform/secrets/InMemorySecretItemStore.h"
#include "platform/cookies/LegacyCookieMigration.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <sys/fsuid.h>
#include <unistd.h>

using namespace tamro;
using namespace tamro::test;

namespace {

const QString kArchive = QString::fromLatin1(kCookieArchiveKey);

// Encodes the file in the same format as the stored archive, so decodeArchive can read either.
QByteArray legacyFileOf(const QList<HttpCookie> &cookies)
{
    QList<QByteArray> blobs;
    for (const HttpCookie &cookie : cookies)
        blobs.append(encodeCookieBlob(cookie));
    return encodeCookieArchive(blobs);
}

// One migration over an in-memory store and a temporary data folder; the
// clock reads kNowSeconds.
struct Harness
{
    QTemporaryDir dir;
    ManualClock clock;
    InMemorySecretItemStore box;
    KeychainCookieStorage storage{box};
    // Has to follow dir and precede migration, since initializers run in declaration order. The
    // Tamro subfolder does not exist until writeFile creates it.
    QString path = dir.filePath(QStringLiteral("Tamro/cookies.dat"));
    LegacyCookieMigration migration{storage, clock, path};

    // QVERIFY returns only from this helper: a failed open marks the test as failed, but the
    // calling test runs on. The file closes on return, so its bytes are written out before a
    // migration reads it.
    void writeFile(const QByteArray &bytes)
    {
        QDir(dir.path()).mkpath(QStringLiteral("Tamro"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    bool fileExists() const { return QFileInfo::exists(path); }
    // A missing item and an undecodable one both come back as an empty list; tests that must tell
    // them apart look at the item directly.
    QList<HttpCookie> archived() const { return decodeArchive(box.item(kArchive).value_or(QByteArray())).value_or(QList<HttpCookie>{}); }
};

} // namespace

class LegacyCookieMigrationTest : public QObject
{
    Q_OBJECT

private slots:
    void existingArchiveLeavesTheFile();
    void noFileDoesNothing();
    void undecodableFileIsDeleted();
    void unreadableFileIsKept();
    void fileWithoutValidCookiesIsDeleted();
    void fileWithoutSessionCookieIsKept();
    void validCookiesAreMigratedAndTheFileDeleted();
    void failedWriteKeepsTheFile();
    void extremeExpiriesAreHeldInRange();
    void deleteWithoutFile();
};

void LegacyCookieMigrationTest::existingArchiveLeavesTheFile()
{
    Harness h;
    // Even an archive with no cookies in it counts as existing: its presence is enough to stop the
    // migration.
    h.box.setItem(kArchive, QByteArray("[]"));
    h.writeFile(legacyFileOf(signedInCookies()));
    QVERIFY(!runSync(h.migration.migrateIfNeeded()));
    QVERIFY(h.fileExists());
    QCOMPARE(h.box.item(kArchive), QByteArray("[]"));
}

void LegacyCookieMigrationTest::noFileDoesNothing()
{
    Harness h;
    QVERIFY(!runSync(h.migration.migrateIfNeeded()));
    QCOMPARE(h.box.operationCount(InMemorySecretItemStore::Operation::write, kArchive), 0);

    ManualClock clock;
    // Without a path both calls return false, whereas deleting at a known path where no file
    // exists returns true.
    LegacyCookieMigration noLocation(h.storage, clock, QString());
    QVERIFY(!runSync(noLocation.migrateIfNeeded()));
    QVERIFY(!noLocation.deleteLegacyFileIfPresent());
}

void LegacyCookieMigrationTest::undecodableFileIsDeleted()
{
    Harness h;
    // The bytes can be read but not decoded, and a retry could not change that, so the file is
    // deleted.
    h.writeFile("not an archive");
    QTest::ignoreMessage(QtInfoMsg, "Found legacy cookie file, migrating to Keychain...");
    QTest::ignoreMessage(QtCriticalMsg, "Failed to read legacy cookie file for migration");
    QTest::ignoreMessage(QtInfoMsg, "Deleted legacy cookie file");
    QVERIFY(!runSync(h.migration.migrateIfNeeded()));
    QVERIFY(!h.fileExists());
}

void LegacyCookieMigrationTest::unreadableFileIsKept()
{
    // A file that exists but cannot be read. Root reads any mode: as root the
    // migration runs with another file-system user, which drops that power
    // for this thread.
    Harness h;
    h.writeFile(legacyFileOf(signedInCookies()));
    QVERIFY(QFile::setPermissions(h.path, {}));
    // Others need access to both folders, as a temporary folder is private to its owner. Otherwise
    // the changed user could not reach the file, and it would look missing instead of unreadable.
    const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(h.dir.path(), open) && QFile::setPermissions(h.dir.filePath(QStringLiteral("Tamro")), open));
    // The same message as for undecodable bytes, but here the file must survive, because its
    // content was never seen.
    QTest::ignoreMessage(QtCriticalMsg, "Failed to read legacy cookie file for migration");
    const bool asRoot = ::geteuid() == 0;
    if (asRoot)
        ::setfsuid(65534);
    // The result is kept and checked only after the user is restored: a failing QVERIFY returns at
    // once and would leave this thread running as the other user.
    const bool migrated = runSync(h.migration.migrateIfNeeded());
    if (asRoot)
        ::setfsuid(0);
    QVERIFY(!migrated);
    QVERIFY(h.fileExists());
    QVERIFY(!h.box.item(kArchive));
}

void LegacyCookieMigrationTest::fileWithoutValidCookiesIsDeleted()
{
    Harness h;
    // Each cookie fails for a different reason: expired by one second, not a sign-in name, and a
    // foreign domain.
    h.writeFile(legacyFileOf({
        makeCookie("SAPISID", "old", QStringLiteral(".youtube.com"), kNowSeconds - 1),
        makeCookie("PREF", "p"),
        makeCookie("SID", "s", QStringLiteral(".example.org")),
    }));
    QTest::ignoreMessage(QtInfoMsg, "Legacy file contained no valid cookies");
    QVERIFY(!runSync(h.migration.migrateIfNeeded()));
    QVERIFY(!h.fileExists());
    QVERIFY(!h.box.item(kArchive));
}

void LegacyCookieMigrationTest::fileWithoutSessionCookieIsKept()
{
    Harness h;
    // Both cookies are valid, but SAPISID on google.com does not serve as the session cookie. The
    // file is kept since it still holds live cookies.
    h.writeFile(legacyFileOf({makeCookie("SID", "s"), makeCookie("SAPISID", "g", QStringLiteral(".google.com"))}));
    QTest::ignoreMessage(QtCriticalMsg, "Migration verification failed - keeping legacy file as backup");
    QVERIFY(!runSync(h.migration.migrateIfNeeded()));
    QVERIFY(h.fileExists());
    QVERIFY(!h.box.item(kArchive));
}

void LegacyCookieMigrationTest::validCookiesAreMigratedAndTheFileDeleted()
{
    Harness h;
    const HttpCookie session = makeCookie("__Secure-3PAPISID", "3p", QStringLiteral(".youtube.com"), kNowSeconds + 60);
    const HttpCookie hsid = makeCookie("HSID", "h", QStringLiteral("youtube.com"));
    // Three cookies go in and two come out, as SID expired a minute ago. The session cookie with
    // 60 seconds left still counts, and so does a domain without a leading dot.
    h.writeFile(legacyFileOf({makeCookie("SID", "old", QStringLiteral(".youtube.com"), kNowSeconds - 60), session, hsid}));
    QTest::ignoreMessage(QtInfoMsg, "✓ Successfully migrated 2 cookies to Keychain");
    QVERIFY(runSync(h.migration.migrateIfNeeded()));
    QVERIFY(!h.fileExists());
    // Compares whole cookies and their order, so a field lost on the way would show.
    QCOMPARE(h.archived(), (QList<HttpCookie>{session, hsid}));
}

void LegacyCookieMigrationTest::failedWriteKeepsTheFile()
{
    Harness h;
    h.writeFile(legacyFileOf(signedInCookies()));
    h.box.setFailure(InMemorySecretItemStore::Operation::write, kArchive, 3);
    QTest::ignoreMessage(QtCriticalMsg, "Migration verification failed - keeping legacy file as backup");
    QVERIFY(!runSync(h.migration.migrateIfNeeded()));
    QVERIFY(h.fileExists());

    // The next allowed start-up tries again.
    h.box.setFailure(InMemorySecretItemStore::Operation::write, kArchive, std::nullopt);
    // The same migration object succeeds once the store accepts writes, so a failed attempt leaves
    // nothing behind that blocks a later one.
    QVERIFY(runSync(h.migration.migrateIfNeeded()));
    QVERIFY(!h.fileExists());
}

void LegacyCookieMigrationTest::extremeExpiriesAreHeldInRange()
{
    Harness h;
    // Expiries are in seconds, and turning either extreme into milliseconds would overflow 64
    // bits.
    h.writeFile(legacyFileOf({
        makeCookie("SAPISID", "far", QStringLiteral(".youtube.com"), std::numeric_limits<qint64>::max()),
        makeCookie("SID", "past", QStringLiteral(".youtube.com"), std::numeric_limits<qint64>::min()),
    }));
    QTest::ignoreMessage(QtWarningMsg, "Cookie expiry out of range, held at the latest one");
    QTest::ignoreMessage(QtWarningMsg, "Cookie expiry out of range, held at the earliest one");
    QVERIFY(runSync(h.migration.migrateIfNeeded()));
    QVERIFY(!h.fileExists());
    const QList<HttpCookie> archived = h.archived();
    // The lowest expiry is held in range but still lies in the past, so SID is dropped as expired.
    QCOMPARE(archived.size(), 1);
    QCOMPARE(archived.first().name, QByteArray("SAPISID"));
    // The maximum divided by 1000 is 9223372036854775 seconds; times 1000 that is
    // 9223372036854775000, just below the limit of 9223372036854775807.
    QCOMPARE(archived.first().expires, std::optional<qint64>(std::numeric_limits<qint64>::max() / 1000));
}

void LegacyCookieMigrationTest::deleteWithoutFile()
{
    Harness h;
    // Nothing to delete counts as success, so true means the file is gone, not that one was
    // removed.
    QVERIFY(h.migration.deleteLegacyFileIfPresent());
    h.writeFile("x");
    QVERIFY(h.migration.deleteLegacyFileIfPresent());
    QVERIFY(!h.fileExists());
}

QTEST_GUILESS_MAIN(LegacyCookieMigrationTest)
#include "tst_legacycookiemigration.moc"
