/*
 * Two chains of rules map a snapshot of the conversation to a focus target and a scroll target.
 * The first rule that matches wins, so the order of the checks is their priority. key() then turns
 * either result into a string made of the kind and, where there is one, the id.
 */
#include "AskPanelTargets.h"

namespace tamro::AskPanelTargets {

namespace {

// Callers dereference firstSuggestionID once this returns true, so the has_value() test must stay
// part of it.
bool offersChips(const AskPanelState &state)
{
    return !state.requiresNewChat && state.firstSuggestionID.has_value();
}

} // namespace

std::optional<AskFocusTarget> preferredFocus(const AskPanelState &state)
{
    using Kind = AskFocusTarget::Kind;
    if (state.acceptsFreeTextInput)
        return AskFocusTarget{Kind::input, {}};
    // Stands before the error check, so an error in a started conversation does not pull the focus
    // to the close button.
    if (state.hasStarted)
        return std::nullopt;
    if (state.hasError || !state.isIdle)
        return AskFocusTarget{Kind::close, {}};
    if (offersChips(state))
        return AskFocusTarget{Kind::suggestion, *state.firstSuggestionID};
    if (state.isAvailable && state.requiresNewChat)
        return AskFocusTarget{Kind::newChat, {}};
    return AskFocusTarget{Kind::close, {}};
}

std::optional<AskScrollTarget> preferredScroll(const AskPanelState &state)
{
    using Kind = AskScrollTarget::Kind;
    if (state.hasError || !state.isIdle)
        return AskScrollTarget{Kind::status, {}};
    // Before the start, chips beat the last message; afterwards the message wins and chips are the
    // fallback below. With both ids set, hasStarted false gives the suggestion and true gives the
    // message.
    if (!state.hasStarted && offersChips(state))
        return AskScrollTarget{Kind::suggestion, *state.firstSuggestionID};
    if (state.lastMessageID)
        return AskScrollTarget{Kind::message, *state.lastMessageID};
    if (offersChips(state))
        return AskScrollTarget{Kind::suggestion, *state.firstSuggestionID};
    if (state.isAvailable && (state.hasStarted || state.requiresNewChat))
        return AskScrollTarget{Kind::newChat, {}};
    return std::nullopt;
}

QString key(const std::optional<AskFocusTarget> &target)
{
    if (!target)
        return {};
    switch (target->kind) {
    case AskFocusTarget::Kind::input: return QStringLiteral("input");
    case AskFocusTarget::Kind::close: return QStringLiteral("close");
    case AskFocusTarget::Kind::newChat: return QStringLiteral("newChat");
    case AskFocusTarget::Kind::suggestion:
        return QStringLiteral("suggestion:") + target->suggestionID.toString(QUuid::WithoutBraces);
    }
    // Reached only for a value outside the enumerators; without a default label, compilers can
    // warn when a new kind is not handled.
    return {};
}

QString key(const std::optional<AskScrollTarget> &target)
{
    if (!target)
        return {};
    switch (target->kind) {
    case AskScrollTarget::Kind::status: return QStringLiteral("status");
    case AskScrollTarget::Kind::newChat: return QStringLiteral("newChat");
    case AskScrollTarget::Kind::message: return QStringLiteral("message:") + target->id.toString(QUuid::WithoutBraces);
    case AskScrollTarget::Kind::suggestion:
        return QStringLiteral("suggestion:") + target->id.toString(QUuid::WithoutBraces);
    }
    return {};
}

} // namespace tamro::AskPanelTargets
