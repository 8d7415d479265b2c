#pragma once

// What the video cards and list rows show, made from one item: the joined
// detail lines, the live or length badge, the watched bar and the
// accessible names. Views bind these texts and decide nothing themselves.
// Each item also comes as one map, the `card` role of the feeds' lists.

#include "models/video/YouTubeItems.h"

#include <QAbstractItemModel>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace tamro::VideoPresentation {

// The present texts in order, joined with " · "; an empty text counts as
// present; none when none is present.
std::optional<QString> joined(const QList<std::optional<QString>> &parts);

// View count and age.
std::optional<QString> metaText(const YouTubeVideo &video);
// Title, channel, meta and the watched share, joined with ", ".
QString accessibilityText(const YouTubeVideo &video);

// "LIVE" for a live video, else its length; none without either.
std::optional<QString> badgeText(const YouTubeVideo &video);
// The bar's filled share: the percentage within 0…100, over 100.
double watchedFraction(int percent);
// "Watched 150%": the percentage as stored.
QString watchedLabel(int percent);

// Only https images load; anything else stays the placeholder.
QUrl imageURL(const std::optional<QUrl> &url);

// Handle and subscriber count.
std::optional<QString> channelDetailText(const YouTubeChannel &channel);

// One card's or row's values, by the keys the views read.
QVariantMap videoCard(const YouTubeVideo &video);
QVariantMap channelRow(const YouTubeChannel &channel);
QVariantMap playlistCard(const YouTubePlaylist &playlist);

// A video read back from a list model's roles named as its fields
// ("videoId", "title", "channelName", …); absent roles, null texts, an
// empty thumbnail and a watched percentage of -1 read as absent. The role
// numbers are looked up once per model.
struct VideoRoles
{
    int videoId = -1, title = -1, channelName = -1, channelId = -1, lengthText = -1, viewCountText = -1,
        publishedText = -1, thumbnailURL = -1, isLive = -1, isShort = -1, watchedPercent = -1;

    static VideoRoles of(const QAbstractItemModel &model);
    YouTubeVideo read(const QAbstractItemModel &model, int row) const;
};

} // namespace tamro::VideoPresentation
