/*
 * Reads the specification's text into numbered examples and turns an example's expected HTML into
 * the run list a Markdown reader should give for it. `commonMarkExamples` supplies the Markdown
 * and HTML pairs, `runsOfHtml` converts the HTML half, and `describe` prints a run list in a
 * compact form. HTML that isn't exactly one paragraph has no run list, so such examples come back
 * as `nullopt`.
 */
#pragma once

// CommonMark's own examples (npm commonmark-spec, spec.txt) and the inline
// runs their expected HTML stands for, for the Markdown readers' tests.

#include "markdown/InlineMarkdown.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tamro::test {

struct Example
{
    int number = 0;
    QString section;
    QString markdown;
    QString html;
};

inline QList<Example> commonMarkExamples()
{
    QFile file(qEnvironmentVariable("TAMRO_RELEASE_FIXTURES_DIR") + "/commonmark-spec/spec.txt");
    // With no readable file the list is empty, and a loop over it runs no cases.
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
            // Drops the hashes before the first space: "## Tabs" gives "Tabs". Lines starting with
            // a hash inside an example never get here, because the inner loop consumes them.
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
        // Advances the outer index too, leaving it on the closing fence, which the outer loop then
        // steps past.
        for (++i; i < lines.size() && lines[i] != fence; ++i) {
            // Only the first lone dot separates the halves; a later one belongs to the HTML.
            if (!inHtml && lines[i] == QLatin1String(".")) {
                inHtml = true;
                continue;
            }
            (inHtml ? html : markdown).append(lines[i]);
        }
        example.markdown = markdown.join(u'\n') + u'\n';
        // The specification shows tabs as U+2192 arrows, so both halves need them turned back.
        example.markdown.replace(QChar(0x2192), u'\t');
        example.html = html.isEmpty() ? QString() : html.join(u'\n') + u'\n';
        example.html.replace(QChar(0x2192), u'\t');
        examples.append(example);
    }
    return examples;
}

inline QString decodeHtmlText(QString text)
{
    // The ampersand goes last: "&amp;lt;" must end as the text "&lt;", not as "<".
    return text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
}

// The runs an expected "<p>...</p>" renders as, in the reader's terms:
// links kept only where they may be followed, images as their alt text.
inline std::optional<QList<InlineRun>> runsOfHtml(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral(R"(<(/?)(em|strong|code|del|a|img|br)((?:\s[^>]*)?)\s*/?>)"));
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    static const QRegularExpression alt(QStringLiteral("alt=\"([^\"]*)\""));
    QString body = html;
    if (!body.startsWith("<p>") || !body.endsWith("</p>\n") || body.count("<p>") != 1)
        return std::nullopt;
    // Cuts the 3 characters of "<p>" and the 5 of "</p>" with its newline: "<p>a</p>\n" has 9
    // characters and leaves 1.
    body = body.mid(3, body.size() - 3 - 5);
    // The newline after a break goes first; otherwise it would become a stray space at the start
    // of the next line.
    body.replace("<br />\n", "<br />").replace(u'\n', u' ');
    QList<InlineRun> runs;
    int em = 0, strong = 0, codeDepth = 0, del = 0;
    QList<QUrl> links;
    // Appends text in the style open at this point, or extends the last run if the style matches.
    // `plain` leaves out the styles but keeps the link, as image text needs.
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
            // An unfollowable link still pushes an empty URL, so that its closing tag has an entry
            // to remove.
            links.append(isFollowableLink(url) ? url : QUrl());
        }
    }
    add(decodeHtmlText(body.mid(at)), false);
    // Gives links one encoded spelling, so equal targets compare equal however they were written.
    for (InlineRun &run : runs)
        run.link = run.link.isEmpty() ? QUrl() : QUrl(run.link.toString(QUrl::FullyEncoded));
    return runs;
}

// Formats a bold italic run "x" without a link as "[BI |x]". One `arg` call fills all six places,
// so a "%1" in the run's text stays as it is.
inline QString describe(const QList<InlineRun> &runs)
{
    QStringList parts;
    for (const InlineRun &run : runs)
        parts.append(QStringLiteral("[%1%2%3%4 %5|%6]")
                         .arg(run.bold ? "B" : "", run.italic ? "I" : "", run.code ? "C" : "", run.strike ? "S" : "",
                              run.link.toString(QUrl::FullyDecoded), run.text));
    return parts.join(QString());
}

} // namespace tamro::test
