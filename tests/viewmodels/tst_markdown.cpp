// The Markdown block reader and the md4c inline reader, on hand-made edge
// cases and on every example of CommonMark's test suite.

#include "markdown/InlineMarkdown.h"
#include "markdown/MarkdownBlocks.h"
#include "markdown/MarkdownModels.h"
#include "support/Fixtures.h"
#include "video/ask/YouTubeAskMarkdown.h"

#include "CommonMarkExamples.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QRegularExpression>
#include <QTest>

using namespace tamro;
using namespace tamro::test;
using Kind = MarkdownBlock::Kind;

// The blocks column of blocks_data() carries this list through QTest's table, which stores its
// cells by metatype. The macro has to stand outside any namespace, so the type is spelled with its
// full name.
Q_DECLARE_METATYPE(QList<tamro::MarkdownBlock>)

namespace {

// These four builders fill kind, level, text and items by position, so a new or moved member in
// MarkdownBlock changes what they mean. A field that a kind does not use is zero or empty: the
// level outside headings, the text of a list, the items elsewhere.
MarkdownBlock heading(int level, const QString &text) { return {Kind::heading, level, text, {}}; }
MarkdownBlock paragraph(const QString &text) { return {Kind::paragraph, 0, text, {}}; }
MarkdownBlock list(const QStringList &items) { return {Kind::list, 0, {}, items}; }
MarkdownBlock code(const QString &text) { return {Kind::code, 0, text, {}}; }

// A text document's fragments in describe()'s terms, its blocks joined by "/".
QString describeDocument(const QTextDocument &document)
{
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString parts;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // All six values go into one arg() call, so a percent sign with a digit in the
            // document's text is not mistaken for a place marker.
            parts += QStringLiteral("[%1%2%3%4 %5|%6]")
                         .arg(format.fontWeight() >= QFont::Bold ? "B" : "", format.fontItalic() ? "I" : "",
                              format.fontFixedPitch() ? "C" : "", format.fontStrikeOut() ? "S" : "",
                              format.anchorHref(), it.fragment().text());
        }
        blocks.append(parts);
    }
    return blocks.join(u'/');
}

} // namespace

// Two stages are under test: parseMarkdownBlocks() cuts text into blocks, and inlineMarkdownRuns()
// turns the text of one block or list item into styled runs. QTest pairs a slot with the slot of
// the same name ending in _data and runs it once per row. The linearity tests pass one step
// counter through both stages, so they bound the work of the whole path.
class TestMarkdown : public QObject
{
    Q_OBJECT

private slots:
    // The rows fix a dialect smaller than CommonMark: three heading levels, one flat kind of list,
    // and HTML comments that vanish. Text that misses a rule falls back to a paragraph and is not
    // lost.
    void blocks_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QList<MarkdownBlock>>("blocks");
        QTest::newRow("soft line break joins") << "one\ntwo" << QList{paragraph("one two")};
        QTest::newRow("blank line splits") << "one\n\ntwo" << QList{paragraph("one"), paragraph("two")};
        // The lone CR is a soft break, so a and b join with a blank. The two CRLF pairs form one
        // blank line, which starts a new paragraph.
        QTest::newRow("CR and CRLF") << "a\rb\r\n\r\nc" << QList{paragraph("a b"), paragraph("c")};
        QTest::newRow("br variants") << "a\n  <BR>  \nb\n<br/>\nc\n<br />\nd"
                                     << QList{paragraph("a"), paragraph("b"), paragraph("c"), paragraph("d")};
        QTest::newRow("one-line comment") << "<!-- hidden -->\ntext" << QList{paragraph("text")};
        // What follows the closing mark on the same line goes with the comment, so "tail" is gone.
        // The comment also ends the paragraph before it: a and b stay apart.
        QTest::newRow("comment over lines") << "a\n<!-- x\ny\nz -->tail\nb" << QList{paragraph("a"), paragraph("b")};
        // Without a closing mark the comment runs to the end of the text, and the heading in it is
        // not read.
        QTest::newRow("unclosed comment") << "a\n<!-- open\nb\n# c" << QList{paragraph("a")};
        QTest::newRow("thematic breaks") << "a\n---\nb\n* * *\nc\n_ _ _\nd"
                                         << QList{paragraph("a"), paragraph("b"), paragraph("c"), paragraph("d")};
        // Two hyphens are too few for a break and mixed marks do not count as one, so both lines
        // are ordinary text and join.
        QTest::newRow("two hyphens, mixed marks") << "--\n-*-" << QList{paragraph("-- -*-")};
        QTest::newRow("three heading levels") << "# One\n## Two\n### Three"
                                              << QList{heading(1, "One"), heading(2, "Two"), heading(3, "Three")};
        QTest::newRow("deeper or unspaced hashes") << "#### Four\n#Tag" << QList{paragraph("#### Four #Tag")};
        QTest::newRow("closing hashes kept") << "## Title ##" << QList{heading(2, "Title ##")};
        // Bullets and numbers are not told apart, and indentation adds no nesting (see "indented
        // item same list"). A blank line or a line of plain text is what ends a list.
        QTest::newRow("mixed markers one list") << "- a\n1. b\n+ c" << QList{list({"a", "b", "c"})};
        QTest::newRow("blank line splits lists") << "- a\n\n- b" << QList{list({"a"}), list({"b"})};
        QTest::newRow("text after item is a paragraph") << "- a\nmore" << QList{list({"a"}), paragraph("more")};
        QTest::newRow("indented item same list") << "- a\n  - b" << QList{list({"a", "b"})};
        QTest::newRow("paragraph flushed before list") << "p\n- a" << QList{paragraph("p"), list({"a"})};
        // A number is a marker only with a full stop and a blank after it. "1.5" lacks the blank
        // and "2)" lacks the full stop.
        QTest::newRow("number without blank, parenthesis") << "1.5 x\n2) y" << QList{paragraph("1.5 x 2) y")};
        // U+0661 is the Arabic-Indic digit one, so digits outside ASCII number an item too.
        QTest::newRow("Arabic-Indic numbered item") << QStringLiteral("\u0661. x") << QList{list({"x"})};
        // The word after the opening fence is dropped, blanks and tabs inside stay, and the line
        // break before the closing fence is not part of the text.
        QTest::newRow("fence keeps indentation") << "```swift\n  let a\n\tb\n```\nafter"
                                                 << QList{code("  let a\n\tb"), paragraph("after")};
        QTest::newRow("unclosed fence") << "p\n```\nx\n# y" << QList{paragraph("p"), code("x\n# y")};
        // An opening fence with nothing after it still makes a code block, with empty text.
        QTest::newRow("fence on last line") << "p\n```" << QList{paragraph("p"), code("")};
        QTest::newRow("empty") << "" << QList<MarkdownBlock>{};
        QTest::newRow("blank lines only") << "\n  \n\t\n" << QList<MarkdownBlock>{};
    }
    void blocks()
    {
        QFETCH(QString, markdown);
        QFETCH(QList<MarkdownBlock>, blocks);
        QCOMPARE(parseMarkdownBlocks(markdown), blocks);
    }

    // The expected strings use the same notation as describeDocument(). The input is the text of a
    // single block, so block syntax at its start has to come out as the characters typed.
    void inlineStyles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("runs");
        QTest::newRow("styles") << "a **b** *c* ~~d~~ `e`" << "[ |a ][B |b][ | ][I |c][ | ][S |d][ | ][C |e]";
        QTest::newRow("https link") << "[site](https://example.org/x)" << "[ https://example.org/x|site]";
        QTest::newRow("mailto link") << "<mailto:a@b.c>" << "[ mailto:a@b.c|mailto:a@b.c]";
        // A refused link loses its target and keeps its words, here and in the relative row below.
        QTest::newRow("script link dropped") << "[a](javascript:x)" << "[ |a]";
        QTest::newRow("relative link dropped") << "[a](/path)" << "[ |a]";
        QTest::newRow("image is its alt text") << "![x](https://h/i.png)" << "[ |x]";
        QTest::newRow("styled alt text plain") << "![*x*](https://h/i.png)" << "[ |x]";
        QTest::newRow("raw img stays text") << "<img src=http://127.0.0.1/x>" << "[ |<img src=http://127.0.0.1/x>]";
        QTest::newRow("white space kept") << "a   b" << "[ |a   b]";
        QTest::newRow("heading marker escaped") << "#### x" << "[ |#### x]";
        // The marker stays literal while the rest is still read: "1) " is a plain run and the
        // emphasis after it becomes italic.
        QTest::newRow("ordered marker escaped") << "1) *x*" << "[ |1) ][I |x]";
        QTest::newRow("nested list marker escaped") << "1. x" << "[ |1. x]";
        QTest::newRow("quote marker escaped") << "> **x**" << "[ |> ][B |x]";
        // CommonMark takes such a line for a definition and displays nothing, so without special
        // care the text would disappear.
        QTest::newRow("reference definition shown") << "[a]: https://h" << "[ |[a]: https://h]";
        // Four leading blanks would mean a code block in CommonMark. Here they are kept, the
        // asterisks stay literal and the run has no C flag.
        QTest::newRow("indented code shown plain") << "    *x*" << "[ |    *x*]";
        QTest::newRow("entity") << "a &amp; b &#x41;" << "[ |a & b A]";
    }
    void inlineStyles()
    {
        QFETCH(QString, text);
        QFETCH(QString, runs);
        QCOMPARE(describe(inlineMarkdownRuns(text)), runs);
    }

    // Both sides are brought to the same notation: the parsed paragraph directly, the suite's
    // expected HTML through runsOfHtml(). Mismatches are gathered and reported together at the
    // end.
    void commonMarkInlineExamples()
    {
        const QList<Example> examples = commonMarkExamples();
        if (examples.isEmpty())
            TAMRO_WITHOUT_RECORDINGS("npm commonmark-spec is not installed (scripts/install-deps.sh)");
        static const QStringList sections{"Emphasis and strong emphasis", "Code spans", "Links",
                                          "Backslash escapes"};
        // Raw HTML stays text here, unlike in CommonMark's expected HTML.
        static const QRegularExpression rawHtml(
            QStringLiteral(R"(<(?![A-Za-z][A-Za-z0-9+.\-]{1,31}:)[A-Za-z/!?])"));
        int compared = 0;
        QStringList failures;
        for (const Example &example : examples) {
            // The pattern spares autolinks through its lookahead. "<https:" has a scheme and a
            // colon and is not matched, while "<b" or "</" is, and one match anywhere leaves the
            // example out.
            if (!sections.contains(example.section) || rawHtml.match(example.markdown).hasMatch())
                continue;
            // Examples whose HTML gives no runs are passed over before the counter goes up, so
            // they count neither as compared nor as failed.
            const std::optional<QList<InlineRun>> expected = runsOfHtml(example.html);
            if (!expected)
                continue;
            ++compared;
            const std::optional<QList<InlineRun>> actual = parseInlineParagraph(example.markdown);
            // An example that does not parse as a paragraph is a failure here, not a skip.
            if (!actual || describe(*actual) != describe(*expected))
                failures.append(QStringLiteral("example %1: %2\n  got      %3\n  expected %4")
                                    .arg(example.number)
                                    .arg(example.markdown.trimmed(), actual ? describe(*actual) : "no paragraph",
                                         describe(*expected)));
        }
        // The floor keeps the test from passing on next to nothing, should the filters above start
        // to drop more examples.
        QVERIFY2(compared > 220, qPrintable(QString::number(compared)));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }

    void everyExampleRunsInLinearSteps()
    {
        const QList<Example> examples = commonMarkExamples();
        if (examples.isEmpty())
            TAMRO_WITHOUT_RECORDINGS("npm commonmark-spec is not installed (scripts/install-deps.sh)");
        QVERIFY(examples.size() > 600);
        for (const Example &example : examples) {
            qsizetype steps = 0;
            const QList<MarkdownBlock> blocks = parseMarkdownBlocks(example.markdown, &steps);
            for (const MarkdownBlock &block : blocks) {
                // A list keeps its texts in items, the other kinds in text. The choice gives one
                // loop for both, and the counter goes on from the block stage.
                for (const QString &text : block.kind == Kind::list ? block.items : QStringList{block.text})
                    inlineMarkdownRuns(text, &steps);
            }
            // The bound grows with the length of the example: 10 characters allow 56 steps. The
            // fixed 16 leaves room for the shortest ones.
            QVERIFY2(steps <= 4 * example.markdown.size() + 16,
                     qPrintable(QStringLiteral("example %1: %2 steps for %3 characters")
                                    .arg(example.number)
                                    .arg(steps)
                                    .arg(example.markdown.size())));
        }
    }

    // md4c may report leaving a span it never entered ("![]([)]()" leaves a
    // link after its image). Both readers of outside text, release notes
    // (the blocks model with the inline filler) and Ask answers, show such
    // text, and the spans around it keep their styles.
    void strayLeavesKeepSpansBalanced_data()
    {
        // One input has three expected results: the release notes' documents joined by "/", the
        // formatted answer, and the answer's spoken text.
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("spoken");
        // With nothing else to show, the source appears as typed. In the next row the same piece
        // between other text leaves nothing but the two blanks around it.
        QTest::newRow("alone") << "![]([)]()" << "[ |![]([)]()]" << "[ |![]([)]()]" << "![]([)]()";
        QTest::newRow("styles after it") << "a ![]([)]() *b* **c**" << "[ |a  ][I |b][ | ][B |c]"
                                         << "[ |a  ][I |b][ | ][B |c]" << "a  b c";
        QTest::newRow("inside strong") << "**![]([)]()** c" << "[ | c]" << "[ | c]" << " c";
        // The notes keep both link targets. The answer shows the links as plain words, so its text
        // has one format and makes a single run.
        QTest::newRow("between links") << "[a](https://h/) ![]([)]() [b](https://g/)"
                                       << "[ https://h/|a][ |  ][ https://g/|b]" << "[ |a  b]" << "a  b";
        QTest::newRow("inside emphasis") << "*x ![]([)]() y*" << "[I |x  y]" << "[I |x  y]" << "x  y";
        // The answer sets the bullet as a fragment of its own. The notes column has no bullets,
        // since the model hands out bare items, and the spoken text joins the items with a full
        // stop.
        QTest::newRow("in a list") << "- ![]([)]()\n- *x*" << "[ |![]([)]()]/[I |x]"
                                   << "[ |\u2022 ][ |![]([)]()]/[ |\u2022 ][I |x]" << "![]([)](). x";
    }
    void strayLeavesKeepSpansBalanced()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, notes);
        QFETCH(QString, answer);
        QFETCH(QString, spoken);

        // Release notes: one plain-text TextEdit per block, filled by the filler.
        MarkdownBlocksModel model;
        model.setMarkdown(markdown);
        // The engine is declared before the component and the items made from it, so it is
        // destroyed after them.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // With PlainText the TextEdit does not interpret markup itself, so the formats found below
        // come from the filler.
        component.setData("import QtQuick\nTextEdit { textFormat: TextEdit.PlainText }", QUrl());
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            const QStringList texts = model.data(index, MarkdownBlocksModel::KindRole).toString() == u"list"
                ? model.data(index, MarkdownBlocksModel::ItemsRole).toStringList()
                : QStringList{model.data(index, MarkdownBlocksModel::TextRole).toString()};
            for (const QString &text : texts) {
                // create() leaves ownership with the caller. The filler is declared later in the
                // same scope and so goes away before the TextEdit whose document it was given.
                std::unique_ptr<QObject> edit(component.create());
                QVERIFY2(edit, qPrintable(component.errorString()));
                auto *document = edit->property("textDocument").value<QQuickTextDocument *>();
                QVERIFY(document);
                InlineMarkdownText filler;
                filler.setDocument(document);
                filler.setText(text);
                // The description is taken inside the loop because the document goes away with its
                // TextEdit.
                shown.append(describeDocument(*document->textDocument()));
            }
        }
        QCOMPARE(shown.join(u'/'), notes);

        // Ask answers: the whole answer in one document, and its spoken text.
        QTextDocument document;
        // describeDocument() prints no colours, so the two given here do not show in the expected
        // strings.
        YouTubeAskMarkdown::fill(&document, markdown, false, {QStringLiteral("#000000"), QStringLiteral("#777777"), 13});
        QCOMPARE(describeDocument(document), answer);
        QCOMPARE(YouTubeAskMarkdown::plainText(markdown, false), spoken);
    }

    // A unit is repeated thousands of times. Several rows pile up openers that find no end, the
    // kind of input on which a reader that looks ahead afresh from each opener becomes quadratic.
    void pathologicalInputStaysLinear_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::newRow("open emphasis") << "*a **b ";
        QTest::newRow("open brackets") << "[";
        QTest::newRow("link openers") << "[a](";
        QTest::newRow("backticks") << "`` ` ";
        QTest::newRow("list lines") << "- x\n";
        QTest::newRow("comment openers") << "<!--\n";
    }
    void pathologicalInputStaysLinear()
    {
        QFETCH(QString, unit);
        auto stepsFor = [&](int repeats) {
            const QString text = unit.repeated(repeats);
            qsizetype steps = 0;
            for (const MarkdownBlock &block : parseMarkdownBlocks(text, &steps)) {
                for (const QString &t : block.kind == Kind::list ? block.items : QStringList{block.text})
                    inlineMarkdownRuns(t, &steps);
            }
            return steps;
        };
        // The second text is four times as long, so linear work grows about fourfold and quadratic
        // work sixteenfold. With 10000 steps for the small text, the limit is 40064 for the large
        // one. Counting steps instead of time keeps the result independent of the machine's load.
        const qsizetype small = stepsFor(2000);
        const qsizetype large = stepsFor(8000);
        QVERIFY2(large <= 4 * small + 64, qPrintable(QStringLiteral("%1 then %2").arg(small).arg(large)));
    }

    void runsEnterTheDocumentAsFormats()
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        insertInlineRuns(cursor, inlineMarkdownRuns("a **b** `c` [l](https://h/x) ![i](https://h/i.png) <img src=x>"),
                         QTextCharFormat(), QStringLiteral("#ff0056"));
        // This text fixes the positions used below: b is at 2, c at 4, l at 6 and i at 8.
        QCOMPARE(document.toPlainText(), QStringLiteral("a b c l i <img src=x>"));
        // A cursor reports the format of the character before it, hence the step of one past the
        // wanted position.
        auto formatAt = [&document](int position) {
            QTextCursor at(&document);
            at.setPosition(position + 1);
            return at.charFormat();
        };
        QCOMPARE(formatAt(2).fontWeight(), int(QFont::Bold));
        QVERIFY(formatAt(4).fontFixedPitch());
        QVERIFY(formatAt(6).isAnchor());
        QCOMPARE(formatAt(6).anchorHref(), QStringLiteral("https://h/x"));
        QVERIFY(!formatAt(8).isAnchor());
        // The image has become its alternative text and not an image object. The typed img tag is
        // no exception to the check below, since toHtml() escapes its opening bracket.
        QVERIFY(!formatAt(8).isImageFormat());
        // Nothing in the document names a resource to load.
        QVERIFY(!document.toHtml().contains(QLatin1String("<img")));
    }

    void onlyWebAndMailLinksOpen_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("script") << "javascript:alert(1)";
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("data") << "data:text/html,x";
        // The scheme alone would pass here; the missing host is what makes the link refused.
        QTest::newRow("host-less http") << "http:///x";
        QTest::newRow("relative") << "/x";
    }
    // Both the click handler and the bare test on the URL have to refuse.
    void onlyWebAndMailLinksOpen()
    {
        QFETCH(QString, link);
        InlineMarkdownText filler;
        QVERIFY(!filler.openLink(link));
        QVERIFY(!isFollowableLink(QUrl(link)));
    }

    void modelParsesOncePerChange()
    {
        MarkdownBlocksModel model;
        int resets = 0;
        // Connected before the first setMarkdown(), so its reset is counted. The second call
        // passes equal text and must add none, as a reset makes views rebuild their rows.
        connect(&model, &QAbstractItemModel::modelReset, this, [&resets] { ++resets; });
        model.setMarkdown("# Title\n- a\n- b");
        model.setMarkdown("# Title\n- a\n- b");
        QCOMPARE(resets, 1);
        // The two items share one list row, so heading and list make two rows.
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.data(model.index(0), MarkdownBlocksModel::KindRole).toString(), QStringLiteral("heading"));
        QCOMPARE(model.data(model.index(0), MarkdownBlocksModel::LevelRole).toInt(), 1);
        QCOMPARE(model.data(model.index(1), MarkdownBlocksModel::ItemsRole).toStringList(), (QStringList{"a", "b"}));
    }
};

// The TextEdit items and text formats need a GUI application, which a guiless main would not
// provide.
QTEST_MAIN(TestMarkdown)
#include "tst_markdown.moc"
