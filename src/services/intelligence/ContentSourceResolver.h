/*
 * Declares stateless helpers that turn a MusicIntent into a checked intent, a content source, a
 * search string or a display phrase. The four entry points take the same inputs, an intent and an
 * optional grounding query, and nothing is kept in the class between calls, so they can be called
 * in any order. The helpers below them work in layers: text becomes token lists, token lists are
 * matched as sequences, and query parts are collected as string lists. Three small structs carry
 * results that need more than one value.
 */
#pragma once

#include "services/intelligence/MusicIntent.h"

#include <QSet>
#include <QStringList>

#include <optional>

namespace tamro {

// Checks a model-made music intent against the user's own words (grounding),
// chooses the catalogue source, and builds the search text and the phrase
// shown to the user. Pure functions over constant tables.
class ContentSourceResolver
{
public:
    // Deleted because there is no state to hold; callers use the class name directly.
    ContentSourceResolver() = delete;

    // Entry points. The grounding text is the grounding query when given
    // (even an empty one), else the intent's query.
    static MusicIntent groundedIntent(const MusicIntent &intent, const std::optional<QString> &groundingQuery = {});
    static ContentSource suggestedContentSource(const MusicIntent &intent, const std::optional<QString> &groundingQuery = {});
    static QString buildSearchQuery(const MusicIntent &intent, const std::optional<QString> &groundingQuery = {});
    static QString queryDescription(const MusicIntent &intent, const std::optional<QString> &groundingQuery = {});

    // Token layer.
    static QStringList normalizedTokens(const QString &text);
    // Tokens for names: "Gr!m & Ca$h" gives "grim", "cash".
    static QStringList identityTokens(const QString &text);
    static QString canonicalToken(const QString &token);
    static QStringList canonicalTokens(const QString &text);
    // Takes the tokens first and the sequence second, the reverse of sequenceOccurrenceCount
    // below. Both parameters are QStringList, so a swapped call still compiles and searches the
    // wrong way round.
    static bool containsWordSequence(const QStringList &tokens, const QStringList &sequence);
    static int sequenceOccurrenceCount(const QStringList &sequence, const QStringList &tokens);
    static bool containsNormalizedPhrase(const QString &text, const QString &phrase);

    // Grounding.
    static QString groundedValue(const QString &value, const QString &text, const QStringList &aliases, bool allowsInflections);
    // The result is a set: a candidate matched twice counts once, and the order of matches is not
    // kept.
    static QSet<QString> matchedGroundingCandidates(const QString &value, const QStringList &aliases, const QString &text);
    static QStringList activityAliases(const QString &activity);
    static QStringList eraAliases(const QString &era);
    static QStringList versionAliases(const QString &version);
    static QString groundedEra(const QString &era, const QString &text);
    static QString groundedActivity(const QString &activity, const QString &text);
    static bool hasDistinctSearchSubject(const MusicIntent &intent);
    static bool groundingAddsVersionQualifier(const QString &version, const QString &intentQuery, const QString &groundingQuery);
    static bool liveVersionHasQualifierContext(const QString &text, const QStringList &constraints);

    // Search text building.
    struct Components
    {
        QStringList parts;
        bool flag = false;
    };
    struct CleanedQuery
    {
        QString query;
        bool removedArtistSuffix = false;
    };
    struct ActivityClause
    {
        QString prefix;
        QString activity;
        // Memberwise equality: prefix and activity must both match exactly, including letter case,
        // because QString's == is case-sensitive.
        friend bool operator==(const ActivityClause &, const ActivityClause &) = default;
    };
    static Components buildArtistQuery(const MusicIntent &intent, bool wantsHits);
    static Components buildEraQuery(const MusicIntent &intent);
    static QStringList buildGenericQuery(const MusicIntent &intent);
    // Changes the caller's list in place, whereas appendAdditionalComponents takes its list as
    // const and hands back a new one whose result must be used.
    static void appendNovelWords(const QString &phrase, QStringList &components, bool allowsInflectionDeduplication);
    static QStringList appendAdditionalComponents(const QStringList &components, const MusicIntent &intent,
                                                  const QString &groundingText);
    static CleanedQuery cleanQueryForAppending(const QString &query, const QString &artist, const QString &mood,
                                               const QString &activity, const QString &era);
    static QString removingArtistSuffix(const QString &query, const QString &artist);
    // An empty optional means no clause, which keeps that case distinct from a clause with empty
    // strings.
    static std::optional<ActivityClause> trailingActivityClause(const QString &text);
    static bool activityPhraseRepresents(const QString &phrase, const QString &activity);
};

} // namespace tamro
