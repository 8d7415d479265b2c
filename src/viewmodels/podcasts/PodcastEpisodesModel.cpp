/*
 * Holds the episode rows that views read, and turns episode lists into queues and menus.
 * setEpisodes() compares the new rows with the held ones and announces nothing, an insertion or a
 * reset. The PodcastEpisodeList functions work on the list they are given, not on the model; a
 * limited model shows the start of its list, so its row numbers fit the full list too.
 */
#include "PodcastEpisodesModel.h"

#include "menus/ItemMenuBuilder.h"

namespace tamro {

PodcastEpisodesModel::PodcastEpisodesModel(int limit, QObject *parent)
    : QAbstractListModel(parent)
    , m_limit(limit)
{
}

int PodcastEpisodesModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PodcastEpisodesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const PodcastEpisode &episode = m_rows[index.row()];
    switch (role) {
    case EpisodeIdRole:
        return episode.id;
    case TitleRole:
        return episode.title;
    case DescriptionRole:
        return episode.description.value_or(QString());
    case ThumbnailRole:
        return episode.thumbnailURL ? episode.thumbnailURL->toString() : QString();
    case DurationRole:
        return episode.formattedDuration().value_or(QString());
    case PublishedDateRole:
        return episode.publishedDate.value_or(QString());
    case IsPlayedRole:
        return episode.isPlayed;
    case ProgressRole:
        return episode.playbackProgress;
    case ShowsProgressRole:
        // Only for an episode begun and not finished: a progress of 0.4 shows, but not once the
        // episode is marked as played.
        return episode.playbackProgress > 0 && !episode.isPlayed;
    default:
        return {};
    }
}

QHash<int, QByteArray> PodcastEpisodesModel::roleNames() const
{
    return {
        {EpisodeIdRole, "episodeId"},       {TitleRole, "title"},
        {DescriptionRole, "description"},   {ThumbnailRole, "thumbnailUrl"},
        {DurationRole, "duration"},         {PublishedDateRole, "publishedDate"},
        {IsPlayedRole, "isPlayed"},         {ProgressRole, "progress"},
        {ShowsProgressRole, "showsProgress"},
    };
}

void PodcastEpisodesModel::setEpisodes(const QList<PodcastEpisode> &episodes)
{
    // first() must not be asked for more than the list has, hence the minimum: a limit of 5 on 3
    // episodes gives 3. A limit of 0 gives no rows, a negative one all.
    const QList<PodcastEpisode> rows = m_limit >= 0 ? episodes.first(qMin(qsizetype(m_limit), episodes.size()))
                                                    : episodes;
    if (rows == m_rows)
        return;
    // The size test comes first because first() needs at least that many rows. A changed episode
    // among the held ones makes the starts differ and leads to a reset. An empty model counts as
    // the start of any list, so its first fill is an insertion.
    const bool appends = rows.size() > m_rows.size() && rows.first(m_rows.size()) == m_rows;
    if (appends) {
        // The last row is inclusive: growing from 20 to 25 rows announces 20 to 24.
        beginInsertRows({}, int(m_rows.size()), int(rows.size()) - 1);
        m_rows = rows;
        endInsertRows();
    } else {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    emit countChanged();
}

namespace PodcastEpisodeList {

QList<Song> queueSongs(const QList<PodcastEpisode> &episodes)
{
    // No episode is skipped, so a list index is also the queue index.
    QList<Song> songs;
    songs.reserve(episodes.size());
    for (const PodcastEpisode &episode : episodes)
        songs.append(episode.playbackSong());
    return songs;
}

void playFrom(const PodcastEpisodeActions &actions, const QList<PodcastEpisode> &episodes, int index)
{
    // Calling an empty std::function would throw, so an unset playQueue is caught here.
    if (episodes.isEmpty() || !actions.playQueue || index < 0)
        return;
    actions.playQueue(queueSongs(episodes), index);
}

ContextMenuModel *rowMenu(const PodcastEpisodeActions &actions, YTMusicClientProtocol *client,
                          NavigationPath *path, const QList<PodcastEpisode> &episodes, int row, QObject *parent)
{
    if (!actions.menus || row < 0 || row >= episodes.size())
        return nullptr;
    MenuContext context;
    context.environment = actions.menus;
    context.client = client;
    context.path = path;
    // Everything is captured by value, as the menu outlives this call. Play therefore uses the
    // list as it was when the menu was built, in which the row still names the same episode.
    context.play = [actions, episodes, row] { playFrom(actions, episodes, row); };
    return ItemMenuBuilder::episodeMenu(episodes[row], false, context, parent);
}

} // namespace PodcastEpisodeList

} // namespace tamro
