/*
 * Turns favorites files into lists and back, and combines such lists. decode() tries each array
 * element by itself and sorts it into items or kept, and encode() joins the two again, so an
 * unreadable element survives a round trip but moves behind the readable ones: [a, bad, b] comes
 * back as [a, b, bad]. merging() and targetOwnedItems() are pure functions that treat both halves
 * alike, with the stored text standing in for an id in the kept half.
 */
#include "services/favorites/FavoritesList.h"

#include "async/DiagnosticsLogger.h"
#include "models/JsonValue.h"
#include "models/JsonWriter.h"

#include <QSet>

namespace tamro {

namespace {

// A favorite object whose "itemType" holds anything but exactly one key
// does not read, even when one of its keys names a known kind.
void requireSingleKind(const JsonValue &value, qsizetype index)
{
    // An "itemType" that is missing or no object passes here and is left for
    // FavoriteItem::fromJson to judge.
    const JsonValue itemType = value["itemType"];
    if (itemType.isObject() && itemType.size() != 1) {
        const JsonPath root;
        const JsonPath element(root, index);
        const JsonPath at(element, "itemType");
        modeljson::fail(at, QStringLiteral("Invalid number of keys found, expected one."));
    }
}

} // namespace

bool hasSameFields(const FavoriteItem &a, const FavoriteItem &b)
{
    // The item types are compared through their JSON, so a change in any detail written there
    // counts as a difference.
    return a.id == b.id && a.pinnedAt == b.pinnedAt && a.itemType.toJson() == b.itemType.toJson();
}

bool haveSameFields(const QList<FavoriteItem> &a, const QList<FavoriteItem> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!hasSameFields(a[i], b[i]))
            return false;
    }
    return true;
}

bool FavoritesList::hasSameContent(const FavoritesList &other) const
{
    return kept == other.kept && haveSameFields(items, other.items);
}

QByteArray FavoritesList::encode() const
{
    // With items [x] and kept k1, k2 this starts as "[x]", loses its bracket and grows to
    // "[x,k1,k2]".
    QByteArray bytes = toCompactJson(FavoriteItem::listToJson(items));
    if (kept.isEmpty())
        return bytes;
    // Kept elements go back byte for byte after the items: re-encoding
    // could change the text that identifies them.
    bytes.chop(1);
    for (qsizetype i = 0; i < kept.size(); ++i) {
        // The first kept element needs no comma when there are no items, since only "[" stands
        // before it.
        if (i > 0 || !items.isEmpty())
            bytes.append(',');
        bytes.append(kept[i]);
    }
    bytes.append(']');
    return bytes;
}

std::optional<FavoritesList> FavoritesList::decode(const QByteArray &bytes, QString *error)
{
    const JsonDocument document = JsonDocument::parse(bytes);
    if (!document.isValid()) {
        if (error)
            *error = QStringLiteral("The favorites file is not valid JSON: %1").arg(document.errorString());
        return std::nullopt;
    }
    const JsonValue root = document.root();
    if (!root.isArray()) {
        if (error)
            *error = QStringLiteral("The favorites file does not hold a list");
        return std::nullopt;
    }
    FavoritesList list;
    list.items.reserve(root.size());
    qsizetype index = 0;
    for (const JsonValue element : root.elements()) {
        try {
            // Runs before fromJson inside the same try, so an element with several kinds is kept
            // like any other that fails.
            requireSingleKind(element, index);
            list.items.append(FavoriteItem::fromJson(element, JsonPath(JsonPath(), index)));
        } catch (const ModelDecodeError &failure) {
            // No titles in this line: the key path names where it failed.
            qCWarning(lcUI, "Skipped favorite %lld that does not read, at \"%s\"", qlonglong(index),
                      qUtf8Printable(failure.keyPath()));
            list.kept.append(element.toJson());
        }
        // Counts failed elements too, so the logged index is the position in the file, not in
        // items.
        ++index;
    }
    return list;
}

// Merging [a, b] with [b, c] gives [a, b, c]. For a shared content id the entry of `first` wins,
// even if id or pin time differ in `second`. Duplicates already inside `first` stay, while
// repeated ones in `second` are added once.
FavoritesList FavoritesList::merging(const FavoritesList &first, const FavoritesList &second)
{
    FavoritesList result = first;
    QSet<QString> contentIds;
    for (const FavoriteItem &item : first.items)
        contentIds.insert(item.contentId());
    for (const FavoriteItem &item : second.items) {
        const QString contentId = item.contentId();
        if (contentIds.contains(contentId))
            continue;
        contentIds.insert(contentId);
        result.items.append(item);
    }
    QSet<QByteArray> texts(first.kept.cbegin(), first.kept.cend());
    for (const QByteArray &element : second.kept) {
        if (texts.contains(element))
            continue;
        texts.insert(element);
        result.kept.append(element);
    }
    return result;
}

// With baseline ids {1}, prepared ids {1, 2} and current items 1, 2, 3 the result is 1 and 3: 1
// was there at the baseline, 3 appeared after the preparation, and 2 came in only through the
// prepared list. The order of `current` is kept.
FavoritesList FavoritesList::targetOwnedItems(const FavoritesList &baseline, const FavoritesList &current,
                                              const std::optional<FavoritesList> &previousPrepared)
{
    if (!previousPrepared)
        return current;
    QSet<QUuid> baselineIds;
    for (const FavoriteItem &item : baseline.items)
        baselineIds.insert(item.id);
    QSet<QUuid> preparedIds;
    for (const FavoriteItem &item : previousPrepared->items)
        preparedIds.insert(item.id);
    const QSet<QByteArray> baselineTexts(baseline.kept.cbegin(), baseline.kept.cend());
    const QSet<QByteArray> preparedTexts(previousPrepared->kept.cbegin(), previousPrepared->kept.cend());

    FavoritesList owned;
    for (const FavoriteItem &item : current.items) {
        if (baselineIds.contains(item.id) || !preparedIds.contains(item.id))
            owned.items.append(item);
    }
    // Kept elements have no readable id, so the same test runs on their exact bytes; a differently
    // formatted text would count as a new element.
    for (const QByteArray &element : current.kept) {
        if (baselineTexts.contains(element) || !preparedTexts.contains(element))
            owned.kept.append(element);
    }
    return owned;
}

} // namespace tamro
