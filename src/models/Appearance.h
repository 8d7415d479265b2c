#pragma once

#include "models/ModelJson.h"

#include <QList>
#include <QString>

#include <optional>

namespace tamro {

// The appearance setting: follow the desktop, or force light or dark.
enum class AppAppearance { system, light, dark };

QString rawValue(AppAppearance appearance);
template<>
std::optional<AppAppearance> fromRawValue<AppAppearance>(QStringView raw);
// In picker order: system, light, dark.
QList<AppAppearance> allAppAppearances();
// "Match System", "Light Mode", "Dark Mode", translated.
QString displayName(AppAppearance appearance);

// The style of the video mode's ambient colour backdrop.
enum class AmbientBackdropStyle { off, soft, glow, live };

QString rawValue(AmbientBackdropStyle style);
template<>
std::optional<AmbientBackdropStyle> fromRawValue<AmbientBackdropStyle>(QStringView raw);
QList<AmbientBackdropStyle> allAmbientBackdropStyles();

} // namespace tamro
