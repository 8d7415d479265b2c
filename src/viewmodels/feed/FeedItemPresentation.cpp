/*
 * Derives what a card shows from one HomeSectionItem, through free functions that keep no state of
 * their own. Lookups for another kind of item yield null, which becomes false, no URL or a
 * fallback. The helpers build on each other: the image list ends with the video still, placeholder
 * colours fall back to the title's, and the spoken label reuses the subtitle and the explicit
 * mark, so a change to one reaches the others.
 */
#include "FeedItemPresentation.h"

#include "SongThumbnailModel.h"
#include "models/Color.h"
#include "models/MoodCategory.h"
#include "models/Thumbnails.h"
#include "services/images/SongThumbnailSource.h"

#include <QCoreApplication>
#include <QHash>

#include <cmath>

namespace tamro::FeedItemPresentation {

double cellWidth(const HomeSectionItem &item)
{
    return item.isVideoSong() ? wideWidth : squareWidth;
}

QString displaySubtitle(const HomeSectionItem &item)
{
    return item.cardSubtitle().value_or(QString());
}

bool isExplicit(const HomeSectionItem &item)
{
    const Song *song = item.asSong();
    return song && song->isExplicit.value_or(false);
}

std::optional<QUrl> videoFallbackThumbnailURL(const HomeSectionItem &item)
{
    const Song *song = item.asSong();
    if (!song)
        return std::nullopt;
    return videoStillURL(song->videoId, SongThumbnailModel::hosts());
}

QList<QUrl> thumbnailCandidates(const HomeSectionItem &item)
{
    QList<std::optional<QUrl>> ordered;
    const std::optional<QUrl> thumbnail = item.thumbnailURL();
    const std::optional<QUrl> highQuality = thumbnail ? highQualityThumbnailURL(*thumbnail) : std::nullopt;
    // A video song tries the wide still, then the high-quality thumbnail, then the standard still;
    // other items have just the thumbnail. Entries may be empty here, and the loop below drops
    // them.
    if (item.isVideoSong()) {
        if (const Song *song = item.asSong()) {
            // The wide still on the configured image host, like every still.
            std::optional<QUrl> wide = song->wideHighQualityThumbnailURL();
            if (wide) {
                const ArtworkHosts &hosts = SongThumbnailModel::hosts();
                // Host and port are replaced while the path stays, so the same still is requested
                // from the configured server.
                wide->setHost(hosts.imageHost);
                wide->setPort(hosts.port);
            }
            ordered.append(wide);
        }
        ordered.append(highQuality);
        ordered.append(videoFallbackThumbnailURL(item));
    } else {
        ordered.append(highQuality);
    }
    QList<QUrl> unique;
    for (const std::optional<QUrl> &url : ordered) {
        // The first occurrence wins, which keeps the order of preference.
        if (url && url->isValid() && !unique.contains(*url))
            unique.append(*url);
    }
    return unique;
}

Gradient titleGradient(const QString &title)
{
    // Unsigned, so no sign to drop.
    const double first = double(qHash(title) % 360u) / 360.0;
    // The hue must stay within 0 to 1, so the sum wraps: a hash remainder of 342 gives 0.95, then
    // 0.05 instead of 1.05.
    const double second = std::fmod(first + 0.1, 1.0);
    return {QColor::fromHsvF(float(first), 0.6f, 0.5f), QColor::fromHsvF(float(second), 0.7f, 0.35f)};
}

Gradient placeholderGradient(const HomeSectionItem &item)
{
    if (const Playlist *playlist = item.asPlaylist()) {
        if (playlist->description && playlist->description->startsWith(QLatin1Char('#'))) {
            // A description that starts with # but does not parse as a colour falls through to the
            // title gradient.
            if (const std::optional<Color> color = Color::fromHex(*playlist->description)) {
                QColor from = QColor::fromRgbF(float(color->red), float(color->green), float(color->blue),
                                               float(color->alpha));
                QColor to = from;
                to.setAlphaF(from.alphaF() * 0.7f);
                return {from, to};
            }
        }
    }
    return titleGradient(item.title());
}

QString placeholderSymbol(const HomeSectionItem &item)
{
    switch (item.kind()) {
    case HomeSectionItem::Kind::song:
        return item.isVideoSong() ? QStringLiteral("play.rectangle") : QStringLiteral("music.note");
    case HomeSectionItem::Kind::album: return QStringLiteral("square.stack");
    case HomeSectionItem::Kind::playlist: return QStringLiteral("music.note.list");
    case HomeSectionItem::Kind::artist: return QStringLiteral("person.fill");
    }
    return {};
}

QString accessibilityLabel(const HomeSectionItem &item, std::optional<int> rank)
{
    // The title goes in last, so a "%1" inside it is not taken for a placeholder. Untranslated,
    // rank 3, title Blue, subtitle Ann and an explicit song give "Number 3, Blue, Ann, Explicit".
    QString label = rank ? QCoreApplication::translate("FeedItem", "Number %1, %2").arg(*rank).arg(item.title())
                         : item.title();
    const QString subtitle = displaySubtitle(item);
    if (!subtitle.isEmpty())
        label += QStringLiteral(", ") + subtitle;
    if (isExplicit(item))
        label += QStringLiteral(", ") + QCoreApplication::translate("FeedItem", "Explicit");
    return label;
}

bool hasPlaylistPlayAction(const HomeSectionItem &item)
{
    const Playlist *playlist = item.asPlaylist();
    // Either sign marks a category: an endpoint, or an id that parses as one.
    return playlist && !playlist->moodCategoryEndpoint && !MoodCategory::parseId(playlist->id);
}

Playlist albumPlaylist(const Album &album)
{
    Playlist playlist;
    playlist.id = album.id;
    playlist.title = album.title;
    playlist.thumbnailURL = album.thumbnailURL;
    playlist.trackCount = album.trackCount;
    Artist author;
    // The album's whole artist text becomes one author, whose id is built from that same text.
    author.id = Artist::inlineId(album.artistsDisplay(), QStringLiteral("album-artist"));
    author.name = album.artistsDisplay();
    playlist.author = author;
    return playlist;
}

} // namespace tamro::FeedItemPresentation
