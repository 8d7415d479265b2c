/*
 * Converts a parsed command between its C++ struct, the schema the model fills and the generated
 * content that carries the answer, then sorts it into work for the executor. The enum's raw
 * strings tie the steps together: the schema offers them as choices, the writer emits them and
 * decoding looks them up. A decoded result is then asked for a direct request, for plain controls,
 * or for a music intent that carries the slots; several actions give both and inspectQueue gives
 * neither. Slot names recur as string keys in the schema, the writer and both decoders, so they
 * have to change together.
 */
#include "services/intelligence/CommandBarParseResult.h"

#include "services/intelligence/GenerableSupport.h"

namespace tamro {

// Lists the enumerators by hand. Lookup from a raw string and the schema choices both walk this
// list, so an enumerator left out would still have a raw value but would be neither offered to the
// model nor found by fromRawValue.
QList<CommandBarAction> allCommandBarActions()
{
    using A = CommandBarAction;
    return {A::play, A::queue, A::search, A::inspectQueue, A::shuffle, A::clearQueue,
            A::like, A::dislike, A::skip, A::previous, A::pause, A::resume};
}

// The strings are an exchange format, not display text, so they stay untranslated. They must be
// distinct, because fromRawValue returns the first match.
QString rawValue(CommandBarAction action)
{
    switch (action) {
    case CommandBarAction::play: return QStringLiteral("play");
    case CommandBarAction::queue: return QStringLiteral("queue");
    case CommandBarAction::search: return QStringLiteral("search");
    case CommandBarAction::inspectQueue: return QStringLiteral("inspectQueue");
    case CommandBarAction::shuffle: return QStringLiteral("shuffle");
    case CommandBarAction::clearQueue: return QStringLiteral("clearQueue");
    case CommandBarAction::like: return QStringLiteral("like");
    case CommandBarAction::dislike: return QStringLiteral("dislike");
    case CommandBarAction::skip: return QStringLiteral("skip");
    case CommandBarAction::previous: return QStringLiteral("previous");
    case CommandBarAction::pause: return QStringLiteral("pause");
    case CommandBarAction::resume: return QStringLiteral("resume");
    }
    // Reached only by a value outside the enumerators. Leaving out a default label lets compilers
    // that check enum switches warn about an action without a case.
    return {};
}

// Inverts rawValue by scanning the list, so there is no second table to keep in step. The
// comparison is case-sensitive: "clearQueue" is found, "clearqueue" gives nullopt.
template<>
std::optional<CommandBarAction> fromRawValue<CommandBarAction>(QStringView raw)
{
    for (CommandBarAction action : allCommandBarActions()) {
        if (rawValue(action) == raw)
            return action;
    }
    return std::nullopt;
}

GenerationSchema commandBarActionGenerationSchema()
{
    QStringList choices;
    for (CommandBarAction action : allCommandBarActions())
        choices.append(rawValue(action));
    return GenerationSchema::anyOf(QStringLiteral("CommandBarAction"), {}, choices);
}

// The slots are plain strings, and their descriptions ask for empty text where nothing applies;
// that is why the decoder can require each key. The action's description spells out the choices by
// hand, unlike the choice list next to it, so a new action needs adding to that text too.
GenerationSchema CommandBarParseResult::generationSchema()
{
    const GenerationSchema text = GenerationSchema::string();
    return GenerationSchema::structure(QStringLiteral("CommandBarParseResult"), {}, {
        {QStringLiteral("action"), QStringLiteral("Action: play, queue, search, inspectQueue, shuffle, clearQueue, like, dislike, skip, previous, pause, or resume."), commandBarActionGenerationSchema()},
        {QStringLiteral("subject"), QStringLiteral("Essential search subject for play, queue, or search actions. Keep only the key content words, not filler or command words. Empty for pure playback controls."), text},
        {QStringLiteral("shuffleScope"), QStringLiteral("Shuffle scope when action is shuffle: queue, library, likes, or empty if unspecified."), text},
        {QStringLiteral("artist"), QStringLiteral("Artist or band name only. Empty if not specified."), text},
        {QStringLiteral("genre"), QStringLiteral("Genre or style such as rock, jazz, pop, hip-hop, electronic, country, or indie. Empty if not specified."), text},
        {QStringLiteral("mood"), QStringLiteral("Mood or energy such as chill, upbeat, energetic, relaxing, sad, or groovy. Empty if not specified."), text},
        {QStringLiteral("era"), QStringLiteral("Era such as 1960s, 1970s, 1980s, 1990s, 2000s, 2010s, 2020s, or classic. Empty if not specified."), text},
        {QStringLiteral("version"), QStringLiteral("Version such as acoustic, live, remix, instrumental, cover, unplugged, or remastered. Empty if not specified."), text},
        {QStringLiteral("activity"), QStringLiteral("Activity such as workout, study, sleep, party, driving, cooking, focus, running, or yoga. Empty if not specified."), text},
    });
}

// Writes empty slots as well, since fromGeneratedContent requires each key to be present.
GeneratedContent CommandBarParseResult::generatedContent() const
{
    return GeneratedContent::structure({
        {QStringLiteral("action"), rawValue(action)},
        {QStringLiteral("subject"), subject},
        {QStringLiteral("shuffleScope"), shuffleScope},
        {QStringLiteral("artist"), artist},
        {QStringLiteral("genre"), genre},
        {QStringLiteral("mood"), mood},
        {QStringLiteral("era"), era},
        {QStringLiteral("version"), version},
        {QStringLiteral("activity"), activity},
    });
}

// Strict decoding for a complete answer. A throw midway discards the partly filled result, so the
// caller gets all slots or none.
CommandBarParseResult CommandBarParseResult::fromGeneratedContent(const GeneratedContent &content)
{
    CommandBarParseResult result;
    result.action = generable::requiredEnum<CommandBarAction>(content, u"action", QLatin1String("CommandBarAction"));
    result.subject = content.requiredString(u"subject");
    result.shuffleScope = content.requiredString(u"shuffleScope");
    result.artist = content.requiredString(u"artist");
    result.genre = content.requiredString(u"genre");
    result.mood = content.requiredString(u"mood");
    result.era = content.requiredString(u"era");
    result.version = content.requiredString(u"version");
    result.activity = content.requiredString(u"activity");
    return result;
}

std::optional<CommandExecutor::Request> CommandBarParseResult::directRequest() const
{
    using Request = CommandExecutor::Request;
    switch (action) {
    // play, queue and search depend on the text slots, which musicIntent passes on.
    case CommandBarAction::play:
    case CommandBarAction::queue:
    case CommandBarAction::search:
    case CommandBarAction::inspectQueue:
        return std::nullopt;
    case CommandBarAction::shuffle:
        // Exactly "queue"; any other spelling toggles the shuffle mode.
        return shuffleScope == QLatin1String("queue") ? Request::shuffleQueue() : Request::toggleShuffle();
    case CommandBarAction::clearQueue: return Request::clearQueue();
    case CommandBarAction::like: return Request::like();
    case CommandBarAction::dislike: return Request::dislike();
    case CommandBarAction::skip: return Request::skip();
    case CommandBarAction::previous: return Request::previous();
    case CommandBarAction::pause: return Request::pause();
    case CommandBarAction::resume: return Request::resume();
    }
    return std::nullopt;
}

std::optional<MusicIntent> CommandBarParseResult::musicIntent() const
{
    // Stays unset for inspectQueue and clearQueue, which ends in nullopt below. clearQueue is
    // still served by directRequest.
    std::optional<MusicAction> mapped;
    switch (action) {
    case CommandBarAction::play: mapped = MusicAction::play; break;
    case CommandBarAction::queue: mapped = MusicAction::queue; break;
    case CommandBarAction::search: mapped = MusicAction::search; break;
    case CommandBarAction::inspectQueue: break;
    case CommandBarAction::shuffle: mapped = MusicAction::shuffle; break;
    case CommandBarAction::clearQueue: break;
    case CommandBarAction::like: mapped = MusicAction::like; break;
    case CommandBarAction::dislike: mapped = MusicAction::dislike; break;
    case CommandBarAction::skip: mapped = MusicAction::skip; break;
    case CommandBarAction::previous: mapped = MusicAction::previous; break;
    case CommandBarAction::pause: mapped = MusicAction::pause; break;
    case CommandBarAction::resume: mapped = MusicAction::resume; break;
    }
    if (!mapped)
        return std::nullopt;
    // The values are positional and must follow the member order of MusicIntent. The slots are all
    // strings, so a swapped pair would still compile and put, say, a genre into the mood.
    return MusicIntent{*mapped, subject, shuffleScope, artist, genre, mood, era, version, activity};
}

// Counterpart of the strict decoder for an answer still being generated. Slots are optional here,
// so one without a value yet can be told from one the model left empty.
CommandBarParseResult::PartiallyGenerated CommandBarParseResult::PartiallyGenerated::fromGeneratedContent(const GeneratedContent &content)
{
    using namespace generable;
    PartiallyGenerated partial;
    partial.id = partialId(content);
    partial.action = partialEnum<CommandBarAction>(content, u"action");
    partial.subject = partialString(content, u"subject");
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
