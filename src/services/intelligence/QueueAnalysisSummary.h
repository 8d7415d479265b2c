#pragma once

#include "platform/ai/GeneratedContent.h"
#include "platform/ai/GenerationSchema.h"

#include <QStringList>

#include <optional>

namespace tamro {

// A short written analysis of the play queue, streamed while it is written.
struct QueueAnalysisSummary
{
    QString opening;
    QString vibe;
    QStringList highlights;
    QString summary;

    static GenerationSchema generationSchema();
    GeneratedContent generatedContent() const;
    // Throws a decodingFailure GenerationError.
    static QueueAnalysisSummary fromGeneratedContent(const GeneratedContent &content);

    struct PartiallyGenerated
    {
        GenerationID id;
        std::optional<QString> opening;
        std::optional<QString> vibe;
        std::optional<QStringList> highlights;
        std::optional<QString> summary;

        static PartiallyGenerated fromGeneratedContent(const GeneratedContent &content);
        // The text to show so far: the summary once it has words, else what
        // the opening, vibe and highlights give.
        std::optional<QString> displayText() const;

        friend bool operator==(const PartiallyGenerated &, const PartiallyGenerated &) = default;
    };

    friend bool operator==(const QueueAnalysisSummary &, const QueueAnalysisSummary &) = default;
};

} // namespace tamro
