#include "platform/web/DeferredWebDataStore.h"

#include "FakeWebDataStore.h"
#include "async/TestSupport.h"

#include <QSignalSpy>
#include <QTest>

using namespace tamro;
using tamro::test::FakeWebDataStore;

namespace {

HttpCookie cookie(const QByteArray &name, const QByteArray &value)
{
    HttpCookie c;
    c.name = name;
    c.value = value;
    c.domain = QStringLiteral(".youtube.com");
    c.path = QStringLiteral("/");
    return c;
}

} // namespace

class DeferredWebDataStoreTest : public QObject
{
    Q_OBJECT

private slots:
    // Calls made before the engine's store exists wait for it, then reach it
    // in the order they were made; a read made after two writes sees both.
    void callsWaitForTheStoreInOrder()
    {
        DeferredWebDataStore deferred;
        FakeWebDataStore store;
        TaskHandle<void> first = spawn(deferred.setCookie(cookie("SID", "old")));
        TaskHandle<void> second = spawn(deferred.setCookies({cookie("SID", "new"), cookie("HSID", "h")}));
        TaskHandle<QList<HttpCookie>> read = spawn(deferred.allCookies());
        TaskHandle<void> removal = spawn(deferred.deleteCookie(cookie("HSID", "")));
        QTest::qWait(50);
        QVERIFY(!first.isFinished() && !second.isFinished() && !read.isFinished() && !removal.isFinished());
        QCOMPARE(store.writes + store.reads + store.deletions, 0);

        deferred.attach(store);
        const QList<HttpCookie> seen = waitFor(read);
        QVERIFY(first.isFinished() && second.isFinished());
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].value, QByteArray("new"));
        waitFor(removal);
        QCOMPARE(store.writes, 3);
        QVERIFY(store.contains("SID") && !store.contains("HSID"));
    }

    // What the store held when attached is no change; later changes are
    // passed on, and later calls go straight through.
    void changesAfterTheAttachArePassedOn()
    {
        DeferredWebDataStore deferred;
        FakeWebDataStore store;
        store.put(cookie("SID", "seeded"));
        QSignalSpy changed(&deferred, &WebDataStore::cookiesChanged);
        deferred.attach(store);
        QVERIFY(deferred.isAttached());
        QCOMPARE(changed.count(), 0);
        waitFor(spawn(deferred.removeAllWebsiteData()));
        QCOMPARE(store.websiteDataRemovals, 1);
        QCOMPARE(changed.count(), 1);
        QVERIFY(waitFor(spawn(deferred.allCookies())).isEmpty());
    }
};

QTEST_GUILESS_MAIN(DeferredWebDataStoreTest)
#include "tst_deferredwebdatastore.moc"
// The fake's meta-object code here, where its inline bodies are compiled anyway.
#include "../../services/webkit/moc_FakeWebDataStore.cpp"
