#pragma once

#include "models/ModelJson.h"

#include <QList>
#include <QString>

#include <optional>

namespace tamro {

// The application's mode: the music service or the video site.
enum class AppSource { music, video };

// "music" or "video"; also the mode's identity.
QString rawValue(AppSource source);
template<>
std::optional<AppSource> fromRawValue<AppSource>(QStringView raw);
// In picker order: music, video.
QList<AppSource> allAppSources();
// "Music" or "YouTube", translated.
QString displayName(AppSource source);

} // namespace tamro
