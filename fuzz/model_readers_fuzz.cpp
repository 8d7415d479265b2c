// libFuzzer target: arbitrary bytes through the readers of the stored models'
// JSON forms (favorites and pins files, the saved playback session, drag payloads).
// A reader either returns a model or throws ModelDecodeError; whatever it
// returns must write back to a form that reads as the same model again.

#include "models/DragPayload.h"
#include "models/FavoriteItem.h"
#include "models/JsonValue.h"
#include "models/JsonWriter.h"
#include "models/ModelJson.h"
#include "services/player/PlaybackSessionRecord.h"

#include <QMimeData>

#include <cstddef>
#include <cstdint>

using namespace tamro;

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Written, read and written again gives the same bytes.
template<class T>
void requireStableForm(const T &value)
{
    const QByteArray written = toCompactJson(value.toJson());
    try {
        require(toCompactJson(decodeModelJson<T>(written).toJson()) == written);
    } catch (const ModelDecodeError &) {
        require(false);
    }
}

template<class T>
void readStrict(const JsonValue &root)
{
    try {
        requireStableForm(T::fromJson(root));
    } catch (const ModelDecodeError &error) {
        // A refusal must say where; building the text walks the key path.
        require(!error.reason().isEmpty());
        (void)error.keyPath();
    }
}

void readFavoritesList(const JsonValue &root)
{
    try {
        const QList<FavoriteItem> items = FavoriteItem::listFromJson(root);
        const QByteArray written = toCompactJson(FavoriteItem::listToJson(items));
        const JsonDocument again = JsonDocument::parse(written);
        require(again.isValid());
        require(toCompactJson(FavoriteItem::listToJson(FavoriteItem::listFromJson(again.root()))) == written);
    } catch (const ModelDecodeError &) {
    }
}

// The drag readers swallow every refusal and answer nothing.
void readDragPayloads(const std::uint8_t *data, std::size_t size)
{
    QMimeData mimeData;
    mimeData.setData(kModelDragMimeType, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (const auto song = songFromDragPayload(mimeData))
        requireStableForm(*song);
    if (const auto favorite = favoriteFromDragPayload(mimeData))
        requireStableForm(*favorite);
}

// The saved playback session's reader takes any bytes (a file cut short is
// read up to the cut); what it returns writes back to a form it reads whole,
// as the same record.
void readPlaybackSession(const std::uint8_t *data, std::size_t size)
{
    QString error;
    QStringList refusals;
    const auto record = PlaybackSessionRecord::decode(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
                                                      &error, &refusals);
    if (!record) {
        require(!error.isEmpty());
        return;
    }
    const QByteArray written = record->encode(false);
    QStringList again;
    const auto reread = PlaybackSessionRecord::decode(written, &error, &again);
    require(reread && again.isEmpty() && reread->hasSameContent(*record) && reread->encode(false) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    readPlaybackSession(data, size);
    const JsonDocument document = JsonDocument::parse(QByteArrayView(data, qsizetype(size)));
    if (!document.isValid())
        return 0;
    const JsonValue root = document.root();

    // Every model with a stored form; the stores' own file readers join here.
    readStrict<Song>(root);
    readStrict<FeedbackTokens>(root);
    readStrict<Album>(root);
    readStrict<Artist>(root);
    readStrict<Playlist>(root);
    readStrict<MoodCategoryEndpoint>(root);
    readStrict<AddToPlaylistOption>(root);
    readStrict<AddToPlaylistMenu>(root);
    readStrict<PodcastShow>(root);
    readStrict<FavoriteItem::ItemType>(root);
    readStrict<FavoriteItem>(root);
    readFavoritesList(root);
    readDragPayloads(data, size);
    return 0;
}
