#pragma once

#include <QIcon>
#include <QString>

namespace tamro {

// The icon's name in the desktop's icon theme (the desktop file's Icon=).
inline constexpr auto appIconName = "com.tamro.Tamro";
// The same drawing built into the binary, for a theme that has none.
inline constexpr auto appIconResource = ":/icons/com.tamro.Tamro.svg";

// The theme's icon when the desktop has one installed, else the built-in one.
QIcon appIcon();

} // namespace tamro
