/*
 * Checks the value types behind spoken or typed music commands, queue summaries and playlist
 * changes. Fixed inputs go through equality, JSON schema output, conversion to and from
 * GeneratedContent, and the mapping from a parse result to a direct request or a music intent.
 * Partial JSON is covered too, up to cutting sample answers at each byte and checking that what
 * has been read so far agrees with the finished answer. Table-driven tests get their rows from a
 * function of the same name ending in _data, and the tests share no state.
 */
#include "IntelligenceTestSupport.h"

#include "platform/ai/GenerationError.h"
#include "services/intelligence/CommandBarParseResult.h"
#include "services/intelligence/PlaylistChanges.h"
#include "services/intelligence/QueueAnalysisSummary.h"

#include <QTest>

using namespace tamro;
using Request = CommandExecutor::Request;

// Qt Test finds the tests through the meta-object, so a new test has to be a private slot. A slot
// ending in _data isn't run as a test: it fills the table for the slot it is named after, so the
// two must be renamed together.
class TestCommandTypes : public QObject
{
    Q_OBJECT

private slots:
    void requestEquality();
    void emptyOutcome();
    void schemaProperties_data();
    void schemaProperties();
    void schemaEnumerationsAndRequired();
    void conversionsBothWays();
    void decodingFailures_data();
    void decodingFailures();
    void directRequestAndIntent_data();
    void directRequestAndIntent();
    void intentCopiesSlotsUnchanged();
    void displayText_data();
    void displayText();
    void partialFormsShareTheResponseId();
    void everyPrefixGivesPrefixesOfTheAnswer_data();
    void everyPrefixGivesPrefixesOfTheAnswer();
};

// Equality has to take in the kind of request as well as its arguments, because later tests
// compare whole requests.
void TestCommandTypes::requestEquality()
{
    const MusicIntent intent = intentOf(MusicAction::play, QStringLiteral("jazz"), {}, QStringLiteral("jazz"));
    QCOMPARE(Request::musicIntent(intent, QStringLiteral("play jazz")), Request::musicIntent(intent, QStringLiteral("play jazz")));
    // The intent is the same on both sides, so the second argument alone must make them differ.
    QVERIFY(Request::musicIntent(intent, QStringLiteral("play jazz")) != Request::musicIntent(intent, QStringLiteral("jazz please")));
    MusicIntent other = intent;
    other.mood = QStringLiteral("chill");
    QVERIFY(Request::musicIntent(intent, QStringLiteral("x")) != Request::musicIntent(other, QStringLiteral("x")));
    QVERIFY(Request::playSearch(QStringLiteral("a"), QStringLiteral("b")) != Request::playSearch(QStringLiteral("a"), QStringLiteral("c")));
    // Both requests carry the same two strings, so the kind of request has to tell them apart.
    QVERIFY(Request::playSearch(QStringLiteral("a"), QStringLiteral("b")) != Request::queueSearch(QStringLiteral("a"), QStringLiteral("b")));
    QVERIFY(Request::openSearch(QStringLiteral("a")) != Request::playSearch(QStringLiteral("a"), QString()));
    QCOMPARE(Request::pause(), Request::pause());
    QVERIFY(Request::pause() != Request::resume());
    // The shuffle rows of directRequestAndIntent rely on this difference. If the two were equal,
    // those rows could not show which scope leads to which request.
    QVERIFY(Request::shuffleQueue() != Request::toggleShuffle());
}

void TestCommandTypes::emptyOutcome()
{
    const CommandExecutor::Outcome empty;
    QVERIFY(empty.isEmpty());
    QVERIFY(!empty.resultMessage && !empty.errorMessage && !empty.searchQueryToOpen && !empty.shouldDismiss);
    CommandExecutor::Outcome dismissing;
    // The flag alone makes an outcome count as non-empty, even with no message and no query set.
    dismissing.shouldDismiss = true;
    QVERIFY(!dismissing.isEmpty());
    QVERIFY(dismissing != empty);
}

void TestCommandTypes::schemaProperties_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("guide");
    // Builds one row per property, named like "MusicIntent.query". The index is the property's
    // position in its own type's schema, so it starts again at 0 for each type.
    const auto add = [](const char *type, int index, const char *name, const char *kind, const char *guide) {
        QTest::addRow("%s.%s", type, name) << QString::fromUtf8(type) << index << QString::fromUtf8(name)
                                           << QString::fromUtf8(kind) << QString::fromUtf8(guide);
    };
    // Guide texts are compared word for word with the schema, so rewording one in a type means
    // changing its row here as well.
    add("CommandBarParseResult", 0, "action", "string", "Action: play, queue, search, inspectQueue, shuffle, clearQueue, like, dislike, skip, previous, pause, or resume.");
    add("CommandBarParseResult", 1, "subject", "string", "Essential search subject for play, queue, or search actions. Keep only the key content words, not filler or command words. Empty for pure playback controls.");
    add("CommandBarParseResult", 2, "shuffleScope", "string", "Shuffle scope when action is shuffle: queue, library, likes, or empty if unspecified.");
    add("CommandBarParseResult", 3, "artist", "string", "Artist or band name only. Empty if not specified.");
    add("CommandBarParseResult", 4, "genre", "string", "Genre or style such as rock, jazz, pop, hip-hop, electronic, country, or indie. Empty if not specified.");
    add("CommandBarParseResult", 5, "mood", "string", "Mood or energy such as chill, upbeat, energetic, relaxing, sad, or groovy. Empty if not specified.");
    add("CommandBarParseResult", 6, "era", "string", "Era such as 1960s, 1970s, 1980s, 1990s, 2000s, 2010s, 2020s, or classic. Empty if not specified.");
    add("CommandBarParseResult", 7, "version", "string", "Version such as acoustic, live, remix, instrumental, cover, unplugged, or remastered. Empty if not specified.");
    add("CommandBarParseResult", 8, "activity", "string", "Activity such as workout, study, sleep, party, driving, cooking, focus, running, or yoga. Empty if not specified.");
    add("MusicIntent", 0, "action", "string", "The action to perform: play, queue, shuffle, like, dislike, skip, previous, pause, resume, search");
    add("MusicIntent", 1, "query", "string", "The search query, song title, or artist name. Empty for actions like skip, pause, resume.");
    add("MusicIntent", 2, "shuffleScope", "string", "The scope for shuffle: all, library, likes, or empty for single song actions.");
    add("MusicIntent", 3, "artist", "string", "Artist name if mentioned (e.g., 'Rolling Stones'). Empty if not specified.");
    add("MusicIntent", 4, "genre", "string", "Genre if mentioned (rock, jazz, hip-hop, classical, electronic, pop, country, r&b, indie, metal, folk, latin, k-pop). Empty if not specified.");
    add("MusicIntent", 5, "mood", "string", "Mood if mentioned (upbeat, chill, sad, happy, energetic, relaxing, melancholic, romantic, aggressive, peaceful, groovy, dark). Empty if not specified.");
    add("MusicIntent", 6, "era", "string", "Era if mentioned. Use decade format: '1960s', '1970s', '1980s', '1990s', '2000s', '2010s', '2020s'. Or 'classic' for oldies. Empty if not specified.");
    add("MusicIntent", 7, "version", "string", "Version type if mentioned (acoustic, live, remix, instrumental, cover, unplugged). Empty if not specified.");
    add("MusicIntent", 8, "activity", "string", "Activity if mentioned (workout, study, sleep, party, driving, cooking, focus, running, yoga). Empty if not specified.");
    // Rows of kind "array" get a further check in schemaProperties, which expects the items to be
    // strings.
    add("PlaylistChanges", 0, "removals", "array", "List of video IDs (not titles) to remove from the playlist. Empty if no removals.");
    add("PlaylistChanges", 1, "reorderedIds", "array", "Optional reordered list of all video IDs. Only include if reordering is requested.");
    add("PlaylistChanges", 2, "reasoning", "string", "A brief, friendly explanation of the suggested changes (1-2 sentences).");
    add("QueueAnalysisSummary", 0, "opening", "string", "A short opening sentence that starts from the current song or current queue position.");
    add("QueueAnalysisSummary", 1, "vibe", "string", "A short phrase describing the queue's vibe, arc, or energy.");
    add("QueueAnalysisSummary", 2, "highlights", "array", "Two to four concrete highlight callouts from the queue, using song titles or artist names from the provided list.");
    add("QueueAnalysisSummary", 3, "summary", "string", "A concise 3-5 sentence analysis of the queue's flow, taste, and momentum. Natural prose only.");
}

// Names without a branch of their own end up at QueueAnalysisSummary, so rows for a new type need
// a new branch here.
static GeneratedContent schemaOf(const QString &typeName)
{
    if (typeName == QLatin1String("CommandBarParseResult"))
        return CommandBarParseResult::generationSchema().jsonSchema();
    if (typeName == QLatin1String("MusicIntent"))
        return MusicIntent::generationSchema().jsonSchema();
    if (typeName == QLatin1String("PlaylistChanges"))
        return PlaylistChanges::generationSchema().jsonSchema();
    return QueueAnalysisSummary::generationSchema().jsonSchema();
}

void TestCommandTypes::schemaProperties()
{
    QFETCH(QString, typeName);
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, guide);
    const GeneratedContent schema = schemaOf(typeName);
    QCOMPARE(schema.requiredString(u"type"), QStringLiteral("object"));
    // Properties are held as a list of name and value pairs, which is what lets the test check
    // their order and not just their presence.
    const QList<GeneratedProperty> &properties = schema.property(u"properties")->properties();
    // QVERIFY leaves the function on failure, so a property missing at the end is reported here
    // and at() is not called out of range.
    QVERIFY(index < properties.size());
    // Position counts: a property inserted in the middle of a type shifts the index of the rows
    // after it.
    QCOMPARE(properties.at(index).first, name);
    const GeneratedContent &property = properties.at(index).second;
    QCOMPARE(property.requiredString(u"type"), type);
    QCOMPARE(property.requiredString(u"description"), guide);
    if (type == QLatin1String("array"))
        QCOMPARE(property.property(u"items")->toJson(), QByteArray(R"({"type":"string"})"));
}

void TestCommandTypes::schemaEnumerationsAndRequired()
{
    // The expected lists are compared in order, so moving an action within the enumeration fails
    // here just as removing one does.
    const GeneratedContent command = CommandBarParseResult::generationSchema().jsonSchema();
    QCOMPARE(command.property(u"properties")->property(u"action")->requiredStringArray(u"enum"),
             (QStringList{"play", "queue", "search", "inspectQueue", "shuffle", "clearQueue", "like", "dislike", "skip",
                          "previous", "pause", "resume"}));
    // All nine properties are required. A slot with nothing to say is sent as an empty string, not
    // left out, which matches the "missing slot" row in decodingFailures_data.
    QCOMPARE(command.requiredStringArray(u"required"),
             (QStringList{"action", "subject", "shuffleScope", "artist", "genre", "mood", "era", "version", "activity"}));
    // The schema forbids extra keys, while decoding tolerates them, as the end of
    // conversionsBothWays shows.
    QCOMPARE(command.property(u"additionalProperties")->toJson(), QByteArray("false"));
    // The row test looks up known positions only, so it would not notice a tenth property at the
    // end. The count does.
    QCOMPARE(command.property(u"properties")->properties().size(), 9);

    const GeneratedContent intent = MusicIntent::generationSchema().jsonSchema();
    // Intents have no inspectQueue or clearQueue, and search comes last here instead of third.
    QCOMPARE(intent.property(u"properties")->property(u"action")->requiredStringArray(u"enum"),
             (QStringList{"play", "queue", "shuffle", "like", "dislike", "skip", "previous", "pause", "resume", "search"}));
    // reorderedIds is a property of the schema but is not required, which is how its being
    // optional shows.
    QCOMPARE(PlaylistChanges::generationSchema().jsonSchema().requiredStringArray(u"required"),
             (QStringList{"removals", "reasoning"}));
    QCOMPARE(QueueAnalysisSummary::generationSchema().jsonSchema().requiredStringArray(u"required"),
             (QStringList{"opening", "vibe", "highlights", "summary"}));
    // The summary's properties stay in the order the text grows in, whatever
    // a sorting JSON writer would do.
    QVERIFY(QueueAnalysisSummary::generationSchema().toJson().indexOf("\"opening\"")
            < QueueAnalysisSummary::generationSchema().toJson().indexOf("\"highlights\""));
}

void TestCommandTypes::conversionsBothWays()
{
    // The subject has spaces on both sides to show that neither writing nor reading trims it.
    const CommandBarParseResult parse{CommandBarAction::inspectQueue, QStringLiteral(" a "), QStringLiteral("queue"),
                                      QStringLiteral("Nova"), QStringLiteral("rock"), QStringLiteral("chill"),
                                      QStringLiteral("1980s"), QStringLiteral("live"), QStringLiteral("study")};
    // The expected text is compact and lists the keys in property order. The comparison is by
    // bytes, so a change of order or spacing fails.
    QCOMPARE(parse.generatedContent().toJson(),
             QByteArray(R"({"action":"inspectQueue","subject":" a ","shuffleScope":"queue","artist":"Nova",)"
                        R"("genre":"rock","mood":"chill","era":"1980s","version":"live","activity":"study"})"));
    // Content made from a value, not from a response, carries no generation id.
    QCOMPARE(parse.generatedContent().id(), std::nullopt);
    // The value goes through written JSON and back, so this covers the writer and the parser as
    // well as the conversion.
    QCOMPARE(CommandBarParseResult::fromGeneratedContent(GeneratedContent::fromJson(parse.generatedContent().toJson())), parse);

    // The slots given as {} are null strings. They are written as "", and since QString treats
    // null and empty as equal, the value read back still matches.
    const MusicIntent intent{MusicAction::search, QStringLiteral("q"), QStringLiteral("likes"), {}, {}, {}, {}, {}, QStringLiteral("yoga")};
    QCOMPARE(intent.generatedContent().toJson(),
             QByteArray(R"({"action":"search","query":"q","shuffleScope":"likes","artist":"","genre":"","mood":"",)"
                        R"("era":"","version":"","activity":"yoga"})"));
    QCOMPARE(MusicIntent::fromGeneratedContent(GeneratedContent::fromJson(intent.generatedContent().toJson())), intent);

    // The empty second highlight must survive, because items are not filtered on the way through.
    const QueueAnalysisSummary summary{QStringLiteral("Open"), QStringLiteral("Warm"), {QStringLiteral("A"), QStringLiteral("")}, QStringLiteral("S")};
    QCOMPARE(summary.generatedContent().toJson(), QByteArray(R"({"opening":"Open","vibe":"Warm","highlights":["A",""],"summary":"S"})"));
    QCOMPARE(QueueAnalysisSummary::fromGeneratedContent(summary.generatedContent()), summary);

    const PlaylistChanges withOrder{{QStringLiteral("v1")}, QStringList{QStringLiteral("v2"), QStringLiteral("v3")}, QStringLiteral("Why")};
    QCOMPARE(withOrder.generatedContent().toJson(), QByteArray(R"({"removals":["v1"],"reorderedIds":["v2","v3"],"reasoning":"Why"})"));
    const PlaylistChanges back = PlaylistChanges::fromGeneratedContent(withOrder.generatedContent());
    QCOMPARE(back.removals, withOrder.removals);
    QCOMPARE(back.reorderedIds, withOrder.reorderedIds);
    QCOMPARE(back.reasoning, withOrder.reasoning);
    // Without the key the order is absent, which differs from an empty list: no reordering was
    // asked for.
    const PlaylistChanges noOrder = PlaylistChanges::fromGeneratedContent(GeneratedContent::fromJson(R"({"removals":[],"reasoning":""})"));
    QCOMPARE(noOrder.reorderedIds, std::nullopt);
    // Absence also holds when writing: the key is left out, not written as null or [].
    QCOMPARE(PlaylistChanges{noOrder}.generatedContent().toJson(), QByteArray(R"({"removals":[],"reasoning":""})"));

    // Keys the types do not know are ignored.
    const CommandBarParseResult extra = CommandBarParseResult::fromGeneratedContent(GeneratedContent::fromJson(
        R"({"note":"x","action":"skip","subject":"","shuffleScope":"","artist":"","genre":"","mood":"","era":"","version":"","activity":""})"));
    QCOMPARE(extra.action, CommandBarAction::skip);
}

void TestCommandTypes::decodingFailures_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("debugDescription");
    // The eight slots other than the action, all valid, so that the action is the sole fault in
    // the rows using them. There is no comma at either end, so each row adds its own where needed.
    const QByteArray slotFields = R"("subject":"","shuffleScope":"","artist":"","genre":"","mood":"","era":"","version":"","activity":"")";
    QTest::newRow("unknown command action") << "command" << QByteArray(R"({"action":"dance",)" + slotFields + "}")
                                            << QStringLiteral("Unexpected rawValue \"dance\" for CommandBarAction");
    // Raw values are matched with regard to case, so "Play" is as unknown as "dance".
    QTest::newRow("action in another case") << "command" << QByteArray(R"({"action":"Play",)" + slotFields + "}")
                                            << QStringLiteral("Unexpected rawValue \"Play\" for CommandBarAction");
    // inspectQueue is a valid command action but not an intent action, so this row shows that the
    // two enumerations are decoded separately.
    QTest::newRow("unknown intent action") << "intent"
                                           << QByteArray(R"({"action":"inspectQueue","query":"","shuffleScope":"","artist":"","genre":"","mood":"","era":"","version":"","activity":""})")
                                           << QStringLiteral("Unexpected rawValue \"inspectQueue\" for MusicAction");
    QTest::newRow("missing action") << "command" << QByteArray("{" + slotFields + "}") << QStringLiteral("Missing property \"action\"");
    // Seven slots are missing here, and the error names shuffleScope, the first of them in
    // property order.
    QTest::newRow("missing slot") << "command" << QByteArray(R"({"action":"play","subject":""})") << QStringLiteral("Missing property \"shuffleScope\"");
    // Later slots are missing too, but the wrong type of subject is reported because it comes
    // before them.
    QTest::newRow("slot of another type") << "command" << QByteArray(R"({"action":"play","subject":7})")
                                          << QStringLiteral("Property \"subject\" is a number, not a string");
    // The action's message does not name the property, unlike the one for a slot of the wrong type
    // in the row above.
    QTest::newRow("action of another type") << "command" << QByteArray(R"({"action":1,)" + slotFields + "}")
                                            << QStringLiteral("Expected a string but found a number");
    // An array has no properties, so it fails as a missing action and not as a wrong type.
    QTest::newRow("not an object") << "command" << QByteArray(R"(["play"])") << QStringLiteral("Missing property \"action\"");
    QTest::newRow("changes without removals") << "changes" << QByteArray(R"({"reasoning":""})") << QStringLiteral("Missing property \"removals\"");
    QTest::newRow("changes without reasoning") << "changes" << QByteArray(R"({"removals":[]})") << QStringLiteral("Missing property \"reasoning\"");
    // Optional means the key may be absent. If it is there with another type, decoding still
    // fails.
    QTest::newRow("order of another type") << "changes" << QByteArray(R"({"removals":[],"reorderedIds":"v1","reasoning":""})")
                                           << QStringLiteral("Property \"reorderedIds\" is a string, not an array");
    // The fault is in an item of the list, so the message speaks of the value found and not of
    // "highlights".
    QTest::newRow("highlight of another type") << "summary" << QByteArray(R"({"opening":"","vibe":"","highlights":[1],"summary":""})")
                                               << QStringLiteral("Expected a string but found a number");
}

void TestCommandTypes::decodingFailures()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, json);
    QFETCH(QString, debugDescription);
    // Parsed outside the try block: the rows hold well-formed JSON, and the failure has to come
    // from the conversion to the type.
    const GeneratedContent content = GeneratedContent::fromJson(json);
    try {
        // The converted values are dropped, since only the exception matters. A tag other than
        // these three goes to QueueAnalysisSummary.
        if (type == QLatin1String("command"))
            CommandBarParseResult::fromGeneratedContent(content);
        else if (type == QLatin1String("intent"))
            MusicIntent::fromGeneratedContent(content);
        else if (type == QLatin1String("changes"))
            PlaylistChanges::fromGeneratedContent(content);
        else
            QueueAnalysisSummary::fromGeneratedContent(content);
        // Reached only if the conversion returned normally.
        QFAIL("conversion did not fail");
    } catch (const GenerationError &error) {
        // Both the kind and the exact wording are checked. An exception of another type isn't
        // caught here, so it can't pass for the expected one.
        QCOMPARE(error.kind(), GenerationError::Kind::decodingFailure);
        QCOMPARE(error.debugDescription(), debugDescription);
    }
}

// An empty direct column means the parse gives no direct request, and an empty intentAction means
// it gives no intent. Many actions give both.
void TestCommandTypes::directRequestAndIntent_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<std::optional<Request>>("direct");
    QTest::addColumn<QString>("intentAction");
    // Typed as the column's own type, because Qt Test checks the type of each value streamed into
    // a row and a bare std::nullopt would not match.
    const std::optional<Request> none;
    QTest::newRow("play") << "play" << "" << none << "play";
    QTest::newRow("queue") << "queue" << "" << none << "queue";
    QTest::newRow("search stays search") << "search" << "" << none << "search";
    // The one action in the table with neither a direct request nor an intent.
    QTest::newRow("inspectQueue") << "inspectQueue" << "" << none << "";
    // Only the exact text "queue" shuffles the queue. The next rows show that another case, a
    // leading space, another scope or no scope toggles shuffle instead.
    QTest::newRow("shuffle queue") << "shuffle" << "queue" << std::optional(Request::shuffleQueue()) << "shuffle";
    QTest::newRow("shuffle Queue") << "shuffle" << "Queue" << std::optional(Request::toggleShuffle()) << "shuffle";
    QTest::newRow("shuffle ' queue'") << "shuffle" << " queue" << std::optional(Request::toggleShuffle()) << "shuffle";
    QTest::newRow("shuffle library") << "shuffle" << "library" << std::optional(Request::toggleShuffle()) << "shuffle";
    QTest::newRow("shuffle likes") << "shuffle" << "likes" << std::optional(Request::toggleShuffle()) << "shuffle";
    QTest::newRow("shuffle empty") << "shuffle" << "" << std::optional(Request::toggleShuffle()) << "shuffle";
    // Has a direct request but no intent, as MusicAction has no such value.
    QTest::newRow("clearQueue") << "clearQueue" << "queue" << std::optional(Request::clearQueue()) << "";
    QTest::newRow("like") << "like" << "" << std::optional(Request::like()) << "like";
    QTest::newRow("dislike") << "dislike" << "" << std::optional(Request::dislike()) << "dislike";
    QTest::newRow("skip") << "skip" << "" << std::optional(Request::skip()) << "skip";
    QTest::newRow("previous") << "previous" << "" << std::optional(Request::previous()) << "previous";
    // A scope on an action other than shuffle doesn't change the direct request, though the intent
    // still carries it along.
    QTest::newRow("pause") << "pause" << "queue" << std::optional(Request::pause()) << "pause";
    QTest::newRow("resume") << "resume" << "" << std::optional(Request::resume()) << "resume";
}

void TestCommandTypes::directRequestAndIntent()
{
    QFETCH(QString, action);
    QFETCH(QString, scope);
    QFETCH(std::optional<Request>, direct);
    QFETCH(QString, intentAction);
    CommandBarParseResult parse;
    // The optional is dereferenced unchecked, so the action in a row must be an exact raw value of
    // CommandBarAction.
    parse.action = *fromRawValue<CommandBarAction>(action);
    parse.subject = QStringLiteral("x");
    parse.shuffleScope = scope;
    QCOMPARE(parse.directRequest(), direct);
    const std::optional<MusicIntent> intent = parse.musicIntent();
    // An empty expected action stands for no intent at all, so presence is compared before the
    // contents.
    QCOMPARE(intent.has_value(), !intentAction.isEmpty());
    if (intent) {
        QCOMPARE(rawValue(intent->action), intentAction);
        // The scope is copied as it stands, so " queue" keeps its leading space in the intent too.
        QCOMPARE(intent->shuffleScope, scope);
    }
}

void TestCommandTypes::intentCopiesSlotsUnchanged()
{
    // The values are untidy on purpose of the check: stray spaces, mixed case, and "80s" where the
    // guides ask for "1980s". An intent that tidied any of them would fail.
    const CommandBarParseResult parse{CommandBarAction::queue, QStringLiteral("  Nova Lane  "), QStringLiteral(" Queue"),
                                      QStringLiteral("NOVA"), QStringLiteral("Hip-Hop "), QStringLiteral(" Chill"),
                                      QStringLiteral("80s"), QStringLiteral("Live"), QStringLiteral("Working Out")};
    // The subject turns up as the query, and the other slots keep their names and their text.
    const MusicIntent expected{MusicAction::queue, QStringLiteral("  Nova Lane  "), QStringLiteral(" Queue"),
                               QStringLiteral("NOVA"), QStringLiteral("Hip-Hop "), QStringLiteral(" Chill"),
                               QStringLiteral("80s"), QStringLiteral("Live"), QStringLiteral("Working Out")};
    QCOMPARE(parse.musicIntent(), std::optional(expected));
}

void TestCommandTypes::displayText_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("present");
    // The summary is blank, so the text is built from the parts. The opening is trimmed to "Starts
    // warm.", the vibe to "slow burn", which becomes "Vibe: slow burn.", and a space joins them.
    QTest::newRow("blank summary, opening and vibe") << QByteArray(R"({"opening":"  Starts warm. \n","vibe":" slow burn ","summary":"  \n "})")
                                                     << QStringLiteral("Starts warm. Vibe: slow burn.") << true;
    // Highlights are joined with ", " but not trimmed, so " A " and "B" give " A , B" with the
    // outer space kept.
    QTest::newRow("two highlights only") << QByteArray(R"({"highlights":[" A ","B"]})") << QStringLiteral(" A , B") << true;
    // An empty item still takes its place in the join, which leaves the text starting with the
    // separator.
    QTest::newRow("empty items kept") << QByteArray(R"({"highlights":["","B"]})") << QStringLiteral(", B") << true;
    // An empty list adds nothing, so there is no text at all and not an empty one.
    QTest::newRow("empty highlights alone") << QByteArray(R"({"highlights":[]})") << QString() << false;
    // The raw literal holds a single opening brace, the state of a response that has just begun.
    QTest::newRow("nothing yet") << QByteArray(R"({)") << QString() << false;
    QTest::newRow("blank opening and vibe") << QByteArray(R"({"opening":" ","vibe":"\n"})") << QString() << false;
    // A summary with any visible text replaces the opening, vibe and highlights, and is itself
    // trimmed.
    QTest::newRow("summary wins") << QByteArray(R"({"opening":"O","vibe":"V","highlights":["H"],"summary":" The run. "})")
                                  << QStringLiteral("The run.") << true;
    QTest::newRow("all three") << QByteArray(R"({"opening":"O","vibe":"V","highlights":["H1","H2"]})")
                               << QStringLiteral("O Vibe: V. H1, H2") << true;
}

void TestCommandTypes::displayText()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, text);
    QFETCH(bool, present);
    const auto partial = QueueAnalysisSummary::PartiallyGenerated::fromGeneratedContent(GeneratedContent::fromPartialJson(json));
    // Presence is checked first, because a missing text must not be dereferenced and differs from
    // an empty one.
    QCOMPARE(partial.displayText().has_value(), present);
    if (present)
        QCOMPARE(*partial.displayText(), text);
}

void TestCommandTypes::partialFormsShareTheResponseId()
{
    const GenerationID id;
    // Two snapshots of one growing response, read with the same id, so that both partial values
    // can be recognised as the same answer.
    const auto first = CommandBarParseResult::PartiallyGenerated::fromGeneratedContent(
        GeneratedContent::fromPartialJson(R"({"action":"pla)", id));
    const auto second = CommandBarParseResult::PartiallyGenerated::fromGeneratedContent(
        GeneratedContent::fromPartialJson(R"({"action":"play","subject":"ja)", id));
    QCOMPARE(first.id, id);
    QCOMPARE(second.id, id);
    // An action counts once its string is closed.
    QCOMPARE(first.action, std::nullopt);
    QCOMPARE(second.action, std::optional(CommandBarAction::play));
    // Free text is shown while its string is still open, unlike the action.
    QCOMPARE(second.subject, std::optional(QStringLiteral("ja")));
    // A slot not reached yet is absent, not empty, so "not known yet" can be told from "not
    // specified".
    QCOMPARE(second.artist, std::nullopt);
    // Without an id of its own the content gets a fresh one.
    const auto fresh = MusicIntent::PartiallyGenerated::fromGeneratedContent(GeneratedContent::fromPartialJson("{"));
    QVERIFY(fresh.id != id);
    // Sharing an id does not make two snapshots equal, as their fields count too.
    QVERIFY(!(first == second));
}

void TestCommandTypes::everyPrefixGivesPrefixesOfTheAnswer_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("summary") << QByteArray(
        "{\n  \"opening\": \"Starting from \\\"Caf\xc3\xa9 Nights\\\" \xe2\x80\x94 warm.\",\n"
        "  \"vibe\": \"slow \\u00e9 burn \xf0\x9f\x8e\xb5\",\n"
        "  \"highlights\": [\"Nova Lane\", \"\\ud83c\\udfb5 Glass Harbor\", \"\", \"\xe3\x81\x82\"],\n"
        "  \"summary\": \"Line one.\\nLine two\\t\\\\ end.\"\n}");
    QTest::newRow("command") << QByteArray(
        R"({"action":"queue","subject":"energetic workout music","shuffleScope":"","artist":"","genre":"",)"
        R"("mood":"energetic","era":"","version":"","activity":"workout"})");
    QTest::newRow("changes") << QByteArray(
        R"({ "removals" : [ "a1" , "b2" ] , "reorderedIds" : [ "c3", "d4", "e5" ], "reasoning" : "Fewer slow songs \u2014 more flow." })");
}

// QString::startsWith tells a null string from an empty one; prefixes here
// are about text only.
static bool startsWith(const QString &text, const QString &prefix)
{
    return prefix.isEmpty() || text.startsWith(prefix);
}

// Items before the last must be complete, and the last may still be growing. Against ["a1","b2"],
// the list ["a1","b"] passes and ["a","b2"] fails. An absent or empty list passes.
static bool isPrefixList(const std::optional<QStringList> &partial, const QStringList &final)
{
    if (!partial)
        return true;
    if (partial->size() > final.size())
        return false;
    for (qsizetype i = 0; i < partial->size(); ++i) {
        // The size is signed, so for an empty list the last index would be -1, but the loop body
        // isn't entered then.
        const bool last = i == partial->size() - 1;
        if (last ? !startsWith(final.at(i), partial->at(i)) : partial->at(i) != final.at(i))
            return false;
    }
    return true;
}

// Absent text counts as a prefix, so this alone can't show that anything was read. The checks at
// full length do that.
static bool isPrefix(const std::optional<QString> &partial, const QString &final)
{
    return !partial || startsWith(final, *partial);
}

void TestCommandTypes::everyPrefixGivesPrefixesOfTheAnswer()
{
    QFETCH(QByteArray, answer);
    const GeneratedContent whole = GeneratedContent::fromJson(answer);
    const GenerationID id;
    // Runs from no bytes at all up to and including the whole answer, so both ends are covered.
    for (qsizetype length = 0; length <= answer.size(); ++length) {
        // The cut counts bytes, not characters, and the same id goes to each prefix.
        const GeneratedContent content = GeneratedContent::fromPartialJson(answer.left(length), id);
        // Shown on failure, to give the length of the cut and the tree that was read from it.
        const QByteArray at = "prefix of " + QByteArray::number(length) + " bytes: " + content.toJson();
        // The tag is a plain C string. Making one side a QByteArray compares the text and not the
        // pointers.
        if (QTest::currentDataTag() == QByteArray("summary")) {
            const QueueAnalysisSummary final = QueueAnalysisSummary::fromGeneratedContent(whole);
            const auto partial = QueueAnalysisSummary::PartiallyGenerated::fromGeneratedContent(content);
            QVERIFY2(partial.id == id, at);
            QVERIFY2(isPrefix(partial.opening, final.opening), at);
            QVERIFY2(isPrefix(partial.vibe, final.vibe), at);
            QVERIFY2(isPrefixList(partial.highlights, final.highlights), at);
            QVERIFY2(isPrefix(partial.summary, final.summary), at);
            // With the whole answer the values must be there and complete. Without this, a reader
            // that never filled in a field would pass the prefix checks.
            if (length == answer.size()) {
                QCOMPARE(partial.summary, std::optional(final.summary));
                QCOMPARE(partial.highlights, std::optional(final.highlights));
            }
        } else if (QTest::currentDataTag() == QByteArray("command")) {
            const CommandBarParseResult final = CommandBarParseResult::fromGeneratedContent(whole);
            const auto partial = CommandBarParseResult::PartiallyGenerated::fromGeneratedContent(content);
            // An action has no partial form: it is absent or already the final one, so a cut such
            // as "qu" must not give a value.
            QVERIFY2(!partial.action || *partial.action == final.action, at);
            QVERIFY2(isPrefix(partial.subject, final.subject), at);
            QVERIFY2(isPrefix(partial.mood, final.mood), at);
            QVERIFY2(isPrefix(partial.activity, final.activity), at);
            if (length == answer.size())
                QCOMPARE(partial.activity, std::optional(final.activity));
        } else {
            // Rows other than "summary" and "command" are read as playlist changes, so a row for
            // another type needs its own branch.
            const PlaylistChanges final = PlaylistChanges::fromGeneratedContent(whole);
            const auto partial = PlaylistChanges::PartiallyGenerated::fromGeneratedContent(content);
            QVERIFY2(isPrefixList(partial.removals, final.removals), at);
            // The final order is dereferenced unchecked, so the answer in this row has to contain
            // reorderedIds.
            QVERIFY2(isPrefixList(partial.reorderedIds, *final.reorderedIds), at);
            QVERIFY2(isPrefix(partial.reasoning, final.reasoning), at);
            if (length == answer.size())
                QCOMPARE(partial.reasoning, std::optional(final.reasoning));
        }
        // The partial tree itself is always a prefix-consistent value: every
        // string in it reads back from its own written form.
        QCOMPARE(GeneratedContent::fromJson(content.toJson()).toJson(), content.toJson());
    }
}

// Generates a main function with a QCoreApplication, so no display is needed. The moc file is
// included below it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCommandTypes)
#include "tst_commandtypes.moc"
