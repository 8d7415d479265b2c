#pragma once

#include "models/ModelJson.h"
#include "platform/ai/GeneratedContent.h"
#include "platform/ai/GenerationSchema.h"

#include <QList>
#include <QString>

#include <optional>

namespace tamro {

// What a music request asks the player to do.
enum class MusicAction { play, queue, shuffle, like, dislike, skip, previous, pause, resume, search };

QList<MusicAction> allMusicActions();
QString rawValue(MusicAction action);
template<>
std::optional<MusicAction> fromRawValue<MusicAction>(QStringView raw);
GenerationSchema musicActionGenerationSchema();

// The catalogue source a music request is resolved against.
enum class ContentSource { search, moodsAndGenres, charts };

QString rawValue(ContentSource source);
template<>
std::optional<ContentSource> fromRawValue<ContentSource>(QStringView raw);

// A music request with its slots; an empty string is a slot not given.
struct MusicIntent
{
    MusicAction action = MusicAction::play;
    QString query;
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
    static MusicIntent fromGeneratedContent(const GeneratedContent &content);

    struct PartiallyGenerated
    {
        GenerationID id;
        std::optional<MusicAction> action;
        std::optional<QString> query;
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

    friend bool operator==(const MusicIntent &, const MusicIntent &) = default;
};

} // namespace tamro
