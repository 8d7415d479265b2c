#pragma once

// The watch page's smaller lists: its chapter cards (with the active and
// seekable flags, updated row by row as playback moves), its related videos,
// and the reply state of one comment thread.

#include "WatchCommentListModel.h"
#include "models/video/YouTubeItems.h"
#include "models/video/YouTubeWatch.h"

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace tamro {

class WatchChapterListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the watch page's controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { TitleRole = Qt::UserRole + 1, TimeTextRole, ThumbnailUrlRole, IsActiveRole, CanSeekRole, LabelRole };
    // Answers (isActive, canSeek) for a row.
    using Flags = std::function<std::pair<bool, bool>(int row)>;
    explicit WatchChapterListModel(Flags flags, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }
    const QList<YouTubeChapter> &rows() const { return m_rows; }

    void setChapters(const QList<YouTubeChapter> &chapters);
    // Re-reads the flags; rows whose flags moved announce it.
    void refreshFlags();

    // "m:ss", or "h:mm:ss" from an hour on, of whole seconds.
    static QString formatTime(double seconds);

signals:
    void countChanged();

private:
    Flags m_flags;
    QList<YouTubeChapter> m_rows;
    std::vector<std::pair<bool, bool>> m_cached;
};

class WatchRelatedListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the watch page's controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        VideoIdRole = Qt::UserRole + 1,
        TitleRole,
        ChannelNameRole,
        ViewCountTextRole,
        ThumbnailUrlRole,
        LengthTextRole,
        IsLiveRole,
        WatchedPercentRole,
        // The shared thumbnail view's map.
        CardRole,
    };
    explicit WatchRelatedListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }
    const QList<YouTubeVideo> &rows() const { return m_rows; }
    void setVideos(const QList<YouTubeVideo> &videos);

signals:
    void countChanged();

private:
    QList<YouTubeVideo> m_rows;
};

// One thread's replies as its view reads them.
class WatchReplyThread : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the watch page's controller")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool hasReplies READ hasReplies NOTIFY changed)
    Q_PROPERTY(tamro::WatchCommentListModel *replies READ replies CONSTANT)

public:
    WatchReplyThread(WatchCommentListModel::Marks marks, QObject *parent);

    bool isLoading() const { return m_isLoading; }
    bool hasReplies() const { return m_hasReplies; }
    WatchCommentListModel *replies() const { return m_replies; }
    void update(bool isLoading, const QList<YouTubeComment> *replies);

signals:
    void changed();

private:
    bool m_isLoading = false;
    bool m_hasReplies = false;
    WatchCommentListModel *m_replies;
};

} // namespace tamro
