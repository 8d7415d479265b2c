/*
 * Parses a hex colour text by gathering its digits into one integer and cutting that into bytes,
 * each scaled to 0 to 1.
 */
#include "models/Color.h"

#include <QString>

namespace tamro {

std::optional<Color> Color::fromHex(QStringView text)
{
    QString cleaned = text.trimmed().toString();
    cleaned.remove(QLatin1Char('#'));
    if (cleaned.size() != 6 && cleaned.size() != 8)
        return std::nullopt;
    // Every character must be a digit: a partial scan would give a wrong colour.
    quint64 value = 0;
    for (const QChar c : std::as_const(cleaned)) {
        // QChar::isDigit also accepts digits of other scripts, so the limit of 128 keeps the
        // subtraction within 0 to 9.
        const int digit = c.isDigit() && c.unicode() < 128 ? c.unicode() - '0'
            : (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ? c.unicode() - 'a' + 10
            : (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ? c.unicode() - 'A' + 10
                                                               : -1;
        if (digit < 0)
            return std::nullopt;
        // Eight digits fill 32 bits at most, so this cannot overflow. "FF8000" gives 0xFF8000: red
        // 255, green 128 (about 0.502), blue 0.
        value = value * 16 + quint64(digit);
    }
    auto component = [value](int shift) { return double((value >> shift) & 0xFF) / 255.0; };
    Color color;
    color.red = component(16);
    color.green = component(8);
    color.blue = component(0);
    // With six digits the top byte is zero and would read as fully transparent, so the length
    // decides instead.
    color.alpha = cleaned.size() == 8 ? component(24) : 1.0;
    return color;
}

} // namespace tamro
