#pragma once

// Tools a language-model session can call while it writes: each answers in
// plain lines for the model to read, carrying the service's ids. No session
// registers them yet; `definition()` is what a chat server is given.

#include "async/Task.h"
#include "platform/ai/GeneratedContent.h"
#include "platform/ai/GenerationSchema.h"

#include <QString>

#include <optional>

namespace tamro {

class YTMusicClientProtocol;

// The definition of a callable tool in the chat servers' common form:
// {"type":"function","function":{"name","description","parameters"}}.
GeneratedContent toolDefinition(const QString &name, const QString &description, const GenerationSchema &parameters);

// Searches the catalogue and lists the best matches of each kind.
struct MusicSearchTool
{
    struct Arguments
    {
        QString query;
        // "songs", "albums", "artists", "playlists"; empty or "all": every kind.
        QString filter;

        static GenerationSchema generationSchema();
        GeneratedContent generatedContent() const;
        // Both properties are required; throws a decodingFailure GenerationError.
        static Arguments fromGeneratedContent(const GeneratedContent &content);

        struct PartiallyGenerated
        {
            GenerationID id;
            std::optional<QString> query;
            std::optional<QString> filter;

            static PartiallyGenerated fromGeneratedContent(const GeneratedContent &content);
        };
    };

    // Outlives the tool.
    YTMusicClientProtocol *client = nullptr;
    QString name = QStringLiteral("searchMusic");
    QString description = QStringLiteral(
        "Search the YouTube Music catalogue for songs, albums, artists or playlists. Returns the best matches "
        "with their ids.");

    GenerationSchema parameters() const { return Arguments::generationSchema(); }
    GeneratedContent definition() const { return toolDefinition(name, description, parameters()); }
    // The client's search error passes through unchanged.
    Task<QString> call(Arguments arguments) const;
};

} // namespace tamro
