#pragma once

// The colours of the gradient behind detail pages, from the palette of their
// artwork at 64 x 64. Starts on the default palette, so a page never waits
// for its background; the first palette to arrive comes with `isLoaded`.
// The load is keyed by the URL: a new URL cancels the old load, whose result
// is then dropped.

#include "async/KeyedTask.h"
#include "services/images/ColorExtractor.h"

#include <QColor>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class ColorPaletteCache;

class AccentPaletteModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl imageUrl READ imageUrl WRITE setImageUrl NOTIFY imageUrlChanged)
    Q_PROPERTY(QColor primary READ primary NOTIFY paletteChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY paletteChanged)
    Q_PROPERTY(QColor lightTint READ lightTint NOTIFY paletteChanged)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY isLoadedChanged)

public:
    explicit AccentPaletteModel(QObject *parent = nullptr);

    // Where palettes come from: the shared palette cache unless set.
    static void setPaletteCache(ColorPaletteCache *cache);

    QUrl imageUrl() const { return m_imageUrl; }
    void setImageUrl(const QUrl &url);
    QColor primary() const { return m_palette.primary; }
    QColor secondary() const { return m_palette.secondary; }
    QColor lightTint() const { return m_palette.lightTint; }
    bool isLoaded() const { return m_isLoaded; }

signals:
    void imageUrlChanged();
    void paletteChanged();
    void isLoadedChanged();

private:
    Task<void> loadPalette(QUrl url);
    void apply(const ColorExtractor::ColorPalette &palette);

    QUrl m_imageUrl;
    ColorExtractor::ColorPalette m_palette = ColorExtractor::defaultPalette();
    bool m_isLoaded = false;
    bool m_started = false;
    KeyedTask<QUrl> m_task;
};

} // namespace tamro
