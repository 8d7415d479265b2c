/*
 * Turns typed English commands into executor requests by fixed phrases and prefixes.
 * deterministicRequest accepts only text that equals a known phrase once normalized.
 * fallbackRequest tries that first, then search, queue and playback prefixes, then single command
 * words, and ends in a play search, so it has an answer for any text. The extract functions reduce
 * a loose wish to a catalogue query for both playing and queueing. Nothing but constant tables is
 * kept between calls, and the order of the checks decides which meaning wins.
 */
#include "services/intelligence/CommandIntentParser.h"

#include "services/intelligence/TextFolding.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace tamro {

using Request = CommandExecutor::Request;

namespace {

// Phrases must be written in the form normalized() produces: lower case a-z and digits, with
// single spaces. A phrase with an apostrophe or hyphen would never be found.
struct CommandPhraseSet
{
    QSet<QString> phrases;
    Request request;
};

const QList<CommandPhraseSet> &commandSets()
{
    // Built once, on first use. No phrase stands in two sets, so the order of the sets does not
    // matter; keep it so when adding one. A bare "shuffle" has no entry and is left to
    // fallbackRequest.
    static const QList<CommandPhraseSet> sets{
        {{QStringLiteral("dislike"), QStringLiteral("dislike this"), QStringLiteral("dislike this song"),
          QStringLiteral("thumbs down")}, Request::dislike()},
        {{QStringLiteral("like"), QStringLiteral("like this"), QStringLiteral("like this song"), QStringLiteral("i like this"),
          QStringLiteral("thumbs up")}, Request::like()},
        {{QStringLiteral("pause"), QStringLiteral("pause music"), QStringLiteral("pause the music"), QStringLiteral("stop"),
          QStringLiteral("stop music"), QStringLiteral("stop the music")}, Request::pause()},
        {{QStringLiteral("play"), QStringLiteral("resume"), QStringLiteral("resume music"), QStringLiteral("resume playback"),
          QStringLiteral("continue"), QStringLiteral("continue playback")}, Request::resume()},
        {{QStringLiteral("skip"), QStringLiteral("skip song"), QStringLiteral("skip this"), QStringLiteral("skip this song"),
          QStringLiteral("skip track"), QStringLiteral("next"), QStringLiteral("next song"), QStringLiteral("next track")},
         Request::skip()},
        {{QStringLiteral("previous"), QStringLiteral("previous song"), QStringLiteral("previous track"),
          QStringLiteral("back"), QStringLiteral("go back")}, Request::previous()},
        {{QStringLiteral("clear queue"), QStringLiteral("clear my queue"), QStringLiteral("empty queue"),
          QStringLiteral("empty my queue")}, Request::clearQueue()},
        {{QStringLiteral("shuffle queue"), QStringLiteral("shuffle my queue"), QStringLiteral("shuffle the queue")},
         Request::shuffleQueue()},
    };
    return sets;
}

// Compares characters, not words: "what" also accepts "whats". A list that needs a full word must
// end its prefixes with a space.
bool startsWithAnyOf(const QString &text, const QStringList &prefixes)
{
    for (const QString &prefix : prefixes) {
        if (text.startsWith(prefix))
            return true;
    }
    return false;
}

bool endsWithAnyOf(const QString &text, const QStringList &suffixes)
{
    for (const QString &suffix : suffixes) {
        if (text.endsWith(suffix))
            return true;
    }
    return false;
}

// Whole words or phrases only: "back" is not found in "Backstreet".
bool containsWholeWord(const QString &text, const QString &word)
{
    // Spaces, hyphens and apostrophes all count as word borders; digits do not.
    const auto isWordCharacter = [](QChar c) { return c.isLetterOrNumber(); };
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(word, from);
        if (at < 0)
            return false;
        const qsizetype end = at + word.size();
        const bool startsClean = at == 0 || !isWordCharacter(text.at(at - 1));
        const bool endsClean = end == text.size() || !isWordCharacter(text.at(end));
        if (startsClean && endsClean)
            return true;
        // Moves on by one character after a match inside a longer word. In "comeback back" the hit
        // at 4 is refused because a letter stands before it, and the search goes on to the one at
        // 9.
        from = at + 1;
    }
}

QString trimmedCommandText(const QString &text)
{
    return text.trimmed();
}

} // namespace

// Lowering comes first, because the pattern knows only a-z and would blank out capitals. Each run
// of other characters becomes one space, so "What's up-next?!" gives "what s up next". Letters
// outside a-z are dropped too, so text in another script can come out empty; use the result for
// matching phrases, not for searching.
QString CommandIntentParser::normalized(const QString &text)
{
    static const QRegularExpression other(QStringLiteral("[^a-z0-9]+"));
    QString lowered = text.toLower();
    return lowered.replace(other, QStringLiteral(" ")).trimmed();
}

// The whole text must be a known phrase: "Pause the music!" matches, while "pause the music later"
// gives nothing and is left to the looser rules.
std::optional<Request> CommandIntentParser::deterministicRequest(const QString &text) const
{
    const QString n = normalized(text);
    for (const CommandPhraseSet &set : commandSets()) {
        if (set.phrases.contains(n))
            return set.request;
    }
    return std::nullopt;
}

// Tells a question about the queue from a command. Text that is exactly a command phrase is never
// taken as a question.
bool CommandIntentParser::isQueueInspectionQuery(const QString &text) const
{
    if (deterministicRequest(text))
        return false;
    static const QStringList inspectionPrefixes{
        QStringLiteral("describe"), QStringLiteral("how many"), QStringLiteral("list"), QStringLiteral("show"),
        QStringLiteral("tell me"), QStringLiteral("what"), QStringLiteral("what is"), QStringLiteral("what s"),
        QStringLiteral("whats")};
    // The forms with "what s" are needed because normalized() turns the apostrophe of "what's"
    // into a space.
    static const QStringList upcomingPrefixes{QStringLiteral("show me what"), QStringLiteral("tell me what"),
                                              QStringLiteral("what"), QStringLiteral("what is"),
                                              QStringLiteral("what s"), QStringLiteral("whats")};
    static const QStringList upcomingPhrases{QStringLiteral("coming up"), QStringLiteral("playing next"),
                                             QStringLiteral("up next")};
    const QString n = normalized(text);
    // When the queue is named, the opening words are enough: "how many songs are in my queue" is a
    // question, "add this to my queue" is not.
    if (n.contains(QLatin1String("queue")))
        return startsWithAnyOf(n, inspectionPrefixes);
    // Without the word "queue" both ends must fit. "What's coming up?" passes, but "what is up
    // next in jazz" does not, as it ends differently.
    return startsWithAnyOf(n, upcomingPrefixes) && endsWithAnyOf(n, upcomingPhrases);
}

std::optional<QString> CommandIntentParser::explicitSearchQuery(const QString &text)
{
    // Longer prefixes stand before the shorter ones they contain. Otherwise "search for rain"
    // would match "search " and look for "for rain".
    static const QStringList prefixes{
        QStringLiteral("please search for "), QStringLiteral("please search "), QStringLiteral("search for "),
        QStringLiteral("search "), QStringLiteral("browse for "), QStringLiteral("browse "), QStringLiteral("find "),
        QStringLiteral("look up "), QStringLiteral("lookup "), QStringLiteral("show me ")};
    const QString lower = text.toLower();
    for (const QString &prefix : prefixes) {
        if (!lower.startsWith(prefix))
            continue;
        // The prefix is matched in lower case but the rest is cut from the original text, so the
        // user's capitals survive in the query.
        const QString rest = trimmedCommandText(text.mid(prefix.size()));
        if (!rest.isEmpty())
            return rest;
    }
    return std::nullopt;
}

// Takes both "queue X" and "add X", with or without a closing "to queue". The numbers 6 and 4
// below are the lengths of "queue " and "add " and must change with them.
std::optional<QString> CommandIntentParser::queueQuery(const QString &text)
{
    const QString lower = text.toLower();
    if (lower.startsWith(QLatin1String("queue ")))
        return trimmedCommandText(text.mid(6));
    if (!lower.startsWith(QLatin1String("add ")))
        return std::nullopt;
    const QString body = trimmedCommandText(text.mid(4));
    const QString lowerBody = body.toLower();
    // The earliest of the end markers; "my" and "the" forms included so
    // that "add X to my queue" searches X.
    qsizetype end = -1;
    for (const QString &marker : {QStringLiteral(" to queue"), QStringLiteral(" to my queue"), QStringLiteral(" to the queue")}) {
        const qsizetype at = lowerBody.indexOf(marker);
        // For "add Hey Jude to my queue" the body is "Hey Jude to my queue", the marker is found
        // at 8, and left(8) gives "Hey Jude". Words after the marker are dropped with it.
        if (at >= 0 && (end < 0 || at < end))
            end = at;
    }
    if (end >= 0)
        return trimmedCommandText(body.left(end));
    return body;
}

std::optional<QString> CommandIntentParser::playbackQuery(const QString &text)
{
    // The trailing spaces keep a bare "play" and words such as "playlist" from matching. A bare
    // "play" is a resume command in the phrase table.
    static const QStringList prefixes{QStringLiteral("play "), QStringLiteral("listen to "), QStringLiteral("put on "),
                                      QStringLiteral("start ")};
    const QString lower = text.toLower();
    for (const QString &prefix : prefixes) {
        if (lower.startsWith(prefix))
            return trimmedCommandText(text.mid(prefix.size()));
    }
    return std::nullopt;
}

// Expects text already in lower case and returns its result in lower case. Markers are tried in
// list order, not by their position in the text, and one with nothing behind it is passed over.
std::optional<QString> CommandIntentParser::extractSimilarArtist(const QString &lowercased)
{
    static const QStringList markers{QStringLiteral("something like "), QStringLiteral("anything like "),
                                     QStringLiteral("similar to "), QStringLiteral("artists like "),
                                     QStringLiteral("songs like "), QStringLiteral("music like ")};
    for (const QString &marker : markers) {
        const qsizetype at = lowercased.indexOf(marker);
        if (at < 0)
            continue;
        const QString rest = trimmedCommandText(lowercased.mid(at + marker.size()));
        if (!rest.isEmpty())
            return rest;
    }
    return std::nullopt;
}

std::optional<QString> CommandIntentParser::extractDecade(const QString &lowercased)
{
    // The ICU meaning of \d, as in every pattern of the command language.
    static const QRegularExpression decade = textfolding::unicodePattern(QStringLiteral("(19)?(20)?\\d0s"));
    if (!decade.isValid())
        return std::nullopt;
    const QRegularExpressionMatch match = decade.match(lowercased);
    if (!match.hasMatch())
        return std::nullopt;
    // A decade alone is not enough. "something from the 80s" becomes "80s music", while "80s hits"
    // holds neither marker and goes on to the later rules.
    if (!lowercased.contains(QLatin1String("something")) && !lowercased.contains(QLatin1String("from the")))
        return std::nullopt;
    return match.captured(0) + QStringLiteral(" music");
}

// The fixed search replaces the whole phrase, so "jazz for studying" becomes "study music" and the
// genre is dropped.
std::optional<QString> CommandIntentParser::extractActivity(const QString &lowercased)
{
    // Tried in this order, so "for working out" wins over "for work".
    static const QList<std::pair<QString, QString>> activities{
        {QStringLiteral("for studying"), QStringLiteral("study music")},
        {QStringLiteral("for working out"), QStringLiteral("workout music")},
        {QStringLiteral("for running"), QStringLiteral("running music")},
        {QStringLiteral("for sleeping"), QStringLiteral("sleep music")},
        {QStringLiteral("for meditation"), QStringLiteral("meditation music")},
        {QStringLiteral("for cooking"), QStringLiteral("cooking music")},
        {QStringLiteral("for driving"), QStringLiteral("driving music")},
        {QStringLiteral("for reading"), QStringLiteral("reading music")},
        {QStringLiteral("for work"), QStringLiteral("focus music")},
        {QStringLiteral("for coding"), QStringLiteral("coding music")},
        {QStringLiteral("to study"), QStringLiteral("study music")},
        {QStringLiteral("to sleep"), QStringLiteral("sleep music")},
        {QStringLiteral("to relax"), QStringLiteral("relaxing music")},
        {QStringLiteral("to work out"), QStringLiteral("workout music")},
    };
    for (const auto &[phrase, search] : activities) {
        if (lowercased.contains(phrase))
            return search;
    }
    return std::nullopt;
}

// Tries the narrowest reading first: a similar artist, a decade, an activity, then a mood or genre
// word. If none fits, the text is returned with its capitals kept, less a leading filler word.
QString CommandIntentParser::extractMoodOrGenre(const QString &text)
{
    const QString lc = text.toLower();
    if (std::optional<QString> artist = extractSimilarArtist(lc))
        return *artist;
    if (std::optional<QString> decade = extractDecade(lc))
        return *decade;
    if (std::optional<QString> activity = extractActivity(lc))
        return *activity;

    static const QStringList triggers{QStringLiteral("something"), QStringLiteral("some"), QStringLiteral("anything"),
                                      QStringLiteral("music that"), QStringLiteral("songs that")};
    static const QStringList words{
        QStringLiteral("chill"), QStringLiteral("relaxing"), QStringLiteral("calm"), QStringLiteral("peaceful"),
        QStringLiteral("mellow"), QStringLiteral("cozy"), QStringLiteral("upbeat"), QStringLiteral("energetic"),
        QStringLiteral("hype"), QStringLiteral("pump"), QStringLiteral("intense"), QStringLiteral("happy"),
        QStringLiteral("sad"), QStringLiteral("melancholy"), QStringLiteral("romantic"), QStringLiteral("love"),
        QStringLiteral("emotional"), QStringLiteral("focus"), QStringLiteral("concentration"), QStringLiteral("sleep"),
        QStringLiteral("ambient"), QStringLiteral("dreamy"), QStringLiteral("party"), QStringLiteral("dance"),
        QStringLiteral("groovy"), QStringLiteral("funky"), QStringLiteral("jazz"), QStringLiteral("rock"),
        QStringLiteral("pop"), QStringLiteral("hip hop"), QStringLiteral("hip-hop"), QStringLiteral("rap"),
        QStringLiteral("classical"), QStringLiteral("electronic"), QStringLiteral("edm"), QStringLiteral("house"),
        QStringLiteral("techno"), QStringLiteral("country"), QStringLiteral("folk"), QStringLiteral("indie"),
        QStringLiteral("alternative"), QStringLiteral("metal"), QStringLiteral("r&b"), QStringLiteral("rnb"),
        QStringLiteral("soul"), QStringLiteral("blues"), QStringLiteral("reggae"), QStringLiteral("latin"),
        QStringLiteral("k-pop"), QStringLiteral("kpop"), QStringLiteral("j-pop"), QStringLiteral("jpop"),
        QStringLiteral("instrumental"), QStringLiteral("acoustic"), QStringLiteral("lo-fi"), QStringLiteral("lofi"),
        QStringLiteral("orchestral"), QStringLiteral("piano"), QStringLiteral("guitar"), QStringLiteral("vocal"),
        QStringLiteral("a cappella")};
    bool triggered = false;
    for (const QString &trigger : triggers)
        triggered = triggered || lc.contains(trigger);
    // Genre words count only beside a vague word. "some chill beats" becomes "chill music", but a
    // title such as "Jazz Suite" has no trigger and is searched as typed.
    if (triggered) {
        // The first hit in list order wins, not the first in the text: "some jazz that is chill"
        // gives "chill music".
        for (const QString &word : words) {
            if (lc.contains(word))
                return word + QStringLiteral(" music");
        }
    }
    // Reached when no mood or genre was recognised. "Some Sea Shanties" becomes "Sea Shanties";
    // the space in the filler keeps "Someone" whole.
    for (const QString &filler : {QStringLiteral("some "), QStringLiteral("something "), QStringLiteral("anything ")}) {
        if (lc.startsWith(filler))
            return text.mid(filler.size());
    }
    return text;
}

// Each step returns as soon as it fits, so moving one changes the meaning of commands that fit
// several.
Request CommandIntentParser::fallbackRequest(const QString &text) const
{
    // Exact phrases go first, so that a plain "play" resumes playback and is not used as a search
    // text.
    if (std::optional<Request> request = deterministicRequest(text))
        return *request;
    const QString t = trimmedCommandText(text);
    const QString l = t.toLower();

    if (std::optional<QString> query = explicitSearchQuery(t))
        return Request::openSearch(*query);
    // The search gets the reduced query and the user sees the phrase as typed: "queue something
    // chill" searches "chill music" and reports "Added something chill to queue".
    if (std::optional<QString> item = queueQuery(t))
        return Request::queueSearch(extractMoodOrGenre(*item), *item);

    const std::optional<QString> played = playbackQuery(t);
    // "play Way Back Home" is a song, not "back": after a playback prefix the
    // command words count only when the rest is itself a command phrase.
    const bool commandWordsApply = !played || deterministicRequest(*played).has_value();
    // "play next" still skips, because "next" is itself a command phrase. "play Next to Me" is not
    // one, so it passes over this block and is searched.
    if (commandWordsApply) {
        // "shuffle my queue please" reorders the queue, while "shuffle" without the word "queue"
        // toggles the player's shuffle mode.
        if (containsWholeWord(l, QStringLiteral("shuffle")))
            return containsWholeWord(l, QStringLiteral("queue")) ? Request::shuffleQueue() : Request::toggleShuffle();
        if (containsWholeWord(l, QStringLiteral("skip")) || containsWholeWord(l, QStringLiteral("next")))
            return Request::skip();
        if (containsWholeWord(l, QStringLiteral("previous")) || containsWholeWord(l, QStringLiteral("back")))
            return Request::previous();
        if (containsWholeWord(l, QStringLiteral("dislike")) || containsWholeWord(l, QStringLiteral("thumbs down")))
            return Request::dislike();
        // Compared as whole text, unlike the words above, because "like" is common in searches:
        // "songs like X" must reach the play search below.
        if (l == QLatin1String("like") || l == QLatin1String("i like this") || l == QLatin1String("like this")
            || l == QLatin1String("thumbs up"))
            return Request::like();
        // Both words are needed, in any place, which catches forms missing from the phrase table
        // such as "clear the queue".
        if (containsWholeWord(l, QStringLiteral("clear")) && containsWholeWord(l, QStringLiteral("queue")))
            return Request::clearQueue();
    }
    // Without a playback prefix the whole text is the wish. "play something for running" leaves
    // "something for running", which searches "running music" and keeps the phrase as the
    // description.
    const QString p = played.value_or(t);
    return Request::playSearch(extractMoodOrGenre(p), p);
}

} // namespace tamro
