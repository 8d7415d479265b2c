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
#include <QQmlParserStatus>
#include <QQuickTextDocument>
#include <QVariantList>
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

// The answer cut at its code blocks, so each code block can scroll on its
// own: the source lines between them (read alone they give the same blocks,
// since a fence always ends the block before it) and each block's code.
struct Segment
{
    bool isCode = false;
    QString text;

    friend bool operator==(const Segment &, const Segment &) = default;
};
QList<Segment> segments(const QString &answer);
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

// An answer as the view lays it out: its segments, and the spoken text.
class YouTubeAskAnswerSegments : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString markdown READ markdown WRITE setMarkdown NOTIFY changed)
    Q_PROPERTY(bool wasTruncated READ wasTruncated WRITE setWasTruncated NOTIFY changed)
    // [{isCode, text}] in document order.
    Q_PROPERTY(QVariantList segments READ segments NOTIFY changed)
    Q_PROPERTY(QString plainText READ plainText NOTIFY changed)

public:
    using QObject::QObject;

    QString markdown() const { return m_markdown; }
    void setMarkdown(const QString &markdown);
    bool wasTruncated() const { return m_wasTruncated; }
    void setWasTruncated(bool wasTruncated);
    QVariantList segments() const { return m_segments; }
    QString plainText() const { return m_plainText; }

signals:
    void changed();

private:
    QString m_markdown;
    bool m_wasTruncated = false;
    QVariantList m_segments;
    QString m_plainText;
};

// Fills a read-only TextEdit's document (plain-text format) with an answer's
// text. Fills once when the element is complete and then once per change of
// the text; style changes coalesce into one fill on the next turn.
class YouTubeAskAnswerDocument : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY changed)
    Q_PROPERTY(QString markdown READ markdown WRITE setMarkdown NOTIFY changed)
    Q_PROPERTY(bool wasTruncated READ wasTruncated WRITE setWasTruncated NOTIFY changed)
    Q_PROPERTY(QString textColor READ textColor WRITE setTextColor NOTIFY changed)
    Q_PROPERTY(QString secondaryColor READ secondaryColor WRITE setSecondaryColor NOTIFY changed)
    Q_PROPERTY(qreal pointSize READ pointSize WRITE setPointSize NOTIFY changed)
    Q_PROPERTY(QString plainText READ plainText NOTIFY changed)
    // How many times the document was filled.
    Q_PROPERTY(int renderCount READ renderCount NOTIFY rendered)

public:
    using QObject::QObject;

    void classBegin() override {}
    void componentComplete() override;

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
    int renderCount() const { return m_renderCount; }

signals:
    void changed();
    void rendered();

private:
    void render();
    void scheduleRender();

    QPointer<QQuickTextDocument> m_document;
    bool m_complete = false;
    bool m_renderScheduled = false;
    int m_renderCount = 0;
    QString m_markdown;
    bool m_wasTruncated = false;
    YouTubeAskMarkdown::DocumentStyle m_style;
};

} // namespace tamro
