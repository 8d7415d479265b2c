#pragma once

#include "async/Task.h"
#include "platform/ai/GeneratedContent.h"
#include "platform/ai/GenerationSchema.h"
#include "services/intelligence/MusicSearchTool.h"

#include <QString>

#include <optional>

namespace tamro {

class PlayerServiceProtocol;

// Lists the play queue, the entry that owns playback marked. Main thread
// only, as the player is.
struct QueueTool
{
    struct Arguments
    {
        // Below 1: 20.
        qint64 limit = 20;

        static GenerationSchema generationSchema();
        GeneratedContent generatedContent() const;
        // `limit` is required and whole; throws a decodingFailure GenerationError.
        static Arguments fromGeneratedContent(const GeneratedContent &content);

        struct PartiallyGenerated
        {
            GenerationID id;
            std::optional<qint64> limit;

            static PartiallyGenerated fromGeneratedContent(const GeneratedContent &content);
        };
    };

    // Outlives the tool.
    PlayerServiceProtocol *playerService = nullptr;
    QString name = QStringLiteral("getQueue");
    QString description = QStringLiteral(
        "Get the tracks in the current play queue, in order, with the one now playing marked.");

    GenerationSchema parameters() const { return Arguments::generationSchema(); }
    GeneratedContent definition() const { return toolDefinition(name, description, parameters()); }
    Task<QString> call(Arguments arguments) const;
};

} // namespace tamro
