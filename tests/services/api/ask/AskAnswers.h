#pragma once

// Hand-made Ask panel answers, and the parsed conversations the wire package
// makes of them.

#include "AskFixtures.h"

#include <quorvel/YouTubeAskParser.h>
#include <quorvel/YouTubeAskWireDecoder.h>

#include <QByteArrayList>

namespace askanswers {

// The meta-object compiler reads raw string literals as plain ones.
#ifndef Q_MOC_RUN
inline QByteArray textMessage(const QByteArray &text)
{
    return R"({"youChatTextMessageViewModel":{"text":{"content":")" + text + R"("}}})";
}

// An answer with the given messages, chips (label and token) and, when
// `freeTextToken` is not empty, a command for typed questions.
inline QByteArray answer(const QByteArrayList &messages, const QList<QPair<QByteArray, QByteArray>> &chips = {},
                         const QByteArray &freeTextToken = {})
{
    QByteArrayList items;
    for (const QByteArray &message : messages)
        items << textMessage(message);
    if (!chips.isEmpty() || !freeTextToken.isEmpty()) {
        QByteArrayList chipItems;
        for (const auto &[label, token] : chips)
            chipItems << askfixtures::chip(label, token);
        QByteArray item = R"({"youChatItemViewModel":{)";
        if (!chipItems.isEmpty())
            item += R"("chipsData":)" + askfixtures::chipsData(chipItems.join(',')) + ",";
        if (!freeTextToken.isEmpty())
            item += R"("sendUserQueryCommand":)" + askfixtures::freeTextCommand(freeTextToken) + ",";
        item.chop(1);
        item += "}}";
        items << item;
    }
    return R"({"onResponseReceivedCommands":[{"appendContinuationItemsAction":{"continuationItems":[)"
        + items.join(',') + "]}}]}";
}
#endif

inline quorvel::YouTubeAskParsedConversation parsed(const QByteArray &body)
{
    return quorvel::YouTubeAskParser::parseConversation(quorvel::YouTubeAskWireDecoder::decode(body));
}

} // namespace askanswers
