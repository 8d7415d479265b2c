#pragma once

#include "services/intelligence/CommandExecutor.h"
#include "services/intelligence/MusicIntent.h"

namespace tamro {

// The action of one parsed command-bar command.
enum class CommandBarAction {
    play,
    queue,
    search,
    inspectQueue,
    shuffle,
    clearQueue,
    like,
    dislike,
    skip,
    previous,
    pause,
    resume,
};

QList<CommandBarAction> allCommandBarActions();
QString rawValue(CommandBarAction action);
template<>
std::optional<CommandBarAction> fromRawValue<CommandBarAction>(QStringView raw);
GenerationSchema commandBarActionGenerationSchema();

// One natural-language command as the model parses it; an empty slot is a
// slot the user did not give.
struct CommandBarParseResult
{
    CommandBarAction action = CommandBarAction::play;
    QString subject;
    QString shuffleScope;
    QString artist;
    QString genre;
    QString mood;
    QString era;
    QString version;
    QString activity;

    static GenerationSchema generationSchema();
    GeneratedContent generatedContent() const;
    // Throws a decodingFailure GenerationError.
    static CommandBarParseResult fromGeneratedContent(const GeneratedContent &content);

    // The request of an action that needs no catalogue lookup.
    std::optional<CommandExecutor::Request> directRequest() const;
    // The music request of the actions the executor resolves as intents.
    std::optional<MusicIntent> musicIntent() const;

    struct PartiallyGenerated
    {
        GenerationID id;
        std::optional<CommandBarAction> action;
        std::optional<QString> subject;
        std::optional<QString> shuffleScope;
        std::optional<QString> artist;
        std::optional<QString> genre;
        std::optional<QString> mood;
        std::optional<QString> era;
        std::optional<QString> version;
        std::optional<QString> activity;

        static PartiallyGenerated fromGeneratedContent(const GeneratedContent &content);
        friend bool operator==(const PartiallyGenerated &, const PartiallyGenerated &) = default;
    };

    friend bool operator==(const CommandBarParseResult &, const CommandBarParseResult &) = default;
};

} // namespace tamro
