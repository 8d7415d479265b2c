#pragma once

// What MarkdownContentView.qml shows: the blocks of a Markdown text as a
// list model, parsed once per text change, and the inline filler that writes
// a block's styled runs into a TextEdit's document.

#include "MarkdownBlocks.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class MarkdownBlocksModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString markdown READ markdown WRITE setMarkdown NOTIFY markdownChanged)

public:
    enum Role { KindRole = Qt::UserRole + 1, LevelRole, TextRole, ItemsRole };

    using QAbstractListModel::QAbstractListModel;

    QString markdown() const { return m_markdown; }
    void setMarkdown(const QString &markdown);
    const QList<MarkdownBlock> &blocks() const { return m_blocks; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void markdownChanged();

private:
    QString m_markdown;
    QList<MarkdownBlock> m_blocks;
};

// Fills `document` (a TextEdit's textDocument) with `text` read as inline
// Markdown, or verbatim when `verbatim` is set. The TextEdit stays plain
// text: only this writes to its document, so no markup reader sees the text.
class InlineMarkdownText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(bool verbatim READ verbatim WRITE setVerbatim NOTIFY changed)
    Q_PROPERTY(QString linkColor READ linkColor WRITE setLinkColor NOTIFY changed)

public:
    using QObject::QObject;

    QQuickTextDocument *document() const { return m_document; }
    void setDocument(QQuickTextDocument *document);
    QString text() const { return m_text; }
    void setText(const QString &text);
    bool verbatim() const { return m_verbatim; }
    void setVerbatim(bool verbatim);
    QString linkColor() const { return m_linkColor; }
    void setLinkColor(const QString &color);

    // Opens a link of the rendered text with its scheme's handler; anything
    // but http(s) and mailto is refused.
    Q_INVOKABLE bool openLink(const QString &link) const;

signals:
    void changed();

private:
    void render();

    QPointer<QQuickTextDocument> m_document;
    QString m_text;
    bool m_verbatim = false;
    QString m_linkColor;
};

} // namespace tamro
