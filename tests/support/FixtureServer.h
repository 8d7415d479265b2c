#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <optional>

namespace tamro::test {

// One canned answer of the fixture server.
struct FixtureResponse
{
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;
    // Drop the connection without answering (a server that vanished).
    bool dropConnection = false;
    // How the body travels: with its own Content-Length, in chunks, or
    // streamed until the connection closes.
    enum class Framing { contentLength, chunked, untilClose };
    Framing framing = Framing::contentLength;
    // A Content-Length to announce instead of the body's own size.
    std::optional<qint64> announcedLength = {};
    // With untilClose framing: write the body and keep the connection open
    // (a stream still being written); the client leaving counts as abandoned.
    bool holdOpen = false;
    // With untilClose framing: more of the body, each written
    // `partIntervalMs` after the one before (a stream arriving over time).
    QList<QByteArray> laterParts = {};
    int partIntervalMs = 40;
    // A body made as it goes out instead of `body`: `streamedLength` bytes,
    // `streamed(offset, size)` giving each piece, written only as fast as the
    // client takes them (the server holds about 256 KB at a time), so an
    // answer of any size costs the test no memory. Framed by `framing`.
    std::function<QByteArray(qint64 offset, qint64 size)> streamed = {};
    qint64 streamedLength = 0;

    static FixtureResponse json(const QByteArray &body, int status = 200);
    // A JSON answer that ends only at FixtureServer::finishHeldAnswers():
    // an answer that comes after whatever the test waits for first, however
    // long that takes.
    static FixtureResponse heldJson(const QByteArray &body);
};

struct RecordedRequest;
// `body` answered as media answers: whole with "Accept-Ranges", or the one
// byte range the request asks for (206), so a player can seek in it.
FixtureResponse byteRangeResponse(const RecordedRequest &request, const QByteArray &body, const QByteArray &contentType);

// One request as the server saw it. Header names are lower case.
struct RecordedRequest
{
    QByteArray method;
    QString path;
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    bool hasHeader(const QByteArray &name) const { return headers.contains(name.toLower()); }
};

// A loopback HTTP/1.1 server for network tests: serves canned bodies, status
// codes and delays per path and records every request. Each answer closes its
// connection, so every request is seen on its own, unless keep-alive is set.
class FixtureServer : public QObject
{
    Q_OBJECT
public:
    explicit FixtureServer(QObject *parent = nullptr);
    ~FixtureServer() override;

    // Listens on 127.0.0.1 on a free port.
    bool listen();
    // Same, over TLS with `configuration` (its certificate and key); the base
    // URL is then https.
    bool listenTls(const QSslConfiguration &configuration);
    QUrl baseUrl() const;
    quint16 port() const;

    // The answer for every request to `path` (the query is not part of the match).
    void setResponse(const QString &path, const FixtureResponse &response);
    // Answers served in turn for `path` before falling back to setResponse's.
    void enqueueResponse(const QString &path, const FixtureResponse &response);
    // An answer made per request (query variants); before setResponse's.
    using Handler = std::function<FixtureResponse(const RecordedRequest &request)>;
    void setHandler(const QString &path, Handler handler) { m_handlers.insert(path, std::move(handler)); }
    // The answer for paths without one; a 404 unless set.
    void setDefaultResponse(const FixtureResponse &response);
    // Answers framed by their length leave the connection open for the
    // client's next request: a long run of requests then costs one
    // connection, not one each.
    void setKeepAlive(bool keepAlive) { m_keepAlive = keepAlive; }

    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QString &path) const;
    int requestCount() const { return int(m_requests.size()); }
    void clearRequests() { m_requests.clear(); }

    // Requests whose client closed the connection before its answer.
    QStringList abandonedPaths() const { return m_abandoned; }
    // Body bytes of streamed answers handed to the sockets so far.
    qint64 streamedBytes() const { return m_streamedBytes; }
    // Writes `tail` to every answer held open (holdOpen without later parts)
    // and ends it: a document that finishes loading when the test says so.
    void finishHeldAnswers(const QByteArray &tail);

signals:
    void requestReceived(const tamro::test::RecordedRequest &request);
    // A client went away while its (delayed) answer was still owed.
    void requestAbandoned(const QString &path);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    FixtureResponse responseFor(const RecordedRequest &request);
    void answer(QTcpSocket *socket, const FixtureResponse &response);
    void stream(QTcpSocket *socket, const FixtureResponse &response);

    QTcpServer *m_server = nullptr;
    bool m_tls = false;
    bool m_keepAlive = false;
    QHash<QString, FixtureResponse> m_responses;
    QHash<QString, Handler> m_handlers;
    QHash<QString, QList<FixtureResponse>> m_queued;
    FixtureResponse m_default;
    QList<RecordedRequest> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    // Sockets owed an answer, with the path asked for.
    QHash<QTcpSocket *, QString> m_owed;
    QList<QPointer<QTcpSocket>> m_held;
    QStringList m_abandoned;
    qint64 m_streamedBytes = 0;
};

} // namespace tamro::test
