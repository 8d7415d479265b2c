// The pins file's bytes, apart from its writer thread, so the fuzzers build
// the encoder and decoder the app uses without the rest of the store.

#include "services/sidebar/SidebarPinsFile.h"

#include "models/JsonValue.h"
#include "models/JsonWriter.h"
#include "models/ModelJson.h"

namespace tamro {

QByteArray SidebarPinsFile::encode(const QList<SidebarPinnedItem> &items)
{
    // The stores' one writer: it writes what the reader takes back, lone
    // surrogates included.
    return toCompactJson(SidebarPinnedItem::listToJson(items));
}

QList<SidebarPinnedItem> SidebarPinsFile::decode(QByteArrayView bytes)
{
    const JsonDocument document = JsonDocument::parse(bytes);
    if (!document.isValid())
        modeljson::fail(JsonPath(), QStringLiteral("not valid JSON"));
    return SidebarPinnedItem::listFromJson(document.root());
}

} // namespace tamro
