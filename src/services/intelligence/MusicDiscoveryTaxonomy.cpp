/*
 * Matches free text against fixed English word lists to find genres, moods, activities, years,
 * eras and popularity words. Matching works on whole tokens from normalizedTokens(), so the
 * synonym tables are written in that folded form, "r b" for "R&B". The helpers in the unnamed
 * namespace hold the tables and compare runs of tokens, and the public functions add the rules
 * about neighbouring words. The tables are built on first use and not changed afterwards, so a
 * result depends on the arguments alone. normalizedEra() and genreForMood() are looser and merely
 * lowercase their input.
 */
#include "services/intelligence/MusicDiscoveryTaxonomy.h"

#include "platform/ai/LanguageRecognizer.h"
#include "services/intelligence/TextFolding.h"

#include <QHash>

namespace tamro {

namespace {

// Reduces a value to the form the synonym groups are stored in: "Hip-Hop" becomes "hip hop". Text
// without letters or digits gives an empty key, which is in no group.
QString lexiconKey(const QString &text)
{
    return MusicDiscoveryTaxonomy::normalizedTokens(text).join(QLatin1Char(' '));
}

const QList<QStringList> &genreSynonymGroups()
{
    // Entries have to be in lexiconKey form, lowercase with single spaces, or the lookups never
    // match them.
    static const QList<QStringList> groups{
        {QStringLiteral("hip hop"), QStringLiteral("hiphop"), QStringLiteral("rap")},
        {QStringLiteral("electronic"), QStringLiteral("edm")},
        {QStringLiteral("r b"), QStringLiteral("r and b"), QStringLiteral("rnb")},
        {QStringLiteral("j pop"), QStringLiteral("jpop")},
        {QStringLiteral("k pop"), QStringLiteral("kpop")},
        {QStringLiteral("lo fi"), QStringLiteral("lofi")},
    };
    return groups;
}

const QList<QStringList> &moodSynonymGroups()
{
    // No word stands in two of these groups, and aliasesIn() relies on that because it stops at
    // the first hit. "lo fi" and "lofi" are in a genre group as well, so they count as both mood
    // and genre.
    static const QList<QStringList> groups{
        {QStringLiteral("chill"), QStringLiteral("relax"), QStringLiteral("relaxed"), QStringLiteral("relaxing"),
         QStringLiteral("calm"), QStringLiteral("peaceful"), QStringLiteral("ambient"), QStringLiteral("lo fi"),
         QStringLiteral("lofi"), QStringLiteral("mellow"), QStringLiteral("cozy"), QStringLiteral("dreamy")},
        {QStringLiteral("energetic"), QStringLiteral("energy"), QStringLiteral("upbeat"), QStringLiteral("happy"),
         QStringLiteral("feel good"), QStringLiteral("pump"), QStringLiteral("hype"), QStringLiteral("uplifting"),
         QStringLiteral("party"), QStringLiteral("workout")},
        {QStringLiteral("sad"), QStringLiteral("melancholic"), QStringLiteral("melancholy"), QStringLiteral("heartbreak"),
         QStringLiteral("emotional"), QStringLiteral("moody")},
        {QStringLiteral("focus"), QStringLiteral("study"), QStringLiteral("concentrate"), QStringLiteral("concentration"),
         QStringLiteral("work"), QStringLiteral("productivity")},
        {QStringLiteral("romantic"), QStringLiteral("romance"), QStringLiteral("love"), QStringLiteral("date")},
        {QStringLiteral("sleep"), QStringLiteral("sleeping"), QStringLiteral("bedtime"), QStringLiteral("night")},
        {QStringLiteral("aggressive"), QStringLiteral("angry"), QStringLiteral("intense")},
        {QStringLiteral("groovy"), QStringLiteral("funky")},
    };
    return groups;
}

// Phrase tokens precomputed; the two-word phrases first so that they win
// over their first word.
const QList<QStringList> &activityEvidenceVocabulary()
{
    // With "working" ahead of "working out", the text "for working out" would yield just
    // "working". A new phrase of several words therefore belongs before its own first word.
    static const QList<QStringList> vocabulary = [] {
        const QStringList phrases{
            QStringLiteral("work out"), QStringLiteral("working out"), QStringLiteral("bedtime"), QStringLiteral("code"),
            QStringLiteral("coding"), QStringLiteral("commute"), QStringLiteral("commuting"), QStringLiteral("cook"),
            QStringLiteral("cooking"), QStringLiteral("drive"), QStringLiteral("driving"), QStringLiteral("exercise"),
            QStringLiteral("exercising"), QStringLiteral("focus"), QStringLiteral("focusing"), QStringLiteral("party"),
            QStringLiteral("relax"), QStringLiteral("relaxing"), QStringLiteral("run"), QStringLiteral("running"),
            QStringLiteral("sleep"), QStringLiteral("sleeping"), QStringLiteral("study"), QStringLiteral("studying"),
            QStringLiteral("work"), QStringLiteral("working"), QStringLiteral("workout"), QStringLiteral("workouts"),
            QStringLiteral("yoga")};
        QList<QStringList> tokens;
        for (const QString &phrase : phrases)
            tokens.append(phrase.split(QLatin1Char(' ')));
        return tokens;
    }();
    return vocabulary;
}

const QSet<QString> &contentNouns()
{
    static const QSet<QString> nouns{QStringLiteral("mix"), QStringLiteral("mixes"), QStringLiteral("music"),
                                     QStringLiteral("playlist"), QStringLiteral("playlists"), QStringLiteral("song"),
                                     QStringLiteral("songs"), QStringLiteral("track"), QStringLiteral("tracks")};
    return nouns;
}

bool tokenRunEquals(const QStringList &tokens, qsizetype at, const QStringList &phrase)
{
    // This check lets callers pass a position at or past the end, for example the one after a
    // trailing "while". An empty phrase is refused because it would otherwise match everywhere.
    if (phrase.isEmpty() || at < 0 || at + phrase.size() > tokens.size())
        return false;
    for (qsizetype i = 0; i < phrase.size(); ++i) {
        if (tokens.at(at + i) != phrase.at(i))
            return false;
    }
    return true;
}

bool tokenRunOccurs(const QStringList &tokens, const QStringList &phrase)
{
    // qsizetype is signed, so a phrase longer than the text simply ends the loop before its first
    // pass.
    for (qsizetype at = 0; at + phrase.size() <= tokens.size(); ++at) {
        if (tokenRunEquals(tokens, at, phrase))
            return true;
    }
    return false;
}

// Returns the first hit in vocabulary order, not the longest one, which is why the order of that
// list matters.
std::optional<QString> vocabularyPhraseAt(const QStringList &tokens, qsizetype at)
{
    for (const QStringList &phrase : activityEvidenceVocabulary()) {
        if (tokenRunEquals(tokens, at, phrase))
            return phrase.join(QLatin1Char(' '));
    }
    return std::nullopt;
}

void appendPhraseOnce(QStringList &list, const QString &phrase)
{
    if (!list.contains(phrase))
        list.append(phrase);
}

// True picks the genre groups and false the mood groups.
const QList<QStringList> &groupsOf(bool genres)
{
    return genres ? genreSynonymGroups() : moodSynonymGroups();
}

QStringList aliasesIn(const QList<QStringList> &groups, const QString &value)
{
    const QString k = lexiconKey(value);
    for (const QStringList &group : groups) {
        if (group.contains(k)) {
            // Works on a copy, since the group belongs to a shared static table. The value itself
            // is left out: "rap" gives "hip hop" and "hiphop", and an unknown value gives an empty
            // list.
            QStringList others = group;
            others.removeAll(k);
            return others;
        }
    }
    return {};
}

} // namespace

// Punctuation turns into a space before the split, so "Hip-Hop" becomes two tokens while "hiphop"
// stays one. The tables list both spellings for that reason.
QStringList MusicDiscoveryTaxonomy::normalizedTokens(const QString &text)
{
    return textfolding::splitWhitespace(
        textfolding::lettersAndDigitsOnly(textfolding::foldedLowercase(text), QStringLiteral(" ")));
}

const QSet<QString> &MusicDiscoveryTaxonomy::groundingStopWords()
{
    static const QSet<QString> words{QStringLiteral("a"), QStringLiteral("an"), QStringLiteral("and"),
                                     QStringLiteral("by"), QStringLiteral("for"), QStringLiteral("music"),
                                     QStringLiteral("of"), QStringLiteral("songs"), QStringLiteral("the"),
                                     QStringLiteral("to")};
    return words;
}

const QSet<QString> &MusicDiscoveryTaxonomy::genreKeywords()
{
    // Some entries hold two words, such as "hip hop", so checking a text one token at a time
    // cannot find them; they need a joined phrase.
    static const QSet<QString> words{
        QStringLiteral("a cappella"), QStringLiteral("acoustic"), QStringLiteral("alternative"), QStringLiteral("ballads"),
        QStringLiteral("blues"), QStringLiteral("classical"), QStringLiteral("country"), QStringLiteral("dance"),
        QStringLiteral("edm"), QStringLiteral("electronic"), QStringLiteral("folk"), QStringLiteral("funk"),
        QStringLiteral("guitar"), QStringLiteral("hip hop"), QStringLiteral("hiphop"), QStringLiteral("house"),
        QStringLiteral("indie"), QStringLiteral("instrumental"), QStringLiteral("j pop"), QStringLiteral("jazz"),
        QStringLiteral("jpop"), QStringLiteral("k pop"), QStringLiteral("kpop"), QStringLiteral("latin"),
        QStringLiteral("lo fi"), QStringLiteral("lofi"), QStringLiteral("metal"), QStringLiteral("orchestral"),
        QStringLiteral("piano"), QStringLiteral("pop"), QStringLiteral("r b"), QStringLiteral("rap"),
        QStringLiteral("reggae"), QStringLiteral("rnb"), QStringLiteral("rock"), QStringLiteral("soul"),
        QStringLiteral("synthwave"), QStringLiteral("techno"), QStringLiteral("vocal")};
    return words;
}

const QStringList &MusicDiscoveryTaxonomy::activityKeywords()
{
    // Narrower than the evidence vocabulary: words such as "run", "work" and "relax" are missing
    // here, so they count as an activity through their neighbours but not on their own.
    static const QStringList words{
        QStringLiteral("bedtime"), QStringLiteral("coding"), QStringLiteral("commute"), QStringLiteral("cooking"),
        QStringLiteral("driving"), QStringLiteral("exercise"), QStringLiteral("exercising"), QStringLiteral("focus"),
        QStringLiteral("party"), QStringLiteral("running"), QStringLiteral("sleep"), QStringLiteral("sleeping"),
        QStringLiteral("study"), QStringLiteral("studying"), QStringLiteral("workout"), QStringLiteral("working out"),
        QStringLiteral("yoga")};
    return words;
}

bool MusicDiscoveryTaxonomy::requiresLexicalGrounding(const QString &text)
{
    // The word lists are English, so text recognized as another language is not held to them. Text
    // whose language cannot be determined is treated like English.
    const QString language = LanguageRecognizer::dominantLanguage(text);
    return language == LanguageRecognizer::undetermined() || language == QLatin1String("en");
}

// Cuts a title out of the query so that its words are not read as part of the request. With the
// title "Sleep", "play the song called Sleep for me" becomes "play the song called for me". A cut
// query comes back normalized, an uncut one exactly as given.
QString MusicDiscoveryTaxonomy::queryExcludingExplicitTitle(const QString &query, const QString &title)
{
    const QStringList q = normalizedTokens(query);
    const QStringList t = normalizedTokens(title);
    if (t.isEmpty())
        return query;
    static const QSet<QString> markers{QStringLiteral("song"), QStringLiteral("track")};
    static const QSet<QString> naming{QStringLiteral("called"), QStringLiteral("named"), QStringLiteral("titled")};
    for (qsizetype i = 0; i < q.size(); ++i) {
        if (!markers.contains(q.at(i)))
            continue;
        // The title must start right after the marker, or after one naming word such as "called".
        // A mismatch moves on to the next marker, and the first match ends the search.
        qsizetype b = i + 1;
        if (b < q.size() && naming.contains(q.at(b)))
            ++b;
        if (tokenRunEquals(q, b, t))
            return (q.mid(0, b) + q.mid(b + t.size())).join(QLatin1Char(' '));
    }
    return query;
}

QStringList MusicDiscoveryTaxonomy::genreAliases(const QString &genre)
{
    return aliasesIn(groupsOf(true), genre);
}

QStringList MusicDiscoveryTaxonomy::moodAliases(const QString &mood)
{
    return aliasesIn(groupsOf(false), mood);
}

bool MusicDiscoveryTaxonomy::isKnownMood(const QString &mood)
{
    // Known means listed in a synonym group. The table in genreForMood() is separate: "dark" has
    // an entry there but no group here.
    const QString k = lexiconKey(mood);
    for (const QStringList &group : moodSynonymGroups()) {
        if (group.contains(k))
            return true;
    }
    return false;
}

// Collects activities from their position in two passes: first those introduced by "for", "while"
// or "to", then those standing directly before a content noun. Phrases come back in the order
// found, without repeats.
QStringList MusicDiscoveryTaxonomy::activityEvidencePhrases(const QString &text)
{
    const QStringList w = normalizedTokens(text);
    QStringList found;
    if (w.isEmpty())
        return found;
    static const QSet<QString> articles{QStringLiteral("a"), QStringLiteral("an"), QStringLiteral("the")};
    const QSet<QString> &nouns = contentNouns();

    for (qsizetype i = 0; i < w.size(); ++i) {
        const QString &token = w.at(i);
        std::optional<QString> phrase;
        if (token == QLatin1String("for")) {
            // One article may stand between, so "for a workout" gives "workout".
            qsizetype start = i + 1;
            if (start < w.size() && articles.contains(w.at(start)))
                ++start;
            if (start < w.size())
                phrase = vocabularyPhraseAt(w, start);
        } else if (token == QLatin1String("while")) {
            phrase = vocabularyPhraseAt(w, i + 1);
        } else if (token == QLatin1String("to")) {
            // "to" also introduces ordinary verbs, so it counts only when a content noun came
            // earlier: "songs to study" gives "study", while "i want to study" gives nothing.
            bool afterNoun = false;
            for (qsizetype j = 0; j < i && !afterNoun; ++j)
                afterNoun = nouns.contains(w.at(j));
            if (afterNoun)
                phrase = vocabularyPhraseAt(w, i + 1);
        }
        if (phrase)
            appendPhraseOnce(found, *phrase);
    }

    // Second pass, for forms such as "workout playlist". "for study music" is found by both
    // passes, and appendPhraseOnce() keeps it single.
    for (qsizetype f = 0; f < w.size(); ++f) {
        if (!nouns.contains(w.at(f)))
            continue;
        for (const QStringList &phrase : activityEvidenceVocabulary()) {
            const qsizetype n = phrase.size();
            // The phrase has to fit in front of the noun; without this check the start position
            // would be negative.
            if (n > f)
                continue;
            const qsizetype s = f - n;
            // A phrase after "to" is left to the stricter rule of the first pass, so "listen to
            // party music" yields nothing. A phrase after another content noun is skipped as well.
            if (s > 0 && (w.at(s - 1) == QLatin1String("to") || nouns.contains(w.at(s - 1))))
                continue;
            if (tokenRunEquals(w, s, phrase)) {
                appendPhraseOnce(found, phrase.join(QLatin1Char(' ')));
                // One phrase for each noun is enough, and the vocabulary order lets "working out"
                // be tried before shorter phrases.
                break;
            }
        }
    }
    return found;
}

// Answers when the text is an activity and nothing else apart from request words: "please play
// some workout" gives "workout", but "workout music" gives nothing because "music" is not a
// filler.
std::optional<QString> MusicDiscoveryTaxonomy::standaloneActivityPhrase(const QString &text)
{
    static const QSet<QString> fillers{
        QStringLiteral("add"), QStringLiteral("best"), QStringLiteral("find"), QStringLiteral("me"),
        QStringLiteral("play"), QStringLiteral("please"), QStringLiteral("popular"), QStringLiteral("queue"),
        QStringLiteral("search"), QStringLiteral("some"), QStringLiteral("top"), QStringLiteral("trending")};
    QStringList remaining;
    for (const QString &token : normalizedTokens(text)) {
        if (!fillers.contains(token))
            remaining.append(token);
    }
    for (const QString &activity : activityKeywords()) {
        // Token lists are compared whole, so order counts. A text made up of fillers leaves an
        // empty list, which equals no keyword.
        if (normalizedTokens(activity) == remaining)
            return activity;
    }
    return std::nullopt;
}

bool MusicDiscoveryTaxonomy::moodAndActivityAreEquivalent(const QString &mood, const QString &activity,
                                                          const QStringList &activityAliases)
{
    // The mood is widened by its own synonym group, while synonyms of the activity come from the
    // caller. Mood "calm" and activity "relaxing" match directly; mood "energetic" and activity
    // "running" match if the aliases include "workout".
    QSet<QString> moodKeys{lexiconKey(mood)};
    for (const QString &alias : moodAliases(mood))
        moodKeys.insert(lexiconKey(alias));
    if (moodKeys.contains(lexiconKey(activity)))
        return true;
    for (const QString &alias : activityAliases) {
        if (moodKeys.contains(lexiconKey(alias)))
            return true;
    }
    return false;
}

// Expects normalized tokens, since the prepositions are compared in lowercase. "songs from 1994"
// gives 1994, while "1994 songs" gives nothing. Repeated years are kept.
QList<int> MusicDiscoveryTaxonomy::contextualYears(const QStringList &tokens)
{
    static const QSet<QString> prepositions{QStringLiteral("during"), QStringLiteral("from"), QStringLiteral("in"),
                                            QStringLiteral("of")};
    QList<int> years;
    // Starts at the second token because a year needs a preposition before it.
    for (qsizetype i = 1; i < tokens.size(); ++i) {
        const QString &token = tokens.at(i);
        bool decimal = !token.isEmpty();
        for (const QChar c : token)
            decimal = decimal && c >= u'0' && c <= u'9';
        if (!decimal || !prepositions.contains(tokens.at(i - 1)))
            continue;
        bool ok = false;
        const int year = token.toInt(&ok);
        // ok is false for a run of digits too long for an int, and the range drops ordinary
        // numbers such as the 20 in "top of 20".
        if (ok && year >= 1900 && year <= 2099)
            years.append(year);
    }
    return years;
}

bool MusicDiscoveryTaxonomy::yearRepresentsEra(const QString &text, const QString &era)
{
    const QStringList eraTokens = normalizedTokens(era);
    if (eraTokens.isEmpty())
        return false;
    QString digits;
    // Only the first token of the era is read, and it should carry the full decade: "1990s" gives
    // 1990, covering 1990 to 1999, so "songs from 1994" matches.
    for (const QChar c : eraTokens.first()) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    bool ok = false;
    const int start = digits.toInt(&ok);
    // Reached when the first token has no digits, as in "nineties", or too many for an int.
    if (!ok)
        return false;
    for (int year : contextualYears(normalizedTokens(text))) {
        if (year >= start && year <= start + 9)
            return true;
    }
    return false;
}

bool MusicDiscoveryTaxonomy::containsRoutingPopularityKeyword(const QString &text)
{
    static const QStringList words{QStringLiteral("best"), QStringLiteral("chart"), QStringLiteral("charts"),
                                   QStringLiteral("hits"), QStringLiteral("popular"), QStringLiteral("top"),
                                   QStringLiteral("trending")};
    // "greatest" and "hit" are too general to count alone, so they need one of these nouns right
    // after them: "hit songs" counts, "hit me" does not.
    static const QList<QStringList> phrases{
        {QStringLiteral("greatest"), QStringLiteral("hits")}, {QStringLiteral("greatest"), QStringLiteral("songs")},
        {QStringLiteral("greatest"), QStringLiteral("tracks")}, {QStringLiteral("hit"), QStringLiteral("songs")},
        {QStringLiteral("hit"), QStringLiteral("tracks")}};
    const QStringList tokens = normalizedTokens(text);
    for (const QString &word : words) {
        if (tokens.contains(word))
            return true;
    }
    for (const QStringList &phrase : phrases) {
        if (tokenRunOccurs(tokens, phrase))
            return true;
    }
    return false;
}

QString MusicDiscoveryTaxonomy::normalizedEra(const QString &era)
{
    const QString lower = era.toLower();
    // Decades are tried from the oldest up and the first one contained wins, so "1980s and 1990s"
    // becomes "80s". From 2000 on, all four digits stay, giving "2000s".
    for (int decade = 1960; decade <= 2020; decade += 10) {
        const QString digits = QString::number(decade);
        if (lower.contains(digits))
            return (decade < 2000 ? digits.right(2) : digits) + QLatin1Char('s');
    }
    // Anything without such a decade comes back untouched, including "90s", "1950s" and "1994".
    return era;
}

QString MusicDiscoveryTaxonomy::genreForMood(const QString &mood)
{
    static const QHash<QString, QString> genres{
        {QStringLiteral("energetic"), QStringLiteral("dance")}, {QStringLiteral("upbeat"), QStringLiteral("dance")},
        {QStringLiteral("happy"), QStringLiteral("dance")}, {QStringLiteral("chill"), QStringLiteral("chill")},
        {QStringLiteral("relaxing"), QStringLiteral("chill")}, {QStringLiteral("peaceful"), QStringLiteral("chill")},
        {QStringLiteral("mellow"), QStringLiteral("chill")}, {QStringLiteral("sad"), QStringLiteral("ballads")},
        {QStringLiteral("melancholic"), QStringLiteral("ballads")}, {QStringLiteral("romantic"), QStringLiteral("love")},
        {QStringLiteral("aggressive"), QStringLiteral("rock")}, {QStringLiteral("intense"), QStringLiteral("rock")},
        {QStringLiteral("groovy"), QStringLiteral("funk")}, {QStringLiteral("funky"), QStringLiteral("funk")},
        {QStringLiteral("dark"), QStringLiteral("alternative")}};
    // An unlisted mood is returned as given, with its original case. Results such as "chill" and
    // "love" are not in genreKeywords(), so callers cannot assume a listed genre.
    return genres.value(mood.toLower(), mood);
}

bool MusicDiscoveryTaxonomy::containsEraReference(const QString &text)
{
    static const QSet<QString> eraWords{
        QStringLiteral("aughts"), QStringLiteral("classic"), QStringLiteral("eighties"), QStringLiteral("nineties"),
        QStringLiteral("noughties"), QStringLiteral("oldies"), QStringLiteral("seventies"), QStringLiteral("sixties"),
        QStringLiteral("y2k")};
    // Matches "90s", "1990s" and "2010s". The word boundary keeps "1850s" from matching through
    // its last digits.
    static const QRegularExpression decade = textfolding::unicodePattern(QStringLiteral("\\b(?:19|20)?\\d0s\\b"));
    const QStringList tokens = normalizedTokens(text);
    for (const QString &token : tokens) {
        if (eraWords.contains(token))
            return true;
    }
    if (decade.match(tokens.join(QLatin1Char(' '))).hasMatch())
        return true;
    // A single year counts only in context: "hits from 1987" refers to an era, a bare "1987" does
    // not.
    return !contextualYears(tokens).isEmpty();
}

} // namespace tamro
