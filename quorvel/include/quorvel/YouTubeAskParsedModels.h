/*
 * Holds what the parser read from a response, as read-only values for the application. A bootstrap
 * or a conversation gathers suggestions and optional commands, and a conversation adds its
 * messages. Private constructors with the parser as friend make it the sole source of new objects,
 * while copying stays open to everyone. The accessors return references into the object, so a
 * caller must keep it alive or copy what it needs.
 */
#pragma once

#include <quorvel/YouTubeAskOpaqueCommand.h>

#include <QtCore/QString>

#include <optional>
#include <utility>
#include <vector>

namespace quorvel {

// The name is enough for the friend declarations. The parser's header includes this one, so
// including it here would form a cycle.
class YouTubeAskParser;

// Results that leave the package. Only the parser creates them; they carry no
// identity and no equality (the application assigns ids to its own models).

class YouTubeAskParsedSuggestion
{
public:
    const QString &label() const noexcept { return m_label; }
    const YouTubeAskOpaqueCommand &command() const noexcept { return m_command; }

private:
    friend class YouTubeAskParser;
    // Arguments come by value and are moved on, so the parser can hand over its strings without a
    // copy.
    YouTubeAskParsedSuggestion(QString label, YouTubeAskOpaqueCommand command)
        : m_label(std::move(label)), m_command(std::move(command))
    {
    }
    QString m_label;
    YouTubeAskOpaqueCommand m_command;
};

// Either command can be absent and the list can be empty, each independently, so test an optional
// before reading it.
class YouTubeAskParsedBootstrap
{
public:
    const std::optional<YouTubeAskOpaqueCommand> &panelCommand() const noexcept { return m_panelCommand; }
    const std::optional<YouTubeAskOpaqueCommand> &freeTextCommand() const noexcept { return m_freeTextCommand; }
    const std::vector<YouTubeAskParsedSuggestion> &suggestions() const noexcept { return m_suggestions; }

private:
    friend class YouTubeAskParser;
    YouTubeAskParsedBootstrap(std::optional<YouTubeAskOpaqueCommand> panelCommand,
                              std::optional<YouTubeAskOpaqueCommand> freeTextCommand,
                              std::vector<YouTubeAskParsedSuggestion> suggestions)
        : m_panelCommand(std::move(panelCommand)), m_freeTextCommand(std::move(freeTextCommand)),
          m_suggestions(std::move(suggestions))
    {
    }
    std::optional<YouTubeAskOpaqueCommand> m_panelCommand;
    std::optional<YouTubeAskOpaqueCommand> m_freeTextCommand;
    std::vector<YouTubeAskParsedSuggestion> m_suggestions;
};

class YouTubeAskParsedMessage
{
public:
    const QString &text() const noexcept { return m_text; }
    // Tells a shortened text from a complete one, which the text alone doesn't show.
    bool wasTruncated() const noexcept { return m_wasTruncated; }

private:
    friend class YouTubeAskParser;
    YouTubeAskParsedMessage(QString text, bool wasTruncated) : m_text(std::move(text)), m_wasTruncated(wasTruncated) {}
    QString m_text;
    bool m_wasTruncated;
};

class YouTubeAskParsedConversation
{
public:
    const std::vector<YouTubeAskParsedMessage> &messages() const noexcept { return m_messages; }
    const std::vector<YouTubeAskParsedSuggestion> &suggestions() const noexcept { return m_suggestions; }
    // Empty when the response gave no command for a typed question; the suggestions may still be
    // there.
    const std::optional<YouTubeAskOpaqueCommand> &freeTextCommand() const noexcept { return m_freeTextCommand; }

private:
    friend class YouTubeAskParser;
    YouTubeAskParsedConversation(std::vector<YouTubeAskParsedMessage> messages,
                                 std::vector<YouTubeAskParsedSuggestion> suggestions,
                                 std::optional<YouTubeAskOpaqueCommand> freeTextCommand)
        : m_messages(std::move(messages)), m_suggestions(std::move(suggestions)),
          m_freeTextCommand(std::move(freeTextCommand))
    {
    }
    std::vector<YouTubeAskParsedMessage> m_messages;
    std::vector<YouTubeAskParsedSuggestion> m_suggestions;
    std::optional<YouTubeAskOpaqueCommand> m_freeTextCommand;
};

} // namespace quorvel
