#pragma once

#include "services/intelligence/CommandExecutor.h"

#include <optional>

namespace tamro {

// Turns command-bar text into a request without the language model: fixed
// transport, rating and queue phrases at once; queue questions recognised;
// and a rule-based fallback that maps any text to a request.
class CommandIntentParser
{
public:
    std::optional<CommandExecutor::Request> deterministicRequest(const QString &text) const;
    bool isQueueInspectionQuery(const QString &text) const;
    CommandExecutor::Request fallbackRequest(const QString &text) const;

    // The search text after an explicit search prefix ("search for ...").
    static std::optional<QString> explicitSearchQuery(const QString &text);

    // Lower-case a to z and digits, every other run a single blank, trimmed.
    static QString normalized(const QString &text);
    static std::optional<QString> queueQuery(const QString &text);
    static std::optional<QString> playbackQuery(const QString &text);
    static QString extractMoodOrGenre(const QString &text);
    static std::optional<QString> extractSimilarArtist(const QString &lowercased);
    static std::optional<QString> extractDecade(const QString &lowercased);
    static std::optional<QString> extractActivity(const QString &lowercased);
};

} // namespace tamro
