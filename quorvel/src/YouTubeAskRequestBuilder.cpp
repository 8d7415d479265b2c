#include <quorvel/YouTubeAskRequestBuilder.h>

#include <quorvel/QuorvelError.h>
#include <quorvel/YouTubeAskLimits.h>

#include "TextMetrics.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace quorvel {

namespace requestbuilder {

constexpr QByteArrayView clientMessageIDPrefix("youchat-");
constexpr qsizetype maximumClientMessageIDBytes = 64;

bool isValidClientMessageID(const QString &identifier)
{
    const QByteArray bytes = identifier.toUtf8();
    if (bytes.size() > maximumClientMessageIDBytes || bytes.size() <= clientMessageIDPrefix.size()
        || !bytes.startsWith(clientMessageIDPrefix)) {
        return false;
    }
    for (qsizetype i = clientMessageIDPrefix.size(); i < bytes.size(); ++i) {
        if (bytes[i] < '0' || bytes[i] > '9') {
            return false;
        }
    }
    return true;
}

QByteArray encode(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace requestbuilder

QByteArray YouTubeAskRequestBuilder::makePanelBootstrapBody(const YouTubeAskOpaqueCommand &command)
{
    return requestbuilder::encode(QJsonObject{{QStringLiteral("continuation"), command.continuation()}});
}

QByteArray YouTubeAskRequestBuilder::makeDirectChipBody(const YouTubeAskOpaqueCommand &command,
                                                        const QString &clientMessageID)
{
    if (!requestbuilder::isValidClientMessageID(clientMessageID)) {
        throw QuorvelError(QuorvelError::invalidClientMessageID);
    }
    const QJsonObject inputComposerFormData{{QStringLiteral("clientMessageId"), clientMessageID}};
    const QJsonObject formData{{QStringLiteral("inputComposerFormData"), inputComposerFormData}};
    return requestbuilder::encode(QJsonObject{
        {QStringLiteral("continuation"), command.continuation()},
        {QStringLiteral("formData"), formData},
    });
}

QByteArray YouTubeAskRequestBuilder::makeFreeTextBody(const YouTubeAskOpaqueCommand &command,
                                                      const QString &clientMessageID, const QString &userInputText,
                                                      qint64 playerOffsetMilliseconds)
{
    if (!requestbuilder::isValidClientMessageID(clientMessageID)) {
        throw QuorvelError(QuorvelError::invalidClientMessageID);
    }
    const QString question = detail::trimmedWhitespaceAndNewlines(userInputText);
    if (question.isEmpty() || detail::exceedsGraphemes(question, YouTubeAskLimits::maximumUserInputCharacters)
        || qint64(question.toUtf8().size()) > YouTubeAskLimits::maximumUserInputBytes) {
        throw QuorvelError(QuorvelError::invalidUserInput);
    }
    if (!command.clickTrackingParams()) {
        throw QuorvelError(QuorvelError::missingFreeTextCommandContext);
    }
    const QJsonObject inputComposerFormData{
        {QStringLiteral("clientMessageId"), clientMessageID},
        {QStringLiteral("playerOffsetMs"), QString::number(std::max<qint64>(playerOffsetMilliseconds, 0))},
        {QStringLiteral("userInputText"), question},
    };
    const QJsonObject formData{{QStringLiteral("inputComposerFormData"), inputComposerFormData}};
    QByteArray body = requestbuilder::encode(QJsonObject{
        {QStringLiteral("continuation"), command.continuation()},
        {QStringLiteral("formData"), formData},
    });
    validateRequestBodySize(body);
    return body;
}

QByteArray YouTubeAskRequestBuilder::makeFreeTextClickTrackingContext(const YouTubeAskOpaqueCommand &command)
{
    if (!command.clickTrackingParams()) {
        throw QuorvelError(QuorvelError::missingFreeTextCommandContext);
    }
    const QJsonObject clickTracking{{QStringLiteral("clickTrackingParams"), *command.clickTrackingParams()}};
    return requestbuilder::encode(QJsonObject{{QStringLiteral("clickTracking"), clickTracking}});
}

void YouTubeAskRequestBuilder::validateRequestBodySize(QByteArrayView body)
{
    if (qint64(body.size()) > YouTubeAskLimits::maximumRequestBodyBytes) {
        throw QuorvelError(QuorvelError::requestTooLarge);
    }
}

} // namespace quorvel
