#pragma once

// Where the Ask panel puts keyboard focus and which row it scrolls to, from
// the conversation's state alone. Pure; the panel applies the result.

#include <QString>
#include <QUuid>

#include <optional>

namespace tamro {

struct AskPanelState
{
    bool acceptsFreeTextInput = false;
    bool hasStarted = false;
    bool hasError = false;
    bool isIdle = true;
    bool requiresNewChat = false;
    bool isAvailable = false;
    std::optional<QUuid> firstSuggestionID;
    std::optional<QUuid> lastMessageID;
};

struct AskFocusTarget
{
    enum class Kind { suggestion, input, close, newChat };
    Kind kind = Kind::close;
    QUuid suggestionID;

    friend bool operator==(const AskFocusTarget &, const AskFocusTarget &) = default;
};

struct AskScrollTarget
{
    enum class Kind { message, suggestion, status, newChat };
    Kind kind = Kind::status;
    QUuid id;

    friend bool operator==(const AskScrollTarget &, const AskScrollTarget &) = default;
};

namespace AskPanelTargets {

// None leaves the focus where it is.
std::optional<AskFocusTarget> preferredFocus(const AskPanelState &state);
std::optional<AskScrollTarget> preferredScroll(const AskPanelState &state);

// "input", "close", "newChat", "suggestion:<uuid>"; empty for none.
QString key(const std::optional<AskFocusTarget> &target);
// "status", "newChat", "message:<uuid>", "suggestion:<uuid>"; empty for none.
QString key(const std::optional<AskScrollTarget> &target);

} // namespace AskPanelTargets

} // namespace tamro
