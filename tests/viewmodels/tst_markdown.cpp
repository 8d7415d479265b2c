// The Markdown block reader and the md4c inline reader, on hand-made edge
// cases and on every example of CommonMark's test suite.

#include "markdown/InlineMarkdown.h"
#include "markdown/MarkdownBlocks.h"
#include "markdown/MarkdownModels.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QRegularExpression>
#include <QTest>

using namespace tamro;
using Kind = MarkdownBlock::Kind;

Q_DECLARE_METATYPE(QList<tamro::MarkdownBlock>)

namespace {

MarkdownBlock heading(int level, const QString &text) { return {Kind::heading, level, text, {}}; }
MarkdownBlock paragraph(const QString &text) { return {Kind::paragraph, 0, text, {}}; }
MarkdownBlock list(const QStringList &items) { return {Kind::list, 0, {}, items}; }
MarkdownBlock code(const QString &text) { return {Kind::code, 0, text, {}}; }

struct Example
{
    int number = 0;
    QString section;
    QString markdown;
    QString html;
};

QList<Example> commonMarkExamples()
{
    QFile file(qEnvironmentVariable("TAMRO_RELEASE_FIXTURES_DIR") + "/commonmark-spec/spec.txt");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    const QString fence = QString(32, u'`');
    QList<Example> examples;
    QString section;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.startsWith(QLatin1String("<!-- END TESTS -->")))
            break;
        if (line.startsWith(u'#')) {
            section = line.section(u' ', 1);
            continue;
        }
        if (line != fence + QLatin1String(" example"))
            continue;
        Example example;
        example.section = section;
        example.number = int(examples.size()) + 1;
        QStringList markdown;
        QStringList html;
        bool inHtml = false;
        for (++i; i < lines.size() && lines[i] != fence; ++i) {
            if (!inHtml && lines[i] == QLatin1String(".")) {
                inHtml = true;
                continue;
            }
            (inHtml ? html : markdown).append(lines[i]);
        }
        example.markdown = markdown.join(u'\n') + u'\n';
        example.markdown.replace(QChar(0x2192), u'\t');
        example.html = html.isEmpty() ? QString() : html.join(u'\n') + u'\n';
        example.html.replace(QChar(0x2192), u'\t');
        examples.append(example);
    }
    return examples;
}

QString decodeHtmlText(QString text)
{
    return text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
}

// The runs an expected "<p>...</p>" renders as, in the reader's terms:
// links kept only where they may be followed, images as their alt text.
std::optional<QList<InlineRun>> runsOfHtml(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral(R"(<(/?)(em|strong|code|del|a|img|br)((?:\s[^>]*)?)\s*/?>)"));
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    static const QRegularExpression alt(QStringLiteral("alt=\"([^\"]*)\""));
    QString body = html;
    if (!body.startsWith("<p>") || !body.endsWith("</p>\n") || body.count("<p>") != 1)
        return std::nullopt;
    body = body.mid(3, body.size() - 3 - 5);
    body.replace("<br />\n", "<br />").replace(u'\n', u' ');
    QList<InlineRun> runs;
    int em = 0, strong = 0, codeDepth = 0, del = 0;
    QList<QUrl> links;
    auto add = [&](const QString &text, bool plain) {
        if (text.isEmpty())
            return;
        InlineRun run;
        run.text = text;
        if (!plain) {
            run.italic = em > 0;
            run.bold = strong > 0;
            run.code = codeDepth > 0;
            run.strike = del > 0;
        }
        if (!links.isEmpty())
            run.link = links.last();
        if (!runs.isEmpty() && runs.last().sameStyle(run))
            runs.last().text += text;
        else
            runs.append(run);
    };
    qsizetype at = 0;
    QRegularExpressionMatchIterator it = tag.globalMatch(body);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        add(decodeHtmlText(body.mid(at, m.capturedStart() - at)), false);
        at = m.capturedEnd();
        const bool closing = !m.captured(1).isEmpty();
        const QString name = m.captured(2);
        const int step = closing ? -1 : 1;
        if (name == "em") em += step;
        else if (name == "strong") strong += step;
        else if (name == "code") codeDepth += step;
        else if (name == "del") del += step;
        else if (name == "br") add(QString(QChar::LineSeparator), false);
        else if (name == "img") add(decodeHtmlText(alt.match(m.captured(3)).captured(1)), true);
        else if (name == "a" && closing) links.removeLast();
        else if (name == "a") {
            // CommonMark's expected HTML percent-encodes what the source left raw.
            const QString written = decodeHtmlText(href.match(m.captured(3)).captured(1));
            const QUrl url(QUrl::fromPercentEncoding(written.toUtf8()), QUrl::TolerantMode);
            links.append(isFollowableLink(url) ? url : QUrl());
        }
    }
    add(decodeHtmlText(body.mid(at)), false);
    for (InlineRun &run : runs)
        run.link = run.link.isEmpty() ? QUrl() : QUrl(run.link.toString(QUrl::FullyEncoded));
    return runs;
}

QString describe(const QList<InlineRun> &runs)
{
    QStringList parts;
    for (const InlineRun &run : runs)
        parts.append(QStringLiteral("[%1%2%3%4 %5|%6]")
                         .arg(run.bold ? "B" : "", run.italic ? "I" : "", run.code ? "C" : "", run.strike ? "S" : "",
                              run.link.toString(QUrl::FullyDecoded), run.text));
    return parts.join(QString());
}

} // namespace

class TestMarkdown : public QObject
{
    Q_OBJECT

private slots:
    void blocks_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QList<MarkdownBlock>>("blocks");
        QTest::newRow("soft line break joins") << "one\ntwo" << QList{paragraph("one two")};
        QTest::newRow("blank line splits") << "one\n\ntwo" << QList{paragraph("one"), paragraph("two")};
        QTest::newRow("CR and CRLF") << "a\rb\r\n\r\nc" << QList{paragraph("a b"), paragraph("c")};
        QTest::newRow("br variants") << "a\n  <BR>  \nb\n<br/>\nc\n<br />\nd"
                                     << QList{paragraph("a"), paragraph("b"), paragraph("c"), paragraph("d")};
        QTest::newRow("one-line comment") << "<!-- hidden -->\ntext" << QList{paragraph("text")};
        QTest::newRow("comment over lines") << "a\n<!-- x\ny\nz -->tail\nb" << QList{paragraph("a"), paragraph("b")};
        QTest::newRow("unclosed comment") << "a\n<!-- open\nb\n# c" << QList{paragraph("a")};
        QTest::newRow("thematic breaks") << "a\n---\nb\n* * *\nc\n_ _ _\nd"
                                         << QList{paragraph("a"), paragraph("b"), paragraph("c"), paragraph("d")};
        QTest::newRow("two hyphens, mixed marks") << "--\n-*-" << QList{paragraph("-- -*-")};
        QTest::newRow("three heading levels") << "# One\n## Two\n### Three"
                                              << QList{heading(1, "One"), heading(2, "Two"), heading(3, "Three")};
        QTest::newRow("deeper or unspaced hashes") << "#### Four\n#Tag" << QList{paragraph("#### Four #Tag")};
        QTest::newRow("closing hashes kept") << "## Title ##" << QList{heading(2, "Title ##")};
        QTest::newRow("mixed markers one list") << "- a\n1. b\n+ c" << QList{list({"a", "b", "c"})};
        QTest::newRow("blank line splits lists") << "- a\n\n- b" << QList{list({"a"}), list({"b"})};
        QTest::newRow("text after item is a paragraph") << "- a\nmore" << QList{list({"a"}), paragraph("more")};
        QTest::newRow("indented item same list") << "- a\n  - b" << QList{list({"a", "b"})};
        QTest::newRow("paragraph flushed before list") << "p\n- a" << QList{paragraph("p"), list({"a"})};
        QTest::newRow("number without blank, parenthesis") << "1.5 x\n2) y" << QList{paragraph("1.5 x 2) y")};
        QTest::newRow("Arabic-Indic numbered item") << QStringLiteral("\u0661. x") << QList{list({"x"})};
        QTest::newRow("fence keeps indentation") << "```swift\n  let a\n\tb\n```\nafter"
                                                 << QList{code("  let a\n\tb"), paragraph("after")};
        QTest::newRow("unclosed fence") << "p\n```\nx\n# y" << QList{paragraph("p"), code("x\n# y")};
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

    void inlineStyles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("runs");
        QTest::newRow("styles") << "a **b** *c* ~~d~~ `e`" << "[ |a ][B |b][ | ][I |c][ | ][S |d][ | ][C |e]";
        QTest::newRow("https link") << "[site](https://example.org/x)" << "[ https://example.org/x|site]";
        QTest::newRow("mailto link") << "<mailto:a@b.c>" << "[ mailto:a@b.c|mailto:a@b.c]";
        QTest::newRow("script link dropped") << "[a](javascript:x)" << "[ |a]";
        QTest::newRow("relative link dropped") << "[a](/path)" << "[ |a]";
        QTest::newRow("image is its alt text") << "![x](https://h/i.png)" << "[ |x]";
        QTest::newRow("styled alt text plain") << "![*x*](https://h/i.png)" << "[ |x]";
        QTest::newRow("raw img stays text") << "<img src=http://127.0.0.1/x>" << "[ |<img src=http://127.0.0.1/x>]";
        QTest::newRow("white space kept") << "a   b" << "[ |a   b]";
        QTest::newRow("heading marker escaped") << "#### x" << "[ |#### x]";
        QTest::newRow("ordered marker escaped") << "1) *x*" << "[ |1) ][I |x]";
        QTest::newRow("nested list marker escaped") << "1. x" << "[ |1. x]";
        QTest::newRow("quote marker escaped") << "> **x**" << "[ |> ][B |x]";
        QTest::newRow("reference definition shown") << "[a]: https://h" << "[ |[a]: https://h]";
        QTest::newRow("indented code shown plain") << "    *x*" << "[ |    *x*]";
        QTest::newRow("entity") << "a &amp; b &#x41;" << "[ |a & b A]";
    }
    void inlineStyles()
    {
        QFETCH(QString, text);
        QFETCH(QString, runs);
        QCOMPARE(describe(inlineMarkdownRuns(text)), runs);
    }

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
            if (!sections.contains(example.section) || rawHtml.match(example.markdown).hasMatch())
                continue;
            const std::optional<QList<InlineRun>> expected = runsOfHtml(example.html);
            if (!expected)
                continue;
            ++compared;
            const std::optional<QList<InlineRun>> actual = parseInlineParagraph(example.markdown);
            if (!actual || describe(*actual) != describe(*expected))
                failures.append(QStringLiteral("example %1: %2\n  got      %3\n  expected %4")
                                    .arg(example.number)
                                    .arg(example.markdown.trimmed(), actual ? describe(*actual) : "no paragraph",
                                         describe(*expected)));
        }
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
                for (const QString &text : block.kind == Kind::list ? block.items : QStringList{block.text})
                    inlineMarkdownRuns(text, &steps);
            }
            QVERIFY2(steps <= 4 * example.markdown.size() + 16,
                     qPrintable(QStringLiteral("example %1: %2 steps for %3 characters")
                                    .arg(example.number)
                                    .arg(steps)
                                    .arg(example.markdown.size())));
        }
    }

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
        QCOMPARE(document.toPlainText(), QStringLiteral("a b c l i <img src=x>"));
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
        QTest::newRow("host-less http") << "http:///x";
        QTest::newRow("relative") << "/x";
    }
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
        connect(&model, &QAbstractItemModel::modelReset, this, [&resets] { ++resets; });
        model.setMarkdown("# Title\n- a\n- b");
        model.setMarkdown("# Title\n- a\n- b");
        QCOMPARE(resets, 1);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.data(model.index(0), MarkdownBlocksModel::KindRole).toString(), QStringLiteral("heading"));
        QCOMPARE(model.data(model.index(0), MarkdownBlocksModel::LevelRole).toInt(), 1);
        QCOMPARE(model.data(model.index(1), MarkdownBlocksModel::ItemsRole).toStringList(), (QStringList{"a", "b"}));
    }
};

QTEST_MAIN(TestMarkdown)
#include "tst_markdown.moc"
