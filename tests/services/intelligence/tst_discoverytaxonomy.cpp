/*
 * Checks the word lists and text rules of MusicDiscoveryTaxonomy, from splitting text into tokens
 * to finding aliases, titles, activities, years, eras and popularity words in it. Most tests are
 * tables with one call per row, and a few fixed checks sit in plain functions. All calls are
 * static and share no state, so their order does not matter. LanguageRecognizer is used only to
 * explain a failed row in the language test.
 */
#include "platform/ai/LanguageRecognizer.h"
#include "services/intelligence/MusicDiscoveryTaxonomy.h"

#include <QTest>

using namespace tamro;
using T = MusicDiscoveryTaxonomy;

// The standaloneActivity table has a column of this type, which must be a known meta-type before
// addColumn names it.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestDiscoveryTaxonomy : public QObject
{
    Q_OBJECT

private slots:
    void lexicons();
    void normalization();
    void aliases_data();
    void aliases();
    void explicitTitle_data();
    void explicitTitle();
    void activityEvidence_data();
    void activityEvidence();
    void standaloneActivity_data();
    void standaloneActivity();
    void moodAndActivity();
    void years_data();
    void years();
    void eras_data();
    void eras();
    void popularity_data();
    void popularity();
    void genreForMood();
    void language_data();
    void language();
};

void TestDiscoveryTaxonomy::lexicons()
{
    // The counts are exact, so adding or removing an entry means changing the number here as well.
    QCOMPARE(T::groundingStopWords().size(), 10);
    QCOMPARE(T::genreKeywords().size(), 39);
    QCOMPARE(T::activityKeywords().size(), 17);
    QCOMPARE(T::activityKeywords().first(), QStringLiteral("bedtime"));
    // Entries are already normalized, so a key compares by plain equality.
    for (const QString &entry : T::genreKeywords())
        QCOMPARE(T::normalizedTokens(entry).join(QLatin1Char(' ')), entry);
    for (const QString &entry : T::activityKeywords())
        QCOMPARE(T::normalizedTokens(entry).join(QLatin1Char(' ')), entry);
}

void TestDiscoveryTaxonomy::normalization()
{
    // Accents are stripped, letters are lowered, and dashes and other punctuation separate tokens
    // without becoming tokens themselves.
    QCOMPARE(T::normalizedTokens(QStringLiteral("Café—Del Mar!!")), (QStringList{"cafe", "del", "mar"}));
    QCOMPARE(T::normalizedTokens(QStringLiteral("Lo-Fi")), (QStringList{"lo", "fi"}));
    // Unlike the resolver's tokens, decades are not joined here.
    QCOMPARE(T::normalizedTokens(QStringLiteral("80's")), (QStringList{"80", "s"}));
    // Moods are looked up by tokens, so "Lo-Fi" and "FEEL-good" match whatever their case or
    // hyphen.
    QVERIFY(T::isKnownMood(QStringLiteral("Lo-Fi")));
    QVERIFY(T::isKnownMood(QStringLiteral("FEEL-good")));
    // "dark" is not a known mood even though genreForMood has a genre for it. The two lookups must
    // not be used in place of each other.
    QVERIFY(!T::isKnownMood(QStringLiteral("dark")));
    QVERIFY(!T::isKnownMood(QString()));
}

// The value itself is left out of its aliases: "rap" gives "hip hop" and "hiphop". The lists are
// compared in order, so a reordered group fails too.
void TestDiscoveryTaxonomy::aliases_data()
{
    QTest::addColumn<bool>("genre");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("aliases");
    QTest::newRow("Hip-Hop") << true << "Hip-Hop" << QStringList{"hiphop", "rap"};
    QTest::newRow("rap") << true << "rap" << QStringList{"hip hop", "hiphop"};
    QTest::newRow("rock") << true << "rock" << QStringList{};
    // "LoFi" has no separator and becomes the single token "lofi", so its alias is the two-word
    // form. The mood row for "lo fi" shows the reverse.
    QTest::newRow("LoFi genre") << true << "LoFi" << QStringList{"lo fi"};
    QTest::newRow("R&B") << true << "R&B" << QStringList{"r and b", "rnb"};
    QTest::newRow("romance") << false << "romance" << QStringList{"romantic", "love", "date"};
    QTest::newRow("lo fi mood") << false << "lo fi" << QStringList{"chill", "relax", "relaxed", "relaxing", "calm", "peaceful", "ambient", "lofi", "mellow", "cozy", "dreamy"};
    // This group contains "workout", so a mood can lead to an activity word. moodAndActivity
    // relies on such a link for "upbeat".
    QTest::newRow("party is a mood") << false << "party" << QStringList{"energetic", "energy", "upbeat", "happy", "feel good", "pump", "hype", "uplifting", "workout"};
    QTest::newRow("unknown mood") << false << "dark" << QStringList{};
}

void TestDiscoveryTaxonomy::aliases()
{
    QFETCH(bool, genre);
    QFETCH(QString, value);
    QFETCH(QStringList, aliases);
    QCOMPARE(genre ? T::genreAliases(value) : T::moodAliases(value), aliases);
}

// A title is cut only when a marker such as "song called" or "track" stands directly before it.
// After a cut the result is lower-case tokens, while an untouched query keeps its own spelling, as
// "Play Let It Be" shows.
void TestDiscoveryTaxonomy::explicitTitle_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("result");
    QTest::newRow("named title cut") << "Play the song called Yesterday please" << "Yesterday" << "play the song called please";
    QTest::newRow("no marker") << "Play Let It Be" << "Let It Be" << "Play Let It Be";
    QTest::newRow("empty title") << "Play the song Yesterday" << "" << "Play the song Yesterday";
    QTest::newRow("track without naming word") << "the track Blue Nights live" << "blue nights" << "the track live";
    // The marker is there, but "for" stands between it and the title, so nothing is cut.
    QTest::newRow("marker elsewhere") << "song for Yesterday" << "Yesterday" << "song for Yesterday";
    // The title is compared by tokens, so case and the exclamation mark do not matter.
    QTest::newRow("title at the end") << "track titled Nova" << "NOVA!" << "track titled";
}

void TestDiscoveryTaxonomy::explicitTitle()
{
    QFETCH(QString, query);
    QFETCH(QString, title);
    QFETCH(QString, result);
    QCOMPARE(T::queryExcludingExplicitTitle(query, title), result);
}

// An activity counts only in a telling position: after "for" or "while", after "to" when a music
// noun comes before it, or directly in front of such a noun.
void TestDiscoveryTaxonomy::activityEvidence_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("phrases");
    QTest::newRow("for a run") << "music for a run" << QStringList{"run"};
    // The closing "to" is not part of the activity, while both words of "work out" are.
    QTest::newRow("to work out to") << "songs to work out to" << QStringList{"work out"};
    QTest::newRow("noun after") << "workout music" << QStringList{"workout"};
    // The two-word phrase is preferred, since "working" alone would not name the activity.
    QTest::newRow("two words win") << "playlist for working out" << QStringList{"working out"};
    QTest::newRow("bare gerund") << "play running" << QStringList{};
    QTest::newRow("to study to") << "music to study to" << QStringList{"study"};
    // "listen" is not a music noun, so the "to" after it does not introduce an activity.
    QTest::newRow("to without a noun before") << "listen to study" << QStringList{};
    QTest::newRow("while") << "beats while coding" << QStringList{"coding"};
    QTest::newRow("noun after to is not a label") << "songs to run music" << QStringList{"run"};
    // Phrases come in order of first appearance. "sleep" is found twice, before "music" and after
    // "for", but listed once.
    QTest::newRow("several, no repeats") << "sleep music for sleep while cooking" << QStringList{"sleep", "cooking"};
    QTest::newRow("for at the end") << "music for" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestDiscoveryTaxonomy::activityEvidence()
{
    QFETCH(QString, text);
    QFETCH(QStringList, phrases);
    QCOMPARE(T::activityEvidencePhrases(text), phrases);
}

// The activity must be all that is left once filler words are removed. "music" in the second row
// is already too much, and the result is an empty optional.
void TestDiscoveryTaxonomy::standaloneActivity_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QString>>("activity");
    QTest::newRow("play some yoga") << "play some yoga" << std::optional<QString>(QStringLiteral("yoga"));
    QTest::newRow("with a noun") << "play yoga music" << std::optional<QString>();
    // The result is the normalised form and not the typed spelling.
    QTest::newRow("Working-Out") << "Working-Out" << std::optional<QString>(QStringLiteral("working out"));
    QTest::newRow("fillers only") << "play some" << std::optional<QString>();
    QTest::newRow("not a keyword") << "find me run" << std::optional<QString>();
}

void TestDiscoveryTaxonomy::standaloneActivity()
{
    QFETCH(QString, text);
    QFETCH(std::optional<QString>, activity);
    QCOMPARE(T::standaloneActivityPhrase(text), activity);
}

void TestDiscoveryTaxonomy::moodAndActivity()
{
    QVERIFY(T::moodAndActivityAreEquivalent(QStringLiteral("focus"), QStringLiteral("study"), {}));
    QVERIFY(T::moodAndActivityAreEquivalent(QStringLiteral("Sleep"), QStringLiteral("sleep"), {}));
    // The third argument supplies further activity phrases. "chill" and "yoga" do not match each
    // other, but "relaxing" belongs to the mood group of "chill" and makes the pair equivalent. In
    // the next check "workout" has no such tie to "sad".
    QVERIFY(T::moodAndActivityAreEquivalent(QStringLiteral("chill"), QStringLiteral("yoga"), {QStringLiteral("relaxing")}));
    QVERIFY(!T::moodAndActivityAreEquivalent(QStringLiteral("sad"), QStringLiteral("running"), {QStringLiteral("workout")}));
    QVERIFY(T::moodAndActivityAreEquivalent(QStringLiteral("upbeat"), QStringLiteral("running"), {QStringLiteral("workout")}));
}

void TestDiscoveryTaxonomy::years_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("era");
    QTest::addColumn<bool>("represents");
    QTest::newRow("from 1994 in 1990s") << "hits from 1994" << "1990s" << true;
    // Only the long form of a decade is accepted. 1994 lies in the nineties, but "90s" still gives
    // false.
    QTest::newRow("short era never") << "hits from 1994" << "90s" << false;
    QTest::newRow("no preposition") << "1994 hits" << "1990s" << false;
    QTest::newRow("other decade") << "songs of 2003" << "1990s" << false;
    // The decade includes its last year, so 1999 belongs to "1990s".
    QTest::newRow("end of decade") << "during 1999" << "1990s" << true;
    // The preposition and the decade both fit, but 1899 is too early to be read as a year.
    QTest::newRow("outside the range") << "in 1899" << "1890s" << false;
    QTest::newRow("empty era") << "from 1994" << "" << false;
}

void TestDiscoveryTaxonomy::years()
{
    QFETCH(QString, text);
    QFETCH(QString, era);
    QFETCH(bool, represents);
    QCOMPARE(T::yearRepresentsEra(text, era), represents);
}

void TestDiscoveryTaxonomy::eras_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reference");
    QTest::newRow("80s rock") << "80s rock" << true;
    QTest::newRow("from 1985") << "songs from 1985" << true;
    // As with yearRepresentsEra, a year needs a preposition before it to count.
    QTest::newRow("1985 songs") << "1985 songs" << false;
    QTest::newRow("oldies") << "oldies" << true;
    QTest::newRow("1980s") << "best of the 1980s" << true;
    // Normalisation splits this into "80" and "s", and neither is a decade. The resolver joins
    // such decades in its own tokens.
    QTest::newRow("apostrophe decade is two tokens") << "80's" << false;
    QTest::newRow("no era") << "jazz for studying" << false;
    QTest::newRow("year glued to word") << "top100s" << false;
}

void TestDiscoveryTaxonomy::eras()
{
    QFETCH(QString, text);
    QFETCH(bool, reference);
    QCOMPARE(T::containsEraReference(text), reference);
    // "1980s" is shortened, but "1950s" and "2010s" keep all four digits. A qualifier such as
    // "early" is dropped, and a word without a decade comes back unchanged, including its case.
    QCOMPARE(T::normalizedEra(QStringLiteral("1980s")), QStringLiteral("80s"));
    QCOMPARE(T::normalizedEra(QStringLiteral("early 2000s")), QStringLiteral("2000s"));
    QCOMPARE(T::normalizedEra(QStringLiteral("2010s")), QStringLiteral("2010s"));
    QCOMPARE(T::normalizedEra(QStringLiteral("1950s")), QStringLiteral("1950s"));
    QCOMPARE(T::normalizedEra(QStringLiteral("Classic")), QStringLiteral("Classic"));
}

void TestDiscoveryTaxonomy::popularity_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("popular");
    QTest::newRow("top 40") << "top 40" << true;
    // "hit" counts together with "songs" but not alone, as the next row shows. In the same way
    // "greatest" needs "hits" after it.
    QTest::newRow("hit songs of 2010") << "hit songs of 2010" << true;
    QTest::newRow("a hit") << "a hit" << false;
    QTest::newRow("greatest hits") << "Greatest-Hits" << true;
    QTest::newRow("greatest alone") << "the greatest" << false;
    // Whole words are required: "topaz" and "charting" merely begin with popularity words.
    QTest::newRow("word inside another") << "topaz charting" << false;
}

void TestDiscoveryTaxonomy::popularity()
{
    QFETCH(QString, text);
    QFETCH(bool, popular);
    QCOMPARE(T::containsRoutingPopularityKeyword(text), popular);
}

void TestDiscoveryTaxonomy::genreForMood()
{
    QCOMPARE(T::genreForMood(QStringLiteral("Happy")), QStringLiteral("dance"));
    // A mood without a genre of its own is returned as given, so the result is not always a genre.
    // The last check shows that even a trailing space is kept.
    QCOMPARE(T::genreForMood(QStringLiteral("feel good")), QStringLiteral("feel good"));
    QCOMPARE(T::genreForMood(QStringLiteral("DARK")), QStringLiteral("alternative"));
    QCOMPARE(T::genreForMood(QStringLiteral("sad ")), QStringLiteral("sad "));
}

// True means that slots must be backed by words in the text, false that the model's slots are
// trusted despite missing words.
void TestDiscoveryTaxonomy::language_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("grounded");
    // Many of these are short or contain names, which gives a language detector little to work
    // with. They must still count as English, and so must the empty text and a bare year.
    const QStringList english{
        "", "play some chill jazz for studying", "Play the song called Yesterday please", "hits from 1994", "top hits",
        "play grim", "play the and", "music for a run", "songs to work out to", "workout music",
        "playlist for working out", "nova live at the arena", "city lights acoustic version",
        "add some energetic workout music to queue", "best of queen", "rolling stones 90s hits",
        "upbeat rolling stones songs from the 90s", "acoustic covers of pop hits", "80s synthwave",
        "play something like Glass Harbor", "put on music for studying", "shuffle my queue", "what's in my queue?",
        "1985"};
    for (const QString &text : english)
        QTest::addRow("en: %s", qPrintable(text)) << text << true;
    // These are full requests in Latin and other scripts. The first is the sentence that the
    // resolver's German rows depend on.
    const QStringList others{
        "spiele bitte etwas entspannte Musik zum Lernen",
        "mets de la musique calme pour travailler ce soir",
        "pon música tranquila para estudiar esta noche",
        "coloque uma música relaxante para estudar agora",
        "metti della musica rilassante per studiare stasera",
        "zet wat rustige muziek op om bij te studeren",
        "включи спокойную музыку для учёбы пожалуйста",
        "勉強のための静かな音楽をかけてください",
        "공부할 때 들을 잔잔한 음악 좀 틀어줘"};
    for (const QString &text : others)
        QTest::addRow("other: %s", qPrintable(text)) << text << false;
}

void TestDiscoveryTaxonomy::language()
{
    QFETCH(QString, text);
    QFETCH(bool, grounded);
    // On failure the message shows the language that was recognised, which helps to tell a wrong
    // detection from a wrong decision based on it.
    QVERIFY2(T::requiresLexicalGrounding(text) == grounded, qPrintable(LanguageRecognizer::dominantLanguage(text)));
}

QTEST_GUILESS_MAIN(TestDiscoveryTaxonomy)
#include "tst_discoverytaxonomy.moc"
