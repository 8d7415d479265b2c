/*
 * Serves videos, channels and home rails to views as flat list models, with optional fields turned
 * into plain strings or -1. New data comes in through the setters, which compare it with the held
 * list and announce the smallest change they handle: nothing, inserted rows, or a reset. The rails
 * model nests the video model: each row owns one, and replacing the sections passes each rail's
 * videos to its own model. Reads go through data() by role or get() by row, and both answer
 * out-of-range rows with an empty value.
 */
#include "YouTubeListModels.h"
#include "platform/localization/FollowLanguage.h"

#include <QSet>

#include <algorithm>

namespace tamro {

namespace {

// An absent text becomes a null QString, so a text role yields a string for every row, with or
// without a value.
QString textOf(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

QString urlOf(const std::optional<QUrl> &url)
{
    return url ? url->toString() : QString();
}

} // namespace

YouTubeVideoListModel::YouTubeVideoListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int YouTubeVideoListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent reports zero rows; otherwise a view that asks
    // about a row would see the whole list again beneath it.
    return parent.isValid() ? 0 : int(m_videos.size());
}

QVariant YouTubeVideoListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_videos.size())
        return {};
    const YouTubeVideo &video = m_videos.at(index.row());
    switch (role) {
    case VideoIdRole:
        return video.videoId;
    case Qt::DisplayRole:
    case TitleRole:
        return video.title;
    case ChannelNameRole:
        return textOf(video.channelName);
    case ChannelIdRole:
        return textOf(video.channelId);
    case LengthTextRole:
        return textOf(video.lengthText);
    case ViewCountTextRole:
        return textOf(video.viewCountText);
    case PublishedTextRole:
        return textOf(video.publishedText);
    case ThumbnailURLRole:
        return urlOf(video.thumbnailURL);
    case IsLiveRole:
        return video.isLive;
    case IsShortRole:
        return video.isShort;
    case WatchedPercentRole:
        // -1 keeps "no progress known" apart from a real 0 percent.
        return video.watchedPercent.value_or(-1);
    default:
        return {};
    }
}

QHash<int, QByteArray> YouTubeVideoListModel::roleNames() const
{
    return {
        {VideoIdRole, "videoId"},
        {TitleRole, "title"},
        {ChannelNameRole, "channelName"},
        {ChannelIdRole, "channelId"},
        {LengthTextRole, "lengthText"},
        {ViewCountTextRole, "viewCountText"},
        {PublishedTextRole, "publishedText"},
        {ThumbnailURLRole, "thumbnailURL"},
        {IsLiveRole, "isLive"},
        {IsShortRole, "isShort"},
        {WatchedPercentRole, "watchedPercent"},
    };
}

void YouTubeVideoListModel::setVideos(const QList<YouTubeVideo> &videos)
{
    if (videos == m_videos)
        return;
    const qsizetype held = m_videos.size();
    // The size test must come before std::equal, which reads as many items from the new list as
    // are held. With [a, b] held and [a, b, c, d] given, mid(2) appends c and d as rows 2 and 3.
    // Whole videos are compared, so one changed field in a held video leads to the reset below, as
    // does a first fill.
    if (held > 0 && videos.size() > held && std::equal(m_videos.cbegin(), m_videos.cend(), videos.cbegin())) {
        append(videos.mid(held));
        return;
    }
    beginResetModel();
    m_videos = videos;
    endResetModel();
    // Emitted after a reset even when the new list has the same length.
    emit countChanged();
}

void YouTubeVideoListModel::append(const QList<YouTubeVideo> &videos)
{
    // An empty list would give an insert range whose last row lies before its first, which
    // beginInsertRows does not accept.
    if (videos.isEmpty())
        return;
    const int first = int(m_videos.size());
    // The last row is inclusive: 20 held and 10 new give rows 20 to 29.
    beginInsertRows({}, first, first + int(videos.size()) - 1);
    m_videos.append(videos);
    endInsertRows();
    emit countChanged();
}

qsizetype YouTubeVideoListModel::appendUnseen(const QList<YouTubeVideo> &videos)
{
    // Holds only the ids of rows present before the call and isn't added to below. With a and b
    // held, a page of b, c, c appends both c's and returns 2.
    QSet<QString> shown;
    for (const YouTubeVideo &video : m_videos)
        shown.insert(video.videoId);
    QList<YouTubeVideo> fresh;
    for (const YouTubeVideo &video : videos) {
        if (!shown.contains(video.videoId))
            fresh.append(video);
    }
    // With nothing fresh this emits no signal, and the return value is 0.
    append(fresh);
    return fresh.size();
}

// The keys repeat the names in roleNames(), so QML reads a map and a delegate alike; a new role
// needs adding in both places and in data().
QVariantMap YouTubeVideoListModel::toMap(const YouTubeVideo &video)
{
    return {
        {QStringLiteral("videoId"), video.videoId},
        {QStringLiteral("title"), video.title},
        {QStringLiteral("channelName"), textOf(video.channelName)},
        {QStringLiteral("channelId"), textOf(video.channelId)},
        {QStringLiteral("lengthText"), textOf(video.lengthText)},
        {QStringLiteral("viewCountText"), textOf(video.viewCountText)},
        {QStringLiteral("publishedText"), textOf(video.publishedText)},
        {QStringLiteral("thumbnailURL"), urlOf(video.thumbnailURL)},
        {QStringLiteral("isLive"), video.isLive},
        {QStringLiteral("isShort"), video.isShort},
        {QStringLiteral("watchedPercent"), video.watchedPercent.value_or(-1)},
    };
}

QVariantMap YouTubeVideoListModel::get(int row) const
{
    if (row < 0 || row >= m_videos.size())
        return {};
    return toMap(m_videos.at(row));
}

int YouTubeVideoListModel::indexOf(const QString &videoId) const
{
    // A linear scan that stops at the first match, so an id held twice gives its lowest row.
    for (qsizetype i = 0; i < m_videos.size(); ++i) {
        if (m_videos.at(i).videoId == videoId)
            return int(i);
    }
    return -1;
}

YouTubeChannelListModel::YouTubeChannelListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int YouTubeChannelListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_channels.size());
}

QVariant YouTubeChannelListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_channels.size())
        return {};
    const YouTubeChannel &channel = m_channels.at(index.row());
    switch (role) {
    case ChannelIdRole:
        return channel.channelId;
    case Qt::DisplayRole:
    case NameRole:
        return channel.name;
    case HandleRole:
        return textOf(channel.handle);
    case SubscriberCountTextRole:
        return textOf(channel.subscriberCountText);
    case DescriptionSnippetRole:
        return textOf(channel.descriptionSnippet);
    case ThumbnailURLRole:
        return urlOf(channel.thumbnailURL);
    default:
        return {};
    }
}

QHash<int, QByteArray> YouTubeChannelListModel::roleNames() const
{
    return {
        {ChannelIdRole, "channelId"},
        {NameRole, "name"},
        {HandleRole, "handle"},
        {SubscriberCountTextRole, "subscriberCountText"},
        {DescriptionSnippetRole, "descriptionSnippet"},
        {ThumbnailURLRole, "thumbnailURL"},
    };
}

void YouTubeChannelListModel::setChannels(const QList<YouTubeChannel> &channels)
{
    // Unlike the video model there is no append path: a list that differs in any way resets every
    // row.
    if (channels == m_channels)
        return;
    beginResetModel();
    m_channels = channels;
    endResetModel();
    emit countChanged();
}

QVariantMap YouTubeChannelListModel::get(int row) const
{
    if (row < 0 || row >= m_channels.size())
        return {};
    const YouTubeChannel &channel = m_channels.at(row);
    return {
        {QStringLiteral("channelId"), channel.channelId},
        {QStringLiteral("name"), channel.name},
        {QStringLiteral("handle"), textOf(channel.handle)},
        {QStringLiteral("subscriberCountText"), textOf(channel.subscriberCountText)},
        {QStringLiteral("descriptionSnippet"), textOf(channel.descriptionSnippet)},
        {QStringLiteral("thumbnailURL"), urlOf(channel.thumbnailURL)},
    };
}

YouTubeHomeSectionsModel::YouTubeHomeSectionsModel(QObject *parent)
    : QAbstractListModel(parent)
{
    followLanguageInCells(this);
}

QString YouTubeHomeSectionsModel::continueWatchingTitle()
{
    //: YouTube home rail of partially-watched videos
    return tr("Continue Watching");
}

// Destroying m_rows deletes the rails' video models before the QObject base deletes its children.
// Each model leaves its parent's child list as it dies, so none is deleted twice.
YouTubeHomeSectionsModel::~YouTubeHomeSectionsModel() = default;

int YouTubeHomeSectionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString YouTubeHomeSectionsModel::kindName(YouTubeHomeSection::Kind kind)
{
    switch (kind) {
    case YouTubeHomeSection::Kind::continueWatching:
        return QStringLiteral("continueWatching");
    case YouTubeHomeSection::Kind::topic:
        return QStringLiteral("topic");
    case YouTubeHomeSection::Kind::shelf:
        // Shelf leaves the switch for the return below, which also gives a value outside the enum
        // a name.
        break;
    }
    return QStringLiteral("shelf");
}

QVariant YouTubeHomeSectionsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= int(m_rows.size()))
        return {};
    const Row &row = m_rows[size_t(index.row())];
    switch (role) {
    case SectionIdRole:
        return row.id;
    case Qt::DisplayRole:
    case TitleRole:
        // The rail's title is ours, read in the language of the moment.
        return row.kind == YouTubeHomeSection::Kind::continueWatching ? continueWatchingTitle() : row.title;
    case KindRole:
        return kindName(row.kind);
    case VideosRole:
        // A plain pointer is handed out while the row keeps ownership, so it is valid only until
        // that rail is removed.
        return QVariant::fromValue(row.videos.get());
    default:
        return {};
    }
}

QHash<int, QByteArray> YouTubeHomeSectionsModel::roleNames() const
{
    return {{SectionIdRole, "sectionId"}, {TitleRole, "title"}, {KindRole, "kind"}, {VideosRole, "videos"}};
}

QList<YouTubeHomeSection> YouTubeHomeSectionsModel::sections() const
{
    QList<YouTubeHomeSection> all;
    all.reserve(qsizetype(m_rows.size()));
    // Copies the stored title, not the translated one that data() gives for the continue-watching
    // rail.
    for (const Row &row : m_rows)
        all.append(YouTubeHomeSection{row.id, row.title, row.videos->videos(), row.kind});
    return all;
}

// Turns the rows into the given sections in steps, so rails that stay keep their models. From A,
// B, C to C, A, D: the first pass removes B, then C moves from row 1 to 0, A is already in place
// and D is inserted at 2. The count is 3 before and after, so countChanged stays silent. Rails are
// matched by id, which is expected to be unique within the list.
void YouTubeHomeSectionsModel::setSections(const QList<YouTubeHomeSection> &sections)
{
    const int before = count();
    QSet<QString> wanted;
    for (const YouTubeHomeSection &section : sections)
        wanted.insert(section.id);
    // Rails that went, last first so the rows before stay put.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (wanted.contains(m_rows[size_t(i)].id))
            continue;
        beginRemoveRows({}, i, i);
        // Erasing the row also deletes its videos model.
        m_rows.erase(m_rows.begin() + i);
        endRemoveRows();
    }
    // Then each wanted rail into its place: kept, moved up, or inserted.
    for (int i = 0; i < sections.size(); ++i) {
        const YouTubeHomeSection &section = sections.at(i);
        int at = -1;
        // Rows before i are already settled, so the search starts at i and a match is never above
        // its target.
        for (int j = i; j < int(m_rows.size()); ++j) {
            if (m_rows[size_t(j)].id == section.id) {
                at = j;
                break;
            }
        }
        if (at < 0) {
            beginInsertRows({}, i, i);
            Row row{section.id, section.title, section.kind, std::make_unique<YouTubeVideoListModel>(this)};
            // Filled before endInsertRows, so a view that learns of the rail finds its videos
            // there.
            row.videos->setVideos(section.videos);
            m_rows.insert(m_rows.begin() + i, std::move(row));
            endInsertRows();
            continue;
        }
        if (at != i) {
            // The destination is the row to insert before. As at is greater than i here, i is
            // passed as it stands, without the extra one a downward move needs.
            beginMoveRows({}, at, at, {}, i);
            // Moving the Row carries its unique_ptr along, so pointers to the videos model from
            // data() or videosAt() stay valid.
            Row row = std::move(m_rows[size_t(at)]);
            m_rows.erase(m_rows.begin() + at);
            m_rows.insert(m_rows.begin() + i, std::move(row));
            endMoveRows();
        }
        Row &row = m_rows[size_t(i)];
        if (row.title != section.title || row.kind != section.kind) {
            row.title = section.title;
            row.kind = section.kind;
            // VideosRole is left out because the row keeps the same model object, which signals
            // its own changes in the call below.
            emit dataChanged(index(i), index(i), {TitleRole, KindRole});
        }
        row.videos->setVideos(section.videos);
    }
    // Compared once at the end, so an insert balanced by a removal emits nothing.
    if (count() != before)
        emit countChanged();
}

YouTubeVideoListModel *YouTubeHomeSectionsModel::videosAt(int row) const
{
    return row >= 0 && row < count() ? m_rows[size_t(row)].videos.get() : nullptr;
}

QString YouTubeHomeSectionsModel::sectionIdAt(int row) const
{
    return row >= 0 && row < count() ? m_rows[size_t(row)].id : QString();
}

QString YouTubeHomeSectionsModel::titleAt(int row) const
{
    // Goes through data() rather than row.title, so the continue-watching rail gets its translated
    // title.
    return row >= 0 && row < count() ? data(index(row), TitleRole).toString() : QString();
}

} // namespace tamro
