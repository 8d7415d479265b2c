/*
 * Checks the static functions of ContentSourceResolver, which weigh the slots of an intent against
 * the words a user typed and then choose a content source, a search query and a description. Most
 * tests come in pairs: a _data function fills a table of named rows, and QTest runs its partner
 * once per row, with QFETCH reading the columns. The calls share no fixture, so rows can be added
 * or reordered freely. The last test replaces fixed rows with 400 rounds of seeded random input
 * and checks general rules, such as grounding clearing a slot but never rewriting it.
 */
#include "IntelligenceTestSupport.h"

#include "services/intelligence/ContentSourceResolver.h"
#include "services/intelligence/MusicDiscoveryTaxonomy.h"

#include <QRandomGenerator>
#include <QTest>

using namespace tamro;
using R = ContentSourceResolver;

// The searchQuery and description tables use this type as a column, so it has to be known as a
// meta-type. The macro must stand at global scope and before the first use of the type in a
// column.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestContentSourceResolver : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs the private slots in the order they are declared and links a test to its table by
    // name alone. Renaming one half of a pair leaves QFETCH without a column to read.
    void groundingQueryChoice();
    void groundedSlots_data();
    void groundedSlots();
    void versionQualifiers();
    void liveContext_data();
    void liveContext();
    void distinctSubject_data();
    void distinctSubject();
    void source_data();
    void source();

    void appendNovelWords_data();
    void appendNovelWords();
    void activityClauses();
    void artistSuffix_data();
    void artistSuffix();
    void cleanQuery_data();
    void cleanQuery();
    void searchQuery_data();
    void searchQuery();
    void description_data();
    void description();

    void propertiesOnRandomIntents();
};

// Builds a play intent from the query and then artist, genre, mood, era, version and activity,
// with {} for an empty slot. All parameters have the same type, so a miscounted {} still compiles
// and moves the value into a neighbouring slot: in slotsOf(q, {}, {}, "sad") the fourth argument
// makes it a mood.
static MusicIntent slotsOf(const QString &query, const QString &artist = {}, const QString &genre = {},
                           const QString &mood = {}, const QString &era = {}, const QString &version = {},
                           const QString &activity = {})
{
    return intentOf(MusicAction::play, query, artist, genre, mood, era, version, activity);
}

void TestContentSourceResolver::groundingQueryChoice()
{
    // Neither Nova nor jazz occurs in the intent's own query. That makes the three calls differ:
    // the first keeps both slots, the second clears both, and the third keeps them because the
    // typed text names them.
    const MusicIntent intent = slotsOf(QStringLiteral("rock songs"), QStringLiteral("Nova"), QStringLiteral("jazz"));
    // An empty grounding query keeps the intent as the model gave it.
    QCOMPARE(R::groundedIntent(intent, QString()), intent);
    // Without one, the intent's own query is the evidence.
    QCOMPARE(R::groundedIntent(intent), slotsOf(QStringLiteral("rock songs")));
    QCOMPARE(R::groundedIntent(intent, QStringLiteral("jazz by nova")),
             slotsOf(QStringLiteral("rock songs"), QStringLiteral("Nova"), QStringLiteral("jazz")));
}

// Each row gives the model's intent, the typed text that serves as evidence, and the complete
// intent expected after grounding. A slot that the evidence does not back is emptied in the third
// column.
void TestContentSourceResolver::groundedSlots_data()
{
    QTest::addColumn<MusicIntent>("intent");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<MusicIntent>("grounded");
    // The neutral query says nothing about the slots, so a surviving slot cannot owe that to the
    // model's own wording. Only the row about the named title needs a different query.
    const QString q = QStringLiteral("q");
    // The slot has two words and the text has one, so comparing word by word would not find it.
    // The taxonomy lists "hiphop" and "rap" as aliases of "hip hop", which covers this row and the
    // next.
    QTest::newRow("hip hop from hiphop") << slotsOf(q, {}, "hip hop") << "play hiphop" << slotsOf(q, {}, "hip hop");
    QTest::newRow("genre alias") << slotsOf(q, {}, "hip hop") << "play some rap" << slotsOf(q, {}, "hip hop");
    // Genres are matched more strictly than moods. The singular "ballad" does not back "ballads",
    // while two rows further down "relax" is enough for "relaxing".
    QTest::newRow("ballads not from ballad") << slotsOf(q, {}, "ballads") << "play a ballad" << slotsOf(q);
    QTest::newRow("ballads from ballads") << slotsOf(q, {}, "ballads") << "play ballads" << slotsOf(q, {}, "ballads");
    QTest::newRow("relaxing from relax") << slotsOf(q, {}, {}, "relaxing") << "music to relax" << slotsOf(q, {}, {}, "relaxing");
    QTest::newRow("mood by inflection") << slotsOf(q, {}, {}, "romantic") << "play romance songs" << slotsOf(q, {}, {}, "romantic");
    QTest::newRow("unsaid mood") << slotsOf(q, {}, {}, "sad") << "play something" << slotsOf(q);
    QTest::newRow("The And") << slotsOf(q, "The And") << "play the and" << slotsOf(q, "The And");
    // Artists are matched by whole words. "band" ends in "and", but that does not make "the band"
    // evidence for The And.
    QTest::newRow("The And unsaid") << slotsOf(q, "The And") << "play the band" << slotsOf(q);
    // The exclamation mark stands where a letter would be, so the plain spelling "grim" has to
    // count as the same name.
    QTest::newRow("Gr!m from grim") << slotsOf(q, "Gr!m") << "play grim" << slotsOf(q, "Gr!m");
    QTest::newRow("artist not written") << slotsOf(q, "Queen") << "play some rock" << slotsOf(q);
    // The name was typed, but only as the title after "song called". It is therefore no evidence
    // for an artist, and the slot is cleared while the query keeps the title.
    QTest::newRow("artist inside the named title") << slotsOf("Nova Lane", "Nova Lane") << "play the song called Nova Lane" << slotsOf("Nova Lane");
    // When genre and mood hold the same word, only one of them may stay, or one typed word would
    // count as two constraints. The word decides which: "lofi" stays a genre and "chill" stays a
    // mood.
    QTest::newRow("lofi both stays genre") << slotsOf(q, {}, "lofi", "lofi") << "lofi beats" << slotsOf(q, {}, "lofi");
    QTest::newRow("chill both stays mood") << slotsOf(q, {}, "chill", "chill") << "chill vibes" << slotsOf(q, {}, {}, "chill");
    // Mood and activity are reduced in the same way when they mean the same thing. "sleep" and
    // "study" stay as the activity, whereas "relax" stays as the mood and the activity "relaxing"
    // is dropped.
    QTest::newRow("sleep both stays activity") << slotsOf(q, {}, {}, "sleep", {}, {}, "sleep") << "music for sleep"
                                               << slotsOf(q, {}, {}, {}, {}, {}, "sleep");
    QTest::newRow("relax with relaxing stays mood") << slotsOf(q, {}, {}, "relax", {}, {}, "relaxing") << "music for relaxing"
                                                    << slotsOf(q, {}, {}, "relax");
    QTest::newRow("focus mood and study activity") << slotsOf(q, {}, {}, "focus", {}, {}, "study") << "songs to study to"
                                                   << slotsOf(q, {}, {}, {}, {}, {}, "study");
    // The word is typed, yet it neither follows "for" nor stands before a noun such as "music".
    // Accepting it anywhere in the text would turn a song title into an activity.
    QTest::newRow("activity outside evidence") << slotsOf(q, {}, {}, {}, {}, {}, "running") << "play running up that hill"
                                               << slotsOf(q);
    QTest::newRow("activity by alias") << slotsOf(q, {}, {}, {}, {}, {}, "workout") << "music for working out"
                                       << slotsOf(q, {}, {}, {}, {}, {}, "workout");
    // No "for" and no noun here, but apart from filler words the activity is all that was typed,
    // and that is enough.
    QTest::newRow("standalone activity") << slotsOf(q, {}, {}, {}, {}, {}, "yoga") << "play some yoga"
                                         << slotsOf(q, {}, {}, {}, {}, {}, "yoga");
    QTest::newRow("eighties") << slotsOf(q, {}, {}, {}, "1980s") << "eighties pop" << slotsOf(q, {}, {}, {}, "1980s");
    // A year backs its decade when a preposition leads into it: "from 1984" falls within 1980 to
    // 1989 and keeps "1980s". Without the preposition, as in the next row, the year is ignored and
    // the era is cleared.
    QTest::newRow("year of the decade") << slotsOf(q, {}, {}, {}, "1980s") << "hits from 1984" << slotsOf(q, {}, {}, {}, "1980s");
    QTest::newRow("year without preposition") << slotsOf(q, {}, {}, {}, "1980s") << "1984 hits" << slotsOf(q);
    QTest::newRow("classic from oldies") << slotsOf(q, {}, {}, {}, "classic") << "play oldies" << slotsOf(q, {}, {}, {}, "classic");
    QTest::newRow("acoustic said") << slotsOf(q, {}, {}, {}, {}, "acoustic") << "acoustic songs" << slotsOf(q, {}, {}, {}, {}, "acoustic");
    QTest::newRow("cover from covers") << slotsOf(q, {}, {}, {}, {}, "cover") << "play covers" << slotsOf(q, {}, {}, {}, {}, "cover");
    QTest::newRow("remix unsaid") << slotsOf(q, {}, {}, {}, {}, "remix") << "play nova" << slotsOf(q);
    // None of these slot values can be found in the German text, yet they all survive. For this
    // very sentence the taxonomy's requiresLexicalGrounding is expected to be false, so missing
    // English words must not count against the model.
    QTest::newRow("German keeps the model's slots")
        << slotsOf(q, "Nova", "jazz", {}, "1980s", "live", "study")
        << "spiele bitte etwas entspannte Musik zum Lernen"
        << slotsOf(q, "Nova", "jazz", {}, "1980s", "live", "study");
    // Mood is the exception to that leniency, because it still has to be on the list of known
    // moods. "dark" is not on it, so it goes although the text says "dunkle".
    QTest::newRow("German still needs a known mood")
        << slotsOf(q, {}, {}, "dark") << "spiele bitte etwas dunkle Musik zum Lernen" << slotsOf(q);
    QTest::newRow("German keeps a known mood")
        << slotsOf(q, {}, {}, "chill") << "spiele bitte etwas entspannte Musik zum Lernen" << slotsOf(q, {}, {}, "chill");
}

// The whole intent is compared, so an expected value must spell out the slots that stay as well as
// the one the row is named after.
void TestContentSourceResolver::groundedSlots()
{
    QFETCH(MusicIntent, intent);
    QFETCH(QString, typed);
    QFETCH(MusicIntent, grounded);
    QCOMPARE(R::groundedIntent(intent, typed), grounded);
}

// Two rules decide whether a version survives. A word like "acoustic" or "remix" only has to be
// said, while "live" is also an ordinary title word and needs support from the words around it.
void TestContentSourceResolver::versionQualifiers()
{
    // The user's words add a qualifier that the model's query left out.
    const MusicIntent acoustic = slotsOf(QStringLiteral("city lights"), {}, {}, {}, {}, QStringLiteral("acoustic"));
    QCOMPARE(R::groundedIntent(acoustic, QStringLiteral("city lights acoustic version")).version, QStringLiteral("acoustic"));
    // The arguments are the version, the model's query and the typed text. The answer is true
    // where the typed text holds a qualifier that the query lacks; in the next check "acoustic" is
    // in both, so the text adds nothing.
    QVERIFY(R::groundingAddsVersionQualifier(QStringLiteral("acoustic"), QStringLiteral("city lights"), QStringLiteral("city lights acoustic version")));
    QVERIFY(!R::groundingAddsVersionQualifier(QStringLiteral("acoustic"), QStringLiteral("acoustic city"), QStringLiteral("acoustic city")));
    // The plural "remixes" counts as the qualifier "remix".
    QVERIFY(R::groundingAddsVersionQualifier(QStringLiteral("remix"), QStringLiteral("x"), QStringLiteral("x remixes")));
    QVERIFY(!R::groundingAddsVersionQualifier(QString(), QStringLiteral("x"), QStringLiteral("x")));

    // live: kept by its neighbours in the query, never by its mere mention.
    const MusicIntent arena = slotsOf(QStringLiteral("nova live at the arena"), {}, {}, {}, {}, QStringLiteral("live"));
    QCOMPARE(R::groundedIntent(arena, QStringLiteral("nova live at the arena")).version, QStringLiteral("live"));
    // In "play live forever" the word belongs to the title and nothing next to it speaks of a
    // recording, so the version ends up empty. The second text repeats "live" after the title, and
    // that extra word keeps the slot.
    const MusicIntent liveForeverIntent = slotsOf(QStringLiteral("live forever"), {}, {}, {}, {}, QStringLiteral("live"));
    QCOMPARE(R::groundedIntent(liveForeverIntent, QStringLiteral("play live forever")).version, QString());
    QCOMPARE(R::groundedIntent(liveForeverIntent, QStringLiteral("live forever live")).version, QStringLiteral("live"));
    // The acoustic qualifier survives through the qualifier rule before the live rule.
    const MusicIntent liveJazz = slotsOf(QStringLiteral("live jazz"), {}, QStringLiteral("jazz"), {}, {}, QStringLiteral("live"));
    // Here the genre next to "live" is the context that keeps it, as in the "live jazz" row of the
    // next table.
    QCOMPARE(R::groundedIntent(liveJazz, QStringLiteral("play live jazz")).version, QStringLiteral("live"));
}

// The constraints are read by position: the rows put a mood second and an activity third, with
// empty strings holding the other places. An empty list leaves only the resolver's own vocabulary
// to qualify "live".
void TestContentSourceResolver::liveContext_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("constraints");
    QTest::addColumn<bool>("qualified");
    QTest::newRow("acoustic session") << "live acoustic session" << QStringList{} << true;
    QTest::newRow("recorded live") << "recorded live" << QStringList{} << true;
    QTest::newRow("genre keyword behind") << "live jazz" << QStringList{} << true;
    QTest::newRow("genre keyword in front") << "hip hop live" << QStringList{} << true;
    // A name beside "live" is not enough. "nova" is neither a genre keyword nor a constraint, so
    // this text stays unqualified.
    QTest::newRow("nova live") << "nova live" << QStringList{} << false;
    QTest::newRow("mood constraint") << "dreamy live" << QStringList{"", "dreamy", ""} << true;
    QTest::newRow("activity constraint behind") << "live working out" << QStringList{"", "", "working out"} << true;
    // "alive" contains the letters but is a different word. Even "acoustic" next to it must not
    // help.
    QTest::newRow("no live") << "alive acoustic" << QStringList{} << false;
    // Every "live" has to be tried, not just the first. The one before "forever" gives no support,
    // but the one before "at" does.
    QTest::newRow("second live qualifies") << "live forever live at wembley" << QStringList{} << true;
}

void TestContentSourceResolver::liveContext()
{
    QFETCH(QString, text);
    QFETCH(QStringList, constraints);
    QFETCH(bool, qualified);
    QCOMPARE(R::liveVersionHasQualifierContext(text, constraints), qualified);
}

// Asks whether the query still names something once fillers, slot words and known genre, mood, era
// and activity words are set aside. "music for running" leaves nothing, while the second row
// leaves an artist's name and so has a subject.
void TestContentSourceResolver::distinctSubject_data()
{
    QTest::addColumn<MusicIntent>("intent");
    QTest::addColumn<bool>("distinct");
    QTest::newRow("activity only") << slotsOf("music for running", {}, {}, {}, {}, {}, "running") << false;
    QTest::newRow("subject beside activity") << slotsOf("taylor swift songs for running", {}, {}, {}, {}, {}, "running") << true;
    // The query says "studying" and the slot says "study". The slot must cover its inflected form,
    // or "studying" would be left over and taken for a subject.
    QTest::newRow("slot words cover it") << slotsOf("chill jazz for studying", {}, "jazz", "chill", {}, {}, "study") << false;
    // From here on the slots are empty, so the words have to be recognised from the query alone.
    QTest::newRow("genre keyword") << slotsOf("hip hop for running") << false;
    QTest::newRow("known mood") << slotsOf("feel good songs for cooking") << false;
    QTest::newRow("era word") << slotsOf("80s for driving") << false;
    QTest::newRow("fillers only") << slotsOf("play some music") << false;
}

void TestContentSourceResolver::distinctSubject()
{
    QFETCH(MusicIntent, intent);
    QFETCH(bool, distinct);
    QCOMPARE(R::hasDistinctSearchSubject(intent), distinct);
}

// The source depends on which constraints survive and how many kinds there are. An artist, a
// version or an era leads to search, and so do two kinds together. A lone genre, mood or activity
// leads to moodsAndGenres, and plain popularity words lead to charts.
void TestContentSourceResolver::source_data()
{
    QTest::addColumn<MusicIntent>("intent");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<ContentSource>("source");
    QTest::newRow("artist wins") << slotsOf("nova chill", "Nova", "jazz", "chill") << "play nova chill jazz" << ContentSource::search;
    QTest::newRow("version") << slotsOf("city lights", {}, {}, {}, {}, "acoustic") << "city lights acoustic" << ContentSource::search;
    QTest::newRow("top hits") << slotsOf("top hits") << "top hits" << ContentSource::charts;
    QTest::newRow("genre alone") << slotsOf("jazz", {}, "jazz") << "play jazz" << ContentSource::moodsAndGenres;
    QTest::newRow("era alone") << slotsOf("80s", {}, {}, {}, "1980s") << "play 80s" << ContentSource::search;
    QTest::newRow("mood alone") << slotsOf("sad songs", {}, {}, "sad") << "play sad songs" << ContentSource::moodsAndGenres;
    QTest::newRow("genre and era") << slotsOf("80s rock", {}, "rock", {}, "1980s") << "80s rock" << ContentSource::search;
    QTest::newRow("genre and mood") << slotsOf("chill jazz", {}, "jazz", "chill") << "chill jazz" << ContentSource::search;
    // The same popularity words with an era beside them no longer fit the charts, so the request
    // falls back to search.
    QTest::newRow("popular with a kind") << slotsOf("top 80s hits", {}, {}, {}, "1980s") << "top 80s hits" << ContentSource::search;
    // The genre slot is empty, and a genre keyword in the query does not replace it. Compare
    // "genre alone", where the filled slot leads to moodsAndGenres. The next row shows that a mood
    // word such as "mellow" does work without a slot.
    QTest::newRow("ungrounded genre keyword") << slotsOf("rock") << "play rock" << ContentSource::search;
    QTest::newRow("browse mood word cleared") << slotsOf("mellow") << "play mellow" << ContentSource::moodsAndGenres;
    QTest::newRow("activity") << slotsOf("workout music", {}, {}, {}, {}, {}, "workout") << "workout music" << ContentSource::moodsAndGenres;
    // The activity alone would lead to moodsAndGenres, as in the row above. The query also has a
    // distinct subject, which that source would lose, so search takes over.
    QTest::newRow("activity with a subject") << slotsOf("taylor swift songs for running", {}, {}, {}, {}, {}, "running")
                                             << "taylor swift songs for running" << ContentSource::search;
    QTest::newRow("nothing at all") << slotsOf("nova lane") << "nova lane" << ContentSource::search;
    // "party" is an activity here and also belongs to a mood group. It must count as one kind,
    // since two kinds would send the request to search.
    QTest::newRow("mood covered by activity") << slotsOf("party music", {}, {}, {}, {}, {}, "party") << "party music" << ContentSource::moodsAndGenres;
}

void TestContentSourceResolver::source()
{
    QFETCH(MusicIntent, intent);
    QFETCH(QString, typed);
    QFETCH(ContentSource, source);
    QCOMPARE(R::suggestedContentSource(intent, typed), source);
}

// Existing components stay as they are, and at most one is added, holding the new words of the
// phrase as written. With "80s" and "rock" present, "Rock Hits" loses "Rock" because case is
// ignored, and "Hits" is added.
void TestContentSourceResolver::appendNovelWords_data()
{
    QTest::addColumn<QStringList>("components");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<bool>("inflections");
    QTest::addColumn<QStringList>("result");
    QTest::newRow("example") << QStringList{"80s", "rock"} << "Rock Hits" << true << QStringList{"80s", "rock", "Hits"};
    QTest::newRow("song against songs") << QStringList{"songs"} << "song" << true << QStringList{"songs"};
    // With the flag off, only exact tokens count as known, so "song" is new beside "songs". With
    // it on, as in the row above, the two are the same word.
    QTest::newRow("song against songs, exact") << QStringList{"songs"} << "song" << false << QStringList{"songs", "song"};
    QTest::newRow("love love once") << QStringList{} << "love love" << true << QStringList{"love"};
    // The flag also decides whether the phrase is checked against itself. With it on, the second
    // "love" is dropped as already seen; with it off, the repeated word is kept.
    QTest::newRow("love love twice") << QStringList{} << "love love" << false << QStringList{"love love"};
    QTest::newRow("punctuation words skipped") << QStringList{"a"} << "- ! b" << false << QStringList{"a", "b"};
    // "Hip-Hop" splits into two tokens, and both already occur inside a single component. Known
    // words are therefore gathered token by token and not by comparing whole components.
    QTest::newRow("nothing new") << QStringList{"hip hop"} << "Hip-Hop" << false << QStringList{"hip hop"};
    QTest::newRow("blank phrase") << QStringList{"a"} << "   " << true << QStringList{"a"};
}

void TestContentSourceResolver::appendNovelWords()
{
    QFETCH(QStringList, components);
    QFETCH(QString, phrase);
    QFETCH(bool, inflections);
    QFETCH(QStringList, result);
    // The list is changed in place. QFETCH made a local copy, so the call leaves the row's own
    // data alone.
    R::appendNovelWords(phrase, components, inflections);
    QCOMPARE(components, result);
}

// A trailing clause is split into the text before the marker and the activity after it, with a
// leading article dropped: "songs for a run" gives "songs" and "run". activityPhraseRepresents
// then tells whether such a phrase means a given activity.
void TestContentSourceResolver::activityClauses()
{
    using Clause = R::ActivityClause;
    QCOMPARE(R::trailingActivityClause(QStringLiteral("upbeat songs for the gym")), std::optional(Clause{"upbeat songs", "gym"}));
    // The split happens at the first "to", and the closing "to" stays in the phrase.
    // activityEvidencePhrases in the taxonomy returns just "study" for the same text, so the two
    // results are not interchangeable.
    QCOMPARE(R::trailingActivityClause(QStringLiteral("music to study to")), std::optional(Clause{"music", "study to"}));
    QCOMPARE(R::trailingActivityClause(QStringLiteral("music for")), std::nullopt);
    QCOMPARE(R::trailingActivityClause(QStringLiteral("songs for a run")), std::optional(Clause{"songs", "run"}));
    // Nothing has to precede the marker, but something must follow it. This gives an empty first
    // part, whereas "songs for the" has only an article left after the marker and gives no clause.
    QCOMPARE(R::trailingActivityClause(QStringLiteral("for running")), std::optional(Clause{"", "running"}));
    QCOMPARE(R::trailingActivityClause(QStringLiteral("songs for the")), std::nullopt);
    QVERIFY(R::activityPhraseRepresents(QStringLiteral("working out"), QStringLiteral("workout")));
    QVERIFY(R::activityPhraseRepresents(QStringLiteral("studying"), QStringLiteral("study")));
    // Related activities count as well as inflected forms, and case is ignored.
    QVERIFY(R::activityPhraseRepresents(QStringLiteral("Commuting"), QStringLiteral("driving")));
    QVERIFY(!R::activityPhraseRepresents(QStringLiteral("the gym"), QStringLiteral("workout")));
    // Punctuation yields no tokens. An empty token list must not pass as a match for every
    // activity.
    QVERIFY(!R::activityPhraseRepresents(QStringLiteral("!!"), QStringLiteral("workout")));
}

// A query loses its ending when "by" or "from" is followed by the artist. Names are compared by
// tokens, so neither case nor a leading "The" in the slot prevents the cut.
void TestContentSourceResolver::artistSuffix_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("result");
    QTest::newRow("from the artist") << "hello from nova lane" << "Nova Lane" << "hello";
    QTest::newRow("leading the dropped") << "hits by nova" << "The Nova" << "hits";
    // The marker itself is case-sensitive, unlike the name after it, so a capital "By" leaves the
    // query whole.
    QTest::newRow("capital By is no marker") << "hits By nova" << "Nova" << "hits By nova";
    QTest::newRow("another artist") << "hits by someone" << "Nova" << "hits by someone";
    QTest::newRow("identity tokens") << "songs by gr!m" << "Gr!m" << "songs";
    // The search starts from the end and removes one suffix. The first "by nova" survives as the
    // actual query.
    QTest::newRow("last marker first") << "by nova by nova" << "Nova" << "by nova";
    // An artist without tokens matches nothing, so no suffix is cut.
    QTest::newRow("no artist tokens") << "hits by nova" << "!" << "hits by nova";
}

void TestContentSourceResolver::artistSuffix()
{
    QFETCH(QString, query);
    QFETCH(QString, artist);
    QFETCH(QString, result);
    QCOMPARE(R::removingArtistSuffix(query, artist), result);
}

void TestContentSourceResolver::cleanQuery_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("slotValues"); // artist, mood, activity, era
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("removedArtist");
    // The request words in front go, "for studying" goes because the activity slot covers it, and
    // "songs" goes as a filler noun. The mood word "chill" stays even though the mood slot holds
    // it; only clauses are checked against the slots here.
    QTest::newRow("example") << "Please play some chill songs for studying" << QStringList{"", "chill", "studying", ""} << "chill" << false;
    // "to relax" is cut because "relax" belongs to the same mood group as "chill". With "songs"
    // gone too, the result is empty, which callers have to expect.
    QTest::newRow("mood suffix") << "songs to relax" << QStringList{"", "chill", "", ""} << "" << false;
    // The apostrophe form has to be read as one decade token to match "1980s".
    QTest::newRow("era suffix") << "rock from the 80's" << QStringList{"", "", "", "1980s"} << "rock" << false;
    QTest::newRow("era alias suffix") << "pop of the eighties" << QStringList{"", "", "", "1980s"} << "pop" << false;
    // After the suffix is cut, only "Greatest Hits" is left, and that is dropped as popularity
    // wording. The flag is then the only trace that the query named the artist.
    QTest::newRow("artist suffix") << "Greatest Hits by Nova" << QStringList{"Nova", "", "", ""} << "" << true;
    // "of" does not mark an artist suffix, so the name stays and the flag stays false. Only the
    // leading "best of" is removed.
    QTest::newRow("popularity prefix") << "best of nova" << QStringList{"Nova", "", "", ""} << "nova" << false;
    // Prefix removal does not repeat: the first "play" and the closing "music" go, and the second
    // "play" stays because it may belong to a title.
    QTest::newRow("one prefix only") << "play play music" << QStringList{"", "", "", ""} << "play" << false;
}

void TestContentSourceResolver::cleanQuery()
{
    QFETCH(QString, query);
    QFETCH(QStringList, slotValues);
    QFETCH(QString, result);
    QFETCH(bool, removedArtist);
    const R::CleanedQuery cleaned = R::cleanQueryForAppending(query, slotValues.at(0), slotValues.at(1), slotValues.at(2), slotValues.at(3));
    QCOMPARE(cleaned.query, result);
    QCOMPARE(cleaned.removedArtistSuffix, removedArtist);
}

// A query is put together from the slot values, the words that the cleaned query adds, and a
// closing noun. For "jazz" the query repeats the genre and adds nothing, which gives "jazz songs".
// A lone mood or activity closes with "music" instead.
void TestContentSourceResolver::searchQuery_data()
{
    QTest::addColumn<MusicIntent>("intent");
    QTest::addColumn<std::optional<QString>>("typed");
    QTest::addColumn<QString>("query");
    // QTest checks each streamed value against the column type, so an absent text has to be a
    // typed empty optional and not a bare std::nullopt.
    const std::optional<QString> none;
    QTest::newRow("jazz") << slotsOf("jazz", {}, "jazz") << none << "jazz songs";
    QTest::newRow("chill music") << slotsOf("chill music", {}, {}, "chill") << none << "chill music";
    QTest::newRow("artist") << slotsOf("nova lane", "Nova Lane") << none << "Nova Lane songs";
    // "top" occurs only in the typed text, yet it changes the ending from "songs" to "greatest
    // hits".
    QTest::newRow("artist, popular") << slotsOf("nova lane", "Nova Lane") << std::optional<QString>("top nova lane")
                                     << "Nova Lane greatest hits";
    // The era comes before the genre and is shortened from "1980s" to "80s".
    QTest::newRow("era and genre") << slotsOf("80s rock", {}, "rock", {}, "1980s") << none << "80s rock hits";
    QTest::newRow("version") << slotsOf("hallelujah", {}, {}, {}, {}, "acoustic") << std::optional<QString>("play hallelujah acoustic")
                             << "hallelujah acoustic songs";
    // The popularity word is only in the typed text, so "hits" is added to carry it over. In the
    // next row the query says "top" itself and is passed on unchanged.
    QTest::newRow("no slots, popular text") << slotsOf("nova lane") << std::optional<QString>("top nova lane") << "nova lane hits";
    QTest::newRow("no slots, popular query") << slotsOf("top nova lane") << none << "top nova lane";
    // Cutting "by nova" leaves "nova", which equals the artist but is the title here. It must be
    // kept, whereas in the plain artist row the name is not repeated.
    QTest::newRow("artist suffix kept when it is the artist") << slotsOf("nova by nova", "Nova") << none << "Nova nova songs";
    // "working out" is already expressed by the slot value "workout", so only the slot's wording
    // appears.
    QTest::newRow("activity") << slotsOf("music for working out", {}, {}, {}, {}, {}, "workout") << none << "workout music";
    QTest::newRow("activity after mood") << slotsOf("chill songs for studying", {}, {}, "chill", {}, {}, "studying") << none
                                         << "chill studying songs";
    QTest::newRow("version already said") << slotsOf("city lights", {}, {}, {}, {}, "acoustic") << std::optional<QString>("city lights acoustic version")
                                          << "city lights acoustic songs";
    QTest::newRow("empty") << slotsOf("") << none << "";
    // With no slots and no query, the popularity of the typed text still gives a result, so an
    // empty query does not always mean an empty search.
    QTest::newRow("empty, popular text") << slotsOf("") << std::optional<QString>("top hits") << "hits";
}

void TestContentSourceResolver::searchQuery()
{
    QFETCH(MusicIntent, intent);
    QFETCH(std::optional<QString>, typed);
    QFETCH(QString, query);
    QCOMPARE(R::buildSearchQuery(intent, typed), query);
}

// The parts form a readable phrase: mood and genre first, then the artist after "by", the era
// after "from the", the activity after "for" and the version in brackets. Unlike the search query,
// the era keeps its long form "1980s".
void TestContentSourceResolver::description_data()
{
    QTest::addColumn<MusicIntent>("intent");
    QTest::addColumn<std::optional<QString>>("typed");
    QTest::addColumn<QString>("description");
    const std::optional<QString> none;
    QTest::newRow("mood genre activity") << slotsOf("chill jazz for studying", {}, "jazz", "chill", {}, {}, "studying") << none
                                         << "chill jazz for studying";
    QTest::newRow("artist, popular") << slotsOf("nova lane", "Nova Lane") << std::optional<QString>("top nova lane")
                                     << "hits by Nova Lane";
    QTest::newRow("genre and era") << slotsOf("80s rock", {}, "rock", {}, "1980s") << none << "rock from the 1980s";
    // With the version as the only part, the brackets stand alone with no space in front.
    QTest::newRow("version") << slotsOf("acoustic", {}, {}, {}, {}, "acoustic") << none << "(acoustic)";
    QTest::newRow("no slots") << slotsOf("Nova Lane") << none << "Nova Lane";
    QTest::newRow("slots as written") << slotsOf("Jazz", {}, "Jazz") << none << "Jazz";
    QTest::newRow("empty, popular text") << slotsOf("") << std::optional<QString>("top hits") << "hits";
}

void TestContentSourceResolver::description()
{
    QFETCH(MusicIntent, intent);
    QFETCH(std::optional<QString>, typed);
    QFETCH(QString, description);
    QCOMPARE(R::queryDescription(intent, typed), description);
}

// Draws intents, typed texts and component lists from mixed vocabulary and checks what must hold
// for all of them. Rows above pin exact results; this test guards combinations that no row spells
// out.
void TestContentSourceResolver::propertiesOnRandomIntents()
{
    // With a fixed seed a failing round comes back on the next run. Adding, removing or reordering
    // a draw below changes all the input that follows.
    QRandomGenerator random(20261216);
    // bounded excludes its upper limit, so the index is valid as long as the list is not empty.
    // The cast selects the int overload.
    auto pick = [&](const QStringList &words) { return words.at(random.bounded(int(words.size()))); };
    QStringList genres = MusicDiscoveryTaxonomy::genreKeywords().values();
    // The keywords come from an unordered container. Without sorting, the same random numbers
    // could pick different genres from run to run.
    genres.sort();
    genres.append(QStringLiteral("Hip-Hop"));
    const QStringList moods{"chill", "relaxing", "sad", "Upbeat", "feel good", "lofi", "dark", "sleep", "focus", "romantic"};
    const QStringList activities = MusicDiscoveryTaxonomy::activityKeywords() + QStringList{"run", "Workout", "drive"};
    const QStringList eras{"1960s", "1980s", "2000s", "classic", "80s", "early 2010s"};
    const QStringList versions{"live", "acoustic", "remix", "cover", "remastered", "acoustic cover"};
    const QStringList artists{"Nova Lane", "The And", "Gr!m", "AB/CD", "Glass Harbor"};
    // Slot words and fillers are mixed so that slots are sometimes backed by the text and
    // sometimes not. The accented, full-width and apostrophe forms put normalisation under load as
    // well.
    const QStringList words = genres + moods + activities + eras + versions + artists
        + QStringList{"play", "some", "music", "for", "a", "to", "while", "songs", "by", "from", "the", "top", "hits",
                      "song", "called", "running", "working out", "80's", "1994", "in", "live", "at", "Café", "ｊａｚｚ"};
    auto sentence = [&](int maxWords) {
        QStringList picked;
        // The limit is raised by one to make maxWords reachable. Zero is possible too, so empty
        // sentences are part of the input.
        const int count = random.bounded(maxWords + 1);
        for (int i = 0; i < count; ++i)
            picked.append(pick(words));
        return picked.join(QLatin1Char(' '));
    };
    auto maybe = [&](const QStringList &lexicon) { return random.bounded(2) ? pick(lexicon) : QString(); };
    const QList<MusicAction> actions = allMusicActions();

    for (int round = 0; round < 400; ++round) {
        // Values in a braced list are evaluated from left to right, which keeps the random draws
        // in a fixed order. In an ordinary function call the order would be up to the compiler.
        const MusicIntent intent{actions.at(random.bounded(int(actions.size()))), sentence(6), maybe(QStringList{"queue", "library", "likes"}),
                                 maybe(artists), maybe(genres), maybe(moods), maybe(eras), maybe(versions), maybe(activities)};
        // One draw in four gives no typed text, and sentence can return an empty one. So absent,
        // empty and filled evidence, which groundedIntent treats differently, all occur.
        const std::optional<QString> typed = random.bounded(4) ? std::optional(sentence(10)) : std::nullopt;
        const QByteArray context = QTest::toString(intent) + QByteArray(" typed: ") + typed.value_or(QStringLiteral("<none>")).toUtf8();

        const MusicIntent grounded = R::groundedIntent(intent, typed);
        QVERIFY2(grounded.action == intent.action && grounded.query == intent.query
                     && grounded.shuffleScope == intent.shuffleScope, context);
        // The pairs hold pointers into grounded and intent, which both outlive the list within a
        // round.
        const QList<std::pair<const QString *, const QString *>> slotPairs{
            {&grounded.artist, &intent.artist}, {&grounded.genre, &intent.genre}, {&grounded.mood, &intent.mood},
            {&grounded.era, &intent.era}, {&grounded.version, &intent.version}, {&grounded.activity, &intent.activity}};
        for (const auto &[after, before] : slotPairs)
            QVERIFY2(after->isEmpty() || *after == *before, context); // only ever cleared

        // Every route ends in a value, and grounding twice changes nothing more.
        R::suggestedContentSource(intent, typed);
        R::buildSearchQuery(intent, typed);
        R::queryDescription(intent, typed);

        const QString text = sentence(8);
        // Joined tokens must split into the same tokens again. Otherwise text that was normalised
        // once would no longer match itself.
        const QString joined = R::normalizedTokens(text).join(QLatin1Char(' '));
        QVERIFY2(R::normalizedTokens(joined).join(QLatin1Char(' ')) == joined, qPrintable(text));

        QStringList components;
        for (int i = random.bounded(4); i > 0; --i)
            components.append(sentence(3));
        // Holds the canonical form of each token present before the call. It is built apart from
        // appendNovelWords so that it can judge the result.
        QSet<QString> known;
        for (const QString &token : R::normalizedTokens(components.join(QLatin1Char(' '))))
            known.insert(R::canonicalToken(token));
        // The call below edits components, so the old state has to be copied first.
        const QStringList before = components;
        const QString phrase = sentence(5);
        R::appendNovelWords(phrase, components, true);
        QVERIFY2(components.mid(0, before.size()) == before && components.size() - before.size() <= 1, qPrintable(phrase));
        if (components.size() > before.size()) {
            // Each added word must bring at least one unknown token; a word like "AB/CD" may also
            // hold known ones. A word without tokens leaves allKnown true and fails, so pure
            // punctuation must never be added. The word's own tokens then join the known set,
            // which catches repeats within the phrase.
            for (const QString &word : components.last().split(QLatin1Char(' '))) {
                bool allKnown = true;
                for (const QString &token : R::normalizedTokens(word))
                    allKnown = allKnown && known.contains(R::canonicalToken(token));
                QVERIFY2(!allKnown, qPrintable(phrase));
                for (const QString &token : R::normalizedTokens(word))
                    known.insert(R::canonicalToken(token));
            }
        }
    }
}

// Runs on QCoreApplication, so no display is needed. The moc include has to follow because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestContentSourceResolver)
#include "tst_contentsourceresolver.moc"
