#pragma once

#include "models/FavoriteItem.h"
#include "models/Song.h"

#include <QMimeData>

#include <memory>
#include <optional>

namespace tamro {

// Songs and favorites are dragged as their stored JSON form under the
// generic binary-data type; a drop reads them back and ignores anything
// that does not read as the expected model.
inline constexpr QLatin1String kModelDragMimeType("application/octet-stream");

std::unique_ptr<QMimeData> makeDragPayload(const Song &song);
std::unique_ptr<QMimeData> makeDragPayload(const FavoriteItem &item);

std::optional<Song> songFromDragPayload(const QMimeData &mimeData);
std::optional<FavoriteItem> favoriteFromDragPayload(const QMimeData &mimeData);

} // namespace tamro
