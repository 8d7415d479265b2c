/*
 * Holds the watch page's chapters, related videos and replies to a comment in a form views can
 * bind to. The setters compare with what they hold, so handing in equal data leaves the views'
 * rows alone. Chapter flags come from a callback but are served from a cache, which lets
 * refreshFlags() report just the rows that changed. The reply thread pairs a comment list with its
 * loading state and announces both flags with one signal.
 */
#include "WatchListModels.h"
#include "platform/localization/FollowLanguage.h"

#include "feeds/VideoPresentation.h"
#include "playerbar/PlayerBarModel.h"

namespace tamro {

// MARK: - Chapters

WatchChapterListModel::WatchChapterListModel(Flags flags, QObject *parent)
    : QAbstractListModel(parent)
    , m_flags(std::move(flags))
{
    // LabelRole is translated with tr() at each read, so its text depends on the current language
    // and goes out of date when that changes.
    followLanguageInCells(this);
}

int WatchChapterListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant WatchChapterListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const YouTubeChapter &chapter = m_rows.at(index.row());
    switch (role) {
    case TitleRole:
        return chapter.title;
    case TimeTextRole:
        // A time text that came with the chapter wins, even an empty one; otherwise the start time
        // in seconds is formatted.
        return chapter.timeText ? *chapter.timeText : formatTime(chapter.startTime);
    case ThumbnailUrlRole:
        return VideoPresentation::imageURL(chapter.thumbnailURL);
    case IsActiveRole:
        // Read from the cache, not the callback, so a view sees the same flags that were last
        // announced to it.
        return m_cached.at(size_t(index.row())).first;
    case CanSeekRole:
        return m_cached.at(size_t(index.row())).second;
    case LabelRole:
        return tr("Jump to chapter: %1").arg(chapter.title);
    default:
        return {};
    }
}

QHash<int, QByteArray> WatchChapterListModel::roleNames() const
{
    return {{TitleRole, "title"},       {TimeTextRole, "timeText"}, {ThumbnailUrlRole, "thumbnailUrl"},
            {IsActiveRole, "isActive"}, {CanSeekRole, "canSeek"},   {LabelRole, "accessibleLabel"}};
}

void WatchChapterListModel::setChapters(const QList<YouTubeChapter> &chapters)
{
    // Equal chapters also skip asking for the flags again; that is the job of refreshFlags().
    if (chapters == m_rows)
        return;
    beginResetModel();
    m_rows = chapters;
    // One pair per row, as data() and refreshFlags() index the cache by row: going from 12
    // chapters to 8 leaves 8 pairs. It is filled before the reset ends because views may read
    // right after. The callback is called without a test, so the model needs a callable one.
    m_cached.assign(size_t(m_rows.size()), {false, false});
    for (int row = 0; row < m_rows.size(); ++row)
        m_cached[size_t(row)] = m_flags(row);
    endResetModel();
    emit countChanged();
}

// When the active chapter moves from row 2 to row 3 and nothing else changes, only those two rows
// send dataChanged.
void WatchChapterListModel::refreshFlags()
{
    for (int row = 0; row < m_rows.size(); ++row) {
        const std::pair<bool, bool> flags = m_flags(row);
        if (flags == m_cached[size_t(row)])
            continue;
        // Stored before the signal, since views read the new flags back through data(), which
        // looks in the cache.
        m_cached[size_t(row)] = flags;
        const QModelIndex at = index(row);
        emit dataChanged(at, at, {IsActiveRole, CanSeekRole});
    }
}

QString WatchChapterListModel::formatTime(double seconds)
{
    // Uses the player bar's format, so chapter times and playback times look alike.
    return PlayerBarModel::formatTime(seconds);
}

// MARK: - Related

int WatchRelatedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

WatchRelatedListModel::WatchRelatedListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    followLanguageInCells(this);
}

QVariant WatchRelatedListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const YouTubeVideo &video = m_rows.at(index.row());
    switch (role) {
    case VideoIdRole:
        return video.videoId;
    case TitleRole:
        return video.title;
    case ChannelNameRole:
        return video.channelName.value_or(QString());
    case ViewCountTextRole:
        return video.viewCountText.value_or(QString());
    case ThumbnailUrlRole:
        return VideoPresentation::imageURL(video.thumbnailURL);
    case LengthTextRole:
        return video.lengthText.value_or(QString());
    case IsLiveRole:
        return video.isLive;
    case WatchedPercentRole:
        // An absent percentage reads as 0 here, so the role always holds a number.
        return video.watchedPercent.value_or(0);
    case CardRole:
        return VideoPresentation::videoCard(video);
    default:
        return {};
    }
}

QHash<int, QByteArray> WatchRelatedListModel::roleNames() const
{
    return {{VideoIdRole, "videoId"},
            {TitleRole, "title"},
            {ChannelNameRole, "channelName"},
            {ViewCountTextRole, "viewCountText"},
            {ThumbnailUrlRole, "thumbnailUrl"},
            {LengthTextRole, "lengthText"},
            {IsLiveRole, "isLive"},
            {WatchedPercentRole, "watchedPercent"},
            {CardRole, "card"}};
}

void WatchRelatedListModel::setVideos(const QList<YouTubeVideo> &videos)
{
    // The lists are compared whole, order included: a single changed field in one video resets all
    // rows.
    if (videos == m_rows)
        return;
    beginResetModel();
    m_rows = videos;
    endResetModel();
    emit countChanged();
}

// MARK: - Reply thread

WatchReplyThread::WatchReplyThread(WatchCommentListModel::Marks marks, QObject *parent)
    : QObject(parent)
    , m_replies(new WatchCommentListModel(std::move(marks), this))
{
}

// Null replies mean none have been delivered, while an empty list means they came and there were
// none. For example update(true, nullptr) shows loading; update(false, list of 3) then fills the
// rows and flips both flags with one changed(). The list is copied, so the pointer need only last
// for the call.
void WatchReplyThread::update(bool isLoading, const QList<YouTubeComment> *replies)
{
    const bool hasReplies = replies != nullptr;
    // replace() resets whatever it is given, so equal replies are filtered out here to keep the
    // views' rows.
    if (hasReplies && m_replies->rows() != *replies)
        m_replies->replace(*replies);
    else if (!hasReplies)
        m_replies->clear();
    // The rows are already up to date at this point, so a listener of changed() finds them
    // matching the flags. New replies under unchanged flags are announced by the list model's own
    // signals alone.
    if (isLoading == m_isLoading && hasReplies == m_hasReplies)
        return;
    m_isLoading = isLoading;
    m_hasReplies = hasReplies;
    emit changed();
}

} // namespace tamro
