/*
 * Keeps a flat list of rows in step with a conversation by diffing on message id rather than
 * resetting the model. setMessages first drops the rows whose id is gone, then walks the new list
 * and inserts, moves or refreshes rows until each position matches. rowFor builds the spoken label
 * when a row is made or replaced, so data only reads stored values. Each structural change sits
 * between its begin and end calls, which views need to keep their delegates.
 */
#include "YouTubeAskTranscriptModel.h"

#include "YouTubeAskMarkdown.h"

#include <QCoreApplication>

namespace tamro {

int YouTubeAskTranscriptModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant YouTubeAskTranscriptModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case MessageIdRole: return row.message.id.toString(QUuid::WithoutBraces);
    case IsUserRole: return row.message.role == YouTubeAskMessage::Role::user;
    case TextRole: return row.message.text;
    case WasTruncatedRole: return row.message.wasTruncated;
    case AccessibleTextRole: return row.accessibleText;
    default: return {};
    }
}

QHash<int, QByteArray> YouTubeAskTranscriptModel::roleNames() const
{
    return {{MessageIdRole, "messageId"},
            {IsUserRole, "isUser"},
            {TextRole, "text"},
            {WasTruncatedRole, "wasTruncated"},
            {AccessibleTextRole, "accessibleText"}};
}

int YouTubeAskTranscriptModel::rowOf(const QString &id) const
{
    // Text that does not parse as a UUID gives a null id, so it answers -1 without a search.
    const QUuid uuid(id);
    return uuid.isNull() ? -1 : indexOf(uuid, 0);
}

int YouTubeAskTranscriptModel::indexOf(const QUuid &id, int from) const
{
    for (int i = from; i < m_rows.size(); ++i) {
        if (m_rows[i].message.id == id)
            return i;
    }
    return -1;
}

YouTubeAskTranscriptModel::Row YouTubeAskTranscriptModel::rowFor(const YouTubeAskMessage &message)
{
    // The view model's context, where the translations of these labels live.
    if (message.role == YouTubeAskMessage::Role::user) {
        //: VoiceOver label for a user turn in the YouTube Ask Gemini transcript
        const QString label = QCoreApplication::translate("YouTubeAskViewModel", "You asked: %1");
        return {message, label.arg(message.text)};
    }
    //: VoiceOver label for an assistant turn in the YouTube Ask Gemini transcript
    const QString label = QCoreApplication::translate("YouTubeAskViewModel", "YouTube response: %1");
    return {message, label.arg(YouTubeAskMarkdown::plainText(message.text, message.wasTruncated))};
}

void YouTubeAskTranscriptModel::setMessages(const QList<YouTubeAskMessage> &messages)
{
    // Rows whose message is gone, from the back so the indices stay valid.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        const QUuid id = m_rows[i].message.id;
        const bool kept = std::any_of(messages.cbegin(), messages.cend(),
                                      [&](const YouTubeAskMessage &m) { return m.id == id; });
        if (kept)
            continue;
        // Widens the gap to a whole run, so neighbours leave in one removal. With rows A B C D and
        // messages A D, i is 2, first drops to 1, and rows 1 to 2 go together.
        int first = i;
        while (first > 0) {
            const QUuid before = m_rows[first - 1].message.id;
            if (std::any_of(messages.cbegin(), messages.cend(),
                            [&](const YouTubeAskMessage &m) { return m.id == before; }))
                break;
            --first;
        }
        beginRemoveRows({}, first, i);
        m_rows.remove(first, i - first + 1);
        endRemoveRows();
        // The loop's own decrement then lands on the row before the run, or on -1 which ends it.
        i = first;
    }
    // Every row left is in `messages`: walk them in order, moving, inserting or updating.
    for (int i = 0; i < messages.size(); ++i) {
        const YouTubeAskMessage &message = messages[i];
        if (i < m_rows.size() && m_rows[i].message.id == message.id) {
            if (!(m_rows[i].message == message)) {
                // The whole row is rebuilt, so the spoken label follows the new text.
                m_rows[i] = rowFor(message);
                emit dataChanged(index(i), index(i));
            }
            continue;
        }
        // Rows before i are already placed and row i has just failed the match, so the search
        // starts after it.
        const int at = indexOf(message.id, i + 1);
        if (at < 0) {
            beginInsertRows({}, i, i);
            m_rows.insert(i, rowFor(message));
            endInsertRows();
            continue;
        }
        // Here at is greater than i, so the row moves up and destination i means the same to
        // beginMoveRows and QList::move. Rows A B C with messages C A B need one move, from 2 to
        // 0.
        beginMoveRows({}, at, at, {}, i);
        m_rows.move(at, i);
        endMoveRows();
        if (!(m_rows[i].message == message)) {
            m_rows[i] = rowFor(message);
            emit dataChanged(index(i), index(i));
        }
    }
}

} // namespace tamro
