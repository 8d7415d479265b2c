/*
 * Packs a song or favorite into MIME data as compact JSON and reads it back on a drop. The four
 * public functions only pick the model type for the two templates or helpers above them.
 */
#include "models/DragPayload.h"

#include "models/JsonWriter.h"

namespace tamro {

namespace {

std::unique_ptr<QMimeData> dragPayloadFromJson(const QJsonObject &object)
{
    auto mimeData = std::make_unique<QMimeData>();
    mimeData->setData(kModelDragMimeType, toCompactJson(object));
    return mimeData;
}

template<class T>
std::optional<T> modelFromDragPayload(const QMimeData &mimeData)
{
    // Songs and favorites share this MIME type, so its presence does not tell which model was
    // dragged; only decoding as T does.
    if (!mimeData.hasFormat(kModelDragMimeType))
        return std::nullopt;
    try {
        // A payload that does not decode as T counts as no payload. Other exceptions pass through
        // to the caller.
        return decodeModelJson<T>(mimeData.data(kModelDragMimeType));
    } catch (const ModelDecodeError &) {
        return std::nullopt;
    }
}

} // namespace

std::unique_ptr<QMimeData> makeDragPayload(const Song &song)
{
    return dragPayloadFromJson(song.toJson());
}

std::unique_ptr<QMimeData> makeDragPayload(const FavoriteItem &item)
{
    return dragPayloadFromJson(item.toJson());
}

std::optional<Song> songFromDragPayload(const QMimeData &mimeData)
{
    return modelFromDragPayload<Song>(mimeData);
}

std::optional<FavoriteItem> favoriteFromDragPayload(const QMimeData &mimeData)
{
    return modelFromDragPayload<FavoriteItem>(mimeData);
}

} // namespace tamro
