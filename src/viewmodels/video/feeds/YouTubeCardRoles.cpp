/*
 * Turns a video, playlist or channel into the value a list row shows under a role number, and
 * gives the names those roles have in QML. Each value function answers the roles its kind of item
 * carries and returns an invalid QVariant for the others, so rows of mixed kinds can share one
 * role enum. Nothing is stored: every call reads the item it is handed.
 */
#include "YouTubeCardRoles.h"

#include "VideoPresentation.h"

namespace tamro {

namespace {

// An absent text becomes an empty string rather than an invalid QVariant, which QML would see as
// undefined and refuse to assign to a string property.
QString cardText(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

QUrl cardURL(const std::optional<QUrl> &value)
{
    return value.value_or(QUrl());
}

// The switch has no default, so a compiler can warn when a new role gets no name; a number outside
// the enum ends in the empty name below.
QByteArray cardRoleName(YouTubeCardRoles::Role role)
{
    switch (role) {
    case YouTubeCardRoles::KindRole:
        return "kind";
    case YouTubeCardRoles::ItemIdRole:
        return "itemId";
    case YouTubeCardRoles::TitleRole:
        return "title";
    case YouTubeCardRoles::ThumbnailRole:
        return "thumbnailURL";
    case YouTubeCardRoles::ChannelNameRole:
        return "channelName";
    case YouTubeCardRoles::ChannelIdRole:
        return "channelId";
    case YouTubeCardRoles::ViewCountRole:
        return "viewCountText";
    case YouTubeCardRoles::PublishedRole:
        return "publishedText";
    case YouTubeCardRoles::LengthRole:
        return "lengthText";
    case YouTubeCardRoles::IsLiveRole:
        return "isLive";
    case YouTubeCardRoles::IsShortRole:
        return "isShort";
    case YouTubeCardRoles::WatchedPercentRole:
        return "watchedPercent";
    case YouTubeCardRoles::HandleRole:
        return "handle";
    case YouTubeCardRoles::SubscriberCountRole:
        return "subscriberCountText";
    case YouTubeCardRoles::DescriptionRole:
        return "descriptionSnippet";
    case YouTubeCardRoles::VideoCountRole:
        return "videoCountText";
    case YouTubeCardRoles::FirstVideoIdRole:
        return "firstVideoId";
    case YouTubeCardRoles::CardRole:
        return "card";
    }
    return {};
}

} // namespace

// KindRole falls to the default here and in the two functions below: an item does not know its
// row's kind, so a model with mixed rows has to answer that role itself.
QVariant YouTubeCardRoles::videoValue(const YouTubeVideo &video, int role)
{
    switch (role) {
    case CardRole:
        return VideoPresentation::videoCard(video);
    case ItemIdRole:
        return video.videoId;
    case TitleRole:
        return video.title;
    case ThumbnailRole:
        return cardURL(video.thumbnailURL);
    case ChannelNameRole:
        return cardText(video.channelName);
    case ChannelIdRole:
        return cardText(video.channelId);
    case ViewCountRole:
        return cardText(video.viewCountText);
    case PublishedRole:
        return cardText(video.publishedText);
    case LengthRole:
        return cardText(video.lengthText);
    case IsLiveRole:
        return video.isLive;
    case IsShortRole:
        return video.isShort;
    case WatchedPercentRole:
        // A missing percentage stays invalid instead of turning into 0, so a view can tell "no
        // progress known" from a stored 0.
        return video.watchedPercent ? QVariant(*video.watchedPercent) : QVariant();
    default:
        return {};
    }
}

QVariant YouTubeCardRoles::playlistValue(const YouTubePlaylist &playlist, int role)
{
    switch (role) {
    case CardRole:
        return VideoPresentation::playlistCard(playlist);
    case ItemIdRole:
        return playlist.playlistId;
    case TitleRole:
        return playlist.title;
    case ThumbnailRole:
        return cardURL(playlist.thumbnailURL);
    case ChannelNameRole:
        return cardText(playlist.channelName);
    case VideoCountRole:
        return cardText(playlist.videoCountText);
    case FirstVideoIdRole:
        return cardText(playlist.firstVideoId);
    default:
        return {};
    }
}

QVariant YouTubeCardRoles::channelValue(const YouTubeChannel &channel, int role)
{
    switch (role) {
    case CardRole:
        return VideoPresentation::channelRow(channel);
    // A channel row is its own channel, so both roles give the same id and a view can open the
    // channel from either.
    case ItemIdRole:
    case ChannelIdRole:
        return channel.channelId;
    case TitleRole:
        return channel.name;
    case ThumbnailRole:
        return cardURL(channel.thumbnailURL);
    case HandleRole:
        return cardText(channel.handle);
    case SubscriberCountRole:
        return cardText(channel.subscriberCountText);
    case DescriptionRole:
        return cardText(channel.descriptionSnippet);
    default:
        return {};
    }
}

// Only the roles listed here can be read by name in QML. For example {ItemIdRole, TitleRole} gives
// Qt::UserRole + 2 as "itemId" and Qt::UserRole + 3 as "title".
QHash<int, QByteArray> YouTubeCardRoles::namesOf(std::initializer_list<Role> roles)
{
    QHash<int, QByteArray> names;
    for (const Role role : roles)
        names.insert(role, cardRoleName(role));
    return names;
}

} // namespace tamro
