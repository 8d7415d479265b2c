// The Ask panel's pure parts: the answer's block grammar and its cut at code
// blocks, its inline styles and plain text, the document an answer fills, the
// chips' flow layout, the focus and scroll targets per conversation state and
// the transcript's rows as conversations follow one another.
#include "AskPanelTargets.h"
#include "SuggestionFlow.h"
#include "YouTubeAskMarkdown.h"
#include "YouTubeAskTranscriptModel.h"

#include "CommonMarkExamples.h"
#include "support/Fixtures.h"

#include <QAbstractItemModelTester>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>

#include <limits>

using namespace tamro;
using namespace Qt::StringLiterals;
using Block = YouTubeAskMarkdown::Block;
using Kind = Block::Kind;

// Lets a list of blocks be a column of a test table and be fetched from it.
Q_DECLARE_METATYPE(QList<YouTubeAskMarkdown::Block>)

class TestAskPanelParts : public QObject
{
    Q_OBJECT

private slots:
    void blocks_data();
    void blocks();
    void inlineKeepsStylesAndDropsLinkTargets_data();
    void inlineKeepsStylesAndDropsLinkTargets();
    // Has no table of its own: it walks the specification's examples and gathers every mismatch
    // before failing.
    void commonMarkInlineExamples();
    void plainText_data();
    void plainText();
    void documentHoldsEveryBlockInOneFlow();
    void flowLayout();
    void focusAndScrollTargets_data();
    void focusAndScrollTargets();
    void transcriptChangesOnlyWhatDiffers_data();
    void transcriptChangesOnlyWhatDiffers();
};

namespace {

// These builders fill a block in field order: kind, heading level, text, bullet items, numbered
// items. Fields that a kind does not use stay empty, so that a whole block can be compared.
Block heading(int level, const QString &text) { return {Kind::heading, level, text, {}, {}}; }
Block paragraph(const QString &text) { return {Kind::paragraph, 0, text, {}, {}}; }
Block bullets(const QStringList &items) { return {Kind::unorderedList, 0, {}, items, {}}; }
Block numbered(const QList<YouTubeAskMarkdown::OrderedListItem> &items) { return {Kind::orderedList, 0, {}, {}, items}; }
Block quote(const QString &text) { return {Kind::blockQuote, 0, text, {}, {}}; }
Block code(const QString &text) { return {Kind::codeBlock, 0, text, {}, {}}; }
Block rule() { return {Kind::thematicBreak, 0, {}, {}, {}}; }

} // namespace

void TestAskPanelParts::blocks_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QList<Block>>("expected");
    // A single line break becomes a space. The three markers make one list, and "after" ends it
    // without a blank line, where CommonMark would continue the last item.
    QTest::newRow("paragraphs around a mixed list")
        << u"one\ntwo\n\n- a\n* b\n+ c\nafter"_s
        << QList<Block>{paragraph(u"one two"_s), bullets({u"a"_s, u"b"_s, u"c"_s}), paragraph(u"after"_s)};
    // A heading needs one to six marks and then text after a space. The other three lines fail
    // that and join into one paragraph.
    QTest::newRow("headings and what is not one")
        << u"## Title\n##word\n####### seven\n#"_s
        << QList<Block>{heading(2, u"Title"_s), paragraph(u"##word ####### seven #"_s)};
    // The numbers 3 and 10 are kept, not counted anew. "4.x" lacks the space and "5)" has the
    // wrong mark, so both are text.
    QTest::newRow("ordered numbers as written")
        << u"3. three\n10. ten\n4.x\n5) five"_s
        << QList<Block>{numbered({{3, u"three"_s}, {10, u"ten"_s}}), paragraph(u"4.x 5) five"_s)};
    // Twenty nines do not fit in 64 bits; the line falls back to a paragraph with its number
    // intact.
    QTest::newRow("number too large is text") << u"99999999999999999999. big"_s
                                              << QList<Block>{paragraph(u"99999999999999999999. big"_s)};
    // Three marks make a rule, spaced or not. Lone marks are text and join as "- * -", while "- -"
    // is a bullet whose text is "-".
    QTest::newRow("rules") << u"* * *\n---\n___\n-\n*\n-\n- -"_s
                           << QList<Block>{rule(), rule(), rule(), paragraph(u"- * -"_s), bullets({u"-"_s})};
    // The word after the fence is dropped. Indentation and the blank line are kept, and "#" means
    // nothing inside code.
    QTest::newRow("unclosed fence runs to the end")
        << u"text\n```swift\n  let x = 1\n\n# not a heading"_s
        << QList<Block>{paragraph(u"text"_s), code(u"  let x = 1\n\n# not a heading"_s)};
    // A fence with nothing in it still gives a block, with empty text.
    QTest::newRow("empty fence") << u"```\n```\nafter"_s << QList<Block>{code(QString()), paragraph(u"after"_s)};
    // A bare ">" does not count as a quote line, so it ends the quote and opens the paragraph ">
    // rest".
    QTest::newRow("quote lines join") << u"> first\n> second\n>\nrest"_s
                                      << QList<Block>{quote(u"first second"_s), paragraph(u"> rest"_s)};
    // "\r\n", "\r" and "\n" each end one line, so "\r\n\r\n" is one blank line and not three.
    QTest::newRow("carriage returns split lines") << u"a\r\nb\rc\r\n\r\nd"_s
                                                  << QList<Block>{paragraph(u"a b c"_s), paragraph(u"d"_s)};
    QTest::newRow("nothing") << QString() << QList<Block>{};
}

void TestAskPanelParts::blocks()
{
    QFETCH(QString, answer);
    QFETCH(QList<Block>, expected);
    QCOMPARE(YouTubeAskMarkdown::blocks(answer), expected);
    // The view reads the answer cut at its code blocks: the same blocks.
    QList<Block> throughSegments;
    // Code segments become code blocks and the text between them is parsed again. A cut that lost,
    // doubled or reordered a block would show here, even where blocks() alone is right.
    for (const YouTubeAskMarkdown::Segment &segment : YouTubeAskMarkdown::segments(answer)) {
        if (segment.isCode)
            throughSegments << code(segment.text);
        else
            throughSegments << YouTubeAskMarkdown::blocks(segment.text);
    }
    QCOMPARE(throughSegments, expected);
}

void TestAskPanelParts::inlineKeepsStylesAndDropsLinkTargets_data()
{
    // Each run is written as [styles|text], with B, I, S and C for bold, italic, strike and code.
    // In "[I|a][|.]" an italic "a" is followed by an unstyled space.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("described");
    QTest::newRow("emphasis") << u"*a* **b** ~~c~~ `d`"_s << u"[I|a][|.][B|b][|.][S|c][|.][C|d]"_s;
    // The label has the same style as its surroundings once the target is gone, so the whole line
    // is one run.
    QTest::newRow("link keeps its label") << u"see [the docs](https://example.com/x) now"_s
                                          << u"[|see the docs now]"_s;
    // Tags show as typed, and an image leaves only its alternative text, so no address from an
    // answer is kept.
    QTest::newRow("html and images stay text")
        << u"<b>x</b> ![alt text](http://127.0.0.1/a.png)"_s << u"[|<b>x</b> alt text]"_s;
    // Inline text is not read for blocks again, so a marker at its start must survive.
    QTest::newRow("leading list marker is text") << u"1) not a list"_s << u"[|1) not a list]"_s;
}

void TestAskPanelParts::inlineKeepsStylesAndDropsLinkTargets()
{
    QFETCH(QString, text);
    QFETCH(QString, described);
    QString out;
    for (const InlineRun &run : YouTubeAskMarkdown::inlineRuns(text)) {
        // Checked for each run, since the description below would not show a link that was kept.
        QVERIFY(run.link.isEmpty());
        // The letters have a fixed order, so bold italic text is "BI" and not "IB".
        const QString style = QString(run.bold ? "B" : "") + (run.italic ? "I" : "") + (run.strike ? "S" : "")
            + (run.code ? "C" : "");
        out += u'[' + style + u'|' + QString(run.text).replace(u' ', u'.') + u']';
    }
    // Spaces become dots on both sides, which lets a row use either. A real full stop therefore
    // looks the same as a space here.
    QCOMPARE(out, QString(described).replace(u' ', u'.'));
}

void TestAskPanelParts::commonMarkInlineExamples()
{
    const QList<test::Example> examples = test::commonMarkExamples();
    if (examples.isEmpty())
        TAMRO_WITHOUT_RECORDINGS("npm commonmark-spec is not installed (scripts/install-deps.sh)");
    // Only these sections of the specification are compared; examples from others are passed over.
    static const QStringList sections{"Emphasis and strong emphasis", "Code spans", "Links", "Backslash escapes"};
    // Raw HTML stays text here, unlike in CommonMark's expected HTML.
    static const QRegularExpression rawHtml(QStringLiteral(R"(<(?![A-Za-z][A-Za-z0-9+.\-]{1,31}:)[A-Za-z/!?])"));
    int compared = 0;
    QStringList failures;
    for (const test::Example &example : examples) {
        // The pattern finds "<" before a letter, "/", "!" or "?", unless a scheme of 2 to 32
        // characters and a colon follow. So an example with "<b>" is left out, while one with
        // "<https:" stays in.
        if (!sections.contains(example.section) || rawHtml.match(example.markdown).hasMatch())
            continue;
        const std::optional<QList<InlineRun>> html = test::runsOfHtml(example.html);
        // A text that renders empty ("[]()") stays visible as written, by the shared reader's rule.
        if (!html || html->isEmpty())
            continue;
        // An answer's links show their label as ordinary text.
        QList<InlineRun> expected;
        // Works on a copy of each run. Clearing the link can leave neighbours with equal style, so
        // they are merged: "see ", the label "docs" and " now" become one run, as the parser gives
        // them.
        for (InlineRun run : *html) {
            run.link = QUrl();
            if (!expected.isEmpty() && expected.last().sameStyle(run))
                expected.last().text += run.text;
            else
                expected.append(run);
        }
        // Counts only examples that passed both filters, which gives the lower bound below its
        // meaning.
        ++compared;
        const QList<InlineRun> actual = YouTubeAskMarkdown::inlineRuns(example.markdown);
        // Collected, not failed at once, so one run of the test lists every example that differs.
        if (test::describe(actual) != test::describe(expected))
            failures.append(QStringLiteral("example %1: %2\n  got      %3\n  expected %4")
                                .arg(example.number)
                                .arg(example.markdown.trimmed(), test::describe(actual), test::describe(expected)));
    }
    // Guards against a hollow pass: if the filters or the example reader dropped too much, few or
    // no comparisons would also give no failures.
    QVERIFY2(compared > 220, qPrintable(QString::number(compared)));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
}

void TestAskPanelParts::plainText_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("truncated");
    QTest::addColumn<QString>("expected");
    // The items run on in one line, with ". " put between them and the markers and stars gone.
    QTest::newRow("bullets join with a full stop") << u"- **one**\n- two"_s << false << u"one. two"_s;
    // Numbered items keep their numbers and stay on separate lines, unlike bullets.
    QTest::newRow("numbers stay") << u"3. a\n4. *b*"_s << false << u"3. a\n4. b"_s;
    // The rule vanishes without leaving an empty line, the fences go, and the two spaces inside
    // the code stay.
    QTest::newRow("rule gives no line") << u"# Head\n---\ncode:\n```\nx  = 1\n```"_s << false
                                        << u"Head\ncode:\nx  = 1"_s;
    // The truncated flag adds an ellipsis straight after the last word.
    QTest::newRow("truncated") << u"cut [here](https://e.com)"_s << true << u"cut here\u2026"_s;
}

void TestAskPanelParts::plainText()
{
    QFETCH(QString, answer);
    QFETCH(bool, truncated);
    QFETCH(QString, expected);
    QCOMPARE(YouTubeAskMarkdown::plainText(answer, truncated), expected);
}

void TestAskPanelParts::documentHoldsEveryBlockInOneFlow()
{
    QTextDocument document;
    // Holds every kind of block but a numbered list, along with a link and raw HTML inside the
    // paragraph.
    const QString answer = u"# Title\n\nSome **bold** [link](http://127.0.0.1:1/) and <i>tag</i>.\n\n- one\n- two\n\n"
                           "```\ncode line\n```\n\n---\n\n> quoted"_s;
    YouTubeAskMarkdown::fill(&document, answer, false, {u"#000000"_s, u"#777777"_s, 13});
    QStringList blocks;
    bool anyAnchor = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        blocks << block.text();
        // Looks through the fragments of each block, because an anchor is a character format and
        // would not show in the block's text.
        for (auto it = block.begin(); !it.atEnd(); ++it)
            anyAnchor = anyAnchor || it.fragment().charFormat().isAnchor();
    }
    // Bullets and the quote's bar are real characters in the text. The rule is the empty block
    // between the code and the quote.
    QCOMPARE(blocks, (QStringList{u"Title"_s, u"Some bold link and <i>tag</i>."_s, u"\u2022 one"_s,
                                  u"\u2022 two"_s, u"code line"_s, QString(), u"\u258E quoted"_s}));
    // No fragment is an anchor, so the link's label is left with nothing to click.
    QVERIFY(!anyAnchor);
    QCOMPARE(document.begin().blockFormat().headingLevel(), 1);
    // Blocks count from 0, so number 4 is "code line", after the title, the paragraph and two
    // bullets. Code lines must not wrap.
    QVERIFY(document.findBlockByNumber(4).blockFormat().nonBreakableLines());
}

void TestAskPanelParts::flowLayout()
{
    using FlowLayout::measure;
    using FlowLayout::place;
    const QList<QSizeF> three{{100, 20}, {100, 30}, {100, 20}};
    // No chips take no room, without a stray gap.
    QCOMPARE(measure({}, 300, 8, 8), QSizeF(0, 0));
    // Two chips need 100 + 8 + 100 = 208. A third would need 316, more than 300, so it wraps. Its
    // row starts at 30 + 8 = 38, below the tallest chip of the first row.
    QCOMPARE(place(three, 300, 8, 8), (QList<QPointF>{{0, 0}, {108, 0}, {0, 38}}));
    // The width is that of the widest row, 208, and not the 300 offered. The height is 38 + 20 =
    // 58.
    QCOMPARE(measure(three, 300, 8, 8), QSizeF(208, 58));
    // Exactly filling the row stays on it.
    QCOMPARE(place(three, 316, 8, 8), (QList<QPointF>{{0, 0}, {108, 0}, {216, 0}}));
    // Too wide a first chip stays alone; the next one wraps.
    QCOMPARE(place({{400, 20}, {50, 20}}, 300, 8, 8), (QList<QPointF>{{0, 0}, {0, 28}}));
    // The measured width may exceed the width offered: 400 against 300. The height is 20 + 8 + 20
    // = 48.
    QCOMPARE(measure({{400, 20}, {50, 20}}, 300, 8, 8), QSizeF(400, 48));
    // An open width puts everything on one row.
    QCOMPARE(measure(three, std::numeric_limits<qreal>::infinity(), 8, 8), QSizeF(316, 30));
}

void TestAskPanelParts::focusAndScrollTargets_data()
{
    // The number picks a case of the switch in the test. "chip" and "last" in the expected keys
    // stand for ids made there, and an empty key means no target.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("scroll");
    // The rows of the panel's state table.
    QTest::newRow("nothing loaded") << 0 << u"close"_s << QString();
    // Work under way before the first turn scrolls to the status, and there is no input to focus
    // yet.
    QTest::newRow("preparing") << 1 << u"close"_s << u"status"_s;
    // The input wins the focus over the chip, while the scroll still goes to the chip.
    QTest::newRow("ready with free text") << 2 << u"input"_s << u"suggestion:chip"_s;
    QTest::newRow("ready, chips only") << 3 << u"suggestion:chip"_s << u"suggestion:chip"_s;
    // The chip and the last message are both set, yet nothing takes the focus and the status is
    // what is scrolled to.
    QTest::newRow("sending after a turn") << 4 << QString() << u"status"_s;
    QTest::newRow("answered") << 5 << u"input"_s << u"message:last"_s;
    // An error outranks the chip that is also there, for focus and scroll alike.
    QTest::newRow("error before a turn") << 6 << u"close"_s << u"status"_s;
    // The chip is set here too, but the need for a new chat goes first.
    QTest::newRow("new chat required, no error") << 7 << u"newChat"_s << u"newChat"_s;
    // With a turn behind it the panel keeps showing the last message and moves no focus to the new
    // chat button.
    QTest::newRow("new chat required after a turn") << 8 << QString() << u"message:last"_s;
}

void TestAskPanelParts::focusAndScrollTargets()
{
    QFETCH(int, state);
    QFETCH(QString, focus);
    QFETCH(QString, scroll);
    // Fresh ids each time, so a right key can only come from the state that was passed in.
    const QUuid chip = QUuid::createUuid();
    const QUuid last = QUuid::createUuid();
    // Each case sets only what differs from the defaults; case 0 is an available panel and nothing
    // more.
    AskPanelState s;
    s.isAvailable = true;
    switch (state) {
    case 0: break;
    case 1: s.isIdle = false; break;
    case 2: s.acceptsFreeTextInput = true; s.firstSuggestionID = chip; break;
    case 3: s.firstSuggestionID = chip; break;
    case 4: s.isIdle = false; s.hasStarted = true; s.firstSuggestionID = chip; s.lastMessageID = last; break;
    case 5:
        s.acceptsFreeTextInput = true; s.hasStarted = true; s.firstSuggestionID = chip; s.lastMessageID = last;
        break;
    case 6: s.hasError = true; s.firstSuggestionID = chip; break;
    case 7: s.requiresNewChat = true; s.firstSuggestionID = chip; break;
    case 8: s.requiresNewChat = true; s.hasStarted = true; s.lastMessageID = last; break;
    }
    // Takes the key by value because replace() changes it in place. An id holds only hexadecimal
    // digits and hyphens, so the second replacement cannot hit what the first put in.
    const auto expand = [&](QString key) {
        return key.replace(u"chip"_s, chip.toString(QUuid::WithoutBraces))
            .replace(u"last"_s, last.toString(QUuid::WithoutBraces));
    };
    QCOMPARE(AskPanelTargets::key(AskPanelTargets::preferredFocus(s)), expand(focus));
    QCOMPARE(AskPanelTargets::key(AskPanelTargets::preferredScroll(s)), expand(scroll));
}

// Runs with a core application and needs no display. The slots defined further down belong to the
// test as well, since they are declared in the class above.
QTEST_GUILESS_MAIN(TestAskPanelParts)
namespace {

// A message per letter: the lower-case letter names the id, the letter as
// written is the text, so "aB" holds a's message and b's with a new text.
QList<YouTubeAskMessage> lettered(const QString &letters)
{
    QList<YouTubeAskMessage> out;
    for (const QChar letter : letters) {
        // The id is computed from the letter, not random, so separate calls give "a" the same id.
        // That is what lets the model recognise a message across two lists.
        const QUuid id = QUuid::createUuidV5(QUuid(), QString(letter.toLower()));
        // Odd character codes are the user's: "a" is 97 and "b" is 98, so the two alternate.
        // Lower-casing first keeps the role when only the text changes.
        const auto role = letter.toLower().unicode() % 2 ? YouTubeAskMessage::Role::user
                                                         : YouTubeAskMessage::Role::assistant;
        out << YouTubeAskMessage{id, role, QString(letter), false};
    }
    return out;
}

} // namespace

void TestAskPanelParts::transcriptChangesOnlyWhatDiffers_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("changes");
    QTest::newRow("an answer appended") << u"ab"_s << u"abc"_s << QStringList{u"insert 2-2"_s};
    // Setting equal messages again must emit nothing, or views would redraw for no reason.
    QTest::newRow("the same conversation") << u"ab"_s << u"ab"_s << QStringList{};
    // Same id with new text: row 1 reports a change and is not removed and inserted again.
    QTest::newRow("a message's text") << u"ab"_s << u"aB"_s << QStringList{u"change 1"_s};
    // No id survives. The old rows go as one range, and the new ones come in one by one.
    QTest::newRow("a new chat") << u"ab"_s << u"xy"_s
                                << QStringList{u"remove 0-1"_s, u"insert 0-0"_s, u"insert 1-1"_s};
    QTest::newRow("one gone in the middle") << u"abc"_s << u"ac"_s << QStringList{u"remove 1-1"_s};
    // "c" moves once, and "a" and "b" keep their rows without signals of their own.
    QTest::newRow("the last one first") << u"abc"_s << u"cab"_s << QStringList{u"move 2 to 0"_s};
    // An empty list removes the rows as one range.
    QTest::newRow("no conversation") << u"ab"_s << QString() << QStringList{u"remove 0-1"_s};
}

void TestAskPanelParts::transcriptChangesOnlyWhatDiffers()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, changes);
    YouTubeAskTranscriptModel model;
    // Checks the model's own consistency at each signal and reports a breach as a failure of this
    // test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Filled before the signals are connected, so these first insertions do not count as changes.
    model.setMessages(lettered(from));
    QStringList seen;
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [&](const QModelIndex &, int first, int last) { seen << u"insert %1-%2"_s.arg(first).arg(last); });
    connect(&model, &QAbstractItemModel::rowsRemoved, this,
            [&](const QModelIndex &, int first, int last) { seen << u"remove %1-%2"_s.arg(first).arg(last); });
    // Qt gives the destination in row numbers from before the move, which is how "move 2 to 0" is
    // to be read.
    connect(&model, &QAbstractItemModel::rowsMoved, this, [&](const QModelIndex &, int first, int, const QModelIndex &,
                                                              int row) { seen << u"move %1 to %2"_s.arg(first).arg(row); });
    // Only the first changed row is noted, so a wider range would look like a change of one row.
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex &topLeft, const QModelIndex &) { seen << u"change %1"_s.arg(topLeft.row()); });
    model.setMessages(lettered(to));
    QCOMPARE(seen, changes);
    QString shown;
    // Reads the rows back, because the right signals alone would not prove that the right texts
    // are stored.
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        shown += index.data(YouTubeAskTranscriptModel::TextRole).toString();
        // Looking up a row by its message id must lead back to the same row, also after rows have
        // moved or gone.
        QCOMPARE(model.rowOf(index.data(YouTubeAskTranscriptModel::MessageIdRole).toString()), row);
    }
    QCOMPARE(shown, to);
}

#include "tst_askpanelparts.moc"
