#pragma once

// Comments as list rows: a page of comments arrives as one row insert, a
// mark moves as one row change, so a new page costs only its own rows.

#include "models/video/YouTubeWatch.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tamro {

class WatchCommentListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the watch page's view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        CommentIdRole = Qt::UserRole + 1,
        AuthorRole,
        AvatarUrlRole,
        TextRole,
        PublishedTextRole,
        LikeCountTextRole,
        AuthorChannelIdRole,
        HasLikeActionRole,
        HasDislikeActionRole,
        HasRepliesRole,
        IsLikedRole,
        IsDislikedRole,
    };

    // `marks` answers whether an id is liked (first) or disliked (second).
    using Marks = std::function<std::pair<bool, bool>(const QString &id)>;
    explicit WatchCommentListModel(Marks marks, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<YouTubeComment> &rows() const { return m_rows; }
    const YouTubeComment *find(const QString &id) const;

    void append(const QList<YouTubeComment> &comments);
    void replace(const QList<YouTubeComment> &comments);
    void clear();
    // The marks of the rows with this id may have moved.
    void refreshMarks(const QString &id);

signals:
    void countChanged();

private:
    Marks m_marks;
    QList<YouTubeComment> m_rows;
};

// The same comments grouped by the page they arrived in: a view that lays
// out one block per page places a new page without touching earlier ones.
class WatchCommentPagesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the watch page's view model")

public:
    enum Role { CommentsRole = Qt::UserRole + 1 };
    explicit WatchCommentPagesModel(WatchCommentListModel::Marks marks, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void appendPage(const QList<YouTubeComment> &comments);
    void clear();
    void refreshMarks(const QString &id);

private:
    WatchCommentListModel::Marks m_marks;
    QList<WatchCommentListModel *> m_pages;
};

} // namespace tamro
