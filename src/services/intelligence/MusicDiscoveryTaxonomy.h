#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tamro {

// The English vocabulary of music discovery (genres, moods, activities, eras,
// years, popularity words) and pure tests of free text against it. Matching
// is always on normalized tokens, never on raw text.
class MusicDiscoveryTaxonomy
{
public:
    MusicDiscoveryTaxonomy() = delete;

    static const QSet<QString> &groundingStopWords();
    static const QSet<QString> &genreKeywords();
    static const QStringList &activityKeywords();

    // Only English text is grounded against these lexicons; a text whose
    // language cannot be told counts as English.
    static bool requiresLexicalGrounding(const QString &text);
    static QString queryExcludingExplicitTitle(const QString &query, const QString &title);
    static QStringList genreAliases(const QString &genre);
    static QStringList moodAliases(const QString &mood);
    static bool isKnownMood(const QString &mood);
    static QStringList activityEvidencePhrases(const QString &text);
    static std::optional<QString> standaloneActivityPhrase(const QString &text);
    static bool moodAndActivityAreEquivalent(const QString &mood, const QString &activity, const QStringList &activityAliases);
    static bool yearRepresentsEra(const QString &text, const QString &era);
    static bool containsRoutingPopularityKeyword(const QString &text);
    static QString normalizedEra(const QString &era);
    static QString genreForMood(const QString &mood);
    static bool containsEraReference(const QString &text);

    // Folded, lower-cased letter-and-digit runs.
    static QStringList normalizedTokens(const QString &text);

private:
    static QList<int> contextualYears(const QStringList &tokens);
};

} // namespace tamro
