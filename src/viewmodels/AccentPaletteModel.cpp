/*
 * Loads the palette of an artwork and publishes it to QML. Setting the URL starts loadPalette()
 * through m_task, and both the cached and the default palette end in apply(), which stores the
 * palette before it raises isLoaded.
 */
#include "AccentPaletteModel.h"

#include "services/images/ColorPaletteCache.h"

#include <QPointer>
#include <QTimer>

namespace tamro {

namespace accent_palette {
ColorPaletteCache *g_paletteCache = nullptr;
ColorPaletteCache *paletteCache()
{
    // Looked up at each load, so a replaced cache serves the next one.
    return g_paletteCache ? g_paletteCache : ColorPaletteCache::shared();
}
} // namespace accent_palette

using namespace accent_palette;

AccentPaletteModel::AccentPaletteModel(QObject *parent)
    : QObject(parent)
{
    // The first load starts once QML has set the URL (or left it unset).
    QTimer::singleShot(0, this, [this] {
        // A URL set before this turn of the event loop has already started its load. Otherwise the
        // empty URL is run once, so that isLoaded still turns true.
        if (!m_started)
            setImageUrl(m_imageUrl);
    });
}

void AccentPaletteModel::setPaletteCache(ColorPaletteCache *cache)
{
    g_paletteCache = cache;
}

void AccentPaletteModel::setImageUrl(const QUrl &url)
{
    if (url != m_imageUrl) {
        m_imageUrl = url;
        emit imageUrlChanged();
    }
    m_started = true;
    m_task.start(m_imageUrl, [this](QUrl key) { return loadPalette(std::move(key)); });
}

void AccentPaletteModel::apply(const ColorExtractor::ColorPalette &palette)
{
    const bool changed = !(palette == m_palette);
    m_palette = palette;
    if (changed)
        emit paletteChanged();
    // Raised even when the palette equals the default one and paletteChanged stays silent.
    if (!m_isLoaded) {
        m_isLoaded = true;
        emit isLoadedChanged();
    }
}

Task<void> AccentPaletteModel::loadPalette(QUrl url)
{
    if (url.isEmpty()) {
        apply(ColorExtractor::defaultPalette());
        co_return;
    }
    // The model may be destroyed during the wait, so self is tested before any member is touched.
    QPointer<AccentPaletteModel> self(this);
    const ColorExtractor::ColorPalette palette = co_await paletteCache()->palette(url, QSizeF(64, 64));
    if (!self || isCancelled())
        co_return;
    apply(palette);
}

} // namespace tamro
