#pragma once

// The one table from the symbol names views use ("chevron.left",
// "exclamationmark.triangle.fill") to glyphs of the Material Icons font that
// the build compiles into the resources. An unknown name has no glyph and is
// drawn as nothing. Main thread only.

#include <QObject>
#include <QString>

namespace tamro {

class IconMap : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
public:
    explicit IconMap(QObject *parent = nullptr);

    // The icon font's family: the font is added to the application once, on
    // the first read, rather than loaded by every symbol. Empty (with a
    // warning) when it does not load; symbols then draw nothing.
    static QString fontFamily();
    // The font's code point for a symbol name, or 0 when the name is unknown.
    static char32_t codePoint(QStringView symbolName);
    // The glyph as text, or an empty text (with a debug line) when unknown.
    Q_INVOKABLE static QString glyph(const QString &symbolName);
    // Every mapped name, sorted; for the table's own checks.
    static QStringList names();

    static IconMap *shared();
};

} // namespace tamro
