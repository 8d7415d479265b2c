/*
 * Turns symbol names into characters of an icon font through a constant table compiled into the
 * program. A glyph lookup goes through the code point lookup, a binary search of that table, and
 * wraps the number it finds in a string. The text shows as the icon only when drawn in the family
 * fontFamily() returns. Neither side calls the other, so names resolve whether or not the font has
 * loaded. The state kept at run time is two function-local statics, the family name and the shared
 * instance, each made on first use.
 */
#include "platform/symbols/IconMap.h"

#include "async/DiagnosticsLogger.h"

#include <QCoreApplication>
#include <QFontDatabase>

#include <algorithm>
#include <array>
#include <string_view>

namespace tamro {

namespace {

struct Entry
{
    std::string_view name;
    // Never 0 in a row: codePoint() returns 0 for a name it does not find, so glyph() would take
    // such a row for an unknown symbol.
    char32_t codePoint;
};

// Sorted by name for the binary search. Fill variants map to the same glyph
// as their outline where the font has only one.
constexpr std::array kTable = std::to_array<Entry>({
    {"airplayaudio", 0xe055},
    {"airplayvideo", 0xe307},
    {"arrow.clockwise", 0xe5d5},
    {"arrow.down.circle", 0xf090},
    {"arrow.down.right.and.arrow.up.left", 0xe5d1},
    {"arrow.down.to.line", 0xe258},
    {"arrow.triangle.merge", 0xe0b3},
    {"arrow.up.left", 0xf1e2},
    {"arrow.up.left.and.arrow.down.right", 0xe5d0},
    {"arrow.up.right", 0xf1e1},
    {"arrow.up.right.square", 0xe89e},
    {"arrow.up.to.line", 0xe25a},
    {"arrow.uturn.backward", 0xe166},
    {"arrow.uturn.forward", 0xe15a},
    {"backward.fill", 0xe045},
    {"books.vertical", 0xea19},
    {"captions.bubble", 0xe01c},
    {"captions.bubble.fill", 0xe01c},
    {"chart.line.uptrend.xyaxis", 0xe8e5},
    {"checkmark", 0xe5ca},
    {"checkmark.circle.fill", 0xe86c},
    {"chevron.down", 0xe5cf},
    {"chevron.left", 0xe5cb},
    {"chevron.right", 0xe5cc},
    {"chevron.up", 0xe5ce},
    {"chevron.up.chevron.down", 0xe5d7},
    {"clock", 0xe8b5},
    {"clock.arrow.circlepath", 0xe889},
    {"clock.fill", 0xe924},
    {"command", 0xeae7},
    {"desktopcomputer.trianglebadge.exclamationmark", 0xe99d},
    {"dot.radiowaves.left.and.right", 0xe03e},
    {"ellipsis", 0xe5d3},
    {"envelope", 0xe158},
    {"exclamationmark.triangle", 0xe002},
    {"exclamationmark.triangle.fill", 0xe002},
    {"forward.fill", 0xe044},
    {"gearshape", 0xe8b8},
    {"gearshape.circle", 0xe8b8},
    {"globe", 0xe80b},
    {"gobackward.30", 0xe05a},
    {"goforward.30", 0xe057},
    // The font has no guitar: another instrument.
    {"guitars", 0xe521},
    {"hand.thumbsdown", 0xe8db},
    {"hand.thumbsdown.fill", 0xe8db},
    {"hand.thumbsup", 0xe8dc},
    {"hand.thumbsup.fill", 0xe8dc},
    {"heart", 0xe87d},
    {"heart.circle.fill", 0xe87d},
    {"heart.fill", 0xe87d},
    {"heart.slash", 0xeac2},
    {"hourglass", 0xe88b},
    {"house", 0xe88a},
    {"info.circle", 0xe88e},
    {"info.circle.fill", 0xe88e},
    {"keyboard.fill", 0xe312},
    {"link", 0xe157},
    {"list.and.film", 0xe04a},
    {"list.bullet", 0xe03d},
    {"list.number", 0xe242},
    {"lock.shield", 0xe32a},
    {"macwindow", 0xe069},
    {"magnifyingglass", 0xe8b6},
    {"mic.badge.plus", 0xe02a},
    {"mic.fill", 0xe029},
    {"minus", 0xe15b},
    {"minus.circle", 0xe15c},
    {"minus.circle.fill", 0xe15c},
    {"music.note", 0xe405},
    {"music.note.list", 0xe030},
    {"paperplane.fill", 0xe163},
    {"pause.circle", 0xe036},
    {"pause.fill", 0xe034},
    {"person", 0xe7fd},
    {"person.crop.circle", 0xe853},
    {"person.crop.circle.badge.checkmark", 0xe174},
    {"person.crop.circle.badge.exclamationmark", 0xe853},
    {"person.fill", 0xe7fd},
    {"pin", 0xf10d},
    {"pin.fill", 0xf10d},
    {"pip", 0xe8aa},
    {"pip.enter", 0xe911},
    {"pip.exit", 0xe8aa},
    {"play.circle", 0xe039},
    {"play.circle.fill", 0xe038},
    {"play.fill", 0xe037},
    {"play.rectangle", 0xe63a},
    {"play.rectangle.fill", 0xe63a},
    {"plus", 0xe145},
    {"plus.circle", 0xe147},
    {"plus.rectangle.on.rectangle", 0xe02e},
    {"power.circle", 0xe8ac},
    {"puzzlepiece.extension", 0xe87b},
    {"puzzlepiece.extension.fill", 0xe87b},
    {"quote.bubble", 0xec0b},
    {"quote.bubble.fill", 0xec0b},
    {"radio", 0xe03e},
    {"rectangle.grid.2x2.fill", 0xe9b0},
    {"rectangle.inset.bottomright.filled", 0xe06b},
    {"rectangle.portrait.and.arrow.right", 0xe9ba},
    {"rectangle.portrait.on.rectangle.portrait.angled", 0xe41b},
    {"rectangle.stack.badge.play", 0xe064},
    {"repeat", 0xe040},
    {"repeat.1", 0xe041},
    {"safari", 0xe89d},
    {"shuffle", 0xe043},
    {"sidebar.left", 0xf114},
    {"sparkles", 0xe65f},
    {"sparkles.rectangle.stack.fill", 0xe661},
    {"speaker.fill", 0xe050},
    {"speaker.slash.fill", 0xe04f},
    {"speaker.wave.1.fill", 0xe04d},
    {"speaker.wave.2.fill", 0xe050},
    {"square.and.arrow.up", 0xe80d},
    {"square.and.pencil", 0xe3c9},
    {"square.grid.2x2", 0xe9b0},
    {"square.stack", 0xe019},
    {"square.stack.fill", 0xe030},
    {"star", 0xe83a},
    {"star.fill", 0xe838},
    {"star.slash", 0xe83a},
    {"text.append", 0xe03b},
    {"text.badge.plus", 0xe03b},
    {"text.document", 0xef42},
    {"text.insert", 0xe066},
    {"theatermask.and.paintbrush", 0xea66},
    {"trash", 0xe872},
    {"tray.and.arrow.up.fill", 0xe169},
    {"video", 0xe04b},
    {"waveform", 0xe1b8},
    {"xmark", 0xe5cd},
    {"xmark.circle.fill", 0xe5c9},
});

// Runs at compile time, so a misplaced row stops the build instead of making the binary search
// miss names. The comparison is strict, which rejects a name listed twice as well. Order is by
// character code, a prefix first: "repeat" comes before "repeat.1", and "chevron.up" before
// "chevron.up.chevron.down".
constexpr bool sortedByName()
{
    for (std::size_t i = 1; i < kTable.size(); ++i)
        if (!(kTable[i - 1].name < kTable[i].name))
            return false;
    return true;
}
static_assert(sortedByName(), "the symbol table must stay sorted by name");

} // namespace

IconMap::IconMap(QObject *parent)
    : QObject(parent)
{
}

QString IconMap::fontFamily()
{
    // The lambda runs once per process and its result is kept, an empty one too: after a failed
    // load later calls return empty without trying again, and the warning is logged once.
    static const QString family = [] {
        const QString path = QStringLiteral(":/qt/qml/Tamro/fonts/MaterialIcons-Regular.ttf");
        const int id = QFontDatabase::addApplicationFont(path);
        // A failed load gives the id -1, for which Qt returns no families, so the one check for an
        // empty list covers that case as well.
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            qCWarning(lcUI, "The icon font %s did not load", qUtf8Printable(path));
            return QString();
        }
        return families.first();
    }();
    return family;
}

char32_t IconMap::codePoint(QStringView symbolName)
{
    // The search key only points into these bytes, so they must stay alive until the lookup is
    // done. A character outside Latin-1 becomes a question mark, which no name in the table has,
    // so such a symbol is simply not found.
    const QByteArray key = symbolName.toLatin1();
    const std::string_view name(key.constData(), std::size_t(key.size()));
    // Finds the first row whose name is not less than the key, which need not be a match:
    // "heart.fil" lands on "heart.fill".
    const auto it = std::lower_bound(kTable.begin(), kTable.end(), name,
                                     [](const Entry &entry, std::string_view value) { return entry.name < value; });
    // The end test has to come first: a key sorting after "xmark.circle.fill" leaves no row to
    // read.
    if (it == kTable.end() || it->name != name)
        return 0;
    return it->codePoint;
}

QString IconMap::glyph(const QString &symbolName)
{
    // An empty name misses the table like an unknown one, but is not logged.
    const char32_t code = codePoint(symbolName);
    if (code == 0) {
        if (!symbolName.isEmpty())
            qCDebug(lcUI, "No glyph for symbol %s", qUtf8Printable(symbolName));
        return QString();
    }
    // Takes UTF-32, so a code point above U+FFFF would come out as a surrogate pair; the present
    // rows all fit one QChar, as "chevron.left" with 0xe5cb does.
    return QString::fromUcs4(&code, 1);
}

QStringList IconMap::names()
{
    QStringList all;
    all.reserve(qsizetype(kTable.size()));
    // Table order is kept, which is what makes the list sorted. The length is passed because a
    // string_view does not promise a terminating zero.
    for (const Entry &entry : kTable)
        all << QString::fromLatin1(entry.name.data(), qsizetype(entry.name.size()));
    return all;
}

IconMap *IconMap::shared()
{
    // The application object becomes the parent and deletes the instance with its other children,
    // so the first call belongs after the application is created, and the pointer is good only
    // while it lives.
    static auto *instance = new IconMap(QCoreApplication::instance());
    return instance;
}

} // namespace tamro
