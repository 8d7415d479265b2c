#pragma once

#include "async/Task.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace tamro {

class ImageSource;

// Where the video site's stills and storyboards live. Configuration, so tests
// point it at the loopback server.
struct ArtworkHosts
{
    QString imageDomain = QStringLiteral("ytimg.com");
    QString imageHost = QStringLiteral("i.ytimg.com");
    int port = -1;

    // https, the image host, and `path`.
    QUrl imageUrl(const QString &path) const;
};

// The first level of a storyboard descriptor: sheet images, each a grid of
// preview tiles in playback order. Only https URLs on the image domain (or a
// subdomain of it) are kept.
struct StoryboardSheet
{
    QList<QUrl> urls; // at least one, sheet 0 first
    int columns = 0;  // 1...50
    int rows = 0;     // 1...50
    int frameCount = 0; // 1...10000

    static constexpr int maximumSheets = 8;

    static std::optional<StoryboardSheet> parse(const QString &descriptor, const ArtworkHosts &hosts = {});
    static bool isAllowedStoryboardURL(const QUrl &url, const ArtworkHosts &hosts = {});

    friend bool operator==(const StoryboardSheet &, const StoryboardSheet &) = default;
};

// One swatch list (at most 5 colours) per tile in frame order, loading the
// sheets one after another at full size; a tile without vivid pixels repeats
// the last colours. Absent when no tile gave a colour.
Task<std::optional<QList<QList<QColor>>>> loadStoryboardSwatches(StoryboardSheet sheet, ImageSource *source);

// The swatch lists of the tiles of one decoded sheet (an empty list for a
// tile without vivid pixels); `sheetIndex` tells how many frames came before.
QList<QList<QColor>> sheetTileSwatches(const QImage &sheetImage, const StoryboardSheet &sheet, int sheetIndex);

// The three numbered stills of a video, the fallback without a storyboard.
QList<QUrl> storyboardFrameURLs(const std::optional<QString> &videoId, const ArtworkHosts &hosts = {});

} // namespace tamro
