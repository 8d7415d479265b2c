#pragma once

#include "models/JsonValue.h"
#include "models/Song.h"

#include <QList>
#include <QString>

#include <optional>

namespace tamro {

// One portion of a radio or mix queue.
struct RadioQueueResult
{
    // In the service's order.
    QList<Song> songs;
    // Absent when there is no further portion.
    std::optional<QString> continuationToken;
};

// The songs of a radio or mix out of "next" responses and their continuations.
// Stateless; never throws.
namespace RadioQueueParser {

// The first portion. A response without the queue panel logs its top-level
// keys at debug level and gives no songs.
RadioQueueResult parse(const JsonValue &response);
// A further portion (continuationContents › playlistPanelContinuation).
RadioQueueResult parseContinuation(const JsonValue &response);

} // namespace RadioQueueParser
} // namespace tamro
