/*
 * Parses a Markdown text into blocks that a view reads row by row through roles, and writes the
 * inline text of one block into a text document. The filler redraws the whole document after each
 * real change of document, text, verbatim flag or link colour, then emits the one signal its
 * properties share.
 */
#include "MarkdownModels.h"

#include "InlineMarkdown.h"

#include <QDesktopServices>
#include <QTextCursor>
#include <QTextDocument>

namespace tamro {

void MarkdownBlocksModel::setMarkdown(const QString &markdown)
{
    if (markdown == m_markdown)
        return;
    // Text and blocks change inside one reset, so a view never reads rows of the old text beside
    // the new one.
    beginResetModel();
    m_markdown = markdown;
    m_blocks = parseMarkdownBlocks(markdown);
    endResetModel();
    emit markdownChanged();
}

int MarkdownBlocksModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_blocks.size());
}

QVariant MarkdownBlocksModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_blocks.size())
        return {};
    const MarkdownBlock &block = m_blocks.at(index.row());
    switch (role) {
    case KindRole:
        switch (block.kind) {
        case MarkdownBlock::Kind::heading: return QStringLiteral("heading");
        case MarkdownBlock::Kind::paragraph: return QStringLiteral("paragraph");
        case MarkdownBlock::Kind::list: return QStringLiteral("list");
        case MarkdownBlock::Kind::code: return QStringLiteral("code");
        }
        return {};
    case LevelRole: return block.level;
    case TextRole: return block.text;
    case ItemsRole: return block.items;
    default: return {};
    }
}

QHash<int, QByteArray> MarkdownBlocksModel::roleNames() const
{
    return {{KindRole, "kind"}, {LevelRole, "level"}, {TextRole, "text"}, {ItemsRole, "items"}};
}

void InlineMarkdownText::setDocument(QQuickTextDocument *document)
{
    if (document == m_document)
        return;
    m_document = document;
    render();
    emit changed();
}

void InlineMarkdownText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    render();
    emit changed();
}

void InlineMarkdownText::setVerbatim(bool verbatim)
{
    if (verbatim == m_verbatim)
        return;
    m_verbatim = verbatim;
    render();
    emit changed();
}

void InlineMarkdownText::setLinkColor(const QString &color)
{
    if (color == m_linkColor)
        return;
    m_linkColor = color;
    render();
    emit changed();
}

bool InlineMarkdownText::openLink(const QString &link) const
{
    // Strict parsing does not repair a malformed link, and the very URL that was checked is the
    // one handed to the desktop.
    const QUrl url(link, QUrl::StrictMode);
    if (!isFollowableLink(url))
        return false;
    return QDesktopServices::openUrl(url);
}

void InlineMarkdownText::render()
{
    // The document may not be set yet, or may be gone, which nulls the QPointer. Values set
    // meanwhile are kept, and setDocument() draws them.
    if (!m_document || !m_document->textDocument())
        return;
    QTextDocument *document = m_document->textDocument();
    // Without clearing, each render would append to the last one.
    document->clear();
    QTextCursor cursor(document);
    if (m_verbatim)
        cursor.insertText(m_text);
    else
        insertInlineRuns(cursor, inlineMarkdownRuns(m_text), QTextCharFormat(), m_linkColor);
}

} // namespace tamro
