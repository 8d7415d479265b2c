/*
 * Looks an artwork's palette up among the stored ones, then among the extractions already running,
 * and only then starts an extraction, which loads the image and does the colour work on the thread
 * pool. The request that starts an extraction also stores its result, marks it as used and trims
 * the store; requests that join it only read the result. The pool job works on an image alone, so
 * the maps need no lock.
 */
#include "services/images/ColorPaletteCache.h"

#include "services/images/ImageCache.h"

#include <QPointer>
#include <QThreadPool>

namespace tamro {

namespace palette_cache_detail {

Task<ColorExtractor::ColorPalette> extractInBackground(QImage image)
{
    return runInBackground<ColorExtractor::ColorPalette>(
        [](std::function<void()> job) { QThreadPool::globalInstance()->start(std::move(job)); },
        [image] { return ColorExtractor::extractPalette(image); });
}

// Holds the image source, URL and size, not the palette cache.
TaskHandle<std::optional<ColorExtractor::ColorPalette>> spawnExtraction(ImageSource *source, QUrl url, QSizeF size)
{
    return spawn([source, url, size]() -> Task<std::optional<ColorExtractor::ColorPalette>> {
        const QImage image = co_await source->image(url, size);
        // A failed load ends as nullopt and not as the default palette, so that the caller can
        // leave it out of the store and a later request tries again.
        if (image.isNull())
            co_return std::nullopt;
        co_return co_await extractInBackground(image);
    });
}

} // namespace palette_cache_detail

ColorPaletteCache::ColorPaletteCache(ImageSource *imageSource, int maximumPaletteCount, QObject *parent)
    : QObject(parent)
    , m_imageSource(imageSource)
    , m_maximumPaletteCount(maximumPaletteCount)
{
}

ColorPaletteCache *ColorPaletteCache::shared()
{
    static ColorPaletteCache *instance = new ColorPaletteCache(ImageCache::shared());
    return instance;
}

QString ColorPaletteCache::cacheKey(const QUrl &url, QSizeF targetSize)
{
    return ImageCache::memoryKey(url, targetSize);
}

Task<ColorExtractor::ColorPalette> ColorPaletteCache::palette(QUrl url, QSizeF targetSize)
{
    const QString key = cacheKey(url, targetSize);
    if (auto cached = m_palettes.constFind(key); cached != m_palettes.constEnd()) {
        const ColorExtractor::ColorPalette palette = *cached;
        markPaletteUsed(key);
        co_return palette;
    }
    if (auto running = m_inFlight.constFind(key); running != m_inFlight.constEnd()) {
        // The handle is copied out because the map entry may be erased during the wait, which
        // would leave the iterator dangling.
        const auto handle = *running;
        const std::optional<ColorExtractor::ColorPalette> result = co_await handle;
        co_return result.value_or(ColorExtractor::defaultPalette());
    }
    const auto handle = palette_cache_detail::spawnExtraction(m_imageSource, url, targetSize);
    m_inFlight.insert(key, handle);
    // The cache may be destroyed during the wait; the result is then still returned, but no member
    // is touched.
    QPointer<ColorPaletteCache> self(this);
    const std::optional<ColorExtractor::ColorPalette> result = co_await handle;
    if (!self)
        co_return result.value_or(ColorExtractor::defaultPalette());
    if (auto entry = m_inFlight.constFind(key); entry != m_inFlight.constEnd() && *entry == handle)
        m_inFlight.erase(entry);
    if (!result)
        co_return ColorExtractor::defaultPalette();
    m_palettes.insert(key, *result);
    markPaletteUsed(key);
    evictLeastRecentlyUsedPalettesIfNeeded();
    co_return *result;
}

void ColorPaletteCache::markPaletteUsed(const QString &key)
{
    // Removing the key first keeps it in the list once, so the front is the least recently used.
    m_mostRecentlyUsedKeys.removeAll(key);
    m_mostRecentlyUsedKeys.append(key);
}

void ColorPaletteCache::evictLeastRecentlyUsedPalettesIfNeeded()
{
    // With a limit of 200, the 201st palette drops the front key. A negative limit would keep the
    // condition true for an empty map, and the check for an empty list ends the loop then.
    while (m_palettes.size() > m_maximumPaletteCount) {
        if (m_mostRecentlyUsedKeys.isEmpty())
            return;
        m_palettes.remove(m_mostRecentlyUsedKeys.takeFirst());
    }
}

} // namespace tamro
