/*
 * Turns video, channel and playlist records into the maps that cards and rows show, and reads a
 * video record out of a list model. Optional fields stay optional through the text helpers and are
 * flattened at the last step, mostly into a plain value beside a flag saying whether it was there.
 * Reading takes two steps: role ids are first matched by name for a model, then used row by row.
 */
#include "VideoPresentation.h"

#include <QCoreApplication>

#include <algorithm>

namespace tamro::VideoPresentation {

namespace {

const QString separator = QStringLiteral(" \u00B7 ");

// Absent reads as an invalid or null value, or a null string (an empty
// string is present).
std::optional<QString> optionalText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    // A variant can be non-null and still hold a null string, hence the second test.
    const QString text = value.toString();
    if (text.isNull())
        return std::nullopt;
    return text;
}

} // namespace

// Absent parts take no separator with them: views and date give "12K views · 2 days ago", one part
// gives just itself, and none gives nullopt, which becomes a false flag in the maps. An empty
// string counts as present.
std::optional<QString> joined(const QList<std::optional<QString>> &parts)
{
    QStringList present;
    for (const std::optional<QString> &part : parts) {
        if (part)
            present.append(*part);
    }
    if (present.isEmpty())
        return std::nullopt;
    return present.join(separator);
}

std::optional<QString> metaText(const YouTubeVideo &video)
{
    return joined({video.viewCountText, video.publishedText});
}

QString accessibilityText(const YouTubeVideo &video)
{
    // The title leads even when empty; absent fields add no comma.
    QStringList parts{video.title};
    if (video.channelName)
        parts.append(*video.channelName);
    if (const std::optional<QString> meta = metaText(video))
        parts.append(*meta);
    // Only %1 is a placeholder, so 40 reads "Watched 40%".
    if (video.watchedPercent) {
        //: Accessibility label for a partially-watched video card
        parts.append(QCoreApplication::translate("VideoPresentation", "Watched %1%").arg(*video.watchedPercent));
    }
    return parts.join(QStringLiteral(", "));
}

std::optional<QString> badgeText(const YouTubeVideo &video)
{
    // A live video gets the live badge even if it has a length; otherwise a missing length means
    // no badge.
    if (video.isLive) {
        //: Badge on live stream thumbnails
        return QCoreApplication::translate("VideoPresentation", "LIVE");
    }
    return video.lengthText;
}

double watchedFraction(int percent)
{
    // Clamped to the range 0 to 1: 130 gives 1.0 and −5 gives 0.0. Dividing by 100.0 avoids
    // integer division, which would turn 45 into 0.
    return std::clamp(percent, 0, 100) / 100.0;
}

QString watchedLabel(int percent)
{
    //: Accessibility label describing how much of a video has been watched
    return QCoreApplication::translate("VideoPresentation", "Watched %1%").arg(percent);
}

QUrl imageURL(const std::optional<QUrl> &url)
{
    // An address passes only when it is valid, uses https and names a host; a file path, plain
    // http or an absent value becomes an empty QUrl. QUrl stores schemes in lower case, so HTTPS
    // matches too.
    if (!url || !url->isValid() || url->scheme() != QLatin1String("https") || url->host().isEmpty())
        return {};
    return *url;
}

std::optional<QString> channelDetailText(const YouTubeChannel &channel)
{
    return joined({channel.handle, channel.subscriberCountText});
}

QVariantMap videoCard(const YouTubeVideo &video)
{
    // Computed up front because both a flag and a text come from it. The flags matter since
    // value_or() turns an absent field into an empty string, which alone couldn't be told from a
    // present but empty one.
    const std::optional<QString> meta = metaText(video);
    const std::optional<QString> badge = badgeText(video);
    const std::optional<QString> shortDetail = joined({video.channelName, video.viewCountText});
    return {
        {QStringLiteral("videoId"), video.videoId},
        {QStringLiteral("title"), video.title},
        {QStringLiteral("hasChannel"), video.channelName.has_value()},
        {QStringLiteral("channelName"), video.channelName.value_or(QString())},
        {QStringLiteral("hasMeta"), meta.has_value()},
        {QStringLiteral("metaText"), meta.value_or(QString())},
        {QStringLiteral("accessibilityText"), accessibilityText(video)},
        {QStringLiteral("thumbnailURL"), imageURL(video.thumbnailURL)},
        {QStringLiteral("hasBadge"), badge.has_value()},
        {QStringLiteral("badgeText"), badge.value_or(QString())},
        {QStringLiteral("badgeIsLive"), video.isLive},
        {QStringLiteral("hasProgress"), video.watchedPercent.has_value()},
        {QStringLiteral("progressFraction"), video.watchedPercent ? watchedFraction(*video.watchedPercent) : 0.0},
        {QStringLiteral("progressLabel"), video.watchedPercent ? watchedLabel(*video.watchedPercent) : QString()},
        // A short's line: channel and views.
        {QStringLiteral("hasShortDetail"), shortDetail.has_value()},
        {QStringLiteral("shortDetailText"), shortDetail.value_or(QString())},
    };
}

QVariantMap channelRow(const YouTubeChannel &channel)
{
    const std::optional<QString> detail = channelDetailText(channel);
    // Spoken order is name, detail, description; the detail keeps its dot separator inside the
    // comma list.
    QStringList spoken{channel.name};
    if (detail)
        spoken.append(*detail);
    if (channel.descriptionSnippet)
        spoken.append(*channel.descriptionSnippet);
    return {
        {QStringLiteral("channelId"), channel.channelId},
        {QStringLiteral("name"), channel.name},
        {QStringLiteral("hasDetail"), detail.has_value()},
        {QStringLiteral("detailText"), detail.value_or(QString())},
        {QStringLiteral("hasDescription"), channel.descriptionSnippet.has_value()},
        {QStringLiteral("descriptionSnippet"), channel.descriptionSnippet.value_or(QString())},
        {QStringLiteral("thumbnailURL"), imageURL(channel.thumbnailURL)},
        {QStringLiteral("accessibilityText"), spoken.join(QStringLiteral(", "))},
    };
}

QVariantMap playlistCard(const YouTubePlaylist &playlist)
{
    //: Kind label on playlist rows
    const QString kind = QCoreApplication::translate("VideoPresentation", "Playlist");
    QStringList spoken{playlist.title};
    if (playlist.channelName)
        spoken.append(*playlist.channelName);
    // The kind goes between channel and count, as in "Mix, Some Channel, Playlist, 12 videos".
    spoken.append(kind);
    if (playlist.videoCountText)
        spoken.append(*playlist.videoCountText);
    return {
        {QStringLiteral("playlistId"), playlist.playlistId},
        {QStringLiteral("title"), playlist.title},
        {QStringLiteral("hasChannel"), playlist.channelName.has_value()},
        {QStringLiteral("channelName"), playlist.channelName.value_or(QString())},
        {QStringLiteral("hasVideoCount"), playlist.videoCountText.has_value()},
        {QStringLiteral("videoCountText"), playlist.videoCountText.value_or(QString())},
        {QStringLiteral("kindLabel"), kind},
        {QStringLiteral("thumbnailURL"), imageURL(playlist.thumbnailURL)},
        {QStringLiteral("accessibilityText"), spoken.join(QStringLiteral(", "))},
    };
}

// Inverts the model's id-to-name table into one id per field, so that reading rows needs no name
// lookup. A field without a matching role keeps its initial value.
VideoRoles VideoRoles::of(const QAbstractItemModel &model)
{
    VideoRoles roles;
    const QHash<int, QByteArray> names = model.roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        const QByteArray &name = it.value();
        // Points at the member to fill, or is null for a role that no field uses.
        int *slot = name == "videoId"          ? &roles.videoId
                    : name == "title"          ? &roles.title
                    : name == "channelName"    ? &roles.channelName
                    : name == "channelId"      ? &roles.channelId
                    : name == "lengthText"     ? &roles.lengthText
                    : name == "viewCountText"  ? &roles.viewCountText
                    : name == "publishedText"  ? &roles.publishedText
                    : name == "thumbnailURL"   ? &roles.thumbnailURL
                    : name == "isLive"         ? &roles.isLive
                    : name == "isShort"        ? &roles.isShort
                    : name == "watchedPercent" ? &roles.watchedPercent
                                               : nullptr;
        if (slot)
            *slot = it.key();
    }
    return roles;
}

// The ids must come from of() on the same model, since role numbers differ between models.
YouTubeVideo VideoRoles::read(const QAbstractItemModel &model, int row) const
{
    const QModelIndex index = model.index(row, 0);
    // A negative id marks a field the model lacks; it reads as an invalid variant, which ends up
    // as an empty string, an absent optional or false.
    const auto value = [&](int role) { return role < 0 ? QVariant() : model.data(index, role); };
    YouTubeVideo video;
    video.videoId = value(videoId).toString();
    video.title = value(title).toString();
    video.channelName = optionalText(value(channelName));
    video.channelId = optionalText(value(channelId));
    video.lengthText = optionalText(value(lengthText));
    video.viewCountText = optionalText(value(viewCountText));
    video.publishedText = optionalText(value(publishedText));
    // Unlike in the text fields, an empty string here counts as absent, so no QUrl is made from
    // it.
    if (const std::optional<QString> url = optionalText(value(thumbnailURL)); url && !url->isEmpty())
        video.thumbnailURL = QUrl(*url);
    video.isLive = value(isLive).toBool();
    video.isShort = value(isShort).toBool();
    // -1 stands for no progress in the page models' lists.
    if (const QVariant percent = value(watchedPercent); percent.isValid() && !percent.isNull() && percent.toInt() != -1)
        video.watchedPercent = percent.toInt();
    return video;
}

} // namespace tamro::VideoPresentation
