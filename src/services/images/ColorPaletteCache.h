#pragma once

#include "async/Task.h"
#include "async/BackgroundExecutor.h"
#include "services/images/ColorExtractor.h"

#include <QHash>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tamro {

class ImageSource;

// Palettes per artwork URL and size, at most `maximumPaletteCount`, least
// recently used first out. Its maps live on the main thread; each extraction
// is a task of its own on the thread pool that outlives its requester, and
// concurrent requests for one key share it. A failed load is not stored.
class ColorPaletteCache : public QObject
{
    Q_OBJECT
public:
    ColorPaletteCache(ImageSource *imageSource, int maximumPaletteCount = 200, QObject *parent = nullptr);

    // Over the shared image cache; made on first use on the main thread.
    static ColorPaletteCache *shared();

    static QString cacheKey(const QUrl &url, QSizeF targetSize);

    Task<ColorExtractor::ColorPalette> palette(QUrl url, QSizeF targetSize);

    int countForTesting() const { return int(m_palettes.size()); }
    QStringList recencyForTesting() const { return m_mostRecentlyUsedKeys; }
    bool containsForTesting(const QString &key) const { return m_palettes.contains(key); }

private:
    void markPaletteUsed(const QString &key);
    void evictLeastRecentlyUsedPalettesIfNeeded();

    ImageSource *m_imageSource;
    int m_maximumPaletteCount;
    QHash<QString, ColorExtractor::ColorPalette> m_palettes;
    QStringList m_mostRecentlyUsedKeys; // least recently used first
    QHash<QString, TaskHandle<std::optional<ColorExtractor::ColorPalette>>> m_inFlight;
};

} // namespace tamro
