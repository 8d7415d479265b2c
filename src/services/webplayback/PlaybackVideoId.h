#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tamro {

// A video id as the player and the page bridge compare it: trimmed of white
// space and line breaks at both ends; absent when nothing is left. The player
// and the bridge both go through this one function, so a padded id from the
// page and the queue's id compare equal.
std::optional<QString> normalizedPlaybackVideoId(const std::optional<QString> &videoId);
std::optional<QString> normalizedPlaybackVideoId(const QString &videoId);
std::optional<QString> normalizedPlaybackVideoId(QStringView videoId);

} // namespace tamro
