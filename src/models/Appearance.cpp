/*
 * Gives the raw texts of the appearance and backdrop settings, their lists of choices and the
 * translated appearance names. Reading a raw text searches the list of choices and compares each
 * one's raw text, so the texts are spelled in one place only.
 */
#include "models/Appearance.h"

#include <QCoreApplication>

namespace tamro {

QString rawValue(AppAppearance appearance)
{
    // The system case leaves the switch for the final return, so a value outside the enum also
    // reads as "system".
    switch (appearance) {
    case AppAppearance::light:
        return QStringLiteral("light");
    case AppAppearance::dark:
        return QStringLiteral("dark");
    case AppAppearance::system:
        break;
    }
    return QStringLiteral("system");
}

template<>
std::optional<AppAppearance> fromRawValue<AppAppearance>(QStringView raw)
{
    // Only listed cases can be read back, so a new one must join allAppAppearances() too. For
    // example, "dark" fails against "system" and "light", then matches the third entry.
    for (AppAppearance appearance : allAppAppearances()) {
        if (raw == rawValue(appearance))
            return appearance;
    }
    return std::nullopt;
}

QList<AppAppearance> allAppAppearances()
{
    return {AppAppearance::system, AppAppearance::light, AppAppearance::dark};
}

QString displayName(AppAppearance appearance)
{
    switch (appearance) {
    case AppAppearance::light:
        return QCoreApplication::translate("AppAppearance", "Light Mode");
    case AppAppearance::dark:
        return QCoreApplication::translate("AppAppearance", "Dark Mode");
    case AppAppearance::system:
        break;
    }
    //: Appearance option that follows the desktop's light or dark setting
    return QCoreApplication::translate("AppAppearance", "Match System");
}

QString rawValue(AmbientBackdropStyle style)
{
    switch (style) {
    case AmbientBackdropStyle::off:
        return QStringLiteral("off");
    case AmbientBackdropStyle::glow:
        return QStringLiteral("glow");
    case AmbientBackdropStyle::live:
        return QStringLiteral("live");
    case AmbientBackdropStyle::soft:
        break;
    }
    return QStringLiteral("soft");
}

template<>
std::optional<AmbientBackdropStyle> fromRawValue<AmbientBackdropStyle>(QStringView raw)
{
    // As above, a style missing from allAmbientBackdropStyles() would be written but never
    // recognised on reading.
    for (AmbientBackdropStyle style : allAmbientBackdropStyles()) {
        if (raw == rawValue(style))
            return style;
    }
    return std::nullopt;
}

QList<AmbientBackdropStyle> allAmbientBackdropStyles()
{
    return {AmbientBackdropStyle::off, AmbientBackdropStyle::soft, AmbientBackdropStyle::glow,
            AmbientBackdropStyle::live};
}

} // namespace tamro
