/*
 * Builds wire payloads for the parser tests by joining raw string literals with the caller's
 * bytes, the small builders nesting into larger ones: a user turn and a loading item make up a
 * click handler, a chip embeds that handler, and a chip list collects chips. Nothing is escaped,
 * so an argument must already be valid at the spot where it lands. The results stay plain text
 * until json() or a test's own helper decodes them.
 */
#pragma once

// Small hand-made Ask payloads shared by the parser tests.

#include <quorvel/YouTubeAskWireDecoder.h>

#include <QtCore/QByteArray>

namespace askfixtures {

inline quorvel::YouTubeAskJSONValue json(const QByteArray &text)
{
    // The text must hold at least one JSON value, since front() needs a root; further roots are
    // dropped.
    return quorvel::YouTubeAskWireDecoder::decode(text).roots.front();
}

inline QByteArray loadingAnimation()
{
    return R"({"lottieAnimationViewModel":{"loop":true,"trustedAnimationUrl":)"
           R"({"privateDoNotAccessOrElseTrustedResourceUrlWrappedValue":"https://s.example/loading.json"}}})";
}

inline QByteArray userTurn(const QByteArray &text)
{
    return R"({"chatUserTurnViewModel":{"backgroundStyle":"CHAT_USER_TURN_STYLE","text":")" + text + R"("}})";
}

inline QByteArray loadingItem()
{
    return R"({"chatLoadingViewModel":{"animation":)" + loadingAnimation() + R"(,"darkThemeAnimation":)"
        + loadingAnimation() + R"(,"loadingAnimationA11yLabel":"Loading","targetId":"loading-1"}})";
}

// The one click decoration a chip may carry: echo the chip as the user's turn,
// show the loading item and scroll to it.
inline QByteArray onClick(const QByteArray &contents)
{
    return R"({"clickTrackingParams":"CLICK","listMutationCommand":{"operations":{"operations":[)"
           R"({"insertItemSectionContent":{"contents":[)" + contents + R"(],)"
           R"("insertByPositionInSection":{"position":"INSERTION_POSITION_LAST","sectionTargetId":"chat"}}}],)"
           R"("scrollConfig":{"scrollToItem":{"item":{"itemTargetId":"loading-1","sectionTargetId":"chat"},)"
           R"("scrollPosition":"SCROLL_POSITION_END"}}}}})";
}

inline QByteArray standardOnClick(const QByteArray &turnText)
{
    return onClick(userTurn(turnText) + "," + loadingItem());
}

inline QByteArray chip(const QByteArray &label, const QByteArray &token)
{
    // The label goes in twice, as the visible text and as the echoed user turn, so the two match
    // by construction.
    return R"({"continuation":")" + token + R"(","text":{"content":")" + label + R"("},"onClick":)"
        + standardOnClick(label) + "}";
}

inline QByteArray chipsData(const QByteArray &chips)
{
    return R"({"chipData":[)" + chips + "]}";
}

inline QByteArray freeTextCommand(const QByteArray &token, const QByteArray &clickTracking = "CTP")
{
    return R"({"innertubeCommand":{"clickTrackingParams":")" + clickTracking
        + R"(","continuationCommand":{"request":"CONTINUATION_REQUEST_TYPE_GET_PANEL","token":")" + token + R"("}}})";
}

} // namespace askfixtures
