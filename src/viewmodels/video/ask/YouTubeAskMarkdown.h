#pragma once

// Ask answers: a forgiving line-based block grammar (every line lands in some
// block, nothing is refused), the shared md4c inline reader for the text of
// each block with every link target dropped, the plain text the screen
// reader gets, and one text document holding a whole answer. Site text
// enters a document only through QTextCursor::insertText.

#include "InlineMarkdown.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

QT_BEGIN_NAMESPACE
class QTextDocument;
QT_END_NAMESPACE

namespace tamro {

namespace YouTubeAskMarkdown {

struct OrderedListItem
{
    qint64 number = 0;
    QString text;

    friend bool operator==(const OrderedListItem &, const OrderedListItem &) = default;
};

struct Block
{
    enum class Kind { heading, paragraph, unorderedList, orderedList, blockQuote, codeBlock, thematicBreak };

    Kind kind = Kind::paragraph;
    int level = 0;
    QString text;
    QStringList items;
    QList<OrderedListItem> orderedItems;

    friend bool operator==(const Block &, const Block &) = default;
};

QList<Block> blocks(const QString &answer);
// The styled runs of one block's text; links keep only their label.
QList<InlineRun> inlineRuns(const QString &text);
QString plainText(const QString &answer, bool wasTruncated);

struct DocumentStyle
{
    QString textColor;
    QString secondaryColor;
    qreal pointSize = 13;
};
// Replaces the document's content with the whole answer: headings, paragraphs,
// lists, quotes and code as block, list and frame-free formats, so a
// selection runs across blocks.
void fill(QTextDocument *document, const QString &answer, bool wasTruncated, const DocumentStyle &style);

} // namespace YouTubeAskMarkdown

// Fills a read-only TextEdit's document (plain-text format) with an answer.
class YouTubeAskAnswerDocument : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY changed)
    Q_PROPERTY(QString markdown READ markdown WRITE setMarkdown NOTIFY changed)
    Q_PROPERTY(bool wasTruncated READ wasTruncated WRITE setWasTruncated NOTIFY changed)
    Q_PROPERTY(QString textColor READ textColor WRITE setTextColor NOTIFY changed)
    Q_PROPERTY(QString secondaryColor READ secondaryColor WRITE setSecondaryColor NOTIFY changed)
    Q_PROPERTY(qreal pointSize READ pointSize WRITE setPointSize NOTIFY changed)
    Q_PROPERTY(QString plainText READ plainText NOTIFY changed)

public:
    using QObject::QObject;

    QQuickTextDocument *document() const { return m_document; }
    void setDocument(QQuickTextDocument *document);
    QString markdown() const { return m_markdown; }
    void setMarkdown(const QString &markdown);
    bool wasTruncated() const { return m_wasTruncated; }
    void setWasTruncated(bool wasTruncated);
    QString textColor() const { return m_style.textColor; }
    void setTextColor(const QString &color);
    QString secondaryColor() const { return m_style.secondaryColor; }
    void setSecondaryColor(const QString &color);
    qreal pointSize() const { return m_style.pointSize; }
    void setPointSize(qreal size);
    QString plainText() const;

signals:
    void changed();

private:
    void render();

    QPointer<QQuickTextDocument> m_document;
    QString m_markdown;
    bool m_wasTruncated = false;
    YouTubeAskMarkdown::DocumentStyle m_style;
};

} // namespace tamro
