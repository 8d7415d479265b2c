/*
 * Tests the removal of sign-in cookies from a live cookie store: repeated passes of reading and
 * deleting, then a full clear if cookies keep coming back. FakeStore stands in for the real store
 * and counts the calls, so each row can check how much work was done as well as the result. The
 * clearer sees the store only through the three operations handed to it.
 */
#include "CookieTestSupport.h"
#include "async/TestSupport.h"
#include "platform/cookies/LiveAuthCookieStoreClearer.h"

#include <QtTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// A cookie store whose sign-in cookies may come back after every deletion,
// and whose full clear may leave them in place.
struct FakeStore
{
    QList<HttpCookie> cookies;
    bool reappears = false;
    bool clearWorks = true;
    int reads = 0;
    int deletes = 0;
    int clears = 0;

    // The callbacks capture this, so the store must stay in place until the clear has finished;
    // passes() ensures that by waiting in runSync.
    LiveAuthCookieStoreClearer::Operations operations()
    {
        return {
            [this]() -> Task<QList<HttpCookie>> {
                ++reads;
                co_return cookies;
            },
            [this](HttpCookie cookie) -> Task<void> {
                ++deletes;
                // A cookie that comes back is modelled by never removing it: the delete is
                // counted, but the next read still finds the cookie.
                if (!reappears)
                    cookies.removeAll(cookie);
                co_return;
            },
            [this]() -> Task<void> {
                ++clears;
                if (clearWorks)
                    cookies.clear();
                co_return;
            },
        };
    }
};

} // namespace

class LiveAuthCookieClearerTest : public QObject
{
    Q_OBJECT

private slots:
    void passes_data();
    void passes();
};

void LiveAuthCookieClearerTest::passes_data()
{
    QTest::addColumn<QList<HttpCookie>>("cookies");
    QTest::addColumn<bool>("reappears");
    QTest::addColumn<bool>("clearWorks");
    QTest::addColumn<int>("maximumPasses");
    QTest::addColumn<bool>("removedAll");
    QTest::addColumn<bool>("escalated");
    QTest::addColumn<int>("reads");
    QTest::addColumn<int>("deletes");
    QTest::addColumn<int>("clears");

    const HttpCookie pref = makeCookie("PREF", "p");
    const HttpCookie foreign = makeCookie("SID", "f", QStringLiteral(".example.org"));
    const HttpCookie sid = makeCookie("SID", "s");
    const HttpCookie lsid = makeCookie("LSID", "l", QStringLiteral("accounts.google.com"));

    QTest::newRow("nothing to delete") << QList<HttpCookie>{pref, foreign} << false << true << 3 << true << false << 2 << 0 << 0;
    // The first read finds SID and LSID, two deletes follow, and the second read confirms that
    // they are gone.
    QTest::newRow("one pass removes them") << QList<HttpCookie>{pref, sid, foreign, lsid} << false << true << 3 << true
                                           << false << 2 << 2 << 0;
    // Three passes with two reads each make six, and the check after the full clear makes seven;
    // SID is deleted once per pass, hence three deletes.
    QTest::newRow("reappearing, escalation clears") << QList<HttpCookie>{sid, pref} << true << true << 3 << true << true
                                                    << 7 << 3 << 1;
    // Escalating does not imply success: SID survives the clear, so removedAll is false while
    // escalated is true.
    QTest::newRow("reappearing, escalation fails") << QList<HttpCookie>{sid} << true << false << 3 << false << true << 7
                                                   << 3 << 1;
    // With zero passes nothing is deleted singly: one full clear, then one read to check it.
    QTest::newRow("no passes escalates at once") << QList<HttpCookie>{sid} << false << true << 0 << true << true << 1 << 0
                                                 << 1;
}

void LiveAuthCookieClearerTest::passes()
{
    QFETCH(QList<HttpCookie>, cookies);
    QFETCH(bool, reappears);
    QFETCH(bool, clearWorks);
    QFETCH(int, maximumPasses);

    // Fills the first three fields in declaration order; the counters keep their zeros.
    FakeStore store{cookies, reappears, clearWorks};
    const LiveAuthCookieClearResult result =
        runSync(LiveAuthCookieStoreClearer::clear(maximumPasses, store.operations()));
    // QTEST compares with the column of that name in the current row, so these columns need no
    // QFETCH.
    QTEST(result.removedAll, "removedAll");
    QTEST(result.escalated, "escalated");
    QTEST(store.reads, "reads");
    QTEST(store.deletes, "deletes");
    QTEST(store.clears, "clears");
    // What is not a sign-in cookie survives the passes.
    if (!result.escalated) {
        // Checked only without escalation, because the full clear empties the whole store, PREF
        // included.
        for (const HttpCookie &cookie : cookies) {
            if (!LiveAuthCookieStoreClearer::isLoginSessionCookie(cookie, AuthCookieDomains{}))
                QVERIFY(store.cookies.contains(cookie));
        }
    }
}

QTEST_GUILESS_MAIN(LiveAuthCookieClearerTest)
#include "tst_liveauthcookieclearer.moc"
