#pragma once

// A local chat-model server on the loopback fixture server: its model list
// and streamed chat answers, as the model server backend reads them.

#include "platform/ai/LoopbackLanguageModelBackend.h"
#include "support/FixtureServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace tamro::test {

// The backend's options for a row about what the server answers, not about
// the probe's time limit: the probe waits for however long the connection
// takes.
inline LoopbackLanguageModelBackend::Options patientProbe(LoopbackLanguageModelBackend::Options options = {})
{
    options.probeTimeout = std::chrono::minutes(1);
    return options;
}

// The server lists `model` as its one model.
inline void serveModelList(FixtureServer &server, const QString &model = QStringLiteral("local-model"))
{
    const QJsonObject entry{{QStringLiteral("id"), model}, {QStringLiteral("object"), QStringLiteral("model")}};
    const QJsonObject list{{QStringLiteral("object"), QStringLiteral("list")}, {QStringLiteral("data"), QJsonArray{entry}}};
    server.setResponse(QStringLiteral("/v1/models"), FixtureResponse::json(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}

// One streamed chat answer: each piece of text as its own event, then the
// finish reason and the end marker, all in one write.
inline FixtureResponse chatStream(const QStringList &pieces, const QString &finishReason = QStringLiteral("stop"))
{
    const auto event = [](const QJsonObject &delta, const QJsonValue &finish) {
        const QJsonObject choice{{QStringLiteral("index"), 0}, {QStringLiteral("delta"), delta},
                                 {QStringLiteral("finish_reason"), finish}};
        const QJsonObject chunk{{QStringLiteral("object"), QStringLiteral("chat.completion.chunk")},
                                {QStringLiteral("choices"), QJsonArray{choice}}};
        return "data: " + QJsonDocument(chunk).toJson(QJsonDocument::Compact) + "\n\n";
    };
    FixtureResponse response;
    for (const QString &piece : pieces)
        response.body += event({{QStringLiteral("content"), piece}}, QJsonValue());
    response.body += event({}, finishReason) + "data: [DONE]\n\n";
    response.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/event-stream")));
    response.framing = FixtureResponse::Framing::untilClose;
    return response;
}

// The chat answers, one per request in order.
inline void enqueueChatAnswer(FixtureServer &server, const FixtureResponse &answer)
{
    server.enqueueResponse(QStringLiteral("/v1/chat/completions"), answer);
}

} // namespace tamro::test
