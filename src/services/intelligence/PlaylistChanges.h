#pragma once

#include "platform/ai/GeneratedContent.h"
#include "platform/ai/GenerationSchema.h"

#include <QStringList>

#include <optional>

namespace tamro {

// Suggested removals and a new order for a playlist, by video id.
struct PlaylistChanges
{
    QStringList removals;
    std::optional<QStringList> reorderedIds;
    QString reasoning;

    static GenerationSchema generationSchema();
    GeneratedContent generatedContent() const;
    // Throws a decodingFailure GenerationError.
    static PlaylistChanges fromGeneratedContent(const GeneratedContent &content);

    struct PartiallyGenerated
    {
        GenerationID id;
        std::optional<QStringList> removals;
        std::optional<QStringList> reorderedIds;
        std::optional<QString> reasoning;

        static PartiallyGenerated fromGeneratedContent(const GeneratedContent &content);
    };
};

} // namespace tamro
