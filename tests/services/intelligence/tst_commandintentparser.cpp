/*
 * Checks how typed text becomes a command without a language model. An exact phrase gives a
 * deterministic request or nothing; the fallback always gives some request, ending in a play
 * search when no command word fits. Questions about the queue and explicit searches have their own
 * recognisers, tested separately. Many rows stand in pairs that differ by one word, which marks
 * the border between a command and the name of some music.
 */
#include "IntelligenceTestSupport.h"

#include "services/intelligence/CommandIntentParser.h"

#include <QTest>

using namespace tamro;
using Request = CommandExecutor::Request;

// Needed for a column of this type; the optional Request is registered in the shared header.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestCommandIntentParser : public QObject
{
    Q_OBJECT

private slots:
    void normalized_data();
    void normalized();
    void deterministic_data();
    void deterministic();
    void queueQuestions_data();
    void queueQuestions();
    void fallback_data();
    void fallback();
    void explicitSearch_data();
    void explicitSearch();

private:
    // Shared by all rows and not reset between them, so a result must not depend on earlier calls.
    CommandIntentParser parser;
};

// Letters are lowered, other characters become separators, and runs of separators shrink to one
// space with none left at the ends. An apostrophe therefore splits "what's" into "what s".
void TestCommandIntentParser::normalized_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normal");
    QTest::newRow("question") << "What's up next?" << "what s up next";
    QTest::newRow("blanks") << "  PAUSE  " << "pause";
    // Accented letters count as separators and are not reduced to their base letter: "Añejo"
    // becomes "a ejo".
    QTest::newRow("accents separate") << "Café Añejo" << "caf a ejo";
    // Nothing remains when every letter is outside the accepted set, so callers must cope with an
    // empty result.
    QTest::newRow("Cyrillic separates") << "пауза" << "";
}

void TestCommandIntentParser::normalized()
{
    QFETCH(QString, text);
    QFETCH(QString, normal);
    QCOMPARE(CommandIntentParser::normalized(text), normal);
}

// The whole phrase has to match once case, punctuation and outer blanks are gone. One additional
// word, as in "pause please", gives nullopt.
void TestCommandIntentParser::deterministic_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<Request>>("request");
    // The typed text also serves as the row's name, so a failure shows directly which phrase
    // broke.
    const auto row = [](const char *text, std::optional<Request> request) { QTest::newRow(text) << QString::fromUtf8(text) << request; };
    row("Pause!", Request::pause());
    row("  PAUSE  ", Request::pause());
    row("pause.", Request::pause());
    row("stop the music", Request::pause());
    row("play", Request::resume());
    row("Continue playback", Request::resume());
    row("thumbs-up", Request::like());
    row("Like", Request::like());
    row("dislike this song", Request::dislike());
    row("next song", Request::skip());
    row("go back", Request::previous());
    row("clear my queue", Request::clearQueue());
    row("shuffle the queue", Request::shuffleQueue());
    // Has no fixed meaning at this stage; the fallback below turns the same word into a toggle.
    row("shuffle", std::nullopt);
    row("pause please", std::nullopt);
    row("play jazz", std::nullopt);
}

void TestCommandIntentParser::deterministic()
{
    QFETCH(QString, text);
    QFETCH(std::optional<Request>, request);
    QCOMPARE(parser.deterministicRequest(text), request);
}

void TestCommandIntentParser::queueQuestions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("question");
    QTest::newRow("up next") << "What's up next?" << true;
    QTest::newRow("in my queue") << "what's in my queue" << true;
    QTest::newRow("show queue") << "show queue" << true;
    QTest::newRow("how many") << "how many songs are in the queue" << true;
    QTest::newRow("tell me what is coming up") << "tell me what is coming up" << true;
    // Contains both "queue" and "up" but asks for music to be added, so single words are not
    // enough to make a question.
    QTest::newRow("queue up something") << "queue up something chill" << false;
    QTest::newRow("whats next") << "whats next" << false;
    QTest::newRow("clear queue is a command") << "clear queue" << false;
    QTest::newRow("describe") << "Describe my queue!" << true;
}

void TestCommandIntentParser::queueQuestions()
{
    QFETCH(QString, text);
    QFETCH(bool, question);
    QCOMPARE(parser.isQueueInspectionQuery(text), question);
}

// The fallback returns a plain Request and not an optional one, so each text must lead somewhere.
// In searches the first argument is the query and the second the description, which keeps the
// user's own words.
void TestCommandIntentParser::fallback_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Request>("request");
    const auto row = [](const char *text, const Request &request) { QTest::newRow(text) << QString::fromUtf8(text) << request; };
    // explicit searches
    row("search for Nova Drift", Request::openSearch(QStringLiteral("Nova Drift")));
    row("please search for x", Request::openSearch(QStringLiteral("x")));
    // With nothing after "search for", the shorter prefix "search" applies and "for" is left as
    // the query.
    row("search for", Request::openSearch(QStringLiteral("for")));
    row("  Look up  Velvet Marsh ", Request::openSearch(QStringLiteral("Velvet Marsh")));
    // queue
    row("add Nova Drift to queue", Request::queueSearch(QStringLiteral("Nova Drift"), QStringLiteral("Nova Drift")));
    // A mood word replaces the vague phrase in the query, "chill music", while the description
    // remains "something chill".
    row("queue something chill", Request::queueSearch(QStringLiteral("chill music"), QStringLiteral("something chill")));
    row("add Nova Drift to my queue", Request::queueSearch(QStringLiteral("Nova Drift"), QStringLiteral("Nova Drift")));
    row("Add Nova Drift To The Queue", Request::queueSearch(QStringLiteral("Nova Drift"), QStringLiteral("Nova Drift")));
    // Both queue endings are removed, not just the last one.
    row("add songs to my queue to queue", Request::queueSearch(QStringLiteral("songs"), QStringLiteral("songs")));
    // descriptive play searches
    row("play music from the 80s", Request::playSearch(QStringLiteral("80s music"), QStringLiteral("music from the 80s")));
    // A decade may start with a digit from another script, and it is kept as typed.
    row("play something from the ٨0s", Request::playSearch(QStringLiteral("٨0s music"), QStringLiteral("something from the ٨0s")));
    row("play 80s hits", Request::playSearch(QStringLiteral("80s hits"), QStringLiteral("80s hits")));
    // The query is in lower case here but the description keeps the capitals.
    row("play something like Glass Harbor", Request::playSearch(QStringLiteral("glass harbor"), QStringLiteral("something like Glass Harbor")));
    row("put on music for studying", Request::playSearch(QStringLiteral("study music"), QStringLiteral("music for studying")));
    row("play some jazz", Request::playSearch(QStringLiteral("jazz music"), QStringLiteral("some jazz")));
    row("play some Velvet Marsh", Request::playSearch(QStringLiteral("Velvet Marsh"), QStringLiteral("some Velvet Marsh")));
    row("play some rockabilly", Request::playSearch(QStringLiteral("rock music"), QStringLiteral("some rockabilly")));
    // "working out" must be recognised ahead of "work", which on its own leads to focus music in
    // the next row.
    row("play songs for working out", Request::playSearch(QStringLiteral("workout music"), QStringLiteral("songs for working out")));
    row("music for work", Request::playSearch(QStringLiteral("focus music"), QStringLiteral("music for work")));
    row("Nova Lane", Request::playSearch(QStringLiteral("Nova Lane"), QStringLiteral("Nova Lane")));
    // transport words
    row("shuffle", Request::toggleShuffle());
    // "shuffle" together with "queue" reorders the queue, while the bare word toggles the mode.
    row("shuffle everything in the queue", Request::shuffleQueue());
    row("skip this one", Request::skip());
    row("go back one", Request::previous());
    row("thumbs down on this", Request::dislike());
    row("clear the whole queue", Request::clearQueue());
    row("like", Request::like());
    // Mended: words inside other words, or after a playback prefix, are music.
    row("play Way Back Home", Request::playSearch(QStringLiteral("Way Back Home"), QStringLiteral("Way Back Home")));
    row("Backstreet Boys", Request::playSearch(QStringLiteral("Backstreet Boys"), QStringLiteral("Backstreet Boys")));
    row("play the next episode", Request::playSearch(QStringLiteral("the next episode"), QStringLiteral("the next episode")));
    row("nextlevel", Request::playSearch(QStringLiteral("nextlevel"), QStringLiteral("nextlevel")));
    // "next song" stays a command after "play", but "the next episode" above is taken as a title.
    row("play next song", Request::skip());
    row("start shuffle queue", Request::shuffleQueue());
    // "clear" inside "unclear" does not count, as command words must stand alone.
    row("unclear queue", Request::playSearch(QStringLiteral("unclear queue"), QStringLiteral("unclear queue")));
}

void TestCommandIntentParser::fallback()
{
    QFETCH(QString, text);
    QFETCH(Request, request);
    QCOMPARE(parser.fallbackRequest(text), request);
}

// The text after the prefix is returned trimmed with its case kept. A prefix with only blanks
// behind it gives nullopt, and so does "searching", because the prefix must end at a word border.
void TestCommandIntentParser::explicitSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QString>>("query");
    QTest::newRow("show me") << "Show me Nova" << std::optional<QString>(QStringLiteral("Nova"));
    QTest::newRow("browse for") << "browse for  jazz " << std::optional<QString>(QStringLiteral("jazz"));
    QTest::newRow("prefix alone") << "search " << std::optional<QString>();
    QTest::newRow("no prefix") << "play nova" << std::optional<QString>();
    QTest::newRow("word joined") << "searching nova" << std::optional<QString>();
}

void TestCommandIntentParser::explicitSearch()
{
    QFETCH(QString, text);
    QFETCH(std::optional<QString>, query);
    QCOMPARE(CommandIntentParser::explicitSearchQuery(text), query);
}

QTEST_GUILESS_MAIN(TestCommandIntentParser)
#include "tst_commandintentparser.moc"
