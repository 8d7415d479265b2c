/*
 * Builds the request for a lyrics explanation and reads the model's structured answer back into a
 * LyricsSummary. The property names themes, mood and explanation tie together the schema, the
 * encoder and both decoders, so a rename has to reach all of them. A finished answer is decoded
 * strictly and throws on failure, while a streamed one is read into optionals that complete()
 * turns into a summary. The label, instructions and prompt each come in two wordings, picked by
 * the same prompt version.
 */
#include "services/intelligence/LyricsSummary.h"

#include "services/intelligence/GenerableSupport.h"

namespace tamro {

GenerationSchema LyricsSummary::generationSchema()
{
    // The ranges 2-5 and 2-4 are wording for the model: the array schema here sets no bounds and
    // nothing in this code counts, so callers must cope with any number of themes.
    return GenerationSchema::structure(QStringLiteral("LyricsSummary"), {}, {
        {QStringLiteral("themes"), QStringLiteral("List of 2-5 key themes or topics found in the lyrics."),
         GenerationSchema::arrayOf(GenerationSchema::string())},
        {QStringLiteral("mood"),
         QStringLiteral("A single word or short phrase describing the song's mood (e.g., 'melancholic', 'uplifting', "
                        "'nostalgic')."),
         GenerationSchema::string()},
        {QStringLiteral("explanation"),
         QStringLiteral("A concise explanation of the song's meaning and message (2-4 sentences). Be insightful but "
                        "not overly academic."),
         GenerationSchema::string()},
    });
}

GeneratedContent LyricsSummary::generatedContent() const
{
    return GeneratedContent::structure({
        {QStringLiteral("themes"), GeneratedContent::stringArray(themes)},
        {QStringLiteral("mood"), mood},
        {QStringLiteral("explanation"), explanation},
    });
}

LyricsSummary LyricsSummary::fromGeneratedContent(const GeneratedContent &content)
{
    // The first property that fails throws out of the function, so a caller gets a whole summary
    // or none.
    LyricsSummary summary;
    summary.themes = content.requiredStringArray(u"themes");
    summary.mood = content.requiredString(u"mood");
    summary.explanation = content.requiredString(u"explanation");
    return summary;
}

LyricsSummary::PartiallyGenerated LyricsSummary::PartiallyGenerated::fromGeneratedContent(const GeneratedContent &content)
{
    using namespace generable;
    // Content without an id gets a default-constructed GenerationID. Mood and explanation may hold
    // half-written text, because partialString does not ask whether the string is closed.
    PartiallyGenerated partial;
    partial.id = partialId(content);
    partial.themes = partialStringArray(content, u"themes");
    partial.mood = partialString(content, u"mood");
    partial.explanation = partialString(content, u"explanation");
    return partial;
}

std::optional<LyricsSummary> LyricsSummary::PartiallyGenerated::complete() const
{
    // Tests presence, not that the stream has ended: an explanation that so far reads "The song
    // is" already counts.
    if (!themes || !mood || !explanation)
        return std::nullopt;
    return LyricsSummary{*themes, *mood, *explanation};
}

QString LyricsSummary::versionLabel(FoundationModelsPromptVersion version)
{
    return version == FoundationModelsPromptVersion::optimized26_4AndLater ? QStringLiteral("26.4+")
                                                                           : QStringLiteral("26.0-26.3");
}

QString LyricsSummary::instructions(FoundationModelsPromptVersion version)
{
    // Any version other than this one falls through to the older wording, as in versionLabel() and
    // prompt().
    if (version == FoundationModelsPromptVersion::optimized26_4AndLater) {
        return QStringLiteral("You explain song lyrics for Tamro. Be insightful, concrete, and accessible.\n"
                              "Use the lyrics as your source of truth, avoid invented background facts,\n"
                              "and keep the explanation concise.");
    }
    return QStringLiteral("You are a music critic and lyricist. Analyze song lyrics and provide insights about\n"
                          "their meaning, themes, and emotional content. Be insightful but accessible.\n"
                          "Don't be overly academic or pretentious.");
}

QString LyricsSummary::prompt(FoundationModelsPromptVersion version, const QString &title, const QString &artists,
                              const QString &lyrics)
{
    // The pieces are joined with + so that a title or lyric containing "%1" stays literal; chained
    // arg() calls could substitute into it.
    if (version == FoundationModelsPromptVersion::optimized26_4AndLater) {
        return QStringLiteral("Song: \"") + title + QStringLiteral("\" by ") + artists
            + QStringLiteral("\n\nLyrics:\n") + lyrics
            + QStringLiteral("\n\nTask:\n- Identify 2-5 main themes\n- Name the overall mood\n"
                             "- Explain what the song is saying in 2-4 sentences");
    }
    return QStringLiteral("Analyze these lyrics for \"") + title + QStringLiteral("\" by ") + artists
        + QStringLiteral(":\n\n") + lyrics
        + QStringLiteral("\n\nIdentify the key themes, overall mood, and explain what the song is about.");
}

} // namespace tamro
