#pragma once

#include <quorvel/YouTubeAskOpaqueCommand.h>

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

namespace quorvel {

// Builds the Ask-specific members of the three panel requests, as compact
// JSON. Every input is checked; nothing is shortened to fit.
class YouTubeAskRequestBuilder
{
public:
    static QByteArray makePanelBootstrapBody(const YouTubeAskOpaqueCommand &command);

    // Throws invalidClientMessageID.
    static QByteArray makeDirectChipBody(const YouTubeAskOpaqueCommand &command, const QString &clientMessageID);

    // Throws invalidClientMessageID, invalidUserInput, missingFreeTextCommandContext
    // or requestTooLarge, checked in that order.
    static QByteArray makeFreeTextBody(const YouTubeAskOpaqueCommand &command, const QString &clientMessageID,
                                       const QString &userInputText, qint64 playerOffsetMilliseconds);

    // Throws missingFreeTextCommandContext.
    static QByteArray makeFreeTextClickTrackingContext(const YouTubeAskOpaqueCommand &command);

    // Throws requestTooLarge above maximumRequestBodyBytes.
    static void validateRequestBodySize(QByteArrayView body);
};

} // namespace quorvel
