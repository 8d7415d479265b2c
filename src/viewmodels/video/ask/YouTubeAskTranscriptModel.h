#pragma once

// The turns of the Ask transcript, one row per message and keyed by its id.
// A new conversation value changes only the rows whose message came, went or
// changed, so the panel's delegates (and the scroll position over them) stay
// while anything else in the view model moves. Main thread.

#include "services/api/ask/YouTubeAskConversation.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class YouTubeAskTranscriptModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the Ask view model.")

public:
    enum Role { MessageIdRole = Qt::UserRole + 1, IsUserRole, TextRole, WasTruncatedRole, AccessibleTextRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The row of the message with `id`, or -1; for the panel's scroll target.
    Q_INVOKABLE int rowOf(const QString &id) const;

    void setMessages(const QList<YouTubeAskMessage> &messages);

private:
    struct Row
    {
        YouTubeAskMessage message;
        // The spoken label, made once per text: an answer's plain text walks its markdown.
        QString accessibleText;
    };

    static Row rowFor(const YouTubeAskMessage &message);
    int indexOf(const QUuid &id, int from) const;

    QList<Row> m_rows;
};

} // namespace tamro
