#include "async/NetworkAwait.h"
#include "async/QCoroAwait.h"
#include "async/SignalAwait.h"
#include "async/TestSupport.h"

#include <QCoro/QCoroTimer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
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
    void pair(int number, const QString &value);
};

// Answers GET /hello with "hello"; holds every other request open forever.
class LoopbackServer : public QObject
{
public:
    bool listen()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        });
        return m_server.listen(QHostAddress::LocalHost);
    }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    int requestCount() const { return m_requests; }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        ++m_requests;
        if (buffer.startsWith("GET /hello ")) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
            socket->disconnectFromHost();
        }
        buffer.clear();
    }

    // Before the server, so the sockets (its children) go first.
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QTcpServer m_server;
    int m_requests = 0;
};

namespace {

QCoro::Task<int> qcoroWork(bool fail)
{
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
    m_network.setProxy(QNetworkProxy::NoProxy);
}

void QtAwaitTest::replyAwaitedInsideTask()
{
    const QUrl url = m_server.url(QStringLiteral("/hello"));
    const auto handle = spawn([&]() -> Task<QByteArray> {
        std::unique_ptr<QNetworkReply> reply(m_network.get(QNetworkRequest(url)));
        co_await awaitReply(reply.get());
        if (reply->error() != QNetworkReply::NoError)
            throw Error(reply->errorString());
        co_return reply->readAll();
    });
    QCOMPARE(waitFor(handle), QByteArray("hello"));
}

void QtAwaitTest::cancelAbortsTheReply_data()
{
    QTest::addColumn<bool>("cancelBeforeStart");
    QTest::newRow("while waiting") << false;
    QTest::newRow("before waiting") << true;
}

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
            finished = reply->isFinished();
            seen = reply->error();
            throw;
        }
    });
    if (cancelBeforeStart) {
        handle.cancel();
    } else {
        QTRY_COMPARE(m_server.requestCount(), requestsBefore + 1);
        QVERIFY(!handle.isFinished());
        handle.cancel();
    }
    QVERIFY_THROWS_EXCEPTION(CancellationError, waitFor(handle, 2000));
    QVERIFY(finished);
    QCOMPARE(seen, QNetworkReply::OperationCanceledError);
}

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
        timer.start(1);
        co_await awaitSignal(&timer, &QTimer::timeout);
        log << QStringLiteral("timeout");
    });
    QCoreApplication::processEvents();

    emit emitter.nothing();
    QVERIFY(log.isEmpty()); // resumed from the event loop, not inside emit
    QCoreApplication::processEvents();
    QCOMPARE(log, QStringList{"nothing"});

    emit emitter.text(QStringLiteral("first"));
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
    QCOMPARE(waitFor(handle), fail ? 0 : 12);
    QVERIFY(contextBefore);
    QCOMPARE(contextAfter, contextBefore);
}

QTEST_GUILESS_MAIN(QtAwaitTest)
#include "tst_qtawait.moc"
