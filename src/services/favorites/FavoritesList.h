#pragma once

// The content of one favorites file (scope, legacy, claim or merge work file,
// or "MOCK_FAVORITES"): the favorites that read, in order, plus the elements
// that did not, kept as their compact JSON text so that no write drops an
// entry the user never removed.

#include "models/FavoriteItem.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tamro {

struct FavoritesList
{
    QList<FavoriteItem> items;
    // Elements that did not read as a favorite; written back after the items.
    QList<QByteArray> kept;

    bool isEmpty() const { return items.isEmpty() && kept.isEmpty(); }

    // Every field of every item and every kept element equal, in order.
    bool hasSameContent(const FavoritesList &other) const;

    // The file's bytes: one compact JSON array, the items first.
    QByteArray encode() const;
    // Absent (with `error` set) only when the bytes are not JSON or not an
    // array; each element is read on its own and a bad one is kept, logged
    // with its index and key.
    static std::optional<FavoritesList> decode(const QByteArray &bytes, QString *error = nullptr);

    // `first` unchanged, then the entries of `second` that are new: items by
    // content id, kept elements by their text.
    static FavoritesList merging(const FavoritesList &first, const FavoritesList &second);
    // The entries of `current` that belong to the merge target: without a
    // previous prepared list all of them; otherwise those whose id (or text)
    // is in the baseline or not in the previous prepared list.
    static FavoritesList targetOwnedItems(const FavoritesList &baseline, const FavoritesList &current,
                                          const std::optional<FavoritesList> &previousPrepared);
};

// Every stored field equal, in order (list equality of FavoriteItem compares
// content ids only).
bool haveSameFields(const QList<FavoriteItem> &a, const QList<FavoriteItem> &b);
bool hasSameFields(const FavoriteItem &a, const FavoriteItem &b);

} // namespace tamro
