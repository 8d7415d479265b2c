#pragma once

#include <QStringView>

#include <optional>

namespace tamro {

// An sRGB colour with components from 0 to 1; views turn it into their own
// colour type.
struct Color
{
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    // "RRGGBB" (opaque) or "AARRGGBB", after trimming and dropping every "#".
    // Any other length, or a character that is not a hex digit, gives absent.
    static std::optional<Color> fromHex(QStringView text);

    friend bool operator==(const Color &, const Color &) = default;
};

} // namespace tamro
