// The bootstrap parser on hand-made watch-page payloads.
#include <quorvel/YouTubeAskParser.h>

#include "AskFixtures.h"
#include "QuorvelTestSupport.h"

using namespace quorvel;
using namespace askfixtures;
using namespace Qt::StringLiterals;
using Value = YouTubeAskJSONValue;

// Each slot turns hand-made JSON, or values built in code, into an envelope for parseBootstrap and
// checks the optional result or the error case thrown. Qt Test runs a _data slot first and then
// calls the slot of the same name once for each row it added.
class TestQuorvelBootstrap : public QObject
{
    Q_OBJECT

private slots:
    void pagesWithoutAPanelGiveNothing();
    void fullPanel();
    void panelMarkers_data();
    void panelMarkers();
    void onlyUsableTokensCount_data();
    void onlyUsableTokensCount();
    void tokenOf65536IsTaken();
    void panelTokensMustAgree();
    void freeTextCommands();
    void contributingPanelsMustOfferTheSameChips();
    void chipsInsideOnePanelMerge();
    void walksAreBounded();
};

// The meta-object compiler reads raw string literals as plain ones, so it never sees what follows.
#ifndef Q_MOC_RUN
namespace {

QByteArray panelToken(const QByteArray &token)
{
    return R"({"request":"CONTINUATION_REQUEST_TYPE_GET_PANEL","token":")" + token + R"("})";
}

// A marked panel as the watch page carries it.
QByteArray panel(const QByteArray &token, const QByteArray &chips = {}, const QByteArray &itemCommand = {},
                 const QByteArray &inputCommand = {})
{
    QByteArray item = "{";
    if (!chips.isEmpty()) {
        item += R"("chipsData":)" + chipsData(chips);
    }
    if (!itemCommand.isEmpty()) {
        // A size above 1 means the chips were already written after the opening brace, so a comma
        // is due; with a command alone the comma would break the JSON.
        item += QByteArray(item.size() > 1 ? "," : "") + R"("sendUserQueryCommand":)" + freeTextCommand(itemCommand);
    }
    item += "}";
    QByteArray out = R"({"engagementPanelSectionListRenderer":{"targetId":"PAyouchat")";
    // The comma can be fixed text from here on because targetId is written first. An empty token
    // leaves the whole continuation out instead of writing an empty one.
    if (!token.isEmpty()) {
        out += R"(,"continuation":{"reloadContinuationData":)" + panelToken(token) + "}";
    }
    // The content object stays open here, so the footer below lands inside it; the three closing
    // braces at the end shut content, renderer and panel.
    out += R"(,"content":{"sections":[{"youChatItemViewModel":)" + item + "}]";
    if (!inputCommand.isEmpty()) {
        out += R"(,"footer":{"chatInputViewModel":{"sendUserQueryCommand":)" + freeTextCommand(inputCommand) + "}}";
    }
    return out + "}}}";
}

QByteArray page(const QByteArray &panels)
{
    return R"({"responseContext":{},"engagementPanels":[)" + panels + "]}";
}

std::optional<YouTubeAskParsedBootstrap> parse(const QByteArray &body)
{
    // An empty optional means that nothing usable was found. An error thrown by either step passes
    // through to the calling slot.
    return YouTubeAskParser::parseBootstrap(YouTubeAskWireDecoder::decode(body));
}

QStringList labels(const YouTubeAskParsedBootstrap &bootstrap)
{
    QStringList out;
    for (const auto &suggestion : bootstrap.suggestions()) {
        out << suggestion.label();
    }
    return out;
}

Value nestedArrays(int depth)
{
    // A depth of n wraps n arrays around one null, so with the root at depth 0 the null sits at
    // depth n.
    Value value = Value::makeNull();
    for (int i = 0; i < depth; ++i) {
        value = Value::makeArray({value});
    }
    return value;
}

YouTubeAskWireEnvelope envelopeOf(std::vector<Value> roots)
{
    // Setting the roots directly bypasses the decoder, so an error in these tests can come from
    // the parser alone.
    YouTubeAskWireEnvelope envelope;
    envelope.roots = std::move(roots);
    return envelope;
}

} // namespace


void TestQuorvelBootstrap::pagesWithoutAPanelGiveNothing()
{
    // No roots at all is an empty result, not an error.
    QVERIFY(!YouTubeAskParser::parseBootstrap(YouTubeAskWireEnvelope{}));
    // The request and token are right, but without a panel marker above them they do not count.
    QVERIFY(!parse(R"({"contents":{"token":"x","request":"CONTINUATION_REQUEST_TYPE_GET_PANEL"}})"));
    // A marker key with a value of another kind marks nothing.
    QVERIFY(!parse(R"({"targetId":5,"request":"CONTINUATION_REQUEST_TYPE_GET_PANEL","token":"T"})"));
    // A marked panel with nothing usable in it.
    QVERIFY(!parse(page(panel({}))));
}

void TestQuorvelBootstrap::fullPanel()
{
    const auto bootstrap = parse(page(panel("PANEL", chip("Summarize", "C1") + "," + chip("Quiz me", "C2"), "FREE")));
    QVERIFY(bootstrap);
    // The expected value is wrapped in an optional, so a missing command fails the comparison
    // instead of being dereferenced.
    QCOMPARE(bootstrap->panelCommand(), std::optional(YouTubeAskOpaqueCommand(u"PANEL"_s)));
    // CTP is the default click tracking of freeTextCommand(), and it travels with the command. The
    // chip command below is expected without any, although the chip's click handler carries CLICK.
    QCOMPARE(bootstrap->freeTextCommand(), std::optional(YouTubeAskOpaqueCommand(u"FREE"_s, u"CTP"_s)));
    QCOMPARE(labels(*bootstrap), (QStringList{u"Summarize"_s, u"Quiz me"_s}));
    QCOMPARE(bootstrap->suggestions()[1].command(), YouTubeAskOpaqueCommand(u"C2"_s));
}

void TestQuorvelBootstrap::panelMarkers_data()
{
    // A panel is marked by a targetId, by a panelIdentifier or by the key its value hangs under.
    // The token sits somewhere below the marker, in objects or arrays.
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("target id") << QByteArray(R"({"x":{"targetId":"PAyouchat","c":)" + panelToken("T") + "}}");
    QTest::newRow("panel identifier")
        << QByteArray(R"([{"panelIdentifier":"engagement-panel-youchat","c":[)" + panelToken("T") + "]}]");
    QTest::newRow("value under the marker key")
        << QByteArray(R"({"PAyouchat":[)" + panelToken("T") + "]}");
}

void TestQuorvelBootstrap::panelMarkers()
{
    QFETCH(QByteArray, body);
    const auto bootstrap = parse(body);
    QVERIFY(bootstrap);
    // A token alone: a panel command without click tracking, nothing else.
    QCOMPARE(bootstrap->panelCommand(), std::optional(YouTubeAskOpaqueCommand(u"T"_s)));
    QVERIFY(!bootstrap->freeTextCommand());
    QVERIFY(bootstrap->suggestions().empty());
}

void TestQuorvelBootstrap::onlyUsableTokensCount_data()
{
    // Each row marks a panel whose one token does not count. As the panel offers nothing else, the
    // result is nothing instead of an error.
    QTest::addColumn<QByteArray>("panelBody");
    // The request is right, but a token below a sendUserQueryCommand is not taken as the panel's
    // own.
    QTest::newRow("under a typed-question command")
        << QByteArray(R"({"targetId":"PAyouchat","x":{"sendUserQueryCommand":{"y":)" + panelToken("T") + "}}}");
    QTest::newRow("empty token") << QByteArray(R"({"targetId":"PAyouchat","c":)" + panelToken("") + "}");
    // One character over the limit makes the panel token ignored, while a chip with such a token
    // is an error.
    QTest::newRow("token of 65537")
        << QByteArray(R"({"targetId":"PAyouchat","c":)" + panelToken(QByteArray(65537, 't')) + "}");
    QTest::newRow("other request") << QByteArray(
        R"({"targetId":"PAyouchat","c":{"request":"CONTINUATION_REQUEST_TYPE_OTHER","token":"T"}})");
}

void TestQuorvelBootstrap::onlyUsableTokensCount()
{
    QFETCH(QByteArray, panelBody);
    QVERIFY(!parse(panelBody));
}

void TestQuorvelBootstrap::tokenOf65536IsTaken()
{
    // The longest token that is still taken, one character shorter than the ignored one in the
    // table above.
    const QByteArray token(65536, 't');
    const auto bootstrap = parse(R"({"targetId":"PAyouchat","c":)" + panelToken(token) + "}");
    QCOMPARE(bootstrap->panelCommand()->continuation(), QString::fromLatin1(token));
}

void TestQuorvelBootstrap::panelTokensMustAgree()
{
    const auto same = parse(page(panel("T") + "," + panel("T")));
    QCOMPARE(same->panelCommand(), std::optional(YouTubeAskOpaqueCommand(u"T"_s)));

    // Differing tokens are dropped while chips give something to go on...
    const auto withChips = parse(page(panel("T1", chip("A", "C")) + "," + panel("T2", chip("A", "C"))));
    QVERIFY(withChips);
    // T1 and T2 disagree, so neither is picked. The result still exists because of chip A, which
    // both panels offer and which comes out once.
    QVERIFY(!withChips->panelCommand());
    QCOMPARE(labels(*withChips), QStringList{u"A"_s});
    // ...and are ambiguous when nothing else is there.
    QUORVEL_EXPECT_ERROR(parse(page(panel("T1") + "," + panel("T2"))), QuorvelError::ambiguousBootstrap);
}

void TestQuorvelBootstrap::freeTextCommands()
{
    // The same command under both holders is one command.
    const auto twice = parse(page(panel({}, {}, "FREE", "FREE")));
    QCOMPARE(twice->freeTextCommand(), std::optional(YouTubeAskOpaqueCommand(u"FREE"_s, u"CTP"_s)));
    // The typed-question command holds a panel request and token as well, yet these are not
    // mistaken for the panel command.
    QVERIFY(!twice->panelCommand());

    // One panel with two different commands, FREE in the item and OTHER in the footer, leaves
    // nothing to choose by.
    QUORVEL_EXPECT_ERROR(parse(page(panel({}, {}, "FREE", "OTHER"))), QuorvelError::ambiguousBootstrap);

    // The command must have exactly the expected keys, so one additional key makes it malformed
    // instead of being skipped.
    const QByteArray extraKey = freeTextCommand("FREE").replace(R"("request")", R"("extra":1,"request")");
    // The swap works because panel() embeds the same bytes that freeTextCommand("FREE") returns
    // here. If they ever differed, replace() would change nothing and the expected error would not
    // come.
    QUORVEL_EXPECT_ERROR(parse(page(panel({}, {}, "FREE").replace(freeTextCommand("FREE"), extraKey))),
                         QuorvelError::malformedChip);
    // Click tracking that is present but empty is refused, not treated as absent.
    const QByteArray emptyClickTracking = freeTextCommand("FREE", "");
    QUORVEL_EXPECT_ERROR(parse(page(panel({}, {}, "FREE").replace(freeTextCommand("FREE"), emptyClickTracking))),
                         QuorvelError::malformedChip);
}

void TestQuorvelBootstrap::contributingPanelsMustOfferTheSameChips()
{
    const QByteArray first = panel("T", chip("A", "C1") + "," + chip("B", "C2"));
    // Same labels in the same order as the first panel but other tokens, D1 and D2 for C1 and C2:
    // panels are compared by label, so this is no conflict.
    const QByteArray secondWithCommand = panel("T", chip("A", "D1") + "," + chip("B", "D2"), "FREE");

    // The first panel's chips stay...
    const auto kept = parse(page(first + "," + panel("T", chip("A", "D1") + "," + chip("B", "D2"))));
    QCOMPARE(kept->suggestions()[0].command(), YouTubeAskOpaqueCommand(u"C1"_s));
    // ...unless only a later one has a typed-question command: its chips and command win.
    const auto replaced = parse(page(first + "," + secondWithCommand));
    // Chips and command change over together, so the D chips come with FREE and the C chips are
    // not mixed with another panel's command.
    QCOMPARE(replaced->suggestions()[0].command(), YouTubeAskOpaqueCommand(u"D1"_s));
    QCOMPARE(replaced->freeTextCommand()->continuation(), u"FREE"_s);
    // A later command never replaces an earlier one.
    const auto earlier = parse(page(panel("T", chip("A", "C1") + "," + chip("B", "C2"), "FIRST") + ","
                                    + panel("T", chip("A", "D1") + "," + chip("B", "D2"), "SECOND")));
    QCOMPARE(earlier->freeTextCommand()->continuation(), u"FIRST"_s);
    QCOMPARE(earlier->suggestions()[0].command(), YouTubeAskOpaqueCommand(u"C1"_s));

    // The labels and tokens are the same, but B comes before A here, and a different order already
    // counts as a different offer.
    QUORVEL_EXPECT_ERROR(parse(page(first + "," + panel("T", chip("B", "C2") + "," + chip("A", "C1")))),
                         QuorvelError::malformedChip);
    // A panel with nothing to offer does not take part.
    QVERIFY(parse(page(first + "," + panel("T"))));
}

void TestQuorvelBootstrap::chipsInsideOnePanelMerge()
{
    // Within one panel a repeated label is fine as long as the token repeats too.
    const auto merged = parse(page(panel("T", chip("A", "C1") + "," + chip("A", "C1"))));
    QCOMPARE(labels(*merged), QStringList{u"A"_s});
    // The same label with C1 and C2 is a conflict inside one panel, although different tokens are
    // accepted between panels.
    QUORVEL_EXPECT_ERROR(parse(page(panel("T", chip("A", "C1") + "," + chip("A", "C2")))),
                         QuorvelError::malformedChip);
    // An error raised by a single chip ends the whole bootstrap; the chip is not just left out.
    QUORVEL_EXPECT_ERROR(
        parse(page(panel("T", R"({"continuation":"C","text":"A","browseEndpoint":{}})"))),
        QuorvelError::unsupportedChipDecorator);
}

void TestQuorvelBootstrap::walksAreBounded()
{
    const auto marked = [](const Value &content) {
        return Value::makeObject({{u"targetId"_s, Value::makeString(u"PAyouchat"_s)}, {u"c"_s, content}});
    };
    // The panel search: depth counted from each root.
    QUORVEL_EXPECT_SUCCESS(YouTubeAskParser::parseBootstrap(envelopeOf({nestedArrays(80)})));
    // With 81 arrays the null lies at depth 81, one past the limit of 80.
    QUORVEL_EXPECT_ERROR(YouTubeAskParser::parseBootstrap(envelopeOf({nestedArrays(81)})),
                         QuorvelError::structureLimitExceeded);
    // The walks inside a panel count from the panel.
    QUORVEL_EXPECT_SUCCESS(YouTubeAskParser::parseBootstrap(envelopeOf({marked(nestedArrays(79))})));
    // The panel object takes a level itself: 79 arrays put the null at depth 80 below the panel,
    // 80 arrays put it at 81.
    QUORVEL_EXPECT_ERROR(YouTubeAskParser::parseBootstrap(envelopeOf({marked(nestedArrays(80))})),
                         QuorvelError::structureLimitExceeded);

    // The length of a single array has its own limit of 2048. These values stay far below the
    // total budget, so nothing else can fail here.
    QUORVEL_EXPECT_SUCCESS(
        YouTubeAskParser::parseBootstrap(envelopeOf({Value::makeArray(Value::Array(2048, Value()))})));
    QUORVEL_EXPECT_ERROR(
        YouTubeAskParser::parseBootstrap(envelopeOf({Value::makeArray(Value::Array(2049, Value()))})),
        QuorvelError::structureLimitExceeded);

    // One value budget for the search over all roots: 100000 values in all.
    const Value block = Value::makeArray(Value::Array(1999, Value())); // 2000 values
    // 50 roots of 2000 values use up the budget of 100000 exactly.
    std::vector<Value> roots(50, block);
    QUORVEL_EXPECT_SUCCESS(YouTubeAskParser::parseBootstrap(envelopeOf(roots)));
    // A single further value makes 100001. It is a root of its own, which shows that the count is
    // not restarted for each root.
    roots.push_back(Value());
    QUORVEL_EXPECT_ERROR(YouTubeAskParser::parseBootstrap(envelopeOf(roots)), QuorvelError::structureLimitExceeded);
}
#endif

// Runs the slots under a QCoreApplication, so no display is needed. The moc include has to follow
// the class, because the generated code refers to it.
QTEST_GUILESS_MAIN(TestQuorvelBootstrap)
#include "tst_quorvel_bootstrap.moc"
