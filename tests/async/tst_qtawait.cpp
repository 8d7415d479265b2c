/*
 * Checks that Qt's own asynchronous sources can be awaited inside a Task: network replies, signals
 * and QCoro coroutines. Replies come from a small HTTP server on the loopback interface, run by
 * the same event loop as the tests, so a test decides when or whether an answer is sent. Most
 * tests spawn a coroutine that captures locals by reference, bring it to a known wait, trigger the
 * event, and use waitFor() to collect the result before those locals go away. Resuming from the
 * event loop, and not inside the triggering call, is checked for replies, signals and
 * cancellation.
 */
#include "async/NetworkAwait.h"
#include "async/QCoroAwait.h"
#include "async/SignalAwait.h"
#include "async/TestSupport.h"

#include <QCoro/QCoroTimer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

using namespace tamro;
using namespace std::chrono_literals;

// Test types live outside the anonymous namespace: coroutine frames and the
// test class hold them.
class Emitter : public QObject
{
    Q_OBJECT
signals:
    void nothing();
    void text(const QString &value);
    // Two arguments, so awaiting it gives a tuple; a signal with one argument gives the plain
    // value.
    void pair(int number, const QString &value);
};

// Answers GET /hello with "hello"; holds GET /held until answerHeld(), and
// every other request open forever.
class LoopbackServer : public QObject
{
public:
    bool listen()
    {
        // Connected before listening, so no connection can arrive unseen. The loop drains the
        // queue because one newConnection may stand for several sockets; nextPendingConnection()
        // returns null when none is left.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        });
        // No port is given, so the system picks a free one and parallel test runs do not collide.
        return m_server.listen(QHostAddress::LocalHost);
    }
    QUrl url(const QString &path) const
    {
        // The port is known only once listen() has succeeded. The path must bring its own leading
        // slash.
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    // Counts complete requests over the server's whole life. The server is shared by all tests, so
    // they compare against a count taken beforehand.
    int requestCount() const { return m_requests; }
    void answerHeld()
    {
        // The list is emptied before the first answer goes out, so each held socket is answered
        // once even if this is called again.
        for (QTcpSocket *socket : std::exchange(m_held, {}))
            answer(socket);
    }

private:
    static void answer(QTcpSocket *socket)
    {
        // Content-Length matches the five bytes of "hello", and the blank line before them ends
        // the headers.
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
        // Closes only after the pending bytes have been written, so the answer is not cut off.
        socket->disconnectFromHost();
    }

    void read(QTcpSocket *socket)
    {
        // TCP may deliver a request in pieces, so bytes collect per socket until the blank line
        // that ends the headers. "GET /hel" alone, for example, is kept and nothing is counted
        // yet.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        ++m_requests;
        // The space after the path makes the match exact: "GET /hello2 " is not answered.
        if (buffer.startsWith("GET /hello "))
            answer(socket);
        else if (buffer.startsWith("GET /held "))
            m_held << socket;
        // The next request on the same connection must start from an empty buffer, or the
        // startsWith() tests would see the old one.
        buffer.clear();
    }

    // Before the server, so the sockets (its children) go first.
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QTcpSocket *> m_held;
    QTcpServer m_server;
    int m_requests = 0;
};

namespace {

QCoro::Task<int> qcoroWork(bool fail)
{
    // Suspends first, so both the value and the exception are delivered by a later resumption and
    // not during the initial call.
    co_await QCoro::sleepFor(1ms);
    if (fail)
        throw Error(QStringLiteral("qcoro failed"));
    co_return 11;
}

} // namespace

class QtAwaitTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void replyAwaitedInsideTask();
    void replyResumesFromTheEventLoop();
    void replyDeletedDuringTheWaitEndsAsCancelled();
    void cancelAbortsTheReply_data();
    void cancelAbortsTheReply();
    void signalsAwaitedInsideTask();
    void qcoroTaskAwaitedInsideTask_data();
    void qcoroTaskAwaitedInsideTask();

private:
    LoopbackServer m_server;
    QNetworkAccessManager m_network;
};

void QtAwaitTest::initTestCase()
{
    QVERIFY(m_server.listen());
    // Keeps a proxy configured on the machine from taking the loopback requests.
    m_network.setProxy(QNetworkProxy::NoProxy);
}

void QtAwaitTest::replyAwaitedInsideTask()
{
    const QUrl url = m_server.url(QStringLiteral("/hello"));
    const auto handle = spawn([&]() -> Task<QByteArray> {
        // The coroutine frame owns the reply, so it is deleted when the body ends, by return or by
        // exception.
        std::unique_ptr<QNetworkReply> reply(m_network.get(QNetworkRequest(url)));
        co_await awaitReply(reply.get());
        // The network result is read from the reply after the wait; turning a failure into an
        // exception makes waitFor() report it.
        if (reply->error() != QNetworkReply::NoError)
            throw Error(reply->errorString());
        co_return reply->readAll();
    });
    QCOMPARE(waitFor(handle), QByteArray("hello"));
}

// The waiter resumes after every handler of finished() has run, not inside
// the emission.
void QtAwaitTest::replyResumesFromTheEventLoop()
{
    const QUrl url = m_server.url(QStringLiteral("/held"));
    const int requestsBefore = m_server.requestCount();
    // Gives the test access to the reply owned by the coroutine. It is valid only until the body
    // ends, so it is used before the held answer is released.
    QNetworkReply *inFlight = nullptr;
    bool emissionDone = false;
    bool resumedAfterEmission = false;
    const auto handle = spawn([&]() -> Task<void> {
        std::unique_ptr<QNetworkReply> reply(m_network.get(QNetworkRequest(url)));
        inFlight = reply.get();
        co_await awaitReply(reply.get());
        // Stays false if the waiter is resumed inside finished(), because the handler that sets
        // emissionDone runs later in the same emission.
        resumedAfterEmission = emissionDone;
    });
    // The request and the await follow each other without a suspension, so once the server has
    // counted the request the coroutine is already waiting.
    QTRY_COMPARE(m_server.requestCount(), requestsBefore + 1);
    QVERIFY(inFlight);
    // Connected after the awaiter's own handler, so it runs after it.
    connect(inFlight, &QNetworkReply::finished, this, [&] { emissionDone = true; });
    m_server.answerHeld();
    waitFor(handle);
    QVERIFY(emissionDone);
    QVERIFY(resumedAfterEmission);
}

void QtAwaitTest::replyDeletedDuringTheWaitEndsAsCancelled()
{
    const QUrl url = m_server.url(QStringLiteral("/hang"));
    const int requestsBefore = m_server.requestCount();
    // Owned by the test and not by the coroutine, so it can be deleted during the wait. The
    // QPointer turns null at that moment.
    QPointer<QNetworkReply> reply = m_network.get(QNetworkRequest(url));
    const auto handle = spawn([&]() -> Task<void> { co_await awaitReply(reply.data()); });
    QTRY_COMPARE(m_server.requestCount(), requestsBefore + 1);
    delete reply.data();
    QVERIFY_THROWS_EXCEPTION(CancellationError, waitFor(handle, 2000));
}

void QtAwaitTest::cancelAbortsTheReply_data()
{
    QTest::addColumn<bool>("cancelBeforeStart");
    QTest::newRow("while waiting") << false;
    QTest::newRow("before waiting") << true;
}

// Covers cancelling during the wait and before the task's first turn. In the second case the body
// still runs: the flags checked at the end are set only in its catch block, so awaitReply() itself
// must notice the earlier cancellation and abort the reply.
void QtAwaitTest::cancelAbortsTheReply()
{
    QFETCH(bool, cancelBeforeStart);
    const QUrl url = m_server.url(QStringLiteral("/hang"));
    const int requestsBefore = m_server.requestCount();
    QNetworkReply::NetworkError seen = QNetworkReply::NoError;
    bool finished = false;
    const auto handle = spawn([&]() -> Task<void> {
        std::unique_ptr<QNetworkReply> reply(m_network.get(QNetworkRequest(url)));
        try {
            co_await awaitReply(reply.get());
        } catch (const CancellationError &) {
            // Recorded here because the reply is destroyed when the exception leaves the body.
            finished = reply->isFinished();
            seen = reply->error();
            // Rethrown so that the task ends as cancelled and waitFor() throws.
            throw;
        }
    });
    if (cancelBeforeStart) {
        handle.cancel();
    } else {
        QTRY_COMPARE(m_server.requestCount(), requestsBefore + 1);
        QVERIFY(!handle.isFinished());
        handle.cancel();
        // The waiter resumes from the event loop, not inside cancel().
        QVERIFY(!finished);
        QVERIFY(!handle.isFinished());
    }
    QVERIFY_THROWS_EXCEPTION(CancellationError, waitFor(handle, 2000));
    QVERIFY(finished);
    // This is the error QNetworkReply reports after abort(), which tells an aborted request from
    // one that merely finished.
    QCOMPARE(seen, QNetworkReply::OperationCanceledError);
}

// The coroutine waits for one signal at a time, and a signal emitted while it is not waiting for
// it is lost. The test therefore turns the event loop between emissions to bring the coroutine to
// its next wait.
void QtAwaitTest::signalsAwaitedInsideTask()
{
    Emitter emitter;
    QTimer timer;
    timer.setSingleShot(true);
    QStringList log;
    const auto handle = spawn([&]() -> Task<void> {
        co_await awaitSignal(&emitter, &Emitter::nothing);
        log << QStringLiteral("nothing");
        const QString value = co_await awaitSignal(&emitter, &Emitter::text);
        log << value;
        const std::tuple<int, QString> both = co_await awaitSignal(&emitter, &Emitter::pair);
        log << QStringLiteral("%1 %2").arg(std::get<0>(both)).arg(std::get<1>(both));
        // Signals carrying Qt's private tag give only their real arguments.
        const QString name = co_await awaitSignal(&emitter, &QObject::objectNameChanged);
        log << name;
        // The timer can fire only from the event loop, and nothing suspends before the next line,
        // so the timeout cannot be missed.
        timer.start(1);
        co_await awaitSignal(&timer, &QTimer::timeout);
        log << QStringLiteral("timeout");
    });
    // Starts the coroutine, so it is waiting when the first signal is emitted.
    QCoreApplication::processEvents();

    emit emitter.nothing();
    QVERIFY(log.isEmpty()); // resumed from the event loop, not inside emit
    QCoreApplication::processEvents();
    QCOMPARE(log, QStringList{"nothing"});

    emit emitter.text(QStringLiteral("first"));
    // The wait took its value from the first emission; this one finds nobody waiting and never
    // reaches the log.
    emit emitter.text(QStringLiteral("second"));
    QCOMPARE(log.size(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(log, (QStringList{"nothing", "first"}));

    emit emitter.pair(3, QStringLiteral("three"));
    QCoreApplication::processEvents();
    emitter.setObjectName(QStringLiteral("renamed"));
    waitFor(handle);
    QCOMPARE(log, (QStringList{"nothing", "first", "3 three", "renamed", "timeout"}));
}

void QtAwaitTest::qcoroTaskAwaitedInsideTask_data()
{
    QTest::addColumn<bool>("fail");
    QTest::newRow("value") << false;
    QTest::newRow("exception") << true;
}

void QtAwaitTest::qcoroTaskAwaitedInsideTask()
{
    QFETCH(bool, fail);
    // Compared after the await to show that resuming from a QCoro task restores the current task
    // context, on the value path and on the exception path.
    TaskContext *contextAfter = nullptr;
    TaskContext *contextBefore = nullptr;
    const auto handle = spawn([&]() -> Task<int> {
        contextBefore = TaskContext::current();
        int value = 0;
        try {
            value = co_await fromQCoro(qcoroWork(fail));
        } catch (const Error &error) {
            value = -1;
        }
        contextAfter = TaskContext::current();
        co_return value + 1;
    });
    // Success gives 11 + 1 = 12; on failure the catch block sets -1, and -1 + 1 = 0.
    QCOMPARE(waitFor(handle), fail ? 0 : 12);
    // Without this, two null contexts would compare as equal and hide a missing one.
    QVERIFY(contextBefore);
    QCOMPARE(contextAfter, contextBefore);
}

QTEST_GUILESS_MAIN(QtAwaitTest)
#include "tst_qtawait.moc"
