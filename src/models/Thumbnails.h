#pragma once

#include <QUrl>

#include <optional>

namespace tamro {

// The same artwork at 226 pixels: on the service's image hosts the size
// tokens "w60-h60" and "w120-h120" are rewritten; any other URL comes back
// unchanged. Absent only when the rewritten text is no valid URL.
std::optional<QUrl> highQualityThumbnailURL(const QUrl &url);

} // namespace tamro
