/*
 * Three result lists are flattened into one run of rows by counting: a cached layout of seven
 * counts maps a row number to a header, an item or the paging row, and item values are read from
 * the results when a cell asks. The owner changes the results first and then calls the matching
 * method here, which compares the old layout with a new one and announces the difference. Until
 * that call the rows still follow the old counts. Rows are announced from the counts alone, so a
 * wrong count would shift every row after it.
 */
#include "YouTubeSearchResultsModel.h"
#include "platform/localization/FollowLanguage.h"


namespace tamro {

// Keeps a reference to the results, not a copy, so the caller's object must stay at the same
// address while the rows are in use.
YouTubeSearchResultsModel::YouTubeSearchResultsModel(const YouTubeSearchResponse &results, QObject *parent)
    : QAbstractListModel(parent)
    , m_results(results)
{
    followLanguageInCells(this);
    m_layout = layoutFor(int(results.channels.size()), int(results.videos.size()), int(results.playlists.size()),
                         results.continuation.has_value());
}

// Under All, 2 channels, 5 videos, no playlists and a next page give 1+2+1+5+0+0+1 = 10 rows.
// Under a filter other than All the videos header goes, which leaves 9.
YouTubeSearchResultsModel::Layout YouTubeSearchResultsModel::layoutFor(int channels, int videos, int playlists,
                                                                       bool paging) const
{
    // Channels carry their header under every filter; the others only
    // under All, where there is more than one section to tell apart.
    const bool all = m_filter == YouTubeSearchFilter::all;
    Layout layout;
    layout.channelsHeader = channels > 0 ? 1 : 0;
    layout.channels = channels;
    layout.videosHeader = videos > 0 && all ? 1 : 0;
    layout.videos = videos;
    layout.playlistsHeader = playlists > 0 && all ? 1 : 0;
    layout.playlists = playlists;
    layout.paging = paging ? 1 : 0;
    return layout;
}

void YouTubeSearchResultsModel::reset(YouTubeSearchFilter filter)
{
    beginResetModel();
    m_filter = filter;
    // The filter is stored before this call because layoutFor() reads it to decide on the headers.
    m_layout = layoutFor(int(m_results.channels.size()), int(m_results.videos.size()), int(m_results.playlists.size()),
                         m_results.continuation.has_value());
    endResetModel();
}

// New rows go in at the end of their section, so earlier rows keep their numbers. With 1+2+1+5
// rows ahead of an empty playlists section under All, 2 new playlists start at row 9 and insert 3
// rows, 9 to 11, header included.
void YouTubeSearchResultsModel::appendToSection(Kind section, int count)
{
    if (count <= 0)
        return;
    Layout next = m_layout;
    int start = 0;
    switch (section) {
    case ChannelRow:
        next = layoutFor(m_layout.channels + count, m_layout.videos, m_layout.playlists, m_layout.paging);
        start = m_layout.channelsHeader + m_layout.channels;
        break;
    case VideoRow:
        next = layoutFor(m_layout.channels, m_layout.videos + count, m_layout.playlists, m_layout.paging);
        start = m_layout.channelsHeader + m_layout.channels + m_layout.videosHeader + m_layout.videos;
        break;
    case PlaylistRow:
        next = layoutFor(m_layout.channels, m_layout.videos, m_layout.playlists + count, m_layout.paging);
        start = m_layout.channelsHeader + m_layout.channels + m_layout.videosHeader + m_layout.videos
            + m_layout.playlistsHeader + m_layout.playlists;
        break;
    default:
        return;
    }
    // A section that was empty gains its header with its first rows.
    const int inserted = next.total() - m_layout.total();
    beginInsertRows({}, start, start + inserted - 1);
    // The layout changes between the begin and end calls, so rowCount() still gives the old total
    // when the insertion is announced and the new one when it is complete.
    m_layout = next;
    endInsertRows();
}

void YouTubeSearchResultsModel::channelsAppended(int count)
{
    appendToSection(ChannelRow, count);
}

void YouTubeSearchResultsModel::videosAppended(int count)
{
    appendToSection(VideoRow, count);
}

void YouTubeSearchResultsModel::playlistsAppended(int count)
{
    appendToSection(PlaylistRow, count);
}

void YouTubeSearchResultsModel::continuationChanged()
{
    const int paging = m_results.continuation ? 1 : 0;
    // With a paging row this is its own number, the last row; without one it is the number it
    // would get. A total of 10 with paging and a total of 9 without both give row 9.
    const int row = m_layout.total() - m_layout.paging;
    if (paging == m_layout.paging) {
        // Same row, another token: the row's task restarts on its key.
        if (paging)
            emit dataChanged(index(row), index(row));
        return;
    }
    if (paging) {
        beginInsertRows({}, row, row);
        m_layout.paging = 1;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        m_layout.paging = 0;
        endRemoveRows();
    }
}

// Takes off the size of each block until the row falls inside one. With 1 header, 2 channels, 1
// header and 5 videos, row 6 becomes 5, 3, then 2: the third video. There is no range check, and a
// row past the end comes back as the paging row, so callers test the range first.
YouTubeSearchResultsModel::Row YouTubeSearchResultsModel::rowAt(int row) const
{
    const Layout &l = m_layout;
    if (row < l.channelsHeader)
        return {HeaderRow, 0, ChannelRow};
    row -= l.channelsHeader;
    if (row < l.channels)
        return {ChannelRow, row, ChannelRow};
    row -= l.channels;
    if (row < l.videosHeader)
        return {HeaderRow, 0, VideoRow};
    row -= l.videosHeader;
    if (row < l.videos)
        return {VideoRow, row, VideoRow};
    row -= l.videos;
    if (row < l.playlistsHeader)
        return {HeaderRow, 0, PlaylistRow};
    row -= l.playlistsHeader;
    if (row < l.playlists)
        return {PlaylistRow, row, PlaylistRow};
    return {PagingRow, 0, PagingRow};
}

int YouTubeSearchResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_layout.total();
}

QString YouTubeSearchResultsModel::headerTitle(Kind section)
{
    switch (section) {
    case ChannelRow:
        return tr("Channels");
    case VideoRow:
        return tr("Videos");
    case PlaylistRow:
        return tr("Playlists");
    default:
        return {};
    }
}

QVariant YouTubeSearchResultsModel::data(const QModelIndex &index, int role) const
{
    // The bound comes from the cached layout, so items already appended to the results but not yet
    // announced cannot be asked for.
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const Row row = rowAt(index.row());
    if (role == KindRole)
        return int(row.kind);
    switch (row.kind) {
    case HeaderRow:
        return role == TitleRole ? QVariant(headerTitle(row.section)) : QVariant();
    case PagingRow:
        // The paging row's id is the token itself, so the change signal sent for a new token gives
        // the view a new value to read.
        return role == ItemIdRole ? QVariant(m_results.continuation.value_or(QString())) : QVariant();
    case ChannelRow:
        return channelValue(m_results.channels.at(row.index), role);
    case VideoRow:
        return videoValue(m_results.videos.at(row.index), role);
    case PlaylistRow:
        return playlistValue(m_results.playlists.at(row.index), role);
    }
    return {};
}

QHash<int, QByteArray> YouTubeSearchResultsModel::roleNames() const
{
    return namesOf({KindRole, ItemIdRole, TitleRole, ThumbnailRole, ChannelNameRole, ViewCountRole, PublishedRole,
                    LengthRole, IsLiveRole, IsShortRole, WatchedPercentRole, HandleRole, SubscriberCountRole,
                    DescriptionRole, VideoCountRole, ChannelIdRole, CardRole});
}

} // namespace tamro
