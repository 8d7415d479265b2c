// Runs on a private session bus with an unlocked gnome-keyring-daemon, HOME
// and the XDG folders in a temporary folder (scripts/test.sh sets that up).

#include "async/TestSupport.h"
#include "platform/cookies/KeychainCookieStorage.h"
#include "platform/cookies/SecretServiceItemStore.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

using namespace tamro;

namespace {

// About 60 kB of archive whose cookie values are random, so their bytes can
// be looked for on disk.
QByteArray largeArchive(QByteArray *marker)
{
    QList<QByteArray> blobs;
    for (int i = 0; i < 30; ++i) {
        QByteArray value(1500, Qt::Uninitialized);
        for (char &c : value)
            c = char(QRandomGenerator::global()->bounded(32, 127));
        if (i == 0)
            *marker = value.left(48);
        HttpCookie cookie{"SID" + QByteArray::number(i), value, QStringLiteral(".youtube.com"), QStringLiteral("/"),
                          std::nullopt, true, true, CookieSameSite::lax};
        blobs.append(encodeCookieBlob(cookie));
    }
    return encodeCookieArchive(blobs);
}

} // namespace

class SecretServiceStorageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void archiveAndPolicyRoundTrip();
    void notFoundAndDeletes();
    void itemsAreInTheSecretStoreOnly();
};

void SecretServiceStorageTest::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"),
             "run under dbus-run-session with gnome-keyring-daemon (scripts/test.sh)");
    QVERIFY(runSync(isSecretStoreAvailable(), 20000));
    const CookieSecretStore opened = runSync(openCookieSecretStore(), 20000);
    QVERIFY(opened.persistent);
    QVERIFY(dynamic_cast<SecretServiceItemStore *>(opened.store.get()));
}

void SecretServiceStorageTest::archiveAndPolicyRoundTrip()
{
    SecretServiceItemStore store;
    QByteArray marker;
    const QByteArray archive = largeArchive(&marker);
    QVERIFY(archive.size() > 60000);
    {
        KeychainCookieStorage storage(store);
        QVERIFY(runSync(storage.saveArchiveData(archive, 30), 20000));
    }
    // A fresh storage knows nothing of that write: the bytes come from the store.
    KeychainCookieStorage storage(store);
    const CookieArchiveLoadResult loaded = runSync(storage.loadArchiveResult(), 20000);
    QCOMPARE(loaded.kind, CookieArchiveLoadResult::Kind::data);
    QCOMPARE(loaded.bytes, archive);
    QVERIFY(runSync(storage.hasCookieItem(), 20000));

    // One write replaces the item.
    const QByteArray smaller = archive.left(100);
    QVERIFY(runSync(storage.saveArchiveData(smaller, 1), 20000));
    QCOMPARE(runSync(KeychainCookieStorage(store).loadArchiveResult(), 20000).bytes, smaller);

    CookieRestorePolicyStorage policy(store);
    QVERIFY(runSync(policy.save(true), 20000));
    QCOMPARE(runSync(policy.loadResult(), 20000), CookieRestorePolicyLoadResult::allowed);
    QVERIFY(runSync(policy.save(false), 20000));
    QCOMPARE(runSync(policy.loadResult(), 20000), CookieRestorePolicyLoadResult::denied);
}

void SecretServiceStorageTest::notFoundAndDeletes()
{
    SecretServiceItemStore store;
    KeychainCookieStorage storage(store);
    CookieRestorePolicyStorage policy(store);
    QVERIFY(runSync(storage.saveArchiveData("archive", 1), 20000));
    QVERIFY(runSync(policy.save(true), 20000));

    // The policy item stays when the archive goes.
    QVERIFY(runSync(storage.deleteCookies(), 20000));
    QCOMPARE(runSync(storage.loadArchiveResult(), 20000).kind, CookieArchiveLoadResult::Kind::notFound);
    QVERIFY(!runSync(storage.hasCookieItem(), 20000));
    QCOMPARE(runSync(policy.loadResult(), 20000), CookieRestorePolicyLoadResult::allowed);

    // Deleting what is not there succeeds.
    QVERIFY(runSync(storage.deleteCookies(), 20000));
    const SecretStatus missing = runSync(store.remove(QStringLiteral("no-such-item")), 20000);
    QVERIFY(missing.kind != SecretStatus::Kind::failure);
    const SecretReadResult absent = runSync(store.read(QStringLiteral("no-such-item")), 20000);
    QCOMPARE(absent.kind, SecretReadResult::Kind::notFound);
}

void SecretServiceStorageTest::itemsAreInTheSecretStoreOnly()
{
    SecretServiceItemStore store;
    QByteArray marker;
    const QByteArray archive = largeArchive(&marker);
    QVERIFY(runSync(KeychainCookieStorage(store).saveArchiveData(archive, 30), 20000));
    QVERIFY(runSync(CookieRestorePolicyStorage(store).save(true), 20000));

    QProcess search;
    // Attributes go to standard error, secrets to standard output.
    search.setProcessChannelMode(QProcess::MergedChannels);
    search.start(QStringLiteral("secret-tool"),
                 {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("server"),
                  QString::fromLatin1(kCookieSecretService)});
    QVERIFY(search.waitForFinished(20000));
    QCOMPARE(search.exitCode(), 0);
    const QByteArray listing = search.readAll();
    QVERIFY(listing.contains(QByteArray("attribute.user = ") + kCookieArchiveKey + '\n'));
    QVERIFY(listing.contains(QByteArray("attribute.user = ") + kCookieRestorePolicyKey + '\n'));

    // Nothing under HOME (where every XDG folder lives too) holds the archive
    // or a cookie value, plain or in base64.
    const QByteArray encodedMarker = marker.toBase64().left(40);
    QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    int checked = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = file.readAll();
        ++checked;
        QVERIFY2(!content.contains(marker) && !content.contains(encodedMarker) && !content.contains(archive.left(64)),
                 qPrintable(file.fileName()));
    }
    QVERIFY(checked > 0);
}

QTEST_GUILESS_MAIN(SecretServiceStorageTest)
#include "tst_secretservicestorage.moc"
