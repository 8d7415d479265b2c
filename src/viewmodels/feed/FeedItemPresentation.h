#pragma once

// What a feed card and a shelf cell both derive from one item: size, texts,
// image candidates, placeholder colours and the direct play action.

#include "models/HomeSection.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace tamro::FeedItemPresentation {

inline constexpr double wideWidth = 284;
inline constexpr double squareWidth = 160;
inline constexpr double artworkHeight = 160;
inline constexpr double cellHeight = 220;

// Video songs are wide tiles.
double cellWidth(const HomeSectionItem &item);
// The subtitle as shown; empty when the item has none.
QString displaySubtitle(const HomeSectionItem &item);
bool isExplicit(const HomeSectionItem &item);
// Image sources in order of preference, without repeats.
QList<QUrl> thumbnailCandidates(const HomeSectionItem &item);
// The video's standard still, for songs only.
std::optional<QUrl> videoFallbackThumbnailURL(const HomeSectionItem &item);

struct Gradient
{
    QColor from;
    QColor to;
    friend bool operator==(const Gradient &, const Gradient &) = default;
};
Gradient placeholderGradient(const HomeSectionItem &item);
Gradient titleGradient(const QString &title);
// The symbol name of the placeholder's icon.
QString placeholderSymbol(const HomeSectionItem &item);

// The accessible name: rank, title, subtitle and the explicit mark.
QString accessibilityLabel(const HomeSectionItem &item, std::optional<int> rank);

// A real playlist can be played directly; a mood or genre category cannot.
bool hasPlaylistPlayAction(const HomeSectionItem &item);
// The playlist form an album page opens with.
Playlist albumPlaylist(const Album &album);

} // namespace tamro::FeedItemPresentation
