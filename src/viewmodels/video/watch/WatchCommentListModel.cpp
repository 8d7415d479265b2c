/*
 * Serves comments to views as a flat list, and as a list of pages whose rows each hold such a
 * list. Comments are stored, but whether one is liked or disliked is not: data() asks the marks
 * callback at each read, and refreshMarks() only tells views to read again. The pages model owns
 * its page lists, gives each a copy of the callback and passes refreshes on to them.
 */
#include "WatchCommentListModel.h"

#include "feeds/VideoPresentation.h"

namespace tamro {

WatchCommentListModel::WatchCommentListModel(Marks marks, QObject *parent)
    : QAbstractListModel(parent)
    , m_marks(std::move(marks))
{
}

int WatchCommentListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant WatchCommentListModel::data(const QModelIndex &index, int role) const
{
    // Rejects foreign, stale and out-of-range indexes, so at() below stays within the rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const YouTubeComment &comment = m_rows.at(index.row());
    switch (role) {
    case CommentIdRole:
        return comment.id;
    case AuthorRole:
        return comment.author;
    case AvatarUrlRole:
        return VideoPresentation::imageURL(comment.authorAvatarURL);
    case TextRole:
        return comment.text;
    case PublishedTextRole:
        return comment.publishedText.value_or(QString());
    case LikeCountTextRole:
        return comment.likeCountText.value_or(QString());
    case AuthorChannelIdRole:
        return comment.authorChannelId.value_or(QString());
    case HasLikeActionRole:
        return comment.likeAction.has_value();
    case HasDislikeActionRole:
        return comment.dislikeAction.has_value();
    case HasRepliesRole:
        return comment.repliesContinuation.has_value();
    case IsLikedRole:
        // Calling an empty std::function would throw, so without a callback a comment reads as
        // neither liked nor disliked.
        return m_marks ? m_marks(comment.id).first : false;
    case IsDislikedRole:
        return m_marks ? m_marks(comment.id).second : false;
    default:
        return {};
    }
}

QHash<int, QByteArray> WatchCommentListModel::roleNames() const
{
    return {
        {CommentIdRole, "commentId"},
        {AuthorRole, "author"},
        {AvatarUrlRole, "avatarUrl"},
        {TextRole, "body"},
        {PublishedTextRole, "publishedText"},
        {LikeCountTextRole, "likeCountText"},
        {AuthorChannelIdRole, "authorChannelId"},
        {HasLikeActionRole, "hasLikeAction"},
        {HasDislikeActionRole, "hasDislikeAction"},
        {HasRepliesRole, "hasReplies"},
        {IsLikedRole, "isLiked"},
        {IsDislikedRole, "isDisliked"},
    };
}

// The pointer leads into m_rows, so use it before the next append, replace or clear. The first
// match wins; null when no row has the id.
const YouTubeComment *WatchCommentListModel::find(const QString &id) const
{
    for (const YouTubeComment &comment : m_rows) {
        if (comment.id == id)
            return &comment;
    }
    return nullptr;
}

void WatchCommentListModel::append(const QList<YouTubeComment> &comments)
{
    // An empty insert would give beginInsertRows a last row before its first. With 20 rows and 5
    // new ones the range is 20 to 24.
    if (comments.isEmpty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(comments.size()) - 1);
    m_rows.append(comments);
    endInsertRows();
    emit countChanged();
}

// Resets even when the comments are equal, which makes views rebuild their rows; a caller that may
// pass the same list should compare first.
void WatchCommentListModel::replace(const QList<YouTubeComment> &comments)
{
    beginResetModel();
    m_rows = comments;
    endResetModel();
    emit countChanged();
}

void WatchCommentListModel::clear()
{
    // Spares views a reset and a countChanged when there is nothing to remove.
    if (m_rows.isEmpty())
        return;
    replace({});
}

void WatchCommentListModel::refreshMarks(const QString &id)
{
    // Runs through all rows without stopping at a match, so duplicates of an id refresh too. Views
    // may read again during the signal, so the marks must have changed before this call.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).id == id) {
            const QModelIndex at = index(row);
            emit dataChanged(at, at, {IsLikedRole, IsDislikedRole});
        }
    }
}

// MARK: - Pages

WatchCommentPagesModel::WatchCommentPagesModel(WatchCommentListModel::Marks marks, QObject *parent)
    : QAbstractListModel(parent)
    , m_marks(std::move(marks))
{
}

int WatchCommentPagesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_pages.size());
}

QVariant WatchCommentPagesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || role != CommentsRole)
        return {};
    // Passed as a plain QObject pointer, which QML can use as the model of a nested view. The page
    // stays owned by this model.
    return QVariant::fromValue<QObject *>(m_pages.at(index.row()));
}

QHash<int, QByteArray> WatchCommentPagesModel::roleNames() const
{
    return {{CommentsRole, "comments"}};
}

void WatchCommentPagesModel::appendPage(const QList<YouTubeComment> &comments)
{
    // An empty page gets no row, so every row has comments to lay out.
    if (comments.isEmpty())
        return;
    auto *page = new WatchCommentListModel(m_marks, this);
    // Filled before its row is announced, so a view finds the page complete when it builds the
    // block.
    page->append(comments);
    const int row = int(m_pages.size());
    beginInsertRows({}, row, row);
    m_pages.append(page);
    endInsertRows();
}

void WatchCommentPagesModel::clear()
{
    if (m_pages.isEmpty())
        return;
    beginResetModel();
    // The pages leave the list within the reset but are deleted only after it, and through
    // deleteLater, so delegates still bound to a page do not lose it while the view is tearing
    // them down.
    const QList<WatchCommentListModel *> gone = std::exchange(m_pages, {});
    endResetModel();
    for (WatchCommentListModel *page : gone)
        page->deleteLater();
}

void WatchCommentPagesModel::refreshMarks(const QString &id)
{
    // Every page is asked, since the model does not record which page holds an id. std::as_const
    // keeps the loop from detaching the shared list.
    for (WatchCommentListModel *page : std::as_const(m_pages))
        page->refreshMarks(id);
}

} // namespace tamro
