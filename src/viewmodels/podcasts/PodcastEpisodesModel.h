#pragma once

// The episode rows of the show page and the All Episodes page, with what
// each row shows, and what both pages do with their episodes: play them all
// as the queue from a row, and build a row's menu.

#include "NavigationPath.h"
#include "models/Podcast.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tamro {

class ContextMenuModel;
class ItemMenuEnvironment;

class PodcastEpisodesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the podcast pages")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        EpisodeIdRole = Qt::UserRole + 1,
        TitleRole,
        DescriptionRole,
        ThumbnailRole,
        DurationRole,
        PublishedDateRole,
        IsPlayedRole,
        ProgressRole,
        ShowsProgressRole,
    };

    // At most `limit` rows are shown (none: all).
    explicit PodcastEpisodesModel(int limit = -1, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // An equal list touches nothing; a list that only grew at its end
    // inserts the new rows in one step; any other replaces all.
    void setEpisodes(const QList<PodcastEpisode> &episodes);

signals:
    void countChanged();

private:
    int m_limit;
    QList<PodcastEpisode> m_rows;
};

// What a page of episodes plays and opens its menus with.
struct PodcastEpisodeActions
{
    // The whole list as the queue, from an index.
    std::function<void(QList<Song>, int)> playQueue;
    // What the item menus read and call; none: no menus.
    ItemMenuEnvironment *menus = nullptr;
};

namespace PodcastEpisodeList {

// Every episode as its playback song, in list order.
QList<Song> queueSongs(const QList<PodcastEpisode> &episodes);
// Plays all of `episodes` from `index`; an empty list plays nothing.
void playFrom(const PodcastEpisodeActions &actions, const QList<PodcastEpisode> &episodes, int index);
// The row's episode menu, without "View Podcast"; its Play plays the list
// from that row. Null without menus or for a row out of range.
ContextMenuModel *rowMenu(const PodcastEpisodeActions &actions, YTMusicClientProtocol *client,
                          NavigationPath *path, const QList<PodcastEpisode> &episodes, int row, QObject *parent);

} // namespace PodcastEpisodeList

} // namespace tamro
