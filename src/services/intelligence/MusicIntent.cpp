/*
 * Turns music actions and content sources into text names and back, and moves a music request in
 * and out of structured content. The schema describes the properties a model is to produce, the
 * strict reader takes a finished answer, the partial reader takes one still growing, and the
 * writer gives the same shape again. These four spell out the property names separately, so a slot
 * that is renamed or added has to change in all of them together.
 */
#include "services/intelligence/MusicIntent.h"

#include "services/intelligence/GenerableSupport.h"

namespace tamro {

// Written out by hand: the text lookup and the schema's choices both walk this list, so an action
// left out here could neither be parsed nor offered to the model, even with its enum value and
// name in place.
QList<MusicAction> allMusicActions()
{
    return {MusicAction::play, MusicAction::queue, MusicAction::shuffle, MusicAction::like, MusicAction::dislike,
            MusicAction::skip, MusicAction::previous, MusicAction::pause, MusicAction::resume, MusicAction::search};
}

QString rawValue(MusicAction action)
{
    // There is no default label, so a compiler that checks enum switches can point at an action
    // added without a name. The null string after the switch is reached only by a value outside
    // the enumerators.
    switch (action) {
    case MusicAction::play: return QStringLiteral("play");
    case MusicAction::queue: return QStringLiteral("queue");
    case MusicAction::shuffle: return QStringLiteral("shuffle");
    case MusicAction::like: return QStringLiteral("like");
    case MusicAction::dislike: return QStringLiteral("dislike");
    case MusicAction::skip: return QStringLiteral("skip");
    case MusicAction::previous: return QStringLiteral("previous");
    case MusicAction::pause: return QStringLiteral("pause");
    case MusicAction::resume: return QStringLiteral("resume");
    case MusicAction::search: return QStringLiteral("search");
    }
    return {};
}

template<>
std::optional<MusicAction> fromRawValue<MusicAction>(QStringView raw)
{
    // Searches the names instead of keeping a second table, so both directions agree. The
    // comparison is exact: "skip" finds MusicAction::skip, while "Skip" and an empty string find
    // nothing.
    for (MusicAction action : allMusicActions()) {
        if (rawValue(action) == raw)
            return action;
    }
    return std::nullopt;
}

GenerationSchema musicActionGenerationSchema()
{
    QStringList choices;
    for (MusicAction action : allMusicActions())
        choices.append(rawValue(action));
    return GenerationSchema::anyOf(QStringLiteral("MusicAction"), {}, choices);
}

QString rawValue(ContentSource source)
{
    switch (source) {
    case ContentSource::search: return QStringLiteral("search");
    case ContentSource::moodsAndGenres: return QStringLiteral("moodsAndGenres");
    case ContentSource::charts: return QStringLiteral("charts");
    }
    return {};
}

template<>
std::optional<ContentSource> fromRawValue<ContentSource>(QStringView raw)
{
    // The sources are listed by hand; a new one has to join this list as well as the switch in
    // rawValue, or its own name would not be read back.
    for (ContentSource source : {ContentSource::search, ContentSource::moodsAndGenres, ContentSource::charts}) {
        if (rawValue(source) == raw)
            return source;
    }
    return std::nullopt;
}

GenerationSchema MusicIntent::generationSchema()
{
    const GenerationSchema text = GenerationSchema::string();
    // Only the action is held to a fixed set of choices. The other slots are plain strings whose
    // suggested words stand in the descriptions, so code that uses an intent must expect other
    // values too. No slot is marked optional, which matches the strict reader: a slot without a
    // value travels as an empty string.
    return GenerationSchema::structure(QStringLiteral("MusicIntent"), {}, {
        {QStringLiteral("action"), QStringLiteral("The action to perform: play, queue, shuffle, like, dislike, skip, previous, pause, resume, search"), musicActionGenerationSchema()},
        {QStringLiteral("query"), QStringLiteral("The search query, song title, or artist name. Empty for actions like skip, pause, resume."), text},
        {QStringLiteral("shuffleScope"), QStringLiteral("The scope for shuffle: all, library, likes, or empty for single song actions."), text},
        {QStringLiteral("artist"), QStringLiteral("Artist name if mentioned (e.g., 'Rolling Stones'). Empty if not specified."), text},
        {QStringLiteral("genre"), QStringLiteral("Genre if mentioned (rock, jazz, hip-hop, classical, electronic, pop, country, r&b, indie, metal, folk, latin, k-pop). Empty if not specified."), text},
        {QStringLiteral("mood"), QStringLiteral("Mood if mentioned (upbeat, chill, sad, happy, energetic, relaxing, melancholic, romantic, aggressive, peaceful, groovy, dark). Empty if not specified."), text},
        {QStringLiteral("era"), QStringLiteral("Era if mentioned. Use decade format: '1960s', '1970s', '1980s', '1990s', '2000s', '2010s', '2020s'. Or 'classic' for oldies. Empty if not specified."), text},
        {QStringLiteral("version"), QStringLiteral("Version type if mentioned (acoustic, live, remix, instrumental, cover, unplugged). Empty if not specified."), text},
        {QStringLiteral("activity"), QStringLiteral("Activity if mentioned (workout, study, sleep, party, driving, cooking, focus, running, yoga). Empty if not specified."), text},
    });
}

GeneratedContent MusicIntent::generatedContent() const
{
    // Empty slots are written as well, since the strict reader asks for every property.
    return GeneratedContent::structure({
        {QStringLiteral("action"), rawValue(action)},
        {QStringLiteral("query"), query},
        {QStringLiteral("shuffleScope"), shuffleScope},
        {QStringLiteral("artist"), artist},
        {QStringLiteral("genre"), genre},
        {QStringLiteral("mood"), mood},
        {QStringLiteral("era"), era},
        {QStringLiteral("version"), version},
        {QStringLiteral("activity"), activity},
    });
}

MusicIntent MusicIntent::fromGeneratedContent(const GeneratedContent &content)
{
    MusicIntent intent;
    // Every slot must be present even where the action has no use for it: a skip still carries a
    // query, as an empty string.
    intent.action = generable::requiredEnum<MusicAction>(content, u"action", QLatin1String("MusicAction"));
    intent.query = content.requiredString(u"query");
    intent.shuffleScope = content.requiredString(u"shuffleScope");
    intent.artist = content.requiredString(u"artist");
    intent.genre = content.requiredString(u"genre");
    intent.mood = content.requiredString(u"mood");
    intent.era = content.requiredString(u"era");
    intent.version = content.requiredString(u"version");
    intent.activity = content.requiredString(u"activity");
    return intent;
}

MusicIntent::PartiallyGenerated MusicIntent::PartiallyGenerated::fromGeneratedContent(const GeneratedContent &content)
{
    using namespace generable;
    // The fields are optionals, so a slot not read yet stays distinct from one given as an empty
    // string.
    PartiallyGenerated partial;
    partial.id = partialId(content);
    partial.action = partialEnum<MusicAction>(content, u"action");
    partial.query = partialString(content, u"query");
    partial.shuffleScope = partialString(content, u"shuffleScope");
    partial.artist = partialString(content, u"artist");
    partial.genre = partialString(content, u"genre");
    partial.mood = partialString(content, u"mood");
    partial.era = partialString(content, u"era");
    partial.version = partialString(content, u"version");
    partial.activity = partialString(content, u"activity");
    return partial;
}

} // namespace tamro
