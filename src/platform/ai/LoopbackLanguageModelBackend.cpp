/*
 * Streams answers from a chat-completions server on this machine's loopback interface.
 * setServerURL() checks the address and resets what was known about the server; availability()
 * returns the cached state and starts a probe when that is stale. A probe asks for the model list
 * and keeps the first model's id, which streamResponse() puts into its request. Each answer is
 * then run by a ChatExchange that lives on its network reply, decodes the event lines and feeds
 * the writer. m_generation goes up with each address change, so that a late probe result for an
 * earlier address is recognised and dropped.
 */
#include "platform/ai/LoopbackLanguageModelBackend.h"

#include "async/AnswerSizeGuard.h"
#include "async/DiagnosticsLogger.h"
#include "async/NetworkAwait.h"
#include "platform/ai/GenerationError.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <cmath>

namespace tamro {

namespace {

LanguageModelAvailability refusedAddress()
{
    // The pane reads the key; the field says why the address was refused.
    return LanguageModelAvailability::notSetUp();
}

// Redirects are not followed, since one could lead to a host that loopbackServerURL() never
// checked; a 3xx status then reaches the callers as a failure. Bypassing the cache makes each
// probe see the server's present model list.
QNetworkRequest loopbackRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return request;
}

// Goes by wording, in any letter case, so an error code such as "context_length_exceeded" matches
// as well as a sentence about the context window.
bool mentionsContextLength(QByteArrayView text)
{
    const QByteArray lower = text.toByteArray().toLower();
    return lower.contains("context_length") || lower.contains("context length") || lower.contains("context window")
        || lower.contains("maximum context");
}

// Whether a whole answer has the shape its schema asks for; strict, as the
// server was told to be.
bool conforms(const GeneratedContent &value, const GenerationSchema &schema)
{
    switch (schema.kind()) {
    case GenerationSchema::Kind::string:
        return value.kind() == GeneratedContent::Kind::string;
    case GenerationSchema::Kind::choice:
        return value.kind() == GeneratedContent::Kind::string && schema.choices().contains(value.stringValue());
    // JSON has a single number type, so 3.0 passes as an integer and 3.5 does not. The finite test
    // is needed because an infinity equals its own truncation.
    case GenerationSchema::Kind::integer:
        return value.kind() == GeneratedContent::Kind::number && std::isfinite(value.numberValue())
            && std::trunc(value.numberValue()) == value.numberValue();
    case GenerationSchema::Kind::array: {
        if (value.kind() != GeneratedContent::Kind::array)
            return false;
        const GenerationSchema items = schema.items();
        for (const GeneratedContent &element : value.elements()) {
            if (!conforms(element, items))
                return false;
        }
        return true;
    }
    case GenerationSchema::Kind::structure: {
        if (value.kind() != GeneratedContent::Kind::structure)
            return false;
        for (const GenerationSchemaProperty &property : schema.properties()) {
            const GeneratedContent *present = value.property(property.name);
            // A property that is missing and one written as null are treated alike: fine when
            // optional, a failure when required.
            if (!present || present->kind() == GeneratedContent::Kind::null) {
                if (!property.isOptional)
                    return false;
                continue;
            }
            if (!conforms(*present, property.type))
                return false;
        }
        // Matches the additionalProperties false that the schema's JSON text declares: one key the
        // schema does not name fails the whole value.
        for (const GeneratedProperty &written : value.properties()) {
            bool known = false;
            for (const GenerationSchemaProperty &property : schema.properties())
                known = known || property.name == written.first;
            if (!known)
                return false;
        }
        return true;
    }
    }
    return false;
}

// The body is built from ordered GeneratedContent lists and not from QJsonObject, which sorts its
// keys and would lose the schema's property order.
QByteArray chatBody(const QString &model, const LanguageModelRequest &request)
{
    QString system = request.instructions;
    // The schema text joins the instructions in a single system message, after a blank line. With
    // no instructions the message is the schema text alone, and with neither there is no system
    // message.
    if (request.schema && request.includeSchemaInPrompt) {
        if (!system.isEmpty())
            system += QStringLiteral("\n\n");
        system += QStringLiteral("Answer with JSON that follows this schema:\n")
            + QString::fromUtf8(request.schema->toJson());
    }
    QList<GeneratedContent> messages;
    if (!system.isEmpty()) {
        messages.append(GeneratedContent::structure(
            {{QStringLiteral("role"), QStringLiteral("system")}, {QStringLiteral("content"), system}}));
    }
    messages.append(GeneratedContent::structure(
        {{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), request.prompt}}));
    QList<GeneratedProperty> body;
    // The id is empty until a probe has found a model; the key is then left out instead of being
    // sent empty.
    if (!model.isEmpty())
        body.append({QStringLiteral("model"), model});
    body.append({QStringLiteral("stream"), GeneratedContent::boolean(true)});
    body.append({QStringLiteral("messages"), GeneratedContent(messages)});
    if (request.schema) {
        // The schema goes out as built: its property order steers the model.
        const QString name = request.schema->typeName().isEmpty() ? QStringLiteral("response")
                                                                  : request.schema->typeName();
        body.append({QStringLiteral("response_format"),
                     GeneratedContent::structure(
                         {{QStringLiteral("type"), QStringLiteral("json_schema")},
                          {QStringLiteral("json_schema"),
                           GeneratedContent::structure({{QStringLiteral("name"), name},
                                                        {QStringLiteral("strict"), GeneratedContent::boolean(true)},
                                                        {QStringLiteral("schema"), request.schema->jsonSchema()}})}})});
    }
    return GeneratedContent::structure(body).toJson();
}

// One streamed chat completion: reads the server's events into the writer
// and ends it with the answer or a generation error. Lives on the reply.
class ChatExchange : public QObject
{
public:
    // Being a child of the reply, the exchange is destroyed with it, so nobody else has to delete
    // it and m_reply stays valid for the slots.
    ChatExchange(QNetworkReply *reply, LanguageModelResponseWriter writer, std::optional<GenerationSchema> schema,
                 qint64 maximumAnswerBytes, std::function<void()> onRefused)
        : QObject(reply)
        , m_reply(reply)
        , m_writer(std::move(writer))
        , m_schema(std::move(schema))
        , m_maximumAnswerBytes(maximumAnswerBytes)
        , m_onRefused(std::move(onRefused))
        , m_sizeGuard(reply, LoopbackLanguageModelBackend::streamSizeLimit(maximumAnswerBytes),
                      AnswerSizeGuard::Reading::byCaller)
    {
        // The stream's state keeps this callback and may outlast the reply, hence the QPointer.
        // The state has ended before the callback runs, so the finish() set off by abort() returns
        // without reporting anything.
        m_writer.setOnCancel([reply = QPointer<QNetworkReply>(reply)] {
            if (reply)
                reply->abort();
        });
        connect(reply, &QNetworkReply::readyRead, this, &ChatExchange::read);
        connect(reply, &QNetworkReply::finished, this, &ChatExchange::finish);
    }

    // After a normal end this changes nothing, as the writer drops a second end.
    ~ChatExchange() override
    {
        // The manager went first: whoever reads the answer is told.
        m_writer.fail(CancellationError());
    }

private:
    // Gives 0 while no response header has arrived, or when the connection failed before one did;
    // that is why callers test for 0 before they compare ranges.
    int status() const { return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

    // The writer is ended before the abort. abort() makes the reply emit finished(), and finish()
    // would otherwise see a live writer and could report a broken-off answer instead of this
    // error.
    void fail(GenerationError::Kind kind, const QString &detail)
    {
        m_writer.fail(GenerationError(kind, detail));
        m_reply->abort();
    }

    void read()
    {
        if (m_writer.hasEnded())
            return;
        const int code = status();
        if (code != 0 && (code < 200 || code >= 300)) {
            // An error's body is kept (bounded) to tell a context error apart.
            m_errorBody += m_reply->read(64 * 1024 - m_errorBody.size());
            // Throws away what exceeds the 64 KiB kept: with 60 KiB already stored, the read above
            // takes at most 4 KiB more and this drops the remainder.
            m_reply->readAll();
            return;
        }
        if (m_sizeGuard.tooLarge())
            return failTooLong();
        // Network pieces can end anywhere, even inside a UTF-8 character, so the tail after the
        // last newline waits in m_buffer and only whole lines are decoded.
        m_buffer += m_reply->readAll();
        QByteArray batch;
        // The lines are taken in one pass and their bytes dropped once: a
        // piece of many short lines costs no more than one line.
        qsizetype start = 0;
        qsizetype lineEnd = 0;
        while ((lineEnd = m_buffer.indexOf('\n', start)) >= 0) {
            QByteArrayView line(m_buffer.constData() + start, lineEnd - start);
            start = lineEnd + 1;
            // Lines may end in "\r\n" as well as in "\n".
            if (line.endsWith('\r'))
                line.chop(1);
            // Blank separator lines, comments and other event fields such as "event:" carry no
            // answer text and are skipped.
            if (!line.startsWith("data:"))
                continue;
            // On false the writer has already been ended with an error, so the text gathered in
            // batch is dropped with it.
            if (!readEvent(line.sliced(5).trimmed().toByteArray(), batch))
                return;
        }
        // Keeps only the unfinished line: for "data: a\ndata: b" start is 8, and "data: b" waits
        // for its newline.
        m_buffer.remove(0, start);
        // One snapshot per read, not per token: each snapshot reads all the
        // text so far.
        if (!batch.isEmpty())
            m_writer.append(batch);
    }

    // False once the answer has ended.
    bool readEvent(const QByteArray &payload, QByteArray &batch)
    {
        // Only notes that the answer is complete. Returning true lets read() still deliver the
        // text in batch; the writer is ended in finish(), once the reply closes.
        if (payload == "[DONE]") {
            m_done = true;
            return true;
        }
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(payload, &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
            fail(GenerationError::Kind::decodingFailure, QStringLiteral("The server sent an event that is not JSON"));
            return false;
        }
        const QJsonObject object = document.object();
        // Once streaming has begun the HTTP status is already sent, so a later failure can only
        // arrive as an event like this one.
        if (object.contains(QLatin1String("error"))) {
            const QByteArray error = QJsonDocument(object.value(QLatin1String("error")).toObject()).toJson();
            fail(mentionsContextLength(error) ? GenerationError::Kind::exceededContextWindowSize
                                              : GenerationError::Kind::other,
                 QStringLiteral("The server reported an error mid-answer"));
            return false;
        }
        // Missing keys and an empty choices array turn into empty values in Qt's JSON classes, so
        // an event without a choice, such as one with usage figures only, passes through without
        // effect.
        const QJsonObject choice = object.value(QLatin1String("choices")).toArray().at(0).toObject();
        const QJsonObject delta = choice.value(QLatin1String("delta")).toObject();
        if (!delta.value(QLatin1String("refusal")).toString().isEmpty()) {
            fail(GenerationError::Kind::refusal, QStringLiteral("The model refused"));
            return false;
        }
        const QString content = delta.value(QLatin1String("content")).toString();
        if (!content.isEmpty()) {
            const QByteArray bytes = content.toUtf8();
            // Counts UTF-8 bytes, not characters, so "é" adds 2. An answer of exactly the maximum
            // is accepted; the piece that goes over it is not added.
            m_answerBytes += bytes.size();
            if (m_answerBytes > m_maximumAnswerBytes) {
                fail(GenerationError::Kind::decodingFailure, QStringLiteral("The answer is too long"));
                return false;
            }
            m_answer += bytes;
            batch += bytes;
        }
        const QString finishReason = choice.value(QLatin1String("finish_reason")).toString();
        // A cut-off answer is an error even if its text so far would parse, so a consumer never
        // takes it for a whole one.
        if (finishReason == QLatin1String("length")) {
            fail(GenerationError::Kind::exceededContextWindowSize, QStringLiteral("The answer ran out of room"));
            return false;
        }
        if (finishReason == QLatin1String("content_filter")) {
            fail(GenerationError::Kind::refusal, QStringLiteral("The answer was filtered"));
            return false;
        }
        // Any other reason, such as "stop", means that the model is done. Like "[DONE]" it ends
        // nothing yet.
        if (!finishReason.isEmpty())
            m_done = true;
        return true;
    }

    // This concerns the stream as the server sends it, against the guard's cap; the limit on the
    // decoded answer text is enforced separately in readEvent().
    void failTooLong()
    {
        qCWarning(lcAI, "Model server's stream is %s",
                  qUtf8Printable(AnswerSizeGuard::describe(m_sizeGuard.cap())));
        fail(GenerationError::Kind::decodingFailure, QStringLiteral("The server's stream is too long"));
    }

    // Runs once the reply is over and settles how the answer ends. Bytes that are still unread are
    // taken first, as they may hold the last text or an error event.
    void finish()
    {
        if (!m_writer.hasEnded())
            read();
        // True after a cancel, after an earlier failure, or when the read just above ended the
        // answer.
        if (m_writer.hasEnded())
            return;
        if (m_sizeGuard.tooLarge())
            return failTooLong();
        const int code = status();
        if (m_reply->error() == QNetworkReply::ConnectionRefusedError) {
            m_writer.fail(GenerationError(GenerationError::Kind::assetsUnavailable,
                                          QStringLiteral("The model server refused the connection")));
            // The writer is failed first. The callback then makes the cached availability stale,
            // so the next availability() call asks the server again.
            if (m_onRefused)
                m_onRefused();
            return;
        }
        // The status tests come before the general error test because Qt also reports HTTP error
        // statuses through error(); in the other order these would all be called broken off.
        if (code == 429)
            return m_writer.fail(GenerationError(GenerationError::Kind::rateLimited, QStringLiteral("HTTP 429")));
        if (code == 503)
            return m_writer.fail(GenerationError(GenerationError::Kind::concurrentRequests, QStringLiteral("HTTP 503")));
        // Redirects land here too, since they are not followed.
        if (code != 0 && (code < 200 || code >= 300)) {
            const auto kind = mentionsContextLength(m_errorBody) ? GenerationError::Kind::exceededContextWindowSize
                                                                 : GenerationError::Kind::other;
            return m_writer.fail(GenerationError(kind, QStringLiteral("HTTP %1").arg(code)));
        }
        // A connection that drops after "[DONE]" or a finish reason has lost nothing, so such an
        // answer still counts.
        if (m_reply->error() != QNetworkReply::NoError && !m_done) {
            return m_writer.fail(
                GenerationError(GenerationError::Kind::other, QStringLiteral("The model server's answer broke off")));
        }
        // For free text the last snapshot is the whole answer as one string value, an empty string
        // if the server sent no text.
        if (!m_schema) {
            m_writer.yield(GeneratedContent(QString::fromUtf8(m_answer)));
            return m_writer.finish();
        }
        // Snapshots were handed out while the text was still partial, so the schema can only be
        // checked on the whole. If the check fails, the reader first gets the snapshots still
        // queued and then the error.
        try {
            const GeneratedContent whole = GeneratedContent::fromJson(m_answer);
            if (!conforms(whole, *m_schema)) {
                return m_writer.fail(
                    GenerationError::decodingFailure(QStringLiteral("The answer does not follow the schema")));
            }
        } catch (const GenerationError &error) {
            return m_writer.fail(error);
        }
        m_writer.finish();
    }

    QNetworkReply *m_reply;
    LanguageModelResponseWriter m_writer;
    std::optional<GenerationSchema> m_schema;
    qint64 m_maximumAnswerBytes;
    std::function<void()> m_onRefused;
    AnswerSizeGuard m_sizeGuard;
    QByteArray m_buffer;
    QByteArray m_errorBody;
    // The whole answer so far, kept beside the writer's snapshots for the final check in finish().
    QByteArray m_answer;
    qint64 m_answerBytes = 0;
    bool m_done = false;
};

// Outside the coroutine: a logging category's local type may not live in a
// coroutine frame.
void logOversizedModelList()
{
    qCWarning(lcAI, "Model server's model list is %s",
              qUtf8Printable(AnswerSizeGuard::describe(LoopbackLanguageModelBackend::modelListSizeLimit)));
}

} // namespace

// Returns a base address made of scheme, literal loopback host, port and path prefix, or nothing,
// with the reason in error if the caller passed one. error is not touched on success.
std::optional<QUrl> LoopbackLanguageModelBackend::loopbackServerURL(const QString &text, QString *error)
{
    auto refuse = [error](const QString &why) -> std::optional<QUrl> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    // Without a scheme, "localhost:8080" parses as scheme "localhost" with no host, so it is
    // refused here.
    if (!url.isValid() || url.host().isEmpty())
        return refuse(QCoreApplication::translate("LoopbackLanguageModelBackend", "not a web address"));
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return refuse(QCoreApplication::translate("LoopbackLanguageModelBackend", "only http and https addresses are used"));
    // The base is rebuilt below from scheme, host, port and path alone, so these parts would
    // otherwise vanish without a word to the user.
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return refuse(QCoreApplication::translate("LoopbackLanguageModelBackend", "the address carries more than a host, port and path"));
    QString host = url.host();
    // The one name accepted is swapped for its literal address, so it is never looked up.
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        host = QStringLiteral("127.0.0.1");
    QHostAddress address;
    // Only literal addresses: a name would have to be resolved.
    if (!address.setAddress(host) || !address.isLoopback())
        return refuse(QCoreApplication::translate("LoopbackLanguageModelBackend", "only this machine's loopback addresses are used"));
    QUrl base;
    base.setScheme(scheme);
    base.setHost(address.toString());
    // port() is -1 when none was given, which setPort() takes as unset, leaving the scheme's
    // default.
    base.setPort(url.port());
    QString path = url.path();
    // Slashes go first so that "/v1/" is recognised as "/v1" and ends up empty; "/api/v1/" becomes
    // "/api". endpoint() and runProbe() add "/v1/..." themselves and would double it otherwise.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // Servers are often given with their API's version folder.
    if (path.endsWith(QLatin1String("/v1")))
        path.chop(3);
    base.setPath(path);
    return base;
}

LoopbackLanguageModelBackend::LoopbackLanguageModelBackend(const QString &serverURL, Options options, QObject *parent)
    : LanguageModelBackend(parent)
    , m_options(options)
{
    // Never through a proxy: the text stays on this machine.
    m_network.setProxy(QNetworkProxy::NoProxy);
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // Signals emitted from here reach nobody, as nothing can be connected yet; read availability()
    // after construction.
    setServerURL(serverURL);
}

void LoopbackLanguageModelBackend::setServerURL(const QString &text)
{
    // Raised before anything else changes, so a probe still under way finds its number outdated
    // and drops its result. Answers already streaming are not touched and run to their end.
    ++m_generation;
    m_serverURLText = text.trimmed();
    m_serverURLError.clear();
    m_modelId.clear();
    m_probedAt.reset();
    m_base.reset();
    if (m_serverURLText.isEmpty()) {
        setAvailability(LanguageModelAvailability::notSetUp());
    } else if (std::optional<QUrl> base = loopbackServerURL(m_serverURLText, &m_serverURLError)) {
        // Set before the availability is announced: a listener that calls availability() from the
        // signal needs the new base to start a probe.
        m_base = std::move(base);
        setAvailability({false, QStringLiteral("modelNotReady: waiting for the server's answer")});
    } else {
        qCWarning(lcAI) << "Model server address refused:" << m_serverURLError;
        setAvailability(refusedAddress());
    }
    emit serverURLChanged();
}

// Never waits: it returns the cached value even when that is stale, and a probe started here
// reports through availabilityChanged().
LanguageModelAvailability LoopbackLanguageModelBackend::availability() const
{
    if (m_base) {
        const bool stale = !m_probedAt || std::chrono::steady_clock::now() - *m_probedAt >= m_options.staleAfter;
        if (stale)
            startBackgroundProbe();
    }
    return m_availability;
}

void LoopbackLanguageModelBackend::setAvailability(const LanguageModelAvailability &availability)
{
    if (m_availability == availability)
        return;
    // Stored before the signal, so that listeners reading it back get the new value.
    m_availability = availability;
    emit availabilityChanged();
}

void LoopbackLanguageModelBackend::startBackgroundProbe() const
{
    // One probe at a time. If the running one belongs to an earlier address its result is dropped
    // and m_probedAt stays unset, so a later availability() call starts the next.
    if (m_probe.isValid() && !m_probe.isFinished())
        return;
    auto *self = const_cast<LoopbackLanguageModelBackend *>(this);
    m_probedGeneration = m_generation;
    m_probe = spawn(runProbe(self, *m_base, m_generation));
}

// Joins a running probe of the current address instead of sending a second request, and returns at
// once when no address is set.
Task<void> LoopbackLanguageModelBackend::probe()
{
    if (!m_base)
        co_return;
    // A probe of an earlier address is still running: it will be dropped.
    if (!m_probe.isValid() || m_probe.isFinished() || m_probedGeneration != m_generation) {
        m_probedGeneration = m_generation;
        m_probe = spawn(runProbe(this, *m_base, m_generation));
    }
    // A copy, because another call may replace m_probe while this one is suspended.
    const TaskHandle<void> probe = m_probe;
    co_await awaitUnlessCancelled(probe);
}

// Needs m_base to be set. The base path has no trailing slash, so a prefix "/api" gives
// "/api/v1/chat/completions".
QUrl LoopbackLanguageModelBackend::endpoint(const QString &path) const
{
    QUrl url = *m_base;
    url.setPath(url.path() + path);
    return url;
}

// Takes its arguments by value and the backend through a QPointer, because the backend may be
// destroyed or given another address while this is suspended.
Task<void> LoopbackLanguageModelBackend::runProbe(QPointer<LoopbackLanguageModelBackend> self, QUrl base,
                                                  quint64 generation)
{
    if (!self)
        co_return;
    QUrl url = base;
    url.setPath(url.path() + QStringLiteral("/v1/models"));
    QNetworkRequest request = loopbackRequest(url);
    request.setTransferTimeout(int(self->m_options.probeTimeout.count()));
    OwnedReply reply(self->m_network.get(request));
    // The reply can be destroyed while this waits, for instance along with the network manager, so
    // it is looked at afterwards only through this guard.
    QPointer<QNetworkReply> guard = reply.get();
    AnswerSizeGuard sizeGuard(reply.get(), modelListSizeLimit);
    try {
        co_await awaitReply(reply.get());
    } catch (const CancellationError &) {
        // A cancelled probe leaves the cached availability and its time as they were.
        co_return;
    }
    // Nothing of the backend may be touched before this test. The generation check keeps an
    // earlier server's models from being recorded for the new address.
    if (!self || !guard || self->m_generation != generation)
        co_return;
    // Failures are timed as well, so that availability() does not ask a silent server again on
    // every call.
    self->m_probedAt = std::chrono::steady_clock::now();
    if (sizeGuard.tooLarge()) {
        logOversizedModelList();
        self->m_modelId.clear();
        self->setAvailability(LanguageModelAvailability::notAnswering());
        co_return;
    }
    const int status = guard->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A redirect is no network error when it is not followed, so the status has to be tested as
    // well.
    if (guard->error() != QNetworkReply::NoError || status != 200) {
        qCInfo(lcAI, "Model server did not answer its model list (error %d, HTTP %d)", int(guard->error()), status);
        self->m_modelId.clear();
        self->setAvailability(LanguageModelAvailability::notAnswering());
        co_return;
    }
    // Expects {"data":[{"id":"..."}]} and uses the first entry. Text that is not JSON, or has
    // another shape, ends as an empty id and is reported as no model.
    const QJsonArray models =
        QJsonDocument::fromJson(sizeGuard.takeBody()).object().value(QLatin1String("data")).toArray();
    const QString model = models.at(0).toObject().value(QLatin1String("id")).toString();
    if (model.isEmpty()) {
        qCInfo(lcAI) << "Model server lists no model";
        self->m_modelId.clear();
        self->setAvailability({false, QStringLiteral("modelNotReady: the server lists no model")});
        co_return;
    }
    // Stored before the availability changes, so that a request sent from the signal already names
    // the model.
    self->m_modelId = model;
    self->setAvailability(LanguageModelAvailability::available());
}

// Needs only an address, not a successful probe: a server that is down shows up as an error when
// the stream is read.
LanguageModelResponseStream LoopbackLanguageModelBackend::streamResponse(const LanguageModelRequest &request)
{
    if (!m_base) {
        return LanguageModelResponseStream::failed(std::make_exception_ptr(
            GenerationError(GenerationError::Kind::assetsUnavailable, QStringLiteral("No model server is set up"))));
    }
    QNetworkRequest post = loopbackRequest(endpoint(QStringLiteral("/v1/chat/completions")));
    post.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    post.setRawHeader("Accept", "text/event-stream");
    QNetworkReply *reply = m_network.post(post, chatBody(m_modelId, request));
    auto [stream, writer] = LanguageModelResponseStream::make();
    QPointer<LoopbackLanguageModelBackend> self = this;
    // A refused connection makes the cached availability stale.
    new ChatExchange(reply, std::move(writer), request.schema, m_options.maximumAnswerBytes, [self] {
        if (self)
            self->m_probedAt.reset();
    });
    // Deleting the reply also deletes the ChatExchange. This is connected after the exchange's own
    // finish slot and takes effect later in the event loop, so the answer has been ended by then.
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    // The explicit move is needed: a structured binding is not moved implicitly on return, and the
    // stream cannot be copied.
    return std::move(stream);
}

} // namespace tamro
