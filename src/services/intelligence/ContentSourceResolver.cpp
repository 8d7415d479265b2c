/*
 * Checks the slots of a music intent against the words the user really typed, drops those without
 * support, and picks the content source that fits what remains. Text is first reduced to
 * comparable tokens; grounding then matches each slot value and its aliases against those tokens;
 * groundedIntent combines these checks and settles overlaps between genre, mood and activity.
 * suggestedContentSource grounds the intent itself before routing, so callers can hand in a raw
 * one. The only state kept between calls is constant tables, while keywords and evidence phrases
 * come from MusicDiscoveryTaxonomy.
 */
#include "services/intelligence/ContentSourceResolver.h"

#include "services/intelligence/MusicDiscoveryTaxonomy.h"
#include "services/intelligence/TextFolding.h"

#include <QHash>

namespace tamro {

using Taxonomy = MusicDiscoveryTaxonomy;

namespace {

// Endings whose plural adds "es"; canonicalToken takes two letters off, as in "boxes" to "box".
const QStringList &sibilantPluralSuffixes()
{
    static const QStringList suffixes{QStringLiteral("ches"), QStringLiteral("shes"), QStringLiteral("sses"),
                                      QStringLiteral("xes"), QStringLiteral("zes")};
    return suffixes;
}

// Can return an empty list for a candidate made up of stop words, a case candidateMatches handles
// separately.
QStringList withoutStopWords(const QStringList &tokens)
{
    QStringList kept;
    for (const QString &token : tokens) {
        if (!Taxonomy::groundingStopWords().contains(token))
            kept.append(token);
    }
    return kept;
}

// Yields exactly one result per token in the same order, so word sequences can still be compared
// afterwards.
QStringList canonicalEach(const QStringList &tokens)
{
    QStringList result;
    result.reserve(tokens.size());
    for (const QString &token : tokens)
        result.append(ContentSourceResolver::canonicalToken(token));
    return result;
}

// Holds three forms of one text, worked out once so that a value and all its aliases can be
// checked against them. Members are initialised in declaration order, and canonicalTokens is built
// from tokens, so tokens must stay declared before it.
struct GroundingSource
{
    QStringList tokens;
    QStringList canonicalTokens;
    QStringList names;

    explicit GroundingSource(const QString &text)
        : tokens(ContentSourceResolver::normalizedTokens(text))
        , canonicalTokens(canonicalEach(tokens))
        , names(ContentSourceResolver::identityTokens(text))
    {
    }
};

// Tries four routes from strict to loose, and the first that applies decides. An empty candidate
// never matches, because an empty word sequence is not found anywhere.
bool candidateMatches(const QString &candidate, const GroundingSource &source, bool allowsInflections)
{
    const QStringList content = withoutStopWords(ContentSourceResolver::normalizedTokens(candidate));
    const QStringList identity = ContentSourceResolver::identityTokens(candidate);
    // A candidate of nothing but stop words has no content to look for, so its words must appear
    // side by side and in order. Otherwise a scattered "the" would be enough.
    if (content.isEmpty())
        return ContentSourceResolver::containsWordSequence(source.names, identity);

    const QStringList &compared = allowsInflections ? source.canonicalTokens : source.tokens;
    const QStringList wanted = allowsInflections ? canonicalEach(content) : content;
    // The content words may stand in any order and apart from each other.
    bool all = true;
    for (const QString &token : wanted)
        all = all && compared.contains(token);
    if (all)
        return true;
    // Covers a text that writes the candidate as one word: "hip hop" is found in "hiphop".
    if (compared.contains(wanted.join(QString())))
        return true;
    // Last route for stylised names: "P!nk" has the identity token "pink" and so matches a text
    // that says "pink".
    const QStringList names = withoutStopWords(identity);
    if (names.isEmpty())
        return false;
    for (const QString &name : names) {
        if (!source.names.contains(name))
            return false;
    }
    return true;
}

QString resolverGroundingText(const MusicIntent &intent, const std::optional<QString> &groundingQuery)
{
    return groundingQuery ? *groundingQuery : intent.query;
}

// True for an empty token list, so callers have to pass words that yield tokens if the answer is
// to mean anything.
bool allTokensAmong(const QStringList &tokens, const QStringList &pool)
{
    for (const QString &token : tokens) {
        if (!pool.contains(token))
            return false;
    }
    return true;
}

} // namespace

// Token layer ---------------------------------------------------------------

QStringList ContentSourceResolver::normalizedTokens(const QString &text)
{
    // Decades are joined before punctuation is replaced by blanks, since that step could split
    // them. Both sides of a comparison must go through this function to be comparable.
    const QString folded = textfolding::joiningDecades(textfolding::foldedLowercase(text));
    return textfolding::splitWhitespace(textfolding::lettersAndDigitsOnly(folded, QStringLiteral(" ")));
}

// Reads symbols used as letters, so "A$AP" becomes "asap". Each blank-separated piece gives one
// token at most, which makes "lo-fi" a single "lofi" instead of two tokens. The replacements must
// come before the letters-and-digits filter, which would otherwise delete the symbols.
QStringList ContentSourceResolver::identityTokens(const QString &text)
{
    QStringList tokens;
    for (QString piece : textfolding::splitWhitespace(textfolding::foldedLowercase(text))) {
        piece.replace(QLatin1Char('!'), QLatin1Char('i'));
        piece.replace(QLatin1Char('$'), QLatin1Char('s'));
        piece.replace(QLatin1Char('@'), QLatin1Char('a'));
        piece = textfolding::lettersAndDigitsOnly(piece, QString());
        if (!piece.isEmpty())
            tokens.append(piece);
    }
    return tokens;
}

// Gives a key for comparing word forms, not a proper word: "string" becomes "str". Compare a key
// only with other keys from here. The first rule that fits returns, so the order of the rules is
// part of the result.
QString ContentSourceResolver::canonicalToken(const QString &token)
{
    // Looked up before the suffix rules, mainly for pairs those rules would not bring together:
    // "driving" would be cut to "driv" and miss "drive".
    static const QHash<QString, QString> fixedForms{
        {QStringLiteral("energy"), QStringLiteral("energy")}, {QStringLiteral("energetic"), QStringLiteral("energy")},
        {QStringLiteral("melancholic"), QStringLiteral("melancholy")}, {QStringLiteral("melancholy"), QStringLiteral("melancholy")},
        {QStringLiteral("romance"), QStringLiteral("romance")}, {QStringLiteral("romantic"), QStringLiteral("romance")},
        {QStringLiteral("sleep"), QStringLiteral("sleep")}, {QStringLiteral("sleeping"), QStringLiteral("sleep")},
        {QStringLiteral("remaster"), QStringLiteral("remaster")}, {QStringLiteral("remastered"), QStringLiteral("remaster")},
        {QStringLiteral("code"), QStringLiteral("code")}, {QStringLiteral("coding"), QStringLiteral("code")},
        {QStringLiteral("drive"), QStringLiteral("drive")}, {QStringLiteral("driving"), QStringLiteral("drive")},
        {QStringLiteral("exercise"), QStringLiteral("exercise")}, {QStringLiteral("exercising"), QStringLiteral("exercise")}};
    const auto fixed = fixedForms.constFind(token);
    if (fixed != fixedForms.constEnd())
        return *fixed;

    const qsizetype length = textfolding::characterCount(token);
    // "parties" becomes "party", while the length limit leaves a short word such as "ties" alone.
    if (length > 4 && token.endsWith(QLatin1String("ies")))
        return token.chopped(3) + QLatin1Char('y');
    // Takes off "ing" and then a doubled final consonant: "running" gives "runn", then "run". A
    // doubled vowel stays, so "seeing" gives "see". Words of up to five characters, such as
    // "bring", are not touched.
    if (length > 5 && token.endsWith(QLatin1String("ing"))) {
        const QString stem = token.chopped(3);
        const QStringList characters = textfolding::characters(stem);
        if (characters.size() > 2) {
            const QString &last = characters.last();
            if (last == characters.at(characters.size() - 2) && !QStringLiteral("aeiou").contains(last))
                return stem.chopped(last.size());
        }
        return stem;
    }
    // Must run before the plain "s" rule, which would turn "remixes" into "remixe" instead of
    // "remix".
    if (length >= 5) {
        for (const QString &suffix : sibilantPluralSuffixes()) {
            if (token.endsWith(suffix))
                return token.chopped(2);
        }
    }
    // "songs" becomes "song", but "class", "chorus" and "tennis" keep their "s" because it is no
    // plural there. Four-letter words such as "hits" are below the limit and stay whole.
    if (length >= 5 && token.endsWith(QLatin1Char('s')) && !token.endsWith(QLatin1String("ss"))
        && !token.endsWith(QLatin1String("us")) && !token.endsWith(QLatin1String("is")))
        return token.chopped(1);
    return token;
}

QStringList ContentSourceResolver::canonicalTokens(const QString &text)
{
    return canonicalEach(normalizedTokens(text));
}

// Counts adjacent matches and lets them overlap, so "live live" occurs twice in "live live live".
// An empty sequence counts as 0, not as a match at each position.
int ContentSourceResolver::sequenceOccurrenceCount(const QStringList &sequence, const QStringList &tokens)
{
    if (sequence.isEmpty())
        return 0;
    int count = 0;
    for (qsizetype start = 0; start + sequence.size() <= tokens.size(); ++start) {
        bool equal = true;
        for (qsizetype i = 0; i < sequence.size() && equal; ++i)
            equal = tokens.at(start + i) == sequence.at(i);
        if (equal)
            ++count;
    }
    return count;
}

// Takes the text's tokens first and the sequence second, the reverse of sequenceOccurrenceCount.
// Both are string lists, so a mix-up would still compile.
bool ContentSourceResolver::containsWordSequence(const QStringList &tokens, const QStringList &sequence)
{
    return sequenceOccurrenceCount(sequence, tokens) > 0;
}

// Matches whole words in order whatever their inflection, so "song" is found in "sad songs" but
// not in "songbook". An empty phrase is never found.
bool ContentSourceResolver::containsNormalizedPhrase(const QString &text, const QString &phrase)
{
    return containsWordSequence(canonicalTokens(text), canonicalTokens(phrase));
}

// Grounding -----------------------------------------------------------------

QString ContentSourceResolver::groundedValue(const QString &value, const QString &text, const QStringList &aliases,
                                             bool allowsInflections)
{
    // Returns the slot value itself even if only an alias matched, so later steps see one spelling
    // whatever the user typed. An empty result means the text does not support the value.
    if (value.isEmpty())
        return {};
    const GroundingSource source(text);
    if (candidateMatches(value, source, allowsInflections))
        return value;
    for (const QString &alias : aliases) {
        if (candidateMatches(alias, source, allowsInflections))
            return value;
    }
    return {};
}

// Collects the key of each candidate found in the text, inflections folded: "sleep" and "sleeping"
// both give "sleep". groundedIntent compares these sets to see whether mood and activity rest on
// the same words.
QSet<QString> ContentSourceResolver::matchedGroundingCandidates(const QString &value, const QStringList &aliases,
                                                                const QString &text)
{
    QSet<QString> keys;
    const GroundingSource source(text);
    for (const QString &candidate : QStringList{value} + aliases) {
        if (!candidate.isEmpty() && candidateMatches(candidate, source, true))
            keys.insert(canonicalTokens(candidate).join(QString()));
    }
    return keys;
}

// Lists other wordings of an activity, ignoring case. The activity itself need not be among them,
// so callers check it as well; an unknown activity gets an empty list.
QStringList ContentSourceResolver::activityAliases(const QString &activity)
{
    const QString value = activity.toLower();
    if (value == QLatin1String("study"))
        return {QStringLiteral("studying")};
    if (value == QLatin1String("workout"))
        return {QStringLiteral("working out"), QStringLiteral("exercise"), QStringLiteral("exercising")};
    if (value == QLatin1String("sleep"))
        return {QStringLiteral("sleeping"), QStringLiteral("bedtime")};
    if (value == QLatin1String("focus"))
        return {QStringLiteral("working"), QStringLiteral("coding"), QStringLiteral("concentration")};
    if (value == QLatin1String("drive") || value == QLatin1String("driving"))
        return {QStringLiteral("commute"), QStringLiteral("commuting")};
    if (value == QLatin1String("run") || value == QLatin1String("running"))
        return {QStringLiteral("running"), QStringLiteral("workout")};
    if (value == QLatin1String("cook") || value == QLatin1String("cooking"))
        return {QStringLiteral("cooking")};
    return {};
}

QStringList ContentSourceResolver::eraAliases(const QString &era)
{
    const QString value = era.toLower();
    static const QList<std::pair<QString, QStringList>> decades{
        {QStringLiteral("1960"), {QStringLiteral("60s"), QStringLiteral("sixties")}},
        {QStringLiteral("1970"), {QStringLiteral("70s"), QStringLiteral("seventies")}},
        {QStringLiteral("1980"), {QStringLiteral("80s"), QStringLiteral("eighties")}},
        {QStringLiteral("1990"), {QStringLiteral("90s"), QStringLiteral("nineties")}},
        {QStringLiteral("2000"), {QStringLiteral("2000s"), QStringLiteral("00s"), QStringLiteral("aughts"),
                                  QStringLiteral("noughties"), QStringLiteral("y2k")}},
        {QStringLiteral("2010"), {QStringLiteral("2010s"), QStringLiteral("10s")}},
        {QStringLiteral("2020"), {QStringLiteral("2020s"), QStringLiteral("20s")}},
    };
    // Searches for the decade's digits anywhere in the value, so "1980s" and "the 1980s" both get
    // the aliases "80s" and "eighties". If a value names two decades, the first in the table wins.
    for (const auto &[digits, aliases] : decades) {
        if (value.contains(digits))
            return aliases;
    }
    if (value == QLatin1String("classic"))
        return {QStringLiteral("oldies"), QStringLiteral("old school")};
    return {};
}

QStringList ContentSourceResolver::versionAliases(const QString &version)
{
    // The key is built from normalized tokens, so case and punctuation in the version do not
    // matter.
    const QString key = normalizedTokens(version).join(QLatin1Char(' '));
    if (key == QLatin1String("acoustic cover"))
        return {QStringLiteral("acoustic covers")};
    if (key == QLatin1String("cover"))
        return {QStringLiteral("covers")};
    if (key == QLatin1String("remix"))
        return {QStringLiteral("remixes")};
    if (key == QLatin1String("remastered"))
        return {QStringLiteral("remaster")};
    return {};
}

// Inflections stay off because folding would reduce "1980s" to "1980" and blur decade and year. A
// year in the text gets its own check after the direct comparison. An empty era comes back empty
// on each path.
QString ContentSourceResolver::groundedEra(const QString &era, const QString &text)
{
    if (!groundedValue(era, text, eraAliases(era), false).isEmpty())
        return era;
    if (Taxonomy::yearRepresentsEra(text, era))
        return era;
    return {};
}

// The activity word alone is not enough: the text must hold an activity phrase or, failing that,
// be a standalone one. The value and its aliases are then compared with those phrases only, not
// with the rest of the text.
QString ContentSourceResolver::groundedActivity(const QString &activity, const QString &text)
{
    if (activity.isEmpty())
        return {};
    QStringList phrases = Taxonomy::activityEvidencePhrases(text);
    if (phrases.isEmpty()) {
        const std::optional<QString> standalone = Taxonomy::standaloneActivityPhrase(text);
        if (!standalone)
            return {};
        phrases.append(*standalone);
    }
    const QStringList aliases = activityAliases(activity);
    for (const QString &phrase : phrases) {
        if (!groundedValue(activity, phrase, aliases, true).isEmpty())
            return activity;
    }
    return {};
}

// Tells whether the query names something beyond an activity request. In "queen songs for running"
// the words "song", "for" and "run" fall away and "queen" remains as a subject, provided no slot
// or taxonomy list covers it; "jazz for running" with the genre "jazz" has none. The artist is not
// among the slots compared, as suggestedContentSource has already returned when one is set.
bool ContentSourceResolver::hasDistinctSearchSubject(const MusicIntent &intent)
{
    static const QSet<QString> fillerWords{
        QStringLiteral("a"), QStringLiteral("add"), QStringLiteral("an"), QStringLiteral("and"),
        QStringLiteral("by"), QStringLiteral("find"), QStringLiteral("for"), QStringLiteral("from"),
        QStringLiteral("in"), QStringLiteral("mix"), QStringLiteral("mixes"), QStringLiteral("music"),
        QStringLiteral("of"), QStringLiteral("play"), QStringLiteral("playlist"), QStringLiteral("playlists"),
        QStringLiteral("please"), QStringLiteral("queue"), QStringLiteral("search"), QStringLiteral("some"),
        QStringLiteral("song"), QStringLiteral("songs"), QStringLiteral("the"), QStringLiteral("to"),
        QStringLiteral("track"), QStringLiteral("tracks"), QStringLiteral("while"), QStringLiteral("with")};

    QSet<QString> activityWords;
    for (const QString &phrase : Taxonomy::activityEvidencePhrases(intent.query)) {
        for (const QString &token : canonicalTokens(phrase))
            activityWords.insert(token);
    }
    QStringList remaining;
    for (const QString &token : canonicalTokens(intent.query)) {
        if (!fillerWords.contains(token) && !activityWords.contains(token))
            remaining.append(token);
    }
    if (remaining.isEmpty())
        return false;

    QSet<QString> slotWords;
    for (const QString *slot : {&intent.genre, &intent.mood, &intent.activity, &intent.era, &intent.version}) {
        for (const QString &token : canonicalTokens(*slot))
            slotWords.insert(token);
    }
    if (!slotWords.isEmpty()) {
        bool covered = true;
        for (const QString &word : remaining)
            covered = covered && slotWords.contains(word);
        if (covered)
            return false;
    }
    // The leftover words must be exactly one genre here; a genre with one more word still counts
    // as a subject.
    for (const QString &genre : Taxonomy::genreKeywords()) {
        if (canonicalTokens(genre) == remaining)
            return false;
    }
    const QString joined = remaining.join(QLatin1Char(' '));
    if (Taxonomy::isKnownMood(joined))
        return false;
    return !Taxonomy::containsEraReference(joined);
}

// Compares counts because presence alone cannot tell a title word from a qualifier. With "live
// forever" as the intent query and "live forever live" as the grounding text, "live" occurs once
// against twice, so a qualifier was added. Equal texts give false.
bool ContentSourceResolver::groundingAddsVersionQualifier(const QString &version, const QString &intentQuery,
                                                          const QString &groundingQuery)
{
    const QStringList intentTokens = normalizedTokens(intentQuery);
    const QStringList groundingTokens = normalizedTokens(groundingQuery);
    for (const QString &candidate : QStringList{version} + versionAliases(version)) {
        const QStringList tokens = normalizedTokens(candidate);
        if (tokens.isEmpty())
            continue;
        if (sequenceOccurrenceCount(tokens, groundingTokens) > sequenceOccurrenceCount(tokens, intentTokens))
            return true;
    }
    return false;
}

// Separates "live" as a kind of recording from "live" as an ordinary word by looking at its direct
// neighbours. "live at wembley" passes because of "at"; "live forever" does not, unless a
// constraint names the neighbouring word.
bool ContentSourceResolver::liveVersionHasQualifierContext(const QString &text, const QStringList &constraints)
{
    static const QSet<QString> qualifiers{
        QStringLiteral("acoustic"), QStringLiteral("album"), QStringLiteral("at"), QStringLiteral("concert"),
        QStringLiteral("cover"), QStringLiteral("covers"), QStringLiteral("from"), QStringLiteral("instrumental"),
        QStringLiteral("music"), QStringLiteral("performance"), QStringLiteral("recorded"), QStringLiteral("recording"),
        QStringLiteral("remix"), QStringLiteral("session"), QStringLiteral("show"), QStringLiteral("unplugged"),
        QStringLiteral("version")};
    const QStringList tokens = normalizedTokens(text);
    // Both helpers refuse an empty list; without that, a constraint or genre that yields no tokens
    // would match at any position.
    auto startsWith = [](const QStringList &list, const QStringList &prefix) {
        return !prefix.isEmpty() && list.size() >= prefix.size() && list.mid(0, prefix.size()) == prefix;
    };
    auto endsWith = [](const QStringList &list, const QStringList &suffix) {
        return !suffix.isEmpty() && list.size() >= suffix.size() && list.mid(list.size() - suffix.size()) == suffix;
    };
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens.at(i) != QLatin1String("live"))
            continue;
        const QStringList front = tokens.mid(0, i);
        const QStringList behind = tokens.mid(i + 1);
        // Constraints are the slot values already accepted, so "live" next to the genre or mood of
        // the request counts as a qualifier.
        for (const QString &constraint : constraints) {
            if (constraint.isEmpty())
                continue;
            const QStringList words = normalizedTokens(constraint);
            if (startsWith(behind, words) || endsWith(front, words))
                return true;
        }
        if (!front.isEmpty()) {
            if (qualifiers.contains(front.last()))
                return true;
            for (const QString &genre : Taxonomy::genreKeywords()) {
                if (endsWith(front, normalizedTokens(genre)))
                    return true;
            }
        }
        if (!behind.isEmpty()) {
            if (qualifiers.contains(behind.first()))
                return true;
            for (const QString &genre : Taxonomy::genreKeywords()) {
                if (startsWith(behind, normalizedTokens(genre)))
                    return true;
            }
        }
    }
    return false;
}

// Returns a copy in which unsupported slots are emptied; the query is never changed. Genre, mood
// and activity are settled first, because the check of a "live" version uses their final values.
MusicIntent ContentSourceResolver::groundedIntent(const MusicIntent &intent, const std::optional<QString> &groundingQuery)
{
    const QString text = resolverGroundingText(intent, groundingQuery);
    // With no words to check against, for instance after an empty grounding query, nothing can be
    // refuted and the intent passes through whole.
    if (text.isEmpty())
        return intent;
    // Decides how strict the rest is. Without lexical grounding the artist, era and version are
    // kept as given, while an unknown mood and overlapping slots are still cleaned up.
    const bool lexical = Taxonomy::requiresLexicalGrounding(text);
    // Slots are matched against the text without the title, so a title word does not count as
    // proof of a genre or mood.
    const QString evidence = Taxonomy::queryExcludingExplicitTitle(text, intent.query);

    QString genre = lexical ? groundedValue(intent.genre, evidence, Taxonomy::genreAliases(intent.genre), false)
                            : intent.genre;
    const QStringList moodAliases = Taxonomy::moodAliases(intent.mood);
    QString mood = lexical ? groundedValue(intent.mood, evidence, moodAliases, true) : intent.mood;
    if (!mood.isEmpty() && !Taxonomy::isKnownMood(mood))
        mood.clear();

    // Computed from the original mood, not the grounded one, because the overlap check below needs
    // to know which words stood behind it.
    const QSet<QString> moodEvidence = matchedGroundingCandidates(intent.mood, moodAliases, evidence);
    const bool moodHasOwnEvidence = !lexical || !moodEvidence.isEmpty();

    if (!genre.isEmpty() && !mood.isEmpty() && canonicalTokens(genre) == canonicalTokens(mood)) {
        // lofi as both stays a genre; chill as both stays a mood.
        if (Taxonomy::genreKeywords().contains(canonicalTokens(genre).join(QLatin1Char(' '))))
            mood.clear();
        else
            genre.clear();
    }

    QString activity = lexical ? groundedActivity(intent.activity, evidence) : intent.activity;
    const QSet<QString> activityEvidence =
        matchedGroundingCandidates(intent.activity, activityAliases(intent.activity), evidence);
    // The activity counts as weakly supported if the text has no activity phrase or does not
    // contain the activity or an alias. Outside lexical grounding this is always false.
    const bool weaklySupported =
        lexical && (Taxonomy::activityEvidencePhrases(evidence).isEmpty() || activityEvidence.isEmpty());
    const bool shareEvidence = !moodEvidence.isEmpty() && moodEvidence == activityEvidence;
    const bool coincide = canonicalTokens(mood) == canonicalTokens(activity);
    // Being equivalent is not enough to drop one of the two. If the text backs each with different
    // words and the activity sits in a real activity phrase, both stay, unless their keys are the
    // same.
    if (!mood.isEmpty() && !activity.isEmpty()
        && Taxonomy::moodAndActivityAreEquivalent(mood, activity, activityAliases(activity))
        && (coincide || shareEvidence || !moodHasOwnEvidence || weaklySupported)) {
        // sleep as both stays an activity; relax with relaxing stays a mood.
        const QStringList activityTokens = canonicalTokens(activity);
        bool isActivityKeyword = false;
        for (const QString &keyword : Taxonomy::activityKeywords())
            isActivityKeyword = isActivityKeyword || canonicalTokens(keyword) == activityTokens;
        if (isActivityKeyword)
            mood.clear();
        else
            activity.clear();
    }

    // Starting from a copy carries over the fields not handled here.
    MusicIntent result = intent;
    result.genre = genre;
    result.mood = mood;
    result.activity = activity;
    if (!lexical)
        return result;

    // Artist names get neither aliases nor inflection folding, since a changed ending would make
    // it a different name.
    result.artist = groundedValue(intent.artist, evidence, {}, false);
    result.era = groundedEra(intent.era, evidence);
    // The cases run from strongest to weakest proof. An extra mention in the grounding text is
    // accepted at once; a bare "live" needs a qualifying neighbour in the intent's query because
    // it is also a common title word; other versions only have to occur in the evidence.
    if (intent.version.isEmpty()) {
        result.version.clear();
    } else if (groundingAddsVersionQualifier(intent.version, intent.query, text)) {
        result.version = intent.version;
    } else if (normalizedTokens(intent.version) == QStringList{QStringLiteral("live")}) {
        result.version = liveVersionHasQualifierContext(intent.query, {genre, mood, activity}) ? intent.version : QString();
    } else {
        result.version = groundedValue(intent.version, evidence, versionAliases(intent.version), true);
    }
    return result;
}

// Picks search, charts or the mood and genre pages. Specific requests go to search early; for the
// rest, the number of different kinds of wish decides, since a request that combines several is
// sent to search.
ContentSource ContentSourceResolver::suggestedContentSource(const MusicIntent &intent,
                                                            const std::optional<QString> &groundingQuery)
{
    const MusicIntent g = groundedIntent(intent, groundingQuery);
    const QString text = resolverGroundingText(g, groundingQuery);
    const QString evidence = Taxonomy::queryExcludingExplicitTitle(text, g.query);
    const QString n = normalizedTokens(evidence).join(QLatin1Char(' '));

    if (!g.artist.isEmpty() || !g.version.isEmpty())
        return ContentSource::search;
    // Catches a subject that no slot holds: "queen songs for running" goes to search even if the
    // artist slot is empty.
    if (!Taxonomy::activityEvidencePhrases(text).isEmpty() && hasDistinctSearchSubject(g))
        return ContentSource::search;

    const bool popular = Taxonomy::containsRoutingPopularityKeyword(evidence);
    const bool activityEvidence =
        !Taxonomy::activityEvidencePhrases(n).isEmpty() || Taxonomy::standaloneActivityPhrase(text).has_value();

    // Matched against the text itself, so a request can count as browsing although its mood slot
    // was empty or has been cleared.
    static const QStringList browseMoodWords{
        QStringLiteral("chill"), QStringLiteral("relaxing"), QStringLiteral("calm"), QStringLiteral("peaceful"),
        QStringLiteral("mellow"), QStringLiteral("energetic"), QStringLiteral("pump"), QStringLiteral("hype"),
        QStringLiteral("sad"), QStringLiteral("melancholic"), QStringLiteral("heartbreak"), QStringLiteral("happy"),
        QStringLiteral("feel good"), QStringLiteral("upbeat"), QStringLiteral("uplifting"), QStringLiteral("ambient"),
        QStringLiteral("romantic"), QStringLiteral("love")};
    QStringList moodWords;
    for (const QString &word : browseMoodWords) {
        if (containsNormalizedPhrase(n, word))
            moodWords.append(word);
    }
    const bool browseEvidence = !moodWords.isEmpty() || activityEvidence;
    QStringList activityWords;
    for (const QString &word : Taxonomy::activityKeywords()) {
        if (containsNormalizedPhrase(n, word))
            activityWords.append(word);
    }

    // Counts genre, mood, activity and era once each, so the range is 0 to 4. A filled slot or a
    // matching word in the text is enough for each kind.
    int kinds = 0;
    bool genreKind = !g.genre.isEmpty();
    for (auto it = Taxonomy::genreKeywords().cbegin(); !genreKind && it != Taxonomy::genreKeywords().cend(); ++it)
        genreKind = containsNormalizedPhrase(n, *it);
    kinds += genreKind;

    bool moodKind = !g.mood.isEmpty();
    if (!moodKind) {
        // A mood word that only repeats the activity is not a second kind: if "chill" were the
        // activity, the word "chill" in the text would not count as a mood as well.
        const QStringList activityTokens = canonicalTokens(g.activity);
        for (const QString &word : moodWords)
            moodKind = moodKind || g.activity.isEmpty() || !allTokensAmong(canonicalTokens(word), activityTokens);
    }
    kinds += moodKind;

    bool activityKind = !g.activity.isEmpty();
    if (!activityKind && activityEvidence) {
        const QStringList moodTokens = canonicalTokens(g.mood);
        for (const QString &word : activityWords) {
            // The reverse check: an activity word counts only if the mood does not already contain
            // it, and if the mood is either named in the text or not equivalent to it. Otherwise
            // one wish would be counted twice and sent to search.
            const bool notCoveredByMood = g.mood.isEmpty() || !allTokensAmong(canonicalTokens(word), moodTokens);
            const bool distinct = containsNormalizedPhrase(n, g.mood)
                || !Taxonomy::moodAndActivityAreEquivalent(g.mood, word, activityAliases(word));
            activityKind = activityKind || (notCoveredByMood && distinct);
        }
    }
    kinds += activityKind;
    kinds += !g.era.isEmpty() || Taxonomy::containsEraReference(n);

    // Has to come before the mood check, or "best sad songs" would open a mood page. Popularity
    // wording with nothing else leads to the charts; with any kind beside it, to search.
    if (popular)
        return kinds == 0 ? ContentSource::charts : ContentSource::search;
    // "sad 80s songs" has a mood and an era, so the count is 2 and search is chosen.
    if (kinds >= 2)
        return ContentSource::search;
    if (!g.mood.isEmpty())
        return ContentSource::moodsAndGenres;
    if (browseEvidence || !g.activity.isEmpty())
        return ContentSource::moodsAndGenres;
    if (!g.genre.isEmpty() && g.era.isEmpty())
        return ContentSource::moodsAndGenres;
    // Reached by an era on its own, by a genre word in the text without a genre slot, and by free
    // text that matches nothing above.
    return ContentSource::search;
}

} // namespace tamro
