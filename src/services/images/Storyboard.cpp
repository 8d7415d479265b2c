/*
 * Turns a storyboard descriptor into colours for each preview frame. StoryboardSheet::parse checks
 * the text and builds the sheet URLs, loadStoryboardSwatches fetches those images one by one, and
 * sheetTileSwatches cuts each into tiles on a pool thread. ArtworkHosts supplies the host for
 * building still URLs and the domain that sheet URLs are checked against.
 */
#include "services/images/Storyboard.h"

#include "async/BackgroundExecutor.h"
#include "services/images/ColorExtractor.h"
#include "services/images/ImageSource.h"

#include <QThreadPool>

#include <limits>

namespace tamro {

namespace storyboard_detail {

// An optional sign and ASCII digits only, within the 64-bit range.
std::optional<qint64> strictDecimal(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    if (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-'))
        i = 1;
    // A lone sign has no digits and is not a number.
    if (i == text.size())
        return std::nullopt;
    for (qsizetype k = i; k < text.size(); ++k) {
        const char16_t c = text.at(k).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // The scan above leaves only well-formed numbers, so the conversion can fail only on range, as
    // with twenty nines.
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The job captures its own copies of image and sheet, so it does not depend on the caller's
// variables while it runs on the global pool.
Task<QList<QList<QColor>>> tilesInBackground(QImage image, StoryboardSheet sheet, int index)
{
    return runInBackground<QList<QList<QColor>>>(
        [](std::function<void()> job) { QThreadPool::globalInstance()->start(std::move(job)); },
        [image, sheet, index] { return sheetTileSwatches(image, sheet, index); });
}

} // namespace storyboard_detail

QUrl ArtworkHosts::imageUrl(const QString &path) const
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(imageHost);
    // The default of -1 leaves the port out of the URL.
    if (port > 0)
        url.setPort(port);
    url.setPath(path);
    return url;
}

bool StoryboardSheet::isAllowedStoryboardURL(const QUrl &url, const ArtworkHosts &hosts)
{
    const QString scheme = url.scheme().toLower();
    const QString host = url.host().toLower();
    const QString domain = hosts.imageDomain.toLower();
    if (scheme != QLatin1String("https") || host.isEmpty() || domain.isEmpty())
        return false;
    // The added dot makes the match end at a label: "i.ytimg.com" passes for "ytimg.com",
    // "notytimg.com" does not.
    return host == domain || host.endsWith(QLatin1Char('.') + domain);
}

// The part before the first "|" is the URL template and the next one describes the first level in
// fields split by "#". Fields up to index 7 are read, hence the minimum of eight.
std::optional<StoryboardSheet> StoryboardSheet::parse(const QString &descriptor, const ArtworkHosts &hosts)
{
    const QStringList parts = descriptor.split(QLatin1Char('|'));
    if (parts.size() < 2)
        return std::nullopt;
    const QStringList fields = parts.at(1).split(QLatin1Char('#'));
    if (fields.size() < 8)
        return std::nullopt;
    const auto frameCount = storyboard_detail::strictDecimal(fields.at(2));
    const auto columns = storyboard_detail::strictDecimal(fields.at(3));
    const auto rows = storyboard_detail::strictDecimal(fields.at(4));
    // The ranges are tested on the 64-bit values, before narrowing to int. They also keep the
    // divisor below at 1 or more and the product of columns and rows at 2500 or less.
    if (!frameCount || *frameCount < 1 || *frameCount > 10000 || !columns || *columns < 1 || *columns > 50 || !rows
        || *rows < 1 || *rows > 50)
        return std::nullopt;

    StoryboardSheet sheet;
    sheet.columns = int(*columns);
    sheet.rows = int(*rows);
    sheet.frameCount = int(*frameCount);
    const int perSheet = sheet.columns * sheet.rows;
    // Rounds up so that a partly filled last sheet counts: 60 frames in a 5 by 5 grid give (60 +
    // 24) / 25 = 3 sheets. 1000 frames would give 40, cut to 8.
    const int sheets = std::min(maximumSheets, (sheet.frameCount + perSheet - 1) / perSheet);
    const QString &name = fields.at(6);
    const QString &signature = fields.at(7);
    for (int m = 0; m < sheets; ++m) {
        QString text = parts.at(0);
        text.replace(QLatin1String("$L"), QLatin1String("0"));
        text.replace(QLatin1String("$N"), name);
        text += QLatin1String("&sigh=") + signature;
        // Must come after the name and signature are in place, because either may contain "$M"
        // itself: the name "M$M" becomes "M0" for the first sheet and "M1" for the second.
        text.replace(QLatin1String("$M"), QString::number(m));
        // Strict mode refuses malformed text instead of repairing it.
        const QUrl url(text, QUrl::StrictMode);
        if (url.isValid() && isAllowedStoryboardURL(url, hosts))
            sheet.urls.append(url);
    }
    if (sheet.urls.isEmpty())
        return std::nullopt;
    return sheet;
}

QList<QList<QColor>> sheetTileSwatches(const QImage &sheetImage, const StoryboardSheet &sheet, int sheetIndex)
{
    QList<QList<QColor>> tiles;
    // The fields are public, so a sheet that parse did not build could still hold zeros, which the
    // divisions below cannot take.
    if (sheetImage.isNull() || sheet.columns < 1 || sheet.rows < 1)
        return tiles;
    // Whole-number division ignores leftover pixels at the right and bottom edges.
    const int tileWidth = sheetImage.width() / sheet.columns;
    const int tileHeight = sheetImage.height() / sheet.rows;
    if (tileWidth < 1 || tileHeight < 1)
        return tiles;
    const qint64 perSheet = qint64(sheet.columns) * sheet.rows;
    // Frames left from this sheet on. With 60 frames and 25 per sheet, index 2 leaves 10, so the
    // grid's last 15 cells are not read; index 3 gives -15 and an empty result.
    const qint64 remaining = sheet.frameCount - perSheet * sheetIndex;
    if (remaining < 1)
        return tiles;
    const int count = int(std::min(remaining, perSheet));
    for (int k = 0; k < count; ++k) {
        // Tiles run left to right, then down: in 5 columns, tile 7 is in column 2 of row 1,
        // counting from 0.
        const QRect rect(tileWidth * (k % sheet.columns), tileHeight * (k / sheet.columns), tileWidth, tileHeight);
        const QImage tile = sheetImage.copy(rect);
        if (tile.isNull())
            continue;
        tiles.append(ColorExtractor::extractSwatches(tile, 5));
    }
    return tiles;
}

// The source is used again after each suspension, so it must outlive the task; the sheet is held
// by value.
Task<std::optional<QList<QList<QColor>>>> loadStoryboardSwatches(StoryboardSheet sheet, ImageSource *source)
{
    QList<QList<QColor>> frames;
    QList<QColor> current;
    for (int s = 0; s < sheet.urls.size(); ++s) {
        const QImage image = co_await source->image(sheet.urls.at(s), std::nullopt);
        if (image.isNull())
            continue;
        const QList<QList<QColor>> tiles = co_await storyboard_detail::tilesInBackground(image, sheet, s);
        for (const QList<QColor> &swatches : tiles) {
            // The last colours live outside the sheet loop, so they carry over from one sheet to
            // the next.
            if (!swatches.isEmpty())
                current = swatches;
            frames.append(current);
        }
    }
    // Empty lists can stand only at the front, where there was no earlier colour to repeat. Tiles
    // giving none, red, none, blue become none, red, red, blue, and the first is dropped here.
    qsizetype leading = 0;
    while (leading < frames.size() && frames.at(leading).isEmpty())
        ++leading;
    frames.remove(0, leading);
    if (frames.isEmpty())
        co_return std::nullopt;
    co_return frames;
}

// For the id "abc" the paths run from "/vi/abc/1.jpg" to "/vi/abc/3.jpg"; without an id the list
// is empty.
QList<QUrl> storyboardFrameURLs(const std::optional<QString> &videoId, const ArtworkHosts &hosts)
{
    QList<QUrl> urls;
    if (!videoId)
        return urls;
    for (int n = 1; n <= 3; ++n) {
        const QUrl url = hosts.imageUrl(QStringLiteral("/vi/%1/%2.jpg").arg(*videoId).arg(n));
        if (url.isValid())
            urls.append(url);
    }
    return urls;
}

} // namespace tamro
