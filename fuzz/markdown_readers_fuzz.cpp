// libFuzzer target: arbitrary bytes as Markdown from outside (release notes,
// What's New, Ask answers) through the block readers and the md4c inline
// reader. Each reader must return on any text: the block reader in one pass
// over the lines, the inline reader with runs that are never empty, never
// repeat a style and only ever link where a link may be followed; Ask's runs
// carry no link at all. Filling the text documents the views show is Qt's
// work and is left out, to keep the rate of runs up.

#include "markdown/InlineMarkdown.h"
#include "markdown/MarkdownBlocks.h"
#include "video/ask/YouTubeAskMarkdown.h"


#include <cstddef>
#include <cstdint>

using namespace tamro;

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void checkRuns(const QString &text, const QList<InlineRun> &runs, bool linksAllowed)
{
    require(text.isEmpty() == runs.isEmpty());
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const InlineRun &run = runs.at(i);
        require(!run.text.isEmpty());
        require(run.link.isEmpty() || (linksAllowed && isFollowableLink(run.link)));
        require(i == 0 || !runs.at(i - 1).sameStyle(run));
    }
}

// A release note or What's New text: blocks, then each block's inline text.
void readNotes(const QString &markdown)
{
    qsizetype steps = 0;
    const QList<MarkdownBlock> blocks = parseMarkdownBlocks(markdown, &steps);
    // Every line is examined at most twice; CR, LF and CRLF each end one.
    const qsizetype lines = markdown.count(u'\n') + markdown.count(u'\r') + 1;
    require(steps <= 2 * lines);
    for (const MarkdownBlock &block : blocks) {
        require(block.kind != MarkdownBlock::Kind::heading || (block.level >= 1 && block.level <= 3));
        if (block.kind == MarkdownBlock::Kind::code)
            continue;
        for (const QString &text : block.kind == MarkdownBlock::Kind::list ? block.items : QStringList{block.text})
            checkRuns(text, inlineMarkdownRuns(text), true);
    }
}

// An Ask answer: its blocks, their runs without links, and its spoken text.
void readAnswer(const QString &answer, bool truncated)
{
    for (const YouTubeAskMarkdown::Block &block : YouTubeAskMarkdown::blocks(answer)) {
        for (const QString &text : block.items + QStringList{block.text})
            checkRuns(text, YouTubeAskMarkdown::inlineRuns(text), false);
        for (const YouTubeAskMarkdown::OrderedListItem &item : block.orderedItems)
            checkRuns(item.text, YouTubeAskMarkdown::inlineRuns(item.text), false);
    }
    const QString spoken = YouTubeAskMarkdown::plainText(answer, truncated);
    require(!truncated || spoken.endsWith(QChar(0x2026)));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    readNotes(text);
    readAnswer(text, size % 2 == 1);
    return 0;
}
