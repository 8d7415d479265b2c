// Search text and description building of ContentSourceResolver.

#include "services/intelligence/ContentSourceResolver.h"
#include "services/intelligence/MusicDiscoveryTaxonomy.h"
#include "services/intelligence/TextFolding.h"

#include <QCoreApplication>

namespace tamro {

using Taxonomy = MusicDiscoveryTaxonomy;

namespace {

// A grounding query that is present wins even when it is empty; the intent's own query is used
// only when none was given.
QString queryGroundingText(const MusicIntent &intent, const std::optional<QString> &groundingQuery)
{
    return groundingQuery ? *groundingQuery : intent.query;
}

// The title is taken out before the keywords are looked for, so a popularity word that belongs to
// the title does not turn the request into one for hits.
bool isPopular(const MusicIntent &grounded, const QString &text)
{
    return Taxonomy::containsRoutingPopularityKeyword(Taxonomy::queryExcludingExplicitTitle(text, grounded.query));
}

// Works on its own copy and removes one "the" at most, so the caller's token list stays as it was.
QStringList dropLeadingThe(QStringList tokens)
{
    if (!tokens.isEmpty() && tokens.first() == QLatin1String("the"))
        tokens.removeFirst();
    return tokens;
}

// Changes the text only on a match; the result tells callers when to stop trying further endings.
bool removeEnding(QString &text, const QString &ending)
{
    if (!text.endsWith(ending))
        return false;
    text.chop(ending.size());
    return true;
}

} // namespace

// Adds at most one component, made of the words whose tokens are not all present yet. With
// inflections folded, components {"love songs"} and the phrase "song mix" gain only "mix", because
// "songs" and "song" share the key "song". Without folding, "song" would count as new and "song
// mix" would be added.
void ContentSourceResolver::appendNovelWords(const QString &phrase, QStringList &components,
                                             bool allowsInflectionDeduplication)
{
    const QStringList words = textfolding::splitWhitespace(phrase);
    if (words.isEmpty())
        return;
    QSet<QString> known;
    for (const QString &token : normalizedTokens(components.join(QLatin1Char(' '))))
        known.insert(allowsInflectionDeduplication ? canonicalToken(token) : token);

    QStringList passing;
    for (const QString &word : words) {
        const QStringList tokens = normalizedTokens(word);
        if (tokens.isEmpty())
            continue;
        // One written word can yield several tokens, as a hyphenated one may; it is dropped only
        // if all of them are known, and otherwise kept whole in its original spelling.
        bool allKnown = true;
        for (const QString &token : tokens)
            allKnown = allKnown && known.contains(allowsInflectionDeduplication ? canonicalToken(token) : token);
        if (allKnown)
            continue;
        passing.append(word);
        // Only the folding mode learns from the phrase itself, so "rock rock" shrinks to "rock"
        // there. The exact mode, used for query and version text, keeps a title's own repeats such
        // as "bye bye bye" when the word is new to the components.
        if (allowsInflectionDeduplication) {
            for (const QString &token : tokens)
                known.insert(canonicalToken(token));
        }
    }
    if (!passing.isEmpty())
        components.append(passing.join(QLatin1Char(' ')));
}

// The call order sets both word order and priority: a later slot adds only words that the artist,
// era or hits wording has not already supplied. The flag records whether hits wording was
// requested, which buildSearchQuery reads to avoid adding it again.
ContentSourceResolver::Components ContentSourceResolver::buildArtistQuery(const MusicIntent &intent, bool wantsHits)
{
    Components built{{intent.artist}, wantsHits};
    if (!intent.era.isEmpty())
        appendNovelWords(Taxonomy::normalizedEra(intent.era), built.parts, true);
    if (wantsHits)
        appendNovelWords(QStringLiteral("greatest hits"), built.parts, true);
    if (!intent.genre.isEmpty())
        appendNovelWords(intent.genre, built.parts, true);
    if (!intent.mood.isEmpty())
        appendNovelWords(intent.mood, built.parts, true);
    return built;
}

// Needs a non-empty era, since it becomes the first part unconditionally. The mood enters as the
// text genreForMood gives for it, not as the mood word, and a genre with the same words is then
// not repeated. The flag is true even if the user asked for nothing popular, because "hits" is
// part of this form.
ContentSourceResolver::Components ContentSourceResolver::buildEraQuery(const MusicIntent &intent)
{
    Components built{{Taxonomy::normalizedEra(intent.era)}, true};
    if (!intent.mood.isEmpty())
        appendNovelWords(Taxonomy::genreForMood(intent.mood), built.parts, true);
    if (!intent.genre.isEmpty())
        appendNovelWords(intent.genre, built.parts, true);
    appendNovelWords(QStringLiteral("hits"), built.parts, true);
    return built;
}

QStringList ContentSourceResolver::buildGenericQuery(const MusicIntent &intent)
{
    QStringList parts;
    if (!intent.genre.isEmpty())
        appendNovelWords(intent.genre, parts, true);
    if (!intent.mood.isEmpty()) {
        appendNovelWords(intent.mood, parts, true);
        // A mood on its own is a weak search text, so "sad" becomes "sad music". With a genre
        // there is already a noun, and with an activity appendAdditionalComponents completes the
        // text.
        if (intent.genre.isEmpty() && intent.artist.isEmpty() && intent.activity.isEmpty())
            parts.append(QStringLiteral("music"));
    }
    return parts;
}

// Splits text at the last "for", "to" or "while" that has words behind it. "songs to sing for the
// road" gives the prefix "songs to sing" and the activity "road"; the article is skipped only
// after "for".
std::optional<ContentSourceResolver::ActivityClause> ContentSourceResolver::trailingActivityClause(const QString &text)
{
    static const QSet<QString> markers{QStringLiteral("for"), QStringLiteral("to"), QStringLiteral("while")};
    static const QSet<QString> articles{QStringLiteral("a"), QStringLiteral("an"), QStringLiteral("the")};
    const QStringList words = textfolding::splitWhitespace(text);
    for (qsizetype i = words.size() - 1; i >= 0; --i) {
        const QStringList tokens = normalizedTokens(words.at(i));
        if (tokens.size() != 1 || !markers.contains(tokens.first()))
            continue;
        qsizetype start = i + 1;
        if (tokens.first() == QLatin1String("for") && start < words.size()) {
            const QStringList next = normalizedTokens(words.at(start));
            if (next.size() == 1 && articles.contains(next.first()))
                ++start;
        }
        // A marker with nothing usable behind it is passed over and the scan goes on to the left:
        // "music to run to" splits at the first "to", giving "music" and "run to".
        if (start >= words.size())
            continue;
        return ActivityClause{words.mid(0, i).join(QLatin1Char(' ')), words.mid(start).join(QLatin1Char(' '))};
    }
    return std::nullopt;
}

// Compares the whole phrase, not a part of it, so "long drive" does not stand for "drive". The
// comparison without blanks makes "work out" equal to "workout".
bool ContentSourceResolver::activityPhraseRepresents(const QString &phrase, const QString &activity)
{
    const QStringList tokens = canonicalTokens(phrase);
    if (tokens.isEmpty())
        return false;
    for (const QString &candidate : QStringList{activity} + activityAliases(activity)) {
        const QStringList candidateTokens = canonicalTokens(candidate);
        if (candidateTokens == tokens || candidateTokens.join(QString()) == tokens.join(QString()))
            return true;
    }
    return false;
}

// Expects lower-case text, as "by" and "from" are compared exactly. Returns the query itself when
// no suffix matches, which lets the caller detect a removal by comparing the strings.
QString ContentSourceResolver::removingArtistSuffix(const QString &query, const QString &artist)
{
    const QStringList words = textfolding::splitWhitespace(query);
    const QStringList artistTokens = identityTokens(artist);
    if (artistTokens.isEmpty() || words.isEmpty())
        return query;
    for (qsizetype i = words.size() - 1; i >= 0; --i) {
        if (words.at(i) != QLatin1String("by") && words.at(i) != QLatin1String("from"))
            continue;
        const QStringList tail = identityTokens(words.mid(i + 1).join(QLatin1Char(' ')));
        // The tail must be the whole artist, with a leading "the" ignored on both sides. A failed
        // tail does not end the scan, so for the artist "Death From Above" the text "songs by
        // death from above" fails at "from" and matches at "by".
        if (tail == artistTokens || dropLeadingThe(tail) == dropLeadingThe(artistTokens))
            return words.mid(0, i).join(QLatin1Char(' '));
    }
    return query;
}

// Strips from the query what the other slots already say, leaving the words only the query holds.
// The steps work on the end of the text, so their order counts: in "play songs by queen from the
// 80s" the era has to go before "by queen" is the tail. The prefix "play " and the word "songs" go
// next, which leaves an empty query with removedArtistSuffix set.
ContentSourceResolver::CleanedQuery ContentSourceResolver::cleanQueryForAppending(const QString &query,
                                                                                  const QString &artist,
                                                                                  const QString &mood,
                                                                                  const QString &activity,
                                                                                  const QString &era)
{
    QString text = textfolding::joiningDecades(query.toLower().trimmed());

    // A trailing clause is cut only if it names this very activity; any other "for ..." remains as
    // search words.
    if (!activity.isEmpty() && !Taxonomy::activityEvidencePhrases(text).isEmpty()) {
        const std::optional<ActivityClause> clause = trailingActivityClause(text);
        if (clause && activityPhraseRepresents(clause->activity, activity))
            text = clause->prefix;
    }

    if (!mood.isEmpty()) {
        for (const QString &candidate : QStringList{mood} + Taxonomy::moodAliases(mood)) {
            const QString lower = candidate.toLower();
            if (removeEnding(text, QStringLiteral(" for ") + lower) || removeEnding(text, QStringLiteral(" to ") + lower))
                break;
        }
    }

    if (!era.isEmpty()) {
        // Each ending starts with a blank, so it matches only after another word and never inside
        // one. The flag carries a match out of the inner loop, so one era ending is removed at
        // most.
        static const QStringList endings{QStringLiteral(" from the "), QStringLiteral(" from "), QStringLiteral(" in the "),
                                         QStringLiteral(" in "), QStringLiteral(" of the "), QStringLiteral(" of ")};
        bool removed = false;
        for (const QString &candidate : QStringList{era, Taxonomy::normalizedEra(era)} + eraAliases(era)) {
            for (const QString &ending : endings) {
                if ((removed = removeEnding(text, ending + candidate.toLower())))
                    break;
            }
            if (removed)
                break;
        }
    }

    bool removedArtistSuffix = false;
    if (!artist.isEmpty()) {
        const QString without = removingArtistSuffix(text, artist);
        removedArtistSuffix = without != text;
        text = without;
    }

    // Within the list a longer form stands before the shorter one it begins with: if "play " were
    // tried first, "play some jazz" would keep "some". One prefix of each list can go, request
    // first, so "play best of queen" ends as "queen".
    static const QStringList requestPrefixes{
        QStringLiteral("please play some "), QStringLiteral("please play "), QStringLiteral("play some "),
        QStringLiteral("play "), QStringLiteral("please queue some "), QStringLiteral("please queue "),
        QStringLiteral("queue some "), QStringLiteral("queue "), QStringLiteral("add some "), QStringLiteral("add ")};
    static const QStringList popularityPrefixes{QStringLiteral("best of "), QStringLiteral("greatest hits by "),
                                                QStringLiteral("top songs by ")};
    for (const QStringList *prefixes : {&requestPrefixes, &popularityPrefixes}) {
        for (const QString &prefix : *prefixes) {
            if (text.startsWith(prefix)) {
                text.remove(0, prefix.size());
                break;
            }
        }
    }

    // These words carry no subject, and buildSearchQuery adds its own "hits", "music" or "songs"
    // later. They are dropped wherever they stand, not just at the end.
    static const QSet<QString> genericWords{QStringLiteral("songs"), QStringLiteral("music"), QStringLiteral("tracks"),
                                            QStringLiteral("hits"), QStringLiteral("hit"), QStringLiteral("best"),
                                            QStringLiteral("greatest"), QStringLiteral("top")};
    QStringList kept;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!genericWords.contains(word))
            kept.append(word);
    }
    return {kept.join(QLatin1Char(' ')), removedArtistSuffix};
}

// Extends a copy of the components in a fixed order: leftover query words, activity, version. Each
// step looks at the parts the earlier ones left.
QStringList ContentSourceResolver::appendAdditionalComponents(const QStringList &components, const MusicIntent &intent,
                                                              const QString &groundingText)
{
    QStringList parts = components;
    if (!intent.query.isEmpty()) {
        const CleanedQuery cleaned =
            cleanQueryForAppending(intent.query, intent.artist, intent.mood, intent.activity, intent.era);
        // A cleaned query equal to the artist normally adds nothing. After a removed suffix it is
        // a title that shares the artist's name: "iron maiden by iron maiden" must keep the second
        // mention, so it is appended directly, past the duplicate check.
        if (cleaned.query.toLower() != intent.artist.toLower())
            appendNovelWords(cleaned.query, parts, false);
        else if (cleaned.removedArtistSuffix)
            parts.append(cleaned.query);
    }
    if (!intent.activity.isEmpty()) {
        // If the parts already amount to the activity, only "music" is missing: "workout" becomes
        // "workout music". With no parts the activity brings "music" along, and beside other
        // parts, such as "rock", it adds just its own new words.
        if (activityPhraseRepresents(parts.join(QLatin1Char(' ')), intent.activity))
            appendNovelWords(QStringLiteral("music"), parts, true);
        else if (parts.isEmpty())
            appendNovelWords(intent.activity + QStringLiteral(" music"), parts, true);
        else
            appendNovelWords(intent.activity, parts, true);
    }
    if (!intent.version.isEmpty()) {
        // An unchanged size means the version words were already there, perhaps as part of a
        // title. For the query "live forever", grounding text "live forever live" and version
        // "live", the extra mention leads to "live version" being added.
        const qsizetype before = parts.size();
        appendNovelWords(intent.version, parts, false);
        if (parts.size() == before && groundingAddsVersionQualifier(intent.version, intent.query, groundingText))
            parts.append(intent.version + QStringLiteral(" version"));
    }
    return parts;
}

// Grounds the intent first, then picks one base form by priority (artist, era, generic) and adds
// the leftovers. Without slots, query or popularity wording the result is empty. A genre and query
// of "jazz" that survive grounding give "jazz songs".
QString ContentSourceResolver::buildSearchQuery(const MusicIntent &intent, const std::optional<QString> &groundingQuery)
{
    const MusicIntent g = groundedIntent(intent, groundingQuery);
    const QString text = queryGroundingText(g, groundingQuery);
    const bool popular = isPopular(g, text);

    const bool noSlots = g.artist.isEmpty() && g.genre.isEmpty() && g.mood.isEmpty() && g.era.isEmpty()
        && g.version.isEmpty() && g.activity.isEmpty();
    // With no slot to build from, the query is passed on uncleaned. "hits" is added only if the
    // popularity wording stands in the grounding text but not in the query.
    if (!g.query.isEmpty() && noSlots) {
        if (popular && !Taxonomy::containsRoutingPopularityKeyword(g.query))
            return g.query + QStringLiteral(" hits");
        return g.query;
    }

    Components built;
    if (!g.artist.isEmpty())
        built = buildArtistQuery(g, popular);
    else if (!g.era.isEmpty())
        built = buildEraQuery(g);
    else
        built = Components{buildGenericQuery(g), false};

    QStringList parts = appendAdditionalComponents(built.parts, g, text);

    // An era form counts as qualified through its flag even without popularity wording, as it
    // already contains "hits". Either way "songs" is left out below.
    bool qualified = popular || built.flag;
    if (popular && !built.flag)
        appendNovelWords(QStringLiteral("hits"), parts, true);

    // Looks for the whole token "music" in the parts, so a text such as "sad music" does not end
    // up as "sad music songs".
    bool saysMusic = false;
    for (const QString &part : parts)
        saysMusic = saysMusic || normalizedTokens(part).contains(QStringLiteral("music"));
    if (!saysMusic && !parts.isEmpty() && !qualified)
        parts.append(QStringLiteral("songs"));
    return parts.join(QLatin1Char(' '));
}

// Shown in the result line: the user's words with the connecting words in
// the in-app language (the search query itself stays as built above).
QString ContentSourceResolver::queryDescription(const MusicIntent &intent, const std::optional<QString> &groundingQuery)
{
    // Uses the same grounding as buildSearchQuery, so a slot dropped there is not shown here
    // either. The era appears as the slot holds it, not in its normalized form.
    const MusicIntent g = groundedIntent(intent, groundingQuery);
    const bool popular = isPopular(g, queryGroundingText(g, groundingQuery));
    QStringList parts;
    if (!g.mood.isEmpty())
        parts.append(g.mood);
    if (!g.genre.isEmpty())
        parts.append(g.genre);
    // The context name and the English text together are Qt's lookup key for translations;
    // changing either one loses the existing translations.
    if (popular)
        parts.append(QCoreApplication::translate("ContentSourceResolver", "hits"));
    if (!g.artist.isEmpty())
        parts.append(QCoreApplication::translate("ContentSourceResolver", "by %1").arg(g.artist));
    if (!g.era.isEmpty())
        parts.append(QCoreApplication::translate("ContentSourceResolver", "from the %1").arg(g.era));
    if (!g.version.isEmpty())
        parts.append(QLatin1Char('(') + g.version + QLatin1Char(')'));
    if (!g.activity.isEmpty())
        parts.append(QCoreApplication::translate("ContentSourceResolver", "for %1").arg(g.activity));
    // With no slot and no popularity wording there is nothing to describe, so the query itself is
    // shown.
    if (g.activity.isEmpty() && parts.isEmpty())
        return g.query;
    return parts.join(QLatin1Char(' '));
}

} // namespace tamro
