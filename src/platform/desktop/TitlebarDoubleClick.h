#pragma once

// What a double click on a window's title bar does, as the desktop has it:
// GSettings org.gnome.desktop.wm.preferences "action-double-click-titlebar".
// "minimize" minimises, "none" does nothing, anything else (or no schema)
// toggles maximised.

#include <QString>

#include <optional>

namespace tamro {

enum class TitlebarDoubleClickAction { minimize, none, toggleMaximize };

TitlebarDoubleClickAction titlebarDoubleClickAction(const std::optional<QString> &setting);
// Reads the setting now; no schema or key reads as absent.
std::optional<QString> readTitlebarDoubleClickSetting();

} // namespace tamro
