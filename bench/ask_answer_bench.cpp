// Building and laying out a 16,000-character Ask answer (blocks, inline
// styles, one document) beside laying out the same text unstyled in a
// QTextDocument. Each is the median of five interleaved repetitions in a
// process, judged by the median of several processes; the bar is 3x, and the
// program exits with 2 when the verdict is over it.
#include "BenchSupport.h"
#include "YouTubeAskMarkdown.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tamro;

namespace {

QString answerOf(qsizetype characters)
{
    const QStringList parts{
        QStringLiteral("## A heading for this part\n\n"),
        QStringLiteral("The talk covers **pricing**, *retention* and `A/B tests`, with a [source](https://example.com) "
                       "and ~~an old claim~~ a corrected one. It goes on for a while to make a realistic paragraph.\n\n"),
        QStringLiteral("1. Start with the customer\n2. Measure what matters\n3. Iterate on **every** step\n\n"),
        QStringLiteral("- Growth loops and *their* limits\n- Churn\n- Pricing tiers\n\n"),
        QStringLiteral("> Small niches add up to more than the hits.\n\n"),
        QStringLiteral("```\nrevenue = users * price\nmargin = revenue - cost\n```\n\n"),
    };
    QString text;
    for (qsizetype i = 0; text.size() < characters; ++i)
        text += parts[i % parts.size()];
    return text.left(characters);
}

double repetitionMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    return bench::judgeAcrossProcesses([&] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        const QString answer = answerOf(16000);
        constexpr qreal width = 460;

        const std::vector<double> medians = bench::interleavedMedians(
            {[&] {
                 return repetitionMs([&] {
                     QTextDocument document;
                     YouTubeAskMarkdown::fill(&document, answer, false,
                                              {QStringLiteral("#1c1c1f"), QStringLiteral("#6b6b73"), 10});
                     document.setTextWidth(width);
                     (void)document.size();
                 });
             },
             [&] {
                 return repetitionMs([&] {
                     QTextDocument document;
                     document.setPlainText(answer);
                     document.setTextWidth(width);
                     (void)document.size();
                 });
             }},
            5);
        const double styled = medians[0];
        const double plain = medians[1];
        const double ratio = styled / plain;
        std::printf("Ask answer, 16,000 characters: styled %.2f ms, unstyled %.2f ms, ratio %.2f (bar 3.00)\n",
                    styled, plain, ratio);
        return bench::judgeRatio("styled against unstyled", ratio, 3.0) ? 0 : 2;
    });
}
