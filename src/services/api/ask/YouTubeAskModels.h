#pragma once

// The application's Ask values that a watch page hands to the conversation:
// the account binding, the suggestion chips with their hidden commands, the
// identity a conversation is bound to and the bootstrap itself. Plain values;
// the ones that carry account identity or service tokens never print their
// content.

#include <quorvel/YouTubeAskOpaqueCommand.h>

#include <QList>
#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <optional>

QT_BEGIN_NAMESPACE
class QDebug;
QT_END_NAMESPACE

namespace tamro {

using quorvel::YouTubeAskOpaqueCommand;

// The account scope Ask requests are bound to.
struct YouTubeAskAccountBinding
{
    QString scopeID;

    static QString description();

    friend bool operator==(const YouTubeAskAccountBinding &, const YouTubeAskAccountBinding &) = default;
};

inline constexpr char redactedAccountBindingText[] = "<redacted YouTube Ask account binding>";
QDebug operator<<(QDebug debug, const YouTubeAskAccountBinding &binding);

// A chip the user may tap.
struct YouTubeAskSuggestion
{
    struct ID
    {
        QUuid rawValue;

        static ID make() { return ID{QUuid::createUuid()}; }

        friend bool operator==(const ID &, const ID &) = default;
    };

    ID id;
    QString text;

    friend bool operator==(const YouTubeAskSuggestion &, const YouTubeAskSuggestion &) = default;
};

size_t qHash(const YouTubeAskSuggestion::ID &id, size_t seed = 0) noexcept;

// A chip together with the command that sends it.
struct YouTubeAskSuggestionState
{
    YouTubeAskSuggestion visible;
    YouTubeAskOpaqueCommand command;

    friend bool operator==(const YouTubeAskSuggestionState &, const YouTubeAskSuggestionState &) = default;
};

// Who started a conversation and how far it got: checked against a fresh
// identity before every request so a stale conversation is refused.
struct YouTubeAskBindingState
{
    QString videoID;
    quint64 authenticationGeneration = 0;
    YouTubeAskAccountBinding accountBinding;
    quint64 clientGeneration = 0;
    QUuid conversationID;
    // Completed request exchanges; 0 for a fresh bootstrap.
    quint64 revision = 0;

    friend bool operator==(const YouTubeAskBindingState &, const YouTubeAskBindingState &) = default;
};

// The Ask entry point of one watch page.
struct YouTubeAskBootstrap
{
    QString videoID;
    QList<YouTubeAskSuggestion> suggestions;
    std::optional<YouTubeAskOpaqueCommand> panelCommand;
    std::optional<YouTubeAskOpaqueCommand> freeTextCommand;
    // In the order of `suggestions`.
    QList<YouTubeAskSuggestionState> suggestionStates;
    YouTubeAskBindingState binding;

    static QString description();

    friend bool operator==(const YouTubeAskBootstrap &, const YouTubeAskBootstrap &) = default;
};

inline constexpr char redactedBootstrapText[] = "<redacted YouTube Ask bootstrap>";
QDebug operator<<(QDebug debug, const YouTubeAskBootstrap &bootstrap);

} // namespace tamro
