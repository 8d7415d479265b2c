/*
 * Holds its own copy of the playlist's songs and presents it to QML as list rows. The view model
 * announces a change after its own list has changed, so each handler compares the old copy with
 * the new source and checks that the announced range explains the difference in size. If it does,
 * the copy is edited between the matching begin and end calls; if not, the whole model is reset.
 * The fallback artist and the playing song are not part of the rows: data() works them out on each
 * read.
 */
#include "PlaylistTrackListModel.h"

#include "PlaylistDetailViewModel.h"
#include "PlaylistPageText.h"

namespace tamro {

namespace {
const QList<Song> &noTracks()
{
    // Static, so that sourceTracks() can return a reference even when there is no playlist to
    // refer to.
    static const QList<Song> none;
    return none;
}

// Same entry in the same place: the row may stay and only its fields change.
bool sameEntry(const Song &a, const Song &b)
{
    return a.videoId == b.videoId && a.playlistSetVideoId == b.playlistSetVideoId;
}
} // namespace

PlaylistTrackListModel::PlaylistTrackListModel(PlaylistDetailViewModel *source, QObject *parent)
    : QAbstractListModel(parent)
    , m_source(source)
{
    if (!source)
        return;
    // The first fill needs no reset signals, because no view can be attached during construction.
    takeSourceRows();
    connect(source, &PlaylistDetailViewModel::tracksReplaced, this, &PlaylistTrackListModel::replace);
    connect(source, &PlaylistDetailViewModel::tracksAppended, this, &PlaylistTrackListModel::append);
    connect(source, &PlaylistDetailViewModel::tracksInserted, this, &PlaylistTrackListModel::insert);
    connect(source, &PlaylistDetailViewModel::tracksRemoved, this, &PlaylistTrackListModel::remove);
}

void PlaylistTrackListModel::takeSourceRows()
{
    // An owned copy with room for the pages that follow: an append then
    // copies only its own rows, not every row because a snapshot elsewhere
    // still shares the list or it is full.
    const QList<Song> &source = sourceTracks();
    m_rows.clear();
    // 200 songs reserve 200 + 100 + 100 = 400 places.
    m_rows.reserve(source.size() + source.size() / 2 + 100);
    m_rows.append(source);
}

const QList<Song> &PlaylistTrackListModel::sourceTracks() const
{
    // The QPointer turns null when the view model is deleted, and the detail is empty until a
    // playlist is there; both read as an empty list. The returned reference points into the view
    // model, so use it at once and don't store it.
    if (!m_source || !m_source->playlistDetail())
        return noTracks();
    return m_source->playlistDetail()->tracks;
}

void PlaylistTrackListModel::reset()
{
    beginResetModel();
    takeSourceRows();
    endResetModel();
    emit countChanged();
}

void PlaylistTrackListModel::replace()
{
    const QList<Song> &next = sourceTracks();
    // The sizes must match before the loops below use one index for both lists.
    if (next.size() != m_rows.size()) {
        reset();
        return;
    }
    for (qsizetype i = 0; i < next.size(); ++i) {
        if (!sameEntry(next[i], m_rows[i])) {
            reset();
            return;
        }
    }
    // Every entry kept its place (a refresh, enriched metadata): only the
    // changed rows are redrawn, and the header's author may have changed
    // the fallback subtitles, so those rows count as changed too.
    for (qsizetype i = 0; i < next.size(); ++i) {
        // Compared before the assignment below overwrites the old row; afterwards the two would
        // always be equal.
        const bool changed = !next[i].hasSameFields(m_rows[i]) || next[i].artists.isEmpty();
        m_rows[i] = next[i];
        if (changed)
            emit dataChanged(index(int(i)), index(int(i)));
    }
}

void PlaylistTrackListModel::append(qsizetype first, qsizetype count)
{
    const QList<Song> &next = sourceTracks();
    // The new rows must start where the copy ends and reach the end of the source: with 100 rows
    // held and 150 in the source, only first 100 and count 50 fit, and rows 100 to 149 are
    // inserted.
    if (first != m_rows.size() || first + count != next.size()) {
        reset();
        return;
    }
    // Qt's insert range is inclusive, so a count of zero would give a last row before the first.
    if (count <= 0)
        return;
    beginInsertRows({}, int(first), int(first + count - 1));
    m_rows.append(next.mid(first, count));
    endInsertRows();
    emit countChanged();
}

void PlaylistTrackListModel::insert(qsizetype first, qsizetype count)
{
    const QList<Song> &next = sourceTracks();
    // The source already holds the new songs, so its size must be the old size plus count. A first
    // equal to the old size is allowed and inserts at the end.
    if (first < 0 || first > m_rows.size() || m_rows.size() + count != next.size()) {
        reset();
        return;
    }
    if (count <= 0)
        return;
    beginInsertRows({}, int(first), int(first + count - 1));
    // Going upwards keeps the songs in order, since each one lands right behind the one before it.
    for (qsizetype i = 0; i < count; ++i)
        m_rows.insert(first + i, next[first + i]);
    endInsertRows();
    // The inserted rows are read afresh by the view; only those pushed down behind them need a new
    // number.
    renumberFrom(first + count);
    emit countChanged();
}

void PlaylistTrackListModel::renumberFrom(qsizetype first)
{
    // The number is the row's place: the rows that moved show a new one.
    if (first < m_rows.size())
        emit dataChanged(index(int(first)), index(int(m_rows.size() - 1)), {NumberRole});
}

void PlaylistTrackListModel::remove(qsizetype first, qsizetype count)
{
    const QList<Song> &next = sourceTracks();
    if (first < 0 || count <= 0 || first + count > m_rows.size() || m_rows.size() - count != next.size()) {
        reset();
        return;
    }
    beginRemoveRows({}, int(first), int(first + count - 1));
    m_rows.remove(first, count);
    endRemoveRows();
    // The rows that followed the gap now begin at first. Removing row 3 of 10 renumbers rows 3 to
    // 8; after removing the tail nothing is left to renumber.
    renumberFrom(first);
    emit countChanged();
}

void PlaylistTrackListModel::setCurrentVideoId(std::optional<QString> videoId)
{
    if (videoId == m_currentVideoId)
        return;
    // The new id is stored before either signal goes out, because views answer dataChanged by
    // reading IsCurrentRole, which compares with m_currentVideoId. The old song's rows then turn
    // false and the new song's rows true.
    const std::optional<QString> previous = std::exchange(m_currentVideoId, std::move(videoId));
    markCurrent(previous);
    markCurrent(m_currentVideoId);
}

void PlaylistTrackListModel::markCurrent(const std::optional<QString> &videoId)
{
    if (!videoId)
        return;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].videoId == *videoId)
            emit dataChanged(index(int(i)), index(int(i)), {IsCurrentRole});
    }
}

int PlaylistTrackListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent gets zero, as Qt asks of list models.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PlaylistTrackListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Song &song = m_rows[index.row()];
    // The conditional yields a temporary optional, which this reference keeps alive until the call
    // ends.
    const std::optional<PlaylistDetail> &detail = m_source ? m_source->playlistDetail() : std::nullopt;
    const std::optional<Artist> author = detail ? detail->author : std::nullopt;
    const std::optional<QString> fallback = author ? std::optional(author->name) : std::nullopt;
    switch (role) {
    case TitleRole:
        return song.title;
    case NumberRole:
        return index.row() + 1;
    case SubtitleRole:
        return PlaylistPageText::trackArtistsDisplay(song, fallback).value_or(QString());
    case ArtistLinksRole:
    case HasLinksRole: {
        // Both link roles share this computation so that they can't disagree. Artists without a
        // channel stay in the list with isLink false: one channel and one plain name give two
        // entries, and the plain one shows as text.
        const std::optional<QList<Artist>> artists = PlaylistPageText::trackArtists(song, fallback, author);
        bool hasLinks = false;
        QVariantList links;
        for (const Artist &artist : artists.value_or(QList<Artist>())) {
            const bool isLink = PlaylistPageText::isNavigable(artist);
            hasLinks = hasLinks || isLink;
            links.append(QVariantMap{{QStringLiteral("name"), artist.name}, {QStringLiteral("isLink"), isLink}});
        }
        // Without a single channel among the artists the list is returned empty, and the row has
        // only its plain subtitle.
        const bool shows = hasLinks && PlaylistPageText::trackArtistsDisplay(song, fallback).has_value();
        if (role == HasLinksRole)
            return shows;
        return shows ? links : QVariantList();
    }
    case DurationRole:
        return song.durationDisplay();
    case ThumbnailRole:
        return song.thumbnailURL.value_or(QUrl());
    case IsPlayableRole:
        return song.isPlayable;
    case IsExplicitRole:
        return song.isExplicit.value_or(false);
    case IsCurrentRole:
        return m_currentVideoId && *m_currentVideoId == song.videoId;
    case AccessibleNameRole: {
        // The separator is added only when there is a subtitle, so a song without artists or
        // author is read out as its title alone.
        const QString subtitle = PlaylistPageText::trackArtistsDisplay(song, fallback).value_or(QString()).trimmed();
        return subtitle.isEmpty() ? song.title : song.title + QStringLiteral(", ") + subtitle;
    }
    case VideoIdRole:
        return song.videoId;
    case PlainArtistsRole:
        return song.artistsDisplay();
    case ShortDurationRole:
        return song.duration ? PlaylistPageText::formatDuration(*song.duration) : QString();
    }
    return {};
}

QHash<int, QByteArray> PlaylistTrackListModel::roleNames() const
{
    // Delegates reach the roles by these names, so a new Role value needs an entry here as well as
    // a case in data(), and renaming one breaks the QML that uses it.
    return {
        {TitleRole, "title"},
        {NumberRole, "number"},
        {SubtitleRole, "subtitle"},
        {ArtistLinksRole, "artistLinks"},
        {HasLinksRole, "hasLinks"},
        {DurationRole, "duration"},
        {ThumbnailRole, "thumbnail"},
        {IsPlayableRole, "isPlayable"},
        {IsExplicitRole, "isExplicit"},
        {IsCurrentRole, "isCurrent"},
        {AccessibleNameRole, "accessibleName"},
        {VideoIdRole, "videoId"},
        {PlainArtistsRole, "plainArtists"},
        {ShortDurationRole, "shortDuration"},
    };
}

} // namespace tamro
