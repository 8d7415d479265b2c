#pragma once

#include "models/Artist.h"

#include <QList>

namespace tamro {

// A catalogue reference to an album.
struct Album
{
    // The album's browse id.
    QString id;
    QString title = {};
    std::optional<QList<Artist>> artists = {};
    std::optional<QUrl> thumbnailURL = {};
    // Release year as the service writes it.
    std::optional<QString> year = {};
    std::optional<qint64> trackCount = {};
    // The "OLAK…" playlist id through which the album is saved to or removed
    // from the library.
    std::optional<QString> libraryTargetId = {};

    // Artist names joined with ", "; empty when there are none.
    QString artistsDisplay() const;

    QJsonObject toJson() const;
    static Album fromJson(const JsonValue &value, const JsonPath &at = {});

    friend bool operator==(const Album &, const Album &) = default;
};

size_t qHash(const Album &album, size_t seed = 0);

} // namespace tamro
