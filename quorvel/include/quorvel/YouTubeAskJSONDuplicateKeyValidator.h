#pragma once

#include <QtCore/QByteArrayView>

namespace quorvel {

// Strict pass over one JSON document: strict grammar, no repeated key in any
// object (keys compared as decoded text under canonical equivalence), and the
// depth, value-count and entry-count bounds. Builds nothing.
class YouTubeAskJSONDuplicateKeyValidator
{
public:
    // Throws the first fault in reading order: malformedWireResponse,
    // duplicateJSONKey or structureLimitExceeded.
    static void validate(QByteArrayView document);
};

} // namespace quorvel
