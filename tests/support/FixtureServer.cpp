/*
 * Answers HTTP requests on the loopback address with scripted responses and records what was
 * asked. Bytes from each connection gather in a buffer per socket until a whole request is there;
 * it is then recorded, announced by signal, matched to a response by path and answered at once or
 * after a delay. A socket whose answer is still unfinished is kept as owed, and a client that
 * disconnects while owed is reported as having abandoned its request. Code that finishes an answer
 * therefore has to clear the owed mark before it closes the socket.
 */
#include "support/FixtureServer.h"

#include <QPointer>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

namespace tamro::test {

FixtureResponse FixtureResponse::json(const QByteArray &body, int status)
{
    FixtureResponse response;
    response.status = status;
    response.body = body;
    response.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
    return response;
}

FixtureResponse FixtureResponse::heldJson(const QByteArray &body)
{
    // With no length announced and the connection left open, the client gets the body but cannot
    // tell that it is complete until finishHeldAnswers() closes the connection.
    FixtureResponse response = json(body);
    response.framing = Framing::untilClose;
    response.holdOpen = true;
    return response;
}

FixtureServer::FixtureServer(QObject *parent)
    : QObject(parent)
{
    // Used for any path that has no handler, queued response or fixed response.
    m_default.status = 404;
    m_default.body = "not found";
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &FixtureServer::onNewConnection);
}

FixtureServer::~FixtureServer()
{
    // Open connections die with the server; their handlers must not reach
    // members that are already gone.
    for (QTcpSocket *socket : m_server->findChildren<QTcpSocket *>())
        QObject::disconnect(socket, nullptr, this, nullptr);
}

bool FixtureServer::listen()
{
    // Port 0 lets the system choose a free port, so servers in parallel tests do not collide;
    // port() and baseUrl() give the chosen one once this has succeeded.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

bool FixtureServer::listenTls(const QSslConfiguration &configuration)
{
    // Takes the place of listen(): the plain server made by the constructor is deleted with any
    // port it held, and baseUrl() switches to https. The configuration is set before listening so
    // that the first handshake already uses it.
    auto *server = new QSslServer(this);
    server->setSslConfiguration(configuration);
    delete m_server;
    m_server = server;
    m_tls = true;
    // A TLS connection is handed over once its handshake is done.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &FixtureServer::onNewConnection);
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QUrl FixtureServer::baseUrl() const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(m_server->serverPort()));
}

quint16 FixtureServer::port() const
{
    return m_server->serverPort();
}

void FixtureServer::setResponse(const QString &path, const FixtureResponse &response)
{
    // Serves every request to the path until replaced, whereas a queued response serves one
    // request and goes first.
    m_responses.insert(path, response);
}

void FixtureServer::enqueueResponse(const QString &path, const FixtureResponse &response)
{
    m_queued[path].append(response);
}

void FixtureServer::setDefaultResponse(const FixtureResponse &response)
{
    m_default = response;
}

QList<RecordedRequest> FixtureServer::requestsTo(const QString &path) const
{
    QList<RecordedRequest> matching;
    for (const auto &request : m_requests) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

void FixtureServer::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is drained until it
    // returns null.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            if (const auto owed = m_owed.constFind(socket); owed != m_owed.cend()) {
                // The path is copied first because removing the entry invalidates the iterator it
                // is read through.
                const QString path = *owed;
                m_owed.remove(socket);
                m_abandoned.append(path);
                emit requestAbandoned(path);
            }
            // Deletion is deferred because this runs inside a signal of the socket itself.
            socket->deleteLater();
        });
    }
}

// Parses one complete request out of the socket's buffer, or waits for more bytes.
void FixtureServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // A request may arrive in pieces. Until the blank line is there the bytes stay in the buffer,
    // and the next readyRead parses again from the start.
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() < 2) {
        socket->disconnectFromHost();
        return;
    }

    RecordedRequest request;
    request.method = requestLine.at(0);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        // Names are stored in lower case, so lookups here and in tests must use lower case, as
        // "content-length" below does.
        request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }

    const qsizetype bodyLength = request.headers.value("content-length", "0").toLongLong();
    // The 4 is the length of the blank line's "\r\n\r\n". With headers ending at 50 and a content
    // length of 10, the request is complete at 64 bytes. A missing or unreadable length counts as
    // 0.
    if (buffer.size() < headerEnd + 4 + bodyLength)
        return;
    request.body = buffer.mid(headerEnd + 4, bodyLength);
    // On a kept connection only this request's bytes go, since the next request may already be
    // behind it. Otherwise the connection closes after one answer and the rest is of no use.
    if (m_keepAlive)
        buffer.remove(0, headerEnd + 4 + bodyLength);
    else
        buffer.clear();

    // Splits "/a?b=1" into the path "/a" and its query, so responses are matched without regard to
    // the query.
    const QUrl target(QString::fromLatin1(requestLine.at(1)));
    request.path = target.path();
    request.query = QUrlQuery(target);

    m_requests.append(request);
    emit requestReceived(request);

    // Looked up after the signal, so a directly connected slot can still set the response for this
    // very request.
    const FixtureResponse response = responseFor(request);
    if (response.delayMs > 0) {
        QPointer<QTcpSocket> guarded(socket);
        // Marked as owed during the delay, so a client that gives up waiting is counted as
        // abandoning. The disconnect handler clears the mark, and the timer then finds nothing to
        // remove and does not answer.
        m_owed.insert(socket, request.path);
        QTimer::singleShot(response.delayMs, this, [this, guarded, response] {
            if (!guarded || !m_owed.remove(guarded.data()))
                return;
            answer(guarded, response);
        });
    } else {
        answer(socket, response);
    }
}

FixtureResponse FixtureServer::responseFor(const RecordedRequest &request)
{
    const QString &path = request.path;
    // A handler wins over the queue, the queue over the fixed response, and that over the default.
    // An emptied queue falls through to the fixed response.
    if (const auto handler = m_handlers.constFind(path); handler != m_handlers.constEnd())
        return (*handler)(request);
    auto queued = m_queued.find(path);
    if (queued != m_queued.end() && !queued->isEmpty())
        return queued->takeFirst();
    return m_responses.value(path, m_default);
}

FixtureResponse byteRangeResponse(const RecordedRequest &request, const QByteArray &body, const QByteArray &contentType)
{
    FixtureResponse response{200, body, {{"Content-Type", contentType}, {"Accept-Ranges", "bytes"}}, 0, false};
    const QByteArray range = request.headers.value("range");
    // Without a byte range, or with an empty body that has no range to give, the whole body goes
    // out with status 200.
    if (!range.startsWith("bytes=") || body.isEmpty())
        return response;
    const QList<QByteArray> bounds = range.mid(6).split('-');
    bool startOk = false;
    const qint64 start = bounds.value(0).toLongLong(&startOk);
    bool endOk = false;
    qint64 end = bounds.value(1).toLongLong(&endOk);
    // Both ends are inclusive. For a 10-byte body, "bytes=8-" has no end and gets 9, and
    // "bytes=0-99" is cut to 9 as well.
    if (!endOk || end >= body.size())
        end = body.size() - 1;
    // "bytes=10-" on a 10-byte body has its end set to 9, so the start lies past it and the answer
    // is 416 with only the total size.
    if (!startOk || start < 0 || start > end) {
        response.status = 416;
        response.body.clear();
        response.headers.append({"Content-Range", "bytes */" + QByteArray::number(body.size())});
        return response;
    }
    response.status = 206;
    // The added 1 counts the inclusive end: "bytes=2-5" gives 4 bytes and "bytes 2-5/10" for a
    // 10-byte body.
    response.body = body.mid(start, end - start + 1);
    response.headers.append({"Content-Range", "bytes " + QByteArray::number(start) + '-' + QByteArray::number(end) + '/'
                                                  + QByteArray::number(body.size())});
    return response;
}

void FixtureServer::answer(QTcpSocket *socket, const FixtureResponse &response)
{
    // Aborting closes at once without sending a status line, so the client sees a broken
    // connection and not an HTTP error.
    if (response.dropConnection) {
        socket->abort();
        return;
    }
    if (response.streamed) {
        stream(socket, response);
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Fixture\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    switch (response.framing) {
    // An announced length may differ from the body's, which lets a test send a body that is
    // shorter or longer than promised.
    case FixtureResponse::Framing::contentLength:
        head += "Content-Length: " + QByteArray::number(response.announcedLength.value_or(response.body.size()))
            + "\r\n";
        if (m_keepAlive) {
            socket->write(head + "\r\n" + response.body);
            // A request that came in behind this one.
            if (!m_buffers.value(socket).isEmpty())
                QMetaObject::invokeMethod(this, [this, guarded = QPointer<QTcpSocket>(socket)] {
                    if (guarded)
                        onReadyRead(guarded);
                }, Qt::QueuedConnection);
            return;
        }
        head += "Connection: close\r\n\r\n";
        socket->write(head + response.body);
        break;
    case FixtureResponse::Framing::chunked: {
        head += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        socket->write(head);
        constexpr qsizetype chunkSize = 64 * 1024;
        // Chunk sizes are written in hexadecimal: 100000 bytes go out as "10000" (65536) and
        // "86a0" (34464). The zero-length chunk after the loop ends the body, and is all that an
        // empty body sends.
        for (qsizetype at = 0; at < response.body.size(); at += chunkSize) {
            const QByteArray chunk = response.body.mid(at, chunkSize);
            socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
        }
        socket->write("0\r\n\r\n");
        break;
    }
    case FixtureResponse::Framing::untilClose:
        head += "Connection: close\r\n\r\n";
        socket->write(head + response.body);
        if (response.holdOpen || !response.laterParts.isEmpty())
            m_owed.insert(socket, m_requests.isEmpty() ? QString() : m_requests.last().path);
        if (!response.laterParts.isEmpty()) {
            QPointer<QTcpSocket> guarded(socket);
            for (qsizetype i = 0; i < response.laterParts.size(); ++i) {
                const bool last = i + 1 == response.laterParts.size();
                // Parts are timed from now, not from each other: at an interval of 50 ms they go
                // out after 50, 100 and 150 ms. The last one closes the connection unless it is to
                // be held.
                QTimer::singleShot(response.partIntervalMs * int(i + 1), this,
                                   [this, guarded, part = response.laterParts.at(i), last, hold = response.holdOpen] {
                                       if (!guarded || !m_owed.contains(guarded.data()))
                                           return;
                                       guarded->write(part);
                                       if (last && !hold) {
                                           m_owed.remove(guarded.data());
                                           guarded->disconnectFromHost();
                                       }
                                   });
            }
            return;
        }
        if (response.holdOpen) {
            m_held.append(QPointer<QTcpSocket>(socket));
            return;
        }
        break;
    }
    // Closes only after the written bytes have gone out, unlike the abort above.
    socket->disconnectFromHost();
}

void FixtureServer::stream(QTcpSocket *socket, const FixtureResponse &response)
{
    using Framing = FixtureResponse::Framing;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Fixture\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    if (response.framing == Framing::contentLength)
        head += "Content-Length: " + QByteArray::number(response.announcedLength.value_or(response.streamedLength)) + "\r\n";
    else if (response.framing == Framing::chunked)
        head += "Transfer-Encoding: chunked\r\n";
    socket->write(head + "Connection: close\r\n\r\n");
    // Owed until its last byte is out: a client that leaves first abandoned it.
    m_owed.insert(socket, m_requests.isEmpty() ? QString() : m_requests.last().path);

    // Shared because the pump is copied into each signal connection and also called directly; all
    // copies must continue from the same offset.
    struct Progress
    {
        qint64 offset = 0;
        bool ended = false;
    };
    const auto progress = std::make_shared<Progress>();
    const QPointer<QTcpSocket> guarded(socket);
    const auto pump = [this, guarded, progress, response] {
        constexpr qint64 pieceSize = 64 * 1024;
        constexpr qint64 held = 256 * 1024;
        if (!guarded || progress->ended || !m_owed.contains(guarded.data()))
            return;
        // A TLS socket holds what it has encrypted apart from what waits to be.
        const auto *tls = qobject_cast<QSslSocket *>(guarded.data());
        const auto pending = [&] { return guarded->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0); };
        // Keeps about 256 KiB waiting instead of queueing the whole body, so a slow client slows
        // the stream. Each drained write calls the pump again to top it up.
        while (pending() < held && progress->offset < response.streamedLength) {
            const qint64 size = std::min(pieceSize, response.streamedLength - progress->offset);
            const QByteArray piece = response.streamed(progress->offset, size);
            if (response.framing == Framing::chunked)
                guarded->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
            else
                guarded->write(piece);
            // Advances by the size asked for, so the response's `streamed` function must return
            // exactly that many bytes for an announced length to come out right.
            progress->offset += size;
            // Counts bytes handed to the socket, not bytes the client has read.
            m_streamedBytes += size;
        }
        if (progress->offset < response.streamedLength)
            return;
        // Further bytesWritten signals still arrive while the rest drains; this stops them from
        // ending the body twice.
        progress->ended = true;
        if (response.framing == Framing::chunked)
            guarded->write("0\r\n\r\n");
        m_owed.remove(guarded.data());
        guarded->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::bytesWritten, this, pump);
    if (auto *tls = qobject_cast<QSslSocket *>(socket))
        connect(tls, &QSslSocket::encryptedBytesWritten, this, pump);
    pump();
}

void FixtureServer::finishHeldAnswers(const QByteArray &tail)
{
    // The list is emptied first, so each held answer is finished once and answers held later start
    // a new list. Sockets whose client has already left are skipped.
    const QList<QPointer<QTcpSocket>> held = std::exchange(m_held, {});
    for (const QPointer<QTcpSocket> &socket : held) {
        if (!socket || !m_owed.remove(socket.data()))
            continue;
        socket->write(tail);
        socket->disconnectFromHost();
    }
}

} // namespace tamro::test
