#pragma once

#include "platform/ai/GeneratedContent.h"
#include "platform/ai/GenerationSchema.h"
#include "services/intelligence/FoundationModelsPromptLibrary.h"

#include <QStringList>

#include <optional>

namespace tamro {

// What the model says a song's lyrics are about.
struct LyricsSummary
{
    QStringList themes;
    QString mood;
    QString explanation;

    static GenerationSchema generationSchema();
    GeneratedContent generatedContent() const;
    // Throws a decodingFailure GenerationError.
    static LyricsSummary fromGeneratedContent(const GeneratedContent &content);

    struct PartiallyGenerated
    {
        GenerationID id;
        std::optional<QStringList> themes;
        std::optional<QString> mood;
        std::optional<QString> explanation;

        static PartiallyGenerated fromGeneratedContent(const GeneratedContent &content);
        // All three present.
        std::optional<LyricsSummary> complete() const;
    };

    // The texts of one explanation request.
    static QString versionLabel(FoundationModelsPromptVersion version);
    static QString instructions(FoundationModelsPromptVersion version);
    static QString prompt(FoundationModelsPromptVersion version, const QString &title, const QString &artists,
                          const QString &lyrics);
};

} // namespace tamro
